#pragma once

#include "SimHeaders.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One HTTP request as the simulator received it; the request log keeps these.
struct SimRequest
{
    QString method;  // as sent ("GET", "POST", ...)
    QString target;  // the request target as sent, query included
    QString path;    // the target's path, percent-decoded (UTF-8)
    QString query;   // the text after "?", as sent ("" when there is none)
    QString version; // "HTTP/1.1" or "HTTP/1.0"
    SimHeaders headers;
    QByteArray body;
    QDateTime receivedAt;
    int connectionId = 0; // the same number for every request of one connection

    QString header(const QString& name) const { return headers.value(name); }

    // The value of a query item with "+" read as a space and %XX sequences decoded, as bytes:
    // the party reading it decides on their code page. Empty when the item is missing.
    QByteArray queryItem(const QString& name) const;
    // The same of a form body ("name=value&..." as a POST sends it).
    QByteArray bodyItem(const QString& name) const { return formItem(body, name); }
    // The item of a text of "name=value" pairs joined by "&", decoded as above.
    static QByteArray formItem(const QByteArray& pairs, const QString& name);

    // Whether the client lets the connection stay open after the answer.
    bool keepAlive() const;

    // Reads the request line and header fields of a head (without its blank line). False when the
    // head is not an HTTP/1.x request.
    static bool parseHead(const QByteArray& head, SimRequest& request);
};
