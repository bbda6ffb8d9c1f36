// One scheduled run of an Espotting account of 1,000 keywords as the program makes it
// (ScheduledAccountRun: no window; its files read at its making), against the simulator with every lookup and every bid
// change answered 20 ms late: the lookup of the optimised keywords, the new bids, the update of the 100 keywords whose
// bid changes. Its wall time (less the run's and the connector's designed one-second start delays, counted on the
// clock) against the sum of its parts, each measured alone in the same run on the same data: the lookup pool, the
// update job of the connector, the runner's bid pass over the keywords, the saves of both keyword files. The simulator
// runs on a thread of its own, as a site would.

#include "BenchEngineData.h"
#include "BenchFolders.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "ConnectorRegistry.h"
#include "Folders.h"
#include "HeapTuning.h"
#include "IniFile.h"
#include "MarketParty.h"
#include "MessageSink.h"
#include "PayPerClickRun.h"
#include "ScheduledAccountRun.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "SimThread.h"
#include "SourceDir.h"
#include "clsAccount.h"
#include "clsEngine.h"
#include "clsKeywords.h"
#include "clsRanking.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int keywordCount = 1000;
constexpr int changing = 100; // keywords whose target moves their bid
constexpr int answerDelayMs = 20;
const QString engineName = QStringLiteral("Espotting");
const QString accountName = QStringLiteral("Bench Shop");
// The own listing among the simulator's generated ones: position 12 at 0.39, 0.38 below it.
const QString ownURL = QStringLiteral("http://www.site12.example/");
const QString lookupPath = QStringLiteral("/espotting-partner/search/xml/results.asp");
const QString changePath = QStringLiteral("/espotting-api/uk/change_bid.asp");

// The system clock that adds up the designed start delays armed on it (the run's start and the
// connector's start of each job).
class CountingClock : public Clock
{
public:
    qint64 startDelays = 0;
    void armTimer(ClockTimer* timer, qint64 ms) override
    {
        if (timer->objectName() == QLatin1String("tmrScheduler") || timer->objectName() == QLatin1String("tmrStart"))
            startDelays += ms;
        Clock::armTimer(timer, ms);
    }
};

double msSince(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

QString keywordText(int i)
{
    return QStringLiteral("keyword %1").arg(i);
}

// The account's keywords as stored before the run: every tenth one aims at the top position.
void storeKeywords(const clsAccount& account)
{
    clsKeywords store;
    store.setEngine(engineName);
    store.setAccountName(accountName);
    for (int i = 1; i <= keywordCount; ++i) {
        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(keywordText(i));
        k->setURL(ownURL);
        k->setCurBid(QStringLiteral("0.39"));
        k->setMaxBid(QStringLiteral("2.00"));
        k->setMinBid(QStringLiteral("0.10"));
        if (i % (keywordCount / changing) == 0)
            k->setTarget(QStringLiteral("1"));
        store.AddKeyword(k);
    }
    store.SaveKeywordsSetting(account.MaxBid(), account.MinBid(), account.URL(), QString());
    store.SaveKeywords();
}

std::unique_ptr<clsKeywords> storedKeywords(const clsAccount& account)
{
    auto keywords = std::make_unique<clsKeywords>();
    keywords->setEngine(engineName);
    keywords->setAccountName(accountName);
    keywords->LoadKeywordsetting(account.MaxBid(), account.MinBid(), account.URL());
    keywords->FillKeywordsLookupValue(true);
    return keywords;
}

QStringList allTexts()
{
    QStringList texts;
    for (int i = 1; i <= keywordCount; ++i)
        texts << keywordText(i);
    return texts;
}

} // namespace

