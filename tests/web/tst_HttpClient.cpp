#include "AnsiCodePage.h"
#include "Clock.h"
#include "HttpClient.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WaitedTransfer.h"
#include "WebTestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <zlib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

Q_DECLARE_METATYPE(SimFault)

namespace {

const QByteArray pageBody = "<html>page</html>";

// `text` compressed as one gzip member (gzip) or zlib data (deflate).
QByteArray compressed(const QByteArray& text, bool gzip = true)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? MAX_WBITS + 16 : MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out(qsizetype(deflateBound(&z, uLong(text.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.constData()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// A server on the program's thread that answers every request with the same reply (head and body
// as given) and keeps the connection open.
class FixedReplyServer : public QTcpServer
{
public:
    explicit FixedReplyServer(QByteArray reply) : m_reply(std::move(reply))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                if (m_request.contains("\r\n\r\n")) {
                    m_request.clear();
                    socket->write(m_reply);
                }
            });
        });
        listen(QHostAddress::LocalHost);
    }

    QString url() const { return u"http://127.0.0.1:"_qs + QString::number(serverPort()) + u"/page"_qs; }

private:
    QByteArray m_reply;
    QByteArray m_request;
};

// A server on loopback that sends from a thread of its own, so that it goes on while the program's
// thread is held. It takes one request (head and body) and answers with a chunked body that never
// ends, counting the bytes the system took from it. It tells when `enough` bytes have gone out, or
// when the client has stopped taking them: nothing could be sent for stillMs, the client's buffers
// being full. The kernel keeps little for it (a small send buffer), so the count is near what the
// client has read.
class EndlessBodyServer
{
public:
    static constexpr int stillMs = 300;

    explicit EndlessBodyServer(qint64 enough) : m_enough(enough)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_listener, 1) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~EndlessBodyServer()
    {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_listener);
        ::close(m_stop);
    }

    quint16 port() const { return m_port; }

    // Holds the caller until the client has stopped taking the body or enough of it has gone out,
    // and returns the bytes sent by then (-1: neither within a minute). The server sends on after
    // that until the client goes.
    qint64 waitForStillOrEnough()
    {
        std::unique_lock lock(m_mutex);
        m_told.wait_for(lock, std::chrono::minutes(1), [this] { return m_sentWhenTold >= 0; });
        return m_sentWhenTold;
    }

