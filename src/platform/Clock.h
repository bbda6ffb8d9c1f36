#pragma once

#include <QDateTime>

// The one clock of the program: the time of day, a monotonic counter, and waits that keep the
// windows responsive. Tests replace it with a clock they move by hand, so nothing sleeps.
class Clock
{
public:
    virtual ~Clock();

    virtual QDateTime now() const;
    // Milliseconds on a monotonic counter (it does not start again at midnight).
    virtual qint64 elapsedMs() const;
    // Waits the given time while the program's events are delivered.
    virtual void wait(qint64 ms);

    static Clock& instance();
    // Replaces the clock; nullptr restores the system clock.
    static void setInstance(Clock* clock);
};
