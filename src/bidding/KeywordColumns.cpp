/*
 * Describes the pay-per-click grid's columns in one table, turns a keyword into the text of a
 * cell, and maps logical columns to their places on screen. The table is indexed by the Column
 * numbers, so its rows must stay in the enum's order. Searches by caption or edit field walk
 * whichever set they are called on, so they serve other windows' sets too. KeywordColumnMap keeps
 * two lists, column to grid index and the reverse; the second is derived from the first and has to
 * be rebuilt after each change to it.
 */
#include "KeywordColumns.h"

#include "ColumnOrder.h"
#include "clsKeyword.h"
#include "modCommon.h"

#include <cmath>

namespace {

using KeywordColumns::Spec;
using Field = KeywordEdit::Field;

// clang-format off
const Spec specs[KeywordColumns::Count] = {
    {u"Keyword", u"Search term.", false, true, true, 5},
    {u"Optimize", u"Check this box for the keywords you want to optimize", true, false, false, 1, Field::Optimize},
    {u"CurBid", u"current bid", false, true, false, 1},
    {u"NextBid", u"Next bid amount", false, true, false, 1},
    {u"CurPos", u"Current position", false, false, false, 1},
    {u"1Bid", u"Bid cost for the 1st position", false, true, false, 1},
    {u"2Bid", u"Bid cost for the 2nd position", false, true, false, 1},
    {u"3Bid", u"Bid cost for the 3rd position", false, true, false, 1},
    {u"4Bid", u"Bid cost for the 4th position", false, true, false, 1},
    {u"5Bid", u"Bid cost for the 5th position", false, true, false, 1},
    {u"Target", u"Your desired target position", true, false, false, 1, Field::Target},
    {u"BackPos", u"When the bid time is out of the schedule auto bid time, bit to this position.This position is used "
                 u"by schedule update.", true, false, false, 1, Field::BackPos},
    {u"UpperLimit", u"Upper Limit bid amount you want to spent for this keyword", true, false, false, 1, Field::UpperLimit},
    {u"NewBid", u"Your actual bid amount", true, false, false, 1, Field::NewBid},
    {u"LowerLimit", u"Lower Limit bid amount you want to spent for this keyword", true, false, false, 1, Field::LowerLimit},
    {u"Destination URL", u"URL of your web site", true, false, true, 3, Field::DestinationURL},
    {u"Status", nullptr, false, false, false, 0},
};
// clang-format on

} // namespace

