#pragma once

#include "clsKeyword.h"

// Which keywords a pay-per-click update posts, decided here once: the run that chooses the keywords
// to update and the connectors that post them ask the same rules. (A Google update decides per ad
// group, when the ad group is examined: GoogleKeywordGroups::choose.)
namespace BidPostRules {

// Whether NewBid and CurBid are different amounts (both read as money, compared as
// single-precision amounts).
bool bidChanged(const clsKeyword& oKeyword);

// Whether an update takes the keyword: it is shown (optimised) and its bid changed.
bool isToUpdate(const clsKeyword& oKeyword);

// Whether an update posts the keyword: its bid changed, its NewBid holds an amount (read as the
// program holds it) of at least the minimum bid, and, where bRequireShow, it is shown.
bool isBidToPost(const clsKeyword& oKeyword, float nMinBid, bool bRequireShow = true);

// Whether a Xuppa bid form marks the keyword's row as changed: NewBid and CurBid differ as texts
// (letter case ignored), not as amounts, so "0.5" against "0.50" is a change.
bool isXuppaRowChanged(const clsKeyword& oKeyword);

} // namespace BidPostRules
