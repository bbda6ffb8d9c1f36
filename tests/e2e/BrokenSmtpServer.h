#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

// A mail server that goes wrong on every connection: it says nothing (the sender waits for its
// greeting), it drops the connection at once, it answers a line that is no SMTP reply, or it
// refuses the login that it asks for; or a slow one that takes every mail, each reply a while
// after the line it answers (the subjects of the mails it took are kept, in order).
class BrokenSmtpServer : public QTcpServer
{
public:
    enum class Fault { Silent, Drop, Garbage, RefuseLogin, Slow };

    static constexpr int slowReplyMs = 250;
    QStringList subjects;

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
                else if (m_fault == Fault::Slow)
                    takeSlowly(socket);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }

private:
    // A whole dialogue with a login, every reply late.
    void takeSlowly(QTcpSocket* socket)
    {
        const auto reply = [socket](const QByteArray& text) {
            QTimer::singleShot(slowReplyMs, socket, [socket, text] { socket->write(text); });
        };
        reply("220 localhost ESMTP\r\n");
        auto inData = std::make_shared<bool>(false);
        auto loginLines = std::make_shared<int>(0);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, reply, inData, loginLines] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine();
                if (*inData) {
                    if (line.startsWith("Subject: "))
                        subjects << QString::fromUtf8(line.mid(9).trimmed());
                    if (line == ".\r\n") {
                        *inData = false;
                        reply("250 OK\r\n");
                    }
                    continue;
                }
                const QByteArray command = line.left(4).toUpper();
                if (*loginLines > 0) {
                    reply(--*loginLines > 0 ? "334 UGFzc3dvcmQ6\r\n" : "235 Authenticated\r\n");
                } else if (command == "EHLO") {
                    reply("250-localhost\r\n250 AUTH LOGIN\r\n");
                } else if (command == "AUTH") {
                    *loginLines = 2;
                    reply("334 VXNlcm5hbWU6\r\n");
                } else if (command == "DATA") {
                    *inData = true;
                    reply("354 go on\r\n");
                } else if (command == "QUIT") {
                    reply("221 bye\r\n");
                } else {
                    reply("250 OK\r\n");
                }
            }
        });
    }

    // The greeting, then one reply for each line the sender writes: EHLO, AUTH LOGIN, the user
    // name, the password, QUIT.
    static void refuseLogin(QTcpSocket* socket)
    {
        socket->write("220 localhost ESMTP\r\n");
        auto replies = std::make_shared<QList<QByteArray>>(
            QList<QByteArray>{"250-localhost\r\n250 AUTH LOGIN\r\n", "334 VXNlcm5hbWU6\r\n", "334 UGFzc3dvcmQ6\r\n",
                              "535 5.7.8 Authentication credentials invalid\r\n", "221 bye\r\n"});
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
