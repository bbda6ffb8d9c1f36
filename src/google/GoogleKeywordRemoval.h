#pragma once

#include "clsKeywords.h"

#include <QStringList>

class clsAllCampaigns;

// Deleting keywords of a Google account. A delete posts each changed ad group's list without the
// keywords leaving it; the keywords stay in the collection, with every setting, until the engine's
// list read back after the post shows them gone (take). An ad group is a keyword's campaign
// (WebsiteID) and ad group (ListingId), without regard to case.
namespace GoogleKeywordRemoval {

struct Result
{
    // Nothing was marked: an ad group that holds one of the keywords would have been left without
    // any (the engine keeps an ad group's keywords when its list is posted empty, so the delete
    // would never be made).
    bool bEmptiesAnAdGroup = false;
    // The keywords of the keys, once each, in the collection's order.
    QList<std::shared_ptr<clsKeyword>> leaving;
};

// Finds the keywords of the keys, unless that would leave an ad group of one of them without a
// keyword, and, when campaigns are given, marks each one's ad group row changed ("True"). Keys the
// collection does not hold, and a key given again, count for nothing. Removes nothing. One pass
// over the collection besides the keys.
Result mark(const KeywordCollection& colKeywords, const QStringList& keys, clsAllCampaigns* campaigns);

// Takes the given keywords out of the collection in one pass; how many it held.
int take(KeywordCollection& colKeywords, const QList<std::shared_ptr<clsKeyword>>& leaving);

} // namespace GoogleKeywordRemoval
