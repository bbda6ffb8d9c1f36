#include "ConnectorBench.h"
#include "TestConnector.h"
#include "TestEngineParty.h"
#include "TestMain.h"
#include "TlsTestServer.h"

#include "BidPostRules.h"
#include "EngineDataParty.h"
#include "Globals.h"
#include "IniFile.h"
#include "MemorySecrets.h"
#include "SecretStore.h"
#include "SteppedWork.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTimer>

namespace {

const QString engine = u"Testengine"_qs;
const QString user = u"adv@example.com"_qs;
const QString password = u"Pa55-w0rd!x"_qs;
const QString keywordsPath = u"/testengine/keywords"_qs;
const QString loginPath = u"/testengine/login"_qs;
const QString bidPath = u"/testengine/bid"_qs;
const QString balancePath = u"/testengine/balance"_qs;

// A connection lost while the reply arrives. (A connection closed before any answer on a reused
// connection is sent again by the network stack itself, unseen by the client.)
SimFault dropped()
{
    return SimFault::contentLength({"4096"});
}

QByteArray section(const QByteArray& connectorURL = "http://%SIMHOST%/testengine", const QByteArray& minBid = "0.05")
{
    return "[" + engine.toLatin1() + "]\r\nConnectorURL=" + connectorURL + "\r\nMinBid=" + minBid +
           "\r\nURLFromServer=1\r\n";
}

// The keywords as "text|CurBid|NewBid|source", in order.
QStringList snapshot(const KeywordCollection& keywords)
{
    QStringList rows;
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        rows << k.Keyword() + u'|' + k.CurBid() + u'|' + k.NewBid() + u'|' + QString::number(k.source());
    }
    return rows;
}

// An account window as far as a connector sees it: it holds the connector and the keywords, and
// takes the events with itself as the context.
class Owner : public QObject
{
public:
    clsKeywords keywords;
    ConnectorPtr connector;
    QStringList seen;

    explicit Owner(const clsAccount& account) : connector(ConnectorRegistry::create(account.Engine()))
    {
        connector->setAccount(account);
        connect(connector.get(), &EngineConnector::GetBidsCompleted, this, [this](qint32 code, const QString&) {
            seen << QString::number(code);
            if (letGoOnCompletion)
                connector.reset();
        });
        connect(connector.get(), &EngineConnector::Progress, this, [this] { seen << u"Progress"_qs; });
    }
    bool letGoOnCompletion = false;
};

// The secret store in memory, counting its reads by name, and the reads of any secret while a run of
// the connector was armed or in progress.
class CountingSecrets : public MemorySecrets
{
public:
    explicit CountingSecrets(const ConnectorBench& bench) : m_bench(bench) {}

    int readsInRun = 0;

private:
    void noticeRead(const QString&) override
    {
        if (m_bench.connector && m_bench.connector->busy())
            ++readsInRun;
    }

    const ConnectorBench& m_bench;
};

} // namespace

class tst_EngineConnector : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;
    TestEngineParty* party = nullptr;

    SimEngineModel& model() { return bench->engines.model(engine); }

    void writeEngineData(const QByteArray& sections)
    {
        TestEnvironment::writeFile(g_sEngineDataFile,
                                   EngineDataParty::rendered(TestEnvironment::sourceDir() + u"/data/rovore.dat"_qs,
                                                             bench->server.hostAndPort(), sections));
        IniFile::clearCache();
    }

    // A table of the two actions and the completion event each ends with.
    static void actionTable(const QString& getBidsCompletion, const QString& updateCompletion)
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("completion");
        QTest::newRow("get bids") << u"GetBids"_qs << getBidsCompletion;
        QTest::newRow("update") << u"Update"_qs << updateCompletion;
    }

    // The owner's keywords before a download: one the engine has with an older bid, one it no
    // longer has.
    void ownerKeywords()
    {
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);
    }

    // The connector's time-out runs on the clock: the clock is moved past it once the request has
    // reached the server that leaves it without an answer.
    void timeOutTheRequest()
    {
        QMetaObject::invokeMethod(
            this, [this] { bench->env.clock.advance(TestConnector::options.timeOut); }, Qt::QueuedConnection);
    }

