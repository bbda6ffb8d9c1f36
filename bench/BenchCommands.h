#pragma once

#include "AccountWindow.h"
#include "BenchFolders.h"
#include "BenchTiming.h"
#include "BenchWindows.h"
#include "ConnectorRegistry.h"
#include "EngineConnector.h"
#include "FlexGrid.h"
#include "KeywordColumns.h"
#include "KeywordSettingForm.h"
#include "MessageService.h"
#include "frmKeywordSetting.h"
#include "modCommon.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <qcorotimer.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

// What the benchmarks of the account windows' whole-account commands share: a connector whose
// download is instant, the answer No to every question, a command timed until its window is idle
// again with the longest time it went without serving an event, the property dialog's OK in
// "Change All Settings", and the line of figures.

// The keywords an engine sends on a page of the instant connector's download.
constexpr int downloadPageSize = 5000;

// A download that hands the keywords over a page at a time, with a turn of the event loop between
// pages, as a connector reading an engine's pages does; it waits for nothing else.
class InstantDownload : public EngineConnector
{
public:
    // Merges page `index` (from 0) into the keywords; false once it was the last page.
    using Page = std::function<bool(KeywordCollection&, int index)>;

    InstantDownload(const QString& sEngine, Page page) : EngineConnector(profile(sEngine)), m_page(std::move(page)) {}

protected:
    QCoro::Task<bool> GetBids() override
    {
        for (int index = 0; m_page(downloadTarget(), index); ++index) {
            const std::chrono::milliseconds none(0);
            co_await QCoro::sleepFor(none);
        }
        co_return true;
    }
    QCoro::Task<ConnectorResult> UpdateBids() override { co_return ConnectorResult{}; }

private:
    static ConnectorProfile profile(const QString& sEngine)
    {
        ConnectorProfile p;
        p.engineNames = {sEngine};
        return p;
    }

    Page m_page;
};

// How a benchmark's engine names the r-th keyword it sends: its text, and where the engine names
// them its campaign and ad group (WebsiteID, ListingId), into the keyword given.
using BenchNaming = std::function<void(int r, clsKeyword& oKeyword)>;

// The naming of an engine that names a keyword by its text alone.
inline BenchNaming namedByText(QString (*text)(int))
{
    return [text](int r, clsKeyword& oKeyword) { oKeyword.setKeyword(text(r)); };
}

// The download of the instant connector: the keywords first .. end - 1 as the engine names them,
// each found under its key in the collection (as a connector's merge finds it), with a new current
// bid and marked as returned by the engine (source 2), added when the target does not hold it.
inline void downloadKeywords(KeywordCollection& target, const QString& sEngine, int first, int end,
                             const BenchNaming& name)
{
    clsKeyword read;
    for (int r = first; r < end; ++r) {
        name(r, read);
        const QString key = clsKeywords::keyOf(sEngine, read);
        std::shared_ptr<clsKeyword> keyword;
        if (const std::shared_ptr<clsKeyword>* held = target.find(key)) {
            keyword = *held;
        } else {
            keyword = std::make_shared<clsKeyword>(read);
            target.Add(keyword, key);
        }
        keyword->setCurBid(amount(6 + (r * 37) % 400));
        keyword->setsource(2);
    }
}

// Page `index` of the download of `count` keywords; false once it was the last page.
inline bool downloadPage(KeywordCollection& target, const QString& sEngine, int count, const BenchNaming& name,
                         int index)
{
    const int first = index * downloadPageSize;
    downloadKeywords(target, sEngine, first, std::min(count, first + downloadPageSize), name);
    return first + downloadPageSize < count;
}

// What the keywords' defaults after a download are (the account's URL and upper limit where a
// keyword has none) and the sources of the keywords the engine returned (2 becomes 3).
inline void takeDownloadDefaults(KeywordCollection& keywords, const clsAccount& account)
{
    const QString maxBid = modCommon::FormatAmount(QString::number(account.MaxBid()), QStringLiteral("#0.00"));
    for (const auto& k : keywords.items()) {
        if (k->URL().isEmpty())
            k->setURL(account.URL());
        if (k->MaxBid().isEmpty())
            k->setMaxBid(maxBid);
        if (k->source() == 2)
            k->setsource(3);
    }
}

