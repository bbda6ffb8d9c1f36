#include "HttpClient.h"

#include "AnsiCodePage.h"
#include "ReplyInflater.h"

#include <QIODevice>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// The errors the network manager gives a whole reply that carries an HTTP error status; every
// other error means that no whole reply arrived.
bool isStatusError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ProtocolInvalidOperationError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentOperationNotPermittedError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::ContentConflictError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::UnknownContentError:
    case QNetworkReply::InternalServerError:
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
    case QNetworkReply::UnknownServerError:
        return true;
    default:
        return false;
    }
}

bool isWholeReply(QNetworkReply* reply, int status)
{
    if (status <= 0)
        return false;
    return reply->error() == QNetworkReply::NoError || (status >= 400 && isStatusError(reply->error()));
}

// The body of a request, handed to the network manager with it. The manager rewinds a body to
// send its request again: after an answer that asks for it (a redirection, an authentication), and
// also, on its own, when the connection the request went on closed before any answer came. The
// second is refused here: once the body was read, it can be rewound only after an answer to that
// sending has arrived (its header fields), so that a resend of the manager's own fails the
// transfer (ContentReSendError) and a request with a body (a POST) reaches the site no more often
// than the client asks.
class OnceBody : public QIODevice
{
public:
    explicit OnceBody(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

    // The body belongs to the transfer it is sent with and hears its answers. The answer's header
    // fields pass through the program's event queue ahead of the rewind that follows them.
    void belongTo(QNetworkReply* reply)
    {
        setParent(reply);
        QObject::connect(reply, &QNetworkReply::metaDataChanged, this, [this] { m_unanswered = false; });
    }

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }
    bool seek(qint64 pos) override
    {
        if (m_unanswered && pos != this->pos())
            return false;
        return QIODevice::seek(pos);
    }
    bool reset() override { return seek(0); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 at = pos();
        const qint64 n = qMax<qint64>(0, qMin(maxSize, qint64(m_bytes.size()) - at));
        if (n > 0) {
            std::memcpy(data, m_bytes.constData() + at, std::size_t(n));
            m_unanswered = true;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    bool m_unanswered = false; // read since the last answer
};

// The session's cookie jar, which tells every cookie it holds, of every site and path.
// It keeps the values it was given, also those it later replaced or let expire, in `seen`.
class SessionCookieJar : public QNetworkCookieJar
{
public:
    SessionCookieJar(QStringList* seen, QObject* parent) : QNetworkCookieJar(parent), m_seen(seen) {}
    QList<QNetworkCookie> cookies() const { return allCookies(); }

    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookieList, const QUrl& url) override
    {
        for (const QNetworkCookie& cookie : cookieList) {
            const QString value = QString::fromLatin1(cookie.value());
            if (value.isEmpty() || m_seen->contains(value))
                continue;
            m_seen->append(value);
            if (m_seen->size() > maxSeen)
                m_seen->removeFirst();
        }
        return QNetworkCookieJar::setCookiesFromUrl(cookieList, url);
    }

private:
    static constexpr qsizetype maxSeen = 256;
    QStringList* m_seen;
};

// The port an address reaches: the one it names, or its scheme's own.
int portOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

// Whether two addresses are of one site: the same scheme, host and port.
bool sameSite(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

// Whether target is the secure side of the HTTP site: its host over HTTPS, both on their own ports.
bool secureSideOf(const QUrl& site, const QUrl& target)
{
    return site.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && portOf(site) == 80 &&
           target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && portOf(target) == 443 &&
           site.host().compare(target.host(), Qt::CaseInsensitive) == 0;
}

} // namespace

HttpClient::HttpClient(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Http1"));
    m_manager.setCookieJar(new SessionCookieJar(&m_seenCookieValues, &m_manager));
    m_manager.setProxy(QNetworkProxy::NoProxy);
    m_timer.setSingleShot(true);
    connect(&m_timer, &ClockTimer::timeout, this, [this] {
        if (m_transfer)
            endWithoutReply(ErrorTimeout, QStringLiteral("Time out"));
    });
}

HttpClient::~HttpClient()
{
    releaseReply();
}

void HttpClient::setProxy(const QString& sHostAndPort)
{
    m_proxyChanged = m_proxyChanged || m_proxy != sHostAndPort;
    m_proxy = sHostAndPort;
}

void HttpClient::setProxyUserName(const QString& sUserName)
{
    m_proxyChanged = m_proxyChanged || m_proxyUser != sUserName;
    m_proxyUser = sUserName;
}

void HttpClient::setProxyPassword(const QString& sPassword)
{
    m_proxyChanged = m_proxyChanged || m_proxyPassword != sPassword;
    m_proxyPassword = sPassword;
}

void HttpClient::clearCookies()
{
    m_manager.setCookieJar(new SessionCookieJar(&m_seenCookieValues, &m_manager));
}

QStringList HttpClient::CookieValues() const
{
    QStringList values;
    const auto* jar = dynamic_cast<const SessionCookieJar*>(m_manager.cookieJar());
    for (const QNetworkCookie& cookie : jar ? jar->cookies() : QList<QNetworkCookie>()) {
        if (!cookie.value().isEmpty())
            values << QString::fromLatin1(cookie.value());
    }
    return values;
}

QStringList HttpClient::SeenCookieValues() const
{
    QStringList values = CookieValues();
    for (const QString& value : m_seenCookieValues) {
        if (!values.contains(value))
            values << value;
    }
    return values;
}

void HttpClient::applyProxy()
{
    if (!m_proxyChanged)
        return;
    m_proxyChanged = false;
    if (m_proxy.isEmpty()) {
        m_manager.setProxy(QNetworkProxy::NoProxy);
        return;
    }
    const qsizetype colon = m_proxy.lastIndexOf(QLatin1Char(':'));
    const QString host = colon < 0 ? m_proxy : m_proxy.left(colon);
    const quint16 port = colon < 0 ? 0 : m_proxy.mid(colon + 1).toUShort();
    m_manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host, port, m_proxyUser, m_proxyPassword));
}

