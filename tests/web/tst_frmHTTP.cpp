/*
 * Exercises a pool of HTTP request slots against a scripted local server and checks what each slot
 * reports, down to the exact status and text. Before a test the environment and server are set up
 * with a few routes; the test may plant a fault on a path, load a pool and hand requests to its
 * slots with Connect. Results come back only as signals, so tests wait in the event loop until the
 * recorders of Completed and Cancelled hold the expected count. A report carries the slot's index,
 * a status and a text; the status is either the server's own or one of the pool's: 10100 for a
 * request that cannot start, 10200 for a time-out, 10300 for a cancel, 10400 for a reply without
 * data.
 */
#include "Globals.h"
#include "RegistryAPI.h"
#include "SecretStore.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WebTestSupport.h"
#include "clsPreference.h"
#include "frmHTTP.h"

#include <QPointer>
#include <QSignalSpy>

// QTest keeps the values of a data row in QVariant, so a column of this type needs the
// declaration.
Q_DECLARE_METATYPE(SimFault)

namespace {

const QByteArray pageBody = "<html>page</html>";
// These three texts accompany the pool's own statuses 10200, 10300 and 10400, in that order. A
// start failure, 10100, comes with an empty text instead.
const QString timeOut = QStringLiteral("Time out");
const QString cancelled = QStringLiteral("Cancelled");
const QString emptyData = QStringLiteral("Connection Error: FileData empty");

} // namespace

// QTest runs init and cleanup around each test function and each of its data rows, so the members
// start afresh for every row and no test may count on what another left behind.
class tst_frmHTTP : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SimServer> server;
    // Turns null by itself when the pool is deleted, which is how the unload tests see that the
    // pool is gone.
    QPointer<frmHTTP> pool;
    // Each entry holds the signal's arguments: slot index, status, data. Null until loadPool has
    // run.
    std::unique_ptr<QSignalSpy> completed;
    std::unique_ptr<QSignalSpy> cancelledSpy;

    // A loaded pool with the given slots; its Completed and Cancelled are recorded.
    void loadPool(int connections)
    {
        pool = new frmHTTP;
        pool->setConnections(connections);
        QVERIFY(pool->Load());
        // A fresh pool waits 800 ms here; 20 ms keeps the tests that wait for Cancelled short.
        pool->tmrCancel()->setInterval(20);
        // The recorders must be in place before the first Connect, or a report could go uncounted.
        completed = std::make_unique<QSignalSpy>(pool.data(), &frmHTTP::Completed);
        cancelledSpy = std::make_unique<QSignalSpy>(pool.data(), &frmHTTP::Cancelled);
    }

    // The reports of slot 1 so far, as (status, data).
    QList<QPair<int, QString>> reports(int index = 1) const
    {
        // Entries keep their order of arrival, so a slot that served two requests yields two
        // pairs, the earlier one first.
        QList<QPair<int, QString>> out;
        for (const QList<QVariant>& args : *completed) {
            if (args.at(0).toInt() == index)
                out.append({args.at(1).toInt(), args.at(2).toString()});
        }
        return out;
    }

    // Slot 1 has reported and nothing of it is left that could report again.
    void verifySettled(int index = 1)
    {
        // Looks at the present moment without waiting, so call it only once the slot's report has
        // come in.
        QVERIFY(!pool->Http1(index)->Busy());
        QVERIFY(!pool->tmrHttpTimeout(index)->isActive());
    }

