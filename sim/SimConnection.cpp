/*
 * Runs one HTTP connection as a small state machine. Incoming bytes collect in a buffer;
 * processBuffer() cuts one complete request off it, hands it to the server and waits in Answering
 * until respond() brings the answer. act() then writes the answer or plays the fault, and either
 * goes back to Reading for the next buffered request, stalls, or closes. The ways a connection can
 * end meet in socketClosed(), which tells the server once and also ends a request still counted as
 * running.
 */
#include "SimConnection.h"

#include "SimRequest.h"
#include "SimServer.h"

#include <QTcpSocket>
#include <QTimer>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace {
constexpr qsizetype maxHeadSize = 64 * 1024;
constexpr qint64 maxBodySize = 64 * 1024 * 1024;
// The head with its Content-Length field replaced by the given fields (a wrong length, two of
// them, or Transfer-Encoding).
QByteArray withLength(const QByteArray& head, const QList<QByteArray>& fields)
{
    // Splitting at '\n' leaves the '\r' on each line, so the blank line that ends a head is "\r"
    // and is kept; only the empty piece after the last '\n' is dropped.
    QList<QByteArray> lines = head.split('\n');
    QByteArray result;
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        // The new fields go where the old one stood, so a head without this line gets none of
        // them.
        if (line.startsWith("Content-Length:")) {
            for (const QByteArray& field : fields)
                result += field + "\r\n";
        } else {
            result += line + '\n';
        }
    }
    return result;
}

// Drops the connection with a reset (RST), as a server that fails mid-answer does: the socket
// lingers for no time, so closing it discards the connection.
void resetConnection(QTcpSocket& socket)
{
    // Lingering is switched on with a time of 0 seconds. It has to be set before abort(), since it
    // takes effect when the socket closes.
    const linger none{1, 0};
#ifdef Q_OS_WIN
    const auto descriptor = SOCKET(socket.socketDescriptor());
#else
    const int descriptor = int(socket.socketDescriptor());
#endif
    ::setsockopt(descriptor, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&none), sizeof none);
    socket.abort();
}

} // namespace

SimConnection::SimConnection(QTcpSocket* socket, int id, SimServer& server)
    : QObject(&server), m_socket(socket), m_server(server), m_id(id)
{
    // The connection owns the socket and is itself a child of the server, so deleting the server
    // ends both.
    m_socket->setParent(this);
    // Turns off the delay that gathers small writes, so short answers and pieces leave at once.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QTcpSocket::readyRead, this, &SimConnection::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &SimConnection::socketClosed);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &SimConnection::pump);
    // A client that resets the connection while a body streams to it ends it as well.
    // A peer that has gone is gone at once: Qt would otherwise keep the socket closing until the
    // streamed bytes still buffered for it fail to send.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError && m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->abort();
        // abort() above may already have led to socketClosed() through the disconnected signal;
        // m_closed makes the second call do nothing.
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            socketClosed();
    });
    // The client may have sent its request, or gone, before the signals were connected.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        QMetaObject::invokeMethod(this, &SimConnection::socketClosed, Qt::QueuedConnection);
    else if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &SimConnection::readAvailable, Qt::QueuedConnection);
}

void SimConnection::respond(const SimResponse& response, const SimFault& fault)
{
    // The timer is bound to this object, so it does not fire once the connection is deleted. The
    // lambda holds copies because the caller's response and fault may be gone by then.
    if (fault.delayMs > 0)
        QTimer::singleShot(fault.delayMs, this, [this, response, fault] { act(response, fault); });
    else
        act(response, fault);
}

void SimConnection::readAvailable()
{
    if (m_state == Stalled || m_state == Closing) {
        m_socket->readAll(); // a stalled or closing connection ignores what else arrives
        return;
    }
    m_buffer += m_socket->readAll();
    processBuffer();
}