class AnswerNo : public MessageService
{
public:
    int show(const QString&, int, const QString&) override { return vbNo; }
};

// The world of a command benchmark while it lives: folders of its own, connectors that start at
// once, every question answered No, and the instant download for the engine.
class CommandBenchWorld
{
public:
    // The engine's download: `count` keywords named by `name`.
    CommandBenchWorld(const QString& sEngine, int count, BenchNaming name) : m_name(std::move(name))
    {
        useBenchFolders(m_folder);
        Clock::setInstance(&m_clock);
        MessageService::setInstance(&m_answers);
        const InstantDownload::Page page = [sEngine, count, this](KeywordCollection& target, int index) {
            return downloadPage(target, sEngine, count, m_name, index);
        };
        ConnectorRegistry::add({sEngine}, [sEngine, page] { return new InstantDownload(sEngine, page); });
    }
    ~CommandBenchWorld()
    {
        MessageService::setInstance(nullptr);
        Clock::setInstance(nullptr);
    }
    CommandBenchWorld(const CommandBenchWorld&) = delete;
    CommandBenchWorld& operator=(const CommandBenchWorld&) = delete;

    // Downloads from now on name their keywords so (those of another account).
    void setDownloadNaming(BenchNaming name) { m_name = std::move(name); }

private:
    BenchNaming m_name;
    QTemporaryDir m_folder;
    NoStartDelayClock m_clock;
    AnswerNo m_answers;
};

// The command's wall time and the longest time between two ticks of a 1 ms timer while it runs and
// until the window is idle again: the longest the window went without serving its events. With a
// mark (a time within the command, in ns from its start, set while it runs), also the same from the
// mark on.
struct Timed
{
    double ms;
    double longestGap;
    double fromMarkMs = 0;
    double longestGapFromMark = 0;
    // Of ms, the time the timing thread spent on a processor and waiting for one; the rest it was
    // waiting on something else (another thread, the disk, a timer).
    double onProcessorMs = 0;
    double queuedMs = 0;

    void addShares(const Timed& other)
    {
        onProcessorMs += other.onProcessorMs;
        queuedMs += other.queuedMs;
    }
};

// The timing thread's time on a processor and waiting for one, from its making until into().
class ThreadShare
{
public:
    ThreadShare() : m_onProcessor(threadMs()), m_queued(threadQueuedMs()) {}
    // Adds them to the timing's shares.
    void into(Timed& timed) const
    {
        timed.onProcessorMs += threadMs() - m_onProcessor;
        timed.queuedMs += threadQueuedMs() - m_queued;
    }

private:
    double m_onProcessor;
    double m_queued;
};

// A pass timed, with its thread's share.
inline Timed timePass(const std::function<void()>& work)
{
    const ThreadShare share;
    Timed timed{timeOnce(work), 0};
    share.into(timed);
    return timed;
}

inline Timed runCommand(const AccountWindow& window, const std::function<void()>& command, const qint64* mark = nullptr)
{
    QElapsedTimer clock;
    std::vector<qint64> ticks{0};
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ticks.push_back(clock.nsecsElapsed());
        if (!window.Online())
            loop.quit();
    });
    timer.start();
    const ThreadShare share;
    clock.start();
    command();
    if (window.Online())
        loop.exec();
    ticks.push_back(clock.nsecsElapsed());
    Timed timed{double(ticks.back()) / 1e6, 0};
    share.into(timed);
    for (size_t i = 1; i < ticks.size(); ++i) {
        const qint64 gap = ticks[i] - ticks[i - 1];
        timed.longestGap = std::max(timed.longestGap, double(gap) / 1e6);
        if (mark && ticks[i] > *mark)
            timed.longestGapFromMark =
                std::max(timed.longestGapFromMark, double(ticks[i] - std::max(ticks[i - 1], *mark)) / 1e6);
    }
    if (mark)
        timed.fromMarkMs = double(ticks.back() - *mark) / 1e6;
    return timed;
}

// The values "Change All Settings" writes below: upper limit 1.50, lower limit 0.05 (where the
// engine has one), target position 2, else the upper limit, AutoBid every day, step 0.01.
inline KeywordSettingForm::Values allSettings()
{
    KeywordSettingForm::Values v;
    v.mode = KeywordSettingForm::AllSettings;
    v.maxBid = QStringLiteral("1.50");
    v.minBid = QStringLiteral("0.05");
    v.strategy = KeywordSettingForm::Strategy::TargetPosition;
    v.targetPosition = QStringLiteral("2");
    v.fallback = KeywordSettingForm::Fallback::UpperLimit;
    v.autoBid = true;
    v.days = QStringLiteral("1234567");
    v.preserve = QStringLiteral("0.01");
    return v;
}

