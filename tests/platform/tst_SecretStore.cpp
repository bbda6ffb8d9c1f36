#include "MemorySecrets.h"
#include "SecretStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QFile>
#include <QTimer>

// The secret store as tests and headless machines use it: the owner-only file.
class tst_SecretStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void theCredentialStoreIsNeverAskedHere()
    {
        QVERIFY(!SecretStore::systemStoreEnabled());
        SecretStore::setSystemStoreEnabled(true);
        const QByteArray before = qgetenv("QUORLEN_SECRET_STORE");
        qputenv("QUORLEN_SECRET_STORE", "file");
        QVERIFY(!SecretStore::systemStoreEnabled());
        qputenv("QUORLEN_SECRET_STORE", before);
        SecretStore::setSystemStoreEnabled(false);
    }

    // A store that answers later (the system's credential store) is never waited for: a read not
    // answered yet gives nothing at once, with the reason, and no event is delivered meanwhile;
    // readAhead's end follows the answers. Each secret is asked of the store once; a write keeps
    // the new one.
    void aStoreThatAnswersLaterIsNeverWaitedFor()
    {
        LaterSecrets store;
        store.secrets.insert(u"A"_qs, u"a-1"_qs);
        bool eventDelivered = false;
        QTimer::singleShot(0, this, [&] { eventDelivered = true; });
        QString error;
        QVERIFY(!SecretStore::read(u"A"_qs, &error));
        QVERIFY2(error.contains(u"has not answered"_qs), qPrintable(error));
        QVERIFY(!SecretStore::isKnown(u"A"_qs));
        QObject context;
        bool done = false;
        SecretStore::readAhead({u"A"_qs, u"B"_qs}, &context, [&] { done = true; });
        QVERIFY(!done);
        QVERIFY(!eventDelivered);
        QCOMPARE(store.answer(), 2); // A once, though asked twice
        QVERIFY(done);
        QCOMPARE(SecretStore::read(u"A"_qs), std::optional<QString>(u"a-1"_qs));
        QVERIFY(!SecretStore::read(u"B"_qs));
        QVERIFY(SecretStore::write(u"A"_qs, u"a-2"_qs));
        QCOMPARE(SecretStore::read(u"A"_qs), std::optional<QString>(u"a-2"_qs));
        QCOMPARE(store.allReads, 2);
        bool doneAtOnce = false;
        SecretStore::readAhead({u"A"_qs, u"B"_qs}, &context, [&] { doneAtOnce = true; });
        QVERIFY(doneAtOnce);
    }

    void roundTrip()
    {
        QVERIFY(!SecretStore::read(u"Preference/SMTPPassword"_qs));
        QVERIFY(SecretStore::write(u"Preference/SMTPPassword"_qs, u"first ü"_qs));
        QVERIFY(SecretStore::write(u"Account/Google/shop"_qs, u"second"_qs));
        QCOMPARE(SecretStore::read(u"Preference/SMTPPassword"_qs), std::optional<QString>(u"first ü"_qs));
        QVERIFY(SecretStore::write(u"Preference/SMTPPassword"_qs, u"changed"_qs));
        QCOMPARE(SecretStore::read(u"Preference/SMTPPassword"_qs), std::optional<QString>(u"changed"_qs));
        QCOMPARE(SecretStore::read(u"Account/Google/shop"_qs), std::optional<QString>(u"second"_qs));

        QVERIFY(SecretStore::remove(u"Account/Google/shop"_qs));
        QVERIFY(!SecretStore::read(u"Account/Google/shop"_qs));
        QVERIFY(SecretStore::write(u"Preference/SMTPPassword"_qs, QString())); // empty: removed
        QVERIFY(!SecretStore::read(u"Preference/SMTPPassword"_qs));
        QVERIFY(SecretStore::remove(u"never stored"_qs));
        QCOMPARE(env->errorLog(), QByteArray());
    }

    void theFileIsOwnerOnly()
    {
        QVERIFY(SecretStore::write(u"k"_qs, u"Secret-7"_qs));
        QFile file(env->secretFile());
        QVERIFY(file.exists());
#ifndef Q_OS_WIN
        QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
        QVERIFY(!TestEnvironment::readFile(env->registryFile()).contains("Secret-7"));
        QVERIFY(!env->errorLog().contains("Secret-7"));
    }

#ifndef Q_OS_WIN
    void aFileReadableByOthersIsMadeOwnerOnly()
    {
        TestEnvironment::writeFile(env->secretFile(), R"({"k": "Secret-8"})");
        QFile file(env->secretFile());
        QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        QCOMPARE(SecretStore::read(u"k"_qs), std::optional<QString>(u"Secret-8"_qs));
        QVERIFY(!(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther)));
        QVERIFY(env->errorLog().contains("made owner-only"));
        QVERIFY(!env->errorLog().contains("Secret-8"));
    }
#endif

    void aDamagedFileIsReportedAndLeftAlone()
    {
        TestEnvironment::writeFile(env->secretFile(), "not a secret file");
        QString error;
        QVERIFY(!SecretStore::read(u"k"_qs, &error));
        QVERIFY(error.contains(u"not a secret file"_qs));
        QVERIFY(!SecretStore::write(u"k"_qs, u"Secret-9"_qs, &error));
        QCOMPARE(TestEnvironment::readFile(env->secretFile()), QByteArray("not a secret file"));
    }
};

QUORLEN_TEST_MAIN(tst_SecretStore)
#include "tst_SecretStore.moc"
