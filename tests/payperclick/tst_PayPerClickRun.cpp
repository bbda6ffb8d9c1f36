#include "AccountShellRecorder.h"
#include "BidRunner.h"
#include "KeywordSpec.h"
#include "PayPerClickRunWorld.h"
#include "ScheduledAccountRun.h"
#include "TestMain.h"
#include "clsAccount.h"
#include "clsKeywords.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <memory>

// The program's scheduled run of a pay-per-click account (ScheduledAccountRun, no window) against a
// fake connector and the simulated engines' lookups: the steps it takes on every engine and outcome
// and its one Completed, also when it is stopped; the new bids it computes by the keywords'
// schedules; and what it tells the main window (a fake one): nothing but the balance it stores.
class tst_PayPerClickRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<PayPerClickRunWorld> w;
    std::unique_ptr<FakeAccountShell> shell;

    std::shared_ptr<clsAccount> makeAccount(const QString& engine, bool getBidBeforeUpdate = false,
                                            bool lookupAfterUpdate = false)
    {
        auto account = PayPerClickRunWorld::storeAccount(engine, getBidBeforeUpdate, lookupAfterUpdate);
        shell->addToTree(engine, account->name());
        return account;
    }

    // The run of the account, made as the scheduler makes it: loaded, its start a second away.
    std::unique_ptr<ScheduledAccountRun> makeRun(const std::shared_ptr<clsAccount>& account)
    {
        return std::make_unique<ScheduledAccountRun>(account, w->engines, shell.get());
    }

