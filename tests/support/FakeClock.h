#pragma once

#include "Clock.h"

// A clock that moves only when told to. A wait delivers the pending events once and moves the
// clock by the time waited, so code that pauses never sleeps in a test.
class FakeClock : public Clock
{
public:
    explicit FakeClock(const QDateTime& start = QDateTime(QDate(2026, 3, 2), QTime(9, 0)));

    QDateTime now() const override;
    qint64 elapsedMs() const override;
    void wait(qint64 ms) override;

    void advance(qint64 ms);
    void setNow(const QDateTime& now);

    qint64 waitedMs() const { return m_waited; }

private:
    QDateTime m_start;
    qint64 m_elapsed = 0;
    qint64 m_waited = 0;
};
