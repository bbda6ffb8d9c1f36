/*
 * Builds the simulated server's answers and writes their status line and header fields as bytes.
 * The constructor and the two factories fill status, headers and body, which callers may still
 * change until head() turns them into text. head() does not include the body, so the sender has to
 * add those bytes after it.
 */
#include "SimResponse.h"

SimResponse::SimResponse(int status, const QByteArray& body, const QString& contentType) : status(status), body(body)
{
    // An empty contentType leaves the field out instead of sending it without a value.
    if (!contentType.isEmpty())
        headers.set(QStringLiteral("Content-Type"), contentType);
}

SimResponse SimResponse::redirect(const QString& location, const QByteArray& body, int status)
{
    SimResponse response(status, body, body.isEmpty() ? QString() : QStringLiteral("text/html"));
    response.headers.set(QStringLiteral("Location"), location);
    return response;
}

SimResponse SimResponse::notFound(const QString& path)
{
    // The path goes into HTML, so it is escaped to appear as text.
    const QByteArray page = "<html><head><title>404 Not Found</title></head><body><h1>Not Found</h1>"
                            "<p>The requested URL " +
                            path.toHtmlEscaped().toUtf8() + " was not found on this server.</p></body></html>";
    return SimResponse(404, page);
}

QByteArray SimResponse::head(bool keepAlive) const
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto& field : headers.fields()) {
        // Both fields are written below from body.size() and keepAlive. A handler's own value is
        // skipped, in whatever letter case, so that neither field appears twice.
        if (field.first.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0 ||
            field.first.compare(QLatin1String("Connection"), Qt::CaseInsensitive) == 0)
            continue;
        bytes += field.first.toLatin1() + ": " + field.second.toLatin1() + "\r\n";
    }
    bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    bytes += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    bytes += "\r\n";
    return bytes;
}

QByteArray SimResponse::reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 307:
        return "Temporary Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "Payload Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    // A status not listed still gets a phrase: 418 gives "HTTP/1.1 418 Status".
    default:
        return "Status";
    }
}
