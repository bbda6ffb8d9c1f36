// Filling the Google account window's keyword grid with 100,000 keywords in 200 ad groups (500 in
// each), through the window's own fill as the user chooses the campaign and ad-group selector's
// items, against baselines measured in the same run:
//  - " ALL" (every keyword): the fill against building the same 1.8 million cell texts from the
//    same keywords into an array of 18 texts per row (each row allocated on its own, as the grid's
//    are), with the column set's cell texts;
//  - one ad group: the fill (its 500 rows) against the filter scan alone, the campaign and ad-group
//    test over all 100,000 keywords.
// Both fills start from another ad group shown, as the user goes from item to item, and include the
// New Bid colours; the repaint that follows is timed on its own. Each figure is the best of 5 runs.
// The window's new-bid pass over every row shown, against the same computation over the keywords
// alone, by their keys (best of 5 each).
// Then opening the account again as the window does it (RefreshForm: both keyword files read, the
// grid filled, every row's new bid coloured, one repaint), against loading the same files as the
// window loads them and building the cell texts of the keywords as above; on both sides the
// keywords of the open before are let go in the time. The same for an account stored by an earlier
// version (settings lines of 20 fields, naming no ad group): its first open, which may write its
// files once, and the opens after it.
// The open as a user meets it, in fresh processes of this program (three runs): from making the
// window to its painted grid, on the clock and in processor time, against a baseline in a fresh
// process of its own: the account's three files read whole and each keyword's field texts made.
// Memory, in the same fresh processes: the resident size (VmRSS) and the heap once the window has
// opened the account of 100,000 keywords and painted its grid, less the same once a window has
// opened an account without keywords; per keyword.
// "--store" stores the account in a folder that stays and names it, for a profiler's run of
// "--open <folder> <account>".

#include "BenchFolders.h"
#include "BenchGoogleOpens.h"
#include "BenchMemory.h"
#include "BenchWindows.h"
#include "FlexGrid.h"
#include "GoogleBidComputation.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "GoogleKeywordRows.h"
#include "HeapTuning.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAutoBidGoogle.h"
#include "modCommon.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int rowCount = 100000;
constexpr int groupCount = 200;
constexpr int runs = 5;

using Texts = std::vector<std::unique_ptr<SharedText[]>>;

void buildTexts(const KeywordCollection& keywords, Texts& texts)
{
    const KeywordColumns::ColumnSet& set = GoogleColumns::columnSet();
    texts.clear();
    texts.reserve(size_t(keywords.Count()));
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        auto row = std::make_unique<SharedText[]>(size_t(set.count()));
        for (int c = 0; c < set.count(); ++c)
            row[size_t(c)] = set.cellText(k, c);
        texts.push_back(std::move(row));
    }
}

const QString bigAccount = QStringLiteral("Bench Garden");
const QString oldAccount = QStringLiteral("Old Garden");
const QString emptyAccount = QStringLiteral("Empty Garden");

// The account's settings file as an earlier version wrote it: the first 20 fields of each line.
void keepTwentyFields(const clsAccount& account)
{
    clsKeywords store;
    store.setEngine(account.Engine());
    store.setAccountName(account.name());
    QFile file(store.settingsFilePath());
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QByteArray out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.chopped(1).split('#');
        // Fields are joined by "#|#": every second piece of a split at "#" is the "|".
        QByteArray kept;
        int n = 0;
        for (int i = 0; i < fields.size() && n < 20; i += 2, ++n)
            kept += (n ? "#|#" : "") + fields[i];
        out += kept + "\r\n";
    }
    file.close();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(out) != out.size())
        qFatal("cannot write %s", qPrintable(file.fileName()));
}

// Opening an account again in the window, against loading its files and building the cell texts:
// the best of `runs` each, in ms.
struct OpenTimes
{
    double window = 1e9;
    double baseline = 1e9;
};

OpenTimes timeOpens(frmAutoBidGoogle& window, const clsAccount& account, Texts& texts)
{
    FlexGrid& grid = *window.grid();
    std::unique_ptr<clsKeywords> loaded;
    const auto loadAndBuild = [&] {
        auto store = std::make_unique<clsKeywords>();
        store->setEngine(account.Engine());
        store->setAccountName(account.name());
        store->LoadKeywordsetting(account.MaxBid(), account.MinBid(), account.URL());
        store->FillKeywordsLookupValue(true);
        loaded = std::move(store);
        buildTexts(loaded->Keywords(), texts);
    };
    loadAndBuild();
    OpenTimes best;
    for (int i = 0; i < runs; ++i) {
        Texts().swap(texts);
        best.baseline = std::min(best.baseline, timeOnce(loadAndBuild));
        Texts().swap(texts);
        best.window = std::min(best.window, timeOnce([&] {
                                   window.RefreshForm();
                                   grid.grab();
                               }));
    }
    loaded.reset();
    if (window.keywordsObject()->Count() != rowCount || grid.Rows() != rowCount + 1)
        qFatal("opened %d keywords in %d rows", window.keywordsObject()->Count(), grid.Rows() - 1);
    return best;
}

