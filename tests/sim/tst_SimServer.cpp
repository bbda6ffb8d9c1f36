/*
 * Drives the HTTP simulator as a client would and checks what comes back on the wire against what
 * the server records about itself. Ordinary exchanges go through a QNetworkAccessManager, while
 * cases that depend on exact bytes or on the connection's life use RawClient on a bare socket.
 * init() builds a listening server with a small set of routes before each test, and the expected
 * bodies, statuses and counts follow from those routes, so changing a route changes several tests.
 * The program tests near the end start the simulator's executable as a process of its own and read
 * its output or exit code.
 */
#include "EngineDataParty.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpSocket>

// Lets a SimFault travel in a QVariant, which the fault tests need for their addColumn<SimFault>
// and QFETCH.
Q_DECLARE_METATYPE(SimFault)

namespace {

// Its length matters: the HEAD row expects a Content-Length of 17, and the stall row cuts the body
// after 6 bytes, leaving "<html>".
const QByteArray pageBody = "<html>page</html>";

// The simulator's executable, as the build made it (CTest names it to the suite).
QString simExecutable()
{
    // An unset variable gives a null string, so the process does not start and the program tests
    // fail instead of being skipped.
    return qEnvironmentVariable("QUORLEN_SIM_EXECUTABLE");
}

// A client on a bare socket, for what a network manager hides: the exact bytes sent, keep-alive,
// pipelining and malformed requests.
class RawClient
{
public:
    // One parsed answer; responses() hands it out only when head and body have arrived in full.
    struct Response
    {
        // Stays 0 when the first line has no number as its second word.
        int status = 0;
        SimHeaders headers;
        QByteArray body;
    };

    // Only starts the connection; send() waits for it. The lambda keeps a pointer to this object,
    // so a client must stay at its address for as long as the socket lives.
    explicit RawClient(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }

    // A failed check here returns from send() alone, and the calling test runs on to its own next
    // check.
    void send(const QByteArray& bytes)
    {
        QTRY_VERIFY(isOpen());
        QCOMPARE(socket.write(bytes), bytes.size());
        // Hands the bytes to the system at once where it can; what remains goes out when the event
        // loop runs.
        socket.flush();
    }

    // The complete responses received so far, in order.
    QList<Response> responses() const
    {
        // Parses everything from the first byte at each call and changes nothing, so tests can
        // poll it with QTRY_COMPARE while bytes still arrive.
        QList<Response> result;
        qsizetype at = 0;
        for (;;) {
            // Without the blank line the head is still incomplete, and the answers found so far
            // are the result.
            const qsizetype headEnd = received.indexOf("\r\n\r\n", at);
            if (headEnd < 0)
                return result;
            // Splitting at the line feed leaves a carriage return on each line but the last; the
            // fields are trimmed below, and the status is the second word, as in "HTTP/1.1 200
            // OK".
            const QList<QByteArray> lines = received.mid(at, headEnd - at).split('\n');
            Response response;
            response.status = lines.at(0).split(' ').value(1).toInt();
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const qsizetype colon = line.indexOf(':');
                response.headers.add(QString::fromLatin1(line.left(colon)),
                                     QString::fromLatin1(line.mid(colon + 1).trimmed()));
            }
            const qsizetype length = response.headers.value(u"Content-Length"_qs).toLongLong();
            // The 4 is the blank line's "\r\n\r\n". With the head ending at 60 and a length of 17,
            // the answer counts once 81 bytes are there.
            if (received.size() < headEnd + 4 + length)
                return result;
            response.body = received.mid(headEnd + 4, length);
            result.append(response);
            // The next answer begins right behind this body, which is how several answers on one
            // connection are told apart.
            at = headEnd + 4 + length;
        }
    }

    // False while still connecting as well as after a close, so a test that waits for the close
    // must first have seen the connection up.
    bool isOpen() const { return socket.state() == QAbstractSocket::ConnectedState; }

    QTcpSocket socket;
    QByteArray received;
};

} // namespace

