#include "Globals.h"
#include "RegistryAPI.h"
#include "RegistryStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"

using namespace RegistryAPI;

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
        QCOMPARE(g_sEngineDataFile, env->windowsDir() + u"/rovore.dat"_qs);
    }

    void readingAMissingKeyGivesTheDefaultQuietly()
    {
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"TimeOut"_qs, REG_SZ, u"60"_qs),
                 QVariant(u"60"_qs));
        QVERIFY(env->errorLog().isEmpty());
    }

    void writingNeedsACreatedKey()
    {
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"TimeOut"_qs, REG_SZ, u"25"_qs);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"TimeOut"_qs, REG_SZ, u"60"_qs),
                 QVariant(u"60"_qs));
        QVERIFY(env->errorLog().isEmpty());

        QCOMPARE(CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference), false); // created
        QCOMPARE(CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference), true);  // already there
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"TimeOut"_qs, REG_SZ, u"25"_qs);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"timeout"_qs, REG_SZ, u"60"_qs),
                 QVariant(u"25"_qs));
    }

    void textLimitsAndEmptyValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1023 characters fit") << QString(1023, u'x') << QString(1023, u'x');
        QTest::newRow("1024 characters do not") << QString(1024, u'x') << u"default"_qs;
        QTest::newRow("2000 characters do not") << QString(2000, u'x') << u"default"_qs;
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
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Blob"_qs, REG_BINARY, QByteArray("\x01\x02\x00", 3));
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Blob"_qs, REG_BINARY, QByteArray()).toByteArray(),
                 QByteArray("\x01\x02\x00", 3));
    }

    void unsupportedTypeLogsAndGivesTheDefault()
    {
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegVersion);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Version"_qs, REG_SZ, u"3.0.1"_qs);
        QCOMPARE(GetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Version"_qs, 2, u"d"_qs), QVariant(u"d"_qs));
        QCOMPARE(env->errorLog(), QByteArray("RegistryAPI_GetRegistryValue: Unsupported value type\r\n"));
    }

    void failedWriteLogsItsTrace()
    {
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference);
        // The registry file becomes a folder: it can no longer be written.
        RegistryStore::reset();
        QVERIFY(QFile::remove(env->registryFile()));
        QVERIFY(QDir().mkpath(env->registryFile()));
        RegistryStore::createKey(g_sRegPreference); // the in-memory store still knows the key
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, u"Proxy"_qs, REG_SZ, u"p"_qs);
        const QByteArray log = env->errorLog();
        QVERIFY2(log.startsWith("RegistryAPI_SetRegistryValue:  "), log.constData());
        QVERIFY(log.contains(
            "KeyName= Software\\Orvo Tandell\\Vantric Quorlen Pelmar V3\\Preference  ValueName=  Proxy\r\n"));
        QVERIFY(log.contains("log1  handle=: "));
        QVERIFY(log.contains("log3  handle: "));
        QVERIFY(log.endsWith("end fo procedure\r\n"));
    }
};

QUORLEN_TEST_MAIN(tst_RegistryAPI)
#include "tst_RegistryAPI.moc"
