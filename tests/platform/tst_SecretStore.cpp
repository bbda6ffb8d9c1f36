#include "MemorySecrets.h"
#include "SecretStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QFile>
#include <QHash>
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

    // One current secret per name, however slow the credential store: a write or a remove returns
    // at once (no event is delivered meanwhile) and is kept in the file until the store has taken
    // it; a read prefers it to the older value the store still holds, also at the next start when
    // the store never answered (the program ended first); when the store answers, the newer value
    // (or the removal) goes there and leaves the file.
    void oneCurrentSecretHoweverSlowTheStore_data()
    {
        QTest::addColumn<QString>("answers");
        QTest::addColumn<bool>("removed");
        for (const bool removed : {false, true}) {
            const QByteArray what = removed ? "remove, " : "write, ";
            QTest::newRow(QByteArray(what + "store answers late").constData()) << u"late"_qs << removed;
            QTest::newRow(QByteArray(what + "store never answers").constData()) << u"never"_qs << removed;
            QTest::newRow(QByteArray(what + "store answers after the wait").constData())
                << u"after the wait"_qs << removed;
        }
    }

    void oneCurrentSecretHoweverSlowTheStore()
    {
        QFETCH(QString, answers);
        QFETCH(bool, removed);
        const QString name = u"Account/Espotting/Shop/Password"_qs;
        const std::optional<QString> current = removed ? std::nullopt : std::optional<QString>(u"new-7"_qs);
        QHash<QString, QString> held{{name, u"old-3"_qs}};
        {
            LaterSecrets store;
            store.secrets = held;
            bool eventDelivered = false;
            QTimer::singleShot(0, this, [&] { eventDelivered = true; });
            QVERIFY(removed ? SecretStore::remove(name) : SecretStore::write(name, u"new-7"_qs));
            QVERIFY(!eventDelivered);
            QCOMPARE(SecretStore::read(name), current);
            QCOMPARE(store.allReads, 0);
            if (answers == u"after the wait"_qs)
                env->clock.advance(5000);
            if (answers != u"never"_qs)
                QCOMPARE(store.answer(), 1);
            QCOMPARE(SecretStore::read(name), current);
            held = store.secrets;
        } // the program ends; a pending change the store never answered is lost with it

        SecretStore::forgetKept(); // the next start
        LaterSecrets store;
        store.secrets = held;
        SecretStore::handOverPending();
        QObject context;
        bool done = false;
        SecretStore::readAhead({name}, &context, [&] { done = true; });
        store.answer();
        QVERIFY(done);
        QCOMPARE(SecretStore::read(name), current);
        QVERIFY(SecretStore::isKnown(name));
        QCOMPARE(store.waiting(), 0);
        QCOMPARE(store.secrets.contains(name), !removed);
        if (!removed)
            QCOMPARE(store.secrets.value(name), u"new-7"_qs);
        QCOMPARE(TestEnvironment::readFile(env->secretFile()).simplified(), QByteArray("{ }"));
        QVERIFY(!env->errorLog().contains("new-7"));
    }

    // A store that says nothing within its wait leaves the name unknown (a run does not log in with
    // nothing); reading it ahead asks again, and a late answer is taken.
    void aSilentStoreLeavesTheNameUnknown()
    {
        LaterSecrets store;
        store.secrets.insert(u"A"_qs, u"a-1"_qs);
        QObject context;
        int done = 0;
        SecretStore::readAhead({u"A"_qs}, &context, [&] { ++done; });
        env->clock.advance(5000);
        QCOMPARE(done, 1);
        QVERIFY(!SecretStore::isKnown(u"A"_qs));
        QVERIFY(!SecretStore::read(u"A"_qs));
        SecretStore::readAhead({u"A"_qs}, &context, [&] { ++done; });
        QCOMPARE(store.answer(), 2); // the first read, late, and the second
        QCOMPARE(done, 2);
        QVERIFY(SecretStore::isKnown(u"A"_qs));
        QCOMPARE(SecretStore::read(u"A"_qs), std::optional<QString>(u"a-1"_qs));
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
