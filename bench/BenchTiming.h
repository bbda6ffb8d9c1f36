#pragma once

#include "Clock.h"
#include "ClockTimer.h"

#include <QLatin1String>

#include <algorithm>
#include <array>
#include <ctime>

// The processor time of the calling thread, in ms.
inline double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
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
