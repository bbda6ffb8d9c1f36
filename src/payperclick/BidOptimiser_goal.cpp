// The goal rules of the optimiser: a target position and a best-value position range.
#include "BidOptimiser.h"

#include "BidAmounts.h"
#include "NumberText.h"
#include "modCommon.h"

#include <algorithm>

using namespace BidAmounts;

namespace {

const QString crlf = QStringLiteral("\r\n");

// The two whole numbers of a position range "a-b": before and after its first "-".
bool rangeBounds(const QString& sRange, int* iFrom, int* iTo, QString* sError)
{
    // Only the first "-" splits: "2-5" gives 2 and 5, while "2-5-7" leaves "5-7" to be read as the
    // upper bound. Both callers make sure that a "-" is there before they come here. The upper
    // bound is not read once the lower one has failed, so the error names the first problem.
    const qsizetype dash = sRange.indexOf(QLatin1Char('-'));
    const QString what = QStringLiteral("the position range \"") + sRange + QLatin1Char('"');
    return wholeNumber(sRange.left(dash), iFrom, what, sError) && wholeNumber(sRange.mid(dash + 1), iTo, what, sError);
}

// The last bid of the list read as a number for the comparison with the lower limit: a plain
// number, or else money text; nothing for a text that is neither.
std::optional<float> lastBidValue(const QString& sBid)
{
    // The plain reading is tried first; money text goes through amount() only when that fails. An
    // empty result makes FixedBidToTarget log a type mismatch instead of comparing a made-up
    // number.
    if (const std::optional<float> plain = plainNumber(sBid))
        return plain;
    if (isCurrency(sBid))
        return amount(sBid);
    return std::nullopt;
}

// The keyword that is the only listing: the lower limit, at position 1.
void onlyListing(clsKeyword& oKeyword, BidCells& cells)
{
    // With no competitor left to outbid, the step plays no part: the new bid is the lower limit
    // itself, however high the current bid is.
    oKeyword.setNewBid(gridForm(oKeyword.MinBid()));
    cells.NewBid = oKeyword.NewBid();
    oKeyword.setNewPos(QStringLiteral("1"));
}

// The cell takes its text back from the keyword, so the grid shows exactly what was stored.
// Position and bid are set together here; the callers must pass a position that fits the bid.
void setGoalBid(clsKeyword& oKeyword, BidCells& cells, float nBid, const QString& sPosition)
{
    oKeyword.setNewBid(gridForm(nBid));
    cells.NewBid = oKeyword.NewBid();
    oKeyword.setNewPos(sPosition);
}

} // namespace

// False means that the upper limit is too low or that a failure was logged; pursueGoal then treats
// both alike and may turn to the fall-back Range. True does not promise a new bid: without a bid
// list, or with a BidTo that is not numeric, it returns true and leaves the keyword as it came.
bool BidOptimiser::FixedBidToTarget(clsKeyword& oKeyword, BidCells& cells)
{
    std::optional<QList<BidList::Bid>> colBids = m_bids.bids(oKeyword);
    if (!colBids || !NumberText::isNumeric(oKeyword.BidTo()))
        return true;
    auto fail = [](const QString& sError) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid FixedBidToTarget error:  ") + sError);
        return false;
    };
    const float lo = amount(oKeyword.MinBid());
    const float hi = amount(oKeyword.MaxBid());
    int target = 0;
    float s = 0;
    QString error;
    if (!wholeNumber(oKeyword.BidTo(), &target, QStringLiteral("the target position"), &error) ||
        !step(oKeyword, &s, &error))
        return fail(error);

    // The keyword's own listing is taken out so that it does not bid against itself. With bids
    // 0.50, 0.40, 0.30, own position 2 and target 2, the list becomes 0.50, 0.30 and the
    // competitor to beat is 0.30, not the keyword's own 0.40. The bounds test keeps removeAt
    // inside the list when the position lies beyond the bids that were read.
    if (oKeyword.CurPos() != QLatin1String("0")) {
        if (const std::optional<int> own = position(oKeyword.CurPos())) {
            if (*own == 1 && colBids->size() == 1) {
                onlyListing(oKeyword, cells);
                return true;
            }
            if (*own > 0 && *own <= colBids->size())
                colBids->removeAt(*own - 1);
        }
    }
    const int n = int(colBids->size());
    // The target lies below the last competitor, so the lower limit is enough and the position is
    // the first free one: with three competitors, target 5, a last bid of 0.20 and a lower limit
    // of 0.10, the result is 0.10 at position 4. If the last bid is under the lower limit, that
    // position would be wrong, so MinLimit decides.
    if (target > n) {
        if (n == 0)
            return fail(QStringLiteral("Subscript out of range: no bid is left in the list"));
        const std::optional<float> last = lastBidValue(colBids->last().text);
        if (!last)
            return fail(QStringLiteral("Type mismatch: the bid \"") + colBids->last().text +
                        QStringLiteral("\" is not a number"));
        if (!(*last < lo))
            setGoalBid(oKeyword, cells, lo, QString::number(n + 1));
        else
            MinLimit(oKeyword, cells);
        return true;
    }
    // Positions count from 1, so a target of 0 or less has no entry in the list; this test must
    // stay ahead of the at(target - 1) below.
    if (target < 1)
        return fail(QStringLiteral("Subscript out of range: the target position ") + QString::number(target));
    const float competitor = colBids->at(target - 1).amount;
    if (competitor < lo) {
        MinLimit(oKeyword, cells);
        return true;
    }
    // A bid equal to the upper limit is still accepted. Above it nothing is written, so NewBid and
    // NewPos keep their earlier values for the fall-back to start from.
    const float bid = competitor + s;
    if (bid > hi)
        return false;
    setGoalBid(oKeyword, cells, bid, QString::number(target)); // the position read: "$3" is 3
    return true;
}

