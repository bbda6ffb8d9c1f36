#pragma once

#include "Clock.h"
#include "ClockTimer.h"
#include "HttpClient.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLatin1String>
#include <QObject>

#include <algorithm>
#include <array>
#include <ctime>
#include <fstream>
#include <functional>

// The processor time of the calling thread, in ms.
inline double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The processor time of the whole process, every thread of it, in ms.
inline double processMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The time the calling thread has waited for a processor while it could run, in ms, from the
// system's scheduler statistics (0 where the system keeps none).
inline double threadQueuedMs()
{
    std::ifstream stat("/proc/thread-self/schedstat");
    long long onProcessor = 0;
    long long queued = 0;
    stat >> onProcessor >> queued;
    return double(queued) / 1e6;
}

// The wall time of one piece of work, in ms.
inline double timeOnce(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Waits in the event loop for a signal.
template <typename Sender, typename Signal> void waitFor(Sender* sender, Signal signal)
{
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, &QEventLoop::quit);
    loop.exec();
}

// The system clock without the connectors' designed start delay: their start timer fires at once.
class NoStartDelayClock : public Clock
{
public:
    void armTimer(ClockTimer* timer, qint64 ms) override
    {
        Clock::armTimer(timer, timer->objectName() == QLatin1String("tmrStart") ? 0 : ms);
    }
};

// A clock on which every wait of a run ends at once, so a benchmark times the work and not the
// pauses; a transfer's time-out keeps its length (it is no wait of the run: the reply comes first).
class NoWaitClock : public Clock
{
public:
    void armTimer(ClockTimer* timer, qint64 ms) override
    {
        Clock::armTimer(timer, HttpClient::isTransferTimeOut(timer) ? ms : 0);
    }
};

// The smallest, middle and largest of the figures of several runs.
struct Spread
{
    double min;
    double median;
    double max;
};

template <size_t N> Spread spread(std::array<double, N> values)
{
    std::sort(values.begin(), values.end());
    return Spread{values.front(), values[N / 2], values.back()};
}
