#pragma once

#include "SimHeaders.h"

#include <QByteArray>
#include <QString>

// What a handler answers: status, header fields and body bytes. The server adds Content-Length
// and Connection itself; a handler that sets "Connection: close" has the connection closed after
// the answer.
struct SimResponse
{
    int status = 200;
    SimHeaders headers;
    QByteArray body;

    SimResponse() = default;
    // A page with the status; the Content-Type is set when one is given.
    explicit SimResponse(int status, const QByteArray& body = QByteArray(),
                         const QString& contentType = QStringLiteral("text/html"));

    // A redirection to the location, with a body when one is given (302 answers may carry a page).
    static SimResponse redirect(const QString& location, const QByteArray& body = QByteArray(), int status = 302);
    // The server's page for a path no route serves.
    static SimResponse notFound(const QString& path);

    // The status line and header fields, ending with the blank line. Content-Length is the length
    // of the whole body, also when only part of it will be sent.
    QByteArray head(bool keepAlive) const;

    static QByteArray reasonPhrase(int status);
};
