#include "EngineDataParty.h"
#include "Globals.h"
#include "GoogleParty.h"
#include "GoogleSelectors.h"
#include "IniFile.h"
#include "MarketParty.h"
#include "MessageSink.h"
#include "ScheduledAccountRun.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsEngine.h"
#include "clsKeywords.h"

#include <QSignalSpy>

#include <memory>

namespace {

const QString googleURL = QStringLiteral("http://www.mysite.example/shoes");
// The own listing among the simulator's generated ones for a pay-per-click engine: position 12.
const QString ppcURL = QStringLiteral("http://www.site12.example/");

} // namespace

// The program's scheduled run of an account, made without a window (this suite is built without Qt
// Widgets), of each kind against the simulated engine and market: from its start a second after it
// is made to its one Completed, and what it leaves on the engine, in the account's keyword files
// and in the error log.
class tst_ScheduledAccountRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SimServer> server;
    std::unique_ptr<SimEngines> engines;
    MarketModel market;
    std::unique_ptr<MarketParty> marketParty;
    GoogleParty* site = nullptr;
    std::shared_ptr<clsEngine> engine;

    // The simulator serving the engine and the market, and the engine data file pointed at it.
    bool startWorld(const QString& engineName)
    {
        const QString dataFile = TestEnvironment::sourceDir() + QStringLiteral("/data/rovore.dat");
        server = std::make_unique<SimServer>();
        engines = std::make_unique<SimEngines>();
        marketParty = std::make_unique<MarketParty>(dataFile, market);
        marketParty->install(*server);
        engines->setDataFile(dataFile);
        if (engineName == u"Google"_qs) {
            engines->install(*server, engineName, [this, dataFile](SimEngineModel& m) {
                auto party = std::make_unique<GoogleParty>(m, dataFile);
                site = party.get();
                return party;
            });
        } else {
            engines->installAll(*server);
        }
        SimEngineModel& m = engines->model(engineName);
        m.userName = u"demo"_qs;
        m.password = u"demo"_qs;
        if (!server->listen())
            return false;
        TestEnvironment::writeFile(g_sEngineDataFile, EngineDataParty::rendered(dataFile, server->hostAndPort()));
        IniFile::clearCache();
        engine = std::make_shared<clsEngine>();
        return engine->loadEngineData(*MessageSink::user());
    }

    // The account as stored: its settings and its keywords, each optimised to the top position.
    static std::shared_ptr<clsAccount> storeAccount(const QString& engineName, const QString& name, const QString& url,
                                                    const QList<std::pair<QString, QString>>& keywords)
    {
        auto account = std::make_shared<clsAccount>();
        account->setEngine(engineName);
        account->setname(name);
        account->setUserName(u"demo"_qs);
        account->setPassword(u"demo"_qs);
        account->setMaxBid(2.0f);
        account->setMinBid(0.05f);
        account->setURL(url);
        account->setGetBidBeforeUpdate(engineName == u"Google"_qs ? 1 : 0);
        if (!account->SaveSettings())
            return nullptr;
        clsKeywords stored;
        stored.setEngine(engineName);
        stored.setAccountName(name);
        for (const auto& [text, group] : keywords) {
            auto k = std::make_shared<clsKeyword>();
            k->setKeyword(text);
            k->setURL(url);
            k->setCurBid(engineName == u"Google"_qs ? u"0.40"_qs : u"0.39"_qs);
            k->setMaxBid(u"2.00"_qs);
            k->setMinBid(u"0.05"_qs);
            k->setTarget(u"1"_qs);
            if (!group.isEmpty()) {
                k->setWebsiteID(u"Brand Terms"_qs);
                k->setListingId(group);
                k->setsource(3);
            }
            stored.AddKeyword(k);
        }
        if (!stored.SaveKeywordsSetting(account->MaxBid(), account->MinBid(), account->URL(), QString()) ||
            !stored.SaveKeywords())
            return nullptr;
        return account;
    }

    // The keywords of the account as their files hold them now: "text bid" each.
    static QStringList storedBids(const clsAccount& account)
    {
        clsKeywords stored;
        stored.setEngine(account.Engine());
        stored.setAccountName(account.name());
        stored.LoadKeywordsetting(account.MaxBid(), account.MinBid(), account.URL());
        stored.FillKeywordsLookupValue(true);
        QStringList out;
        for (int i = 1; i <= stored.Keywords().Count(); ++i)
            out << stored.Keywords().at(i)->Keyword() + u' ' + stored.Keywords().at(i)->CurBid();
        return out;
    }

    // The run made of the stored account, from its start to its end; what it left in the log.
    QString runToItsEnd(const std::shared_ptr<clsAccount>& account)
    {
        const qsizetype logBefore = env->errorLog().size();
        ScheduledAccountRun run(account, engine, nullptr);
        QSignalSpy completed(&run, &ScheduledRun::Completed);
        run.start();
        if (!run.startPending())
            return QString();
        for (int i = 0; i < 600 && completed.isEmpty(); ++i) {
            env->clock.advance(1000);
            QTest::qWait(20);
        }
        if (completed.size() != 1 || run.Online())
            return QString();
        run.unload();
        return QString::fromUtf8(env->errorLog().mid(logBefore));
    }

