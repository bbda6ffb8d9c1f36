#pragma once

#include <memory>

class clsAccount;

// What the scheduler asks of whoever makes its runs (ScheduledRun). One run at a
// time: a run started is finished before the next starts.
class ScheduledRunLauncher
{
public:
    virtual ~ScheduledRunLauncher();

    // Starts the run of the account: the keywords of an interactive window that shows that account
    // are saved first, then the run of the account's kind is made with the engine definitions and
    // the account, loaded, and its start is set for a second later. The launcher reports the run's
    // end through Scheduler::runCompleted. False when no run could be made or a window is at work on
    // the account (the launcher logs why); nothing is left running then.
    virtual bool startRun(const std::shared_ptr<clsAccount>& oAccount) = 0;
    // The account was passed over without a run, for the reason given (a sentence such as "The
    // account Shop of Espotting is skipped: it has no password."): the user is told where he looks
    // (the status bar) and, when the account asks for a mailed report, by mail.
    virtual void runSkipped(const std::shared_ptr<clsAccount>& oAccount, const QString& sWhy) = 0;
    // Stops the run in progress (its job is disconnected); its end is no longer reported.
    virtual void abandonRun() = 0;
    // Ends the run in progress: the run is unloaded (it saves what it changed), and an interactive
    // window that shows the same account reads its settings and keyword files again.
    virtual void finishRun(const std::shared_ptr<clsAccount>& oAccount) = 0;
};
