/*
 * Turns the head of an HTTP request into a SimRequest and reads single items out of its query or
 * form body. The path is decoded at once, but the query stays encoded until formItem() has split
 * it, so an encoded "&" or "=" inside a value does not break the pairs.
 */
#include "SimRequest.h"

#include <QUrl>

namespace {

QByteArray decodeFormPart(QByteArray part)
{
    // Has to come before the percent decoding: "a+b%2Bc" gives "a b+c", while the other order
    // would lose the real plus sign.
    part.replace('+', ' ');
    return QByteArray::fromPercentEncoding(part);
}

} // namespace

QByteArray SimRequest::queryItem(const QString& name) const
{
    return formItem(query.toLatin1(), name);
}

QByteArray SimRequest::formItem(const QByteArray& pairs, const QString& name)
{
    const QByteArray wanted = name.toUtf8();
    const QList<QByteArray> items = pairs.split('&');
    for (const QByteArray& item : items) {
        const qsizetype equals = item.indexOf('=');
        const QByteArray key = decodeFormPart(equals < 0 ? item : item.left(equals));
        // The first item with the name wins, and the case of the name counts. An item without "="
        // gives the same empty result as a missing one.
        if (key == wanted)
            return equals < 0 ? QByteArray() : decodeFormPart(item.mid(equals + 1));
    }
    return QByteArray();
}

bool SimRequest::keepAlive() const
{
    const QString connection = header(QStringLiteral("Connection"));
    // HTTP/1.0 closes unless the client asks to keep the connection; HTTP/1.1 keeps it unless the
    // client asks to close.
    if (version == QLatin1String("HTTP/1.0"))
        return connection.compare(QLatin1String("keep-alive"), Qt::CaseInsensitive) == 0;
    return connection.compare(QLatin1String("close"), Qt::CaseInsensitive) != 0;
}

// Fills the request as it goes, so after false it may be partly set. Header fields are appended,
// which calls for a fresh request each time.
bool SimRequest::parseHead(const QByteArray& head, SimRequest& request)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }

    const QList<QByteArray> parts = lines.value(0).split(' ');
    if (parts.size() != 3 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return false;
    if (parts.at(2) != "HTTP/1.1" && parts.at(2) != "HTTP/1.0")
        return false;
    request.method = QString::fromLatin1(parts.at(0));
    request.target = QString::fromLatin1(parts.at(1));
    request.version = QString::fromLatin1(parts.at(2));

    // The absolute form ("http://host/path?query") is what a client sends to a proxy.
    QByteArray target = parts.at(1);
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const QUrl url = QUrl::fromEncoded(target);
        if (!url.isValid())
            return false;
        target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (url.hasQuery())
            target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    }
    if (!target.startsWith('/'))
        return false;
    const qsizetype question = target.indexOf('?');
    // Cut at the "?" before decoding, so an encoded %3F stays part of the path.
    request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(question < 0 ? target : target.left(question)));
    request.query = question < 0 ? QString() : QString::fromLatin1(target.mid(question + 1));

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines.at(i);
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon or with nothing before it. Only the first colon
        // separates, so a value such as a host with a port stays whole.
        if (colon <= 0)
            return false;
        request.headers.add(QString::fromLatin1(line.left(colon).trimmed()),
                            QString::fromLatin1(line.mid(colon + 1).trimmed()));
    }
    return true;
}
