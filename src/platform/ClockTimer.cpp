/*
 * Keeps a timer's state and leaves the waiting to the clock, which calls fire() when the time is
 * due.
 */
#include "ClockTimer.h"

#include "Clock.h"

ClockTimer::ClockTimer(QObject* parent) : QObject(parent) {}

ClockTimer::~ClockTimer()
{
    stop();
}

void ClockTimer::setInterval(int ms)
{
    m_interval = qMax(0, ms);
    if (m_active)
        start();
}

void ClockTimer::start()
{
    stop();
    m_clock = &Clock::instance();
    m_active = true;
    m_clock->armTimer(this, m_interval);
}

void ClockTimer::start(int ms)
{
    m_interval = qMax(0, ms);
    start();
}

void ClockTimer::stop()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_clock)
        m_clock->disarmTimer(this);
    m_clock = nullptr;
}

void ClockTimer::fire()
{
    if (!m_active)
        return;
    // Stopped or re-armed before the signal, so a slot that calls stop() or start() has the last
    // word.
    if (m_singleShot)
        stop();
    else
        start();
    emit timeout();
}
