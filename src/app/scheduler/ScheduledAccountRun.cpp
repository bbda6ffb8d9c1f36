/*
 * Runs one account's bids without a window, through a runner chosen by the kind of engine. The
 * constructor fills the shared state, makes the runner on it and loads the account; start arms a
 * one-shot timer whose timeout sets the runner going, and the runner's Completed is passed on as
 * this object's own.
 */
#include "ScheduledAccountRun.h"

#include "ClockTimer.h"
#include "EngineName.h"
#include "GoogleRun.h"
#include "PayPerClickRun.h"
#include "RunGuard.h"
#include "clsAccount.h"

namespace {

QString windowLabel(const clsAccount& account)
{
    return EngineName::isGoogle(account.Engine()) ? QStringLiteral("frmAutoBidGoogle") : QStringLiteral("frmAutoBid");
}

} // namespace

// The account must not be null: its engine gives the label before the pointer is moved into
// m_state. The label is declared ahead of m_state, which needs it.
ScheduledAccountRun::ScheduledAccountRun(std::shared_ptr<clsAccount> account, std::shared_ptr<clsEngine> engine,
                                         AccountShell* shell, QObject* parent)
    : ScheduledRun(parent), m_sLabel(windowLabel(*account)), m_state(shell, m_sLabel),
      tmrScheduler(new ClockTimer(this))
{
    tmrScheduler->setObjectName(QStringLiteral("tmrScheduler"));
    tmrScheduler->setInterval(1000);
    tmrScheduler->setSingleShot(true);
    connect(tmrScheduler, &ClockTimer::timeout, this, [this] { m_runner->tmrScheduler_Timer(); });

    m_state.account = std::move(account);
    m_state.engine = std::move(engine);
    m_state.setScheduled(true, RunContext::hidden());
    if (EngineName::isGoogle(m_state.account->Engine()))
        m_runner = std::make_unique<GoogleRun>(m_state);
    else
        m_runner = std::make_unique<PayPerClickRun>(m_state);
    connect(m_runner.get(), &BidRunner::Completed, this, &ScheduledRun::Completed);
    RunGuard::trap(m_sLabel + QStringLiteral("_ResetForm error: "), [this] { m_runner->loadAccount(); });
}

ScheduledAccountRun::~ScheduledAccountRun()
{
    unload();
}

bool ScheduledAccountRun::Online() const
{
    return m_runner->Online();
}

void ScheduledAccountRun::start()
{
    tmrScheduler->start();
}

bool ScheduledAccountRun::startPending() const
{
    return tmrScheduler->isActive();
}

void ScheduledAccountRun::Disconnect()
{
    m_runner->Disconnect(); // the job or the lookup ends with its completion or cancel event
}

void ScheduledAccountRun::unload()
{
    if (m_bUnloaded)
        return;
    // Set before the work, so the destructor's call does nothing after the owner has unloaded the
    // run.
    m_bUnloaded = true;
    tmrScheduler->stop();
    m_runner->unload(m_sLabel);
}
