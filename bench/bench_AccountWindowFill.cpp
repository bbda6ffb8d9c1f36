// Filling the account window's keyword grid with 100,000 keywords through the window's own fill
// routine (PopulateKeywords, as the Show All command runs it), against a baseline measured in the
// same run: building the same 1.7 million cell texts from the same keywords into an array of 17
// texts per row (each row allocated on its own, as the grid's are), with the routine the grid's
// rows are written with. Both start from the same heap
// (the grid cut back to its header row, the baseline's texts freed); the fill includes one repaint.
// Then, on the full window, the time of one event each: selecting a row, scrolling to a row and
// sorting by a header click, each with the window's handlers connected.

#include "BenchFolders.h"
#include "FlexGrid.h"
#include "KeywordColumns.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <malloc.h>

namespace {

constexpr int rowCount = 100000;
constexpr int runs = 5;

// One array of 17 texts per row, each row allocated on its own as the grid's rows are.
using Texts = std::vector<std::unique_ptr<QString[]>>;

qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

double timeOnce(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

QString amount(int cents)
{
    return QString::number(cents / 100) + QLatin1Char('.') + QString::number(cents % 100).rightJustified(2, u'0');
}

// 100,000 keywords of an account as its files hold them after a download and a lookup.
void storeKeywords(const clsAccount& account)
{
    static const char* words[] = {"red",   "blue",  "cheap",   "running",  "leather", "kids", "womens",   "mens",
                                  "shoes", "boots", "sandals", "sneakers", "online",  "sale", "discount", "buy"};
    clsKeywords store;
    store.setEngine(account.Engine());
    store.setAccountName(account.name());
    store.Keywords().reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(QLatin1String(words[r % 16]) + QLatin1Char(' ') + QLatin1String(words[(r / 16) % 16]) +
                      QLatin1Char(' ') + QString::number(r));
        const int cents = 5 + (r * 37) % 400;
        k->setCurBid(amount(cents));
        k->setNextBid(r % 7 ? amount(cents - 1) : QString());
        k->setCurPos(QString::number(1 + r % 10));
        k->setFirstBid(amount(cents + 50));
        k->setSecondBid(amount(cents + 40));
        k->setThirdBid(amount(cents + 30));
        k->setFourthBid(amount(cents + 20));
        k->setFifthBid(amount(cents + 10));
        k->setTarget(QString::number(1 + r % 5));
        k->setMaxBid(amount(cents + 100));
        k->setMinBid(QStringLiteral("0.05"));
        k->setNewBid(amount(cents + 1));
        k->setURL(QStringLiteral("http://www.example-shop.com/products/") + QString::number(r));
        k->setShow(r % 3 != 0);
        store.AddKeyword(k);
    }
    store.SaveKeywordsSetting(account.MaxBid(), account.MinBid(), account.URL(), QString());
    store.SaveKeywords();
}

void fillBaseline(const KeywordCollection& keywords, Texts& texts)
{
    texts.clear();
    texts.reserve(size_t(keywords.Count()));
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        auto row = std::make_unique<QString[]>(KeywordColumns::Count);
        for (int c = 0; c < KeywordColumns::Count; ++c)
            row[c] = KeywordColumns::cellText(k, c);
        texts.push_back(std::move(row));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folder;
    useBenchFolders(folder);

    auto account = std::make_shared<clsAccount>();
    account->setEngine(QStringLiteral("Espotting"));
    account->setname(QStringLiteral("Bench Shop"));
    account->setMaxBid(1.0f);
    account->setMinBid(0.05f);
    account->setURL(QStringLiteral("http://www.example-shop.com/"));
    storeKeywords(*account);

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
    window.unload();
    return 0;
}