void BidOptimiser::FixedBidToBest(clsKeyword& oKeyword, BidCells& cells, int iFrom, int iTo)
{
    // What the routine saw, written only when it fails.
    QString trace = QStringLiteral("Keyword=") + oKeyword.Keyword() + QStringLiteral(", NewPos=") + oKeyword.NewPos() +
                    QStringLiteral(", CurPos=") + oKeyword.CurPos() + QStringLiteral(", BitTo=") + oKeyword.BidTo() +
                    QStringLiteral(", Range=") + oKeyword.Range() + crlf;
    int iStart = 0;
    int iEnd = 0;
    int best = 0;
    std::optional<QList<BidList::Bid>> colBids;
    auto fail = [&](const QString& sError) {
        modCommon::WriteErrorLog(QStringLiteral("frmAotoBid_FixedBidToBest Error: ") + sError + crlf + trace +
                                 QStringLiteral("3: iStart=") + QString::number(iStart) + QStringLiteral(", iEnd=") +
                                 QString::number(iEnd) + QStringLiteral(", iBidGapPosition=") + QString::number(best) +
                                 QStringLiteral(", colBids.Count=") + QString::number(colBids ? colBids->size() : 0));
    };

    QString error;
    if (iFrom == 0 && iTo == 0) {
        const QString& range = oKeyword.Range();
        if (range.isEmpty() || range.compare(QLatin1String("UpperLimit"), Qt::CaseInsensitive) == 0 ||
            !range.contains(QLatin1Char('-')))
            return;
        if (!rangeBounds(range, &iFrom, &iTo, &error))
            return fail(error);
    }
    colBids = m_bids.bids(oKeyword);
    if (!colBids)
        return;
    // The range is cut to the listings that exist; if it starts beyond them, or the list is empty,
    // iFrom exceeds iTo and the bid stays. The test for iFrom below 1 protects the 1-based bidAt.
    iTo = std::min(iTo, int(colBids->size()));
    if (iFrom > iTo || iFrom < 1)
        return;
    const float lo = amount(oKeyword.MinBid());
    const float hi = amount(oKeyword.MaxBid());
    float s = 0;
    if (!step(oKeyword, &s, &error))
        return fail(error);

    if (oKeyword.CurPos() != QLatin1String("0")) {
        if (const std::optional<int> own = position(oKeyword.CurPos())) {
            if (*own == 1 && colBids->size() == 1) {
                onlyListing(oKeyword, cells);
                return;
            }
            // Unlike in FixedBidToTarget, the own listing is removed only when it stands inside
            // the range. As iTo was cut to the list size above, the index is valid here.
            if (iFrom <= *own && *own <= iTo)
                colBids->removeAt(*own - 1);
        }
    }
    // Removing the own listing may have shortened the list below iTo: range 1-3 over three bids
    // with own position 2 leaves two bids, so iTo drops to 2.
    iTo = std::min(iTo, int(colBids->size()));
    trace += QStringLiteral("colBids.Count=") + QString::number(colBids->size()) + QStringLiteral(", iTo=") +
             QString::number(iTo) + QStringLiteral(", iFrom=") + QString::number(iFrom);
    auto bidAt = [&colBids](int i) { return colBids->at(i - 1).amount; };

    // iStart becomes the first position whose bid is under the upper limit, iEnd the last one
    // whose bid is not under the lower limit. For 0.90, 0.65, 0.50, 0.05 with limits 0.10 and 0.70
    // and range 1-4, iStart is 2 (then moved to 1) and iEnd is 3.
    for (int i = iFrom; i <= iTo; ++i) {
        if (iStart == 0 && bidAt(i) < hi)
            iStart = i;
        if (!(bidAt(i) < lo))
            iEnd = i;
    }
    if (iStart == 0)
        return; // every bid of the range is at or above the upper limit
    if (iStart > 1)
        --iStart; // the gap just above the first affordable position is a candidate
    trace += QStringLiteral("1: iStart=") + QString::number(iStart) + QStringLiteral(", iEnd=") + QString::number(iEnd);
    if (iEnd == 0)
        return; // every bid of the range is below the lower limit

    bool floorEntry = false;
    // The lower limit joins the list as if it were a bid, so that the gap between the last bid
    // above it and the limit can win too. In the example 0.10 goes in as position 4 and iEnd
    // becomes 4; the gaps are then 0.25, 0.15 and 0.40, and position 4 is best.
    if (iEnd < iTo && bidAt(iEnd) > lo) {
        const QString floor = plainForm(lo);
        colBids->insert(iEnd, {floor, amount(floor)});
        ++iEnd;
        floorEntry = true;
    }
    best = iStart;
    float largest = 0;
    iEnd = std::min(iEnd, int(colBids->size()));
    trace += QStringLiteral("2: iStart=") + QString::number(iStart) + QStringLiteral(", iEnd=") + QString::number(iEnd);
    if (iStart != iEnd) {
        for (int j = iStart; j <= iEnd - 1; ++j) {
            const float gap = round2(bidAt(j) - bidAt(j + 1));
            if (largest <= gap) { // ties go to the lower position
                largest = gap;
                best = j + 1;
            }
        }
    }
    // This happens when iStart lies past iEnd: the loop above has no turn and best keeps the value
    // of iStart.
    if (best > iEnd)
        return; // the rules give no bid for a position past the last one considered: the bid stays

    const float competitor = bidAt(best);
    float bid = competitor;
    // The step is left off when the chosen entry is the inserted lower limit itself, since there
    // is no competitor to beat: the example ends with 0.10 at position 4. A real competitor that
    // bids exactly the lower limit still gets the step added.
    if (best < iEnd || competitor > lo || (competitor == lo && !floorEntry))
        bid = competitor + s;
    setGoalBid(oKeyword, cells, bid, QString::number(best));
}

