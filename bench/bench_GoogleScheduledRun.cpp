// One scheduled run of a Google account of 1,000 keywords in 20 ad groups on the Google runner,
// against the simulated AdWords site and market with every page, post and lookup answered 20 ms
// late: the read run, the lookup of the optimised keywords, the new bids, the update of the ad
// groups whose bids change (every tenth keyword aims higher), the saves. Its wall time against the
// sum of its parts, each measured alone in the same run on the same data: the read run, the lookup
// pool, the bid pass, the update job and the saves of both keyword files. The connector's start
// delay and its pacing waits are let through at once by the clock (designed waits, not work). The
// window around the runner is the smallest one: it refills nothing and computes the new bids with
// the Google computation. The simulator runs on a thread of its own, as a site would.

#include "BenchEngineData.h"
#include "BenchFolders.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "ConnectorRegistry.h"
#include "GoogleBidComputation.h"
#include "GoogleParty.h"
#include "GoogleRun.h"
#include "MarketParty.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "SimThread.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsEngine.h"
#include "clsKeywords.h"
#include "clsRanking.h"
#include "google/frmConnectGoogle.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int groups = 20;
constexpr int perGroup = 50;
constexpr int answerDelayMs = 20;
const QString engineName = QStringLiteral("Google");
const QString accountName = QStringLiteral("Bench Terms");
const QString ownURL = QStringLiteral("http://www.mysite.example/landing");

QString keywordText(int i)
{
    return QStringLiteral("keyword %1").arg(i);
}

QString groupName(int g)
{
    return QStringLiteral("Group %1").arg(g);
}

// The keywords as the window holds them before the run: optimised, with limits; every tenth aims at
// the top position, the others at their own.
void holdKeywords(clsKeywords& keywords)
{
    keywords.RemoveAll();
    for (int i = 1; i <= groups * perGroup; ++i) {
        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(keywordText(i));
        k->setURL(ownURL);
        k->setCurBid(QStringLiteral("0.40"));
        k->setMaxBid(QStringLiteral("2.00"));
        k->setMinBid(QStringLiteral("0.05"));
        k->setTarget(i % 10 == 0 ? QStringLiteral("1") : QStringLiteral("2"));
        k->setWebsiteID(QStringLiteral("Bench Campaign"));
        k->setListingId(groupName((i - 1) / perGroup + 1));
        k->setsource(3);
        keywords.AddKeyword(k);
    }
}

// The smallest window around the runner.
class BenchWindow : public GoogleRunWindow
{
public:
    GoogleRun* runner = nullptr;
    clsAccount account;
    clsKeywords keywords;
    std::shared_ptr<clsAllCampaigns> campaigns = std::make_shared<clsAllCampaigns>();
    const clsEngine* engine = nullptr;
    ConnectorPtr connector;

    clsAccount* runAccount() const override { return const_cast<clsAccount*>(&account); }
    clsKeywords* runKeywords() const override { return const_cast<clsKeywords*>(&keywords); }
    const clsEngine* runEngine() const override { return engine; }
    EngineConnector* runConnector() const override { return connector.get(); }
    QString caption() const override { return QString(); }
    std::shared_ptr<clsAllCampaigns> runCampaigns() const override { return campaigns; }
    QString campaignGroupText() const override { return QStringLiteral(" ALL"); }
    void selectFirstCampaignGroup() override {}
    void PopulateCampaignGroups() override {}
    bool refill() override { return true; }
    void recompute() override { pass(keywords, account, runner->withoutMarket()); }
    void refreshRows() override {}
    void updateUI() override {}
    void saveKeywords() override { save(keywords, account); }
    void keywordsChanged(bool) override {}
    void showProgress(int) override {}

    static void pass(clsKeywords& keywords, const clsAccount& account, const QSet<QString>& withoutMarket)
    {
        GoogleBidComputation computation(keywords.Keywords(), account.Engine());
        computation.setSchedle(true);
        computation.setWithoutMarket(withoutMarket);
        QStringList keys;
        for (const auto& k : keywords.Keywords().items())
            keys << k->Keyword();
        computation.ChangeNewBid(keys);
    }
    static void save(clsKeywords& keywords, const clsAccount& account)
    {
        keywords.SaveKeywords();
        keywords.SaveKeywordsSetting(account.MaxBid(), account.MinBid(), account.URL(), QString());
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);
    NoWaitClock clock;
    Clock::setInstance(&clock);

