/*
 * Describes the keyword grid's columns in one table and turns a keyword into the text of any of
 * its cells. The grid gets both through columnSet, which picks one of two sets by the user's
 * decimal mark. heldCellText maps a column to a text stored elsewhere and hands out a reference to
 * it. cellText builds on that and rewrites the amounts, so its result may be a new text and is
 * returned by value.
 */
#include "GoogleColumns.h"

#include "clsKeyword.h"
#include "modCommon.h"

#include <QLocale>

namespace {

using KeywordColumns::Spec;
using Field = KeywordEdit::Field;

// clang-format off
const Spec specs[GoogleColumns::Count] = {
    {u"Keyword", u"Search term.", false, true, true, 4},
    {u"Optimize", u"Check this box for the keywords you want to optimize", true, false, false, 1, Field::Optimize},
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
    {u"Target", u"Your desired target position", true, false, false, 1, Field::Target},
    {u"BackPos", u"When the bid time is out of the schedule auto bid time, bit to this position.This position is used "
                 u"by schedule update only.", true, false, false, 1, Field::BackPos},
    {u"UpperLimit", u"Upper Limit CPC amount you want to spent for this keyword", true, false, false, 1, Field::UpperLimit},
    {u"New Bid", u"Your actual bid amount", true, false, false, 1, Field::NewBid},
    {u"Destination URL", u"URL of your web site", true, false, true, 3, Field::DestinationURL},
    {u"Status", u"Last update status", false, true, false, 1, Field::Other, u"Over Budget"},
};
// clang-format on

// The cell's text as held, where that is the text shown.
SharedText heldAsShown(const clsKeyword& oKeyword, int column)
{
    return GoogleColumns::heldCellText(oKeyword, column);
}

} // namespace

namespace GoogleColumns {

const KeywordColumns::ColumnSet& columnSet()
{
    // Where the user's decimal mark is the pages' point, every cell shows its field as held.
    static const KeywordColumns::ColumnSet held{specs,  23,      Keyword,      Optimize,
                                                Target, BackPos, &heldAsShown, &heldCellText};
    // No held-text function is offered here: under another decimal mark an amount may have to be
    // rewritten, and the stored text would then differ from the one shown.
    static const KeywordColumns::ColumnSet made{specs, 23, Keyword, Optimize, Target, BackPos, &cellText, nullptr};
    // The mark is read at each call, while the two sets are built once. A changed default locale
    // therefore counts from the next call on, but a reference fetched earlier still names the old
    // set.
    return QLocale().decimalPoint() == QLatin1String(".") ? held : made;
}

bool isNegative(const QString& sKeyword)
{
    // Only the very first character counts: "-shoes" is negative, while " -shoes" and an empty
    // text are not.
    return sKeyword.startsWith(QLatin1Char('-'));
}

SharedText cellText(const clsKeyword& oKeyword, int column)
{
    const SharedText& held = heldCellText(oKeyword, column);
    // UpperLimit is not among the rewritten amounts and shows exactly as stored.
    if (column != MaxCPC && column != AvgCPC && column != Cost && column != NewBid)
        return held;
    const QString shown = modCommon::userAmountForm(held.text());
    // An unchanged amount gives back the stored text; only a differing one, such as "1.00" turned
    // into "1,00", needs a new SharedText.
    return shown == held.text() ? held : SharedText(shown);
}

const SharedText& heldCellText(const clsKeyword& oKeyword, int column)
{
    using F = clsKeyword::Field;
    // Static because a reference to it is returned and must outlive the call.
    static const SharedText none;
    // This range test relies on the order of the Column enum: a column inserted between Click and
    // NewBid would be blanked too. MaxCPC and CurPos come before it, so a negative keyword still
    // shows them.
    if (column >= Click && column <= NewBid && isNegative(oKeyword.Keyword()))
        return none;
    switch (column) {
    case Keyword:
        return oKeyword.field(F::Keyword);
    case Optimize:
        return KeywordColumns::optimizeText(oKeyword.Show());
    case MaxCPC:
        return oKeyword.field(F::CurBid);
    case CurPos:
        return oKeyword.field(F::CurPos);
    // From here the field names do not match the columns: FirstBid to FifthBid hold the statistics
    // from clicks to cost, and the keyword's Count field holds the average position.
    case Click:
        return oKeyword.field(F::FirstBid);
    case Impr:
        return oKeyword.field(F::SecondBid);
    case CTR:
        return oKeyword.field(F::ThirdBid);
    case AvgCPC:
        return oKeyword.field(F::FourthBid);
    case Cost:
        return oKeyword.field(F::FifthBid);
    case AvgPos:
        return oKeyword.field(F::Count);
    case ConvRate:
        return oKeyword.field(F::ConvRate);
    case CostConv:
        return oKeyword.field(F::CostConv);
    case Target:
        return oKeyword.field(F::Target);
    case BackPos:
        return oKeyword.field(F::BackTarget);
    case UpperLimit:
        return oKeyword.field(F::MaxBid);
    case NewBid:
        return oKeyword.field(F::NewBid);
    case DestinationURL:
        return oKeyword.field(F::URL);
    case Status:
        return oKeyword.UpdateNumber().compare(QLatin1String("0"), Qt::CaseInsensitive) == 0
                   ? none
                   : oKeyword.field(F::UpdateNumber);
    default:
        return none;
    }
}

} // namespace GoogleColumns
