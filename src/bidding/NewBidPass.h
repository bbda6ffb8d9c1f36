#pragma once

#include <QColor>
#include <QString>

#include <optional>

// What a bid computation writes into one row of the keyword grid; a member left empty means the
// cell keeps what it shows.
struct BidCells
{
    std::optional<QString> NewBid;      // the text of the "NewBid" cell
    std::optional<QColor> CurBidColour; // the fore colour of the "CurBid" cell
    std::optional<QColor> NewBidColour; // the fore colour of the "NewBid" cell
};

// A bid computation as an account window runs it over the rows of its keyword grid, in steps: its
// start, its rows one by one in the order the window gives them, its end. Each kind of account
// window has its own computation behind it; the window writes the cells handed back.
class NewBidPass
{
public:
    virtual ~NewBidPass();

    // The start of the pass; false when there is no row to visit (the collection is empty): no row
    // is asked for, and the end follows.
    virtual bool beginPass() = 0;
    // One row: sKey is the key the grid row stands for, row the grid row (a keyword likely stands at
    // that place in the collection of a grid filled in collection order). Nothing when the pass
    // stops at this row (the computation logged why): no further row is asked for.
    virtual std::optional<BidCells> passRow(const QString& sKey, int row) = 0;
    // The end of the pass, also after it stopped.
    virtual void endPass() = 0;
};
