#pragma once

#include "BidAmounts.h"

#include <QColor>
#include <QString>

#include <optional>

class clsKeyword;

// Fore colours of the "CurBid" and "NewBid" cells.
namespace BidColours {
inline const QColor black{0, 0, 0};
inline const QColor blue{0, 0, 255};
inline const QColor red{255, 0, 0};
} // namespace BidColours

// The new-bid rules every account window shows its keywords by, whichever computation gave the new
// bid: the colour of the "NewBid" cell and whether a new position meets the keyword's goal.
namespace NewBidRules {

// The "NewBid" cell's colour: black when NewBid and CurBid are equal amounts, blue when not;
// nothing when either is not money text.
std::optional<QColor> HighLightNewBid(const clsKeyword& oKeyword);

// True when the position sPos is not below the deepest position of sRange ("3" or "2-5"); False
// when either holds a number beyond the range of a double ("1e999"), which meets no goal. It cannot
// fail.
bool IsPositionInRange(const QString& sPos, const QString& sRange);

} // namespace NewBidRules

// The "NewBid" colours (NewBidRules::HighLightNewBid) of many keywords one after the other, as a
// grid is filled: while it lives the money texts are read once each (BidAmounts::Memo).
class NewBidColours
{
public:
    std::optional<QColor> of(const clsKeyword& oKeyword) const;

private:
    BidAmounts::Memo m_memo;
};
