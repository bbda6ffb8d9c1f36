/*
 * Passes over grid rows are built here as lists of parts that run later, slice by slice. Building
 * them writes no cell. The row list and the stop or failure flag live in a state shared by the
 * closures, so a slice sees what an earlier one left. The grid is captured by reference and must
 * outlive the parts.
 */
#include "KeywordPasses.h"

#include "FlexGrid.h"
#include "KeywordGrid.h"

#include <utility>

namespace KeywordPasses {

// A value that is absent leaves its cell as it is. Only curBid may be -1; newBid is used without a
// test and must be a column of the set.
void writeCells(KeywordGrid& grid, int row, const BidColumns& columns, const BidCells& cells)
{
    FlexGrid& flex = grid.grid();
    if (cells.NewBid)
        flex.setTextMatrix(row, grid.col(columns.newBid), *cells.NewBid);
    if (cells.CurBidColour && columns.curBid >= 0)
        flex.setCellForeColor(row, grid.col(columns.curBid), *cells.CurBidColour);
    if (cells.NewBidColour)
        flex.setCellForeColor(row, grid.col(columns.newBid), *cells.NewBidColour);
}

QList<SteppedWork::Part> newBidParts(KeywordGrid& grid, QList<int> rows, std::shared_ptr<NewBidPass> pass,
                                     const BidColumns& columns, std::function<void()> ended)
{
    struct State
    {
        QList<int> rows;
        bool bVisit = false;
        bool bStopped = false; // at a row the computation could not pass
    };
    auto state = std::make_shared<State>(State{std::move(rows), false, false});
    const qsizetype count = state->rows.size();
    // The answer of beginPass() is stored for the slices, which read it when they run, so this
    // part has to come first.
    const auto begin = [state, pass](qsizetype, qsizetype) { state->bVisit = pass->beginPass(); };
    const auto visit = [&grid, state, pass, columns](qsizetype from, qsizetype to) {
        if (!state->bVisit || state->bStopped)
            return;
        grid.onRows([&] {
            for (qsizetype i = from; i < to; ++i) {
                const int row = state->rows[i];
                const std::optional<BidCells> cells = pass->passRow(grid.keywordText(row), row);
                if (!cells) {
                    // The return leaves only this slice's work; the flag makes later slices do
                    // nothing. Stopped at the third of ten rows, the pass has written two, and the
                    // end part, which tests neither flag, still calls endPass().
                    state->bStopped = true;
                    return;
                }
                writeCells(grid, row, columns, *cells);
            }
        });
    };
    const auto end = [pass, ended = std::move(ended)](qsizetype, qsizetype) {
        pass->endPass();
        if (ended)
            ended();
    };
    return {{1, begin}, {count, visit}, {1, end}};
}

QList<SteppedWork::Part> refreshParts(KeywordGrid& grid, RowRewrite rewrite, std::function<void()> reloadRanking,
                                      QList<SteppedWork::Part> newBids)
{
    // Without a selection the new-bid parts handed in are dropped too.
    if (grid.grid().SelectedRows() == 0)
        return {};
    struct Refresh
    {
        QList<int> rows;
        bool bFailed = false;
    };
    // The selected rows are copied now, so a selection changed between slices does not alter which
    // rows are rewritten.
    auto refresh = std::make_shared<Refresh>(Refresh{grid.passRows(true), false});
    const auto rewriteRows = [&grid, refresh, rewrite = std::move(rewrite)](qsizetype from, qsizetype to) {
        grid.onRows([&] {
            for (qsizetype i = from; i < to && !refresh->bFailed; ++i)
                refresh->bFailed = !rewrite(refresh->rows[i]);
        });
    };
    QList<SteppedWork::Part> after{
        {1, [reloadRanking = std::move(reloadRanking)](qsizetype, qsizetype) { reloadRanking(); }}};
    after << newBids;
    // The gate is a function because bFailed is known only once the rows have run; a value taken
    // here would still be false.
    return QList<SteppedWork::Part>{{refresh->rows.size(), rewriteRows}} +
           SteppedWork::gated(after, [refresh] { return !refresh->bFailed; });
}

} // namespace KeywordPasses
