// The optimiser's pass over the rows of the keyword grid.
#include "BidOptimiser.h"

#include "BidAmounts.h"

#include "Clock.h"
#include "DateText.h"
#include "StatusSink.h"
#include "WaitCursor.h"
#include "modCommon.h"

QList<BidRow> BidOptimiser::ChangeNewBid(const QStringList& rowKeywords)
{
    beginPass();
    QList<BidRow> rows;
    // The start and end steps run for an empty collection as well, so the log always shows a
    // matched pair of lines.
    if (m_keywords.Count() >= 1) {
        rows.reserve(rowKeywords.size());
        for (int i = 0; i < rowKeywords.size(); ++i)
            rows.append(computeRow(rowKeywords[i], i + 1));
    }
    endPass();
    return rows;
}

void BidOptimiser::beginPass()
{
    modCommon::WriteErrorLog(QStringLiteral("======== ChangeNewBid start at ") +
                             DateText::generalDate(Clock::instance().now()) + QStringLiteral(" =========="));
    if (!m_bSchedle) {
        m_context.setStatus(StatusSink::Description, QStringLiteral("Please wait while optimizing keyword bids ...."));
        m_hourglass = std::make_shared<WaitCursor>();
    }
    m_memo = std::make_shared<BidAmounts::Memo>();
}

void BidOptimiser::endPass()
{
    m_memo.reset();
    if (!m_bSchedle) {
        m_context.setStatus(StatusSink::Description, QString());
        if (m_hourglass)
            m_hourglass->restore();
    }
    m_hourglass.reset();
    modCommon::WriteErrorLog(QStringLiteral("======== ChangeNewBid end =========="));
}

BidRow BidOptimiser::computeRow(const QString& sKeyword, int place)
{
    BidRow row{sKeyword, false, {}};
    const std::shared_ptr<clsKeyword>* item = m_keywords.findAt(place, sKeyword);
    if (!item || !*item) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_ChangeNewBid error: ") + notHeld(sKeyword));
        return row;
    }
    clsKeyword& keyword = **item;
    // The row's bids are held until releaseRow() below; an early return added between the two
    // would skip the release.
    m_bids.holdRow(keyword);
    // SetBidTo stands first so that the goal is written even for a keyword without market data;
    // swapping the operands would skip it.
    const bool eligible = SetBidTo(keyword) && !m_withoutMarket.contains(sKeyword);
    // The current bid and position are the starting values: a keyword that is not eligible ends
    // with them, and the goal rules change them only where they find a bid.
    keyword.setNewBid(keyword.CurBid());
    keyword.setNewPos(keyword.CurPos());
    row.bComputed = true;
    if (eligible) {
        EliminateGap(keyword, row.cells);
        QString error;
        if (!pursueGoal(keyword, row.cells, &error)) {
            modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_ChangeNewBid error: ") + error);
            row.bComputed = false;
        }
    }
    m_bids.releaseRow();
    // The colour comes last because it is judged from the final NewBid; skipped goals get one too.
    row.cells.NewBidColour = NewBidRules::HighLightNewBid(keyword);
    return row;
}

bool PayPerClickBidPass::beginPass()
{
    m_optimiser.beginPass();
    return m_keywords.Count() >= 1;
}

std::optional<BidCells> PayPerClickBidPass::passRow(const QString& sKey, int row)
{
    // A row that was logged and skipped still returns its cells, so the result is never empty and
    // the pass goes on.
    return m_optimiser.computeRow(sKey, row).cells;
}
