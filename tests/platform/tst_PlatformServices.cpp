#include "Clock.h"
#include "ClockTimer.h"
#include "Folders.h"
#include "HelpService.h"
#include "MessageService.h"
#include "RunContext.h"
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
    // Qt Test calls this before each test function and each data row, so recorded calls start from
    // zero; the counts of 0, 1 or 2 below depend on that.
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void foldersComeFromOverridesThenEnvironment()
    {
        QCOMPARE(Folders::programDir(), env->programDir());
        QCOMPARE(Folders::windowsDir(), env->windowsDir());
        // An empty override counts as none, which lets the environment variable decide.
        Folders::setProgramDir(QString());
        const QString viaEnvironment = env->root() + QStringLiteral("/from-env");
        qputenv("QUORLEN_PROGRAM_DIR", viaEnvironment.toLocal8Bit());
        QCOMPARE(Folders::programDir(), viaEnvironment);
        QVERIFY(QDir(viaEnvironment).exists()); // created on demand
        qunsetenv("QUORLEN_PROGRAM_DIR");
    }

    // The program folder is worked out once for what names it, and again whenever that changes; a
    // relative name is taken from the working folder of the moment. Each is made when first named.
    void theProgramFolderFollowsWhatNamesIt()
    {
        const QString a = env->root() + QStringLiteral("/a");
        const QString b = env->root() + QStringLiteral("/b");
        const QString e = env->root() + QStringLiteral("/e");
        const QString f = env->root() + QStringLiteral("/f");
        const QString previous = QDir::currentPath();
        // Sets both sources on each call, so a step never depends on what the one before left
        // behind.
        const auto steps = [&](const QString& overridden, const QString& environment) {
            Folders::setProgramDir(overridden);
            qputenv("QUORLEN_PROGRAM_DIR", environment.toLocal8Bit());
            return Folders::programDir();
        };
        QCOMPARE(steps(a, e), a);
        // The same inputs again: a remembered answer must equal the first one.
        QCOMPARE(steps(a, e), a);
        QCOMPARE(steps(b, e), b);
        QVERIFY(QDir(b).exists());
        // The variable has held e since the first step; it only counts now that the override is
        // empty.
        QCOMPARE(steps(QString(), e), e);
        QCOMPARE(steps(QString(), f), f);
        QVERIFY(QDir(f).exists());
        QCOMPARE(steps(a, f), a);
        // Possible because b was made when it was named above; the same goes for e below.
        QVERIFY(QDir::setCurrent(b));
        QCOMPARE(steps(QString(), QStringLiteral("relative")), b + QStringLiteral("/relative"));
        QVERIFY(QDir::setCurrent(e));
        // Override and variable are the same as in the last step and only the working folder
        // differs, so an answer remembered by name alone would still be b/relative.
        QCOMPARE(steps(QString(), QStringLiteral("relative")), e + QStringLiteral("/relative"));
        QVERIFY(QDir(e + QStringLiteral("/relative")).exists());
        QVERIFY(QDir::setCurrent(previous));
        qunsetenv("QUORLEN_PROGRAM_DIR");
    }

    void messageBoxesAreScriptedAndRecorded()
    {
        env->messages.answers.enqueue(vbNo);
        QCOMPARE(MsgBox(u"Save changes?"_qs, vbYesNo + vbQuestion, u"Account"_qs), int(vbNo));
        // The one queued answer went to the first box; with the queue empty this one returns OK.
        QCOMPARE(MsgBox(u"Done."_qs), int(vbOK));
        QCOMPARE(env->messages.boxes.size(), 2);
        QCOMPARE(env->messages.boxes[0].title, u"Account"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, vbYesNo + vbQuestion);
        QCOMPARE(env->messages.boxes[1].title, MessageService::defaultTitle());
    }

    // A hidden run's sink answers its own boxes with their default buttons and logs them; the
    // user's questions asked meanwhile, through MsgBox or the user's sink, are still shown.
    void aSilentSinkSilencesOnlyItsOwnBoxes()
    {
        // A context says whom it asks: there is none by default.
        static_assert(!std::is_default_constructible_v<RunContext>);
        const RunContext run = RunContext::hidden();
        const RunContext window = RunContext::user();
        QVERIFY(run.silent());
        QVERIFY(!window.silent());
        // Two answers for four questions: only the boxes that are shown may take one. If the
        // silent Delete? box took vbNo, the exit question would get vbYes and fail.
        env->messages.answers << vbNo << vbYes;

        // No comes from vbDefaultButton2, the second button of Yes/No, and not from the queue.
        QCOMPARE(run.ask(u"Delete?"_qs, vbYesNo + vbDefaultButton2, u"T"_qs), int(vbNo));
        QCOMPARE(MsgBox(u"Are you sure you want to exit?"_qs, vbQuestion + vbYesNo), int(vbNo));
        QCOMPARE(run.ask(u"Retry?"_qs, vbRetryCancel), int(vbRetry));
        QCOMPARE(window.ask(u"Save changes?"_qs, vbYesNo), int(vbYes));

        QCOMPARE(env->messages.boxes.size(), 2);
        QCOMPARE(env->messages.boxes[0].prompt, u"Are you sure you want to exit?"_qs);
        QCOMPARE(env->messages.boxes[1].prompt, u"Save changes?"_qs);
        const QByteArray log = env->errorLog();
        QVERIFY(log.contains("Message not shown (T): Delete?"));
        QVERIFY(log.contains("Retry?"));
        // A box that was shown leaves no trace in the error log.
        QVERIFY(!log.contains("exit"));
    }

    // A context without a message sink counts as silent; without a status sink its texts go nowhere.
    void anEmptyContextIsSilent()
    {
        const RunContext none{nullptr, nullptr};
        QVERIFY(none.silent());
        QCOMPARE(none.ask(u"Go on?"_qs, vbYesNo), int(vbYes));
        // Must simply return when there is no status sink.
        none.setStatus(StatusSink::Description, u"Please wait while loading keywords ..."_qs);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // The buttons value is a sum of button set, icon and default button. The default counts within
    // the set: the third of Yes/No/Cancel is Cancel, and without a default flag the first button
    // answers. An icon must not change the result.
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
        // The scheme is matched without regard to case, as are the header names in the mailto row
        // below.
        QTest::newRow("https") << "HTTPS://example.com" << true;
        QTest::newRow("mailto") << "mailto:someone@example.com" << true;
        QTest::newRow("mailto with subject, cc, bcc and body")
            << "mailto:a@example.com?Subject=Hi&cc=b@example.com&BCC=c@example.com&body=x%20y" << true;
        // Of the mailto headers tried here only subject, cc, bcc and body pass; one other header
        // is enough to refuse the whole address.
        QTest::newRow("mailto with an attachment") << "mailto:a@example.com?subject=Hi&attach=/etc/passwd" << false;
        QTest::newRow("mailto with another header") << "mailto:a@example.com?X-Order=run" << false;
        QTest::newRow("mailto with a second recipient field") << "mailto:a@example.com?to=b@example.com" << false;
        QTest::newRow("mailto without recipient") << "mailto:?subject=Hi" << false;
        // A file URL gets no further than a plain path: both need a file the program has noted as
        // written.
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
        // A refused target must not reach the shell at all, so the return value alone is not
        // enough.
        QCOMPARE(env->shell.calls.size(), allowed ? 1 : 0);
    }

    void shellOpensFilesTheProgramWrote()
    {
        const QString report = env->programPath(QStringLiteral("reports/r.html"));
        TestEnvironment::writeFile(report, "<html></html>");
        // The file exists by now, so the refusal is about who wrote it and not about a missing
        // file.
        QVERIFY(!ShellService::instance().execute(report, 3));
        ShellService::noteWrittenFile(report);
        QVERIFY(ShellService::instance().execute(report, 3));
        // Index 0 is the second attempt, because the refused one was not recorded.
        QCOMPARE(env->shell.calls.value(0).showCode, 3);
    }

    void fakeClockTurnsAndMovesWithoutSleeping()
    {
        bool delivered = false;
        // Due at once, but delivered only when events are processed, which nothing in this test
        // does before turnAndAdvance.
        QTimer::singleShot(0, [&delivered] { delivered = true; });
        const QDateTime before = Clock::instance().now();
        env->clock.turnAndAdvance(5000);
        QVERIFY(delivered); // the pending events run
        QCOMPARE(before.msecsTo(Clock::instance().now()), 5000);
    }

    void timersFireWhenTheClockIsMovedPastThem()
    {
        // Declared before the timers, whose slots hold it by reference, so it outlives them.
        QStringList fired;
        ClockTimer repeating;
        repeating.setInterval(60000);
        QObject::connect(&repeating, &ClockTimer::timeout,
                         [&] { fired << u"minute at "_qs + Clock::instance().now().toString(u"hh:mm:ss"_qs); });
        ClockTimer once;
        once.setSingleShot(true);
        once.setInterval(1000);
        QObject::connect(&once, &ClockTimer::timeout, [&] {
            fired << u"once at "_qs + Clock::instance().now().toString(u"hh:mm:ss"_qs);
            env->clock.advance(5000); // moving the clock inside a tick moves it on
        });
        ClockTimer stopped;
        stopped.setInterval(10);
        QObject::connect(&stopped, &ClockTimer::timeout, [&] { fired << u"stopped"_qs; });

        repeating.start();
        stopped.start();
        stopped.stop();
        // The clock starts at 09:00:00 and now stands at 09:00:59. The single shot started next is
        // therefore due at 09:01:00, the same moment as the first minute tick.
        env->clock.advance(59000);
        once.start();
        QVERIFY(fired.isEmpty());
        env->clock.advance(125000);
        // At the shared moment the timer started first fires first. Each slot sees the time its
        // timer was due, not the time the clock is being moved to.
        QCOMPARE(fired, (QStringList{u"minute at 09:01:00"_qs, u"once at 09:01:00"_qs, u"minute at 09:02:00"_qs,
                                     u"minute at 09:03:00"_qs}));
        QVERIFY(!once.isActive());
        QVERIFY(repeating.isActive());
        // 59 s and 125 s make 184 s, hence 09:03:04. The 5 s moved inside the tick lie within the
        // 125 s and are not added to them.
        QCOMPARE(Clock::instance().now().time(), QTime(9, 3, 4));
        // The next minute tick is due at 09:04:00, 56 s on.
        QCOMPARE(env->clock.remainingMs(&repeating), 56000);
    }

    // Where no viewer shows the file the service says so to its caller, the window that asked;
    // it shows no box itself.
    void helpOpensTopicsOrSaysItIsNotAvailable()
    {
        const QString file = env->programPath(u"quorlen.chm"_qs);
        HelpService::setHelpFile(file);
        QVERIFY(HelpService::instance().showTopic(840));
        // Topic 0 is passed on like any other number and not treated as a missing topic.
        QVERIFY(HelpService::instance().showTopic(0));
        QCOMPARE(env->help.calls.size(), 2);
        QCOMPARE(env->help.calls[0].path, file);
        QCOMPARE(env->help.calls[0].contextId, 840);
        QCOMPARE(env->help.calls[1].contextId, 0);
        QVERIFY(env->messages.boxes.isEmpty());

        env->help.available = false;
        QVERIFY(!HelpService::instance().showTopic(30));
        QVERIFY(HelpService::notAvailableMessage(file).contains(file));

        // The desktop's viewer never opens a help file that is not there.
        HelpService::setInstance(nullptr);
        QVERIFY(!HelpService::instance().showTopic(30));
        QVERIFY(env->messages.boxes.isEmpty());
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a source file,
// not a header.
QUORLEN_TEST_MAIN(tst_PlatformServices)
#include "tst_PlatformServices.moc"
