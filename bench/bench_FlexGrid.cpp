// Filling the grid control with 100,000 rows of 17 columns, against a baseline measured in the same
// run: building the same 1.7 million cell texts in memory alone (an array of 17 texts per row).
// The grid is filled cell by cell: drawing suspended, the grid cut to its header row, one row
// appended at a time and each of its cells written, the read-only columns shaded, drawing resumed
// and the first row selected, then one repaint. (The keyword windows hand each row over whole
// through FlexGrid::RowAppender; bench_AccountWindowFill and bench_GoogleWindowFill time those.) Both build their texts
// with the same routine and start empty (the grid's fill is timed on a grid made for it), so the
// difference is what the grid adds to holding them; dropping the previous rows, the first step of a
// refill, is timed on its own, and so is filling the grid cut back (which lets the dropped rows'
// texts go as new rows take their places).
//
// Then, on the full grid, the time of one event each: selecting a row, reading the selected rows,
// selecting every row and walking the selection, scrolling to a row and repainting, sorting by a
// column of numbers and by the keyword column.

#include "FlexGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScrollBar>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

#include <malloc.h>

namespace {

constexpr int rowCount = 100000;
constexpr int columnCount = 17;
constexpr int runs = 5;

using Texts = std::vector<std::array<QString, columnCount>>;

QString amount(int cents)
{
    return QString::number(cents / 100) + QLatin1Char('.') + QString::number(cents % 100).rightJustified(2, u'0');
}

// The text of a keyword row's cell, as an account window shows it.
QString cellText(int row, int column)
{
    static const char* words[] = {"red",   "blue",  "cheap",   "running",  "leather", "kids", "womens",   "mens",
                                  "shoes", "boots", "sandals", "sneakers", "online",  "sale", "discount", "buy"};
    const int cents = 5 + (row * 37 + column * 11) % 400;
    switch (column) {
    case 0:
        return QLatin1String(words[row % 16]) + QLatin1Char(' ') + QLatin1String(words[(row / 16) % 16]) +
               QLatin1Char(' ') + QString::number(row);
    case 1:
        return row % 3 ? QStringLiteral("-1") : QStringLiteral("0");
    case 4:
    case 10:
    case 11:
        return QString::number(1 + (row + column) % 10);
    case 15:
        return QStringLiteral("http://www.example-shop.com/products/") + QString::number(row);
    case 16:
        return QStringLiteral("AutoBid: On");
    default:
        return amount(cents);
    }
}

qint64 heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

double milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void fillBaseline(Texts& texts)
{
    texts.clear();
    texts.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        texts.emplace_back();
        for (int c = 0; c < columnCount; ++c)
            texts.back()[size_t(c)] = cellText(r, c);
    }
}

void setUp(FlexGrid& grid)
{
    grid.resize(1200, 700);
    grid.setCols(columnCount);
    for (int c = 0; c < columnCount; ++c)
        grid.setTextMatrix(0, c, QStringLiteral("Column ") + QString::number(c));
    grid.setColDataType(1, FlexGrid::DataType::Boolean);
    grid.setColComboList(10, QStringLiteral("|1|2|3|4|5|6|7|8|9|10"));
    grid.setColWidth(16, 0);
    grid.show();
}

void fillGrid(FlexGrid& grid)
{
    static const int shaded[] = {0, 2, 3, 5, 6, 7, 8, 9};
    grid.setRedraw(false);
    grid.setRows(1);
    for (int r = 1; r <= rowCount; ++r) {
        grid.setRows(grid.Rows() + 1);
        for (int c = 0; c < columnCount; ++c)
            grid.setTextMatrix(r, c, cellText(r - 1, c));
    }
    for (int c = 0; c < columnCount; ++c) {
        const bool fixed = std::find(std::begin(shaded), std::end(shaded), c) != std::end(shaded);
        grid.setCellBackColor(1, c, grid.Rows() - 1, c, fixed ? grid.BackColorFixed() : grid.BackColor());
    }
    grid.setRedraw(true);
    grid.SelectRow(1);
    grid.grab(); // one paint (the offscreen platform exposes no window to repaint)
}

