#pragma once

#include "AccountRunState.h"
#include "ScheduledRun.h"

#include <memory>

class BidRunner;
class ClockTimer;

// The scheduled run of an account, made without a window: what the run works on (AccountRunState)
// and the runner of the account's kind (GoogleRun for an engine whose name holds "Google",
// PayPerClickRun for the others), in the hidden context of a scheduled run (silent, no status
// panel written but the balance the connector reports). Made, it loads what a run starts from:
// the engine's limits, the connector chosen by the engine's name, the campaigns for Google, the
// keywords from their files (a failure is logged under "<window label>_ResetForm error: ").
// Unloaded, it saves the keyword files the run changed and the kind's own (the campaigns).
class ScheduledAccountRun : public ScheduledRun
{
    Q_OBJECT

public:
    // shell: the main window, whose account tree says whether the account's files may still be
    // written (none: always).
    ScheduledAccountRun(std::shared_ptr<clsAccount> account, std::shared_ptr<clsEngine> engine, AccountShell* shell,
                        QObject* parent = nullptr);
    ~ScheduledAccountRun() override;

    std::shared_ptr<clsAccount> Account() const override { return m_state.account; }
    bool Online() const override;
    void start() override;
    bool startPending() const override;
    void Disconnect() override;
    void unload() override;

    // What the run works on, and its runner.
    const AccountRunState& state() const { return m_state; }
    BidRunner& runner() { return *m_runner; }

private:
    const QString m_sLabel; // the log label of the account window of the kind
    AccountRunState m_state;
    std::unique_ptr<BidRunner> m_runner;
    ClockTimer* const tmrScheduler;
    bool m_bUnloaded = false;
};
