#pragma once

#include "HttpClient.h"

#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QStringList>

// A GET or POST of a client's URL() that returns when the transfer has ended, the program's events
// being delivered meanwhile (an Abort() from an event ends it). For tests and benchmarks, which
// drive one transfer after another; the program itself never waits so.
// True when a whole reply came back: sReply is its body and *headers (when given, on the way in the
// request's header lines) its header lines. False with sReply "" otherwise (see
// HttpClient::LastError()).
namespace WaitedTransfer {

// Whether the client is idle again (false when it was destroyed meanwhile).
inline bool waitForEnd(HttpClient& client)
{
    QPointer<HttpClient> alive(&client);
    QEventLoop loop;
    QObject::connect(&client, &HttpClient::TransferEnded, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QObject::destroyed, &loop, &QEventLoop::quit);
    while (alive && client.Busy())
        loop.exec();
    return !alive.isNull();
}

inline bool ended(HttpClient& client, QString& sReply, QStringList* headers)
{
    if (!waitForEnd(client) || client.LastError() != HttpClient::NoError)
        return false;
    sReply = client.Reply();
    if (headers)
        *headers = client.ReplyHeaders();
    return true;
}

inline bool Get(HttpClient& client, QString& sReply, QStringList* headers = nullptr)
{
    sReply.clear();
    return client.startGet(headers ? *headers : QStringList()) && ended(client, sReply, headers);
}

inline bool Post(HttpClient& client, QString& sReply, const QString& sBody, QStringList* headers = nullptr)
{
    sReply.clear();
    return client.startPost(sBody, headers ? *headers : QStringList()) && ended(client, sReply, headers);
}

} // namespace WaitedTransfer
