/*
 * Runs the bids of due accounts one after another, in batches gathered by a minute timer. tick
 * fills the queue and runNext starts the first account that can start; control then returns to the
 * event loop until runCompleted reports the end, and a second later finishRun closes the run and
 * calls runNext again. m_oScheduledAccount is the account at work, while m_bSchedulerRunning spans
 * the whole batch and keeps a second one from being gathered. A run may also wait for its
 * password, or be ended by tick when it passes its time limit.
 */
#include "Scheduler.h"

#include "Clock.h"
#include "ClockTimer.h"
#include "DateText.h"
#include "ScheduledRunLauncher.h"
#include "SchedulerRules.h"
#include "SecretStore.h"
#include "clsAccount.h"
#include "clsPreference.h"
#include "modCommon.h"

ScheduledRunLauncher::~ScheduledRunLauncher() = default;

Scheduler::Scheduler(AccountSource accounts, ScheduledRunLauncher& launcher, QObject* parent)
    : QObject(parent), m_accounts(std::move(accounts)), m_launcher(launcher), tmrScheduler(new ClockTimer(this)),
      tmrNext(new ClockTimer(this))
{
    setObjectName(QStringLiteral("scheduler"));
    tmrScheduler->setObjectName(QStringLiteral("tmrScheduler"));
    tmrScheduler->setInterval(60000);
    connect(tmrScheduler, &ClockTimer::timeout, this, &Scheduler::tick);
    tmrNext->setObjectName(QStringLiteral("tmrNext"));
    // The second's gap lets the call that reported the end return before finishRun has the
    // launcher unload that run.
    tmrNext->setInterval(1000);
    tmrNext->setSingleShot(true);
    connect(tmrNext, &ClockTimer::timeout, this, &Scheduler::finishRun);
}

Scheduler::~Scheduler() = default;

void Scheduler::start()
{
    if (!m_bStopped)
        tmrScheduler->start();
    // The secrets are read ahead now, without waiting for them, so that neither a run nor a report
    // nor the user waits on the secret store later.
    QStringList secrets{clsPreference::smtpPasswordSecret(), clsPreference::proxyPasswordSecret()};
    const QList<QPair<QString, QString>> accounts = m_accounts ? m_accounts() : QList<QPair<QString, QString>>();
    for (const auto& [engine, name] : accounts)
        secrets << clsAccount::passwordSecret(engine, name);
    SecretStore::readAhead(secrets, this, {});
}

void Scheduler::stop()
{
    // A run at work is left to end by itself; runNext then sees the flag and closes the batch
    // instead of starting the next account.
    m_bStopped = true;
    tmrScheduler->stop();
}

void Scheduler::tick()
{
    if (m_bStopped || !m_bEngineDataReady)
        return;
    if (m_bSchedulerRunning) {
        if (!endOverdueRun())
            emit autoRunStateChanged();
        return;
    }
    m_colScheduledAccounts.clear();
    m_previousRuns.clear();
    const QDateTime now = Clock::instance().now();
    const QList<QPair<QString, QString>> accounts = m_accounts ? m_accounts() : QList<QPair<QString, QString>>();
    for (const auto& [engine, name] : accounts) {
        const std::shared_ptr<clsAccount> account = clsAccount::withSettings(engine, name);
        if (!account ||
            !SchedulerRules::isDue(account->SchedulerEnable(), account->Hours(), account->LastLookup(), now))
            continue;
        // The earlier time is noted before it is overwritten, as skip may have to put it back. The
        // key is the object's address, which stays valid while the queue holds the account.
        m_previousRuns.insert(account.get(), account->LastLookup());
        // Stamped and saved before the run, so an account that then cannot start is not simply
        // gathered again at the next tick.
        account->setLastLookup(now);
        account->SaveLastLookupTime();
        m_colScheduledAccounts.append(account);
    }
    if (m_colScheduledAccounts.isEmpty())
        return;
    m_nScheduledIndex = 0;
    m_bSchedulerRunning = true;
    emit autoRunStateChanged();
    runNext();
}

void Scheduler::runNext()
{
    // Accounts that cannot start are passed over here, one after another, until one starts or the
    // queue ends.
    for (;;) {
        // The index counts from 1. A batch of three logs 1/3, 2/3 and 3/3, then 4/3 on the pass
        // that finds the queue at its end and closes the batch.
        ++m_nScheduledIndex;
        modCommon::WriteErrorLog(QStringLiteral("Scheduler: ") + QString::number(m_nScheduledIndex) + QLatin1Char('/') +
                                 QString::number(m_colScheduledAccounts.size()));
        if (m_bStopped || m_nScheduledIndex > m_colScheduledAccounts.size()) {
            m_bSchedulerRunning = false;
            m_oScheduledAccount.reset();
            emit autoRunStateChanged();
            modCommon::WriteErrorLog(QStringLiteral("Scheduler completed."));
            return;
        }
        m_oScheduledAccount = m_colScheduledAccounts.at(m_nScheduledIndex - 1);
        if (!passwordKnown(m_oScheduledAccount))
            return; // the run starts when the secret store has answered
        if (autoBid(m_oScheduledAccount))
            return;
        m_oScheduledAccount.reset();
    }
}