class tst_SimServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SimServer> server;
    // Parent of the replies it makes, so the tests delete none of them; they go when cleanup()
    // resets the manager.
    std::unique_ptr<QNetworkAccessManager> nam;

    // Sends one request to the test's server and returns at once; pass the reply to finish() to
    // wait for it.
    QNetworkReply* send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = QByteArray(),
                        const SimHeaders& headers = SimHeaders())
    {
        QNetworkRequest request(QUrl(server->url(pathAndQuery)));
        // Keeps a 302 visible to the test; otherwise the manager could follow it to /elsewhere,
        // which has no route.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto& field : headers.fields())
            request.setRawHeader(field.first.toLatin1(), field.second.toLatin1());
        // A HEAD answer announces a length but carries no body. Using head() tells the manager so,
        // and it does not wait for bytes that never come.
        if (method == "HEAD")
            return nam->head(request);
        return nam->sendCustomRequest(request, method, body);
    }

    // True once the reply has ended, with an error or without; false after 5 seconds of waiting.
    static bool finish(QNetworkReply* reply)
    {
        // A signal emitted before the spy exists is not seen, so a reply that has already ended
        // would wait out the full time and count as a failure.
        if (reply->isFinished())
            return true;
        QSignalSpy finished(reply, &QNetworkReply::finished);
        return finished.wait(5000);
    }

    // Gives 0 when no status line arrived, because the attribute is then an invalid QVariant; the
    // fault tests use 0 for "no HTTP answer".
    static int statusOf(QNetworkReply* reply)
    {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    }