void SimConnection::processBuffer()
{
    // The server may answer inside handleRequest(), and act() then calls this method again. The
    // inner call returns here and the outer loop takes the next request, so many requests in one
    // buffer do not nest.
    if (m_processing)
        return;
    m_processing = true;
    while (m_state == Reading && !m_closed) {
        const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
        if (headEnd < 0) {
            // Without the end of a head the buffer may grow only this far; below the limit the
            // loop just waits for more bytes.
            if (m_buffer.size() > maxHeadSize)
                refuse(400);
            break;
        }
        SimRequest request;
        // The size is tested again because an oversized head can arrive together with its end.
        if (headEnd > maxHeadSize || !SimRequest::parseHead(m_buffer.left(headEnd), request)) {
            refuse(400);
            break;
        }
        if (request.headers.contains(QStringLiteral("Transfer-Encoding"))) {
            refuse(501); // request bodies come with a Content-Length
            break;
        }
        // A request without Content-Length has no body.
        qint64 length = 0;
        if (request.headers.contains(QStringLiteral("Content-Length"))) {
            bool ok = false;
            length = request.header(QStringLiteral("Content-Length")).toLongLong(&ok);
            // Judged by the announced length, so a body that is too large is refused before it is
            // collected.
            if (!ok || length < 0 || length > maxBodySize) {
                refuse(400);
                break;
            }
        }
        const qsizetype bodyStart = headEnd + 4;
        // Nothing has been taken from the buffer yet; the head is parsed afresh when more bytes
        // arrive.
        if (m_buffer.size() - bodyStart < length)
            break; // the rest of the body is still on its way
        request.body = m_buffer.mid(bodyStart, length);
        // Only this request goes: with the head's end at 100 and a length of 20, the body starts
        // at 104 and 124 bytes are removed. What follows is the next request.
        m_buffer.remove(0, bodyStart + length);
        request.receivedAt = QDateTime::currentDateTime();
        request.connectionId = m_id;
        m_keepAlive = request.keepAlive();
        m_headRequest = request.method == QLatin1String("HEAD");
        // Must be set before the server is called, as act() drops an answer that comes in any
        // other state.
        m_state = Answering;
        m_requestPending = true;
        m_server.handleRequest(*this, std::move(request));
    }
    m_processing = false;
}

void SimConnection::act(const SimResponse& response, const SimFault& fault)
{
    // A delayed answer can find that the client has gone meanwhile.
    if (m_closed || m_state != Answering)
        return;
    const bool keepAlive =
        m_keepAlive && response.headers.value(QStringLiteral("Connection")).compare(u"close", Qt::CaseInsensitive) != 0;
    switch (fault.action) {
    // The request stays pending through a hang or stall, so the server hears of its end only from
    // socketClosed().
    case SimFault::Hang:
        m_state = Stalled;
        return;
    case SimFault::Close:
        closeSocket();
        return;
    case SimFault::PartialThenStall:
        m_state = Stalled;
        // The head is that of the whole response, while at most partialBytes of the body follow
        // it.
        send(response.head(keepAlive) + response.body.left(qMax(0, fault.partialBytes)));
        return;
    case SimFault::EndlessChunked:
    case SimFault::StreamBody: {
        m_state = Stalled;
        const bool chunked = fault.action == SimFault::EndlessChunked;
        const QByteArray length = chunked ? QByteArray("Transfer-Encoding: chunked")
                                          : "Content-Length: " + QByteArray::number(fault.streamBytes);
        // Other answers leave this at 0, so pump() does nothing when their bytes are written.
        m_streamLeft = chunked ? -1 : fault.streamBytes;
        if (send(withLength(response.head(false), {length})))
            pump();
        return;
    }
    case SimFault::CutShort:
        cutShort(response, fault);
        return;
    case SimFault::Answer:
        break;
    }
    const bool lengthsReplaced = !fault.contentLengths.isEmpty();
    // With replaced lengths the client cannot tell where the answer ends, so the connection is not
    // kept.
    QByteArray head = response.head(keepAlive && !lengthsReplaced);
    if (lengthsReplaced) {
        QList<QByteArray> fields;
        for (const QByteArray& value : fault.contentLengths)
            fields.append("Content-Length: " + value);
        head = withLength(head, fields);
    }
    if (!send(head + (m_headRequest ? QByteArray() : response.body)))
        return;
    if (lengthsReplaced) {
        // Cleared before closing, or socketClosed() would report the end of the same request a
        // second time.
        m_requestPending = false;
        m_server.requestEnded();
        closeSocket();
        return;
    }
    m_requestPending = false;
    m_server.requestEnded();
    if (!keepAlive) {
        closeSocket();
        return;
    }
    m_state = Reading;
    processBuffer();
}