int main(int argc, char* argv[])
{
    HeapTuning::turnOn(); // as the program does
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);
    CountingClock clock;
    Clock::setInstance(&clock);

    const QString dataFile = SourceDir::file(QStringLiteral("data/rovore.dat"));
    MarketModel market;
    SimThread sim;
    std::unique_ptr<SimServer> server;
    std::unique_ptr<MarketParty> marketParty;
    std::unique_ptr<SimEngines> engines;
    QString host;
    const auto resetEngine = [&] {
        SimEngineModel& m = engines->model(engineName);
        m.rows.clear();
        for (int i = 1; i <= keywordCount; ++i)
            m.addKeyword(keywordText(i), QStringLiteral("0.39"), ownURL);
    };
    sim.run([&] {
        server = std::make_unique<SimServer>();
        marketParty = std::make_unique<MarketParty>(dataFile, market);
        marketParty->install(*server);
        engines = std::make_unique<SimEngines>();
        engines->setDataFile(dataFile);
        engines->installAll(*server);
        SimEngineModel& m = engines->model(engineName);
        m.userName = QStringLiteral("bench");
        m.password = QStringLiteral("bench-pw");
        m.balance = QStringLiteral("500.00");
        resetEngine();
        server->setFault(lookupPath, SimFault::delay(answerDelayMs));
        server->setFault(changePath, SimFault::delay(answerDelayMs));
        server->listen();
        host = server->hostAndPort();
    });

    writeBenchEngineData(dataFile, host);
    auto engine = std::make_shared<clsEngine>();
    engine->loadEngineData(*MessageSink::user());

    auto account = std::make_shared<clsAccount>();
    account->setEngine(engineName);
    account->setname(accountName);
    account->setUserName(QStringLiteral("bench"));
    account->setPassword(QStringLiteral("bench-pw"));
    account->setMaxBid(2.0f);
    account->setMinBid(0.1f);
    account->setURL(ownURL);
    account->SaveSettings();
    storeKeywords(*account);

    // The run, and what its log says it did: the saves of each keyword file and the bid passes.
    const QString logPath = Folders::programPath(QStringLiteral("Error.log"));
    qint64 logBefore = 0;
    double runMs = 0;
    int posted = 0;
    {
        ScheduledAccountRun run(account, engine, nullptr);
        clock.startDelays = 0;
        logBefore = QFileInfo(logPath).size();
        QElapsedTimer wall;
        wall.start();
        run.start();
        waitFor(&run, &ScheduledRun::Completed);
        runMs = msSince(wall);
        run.unload();
    }
    // The run's lookups and bid changes as the simulator saw them: from the first request to the
    // last answer of each.
    double runLookupMs = 0;
    double runUpdateMs = 0;
    sim.run([&] {
        posted = int(engines->model(engineName).bidChanges().size());
        const auto span = [&](const QString& path) {
            QDateTime first;
            QDateTime last;
            for (const SimRequest& r : server->requests()) {
                if (r.path != path)
                    continue;
                if (!first.isValid())
                    first = r.receivedAt;
                last = r.receivedAt;
            }
            return first.isValid() ? double(first.msecsTo(last) + answerDelayMs) : 0.0;
        };
        runLookupMs = span(lookupPath);
        runUpdateMs = span(changePath);
        server->clearLog();
    });
    QFile logFile(logPath);
    logFile.open(QIODevice::ReadOnly);
    logFile.seek(logBefore);
    const QByteArray runLog = logFile.readAll();
    const int valueSaves = int(runLog.count("SaveKeywords start ..."));
    const int settingSaves = int(runLog.count("SaveKeywordsSetting start ..."));
    const int passes = int(runLog.count("ChangeNewBid start"));
    const double delays = double(clock.startDelays);

    // The parts, each alone on the data the run started from.
    storeKeywords(*account);
    sim.run(resetEngine);
    const QStringList texts = allTexts();
    std::unique_ptr<clsKeywords> keywords = storedKeywords(*account);
    const double lookupMs = timeOnce([&] {
        clsRanking ranking(LookupLogin{account->UserName(), account->Password()}, RunContext::user());
        ranking.setKeywordsObject(keywords.get());
        ranking.setEngineObject(engine.get());
        ranking.SetVariable(texts);
        QEventLoop loop;
        QObject::connect(&ranking, &clsRanking::Completed, &loop, &QEventLoop::quit);
        ranking.Connect();
        loop.exec();
    });
    keywords->SaveKeywords();

    double passMs = 0;
    {
        AccountRunState state(nullptr);
        state.account = account;
        state.engine = engine;
        state.setScheduled(true, RunContext::hidden());
        PayPerClickRun passRun(state);
        passRun.loadAccount();
        passMs = timeOnce([&] { passRun.passKeywords(); });
        passRun.releaseConnector();
        state.saveChanged();
    }

    keywords = storedKeywords(*account);
    const double valueSaveMs = timeOnce([&] { keywords->SaveKeywords(); });
    const double settingSaveMs = timeOnce(
        [&] { keywords->SaveKeywordsSetting(account->MaxBid(), account->MinBid(), account->URL(), QString()); });
    const double saveMs = valueSaveMs + settingSaveMs;

    ConnectorPtr connector = ConnectorRegistry::create(engineName);
    connector->setAccount(*account);
    connector->setKeywordsCollection(&keywords->Keywords());
    connector->setAction(QStringLiteral("Update"));
    clock.startDelays = 0;
    const double updateMs = timeOnce([&] {
                                connector->Prepare();
                                waitFor(connector.get(), &EngineConnector::UpdateBidsCompleted);
                            }) -
                            double(clock.startDelays);
    int postedAlone = 0;
    sim.run([&] { postedAlone = int(engines->model(engineName).bidChanges().size()) - posted; });

    const double parts = lookupMs + updateMs + passMs + saveMs;
    const double run = runMs - delays;
    std::printf("Scheduled run of %d keywords (%d bids changed; %d alone), lookups and bid changes %d ms late, ms\n",
                keywordCount, posted, postedAlone, answerDelayMs);
    std::printf("run: wall %.0f, less %.0f of designed start delays: %.0f\n", runMs, delays, run);
    std::printf("parts alone: lookup pool %.0f + update job %.0f + bid pass %.0f + both files saved %.0f = %.0f\n",
                lookupMs, updateMs, passMs, saveMs, parts);
    std::printf("ratio %.2f (goal: within 1.30); the rest: %.0f\n", run / parts, run - parts);
    std::printf("in the run, as the simulator saw them: lookups %.0f, bid changes %.0f\n", runLookupMs, runUpdateMs);
    // What the run does beyond one of each part, priced at the parts' own times.
    const double moreSaves = (valueSaves - 1) * valueSaveMs + (settingSaves - 1) * settingSaveMs;
    const double morePasses = (passes - 1) * passMs;
    std::printf("of the rest: %d saves of Keywords.dat and %d of KeywordsSetting.dat in place of one each (%.0f), "
                "%d bid passes in place of one (%.0f); left: %.0f\n",
                valueSaves, settingSaves, moreSaves, passes, morePasses, run - parts - moreSaves - morePasses);
    connector.reset();
    sim.run([&] {
        engines.reset();
        marketParty.reset();
        server.reset();
    });
    Clock::setInstance(nullptr);
    return 0;
}
