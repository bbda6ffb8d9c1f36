#pragma once

#include "ListingColours.h"

class QTreeWidget;

// The listing colours (ListingColours) as a list view of listings shows them: the text colour of an
// item and its sub-items, and the colour of the bid sub-item. A list without a bid column passes
// bidColumn -1. Reading and painting back lets a step recolour a loaded list in place.
namespace RankingListColours {

QList<ListingColours::Listing> read(const QTreeWidget& list, int urlColumn, int bidColumn);
void paint(QTreeWidget& list, const QList<ListingColours::Listing>& listings, int bidColumn);

} // namespace RankingListColours
