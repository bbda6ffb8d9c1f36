// The memory a large account leaves behind once it is closed, the time of opening it again, and the
// memory a small account and the program's start take.
//
// One process (the program's heap tuning on, as main() turns it on) opens the Google account of
// 100,000 keywords in 200 ad groups in its window and closes it, 10 times; then 10 different
// Google accounts of 10,000 keywords (20 ad groups), each opened and closed; then an account of 100
// keywords, left open. The resident size (VmRSS) and the heap in use are printed after each open
// and each close, beside a fresh process that opened the account of 100 keywords: the goal is at
// most 20 MB more than that process at the end. Each open of the large account in the sequence is
// timed (window made to grid painted, on the clock and in processor time, with the page faults it
// met), against the baseline of bench_GoogleWindowFill measured in the same run (the account's
// files read whole and each keyword's field texts made, in a fresh process, three runs, the
// median): the goal is under 400 ms at rest and within 1.50 x that baseline, as a fresh open's.
// Then the large account is opened once more (after the 100-keyword account's read had the heap
// give back what the others left free) and closed, and the process waits as long as the heap waits
// before it gives back that memory on its own.
//
// Then, each in fresh processes of its own (three runs: min / median / max): a small account's open
// as the user opens it (window made, given the account, shown, its grid painted), the demo's Google
// account "Brand Terms" and its Espotting account "Garden Shop", each a few kilobytes of files; and
// the program's start to its main window painted, on the demo's account tree and accounts, as
// bench_StartUp starts it. Each: the largest resident size of the process (VmHWM).
//
// Figures on the same machine (8 shared cores, load 3-6), three runs each:
//  - the pool keeping its pages (the round before): after the sequence 130 MB resident with 10 MB
//    of heap in use; the pool kept 57-66 MB and the heap's raised pad 33-34 MB at its free top;
//  - the pool's pages and the heap's free memory all given back as soon as an account was let go:
//    13-15 MB above the fresh process, but the 2nd to 10th opens of the large account took
//    607-1,329 ms (the first 241-308 ms): its texts in the heap's midst met a fresh 4 KB page at
//    every few, in 2 MB pages split by the give-back;
//  - the blocks amid the heap given back when the small account is read (or after 5 s without a
//    large account's read): 10.9 / 11.4 / 16.3 MB above the fresh process; the opens in the
//    sequence 231-324 ms, medians 238 / 243 / 258 ms, 0.82-1.22 of a fresh open's median (0.91 /
//    0.91 / 0.94) and 0.20-0.31 of the baseline; the open after the give-back 263-344 ms (1.05-1.29
//    of a fresh open); 46.9-47.0 MB resident after 5 s idle with no account open;
//  - a demo account's open peaked at 37.7-39.1 MB before the pool, 41.3-42.5 MB with it; the
//    program's start at 41.6-42.3 MB before the pool, 44.5-45.4 MB with it. Neither came from the
//    pool or the heap's tuning: each keyword file's read made its table of shared texts at its
//    full 640 KB (0.5-0.65 MB of the peaks), and LLVM's linker left each source's start-up code
//    beside the rest of its code, so that the start brought 1.2 MB more of the program's code into
//    memory. With the table grown as a file needs it and the start-up code kept together: "Brand
//    Terms" 38.9-39.1 MB, "Garden Shop" 37.7-37.9 MB, the start 42.5-42.9 MB, against 40.6-40.9,
//    39.8-39.9 and 44.2-44.5 MB without; the code before the pool, measured alike on the same day
//    (load 5-9), 39.1-39.4, 37.9-38.2 and 42.6-42.9 MB. Goal: no more than 1 MB above the figures
//    before the pool.

#include "BenchFolders.h"
#include "BenchGoogleOpens.h"
#include "BenchMemory.h"
#include "BenchStartUp.h"
#include "BenchWindows.h"
#include "FlexGrid.h"
#include "HeapTuning.h"
#include "SourceDir.h"
#include "clsAccount.h"
#include "frmAutoBid.h"
#include "frmAutoBidGoogle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <array>
#include <cstdio>
#include <memory>
#include <utility>

#include <sys/resource.h>

