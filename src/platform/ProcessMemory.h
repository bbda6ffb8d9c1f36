#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// What the system says of the process's memory, for the measures of memory use.
namespace ProcessMemory {

// The process's resident size in bytes, from /proc/self/status (VmRSS); -1 where it cannot be read.
inline qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace ProcessMemory
