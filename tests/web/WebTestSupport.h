#pragma once

#include "TestPreferences.h"

#include "Globals.h"
#include "RegistryAPI.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

#include <zlib.h>

// A compression bomb: `mib` MiB of zeros as one gzip member of about a thousandth of that. The
// compressed form of a MiB of zeros repeats once the window is full of zeros, so only two MiB are
// compressed; the trailer holds the checksum and the length of all the zeros.
inline QByteArray gzipBomb(int mib)
{
    const QByteArray zeros(1024 * 1024, '\0');
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 9, Z_RLE);
    QByteArray buffer(64 * 1024, '\0');
    const auto run = [&](const QByteArray& in, int flush) {
        QByteArray out;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            deflate(&z, flush);
            out.append(buffer.constData(), buffer.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
        return out;
    };
    QByteArray bomb = run(zeros, Z_FULL_FLUSH);
    const QByteArray next = run(zeros, Z_FULL_FLUSH);
    for (int i = 1; i < mib; ++i)
        bomb += next;
    bomb += run(QByteArray(), Z_FINISH).chopped(8);
    deflateEnd(&z);
    const uLong oneMib = crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(zeros.size()));
    uLong crc = oneMib;
    for (int i = 1; i < mib; ++i)
        crc = crc32_combine(crc, oneMib, z_off_t(zeros.size()));
    const quint32 trailer[2] = {quint32(crc), quint32(qint64(mib) * zeros.size())};
    for (quint32 word : trailer) {
        for (int shift = 0; shift < 32; shift += 8)
            bomb += char((word >> shift) & 0xff);
    }
    return bomb;
}

// Sets a value of the registry key Preference (creating the key).
// A port on loopback where nothing listens.
inline quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

// A web proxy on loopback that wants a Basic login: a request without "Proxy-Authorization" gets
// 407, one with it gets 200 and the text "via proxy". It keeps the head of every request, so a test
// sees the absolute request target and the login the client sent.
class ProxyStub : public QObject
{
public:
    ProxyStub()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                socket->setParent(this);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
            }
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> heads;

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        for (qsizetype end = buffer.indexOf("\r\n\r\n"); end >= 0; end = buffer.indexOf("\r\n\r\n")) {
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            heads.append(head);
            if (!head.toLower().contains("\r\nproxy-authorization:")) {
                socket->write("HTTP/1.1 407 Proxy Authentication Required\r\n"
                              "Proxy-Authenticate: Basic realm=\"stub\"\r\nContent-Length: 0\r\n\r\n");
            } else {
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 9\r\n\r\nvia proxy");
            }
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};