private Q_SLOTS:
    void init() { env = std::make_unique<TestEnvironment>(); }

    void cleanup()
    {
        engine.reset();
        marketParty.reset();
        engines.reset();
        server.reset();
        site = nullptr;
        env.reset();
    }

    // A Google account: the run reads the account, looks its keywords up, computes their new bids
    // over every ad group and posts them; the site then holds them, and so do the account's files
    // and its campaigns.
    void aGoogleRun()
    {
        QVERIFY(startWorld(u"Google"_qs));
        SimGoogleCampaign& campaign = site->account.addCampaign(u"11"_qs, u"Brand Terms"_qs, 25.0);
        SimGoogleAdGroup& shoes = campaign.addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, googleURL);
        shoes.addKeyword(u"red shoes"_qs, u"0.40"_qs);
        SimGoogleAdGroup& boots = campaign.addGroup(u"22"_qs, u"Boots"_qs, u"0.50"_qs, googleURL);
        boots.addKeyword(u"brown boots"_qs, u"0.40"_qs);
        for (const QString& k : {u"red shoes"_qs, u"brown boots"_qs})
            market.setListings(k, MarketModel::market({u"0.90"_qs, u"0.40"_qs, u"0.20"_qs}, 2, googleURL));
        const std::shared_ptr<clsAccount> account =
            storeAccount(u"Google"_qs, u"Brand Terms"_qs, googleURL,
                         {{u"red shoes"_qs, u"Shoes"_qs}, {u"brown boots"_qs, u"Boots"_qs}});
        QVERIFY(account);

        const QString log = runToItsEnd(account);
        QVERIFY2(!log.isEmpty(), env->errorLog().constData());
        for (const QString& step :
             {u"m_frmGoogle_GetBidsCompleted: Account= Brand Terms, 0 - "_qs,
              u"Lookup_completed: Brand Terms at ..."_qs, u"UpdateBidCompleted: Account= Brand Terms, 0 - "_qs})
            QVERIFY2(log.contains(step), qPrintable(log));
        QCOMPARE(site->posts.size(), 2);
        QCOMPARE(boots.bidOf(*boots.keyword(u"brown boots"_qs)), u"0.41"_qs);
        QCOMPARE(shoes.bidOf(*shoes.keyword(u"red shoes"_qs)), u"0.41"_qs);
        QCOMPARE(storedBids(*account), (QStringList{u"red shoes 0.41"_qs, u"brown boots 0.41"_qs}));
        clsAllCampaigns campaigns;
        campaigns.setEngine(u"Google"_qs);
        campaigns.setAccountName(u"Brand Terms"_qs);
        QVERIFY(campaigns.LoadCampaigns());
        QCOMPARE(campaigns.Campaigns().Count(), 1);
        QCOMPARE(campaigns.Campaigns().at(1).Groups().Count(), 2);
        // A campaign file without a period is read for the first one.
        QCOMPARE(campaigns.TimePeriod(), GoogleSelectors::periods().first());
    }

    // A pay-per-click account (Espotting): the run looks its keywords up, computes their new bids
    // (between the log lines of the pass) and posts the one that aims higher; the engine then holds
    // it, and so do the account's files.
    void aPayPerClickRun()
    {
        QVERIFY(startWorld(u"Espotting"_qs));
        SimEngineModel& m = engines->model(u"Espotting"_qs);
        m.rows.clear();
        m.addKeyword(u"garden hose"_qs, u"0.39"_qs, ppcURL);
        const std::shared_ptr<clsAccount> account =
            storeAccount(u"Espotting"_qs, u"Garden Shop"_qs, ppcURL, {{u"garden hose"_qs, QString()}});
        QVERIFY(account);

        const QString log = runToItsEnd(account);
        QVERIFY2(!log.isEmpty(), env->errorLog().constData());
        for (const QString& step :
             {u"Loop up Start for Account: Garden Shop"_qs, u"Lookup_completed: Garden Shop at ..."_qs,
              u"======== ChangeNewBid start at "_qs, u"======== ChangeNewBid end =========="_qs,
              u"frmAutoBid_UpdateBids start ..."_qs, u"UpdateBidCompleted: Account= Garden Shop"_qs})
            QVERIFY2(log.contains(step), qPrintable(log));
        QCOMPARE(m.bidChanges().size(), 1);
        const QString posted = m.row(u"garden hose"_qs)->bid;
        QVERIFY2(posted != u"0.39"_qs, qPrintable(posted));
        QCOMPARE(storedBids(*account), QStringList{u"garden hose "_qs + posted});
    }
};

QUORLEN_TEST_MAIN(tst_ScheduledAccountRun)
#include "tst_ScheduledAccountRun.moc"
