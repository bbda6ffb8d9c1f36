#include "AccountWindow.h"

#include "ClockTimer.h"

AccountWindow::AccountWindow(QWidget* parent) : QWidget(parent), tmrScheduler(new ClockTimer(this))
{
    tmrScheduler->setObjectName(QStringLiteral("tmrScheduler"));
    tmrScheduler->setInterval(1000);
    tmrScheduler->setSingleShot(true);
    connect(tmrScheduler, &ClockTimer::timeout, this, [this] { tmrScheduler_Timer(); });
}

AccountWindow::~AccountWindow() = default;

void AccountWindow::startScheduledRun()
{
    tmrScheduler->start();
}

bool AccountWindow::scheduledRunPending() const
{
    return tmrScheduler->isActive();
}