bool HttpClient::startGet(const QStringList& headers)
{
    return start(QByteArrayLiteral("GET"), QByteArray(), headers);
}

bool HttpClient::startPost(const QString& sBody, const QStringList& headers)
{
    return start(QByteArrayLiteral("POST"), AnsiCodePage::encode(sBody), headers);
}

bool HttpClient::start(const QByteArray& verb, const QByteArray& body, const QStringList& headers)
{
    if (m_state != StateIdle) {
        m_error = ErrorBusy;
        m_errorText = QStringLiteral("A transfer is in progress");
        return false;
    }
    const QUrl url(m_url, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        m_error = ErrorInvalidURL;
        m_errorText = QStringLiteral("Invalid URL");
        return false;
    }

    applyProxy();
    m_statusCode = 0;
    m_reply.clear();
    m_replyHeaders.clear();
    m_error = NoError;
    m_errorText.clear();
    m_verb = verb;
    m_body = body;
    m_headers = headers;
    m_origin = url;
    m_redirects = 0;
    send(url);
    if (m_timeOutMs > 0)
        m_timer.start(m_timeOutMs);
    setState(StateRequesting);
    return true;
}

void HttpClient::send(const QUrl& url)
{
    // Redirections are followed here, one request per step, so that each reply is checked alone.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (m_verb == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The client unpacks a compressed body itself, as it arrives, so that its size limit counts the
    // unpacked bytes (the network manager would unpack a body ahead of the client).
    request.setRawHeader(QByteArrayLiteral("Accept-Encoding"), QByteArray(ReplyInflater::acceptedCodings));
    for (const QString& line : std::as_const(m_headers)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        request.setRawHeader(AnsiCodePage::encode(line.left(colon).trimmed()),
                             AnsiCodePage::encode(line.mid(colon + 1).trimmed()));
    }
    if (m_verb == "GET") {
        m_transfer = m_manager.get(request);
    } else {
        auto* body = new OnceBody(m_body);
        m_transfer = m_manager.sendCustomRequest(request, m_verb, body);
        body->belongTo(m_transfer);
    }
    QNetworkReply* transfer = m_transfer;
    connect(transfer, &QNetworkReply::metaDataChanged, this, [this] {
        if (m_state == StateRequesting)
            setState(StateReceivingHeader);
        checkHeaders();
    });
    // Qt's network thread reads no further ahead of the client than this, and the client takes the
    // body as it comes. The size reaches that thread only once the transfer is handed to it: a GET
    // at once, a request with a body on the next turn of the event loop; a size set before then is
    // lost, and the network thread would read all that the server sends. So it is set once more
    // from the event queue, right behind that turn. The body to send passes through the program's
    // event queue too, after it, so the size is in force before the request is whole, and so
    // before a server that reads the request can answer it.
    transfer->setReadBufferSize(readChunk);
    QMetaObject::invokeMethod(
        transfer, [transfer] { transfer->setReadBufferSize(readChunk); }, Qt::QueuedConnection);
    m_arriving.clear();
    m_arrivingText.clear();
    m_received = 0;
    m_wireReceived = 0;
    m_inflater.reset();
    m_codingKnown = false;
    connect(transfer, &QNetworkReply::readyRead, this, [this] {
        if (m_state == StateRequesting || m_state == StateReceivingHeader)
            setState(StateReceiving);
        readBody();
    });
    connect(transfer, &QNetworkReply::downloadProgress, this, &HttpClient::Progress);
    connect(transfer, &QNetworkReply::finished, this, &HttpClient::replyFinished);
}

