#pragma once

#include <QByteArray>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>

// An HTTPS server on loopback with a certificate made for it when it starts (openssl, a key and a
// self-signed certificate for 127.0.0.1 that nothing trusts unless a test adds it to the trusted
// ones). Every request it reads gets the same answer.
class TlsTestServer : public QObject
{
public:
    // Makes the certificate in the folder and listens; false (with error()) when it cannot.
    bool start(const QString& folder, const QByteArray& answer);
    QString url(const QString& path) const;
    QSslCertificate certificate() const { return m_certificate; }
    QString error() const { return m_error; }
    int handshakes() const { return m_handshakes; }
    int requests() const { return m_requests; }

private:
    QSslServer m_server;
    QSslCertificate m_certificate;
    QByteArray m_answer;
    QString m_error;
    int m_handshakes = 0;
    int m_requests = 0;
};
