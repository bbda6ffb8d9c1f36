#pragma once

#include "ScheduledRun.h"

#include <QStringList>

#include <memory>

// A scheduled run for the main window's suites, made without a window as the program's run is: it
// keeps the account and the engine definitions it was made with and records what its launcher asks
// of it. Every call is written to `calls` and, prefixed with the run's name, to the shared log when
// one is given (the order across the account windows and the runs). It works while `online` says
// so and ends when the test raises its Completed, or when it is stopped with completeOnDisconnect.
class FakeScheduledRun : public ScheduledRun
{
    Q_OBJECT

public:
    FakeScheduledRun(const QString& name, std::shared_ptr<clsAccount> account, std::shared_ptr<clsEngine> engine,
                     QStringList* sharedLog);
    ~FakeScheduledRun() override;

    QString name;
    QStringList calls;
    QStringList* log;
    bool online = false;
    // Disconnect ends the run the way the program's run does: with Completed.
    bool completeOnDisconnect = false;
    std::shared_ptr<clsAccount> account;
    std::shared_ptr<clsEngine> engine;

    std::shared_ptr<clsAccount> Account() const override { return account; }
    bool Online() const override { return online; }
    // Recorded; the start stays to come.
    void start() override;
    bool startPending() const override { return m_bStartPending; }
    void Disconnect() override;
    void unload() override;

private:
    void record(const QString& call);

    bool m_bStartPending = false;
};
