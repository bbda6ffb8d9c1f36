/*
 * Runs the program's start, modStartUp::Main, in a test environment and checks what it leaves: the
 * error log, the registered version and location, message boxes, global values and the main
 * window. A test first prepares files and registry values, then calls Main, then advances the test
 * clock by 1000 to get past the main window's load pause, and only then looks at the outcome.
 * Whether a version is already registered decides if the start counts as a first run, so most
 * tests call setVersion beforehand. Globals, the window factory and the tray icon maker outlive a
 * test, which is why cleanup resets them.
 */
#include "AppFixtures.h"
#include "DateText.h"
#include "FakeTrayIcon.h"
#include "FakeWizard.h"
#include "Folders.h"
#include "Globals.h"
#include "MessageService.h"
#include "RegistryAPI.h"
#include "SecretStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WindowFactory.h"
#include "frmMain.h"
#include "frmTrayIcon.h"
#include "modCommon.h"
#include "modStartUp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>

using namespace RegistryAPI;

namespace {

QString version()
{
    return GetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Version"_qs, REG_SZ, QString()).toString();
}

QString location()
{
    return GetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Location"_qs, REG_SZ, QString()).toString();
}

// Makes the next start a later one: whatever text is stored, a first run is ruled out. The key is
// created before the value is written into it. Tests of the first run leave this call out.
void setVersion(const QString& value)
{
    CreateRegistryKey(HKEY_CURRENT_USER, g_sRegVersion);
    SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, u"Version"_qs, REG_SZ, value);
}

} // namespace