private:
    // Waits for the socket to be ready for `events`; false when the server stops or when
    // `timeoutMs` (-1: none) passes first (then *timedOut).
    bool waitFor(int socket, short events, int timeoutMs, bool* timedOut = nullptr)
    {
        pollfd fds[2] = {{socket, events, 0}, {m_stop, POLLIN, 0}};
        const int ready = ::poll(fds, 2, timeoutMs);
        if (timedOut)
            *timedOut = ready == 0;
        return ready > 0 && fds[1].revents == 0;
    }

    void tell(qint64 sent)
    {
        const std::lock_guard lock(m_mutex);
        if (m_sentWhenTold < 0)
            m_sentWhenTold = sent;
        m_told.notify_all();
    }

    void serve()
    {
        if (!waitFor(m_listener, POLLIN, -1))
            return;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client >= 0) {
            stream(client);
            ::close(client);
        }
    }

    void stream(int client)
    {
        // The request: its head, then the body its Content-Length announces.
        QByteArray request;
        char buffer[4096];
        qsizetype headEnd = -1;
        qint64 bodyLength = 0;
        while (headEnd < 0 || request.size() < headEnd + 4 + bodyLength) {
            if (!waitFor(client, POLLIN, -1))
                return;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                return;
            request.append(buffer, got);
            if (headEnd < 0 && (headEnd = request.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = request.left(headEnd).toLower();
                const qsizetype field = head.indexOf("\r\ncontent-length:");
                if (field >= 0)
                    bodyLength =
                        head.mid(field + 17, head.indexOf('\r', field + 2) - field - 17).trimmed().toLongLong();
            }
        }
        const int sendBuffer = 64 * 1024;
        ::setsockopt(client, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n";
        const QByteArray chunk = "10000\r\n" + QByteArray(0x10000, 'x') + "\r\n";
        QByteArray pending = head;
        qint64 sent = 0;
        bool told = false;
        while (true) {
            const ssize_t n = ::send(client, pending.constData(), size_t(pending.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += n;
                pending = n < pending.size() ? pending.mid(n) : chunk;
                if (!told && sent >= m_enough) {
                    told = true;
                    tell(sent);
                }
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                return; // the client has gone
            bool timedOut = false;
            if (!waitFor(client, POLLOUT, told ? -1 : stillMs, &timedOut) && !timedOut)
                return;
            if (timedOut) {
                told = true;
                tell(sent);
            }
        }
    }

    const qint64 m_enough;
    int m_listener = -1;
    int m_stop = ::eventfd(0, 0);
    quint16 m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_told;
    qint64 m_sentWhenTold = -1;
    std::thread m_thread;
};

// A server on loopback that sends from a thread of its own (so it goes on while the program's
// thread is held) a reply whose head is huge: after the status line, `shape` "value" sends one
// header field whose value is `size` bytes, "lines" header lines of 10 bytes up to `size`, and
// "endless" header lines until the client goes. Then (when the head ends) a blank line and a body.
class HugeHeadServer
{
public:
    HugeHeadServer(QByteArray shape, qint64 size) : m_shape(std::move(shape)), m_size(size)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0 && ::listen(m_listener, 1) == 0 &&
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~HugeHeadServer()
    {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_stop, &one, sizeof one);
        m_thread.join();
        ::close(m_listener);
        ::close(m_stop);
    }

    QString url() const { return u"http://127.0.0.1:"_qs + QString::number(m_port) + u"/head"_qs; }
    // The bytes of the head the system took from the server so far.
    qint64 sent() const { return m_sent.load(); }

private:
    bool waitFor(int socket, short events)
    {
        pollfd fds[2] = {{socket, events, 0}, {m_stop, POLLIN, 0}};
        return ::poll(fds, 2, -1) > 0 && fds[1].revents == 0;
    }

    void serve()
    {
        if (!waitFor(m_listener, POLLIN))
            return;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        QByteArray request;
        char buffer[4096];
        while (!request.contains("\r\n\r\n")) {
            if (!waitFor(client, POLLIN))
                break;
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            request.append(buffer, got);
        }
        const QByteArray unit =
            m_shape == "value" ? QByteArray(64 * 1024, 'v') : QByteArray("X-A: 1234\r\n").repeated(6000);
        QByteArray pending = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n";
        if (m_shape == "value")
            pending += "X-Huge: ";
        qint64 sent = 0;
        bool ended = false;
        while (true) {
            const ssize_t n = ::send(client, pending.constData(), size_t(pending.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                sent += n;
                m_sent.store(sent);
                if (n < pending.size()) {
                    pending = pending.mid(n);
                } else if (ended) {
                    break;
                } else if (m_shape != "endless" && sent >= m_size) {
                    pending = "\r\nContent-Length: 4\r\n\r\nbody";
                    ended = true;
                } else {
                    pending = unit;
                }
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                break; // the client has gone
            if (!waitFor(client, POLLOUT))
                break;
        }
        // Keep the connection until the client goes or the server stops.
        while (waitFor(client, POLLIN)) {
            if (::recv(client, buffer, sizeof buffer, 0) <= 0)
                break;
        }
        ::close(client);
    }

    const QByteArray m_shape;
    const qint64 m_size;
    int m_listener = -1;
    int m_stop = ::eventfd(0, 0);
    quint16 m_port = 0;
    std::atomic<qint64> m_sent{0};
    std::thread m_thread;
};

} // namespace

class tst_HttpClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SimServer> server;

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        server = std::make_unique<SimServer>();
        server->addRoute(u"GET"_qs, u"/page"_qs, [](const SimRequest& request) {
            SimResponse response(200, pageBody);
            response.headers.set(u"X-Seen"_qs, request.header(u"X-Ask"_qs));
            return response;
        });
        server->addRoute(u"POST"_qs, u"/form"_qs, [](const SimRequest& request) {
            const QUrlQuery form(QString::fromLatin1(request.body));
            return SimResponse(200, request.header(u"Content-Type"_qs).toLatin1() + "|" +
                                        form.queryItemValue(u"pw"_qs, QUrl::FullyDecoded).toUtf8());
        });
        server->addRoute(u"GET"_qs, u"/login"_qs, [](const SimRequest&) {
            SimResponse response(200, "in");
            response.headers.add(u"Set-Cookie"_qs, u"session=abc; path=/"_qs);
            return response;
        });
        server->addRoute(u"GET"_qs, u"/whoami"_qs, [](const SimRequest& request) {
            return SimResponse(200, "cookie:" + request.header(u"Cookie"_qs).toLatin1());
        });
        server->addRoute(u"GET"_qs, u"/moved"_qs,
                         [](const SimRequest&) { return SimResponse::redirect(u"/page"_qs, "<html>moved</html>"); });
        // The same server under another host name.
        server->addRoute(u"GET"_qs, u"/away"_qs, [this](const SimRequest&) {
            return SimResponse::redirect(u"http://localhost:"_qs + QString::number(server->port()) + u"/page"_qs);
        });
        QVERIFY2(server->listen(), qPrintable(server->errorString()));
    }

    void cleanup()
    {
        server.reset();
        env.reset();
    }

    void blockingGetWithHeaders()
    {
        HttpClient client;
        QSignalSpy states(&client, &HttpClient::StateChanged);
        client.setURL(server->url(u"/page"_qs));
        QString reply;
        QStringList headers{u"X-Ask: hello"_qs};
        QVERIFY(WaitedTransfer::Get(client, reply, &headers));
        QCOMPARE(reply, QString::fromLatin1(pageBody));
        QCOMPARE(client.StatusCode(), 200);
        QVERIFY(headers.contains(u"X-Seen: hello"_qs));
        QCOMPARE(client.State(), int(HttpClient::StateIdle));
        // Requesting first, done and idle last: two state changes that connectors count as progress.
        QCOMPARE(states.first().at(0).toInt(), int(HttpClient::StateRequesting));
        QCOMPARE(states.at(states.count() - 2).at(0).toInt(), int(HttpClient::StateDone));
        QCOMPARE(states.last().at(0).toInt(), int(HttpClient::StateIdle));
    }

    void postSendsFormData()
    {
        HttpClient client;
        client.setURL(server->url(u"/form"_qs));
        QString reply;
        QVERIFY(WaitedTransfer::Post(client, reply, u"user=a&pw=p%26ss%3Dw%2Brd%25"_qs));
        QCOMPARE(reply, u"application/x-www-form-urlencoded|p&ss=w+rd%"_qs);

        QStringList headers{u"Content-Type: text/xml"_qs};
        QVERIFY(WaitedTransfer::Post(client, reply, u"<a/>"_qs, &headers));
        QVERIFY(reply.startsWith(u"text/xml|"_qs));
    }

    void oneSessionPerClient()
    {
        HttpClient client;
        QString reply;
        client.setURL(server->url(u"/login"_qs));
        QVERIFY(WaitedTransfer::Get(client, reply));
        client.setURL(server->url(u"/whoami"_qs));
        QVERIFY(WaitedTransfer::Get(client, reply));
        QCOMPARE(reply, u"cookie:session=abc"_qs);
        QCOMPARE(client.CookieValues(), QStringList{u"abc"_qs});

        HttpClient other;
        other.setURL(server->url(u"/whoami"_qs));
        QVERIFY(WaitedTransfer::Get(other, reply));
        QCOMPARE(reply, u"cookie:"_qs);

        client.clearCookies();
        client.setURL(server->url(u"/whoami"_qs));
        QVERIFY(WaitedTransfer::Get(client, reply));
        QCOMPARE(reply, u"cookie:"_qs);
    }

    // The session's cookie values are those of every cookie it holds, of any host and path, not
    // only those it would send to the address read last: the log masks them all.
    void theCookieValuesAreEveryCookieOfTheSession()
    {
        server->addRoute(u"GET"_qs, u"/elsewhere/set"_qs, [](const SimRequest&) {
            SimResponse response(200, "set");
            response.headers.add(u"Set-Cookie"_qs, u"track=Tr4ck-value; path=/elsewhere"_qs);
            return response;
        });
        HttpClient client;
        QString reply;
        client.setURL(u"http://localhost:"_qs + QString::number(server->port()) + u"/login"_qs);
        QVERIFY(WaitedTransfer::Get(client, reply));
        client.setURL(server->url(u"/elsewhere/set"_qs));
        QVERIFY(WaitedTransfer::Get(client, reply));
        client.setURL(server->url(u"/whoami"_qs));
        QVERIFY(WaitedTransfer::Get(client, reply));
        QCOMPARE(reply, u"cookie:"_qs); // neither is sent to this address
        QStringList values = client.CookieValues();
        values.sort();
        QCOMPARE(values, (QStringList{u"Tr4ck-value"_qs, u"abc"_qs}));
    }

    void redirects()
    {
        HttpClient client;
        QString reply;
        client.setURL(server->url(u"/moved"_qs));
        QVERIFY(WaitedTransfer::Get(client, reply));
        QCOMPARE(client.StatusCode(), 302);
        QCOMPARE(reply, u"<html>moved</html>"_qs);
        QCOMPARE(client.URL(), server->url(u"/moved"_qs));

        client.setFollowRedirects(true);
        client.setURL(server->url(u"/moved"_qs));
        QVERIFY2(WaitedTransfer::Get(client, reply), qPrintable(client.LastErrorText()));
        QCOMPARE(client.StatusCode(), 200);
        QCOMPARE(reply, QString::fromLatin1(pageBody));
        QCOMPARE(client.URL(), server->url(u"/page"_qs));
    }

    // A followed redirection stays on the site the request began at (its scheme, host and port) or
    // goes to one the caller allows; "%1" stands for this server's port, "%2" for the other's.
    void redirectsGoOnlyToTheRequestsSite_data()
    {
        QTest::addColumn<QString>("to"); // "host": this server as localhost; "port": another port of 127.0.0.1
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("followed");
        QTest::newRow("another host") << u"host"_qs << QString() << false;
        QTest::newRow("another host the caller allows") << u"host"_qs << u"http://LocalHost:%1/"_qs << true;
        QTest::newRow("that host on another port") << u"host"_qs << u"http://localhost:%2/"_qs << false;
        QTest::newRow("another port of the request's host") << u"port"_qs << QString() << false;
        QTest::newRow("another port the caller allows") << u"port"_qs << u"http://127.0.0.1:%2/login"_qs << true;
    }

    void redirectsGoOnlyToTheRequestsSite()
    {
        QFETCH(QString, to);
        QFETCH(QString, allowed);
        QFETCH(bool, followed);
        SimServer other;
        other.addRoute(u"GET"_qs, u"/page"_qs, [](const SimRequest&) { return SimResponse(200, pageBody); });
        QVERIFY2(other.listen(), qPrintable(other.errorString()));
        server->addRoute(u"GET"_qs, u"/port"_qs,
                         [&other](const SimRequest&) { return SimResponse::redirect(other.url(u"/page"_qs)); });
        HttpClient client;
        client.setFollowRedirects(true);
        if (!allowed.isEmpty())
            client.setRedirectSites({QUrl(QString(allowed)
                                              .replace(u"%1"_qs, QString::number(server->port()))
                                              .replace(u"%2"_qs, QString::number(other.port())))});
        client.setURL(server->url(to == u"host"_qs ? u"/away"_qs : u"/port"_qs));
        QString reply;
        QVERIFY2(WaitedTransfer::Get(client, reply) == followed, qPrintable(client.LastErrorText()));
        if (to == u"host"_qs)
            QCOMPARE(server->requests().last().path, followed ? u"/page"_qs : u"/away"_qs);
        QCOMPARE(other.requests().size(), to == u"port"_qs && followed ? 1 : 0);
        if (followed) {
            QCOMPARE(reply, QString::fromLatin1(pageBody));
        } else {
            QCOMPARE(client.LastError(), HttpClient::ErrorRedirect);
            const QString site = to == u"host"_qs ? u"localhost"_qs : u"127.0.0.1:"_qs + QString::number(other.port());
            QVERIFY2(client.LastErrorText().contains(site), qPrintable(client.LastErrorText()));
        }
    }

    // Where a redirection or a link found on a page may lead: the site it began at or one the
    // caller allows (scheme, host and port; any letter case), over HTTP or HTTPS, never from HTTPS
    // to HTTP.
    void whereARedirectionOrALinkMayLead_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("may");
        QTest::newRow("the same host") << u"http://Engine.example/a"_qs << u"http://engine.example/b?x=1"_qs << true;
        QTest::newRow("HTTP to HTTPS") << u"http://engine.example/a"_qs << u"https://engine.example/b"_qs << true;
        QTest::newRow("the ports named") << u"http://engine.example:80/a"_qs << u"https://engine.example:443/b"_qs
                                         << true;
        QTest::newRow("a site allowed") << u"https://engine.example/a"_qs << u"https://ACCOUNTS.example/b"_qs << true;
        QTest::newRow("another port") << u"http://engine.example/a"_qs << u"http://engine.example:8080/b"_qs << false;
        QTest::newRow("another port over HTTPS")
            << u"https://engine.example/a"_qs << u"https://engine.example:8443/b"_qs << false;
        QTest::newRow("HTTP on another port to HTTPS")
            << u"http://engine.example:8080/a"_qs << u"https://engine.example/b"_qs << false;
        QTest::newRow("an allowed host on another port")
            << u"https://engine.example/a"_qs << u"https://accounts.example:444/b"_qs << false;
        QTest::newRow("an allowed host over HTTP")
            << u"http://engine.example/a"_qs << u"http://accounts.example/b"_qs << false;
        QTest::newRow("another host") << u"http://engine.example/a"_qs << u"http://elsewhere.example/b"_qs << false;
        QTest::newRow("a host ending like it")
            << u"http://engine.example/a"_qs << u"http://myengine.example/b"_qs << false;
        QTest::newRow("HTTPS to HTTP") << u"https://engine.example/a"_qs << u"http://engine.example/b"_qs << false;
        QTest::newRow("another scheme") << u"http://engine.example/a"_qs << u"ftp://engine.example/b"_qs << false;
        QTest::newRow("no host") << u"http://engine.example/a"_qs << u"javascript:go()"_qs << false;
    }

    void whereARedirectionOrALinkMayLead()
    {
        QFETCH(QString, from);
        QFETCH(QString, target);
        QFETCH(bool, may);
        HttpClient client;
        client.setRedirectSites({QUrl(u"https://accounts.example/login"_qs)});
        const QUrl page(from);
        QCOMPARE(client.mayLeadTo(page, page.scheme(), QUrl(target)), may);
    }

    // A POST answered by 301, 302 or 303 goes on with a GET that carries no body; 307 and 308 send
    // the request again as it was. A loop of redirections ends after ten steps.
    void redirectedPosts_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("method");
        QTest::newRow("301") << 301 << u"GET"_qs;
        QTest::newRow("302") << 302 << u"GET"_qs;
        QTest::newRow("303") << 303 << u"GET"_qs;
        QTest::newRow("307") << 307 << u"POST"_qs;
        QTest::newRow("308") << 308 << u"POST"_qs;
    }

    void redirectedPosts()
    {
        QFETCH(int, status);
        QFETCH(QString, method);
        server->addRoute(QString(), u"/login-moved"_qs, [](const SimRequest& request) {
            return SimResponse(200, request.method.toLatin1() + "|" + request.body);
        });
        server->setFault(u"/login-moved"_qs, SimFault::forNext(1, SimFault::redirectToItself(status)));
        HttpClient client;
        client.setFollowRedirects(true);
        client.setURL(server->url(u"/login-moved"_qs));
        QString reply;
        QVERIFY2(WaitedTransfer::Post(client, reply, u"user=a&pw=secret"_qs), qPrintable(client.LastErrorText()));
        QCOMPARE(reply, method == u"GET"_qs ? u"GET|"_qs : u"POST|user=a&pw=secret"_qs);
        QCOMPARE(server->requests().size(), 2);
        QCOMPARE(server->requests().at(1).body.isEmpty(), method == u"GET"_qs);

        server->setFault(u"/login-moved"_qs, SimFault::redirectToItself(302));
        client.setURL(server->url(u"/login-moved"_qs));
        QVERIFY(!WaitedTransfer::Get(client, reply));
        QCOMPARE(client.LastError(), HttpClient::ErrorRedirect);
        QCOMPARE(server->requests().size(), 2 + 1 + HttpClient::maxRedirects);
    }

    void timeOutSettings()
    {
        HttpClient client;
        QCOMPARE(client.TimeOut(), HttpClient::defaultTimeOut);
        client.setTimeOut(0); // the caller's own timer governs
        QCOMPARE(client.TimeOut(), 0);
        client.setTimeOut(-1);
        QCOMPARE(client.TimeOut(), HttpClient::defaultTimeOut);
        client.setTimeOut(2500);
        QCOMPARE(client.TimeOut(), 2500);
        QCOMPARE(client.MaxReplySize(), HttpClient::defaultMaxReplySize);
        client.setMaxReplySize(0);
        QCOMPARE(client.MaxReplySize(), HttpClient::defaultMaxReplySize);
    }

    // Replies that are too large or say their length wrongly fail, and the connection is let go.
    void unsoundReplies_data()
    {
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("why");
        QTest::addColumn<qint64>("limit"); // the client's reply limit; 0 for its default
        // A small limit keeps the flood short: a sanitizer build reads 16 MB slowly.
        QTest::newRow("endless chunked body")
            << SimFault::endlessChunkedBody() << false << u"larger than"_qs << qint64(1024 * 1024);
        QTest::newRow("256 MB body") << SimFault::hugeBody(256LL * 1024 * 1024) << false << u"larger than"_qs
                                     << qint64(0);
        QTest::newRow("body past the limit")
            << SimFault::hugeBody(HttpClient::defaultMaxReplySize + 1) << false << u"larger than"_qs << qint64(0);
        QTest::newRow("body at the limit")
            << SimFault::hugeBody(HttpClient::defaultMaxReplySize) << true << QString() << qint64(0);
        QTest::newRow("negative Content-Length")
            << SimFault::contentLength({"-5"}) << false << u"Content-Length"_qs << qint64(0);
        QTest::newRow("two different Content-Lengths")
            << SimFault::contentLength({"5", "17"}) << false << u"Content-Length"_qs << qint64(0);
        QTest::newRow("a length with a sign")
            << SimFault::contentLength({"+17"}) << false << u"Content-Length"_qs << qint64(0);
        QTest::newRow("the same length twice")
            << SimFault::contentLength({"17", "17"}) << true << QString() << qint64(0);
    }

    void unsoundReplies()
    {
        QFETCH(SimFault, fault);
        QFETCH(bool, taken);
        QFETCH(QString, why);
        server->setFault(u"/page"_qs, fault);
        QFETCH(qint64, limit);
        HttpClient client;
        client.setMaxReplySize(limit);
        QSignalSpy errors(&client, &HttpClient::Error);
        client.setURL(server->url(u"/page"_qs));
        QString reply;
        QCOMPARE(WaitedTransfer::Get(client, reply), taken);
        if (taken) {
            QVERIFY(reply.size() == HttpClient::defaultMaxReplySize || reply == QString::fromLatin1(pageBody));
        } else {
            QCOMPARE(client.LastError(), HttpClient::ErrorTransfer);
            QVERIFY2(client.LastErrorText().contains(why), qPrintable(client.LastErrorText()));
            QCOMPARE(reply, QString());
            QCOMPARE(errors.count(), 1);
        }
        // The server floods the connection until it sees the client go; a loaded machine takes a while.
        QTRY_COMPARE_WITH_TIMEOUT(server->openConnections(), 0, 30000);
    }

    // A reply whose connection drops before its body is whole fails every time, GET or POST; it is
    // never taken as a whole reply of what came. A body shorter than its Content-Length fails at
    // once; a chunked body without its last chunk gets no end from the network layer and fails at
    // the client's time-out (here 2 s on the system's clock, a few tries).
    void aReplyCutShortIsAFailure_data()
    {
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<bool>("post");
        constexpr qint64 oneMiB = 1024 * 1024;
        constexpr int sent = 64 * 1024;
        for (const bool post : {false, true}) {
            const char* method = post ? "POST" : "GET";
            QTest::addRow("%s, reset after 64 KiB of 1 MiB", method) << SimFault::cutShort(oneMiB, sent, true) << post;
            QTest::addRow("%s, closed after 64 KiB of 1 MiB", method)
                << SimFault::cutShort(oneMiB, sent, false) << post;
            QTest::addRow("%s, chunked, reset before the last chunk", method)
                << SimFault::cutShort(0, sent, true) << post;
        }
        QTest::newRow("GET, chunked, closed before the last chunk") << SimFault::cutShort(0, sent, false) << false;
    }

    void aReplyCutShortIsAFailure()
    {
        QFETCH(SimFault, fault);
        QFETCH(bool, post);
        const QString path = post ? u"/form"_qs : u"/page"_qs;
        server->setFault(path, fault);
        const bool chunked = fault.streamBytes == 0;
        if (chunked)
            Clock::setInstance(nullptr);
        const auto restore = qScopeGuard([this] { Clock::setInstance(&env->clock); });
        // The drop races the network layer's reading of the body: many tries.
        for (int i = 0; i < (chunked ? 3 : 20); ++i) {
            HttpClient client;
            if (chunked)
                client.setTimeOut(2000);
            QSignalSpy errors(&client, &HttpClient::Error);
            client.setURL(server->url(path));
            QString reply = u"old"_qs;
            const bool whole =
                post ? WaitedTransfer::Post(client, reply, u"pw=x"_qs) : WaitedTransfer::Get(client, reply);
            QVERIFY2(!whole, qPrintable(u"try %1: a whole reply of %2 characters"_qs.arg(i).arg(reply.size())));
            QVERIFY2(client.LastError() == (chunked ? HttpClient::ErrorTimeout : HttpClient::ErrorTransfer) ||
                         client.LastError() == HttpClient::ErrorTransfer,
                     qPrintable(client.LastErrorText()));
            QCOMPARE(reply, QString());
            QCOMPARE(client.StatusCode(), 0);
            QCOMPARE(errors.count(), 1);
        }
    }

    void failedTransfers_data()
    {
        QTest::addColumn<SimFault>("fault");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("timeOut");
        QTest::addColumn<int>("error");

        QTest::newRow("refused port") << SimFault() << true << 0 << int(HttpClient::ErrorTransfer);
        QTest::newRow("connection closed")
            << SimFault::closeWithoutAnswer() << false << 0 << int(HttpClient::ErrorTransfer);
        QTest::newRow("page cut short") << SimFault::partialThenStall(6) << false << 150
                                        << int(HttpClient::ErrorTimeout);
        QTest::newRow("no answer") << SimFault::hang() << false << 100 << int(HttpClient::ErrorTimeout);
    }

    void failedTransfers()
    {
        QFETCH(SimFault, fault);
        QFETCH(bool, refused);
        QFETCH(int, timeOut);
        QFETCH(int, error);

        server->setFault(u"/page"_qs, fault);
        HttpClient client;
        QSignalSpy errors(&client, &HttpClient::Error);
        client.setTimeOut(timeOut);
        // The time-out runs on the clock: it is moved past it once the server has sent what it
        // sends (the part of the page has arrived, or the request went unanswered).
        const auto pastTheTimeOut = [&] {
            QMetaObject::invokeMethod(
                &client, [&] { env->clock.advance(timeOut); }, Qt::QueuedConnection);
        };
        if (timeOut > 0 && fault.action == SimFault::PartialThenStall) {
            connect(&client, &HttpClient::StateChanged, &client, [&](int nState) {
                if (nState == HttpClient::StateReceiving)
                    pastTheTimeOut();
            });
        } else if (timeOut > 0) {
            connect(server.get(), &SimServer::requestReceived, &client, pastTheTimeOut);
        }
        client.setURL(refused ? u"http://127.0.0.1:"_qs + QString::number(closedPort()) + u"/page"_qs
                              : server->url(u"/page"_qs));
        QString reply = u"old"_qs;
        QVERIFY(!WaitedTransfer::Get(client, reply));
        QCOMPARE(int(client.LastError()), error);
        QCOMPARE(reply, QString());
        QCOMPARE(client.Reply(), QString());
        QCOMPARE(client.StatusCode(), 0);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(client.State(), int(HttpClient::StateIdle));
    }

    // A POST whose connection is dropped after it arrived fails, and the client never sends it
    // again on its own: the site takes it once, whether the connection was new or kept from an
    // earlier request.
    void aDroppedPostIsNotSentAgain_data()
    {
        QTest::addColumn<bool>("keptConnection");
        QTest::newRow("a new connection") << false;
        QTest::newRow("a kept connection") << true;
    }

    void aDroppedPostIsNotSentAgain()
    {
        QFETCH(bool, keptConnection);
        HttpClient client;
        QString reply;
        if (keptConnection) {
            client.setURL(server->url(u"/page"_qs));
            QVERIFY(WaitedTransfer::Get(client, reply));
            QCOMPARE(server->openConnections(), 1);
        }
        server->setFault(u"/form"_qs, SimFault::closeWithoutAnswer());
        client.setURL(server->url(u"/form"_qs));
        QVERIFY(!WaitedTransfer::Post(client, reply, u"user=a&pw=b"_qs));
        QCOMPARE(int(client.LastError()), int(HttpClient::ErrorTransfer));
        QStringList received;
        for (const SimRequest& request : server->requests())
            received << request.method + QLatin1Char(' ') + request.path;
        QCOMPARE(received.count(u"POST /form"_qs), 1);
        // The next POST goes out on a new connection and is answered.
        server->clearFault(u"/form"_qs);
        QVERIFY(WaitedTransfer::Post(client, reply, u"user=a&pw=b"_qs));
        QCOMPARE(reply, u"application/x-www-form-urlencoded|b"_qs);
    }

    // The time-out is counted on the program's clock: moved to just before it, the transfer goes
    // on; moved past it, the transfer ends with the time-out error. A reply that came first ends
    // the transfer, and moving the clock later changes nothing.
    void theTimeOutRunsOnTheClock_data()
    {
        QTest::addColumn<bool>("answered");
        QTest::newRow("no answer") << false;
        QTest::newRow("answered in time") << true;
    }

    void theTimeOutRunsOnTheClock()
    {
        QFETCH(bool, answered);
        if (!answered)
            server->setFault(u"/page"_qs, SimFault::hang());
        HttpClient client;
        QSignalSpy errors(&client, &HttpClient::Error);
        QSignalSpy ended(&client, &HttpClient::TransferEnded);
        client.setTimeOut(120000);
        client.setURL(server->url(u"/page"_qs));
        QVERIFY(client.startGet());
        if (answered) {
            QTRY_COMPARE(ended.count(), 1);
            QCOMPARE(env->clock.nextDueMs(), -1); // nothing is left to time out
        } else {
            QTRY_COMPARE(server->requests().size(), 1);
            env->clock.advance(119999);
            QVERIFY(client.Busy());
            QCOMPARE(errors.count(), 0);
        }
        env->clock.advance(1);
        QTRY_VERIFY(!client.Busy());
        env->clock.advance(120000);
        QTest::qWait(0);
        QCOMPARE(ended.count(), 1);
        if (answered) {
            QCOMPARE(client.LastError(), HttpClient::NoError);
            QCOMPARE(client.StatusCode(), 200);
            QCOMPARE(client.Reply(), QString::fromLatin1(pageBody));
            QCOMPARE(errors.count(), 0);
        } else {
            QCOMPARE(client.LastError(), HttpClient::ErrorTimeout);
            QCOMPARE(client.LastErrorText(), u"Time out"_qs);
            QCOMPARE(client.Reply(), QString());
            QCOMPARE(errors.count(), 1);
        }
    }

    // A body whose length is not announced is kept as bytes in pieces until it is whole, then read
    // as text: every byte value, over many pieces, comes back as the code page reads it.
    void aBodyOfUnknownLengthComesBackWhole_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("chunked") << true;
        QTest::newRow("ended by closing the connection") << false;
    }

    void aBodyOfUnknownLengthComesBackWhole()
    {
        QFETCH(bool, chunked);
        QByteArray body(300 * 1024, '\0');
        for (qsizetype i = 0; i < body.size(); ++i)
            body[i] = char(i % 256);
        QTcpServer stub;
        QVERIFY(stub.listen(QHostAddress::LocalHost));
        QByteArray request;
        connect(&stub, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* socket = stub.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                request += socket->readAll();
                if (!request.contains("\r\n\r\n"))
                    return;
                if (!chunked) {
                    socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
                } else {
                    socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
                    for (qsizetype at = 0; at < body.size(); at += 1000) {
                        const QByteArray chunk = body.mid(at, 1000);
                        socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
                    }
                    socket->write("0\r\n\r\n");
                }
                socket->disconnectFromHost();
            });
        });
        HttpClient client;
        client.setURL(u"http://127.0.0.1:"_qs + QString::number(stub.serverPort()) + u"/list"_qs);
        QString reply;
        QVERIFY2(WaitedTransfer::Get(client, reply), qPrintable(client.LastErrorText()));
        QCOMPARE(client.StatusCode(), 200);
        QCOMPARE(reply.size(), body.size());
        QCOMPARE(reply.at(0x80), QChar(0x20AC)); // the euro sign of Windows-1252
        QVERIFY(reply == AnsiCodePage::decode(body));
    }

    // While the program's thread is busy, the network stack reads no further ahead of the client
    // than its small read buffer, however fast the server sends: of an endless body, no more gets
    // out of the server meanwhile than the kernel's buffers and that read buffer take.
    void aBusyProgramIsNotReadAheadOf_data()
    {
        QTest::addColumn<bool>("post");
        QTest::newRow("GET") << false;
        QTest::newRow("POST") << true;
    }

    void aBusyProgramIsNotReadAheadOf()
    {
        QFETCH(bool, post);
        constexpr qint64 mb = 1024 * 1024;
        EndlessBodyServer endless(16 * mb);
        QVERIFY(endless.port() != 0);
        HttpClient client;
        client.setMaxReplySize(mb); // then the client ends the transfer
        client.setURL(u"http://127.0.0.1:"_qs + QString::number(endless.port()) + u"/list"_qs);
        qint64 sentWhileHeld = -1;
        // The program's thread is held as the reply begins, until the server can send no more or has
        // sent 16 MB (the default reply limit: all of it read ahead).
        connect(&client, &HttpClient::StateChanged, this, [&](int state) {
            if (state == HttpClient::StateReceivingHeader && sentWhileHeld < 0)
                sentWhileHeld = endless.waitForStillOrEnough();
        });
        QString reply;
        QVERIFY(!(post ? WaitedTransfer::Post(client, reply, u"a=1"_qs) : WaitedTransfer::Get(client, reply)));
        QVERIFY2(client.LastErrorText().contains(u"larger than"_qs), qPrintable(client.LastErrorText()));
        QVERIFY2(sentWhileHeld > 0, "the reply never began, or the server never stopped");
        QVERIFY2(sentWhileHeld < 4 * mb,
                 qPrintable(u"%1 bytes went out while the program was held"_qs.arg(sentWhileHeld)));
    }

    // A compressed body is unpacked as it arrives and the size limit counts what it unpacks to: a
    // page comes back as its text, and a small body that unpacks into a huge one (a gigabyte of
    // zeros in a megabyte) ends at the limit at once, long before the time-out. A coding the
    // client does not read, and compressed data that is damaged or cut short, fail.
    void compressedBodies_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qint64>("announced"); // the Content-Length sent; -1 for the body's length
        QTest::addColumn<QString>("why");      // "" when the page comes back whole
        const QByteArray page = "<html>" + QByteArray(100000, 'k') + "&euro;</html>";
        QTest::newRow("gzip page") << QByteArray("gzip") << compressed(page) << qint64(-1) << QString();
        QTest::newRow("deflate page") << QByteArray("deflate") << compressed(page, false) << qint64(-1) << QString();
        QTest::newRow("two gzip members")
            << QByteArray("gzip") << compressed(page.left(50000)) + compressed(page.mid(50000)) << qint64(-1)
            << QString();
        QTest::newRow("gzip bomb") << QByteArray("gzip") << gzipBomb(1024) << qint64(-1) << u"larger than"_qs;
        QTest::newRow("gzip bomb of unknown length")
            << QByteArray("gzip") << gzipBomb(1024) << qint64(0) << u"larger than"_qs;
        const QByteArray cut = compressed(page);
        QTest::newRow("cut short") << QByteArray("gzip") << cut.left(cut.size() / 2) << qint64(-1) << u"cut short"_qs;
        QTest::newRow("not compressed") << QByteArray("gzip") << page << qint64(-1) << u"damaged"_qs;
        QTest::newRow("a coding not asked for") << QByteArray("br") << page << qint64(-1) << u"Content-Encoding"_qs;
        QTest::newRow("compressed twice")
            << QByteArray("gzip, gzip") << compressed(compressed(page)) << qint64(-1) << u"Content-Encoding"_qs;
    }

    void compressedBodies()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, body);
        QFETCH(qint64, announced);
        QFETCH(QString, why);
        // A length of 0 stands for none: the body ends with the connection.
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: " + coding + "\r\n";
        head += announced == 0
                    ? QByteArray("Connection: close\r\n")
                    : "Content-Length: " + QByteArray::number(announced < 0 ? body.size() : announced) + "\r\n";
        FixedReplyServer stub(head + "\r\n" + body);
        QVERIFY(stub.isListening());
        HttpClient client;
        client.setTimeOut(30000); // on the test's clock, which stands still: only the client ends it
        QSignalSpy errors(&client, &HttpClient::Error);
        client.setURL(stub.url());
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(client.startGet());
        QTRY_VERIFY_WITH_TIMEOUT(!client.Busy(), 10000);
        if (why.isEmpty()) {
            QCOMPARE(client.LastError(), HttpClient::NoError);
            QCOMPARE(client.Reply(), u"<html>"_qs + QString(100000, u'k') + u"&euro;</html>"_qs);
            QVERIFY(client.ReplyHeaders().contains(u"Content-Encoding: "_qs + QString::fromLatin1(coding)));
            return;
        }
        QCOMPARE(client.LastError(), HttpClient::ErrorTransfer);
        QVERIFY2(client.LastErrorText().contains(why), qPrintable(client.LastErrorText()));
        QCOMPARE(client.Reply(), QString());
        QCOMPARE(errors.count(), 1);
        // At once: a second is ample even under the sanitizers on a busy machine.
        QVERIFY2(elapsed.elapsed() < 1000, qPrintable(u"ended after %1 ms"_qs.arg(elapsed.elapsed())));
    }

    // A reply whose head is huge or never ends: the network manager hands the client nothing of a
    // reply before its whole head is in (it has no limit of its own for a head), so the client's
    // time-out is what ends it, with the time-out error. The manager's network thread, reading the
    // head as long as bytes come, is waited for a few seconds more when the aborted connection is
    // dropped: the bound is the time-out and that wait (5 s), not the size limit.
    void hugeHeadsEndAtTheTimeOut_data()
    {
        QTest::addColumn<QByteArray>("shape");
        QTest::addColumn<qint64>("size");
        QTest::newRow("64 MiB header value") << QByteArray("value") << qint64(64) * 1024 * 1024;
        QTest::newRow("100k header lines") << QByteArray("lines") << qint64(100000) * 11;
        QTest::newRow("a head that never ends") << QByteArray("endless") << qint64(0);
    }

    void hugeHeadsEndAtTheTimeOut()
    {
        QFETCH(QByteArray, shape);
        QFETCH(qint64, size);
        HugeHeadServer head(shape, size);
        Clock::setInstance(nullptr); // the time-out on the system's clock
        const auto restore = qScopeGuard([this] { Clock::setInstance(&env->clock); });
        constexpr int timeOut = 2000;
        HttpClient client;
        client.setTimeOut(timeOut);
        client.setURL(head.url());
        QSignalSpy errors(&client, &HttpClient::Error);
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(client.startGet());
        QTRY_VERIFY_WITH_TIMEOUT(!client.Busy(), 60000);
        qInfo("ended after %lld ms with \"%s\"; %lld bytes of the head sent", elapsed.elapsed(),
              qPrintable(client.LastErrorText()), head.sent());
        QCOMPARE(client.LastError(), HttpClient::ErrorTimeout);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(client.StatusCode(), 0);
        // The time-out and the manager's wait for its thread, with a wide margin for a busy machine.
        QVERIFY2(elapsed.elapsed() < timeOut + 5000 + 10000,
                 qPrintable(u"ended after %1 ms"_qs.arg(elapsed.elapsed())));
    }

    void abortEndsABlockingCall()
    {
        server->setFault(u"/page"_qs, SimFault::hang());
        HttpClient client;
        QSignalSpy states(&client, &HttpClient::StateChanged);
        client.setURL(server->url(u"/page"_qs));
        QTimer::singleShot(50, &client, &HttpClient::Abort);
        QString reply;
        QVERIFY(!WaitedTransfer::Get(client, reply));
        QCOMPARE(client.LastError(), HttpClient::ErrorAborted);
        QCOMPARE(states.at(states.count() - 2).at(0).toInt(), int(HttpClient::StateClosing));
        QCOMPARE(states.last().at(0).toInt(), int(HttpClient::StateIdle));
        QTRY_COMPARE(server->openConnections(), 0);
    }

    void refusesWhatCannotStart()
    {
        HttpClient client;
        QString reply;
        for (const QString& url : {u""_qs, u"ftp://127.0.0.1/x"_qs, u"http:///nohost"_qs}) {
            client.setURL(url);
            QVERIFY(!WaitedTransfer::Get(client, reply));
            QCOMPARE(client.LastError(), HttpClient::ErrorInvalidURL);
        }
        server->setFault(u"/page"_qs, SimFault::hang());
        client.setURL(server->url(u"/page"_qs));
        QVERIFY(client.startGet());
        QVERIFY(!client.startGet());
        QCOMPARE(client.LastError(), HttpClient::ErrorBusy);
        QVERIFY(client.Busy());
    }

    void certificatesAreVerified()
    {
        const QString fixtures = TestEnvironment::sourceDir() + u"/tests/web/fixtures/"_qs;
        QFile certFile(fixtures + u"selfsigned.crt"_qs);
        QFile keyFile(fixtures + u"selfsigned.key"_qs);
        QVERIFY(certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly));
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(QSslCertificate(&certFile));
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Rsa));
        QSslServer tlsServer;
        tlsServer.setSslConfiguration(tls);
        QVERIFY(tlsServer.listen(QHostAddress::LocalHost));
        bool handshakeStarted = false;
        connect(&tlsServer, &QSslServer::startedEncryptionHandshake, this, [&] { handshakeStarted = true; });

        HttpClient client;
        client.setTimeOut(5000);
        client.setURL(u"https://127.0.0.1:"_qs + QString::number(tlsServer.serverPort()) + u"/page"_qs);
        QString reply;
        QVERIFY(!WaitedTransfer::Get(client, reply));
        QVERIFY(handshakeStarted);
        QCOMPARE(client.LastError(), HttpClient::ErrorTransfer);
        QVERIFY2(client.LastErrorText().contains(u"SSL"_qs), qPrintable(client.LastErrorText()));
    }

    void throughAProxy()
    {
        ProxyStub proxy;
        HttpClient client;
        client.setProxy(u"127.0.0.1:"_qs + QString::number(proxy.port()));
        client.setProxyUserName(u"user"_qs);
        client.setProxyPassword(u"secret"_qs);
        client.setURL(u"http://engine.test/page"_qs);
        QString reply;
        QVERIFY(WaitedTransfer::Get(client, reply));
        QCOMPARE(reply, u"via proxy"_qs);
        const QByteArray login = "Proxy-Authorization: Basic " + QByteArray("user:secret").toBase64();
        QVERIFY(proxy.heads.last().contains(login));
    }
};

QUORLEN_TEST_MAIN(tst_HttpClient)
#include "tst_HttpClient.moc"
