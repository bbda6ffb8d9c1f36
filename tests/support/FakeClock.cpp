/*
 * Time here is a start date plus a count of elapsed milliseconds, and only advance() raises that
 * count. armTimer() turns a delay into a due time on the count and lists it; advance() takes the
 * earliest entry off the list, moves the count to its due time and fires it, until none is due
 * within the span. setNow() shifts the date alone.
 */
#include "FakeClock.h"

#include "ClockTimer.h"

#include <QCoreApplication>

#include <algorithm>

FakeClock::FakeClock(const QDateTime& start) : m_start(start) {}

FakeClock::~FakeClock()
{
    // Timers still armed here stop: nothing is left to fire them.
    while (!m_armed.isEmpty())
        m_armed.first().timer->stop();
}

QDateTime FakeClock::now() const
{
    return m_start.addMSecs(m_elapsed);
}

qint64 FakeClock::elapsedMs() const
{
    return m_elapsed;
}

void FakeClock::armTimer(ClockTimer* timer, qint64 ms)
{
    // Keeps one entry per timer; arming again also puts it behind others due at the same time.
    disarmTimer(timer);
    // A repeating timer of no interval would fire for ever without the clock moving.
    const qint64 delay = timer->isSingleShot() ? qMax<qint64>(0, ms) : qMax<qint64>(1, ms);
    m_armed.append({timer, m_elapsed + delay, m_armings++});
}

void FakeClock::disarmTimer(ClockTimer* timer)
{
    m_armed.removeIf([timer](const Armed& a) { return a.timer == timer; });
}

bool FakeClock::isArmed(const ClockTimer* timer) const
{
    return std::any_of(m_armed.cbegin(), m_armed.cend(), [timer](const Armed& a) { return a.timer == timer; });
}

qint64 FakeClock::remainingMs(const ClockTimer* timer) const
{
    for (const Armed& a : m_armed) {
        if (a.timer == timer)
            return a.due - m_elapsed;
    }
    return -1;
}

qint64 FakeClock::nextDueMs() const
{
    qint64 next = -1;
    for (const Armed& a : m_armed) {
        if (next < 0 || a.due - m_elapsed < next)
            next = a.due - m_elapsed;
    }
    return next;
}

const ClockTimer* FakeClock::nextDue() const
{
    const auto next = firstDue();
    return next == m_armed.cend() ? nullptr : next->timer;
}

QList<const ClockTimer*> FakeClock::armedTimers() const
{
    QList<const ClockTimer*> timers;
    timers.reserve(m_armed.size());
    for (const Armed& a : m_armed)
        timers.append(a.timer);
    return timers;
}

QList<FakeClock::Armed>::const_iterator FakeClock::firstDue() const
{
    return std::min_element(m_armed.cbegin(), m_armed.cend(), [](const Armed& a, const Armed& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
}

void FakeClock::advance(qint64 ms)
{
    const qint64 end = m_elapsed + qMax<qint64>(0, ms);
    // The search starts afresh on each pass, since a fired timer may arm or stop others. With
    // timers due at 30 and 130, advance(100) from 0 fires the first at 30 and ends at 100, leaving
    // the second 30 to go.
    for (;;) {
        const auto next = firstDue();
        if (next == m_armed.cend() || next->due > end)
            break;
        ClockTimer* timer = next->timer;
        m_elapsed = qMax(m_elapsed, next->due);
        // Removed before firing, so an arming made while it fires stays in the list.
        m_armed.erase(next);
        fire(timer);
    }
    m_elapsed = qMax(m_elapsed, end); // a timer that waited has moved the clock on already
}

void FakeClock::turnAndAdvance(qint64 ms)
{
    QCoreApplication::processEvents();
    advance(ms);
}

void FakeClock::setNow(const QDateTime& now)
{
    // The elapsed count is untouched, so armed timers keep their remaining time.
    m_start = now.addMSecs(-m_elapsed);
}
