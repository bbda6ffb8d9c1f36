#pragma once

#include "TestEnvironment.h"

#include <QByteArray>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

// The real mail server: python3 -m aiosmtpd with the test handler, which requires AUTH LOGIN and
// prints every accepted mail as a JSON line.
class AiosmtpdServer
{
public:
    // The one login the server takes.
    static inline const QString user = QStringLiteral("reports@example.test");
    static inline const QString password = QStringLiteral("s3cret-P@ss");

    // A file of tests/services/fixtures.
    static QString fixture(const QString& name)
    {
        return TestEnvironment::sourceDir() + QStringLiteral("/tests/services/fixtures/") + name;
    }

    // The server takes the login given (by default the one above), compared as its UTF-8 bytes.
    explicit AiosmtpdServer(bool tls, const QString& sUser = user, const QString& sPassword = password)
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        m_port = probe.serverPort();
        probe.close();

        QStringList arguments{QStringLiteral("-m"), QStringLiteral("aiosmtpd"),
                              QStringLiteral("-n"), QStringLiteral("-d"),
                              QStringLiteral("-l"), QStringLiteral("127.0.0.1:%1").arg(m_port)};
        if (tls) {
            arguments << QStringLiteral("--tlscert") << fixture(QStringLiteral("smtp-test-cert.pem"))
                      << QStringLiteral("--tlskey") << fixture(QStringLiteral("smtp-test-key.pem"));
        }
        arguments << QStringLiteral("-c") << QStringLiteral("smtp_auth_handler.AuthHandler") << sUser << sPassword;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PYTHONPATH"),
                           TestEnvironment::sourceDir() + QStringLiteral("/tests/services"));
        environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1")); // no cache in the sources
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
        QVERIFY2(m_process.waitForStarted(), "python3 does not start");
        QTRY_VERIFY2_WITH_TIMEOUT(readErrors().contains("Server is listening"), m_errors.constData(), 15000);
    }

    ~AiosmtpdServer()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    quint16 port() const { return m_port; }

    // The mails received so far.
    QList<QJsonObject> mails()
    {
        m_output += m_process.readAllStandardOutput();
        QList<QJsonObject> result;
        for (const QByteArray& line : m_output.split('\n')) {
            if (!line.trimmed().isEmpty())
                result.append(QJsonDocument::fromJson(line).object());
        }
        return result;
    }

private:
    const QByteArray& readErrors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }

    QProcess m_process;
    quint16 m_port = 0;
    QByteArray m_output;
    QByteArray m_errors;
};