    const QString dataFile = QStringLiteral(QUORLEN_DATA_FILE);
    MarketModel market;
    SimThread sim;
    std::unique_ptr<SimServer> server;
    std::unique_ptr<MarketParty> marketParty;
    std::unique_ptr<SimEngines> engines;
    GoogleParty* site = nullptr;
    QString host;
    // The site's account as it was before the run: every keyword at 0.40.
    const auto resetSite = [&] {
        site->account.campaigns.clear();
        SimGoogleCampaign& campaign =
            site->account.addCampaign(QStringLiteral("11"), QStringLiteral("Bench Campaign"), 1e6);
        for (int g = 1; g <= groups; ++g) {
            SimGoogleAdGroup& group =
                campaign.addGroup(QString::number(100 + g), groupName(g), QStringLiteral("0.40"), ownURL);
            for (int i = (g - 1) * perGroup + 1; i <= g * perGroup; ++i)
                group.addKeyword(keywordText(i), QStringLiteral("0.40"), ownURL);
        }
    };
    sim.run([&] {
        server = std::make_unique<SimServer>();
        marketParty = std::make_unique<MarketParty>(dataFile, market);
        marketParty->install(*server);
        engines = std::make_unique<SimEngines>();
        engines->setDataFile(dataFile);
        engines->install(*server, engineName, [&](SimEngineModel& m) {
            auto party = std::make_unique<GoogleParty>(m, dataFile);
            site = party.get();
            return party;
        });
        SimEngineModel& m = engines->model(engineName);
        m.userName = QStringLiteral("bench");
        m.password = QStringLiteral("bench-pw");
        resetSite();
        // The own listing second behind one rival: a keyword aiming at the top raises its bid.
        for (int i = 1; i <= groups * perGroup; ++i)
            market.setListings(keywordText(i), MarketModel::market({QStringLiteral("0.90"), QStringLiteral("0.40"),
                                                                    QStringLiteral("0.20")},
                                                                   2, ownURL));
        for (const QString& page :
             {QStringLiteral("login"), QStringLiteral("LoginAuth"), QStringLiteral("CampaignList"),
              QStringLiteral("CampaignDetail"), QStringLiteral("AdGroupDetail"), QStringLiteral("EditKeywords"),
              QStringLiteral("EditKeywordsSubmit"), QStringLiteral("search")})
            server->setFault(QStringLiteral("/google/") + page, SimFault::delay(answerDelayMs));
        server->listen();
        host = server->hostAndPort();
    });
    writeBenchEngineData(dataFile, host);
    clsEngine engine;
    engine.loadEngineData();

    const auto setUp = [&](BenchWindow& window) {
        window.engine = &engine;
        clsAccount& a = window.account;
        a.setEngine(engineName);
        a.setname(accountName);
        a.setUserName(QStringLiteral("bench"));
        a.setPassword(QStringLiteral("bench-pw"));
        a.setMaxBid(2.0f);
        a.setMinBid(0.05f);
        a.setURL(ownURL);
        a.setGetBidBeforeUpdate(1);
        window.keywords.setEngine(engineName);
        window.keywords.setAccountName(accountName);
        window.campaigns->setEngine(engineName);
        window.campaigns->setAccountName(accountName);
        window.campaigns->setTimePeriod(QStringLiteral("today"));
        holdKeywords(window.keywords);
        window.connector = ConnectorRegistry::create(engineName);
        window.connector->setAccount(a);
        window.connector->setContext(RunContext::hidden());
    };

    // The run.
    int posts = 0;
    double runMs = 0;
    {
        BenchWindow window;
        setUp(window);
        GoogleRun run(window);
        window.runner = &run;
        run.setScheduled(true, RunContext::hidden());
        run.attachConnector(window.connector.get());
        runMs = timeOnce([&] {
            run.tmrScheduler_Timer();
            waitFor(&run, &BidRunner::Completed);
        });
        sim.run([&] { posts = int(site->posts.size()); });
    }

    // The parts, each alone on the data the run started from.
    sim.run(resetSite);
    BenchWindow window;
    setUp(window);
    auto* google = qobject_cast<frmConnectGoogle*>(window.connector.get());
    google->setAllCampaigns(window.campaigns);
    window.connector->setKeywordsCollection(&window.keywords.Keywords());
    window.connector->setAction(QStringLiteral("GetBids"));
    const double readMs = timeOnce([&] {
        window.connector->Prepare();
        waitFor(window.connector.get(), &EngineConnector::GetBidsCompleted);
    });
    QStringList texts;
    for (int i = 1; i <= groups * perGroup; ++i)
        texts << keywordText(i);
    const double lookupMs = timeOnce([&] {
        clsRanking ranking(LookupLogin{window.account.UserName(), window.account.Password()});
        ranking.setKeywordsObject(&window.keywords);
        ranking.setEngineObject(&engine);
        ranking.SetVariable(texts);
        QEventLoop loop;
        QObject::connect(&ranking, &clsRanking::Completed, &loop, &QEventLoop::quit);
        ranking.Connect();
        loop.exec();
    });
    const double passMs = timeOnce([&] { BenchWindow::pass(window.keywords, window.account, {}); });
    const double saveMs = timeOnce([&] { BenchWindow::save(window.keywords, window.account); });
    google->setGetBidBeforeUpdate(true);
    google->setCampaignGroup(QStringLiteral(" ALL"));
    window.connector->setAction(QStringLiteral("Update"));
    int postsBefore = 0;
    sim.run([&] { postsBefore = int(site->posts.size()); });
    const double updateMs = timeOnce([&] {
        window.connector->Prepare();
        waitFor(window.connector.get(), &EngineConnector::UpdateBidsCompleted);
    });
    int postsAlone = 0;
    sim.run([&] { postsAlone = int(site->posts.size()) - postsBefore; });

    const double parts = readMs + lookupMs + passMs + updateMs + saveMs;
    std::printf("Scheduled Google run of %d keywords in %d ad groups (%d ad groups posted; %d alone), every answer "
                "%d ms late, ms\n",
                groups * perGroup, groups, posts, postsAlone, answerDelayMs);
    std::printf("run: %.0f\n", runMs);
    std::printf("parts alone: read run %.0f + lookup pool %.0f + bid pass %.0f + update job %.0f + both files saved "
                "%.0f = %.0f\n",
                readMs, lookupMs, passMs, updateMs, saveMs, parts);
    std::printf("ratio %.2f (goal: within 1.30); the rest: %.0f\n", runMs / parts, runMs - parts);

    window.connector.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sim.run([&] {
        engines.reset();
        marketParty.reset();
        server.reset();
    });
    Clock::setInstance(nullptr);
    return 0;
}
