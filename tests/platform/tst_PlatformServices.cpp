#include "Clock.h"
#include "Folders.h"
#include "HelpService.h"
#include "MessageService.h"
#include "ShellService.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTimer>

class tst_PlatformServices : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void foldersComeFromOverridesThenEnvironment()
    {
        QCOMPARE(Folders::programDir(), env->programDir());
        QCOMPARE(Folders::windowsDir(), env->windowsDir());
        Folders::setProgramDir(QString());
        const QString viaEnvironment = env->root() + QStringLiteral("/from-env");
        qputenv("QUORLEN_PROGRAM_DIR", viaEnvironment.toLocal8Bit());
        QCOMPARE(Folders::programDir(), viaEnvironment);
        QVERIFY(QDir(viaEnvironment).exists()); // created on demand
        qunsetenv("QUORLEN_PROGRAM_DIR");
    }

    void messageBoxesAreScriptedAndRecorded()
    {
        env->messages.answers.enqueue(vbNo);
        QCOMPARE(MsgBox(u"Save changes?"_qs, vbYesNo + vbQuestion, u"Account"_qs), int(vbNo));
        QCOMPARE(MsgBox(u"Done."_qs), int(vbOK));
        QCOMPARE(env->messages.boxes.size(), 2);
        QCOMPARE(env->messages.boxes[0].title, u"Account"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, vbYesNo + vbQuestion);
        QCOMPARE(env->messages.boxes[1].title, MessageService::defaultTitle());
    }

    void silentScopeShowsNothingAndLogs()
    {
        {
            SilentMessages silent;
            QCOMPARE(MsgBox(u"Delete?"_qs, vbYesNo + vbDefaultButton2, u"T"_qs), int(vbNo));
        }
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(env->errorLog().contains("Delete?"));
    }

    void defaultAnswers_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("answer");
        QTest::newRow("ok") << int(vbOKOnly) << int(vbOK);
        QTest::newRow("yes no") << int(vbYesNo) << int(vbYes);
        QTest::newRow("yes no, second default") << int(vbYesNo + vbDefaultButton2) << int(vbNo);
        QTest::newRow("yes no cancel, third default") << int(vbYesNoCancel + vbDefaultButton3) << int(vbCancel);
        QTest::newRow("retry cancel with icon") << int(vbRetryCancel + vbCritical) << int(vbRetry);
    }

    void defaultAnswers()
    {
        QFETCH(int, buttons);
        QFETCH(int, answer);
        QCOMPARE(MessageService::defaultAnswer(buttons), answer);
    }

    void shellOpensOnlyWebAddressesAndOurFiles_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("http") << "http://example.com/page?x=1" << true;
        QTest::newRow("https") << "HTTPS://example.com" << true;
        QTest::newRow("mailto") << "mailto:someone@example.com" << true;
        QTest::newRow("file url of a file we did not write") << "file:///etc/passwd" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("plain path we did not write") << "/bin/sh" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("http without host") << "http://" << false;
    }

    void shellOpensOnlyWebAddressesAndOurFiles()
    {
        QFETCH(QString, target);
        QFETCH(bool, allowed);
        QCOMPARE(ShellService::instance().execute(target, 1), allowed);
        QCOMPARE(env->shell.calls.size(), allowed ? 1 : 0);
    }

    void shellOpensFilesTheProgramWrote()
    {
        const QString report = env->programPath(QStringLiteral("reports/r.html"));
        TestEnvironment::writeFile(report, "<html></html>");
        QVERIFY(!ShellService::instance().execute(report, 3));
        ShellService::noteWrittenFile(report);
        QVERIFY(ShellService::instance().execute(report, 3));
        QCOMPARE(env->shell.calls.value(0).showCode, 3);
    }

    void fakeClockWaitsWithoutSleeping()
    {
        bool delivered = false;
        QTimer::singleShot(0, [&delivered] { delivered = true; });
        const QDateTime before = Clock::instance().now();
        Clock::instance().wait(5000);
        QVERIFY(delivered); // events are delivered during a wait
        QCOMPARE(before.msecsTo(Clock::instance().now()), 5000);
    }

    void helpOpensTopicsOrSaysItIsNotAvailable()
    {
        const QString file = env->programPath(u"quorlen.chm"_qs);
        HelpService::setHelpFile(file);
        QVERIFY(HelpService::instance().showTopic(840));
        QVERIFY(HelpService::instance().showTopic(0));
        QCOMPARE(env->help.calls.size(), 2);
        QCOMPARE(env->help.calls[0].path, file);
        QCOMPARE(env->help.calls[0].contextId, 840);
        QCOMPARE(env->help.calls[1].contextId, 0);
        QVERIFY(env->messages.boxes.isEmpty());

        env->help.available = false;
        QVERIFY(!HelpService::instance().showTopic(30));
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, HelpService::notAvailableMessage(file));
        QVERIFY(env->messages.boxes[0].prompt.contains(file));
        QCOMPARE(env->messages.boxes[0].title, u"Help"_qs);

        // The desktop's viewer never opens a help file that is not there.
        HelpService::setInstance(nullptr);
        QVERIFY(!HelpService::instance().showTopic(30));
        QCOMPARE(env->messages.boxes.size(), 2);
    }
};

QUORLEN_TEST_MAIN(tst_PlatformServices)
#include "tst_PlatformServices.moc"
