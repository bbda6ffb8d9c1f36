#pragma once

#include <QDateTime>

class ClockTimer;

// The one clock of the program: the time of day, a monotonic counter, and the windows' timers (a
// wait is a timer whose tick goes on with the work: nothing waits in a loop of its own). Tests
// replace it with a clock they move by hand, so nothing sleeps and moving the time fires the timers
// that come due.
class Clock
{
public:
    virtual ~Clock();

    virtual QDateTime now() const;
    // Milliseconds on a monotonic counter (it does not start again at midnight).
    virtual qint64 elapsedMs() const;
    // Timers (ClockTimer) run on the clock in use when they start: arming asks the clock to fire
    // the timer after the given time, disarming forgets it. The system clock uses a QTimer.
    virtual void armTimer(ClockTimer* timer, qint64 ms);
    virtual void disarmTimer(ClockTimer* timer);

    static Clock& instance();
    // Replaces the clock; nullptr restores the system clock.
    static void setInstance(Clock* clock);

protected:
    // Lets a clock of its own fire a timer it was asked to arm.
    static void fire(ClockTimer* timer);
};
