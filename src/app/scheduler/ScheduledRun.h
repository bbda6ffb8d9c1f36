#pragma once

#include <QObject>

#include <memory>

class AccountShell;
class clsAccount;
class clsEngine;

// One scheduled run of an account, as its launcher (AccountWindowHost) drives it: started a second
// after it is made, stopped by Disconnect, ending with exactly one Completed (success, failure or
// cancel), and unloaded once by its owner at the end.
class ScheduledRun : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ScheduledRun() override;

    // The account the run works on (the scheduler's object: what the run changes in it, the
    // balance, is seen by the scheduler).
    virtual std::shared_ptr<clsAccount> Account() const = 0;
    // True while a lookup or an engine job runs.
    virtual bool Online() const = 0;
    // Starts the run a second later (the one-shot start timer tmrScheduler, 1000 ms, on the
    // program's clock); whether that start is still to come.
    virtual void start() = 0;
    virtual bool startPending() const = 0;
    // Stops the job or the lookup at work; the run ends through its completion or cancel.
    virtual void Disconnect() = 0;
    // Ends the run's life, once: the job at work stopped, the connector let go, what the run changed
    // saved. The owner deletes it after.
    virtual void unload() = 0;

Q_SIGNALS:
    void Completed();
};
