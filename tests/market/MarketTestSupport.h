#pragma once

#include "MessageSink.h"
#include "TestPreferences.h"

#include "EngineDataParty.h"
#include "Globals.h"
#include "IniFile.h"
#include "KeywordResultsFile.h"
#include "MarketParty.h"
#include "RegistryAPI.h"
#include "SimServer.h"
#include "SuggestParty.h"
#include "TestEnvironment.h"
#include "clsEngine.h"
#include "clsKeywords.h"

#include <QTest>
#include <memory>

// A market lookup world: the shipped engine data file pointed at an in-process simulator that
// answers every engine's lookups from a market model and its keyword suggestions from a suggestion
// model, and a keyword collection of one account.
struct MarketWorld
{
    static inline const QString ownURL = QStringLiteral("http://www.mysite.example/landing");

    TestEnvironment env;
    SimServer server;
    MarketModel model;
    std::unique_ptr<MarketParty> party;
    SuggestModel suggestions;
    std::unique_ptr<SuggestParty> suggest;
    clsEngine engine;
    clsKeywords keywords;

    bool start()
    {
        const QString dataFile = TestEnvironment::sourceDir() + QStringLiteral("/data/rovore.dat");
        party = std::make_unique<MarketParty>(dataFile, model);
        party->install(server);
        suggest = std::make_unique<SuggestParty>(dataFile, suggestions);
        suggest->install(server);
        if (!server.listen())
            return false;
        TestEnvironment::writeFile(g_sEngineDataFile, EngineDataParty::rendered(dataFile, server.hostAndPort()));
        IniFile::clearCache();
        return engine.loadEngineData(*MessageSink::user());
    }

    // The account's keywords on the engine, each with the own URL.
    void setKeywords(const QString& engineName, const QStringList& texts)
    {
        keywords.setEngine(engineName);
        keywords.RemoveAll();
        for (const QString& text : texts) {
            auto k = std::make_shared<clsKeyword>();
            k->setKeyword(text);
            k->setURL(ownURL);
            keywords.AddKeyword(k);
        }
    }

    std::shared_ptr<clsKeyword> keyword(const QString& text) const { return *keywords.Keywords().find(text); }

    // The market of a keyword: the own listing first at 0.90 and the next at `next`, so the keyword
    // gets the new bid next + 0.01 (0.90 when next is 0.89: nothing to update).
    void setMarket(const QString& keyword, const QString& next)
    {
        model.setListings(keyword,
                          MarketModel::market({QStringLiteral("0.90"), next, QStringLiteral("0.20")}, 1, ownURL));
    }

    // Moves the clock a second (connector jobs start a second after Prepare); true, so that it can
    // stand in a QTRY_ condition.
    bool advanced()
    {
        env.clock.advance(1000);
        return true;
    }

    // Moves the clock and lets the lookups' replies in until the spy has caught a signal, or a few
    // seconds went by; then a little longer, so that a second signal would be caught too.
    template <class Spy> void runUntil(Spy& spy)
    {
        QTRY_VERIFY_WITH_TIMEOUT(advanced() && spy.size() > 0, 10000);
        for (int i = 0; i < 5; ++i) {
            env.clock.advance(1000);
            QTest::qWait(20);
        }
    }

    static void setPreference(const QString& name, const QString& value) { ::setPreference(name, value); }

    // The results file as "url;#title;#bid" lines.
    static QStringList resultLines(const QString& engineName, const QString& keyword)
    {
        QStringList lines;
        for (const KeywordResultsFile::Listing& l : KeywordResultsFile::read(engineName, keyword))
            lines << l.URL + QStringLiteral(";#") + l.Title + QStringLiteral(";#") + l.Bid;
        return lines;
    }
};
