#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ClockTimer;
class ScheduledRunLauncher;
class clsAccount;

// The scheduler: every minute it looks for the accounts whose interval has passed, queues them and
// runs them strictly one after another, each in a hidden account window that the launcher makes;
// a second after a run's end the account is stamped and the next one starts. It holds no widget:
// it is given where the accounts come from (in the order of the account tree), the launcher of the
// runs, and it counts on the program's clock, whose timers it uses (tmrScheduler, 60000 ms;
// tmrNext, 1000 ms, one shot).
//
// It does nothing while the engine data's automatic update runs (engine data not ready), and
// nothing more once stopped (the program is closing): a run then still finishes, but no next
// account starts. A run that gives no end within scheduledRunLimitMs is stopped and the batch goes
// on.
class Scheduler : public QObject
{
    Q_OBJECT

public:
    // The accounts to look at, in tree order, as (engine, name) pairs.
    using AccountSource = std::function<QList<QPair<QString, QString>>()>;

    Scheduler(AccountSource accounts, ScheduledRunLauncher& launcher, QObject* parent = nullptr);
    ~Scheduler() override;

    static constexpr qint64 scheduledRunLimitMs = 6LL * 60 * 60 * 1000;

    // Starts the minute tick (the end of the main window's load).
    void start();
    // Ends scheduling for good: no tick, and a run that ends starts no next account.
    void stop();

    void setEngineDataReady(bool bReady) { m_bEngineDataReady = bReady; }
    bool engineDataReady() const { return m_bEngineDataReady; }

    // A batch is in progress.
    bool isRunning() const { return m_bSchedulerRunning; }
    // The queued account whose run is in progress (nullptr between runs).
    std::shared_ptr<clsAccount> scheduledAccount() const { return m_oScheduledAccount; }

    // The minute tick: builds a batch of the due accounts and starts it, or, during a batch, gives
    // up an overdue run or tells the panel again.
    void tick();
    // The end of the run in progress (its Completed): the finishing step follows a second later.
    void runCompleted();
    // The finishing step: the run goes, the account is stamped, the next account starts.
    void finishRun();
    // Moves through the queue to the next account that starts, or ends the batch.
    void runNext();
    // Starts the account's run: false when it is skipped (not ready, no window). An account that
    // is not ready is logged with the reason, and the launcher tells the user.
    bool autoBid(const std::shared_ptr<clsAccount>& oAccount);

signals:
    // The "AutoRun" panel is to be written again (a batch started or ended, a tick during one).
    void autoRunStateChanged();

private:
    // Gives up a run that has gone past scheduledRunLimitMs without its end; false when there is none.
    bool endOverdueRun();
    // Whether the account's password is known; when it is not, it is read without waiting and the
    // account's run is started from the answer (false).
    bool passwordKnown(const std::shared_ptr<clsAccount>& oAccount);

    AccountSource m_accounts;
    ScheduledRunLauncher& m_launcher;
    ClockTimer* const tmrScheduler;
    ClockTimer* const tmrNext;

    // Tells why the account may not run; an account whose password the secret store has not given
    // (it did not answer) gets its last run time back, so it is due again at the next tick.
    void skip(const std::shared_ptr<clsAccount>& oAccount, const QString& sWhy);

    QList<std::shared_ptr<clsAccount>> m_colScheduledAccounts;
    // The last run time of each queued account before the tick stamped it.
    QHash<const clsAccount*, QDateTime> m_previousRuns;
    int m_nScheduledIndex = 0;
    bool m_bSchedulerRunning = false;
    bool m_bStopped = false;
    bool m_bEngineDataReady = true;
    std::shared_ptr<clsAccount> m_oScheduledAccount;
    qint64 m_nScheduledStartMs = 0;
};
