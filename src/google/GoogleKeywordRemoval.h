#pragma once

#include "clsKeywords.h"

#include <QStringList>

class clsAllCampaigns;

// Removing keywords of a Google account from its collection before the update run that posts each
// changed ad group's list without them. An ad group is a keyword's campaign (WebsiteID) and ad group
// (ListingId), without regard to case.
namespace GoogleKeywordRemoval {

struct Result
{
    // Nothing was removed: an ad group that holds one of the keywords would have been left without
    // any (the engine keeps an ad group's keywords when its list is posted empty, so the removal
    // would have stayed local).
    bool bEmptiesAnAdGroup = false;
    int nRemoved = 0;
};

// Removes the keywords of the keys in their order, unless that would leave an ad group of one of
// them without a keyword; for each, when campaigns are given, its ad group's row is marked changed
// ("True"). Keys the collection does not hold, and a key given again, count for nothing. One pass
// over the collection besides the keys.
Result remove(KeywordCollection& colKeywords, const QStringList& keys, clsAllCampaigns* campaigns);

} // namespace GoogleKeywordRemoval
