#pragma once

#include "NewBidPass.h"
#include "SteppedWork.h"

#include <QList>

#include <functional>
#include <memory>

class KeywordGrid;

// The two passes an account window makes over the rows of its keyword grid, as parts of a command
// in steps, each slice of rows written with the grid's drawing suspended (KeywordGrid::onRows).
namespace KeywordPasses {

// The logical columns a bid computation's cells go to; curBid -1 for a set whose computation
// colours no current bid.
struct BidColumns
{
    int newBid;
    int curBid = -1;
};

// Copies a row's cells into the grid: the "NewBid" text and colour, the "CurBid" colour.
void writeCells(KeywordGrid& grid, int row, const BidColumns& columns, const BidCells& cells);

// The new-bid pass over the rows given: the computation's start, its rows (none when it has no row
// to visit; none after the row it stopped at), its end, then ended() when given.
QList<SteppedWork::Part> newBidParts(KeywordGrid& grid, QList<int> rows, std::shared_ptr<NewBidPass> pass,
                                     const BidColumns& columns, std::function<void()> ended = {});

// Rewrites one selected row from its keyword; false when the row's keyword is not held (the
// rewrite logged it): the rows rewritten stay so, and nothing more is done.
using RowRewrite = std::function<bool(int row)>;

// The refresh of the selected rows, in selection order: each rewritten; then, unless a rewrite
// failed, the ranking list reloaded (reloadRanking) and the parts that follow (the new bids of the
// selected rows). Nothing without a selected row.
QList<SteppedWork::Part> refreshParts(KeywordGrid& grid, RowRewrite rewrite, std::function<void()> reloadRanking,
                                      QList<SteppedWork::Part> newBids);

} // namespace KeywordPasses