void HttpClient::replyFinished()
{
    QNetworkReply* transfer = m_transfer;
    if (!transfer)
        return;
    const int status = transfer->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_followRedirects && isWholeReply(transfer, status) &&
        (status == 301 || status == 302 || status == 303 || status == 307 || status == 308)) {
        const QByteArray location = transfer->rawHeader("Location");
        if (!location.isEmpty()) {
            followRedirect(transfer->url().resolved(QUrl::fromEncoded(location)), status);
            return;
        }
    }
    readBody();
    if (!m_transfer)
        return; // the rest of the body passed the limit
    m_timer.stop();
    m_url = transfer->url().toString();
    const QString cut = isWholeReply(transfer, status) ? cutShort(transfer, status) : QString();
    if (!cut.isEmpty()) {
        m_error = ErrorTransfer;
        m_errorText = cut;
    } else if (isWholeReply(transfer, status) && m_inflater && !m_inflater->Complete()) {
        m_error = ErrorTransfer;
        m_errorText = QStringLiteral("The reply's compressed body is cut short");
    } else if (isWholeReply(transfer, status)) {
        m_statusCode = status;
        m_reply = m_arriving.isEmpty() ? std::exchange(m_arrivingText, QString()) : arrivedText();
        m_arriving = QList<QByteArray>();
        m_arrivingText = QString();
        for (const auto& pair : transfer->rawHeaderPairs())
            m_replyHeaders.append(AnsiCodePage::decode(pair.first) + QStringLiteral(": ") +
                                  AnsiCodePage::decode(pair.second));
    } else {
        m_error = ErrorTransfer;
        m_errorText = transfer->errorString();
    }
    releaseReply();
    // A handler may start the next transfer or delete the client: nothing after it may assume
    // either did not happen.
    QPointer<HttpClient> self(this);
    if (m_error != NoError)
        emit Error(m_error, m_errorText);
    if (self)
        setState(StateDone);
    if (self)
        setState(StateIdle);
    if (self)
        emit TransferEnded();
}

QString HttpClient::cutShort(QNetworkReply* transfer, int nStatus) const
{
    // The network layer may end a reply whose connection dropped as if it were whole; a body of
    // an announced length has to be that long. Replies that carry no body are not counted.
    if (m_verb == "HEAD" || nStatus == 204 || nStatus == 304 || (nStatus >= 100 && nStatus < 200))
        return QString();
    bool ok = false;
    // Repeated fields are one length (checkHeaders).
    const qint64 announced = transfer->rawHeader("Content-Length").split(',').constFirst().trimmed().toLongLong(&ok);
    if (!ok || m_wireReceived >= announced)
        return QString();
    return QStringLiteral("The reply is cut short: %1 of the %2 bytes its Content-Length announced came")
        .arg(m_wireReceived)
        .arg(announced);
}

