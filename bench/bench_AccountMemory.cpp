// The memory a large account leaves behind once it is closed, and the memory a small one takes.
//
// One process (the program's heap tuning on, as main() turns it on) opens the Google account of
// 100,000 keywords in 200 ad groups in its window and closes it, 10 times; then 10 different
// Google accounts of 10,000 keywords (20 ad groups), each opened and closed; then an account of 100
// keywords, left open. The resident size (VmRSS) and the heap in use are printed after each open
// and each close, beside a fresh process that opened the account of 100 keywords (the baseline):
// the goal is at most 20 MB more than that process at the end. The 100,000-keyword opens of the
// sequence are timed too (window made to grid painted); their goal in a fresh process is
// bench_GoogleWindowFill's.
//
// Then a small account's open in a fresh process of its own, as the user opens it (window made,
// given the account, shown, its grid painted): the demo's Google account "Brand Terms" and its
// Espotting account "Garden Shop", each a few kilobytes of files: the largest resident size of the
// process (VmHWM) and its resident size at the end. The program's start (to its main window
// painted, on the demo's accounts) and its largest resident size are bench_StartUp's.
//
// The last round's figures, before the memory pool gave back its pages (same machine, this
// program's code before the pool: 597c427):
//  - after the sequence, 130 MB resident with 10 MB of heap in use: the pool kept 57-66 MB and the
//    heap's raised pad 33-34 MB at its free top;
//  - a demo account's open peaked at 37.7-39.1 MB before the pool, 41.3-42.5 MB with it; the
//    program's start at 41.6-42.3 MB before the pool, 44.5-45.4 MB with it. Goal: no more than
//    1 MB above the figures before the pool.

#include "BenchFolders.h"
#include "BenchMemory.h"
#include "BenchWindows.h"
#include "FlexGrid.h"
#include "HeapTuning.h"
#include "clsAccount.h"
#include "frmAutoBid.h"
#include "frmAutoBidGoogle.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr int largeCount = 100000;
constexpr int mediumCount = 10000;
constexpr int smallCount = 100;
constexpr int rounds = 10;
constexpr double megabyte = 1e6;

const QString largeAccount = QStringLiteral("Large Garden");
const QString smallAccount = QStringLiteral("Small Garden");

QString mediumAccount(int i)
{
    return QStringLiteral("Garden %1").arg(i + 1);
}

std::shared_ptr<clsAccount> gardenAccount(const QString& name)
{
    return benchAccount(QStringLiteral("Google"), name, QStringLiteral("http://www.example-garden.com/"));
}

// Opens the account in a Google window as the user does, the grid painted: the window and the time
// in ms.
std::unique_ptr<frmAutoBidGoogle> open(const QString& name, double* ms)
{
    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<frmAutoBidGoogle>(nullptr);
    window->resize(1200, 800);
    window->setAccount(gardenAccount(name));
    window->show();
    window->grid()->grab();
    QCoreApplication::processEvents();
    *ms = double(timer.nsecsElapsed()) / 1e6;
    return window;
}

// Closes the window as the main window closes an account window: unloaded, then let go.
void close(std::unique_ptr<frmAutoBidGoogle>& window)
{
    window->unload();
    window.reset();
    QCoreApplication::processEvents();
}

struct Step
{
    QString what;
    qint64 resident;
    qint64 heap;
};

void printStep(const Step& step)
{
    std::printf("%-40s %9.1f %9.1f\n", qPrintable(step.what), double(step.resident) / megabyte,
                double(step.heap) / megabyte);
}