private slots:
    // Runs before each test function and again for each data row, so logs, faults and counters do
    // not carry over.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        server = std::make_unique<SimServer>();
        server->addRoute(u"GET"_qs, u"/page"_qs, [](const SimRequest&) { return SimResponse(200, pageBody); });
        server->addRoute(u"GET"_qs, u"/empty"_qs, [](const SimRequest&) { return SimResponse(200, {}, QString()); });
        server->addRoute(QString(), u"/moved"_qs, [](const SimRequest&) {
            return SimResponse::redirect(u"/elsewhere"_qs, "<html>moved</html>");
        });
        // Echoes the body, so a test can tell from the answer whether the server put the body
        // together correctly.
        server->addRoute(u"POST"_qs, u"/submit"_qs,
                         [](const SimRequest& request) { return SimResponse(200, "posted " + request.body); });
        server->addRoute(
            u"GET"_qs, u"/files/"_qs,
            [](const SimRequest& request) { return SimResponse(200, "file " + request.path.toUtf8()); },
            SimRoute::Prefix);
        // Added after the prefix route that also covers it, so the "exact before prefix" row shows
        // that the exact path wins even when registered later.
        server->addRoute(u"GET"_qs, u"/files/special"_qs,
                         [](const SimRequest&) { return SimResponse(200, "special"); });
        server->addRoute(u"GET"_qs, u"/cookie"_qs, [](const SimRequest&) {
            SimResponse response(200, "ok");
            response.headers.add(u"Set-Cookie"_qs, u"id=7; path=/"_qs);
            return response;
        });
        // The handler itself asks for the close, which keepAlive() uses with a client that would
        // have stayed connected.
        server->addRoute(u"GET"_qs, u"/bye"_qs, [](const SimRequest&) {
            SimResponse response(200, "bye");
            response.headers.set(u"Connection"_qs, u"close"_qs);
            return response;
        });
        QVERIFY2(server->listen(), qPrintable(server->errorString()));
        nam = std::make_unique<QNetworkAccessManager>();
        // Keeps requests to the loopback address direct, whatever proxy the process would
        // otherwise use.
        nam->setProxy(QNetworkProxy::NoProxy);
    }

    void cleanup()
    {
        // Takes things down in the reverse of the order init() made them: the client's replies and
        // connections go while the server still exists.
        nam.reset();
        server.reset();
        env.reset();
    }

    void answersFromHandlers_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("replyBody");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("value");

        // Spells the markup out instead of calling SimResponse::notFound(), so the page's own text
        // is checked too.
        const auto notFound = [](const QByteArray& shownPath) -> QByteArray {
            return "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1><p>The requested URL " +
                   shownPath + " was not found on this server.</p></body></html>";
        };
        QTest::newRow("exact path") << QByteArray("GET") << u"/page"_qs << QByteArray() << 200 << pageBody
                                    << u"Content-Type"_qs << u"text/html"_qs;
        QTest::newRow("empty 200") << QByteArray("GET") << u"/empty"_qs << QByteArray() << 200 << QByteArray()
                                   << u"Content-Length"_qs << u"0"_qs;
        QTest::newRow("302 with a body") << QByteArray("GET") << u"/moved"_qs << QByteArray() << 302
                                         << QByteArray("<html>moved</html>") << u"Location"_qs << u"/elsewhere"_qs;
        QTest::newRow("post to a post route") << QByteArray("POST") << u"/submit"_qs << QByteArray("a=1") << 200
                                              << QByteArray("posted a=1") << QString() << QString();
        // A path known only for another method gives the same 404 page as an unknown path.
        QTest::newRow("a route of another method") << QByteArray("GET") << u"/submit"_qs << QByteArray() << 404
                                                   << notFound("/submit") << QString() << QString();
        QTest::newRow("prefix") << QByteArray("GET") << u"/files/a/b.txt"_qs << QByteArray() << 200
                                << QByteArray("file /files/a/b.txt") << QString() << QString();
        QTest::newRow("exact before prefix") << QByteArray("GET") << u"/files/special"_qs << QByteArray() << 200
                                             << QByteArray("special") << QString() << QString();
        QTest::newRow("set-cookie") << QByteArray("GET") << u"/cookie"_qs << QByteArray() << 200 << QByteArray("ok")
                                    << u"Set-Cookie"_qs << u"id=7; path=/"_qs;
        // HEAD is answered from the route added for GET, with the length that GET would have had:
        // the 17 bytes of pageBody.
        QTest::newRow("head: fields without body") << QByteArray("HEAD") << u"/page"_qs << QByteArray() << 200
                                                   << QByteArray() << u"Content-Length"_qs << u"17"_qs;
        // The page names the path alone; the query "?x=1" is left out.
        QTest::newRow("no route: the 404 page") << QByteArray("GET") << u"/nothing?x=1"_qs << QByteArray() << 404
                                                << notFound("/nothing") << u"Content-Type"_qs << u"text/html"_qs;
        // The path is decoded first and then escaped for HTML: "%3Cb%3E" becomes "<b>" and is
        // shown as "&lt;b&gt;".
        QTest::newRow("the 404 page escapes the path") << QByteArray("GET") << u"/%3Cb%3E"_qs << QByteArray() << 404
                                                       << notFound("/&lt;b&gt;") << QString() << QString();
    }

    void answersFromHandlers()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, replyBody);
        QFETCH(QString, header);
        QFETCH(QString, value);

        QNetworkReply* reply = send(method, path, body);
        QVERIFY(finish(reply));
        QCOMPARE(statusOf(reply), status);
        QCOMPARE(reply->readAll(), replyBody);
        // Rows without a header name check only status and body.
        if (!header.isEmpty())
            QCOMPARE(QString::fromLatin1(reply->rawHeader(header.toLatin1())), value);
    }

    // Checks the log entry of a request with an encoded query, extra header fields and a body,
    // then that a second request is logged behind it on the same connection.
    void requestLogKeepsEveryField()
    {
        SimHeaders headers;
        headers.add(u"X-Test"_qs, u"yes"_qs);
        headers.add(u"Content-Type"_qs, u"application/x-www-form-urlencoded"_qs);
        const QDateTime before = QDateTime::currentDateTime();
        QNetworkReply* first = send("POST", u"/submit?q=blue+shoes&n=%26%2B&empty"_qs, "a=1&b=2", headers);
        QVERIFY(finish(first));
        QNetworkReply* second = send("GET", u"/page"_qs);
        QVERIFY(finish(second));

        QCOMPARE(server->requests().size(), 2);
        const SimRequest& request = server->requests().at(0);
        QCOMPARE(request.method, u"POST"_qs);
        QCOMPARE(request.target, u"/submit?q=blue+shoes&n=%26%2B&empty"_qs);
        QCOMPARE(request.path, u"/submit"_qs);
        // The query is logged as it was sent, while queryItem() decodes: "blue+shoes" gives "blue
        // shoes" and "%26%2B" gives "&+".
        QCOMPARE(request.query, u"q=blue+shoes&n=%26%2B&empty"_qs);
        QCOMPARE(request.queryItem(u"q"_qs), QByteArray("blue shoes"));
        QCOMPARE(request.queryItem(u"n"_qs), QByteArray("&+"));
        // An item without a value and an item that is not there compare equal here, so queryItem()
        // alone cannot tell them apart.
        QCOMPARE(request.queryItem(u"empty"_qs), QByteArray());
        QCOMPARE(request.queryItem(u"missing"_qs), QByteArray());
        QCOMPARE(request.version, u"HTTP/1.1"_qs);
        QCOMPARE(request.header(u"x-test"_qs), u"yes"_qs); // names in any letter case
        // The test sets no such field; the manager adds it for the 7 bytes of "a=1&b=2".
        QCOMPARE(request.header(u"CONTENT-LENGTH"_qs), u"7"_qs);
        QCOMPARE(request.header(u"Host"_qs), server->hostAndPort());
        QCOMPARE(request.body, QByteArray("a=1&b=2"));
        QVERIFY(request.receivedAt >= before.addMSecs(-1000) && request.receivedAt <= QDateTime::currentDateTime());
        QVERIFY(request.connectionId > 0);
        // The manager kept the connection open for the second request.
        QCOMPARE(server->requests().at(1).connectionId, request.connectionId);
        QCOMPARE(server->requests().at(1).path, u"/page"_qs);

        server->clearLog();
        QVERIFY(server->requests().isEmpty());
    }

    void faultsThatEndTheAnswer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<int>("status"); // 0: no HTTP answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("minMs");

        // A delay combines with another fault by setting delayMs on it; the server is expected to
        // wait first and then close.
        SimFault delayThenClose = SimFault::closeWithoutAnswer();
        delayThenClose.delayMs = 60;
        QTest::newRow("status override keeps the body") << u"/page"_qs << SimFault::statusOverride(503) << 503
                                                        << pageBody << int(QNetworkReply::ServiceUnavailableError) << 0;
        // The override changes the status alone, so the body is still the 404 page although the
        // status says 200.
        QTest::newRow("status override where no route is")
            << u"/nothing"_qs << SimFault::statusOverride(200) << 200 << SimResponse::notFound(u"/nothing"_qs).body
            << int(QNetworkReply::NoError) << 0;
        QTest::newRow("page in place of the answer")
            << u"/page"_qs << SimFault::page(200, "<html>other</html>") << 200 << QByteArray("<html>other</html>")
            << int(QNetworkReply::NoError) << 0;
        QTest::newRow("empty page") << u"/page"_qs << SimFault::page(200, QByteArray(), QString()) << 200
                                    << QByteArray() << int(QNetworkReply::NoError) << 0;
        QTest::newRow("delay") << u"/page"_qs << SimFault::delay(60) << 200 << pageBody << int(QNetworkReply::NoError)
                               << 60;
        QTest::newRow("close without answer") << u"/page"_qs << SimFault::closeWithoutAnswer() << 0 << QByteArray()
                                              << int(QNetworkReply::RemoteHostClosedError) << 0;
        QTest::newRow("delay, then close")
            << u"/page"_qs << delayThenClose << 0 << QByteArray() << int(QNetworkReply::RemoteHostClosedError) << 60;
    }

    void faultsThatEndTheAnswer()
    {
        QFETCH(QString, path);
        QFETCH(SimFault, fault);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, error);
        QFETCH(int, minMs);

        server->setFault(path, fault);
        // Started before the request goes out, so the measured time covers the whole delay. Only a
        // lower bound is checked, and a slow machine does not fail the test.
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* reply = send("GET", path);
        QVERIFY(finish(reply));
        QVERIFY2(clock.elapsed() >= minMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(int(reply->error()), error);
        QCOMPARE(statusOf(reply), status);
        QCOMPARE(reply->readAll(), body);
        QVERIFY(!server->requests().isEmpty()); // the party saw the request
        // Polled, since the client can have its result before the server has finished its own
        // counting.
        QTRY_COMPARE(server->requestsInFlight(), 0);
    }

    // "received" is what the client holds while the answer stalls; "headersArrive" tells whether
    // the status and fields come through before that.
    void faultsThatNeverFinish_data()
    {
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<bool>("headersArrive");
        QTest::addColumn<QByteArray>("received");

        SimFault delayThenHang = SimFault::hang();
        delayThenHang.delayMs = 30;
        QTest::newRow("hang") << SimFault::hang() << false << QByteArray();
        QTest::newRow("delay, then hang") << delayThenHang << false << QByteArray();
        // Six bytes of the 17 are sent, so the client should hold exactly "<html>".
        QTest::newRow("partial body, then stall") << SimFault::partialThenStall(6) << true << pageBody.left(6);
        QTest::newRow("header fields only, then stall") << SimFault::partialThenStall(0) << true << QByteArray();
    }

    void faultsThatNeverFinish()
    {
        QFETCH(SimFault, fault);
        QFETCH(bool, headersArrive);
        QFETCH(QByteArray, received);

        server->setFault(u"/page"_qs, fault);
        QNetworkReply* reply = send("GET", u"/page"_qs);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // Makes sure the request has reached the server, so that silence afterwards is the fault's
        // doing and not a slow connection.
        QTRY_COMPARE(server->requests().size(), 1);
        if (headersArrive) {
            QTRY_COMPARE(statusOf(reply), 200);
            // The full 17 bytes are announced although fewer are sent, which is why the client
            // keeps waiting for the rest.
            QCOMPARE(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(), pageBody.size());
            QTRY_COMPARE(reply->bytesAvailable(), received.size());
        }
        // Passes when no end is signalled. The 150 ms are well above the 30 ms of the "delay, then
        // hang" row, so an answer sent after the delay would be caught.
        QVERIFY(!finished.wait(150));
        QCOMPARE(reply->readAll(), received);
        if (!headersArrive)
            QCOMPARE(statusOf(reply), 0);
        QCOMPARE(server->requestsInFlight(), 1);
        QCOMPARE(server->openConnections(), 1);

        // The request stays in flight until the client gives up.
        reply->abort();
        QTRY_COMPARE(server->openConnections(), 0);
        // Compared without waiting: once the connection is gone, its request must already be off
        // the count.
        QCOMPARE(server->requestsInFlight(), 0);
    }

    void clearedFaultsAnswerAgain()
    {
        server->setFault(u"/page"_qs, SimFault::hang());
        server->setFault(u"/files/"_qs, SimFault::closeWithoutAnswer());
        // Removes the fault of this one path; the one on /files/ must stay, as the next request
        // but one shows.
        server->clearFault(u"/page"_qs);
        QNetworkReply* page = send("GET", u"/page"_qs);
        QVERIFY(finish(page));
        QCOMPARE(statusOf(page), 200);
        QNetworkReply* file = send("GET", u"/files/x"_qs); // a prefix route's fault covers its paths
        QVERIFY(finish(file));
        QCOMPARE(file->error(), QNetworkReply::RemoteHostClosedError);

        server->clearFaults();
        file = send("GET", u"/files/x"_qs);
        QVERIFY(finish(file));
        QCOMPARE(file->readAll(), QByteArray("file /files/x"));
    }

    // Covers who decides about the connection: the protocol version's default, the client's
    // Connection field in any letter case, or the handler.
    void keepAlive_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<bool>("staysOpen");

        QTest::newRow("HTTP/1.1") << QByteArray("GET /page HTTP/1.1\r\nHost: sim\r\n\r\n") << true;
        QTest::newRow("HTTP/1.1, Connection: close")
            << QByteArray("GET /page HTTP/1.1\r\nHost: sim\r\nconnection: Close\r\n\r\n") << false;
        QTest::newRow("HTTP/1.0") << QByteArray("GET /page HTTP/1.0\r\n\r\n") << false;
        QTest::newRow("HTTP/1.0, keep-alive")
            << QByteArray("GET /page HTTP/1.0\r\nConnection: keep-alive\r\n\r\n") << true;
        QTest::newRow("the handler closes") << QByteArray("GET /bye HTTP/1.1\r\nHost: sim\r\n\r\n") << false;
    }

    void keepAlive()
    {
        QFETCH(QByteArray, request);
        QFETCH(bool, staysOpen);

        RawClient client(server->port());
        client.send(request);
        QTRY_COMPARE(client.responses().size(), 1);
        const RawClient::Response response = client.responses().at(0);
        QCOMPARE(response.status, 200);
        // The server must announce its decision in the answer, and the connection's behaviour
        // below must agree with it.
        QCOMPARE(response.headers.value(u"Connection"_qs), staysOpen ? u"keep-alive"_qs : u"close"_qs);
        if (staysOpen) {
            // A second answer on the same socket proves the connection usable, which an open state
            // alone would not.
            client.send("GET /empty HTTP/1.1\r\nHost: sim\r\n\r\n");
            QTRY_COMPARE(client.responses().size(), 2);
            QVERIFY(client.isOpen());
            QCOMPARE(server->openConnections(), 1);
        } else {
            // The close can reach the client after the answer does, so both ends are polled.
            QTRY_VERIFY(!client.isOpen());
            QTRY_COMPARE(server->openConnections(), 0);
        }
    }

    void requestsOnOneConnectionAreAnsweredInOrder()
    {
        // Holds back the first answer, so that the quick /page would overtake it if the server did
        // not keep the order.
        server->setFault(u"/submit"_qs, SimFault::delay(40));
        RawClient client(server->port());
        // Announces 7 body bytes but sends only the 3 of "a=1"; the request must not be logged
        // until the rest is there.
        client.send("POST /submit HTTP/1.1\r\nHost: sim\r\nContent-Length: 7\r\n\r\na=1");
        QTRY_VERIFY(client.isOpen());
        QCOMPARE(server->requests().size(), 0); // the body is not complete yet
        // The first 4 bytes complete the body (3 + 4 = 7), and what follows in the same write has
        // to be read as the next request.
        client.send("&b=2GET /page HTTP/1.1\r\nHost: sim\r\n\r\n");

        QTRY_COMPARE(client.responses().size(), 2);
        QCOMPARE(client.responses().at(0).body, QByteArray("posted a=1&b=2"));
        QCOMPARE(client.responses().at(1).body, pageBody);
        QCOMPARE(server->requests().size(), 2);
        QCOMPARE(server->requests().at(1).connectionId, server->requests().at(0).connectionId);
    }

    void malformedRequestsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");

        QTest::newRow("not a request line") << QByteArray("hello\r\n\r\n") << 400;
        QTest::newRow("other protocol version") << QByteArray("GET /page HTTP/2.0\r\n\r\n") << 400;
        QTest::newRow("target without slash") << QByteArray("GET page HTTP/1.1\r\n\r\n") << 400;
        QTest::newRow("field without colon") << QByteArray("GET /page HTTP/1.1\r\nHost sim\r\n\r\n") << 400;
        QTest::newRow("bad content length")
            << QByteArray("POST /submit HTTP/1.1\r\nContent-Length: seven\r\n\r\n") << 400;
        QTest::newRow("negative content length")
            << QByteArray("POST /submit HTTP/1.1\r\nContent-Length: -1\r\n\r\n") << 400;
        // A body sent in chunks is refused with 501, unlike the 400 of the malformed rows around
        // it.
        QTest::newRow("chunked body")
            << QByteArray("POST /submit HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\na=1\r\n0\r\n\r\n") << 501;
        // 70 * 1024 is 71680 bytes in one field, with no blank line after it, so the server has to
        // refuse before the head ends.
        QTest::newRow("endless head") << QByteArray("GET /page HTTP/1.1\r\nX: ") + QByteArray(70 * 1024, 'x') << 400;
    }

    void malformedRequestsAreRefused()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);

        RawClient client(server->port());
        client.send(request);
        QTRY_COMPARE(client.responses().size(), 1);
        QCOMPARE(client.responses().at(0).status, status);
        // A refusal also ends the connection, so nothing sent behind the bad request is read as a
        // new one.
        QTRY_VERIFY(!client.isOpen());
        // Refused requests appear neither in the log nor among those in flight.
        QVERIFY(server->requests().isEmpty());
        QCOMPARE(server->requestsInFlight(), 0);
    }

    void servesThirtyConnectionsAtOnce()
    {
        // Every answer waits, so all thirty requests are in the server at the same time.
        server->setFault(u"/page"_qs, SimFault::delay(50));
        // Held by pointer because a RawClient cannot move: its lambda and its socket are tied to
        // its address, and the vector moves its elements as it grows.
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < 30; ++i)
            clients.push_back(std::make_unique<RawClient>(server->port()));
        // All connections are up before the first request goes out, so the peak of requests does
        // not depend on how fast clients connect.
        QTRY_COMPARE(server->openConnections(), 30);
        for (auto& client : clients)
            client->send("GET /page HTTP/1.1\r\nHost: sim\r\n\r\n");

        // Waiting for one client runs the event loop for all of them, so the delays pass together
        // and not one after another.
        for (auto& client : clients) {
            QTRY_COMPARE(client->responses().size(), 1);
            QCOMPARE(client->responses().at(0).body, pageBody);
        }
        QCOMPARE(server->peakConnections(), 30);
        QCOMPARE(server->peakRequestsInFlight(), 30);
        QCOMPARE(server->requestsInFlight(), 0);
        QSet<int> connectionIds;
        for (const SimRequest& request : server->requests())
            connectionIds.insert(request.connectionId);
        // Thirty different ids show that each request came over a connection of its own.
        QCOMPARE(connectionIds.size(), 30);

        // A reset sets each peak to the present count, not to zero: 30 connections are still open,
        // but no request is in flight.
        server->resetCounters();
        QCOMPARE(server->peakConnections(), 30); // still open (keep-alive)
        QCOMPARE(server->peakRequestsInFlight(), 0);
        clients.clear();
        QTRY_COMPARE(server->openConnections(), 0);
        // The peak outlasts the connections and falls only at the next reset.
        QCOMPARE(server->peakConnections(), 30);
        server->resetCounters();
        QCOMPARE(server->peakConnections(), 0);
    }

    void listensOnLoopbackOnly()
    {
        QCOMPARE(server->address(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(server->port() != 0);
        QCOMPARE(server->baseUrl(), u"http://127.0.0.1:"_qs + QString::number(server->port()));
        QCOMPARE(server->url(u"/page?x=1"_qs), server->baseUrl() + u"/page?x=1"_qs);

        QHostAddress outside;
        for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
            // Keeps the last address that fits. IPv6 addresses are passed over, since the server
            // is on an IPv4 address and a refusal there would prove little.
            if (!address.isLoopback() && address.protocol() == QAbstractSocket::IPv4Protocol)
                outside = address;
        }
        if (outside.isNull())
            QSKIP("this machine has no address besides loopback");
        QTcpSocket socket;
        QSignalSpy failed(&socket, &QTcpSocket::errorOccurred);
        socket.connectToHost(outside, server->port());
        QVERIFY(failed.wait(5000));
        // The port is in use on loopback at this moment, so a refusal at the machine's other
        // address shows that the server is not bound to it.
        QCOMPARE(socket.error(), QAbstractSocket::ConnectionRefusedError);
    }

    void listensOnAGivenPortOnce()
    {
        // Read now, because the server that knows the port is destroyed before it is used again.
        const quint16 port = server->port();
        SimServer second;
        QVERIFY(!second.listen(port));
        QVERIFY(!second.errorString().isEmpty());

        // Frees the port for the third server. The pointer stays null, which cleanup() can reset
        // again without effect.
        server.reset();
        SimServer third;
        QVERIFY2(third.listen(port), qPrintable(third.errorString()));
        QCOMPARE(third.port(), port);
    }

    void engineDataCarriesTheServersAddress()
    {
        const QString fixture = TestEnvironment::sourceDir() + u"/tests/sim/fixtures/rovore.dat"_qs;
        // The party is a temporary, gone before the request is sent, so the route it installs has
        // to work without it.
        EngineDataParty(fixture).install(*server);

        QNetworkReply* reply = send("GET", EngineDataParty::path());
        QVERIFY(finish(reply));
        QCOMPARE(statusOf(reply), 200);
        QByteArray expected = TestEnvironment::readFile(fixture);
        // Guards the test itself: with no placeholder in the fixture the replacement would do
        // nothing, and the comparison would not show that the address is filled in.
        QVERIFY(expected.contains("%SIMHOST%"));
        expected.replace("%SIMHOST%", server->hostAndPort().toLatin1());
        const QByteArray data = reply->readAll();
        QCOMPARE(data, expected);
        // Includes the line ends on both sides, so the whole line must match, with nothing before
        // the key or after "q=".
        const QByteArray resultUrl =
            "\r\nResultURL=http://127.0.0.1:" + QByteArray::number(server->port()) + "/search?q=\r\n";
        QVERIFY(data.contains(resultUrl));
    }

    // Installing succeeds although the data file does not exist; its absence shows only at the
    // request, with the same page as for an unknown path.
    void engineDataWithoutTheFileIsNotFound()
    {
        EngineDataParty(env->root() + u"/missing/rovore.dat"_qs).install(*server);
        QNetworkReply* reply = send("GET", EngineDataParty::path());
        QVERIFY(finish(reply));
        QCOMPARE(statusOf(reply), 404);
        QCOMPARE(reply->readAll(), SimResponse::notFound(EngineDataParty::path()).body);
    }

    void programServesTheEngineData()
    {
        const QString fixture = TestEnvironment::sourceDir() + u"/tests/sim/fixtures/rovore.dat"_qs;
        QProcess program;
        program.start(simExecutable(), {u"--data"_qs, fixture});
        QVERIFY(program.waitForStarted());
        // Waits for a complete line, so the first line is not read in halves.
        QTRY_VERIFY(program.canReadLine());
        const QString line = QString::fromLatin1(program.readLine());
        // No port is passed to the program, so the test learns it from this line: the first group
        // is the base address for the request, the second the port expected inside the data.
        const QRegularExpressionMatch match =
            QRegularExpression(u"^quorlen-sim listening on (http://127\\.0\\.0\\.1:(\\d+))\n$"_qs).match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));

        QNetworkReply* reply = nam->get(QNetworkRequest(QUrl(match.captured(1) + EngineDataParty::path())));
        QVERIFY(finish(reply));
        QCOMPARE(statusOf(reply), 200);
        QVERIFY(reply->readAll().contains(
            QByteArray("AccountURL=http://127.0.0.1:" + match.captured(2).toLatin1() + "/account/login\r\n")));

        // The program goes on serving until it is ended; waiting afterwards makes sure it is gone
        // before the QProcess is destroyed.
        program.kill();
        QVERIFY(program.waitForFinished());
    }

    void programRefusesABadPort_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("not a number") << u"eighty"_qs;
        // One above 65535, the largest number a 16-bit port can hold.
        QTest::newRow("too large") << u"65536"_qs;
    }

    void programRefusesABadPort()
    {
        QFETCH(QString, port);
        QProcess program;
        program.start(simExecutable(), {u"--port"_qs, port});
        // A program that accepted the port would keep running, and this wait would time out and
        // fail the test.
        QVERIFY(program.waitForFinished());
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QVERIFY(program.readAllStandardError().contains("invalid port"));
    }
};

// The class with Q_OBJECT is defined in a source file, so moc's output has to be included below
// it.
QUORLEN_TEST_MAIN(tst_SimServer)
#include "tst_SimServer.moc"
