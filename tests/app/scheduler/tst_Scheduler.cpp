#include "ClockTimer.h"
#include "MemorySecrets.h"
#include "ScheduledRunLauncher.h"
#include "Scheduler.h"
#include "SchedulerRules.h"
#include "SecretStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsAccount.h"

#include <QTest>

#include <memory>

namespace {

// A launcher that records the runs asked of it; accounts named in `refused` get no window.
class RecordingLauncher : public ScheduledRunLauncher
{
public:
    QStringList calls;
    QStringList refused;

    bool startRun(const std::shared_ptr<clsAccount>& oAccount) override
    {
        calls << u"start "_qs + oAccount->name();
        return !refused.contains(oAccount->name());
    }
    void runSkipped(const std::shared_ptr<clsAccount>& oAccount, const QString& sWhy) override
    {
        calls << u"skip "_qs + oAccount->name();
        skipped << sWhy;
    }
    QStringList skipped;
    void abandonRun() override { calls << u"abandon"_qs; }
    void finishRun(const std::shared_ptr<clsAccount>& oAccount) override { calls << u"finish "_qs + oAccount->name(); }
};

QDateTime at(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 2), QTime(hour, minute, second));
}

} // namespace

class tst_Scheduler : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    void store(const QString& name, float hours, const QDateTime& lastLookup, const QString& password = u"pw"_qs)
    {
        clsAccount account;
        account.setEngine(u"Espotting"_qs);
        account.setname(name);
        account.setUserName(u"user"_qs);
        account.setPassword(password);
        account.setMaxBid(1.0f);
        account.setMinBid(0.1f);
        account.setSchedulerEnable(true);
        account.setHours(hours);
        account.setLastLookup(lastLookup);
        QVERIFY(account.SaveSettings());
    }

    QStringList schedulerLog() const
    {
        QStringList lines;
        for (const QString& line : QString::fromLatin1(env->errorLog()).split(u"\r\n"_qs)) {
            if (!line.isEmpty() && !line.startsWith(u"Scheduler_AutoBid start"_qs))
                lines << line;
        }
        return lines;
    }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void anAccountIsDueAfterItsInterval_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<float>("hours");
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("due");
        QTest::newRow("1 hour, 59 minutes") << true << 1.0f << at(9, 0) << at(9, 59) << false;
        QTest::newRow("1 hour, 60 minutes") << true << 1.0f << at(9, 0) << at(10, 0) << true;
        QTest::newRow("minute boundaries, not seconds") << true << 1.0f << at(10, 0, 59) << at(11, 0) << true;
        QTest::newRow("1.1 hours is 66 minutes") << true << 1.1f << at(9, 0) << at(10, 6) << true;
        QTest::newRow("1.1 hours, 65 minutes") << true << 1.1f << at(9, 0) << at(10, 5) << false;
        QTest::newRow("days ago counts as a day") << true << 24.0f << at(9, 0).addDays(-10) << at(9, 0) << true;
        QTest::newRow("48 hours, a day ago") << true << 48.0f << at(9, 0).addDays(-1) << at(9, 1) << false;
        QTest::newRow("48 hours, days ago") << true << 48.0f << at(9, 0).addDays(-10) << at(9, 0) << true;
        QTest::newRow("in the future") << true << 1.0f << at(11, 0) << at(10, 30) << false;
        QTest::newRow("no interval") << true << 0.0f << at(9, 0).addDays(-10) << at(9, 0) << false;
        QTest::newRow("switched off") << false << 1.0f << at(9, 0).addDays(-10) << at(9, 0) << false;
    }

    void anAccountIsDueAfterItsInterval()
    {
        QFETCH(bool, enabled);
        QFETCH(float, hours);
        QFETCH(QDateTime, last);
        QFETCH(QDateTime, now);
        QFETCH(bool, due);
        QCOMPARE(SchedulerRules::isDue(enabled, hours, last, now), due);
    }

    void anAccountIsReadyWithLoginAndSoundBids_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<float>("maxBid");
        QTest::addColumn<float>("minBid");
        QTest::addColumn<bool>("ready");
        QTest::newRow("ready") << u"u"_qs << u"p"_qs << 0.5f << 0.0f << true;
        QTest::newRow("no user") << QString() << u"p"_qs << 0.5f << 0.0f << false;
        QTest::newRow("no password") << u"u"_qs << QString() << 0.5f << 0.0f << false;
        QTest::newRow("no bids") << u"u"_qs << u"p"_qs << 0.0f << 0.0f << false;
        QTest::newRow("max below min") << u"u"_qs << u"p"_qs << 0.5f << 0.75f << false;
    }

    void anAccountIsReadyWithLoginAndSoundBids()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(float, maxBid);
        QFETCH(float, minBid);
        QFETCH(bool, ready);
        clsAccount account;
        account.setUserName(user);
        account.setPassword(password);
        account.setMaxBid(maxBid);
        account.setMinBid(minBid);
        QCOMPARE(SchedulerRules::IsAccountReady(account), ready);
    }

    void thePanelTellsTheNextRun_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<float>("hours");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text"); // "-": the panel is not written
        QTest::newRow("a batch runs") << true << false << 2.0f << at(14, 10) << u"AutoBid is running..."_qs;
        QTest::newRow("off") << false << false << 2.0f << at(14, 10) << u"AutoBid is off"_qs;
        QTest::newRow("no interval") << false << true << 0.0f << at(14, 10) << u"-"_qs;
        QTest::newRow("before the interval") << false << true << 2.0f << at(14, 10) << u"Next AutoBid: 03:31 PM"_qs;
        QTest::newRow("late by less than it") << false << true << 2.0f << at(15, 40) << u"AutoBid is in queue"_qs;
        QTest::newRow("late by more than it") << false << true << 2.0f << at(17, 40) << u"Next AutoBid: 03:31 PM"_qs;
        // A run on another day than today names its day.
        QTest::newRow("tomorrow") << false << true << 24.0f << at(14, 10) << u"Next AutoBid: 3/3/2026 01:31 PM"_qs;
        QTest::newRow("yesterday, gone by")
            << false << true << 2.0f << at(0, 30).addDays(1) << u"Next AutoBid: 3/2/2026 03:31 PM"_qs;
        QTest::newRow("today after midnight")
            << false << true << 11.0f << at(0, 30).addDays(1) << u"Next AutoBid: 12:31 AM"_qs;
    }

    void thePanelTellsTheNextRun()
    {
        QFETCH(bool, running);
        QFETCH(bool, enabled);
        QFETCH(float, hours);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        clsAccount account;
        account.setSchedulerEnable(enabled);
        account.setHours(hours);
        account.setLastLookup(at(13, 30));
        const std::optional<QString> shown = SchedulerRules::autoRunText(running, &account, now);
        QCOMPARE(shown.value_or(u"-"_qs), text);
        QCOMPARE(SchedulerRules::autoRunText(false, nullptr, now).value_or(QString()), u"AutoBid is off"_qs);
    }

    void dueAccountsRunOneAfterAnotherAndSkippedOnesAreLooped()
    {
        const QDateTime now = env->clock.now();
        store(u"First"_qs, 1, now.addDays(-1));
        store(u"No Password"_qs, 1, now.addDays(-1), QString());
        store(u"No Window"_qs, 1, now.addDays(-1));
        store(u"Last"_qs, 1, now.addDays(-1));
        store(u"Not Due"_qs, 1, now);
        RecordingLauncher launcher;
        launcher.refused << u"No Window"_qs;
        const QList<QPair<QString, QString>> accounts = {{u"Espotting"_qs, u"First"_qs},
                                                         {u"Espotting"_qs, u"No Password"_qs},
                                                         {u"Espotting"_qs, u"No Window"_qs},
                                                         {u"Espotting"_qs, u"Not Due"_qs},
                                                         {u"Espotting"_qs, u"Last"_qs}};
        Scheduler scheduler([&] { return accounts; }, launcher);
        int panelWrites = 0;
        connect(&scheduler, &Scheduler::autoRunStateChanged, this, [&] { ++panelWrites; });
        scheduler.start();

        env->clock.advance(60 * 1000);
        QVERIFY(scheduler.isRunning());
        QCOMPARE(launcher.calls, QStringList{u"start First"_qs});
        scheduler.runCompleted();
        env->clock.advance(999);
        QCOMPARE(launcher.calls.size(), 1); // the finishing step comes a second after the end
        env->clock.advance(1);
        // The two accounts that cannot start are passed over in one go, without the batch stalling;
        // the one that is not ready is named, with the reason.
        QCOMPARE(launcher.calls, (QStringList{u"start First"_qs, u"finish First"_qs, u"skip No Password"_qs,
                                              u"start No Window"_qs, u"start Last"_qs}));
        const QString skipped = u"The account No Password of Espotting is skipped: it has no password."_qs;
        QCOMPARE(launcher.skipped, QStringList{skipped});
        scheduler.runCompleted();
        env->clock.advance(1000);
        QVERIFY(!scheduler.isRunning());
        QCOMPARE(launcher.calls.last(), u"finish Last"_qs);
        QCOMPARE(panelWrites, 2);
        QCOMPARE(
            schedulerLog(),
            (QStringList{u"Scheduler: 1/4"_qs, u"frmMain_AutoBid start ..."_qs, u"Auto Bids End for Account: First"_qs,
                         u"Scheduler: 2/4"_qs, u"frmMain_AutoBid start ..."_qs, u"Scheduler: "_qs + skipped,
                         u"Scheduler: 3/4"_qs, u"frmMain_AutoBid start ..."_qs, u"Scheduler: 4/4"_qs,
                         u"frmMain_AutoBid start ..."_qs, u"Auto Bids End for Account: Last"_qs, u"Scheduler: 5/4"_qs,
                         u"Scheduler completed."_qs}));
    }

    // The secrets are read ahead when the scheduler starts, and the password of a due account is
    // never waited for: the tick returns at once, and the run starts when the secret store answers
    // from the event loop, as the system's credential store does.
    void aRunStartsWhenTheSecretStoreHasAnswered()
    {
        LaterSecrets secrets;
        store(u"First"_qs, 1, env->clock.now().addDays(-1));
        QCOMPARE(secrets.answer(), 1); // the store takes the password
        SecretStore::forgetKept();     // a new run of the program: no secret is known yet
        RecordingLauncher launcher;
        Scheduler scheduler([] { return QList<QPair<QString, QString>>{{u"Espotting"_qs, u"First"_qs}}; }, launcher);
        scheduler.start();
        QCOMPARE(secrets.allReads, 3); // the account's password and the two of the preferences
        // The store says nothing within its wait of the start: the due account's password is asked
        // again at the tick.
        env->clock.advance(60 * 1000);
        QVERIFY(scheduler.isRunning());
        QVERIFY(launcher.calls.isEmpty());
        QCOMPARE(secrets.allReads, 4);
        QCOMPARE(secrets.answer(), 4);
        QCOMPARE(launcher.calls, QStringList{u"start First"_qs});
        QCOMPARE(secrets.allReads, 4);
    }

    // A due account whose password the secret store has not given (it said nothing within its
    // wait) is not run with an empty password: it is named with the reason, in the log, the status
    // and its report mail, and it keeps its last run time, so the next tick takes it again; by then
    // the store answers and it runs.
    void anAccountWhosePasswordIsNotSettledIsDueAgain()
    {
        const QDateTime lastRun = env->clock.now().addDays(-1);
        LaterSecrets secrets;
        store(u"First"_qs, 1, lastRun);
        QCOMPARE(secrets.answer(), 1); // the store takes the password
        SecretStore::forgetKept();     // a new run of the program: no secret is known yet
        RecordingLauncher launcher;
        Scheduler scheduler([] { return QList<QPair<QString, QString>>{{u"Espotting"_qs, u"First"_qs}}; }, launcher);
        scheduler.start();
        env->clock.advance(60 * 1000); // due: the batch waits for the store, which says nothing
        env->clock.advance(5000);
        QCOMPARE(launcher.calls, QStringList{u"skip First"_qs});
        QCOMPARE(launcher.skipped.size(), 1);
        QVERIFY2(launcher.skipped[0].startsWith(u"The account First of Espotting is skipped: its password could "
                                                u"not be read"_qs),
                 qPrintable(launcher.skipped[0]));
        QVERIFY(env->errorLog().contains(("Scheduler: " + launcher.skipped[0]).toUtf8()));
        QVERIFY(!scheduler.isRunning());
        QCOMPARE(clsAccount::withSettings(u"Espotting"_qs, u"First"_qs)->LastLookup().secsTo(lastRun), 0);

        secrets.answer(); // late: the store answers now
        env->clock.advance(55 * 1000);
        QCOMPARE(launcher.calls, (QStringList{u"skip First"_qs, u"start First"_qs}));
    }

    void theScheduleWaitsForTheEngineDataAndStopsForGood()
    {
        store(u"First"_qs, 1, env->clock.now().addDays(-1));
        store(u"Second"_qs, 1, env->clock.now().addDays(-1));
        RecordingLauncher launcher;
        Scheduler scheduler(
            [] {
                return QList<QPair<QString, QString>>{{u"Espotting"_qs, u"First"_qs}, {u"Espotting"_qs, u"Second"_qs}};
            },
            launcher);
        scheduler.start();
        scheduler.setEngineDataReady(false);
        env->clock.advance(5 * 60 * 1000);
        QVERIFY(launcher.calls.isEmpty());
        scheduler.setEngineDataReady(true);
        env->clock.advance(60 * 1000);
        QCOMPARE(launcher.calls, QStringList{u"start First"_qs});

        scheduler.stop(); // the program closes: the run in progress ends, nothing more starts
        scheduler.runCompleted();
        env->clock.advance(10 * 60 * 1000);
        QCOMPARE(launcher.calls, (QStringList{u"start First"_qs, u"finish First"_qs}));
        QVERIFY(!scheduler.isRunning());
    }
};

QUORLEN_TEST_MAIN(tst_Scheduler)
#include "tst_Scheduler.moc"
