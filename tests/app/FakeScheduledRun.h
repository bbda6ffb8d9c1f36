#pragma once

#include "AccountWindow.h"
#include "ScheduledRun.h"

#include <memory>

// A scheduled run shown by a fake account window, for the main window's suites: the window is given
// the engine definitions, the account and the scheduled mark and loaded when the run is made, and
// what the launcher asks of the run goes to the window (and so into its record); the window's
// Completed is the run's.
class FakeScheduledRun : public ScheduledRun
{
    Q_OBJECT

public:
    FakeScheduledRun(std::unique_ptr<AccountWindow> window, std::shared_ptr<clsAccount> account,
                     std::shared_ptr<clsEngine> engine);
    ~FakeScheduledRun() override;

    std::shared_ptr<clsAccount> Account() const override { return m_window->Account(); }
    bool Online() const override { return m_window->Online(); }
    void start() override { m_window->startScheduledRun(); }
    bool startPending() const override { return m_window->scheduledRunPending(); }
    void Disconnect() override { m_window->Disconnect(); }
    void unload() override { m_window->unload(); }

private:
    std::unique_ptr<AccountWindow> m_window;
};