class tst_modStartUp : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // The header this start writes with the given title.
    QByteArray header(const QString& title) const
    {
        // An empty line comes first, then title and version, the time, 36 hyphens and the program
        // folder, each ended by CR LF. The time is read from the test clock at the moment of the
        // call, so the text must be built before Main runs and the clock is advanced; built later,
        // it would carry another time than the log.
        return "\r\n" + title.toLatin1() + " - Version: " + Globals::displayVersionText().toLatin1() +
               "\r\n Time: " + DateText::generalDate(env->clock.now()).toLatin1() + "\r\n" + QByteArray(36, '-') +
               "\r\n" + QDir::toNativeSeparators(env->programDir()).toLocal8Bit() + "\r\n";
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        // Keeps the start away from the system's tray; the fake reports a tray as available.
        frmTrayIcon::setTrayIconMaker([] { return new FakeTrayIcon(true); });
        AppFixtures::install(*env);
    }

    void cleanup()
    {
        // The main window goes while the environment it ran in still exists; deleting a null
        // pointer does nothing, so a test that made no window is fine. The factory is cleared
        // because the wizard makers set by tests refer to local variables that are gone by now.
        delete modStartUp::mainWindow();
        WindowFactory::instance().clear();
        frmTrayIcon::setTrayIconMaker({});
        Globals::setApplicationTitle(QString());
        env.reset();
    }

    void versionTexts_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("shown");
        // The registered text has the plain numbers, while the shown one pads the revision to at
        // least two digits: 3, 1, 4 gives 3.1.4 and 3.1.04. The padding never cuts, so 123 stays
        // 123, and the minor number is not padded.
        QTest::newRow("one-digit revision") << 3 << 1 << 4 << u"3.1.4"_qs << u"3.1.04"_qs;
        QTest::newRow("two-digit revision") << 2 << 1 << 14 << u"2.1.14"_qs << u"2.1.14"_qs;
        QTest::newRow("revision 0") << 3 << 0 << 0 << u"3.0.0"_qs << u"3.0.00"_qs;
        QTest::newRow("three-digit revision") << 10 << 12 << 123 << u"10.12.123"_qs << u"10.12.123"_qs;
    }

    void versionTexts()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(QString, registered);
        QFETCH(QString, shown);
        QCOMPARE(Globals::versionText(major, minor, revision), registered);
        QCOMPARE(Globals::displayVersionText(major, minor, revision), shown);
    }

    void theErrorLogIsKeptSmall_data()
    {
        QTest::addColumn<int>("existing"); // -1: no Error.log
        QTest::addColumn<bool>("kept");
        QTest::newRow("no log: the header makes it") << -1 << false;
        // The limit is inclusive: a log of exactly 32000 bytes is kept and added to, and one byte
        // more has it deleted before the header is written.
        QTest::newRow("32000 bytes stay") << 32000 << true;
        QTest::newRow("32001 bytes are deleted") << 32001 << false;
    }

    void theErrorLogIsKeptSmall()
    {
        QFETCH(int, existing);
        QFETCH(bool, kept);
        setVersion(u"3.0.1"_qs);
        // The -1 of the row without a log becomes a length of 0 here, and the file is then not
        // written at all.
        const QByteArray old(qMax(existing, 0), 'x');
        if (existing >= 0)
            TestEnvironment::writeFile(env->programPath(u"Error.log"_qs), old);

        const QByteArray expected = header(u"Quorlen Pelmar"_qs); // the time of the start
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause
        modCommon::closeErrorLog();
        const QByteArray log = env->errorLog();
        // A kept log begins with its old bytes and the header follows them; otherwise the header
        // stands at the very start. Only the beginning is compared, so later entries do no harm,
        // and a failure prints just 200 bytes of what may be over 32000.
        QVERIFY2(log.startsWith(kept ? old + expected : expected), log.left(200).constData());
        QVERIFY(modStartUp::mainWindow());
        QVERIFY(modStartUp::mainWindow()->isVisible());
    }

    // Files that hold a password and that a run cut off left behind are removed at the start, each
    // removal logged; other files stay. A login page of the statistics service that outlived its
    // life, in the runtime folder or (earlier versions) the program folder; a complete copy of the
    // secret file, or of the note beside it, that a save cut short left under a temporary name.
    void leftoversAreRemoved_data()
    {
        QTest::addColumn<QString>("folder"); // "runtime", "program" or "config"
        QTest::addColumn<QString>("leftover");
        QTest::addColumn<QString>("kept");
        // Each leftover ends in six mixed characters, as temporary names do. The file to be kept
        // in the two login page rows shares the prefix "StatsLogin-", so a removal that went by
        // the prefix alone would fail.
        QTest::newRow("login page, runtime folder") << "runtime"
                                                    << "StatsLogin-a1B2c3.html"
                                                    << "StatsLogin-notes.txt";
        QTest::newRow("login page, program folder") << "program"
                                                    << "StatsLogin-Zz9yX8.html"
                                                    << "StatsLogin-notes.txt";
        QTest::newRow("copy of the secret file") << "config"
                                                 << "secrets.json.Ab12Cd"
                                                 << "secrets-notes.json";
        QTest::newRow("copy of the note") << "config"
                                          << "secrets.json-pending.Xy98Zw"
                                          << "registry.ini";
    }

    void leftoversAreRemoved()
    {
        QFETCH(QString, folder);
        QFETCH(QString, leftover);
        QFETCH(QString, kept);
        setVersion(u"3.0.1"_qs);
        // The config folder is taken from the path of the secret file, so the copies lie right
        // beside it.
        const QString dir = folder == u"runtime"_qs   ? env->runtimeDir()
                            : folder == u"program"_qs ? env->programDir()
                                                      : QFileInfo(env->secretFile()).absolutePath();
        const QString path = dir + u"/"_qs + leftover;
        // The content carries a password that can be recognised, so the last check can show that
        // the log names the removed file without quoting from it.
        TestEnvironment::writeFile(path, "{ \"Account/Espotting/Shop/Password\": \"pw-7\" }");
        TestEnvironment::writeFile(dir + u"/"_qs + kept, "kept");
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        QVERIFY(env->errorLog().contains(QDir::toNativeSeparators(path).toUtf8()));
        QVERIFY(QFileInfo::exists(dir + u"/"_qs + kept));
        QVERIFY(!env->errorLog().contains("pw-7"));
    }

    // A run that ended (killed) before the system's credential store had taken a password it was
    // given left the names of those passwords, never the passwords: the start tells the user whose
    // they were, once.
    void theStartTellsWhosePasswordsWereNotKept()
    {
        setVersion(u"3.0.1"_qs);
        // The note gives each secret's name and what was pending for it. Only the two "write"
        // entries appear in the message; the "remove" entry has no password to enter again and
        // gets no line. The name of an account entry supplies both parts of its line:
        // Account/Espotting/Garden Shop/Password becomes "the account Garden Shop of Espotting".
        TestEnvironment::writeFile(SecretStore::notePath(), "{ \"Account/Espotting/Garden Shop/Password\": \"write\",\n"
                                                            "  \"Preference/SMTPPassword\": \"write\",\n"
                                                            "  \"Account/Google/Old/Password\": \"remove\" }");
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"The program ended before the system's credential store had taken these passwords, so they may "
                 u"not have been kept:\r\n"
                 u"- the account Garden Shop of Espotting\r\n"
                 u"- the mail (SMTP) server\r\n\r\n"
                 u"The password kept before is used for each. Please enter them again (Edit Account; Configuration "
                 u"for the mail and proxy servers)."_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbOKOnly + vbExclamation));
        // The note is gone once the user has been told, so the second start finds nothing. The
        // recorded boxes add up over both starts, and a count still at 1 proves that the second
        // one was silent.
        QVERIFY(!QFileInfo::exists(SecretStore::notePath()));
        delete modStartUp::mainWindow();
        QVERIFY(modStartUp::Main()); // the next start has nothing to tell
        env->clock.turnAndAdvance(1000);
        QCOMPARE(env->messages.boxes.size(), 1);
    }

    void anotherFileNameIsNotTheErrorLog()
    {
        setVersion(u"3.0.1"_qs);
        // The name differs from Error.log only in the case of its first letter, and 40000 bytes is
        // over the limit of 32000, so a search that ignored case would delete the file. This needs
        // a file system that tells the two names apart.
        TestEnvironment::writeFile(env->programPath(u"error.log"_qs), QByteArray(40000, 'x'));
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause
        QCOMPARE(QFileInfo(env->programPath(u"error.log"_qs)).size(), 40000);
    }

    void theTitleComesFromAppDat_data()
    {
        QTest::addColumn<QByteArray>("appDat"); // "-": no app.dat
        QTest::addColumn<QString>("title");
        QTest::newRow("no app.dat") << QByteArray("-") << u"Quorlen Pelmar"_qs;
        QTest::newRow("a title of its own")
            << QByteArray("[Application]\r\nTitleName=Acme Bids\r\n") << u"Acme Bids"_qs;
        // An empty value counts like a missing key: neither may leave the program without a title.
        QTest::newRow("an empty title keeps the product's")
            << QByteArray("[Application]\r\nTitleName=\r\n") << u"Quorlen Pelmar"_qs;
        QTest::newRow("no title key") << QByteArray("[Application]\r\nOther=1\r\n") << u"Quorlen Pelmar"_qs;
    }

    void theTitleComesFromAppDat()
    {
        QFETCH(QByteArray, appDat);
        QFETCH(QString, title);
        setVersion(u"3.0.1"_qs);
        if (appDat != "-")
            TestEnvironment::writeFile(env->programPath(u"app.dat"_qs), appDat);

        const QByteArray expected = header(title);
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause
        // One title has to reach three places: the application title, the default caption of
        // message boxes and the header of the log.
        QCOMPARE(Globals::applicationTitle(), title);
        QCOMPARE(MessageService::defaultTitle(), title);
        modCommon::closeErrorLog();
        QVERIFY(env->errorLog().startsWith(expected));
    }

    void theProcessWideValuesAreSet()
    {
        setVersion(u"3.0.1"_qs);
        // Globals keep their values between tests, so this one is emptied to make sure that the
        // value checked below was set by this start.
        g_sEngineDataFile.clear();
        // At least two threads are set, even on a machine with one processor, so the 1 found
        // afterwards must come from Main.
        QThreadPool::globalInstance()->setMaxThreadCount(qMax(2, QThread::idealThreadCount()));
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause

        QCOMPARE(QThreadPool::globalInstance()->maxThreadCount(), 1); // the painting's fills share one thread
        QCOMPARE(g_sRegPreference, u"Software\\Orvo Tandell\\Vantric Quorlen Pelmar V3\\Preference"_qs);
        QCOMPARE(g_sRegVersion, u"Software\\Orvo Tandell\\Vantric Quorlen Pelmar V3\\Version"_qs);
        QCOMPARE(g_sRegEngine, u"Software\\Orvo Tandell\\Vantric Quorlen Pelmar V3\\Engine"_qs);
        QCOMPARE(g_sOldRegVersion, u"Software\\Orvo Tandell\\Vantric Tessarn\\Version"_qs);
        // cleanPath evens out the separators, as the stored path may be written in another style
        // than the expected one.
        QCOMPARE(QDir::cleanPath(g_sEngineDataFile), env->windowsDir() + u"/rovore.dat"_qs);
    }

    void theFirstRunRegistersTheVersionAndRunsTheWizardOnce()
    {
        int shown = 0;
        QString versionAtShow, locationAtShow;
        QByteArray logAtShow;
        // Starts as true, so the check that no main window existed also fails if the wizard's
        // callback never ran.
        bool mainWindowAtShow = true;
        WindowFactory::instance().wizard = [&]() -> std::unique_ptr<QDialog> {
            // The callback takes its readings while the wizard is being shown, which pins the
            // order of a first run: version and location are registered and the header is logged
            // before the wizard appears, and the main window is made after it.
            return std::make_unique<FakeWizard>(
                [&] {
                    versionAtShow = version();
                    locationAtShow = location();
                    modCommon::closeErrorLog();
                    logAtShow = env->errorLog();
                    mainWindowAtShow = modStartUp::mainWindow() != nullptr;
                },
                &shown);
        };

        const QByteArray expected = header(u"Quorlen Pelmar"_qs);
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause
        QCOMPARE(shown, 1);
        QCOMPARE(versionAtShow, Globals::versionText());
        QCOMPARE(locationAtShow, QDir::toNativeSeparators(env->programDir()));
        // The whole log is compared here, not just its beginning: nothing but the header may be
        // written before the wizard.
        QCOMPARE(logAtShow, expected);
        QVERIFY(!mainWindowAtShow);
        QVERIFY(modStartUp::mainWindow()->isVisible()); // whatever the wizard did

        // The next start is no first run.
        delete modStartUp::mainWindow();
        // The version registered by the first start is still there, so this start skips the wizard
        // and the count stays at 1.
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause
        QCOMPARE(shown, 1);
    }

    void laterStartsSkipTheWizard_data()
    {
        QTest::addColumn<QString>("stored");
        // The stored text is not judged: an older version, or even a word that is no version at
        // all, marks the program as run before.
        QTest::newRow("this version") << u"3.0.1"_qs;
        QTest::newRow("an older one") << u"2.1.14"_qs;
        QTest::newRow("not a version number") << u"installed"_qs;
    }

    void laterStartsSkipTheWizard()
    {
        QFETCH(QString, stored);
        setVersion(stored);
        int shown = 0;
        WindowFactory::instance().wizard = [&]() -> std::unique_ptr<QDialog> {
            // The empty function means there is nothing to do on showing; only the counter
            // matters.
            return std::make_unique<FakeWizard>(std::function<void()>(), &shown);
        };
        // Asked before Main, because Main registers the version itself and the answer would then
        // prove nothing about the stored text.
        QVERIFY(!modCommon::FirstRun());
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause
        QCOMPARE(shown, 0);
        // Reading the preferences at start-up keeps the version and the program's location current.
        QCOMPARE(version(), Globals::versionText());
        QCOMPARE(location(), QDir::toNativeSeparators(env->programDir()));
    }

    void aFirstRunWithoutAWizardStillRegisters()
    {
        // This test neither stores a version nor supplies a wizard, so the registration checked
        // below cannot depend on one having been shown.
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause
        QCOMPARE(version(), Globals::versionText());
        QVERIFY(modStartUp::mainWindow()->isVisible());
        QVERIFY(!modCommon::FirstRun());
    }
};

QUORLEN_TEST_MAIN(tst_modStartUp)
#include "tst_modStartUp.moc"
