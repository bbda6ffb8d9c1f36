/*
 * Runs a small TLS server that counts handshakes and requests and closes each connection after its
 * one answer. start() must succeed before url() is of use, since the port is known only once the
 * server listens.
 */
#include "TlsTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

bool TlsTestServer::start(const QString& folder, const QByteArray& answer)
{
    m_answer = answer;
    const QString keyPath = folder + QStringLiteral("/test.key");
    const QString certPath = folder + QStringLiteral("/test.crt");
    QProcess openssl;
    // "-nodes" leaves the key without a passphrase, so it can be read below without one. The
    // address stands in subjectAltName because clients match an IP host against that.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certPath, QStringLiteral("-days"),
                   QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
    // An openssl that cannot be started ends here too; errorString() then tells why, as there is
    // no error output.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl: ") + QString::fromLocal8Bit(openssl.readAllStandardError()) +
                  openssl.errorString();
        return false;
    }
    QFile keyFile(keyPath);
    QFile certFile(certPath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("the certificate files cannot be read");
        return false;
    }
    m_certificate = QSslCertificate(&certFile);
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(m_certificate);
    tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec));
    m_server.setSslConfiguration(tls);
    // Counted when a handshake starts, so one the client breaks off over the certificate raises
    // this count but not m_requests.
    connect(&m_server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_handshakes; });
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // Peeking leaves a partial request in the buffer: after "GET / HTTP/1.1\r\n" alone
                // nothing is answered, and the next readyRead sees the whole head. A body is not
                // waited for.
                if (!socket->peek(65536).contains("\r\n\r\n"))
                    return;
                socket->readAll();
                ++m_requests;
                socket->write(m_answer);
                // Closes only after the pending answer is written.
                socket->disconnectFromHost();
            });
        }
    });
    // No port is given, so the system picks a free one.
    if (!m_server.listen(QHostAddress::LocalHost)) {
        m_error = m_server.errorString();
        return false;
    }
    return true;
}

QString TlsTestServer::url(const QString& path) const
{
    return QStringLiteral("https://127.0.0.1:") + QString::number(m_server.serverPort()) + path;
}
