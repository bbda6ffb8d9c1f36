#pragma once

#include "BenchFolders.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>

#include <malloc.h>

// What the account-window benchmarks measure of memory: the heap in use and the resident size of
// the process, and both as a fresh process of the benchmark itself reports them.

// The bytes of the heap in use.
inline qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// The process's resident size, from /proc/self/status (VmRSS); -1 where it cannot be read.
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

struct OpenMemory
{
    qint64 resident;
    qint64 heap;
};

// In a fresh process of this program: what reportOpened printed there once the work the
// arguments name was done. Fails loudly unless it held `expected` keywords.
inline OpenMemory openMemory(const QStringList& arguments, int expected)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        qFatal("the fresh process failed: %s", child.readAllStandardError().constData());
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 3 || figures[2].toInt() != expected)
        qFatal("the fresh process opened %s keywords of %d", figures.value(2).constData(), expected);
    return {figures[0].toLongLong(), figures[1].toLongLong()};
}

// What a fresh process started by openMemory prints: its resident size, its heap, the keywords held.
inline void reportOpened(int keywords)
{
    std::printf("%lld %lld %d\n", residentBytes(), heapBytes(), keywords);
}

// In a fresh process: an account window of the kind given opens the account account() in the
// folders given and paints its grid (gridOf(window)); then reportOpened.
template <typename Window, typename Account, typename GridOf>
int openAndReport(const QString& folder, Account account, GridOf gridOf)
{
    useBenchFolders(folder);
    Window window(nullptr);
    window.resize(1200, 800);
    window.setAccount(account());
    window.show();
    gridOf(window).grab();
    QCoreApplication::processEvents();
    reportOpened(window.keywordsObject()->Count());
    return 0;
}

// The memory figures of an account of `rowCount` keywords open in a window, against an account
// without keywords, each measured in a fresh process (openMemory), with their goal.
inline void printOpenMemory(const OpenMemory& big, const OpenMemory& empty, int rowCount)
{
    std::printf("Memory with the account open in the window (fresh processes): resident size (VmRSS) and heap once\n"
                "the window has opened %d keywords and painted, less the same for an account without keywords.\n",
                rowCount);
    std::printf("%12s %12s %12s | %12s %12s\n", "resident MB", "empty MB", "per keyword", "heap/keyword", "heap MB");
    std::printf("%12.1f %12.1f %12.0f | %12.0f %12.1f\n", double(big.resident) / 1e6, double(empty.resident) / 1e6,
                double(big.resident - empty.resident) / rowCount, double(big.heap - empty.heap) / rowCount,
                double(big.heap) / 1e6);
    std::printf("goal: under 1,229 bytes (1.2 KB) resident per keyword\n");
}