// The property dialog opened on the rows selected (Keywords 9), with the values of allSettings()
// entered: its OK button.
inline QAbstractButton* propertyDialog(AccountWindow& window)
{
    window.mnuKeywordsItemClick(9);
    auto* dialog = window.findChild<frmKeywordSetting*>();
    if (!dialog)
        qFatal("no property dialog");
    auto* modes = dialog->findChild<QComboBox*>(QStringLiteral("cboSelectItem"));
    modes->setCurrentIndex(KeywordSettingForm::AllSettings);
    Q_EMIT modes->activated(KeywordSettingForm::AllSettings);
    dialog->findChild<QLineEdit*>(QStringLiteral("txtMaxBid"))->setText(QStringLiteral("1.50"));
    dialog->findChild<QLineEdit*>(QStringLiteral("txtMinBid"))->setText(QStringLiteral("0.05"));
    dialog->findChild<QAbstractButton*>(QStringLiteral("optTargetPosition"))->click();
    dialog->findChild<QComboBox*>(QStringLiteral("cboTargetPosition"))->setCurrentText(QStringLiteral("2"));
    dialog->findChild<QAbstractButton*>(QStringLiteral("optUpperLimit"))->click();
    return dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK"));
}

// The line of one command's figures: the window's time, the pass's, their ratio and the longest
// gap, each as min / median / max.
template <size_t N>
void printSpread(const char* name, std::array<double, N> window, std::array<double, N> baseline,
                 std::array<double, N> gaps)
{
    std::array<double, N> ratios{};
    for (size_t i = 0; i < N; ++i)
        ratios[i] = window[i] / baseline[i];
    const Spread r = spread(ratios);
    const Spread w = spread(window);
    const Spread b = spread(baseline);
    const Spread g = spread(gaps);
    std::printf("%-22s %8.0f %8.0f %8.0f | %8.0f %8.0f %8.0f | %5.2f %5.2f %5.2f | %6.1f %6.1f %6.1f\n", name, w.min,
                w.median, w.max, b.min, b.median, b.max, r.min, r.median, r.max, g.min, g.median, g.max);
}

// A command's window sides and passes, by run.
template <size_t N> struct CommandSides
{
    std::array<Timed, N> window{};
    std::array<Timed, N> pass{};
};

// The line of a command's threads' shares: of each side's time, the medians of its thread's time on
// a processor, waiting for one, and waiting on something else.
template <size_t N> void printShares(const char* name, const CommandSides<N>& sides)
{
    const auto shares = [](const std::array<Timed, N>& side) {
        std::array<double, N> onProcessor{}, queued{}, waiting{};
        for (size_t i = 0; i < N; ++i) {
            onProcessor[i] = side[i].onProcessorMs;
            queued[i] = side[i].queuedMs;
            waiting[i] = std::max(0.0, side[i].ms - side[i].onProcessorMs - side[i].queuedMs);
        }
        return std::array<double, 3>{spread(onProcessor).median, spread(queued).median, spread(waiting).median};
    };
    const std::array<double, 3> window = shares(sides.window);
    const std::array<double, 3> pass = shares(sides.pass);
    std::printf("%-22s window %8.0f %6.0f %6.0f | pass %8.0f %6.0f %6.0f\n", name, window[0], window[1], window[2],
                pass[0], pass[1], pass[2]);
}

// What a command benchmark sets against an account window's commands.
struct CommandBench
{
    AccountWindow* window = nullptr;
    int rowCount = 0;
    // The window's keywords, its connector, and every row selected.
    std::function<clsKeywords&()> keywords;
    std::function<EngineConnector*()> connector;
    std::function<void()> selectAll;
    // The pass set against the property OK, and a check of what the window did (qFatal when wrong).
    std::function<void()> propertiesPass;
    std::function<void()> checkProperties;
    // The instant connector's download, and the pass set against the window's part after it.
    std::function<void(KeywordCollection&)> download;
    std::function<void()> afterDownloadPass;
    // When named: the window's sides alone are timed (no pass), and their longest gaps printed in
    // one line of this name.
    const char* gapsOnly = nullptr;
};

