#include "GoogleColumns.h"

#include "clsKeyword.h"

namespace {

using KeywordColumns::Spec;

// clang-format off
const Spec specs[GoogleColumns::Count] = {
    {u"Keyword", u"Search term.", false, true, true, 4},
    {u"Optimize", u"Check this box for the keywords you want to optimize", true, false, false, 1},
    {u"Max CPC", u"Current max cost per click", false, true, false, 1},
    {u"CurPos", u"Current position", false, false, false, 1},
    {u"Click", u"Number of clicks today", false, true, false, 1},
    {u"Impr", u"Impr", false, true, false, 1},
    {u"CTR", u"Clickthrough rate", false, false, false, 1},
    {u"Avg CPC", u"Avg cost per click", false, true, false, 1},
    {u"Cost", u"Cost", false, true, false, 1},
    {u"Avg Pos", u"Avg Position", false, true, false, 1},
    {u"Conv.Rate", u"Conversion rate", false, true, false, 1},
    {u"Cost/Conv", u"Cost Per Conversion", false, true, false, 1},
    {u"Target", u"Your desired target position", true, false, false, 1},
    {u"BackPos", u"When the bid time is out of the schedule auto bid time, bit to this position.This position is used "
                 u"by schedule update only.", true, false, false, 1},
    {u"UpperLimit", u"Upper Limit CPC amount you want to spent for this keyword", true, false, false, 1},
    {u"New Bid", u"Your actual bid amount", true, false, false, 1},
    {u"Destination URL", u"URL of your web site", true, false, true, 3},
    {u"Status", u"Last update status", false, true, false, 1},
};
// clang-format on

} // namespace

namespace GoogleColumns {

const KeywordColumns::ColumnSet& columnSet()
{
    static const KeywordColumns::ColumnSet set{specs, 23, Keyword, Optimize, Target, BackPos, &cellText};
    return set;
}

bool isNegative(const QString& sKeyword)
{
    return sKeyword.startsWith(QLatin1Char('-'));
}

QString cellText(const clsKeyword& oKeyword, int column)
{
    if (column >= Click && column <= NewBid && isNegative(oKeyword.Keyword()))
        return QString();
    switch (column) {
    case Keyword:
        return oKeyword.Keyword();
    case Optimize:
        return KeywordColumns::optimizeText(oKeyword.Show());
    case MaxCPC:
        return oKeyword.CurBid();
    case CurPos:
        return oKeyword.CurPos();
    case Click:
        return oKeyword.FirstBid();
    case Impr:
        return oKeyword.SecondBid();
    case CTR:
        return oKeyword.ThirdBid();
    case AvgCPC:
        return oKeyword.FourthBid();
    case Cost:
        return oKeyword.FifthBid();
    case AvgPos:
        return oKeyword.Count();
    case ConvRate:
        return oKeyword.ConvRate();
    case CostConv:
        return oKeyword.CostConv();
    case Target:
        return oKeyword.Target();
    case BackPos:
        return oKeyword.BackTarget();
    case UpperLimit:
        return oKeyword.MaxBid();
    case NewBid:
        return oKeyword.NewBid();
    case DestinationURL:
        return oKeyword.URL();
    case Status:
        return oKeyword.UpdateNumber().compare(QLatin1String("0"), Qt::CaseInsensitive) == 0 ? QString()
                                                                                             : oKeyword.UpdateNumber();
    default:
        return QString();
    }
}

} // namespace GoogleColumns
