// One scheduled run of a Google account of 1,000 keywords in 20 ad groups, as the program makes it
// (ScheduledAccountRun: no window; its files read at its making), against the simulated AdWords
// site and market with every page, post and lookup answered 20 ms
// late: the read run, the lookup of the optimised keywords, the new bids, the update of the ad
// groups whose bids change (every tenth keyword aims higher), the saves. Its wall time against the
// sum of its parts, each measured alone in the same run on the same data: the read run, the lookup
// pool, the bid pass, the update job and the saves of both keyword files. The connector's start
// delay, the run's start delay and its pacing waits are let through at once by the clock (designed
// waits, not work). The bid pass alone is the runner's own pass over the keywords. The simulator
// runs on a thread of its own, as a site would. Each figure
// is of work done, or the benchmark fails: the run and the update job each post every ad group once
// and leave the site holding the raised bids, the read run reads every keyword into the one held,
// the lookup finds every keyword in its place, the bid pass gives the keywords aiming higher a new
// bid.

#include "BenchEngineData.h"
#include "BenchFolders.h"
#include "BenchTiming.h"
#include "BidRunRules.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "ConnectorRegistry.h"
#include "GoogleParty.h"
#include "GoogleRun.h"
#include "HeapTuning.h"
#include "MarketParty.h"
#include "MessageSink.h"
#include "ScheduledAccountRun.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "SimThread.h"
#include "SourceDir.h"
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

// The keywords as the run holds them before it starts: optimised, with limits; every tenth aims at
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

// Waits in the event loop for a connector's completion; its code.
template <typename Signal> qint32 waitForCode(EngineConnector* connector, Signal signal)
{
    qint32 code = -1;
    QEventLoop loop;
    QObject::connect(connector, signal, &loop, [&](qint32 lErrorCode, const QString&) {
        code = lErrorCode;
        loop.quit();
    });
    loop.exec();
    return code;
}

// Both keyword files of the keywords held.
void save(clsKeywords& keywords, const clsAccount& account)
{
    keywords.SaveKeywords();
    keywords.SaveKeywordsSetting(account.MaxBid(), account.MinBid(), account.URL(), QString());
}

} // namespace

