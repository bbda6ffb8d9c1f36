#pragma once

#include "Clock.h"

#include <QList>

// A clock that moves only when told to. Moving it fires the timers that come due on the way, in
// the order of their times, with the clock standing at each timer's time while it fires, so code
// that pauses (a timer on the clock) never sleeps in a test.
class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime& start = QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    ~FakeClock() override;

    QDateTime now() const override;
    qint64 elapsedMs() const override;
    void armTimer(ClockTimer* timer, qint64 ms) override;
    void disarmTimer(ClockTimer* timer) override;

    void advance(qint64 ms);
    // Lets the pending events run once, then moves the clock on by ms: what that much time of the
    // system clock does to a pause that is under way.
    void turnAndAdvance(qint64 ms);
    void setNow(const QDateTime& now);

    // Whether a timer is armed on this clock, and how long until it is due.
    bool isArmed(const ClockTimer* timer) const;
    qint64 remainingMs(const ClockTimer* timer) const;
    // How long until the next armed timer is due; -1 when none is armed.
    qint64 nextDueMs() const;
    // The armed timer due next (the first armed of those due at once); nullptr when none is armed.
    const ClockTimer* nextDue() const;
    // The armed timers, in the order they were armed.
    QList<const ClockTimer*> armedTimers() const;

private:
    struct Armed
    {
        ClockTimer* timer;
        qint64 due;
        quint64 order; // timers due at the same time fire in the order they were armed
    };

    // The entry of the timer due next; end() when none is armed.
    QList<Armed>::const_iterator firstDue() const;

    QDateTime m_start;
    qint64 m_elapsed = 0;
    quint64 m_armings = 0;
    QList<Armed> m_armed;
};
