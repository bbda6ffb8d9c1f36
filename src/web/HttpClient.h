#pragma once

#include "ClockTimer.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QNetworkReply;
class ReplyInflater;

// The program's HTTP client: one transfer at a time over a network manager of its own (so its
// connections and cookies are its own), started without waiting and followed through its signals
// (the request pool's slots; the engine connectors await its end through HttpTransfer). It stands
// in for the HTTP control the engine conversations were written against: a URL in and the final
// URL out, a proxy with its login, a time-out, abort, a transfer state with its changes, progress,
// the status code and the reply text.
//
// A transfer ends in one of three ways: a whole HTTP reply (any status, 404 pages and 302 answers
// with their bodies included), a failure (no connection, connection lost, a reply cut short,
// certificate refused, time-out, a body larger than MaxReplySize(), a Content-Length that is no
// length or says two different ones, a redirection that is not followed), or an abort. Only a
// whole reply fills Reply() and StatusCode(); a reply cut short is a failure and keeps nothing of
// what had arrived.
//
// Certificates are always verified; an HTTPS site whose certificate fails is a failed transfer.
// Redirections are not followed unless setFollowRedirects(true); then only to the request's own
// site or one of RedirectSites() (mayLeadTo), never from HTTPS to HTTP and at most maxRedirects
// steps: any other redirection ends the transfer as a failure (ErrorRedirect). A POST answered by
// 301, 302 or 303 goes on with a GET without its body; 307 and 308 repeat the request as it was.
// Reply bytes are read as Windows-1252 and post bodies written as Windows-1252.
//
// A request with a body (a POST) goes out once per request made (and once per followed
// redirection): when its connection closes before an answer, the transfer fails; it is never sent
// again by the network layer on a new connection. Only the caller's own attempts repeat it.
//
// The body is taken as it arrives and the transfer ends as soon as it passes MaxReplySize(), so a
// transfer never holds much more than that limit, whatever the server sends. A body sent
// compressed (Content-Encoding gzip or deflate, the codings the requests accept) is unpacked by
// the client as it arrives, and the limit counts the unpacked bytes: a small body that unpacks into
// a huge one ends at the limit. A coding the client does not read, and compressed data that is
// damaged or cut short, fail the transfer.
class HttpClient : public QObject
{
    Q_OBJECT

public:
    // The transfer states, with the numbers the engine conversations test.
    enum TransferState {
        StateIdle = 0,       // no transfer
        StateRequesting = 5, // the request is under way
        StateReceivingHeader = 8,
        StateReceiving = 9, // reply data arrives
        StateClosing = 11,  // an aborted transfer winds down; idle follows
        StateDone = 13      // the transfer has ended; idle follows at once
    };

    enum ErrorCode {
        NoError = 0,
        ErrorInvalidURL = 1, // the request could not start: not an http or https URL with a host
        ErrorBusy = 2,       // the request could not start: a transfer is in progress
        ErrorTransfer = 3,   // no whole reply: connection refused or lost, reply cut short, TLS refused
        ErrorTimeout = 4,    // the client's own time-out ended the transfer
        ErrorAborted = 5,    // Abort() ended the transfer
        ErrorRedirect = 6    // a redirection the client does not follow (another host, HTTPS to HTTP, too many)
    };

    explicit HttpClient(QObject* parent = nullptr);
    ~HttpClient() override;

    // The URL of the next request; after a transfer, the URL of the last reply (after redirections).
    QString URL() const { return m_url; }
    void setURL(const QString& sURL) { m_url = sURL; }

    // The proxy as "host:port"; "" for direct connections. A change applies to the next request.
    QString Proxy() const { return m_proxy; }
    void setProxy(const QString& sHostAndPort);
    void setProxyUserName(const QString& sUserName);
    void setProxyPassword(const QString& sPassword);

    // The client's own time-out of one transfer in milliseconds, counted on the program's clock (so
    // a test that moves its clock moves the time-out with it). 0: the client sets none, and the
    // caller's own timer must end the transfer (the request pool's slots); below 0: the default.
    // A new client has the default.
    static constexpr int defaultTimeOut = 60000;
    int TimeOut() const { return m_timeOutMs; }
    void setTimeOut(int lMilliseconds) { m_timeOutMs = lMilliseconds < 0 ? defaultTimeOut : lMilliseconds; }
    // Whether a timer on the clock is a client's time-out of a transfer (not a wait of a run: a run
    // waits for the reply, which comes first).
    static bool isTransferTimeOut(const ClockTimer* timer)
    {
        return timer && qobject_cast<const HttpClient*>(timer->parent());
    }

    // The largest reply body taken, in bytes; a larger one (announced or arriving) fails the
    // transfer. 0 or below: the default.
    static constexpr qint64 defaultMaxReplySize = 16 * 1024 * 1024;
    qint64 MaxReplySize() const { return m_maxReplySize; }
    void setMaxReplySize(qint64 nBytes) { m_maxReplySize = nBytes > 0 ? nBytes : defaultMaxReplySize; }

    static constexpr int maxRedirects = 10;
    bool FollowRedirects() const { return m_followRedirects; }
    void setFollowRedirects(bool bFollow) { m_followRedirects = bFollow; }
    // The sites besides the request's own that a followed redirection may lead to (an engine's
    // other sites), each given by an address of it: its scheme, host and port count.
    QList<QUrl> RedirectSites() const { return m_redirectSites; }
    void setRedirectSites(const QList<QUrl>& sites) { m_redirectSites = sites; }