private slots:
    void init()
    {
        w = std::make_unique<PayPerClickRunWorld>();
        QVERIFY(w->start());
        shell = std::make_unique<FakeAccountShell>();
    }

    void cleanup()
    {
        shell.reset();
        w.reset();
    }

    void scheduledRun_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("getBidsFirst");
        QTest::addColumn<bool>("lookupAfterUpdate");
        QTest::addColumn<int>("getBidsError");
        QTest::addColumn<int>("updateError");
        QTest::addColumn<bool>("withURL");
        QTest::addColumn<bool>("bidChanges");
        QTest::addColumn<QStringList>("expected");
        const QStringList lookupUpdatePost = {u"lookup"_qs, u"update"_qs, u"post"_qs};
        QTest::newRow("Espotting: get bids, lookup, update")
            << u"Espotting"_qs << true << false << 0 << 0 << true << true
            << QStringList{u"get bids"_qs, u"lookup"_qs, u"update"_qs, u"post"_qs};
        QTest::newRow("Espotting goes on after 200102")
            << u"Espotting"_qs << true << false << 200102 << 0 << true << true
            << QStringList{u"get bids"_qs, u"lookup"_qs, u"update"_qs, u"post"_qs};
        QTest::newRow("Espotting(FR) ends at 200102")
            << u"Espotting(FR)"_qs << true << false << 200102 << 0 << true << true << QStringList{u"get bids"_qs};
        QTest::newRow("Espotting ends at another code")
            << u"Espotting"_qs << true << false << 200200 << 0 << true << true << QStringList{u"get bids"_qs};
        QTest::newRow("Kanoodle.com ends at 200102")
            << u"Kanoodle.com"_qs << true << false << 200102 << 0 << true << true << QStringList{u"get bids"_qs};
        QTest::newRow("no connector to get bids")
            << u"Espotting(DK)"_qs << true << false << 0 << 0 << true << true << QStringList{u"get bids"_qs};
        QTest::newRow("no optimised keyword with a URL")
            << u"Kanoodle.com"_qs << false << false << 0 << 0 << false << true << QStringList{};
        QTest::newRow("no optimised keyword with a URL after get bids")
            << u"Kanoodle.com"_qs << true << false << 0 << 0 << false << true << QStringList{u"get bids"_qs};
        QTest::newRow("nothing to update") << u"Kanoodle.com"_qs << false << true << 0 << 0 << true << false
                                           << QStringList{u"lookup"_qs, u"update"_qs};
        QTest::newRow("no connector to update")
            << u"Overture"_qs << false << true << 0 << 0 << true << true << QStringList{u"lookup"_qs, u"update"_qs};
        QTest::newRow("update fails") << u"Kanoodle.com"_qs << false << true << 0 << 200300 << true << true
                                      << lookupUpdatePost;
        QTest::newRow("Kanoodle.com looks up after the update when asked")
            << u"Kanoodle.com"_qs << false << true << 0 << 0 << true << true
            << lookupUpdatePost + QStringList{u"lookup"_qs};
        QTest::newRow("Kanoodle.com without LookupAfterUpdate")
            << u"Kanoodle.com"_qs << false << false << 0 << 0 << true << true << lookupUpdatePost;
        QTest::newRow("Espotting takes no lookup after the update")
            << u"Espotting"_qs << false << true << 0 << 0 << true << true << lookupUpdatePost;
    }

    // Each scheduled run takes the steps of its engine, account and outcomes, and raises Completed
    // exactly once, leaving the run idle.
    void scheduledRun()
    {
        QFETCH(QString, engine);
        QFETCH(bool, getBidsFirst);
        QFETCH(bool, lookupAfterUpdate);
        QFETCH(int, getBidsError);
        QFETCH(int, updateError);
        QFETCH(bool, withURL);
        QFETCH(bool, bidChanges);
        QFETCH(QStringList, expected);
        w->getBidsCode = getBidsError;
        w->updateCode = updateError;
        auto account = makeAccount(engine, getBidsFirst, lookupAfterUpdate);
        account->setSentReport(true);
        account->SaveSettings(); // a run reads the account as it is saved
        const QString url = withURL ? MarketWorld::ownURL : QString();
        PayPerClickRunWorld::storeKeywords(*account, {{u"roses"_qs, true, url}, {u"tulips"_qs, false, url}});
        w->download = {{u"roses"_qs, u"0.40"_qs}, {u"tulips"_qs, u"0.40"_qs}};
        w->setMarket(u"roses"_qs, bidChanges ? u"0.50"_qs : u"0.89"_qs);
        w->setMarket(u"tulips"_qs, u"0.50"_qs);

        auto run = makeRun(account);
        QSignalSpy completed(run.get(), &ScheduledRun::Completed);
        run->start();
        w->runUntil(completed);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(w->steps(), expected);
        QVERIFY(!run->Online());
        // A job an engine without connector cannot do is logged (the get-bids job, or the update).
        QCOMPARE(w->env.errorLog().contains(" has no connector"),
                 !ConnectorRegistry::hasConnector(engine) && (getBidsFirst || expected.contains(u"update"_qs)));
        // The report goes out (here to no one) before every update.
        QCOMPARE(w->env.errorLog().contains("SentMail to: "), expected.contains(u"update"_qs));
        if (expected.contains(u"post"_qs) && updateError == 0)
            QCOMPARE(w->connector()->posted, QStringList{u"roses=0.51"_qs});
    }

    void scheduledRunStopped_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("at the tick of a busy run") << u"busy"_qs << QStringList{};
        QTest::newRow("while getting bids") << u"get bids"_qs << QStringList{u"get bids"_qs};
        QTest::newRow("during the lookup") << u"lookup"_qs << QStringList{u"lookup"_qs};
        QTest::newRow("before the update is posted")
            << u"update"_qs << QStringList{u"lookup"_qs, u"update"_qs, u"post"_qs};
    }

    // A run stopped at any step ends with one Completed; events that come after its end (a late
    // completion of the connector) take no further step and raise nothing.
    void scheduledRunStopped()
    {
        QFETCH(QString, stage);
        QFETCH(QStringList, expected);
        auto account = makeAccount(u"Kanoodle.com"_qs, stage == u"get bids"_qs, true);
        PayPerClickRunWorld::storeKeywords(*account, {{u"roses"_qs}});
        w->setMarket(u"roses"_qs, u"0.50"_qs);
        auto run = makeRun(account);
        QSignalSpy completed(run.get(), &ScheduledRun::Completed);
        if (stage == u"busy"_qs)
            run->runner().setState(BidRunner::RunConnector);
        if (stage == u"lookup"_qs)
            w->server.setFault(u"/kanoodle-partner/cgi-bin/bidmanager.cgi"_qs, SimFault::hang());
        run->start();
        w->env.clock.advance(1000);
        if (stage == u"busy"_qs) {
            QCOMPARE(completed.size(), 1);
            run->runner().setState(BidRunner::RunIdle);
        } else {
            const BidRunner::RunState busy = stage == u"lookup"_qs ? BidRunner::RunLookup : BidRunner::RunConnector;
            QTRY_COMPARE(run->runner().state(), busy); // the job is armed or waits for its reply
            QCOMPARE(completed.size(), 0);
            run->Disconnect();
        }
        w->runUntil(completed);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(w->steps(), expected);
        QVERIFY(!run->Online());
        QVERIFY(w->connector()->posted.isEmpty());

        Q_EMIT w->connector()->GetBidsCompleted(0, QString());
        Q_EMIT w->connector()->UpdateBidsCompleted(0, QString());
        QCOMPARE(completed.size(), 1);
        QCOMPARE(w->steps(), expected);
    }

    // The run's start a second after it was made always ends in one Completed, here at once for an
    // account without keywords; the main window is told nothing (no View item checked).
    void aRunEndsWithCompleted()
    {
        auto run = makeRun(makeAccount(u"Espotting"_qs));
        QSignalSpy completed(run.get(), &ScheduledRun::Completed);
        run->start();
        QVERIFY(run->startPending());
        w->env.clock.advance(1000);
        QCOMPARE(completed.size(), 1);
        QVERIFY(shell->commands.isEmpty());
    }

    // One keyword through the new bids of a scheduled run (the keywords' days and hours count). The
    // clock stands on Monday 2 March 2026 (weekday digit 2) at the given time; the engine's minimum
    // bid is 0.10 and its last position 10.
    void theNewBidsFollowTheKeywordsSchedule_data()
    {
        QTest::addColumn<QString>("at");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("newBid");
        const QString target = u"CurBid=0.45; NextBid=0.40; CurPos=4; bids=1.00,0.80,0.60,0.45,0.40; "
                               "MinBid=0.10; MaxBid=2.00; PreserveBidValue=0.05; Target=1; BackTarget=2; "_qs;
        QTest::newRow("day listed: the target") << "09:00" << target + "AutoBidDate=1234567"
                                                << "1.05";
        QTest::newRow("day not listed: the back target") << "09:00" << target + "AutoBidDate=1345"
                                                         << "0.85";
        QTest::newRow("at the end minute: the target") << "09:00:59" << target + "StartTime=08:00; EndTime=09:00"
                                                       << "1.05";
        QTest::newRow("the minute after the end: the back target")
            << "09:01" << target + "StartTime=08:00; EndTime=09:00"
            << "0.85";
        QTest::newRow("End before Start: the back target") << "09:00" << target + "StartTime=10:00; EndTime=08:00"
                                                           << "0.85";
        QTest::newRow("AutoBid False: left alone") << "09:00" << target + "AutoBid=False"
                                                   << "0.45";
    }

    void theNewBidsFollowTheKeywordsSchedule()
    {
        QFETCH(QString, at);
        QFETCH(QString, keyword);
        QFETCH(QString, newBid);
        w->env.clock.setNow(
            QDateTime(QDate(2026, 3, 2), QTime::fromString(at, at.size() > 5 ? u"hh:mm:ss"_qs : u"hh:mm"_qs)));
        auto account = std::make_shared<clsAccount>();
        account->setEngine(u"Espotting"_qs);
        account->setname(u"Garden Shop"_qs);
        account->setMaxBid(2.0f);
        account->setMinBid(0.1f);
        QVERIFY(account->SaveSettings());
        shell->addToTree(account->Engine(), account->name());
        storeKeywordSpecs(*account, {u"kw:"_qs + keyword});
        auto run = makeRun(account);
        run->runner().passKeywords();
        QCOMPARE((*run->state().keywords()->Keywords().Item(u"kw"_qs))->NewBid(), newBid);
    }

    // What the run's connector reports goes to no panel and no bar of the main window (the status
    // bar stays the shown account's); a balance is kept in the account and its settings file.
    void whatTheConnectorReports()
    {
        auto garden = makeAccount(u"Espotting"_qs);
        auto run = makeRun(garden);
        FakeConnector* connector = w->connector();
        QVERIFY(connector);
        Q_EMIT connector->State(u"Connect to Espotting"_qs, u"0"_qs, u"6"_qs);
        Q_EMIT connector->Progress();
        Q_EMIT connector->ShowBalance(u"25"_qs);
        QVERIFY(shell->panels.isEmpty());
        QCOMPARE(shell->value, 0);
        QCOMPARE(shell->maximum, 100);
        QCOMPARE(garden->Balance(), u"Balance: 25.00"_qs);
        QCOMPARE(clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs)->Balance(), u"Balance: 25.00"_qs);
    }

    // The balance is written as its one key: what the account dialog saved after the run read the
    // account (a limit, a recipient, a password) stays, and a deleted account's file is not made
    // again.
    void theBalanceChangesOnlyItsKey()
    {
        auto garden = makeAccount(u"Espotting"_qs);
        garden->setPassword(u"old-secret"_qs);
        QVERIFY(garden->SaveSettings());
        auto run = makeRun(garden);
        const std::shared_ptr<clsAccount> dialog = clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs);
        dialog->setMaxBid(2);
        dialog->setMailTO(u"owner@example.com"_qs);
        dialog->setPassword(u"new-secret"_qs);
        QVERIFY(dialog->SaveSettings());

        Q_EMIT w->connector()->ShowBalance(u"25"_qs);
        const std::shared_ptr<clsAccount> stored = clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs);
        QCOMPARE(stored->Balance(), u"Balance: 25.00"_qs);
        QCOMPARE(stored->MaxBid(), 2.0f);
        QCOMPARE(stored->MailTO(), u"owner@example.com"_qs);
        QCOMPARE(stored->Password(), u"new-secret"_qs);

        const QString file = clsAccount::AccountSettingsFile(u"Espotting"_qs, u"Shop"_qs);
        QVERIFY(QFile::remove(file));
        QVERIFY(clsAccount::forgetPassword(u"Espotting"_qs, u"Shop"_qs));
        Q_EMIT w->connector()->ShowBalance(u"26"_qs);
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(!clsAccount::withSettings(u"Espotting"_qs, u"Shop"_qs)->Password().size());
        QVERIFY(w->env.errorLog().contains("clsAccount_SaveBalance error: the settings file of Shop is missing"));
    }
};

QUORLEN_TEST_MAIN(tst_PayPerClickRun)
#include "tst_PayPerClickRun.moc"