// A command benchmark of an account window (either kind) of rowCount keywords, its window, keywords,
// connector and Select All set; the passes and the check are the benchmark's own.
template <class Window> CommandBench commandBenchOf(Window& window, int rowCount)
{
    CommandBench bench;
    bench.window = &window;
    bench.rowCount = rowCount;
    bench.keywords = [&window]() -> clsKeywords& { return *window.keywordsObject(); };
    bench.connector = [&window] { return window.connector(); };
    bench.selectAll = [&window, rowCount] {
        FlexGrid& grid = window.keywordGrid().grid();
        grid.selectAll();
        if (grid.SelectedRows() != rowCount)
            qFatal("selected %d rows", grid.SelectedRows());
    };
    return bench;
}

// Fails loudly unless every keyword's Optimize is `show` after `what`.
inline void checkOptimized(const KeywordCollection& keywords, bool show, const char* what)
{
    int wrong = 0;
    keywords.forEach([&](const std::shared_ptr<clsKeyword>& k) {
        if (k->Show() != show)
            ++wrong;
    });
    if (wrong > 0 || keywords.isEmpty())
        qFatal("%s left %d of %d keywords with Optimize %s", what, wrong, keywords.Count(), show ? "off" : "on");
}

// One run of a command against its pass, timed in the order window, pass, pass, window; each side's
// figures are the means of its two timings (its longest gaps the longer of the two). Each side is
// timed once right after the other side's work and once right after its own, and both sit at the
// same mean place in the run, so neither meets the memory the other left warm more often, and a
// load on the machine that rises or falls through the run weighs on both alike. A pass has no gap;
// its fromMarkMs is its part set against the window's part after the mark.
struct TimedPair
{
    Timed window;
    Timed pass;
};

inline TimedPair windowPassPassWindow(const std::function<Timed()>& window, const std::function<Timed()>& pass)
{
    const Timed w1 = window();
    const Timed p1 = pass();
    const Timed p2 = pass();
    const Timed w2 = window();
    const auto mean = [](const Timed& a, const Timed& b) {
        return Timed{(a.ms + b.ms) / 2,
                     std::max(a.longestGap, b.longestGap),
                     (a.fromMarkMs + b.fromMarkMs) / 2,
                     std::max(a.longestGapFromMark, b.longestGapFromMark),
                     (a.onProcessorMs + b.onProcessorMs) / 2,
                     (a.queuedMs + b.queuedMs) / 2};
    };
    return {mean(w1, w2), mean(p1, p2)};
}