// The demo's accounts and account tree, copied into the program folder.
void copyDemo(const QString& programDir)
{
    const QString demo = QStringLiteral(QUORLEN_SOURCE_DIR "/data/demo");
    QDirIterator it(demo, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = programDir + file.mid(demo.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::exists(target) && !QFile::copy(file, target))
            qFatal("cannot copy %s", qPrintable(file));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    HeapTuning::turnOn(); // as the program does
    useOffscreenPlatform();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--open"))
        return openAndReport<frmAutoBidGoogle>(
            args[2], [&] { return gardenAccount(args[3]); },
            [](frmAutoBidGoogle& w) -> FlexGrid& { return *w.grid(); });
    if (args.size() == 4 && args[1] == QLatin1String("--open-espotting"))
        return openAndReport<frmAutoBid>(
            args[2],
            [&] {
                return benchAccount(QStringLiteral("Espotting"), args[3], QStringLiteral("http://www.example.com/"));
            },
            [](frmAutoBid& w) -> FlexGrid& { return w.keywordGrid().grid(); });
    if (args.size() == 3 && args[1] == QLatin1String("--store")) {
        useBenchFolders(args[2]);
        storeGoogleBenchAccount(*gardenAccount(largeAccount), largeCount, 200);
        for (int i = 0; i < rounds; ++i)
            storeGoogleBenchAccount(*gardenAccount(mediumAccount(i)), mediumCount, 20);
        storeGoogleBenchAccount(*gardenAccount(smallAccount), smallCount, 2);
        return 0;
    }
    QTemporaryDir folder;
    useBenchFolders(folder);
    // The accounts are stored by a process of their own: this one starts with none of their memory.
    if (QProcess::execute(QCoreApplication::applicationFilePath(), {QStringLiteral("--store"), folder.path()}) != 0)
        qFatal("the accounts could not be stored");

    const OpenMemory fresh = openMemory({QStringLiteral("--open"), folder.path(), smallAccount}, smallCount);

    std::printf("One process opens and closes the account of %d keywords %d times, then %d accounts of %d keywords,\n"
                "then opens an account of %d keywords: resident size (VmRSS) and heap in use after each step, MB.\n",
                largeCount, rounds, rounds, mediumCount, smallCount);
    std::printf("%-40s %9s %9s\n", "step", "resident", "heap");
    std::array<double, rounds> largeOpens{};
    Step last;
    const auto record = [&](const QString& what) {
        last = {what, ProcessMemory::residentBytes(), heapBytes()};
        printStep(last);
    };
    record(QStringLiteral("at the start"));
    for (int i = 0; i < rounds; ++i) {
        double ms = 0;
        auto window = open(largeAccount, &ms);
        if (window->keywordsObject()->Count() != largeCount)
            qFatal("opened %d keywords", window->keywordsObject()->Count());
        largeOpens[size_t(i)] = ms;
        record(QStringLiteral("%1 keywords open (%2)").arg(largeCount).arg(i + 1));
        close(window);
        record(QStringLiteral("  closed"));
    }
    for (int i = 0; i < rounds; ++i) {
        double ms = 0;
        auto window = open(mediumAccount(i), &ms);
        if (window->keywordsObject()->Count() != mediumCount)
            qFatal("opened %d keywords", window->keywordsObject()->Count());
        record(QStringLiteral("%1 open").arg(mediumAccount(i)));
        close(window);
        record(QStringLiteral("  closed"));
    }
    double ms = 0;
    auto window = open(smallAccount, &ms);
    record(QStringLiteral("%1 keywords open").arg(smallCount));
    std::printf("%-40s %9.1f %9.1f\n", "a fresh process, that account open", double(fresh.resident) / megabyte,
                double(fresh.heap) / megabyte);
    std::printf("%-40s %9.1f %9.1f\n", "the sequence's process beyond it",
                double(last.resident - fresh.resident) / megabyte, double(last.heap - fresh.heap) / megabyte);
    std::printf("goal: at most 20 MB beyond the fresh process\n");
    const Spread opens = spread(largeOpens);
    std::printf(
        "The %d opens of the account of %d keywords in the sequence (window made to grid painted): %.1f / %.1f / "
        "%.1f ms (min / median / max)\n",
        rounds, largeCount, opens.min, opens.median, opens.max);

    // The demo's small accounts, each opened in a fresh process.
    copyDemo(Folders::programDir());
    std::printf("\nA demo account opened in a fresh process (window made, shown, grid painted): the process's largest\n"
                "resident size (VmHWM) and its resident size at the end, MB.\n");
    std::printf("%-40s %9s %9s %9s\n", "account", "keywords", "peak", "resident");
    const auto printDemo = [](const char* what, const OpenMemory& opened) {
        std::printf("%-40s %9s %9.1f %9.1f\n", what, "", double(opened.peak) / megabyte,
                    double(opened.resident) / megabyte);
    };
    printDemo("Google \"Brand Terms\" (7 keywords)",
              openMemory({QStringLiteral("--open"), folder.path(), QStringLiteral("Brand Terms")}, 7));
    printDemo("Espotting \"Garden Shop\" (40 keywords)",
              openMemory({QStringLiteral("--open-espotting"), folder.path(), QStringLiteral("Garden Shop")}, 40));
    std::printf("goal: no more than 1 MB above the same open before the memory pool (see the comment)\n");
    return 0;
}