namespace {

constexpr int largeCount = 100000;
constexpr int mediumCount = 10000;
constexpr int smallCount = 100;
constexpr int rounds = 10;
constexpr int freshRuns = 3;
constexpr double megabyte = 1e6;

const QString largeAccount = QStringLiteral("Large Garden");
const QString smallAccount = QStringLiteral("Small Garden");

QString mediumAccount(int i)
{
    return QStringLiteral("Garden %1").arg(i + 1);
}

// The page faults the process has met so far (every thread), none of which read a file.
long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// What an open in the sequence took: ms on the clock, ms of processor time (every thread), page
// faults.
struct OpenCost
{
    double ms = 0;
    double cpuMs = 0;
    long faults = 0;
};

// Opens the account in a Google window as the user does, the grid painted, and fails loudly unless
// it holds `expected` keywords.
std::unique_ptr<frmAutoBidGoogle> open(const QString& name, int expected, OpenCost* cost)
{
    const double cpuBefore = processMs();
    const long faultsBefore = minorFaults();
    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<frmAutoBidGoogle>(nullptr);
    window->resize(1200, 800);
    window->setAccount(googleGardenAccount(name));
    window->show();
    window->grid()->grab();
    QCoreApplication::processEvents();
    *cost = {double(timer.nsecsElapsed()) / 1e6, processMs() - cpuBefore, minorFaults() - faultsBefore};
    if (window->keywordsObject()->Count() != expected)
        qFatal("opened %d keywords of %d", window->keywordsObject()->Count(), expected);
    return window;
}

// Closes the window as the main window closes an account window: unloaded, then let go.
void close(std::unique_ptr<frmAutoBidGoogle>& window)
{
    window->unload();
    window.reset();
    QCoreApplication::processEvents();
}

// Lets the event loop run for ms, as a program does while its user does nothing.
void idle(qint64 ms)
{
    QEventLoop loop;
    QTimer::singleShot(int(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

template <size_t N> void printSpread(const char* what, const std::array<double, N>& values, const char* unit)
{
    const Spread s = spread(values);
    std::printf("%-44s %8.2f %8.2f %8.2f %s\n", what, s.min, s.median, s.max, unit);
}

// The largest resident size of `freshRuns` fresh processes of this program started with the
// arguments, each opening an account of `expected` keywords, in MB.
std::array<double, freshRuns> freshPeaks(const QStringList& arguments, int expected)
{
    std::array<double, freshRuns> peaks{};
    for (double& peak : peaks)
        peak = double(openMemory(arguments, expected).peak) / megabyte;
    return peaks;
}

// The largest resident size of `freshRuns` starts of the program as bench_StartUp starts it
// (offscreen), in MB.
std::array<double, freshRuns> startPeaks()
{
    const QString startUp =
        QFileInfo(QCoreApplication::applicationFilePath()).absolutePath() + QStringLiteral("/bench_StartUp");
    QTemporaryDir dir;
    prepareFolders(dir);
    settleFiles(dir);
    QProcessEnvironment environment = startEnvironment(dir);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    std::array<double, freshRuns> peaks{};
    for (double& peak : peaks) {
        QProcess child;
        child.setProcessEnvironment(environment);
        child.start(startUp, {QStringLiteral("--program")});
        if (!child.waitForFinished(60000) || child.exitCode() != 0)
            qFatal("the program's start failed: %s", child.readAllStandardError().constData());
        const QList<QByteArray> shown = child.readAllStandardOutput().trimmed().split(' ');
        if (shown.size() != 3 || shown[0] != "shown")
            qFatal("the program's start printed %s", shown.join(' ').constData());
        peak = shown[2].toDouble() / megabyte;
    }
    return peaks;
}

} // namespace

int main(int argc, char* argv[])
{
    HeapTuning::turnOn(); // as the program does
    useOffscreenPlatform();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const int exitCode = googleFreshProcess(args); exitCode >= 0)
        return exitCode;
    if (args.size() == 4 && args[1] == QLatin1String("--open-espotting"))
        return openAndReport<frmAutoBid>(
            args[2],
            [&] {
                return benchAccount(QStringLiteral("Espotting"), args[3], QStringLiteral("http://www.example.com/"));
            },
            [](frmAutoBid& w) -> FlexGrid& { return w.keywordGrid().grid(); });
    if (args.size() == 3 && args[1] == QLatin1String("--store")) {
        useBenchFolders(args[2]);
        storeGoogleBenchAccount(*googleGardenAccount(largeAccount), largeCount, 200);
        for (int i = 0; i < rounds; ++i)
            storeGoogleBenchAccount(*googleGardenAccount(mediumAccount(i)), mediumCount, 20);
        storeGoogleBenchAccount(*googleGardenAccount(smallAccount), smallCount, 2);
        return 0;
    }
    QTemporaryDir folder;
    useBenchFolders(folder);
    // The accounts are stored by a process of their own: this one starts with none of their memory.
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--store"), folder.path()}) != 0)
        qFatal("the accounts could not be stored");

    const OpenMemory fresh = openMemory({QStringLiteral("--open"), folder.path(), smallAccount}, smallCount);
    const FreshOpens<freshRuns> freshLarge = freshOpens<freshRuns>(folder.path(), largeAccount, largeCount);
    const double baselineMs = spread(freshLarge.readMs).median;
    std::array<double, freshRuns> freshOpenMs{};
    for (size_t i = 0; i < freshRuns; ++i)
        freshOpenMs[i] = freshLarge.opens[i].openMs;
    const double freshMs = spread(freshOpenMs).median;
    printFreshOpens(freshLarge, largeCount);

    std::printf("\nOne process opens and closes the account of %d keywords %d times, then %d accounts of %d keywords,\n"
                "then opens an account of %d keywords: resident size (VmRSS) and heap in use after each step, MB;\n"
                "each open of the large account: ms on the clock, ms of processor time, page faults, its ratio to\n"
                "the median of the fresh baselines above (%.1f ms) and to that of the fresh opens (%.1f ms).\n",
                largeCount, rounds, rounds, mediumCount, smallCount, baselineMs, freshMs);
    std::printf("%-40s %9s %9s %9s %9s %9s %7s %7s\n", "step", "resident", "heap", "open", "cpu", "faults", "ratio",
                "fresh");
    std::array<double, rounds> largeOpens{};
    std::array<double, rounds> largeRatios{};
    std::array<double, rounds> freshRatios{};
    qint64 resident = 0;
    qint64 heap = 0;
    const auto record = [&](const QString& what, const OpenCost* cost = nullptr) {
        resident = ProcessMemory::residentBytes();
        heap = heapBytes();
        std::printf("%-40s %9.1f %9.1f", qPrintable(what), double(resident) / megabyte, double(heap) / megabyte);
        if (cost)
            std::printf(" %9.1f %9.1f %9ld %7.2f %7.2f", cost->ms, cost->cpuMs, cost->faults, cost->ms / baselineMs,
                        cost->ms / freshMs);
        std::printf("\n");
    };
    record(QStringLiteral("at the start"));
    OpenCost cost;
    for (int i = 0; i < rounds; ++i) {
        auto window = open(largeAccount, largeCount, &cost);
        largeOpens[size_t(i)] = cost.ms;
        largeRatios[size_t(i)] = cost.ms / baselineMs;
        freshRatios[size_t(i)] = cost.ms / freshMs;
        record(QStringLiteral("%1 keywords open (%2)").arg(largeCount).arg(i + 1), &cost);
        close(window);
        record(QStringLiteral("  closed"));
    }
    for (int i = 0; i < rounds; ++i) {
        auto window = open(mediumAccount(i), mediumCount, &cost);
        record(QStringLiteral("%1 open").arg(mediumAccount(i)));
        close(window);
        record(QStringLiteral("  closed"));
    }
    auto window = open(smallAccount, smallCount, &cost);
    record(QStringLiteral("%1 keywords open").arg(smallCount));
    const qint64 beyond = resident - fresh.resident;
    const qint64 heapBeyond = heap - fresh.heap;
    std::printf("%-40s %9.1f %9.1f\n", "a fresh process, that account open", double(fresh.resident) / megabyte,
                double(fresh.heap) / megabyte);
    std::printf("%-40s %9.1f %9.1f\n", "the sequence's process beyond it", double(beyond) / megabyte,
                double(heapBeyond) / megabyte);
    std::printf("goal: at most 20 MB beyond the fresh process\n");
    std::printf("the open of %d keywords (the heap's give-back in it): %.1f ms; in the fresh process %.1f ms\n",
                smallCount, cost.ms, fresh.openMs);
    printSpread("opens of the large account in the sequence, ms", largeOpens, "(min / median / max)");
    printSpread("  their ratio to the baseline", largeRatios, "");
    printSpread("  their ratio to a fresh open", freshRatios, "");
    std::printf("goal: each under 400 ms at rest and within 1.50 x the baseline; no slower than a fresh open\n");

    std::printf("\nThen the account of %d keywords once more (the heap gave back what the others left free when\n"
                "the account of %d keywords was read), closed, and %lld ms of the event loop with nothing to do.\n",
                largeCount, smallCount, qlonglong(HeapTuning::midstGiveBackMs));
    window.reset();
    window = open(largeAccount, largeCount, &cost);
    record(QStringLiteral("%1 keywords open").arg(largeCount), &cost);
    close(window);
    record(QStringLiteral("  closed"));
    idle(HeapTuning::midstGiveBackMs + 500);
    record(QStringLiteral("  and idle"));

    std::printf("\nIn fresh processes of their own, %d runs each: the largest resident size (VmHWM), MB.\n", freshRuns);
    std::printf("%-44s %8s %8s %8s\n", "", "min", "median", "max");
    copyTree(SourceDir::file(QStringLiteral("data/demo")), Folders::programDir());
    printSpread("Google \"Brand Terms\" (7 keywords) open",
                freshPeaks({QStringLiteral("--open"), folder.path(), QStringLiteral("Brand Terms")}, 7),
                "(before the pool 37.7-39.1)");
    printSpread("Espotting \"Garden Shop\" (40 keywords) open",
                freshPeaks({QStringLiteral("--open-espotting"), folder.path(), QStringLiteral("Garden Shop")}, 40),
                "(before the pool 37.7-39.1)");
    printSpread("the program's start, its window painted", startPeaks(), "(before the pool 41.6-42.3)");
    std::printf("goal: no more than 1 MB above the figures before the memory pool\n");
    return 0;
}
