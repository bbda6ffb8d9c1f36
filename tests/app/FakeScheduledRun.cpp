#include "FakeScheduledRun.h"

FakeScheduledRun::FakeScheduledRun(std::unique_ptr<AccountWindow> window, std::shared_ptr<clsAccount> account,
                                   std::shared_ptr<clsEngine> engine)
    : m_window(std::move(window))
{
    connect(m_window.get(), &AccountWindow::Completed, this, &ScheduledRun::Completed);
    m_window->setEngineObject(std::move(engine));
    m_window->setAccount(std::move(account));
    m_window->setSchedle(true);
    m_window->load();
}

FakeScheduledRun::~FakeScheduledRun() = default;
