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

#include "BenchFolders.h"
#include "BenchWindows.h"
#include "FlexGrid.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAutoBidGoogle.h"
#include "modCommon.h"

#include <QApplication>
#include <QElapsedTimer>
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
    useOffscreenPlatform();
    QApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);

    const std::shared_ptr<clsAccount> account = benchAccount(QStringLiteral("Google"), QStringLiteral("Bench Garden"),
                                                             QStringLiteral("http://www.example-garden.com/"));
    storeGoogleBenchAccount(*account, rowCount, groupCount);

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
    window.unload();
    return 0;
}
