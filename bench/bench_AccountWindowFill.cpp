// Filling the account window's keyword grid with 100,000 keywords through the window's own fill
// routine (PopulateKeywords, as the Show All command runs it), against a baseline measured in the
// same run: building the same 1.7 million cell texts from the same keywords into an array of 17
// texts per row (each row allocated on its own, as the grid's are), with the routine the grid's
// rows are written with. Both start from the same heap
// (the grid cut back to its header row, the baseline's texts freed); the fill includes one repaint.
// Then, on the full window, the time of one event each: selecting a row, scrolling to a row and
// sorting by a header click, each with the window's handlers connected.
// Then opening the account again as the window does it (RefreshForm: both keyword files read, the
// grid filled, every row's new bid coloured, one repaint), against loading the same files as the
// window loads them and building the cell texts of the keywords as above; on both sides the
// keywords of the open before are let go in the time, as they are when an account is opened again.
// Last, leaving the account: its two keyword files saved as the window saves them when it is left,
// with nothing changed, with the last keyword changed in both files and with a keyword near the top
// changed in both, against the best of as many synced writes of the same bytes in the same run (a
// temporary file forced to disk and renamed over the file); then the leave itself.
// The open as a user meets it, in fresh processes of this program (three runs): from making the
// window to its painted grid, on the clock and in processor time, against a baseline in a fresh
// process of its own: the account's two keyword files read whole and each keyword's field texts
// made.
// Memory, in the same fresh processes: the resident size (VmRSS) and the heap once the window has
// opened the account of 100,000 keywords and painted its grid, less the same once a window has
// opened an account without keywords; per keyword.
// "--store" stores the account in a folder that stays and names it, for a profiler's run of
// "--open <folder> <account>".

#include "BenchFolders.h"
#include "BenchMemory.h"
#include "BenchWindows.h"
#include "FlexGrid.h"
#include "HeapTuning.h"
#include "KeywordColumns.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <malloc.h> // malloc_trim
#include <unistd.h>

namespace {

constexpr int rowCount = 100000;
constexpr int runs = 5;

// One array of 17 texts per row, each row allocated on its own as the grid's rows are.
using Texts = std::vector<std::unique_ptr<SharedText[]>>;

std::shared_ptr<clsAccount> shopAccount(const QString& name)
{
    return benchAccount(QStringLiteral("Espotting"), name, QStringLiteral("http://www.example-shop.com/"));
}
// The files the window reads to open the account: its keyword files.
QStringList accountFiles(const QString& name)
{
    const std::shared_ptr<clsAccount> account = shopAccount(name);
    clsKeywords store;
    store.setEngine(account->Engine());
    store.setAccountName(account->name());
    return {store.settingsFilePath(), store.valuesFilePath()};
}
const QString bigAccount = QStringLiteral("Bench Shop");
const QString emptyAccount = QStringLiteral("Empty Shop");

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Writes the bytes with stdio to a temporary file, forces it to disk and renames it over path.
void syncedWrite(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    std::FILE* f = std::fopen(temporary.constData(), "wb");
    if (!f)
        qFatal("cannot write %s", temporary.constData());
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    if (std::fflush(f) != 0 || ::fsync(fileno(f)) != 0 || std::fclose(f) != 0 ||
        std::rename(temporary.constData(), target.constData()) != 0)
        qFatal("cannot write %s", target.constData());
}

void fillBaseline(const KeywordCollection& keywords, Texts& texts)
{
    texts.clear();
    texts.reserve(size_t(keywords.Count()));
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        auto row = std::make_unique<SharedText[]>(KeywordColumns::Count);
        for (int c = 0; c < KeywordColumns::Count; ++c)
            row[c] = KeywordColumns::cellText(k, c);
        texts.push_back(std::move(row));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    HeapTuning::turnOn(); // as the program does
    useOffscreenPlatform();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const int exitCode = freshProcess<frmAutoBid>(
            args, shopAccount, [](frmAutoBid& w) -> FlexGrid& { return w.keywordGrid().grid(); }, accountFiles);
        exitCode >= 0)
        return exitCode;
    QTemporaryDir folder;
    useBenchFolders(folder);