double timeOnce(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return milliseconds(timer);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Memory: each filled once from an empty heap state of its own.
    qint64 before = heapBytes();
    Texts texts;
    fillBaseline(texts);
    const double baselineBytes = double(heapBytes() - before) / rowCount;
    Texts().swap(texts);
    malloc_trim(0);

    FlexGrid grid;
    setUp(grid);
    before = heapBytes();
    fillGrid(grid);
    const double gridBytes = double(heapBytes() - before) / rowCount;

    // Time: best of `runs`, the two alternating. Both fills start empty: the baseline into an array
    // whose texts were let go, the grid as a grid of its own made for the run (a grid cut to its
    // header row keeps the texts of the rows it dropped until new rows take their places, so its
    // fill would also let the old texts go). That refill of the grid cut back is timed apart.
    double baseline = 1e9;
    double filled = 1e9;
    double refilled = 1e9;
    double dropped = 1e9;
    double baselineDropped = 1e9;
    for (int i = 0; i < runs; ++i) {
        dropped = std::min(dropped, timeOnce([&] {
                               grid.setRows(1);
                               grid.grab();
                           }));
        baseline = std::min(baseline, timeOnce([&] { fillBaseline(texts); }));
        baselineDropped = std::min(baselineDropped, timeOnce([&] { Texts().swap(texts); }));
        {
            FlexGrid fresh;
            setUp(fresh);
            filled = std::min(filled, timeOnce([&] { fillGrid(fresh); }));
        }
        refilled = std::min(refilled, timeOnce([&] { fillGrid(grid); }));
    }

    std::printf("Grid fill, %d rows x %d columns (1.7 million cell texts), ms; best of %d runs each.\n"
                "Baseline = the same texts built into an array of %d texts per row; grid = drawing off, one row\n"
                "appended at a time and its cells written, shading, drawing on, first row selected, one repaint;\n"
                "drop = cutting the full grid back to its header row (and one repaint) against freeing the texts.\n",
                rowCount, columnCount, runs, columnCount);
    std::printf("%10s %10s %7s | %12s %12s | %10s %10s\n", "grid", "baseline", "ratio", "bytes/row", "baseline", "drop",
                "baseline");
    std::printf("%10.1f %10.1f %7.2f | %12.0f %12.0f | %10.1f %10.1f\n", filled, baseline, filled / baseline, gridBytes,
                baselineBytes, dropped, baselineDropped);
    std::printf("refill = the grid cut back to its header row filled again (the dropped rows' texts let go as\n"
                "new rows take their places): %.1f ms, %.2f x the baseline fill plus its drop\n",
                refilled, refilled / (baseline + baselineDropped));

    // One event each on the full grid.
    QRandomGenerator random(7);
    QScrollBar* scroll = grid.verticalScrollBar();
    double scrolled = 0;
    constexpr int scrolls = 50;
    for (int i = 0; i < scrolls; ++i) {
        const int to = int(random.bounded(scroll->maximum() + 1));
        scrolled += timeOnce([&] {
            scroll->setValue(to);
            grid.grab();
        });
    }
    const double select = timeOnce([&] { grid.SelectRow(rowCount / 2); });
    int seen = 0;
    const double read = timeOnce([&] { seen = grid.SelectedRows() + grid.SelectedRow(0); });
    int walked = 0; // the selected rows the walk really visited
    const double selectAll = timeOnce([&] {
        grid.selectAll();
        for (int i = 0; i < grid.SelectedRows(); ++i) {
            seen += grid.SelectedRow(i);
            ++walked;
        }
    });
    grid.SelectRow(rowCount / 2);
    const double sortNumbers = timeOnce([&] { grid.gridModel()->sort(3, Qt::AscendingOrder); });
    const double sortKeywords = timeOnce([&] { grid.gridModel()->sort(0, Qt::AscendingOrder); });
    std::printf("events on the full grid, ms: select a row %.3f; read the selection %.3f; select all and walk\n"
                "the %d selected rows %.1f; scroll and repaint %.3f (mean of %d); sort by numbers %.1f, by\n"
                "keyword %.1f (once each, the selection kept)\n",
                select, read, walked, selectAll, scrolled / scrolls, scrolls, sortNumbers, sortKeywords);
    std::printf("goal: fill within 2.00 x the baseline and well under 1,000 ms; no event walks every row but the\n"
                "walk of a whole selection and the sorts (checksum %d)\n",
                seen % 10);
    return 0;
}
