#include "Clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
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

void Clock::wait(qint64 ms)
{
    const qint64 end = elapsedMs() + ms;
    while (elapsedMs() < end) {
        QEventLoop loop;
        QTimer::singleShot(std::chrono::milliseconds(end - elapsedMs()), &loop, &QEventLoop::quit);
        loop.exec();
    }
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