void SimConnection::cutShort(const SimResponse& response, const SimFault& fault)
{
    m_state = Stalled;
    // A streamBytes of 0 or less chooses chunks; otherwise it is the announced length and should
    // exceed partialBytes for the body to fall short.
    const bool chunked = fault.streamBytes <= 0;
    const QByteArray length =
        chunked ? QByteArray("Transfer-Encoding: chunked") : "Content-Length: " + QByteArray::number(fault.streamBytes);
    const QByteArray filler(qMax(0, fault.partialBytes), 'x');
    QByteArray bytes = withLength(response.head(false), {length});
    if (chunked) {
        // 10000 bytes make chunks of 4096, 4096 and 1808, with the sizes written in hex as 1000,
        // 1000 and 710. The closing chunk of size 0 is left out, so the body stays unfinished.
        for (qsizetype at = 0; at < filler.size(); at += 4096) {
            const QByteArray piece = filler.mid(at, 4096);
            bytes += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
    } else {
        bytes += filler;
    }
    if (!send(bytes))
        return;
    // Everything written reaches the client before the connection goes.
    const auto drop = [this, reset = fault.reset] {
        // Called after each write; it waits until the socket's buffer is empty.
        if (m_closed || m_socket->bytesToWrite() > 0)
            return;
        // Cuts the signals to this object first, so neither this lambda nor the close handlers run
        // again; socketClosed() is therefore called by hand below.
        m_socket->disconnect(this, nullptr);
        if (reset) {
            resetConnection(*m_socket);
        } else {
            m_socket->disconnectFromHost();
        }
        socketClosed();
    };
    connect(m_socket, &QTcpSocket::bytesWritten, this, drop);
    m_socket->flush();
    // flush() may have written everything already, with no further bytesWritten to wait for; this
    // call covers that case.
    QMetaObject::invokeMethod(this, drop, Qt::QueuedConnection);
}

void SimConnection::pump()
{
    constexpr qint64 piece = 64 * 1024;
    static const QByteArray filler(piece, 'x');
    static const QByteArray chunk = QByteArray::number(piece, 16) + "\r\n" + filler + "\r\n";
    // Fills the socket up to about 256 KiB and stops; bytesWritten calls it again as the client
    // reads. A stream of 100000 bytes goes out as 65536 and 34464. A negative m_streamLeft is
    // never counted down, so it runs until the connection ends.
    while (!m_closed && m_streamLeft != 0 && m_socket->bytesToWrite() < 4 * piece) {
        if (m_streamLeft < 0) {
            if (!send(chunk))
                return;
            continue;
        }
        const qint64 size = qMin(piece, m_streamLeft);
        if (!send(filler.left(size)))
            return;
        m_streamLeft -= size;
    }
}

bool SimConnection::send(const QByteArray& bytes)
{
    // A short or failed write ends the connection here. After false the caller must simply return,
    // since socketClosed() has already run.
    if (m_socket->write(bytes) == bytes.size())
        return true;
    m_socket->abort();
    socketClosed();
    return false;
}

void SimConnection::refuse(int status)
{
    const SimResponse response(status, SimResponse::reasonPhrase(status), QStringLiteral("text/plain"));
    if (send(response.head(false) + response.body))
        closeSocket();
}

void SimConnection::closeSocket()
{
    // Set first, because the disconnect can finish within the call.
    m_state = Closing;
    m_socket->disconnectFromHost(); // sends what is buffered, then ends with socketClosed()
}

void SimConnection::socketClosed()
{
    if (m_closed)
        return;
    m_closed = true;
    m_state = Closing;
    if (m_requestPending) {
        m_requestPending = false;
        m_server.requestEnded();
    }
    // Kept last: nothing of this object is used after the server has been told.
    m_server.connectionClosed(this);
}
