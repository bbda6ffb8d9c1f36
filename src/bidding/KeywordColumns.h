#pragma once

#include "KeywordEditField.h"
#include "SharedText.h"

#include <QList>
#include <QString>

#include <span>

class clsKeyword;

// The columns of an account window's keyword grid. A column set lists them in their logical order,
// which is their default order on screen and their order in the stored ColumOrder: what each shows
// of a keyword, its caption and header tool tip, whether the user may edit it, whether its data
// cells are shaded, its alignment, its share of the grid's width and the keyword field an edit of
// its cells writes. The pay-per-click window's 17
// columns are named here (Column); other windows name theirs beside their own set.
namespace KeywordColumns {

enum Column : int {
    Keyword,
    Optimize,
    CurBid,
    NextBid,
    CurPos,
    FirstBid,
    SecondBid,
    ThirdBid,
    FourthBid,
    FifthBid,
    Target,
    BackPos,
    UpperLimit,
    NewBid,
    LowerLimit,
    DestinationURL,
    Status,
    Count
};

struct Spec
{
    const char16_t* caption;
    const char16_t* toolTip; // nullptr: the header shows no tip of its own
    bool editable;
    bool shaded;    // the grid's fixed-cell colour behind the data cells
    bool alignLeft; // else centred
    int widthShare; // in parts of the grid's width less 250 twips (ColumnSet::widthDenominator); 0 hides it
    // The keyword field an edit of the column's cells writes (Other: none of the strategy's fields).
    KeywordEdit::Field editField = KeywordEdit::Field::Other;
    // The widest of the few texts the column's cells show (a status), where there is one: the column
    // is never narrower than that text needs, whatever rows are in view.
    const char16_t* widestText = nullptr;
};

// A grid's columns and what the grid needs to know of them.
struct ColumnSet
{
    std::span<const Spec> specs; // by logical column
    int widthDenominator;        // the parts the width shares count in: the sum of the shares
    // The logical columns the grid itself works with: the keyword, the Optimize check box, and the
    // Target and BackPos cells with their position lists.
    int keyword;
    int optimize;
    int target;
    int backPos;
    // The text of a keyword's cell in a logical column, shared with the keyword's field where it
    // shows the field as it stands.
    SharedText (*cellText)(const clsKeyword& oKeyword, int column);
    // The same text as it is held (by the keyword or for all cells), where every cell's text is
    // one so held; none where some are made for the cell.
    const SharedText& (*heldCellText)(const clsKeyword& oKeyword, int column);

    int count() const { return int(specs.size()); }
    const Spec& spec(int column) const { return specs[size_t(column)]; }
    // The keyword field a logical column edits; Other for a column outside the set.
    KeywordEdit::Field editField(int column) const;
    // The first logical column that edits a keyword field; -1 for none.
    int editing(KeywordEdit::Field field) const;
    // The logical column whose caption this is (compared without regard to case); -1 for none.
    int fromCaption(const QString& sCaption) const;
    // The width of each logical column in a grid this wide, in twips: its share of the grid's width
    // less 250 twips, rounded; nothing when the grid is not wider than 250 twips.
    QList<int> shareWidths(double gridTwips) const;
};

// The pay-per-click window's 17 columns (Column), shares in 21sts.
const ColumnSet& payPerClick();

const Spec& spec(int column);

// The pay-per-click column whose caption this is (compared without regard to case); -1 for none.
int fromCaption(const QString& sCaption);

// The text of a keyword's pay-per-click cell: the value as the keyword holds it, except Optimize
// ("-1" ticked or "0"), NextBid (empty when it reads as no amount) and Status ("AutoBid: On", or
// "AutoBid: " and the update number).
SharedText cellText(const clsKeyword& oKeyword, int column);

// The text of an Optimize cell: "-1" ticked, "0" clear; one text for all cells, so a cell set
// from it takes no text of its own.
const SharedText& optimizeText(bool bShow);

// The position list of the Target and BackPos editors for positions 1 to nLastPosition:
// "|1|2|...|n" (the leading "|" lets the user type a range as well); "" when there is no position.
QString positionList(int nLastPosition);

} // namespace KeywordColumns

// Where each logical column of a column set stands in the grid (the map the stored ColumOrder
// holds), and which logical column stands at a grid index. A map of another number of columns than
// the set's gives the default order.
class KeywordColumnMap
{
public:
    explicit KeywordColumnMap(const KeywordColumns::ColumnSet& columns);
    KeywordColumnMap(const KeywordColumns::ColumnSet& columns, const QList<int>& gridIndices);

    int operator[](int column) const { return m_gridIndex.value(column, -1); }
    int columnAt(int gridIndex) const { return m_column.value(gridIndex, -1); }
    const QList<int>& gridIndices() const { return m_gridIndex; }

    // After a column move: each grid index takes the column whose caption its header shows; a
    // header whose caption names no column leaves the map as it was for that index.
    void readCaptions(const QStringList& headerCaptions);

private:
    void indexColumns();

    const KeywordColumns::ColumnSet* m_set;
    QList<int> m_gridIndex; // by logical column
    QList<int> m_column;    // by grid index
};
