// The account window's bid computation: the optimiser's pass over the grid's rows and the colour
// of a row's "NewBid" cell, written into the grid through the column map.
#include "frmAutoBid.h"

#include "BidOptimiser.h"
#include "KeywordPasses.h"
#include "clsAccount.h"
#include "clsKeywords.h"

namespace {

const KeywordPasses::BidColumns bidColumns{KeywordColumns::NewBid, KeywordColumns::CurBid};

} // namespace

BidOptimiser frmAutoBid::bidOptimiser()
{
    return PayPerClickRun::optimiser(accountState(), m_runner.withoutMarket());
}

void frmAutoBid::ChangeNewBid(bool bSelectedOnly)
{
    SteppedWork::runAll(changeNewBidParts(bSelectedOnly));
}

QList<SteppedWork::Part> frmAutoBid::changeNewBidParts(bool bSelectedOnly)
{
    if (!keywordsObject())
        return {};
    auto pass = std::make_shared<PayPerClickBidPass>(bidOptimiser(), keywordsObject()->Keywords());
    return KeywordPasses::newBidParts(m_grid, m_grid.passRows(bSelectedOnly), pass, bidColumns,
                                      [this] { setSettingsChanged(); });
}

void frmAutoBid::HighLightNewBid(int lRow)
{
    if (!keywordsObject())
        return;
    writeBidCells(lRow, {std::nullopt, std::nullopt, bidOptimiser().HighLightNewBid(m_grid.keywordText(lRow))});
}

void frmAutoBid::writeBidCells(int row, const BidCells& cells)
{
    KeywordPasses::writeCells(m_grid, row, bidColumns, cells);
}
