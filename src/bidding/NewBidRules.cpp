/*
 * Judges a keyword's new bid and new position for display: two money texts are compared to give a
 * colour, and a position is measured against the far end of its goal. NewBidColours hands its
 * calls to the same colour rule.
 */
#include "NewBidRules.h"

#include "NumberText.h"
#include "clsKeywords.h"

std::optional<QColor> NewBidRules::HighLightNewBid(const clsKeyword& oKeyword)
{
    const std::optional<float> newBid = BidAmounts::moneyAmount(oKeyword.NewBid());
    if (!newBid)
        return std::nullopt;
    const std::optional<float> curBid = BidAmounts::moneyAmount(oKeyword.CurBid());
    if (!curBid)
        return std::nullopt;
    return *newBid == *curBid ? BidColours::black : BidColours::blue;
}

bool NewBidRules::IsPositionInRange(const QString& sPos, const QString& sRange)
{
    const QString range = sRange.trimmed();
    const qsizetype dash = range.indexOf(QLatin1Char('-'));
    bool upperRead = false;
    bool positionRead = false;
    // With "2-5" the limit is the 5 after the dash, and "3" is its own limit. Position 4 then
    // meets "2-5" and 6 does not; position 1 meets it too, because the near end is not compared.
    const double upper = NumberText::leadingValue(dash < 0 ? range : range.mid(dash + 1).trimmed(), &upperRead);
    const double position = NumberText::leadingValue(sPos, &positionRead);
    // A number beyond the range of a double reaches no goal.
    return upperRead && positionRead && !(position > upper);
}

std::optional<QColor> NewBidColours::of(const clsKeyword& oKeyword) const
{
    return NewBidRules::HighLightNewBid(oKeyword);
}
