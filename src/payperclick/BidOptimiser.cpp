/*
 * Works out a keyword's new bid, closing the gap to the next bid and keeping the result within the
 * keyword's own limits. SetBidTo tells whether the keyword is to be optimised now; EliminateGap
 * sets the bid and ends in MaxMinLimit, which hands a bid outside the limits to MinLimit or
 * MaxLimit. These two look up the position in the competitor list from m_bids. Amounts are
 * compared as floats, while results go to the keyword as text and to the row's cells for display.
 */
#include "BidOptimiser.h"

#include "BidAmounts.h"
#include "BidSchedule.h"
#include "Clock.h"
#include "modCommon.h"

using namespace BidAmounts;

namespace {

bool isAutoBidType(const clsKeyword& oKeyword)
{
    return oKeyword.BidType().compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

} // namespace

BidOptimiser::BidOptimiser(KeywordCollection& keywords, const QString& sEngine) : m_keywords(keywords), m_bids(sEngine)
{}

bool BidOptimiser::SetBidTo(clsKeyword& oKeyword)
{
    // Target and range are copied before the checks, so they are set even when the answer is
    // false.
    oKeyword.setBidTo(oKeyword.Target());
    oKeyword.setRange(oKeyword.TargetRange());
    if (!oKeyword.Show() || !isCurrency(oKeyword.MaxBid()) || !isCurrency(oKeyword.MinBid()))
        return false;
    if (amount(m_sMinBid) > amount(oKeyword.CurBid()))
        return false;
    if (!m_bSchedle)
        return true;
    bool optimise = false;
    QString error;
    // With the schedule on, its answer decides; a schedule that cannot be applied is logged and
    // leaves the keyword out.
    if (!BidSchedule::apply(oKeyword, Clock::instance().now(), &optimise, &error)) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_SetBidTo error: ") + error + QStringLiteral("\r\n"));
        return false;
    }
    return optimise;
}

void BidOptimiser::EliminateGap(clsKeyword& oKeyword, BidCells& cells)
{
    if (!isCurrency(oKeyword.CurBid()))
        return;
    const float current = amount(oKeyword.CurBid());
    const float lo = amount(oKeyword.MinBid());
    float s = 0;
    QString error;
    if (!step(oKeyword, &s, &error)) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_EliminateGap error:  ") + error);
        return;
    }
    cells.NewBid = gridForm(current);
    cells.CurBidColour = BidColours::black;
    if (amount(m_sMinBid) > current)
        return;
    if (isCurrency(oKeyword.NextBid())) {
        const float next = amount(oKeyword.NextBid());
        if (next >= lo) {
            // With a current bid of 0.50, a next bid of 0.30 and a step of 0.01, the gap of 0.20
            // exceeds the step and the new bid becomes 0.31. A gap no larger than the step leaves
            // NewBid as it was.
            if (round2(current - next) > s) {
                const float bid = next + s;
                oKeyword.setNewBid(plainForm(bid));
                cells.NewBid = gridForm(bid);
                cells.CurBidColour = BidColours::red;
            }
        } else {
            // The next bid lies below the minimum, so the minimum is enough to stay above it: a
            // next bid of 0.05 with a minimum of 0.10 gives 0.10.
            oKeyword.setNewBid(plainForm(lo));
            cells.NewBid = gridForm(lo);
            if (round2(current - lo) > s)
                cells.CurBidColour = BidColours::red;
        }
    }
    MaxMinLimit(oKeyword, cells);
}

void BidOptimiser::MaxMinLimit(clsKeyword& oKeyword, BidCells& cells)
{
    if (!isCurrency(oKeyword.NewBid()))
        return;
    if (amount(oKeyword.MinBid()) > amount(oKeyword.NewBid()))
        MinLimit(oKeyword, cells);
    // Checked second and against the NewBid just set, because MinLimit can raise an auto bid past
    // the maximum. With bids 0.90 and 0.20, limits 0.25 and 0.50 and a new bid of 0.10, MinLimit
    // gives 0.90 and MaxLimit brings it down to 0.50.
    if (amount(oKeyword.MaxBid()) < amount(oKeyword.NewBid()))
        MaxLimit(oKeyword, cells);
}

