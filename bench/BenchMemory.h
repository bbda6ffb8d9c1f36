#pragma once

#include "AnsiCodePage.h"
#include "BenchFolders.h"
#include "BenchTiming.h"
#include "MemoryPool.h"
#include "ProcessMemory.h"
#include "clsAccount.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <malloc.h>

// What the account-window benchmarks measure of memory: the heap in use and the resident size of
// the process, and both as a fresh process of the benchmark itself reports them.

// The bytes of the heap in use, the blocks of the memory pool among them.
inline qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd + MemoryPool::usedBytes());
}

// What a fresh process that opened an account printed: its memory once the grid was painted, and
// the time of the open, on the clock and in processor time (every thread).
struct OpenMemory
{
    qint64 resident;
    qint64 heap;
    double openMs = 0;
    double cpuMs = 0;
    qint64 peak = 0; // the largest resident size of the process
};

// Runs this program in a fresh process with the arguments given and reads the figures it printed
// (one line, figures separated by spaces). Fails loudly unless it printed `count` of them, of which
// the one at `keywordsAt` is `expected`.
inline QList<QByteArray> freshFigures(const QStringList& arguments, qsizetype count, qsizetype keywordsAt, int expected)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        qFatal("the fresh process failed: %s", child.readAllStandardError().constData());
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != count || figures[keywordsAt].toInt() != expected)
        qFatal("the fresh process made %s keywords of %d", figures.value(keywordsAt).constData(), expected);
    return figures;
}

// In a fresh process of this program: what reportOpened printed there once the work the
// arguments name was done. Fails loudly unless it held `expected` keywords.
inline OpenMemory openMemory(const QStringList& arguments, int expected)
{
    const QList<QByteArray> figures = freshFigures(arguments, 6, 2, expected);
    return {figures[0].toLongLong(), figures[1].toLongLong(), figures[3].toDouble(), figures[4].toDouble(),
            figures[5].toLongLong()};
}

// What a fresh process started by openMemory prints: its resident size, its heap, the keywords held,
// the open's time and processor time in ms, its largest resident size.
inline void reportOpened(int keywords, double openMs, double cpuMs)
{
    std::printf("%lld %lld %d %.2f %.2f %lld\n", ProcessMemory::residentBytes(), heapBytes(), keywords, openMs, cpuMs,
                ProcessMemory::peakBytes());
}

// In a fresh process: an account window of the kind given opens the account account() in the
// folders given as the user opens it (the window made, given the account and shown) and paints its
// grid (gridOf(window)); then reportOpened, with the time from making the window to the painted grid.
template <typename Window, typename Account, typename GridOf>
int openAndReport(const QString& folder, Account account, GridOf gridOf)
{
    useBenchFolders(folder);
    const std::shared_ptr<clsAccount> opened = account();
    const double cpuBefore = processMs();
    QElapsedTimer timer;
    timer.start();
    Window window(nullptr);
    window.resize(1200, 800);
    window.setAccount(opened);
    window.show();
    gridOf(window).grab();
    QCoreApplication::processEvents();
    const double openMs = double(timer.nsecsElapsed()) / 1e6;
    reportOpened(window.keywordsObject()->Count(), openMs, processMs() - cpuBefore);
    return 0;
}

// The baseline of an open, in a fresh process: the account's files (paths) read whole, each
// decoded as the program decodes its text files, split into lines and each line into its fields,
// and every field of every keyword made a text of its own, all held until the end. Prints the
// lines of the settings file (one a keyword), the time and the processor time in ms, and the time
// of the reads alone.
inline int readAndReport(const QString& folder, const std::function<QStringList()>& paths)
{
    useBenchFolders(folder);
    const QStringList files = paths();
    const double cpuBefore = processMs();
    QElapsedTimer timer;
    timer.start();
    QList<QByteArray> bytes;
    qsizetype total = 0;
    for (const QString& path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        bytes.append(file.readAll());
        total += bytes.back().size();
    }
    const double readMs = double(timer.nsecsElapsed()) / 1e6;
    std::vector<QString> texts;
    texts.reserve(size_t(total / 6)); // about the size of a field with its separator
    int keywords = 0;
    for (qsizetype f = 0; f < bytes.size(); ++f) {
        const QString text = AnsiCodePage::decodeFile(bytes[f]);
        const QStringView whole(text);
        const bool settings = files[f].endsWith(QLatin1String("KeywordsSetting.dat"));
        for (qsizetype at = 0; at < whole.size();) {
            qsizetype end = whole.indexOf(u"\r\n", at);
            if (end < 0)
                end = whole.size();
            const QStringView line = whole.sliced(at, end - at);
            at = end + 2;
            if (line.isEmpty())
                continue;
            for (const QStringView field : line.tokenize(u"#|#"))
                texts.push_back(field.toString());
            keywords += settings ? 1 : 0;
        }
    }
    const double baselineMs = double(timer.nsecsElapsed()) / 1e6;
    std::printf("%d %.2f %.2f %.2f\n", keywords, baselineMs, processMs() - cpuBefore, readMs);
    return 0;
}