private slots:
    void initTestCase()
    {
        ConnectorRegistry::add(TestConnector::engineNames(), [] { return new TestConnector; });
    }

    void cleanupTestCase() { ConnectorRegistry::remove(TestConnector::engineNames()); }

    void init()
    {
        TestConnector::options = TestConnector::Options();
        bench = std::make_unique<ConnectorBench>();
        bench->engines.install(bench->server, engine, [this](SimEngineModel& m) {
            auto made = std::make_unique<TestEngineParty>(m);
            party = made.get();
            return made;
        });
        SimEngineModel& m = model();
        m.userName = user;
        m.password = password;
        m.balance = u"125.40"_qs;
        m.pageSize = 2;
        m.addKeyword(u"red shoes"_qs, u"0.40"_qs, u"http://www.mysite.example/red"_qs);
        m.addKeyword(u"blue shoes"_qs, u"0.30"_qs, u"http://www.mysite.example/blue"_qs);
        m.addKeyword(u"green hat"_qs, u"0.20"_qs, u"http://www.mysite.example/hat"_qs);
        QVERIFY(bench->start(section()));
        QVERIFY(bench->create(engine, user, password));
    }

    void cleanup() { ConnectorBench::close(bench); }

    void registryChoosesByTheWholeEngineName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("served");
        QTest::newRow("as entered") << engine << true;
        QTest::newRow("other letter case") << u"TESTENGINE"_qs << true;
        QTest::newRow("part of the name") << u"Test"_qs << false;
        QTest::newRow("more than the name") << u"Testengine2"_qs << false;
        QTest::newRow("engine without a connector") << u"Overture"_qs << false;
        QTest::newRow("no name") << QString() << false;
    }

    void registryChoosesByTheWholeEngineName()
    {
        QFETCH(QString, name);
        QFETCH(bool, served);
        QCOMPARE(ConnectorRegistry::hasConnector(name), served);
        const ConnectorPtr made = ConnectorRegistry::create(name);
        QCOMPARE(bool(made), served);
        if (made)
            QVERIFY(made != bench->connector);
    }

    void getBidsMergesTheWholeList()
    {
        ownerKeywords();
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->events.last(), u"GetBidsCompleted|0|"_qs);
        QCOMPARE(bench->events.first(), u"State|Connect to Testengine|0|6"_qs);
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        QVERIFY(bench->events.contains(u"State|Keyword bid data has been successfully retrieved|0|NotChange"_qs));
        QCOMPARE(snapshot(bench->keywords.Keywords()),
                 (QStringList{u"red shoes|0.40|0.40|2"_qs, u"old keyword|0.20|0.20|3"_qs, u"blue shoes|0.30|0.30|2"_qs,
                              u"green hat|0.20|0.20|2"_qs}));
        QCOMPARE(bench->keyword(u"blue shoes"_qs)->URL(), u"http://www.mysite.example/blue"_qs);
        // Two Progress events per request: the request going out and the transfer done.
        QCOMPARE(bench->server.requests().size(), 4);
        QCOMPARE(bench->progressCount(), 8);
        QVERIFY(!bench->connector->busy());
    }

    void aDownloadKeepsWhatTheOwnerChangedWhileItRan_data()
    {
        QTest::addColumn<bool>("sliced");
        QTest::newRow("copied and merged at once") << false;
        QTest::newRow("copied and merged a keyword a slice") << true;
    }

    void aDownloadKeepsWhatTheOwnerChangedWhileItRan()
    {
        QFETCH(bool, sliced);
        if (sliced)
            SteppedWork::setSlicing(0, 1);
        const auto slicing = qScopeGuard([] { SteppedWork::resetSlicing(); });
        ownerKeywords();
        bench->addKeyword(u"blue shoes"_qs, u"0.10"_qs);
        bench->keyword(u"red shoes"_qs)->setMaxBid(u"1.00"_qs);
        bench->keyword(u"red shoes"_qs)->setURL(u"http://www.mysite.example/red"_qs);
        bool edited = false;
        connect(bench->connector.get(), &EngineConnector::Progress, this, [&] {
            if (edited)
                return;
            edited = true; // the user, while the first request waits
            bench->keyword(u"red shoes"_qs)->setMaxBid(u"2.50"_qs);
            bench->keyword(u"red shoes"_qs)->setTarget(u"3"_qs);
            bench->keywords.Remove(u"blue shoes"_qs);
            // and adds, in other letters, a keyword that the engine is about to report
            bench->addKeyword(u"Green Hat"_qs, u"0.05"_qs);
            bench->keyword(u"Green Hat"_qs)->setMaxBid(u"0.90"_qs);
        });
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QVERIFY(edited);
        // The engine's bid came in, the user's limit and target stayed, the removed keyword did not
        // come back, the keyword the user added took the engine's answer and kept its limit.
        QCOMPARE(
            snapshot(bench->keywords.Keywords()),
            (QStringList{u"red shoes|0.40|0.40|2"_qs, u"old keyword|0.20|0.20|3"_qs, u"Green Hat|0.20|0.20|2"_qs}));
        QCOMPARE(bench->keyword(u"red shoes"_qs)->MaxBid(), u"2.50"_qs);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->Target(), u"3"_qs);
        QCOMPARE(bench->keyword(u"green hat"_qs)->MaxBid(), u"0.90"_qs);
    }

    // A large account's copy is made while the first requests wait; the pages read before it is
    // complete wait for it and are merged in their order, with what the owner changed meanwhile.
    void pagesReadWhileTheCopyIsMadeWaitForIt_data()
    {
        QTest::addColumn<int>("held"); // keywords the owner holds besides those of the engine
        QTest::newRow("three keywords") << 0;
        QTest::newRow("six hundred more") << 600;
    }

    void pagesReadWhileTheCopyIsMadeWaitForIt()
    {
        QFETCH(int, held);
        TestConnector::options.mergeRead = true;
        SteppedWork::setSlicing(0, 1);
        const auto slicing = qScopeGuard([] { SteppedWork::resetSlicing(); });
        ownerKeywords();
        bench->addKeyword(u"blue shoes"_qs, u"0.10"_qs);
        for (int i = 1; i <= held; ++i)
            bench->addKeyword(u"held "_qs + QString::number(i), u"0.05"_qs);
        bool edited = false;
        connect(bench->connector.get(), &EngineConnector::Progress, this, [&] {
            if (edited)
                return;
            edited = true;
            bench->keyword(u"red shoes"_qs)->setMaxBid(u"2.50"_qs);
            bench->keywords.Remove(u"held 1"_qs);
        });
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QVERIFY(edited);
        QStringList expected{u"red shoes|0.40|0.40|2"_qs, u"old keyword|0.20|0.20|3"_qs, u"blue shoes|0.30|0.30|2"_qs};
        for (int i = 2; i <= held; ++i)
            expected << u"held "_qs + QString::number(i) + u"|0.05|0.05|3"_qs;
        expected << u"green hat|0.20|0.20|2"_qs;
        QCOMPARE(snapshot(bench->keywords.Keywords()), expected);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->MaxBid(), u"2.50"_qs);
    }

    // The end of a large download (the merge, the copy let go) takes a turn of its own: what the
    // completion starts (the run's handling, the window's refill) begins at the next turn, not in the
    // turn that ended the merge. Slices long enough that no step ends one, looks at every keyword.
    void theCompletionOfALargeDownloadComesAtATurnAfterTheMerge_data()
    {
        QTest::addColumn<int>("itemsPerLook");
        QTest::addColumn<bool>("turnBetween");
        QTest::newRow("large") << 1 << true;
        QTest::newRow("within one look") << 1000 << false;
    }

    void theCompletionOfALargeDownloadComesAtATurnAfterTheMerge()
    {
        QFETCH(int, itemsPerLook);
        QFETCH(bool, turnBetween);
        SteppedWork::setSlicing(60000, itemsPerLook);
        const auto slicing = qScopeGuard([] { SteppedWork::resetSlicing(); });
        ownerKeywords();
        bool mergedBeforeTheCompletion = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (bench->keyword(u"red shoes"_qs)->CurBid() == u"0.40"_qs && bench->completions().isEmpty())
                mergedBeforeTheCompletion = true;
        });
        watch.start(0);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(mergedBeforeTheCompletion, turnBetween);
    }

    // The owner removed a keyword in front of the others while the download ran: they stand at
    // other places now and still take the engine's answers.
    void aDownloadFindsTheKeywordsTheOwnerMoved()
    {
        bench->addKeyword(u"first"_qs, u"0.01"_qs);
        ownerKeywords();
        bench->addKeyword(u"blue shoes"_qs, u"0.10"_qs);
        bool removed = false;
        connect(bench->connector.get(), &EngineConnector::Progress, this, [&] {
            if (!removed)
                removed = bench->keywords.Remove(u"first"_qs);
        });
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QVERIFY(removed);
        QCOMPARE(snapshot(bench->keywords.Keywords()),
                 (QStringList{u"red shoes|0.40|0.40|2"_qs, u"old keyword|0.20|0.20|3"_qs, u"blue shoes|0.30|0.30|2"_qs,
                              u"green hat|0.20|0.20|2"_qs}));
    }

    void oneCompletionPerRun_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        QTest::newRow("success") << QString() << u"GetBidsCompleted|0|"_qs;
        QTest::newRow("login refused") << u"refuse login"_qs
                                       << u"GetBidsCompleted|200102|Unable log in to your account"_qs;
        QTest::newRow("second page fails")
            << u"fail page 2"_qs << u"GetBidsCompleted|200103|Can not get the return data from Testengine."_qs;
        QTest::newRow("malformed keyword list")
            << u"malformed"_qs << u"GetBidsCompleted|200104|Return data from Testengine is wrong."_qs;
        QTest::newRow("keyword list times out")
            << u"time-out"_qs << u"GetBidsCompleted|200103|Can not get the return data from Testengine."_qs;
        QTest::newRow("login times out") << u"login time-out"_qs
                                         << u"GetBidsCompleted|200102|Unable log in to your account"_qs;
        QTest::newRow("connection dropped every time")
            << u"drop"_qs << u"GetBidsCompleted|200103|Can not get the return data from Testengine."_qs;
    }

    // Every run ends with exactly one completion event, its last event; a download that fails
    // part of the way leaves the owner's keywords as they were.
    void oneCompletionPerRun()
    {
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        ownerKeywords();
        const QStringList before = snapshot(bench->keywords.Keywords());
        if (fault == u"refuse login"_qs)
            model().faults.refuseLogin = true;
        else if (fault == u"fail page 2"_qs)
            model().faults.failPage = 2;
        else if (fault == u"malformed"_qs)
            model().faults.malformedRoutes.insert(u"keywords"_qs);
        else if (fault == u"drop"_qs)
            bench->server.setFault(keywordsPath, dropped());
        if (fault.endsWith(u"time-out"_qs)) {
            // The connector's time-out, applied before every request, GET and POST alike.
            const QString hung = fault == u"time-out"_qs ? keywordsPath : loginPath;
            bench->server.setFault(hung, SimFault::hang());
            connect(&bench->server, &SimServer::requestReceived, this, [this, hung](const SimRequest& r) {
                if (r.path == hung)
                    timeOutTheRequest();
            });
        }

        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QTest::qWait(0); // whatever was still queued
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->events.last(), completion);
        if (completion.endsWith(u"|0|"_qs))
            QVERIFY(snapshot(bench->keywords.Keywords()) != before);
        else
            QCOMPARE(snapshot(bench->keywords.Keywords()), before);
        if (fault == u"time-out"_qs || fault == u"drop"_qs) {
            QCOMPARE(bench->requestsTo(keywordsPath), 2); // asked once more, not again
            QVERIFY(bench->env.errorLog().contains("frmConnectTest_GetPage error:  "));
        } else if (fault == u"login time-out"_qs) {
            QCOMPARE(bench->requestsTo(loginPath), 2);
            QVERIFY(bench->env.errorLog().contains("frmConnectTest_PostToServer error:  Time out"));
        }
    }

    // A page walk reads at most its bound of pages: a list that goes on beyond it fails the
    // download with the walk's code, the owner's keywords as they were.
    void aPageWalkStopsAtItsBound()
    {
        TestConnector::options.maxWalkPages = 1;
        QVERIFY(bench->create(engine, user, password)); // made again, with the bound
        ownerKeywords();
        const QStringList before = snapshot(bench->keywords.Keywords());
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(),
                 QStringList{u"GetBidsCompleted|200103|Can not get the return data from Testengine."_qs});
        QCOMPARE(bench->requestsTo(keywordsPath), 1);
        QCOMPARE(snapshot(bench->keywords.Keywords()), before);
        QVERIFY(bench->env.errorLog().contains(
            "frmConnectTest_GetBids error: The pages go on beyond 1 pages in this run; the list read is not whole."));
    }

    void aDropFollowedByAGoodAnswerIsAskedOnce_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("requests");
        QTest::newRow("POST") << loginPath << 2;
        QTest::newRow("GET") << keywordsPath << 3; // the first page twice, the second once
    }

    void aDropFollowedByAGoodAnswerIsAskedOnce()
    {
        QFETCH(QString, path);
        QFETCH(int, requests);
        bench->server.setFault(path, SimFault::forNext(1, dropped()));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->requestsTo(path), requests);
        QCOMPARE(bench->keywords.Count(), 3);
        const QByteArray log = bench->env.errorLog();
        QVERIFY2(!log.contains("_GetPage error") && !log.contains("_PostToServer error"), log.constData());
    }

    void disconnectDuringATransferAbortsWithoutRetry_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("completion");
        QTest::newRow("get bids") << u"GetBids"_qs << keywordsPath
                                  << u"GetBidsCompleted|200101|Connection Cancelled"_qs;
        QTest::newRow("update") << u"Update"_qs << bidPath << u"UpdateBidsCompleted|200201|Connection Cancelled"_qs;
    }

    void disconnectDuringATransferAbortsWithoutRetry()
    {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(QString, completion);
        bench->addKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.55"_qs);
        bench->addKeyword(u"blue shoes"_qs, u"0.30"_qs, u"0.35"_qs);
        const QStringList before = snapshot(bench->keywords.Keywords());
        bench->server.setFault(path, SimFault::hang());
        bench->run(action);
        QTRY_COMPARE(bench->requestsTo(path), 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        QTest::qWait(0);
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->requestsTo(path), 1);
        QCOMPARE(bench->server.requests().last().path, path); // nothing was sent after it
        QCOMPARE(snapshot(bench->keywords.Keywords()), before);
        QVERIFY(bench->connector->Cancelled());
    }

    void disconnectBeforeTheTickSendsNothing_data()
    {
        actionTable(u"GetBidsCompleted|200101|Connection Cancelled"_qs,
                    u"UpdateBidsCompleted|200201|Connection Cancelled"_qs);
    }

    void disconnectBeforeTheTickSendsNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, completion);
        bench->addKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.55"_qs);
        bench->connector->setKeywordsCollection(&bench->keywords.Keywords());
        bench->connector->setAction(action);
        bench->connector->Prepare();
        bench->connector->Disconnect();
        bench->env.clock.advance(1000);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        QVERIFY(bench->server.requests().isEmpty());
    }

    void otherActionsStartNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("Refresh") << u"Refresh"_qs;
        QTest::newRow("other letter case") << u"getbids"_qs;
        QTest::newRow("trailing blank") << u"Update "_qs;
        QTest::newRow("none") << QString();
    }

    void otherActionsStartNothing()
    {
        QFETCH(QString, action);
        bench->run(action);
        QTest::qWait(0);
        QVERIFY(!bench->connector->busy());
        QVERIFY(bench->events.isEmpty());
        QVERIFY(bench->server.requests().isEmpty());
    }

    void updatePostsTheChangedBidsAndTheEngineKeepsThem()
    {
        model().addKeyword(u"white socks"_qs, u"0.25"_qs);
        model().faults.refuseBid(u"WHITE SOCKS"_qs);
        bench->addKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.55"_qs);   // posted
        bench->addKeyword(u"blue shoes"_qs, u"$0.30"_qs, u"0.3"_qs);  // the same amount
        bench->addKeyword(u"green hat"_qs, u"0.20"_qs, u"0.04"_qs);   // below the minimum bid 0.05
        bench->addKeyword(u"white socks"_qs, u"0.25"_qs, u"0.35"_qs); // refused by the engine
        bench->addKeyword(u"hidden"_qs, u"0.25"_qs, u"0.35"_qs);
        bench->keyword(u"hidden"_qs)->setShow(false);

        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(bench->events.first(), u"State|Please wait while updating your keyword bids ....|0|10"_qs);
        QCOMPARE(bench->events.count(u"State|NotChange|+2|NotChange"_qs), 3);
        QVERIFY(bench->events.contains(u"State|\"white socks\" update failed.|NotChange|NotChange"_qs));
        QCOMPARE(bench->events.at(bench->events.size() - 2),
                 u"State|Keyword bids have been updated successfully.|0|NotChange"_qs);
        QCOMPARE(model().bidChanges(), QStringList{u"red shoes=0.55"_qs});
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.55"_qs);
        QCOMPARE(bench->keyword(u"white socks"_qs)->CurBid(), u"0.25"_qs);
        QCOMPARE(bench->requestsTo(bidPath), 2);

        // A download after the update reads the bid the engine took.
        bench->events.clear();
        bench->keyword(u"red shoes"_qs)->setCurBid(u"0.10"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.55"_qs);
    }

    // An engine that leaves the update's requests unanswered: after two keywords in a row (each
    // asked twice) the update stops with its failure code, and the keywords after them are not
    // posted and keep their bids. Single stalls between answers do not stop it.
    void anUpdateStopsAfterTwoUnansweredPostsInARow_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("stalled"); // the keywords whose posts get no answer
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QStringList>("requests"); // the keyword of every bid request, in order
        QTest::addColumn<QStringList>("bids");     // the keywords' CurBid afterwards
        const QStringList all{u"red shoes"_qs, u"blue shoes"_qs, u"green hat"_qs, u"white socks"_qs};
        const QString stopped = u"UpdateBidsCompleted|200300|Error occured while update bids"_qs;
        const QStringList untouched{u"0.40"_qs, u"0.30"_qs, u"0.20"_qs, u"0.25"_qs};
        QTest::newRow("every post times out")
            << u"time-out"_qs << all << stopped
            << QStringList{u"red shoes"_qs, u"red shoes"_qs, u"blue shoes"_qs, u"blue shoes"_qs} << untouched;
        QTest::newRow("every connection is lost")
            << u"drop"_qs << all << stopped
            << QStringList{u"red shoes"_qs, u"red shoes"_qs, u"blue shoes"_qs, u"blue shoes"_qs} << untouched;
        QTest::newRow("the second and third time out")
            << u"time-out"_qs << QStringList{u"blue shoes"_qs, u"green hat"_qs} << stopped
            << QStringList{u"red shoes"_qs, u"blue shoes"_qs, u"blue shoes"_qs, u"green hat"_qs, u"green hat"_qs}
            << QStringList{u"0.55"_qs, u"0.30"_qs, u"0.20"_qs, u"0.25"_qs};
        QTest::newRow("stalls between answers")
            << u"time-out"_qs << QStringList{u"red shoes"_qs, u"green hat"_qs} << u"UpdateBidsCompleted|0|"_qs
            << QStringList{u"red shoes"_qs, u"red shoes"_qs, u"blue shoes"_qs,
                           u"green hat"_qs, u"green hat"_qs, u"white socks"_qs}
            << QStringList{u"0.40"_qs, u"0.35"_qs, u"0.20"_qs, u"0.35"_qs};
        QTest::newRow("a stall answered on its retry")
            << u"time-out once"_qs << all << u"UpdateBidsCompleted|0|"_qs
            << QStringList{u"red shoes"_qs, u"red shoes"_qs, u"blue shoes"_qs,  u"blue shoes"_qs,
                           u"green hat"_qs, u"green hat"_qs, u"white socks"_qs, u"white socks"_qs}
            << QStringList{u"0.55"_qs, u"0.35"_qs, u"0.30"_qs, u"0.35"_qs};
    }

    void anUpdateStopsAfterTwoUnansweredPostsInARow()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, stalled);
        QFETCH(QString, completion);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, bids);
        model().addKeyword(u"white socks"_qs, u"0.25"_qs);
        bench->addKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.55"_qs);
        bench->addKeyword(u"blue shoes"_qs, u"0.30"_qs, u"0.35"_qs);
        bench->addKeyword(u"green hat"_qs, u"0.20"_qs, u"0.30"_qs);
        bench->addKeyword(u"white socks"_qs, u"0.25"_qs, u"0.35"_qs);
        QStringList asked;
        connect(&bench->server, &SimServer::requestReceived, this, [&](const SimRequest& r) {
            if (r.path != bidPath)
                return;
            const QString keyword = QString::fromUtf8(r.queryItem(u"keyword"_qs));
            const bool retry = asked.contains(keyword);
            asked << keyword;
            if (stalled.contains(keyword) && !(retry && fault == u"time-out once"_qs)) {
                bench->server.setFault(bidPath, fault == u"drop"_qs ? dropped() : SimFault::hang());
                if (fault != u"drop"_qs)
                    timeOutTheRequest();
            } else
                bench->server.clearFault(bidPath);
        });
        QElapsedTimer elapsed;
        elapsed.start();
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QTest::qWait(0);
        QVERIFY(elapsed.elapsed() < 5000);
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->events.last(), completion);
        QCOMPARE(asked, requests);
        QStringList after;
        for (const QString& k : {u"red shoes"_qs, u"blue shoes"_qs, u"green hat"_qs, u"white socks"_qs})
            after << bench->keyword(k)->CurBid();
        QCOMPARE(after, bids);
        const QByteArray why = "frmConnectTest_Connect error:  The engine left two requests in a row without an "
                               "answer (time-out or lost connection): the update stops, the keywords not posted keep "
                               "their bids";
        QCOMPARE(bench->env.errorLog().count(why), completion.contains(u"|200300|"_qs) ? 1 : 0);

        // The next update runs as usual.
        stalled.clear();
        bench->server.clearFault(bidPath);
        bench->events.clear();
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
    }

    // The update works on the owner's keyword objects: a keyword the owner removes while the update
    // runs stays removed.
    void aKeywordRemovedDuringAnUpdateStaysRemoved()
    {
        bench->addKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.55"_qs);
        bench->addKeyword(u"blue shoes"_qs, u"0.30"_qs, u"0.45"_qs);
        bool removed = false;
        connect(bench->connector.get(), &EngineConnector::Progress, this, [&] {
            if (!removed)
                removed = bench->keywords.Remove(u"blue shoes"_qs);
        });
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QVERIFY(removed);
        QCOMPARE(snapshot(bench->keywords.Keywords()), QStringList{u"red shoes|0.55|0.55|3"_qs});
    }

    void updateWithoutKeywordsEndsWithItsEvent()
    {
        bench->connector->setKeywordsCollection(nullptr);
        bench->connector->setAction(u"Update"_qs);
        bench->connector->Prepare();
        bench->env.clock.advance(1000);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|200300|Update Bid failed"_qs});
        QVERIFY(bench->server.requests().isEmpty());
    }

    void aFaultOfTheConnectorEndsTheRunOnce_data()
    {
        actionTable(u"GetBidsCompleted|200200|Get Bid failed"_qs, u"UpdateBidsCompleted|200300|Update Bid failed"_qs);
    }

    void aFaultOfTheConnectorEndsTheRunOnce()
    {
        QFETCH(QString, action);
        QFETCH(QString, completion);
        TestConnector::options.breakDown = true;
        bench->run(action);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        QVERIFY(bench->env.errorLog().contains("frmConnectTest_Connect error:  broken down"));
        QVERIFY(!bench->connector->busy());
    }

    void loginIsReusedWithinItsMinutes_data()
    {
        QTest::addColumn<int>("secondsLater");
        QTest::addColumn<int>("logins");
        // The login at 09:00:01; the update's tick comes a second after its Prepare.
        QTest::newRow("12 minute boundaries") << 12 * 60 + 57 << 1;
        QTest::newRow("13 minute boundaries") << 12 * 60 + 58 << 2;
    }

    void loginIsReusedWithinItsMinutes()
    {
        QFETCH(int, secondsLater);
        QFETCH(int, logins);
        TestConnector::options.loginReuseMinutes = 13;
        QVERIFY(bench->create(engine, user, password));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        bench->events.clear();
        bench->keyword(u"red shoes"_qs)->setNewBid(u"0.60"_qs);
        bench->env.clock.setNow(bench->env.clock.now().addSecs(secondsLater));
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(model().logins(), logins);
    }

    void failedPrepareEndsWithOneEvent_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("no account") << u"nothing"_qs;
        QTest::newRow("a run armed") << u"armed"_qs;
        QTest::newRow("a run in progress") << u"running"_qs;
    }

    // Every Prepare ends with one completion event: one that cannot arm a run with 20400, and a
    // run armed or in progress before it still with its own.
    void failedPrepareEndsWithOneEvent()
    {
        QFETCH(QString, before);
        ConnectorPtr connector = ConnectorRegistry::create(engine);
        if (before != u"nothing"_qs) {
            connector->setAccount(bench->account);
            connector->setKeywordsCollection(&bench->keywords.Keywords());
            connector->setAction(u"GetBids"_qs);
            connector->Prepare();
        }
        if (before == u"running"_qs) {
            bench->server.setFault(keywordsPath, SimFault::hang());
            bench->env.clock.advance(1000);
            QTRY_COMPARE(bench->requestsTo(keywordsPath), 1);
        }
        QSignalSpy completed(connector.get(), &EngineConnector::GetBidsCompleted);
        connector->Prepare();
        QCOMPARE(completed.count(), 0); // never from inside Prepare
        QTRY_COMPARE(completed.count(), 1);
        QCOMPARE(completed.at(0).at(0).toInt(), 20400);
        QCOMPARE(completed.at(0).at(1).toString(), u"Error occured while initialize connect."_qs);
        QVERIFY(bench->env.errorLog().contains("frmConnectTest_Prepare Error:  "));
        if (before == u"running"_qs) {
            // The run in progress still ends with its own event.
            connector->Disconnect();
            QTRY_COMPARE(completed.count(), 2);
            QCOMPARE(completed.at(1).at(0).toInt(), 200101);
        } else if (before == u"armed"_qs) {
            // The armed run starts on its tick and ends with its own event.
            bench->env.clock.advance(1000);
            QTRY_COMPARE(completed.count(), 2);
            QCOMPARE(completed.at(1).at(0).toInt(), 0);
            bench->env.clock.advance(5000);
            QTest::qWait(0);
            QCOMPARE(completed.count(), 2);
        } else {
            bench->env.clock.advance(5000);
            QTest::qWait(0);
            QCOMPARE(completed.count(), 1);
            QVERIFY(bench->server.requests().isEmpty());
        }
    }

    // A dialog the user opens while the run waits for a page (a nested event loop) does not hold
    // the run: it completes while the dialog is still open.
    void aDialogOpenedDuringTheRunDoesNotHoldIt()
    {
        bench->server.setFault(keywordsPath, SimFault::delay(50));
        bench->run(u"GetBids"_qs);
        QEventLoop dialog;
        bool completedInsideTheDialog = false;
        connect(bench->connector.get(), &EngineConnector::GetBidsCompleted, &dialog, [&] {
            completedInsideTheDialog = dialog.isRunning();
            dialog.quit();
        });
        QTimer::singleShot(10000, &dialog, &QEventLoop::quit);
        dialog.exec();
        QVERIFY(completedInsideTheDialog);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
    }

    void theOwnerMayGoAtAnyTime_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<int>("requests");
        QTest::newRow("armed") << u"armed"_qs << 0;
        QTest::newRow("during a transfer") << u"transfer"_qs << 3;
        QTest::newRow("in its completion event") << u"completion"_qs << 4;
        QTest::newRow("while the download is merged") << u"merge"_qs << 4;
    }

    // The owner lets its connector go (and goes itself): the run ends once, the connector is
    // deleted after it, and nothing of the owner is used after it has gone.
    void theOwnerMayGoAtAnyTime()
    {
        QFETCH(QString, when);
        QFETCH(int, requests);
        auto* owner = new Owner(bench->account);
        owner->keywords.setEngine(engine);
        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(u"red shoes"_qs);
        owner->keywords.AddKeyword(k);
        QPointer<EngineConnector> connector = owner->connector.get();
        QSignalSpy completed(connector.data(), &EngineConnector::GetBidsCompleted);
        connector->setKeywordsCollection(&owner->keywords.Keywords());
        connector->setAction(u"GetBids"_qs);
        if (when == u"transfer"_qs)
            bench->server.setFault(keywordsPath, SimFault::hang());
        connector->Prepare();
        if (when == u"merge"_qs) {
            // The merge takes a keyword a slice; the owner goes once the first is merged.
            SteppedWork::setSlicing(0, 1);
            const auto slicing = qScopeGuard([] { SteppedWork::resetSlicing(); });
            QTimer watch;
            connect(&watch, &QTimer::timeout, this, [&] {
                if (owner && k->CurBid() == u"0.40"_qs) {
                    QVERIFY(!owner->seen.contains(u"0"_qs)); // before the run's end
                    delete std::exchange(owner, nullptr);
                    QVERIFY(!connector.isNull()); // held by its run until the run has ended
                }
            });
            watch.start(0);
            bench->env.clock.advance(1000);
            QTRY_VERIFY(connector.isNull());
            QVERIFY(!owner);
            QCOMPARE(completed.count(), 1);
            QCOMPARE(completed.at(0).at(0).toInt(), 0); // the whole list was read
            QCOMPARE(k->source(), 2);
        } else if (when == u"completion"_qs) {
            owner->letGoOnCompletion = true;
            bench->env.clock.advance(1000);
            QTRY_VERIFY(connector.isNull());
            QCOMPARE(owner->seen.last(), u"0"_qs);
            delete owner;
        } else {
            if (when == u"transfer"_qs) {
                bench->env.clock.advance(1000);
                QTRY_COMPARE(bench->requestsTo(keywordsPath), 1);
            }
            delete owner;
            QVERIFY(!connector.isNull()); // held by its run until the run has ended
            QTRY_VERIFY(connector.isNull());
            QCOMPARE(completed.count(), 1);
            QCOMPARE(completed.at(0).at(0).toInt(), 200101);
        }
        QCOMPARE(completed.count(), 1);
        QCOMPARE(bench->server.requests().size(), requests);
    }

    void minimumBidOfTheEngine_data()
    {
        QTest::addColumn<QByteArray>("minBid");
        QTest::addColumn<float>("expected");
        QTest::newRow("missing") << QByteArray() << 0.01f;
        QTest::newRow("empty") << QByteArray("") << 0.01f;
        QTest::newRow("zero") << QByteArray("0") << 0.01f;
        QTest::newRow("negative") << QByteArray("-1") << 0.01f;
        QTest::newRow("no number") << QByteArray("abc") << 0.01f;
        QTest::newRow("five cents") << QByteArray("0.05") << 0.05f;
        QTest::newRow("a number and more") << QByteArray("0.25EUR") << 0.25f;
    }

    void minimumBidOfTheEngine()
    {
        QFETCH(QByteArray, minBid);
        QFETCH(float, expected);
        QByteArray data = "[" + engine.toLatin1() + "]\r\nConnectorURL=http://%SIMHOST%/testengine\r\n";
        if (!minBid.isNull())
            data += "MinBid=" + minBid + "\r\n";
        writeEngineData(data);
        bench->connector->Prepare();
        QCOMPARE(bench->connector->MinBid(), expected);
        QCOMPARE(EngineConnector::minimumBid(QString::fromLatin1(minBid)), expected);
    }

    void bidsToPost_data()
    {
        QTest::addColumn<QString>("newBid");
        QTest::addColumn<QString>("curBid");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("posted");
        QTest::newRow("changed") << u"0.55"_qs << u"0.40"_qs << true << true;
        QTest::newRow("the same amount") << u"0.5"_qs << u"0.50"_qs << true << false;
        QTest::newRow("the same amount with a sign") << u"$0.50"_qs << u"0.5"_qs << true << false;
        QTest::newRow("at the minimum bid") << u"0.05"_qs << u"0.40"_qs << true << true;
        QTest::newRow("below the minimum bid") << u"0.04"_qs << u"0.40"_qs << true << false;
        QTest::newRow("no number") << u"abc"_qs << u"0.40"_qs << true << false;
        QTest::newRow("not shown") << u"0.55"_qs << u"0.40"_qs << false << false;
    }

    void bidsToPost()
    {
        QFETCH(QString, newBid);
        QFETCH(QString, curBid);
        QFETCH(bool, show);
        QFETCH(bool, posted);
        clsKeyword k;
        k.setNewBid(newBid);
        k.setCurBid(curBid);
        k.setShow(show);
        QCOMPARE(BidPostRules::isBidToPost(k, 0.05f), posted);
    }

    // A test binary started outside ctest has no source folder: its bench refuses to start, with a
    // message, before any connector could reach an engine's own host.
    void aBenchWithoutTheEngineDataFileRefusesToStart()
    {
        const QByteArray saved = qgetenv("QUORLEN_SOURCE_DIR");
        const auto restore = qScopeGuard([&] { qputenv("QUORLEN_SOURCE_DIR", saved); });
        qunsetenv("QUORLEN_SOURCE_DIR");
        ConnectorBench outside;
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(u"engine data file .* is missing"_qs));
        QVERIFY(!outside.start());
        QVERIFY(!outside.server.isListening());
    }

    void requestErrorsAreLoggedWithoutSecrets_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("logged");
        QTest::newRow("a URL with its query")
            << password << u"Error transferring https://api.example/bid?session=S1&keyword=red - server replied"_qs
            << u"Error transferring https://api.example/bid - server replied"_qs;
        QTest::newRow("the password") << password << u"refused for Pa55-w0rd!x at login"_qs
                                      << u"refused for ******** at login"_qs;
        QTest::newRow("a password field")
            << password << u"body user=a&password=x&keyword=b"_qs << u"body user=a&password="_qs;
        QTest::newRow("the password percent-encoded")
            << password << u"body pw=Pa55-w0rd%21x&k=1"_qs << u"body pw=********&k=1"_qs;
        QTest::newRow("percent-encoded UTF-8, a blank as %20")
            << u"пароль 1"_qs << u"sent pw=%D0%BF%D0%B0%D1%80%D0%BE%D0%BB%D1%8C%201 end"_qs
            << u"sent pw=******** end"_qs;
        QTest::newRow("percent-encoded Windows-1252")
            << u"naïve 1"_qs << u"sent pw=na%EFve+1 end"_qs << u"sent pw=******** end"_qs;
        QTest::newRow("XML-escaped") << u"a<b&c'd"_qs << u"<login pw=\"a&lt;b&amp;c&apos;d\"/>"_qs
                                     << u"<login pw=\"********\"/>"_qs;
        QTest::newRow("numeric character references")
            << password << u"<input value=\"&#80;&#97;&#53;&#53;&#45;&#119;&#48;&#114;&#100;&#33;&#120;\">"_qs
            << u"<input value=\"********\">"_qs;
        QTest::newRow("hexadecimal references among letters, a ';' left out")
            << password << u"pw=&#x50;a&#X35&#53;-w0rd&#x21;x end"_qs << u"pw=******** end"_qs;
        // Encoders leave other characters as they are ("_", "~", "*", "!", "'", "(", ")") and write
        // their hexadecimal digits in capitals or in small letters: the text is read as the server
        // reads it.
        QTest::newRow("percent-encoded, \"_\" as it is")
            << u"my_pa$$ w0rd"_qs << u"sent pw=my_pa%24%24+w0rd end"_qs << u"sent pw=******** end"_qs;
        QTest::newRow("percent-encoded, marks as they are, small hexadecimal letters")
            << u"a~b*c!d'e(f)g/\u00E9"_qs << u"sent pw=a~b*c!d'e(f)g%2f%c3%a9 end"_qs << u"sent pw=******** end"_qs;
        QTest::newRow("percent-encoded twice, \"_\" as it is")
            << u"my_pa$$ w0rd"_qs << u"body pw=my_pa%2524%2524%2Bw0rd&k=1"_qs << u"body pw=********&k=1"_qs;
        QTest::newRow("percent-encoded twice")
            << password << u"body pw=Pa55-w0rd%2521x&k=1"_qs << u"body pw=********&k=1"_qs;
        QTest::newRow("percent-encoded twice, a blank as %20")
            << u"my pass!"_qs << u"body pw=my%2520pass%2521&k=1"_qs << u"body pw=********&k=1"_qs;
        QTest::newRow("JSON-escaped") << u"p\u00e4\"ss/1"_qs << u"{\"pw\": \"p\\u00e4\\\"ss\\/1\"}"_qs
                                      << u"{\"pw\": \"********\"}"_qs;
        QTest::newRow("JSON-escaped, letters as they are")
            << u"p\u00e4\"ss"_qs << u"{\"pw\": \"p\u00e4\\\"ss\"}"_qs << u"{\"pw\": \"********\"}"_qs;
        QTest::newRow("HTML named references") << u"p\u00e4\u20ac\"x"_qs << u"<input value=\"p&auml;&euro;&quot;x\">"_qs
                                               << u"<input value=\"********\">"_qs;
        // A UTF-8 page read as Windows-1252: the log would hold the password's UTF-8 bytes.
        QTest::newRow("UTF-8 bytes read as Windows-1252")
            << u"p\u00e4sswort"_qs << u"echo p\u00c3\u00a4sswort end"_qs << u"echo ******** end"_qs;
        QTest::newRow("Base64") << password << u"echo UGE1NS13MHJkIXg= end"_qs << u"echo ******** end"_qs;
        QTest::newRow("Base64 after the login name")
            << password << u"Authorization: Basic YWR2QGV4YW1wbGUuY29tOlBhNTUtdzByZCF4"_qs
            << u"Authorization: Basic YWR2QGV4YW1wbGUuY29tOl********"_qs;
    }

    // The account's password is read from the secret store when the connector is given the account
    // (into the owner's object too), never during a run: the credential store may answer only
    // through an event loop of its own, which would let other work resume inside the login.
    void aRunReadsNoSecret_data() { actionTable(u"GetBidsCompleted|0|"_qs, u"UpdateBidsCompleted|0|"_qs); }

    void aRunReadsNoSecret()
    {
        QFETCH(QString, action);
        QFETCH(QString, completion);
        CountingSecrets secrets(*bench);
        QVERIFY(bench->account.SaveSettings()); // the password goes to the store
        SecretStore::forgetKept();              // a new run of the program: no secret is known yet
        const QString secret = clsAccount::passwordSecret(engine, bench->account.name());
        // The account as a window reads it: its password not read yet.
        clsAccount account;
        account.setEngine(engine);
        account.setname(bench->account.name());
        QVERIFY(account.GetSettings());
        QCOMPARE(secrets.reads.value(secret), 0);
        bench->connector->setAccount(account);
        QCOMPARE(secrets.reads.value(secret), 1);
        QCOMPARE(account.Password(), password);
        QCOMPARE(secrets.reads.value(secret), 1);

        if (action == u"Update"_qs)
            bench->addKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.55"_qs);
        bench->run(action);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion}); // logged in with the stored password
        QCOMPARE(secrets.reads.value(secret), 1);
        QCOMPARE(secrets.readsInRun, 0);
    }

    // The account's password never reaches the log: as it is, percent-encoded or XML-escaped, it is
    // masked.
    void requestErrorsAreLoggedWithoutSecrets()
    {
        QFETCH(QString, secret);
        QFETCH(QString, error);
        QFETCH(QString, logged);
        bench->account.setPassword(secret);
        bench->connector->setAccount(bench->account);
        static_cast<TestConnector*>(bench->connector.get())->logError(u"frmConnectTest_GetPage error:  "_qs, error);
        QCOMPARE(QString::fromLatin1(bench->env.errorLog()),
                 u"frmConnectTest_GetPage error:  "_qs + logged + u"\r\n"_qs);
    }

    // The login name is masked where it stands on its own, as a value does (a form field, an
    // input, a cookie, an element, a member, a heading's text), never inside a name or a sentence
    // that holds its letters (a campaign's).
    void theLoginNameIsMaskedWhereItStandsAlone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("a campaign's name") << u"the edit page of Brand Terms -- Boots is the login page"_qs
                                           << u"the edit page of Brand Terms -- Boots is the login page"_qs;
        QTest::newRow("a sentence") << u"campaign brand paused"_qs << u"campaign brand paused"_qs;
        QTest::newRow("a name joined by a hyphen") << u"<td>brand-2024</td>"_qs << u"<td>brand-2024</td>"_qs;
        QTest::newRow("inside another value") << u"user=brandnew&k=1"_qs << u"user=brandnew&k=1"_qs;
        QTest::newRow("a form field") << u"user=brand&k=1"_qs << u"user=********&k=1"_qs;
        QTest::newRow("an input's value")
            << u"<input name=\"login\" value=\"Brand\">"_qs << u"<input name=\"login\" value=\"********\">"_qs;
        QTest::newRow("a cookie") << u"Set-Cookie: login=brand; path=/"_qs << u"Set-Cookie: login=********; path=/"_qs;
        QTest::newRow("an element") << u"<login>brand</login>"_qs << u"<login>********</login>"_qs;
        QTest::newRow("a member") << u"{\"user\": \"brand\"}"_qs << u"{\"user\": \"********\"}"_qs;
        QTest::newRow("a heading's text")
            << u"<p class=\"login\">brand - <a>Sign out</a>"_qs << u"<p class=\"login\">******** - <a>Sign out</a>"_qs;
        QTest::newRow("in references") << u"user=&#98;rand&amp;"_qs << u"user=********&amp;"_qs;
    }

    void theLoginNameIsMaskedWhereItStandsAlone()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        bench->account.setUserName(u"brand"_qs);
        bench->connector->setAccount(bench->account);
        static_cast<TestConnector*>(bench->connector.get())->logError(u"frmConnectTest_GetPage error:  "_qs, text);
        QCOMPARE(QString::fromLatin1(bench->env.errorLog()),
                 u"frmConnectTest_GetPage error:  "_qs + logged + u"\r\n"_qs);
    }

    // Every cookie the engine handed the session is masked in the log, whatever its path or host:
    // the address read last is not the only one a cookie is sent to.
    void theSessionsCookiesOfEveryPathAreMasked()
    {
        party->loginCookies = {u"track=Tr4ck-elsewhere; path=/elsewhere"_qs,
                               u"pref=Pr3f-other-page; path=/testengine/other"_qs, u"lang=en; path=/"_qs};
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        static_cast<TestConnector*>(bench->connector.get())
            ->logError(u"frmConnectTest_GetPage error:  "_qs, u"echo Tr4ck-elsewhere, Pr3f-other-page, en"_qs);
        QVERIFY2(bench->env.errorLog().endsWith("frmConnectTest_GetPage error:  echo ********, ********, en\r\n"),
                 bench->env.errorLog().constData());
    }

    // A session cookie the engine has since replaced (a new login) is masked as well: a page may
    // still echo the old value.
    void aCookieTheEngineReplacedIsStillMasked()
    {
        const auto sessionOf = [this] {
            const QList<SimRequest> requests = bench->requestsSince(balancePath);
            if (requests.isEmpty())
                return QString();
            const QString cookie = requests.constFirst().header(u"Cookie"_qs);
            const qsizetype at = cookie.indexOf(u"session="_qs);
            return at < 0 ? QString() : cookie.mid(at + 8).section(QLatin1Char(';'), 0, 0);
        };
        bench->runToEnd(u"GetBids"_qs);
        const QString first = sessionOf();
        bench->runToEnd(u"GetBids"_qs);
        const QString second = sessionOf();
        QVERIFY(first.size() >= 4);
        QVERIFY(second != first);
        static_cast<TestConnector*>(bench->connector.get())
            ->logError(u"frmConnectTest_GetPage error:  "_qs, u"echo "_qs + first + u" end"_qs);
        QVERIFY2(bench->env.errorLog().endsWith("frmConnectTest_GetPage error:  echo ******** end\r\n"),
                 bench->env.errorLog().constData());
    }

    void anUntrustedCertificateFails_data()
    {
        QTest::addColumn<int>("security");
        QTest::addColumn<bool>("cache");
        QTest::addColumn<bool>("followRedirects");
        QTest::newRow("security 0") << 0 << false << false;
        QTest::newRow("security 1") << 1 << false << false;
        QTest::newRow("security 2") << 2 << false << false;
        QTest::newRow("security all bits") << -1 << false << false;
        QTest::newRow("cache") << 0 << true << false;
        QTest::newRow("following redirections") << 0 << false << true;
    }

    // No setting of the connector lets a request past a certificate the program does not trust.
    void anUntrustedCertificateFails()
    {
        QFETCH(int, security);
        QFETCH(bool, cache);
        QFETCH(bool, followRedirects);
        TlsTestServer tls;
        QVERIFY2(tls.start(bench->env.root(), "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nsession=S1"),
                 qPrintable(tls.error()));
        writeEngineData(section(tls.url(u"/testengine"_qs).toLatin1()));
        TestConnector::options.security = security;
        TestConnector::options.cache = cache;
        TestConnector::options.followRedirects = followRedirects;
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|200102|Unable log in to your account"_qs});
        QVERIFY(tls.handshakes() >= 1);
        QCOMPARE(tls.requests(), 0);
        QVERIFY(bench->env.errorLog().contains("frmConnectTest_PostToServer error:  "));
    }

    void httpsIsNeverLeftForHttp_data()
    {
        QTest::addColumn<bool>("followRedirects");
        QTest::newRow("redirections not followed") << false;
        QTest::newRow("redirections followed") << true;
    }

    void httpsIsNeverLeftForHttp()
    {
        QFETCH(bool, followRedirects);
        TlsTestServer tls;
        const QByteArray answer = "HTTP/1.1 302 Found\r\nLocation: " + bench->server.url(loginPath).toLatin1() +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        QVERIFY2(tls.start(bench->env.root(), answer), qPrintable(tls.error()));
        // This test's process trusts the test certificate, so the redirection itself arrives.
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(before); });
        QSslConfiguration trusting = before;
        trusting.addCaCertificate(tls.certificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
        writeEngineData(section(tls.url(u"/testengine"_qs).toLatin1()));
        TestConnector::options.followRedirects = followRedirects;

        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|200102|Unable log in to your account"_qs});
        // The login went once: an engine that answers with a redirection has answered, and its
        // credentials are not posted again.
        QCOMPARE(tls.requests(), 1);
        QCOMPARE(bench->requestsTo(loginPath), 0);
    }
};

QUORLEN_TEST_MAIN(tst_EngineConnector)
#include "tst_EngineConnector.moc"