void BidOptimiser::MaxLimit(clsKeyword& oKeyword, BidCells& cells)
{
    const float hi = amount(oKeyword.MaxBid());
    float s = 0;
    QString error;
    if (!step(oKeyword, &s, &error)) {
        modCommon::WriteErrorLog(QStringLiteral("MaxLimit Error: ") + error);
        return;
    }
    const std::optional<QList<BidList::Bid>> colBids = m_bids.bids(oKeyword);
    oKeyword.setNewBid(plainForm(hi));
    if (colBids) {
        qsizetype i = 0;
        // Finds the first bid below the maximum. With a maximum of 0.50, bids 0.80, 0.50 and 0.40
        // and a step of 0.01, it stops at 0.40: an auto keyword keeps 0.50, another type gets
        // 0.41. When no bid is lower, the maximum stands.
        while (i < colBids->size() && !(colBids->at(i).amount < hi))
            ++i;
        if (i < colBids->size()) {
            const int position = int(i) + 1;
            if (isAutoBidType(oKeyword)) {
                oKeyword.setNewPos(QString::number(position));
            } else {
                const float bid = colBids->at(i).amount + s;
                if (!(bid > hi))
                    oKeyword.setNewBid(plainForm(round2(bid)));
                oKeyword.setNewPos(QString::number(position - 1));
            }
        }
        if (amount(oKeyword.CurBid()) == amount(oKeyword.NewBid()))
            oKeyword.setNewPos(oKeyword.CurPos());
    }
    cells.NewBid = limitForm(oKeyword.NewBid());
}

void BidOptimiser::MinLimit(clsKeyword& oKeyword, BidCells& cells)
{
    const float lo = amount(oKeyword.MinBid());
    const std::optional<QList<BidList::Bid>> colBids = m_bids.bids(oKeyword);
    oKeyword.setNewBid(plainForm(lo));
    if (colBids) {
        qsizetype i = colBids->size() - 1;
        // Searches from the end for the last bid not below the minimum. With a minimum of 0.10 and
        // bids 0.30, 0.20 and 0.05, it stops at 0.20: an auto keyword takes 0.20 and position 2,
        // another type 0.10 and position 3.
        while (i >= 0 && colBids->at(i).amount < lo)
            --i;
        if (i >= 0) {
            const int position = int(i) + 1;
            if (isAutoBidType(oKeyword)) {
                oKeyword.setNewBid(plainForm(colBids->at(i).amount));
                oKeyword.setNewPos(QString::number(position));
            } else {
                oKeyword.setNewBid(plainForm(lo));
                oKeyword.setNewPos(QString::number(position + 1));
            }
        }
        // An unchanged bid keeps its current position, whatever the search found.
        if (amount(oKeyword.CurBid()) == amount(oKeyword.NewBid()))
            oKeyword.setNewPos(oKeyword.CurPos());
    }
    cells.NewBid = limitForm(oKeyword.NewBid());
}

std::optional<QColor> BidOptimiser::HighLightNewBid(const QString& sKeyword) const
{
    const std::optional<std::shared_ptr<clsKeyword>> item = m_keywords.Item(sKeyword);
    // Both a missing entry and an entry holding a null pointer count as not held.
    if (!item || !*item) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_HighLightNewBid error: ") + notHeld(sKeyword));
        return std::nullopt;
    }
    return NewBidRules::HighLightNewBid(**item);
}

QString BidOptimiser::notHeld(const QString& sKeyword)
{
    return QStringLiteral("Invalid procedure call or argument: no keyword \"") + modCommon::logExcerpt(sKeyword) +
           QStringLiteral("\" in the collection");
}
