/*
 * Joins a single-shot ClockTimer to a coroutine through the ended signal, which both the timer's
 * expiry and cancel() raise.
 */
#include "ClockWait.h"

#include <qcorosignal.h>

#include <limits>

ClockWait::ClockWait()
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &ClockTimer::timeout, this, &ClockWait::ended);
}

QCoro::Task<> ClockWait::wait(qint64 ms)
{
    if (ms <= 0)
        co_return;
    m_waiting = true;
    // A longer wait is cut to int's maximum, 2147483647 ms or nearly 25 days.
    m_timer.start(int(qMin<qint64>(ms, std::numeric_limits<int>::max())));
    co_await qCoro(this, &ClockWait::ended);
    m_waiting = false;
}

void ClockWait::cancel()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    QMetaObject::invokeMethod(this, &ClockWait::ended, Qt::QueuedConnection);
}