    const std::shared_ptr<clsAccount> account = shopAccount(bigAccount);
    storeBenchKeywords(*account, rowCount);
    // A stored account to open by hand (a profiler's run of "--open <folder> <account>").
    if (args.size() == 2 && args[1] == QLatin1String("--store")) {
        folder.setAutoRemove(false);
        std::printf("%s %s\n", qPrintable(folder.path()), qPrintable(bigAccount));
        return 0;
    }
    const OpenMemory openEmpty = openMemory({QStringLiteral("--open"), folder.path(), emptyAccount}, 0);
    const FreshOpens<3> fresh = freshOpens<3>(folder.path(), bigAccount, rowCount);
    const OpenMemory openBig = fresh.opens[0];

    frmAutoBid window(nullptr);
    window.resize(1200, 800);
    window.setAccount(account);
    window.show(); // loads the account: its keywords read and shown once
    FlexGrid& grid = window.keywordGrid().grid();
    const KeywordCollection& keywords = window.keywordsObject()->Keywords();
    const auto fill = [&] {
        window.ShowButtonItemsClick(1);
        grid.grab(); // one paint (the offscreen platform exposes no window to repaint)
    };

    // Memory: each from an empty state of its own.
    Texts texts;
    grid.setRows(1);
    malloc_trim(0);
    qint64 before = heapBytes();
    fillBaseline(keywords, texts);
    const double baselineBytes = double(heapBytes() - before) / rowCount;
    Texts().swap(texts);
    malloc_trim(0);
    before = heapBytes();
    fill();
    const double windowBytes = double(heapBytes() - before) / rowCount;

    double baseline = 1e9;
    double filled = 1e9;
    for (int i = 0; i < runs; ++i) {
        grid.setRows(1);
        baseline = std::min(baseline, timeOnce([&] { fillBaseline(keywords, texts); }));
        Texts().swap(texts);
        filled = std::min(filled, timeOnce(fill));
    }

    std::printf("Account window fill, %d keywords x %d columns (1.7 million cell texts), ms; best of %d runs.\n"
                "Baseline = the cell texts of the same keywords built into an array of %d texts per row (one\n"
                "allocation per row, as the grid makes them);\n"
                "window = its fill routine (Show All): drawing off, one row per keyword, shading, drawing on,\n"
                "first row selected, one repaint.\n",
                rowCount, int(KeywordColumns::Count), runs, int(KeywordColumns::Count));
    std::printf("%10s %10s %7s | %12s %12s\n", "window", "baseline", "ratio", "bytes/row", "baseline");
    std::printf("%10.1f %10.1f %7.2f | %12.0f %12.0f\n", filled, baseline, filled / baseline, windowBytes,
                baselineBytes);

    // Opening the account again.
    std::unique_ptr<clsKeywords> loaded;
    const auto loadAndBuild = [&] {
        auto store = std::make_unique<clsKeywords>();
        store->setEngine(account->Engine());
        store->setAccountName(account->name());
        store->LoadKeywordsetting(account->MaxBid(), account->MinBid(), account->URL());
        store->FillKeywordsLookupValue(true);
        loaded = std::move(store);
        fillBaseline(loaded->Keywords(), texts);
    };
    loadAndBuild();
    double openBaseline = 1e9;
    double opened = 1e9;
    for (int i = 0; i < runs; ++i) {
        Texts().swap(texts);
        openBaseline = std::min(openBaseline, timeOnce(loadAndBuild));
        Texts().swap(texts);
        grid.setRows(1);
        opened = std::min(opened, timeOnce([&] {
                              window.RefreshForm();
                              grid.grab();
                          }));
    }
    loaded.reset();
    if (window.keywordsObject()->Count() != rowCount || grid.Rows() != rowCount + 1)
        qFatal("opened %d keywords in %d rows", window.keywordsObject()->Count(), grid.Rows() - 1);
    std::printf("Opening the account, ms; best of %d runs. Window = RefreshForm (load, fill, colours, one repaint);\n"
                "baseline = the same files loaded as the window loads them and the cell texts built.\n",
                runs);
    std::printf("%10s %10s %7s\n", "window", "baseline", "ratio");
    std::printf("%10.1f %10.1f %7.2f\n", opened, openBaseline, opened / openBaseline);
    std::printf("goal: open within 1.50 x the baseline and under 1,000 ms\n");

