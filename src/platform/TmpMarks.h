/*
 * Appends the process id, a given name and the monotonic time in milliseconds to the file named by
 * QUORLEN_MARKS_FILE; without that variable it does nothing.
 */
#pragma once
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>
inline void tmpMark(const char* name)
{
    static FILE* out = [] {
        const char* path = std::getenv("QUORLEN_MARKS_FILE");
        return path ? std::fopen(path, "a") : nullptr;
    }();
    if (!out)
        return;
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::fprintf(out, "%d %s %.3f\n", int(getpid()), name, ts.tv_sec * 1e3 + ts.tv_nsec / 1e6);
    std::fflush(out);
}
