#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// What the system says of the process's memory, for the measures of memory use.
namespace ProcessMemory {

// A size in bytes from a line of /proc/self/status ("VmRSS:"); -1 where it cannot be read.
inline qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const qsizetype length = qsizetype(qstrlen(field));
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(field))
            return line.mid(length).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The process's resident size in bytes (VmRSS); -1 where it cannot be read.
inline qint64 residentBytes()
{
    return statusBytes("VmRSS:");
}

// The largest resident size the process has had, in bytes (VmHWM); -1 where it cannot be read.
inline qint64 peakBytes()
{
    return statusBytes("VmHWM:");
}

} // namespace ProcessMemory
