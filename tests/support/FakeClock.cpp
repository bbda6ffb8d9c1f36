#include "FakeClock.h"

#include <QCoreApplication>

FakeClock::FakeClock(const QDateTime& start) : m_start(start)
{
}

QDateTime FakeClock::now() const
{
    return m_start.addMSecs(m_elapsed);
}

qint64 FakeClock::elapsedMs() const
{
    return m_elapsed;
}

void FakeClock::wait(qint64 ms)
{
    QCoreApplication::processEvents();
    m_waited += ms;
    advance(ms);
}

void FakeClock::advance(qint64 ms)
{
    m_elapsed += ms;
}

void FakeClock::setNow(const QDateTime& now)
{
    m_start = now.addMSecs(-m_elapsed);
}