bool Scheduler::passwordKnown(const std::shared_ptr<clsAccount>& oAccount)
{
    const QString secret = clsAccount::passwordSecret(oAccount->Engine(), oAccount->name());
    if (SecretStore::isKnown(secret))
        return true;
    // Read without waiting: a store that answers at once answers within readAhead; one that answers
    // later starts the run from its answer, while the program goes on.
    const auto waiting = std::make_shared<bool>(false);
    // Both flags are shared because the callback can outlive this call. An answer that comes
    // inside readAhead finds waiting still false and just sets answeredAtOnce, so runNext carries
    // on in its own loop; a later answer finds it true and has to start the run itself.
    const auto answeredAtOnce = std::make_shared<bool>(false);
    SecretStore::readAhead({secret}, this, [this, waiting, answeredAtOnce, oAccount] {
        if (!*waiting) {
            *answeredAtOnce = true;
            return;
        }
        if (m_oScheduledAccount != oAccount)
            return; // given up meanwhile (an overdue run)
        if (!m_bStopped && autoBid(oAccount))
            return;
        // The account could not start or the scheduler was stopped: runNext goes on with the queue
        // or closes the batch.
        m_oScheduledAccount.reset();
        runNext();
    });
    *waiting = true;
    if (*answeredAtOnce)
        return true;
    // The time limit also covers the wait, so a store that never answers cannot hold up the batch
    // for good. autoBid sets the start again when the run begins.
    m_nScheduledStartMs = Clock::instance().elapsedMs();
    return false;
}

// Returns true when a run is under way; false, after a skip or a refusal by the launcher, sends
// the caller on to the next account.
bool Scheduler::autoBid(const std::shared_ptr<clsAccount>& oAccount)
{
    modCommon::WriteErrorLog(QStringLiteral("frmMain_AutoBid start ..."));
    // Read at the tick, the account may have been changed since (the account dialog, while an
    // earlier account of the batch ran): it runs with its settings as they are now.
    oAccount->GetSettings();
    const QString why = SchedulerRules::whyNotReady(*oAccount);
    if (!why.isEmpty()) {
        skip(oAccount, why);
        return false;
    }
    if (!m_launcher.startRun(oAccount))
        return false;
    modCommon::WriteErrorLog(QStringLiteral("Scheduler_AutoBid start for account: ") + oAccount->name() +
                             QStringLiteral(" on ") + DateText::generalDate(Clock::instance().now()));
    m_nScheduledStartMs = Clock::instance().elapsedMs();
    return true;
}

void Scheduler::skip(const std::shared_ptr<clsAccount>& oAccount, const QString& sWhy)
{
    QString text = QStringLiteral("The account ") + oAccount->name() + QStringLiteral(" of ") + oAccount->Engine() +
                   QStringLiteral(" is skipped: ");
    // An empty password can mean that none is kept or that the store has not answered. Only the
    // second case gives the account its earlier lookup time back, so it can be due again soon;
    // otherwise the stamp from tick stands.
    const bool bUnsettled = oAccount->Password().isEmpty() &&
                            !SecretStore::isKnown(clsAccount::passwordSecret(oAccount->Engine(), oAccount->name()));
    if (bUnsettled && m_previousRuns.contains(oAccount.get())) {
        // No login with an empty password, and no wait of an interval for a store that was slow.
        oAccount->setLastLookup(m_previousRuns.value(oAccount.get()));
        oAccount->SaveLastLookupTime();
        text += QStringLiteral("its password could not be read, as the system's credential store has not "
                               "answered. It is tried again at the next minute.");
    } else {
        text += sWhy + QStringLiteral(".");
    }
    modCommon::WriteErrorLog(QStringLiteral("Scheduler: ") + text);
    m_launcher.runSkipped(oAccount, text);
}

void Scheduler::runCompleted()
{
    if (m_oScheduledAccount)
        tmrNext->start();
}

bool Scheduler::endOverdueRun()
{
    // An active tmrNext means the end was reported and finishRun is about to come, so such a run
    // is not overdue.
    if (!m_oScheduledAccount || tmrNext->isActive() ||
        Clock::instance().elapsedMs() - m_nScheduledStartMs < scheduledRunLimitMs)
        return false;
    // The division drops part hours: a limit of 5400000 ms would be logged as 1.
    modCommon::WriteErrorLog(QStringLiteral("Scheduler: the run for account ") + m_oScheduledAccount->name() +
                             QStringLiteral(" gave no end within ") + QString::number(scheduledRunLimitMs / 3600000) +
                             QStringLiteral(" hours; it is stopped and the next account runs"));
    m_launcher.abandonRun();
    // Called directly, since the launcher reports no end for a run it has abandoned.
    finishRun();
    return true;
}

void Scheduler::finishRun()
{
    tmrNext->stop();
    if (!m_oScheduledAccount)
        return;
    const std::shared_ptr<clsAccount> account = m_oScheduledAccount;
    modCommon::WriteErrorLog(QStringLiteral("Auto Bids End for Account: ") + account->name());
    m_launcher.finishRun(account);
    // Replaces the time stamped at the tick: an account gathered at 10:00 whose run ends at 10:20
    // is saved with 10:20.
    account->setLastLookup(Clock::instance().now());
    account->SaveLastLookupTime();
    m_oScheduledAccount.reset();
    runNext();
}