void HttpClient::checkHeaders()
{
    if (!m_transfer)
        return;
    if (!m_codingKnown) {
        m_codingKnown = true;
        const QByteArray coding = m_transfer->rawHeader("Content-Encoding");
        bool supported = true;
        m_inflater = ReplyInflater::forContentEncoding(coding, &supported);
        if (!supported) {
            endWithoutReply(ErrorTransfer,
                            QStringLiteral("The reply's Content-Encoding is not one the client reads: ") +
                                AnsiCodePage::decode(coding.left(40)));
            return;
        }
    }
    const QByteArray field = m_transfer->rawHeader("Content-Length");
    if (field.isEmpty() && !m_transfer->hasRawHeader("Content-Length"))
        return;
    // Repeated fields arrive joined by ", "; they must all be the same length.
    std::optional<qint64> length;
    for (const QByteArray& part : field.split(',')) {
        const QByteArray digits = part.trimmed();
        bool ok = !digits.isEmpty() &&
                  std::all_of(digits.cbegin(), digits.cend(), [](char c) { return c >= '0' && c <= '9'; });
        const qint64 value = ok ? digits.toLongLong(&ok) : -1;
        if (!ok || (length && *length != value)) {
            endWithoutReply(ErrorTransfer, QStringLiteral("The reply's Content-Length is not one length: ") +
                                               AnsiCodePage::decode(field.left(40)));
            return;
        }
        length = value;
    }
    if (length && *length > m_maxReplySize)
        checkSize(*length);
}

void HttpClient::readBody()
{
    QNetworkReply* transfer = m_transfer;
    if (!transfer)
        return;
    if (!m_codingKnown) {
        checkHeaders();
        if (!m_transfer)
            return;
    }
    if (m_inflater) {
        readCompressedBody();
        return;
    }
    while (transfer->bytesAvailable() > 0) {
        const qint64 available = transfer->bytesAvailable();
        if (m_received + available > m_maxReplySize) {
            checkSize(m_received + available);
            return;
        }
        // A body of an announced length is decoded as it arrives into text of that length, so that
        // its bytes and its text are never held at once; any other body is kept as bytes until it
        // is whole (it may never be).
        if (m_received == 0) {
            const qint64 announced = transfer->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > 0 && announced <= m_maxReplySize)
                m_arrivingText.reserve(qsizetype(announced));
        }
        if (m_arrivingText.capacity() > 0) {
            const QByteArray piece = transfer->read(qMin(available, readChunk));
            if (piece.isEmpty())
                break;
            m_received += piece.size();
            m_wireReceived += piece.size();
            m_arrivingText += AnsiCodePage::decode(piece);
            continue;
        }
        // The bytes fill pieces of readChunk, so that a growing body is never copied into a larger
        // buffer (which would hold it twice for a moment).
        if (m_arriving.isEmpty() || m_arriving.constLast().size() >= readChunk) {
            m_arriving.append(QByteArray());
            m_arriving.last().reserve(readChunk);
        }
        QByteArray& piece = m_arriving.last();
        const qsizetype at = piece.size();
        const qint64 wanted = qMin(available, readChunk - at);
        piece.resize(at + qsizetype(wanted));
        const qint64 read = qMax<qint64>(transfer->read(piece.data() + at, wanted), 0);
        piece.resize(at + qsizetype(read));
        m_received += read;
        m_wireReceived += read;
        if (read == 0)
            break;
    }
}

void HttpClient::readCompressedBody()
{
    // The unpacked bytes are counted against the limit as they are made, so a small body that
    // unpacks into a huge one ends the transfer once the limit is passed, at no more cost.
    qint64 passed = -1; // the size that passed the limit
    const auto keep = [this, &passed](QByteArrayView bytes) {
        if (m_received + bytes.size() > m_maxReplySize) {
            passed = m_received + bytes.size();
            return false;
        }
        for (qsizetype at = 0; at < bytes.size();) {
            if (m_arriving.isEmpty() || m_arriving.constLast().size() >= readChunk) {
                m_arriving.append(QByteArray());
                m_arriving.last().reserve(readChunk);
            }
            QByteArray& piece = m_arriving.last();
            const qsizetype n = qMin(bytes.size() - at, qsizetype(readChunk) - piece.size());
            piece.append(bytes.data() + at, n);
            at += n;
        }
        m_received += bytes.size();
        return true;
    };
    QByteArray compressed;
    while (m_transfer && m_transfer->bytesAvailable() > 0) {
        compressed = m_transfer->read(readChunk);
        if (compressed.isEmpty())
            break;
        m_wireReceived += compressed.size();
        if (!m_inflater->feed(compressed, keep)) {
            endWithoutReply(ErrorTransfer, m_inflater->ErrorText());
            return;
        }
        if (passed >= 0) {
            checkSize(passed);
            return;
        }
    }
}

