#pragma once

#include "SimFault.h"
#include "SimResponse.h"

#include <QByteArray>
#include <QObject>

class QTcpSocket;
class SimServer;

// One client connection of the server: reads requests one after the other (keep-alive, bodies by
// Content-Length), hands each to the server and writes its answer as the route's fault shapes it.
// A request read while the previous one is still being answered waits in the buffer.
class SimConnection : public QObject
{
    Q_OBJECT

public:
    SimConnection(QTcpSocket* socket, int id, SimServer& server);

    int id() const { return m_id; }

    // Answers the request last handed to the server (once per request).
    void respond(const SimResponse& response, const SimFault& fault);

private:
    enum State {
        Reading,   // waiting for (the rest of) a request
        Answering, // a request is with the server or waits for its delay
        Stalled,   // hung or stalled by a fault: nothing more is read or sent
        Closing    // closed by the server, waiting for the socket to end
    };

    void readAvailable();
    // Writes more of a streamed body while the socket's buffer is low.
    void pump();
    void processBuffer();
    void act(const SimResponse& response, const SimFault& fault);
    // The answer's head and part of a longer body, then the connection dropped (SimFault::CutShort).
    void cutShort(const SimResponse& response, const SimFault& fault);
    bool send(const QByteArray& bytes);
    void refuse(int status);
    void closeSocket();
    void socketClosed();

    QTcpSocket* m_socket;
    SimServer& m_server;
    int m_id;
    QByteArray m_buffer;
    State m_state = Reading;
    bool m_keepAlive = true;
    bool m_headRequest = false;
    bool m_requestPending = false;
    bool m_processing = false;
    bool m_closed = false;
    qint64 m_streamLeft = 0; // bytes of a streamed body still to send; -1: chunks without end
};
