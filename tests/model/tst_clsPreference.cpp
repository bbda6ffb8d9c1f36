/*
 * Exercises loading and saving the user's preferences against a test environment with a
 * file-backed registry, a secret file, an error log and recorded message boxes. A test typically
 * seeds values with store() or with a first clsPreference, calls GetSettings, and then checks the
 * getters, the stored values, the log and the boxes. Where a save is tested, a second
 * clsPreference does the reading back, because the first would return what its setters were given
 * even if nothing had been written. RegistryStore::reset() has to come before a look at the
 * registry file itself, since it flushes what is still in memory.
 */
#include "FileSizeLimit.h"
#include "Folders.h"
#include "Globals.h"
#include "MemorySecrets.h"
#include "RegistryAPI.h"
#include "RegistryStore.h"
#include "SecretStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsPreference.h"
#include "modCommon.h"

#include <QDir>
#include <QFile>

// The reader says where the box of a bad value goes: there is no default.
template <typename Preference> constexpr bool readsWithoutContext = requires(Preference p)
{
    p.GetSettings();
};
// The requires expression is false when the call without an argument does not compile, so giving
// GetSettings a default argument would stop the build here. The check has to sit in a template:
// outside one, the invalid call would itself be a compile error instead of giving false.
static_assert(!readsWithoutContext<clsPreference>);

using namespace RegistryAPI;

class tst_clsPreference : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // Seeds one preference, creating the key first so that a test can do this before anything was
    // saved. Numbers are stored as text too, which is how a value like "abc" can reach a numeric
    // preference.
    static void store(const QString& name, const QString& value)
    {
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, name, REG_SZ, value);
    }

    // Reads a stored value without going through clsPreference. A missing value gives "(none)", so
    // that a test can tell it from one that is stored but empty.
    static QString stored(const QString& key, const QString& name)
    {
        const std::optional<QVariant> v = RegistryStore::value(key, name);
        return v ? v->toString() : u"(none)"_qs;
    }

    // What a password must never be found in: the registry stand-in and the error log.
    void verifyNowhereInTheClear(const QString& password)
    {
        // A check that fails in this helper returns from the helper only: the calling test is
        // marked as failed but runs on.
        RegistryStore::reset(); // flushes the store
        QVERIFY2(!TestEnvironment::readFile(env->registryFile()).contains(password.toUtf8()), "in the registry");
        QVERIFY2(!env->errorLog().contains(password.toUtf8()), "in the error log");
        // The files directly in the program folder are searched as well; entryList does not go
        // down into subfolders.
        const QDir program(env->programDir());
        for (const QString& file : program.entryList(QDir::Files))
            QVERIFY2(!TestEnvironment::readFile(program.filePath(file)).contains(password.toUtf8()), qPrintable(file));
    }

