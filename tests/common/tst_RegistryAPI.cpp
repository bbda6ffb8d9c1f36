/*
 * Checks that registry calls store and return values through a file, and how they behave when that
 * file cannot be read, makes no sense or cannot grow. A new TestEnvironment before a test supplies
 * the registry file and the error log that the assertions look at. A typical test creates a key,
 * sets a value, reads it back and then compares the log or the file. In the tests that work on the
 * file itself, RegistryStore::reset() makes the next call start from what is on disk, so its place
 * among the steps matters.
 */
#include "FileSizeLimit.h"
#include "Globals.h"
#include "ReadFailure.h"
#include "RegistryAPI.h"
#include "RegistryStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace RegistryAPI;

// Qt Test runs init() before and cleanup() after a test function or data row, so a test starts
// with its own env. A slot ending in _data fills the table for the slot of the same name without
// that suffix.
class tst_RegistryAPI : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void keyPathsOfTheProduct()
    {
        QCOMPARE(g_sRegPreference, u"Software\\Orvo Tandell\\Vantric Quorlen Pelmar V3\\Preference"_qs);
        QCOMPARE(g_sRegVersion, u"Software\\Orvo Tandell\\Vantric Quorlen Pelmar V3\\Version"_qs);
        QCOMPARE(g_sRegEngine, u"Software\\Orvo Tandell\\Vantric Quorlen Pelmar V3\\Engine"_qs);
        QCOMPARE(g_sOldRegVersion, u"Software\\Orvo Tandell\\Vantric Tessarn\\Version"_qs);
        // The expected path is built from the environment's own Windows folder, so
        // g_sEngineDataFile must already point there when the test body runs, which is after
        // init().
        QCOMPARE(g_sEngineDataFile, env->windowsDir() + u"/rovore.dat"_qs);
    }

    void readingAMissingKeyGivesTheDefaultQuietly()
    {
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"TimeOut"_qs, REG_SZ, u"60"_qs),
                 QVariant(u"60"_qs));
        // A key that was not created is an ordinary case, not an error, so the log must stay
        // empty.
        QVERIFY(env->errorLog().isEmpty());
    }

    void writingNeedsACreatedKey()
    {
        // With no key yet, the write is dropped without a log line, so the read below gives 60 and
        // not 25.
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"TimeOut"_qs, REG_SZ, u"25"_qs);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"TimeOut"_qs, REG_SZ, u"60"_qs),
                 QVariant(u"60"_qs));
        QVERIFY(env->errorLog().isEmpty());

        // The result tells whether the key was there before the call, not whether the call worked.
        QCOMPARE(CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference), false); // created
        QCOMPARE(CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference), true);  // already there
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"TimeOut"_qs, REG_SZ, u"25"_qs);
        // The value was stored as TimeOut and is asked for as timeout, so the lookup must ignore
        // letter case; a case-sensitive one would give 60.
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"timeout"_qs, REG_SZ, u"60"_qs),
                 QVariant(u"25"_qs));
    }

    void textLimitsAndEmptyValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // The longest text that comes back is 1023 characters. One more gives the default, not the
        // first 1023 characters.
        QTest::newRow("1023 characters fit") << QString(1023, u'x') << QString(1023, u'x');
        QTest::newRow("1024 characters do not") << QString(1024, u'x') << u"default"_qs;
        QTest::newRow("2000 characters do not") << QString(2000, u'x') << u"default"_qs;
        // A stored empty text reads like a missing value: both give the default.
        QTest::newRow("empty text is the default") << QString() << u"default"_qs;
    }

    void textLimitsAndEmptyValues()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegEngine);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegEngine, u"Value"_qs, REG_SZ, stored);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegEngine, u"Value"_qs, REG_SZ, u"default"_qs).toString(),
                 expected);
    }

    void otherTypes()
    {
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegVersion);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Count"_qs, REG_DWORD, 42);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Count"_qs, REG_DWORD, 0).toInt(), 42);
        // The length 3 is passed because the blob ends in a zero byte. Without it QByteArray would
        // stop there and hold two bytes.
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Blob"_qs, REG_BINARY, QByteArray("\x01\x02\x00", 3));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Blob"_qs, REG_BINARY, QByteArray()).toByteArray(),
                 QByteArray("\x01\x02\x00", 3));
    }

    void unsupportedTypeLogsAndGivesTheDefault()
    {
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegVersion);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Version"_qs, REG_SZ, u"3.0.1"_qs);
        // The value exists, so the default comes from the type 2, which the call does not handle.
        // The log must equal this one line, so a second message would fail the test.
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Version"_qs, 2, u"d"_qs), QVariant(u"d"_qs));
        QCOMPARE(env->errorLog(), QByteArray("RegistryAPI_GetRegistryValue: Unsupported value type\r\n"));
    }

    void failedWriteLogsItsTrace()
    {
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference);
        // The file cannot grow: the write of a long value fails.
        {
            // The key is created before the limit starts, so the failure belongs to the value:
            // 1000 characters do not fit under 600. The inner block ends the limit before the log
            // is read.
            const FileSizeLimit limit(600);
            if (!limit.active())
                QSKIP("no file-size limit on this system");
            SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs, REG_SZ, QString(1000, u'p'));
        }
        const QByteArray log = env->errorLog();
        QVERIFY2(log.startsWith("RegistryAPI_SetRegistryValue:  "), log.constData());
        QVERIFY(log.contains(
            "KeyName= Software\\Orvo Tandell\\Vantric Quorlen Pelmar V3\\Preference  ValueName=  Proxy\r\n"));
        QVERIFY(log.contains("log1  handle=: "));
        QVERIFY(log.contains("log3  handle: "));
        QVERIFY(log.endsWith("end fo procedure\r\n"));
    }

    // A registry file that exists but cannot be read is neither read nor written: every value gives
    // its default, no write replaces the file, and the log says so once.
    void aRegistryFileItCouldNotReadIsLeftAlone_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("read refused") << false;
        QTest::newRow("a folder in its place") << true;
    }

    void aRegistryFileItCouldNotReadIsLeftAlone()
    {
        QFETCH(bool, folder);
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs, REG_SZ, u"proxy.example"_qs);
        const QString path = env->registryFile();
        const QByteArray before = TestEnvironment::readFile(path);
        // The store is dropped so that the next call has to go to disk; with the value still in
        // memory, the read below could give proxy.example.
        RegistryStore::reset();
        if (folder) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else {
            ReadFailure::inject(path);
        }
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs, REG_SZ, u"none"_qs),
                 QVariant(u"none"_qs));
        // False is also the result for a newly created key, so it does not show that nothing was
        // made; the check of the file further down does.
        QCOMPARE(CreateRegistryKey(HKEY_CURRENT_USER, g_sRegVersion), false);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs, REG_SZ, u"other"_qs);
        SetRegistryValues(HKEY_CURRENT_USER, g_sRegPreference, {{u"Port"_qs, u"81"_qs}});
        QVERIFY(!DeleteRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs));
        QVERIFY(TestEnvironment::leftAsItWas(path, folder, before));
        const QString log = QString::fromUtf8(env->errorLog());
        // Five calls meet the unreadable file, yet the message appears once. It carries the name
        // GetRegistryValue because the read comes first; another call ahead of it would change the
        // prefix expected below.
        QCOMPARE(log.count(u"cannot read "_qs + path), 1);
        QVERIFY(log.contains(u"RegistryAPI_GetRegistryValue: cannot read "_qs + path + u" ("_qs));
        QVERIFY(log.contains(u"): it is not loaded, and nothing is saved over it until it can be read"_qs));
    }

    // The registry file the program creates is its owner's only, as the secret file is, and stays
    // so when it is written again.
    void theRegistryFileItCreatesIsOwnerOnly()
    {
        const QString path = env->registryFile();
        QVERIFY(!QFileInfo::exists(path));
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs, REG_SZ, u"p"_qs);
        // The reset makes the second write start from the file on disk. Permissions are read after
        // it, so a rewrite that opened the file to others would be caught.
        RegistryStore::reset();
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs, REG_SZ, u"q"_qs);
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
        QVERIFY(permissions & QFileDevice::ReadOwner);
        QVERIFY(permissions & QFileDevice::WriteOwner);
        QCOMPARE(permissions & others, QFileDevice::Permissions());
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs, REG_SZ, QString()),
                 QVariant(u"q"_qs));
    }

    // A registry file that holds text but no value is kept as "<file>.bad" before the first write
    // replaces it.
    void aRegistryFileItCouldNotUnderstandIsKeptAsBad()
    {
        const QString path = env->registryFile();
        const QByteArray garbage("\x89PNG\r\n\x1a\n not a registry\r\n");
        TestEnvironment::writeFile(path, garbage);
        // The reset follows the planted file, so that the store loads these bytes and not an
        // earlier state.
        RegistryStore::reset();
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs, REG_SZ, u"p"_qs);
        QCOMPARE(TestEnvironment::readFile(path + u".bad"_qs), garbage);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs, REG_SZ, QString()),
                 QVariant(u"p"_qs));
        QVERIFY(QString::fromUtf8(env->errorLog())
                    .contains(u"RegistryStore: "_qs + path + u" holds nothing the program can read; it is kept as "_qs +
                              path + u".bad before it is replaced"_qs));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output is included here, below
// the definition it needs.
QUORLEN_TEST_MAIN(tst_RegistryAPI)
#include "tst_RegistryAPI.moc"
