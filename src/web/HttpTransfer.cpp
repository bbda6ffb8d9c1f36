#include "HttpTransfer.h"

#include "HttpClient.h"

#include <qcorosignal.h>

namespace {

// Waits for the end of the transfer the client has just started. The end is delivered through
// the event loop (a queued connection), never from inside the call that ended it (an Abort()).
QCoro::Task<bool> ended(HttpClient& client)
{
    if (client.Busy())
        co_await qCoro(&client, &HttpClient::TransferEnded);
    co_return client.LastError() == HttpClient::NoError;
}

} // namespace

namespace HttpTransfer {

QCoro::Task<bool> get(HttpClient& client, QStringList headers)
{
    if (!client.startGet(headers))
        co_return false;
    co_return co_await ended(client);
}

QCoro::Task<bool> post(HttpClient& client, QString sBody, QStringList headers)
{
    if (!client.startPost(sBody, headers))
        co_return false;
    co_return co_await ended(client);
}

} // namespace HttpTransfer