// `runs` runs of the commands (three unless said), each against its pass (windowPassPassWindow:
// window, pass, pass, window), then their figures. A first run before them is not counted: the keyword files still
// hold the account as it was stored, so that only its first side would write them, while every
// later side, of either kind, finds them as the other kind left them. Its figures:
// - Disable Optimize, then Enable Optimize, twenty times, on every row selected (Optimize is ticked on
//   every row before each window side, and the pass leaves every keyword shown, so each command
//   changes every row and the property OK and Load Keyword that follow optimise the same keywords in
//   every run),
//   against finding every keyword by its key at its place (as a row names its keyword, and as the
//   window finds it), setting its Show and taking the text of its Optimize cell, as often; each pair
//   is timed against the pass's pair in the order window, pass, pass, window, and each side's figure
//   is the sum over the pairs. Before each command the window paints what the command before it
//   changed, as the user sees the rows before choosing the next command (untimed: a command whose
//   work goes beyond its first slice would otherwise also paint its predecessor's rows);
// - the property dialog's OK in "Change All Settings" from the click, against propertiesPass; the
//   rows are selected and the window painted before the dialog opens, as the user sees them
//   selected before choosing the command (that first paint of 100,000 selected rows is not OK's);
//   both sides write the same values, so the second of each finds what the first left;
// - Load Keyword (answered No), against the values saved as the window saves them (a file that
//   already holds them is left as it is), the download into the keywords and
//   afterDownloadPass; "after the download" times the window's part alone, from the connector's
//   last State report (after its commit) to the end, against afterDownloadPass. The download
//   returns the same keywords and amounts each time, so each side starts from the same keywords.
// Each command is checked for the work it names, untimed, and the benchmark fails loudly without it:
// Optimize off (on) on every keyword after each command and after the pass, every keyword kept with
// its strategy by Load Keyword, and the property OK's checkProperties.
template <size_t runs = 3> void runCommandBench(const CommandBench& bench)
{
    // Disable and Enable Optimize take a few milliseconds each: a side times twenty of each, a pair at a
    // time against the pass's pair, so that one wait for the processor on a busy machine (a slice of
    // some 10 ms that falls on one side) weighs little against the work, and a load that comes and
    // goes over tens of milliseconds falls on both sides alike. Both sides do the same work per pair.
    constexpr int optimizePairs = 20;
    AccountWindow& window = *bench.window;
    std::array<double, runs> optWindow{}, optBase{}, optGap{};
    std::array<double, runs> propWindow{}, propBase{}, propGap{};
    std::array<double, runs> loadWindow{}, loadBase{}, loadGap{};
    std::array<double, runs> tailWindow{}, tailBase{}, tailGap{};
    // Each command's window sides and passes by run, for their threads' shares.
    std::array<CommandSides<runs>, 3> sides{};
    std::vector<QString> texts;
    // With gapsOnly no pass is done: each of its timings is nothing.
    const auto passOf = [&](std::function<Timed()> pass) -> std::function<Timed()> {
        if (bench.gapsOnly)
            return [] { return Timed{}; };
        return pass;
    };
    bench.selectAll();
    runCommand(window, [&] { window.mnuKeywordsItemClick(14); });
    for (size_t round = 0; round <= runs; ++round) {
        // The keys the pass finds the keywords by are read before either side is timed (reading
        // them walks every keyword).
        KeywordCollection& keywords = bench.keywords().Keywords();
        QStringList keys;
        keys.reserve(keywords.Count());
        for (int k = 1; k <= keywords.Count(); ++k)
            keys.append(keywords.keyAt(k));
        TimedPair opt{};
        for (int pair = 0; pair < optimizePairs; ++pair) {
            const TimedPair one = windowPassPassWindow(
                [&] {
                    Timed both{};
                    for (const bool show : {false, true}) {
                        bench.selectAll();
                        QCoreApplication::processEvents(); // the rows the command before changed, painted
                        const Timed command = runCommand(window, [&] { window.mnuKeywordsItemClick(show ? 14 : 15); });
                        checkOptimized(keywords, show, show ? "Enable Optimize" : "Disable Optimize");
                        both.ms += command.ms;
                        both.longestGap = std::max(both.longestGap, command.longestGap);
                        both.addShares(command);
                    }
                    return both;
                },
                passOf([&] {
                    const Timed both = timePass([&] {
                        for (const bool show : {false, true}) {
                            texts.clear();
                            texts.reserve(size_t(keywords.Count()));
                            for (int k = 1; k <= keys.size(); ++k) {
                                const std::shared_ptr<clsKeyword>* held = keywords.findAt(k, keys[k - 1]);
                                if (!held)
                                    qFatal("the pass found no keyword at row %d", k);
                                (*held)->setShow(show);
                                texts.push_back(KeywordColumns::optimizeText(show).text());
                            }
                        }
                    });
                    if (texts.size() != size_t(bench.rowCount))
                        qFatal("the pass set Optimize on %zu rows", texts.size());
                    checkOptimized(keywords, true, "the pass");
                    texts.clear();
                    return both;
                }));
            opt.window.ms += one.window.ms;
            opt.window.longestGap = std::max(opt.window.longestGap, one.window.longestGap);
            opt.pass.ms += one.pass.ms;
            opt.window.addShares(one.window);
            opt.pass.addShares(one.pass);
        }

        const TimedPair prop = windowPassPassWindow(
            [&] {
                bench.selectAll();
                QCoreApplication::processEvents();
                QAbstractButton* ok = propertyDialog(window);
                const Timed one = runCommand(window, [&] { ok->click(); });
                bench.checkProperties();
                return one;
            },
            passOf([&] { return timePass(bench.propertiesPass); }));

        const TimedPair load = windowPassPassWindow(
            [&] {
                qint64 downloaded = 0;
                QElapsedTimer since;
                const QMetaObject::Connection state = QObject::connect(bench.connector(), &EngineConnector::State,
                                                                       [&] { downloaded = since.nsecsElapsed(); });
                const Timed one = runCommand(
                    window,
                    [&] {
                        since.start();
                        window.mnuKeywordsItemClick(8);
                    },
                    &downloaded);
                QObject::disconnect(state);
                if (bench.keywords().Count() != bench.rowCount)
                    qFatal("Load Keyword left %d keywords", bench.keywords().Count());
                // Each keyword the download returned is the one held, its strategy kept (a keyword
                // the download did not find would come back without one, in place of the held).
                int lost = 0;
                bench.keywords().Keywords().forEach([&](const std::shared_ptr<clsKeyword>& k) {
                    if (k->Target().isEmpty())
                        ++lost;
                });
                if (lost > 0)
                    qFatal("Load Keyword lost the strategy of %d keywords", lost);
                return one;
            },
            passOf([&] {
                double afterDownload = 0;
                Timed one = timePass([&] {
                    clsKeywords& store = bench.keywords();
                    // As Load Keyword saves the values first: a file that already holds them is left
                    // as it is.
                    store.SaveKeywords(KeywordFileWrite::WhenChanged);
                    bench.download(store.Keywords());
                    afterDownload = timeOnce(bench.afterDownloadPass);
                });
                one.fromMarkMs = afterDownload;
                return one;
            }));
        if (round == 0)
            continue; // not counted: see above
        const size_t at = round - 1;
        optWindow[at] = opt.window.ms;
        optGap[at] = opt.window.longestGap;
        optBase[at] = opt.pass.ms;
        propWindow[at] = prop.window.ms;
        propGap[at] = prop.window.longestGap;
        propBase[at] = prop.pass.ms;
        loadWindow[at] = load.window.ms;
        loadGap[at] = load.window.longestGap;
        loadBase[at] = load.pass.ms;
        tailWindow[at] = load.window.fromMarkMs;
        tailGap[at] = load.window.longestGapFromMark;
        tailBase[at] = load.pass.fromMarkMs;
        for (size_t command = 0; const TimedPair* pair : std::array<const TimedPair*, 3>{&opt, &prop, &load}) {
            sides[command].window[at] = pair->window;
            sides[command++].pass[at] = pair->pass;
        }
    }

    if (bench.gapsOnly) {
        const auto gaps = [](const std::array<double, runs>& of) {
            const Spread g = spread(of);
            return runs == 1 ? QString::number(g.max, 'f', 1)
                             : QStringLiteral("%1 %2 %3")
                                   .arg(g.min, 0, 'f', 1)
                                   .arg(g.median, 0, 'f', 1)
                                   .arg(g.max, 0, 'f', 1);
        };
        std::printf("%s, %zu run(s): longest gap (ms) in Dis.+Enable Opt. 20x %s | Property OK (all) %s | "
                    "Load Keyword %s (after the download %s)\n",
                    bench.gapsOnly, runs, qPrintable(gaps(optGap)), qPrintable(gaps(propGap)),
                    qPrintable(gaps(loadGap)), qPrintable(gaps(tailGap)));
        return;
    }
    std::printf("Whole-account commands, %d keywords, %zu runs: the command until the window is idle again\n"
                "against one pass doing the same field work (ms), their ratio, and the longest the window\n"
                "went without serving an event during the command (gap, ms). min / median / max.\n",
                bench.rowCount, runs);
    std::printf("%-22s %26s | %26s | %17s | %20s\n", "command", "window", "one pass", "ratio", "gap");
    printSpread("Dis.+Enable Opt. 20x", optWindow, optBase, optGap);
    printSpread("Property OK (all)", propWindow, propBase, propGap);
    printSpread("Load Keyword", loadWindow, loadBase, loadGap);
    printSpread("  after the download", tailWindow, tailBase, tailGap);
    std::printf("goal: each within 1.50 x its pass, and events served at least every 100 ms\n");
    std::printf("Of each side's time, the timing thread's (ms, median of the runs): on a processor, waiting for\n"
                "one while it could run, and waiting on something else (another thread, the disk, a timer).\n");
    printShares("Dis.+Enable Opt. 20x", sides[0]);
    printShares("Property OK (all)", sides[1]);
    printShares("Load Keyword", sides[2]);
}