private slots:
    void init()
    {
        // The environment is made first and dropped last, so that server and pool live entirely
        // within it.
        env = std::make_unique<TestEnvironment>();
        server = std::make_unique<SimServer>();
        server->addRoute(u"GET"_qs, u"/page"_qs, [](const SimRequest&) { return SimResponse(200, pageBody); });
        server->addRoute(u"GET"_qs, u"/empty"_qs, [](const SimRequest&) { return SimResponse(200, {}, QString()); });
        // The target of the redirect exists, so a client that followed it would deliver pageBody
        // with 200 and be noticed.
        server->addRoute(u"GET"_qs, u"/moved"_qs,
                         [](const SimRequest&) { return SimResponse::redirect(u"/page"_qs, "<html>moved</html>"); });
        server->addRoute(u"GET"_qs, u"/big"_qs,
                         [](const SimRequest&) { return SimResponse(200, QByteArray(200000, 'x')); });
        // The empty method lets this route answer GET and POST alike. The reply spells out what
        // arrived, such as "POST q=a%26b", or "GET " with nothing after the blank when no body was
        // sent.
        server->addRoute(QString(), u"/echo"_qs, [](const SimRequest& request) {
            return SimResponse(200, request.method.toLatin1() + " " + request.body);
        });
        // Returns the query text, so an answer can be matched to its request: /query?n=3 gives
        // "n=3".
        server->addRoute(u"GET"_qs, u"/query"_qs,
                         [](const SimRequest& request) { return SimResponse(200, request.query.toLatin1()); });
        QVERIFY2(server->listen(), qPrintable(server->errorString()));
    }

    void cleanup()
    {
        // The pool goes before the server, so no slot outlives the server it talks to. After an
        // unload test the pointer is already null, and deleting null does nothing.
        completed.reset();
        cancelledSpy.reset();
        delete pool.data();
        server.reset();
        env.reset();
    }

    void loadRefusesTooFewSlots_data()
    {
        QTest::addColumn<int>("connections");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << -1;
    }

    void loadRefusesTooFewSlots()
    {
        QFETCH(int, connections);
        // Built by hand because loadPool insists that Load succeeds. The recorders stay null here,
        // which cleanup's reset accepts.
        pool = new frmHTTP;
        pool->setConnections(connections);
        frmHTTP::LoadError error;
        QVERIFY(!pool->Load(&error));
        QCOMPARE(error.number, 0x800403E8u);
        QCOMPARE(error.source, u"frmHTTP.Form_load"_qs);
        QCOMPARE(error.description, u"frmHTTP.Form_load: Invalid Connection Value"_qs);
        QVERIFY(!pool->isLoaded());
    }

    void answers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("timerMs"); // 0: the configured time-out (30 s)
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("data");
        QTest::addColumn<int>("replyStatus"); // the slot's ReplyStatus: an empty reply is no failure

        // A default-made fault leaves the server's answer as the route gives it.
        const SimFault none;
        QTest::newRow("200") << u"/page"_qs << none << 0 << 200 << QString::fromLatin1(pageBody) << 200;
        // Report and ReplyStatus part ways here: the server did answer 200, but without data the
        // report is 10400. In the closed-connection row below the report is the same, while
        // ReplyStatus stays 0 because no answer came.
        QTest::newRow("empty 200") << u"/empty"_qs << none << 0 << 10400 << emptyData << 200;
        QTest::newRow("302 with its page, not followed")
            << u"/moved"_qs << none << 0 << 302 << u"<html>moved</html>"_qs << 302;
        // No route is set up for this path, so the expected body is taken from the simulator's own
        // not-found reply.
        QTest::newRow("404 page") << u"/nothing"_qs << none << 0 << 404
                                  << QString::fromLatin1(SimResponse::notFound(u"/nothing"_qs).body) << 404;
        QTest::newRow("slow, within the time-out")
            << u"/page"_qs << SimFault::delay(150) << 0 << 200 << QString::fromLatin1(pageBody) << 200;
        QTest::newRow("slow, beyond the time-out")
            << u"/page"_qs << SimFault::delay(3000) << 100 << 10200 << timeOut << 0;
        QTest::newRow("partial page, then stall: a time-out, not the part")
            << u"/page"_qs << SimFault::partialThenStall(6) << 150 << 10200 << timeOut << 0;
        QTest::newRow("hang") << u"/page"_qs << SimFault::hang() << 100 << 10200 << timeOut << 0;
        QTest::newRow("connection closed")
            << u"/page"_qs << SimFault::closeWithoutAnswer() << 0 << 10400 << emptyData << 0;
    }

    void answers()
    {
        QFETCH(QString, path);
        QFETCH(SimFault, fault);
        QFETCH(int, timerMs);
        QFETCH(int, status);
        QFETCH(QString, data);
        QFETCH(int, replyStatus);

        server->setFault(path, fault);
        loadPool(1);
        pool->Connect(1, server->url(path), u"GET"_qs);
        // The event loop has not run since Connect, so the slot must still be running whatever
        // fault is planted.
        QCOMPARE(pool->slotAt(1).State, frmHTTP::SlotRunning);
        QCOMPARE(pool->tmrHttpTimeout(1)->interval(), 30000);
        // Changing the interval of a running QTimer restarts its count, so the short time-out is
        // measured from here and not from Connect.
        if (timerMs > 0)
            pool->tmrHttpTimeout(1)->setInterval(timerMs);
        QTRY_COMPARE(completed->count(), 1);
        QCOMPARE(reports(), (QList<QPair<int, QString>>{{status, data}}));
        QCOMPARE(pool->slotAt(1).State, frmHTTP::SlotReported);
        QCOMPARE(pool->slotAt(1).ReplyStatus, replyStatus);
        verifySettled();
    }

    // A reply cut short is no reply in the pool either, GET or POST: every slot reports a body
    // shorter than its Content-Length as a reply without data, never as a whole 200 of what came,
    // however the drop meets the reading.
    // A compressed body that unpacks past the client's limit ends at the limit, long before the
    // slot's time-out.
    void aReplyCutShortIsNoReply_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("method");
        QTest::addColumn<SimFault>("fault");
        constexpr qint64 oneMiB = 1024 * 1024;
        constexpr int sent = 64 * 1024;
        for (const QString& method : {u"GET"_qs, u"POST"_qs}) {
            // Kept in a named variable because addRow reads the characters through a bare pointer.
            const QByteArray m = method.toLatin1();
            // The reply announces 1048576 bytes and sends 65536; the last argument chooses between
            // a reset and a plain close of the connection.
            QTest::addRow("%s, reset after 64 KiB of 1 MiB", m.constData())
                << u"/echo"_qs << method << SimFault::cutShort(oneMiB, sent, true);
            QTest::addRow("%s, closed after 64 KiB of 1 MiB", m.constData())
                << u"/echo"_qs << method << SimFault::cutShort(oneMiB, sent, false);
        }
        // No fault is needed: the trouble lies in the body itself, which the test's own route
        // serves.
        QTest::newRow("GET, gzip bomb") << u"/bomb"_qs << u"GET"_qs << SimFault();
    }

    void aReplyCutShortIsNoReply()
    {
        QFETCH(QString, path);
        QFETCH(QString, method);
        QFETCH(SimFault, fault);
        // The route refers to this local by reference, so it must stay alive as long as /bomb can
        // be requested.
        const QByteArray bomb = gzipBomb(64);
        server->addRoute(u"GET"_qs, u"/bomb"_qs, [&bomb](const SimRequest&) {
            SimResponse response(200, bomb);
            response.headers.set(u"Content-Encoding"_qs, u"gzip"_qs);
            return response;
        });
        server->setFault(path, fault);
        // Several slots at once give the drop more chances to meet the reading at different
        // moments. The second round shows that slots take new work after such an ending.
        constexpr int nSlots = 10;
        loadPool(nSlots);
        for (int round = 0; round < 2; ++round) {
            // Without this the second round would start with ten reports already counted and its
            // wait would end at once.
            completed->clear();
            for (int i = 1; i <= nSlots; ++i) {
                pool->Connect(i, server->url(path), method, u"a=1"_qs);
                // The 20 s time-out is longer than the 15 s wait below, so a slot that ends only
                // through its timer fails the test instead of being taken for one that noticed the
                // cut.
                pool->tmrHttpTimeout(i)->setInterval(20000);
                pool->tmrHttpTimeout(i)->start();
            }
            QTRY_COMPARE_WITH_TIMEOUT(completed->count(), nSlots, 15000);
            for (int i = 1; i <= nSlots; ++i)
                QCOMPARE(reports(i), (QList<QPair<int, QString>>{{10400, emptyData}}));
        }
    }

    void refusedPort()
    {
        loadPool(1);
        // A connection that cannot be opened counts as a reply without data, 10400, and not as a
        // start failure, 10100: the request itself was well formed.
        pool->Connect(1, u"http://127.0.0.1:"_qs + QString::number(closedPort()) + u"/page"_qs, u"GET"_qs);
        QTRY_COMPARE(completed->count(), 1);
        QCOMPARE(reports(), (QList<QPair<int, QString>>{{10400, emptyData}}));
        verifySettled();
    }

    void schemeIsCompleted_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("used");
        // The server's port is known only at run time, so %1 stands in for it. Only a missing
        // scheme is filled in; one that is present is recognised in capitals too and keeps its
        // spelling.
        QTest::newRow("no scheme") << u"127.0.0.1:%1/page"_qs << u"http://127.0.0.1:%1/page"_qs;
        QTest::newRow("HTTP in capitals") << u"HTTP://127.0.0.1:%1/page"_qs << u"HTTP://127.0.0.1:%1/page"_qs;
        QTest::newRow("https") << u"https://127.0.0.1:%1/page"_qs << u"https://127.0.0.1:%1/page"_qs;
    }

    void schemeIsCompleted()
    {
        QFETCH(QString, given);
        QFETCH(QString, used);
        loadPool(1);
        pool->Connect(1, given.arg(server->port()), u"GET"_qs);
        QCOMPARE(pool->slotAt(1).URL, used.arg(server->port()));
        pool->tmrHttpTimeout(1)->setInterval(50); // the plain server does not answer a TLS greeting
        // Only the URL is under test, so whichever report comes first ends the wait: an answer or
        // the short time-out.
        QTRY_COMPARE(completed->count(), 1);
    }

    void methods_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("data");
        // POST is recognised in any mix of case and sent in capitals. The other methods listed, an
        // empty one and PUT included, go out as GET, and the data handed to Connect is then not
        // sent.
        QTest::newRow("POST") << u"POST"_qs << u"POST q=a%26b"_qs;
        QTest::newRow("post") << u"post"_qs << u"POST q=a%26b"_qs;
        QTest::newRow("Post") << u"Post"_qs << u"POST q=a%26b"_qs;
        QTest::newRow("Get") << u"Get"_qs << u"GET "_qs;
        QTest::newRow("empty") << QString() << u"GET "_qs;
        QTest::newRow("PUT") << u"PUT"_qs << u"GET "_qs;
    }

    void methods()
    {
        QFETCH(QString, method);
        QFETCH(QString, data);
        loadPool(1);
        pool->Connect(1, server->url(u"/echo"_qs), method, u"q=a%26b"_qs);
        QTRY_COMPARE(completed->count(), 1);
        QCOMPARE(reports(), (QList<QPair<int, QString>>{{200, data}}));
        // The slot keeps the method as it was given: "Post" stays "Post" although POST went out.
        QCOMPARE(pool->slotAt(1).Method, method);
    }

    void timeoutTable_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("logged");
        QTest::newRow("30") << u"30"_qs << 30000 << false;
        // Seconds become milliseconds unchanged up to 62, which gives 62000. From 63 on the result
        // is 60000, so 63 waits less than 62 does.
        QTest::newRow("62") << u"62"_qs << 62000 << false;
        QTest::newRow("63") << u"63"_qs << 60000 << false;
        QTest::newRow("600") << u"600"_qs << 60000 << false;
        QTest::newRow("0: the default, never none") << u"0"_qs << 30000 << false;
        QTest::newRow("below 0: the default") << u"-5"_qs << 30000 << false;
        QTest::newRow("not a number: the default, logged") << u"soon"_qs << 30000 << true;
    }

    void timeoutTable()
    {
        QFETCH(QString, setting);
        QFETCH(int, interval);
        QFETCH(bool, logged);
        // Set before the pool exists, so the value is there whether it is read while loading or
        // while connecting.
        setPreference(u"TimeOut"_qs, setting);
        // The hanging reply keeps the slot's timer running while it is examined.
        server->setFault(u"/page"_qs, SimFault::hang());
        loadPool(1);
        pool->Connect(1, server->url(u"/page"_qs), u"GET"_qs);
        QCOMPARE(pool->tmrHttpTimeout(1)->interval(), interval);
        QVERIFY(pool->tmrHttpTimeout(1)->isActive());
        // The static function must agree with what the slot used. For "soon" toInt gives 0, which
        // maps to the same 30000 default.
        QCOMPARE(frmHTTP::timeoutInterval(setting.toInt()), interval);
        const QString log = QString::fromLatin1(env->errorLog());
        QCOMPARE(log.contains(u"frmHTTP_GetsocketSetting error :  Type mismatch"_qs), logged);
        // Ends the hanging request, so that the row finishes with no slot at work.
        pool->Disconnect();
        QTRY_COMPARE(cancelledSpy->count(), 1);
    }

    void startFailureIsReportedOnceAfterConnect()
    {
        loadPool(1);
        // The URL has no host and cannot start. Its query holds a password so that the log can be
        // checked for leaving it out.
        pool->Connect(1, u"http:///login?password=secret"_qs, u"GET"_qs);
        QCOMPARE(completed->count(), 0); // not from within Connect
        // The state changes at once, while the signal waits for the event loop. A caller thus
        // never gets Completed while still inside its own Connect.
        QCOMPARE(pool->slotAt(1).State, frmHTTP::SlotReported);
        QTRY_COMPARE(completed->count(), 1);
        QCOMPARE(reports(), (QList<QPair<int, QString>>{{10100, QString()}}));
        verifySettled();
        const QByteArray log = env->errorLog();
        // The log names the slot and the reason, and cuts the URL before its question mark.
        QVERIFY2(log.contains("frmHTTP_Connect_Error: 1 - Invalid URL\r\nURL: http:///login\r\n"), log.constData());
        QVERIFY(!log.contains("secret"));

        // A slot outside the table is a start failure too.
        pool->Connect(2, server->url(u"/page"_qs), u"GET"_qs);
        QTRY_COMPARE(completed->count(), 2);
        QCOMPARE(reports(2), (QList<QPair<int, QString>>{{10100, QString()}}));
    }

    void busySlotReportsTimeOutForEachRequest()
    {
        // The first request has part of its page when the second is handed to the same slot: both
        // are reported as time-outs, neither with the part.
        server->setFault(u"/page"_qs, SimFault::partialThenStall(6));
        loadPool(1);
        pool->Connect(1, server->url(u"/page"_qs), u"GET"_qs);
        // The second request must meet a slot that is already receiving. Sent earlier, it would
        // not show that the partial page is dropped.
        QTRY_COMPARE(pool->Http1(1)->State(), int(HttpClient::StateReceiving));
        // This Connect gives up the running request and is refused itself, hence two reports for
        // one slot.
        pool->Connect(1, server->url(u"/empty"_qs), u"GET"_qs);
        QTRY_COMPARE(completed->count(), 2);
        QCOMPARE(reports(), (QList<QPair<int, QString>>{{10200, timeOut}, {10200, timeOut}}));
        verifySettled();
        QCOMPARE(server->requests().size(), 1); // the second request never started

        // The slot works again.
        server->clearFaults();
        // The fault had to be cleared first, or this request would stall like the first one.
        pool->Connect(1, server->url(u"/page"_qs), u"GET"_qs);
        QTRY_COMPARE(completed->count(), 3);
        QCOMPARE(reports().last(), qMakePair(200, QString::fromLatin1(pageBody)));
    }

    void disconnectCancelsEveryRunningSlot()
    {
        server->setFault(u"/page"_qs, SimFault::hang());
        loadPool(3);
        QCOMPARE(pool->tmrCancel()->objectName(), u"tmrCancel"_qs);
        pool->Connect(1, server->url(u"/page"_qs), u"GET"_qs);
        pool->Connect(2, server->url(u"/page"_qs), u"GET"_qs);
        // Both requests must have reached the server, so that the cancel meets them in flight and
        // not before they were sent.
        QTRY_COMPARE(server->requestsInFlight(), 2);
        pool->Disconnect();
        QTRY_COMPARE(cancelledSpy->count(), 1);
        QCOMPARE(completed->count(), 2); // every report comes before Cancelled
        QCOMPARE(reports(1), (QList<QPair<int, QString>>{{10300, cancelled}}));
        QCOMPARE(reports(2), (QList<QPair<int, QString>>{{10300, cancelled}}));
        QCOMPARE(pool->slotAt(1).State, frmHTTP::SlotCancelled);
        // Slot 3 never had a request: it is left alone and sends no report, which is why the count
        // above is 2 for a pool of three.
        QCOMPARE(pool->slotAt(3).State, frmHTTP::SlotIdle);
        verifySettled(1);
        verifySettled(2);
    }

    void disconnectRunsNoEventInside()
    {
        // Each slot is aborted in a turn of the event loop of its own: what waits in the loop runs
        // between the slots, never inside Disconnect.
        server->setFault(u"/page"_qs, SimFault::hang());
        loadPool(2);
        pool->Connect(1, server->url(u"/page"_qs), u"GET"_qs);
        pool->Connect(2, server->url(u"/page"_qs), u"GET"_qs);
        QTRY_COMPARE(server->requestsInFlight(), 2);
        // True only while Disconnect is on the call stack. The queued function copies it when it
        // runs, so an event loop turning inside Disconnect would leave ranInside true.
        bool inside = true;
        bool ranInside = false;
        QMetaObject::invokeMethod(
            pool.data(), [&] { ranInside = inside; }, Qt::QueuedConnection);
        pool->Disconnect();
        inside = false;
        QVERIFY(!ranInside);
        // The first slot is cancelled within Disconnect itself; the second still runs when it
        // returns and is cancelled in a later turn of the loop.
        QCOMPARE(pool->slotAt(1).State, frmHTTP::SlotCancelled);
        QCOMPARE(pool->slotAt(2).State, frmHTTP::SlotRunning); // its turn comes next
        QTRY_COMPARE(cancelledSpy->count(), 1);
        QCOMPARE(reports(1), (QList<QPair<int, QString>>{{10300, cancelled}}));
        QCOMPARE(reports(2), (QList<QPair<int, QString>>{{10300, cancelled}}));
    }

    void disconnectAlwaysEndsWithCancelled()
    {
        // Idle: Cancelled after the cancel timer's interval.
        loadPool(2);
        // Asked of a fresh pool, because loadPool has shortened the interval of the test's own.
        QCOMPARE(frmHTTP().tmrCancel()->interval(), 800);
        pool->Disconnect();
        QTRY_COMPARE(cancelledSpy->count(), 1);

        // Not loaded (a slot is missing): logged, and Cancelled all the same.
        frmHTTP unloaded;
        // Two slots are asked for but Load is never called, so Disconnect finds the first one
        // missing. A caller waiting for Cancelled must not be left hanging by that.
        unloaded.setConnections(2);
        unloaded.tmrCancel()->setInterval(20);
        QSignalSpy unloadedCancelled(&unloaded, &frmHTTP::Cancelled);
        unloaded.Disconnect();
        QTRY_COMPARE(unloadedCancelled.count(), 1);
        QVERIFY(env->errorLog().contains("frmHTTP_Disconnect_error: 9 - Subscript out of range\r\n"));
    }

    void thirtyRequestsToOneHostRunAtOnce()
    {
        // The 300 ms delay holds every request open long enough for all thirty to overlap. A limit
        // on connections per host would show as a lower peak below.
        server->setFault(u"/page"_qs, SimFault::delay(300));
        loadPool(30);
        for (int i = 1; i <= 30; ++i)
            pool->Connect(i, server->url(u"/page?n="_qs + QString::number(i)), u"GET"_qs);
        QTRY_COMPARE(completed->count(), 30);
        for (int i = 1; i <= 30; ++i)
            QCOMPARE(reports(i), (QList<QPair<int, QString>>{{200, QString::fromLatin1(pageBody)}}));
        QCOMPARE(server->peakRequestsInFlight(), 30);
        QCOMPARE(server->peakConnections(), 30);
    }

    void slotsAreRefilledFromCompleted()
    {
        // As a lookup uses the pool: book the answer on the slot's request, then hand the slot the
        // next one from within Completed. A request that cannot start is answered on its own.
        QStringList queue;
        // Position 4 cannot start, so a slot gets its 10100 report in the middle of the run and
        // must still go on to the next entry.
        for (int n = 0; n < 9; ++n)
            queue.append(n == 4 ? u"http:///cannot-start"_qs : server->url(u"/query?n="_qs + QString::number(n)));
        loadPool(3);
        QMap<int, int> running; // slot -> queue position
        QMap<int, QPair<int, QString>> answers;
        int next = 0;
        // Captures the locals by reference, so every report has to be in before this function
        // returns. The recorder was connected earlier and counts the same reports on its own.
        QObject::connect(pool.data(), &frmHTTP::Completed, pool.data(),
                         [&](int index, int status, const QString& data) {
                             // A position that is already answered means a report was sent twice
                             // or booked on the wrong request.
                             QVERIFY(!answers.contains(running[index]));
                             answers.insert(running[index], {status, data});
                             if (next < queue.size()) {
                                 // The new position is booked before Connect, so that the next
                                 // report of this slot finds the right entry.
                                 running[index] = next;
                                 pool->Connect(index, queue.at(next++), u"GET"_qs);
                             }
                         });
        // Seeds the three slots with positions 0 to 2. The other six are handed out by the handler
        // above, each to the slot that has just reported, which makes nine reports in all.
        for (int i = 1; i <= 3; ++i) {
            running[i] = next;
            pool->Connect(i, queue.at(next++), u"GET"_qs);
        }
        QTRY_COMPARE(answers.size(), queue.size());
        QCOMPARE(completed->count(), queue.size());
        for (int n = 0; n < queue.size(); ++n) {
            if (n == 4)
                QCOMPARE(answers.value(n), qMakePair(10100, QString()));
            else
                QCOMPARE(answers.value(n), qMakePair(200, QString(u"n="_qs + QString::number(n))));
        }
    }

    void progressWhileReceiving()
    {
        loadPool(1);
        QSignalSpy progress(pool.data(), &frmHTTP::Progress);
        pool->Connect(1, server->url(u"/big"_qs), u"GET"_qs);
        QTRY_COMPARE(completed->count(), 1);
        // How many signals a transfer gives is left open; at least one must come.
        QVERIFY(!progress.isEmpty());
        for (const QList<QVariant>& args : progress) {
            QCOMPARE(args.at(0).toInt(), 1);
            // The arguments are the slot, the bytes received so far and the total, which is the
            // 200000 bytes of the body.
            QVERIFY(args.at(1).toLongLong() <= args.at(2).toLongLong());
            QCOMPARE(args.at(2).toLongLong(), 200000);
        }
    }

    void unloadWaitsForTheCancel()
    {
        server->setFault(u"/page"_qs, SimFault::hang());
        loadPool(2);
        pool->Connect(1, server->url(u"/page"_qs), u"GET"_qs);
        // False means that a request still runs: the pool cancels it first and deletes itself
        // later, from the event loop.
        QVERIFY(!pool->Unload());
        QTRY_VERIFY(pool.isNull());
        // The recorders outlive the pool, so its last reports can still be read. The running
        // request is reported as cancelled, 10300, before the pool goes.
        QCOMPARE(completed->count(), 1);
        QCOMPARE(completed->at(0).at(1).toInt(), 10300);
        // Unlike Disconnect, unloading does not announce Cancelled.
        QCOMPARE(cancelledSpy->count(), 0);
    }

    void unloadWhenIdle()
    {
        loadPool(1);
        // True means there was nothing to wait for. The pool deletes itself here as well, so the
        // caller must not delete it.
        QVERIFY(pool->Unload());
        QTRY_VERIFY(pool.isNull());
        QCOMPARE(cancelledSpy->count(), 0);
    }

    void proxyFromThePreferences()
    {
        ProxyStub proxy;
        setPreference(u"AccessType"_qs, u"2"_qs);
        // The blanks are deliberate: the host must come out trimmed in the client's proxy setting,
        // which is checked below as host:port.
        setPreference(u"Proxy"_qs, u" 127.0.0.1 "_qs);
        setPreference(u"Port"_qs, QString::number(proxy.port()));
        setPreference(u"Auth_Username"_qs, u"proxyuser"_qs);
        // The password is kept in the secret store, apart from the user name and the other
        // preferences.
        QVERIFY(SecretStore::write(clsPreference::proxyPasswordSecret(), u"pr0xy-pw"_qs));
        loadPool(1);
        QCOMPARE(pool->Http1(1)->Proxy(), u"127.0.0.1:"_qs + QString::number(proxy.port()));
        // The .test domain is reserved and has no real hosts, so an answer can only come by way of
        // the proxy.
        pool->Connect(1, u"http://engine.test/search?q=shoes"_qs, u"GET"_qs);
        QTRY_COMPARE(completed->count(), 1);
        QCOMPARE(reports(), (QList<QPair<int, QString>>{{200, u"via proxy"_qs}}));
        // A proxy is sent the whole URL in the request line, not just the path, so that it knows
        // which host to ask.
        QVERIFY(proxy.heads.last().startsWith("GET http://engine.test/search?q=shoes HTTP/1.1\r\n"));
        // Basic authentication sends the user name and password, joined by a colon, in Base64.
        const QByteArray login = "Proxy-Authorization: Basic " + QByteArray("proxyuser:pr0xy-pw").toBase64();
        QVERIFY(proxy.heads.last().contains(login));
        QVERIFY(!env->errorLog().contains("pr0xy-pw"));
    }
};

QUORLEN_TEST_MAIN(tst_frmHTTP)
#include "tst_frmHTTP.moc"
