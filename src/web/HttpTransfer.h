#pragma once

#include <QString>
#include <QStringList>

#include <qcorotask.h>

class HttpClient;

// The client's asynchronous GET and POST as steps a coroutine waits for: a run written step by
// step (request, wait for the reply, go on) that never blocks the program's event loop, so a
// dialog opened meanwhile does not hold it and another run goes on beside it.
//
// Each starts a transfer of the client's URL (as startGet/startPost) and resumes the awaiting
// coroutine from the event loop once the transfer has ended: true when a whole reply came back
// (HttpClient::Reply(), StatusCode(), ReplyHeaders() then hold it), false after a failure, an
// abort or a request that could not start (HttpClient::LastError()). The client must live until
// the coroutine has resumed: its owner ends the transfer (Abort) and waits for the run to end
// before it lets the client go.
namespace HttpTransfer {

QCoro::Task<bool> get(HttpClient& client, QStringList headers = QStringList());
QCoro::Task<bool> post(HttpClient& client, QString sBody, QStringList headers = QStringList());

} // namespace HttpTransfer