int main(int argc, char* argv[])
{
    HeapTuning::turnOn(); // as the program does
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);
    NoWaitClock clock;
    Clock::setInstance(&clock);

    const QString dataFile = SourceDir::file(QStringLiteral("data/rovore.dat"));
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
    engine.loadEngineData(*MessageSink::user());

    const auto engineObject = std::shared_ptr<clsEngine>(std::shared_ptr<void>(), &engine);
    // The account with its keywords held, as a run works on it, and the connector of its engine.
    const auto setUp = [&](AccountRunState& state, ConnectorPtr& connector) {
        state.engine = engineObject;
        state.account = std::make_shared<clsAccount>();
        clsAccount& a = *state.account;
        a.setEngine(engineName);
        a.setname(accountName);
        a.setUserName(QStringLiteral("bench"));
        a.setPassword(QStringLiteral("bench-pw"));
        a.setMaxBid(2.0f);
        a.setMinBid(0.05f);
        a.setURL(ownURL);
        a.setGetBidBeforeUpdate(1);
        auto keywords = std::make_unique<clsKeywords>();
        keywords->setEngine(engineName);
        keywords->setAccountName(accountName);
        holdKeywords(*keywords);
        state.held.hold(std::move(keywords), state.account);
        state.campaigns = std::make_shared<clsAllCampaigns>();
        state.campaigns->setEngine(engineName);
        state.campaigns->setAccountName(accountName);
        state.campaigns->setTimePeriod(QStringLiteral("today"));
        connector = ConnectorRegistry::create(engineName);
        connector->setAccount(a);
        connector->setContext(RunContext::hidden());
    };

    // What the work of each figure leaves, checked after it: the keywords aiming higher (every
    // tenth, five in each ad group) get a new bid, so every ad group is posted once.
    const int keywordCount = groups * perGroup;
    const int aimingHigher = keywordCount / 10;
    // The site's keywords whose bid is no longer 0.40.
    const auto raisedOnSite = [&] {
        int raised = 0;
        sim.run([&] {
            for (const SimGoogleAdGroup& g : site->account.campaigns.front().groups) {
                for (const SimGoogleKeyword& k : g.keywords)
                    raised += g.bidOf(k) != QLatin1String("0.40");
            }
        });
        return raised;
    };
    const auto postCount = [&] {
        int count = 0;
        sim.run([&] { count = int(site->posts.size()); });
        return count;
    };

    // The run, made of the account's files as the program makes it.
    int posts = 0;
    double runMs = 0;
    {
        AccountRunState stored(nullptr);
        ConnectorPtr unused;
        setUp(stored, unused);
        stored.account->SaveSettings();
        save(*stored.keywords(), *stored.account);
        stored.campaigns->SaveCampaigns();
        ScheduledAccountRun run(stored.account, engineObject, nullptr);
        runMs = timeOnce([&] {
            run.start();
            waitFor(&run, &ScheduledRun::Completed);
        });
        run.unload();
        posts = postCount();
        const int raised = raisedOnSite();
        if (posts != groups || raised != aimingHigher)
            qFatal("the run posted %d of %d ad groups and raised %d of %d bids on the site", posts, groups, raised,
                   aimingHigher);
    }

    // The parts, each alone on the data the run started from.
    sim.run(resetSite);
    AccountRunState state(nullptr);
    ConnectorPtr connector;
    setUp(state, connector);
    clsAccount& account = *state.account;
    clsKeywords& held = *state.keywords();
    KeywordCollection& keywords = held.Keywords();
    // The keywords that meet a condition.
    const auto counted = [&](const std::function<bool(const clsKeyword&)>& condition) {
        int count = 0;
        keywords.forEach([&](const std::shared_ptr<clsKeyword>& k) { count += condition(*k); });
        return count;
    };
    auto* google = qobject_cast<frmConnectGoogle*>(connector.get());
    google->setAllCampaigns(state.campaigns);
    connector->setKeywordsCollection(&keywords);
    connector->setAction(QStringLiteral("GetBids"));
    qint32 readCode = -1;
    const double readMs = timeOnce([&] {
        connector->Prepare();
        readCode = waitForCode(connector.get(), &EngineConnector::GetBidsCompleted);
    });
    const int read = counted([](const clsKeyword& k) { return k.source() == 2; });
    if (readCode != 0 || held.Count() != keywordCount || read != keywordCount)
        qFatal("the read run ended %d, holding %d keywords of which it read %d of %d", readCode, held.Count(), read,
               keywordCount);
    // The keywords the run looks up: the optimised ones with a URL, by the keys they are held under.
    const QStringList lookedUp = BidRunRules::optimisedWithURL(keywords);
    const double lookupMs = timeOnce([&] {
        clsRanking ranking(LookupLogin{account.UserName(), account.Password()}, RunContext::user());
        ranking.setKeywordsObject(&held);
        ranking.setEngineObject(&engine);
        ranking.SetVariable(lookedUp);
        QEventLoop loop;
        QObject::connect(&ranking, &clsRanking::Completed, &loop, &QEventLoop::quit);
        ranking.Connect();
        loop.exec();
    });
    const int placed = counted([](const clsKeyword& k) { return k.CurPos() == QLatin1String("2"); });
    if (lookedUp.size() != keywordCount || placed != keywordCount)
        qFatal("the lookup pool found %d of %d keywords in their place (%lld looked up)", placed, keywordCount,
               qlonglong(lookedUp.size()));
    state.setScheduled(true, RunContext::hidden());
    GoogleRun passes(state);
    const double passMs = timeOnce([&] { passes.passKeywords(); });
    const int newBids = counted([](const clsKeyword& k) { return k.NewBid() != k.CurBid(); });
    if (newBids != aimingHigher)
        qFatal("the bid pass gave %d of %d keywords a new bid", newBids, aimingHigher);
    const double saveMs = timeOnce([&] { save(held, account); });
    google->setGetBidBeforeUpdate(true);
    google->setCampaignGroup(QStringLiteral(" ALL"));
    connector->setAction(QStringLiteral("Update"));
    const int postsBefore = postCount();
    qint32 updateCode = -1;
    const double updateMs = timeOnce([&] {
        connector->Prepare();
        updateCode = waitForCode(connector.get(), &EngineConnector::UpdateBidsCompleted);
    });
    const int postsAlone = postCount() - postsBefore;
    const int raisedAlone = raisedOnSite();
    if (updateCode != 0 || postsAlone != groups || raisedAlone != aimingHigher)
        qFatal("the update job ended %d, posting %d of %d ad groups and raising %d of %d bids on the site", updateCode,
               postsAlone, groups, raisedAlone, aimingHigher);

    const double parts = readMs + lookupMs + passMs + updateMs + saveMs;
    std::printf("Scheduled Google run of %d keywords in %d ad groups (%d ad groups posted in the run, %d alone; %d "
                "bids raised), every answer %d ms late, ms\n",
                keywordCount, groups, posts, postsAlone, aimingHigher, answerDelayMs);
    std::printf("run: %.0f\n", runMs);
    std::printf("parts alone: read run %.0f + lookup pool %.0f + bid pass %.0f + update job %.0f + both files saved "
                "%.0f = %.0f\n",
                readMs, lookupMs, passMs, updateMs, saveMs, parts);
    std::printf("ratio %.2f (goal: within 1.30); the rest: %.0f\n", runMs / parts, runMs - parts);

    connector.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sim.run([&] {
        engines.reset();
        marketParty.reset();
        server.reset();
    });
    Clock::setInstance(nullptr);
    return 0;
}
