#pragma once

#include "BackgroundJob.h"

#include <QString>

#include <atomic>

// Reads a file through once on a thread of its own and keeps none of it, so that a read of the file
// on the window's thread soon after finds it in the system's cache: on a disk that other programs
// keep busy a read of a few hundred kilobytes can wait tens of milliseconds, which the window's
// thread must not. ready() is true once the file has been read to its end, or could not be read
// (the real read then meets that itself); only a regular file is read. Let go before, it stops at
// its next piece and waits for it.
class FileReadAhead
{
public:
    explicit FileReadAhead(const QString& path);
    ~FileReadAhead();
    FileReadAhead(const FileReadAhead&) = delete;
    FileReadAhead& operator=(const FileReadAhead&) = delete;

    bool ready() const { return m_job.done(); }

private:
    void readThrough(const QByteArray& name);

    std::atomic<bool> m_stop = false;
    BackgroundJob<void> m_job; // after m_stop, which it reads
};