private slots:
    // Qt Test runs init() and cleanup() around each test function and, in a data-driven one,
    // around each row, so a row does not see the environment of the row before.
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // Tells three states apart: a new object holds zeros and empty texts, GetSettings replaces
    // them with the defaults, and the load leaves no trace behind. AccessType shows the
    // difference, being 0 before the load and 1 after it.
    void defaultsWithoutAnyKeyAndNoWrites()
    {
        clsPreference p;
        QCOMPARE(p.AccessType(), qint16(0)); // before GetSettings
        QCOMPARE(p.Port(), QString());
        p.GetSettings(RunContext::user());
        QCOMPARE(p.AccessType(), qint16(1));
        QCOMPARE(p.Proxy(), QString());
        QCOMPARE(p.Port(), u"8080"_qs);
        QCOMPARE(p.TimeOut(), u"60"_qs);
        QCOMPARE(p.SMTPServer(), QString());
        QCOMPARE(p.SMTPPort(), u"25"_qs);
        QCOMPARE(p.SMTPAuthentication(), qint16(0));
        QCOMPARE(p.SMTPUsername(), QString());
        QCOMPARE(p.SMTPPassword(), QString());
        QCOMPARE(p.ConfirmConnection(), u"1"_qs);
        QCOMPARE(p.MaxListing(), u"100"_qs);
        QCOMPARE(p.Authentication(), qint16(0));
        QCOMPARE(p.HTTPUserName(), QString());
        QCOMPARE(p.HTTPPassword(), QString());
        QCOMPARE(p.ReporterName(), QString());
        QCOMPARE(p.CompanyName(), QString());
        QCOMPARE(p.Email(), QString());
        QCOMPARE(p.WebSite(), QString());
        QCOMPARE(p.LogoURL(), QString());
        QCOMPARE(p.LogoPosition(), u"Top"_qs);
        QCOMPARE(p.UpdateEngineData(), qint16(0));
        QCOMPARE(p.LastUpdate(), u"3/2/2026"_qs); // today, four-digit year
        QCOMPARE(p.LookUpXML(), qint16(0));

        // A load on a system without preferences must create nothing, neither the keys nor the
        // secret file, and must not report the missing keys as errors.
        QVERIFY(!RegistryStore::keyExists(g_sRegPreference));
        QVERIFY(!RegistryStore::keyExists(g_sRegVersion));
        QVERIFY(!QFile::exists(env->secretFile()));
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(env->errorLog(), QByteArray());
    }

    void anEmptyLastUpdateIsStampedOnceTheKeyExists()
    {
        clsPreference p;
        p.GetSettings(RunContext::user());
        // The load has filled in today's date in memory, so it must be emptied again before the
        // save. Otherwise the key would be created with a date in it, and the next load would have
        // nothing to stamp.
        p.setLastUpdate(QString());
        p.SaveSettings(); // creates the key, LastUpdate empty
        QCOMPARE(stored(g_sRegPreference, u"LastUpdate"_qs), QString());
        clsPreference q;
        q.GetSettings(RunContext::user());
        QCOMPARE(stored(g_sRegPreference, u"LastUpdate"_qs), u"3/2/2026"_qs);

        store(u"LastUpdate"_qs, u"not a date"_qs); // kept as it is
        q.GetSettings(RunContext::user());
        QCOMPARE(q.LastUpdate(), u"not a date"_qs);
    }

    void versionAndLocationAreKeptCurrent()
    {
        // The key is created here because a load does not create it. It starts with an older
        // version and no location, and the load alone, without SaveSettings, has to correct the
        // first and add the second.
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegVersion);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Version"_qs, REG_SZ, u"2.9.0"_qs);
        clsPreference p;
        p.GetSettings(RunContext::user());
        QCOMPARE(stored(g_sRegVersion, u"Version"_qs), u"3.0.1"_qs);
        QCOMPARE(stored(g_sRegVersion, u"Location"_qs), QDir::toNativeSeparators(Folders::programDir()));
    }

    void savedValuesReadBack()
    {
        clsPreference p;
        p.GetSettings(RunContext::user());
        p.setAccessType(2);
        p.setProxy(u"proxy.example"_qs);
        p.setPort(QString()); // empty gives the default again
        p.setLogoPosition(QString());
        p.setSMTPServer(u"mail.example"_qs);
        p.setMaxListing(u"50"_qs);
        p.setLookUpXML(1);
        QVERIFY(p.setUpdateEngineData(1));
        p.SaveSettings();
        clsPreference q;
        q.GetSettings(RunContext::user());
        QCOMPARE(q.AccessType(), qint16(2));
        QCOMPARE(q.Proxy(), u"proxy.example"_qs);
        QCOMPARE(q.Port(), u"8080"_qs);
        QCOMPARE(q.LogoPosition(), u"Top"_qs);
        QCOMPARE(q.SMTPServer(), u"mail.example"_qs);
        QCOMPARE(q.MaxListing(), u"50"_qs);
        QCOMPARE(q.LookUpXML(), qint16(1));
        QCOMPARE(q.UpdateEngineData(), qint16(1));
        QCOMPARE(env->errorLog(), QByteArray());
    }

    // The preferences are written in one write: a save cut short (the disk full at any point of it,
    // as when the program is killed in it) leaves all the old values, never old ones beside new ones.
    void aSaveCutShortLeavesAllTheOldValues_data()
    {
        QTest::addColumn<int>("room"); // bytes the registry file may grow by before the write fails
        QTest::newRow("no room") << 0;
        QTest::newRow("a few values' room") << 40;
        QTest::newRow("most values' room") << 120;
    }

    void aSaveCutShortLeavesAllTheOldValues()
    {
        QFETCH(int, room);
        // Gives six text preferences values with the same marker in them, so the file shows which
        // save each value came from and a mix of old and new would stand out.
        auto fill = [](clsPreference& p, const QString& v) {
            p.setProxy(v + u".proxy.example"_qs);
            p.setSMTPServer(v + u".mail.example"_qs);
            p.setReporterName(u"Reporter "_qs + v);
            p.setCompanyName(u"Company "_qs + v);
            p.setEmail(v + u"@example.com"_qs);
            p.setWebSite(u"http://"_qs + v + u".example.com/"_qs);
        };
        clsPreference old;
        old.GetSettings(RunContext::user());
        fill(old, u"v20"_qs);
        QVERIFY(old.SaveSettings());
        RegistryStore::reset(); // flushes the store
        const QByteArray before = TestEnvironment::readFile(env->registryFile());

        clsPreference p;
        // A load can write to the registry itself, as the tests of LastUpdate and Version show.
        // The bytes to compare with are therefore read after this load, not taken from the earlier
        // reading.
        p.GetSettings(RunContext::user());
        RegistryStore::reset();
        const QByteArray read = TestEnvironment::readFile(env->registryFile());
        // The marker grows from 3 to 30 characters, which makes 6 times 27, or 162 more in all.
        // The new values thus do not fit even in the row that leaves 120 bytes of room.
        fill(p, u"v21-a-longer-value-than-before"_qs);
        // Writes to the log once before the limit is set, so that the later error message does not
        // depend on opening the log under the limit.
        modCommon::WriteErrorLog(u"(log opened before the limit)"_qs);
        {
            // The limit is counted from the present size of the registry file and is held for the
            // save alone; the inner block ends it before the files are examined.
            const FileSizeLimit limit(read.size() + room);
            if (!limit.active())
                QSKIP("no file-size limit on this system");
            p.SaveSettings();
        }
        // The flush comes after the block with the limit. A new value still waiting in memory
        // could now reach the file, and the comparison would show it.
        RegistryStore::reset();
        QCOMPARE(TestEnvironment::readFile(env->registryFile()), read);
        // Keeps the comparison above from passing for the wrong reason: the unchanged file must
        // really hold the old values.
        QVERIFY(read.contains("v20.proxy.example") && before.contains("Reporter v20"));
        // Proves that the write was tried and failed. Without this check, a save that did nothing
        // at all would pass too.
        QVERIFY(env->errorLog().contains("RegistryAPI_SetRegistryValue:  "));
    }

    void authenticationIsWrittenBackUnchanged()
    {
        // The value must survive a load and a save as it is, without being replaced by the default
        // 0.
        store(u"Authentication"_qs, u"7"_qs);
        clsPreference p;
        p.GetSettings(RunContext::user());
        p.SaveSettings();
        QCOMPARE(stored(g_sRegPreference, u"Authentication"_qs), u"7"_qs);
    }

    void sixteenBitNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("error"); // "" when it converts
        QTest::newRow("whole") << u"2"_qs << 2 << QString();
        QTest::newRow("blanks") << u" 2 "_qs << 2 << QString();
        // A half goes to the even neighbour: 1.5 and 2.5 both give 2, where the usual rounding
        // away from zero would make 2.5 a 3. 2.6 is not a half and simply goes to the nearest
        // number, 3.
        QTest::newRow("1.5 rounds to even") << u"1.5"_qs << 2 << QString();
        QTest::newRow("2.5 rounds to even") << u"2.5"_qs << 2 << QString();
        QTest::newRow("-2.5 rounds to even") << u"-2.5"_qs << -2 << QString();
        QTest::newRow("2.6") << u"2.6"_qs << 3 << QString();
        QTest::newRow("top") << u"32767"_qs << 32767 << QString();
        QTest::newRow("bottom") << u"-32768"_qs << -32768 << QString();
        // The range is that of a signed 16-bit number, so one past 32767 is reported as an
        // overflow and does not wrap round to -32768. The 0 in the error rows is only a filler:
        // the test does not look at the expected number when an error text is given.
        QTest::newRow("too big") << u"32768"_qs << 0 << u"Overflow: the preference AccessType"_qs;
        QTest::newRow("letters") << u"abc"_qs << 0 << u"Type mismatch: the preference AccessType"_qs;
        QTest::newRow("decimal comma") << u"1,5"_qs << 0 << u"Type mismatch: the preference AccessType"_qs;
    }

    void sixteenBitNumbers()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QFETCH(QString, error);
        store(u"AccessType"_qs, text);
        store(u"Proxy"_qs, u"new.proxy"_qs);
        clsPreference p;
        // 9 and old.proxy are neither the defaults nor the stored values. After the load they show
        // whether a member was left alone, read, or given its default.
        p.setAccessType(9);
        p.setProxy(u"old.proxy"_qs);
        p.GetSettings(RunContext::user());
        if (error.isEmpty()) {
            QCOMPARE(p.AccessType(), qint16(expected));
            QCOMPARE(p.Proxy(), u"new.proxy"_qs);
            QVERIFY(env->messages.boxes.isEmpty());
            return;
        }
        // the load stops at the value: it and every later one keep what they held
        QCOMPARE(p.AccessType(), qint16(9));
        QCOMPARE(p.Proxy(), u"old.proxy"_qs);
        QCOMPARE(p.LastUpdate(), QString());
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].title, u"GetSetting Preference"_qs);
        QVERIFY(env->messages.boxes[0].prompt.startsWith(error));
        QVERIFY(QString::fromLatin1(env->errorLog()).startsWith(u"clsPreference_Getsetting"_qs + error));
        QCOMPARE(stored(g_sRegPreference, u"AccessType"_qs), text); // nothing repaired
    }

    void aLaterNumberStopsTheLoadAfterTheEarlierValues()
    {
        // Proxy is read before LookUpXML, so it already has its new value when the load stops.
        // What was read up to then is kept and not rolled back.
        store(u"Proxy"_qs, u"new.proxy"_qs);
        store(u"LookUpXML"_qs, u"yes"_qs);
        clsPreference p;
        p.GetSettings(RunContext::user());
        QCOMPARE(p.Proxy(), u"new.proxy"_qs);
        QCOMPARE(p.UpdateEngineData(), qint16(0));
        QCOMPARE(p.LastUpdate(), QString()); // read, but not stamped: the load stopped before
        QCOMPARE(env->messages.boxes.size(), 1);
        QVERIFY(env->errorLog().startsWith("clsPreference_GetsettingType mismatch: the preference LookUpXML"));
    }

    // A hidden scheduled run waits on no one: no box, the default in its place, the rest read.
    void aHiddenRunTakesTheDefaultOfABadNumber_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("defaulted");
        // One number is read before Proxy and the other after it, and their defaults differ, so a
        // fixed fallback of 0 would fail the first row.
        QTest::newRow("AccessType") << u"AccessType"_qs << u"1"_qs;
        QTest::newRow("LookUpXML") << u"LookUpXML"_qs << u"0"_qs;
    }

    void aHiddenRunTakesTheDefaultOfABadNumber()
    {
        QFETCH(QString, key);
        QFETCH(QString, defaulted);
        store(key, u"yes"_qs);
        store(u"Proxy"_qs, u"new.proxy"_qs);
        store(u"SMTPServer"_qs, u"mail.example"_qs);
        clsPreference p;
        // In the AccessType row this shows that the default 1 replaces the number held before; a
        // run with a user keeps the 9 instead.
        p.setAccessType(9);
        p.GetSettings(RunContext::hidden());
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(key == u"AccessType"_qs ? p.AccessType() : p.LookUpXML(), qint16(defaulted.toShort()));
        QCOMPARE(p.Proxy(), u"new.proxy"_qs);
        QCOMPARE(p.SMTPServer(), u"mail.example"_qs);
        QVERIFY(!p.LastUpdate().isEmpty()); // read to the end
        const QByteArray logged = "clsPreference_GetsettingType mismatch: the preference " + key.toLatin1() +
                                  " is not a number; the default " + defaulted.toLatin1() + " is used";
        QVERIFY2(env->errorLog().contains(logged), env->errorLog().constData());
    }

    void numberSetters()
    {
        clsPreference p;
        // The setters convert by the same rules as the load, so both the text "2.5" and the number
        // 1.5 give 2. A true becomes -1, not 1.
        QVERIFY(p.setUpdateEngineData(u"2.5"_qs));
        QCOMPARE(p.UpdateEngineData(), qint16(2));
        QVERIFY(p.setUpdateEngineData(true));
        QCOMPARE(p.UpdateEngineData(), qint16(-1));
        QVERIFY(p.setSMTPAuthentication(1.5));
        QCOMPARE(p.SMTPAuthentication(), qint16(2));
        // A refused value makes the setter return false and log the reason, and the number held
        // before stays: 2 after the text "on", and -1 after 70000, which is above 32767.
        QVERIFY(!p.setSMTPAuthentication(u"on"_qs));
        QCOMPARE(p.SMTPAuthentication(), qint16(2));
        QVERIFY(!p.setUpdateEngineData(70000));
        QCOMPARE(p.UpdateEngineData(), qint16(-1));
        QVERIFY(env->errorLog().contains("clsPreference_SMTPAuthentication error: Type mismatch"));
        QVERIFY(env->errorLog().contains("clsPreference_UpdateEngineData error: Overflow"));
    }

    // --- Passwords ---

    void passwordsAreKeptInTheSecretStore()
    {
        // The accented letter takes more than one byte in UTF-8, so the round trip also covers
        // text outside ASCII.
        const QString smtp = u"Smtp-Secret-1 é"_qs;
        const QString proxy = u"Proxy-Secret-2"_qs;
        clsPreference p;
        p.GetSettings(RunContext::user());
        p.setSMTPUsername(u"mailer"_qs);
        p.setSMTPPassword(smtp);
        p.setHTTPUserName(u"proxyuser"_qs);
        p.setHTTPPassword(proxy);
        QVERIFY(p.SaveSettings());

        clsPreference q;
        q.GetSettings(RunContext::user());
        QCOMPARE(q.SMTPPassword(), smtp);
        QCOMPARE(q.HTTPPassword(), proxy);
        QCOMPARE(q.SMTPUsername(), u"mailer"_qs);
        // The password values must be absent from the registry, not just empty; for an empty one
        // stored() would give an empty text.
        QCOMPARE(stored(g_sRegPreference, u"SMTPPassword"_qs), u"(none)"_qs);
        QCOMPARE(stored(g_sRegPreference, u"Auth_Password"_qs), u"(none)"_qs);
        QCOMPARE(SecretStore::read(clsPreference::smtpPasswordSecret()), std::optional<QString>(smtp));
        verifyNowhereInTheClear(smtp);
        verifyNowhereInTheClear(proxy);

        q.setSMTPPassword(QString()); // an emptied password leaves the store
        q.SaveSettings();
        // The entry itself must be gone, so the read gives no value rather than an empty text. The
        // proxy password goes through the same save unchanged and has to stay, which the last
        // check confirms.
        QVERIFY(!SecretStore::read(clsPreference::smtpPasswordSecret()));
        clsPreference r;
        r.GetSettings(RunContext::user());
        QCOMPARE(r.SMTPPassword(), QString());
        QCOMPARE(r.HTTPPassword(), proxy);
    }

    // The secrets are asked of the store once in a run, not at every report and lookup that reads
    // the preferences.
    void theSecretsAreReadOnce()
    {
        MemorySecrets secrets;
        secrets.secrets.insert(clsPreference::smtpPasswordSecret(), u"Smtp-Secret-7"_qs);
        // Each turn uses a new clsPreference, so the secrets have to be remembered outside the
        // object for the counts below to stay at 1.
        for (int i = 0; i < 3; ++i) {
            clsPreference p;
            p.GetSettings(RunContext::user());
            QCOMPARE(p.SMTPPassword(), u"Smtp-Secret-7"_qs);
            QCOMPARE(p.HTTPPassword(), QString());
        }
        QCOMPARE(secrets.reads.value(clsPreference::smtpPasswordSecret()), 1);
        // No proxy password was put in the store, yet it too may be asked for only once: that a
        // secret is absent must be remembered just like a secret that was found.
        QCOMPARE(secrets.reads.value(clsPreference::proxyPasswordSecret()), 1);
    }

    void aPasswordInTheClearMovesToTheStoreAtTheNextSave()
    {
        store(u"SMTPPassword"_qs, u"Old-Clear-3"_qs);
        store(u"Auth_Password"_qs, u"Old-Clear-4"_qs);
        clsPreference p;
        p.GetSettings(RunContext::user());
        QCOMPARE(p.SMTPPassword(), u"Old-Clear-3"_qs);
        QCOMPARE(p.HTTPPassword(), u"Old-Clear-4"_qs);
        QCOMPARE(stored(g_sRegPreference, u"SMTPPassword"_qs), u"Old-Clear-3"_qs); // until the next save

        // Neither password was changed since the load, and the save must move them all the same.
        // An optimisation that skips unchanged passwords would leave them in the registry.
        p.SaveSettings();
        verifyNowhereInTheClear(u"Old-Clear-3"_qs);
        verifyNowhereInTheClear(u"Old-Clear-4"_qs);
        QCOMPARE(SecretStore::read(clsPreference::proxyPasswordSecret()), std::optional<QString>(u"Old-Clear-4"_qs));
        clsPreference q;
        q.GetSettings(RunContext::user());
        QCOMPARE(q.SMTPPassword(), u"Old-Clear-3"_qs);
        QCOMPARE(q.HTTPPassword(), u"Old-Clear-4"_qs);
    }

    void aStoreThatCannotBeWrittenFailsTheSave()
    {
        // A plain file stands where the folder of the secret file would have to be. Nothing can be
        // created below it, whatever rights the test runs with.
        TestEnvironment::writeFile(env->root() + u"/blocker"_qs, "a file, not a folder");
        Folders::setSecretFile(env->root() + u"/blocker/secrets.json"_qs);
        store(u"Auth_Password"_qs, u"Old-Clear-5"_qs);
        clsPreference p;
        p.GetSettings(RunContext::user());
        p.setHTTPPassword(u"New-Secret-6"_qs);
        // Proxy is saved before the proxy password and SMTPUsername after it. The save stops at
        // the password that cannot be kept, so the first is found in the registry afterwards and
        // the second is not.
        p.setProxy(u"written.proxy"_qs);
        p.setSMTPUsername(u"not written"_qs);
        QString message;
        QVERIFY(!p.SaveSettings(&message));

        // Only the start and the end of the log are compared. Between them stands the reason for
        // the failure, whose wording the test leaves open.
        const QString log = QString::fromLatin1(env->errorLog());
        QVERIFY2(log.startsWith(u"clsPreference_SaveSettings: Cannot keep the password Auth_Password in the secret "
                                u"store: "_qs),
                 qPrintable(log));
        QVERIFY(log.endsWith(u"\r\nBegin\r\nafter CreateRegistryKey\r\nLog1\r\n\r\nSaveSettings End\r\n"_qs));
        // The caller, the window that saves, hears why; the preferences show no box themselves.
        QVERIFY2(message.startsWith(u"Cannot keep the password Auth_Password in the secret store: "_qs),
                 qPrintable(message));
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(stored(g_sRegPreference, u"Proxy"_qs), u"written.proxy"_qs);
        QCOMPARE(stored(g_sRegPreference, u"SMTPUsername"_qs), u"(none)"_qs);
        // the old clear value is not lost, and the new password went nowhere in the clear
        QCOMPARE(stored(g_sRegPreference, u"Auth_Password"_qs), u"Old-Clear-5"_qs);
        verifyNowhereInTheClear(u"New-Secret-6"_qs);
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it;
// without that its meta-object code would be missing when the program is linked.
QUORLEN_TEST_MAIN(tst_clsPreference)
#include "tst_clsPreference.moc"