int scan(const KeywordCollection& keywords, const QString& sSelector)
{
    const modCommon::CampaignGroupFilter filter(sSelector);
    int admitted = 0;
    for (int i = 1; i <= keywords.Count(); ++i)
        admitted += filter.admits(*keywords.at(i)) ? 1 : 0;
    return admitted;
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
    QTemporaryDir folder;
    useBenchFolders(folder);

    const std::shared_ptr<clsAccount> account = googleGardenAccount(bigAccount);
    storeGoogleBenchAccount(*account, rowCount, groupCount);
    // A stored account to open by hand (a profiler's run of "--open <folder> <account>").
    if (args.size() == 2 && args[1] == QLatin1String("--store")) {
        folder.setAutoRemove(false);
        std::printf("%s %s\n", qPrintable(folder.path()), qPrintable(bigAccount));
        return 0;
    }
    const OpenMemory openEmpty = openMemory({QStringLiteral("--open"), folder.path(), emptyAccount}, 0);
    const FreshOpens<3> fresh = freshOpens<3>(folder.path(), bigAccount, rowCount);
    const OpenMemory openBig = fresh.opens[0];

    frmAutoBidGoogle window(nullptr);
    window.resize(1200, 800);
    window.setAccount(account);
    window.show(); // loads the account: " ALL" chosen, every keyword shown
    FlexGrid& grid = *window.grid();
    GoogleCategoryBar& bar = *window.categoryBar();
    const KeywordCollection& keywords = window.keywordsObject()->Keywords();
    if (keywords.Count() != rowCount || grid.Rows() != rowCount + 1)
        qFatal("loaded %d keywords in %d rows", keywords.Count(), grid.Rows() - 1);
    const QString oneGroup = googleBenchCampaign(57) + QStringLiteral(" -- ") + googleBenchGroup(57);
    const QString otherGroup = googleBenchCampaign(123) + QStringLiteral(" -- ") + googleBenchGroup(123);
    const QString all = QStringLiteral(" ALL");
    const auto choose = [&](const QString& item) {
        if (!bar.chooseGroup(item))
            qFatal("no item %s", qPrintable(item));
    };
    const auto paint = [&] { grid.grab(); }; // the offscreen platform exposes no window to repaint

    Texts texts;
    double allFill = 1e9;
    double allBaseline = 1e9;
    double groupFill = 1e9;
    double groupScan = 1e9;
    double allPaint = 1e9;
    double groupPaint = 1e9;
    int admitted = 0;
    for (int i = 0; i < runs; ++i) {
        // From one ad group shown to every keyword, and from one ad group to another, as the user
        // goes from item to item.
        choose(otherGroup);
        allBaseline = std::min(allBaseline, timeOnce([&] { buildTexts(keywords, texts); }));
        Texts().swap(texts);
        allFill = std::min(allFill, timeOnce([&] { choose(all); }));
        allPaint = std::min(allPaint, timeOnce(paint));
        if (grid.Rows() != rowCount + 1)
            qFatal(" ALL shows %d rows", grid.Rows() - 1);
        choose(otherGroup);
        groupScan = std::min(groupScan, timeOnce([&] { admitted = scan(keywords, oneGroup); }));
        groupFill = std::min(groupFill, timeOnce([&] { choose(oneGroup); }));
        groupPaint = std::min(groupPaint, timeOnce(paint));
        if (grid.Rows() != admitted + 1 || admitted != rowCount / groupCount)
            qFatal("one ad group shows %d rows of %d", grid.Rows() - 1, admitted);
    }

    std::printf("Google account window fill, %d keywords in %d ad groups, %d columns, ms; best of %d runs.\n", rowCount,
                groupCount, GoogleColumns::Count, runs);
    std::printf("ALL: the window's fill of every keyword (drawing off, rows, shading, New Bid colours, drawing\n"
                "on, first row selected), and with the repaint that follows it, against the same 1.8 million\n"
                "cell texts built into an array of %d texts per row.\n",
                GoogleColumns::Count);
    std::printf("%10s %10s %10s %7s %7s\n", "fill", "+paint", "baseline", "ratio", "+paint");
    std::printf("%10.1f %10.1f %10.1f %7.2f %7.2f\n", allFill, allFill + allPaint, allBaseline, allFill / allBaseline,
                (allFill + allPaint) / allBaseline);
    std::printf("goal: within 2.00 x the baseline\n");
    std::printf("One ad group (%d rows): the window's fill against the campaign and ad-group test over all %d\n"
                "keywords.\n",
                admitted, rowCount);
    std::printf("%10s %10s %10s %7s %7s\n", "fill", "+paint", "scan", "ratio", "+paint");
    std::printf("%10.1f %10.1f %10.1f %7.2f %7.2f\n", groupFill, groupFill + groupPaint, groupScan,
                groupFill / groupScan, (groupFill + groupPaint) / groupScan);
    std::printf("goal: within 1.20 x the scan\n");

    // The window's new-bid pass over every row, against the computation over the keywords alone.
    choose(all);
    QStringList keys;
    keys.reserve(keywords.Count());
    for (int i = 1; i <= keywords.Count(); ++i)
        keys.append(keywords.keyAt(i));
    double windowPass = 1e9;
    double computationPass = 1e9;
    for (int i = 0; i < runs; ++i) {
        GoogleBidPass computed;
        computationPass =
            std::min(computationPass, timeOnce([&] {
                         GoogleBidComputation computation(window.keywordsObject()->Keywords(), account->Engine());
                         computation.setLastPosition(window.lastPosition());
                         computation.setMinBid(window.minBid());
                         computed = computation.ChangeNewBid(keys);
                     }));
        if (computed.iFailedRow >= 0 || computed.rows.size() != rowCount)
            qFatal("the computation stopped at row %lld", qlonglong(computed.iFailedRow));
        GoogleBidPass passed;
        windowPass = std::min(windowPass, timeOnce([&] { passed = window.keywordRows().ChangeNewBid(false); }));
        if (passed.iFailedRow >= 0 || passed.rows.size() != rowCount)
            qFatal("the window's pass stopped at row %lld", qlonglong(passed.iFailedRow));
    }
    std::printf("New bids of every row, ms; best of %d runs. Window = its new-bid pass over the %d rows shown (the\n"
                "computation, the New Bid cells and colours written); computation = the same computation over the\n"
                "keywords alone, by their keys.\n",
                runs, rowCount);
    std::printf("%10s %12s %7s\n", "window", "computation", "ratio");
    std::printf("%10.1f %12.1f %7.2f\n", windowPass, computationPass, windowPass / computationPass);
    std::printf("goal: within 1.50 x the computation\n");

    // Opening the account again, with every keyword shown.
    const OpenTimes opens = timeOpens(window, *account, texts);
    window.unload();

    // An account stored by an earlier version: its first open, then the opens after it.
    const std::shared_ptr<clsAccount> old = googleGardenAccount(oldAccount);
    storeGoogleBenchAccount(*old, rowCount, groupCount);
    keepTwentyFields(*old);
    frmAutoBidGoogle oldWindow(nullptr);
    oldWindow.resize(1200, 800);
    oldWindow.setAccount(old);
    const double firstOpen = timeOnce([&] {
        oldWindow.show();
        oldWindow.grid()->grab();
    });
    if (oldWindow.keywordsObject()->Count() != rowCount)
        qFatal("the earlier version's account opened %d keywords", oldWindow.keywordsObject()->Count());
    const OpenTimes oldOpens = timeOpens(oldWindow, *old, texts);
    oldWindow.unload();

    std::printf("Opening the account, ms; best of %d runs. Window = RefreshForm (load, fill, colours, one repaint);\n"
                "baseline = the same files loaded as the window loads them and the cell texts built.\n"
                "earlier = an account stored by an earlier version (20-field settings lines): its first open\n"
                "(the window shown), then the opens after it.\n",
                runs);
    std::printf("%10s %10s %10s %7s\n", "", "window", "baseline", "ratio");
    std::printf("%10s %10.1f %10.1f %7.2f\n", "account", opens.window, opens.baseline, opens.window / opens.baseline);
    std::printf("%10s %10.1f %10.1f %7.2f   first open %.1f ms\n", "earlier", oldOpens.window, oldOpens.baseline,
                oldOpens.window / oldOpens.baseline, firstOpen);
    std::printf("goal: open within 1.50 x the baseline and under 1,000 ms\n");

    printFreshOpens(fresh, rowCount);
    printOpenMemory(openBig, openEmpty, rowCount);
    return 0;
}
