#pragma once

#include <QList>
#include <QString>

class clsKeyword;

// The 17 columns of an account window's keyword grid, in their default order (which is also their
// order in the stored ColumOrder): what each shows of a keyword, its caption and header tool tip,
// whether the user may edit it, whether its data cells are shaded, its alignment and its share of
// the grid's width.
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
    int widthShare; // in 21sts of the grid's width less 250 twips; 0 hides the column
};

const Spec& spec(int column);

// The logical column whose caption this is (compared without regard to case); -1 for none.
int fromCaption(const QString& sCaption);

// The text of a keyword's cell: the value as the keyword holds it, except Optimize ("-1" ticked or
// "0"), NextBid (empty when it reads as no amount) and Status ("AutoBid: On", or "AutoBid: " and
// the update number).
QString cellText(const clsKeyword& oKeyword, int column);

// The position list of the Target and BackPos editors for positions 1 to nLastPosition:
// "|1|2|...|n" (the leading "|" lets the user type a range as well); "" when there is no position.
QString positionList(int nLastPosition);

} // namespace KeywordColumns

// Where each logical column stands in the grid (the map the stored ColumOrder holds), and which
// logical column stands at a grid index.
class KeywordColumnMap
{
public:
    KeywordColumnMap();
    explicit KeywordColumnMap(const QList<int>& gridIndices);

    int operator[](int column) const { return m_gridIndex.value(column, -1); }
    int columnAt(int gridIndex) const { return m_column.value(gridIndex, -1); }
    const QList<int>& gridIndices() const { return m_gridIndex; }

    // After a column move: each grid index takes the column whose caption its header shows; a
    // header whose caption names no column leaves the map as it was for that index.
    void readCaptions(const QStringList& headerCaptions);

private:
    void indexColumns();

    QList<int> m_gridIndex; // by logical column
    QList<int> m_column;    // by grid index
};