QString HttpClient::arrivedText()
{
    QString text;
    text.reserve(qsizetype(m_received));
    QString part;
    for (QByteArray& piece : m_arriving) {
        AnsiCodePage::decode(piece, part);
        text += part;
        piece = QByteArray(); // the bytes go as their text comes
    }
    return text;
}

void HttpClient::checkSize(qint64 nReceived)
{
    if (m_transfer && nReceived > m_maxReplySize)
        endWithoutReply(ErrorTransfer, QStringLiteral("The reply is larger than %1 bytes").arg(m_maxReplySize));
}

bool HttpClient::mayLeadTo(const QUrl& origin, const QString& sFromScheme, const QUrl& target) const
{
    const QString scheme = target.scheme().toLower();
    if (target.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return false;
    if (sFromScheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && scheme != QLatin1String("https"))
        return false;
    const auto reaches = [&target](const QUrl& site) { return sameSite(site, target) || secureSideOf(site, target); };
    return reaches(origin) || std::any_of(m_redirectSites.cbegin(), m_redirectSites.cend(), reaches);
}

QString HttpClient::siteOf(const QUrl& url)
{
    QString site = url.scheme().toLower() + QStringLiteral("://") + url.host();
    if (url.port() >= 0)
        site += QLatin1Char(':') + QString::number(url.port());
    return site;
}

void HttpClient::followRedirect(const QUrl& target, int nStatus)
{
    const QString from = m_transfer ? m_transfer->url().scheme() : QString();
    releaseReply();
    if (!mayLeadTo(m_origin, from, target)) {
        endWithoutReply(ErrorRedirect,
                        QStringLiteral("The redirection to ") + siteOf(target) + QStringLiteral(" is not followed"));
        return;
    }
    if (++m_redirects > maxRedirects) {
        endWithoutReply(ErrorRedirect, QStringLiteral("Too many redirections"));
        return;
    }
    // As browsers do: 303, and 301 or 302 after a POST, fetch the new address with GET.
    if (nStatus == 303 || ((nStatus == 301 || nStatus == 302) && m_verb == "POST")) {
        m_verb = QByteArrayLiteral("GET");
        m_body.clear();
    }
    send(target);
}

void HttpClient::Abort()
{
    if (!m_transfer || m_state == StateIdle || m_state == StateClosing)
        return;
    if (m_transfer->isFinished()) {
        replyFinished();
        return;
    }
    endWithoutReply(ErrorAborted, QStringLiteral("Cancelled"));
}

void HttpClient::endWithoutReply(ErrorCode code, const QString& sText)
{
    m_timer.stop();
    releaseReply();
    m_statusCode = 0;
    m_reply.clear();
    m_replyHeaders.clear();
    m_error = code;
    m_errorText = sText;
    if (code != ErrorAborted)
        emit Error(code, sText);
    setState(StateClosing);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_state != StateClosing)
                return;
            QPointer<HttpClient> self(this);
            setState(StateIdle);
            if (self)
                emit TransferEnded();
        },
        Qt::QueuedConnection);
}

void HttpClient::releaseReply()
{
    QNetworkReply* transfer = m_transfer;
    m_transfer = nullptr;
    m_arriving = QList<QByteArray>();
    m_arrivingText = QString();
    m_inflater.reset();
    m_codingKnown = false;
    if (!transfer)
        return;
    transfer->disconnect(this);
    if (!transfer->isFinished()) {
        transfer->abort();
        // An aborted reply can leave its connection open while the server goes on sending; the
        // client's connections are its own, so none is kept for a later request.
        m_manager.clearConnectionCache();
    }
    transfer->deleteLater();
}

void HttpClient::setState(int nState)
{
    if (m_state == nState)
        return;
    m_state = nState;
    emit StateChanged(nState);
}
