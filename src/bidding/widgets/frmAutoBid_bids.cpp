// The account window's bid computation: the optimiser's pass over the grid's rows and the colour
// of a row's "NewBid" cell, written into the grid through the column map.
#include "frmAutoBid.h"

#include "BidOptimiser.h"
#include "FlexGrid.h"
#include "clsAccount.h"
#include "clsKeywords.h"

// Made anew for each pass or cell, so that it works with the minimum bid, last position and
// context of that moment. It is built on the held keywords, so callers test keywords() for null
// first.
BidOptimiser frmAutoBid::bidOptimiser()
{
    BidOptimiser optimiser(keywords()->Keywords(), m_Account ? m_Account->Engine() : QString());
    optimiser.setMinBid(m_sMinBid);
    optimiser.setLastPosition(m_iLastPosition);
    optimiser.setSchedle(m_bSchedle);
    optimiser.setContext(m_context);
    optimiser.setWithoutMarket(m_runner.withoutMarket());
    return optimiser;
}

void frmAutoBid::ChangeNewBid(bool bSelectedOnly)
{
    if (!keywords())
        return;
    // The texts are collected in the order of the rows, which is how a result finds its way back:
    // with rows 2 and 5, the second result is written to row 5.
    const QList<int> rows = passRows(bSelectedOnly);
    QStringList rowKeywords;
    rowKeywords.reserve(rows.size());
    for (int row : rows)
        rowKeywords.append(m_grid.keywordText(row));

    const QList<BidRow> results = bidOptimiser().ChangeNewBid(rowKeywords);
    for (qsizetype i = 0; i < results.size(); ++i)
        writeBidCells(rows[i], results[i].cells);
    m_held.setSettingsChanged();
}

void frmAutoBid::HighLightNewBid(int lRow)
{
    if (!keywords())
        return;
    // The two empty values leave the bid's text and the CurBid colour untouched; only the NewBid
    // colour is written.
    writeBidCells(lRow, {std::nullopt, std::nullopt, bidOptimiser().HighLightNewBid(m_grid.keywordText(lRow))});
}

// Writes the values that are present and leaves the other cells alone. m_grid.col gives the
// column's present place in the grid.
void frmAutoBid::writeBidCells(int row, const BidCells& cells)
{
    if (cells.NewBid)
        grdBidsManage->setTextMatrix(row, m_grid.col(KeywordColumns::NewBid), *cells.NewBid);
    if (cells.CurBidColour)
        grdBidsManage->setCellForeColor(row, m_grid.col(KeywordColumns::CurBid), *cells.CurBidColour);
    if (cells.NewBidColour)
        grdBidsManage->setCellForeColor(row, m_grid.col(KeywordColumns::NewBid), *cells.NewBidColour);
}
