/*
 * Supplies the system time and runs each ClockTimer on a QTimer, while a static pointer selects
 * the clock that instance() hands out. Each arming yields one tick; a repeating timer arms itself
 * again from its fire().
 */
#include "Clock.h"

#include "ClockTimer.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

Clock*& current()
{
    static Clock* clock = nullptr;
    return clock;
}

QElapsedTimer& monotonic()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

} // namespace

Clock::~Clock()
{
    // A replacement destroyed while in use clears the pointer, so instance() falls back to the
    // system clock.
    if (current() == this)
        current() = nullptr;
}

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::elapsedMs() const
{
    return monotonic().elapsed();
}

void Clock::armTimer(ClockTimer* timer, qint64 ms)
{
    auto* qtimer = qobject_cast<QTimer*>(timer->m_handle);
    if (!qtimer) {
        // Made at the first arming and reused; as the timer's child it is deleted with it.
        qtimer = new QTimer(timer);
        qtimer->setSingleShot(true);
        QObject::connect(qtimer, &QTimer::timeout, timer, [timer] { timer->fire(); });
        timer->m_handle = qtimer;
    }
    qtimer->start(std::chrono::milliseconds(ms));
}

void Clock::disarmTimer(ClockTimer* timer)
{
    if (auto* qtimer = qobject_cast<QTimer*>(timer->m_handle))
        qtimer->stop();
}

void Clock::fire(ClockTimer* timer)
{
    timer->fire();
}

Clock& Clock::instance()
{
    static Clock system;
    return current() ? *current() : system;
}

void Clock::setInstance(Clock* clock)
{
    current() = clock;
}