    QScrollBar* scroll = grid.verticalScrollBar();
    const double select = timeOnce([&] { grid.SelectRow(rowCount / 2); });
    const double scrolled = timeOnce([&] {
        scroll->setValue(scroll->maximum() / 3);
        grid.grab();
    });
    const double sorted = timeOnce([&] {
        grid.horizontalHeader()->setSortIndicator(window.keywordGrid().col(KeywordColumns::CurBid), Qt::AscendingOrder);
    });
    std::printf("events on the full window, ms: select a row %.3f; scroll and repaint %.3f; sort by CurBid %.1f\n",
                select, scrolled, sorted);
    std::printf("goal: fill within 2.00 x the baseline and well under 1,000 ms\n");

    clsKeywords& store = *window.keywordsObject();
    const auto saveBoth = [&](KeywordFileWrite when) { // as the window saves both files
        store.saveKeywordFiles(true, true, account->MaxBid(), account->MinBid(), account->URL(), when);
    };
    saveBoth(KeywordFileWrite::Always); // the files as the window's save writes them
    const QByteArray settingsBytes = fileBytes(store.settingsFilePath());
    const QByteArray valuesBytes = fileBytes(store.valuesFilePath());
    clsKeyword& last = *store.Keywords().at(store.Count());
    clsKeyword& top = *store.Keywords().at(10);
    double synced = 1e9;
    double unchanged = 1e9;
    double changed = 1e9;
    double changedTop = 1e9;
    double always = 1e9;
    for (int i = 0; i < runs; ++i) {
        synced = std::min(synced, timeOnce([&] {
                              syncedWrite(folder.filePath(QStringLiteral("plain1.dat")), settingsBytes);
                              syncedWrite(folder.filePath(QStringLiteral("plain2.dat")), valuesBytes);
                          }));
        unchanged = std::min(unchanged, timeOnce([&] { saveBoth(KeywordFileWrite::WhenChanged); }));
        const QString bid = i % 2 ? QStringLiteral("0.11") : QStringLiteral("0.12");
        last.setNewBid(bid);
        last.setCurBid(bid);
        changed = std::min(changed, timeOnce([&] { saveBoth(KeywordFileWrite::WhenChanged); }));
        top.setNewBid(bid);
        top.setCurBid(bid);
        changedTop = std::min(changedTop, timeOnce([&] { saveBoth(KeywordFileWrite::WhenChanged); }));
        always = std::min(always, timeOnce([&] { saveBoth(KeywordFileWrite::Always); }));
    }
    const double left = timeOnce([&] { window.unload(); });
    std::printf("Leaving the account: both keyword files (%.1f MB) saved as a leave saves them, ms; best of %d runs,\n"
                "interleaved with as many synced writes of the same bytes (synced: the best of them).\n",
                double(settingsBytes.size() + valuesBytes.size()) / 1e6, runs);
    std::printf("unchanged = nothing changed since the last save; last = the last keyword changed in both files;\n"
                "top = the 10th keyword changed in both files; save = the plain save (Save command);\n"
                "leave = the window's unload, once, nothing changed.\n");
    std::printf("%10s %10s %10s %10s %10s | %9s %9s %9s %9s | %10s\n", "unchanged", "last", "top", "save", "synced",
                "ratio", "ratio", "ratio", "ratio", "leave");
    std::printf("%10.1f %10.1f %10.1f %10.1f %10.1f | %9.2f %9.2f %9.2f %9.2f | %10.1f\n", unchanged, changed,
                changedTop, always, synced, unchanged / synced, changed / synced, changedTop / synced, always / synced,
                left);
    std::printf("goal: a leave with nothing changed writes no file; a leave with a change (last or top), and the\n"
                "save, within 2.00 x the synced write\n");

    printFreshOpens(fresh, rowCount);
    printOpenMemory(openBig, openEmpty, rowCount);
    return 0;
}
