#pragma once

#include <QObject>

class Clock;

// A window timer that runs on the program's clock: on the system clock it is a QTimer; on a clock
// that tests move by hand it fires when that clock is moved past its time, in the order of the
// times due. It offers what the program's timers use of QTimer: an interval, single shot, start,
// stop, the active state and the timeout signal.
//
// The clock is the one in use when the timer starts. A timer that is destroyed or stopped is
// never fired again.
class ClockTimer : public QObject
{
    Q_OBJECT

public:
    explicit ClockTimer(QObject* parent = nullptr);
    ~ClockTimer() override;

    void setInterval(int ms);
    int interval() const { return m_interval; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }
    bool isSingleShot() const { return m_singleShot; }
    bool isActive() const { return m_active; }

    // Starts (or starts again) with the interval set; start(ms) sets the interval first.
    void start();
    void start(int ms);
    void stop();

signals:
    void timeout();

private:
    friend class Clock;

    // Called by the clock when the time is due: a single-shot timer stops, a repeating one is
    // started again for its next interval, then timeout is emitted.
    void fire();

    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    Clock* m_clock = nullptr;
    // The clock's own handle of a running timer (the system clock's QTimer).
    QObject* m_handle = nullptr;
};