namespace KeywordColumns {

int ColumnSet::fromCaption(const QString& sCaption) const
{
    for (int column = 0; column < count(); ++column) {
        if (sCaption.compare(QStringView(spec(column).caption), Qt::CaseInsensitive) == 0)
            return column;
    }
    return -1;
}

KeywordEdit::Field ColumnSet::editField(int column) const
{
    // The range test comes first because spec() indexes the table unchecked; a -1 from a failed
    // lookup therefore ends as Other.
    return column >= 0 && column < count() ? spec(column).editField : KeywordEdit::Field::Other;
}

int ColumnSet::editing(KeywordEdit::Field field) const
{
    // Asking for Other finds the first column without a strategy field, which is Keyword (0) in
    // the pay-per-click set, not -1.
    for (int column = 0; column < count(); ++column) {
        if (spec(column).editField == field)
            return column;
    }
    return -1;
}

QList<int> ColumnSet::shareWidths(double gridTwips) const
{
    // Rounded before the test, so a grid of 250.4 twips gives 0 and an empty list; callers must be
    // ready for a list without widths.
    const double d = std::round(gridTwips - 250);
    if (d <= 0)
        return {};
    QList<int> widths;
    widths.reserve(count());
    // In the pay-per-click set a grid of 4450 twips leaves d = 4200, so the keyword column (share
    // 5 of 21) gets 1000, a column of share 1 gets 200 and Status gets 0. Each width is rounded on
    // its own.
    for (int column = 0; column < count(); ++column)
        widths << int(std::lround(spec(column).widthShare * d / widthDenominator));
    return widths;
}

const ColumnSet& payPerClick()
{
    // One static object, so a KeywordColumnMap can keep its address. The held-text function is
    // null because some cells, such as a numbered Status, have their text made for the call, and
    // no reference to it could be returned.
    static const ColumnSet set{specs, 21, Keyword, Optimize, Target, BackPos, &cellText, nullptr};
    return set;
}

const Spec& spec(int column)
{
    // No range check here: the column must be from 0 to Count - 1.
    return specs[column];
}

int fromCaption(const QString& sCaption)
{
    return payPerClick().fromCaption(sCaption);
}

const SharedText& optimizeText(bool bShow)
{
    // Static, because a reference to them is returned and must outlive the call.
    static const SharedText ticked(QStringLiteral("-1"));
    static const SharedText unticked(QStringLiteral("0"));
    return bShow ? ticked : unticked;
}

SharedText cellText(const clsKeyword& oKeyword, int column)
{
    using F = clsKeyword::Field;
    static const SharedText autoBidOn(QStringLiteral("AutoBid: On"));
    switch (column) {
    case Keyword:
        return oKeyword.field(F::Keyword);
    case Optimize:
        return optimizeText(oKeyword.Show());
    case CurBid:
        return oKeyword.field(F::CurBid);
    case NextBid:
        // A next bid that parses to zero leaves the cell blank, while the keyword keeps its own
        // text.
        return modCommon::ParseAmount(oKeyword.NextBid()) == 0.0f ? SharedText() : oKeyword.field(F::NextBid);
    case CurPos:
        return oKeyword.field(F::CurPos);
    case FirstBid:
        return oKeyword.field(F::FirstBid);
    case SecondBid:
        return oKeyword.field(F::SecondBid);
    case ThirdBid:
        return oKeyword.field(F::ThirdBid);
    case FourthBid:
        return oKeyword.field(F::FourthBid);
    case FifthBid:
        return oKeyword.field(F::FifthBid);
    case Target:
        return oKeyword.field(F::Target);
    case BackPos:
        return oKeyword.field(F::BackTarget);
    case UpperLimit:
        return oKeyword.field(F::MaxBid);
    case NewBid:
        return oKeyword.field(F::NewBid);
    case LowerLimit:
        return oKeyword.field(F::MinBid);
    case DestinationURL:
        return oKeyword.field(F::URL);
    case Status: {
        const QString& number = oKeyword.UpdateNumber();
        // An empty number and "0" both show the shared "AutoBid: On"; a number "3" makes a new
        // text, "AutoBid: 3".
        return number.isEmpty() || number == QLatin1String("0") ? autoBidOn
                                                                : SharedText(QStringLiteral("AutoBid: ") + number);
    }
    // Count and numbers outside the enum end here with an empty text.
    default:
        return SharedText();
    }
}

QString positionList(int nLastPosition)
{
    // A last position of 3 gives "|1|2|3"; 0 or less skips the loop and leaves the text empty.
    QString list;
    for (int position = 1; position <= nLastPosition; ++position)
        list += QLatin1Char('|') + QString::number(position);
    return list;
}

} // namespace KeywordColumns

KeywordColumnMap::KeywordColumnMap(const KeywordColumns::ColumnSet& columns) : KeywordColumnMap(columns, {}) {}

KeywordColumnMap::KeywordColumnMap(const KeywordColumns::ColumnSet& columns, const QList<int>& gridIndices)
    : m_set(&columns), m_gridIndex(gridIndices)
{
    // Only the length is checked. A list of the right length is taken as it stands, even with
    // repeated or out-of-range indices, which indexColumns has to cope with.
    if (m_gridIndex.size() != columns.count())
        m_gridIndex = ColumnOrder::DefaultOrder(columns.count());
    indexColumns();
}

void KeywordColumnMap::readCaptions(const QStringList& headerCaptions)
{
    for (int gridIndex = 0; gridIndex < headerCaptions.size(); ++gridIndex) {
        const int column = m_set->fromCaption(headerCaptions[gridIndex]);
        // Written by column, so a column whose caption is not among the headers keeps its former
        // index.
        if (column >= 0)
            m_gridIndex[column] = gridIndex;
    }
    // Without this, columnAt would still answer from the order before the move.
    indexColumns();
}

void KeywordColumnMap::indexColumns()
{
    const int count = m_set->count();
    // Starts at -1 so that a grid index no column claims reports none. If two columns claim the
    // same index, the later logical column wins.
    m_column = QList<int>(count, -1);
    for (int column = 0; column < count; ++column) {
        const int gridIndex = m_gridIndex[column];
        // An index outside the grid is skipped, as writing it would run past the end of m_column.
        if (gridIndex >= 0 && gridIndex < count)
            m_column[gridIndex] = column;
    }
}
