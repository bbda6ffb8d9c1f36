#pragma once

#include "EngineDataParty.h"
#include "Globals.h"
#include "GoogleParty.h"
#include "IniFile.h"
#include "MarketParty.h"
#include "MessageSink.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "clsAllCampaigns.h"
#include "clsEngine.h"

#include <QStringList>

#include <memory>
#include <utility>

// The world of the Google runs' tests: the simulated AdWords site of "Google" or another edition
// (login demo / demo) and the simulated market in-process, the shipped engine data file pointed at
// them, and the engine definitions read from it.
struct GoogleRunWorld
{
    TestEnvironment env;
    SimServer server;
    SimEngines engines;
    MarketModel market;
    std::unique_ptr<MarketParty> marketParty;
    GoogleParty* site = nullptr;
    std::shared_ptr<clsEngine> engine = std::make_shared<clsEngine>();

    bool start(const QString& edition = QStringLiteral("Google"))
    {
        const QString dataFile = TestEnvironment::sourceDir() + QStringLiteral("/data/rovore.dat");
        marketParty = std::make_unique<MarketParty>(dataFile, market);
        marketParty->install(server);
        engines.setDataFile(dataFile);
        engines.install(server, edition, [this, dataFile](SimEngineModel& m) {
            auto party = std::make_unique<GoogleParty>(m, dataFile);
            site = party.get();
            return party;
        });
        engines.model(edition).userName = QStringLiteral("demo");
        engines.model(edition).password = QStringLiteral("demo");
        if (!server.listen())
            return false;
        TestEnvironment::writeFile(g_sEngineDataFile, EngineDataParty::rendered(dataFile, server.hostAndPort()));
        IniFile::clearCache();
        return engine->loadEngineData(*MessageSink::user());
    }

    // The market of each keyword: the own listing second behind one rival at 0.90.
    void ownListingSecond(const QStringList& keywords, const QString& ownURL)
    {
        for (const QString& k : keywords)
            market.setListings(
                k, MarketModel::market({QStringLiteral("0.90"), QStringLiteral("0.40"), QStringLiteral("0.20")}, 2,
                                       ownURL));
    }

    // The campaign file of the account "Brand Terms": campaign "Brand Terms" (id 11) with the ad
    // groups "Shoes" (21) and "Boots" (22), each with the default bid 0.50 and the given URL, for the
    // period "today"; the groups named changed are marked so, the others not. The account is on the
    // edition given.
    static bool storeBrandTermsCampaigns(const QString& defaultURL, const QStringList& changed = {},
                                         const QString& edition = QStringLiteral("Google"))
    {
        clsAllCampaigns campaigns;
        campaigns.setEngine(edition);
        campaigns.setAccountName(QStringLiteral("Brand Terms"));
        campaigns.setTimePeriod(QStringLiteral("today"));
        clsCampaign stored;
        stored.setname(QStringLiteral("Brand Terms"));
        stored.setID(QStringLiteral("11"));
        for (const auto& [id, name] : {std::pair{QStringLiteral("21"), QStringLiteral("Shoes")},
                                       std::pair{QStringLiteral("22"), QStringLiteral("Boots")}}) {
            GoogleAdGroup group;
            group.sName = name;
            group.sId = id;
            group.sDefaultBid = QStringLiteral("0.50");
            group.sDefaultURL = defaultURL;
            group.bChanged = changed.contains(name);
            stored.Groups().Add(group, name);
        }
        campaigns.Campaigns().Add(stored, stored.name());
        return campaigns.SaveCampaigns();
    }

    // What the site holds: "<group id>: keyword=bid" per keyword, in the order of its campaigns and
    // ad groups.
    QStringList engineHolds() const
    {
        QStringList out;
        for (const SimGoogleCampaign& campaign : site->account.campaigns)
            for (const SimGoogleAdGroup& group : campaign.groups)
                for (const SimGoogleKeyword& k : group.keywords)
                    out << group.id + QStringLiteral(": ") + k.text + QLatin1Char('=') + group.bidOf(k);
        return out;
    }

    // The boxes shown so far, each as "title: prompt".
    QStringList boxes() const
    {
        QStringList out;
        for (const auto& b : env.messages.boxes)
            out << b.title + QStringLiteral(": ") + b.prompt;
        return out;
    }

    // Moves the clock a second (connector jobs start a second after Prepare); true, for QTRY_.
    bool advanced()
    {
        env.clock.advance(1000);
        return true;
    }
};
