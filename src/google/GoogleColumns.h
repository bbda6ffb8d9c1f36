#pragma once

#include "KeywordColumns.h"

// The 18 columns of the Google account window's keyword grid, in their logical order: the keyword,
// its optimise flag, its maximum cost per click and position, the statistics of the chosen period
// (clicks, impressions, click-through rate, average cost per click, cost, average position) and the
// conversion figures, the strategy (Target, BackPos, UpperLimit), the new bid, the destination URL
// and the status of the last update. Width shares in 23rds: 4 for Keyword, 3 for the URL, 1 each.
namespace GoogleColumns {

enum Column : int {
    Keyword,
    Optimize,
    MaxCPC,
    CurPos,
    Click,
    Impr,
    CTR,
    AvgCPC,
    Cost,
    AvgPos,
    ConvRate,
    CostConv,
    Target,
    BackPos,
    UpperLimit,
    NewBid,
    DestinationURL,
    Status,
    Count
};

// The column set of the user's locale (heldCellText offered where its decimal mark is a point).
const KeywordColumns::ColumnSet& columnSet();

// Whether a keyword is an excluded term of its ad group: its text begins with "-".
bool isNegative(const QString& sKeyword);

// The text of a keyword's cell, the field as the keyword stores it, except: Optimize "-1" or "0";
// the twelve columns Click to New Bid empty for a negative keyword; Status empty for "0" (any case);
// the amounts of Max CPC, Avg CPC, Cost and New Bid in the user's form (modCommon::userAmountForm).
SharedText cellText(const clsKeyword& oKeyword, int column);
// The text as it is held: the keyword's field, one text for all Optimize cells of a state, or null
// (the amounts as the keyword holds them). The reference holds while the keyword's field is not set
// again. The column set offers it only where the user's decimal mark is a point.
const SharedText& heldCellText(const clsKeyword& oKeyword, int column);

} // namespace GoogleColumns