    // Forgets the cookies of the session so far.
    void clearCookies();
    // The values of the cookies the session holds, for every site and path (what a log line must
    // not show).
    QStringList CookieValues() const;
    // Those values and the ones the client was given before in its life (the latest 256), also
    // where the site later replaced them, let them expire or the session was forgotten: an old
    // session's value that a page echoes is no less a secret.
    QStringList SeenCookieValues() const;

    // Whether a redirection, or a link found on a page, may lead to target: to the site the request
    // began at (origin; for a link, the page's own address) or one of RedirectSites(), over HTTP or
    // HTTPS, and never from HTTPS (sFromScheme, the scheme of the reply that led there) to HTTP. A
    // site is its scheme, host and port (the scheme's own port when none is named; letter case
    // ignored): another port of the same host is another site. The one site besides is the secure
    // side of an HTTP site: the same host over HTTPS, both on their schemes' own ports.
    bool mayLeadTo(const QUrl& origin, const QString& sFromScheme, const QUrl& target) const;
    // The site of an address as a log line names it: scheme, "://", host and the port it names.
    static QString siteOf(const QUrl& url);

    // Starts a GET or POST of URL() without waiting. The header list holds "Name: value" lines sent
    // with the request (a POST body is form data unless it names its own Content-Type). False, with
    // LastError(), when the request could not start (no state change then).
    bool startGet(const QStringList& headers = QStringList());
    bool startPost(const QString& sBody, const QStringList& headers = QStringList());

    // Ends the transfer in progress: the state goes to closing, and to idle when the program's
    // events are next delivered. A transfer whose whole reply is already in ends as a whole reply.
    void Abort();

    int State() const { return m_state; }
    bool Busy() const { return m_state != StateIdle; }

    // What the last transfer brought: the HTTP status and the body of a whole reply (0 and "" after
    // a failure or an abort), and the reply's header lines.
    int StatusCode() const { return m_statusCode; }
    // Whether the last transfer brought a whole reply with a status of 200 to 299.
    bool IsSuccessStatus() const { return m_statusCode >= 200 && m_statusCode <= 299; }
    QString Reply() const { return m_reply; }
    QStringList ReplyHeaders() const { return m_replyHeaders; }
    ErrorCode LastError() const { return m_error; }
    QString LastErrorText() const { return m_errorText; }
    // The redirections the last transfer followed. After a POST that failed, more than 0 means the
    // server answered the POST itself (it took the body and sent the client on), and what failed is
    // the page it led to.
    int RedirectsFollowed() const { return m_redirects; }

signals:
    void StateChanged(int nState);
    // Bytes received so far and the expected total (-1 when unknown).
    void Progress(qint64 Count, qint64 Size);
    // A transfer that started ended without a whole reply (not sent for Abort()).
    void Error(int lCode, const QString& sText);
    // The transfer has ended and the client is idle again.
    void TransferEnded();

private:
    bool start(const QByteArray& verb, const QByteArray& body, const QStringList& headers);
    void setState(int nState);
    void replyFinished();
    // Checks the reply's header fields as they arrive: a Content-Length that is no length, two
    // different ones, or one beyond the limit ends the transfer.
    void checkHeaders();
    // Why a reply the network layer ended as whole is not: a body shorter than its Content-Length;
    // "" when it is whole.
    QString cutShort(QNetworkReply* transfer, int nStatus) const;
    void checkSize(qint64 nReceived);
    // Takes the body that has arrived; ends the transfer once it passes the limit.
    void readBody();
    // The same for a compressed body: unpacks it as it arrives and counts what it unpacks to.
    void readCompressedBody();
    // The text of the body held in pieces; the pieces are emptied.
    QString arrivedText();
    void send(const QUrl& url);
    void followRedirect(const QUrl& target, int nStatus);
    void endWithoutReply(ErrorCode code, const QString& sText);
    void releaseReply();
    void applyProxy();

    QNetworkAccessManager m_manager;
    QPointer<QNetworkReply> m_transfer;
    ClockTimer m_timer{this}; // the time-out of the transfer in progress
    QString m_url;
    QString m_proxy;
    QString m_proxyUser;
    QString m_proxyPassword;
    bool m_proxyChanged = false;
    int m_timeOutMs = defaultTimeOut;
    qint64 m_maxReplySize = defaultMaxReplySize;
    bool m_followRedirects = false;
    QList<QUrl> m_redirectSites;
    QStringList m_seenCookieValues;
    // The request being made, kept to follow a redirection with.
    QByteArray m_verb;
    QByteArray m_body;
    QStringList m_headers;
    QUrl m_origin;
    int m_redirects = 0;
    int m_state = StateIdle;
    int m_statusCode = 0;
    // The body of the reply arriving, taken from the network manager in pieces of readChunk.
    static constexpr qint64 readChunk = 64 * 1024;
    QList<QByteArray> m_arriving; // the body's bytes in pieces of readChunk, when its length is unknown
    QString m_arrivingText;       // the body as text, when its length was announced
    qint64 m_received = 0;
    qint64 m_wireReceived = 0; // the body's bytes as they came, before any unpacking
    // The unpacking of a compressed body (Content-Encoding), once the reply's fields have been read.
    std::unique_ptr<ReplyInflater> m_inflater;
    bool m_codingKnown = false;
    QString m_reply;
    QStringList m_replyHeaders;
    ErrorCode m_error = NoError;
    QString m_errorText;
};
