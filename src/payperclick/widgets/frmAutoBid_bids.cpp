// The account window's bid computation: the optimiser's pass over the grid's rows and the colour
// of a row's "NewBid" cell, written into the grid through the column map.
#include "frmAutoBid.h"

#include "BidOptimiser.h"
#include "FlexGrid.h"
#include "clsAccount.h"
#include "clsKeywords.h"

BidOptimiser frmAutoBid::bidOptimiser()
{
    BidOptimiser optimiser(keywords()->Keywords(),
                           accountState().account ? accountState().account->Engine() : QString());
    optimiser.setMinBid(accountState().limits.sMinBid);
    optimiser.setLastPosition(accountState().limits.iLastPosition);
    optimiser.setSchedle(accountState().bSchedle);
    optimiser.setContext(accountState().context);
    optimiser.setWithoutMarket(m_runner.withoutMarket());
    return optimiser;
}

void frmAutoBid::ChangeNewBid(bool bSelectedOnly)
{
    SteppedWork::runAll(changeNewBidParts(bSelectedOnly));
}

QList<SteppedWork::Part> frmAutoBid::changeNewBidParts(bool bSelectedOnly)
{
    if (!keywords())
        return {};
    struct Pass
    {
        BidOptimiser optimiser;
        QList<int> rows;
        bool bVisit = false;
    };
    auto pass = std::make_shared<Pass>(Pass{bidOptimiser(), passRows(bSelectedOnly), false});
    const auto begin = [this, pass](qsizetype, qsizetype) {
        pass->optimiser.beginPass();
        pass->bVisit = keywords() && keywords()->Count() >= 1;
    };
    const auto rows = [this, pass](qsizetype from, qsizetype to) {
        if (!pass->bVisit)
            return;
        onRows([&] {
            for (qsizetype i = from; i < to; ++i) {
                const int row = pass->rows[i];
                writeBidCells(row, pass->optimiser.computeRow(m_grid.keywordText(row), row).cells);
            }
        });
    };
    const auto end = [this, pass](qsizetype, qsizetype) {
        pass->optimiser.endPass();
        accountState().held.setSettingsChanged();
    };
    return {{1, begin}, {pass->rows.size(), rows}, {1, end}};
}

void frmAutoBid::HighLightNewBid(int lRow)
{
    if (!keywords())
        return;
    writeBidCells(lRow, {std::nullopt, std::nullopt, bidOptimiser().HighLightNewBid(m_grid.keywordText(lRow))});
}

void frmAutoBid::writeBidCells(int row, const BidCells& cells)
{
    if (cells.NewBid)
        grdBidsManage->setTextMatrix(row, m_grid.col(KeywordColumns::NewBid), *cells.NewBid);
    if (cells.CurBidColour)
        grdBidsManage->setCellForeColor(row, m_grid.col(KeywordColumns::CurBid), *cells.CurBidColour);
    if (cells.NewBidColour)
        grdBidsManage->setCellForeColor(row, m_grid.col(KeywordColumns::NewBid), *cells.NewBidColour);
}
