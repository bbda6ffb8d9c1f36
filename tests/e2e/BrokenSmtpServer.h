#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

// A mail server that goes wrong on every connection: it says nothing (the sender waits for its
// greeting), it drops the connection at once, it answers a line that is no SMTP reply, or it
// refuses the login that it asks for.
class BrokenSmtpServer : public QTcpServer
{
public:
    enum class Fault { Silent, Drop, Garbage, RefuseLogin };

    explicit BrokenSmtpServer(Fault fault) : m_fault(fault)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                socket->setParent(this);
                if (m_fault == Fault::Drop)
                    socket->abort();
                else if (m_fault == Fault::Garbage)
                    socket->write("<<<\x01 this is no mail server\r\n");
                else if (m_fault == Fault::RefuseLogin)
                    refuseLogin(socket);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }

private:
    // The greeting, then one reply for each line the sender writes: EHLO, AUTH LOGIN, the user
    // name, the password.
    static void refuseLogin(QTcpSocket* socket)
    {
        socket->write("220 localhost ESMTP\r\n");
        auto replies = std::make_shared<QList<QByteArray>>(
            QList<QByteArray>{"250-localhost\r\n250 AUTH LOGIN\r\n", "334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n",
                              "535 5.7.8 Authentication credentials invalid\r\n"});
        connect(socket, &QTcpSocket::readyRead, socket, [socket, replies] {
            while (socket->canReadLine()) {
                socket->readLine();
                if (!replies->isEmpty())
                    socket->write(replies->takeFirst());
            }
        });
    }

    Fault m_fault;
};
