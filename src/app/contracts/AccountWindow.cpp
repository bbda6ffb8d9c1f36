/*
 * Gives each account window a one-second timer that calls tmrScheduler_Timer; the constructor sets
 * it up but does not start it.
 */
#include "AccountWindow.h"

#include <QTimer>

AccountWindow::AccountWindow(QWidget* parent) : QWidget(parent), tmrScheduler(new QTimer(this))
{
    tmrScheduler->setObjectName(QStringLiteral("tmrScheduler"));
    tmrScheduler->setInterval(1000);
    connect(tmrScheduler, &QTimer::timeout, this, [this] { tmrScheduler_Timer(); });
}

AccountWindow::~AccountWindow() = default;