bool BidOptimiser::pursueGoal(clsKeyword& oKeyword, BidCells& cells, QString* sError)
{
    const QString bidTo = oKeyword.BidTo();
    if (bidTo.isEmpty())
        return true;
    if (bidTo.contains(QLatin1Char('-'))) {
        int iFrom = 0;
        int iTo = 0;
        if (!rangeBounds(bidTo, &iFrom, &iTo, sError))
            return false;
        FixedBidToBest(oKeyword, cells, iFrom, iTo);
        return true;
    }
    // This comparison is of texts, so it must follow the range test and precede the numeric
    // reading.
    if (bidTo.compare(oKeyword.CurPos(), Qt::CaseInsensitive) == 0)
        return true; // at its target: only its gap was removed
    const bool reached = FixedBidToTarget(oKeyword, cells);
    int target = 0;
    // FixedBidToTarget returns true for a BidTo that is not numeric, so this reading is what
    // reports the bad text to computeRow.
    if (!wholeNumber(bidTo, &target, QStringLiteral("the target position"), sError))
        return false;
    // No fall-back is tried when the target is the last position, even if it was not reached.
    if (reached || target == m_iLastPosition)
        return true;
    if (oKeyword.Range().contains(QLatin1Char('-')))
        FixedBidToBest(oKeyword, cells, 0, 0);
    else if (oKeyword.Range().compare(QLatin1String("UpperLimit"), Qt::CaseInsensitive) == 0)
        MaxLimit(oKeyword, cells);
    return true;
}
