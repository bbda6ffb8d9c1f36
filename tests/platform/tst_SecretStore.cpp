#include "MemorySecrets.h"
#include "SecretStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimer>

Q_DECLARE_METATYPE(TimedSecrets::Behaviour)

// The secret store: with credential stores in memory that answer at once, slowly, after a silence,
// never, or that say there is none; and the owner-only file, as tests and headless machines use it.
class tst_SecretStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // The behaviours of a credential store the table tests take, with what they lead to: whether
    // the store has taken a change before the call that made it returns, whether it has within two
    // minutes, and whether it answers that there is none (the file is then the one store).
    static void storeBehaviours()
    {
        QTest::addColumn<TimedSecrets::Behaviour>("behaviour");
        QTest::addColumn<bool>("takenAtOnce");
        QTest::addColumn<bool>("takenInTime");
        QTest::addColumn<bool>("fileIsTheStore");
        QTest::newRow("answers") << TimedSecrets::Behaviour::Answers << true << true << false;
        QTest::newRow("slow") << TimedSecrets::Behaviour::Slow << false << true << false;
        QTest::newRow("silent for a minute, then back")
            << TimedSecrets::Behaviour::SilentThenBack << false << true << false;
        QTest::newRow("never answers") << TimedSecrets::Behaviour::Never << false << false << false;
        QTest::newRow("absent") << TimedSecrets::Behaviour::Absent << false << false << true;
    }

    // The files under the test's folders (config, program, runtime, registry) that hold the text,
    // in UTF-8 or UTF-16.
    QStringList filesHolding(const QString& text) const
    {
        QStringList found;
        QDirIterator it(env->root(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray bytes = TestEnvironment::readFile(path);
            if (bytes.contains(text.toUtf8()) ||
                bytes.contains(QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)))
                found << path;
        }
        return found;
    }

    // Moves the clock on a second at a time; no file holds any of the passwords at any of them
    // unless the file is the store.
    void stepWatchingTheFiles(int seconds, const QStringList& passwords, bool bFileIsTheStore)
    {
        for (int second = 0; second < seconds; ++second) {
            env->clock.advance(1000);
            for (const QString& password : passwords) {
                if (!bFileIsTheStore)
                    QVERIFY2(filesHolding(password).isEmpty(), qPrintable(filesHolding(password).join(u", "_qs)));
            }
        }
    }

    static QString accountPassword() { return u"Account/Espotting/Shop/Password"_qs; }

    struct StoreRow
    {
        TimedSecrets::Behaviour behaviour;
        bool takenAtOnce;
        bool takenInTime;
        bool fileIsTheStore;
    };

    // The current row of storeBehaviours.
    static StoreRow storeRow()
    {
        QFETCH(TimedSecrets::Behaviour, behaviour);
        QFETCH(bool, takenAtOnce);
        QFETCH(bool, takenInTime);
        QFETCH(bool, fileIsTheStore);
        return {behaviour, takenAtOnce, takenInTime, fileIsTheStore};
    }

    // The account's password "new-7" written over the "old-3" the store holds, a second ago.
    void writeNewOverOld(TimedSecrets& store, bool bFileIsTheStore)
    {
        store.secrets.insert(accountPassword(), u"old-3"_qs);
        QVERIFY(SecretStore::write(accountPassword(), u"new-7"_qs));
        stepWatchingTheFiles(1, {u"new-7"_qs}, bFileIsTheStore);
    }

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

    // A password saved twice: while the credential store answers, however slowly or after a
    // silence, neither is ever in a file, the one typed last is the one read at every moment, and
    // the store ends with it. A store that never answers is handed it again and again, its name
    // noted (not the password); where there is no store the file keeps it, said once in the log.
    void aSaveKeepsNoPasswordInAFile_data() { storeBehaviours(); }

    void aSaveKeepsNoPasswordInAFile()
    {
        const auto [behaviour, takenAtOnce, takenInTime, fileIsTheStore] = storeRow();
        const QString name = accountPassword();
        TimedSecrets store(behaviour);
        store.secrets.insert(name, u"old-3"_qs);
        QVERIFY(SecretStore::write(name, u"mid-5"_qs));
        stepWatchingTheFiles(1, {u"mid-5"_qs}, fileIsTheStore);
        QVERIFY(SecretStore::write(name, u"new-7"_qs));
        QCOMPARE(SecretStore::read(name), std::optional<QString>(u"new-7"_qs));
        QVERIFY(SecretStore::isKnown(name));
        for (int minute = 0; minute < 2; ++minute) {
            stepWatchingTheFiles(60, {u"mid-5"_qs, u"new-7"_qs}, fileIsTheStore);
            QCOMPARE(SecretStore::read(name), std::optional<QString>(u"new-7"_qs));
        }
        QCOMPARE(store.secrets.value(name), takenInTime ? u"new-7"_qs : u"old-3"_qs);
        const bool held = !takenInTime && !fileIsTheStore;
        QCOMPARE(QFileInfo::exists(SecretStore::notePath()), held);
        if (held)
            QCOMPARE(TestEnvironment::readFile(SecretStore::notePath()).simplified(),
                     QByteArray("{ \"Account/Espotting/Shop/Password\": \"write\" }"));
        QCOMPARE(filesHolding(u"new-7"_qs), fileIsTheStore ? QStringList{env->secretFile()} : QStringList());
        QCOMPARE(env->errorLog().count("no credential store answers"), fileIsTheStore ? 1 : 0);
        QVERIFY(!env->errorLog().contains("new-7"));
    }

    // A read is known from an answer of the store, never from its silence: one that does not
    // answer, or fails, leaves the name not known (a scheduled run does not take it as no
    // password) and it is asked again when it is read ahead again, as the scheduler does every
    // minute. Where there is no store the file answers.
    void aReadIsKnownOnlyFromAnAnswer_data() { storeBehaviours(); }

    void aReadIsKnownOnlyFromAnAnswer()
    {
        const auto [behaviour, takenAtOnce, takenInTime, fileIsTheStore] = storeRow();
        const QString name = accountPassword();
        TimedSecrets store(behaviour);
        store.secrets.insert(name, u"old-3"_qs);
        QString error;
        QCOMPARE(SecretStore::read(name, &error), takenAtOnce ? std::optional<QString>(u"old-3"_qs) : std::nullopt);
        QCOMPARE(error.isEmpty(), takenAtOnce || fileIsTheStore);
        QCOMPARE(SecretStore::isKnown(name), takenAtOnce || fileIsTheStore);
        QObject context;
        for (int minute = 0; minute < 3; ++minute) {
            SecretStore::readAhead({name}, &context, {});
            env->clock.advance(60 * 1000);
        }
        QCOMPARE(SecretStore::isKnown(name), takenInTime || fileIsTheStore);
        QCOMPARE(SecretStore::read(name), takenInTime ? std::optional<QString>(u"old-3"_qs) : std::nullopt);
    }

    // A program killed while the store has not taken a password loses that change alone: no file
    // holds the password, and the next start names whose it was (the note holds the name, never
    // the password) and goes on with what the stores hold.
    void aKillLosesOnlyTheChangeNotTaken_data() { storeBehaviours(); }

    void aKillLosesOnlyTheChangeNotTaken()
    {
        const auto [behaviour, takenAtOnce, takenInTime, fileIsTheStore] = storeRow();
        const QString name = accountPassword();
        TimedSecrets store(behaviour);
        writeNewOverOld(store, fileIsTheStore);
        SecretStore::forgetKept(); // killed
        const bool lost = !takenAtOnce && !fileIsTheStore;
        QCOMPARE(QFileInfo::exists(SecretStore::notePath()), lost);
        QVERIFY(!TestEnvironment::readFile(SecretStore::notePath()).contains("new-7"));

        // The next start.
        QCOMPARE(SecretStore::recover(), lost ? QStringList{name} : QStringList());
        QVERIFY(!QFileInfo::exists(SecretStore::notePath()));
        QCOMPARE(env->errorLog().contains("the program ended before the credential store took"), lost);
        QObject context;
        for (int minute = 0; minute < 3; ++minute) {
            SecretStore::readAhead({name}, &context, {});
            stepWatchingTheFiles(60, {u"new-7"_qs}, fileIsTheStore);
        }
        // What the store took before the kill (a change it was sent then it may take after it) is
        // read; one that never answers still holds the password before.
        QCOMPARE(SecretStore::isKnown(name), takenInTime || fileIsTheStore);
        QCOMPARE(SecretStore::read(name),
                 takenInTime || fileIsTheStore ? std::optional<QString>(u"new-7"_qs) : std::nullopt);
        QCOMPARE(store.secrets.value(name), takenInTime ? u"new-7"_qs : u"old-3"_qs);
    }

    // What the store has not taken when the program ends is kept in the secret file, and the next
    // start reads it from there at once and hands it to the store, which takes it out of the file.
    void whatTheStoreHasNotTakenIsKeptAtTheEnd_data() { storeBehaviours(); }

    void whatTheStoreHasNotTakenIsKeptAtTheEnd()
    {
        const auto [behaviour, takenAtOnce, takenInTime, fileIsTheStore] = storeRow();
        const QString name = accountPassword();
        TimedSecrets store(behaviour);
        writeNewOverOld(store, fileIsTheStore);
        SecretStore::programEnding();
        QCOMPARE(filesHolding(u"new-7"_qs), takenAtOnce ? QStringList() : QStringList{env->secretFile()});
        QVERIFY(!QFileInfo::exists(SecretStore::notePath()));
        SecretStore::forgetKept(); // the program has ended

        // The next start.
        QCOMPARE(SecretStore::recover(), QStringList());
        QCOMPARE(SecretStore::read(name), std::optional<QString>(u"new-7"_qs));
        env->clock.advance(2 * 60 * 1000);
        QCOMPARE(SecretStore::read(name), std::optional<QString>(u"new-7"_qs));
        QCOMPARE(store.secrets.value(name), takenInTime ? u"new-7"_qs : u"old-3"_qs);
        QCOMPARE(filesHolding(u"new-7"_qs), takenInTime ? QStringList() : QStringList{env->secretFile()});
        QVERIFY(!env->errorLog().contains("new-7"));
    }

    // A removal the store had not made when the program was killed is made after the next start:
    // the password is no one's from then on, and the store loses it once it is back.
    void aRemovalCutShortIsMadeAfterTheNextStart()
    {
        const QString name = accountPassword();
        TimedSecrets store(TimedSecrets::Behaviour::SilentThenBack);
        store.secrets.insert(name, u"old-3"_qs);
        QVERIFY(SecretStore::remove(name));
        env->clock.advance(1000);
        SecretStore::forgetKept(); // killed
        QCOMPARE(TestEnvironment::readFile(SecretStore::notePath()).simplified(),
                 QByteArray("{ \"Account/Espotting/Shop/Password\": \"remove\" }"));

        QCOMPARE(SecretStore::recover(), QStringList());
        QVERIFY(SecretStore::isKnown(name));
        QVERIFY(!SecretStore::read(name));
        env->clock.advance(2 * 60 * 1000);
        QVERIFY(!store.secrets.contains(name));
        QVERIFY(!SecretStore::read(name));
        QVERIFY(!QFileInfo::exists(SecretStore::notePath()));
    }

    // A store that has answered and then fails (without a reason, at once) is a store that is
    // there: the change is held in memory, in no file, handed to it again on the timer for as long
    // as it fails, and taken when it works again. One that fails so before any answer is none.
    void aStoreThatFailsAfterAnAnswerIsNeverGivenUp()
    {
        class FailingSecrets : public MemorySecrets
        {
        public:
            bool write(const QString& name, const QString& secret, QString* error) override
            {
                ++writes;
                if (!failing)
                    return MemorySecrets::write(name, secret, error);
                *error = u"Unknown error"_qs;
                return false;
            }
            bool failing = false;
            int writes = 0;
        } store;
        const QString name = accountPassword();
        store.secrets.insert(name, u"old-3"_qs);
        QCOMPARE(SecretStore::read(name), std::optional<QString>(u"old-3"_qs));
        store.failing = true;
        QVERIFY(SecretStore::write(name, u"new-7"_qs));
        stepWatchingTheFiles(60, {u"new-7"_qs}, false);
        QCOMPARE(store.writes, 13); // at once, then every 5 s
        QCOMPARE(SecretStore::read(name), std::optional<QString>(u"new-7"_qs));
        QVERIFY(QFileInfo::exists(SecretStore::notePath()));
        store.failing = false;
        env->clock.advance(5000);
        QCOMPARE(store.secrets.value(name), u"new-7"_qs);
        QVERIFY(!QFileInfo::exists(SecretStore::notePath()));
        QCOMPARE(env->errorLog().count(QByteArray("the credential store did not take " + name.toUtf8())), 1);
        QVERIFY(!env->errorLog().contains("no credential store answers"));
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

    // The secret file is its owner's alone, in a folder that is its owner's alone when the store
    // makes it.
    void theFileIsOwnerOnly()
    {
        QVERIFY(!QFileInfo::exists(QFileInfo(env->secretFile()).absolutePath()));
        QVERIFY(SecretStore::write(u"k"_qs, u"Secret-7"_qs));
        QFile file(env->secretFile());
        QVERIFY(file.exists());
#ifndef Q_OS_WIN
        QCOMPARE(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QFile(QFileInfo(env->secretFile()).absolutePath()).permissions() &
                     ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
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
