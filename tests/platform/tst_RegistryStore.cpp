#include "Folders.h"
#include "RegistryStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

class tst_RegistryStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    const QString key = QStringLiteral("Software\\Orvo Tandell\\Vantric Quorlen Pelmar V3\\Preference");

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void keysMustBeCreatedBeforeValuesGoIn()
    {
        QVERIFY(!RegistryStore::keyExists(key));
        QVERIFY(!RegistryStore::setValue(key, u"TimeOut"_qs, u"25"_qs));
        QVERIFY(!RegistryStore::value(key, u"TimeOut"_qs));

        bool existed = true;
        QVERIFY(RegistryStore::createKey(key, &existed));
        QVERIFY(!existed);
        QVERIFY(RegistryStore::keyExists(key));
        QVERIFY(RegistryStore::keyExists(u"Software\\Orvo Tandell"_qs)); // parents are created too
        QVERIFY(RegistryStore::createKey(key, &existed));
        QVERIFY(existed);

        QVERIFY(RegistryStore::setValue(key, u"TimeOut"_qs, u"25"_qs));
        QCOMPARE(RegistryStore::value(key, u"TimeOut"_qs)->toString(), u"25"_qs);
    }

    void namesMatchWithoutRegardToCase()
    {
        QVERIFY(RegistryStore::createKey(key));
        QVERIFY(RegistryStore::setValue(key, u"SMTPServer"_qs, u"a"_qs));
        QVERIFY(RegistryStore::setValue(key.toUpper(), u"smtpserver"_qs, u"b"_qs));
        QCOMPARE(RegistryStore::value(key.toLower(), u"SmtpServer"_qs)->toString(), u"b"_qs);
        QCOMPARE(RegistryStore::valueNames(key), QStringList{u"SMTPServer"_qs});
    }

    void survivesReopeningAndKeepsAnEmptyKey()
    {
        QVERIFY(RegistryStore::createKey(key));
        QVERIFY(RegistryStore::setValue(key, u"Proxy"_qs, u"proxy.example:8080"_qs));
        QVERIFY(RegistryStore::removeValue(key, u"proxy"_qs));
        RegistryStore::reset();
        QVERIFY(RegistryStore::keyExists(key));
        QVERIFY(!RegistryStore::value(key, u"Proxy"_qs));
        QVERIFY(RegistryStore::valueNames(key).isEmpty());
    }

    void aValueAlreadyHeldIsNotWrittenAgain()
    {
        QVERIFY(RegistryStore::createKey(key));
        QVERIFY(RegistryStore::setValue(key, u"TimeOut"_qs, u"25"_qs));
        const QString file = Folders::registryFile();
        const QDateTime before = QDateTime::currentDateTime().addSecs(-3600);
        auto dateBack = [&] {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(before, QFileDevice::FileModificationTime));
        };
        dateBack();
        QVERIFY(RegistryStore::setValue(key.toLower(), u"timeout"_qs, u"25"_qs));
        QCOMPARE(QFileInfo(file).lastModified(), before);

        // Another process wrote another value meanwhile: the value is written.
        {
            QSettings other(file, QSettings::IniFormat);
            const QString name = other.allKeys().filter(u"TimeOut"_qs).value(0);
            QVERIFY(!name.isEmpty());
            other.setValue(name, u"40"_qs);
        }
        dateBack();
        QVERIFY(RegistryStore::setValue(key, u"TimeOut"_qs, u"25"_qs));
        QVERIFY(QFileInfo(file).lastModified() != before);
        RegistryStore::reset();
        QCOMPARE(RegistryStore::value(key, u"TimeOut"_qs)->toString(), u"25"_qs);
    }

    void textSurvivesAsWritten()
    {
        QVERIFY(RegistryStore::createKey(key));
        const QString text = QStringLiteral("a=b; [c] \\d\\ \u4F60 \"q\"");
        QVERIFY(RegistryStore::setValue(key, u"Odd"_qs, text));
        RegistryStore::reset();
        QCOMPARE(RegistryStore::value(key, u"Odd"_qs)->toString(), text);
    }
};

QUORLEN_TEST_MAIN(tst_RegistryStore)
#include "tst_RegistryStore.moc"