// The fresh processes a window benchmark starts of itself, given its arguments: "--open <folder>
// <account>", the account account(name) opened in a window (openAndReport), and "--read <folder>
// <account>", the baseline of that open over the files files(name) (readAndReport). What the process
// returns; -1 when the arguments name neither.
template <typename Window, typename Account, typename GridOf, typename Files>
int freshProcess(const QStringList& args, Account account, GridOf gridOf, Files files)
{
    if (args.size() == 4 && args[1] == QLatin1String("--open"))
        return openAndReport<Window>(
            args[2], [&] { return account(args[3]); }, gridOf);
    if (args.size() == 4 && args[1] == QLatin1String("--read"))
        return readAndReport(args[2], [&] { return files(args[3]); });
    return -1;
}

// A fresh open of an account (openAndReport), and its baseline (readAndReport), each in a process
// of its own, a few times one after the other.
template <size_t N> struct FreshOpens
{
    std::array<OpenMemory, N> opens;
    std::array<double, N> readMs;
    std::array<double, N> readCpuMs;
    std::array<double, N> bytesMs; // the files read whole, no more
};

// Opens the account `account` in the folder N times in fresh processes ("--open"), each followed by
// its baseline ("--read"), so that both meet the machine alike; fails loudly unless each holds
// `expected` keywords.
template <size_t N> FreshOpens<N> freshOpens(const QString& folder, const QString& account, int expected)
{
    FreshOpens<N> runs;
    for (size_t i = 0; i < N; ++i) {
        runs.opens[i] = openMemory({QStringLiteral("--open"), folder, account}, expected);
        const QList<QByteArray> read = freshFigures({QStringLiteral("--read"), folder, account}, 4, 0, expected);
        runs.readMs[i] = read[1].toDouble();
        runs.readCpuMs[i] = read[2].toDouble();
        runs.bytesMs[i] = read[3].toDouble();
    }
    return runs;
}

// The figures of freshOpens, each run on its line, then their spread, with the goals.
template <size_t N> void printFreshOpens(const FreshOpens<N>& runs, int rowCount)
{
    std::printf(
        "Opening the account of %d keywords in a fresh process, the way a user opens it: from making the\n"
        "window to its painted grid (window made, account set, shown, grid painted), against the baseline in\n"
        "a fresh process of its own: the account's files read whole, decoded, split into lines and fields,\n"
        "and each keyword's field texts made (files read: the reads alone, within the baseline). ms; processor\n"
        "time over every thread; %zu runs, each open followed by its baseline.\n",
        rowCount, N);
    std::printf("%5s %10s %10s %10s %10s %10s %7s\n", "run", "open", "open cpu", "baseline", "base cpu", "files read",
                "ratio");
    std::array<double, N> open{};
    std::array<double, N> cpu{};
    std::array<double, N> ratio{};
    for (size_t i = 0; i < N; ++i) {
        open[i] = runs.opens[i].openMs;
        cpu[i] = runs.opens[i].cpuMs;
        ratio[i] = runs.opens[i].openMs / runs.readMs[i];
        std::printf("%5zu %10.1f %10.1f %10.1f %10.1f %10.1f %7.2f\n", i + 1, open[i], cpu[i], runs.readMs[i],
                    runs.readCpuMs[i], runs.bytesMs[i], ratio[i]);
    }
    const Spread o = spread(open);
    const Spread c = spread(cpu);
    const Spread r = spread(ratio);
    std::printf("spread (min / median / max): open %.1f / %.1f / %.1f ms, cpu %.1f / %.1f / %.1f ms, ratio %.2f / "
                "%.2f / %.2f\n",
                o.min, o.median, o.max, c.min, c.median, c.max, r.min, r.median, r.max);
    std::printf("goals: open under 400 ms and under 1,000 ms of processor time, within 1.50 x the baseline\n");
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
