#pragma once

#include "CampaignGroupChoice.h"
#include "clsKeywords.h"

#include <QString>
#include <QStringList>

class clsAccount;

// The rules of an account window's runs that need no window: which keywords a lookup or an update
// takes, which keywords a download leaves behind, and where a run goes after a connector job.
namespace BidRunRules {

// What a window's RemoveInActiveKeyword fills in and logs: the pay-per-click window fills the lower
// limit too and logs the count before; the Google window leaves the lower limit, gives a negative
// keyword ("-" first) no upper limit, and logs the count before and after.
struct InactiveKeywordRules
{
    bool bFillMinBid = true;
    bool bNegativeKeepsMaxBid = false;
    QString sBeforeLine = QStringLiteral("TotalKeywordInCollection=");
    QString sAfterLine; // "" logs nothing after

    static InactiveKeywordRules payPerClick() { return {}; }
    static InactiveKeywordRules google()
    {
        return {false, true, QStringLiteral("====== RemoveInActiveKeyword =======\r\nKeywordsBefore="),
                QStringLiteral("KeywordsAfter=")};
    }
};

// After a download (clsKeyword::source: 2 returned by the engine now, 1 added here, 0 and 3 held
// from before): every keyword gets the account's URL and upper limit ("#0.00") where its own are
// empty, and the lower limit as the rules say; then a keyword the engine did not return (0 or 3) is
// dropped unless bKeepAll, a returned one becomes 3, one added here (or of any other mark) stays.
// Logs the rules' line and the count first (and after, when the rules have a line for it).
void RemoveInActiveKeyword(KeywordCollection& colKeywords, const clsAccount& account, bool bKeepAll,
                           const InactiveKeywordRules& rules = InactiveKeywordRules::payPerClick());

// The selector text that lets every keyword pass the campaign/ad-group filter.
inline const QString AllGroups = QStringLiteral(" ALL");

// The texts, in collection order, of the optimised keywords (Show) that have a URL and pass the
// campaign/ad-group filter: every keyword, or those whose WebsiteID and ListingId are the campaign
// and ad group chosen (any case).
QStringList optimisedWithURL(const KeywordCollection& colKeywords,
                             const CampaignGroupChoice& group = CampaignGroupChoice::everyGroup());
// The texts of all keywords that have a URL and pass the filter.
QStringList withURL(const KeywordCollection& colKeywords,
                    const CampaignGroupChoice& group = CampaignGroupChoice::everyGroup());
// The texts of the keywords an update takes (BidPostRules::isToUpdate: optimised, the new bid another
// amount than the current bid).
QStringList toUpdate(const KeywordCollection& colKeywords);

// Whether a scheduled run goes on to its lookup after a failed download: only on the engine
// "Espotting" itself (any case) with its code 200102 (the daily download limit or a refused login).
bool lookupAfterFailedGetBids(const QString& sEngine, qint32 lErrorCode);
// Whether a successful update is followed by a lookup of the updated keywords: never on the
// Espotting engines and "Lycos"; otherwise always in an interactive window and, in a scheduled
// run, when the account asks for it (LookupAfterUpdate).
bool lookupAfterUpdate(const QString& sEngine, bool bLookupAfterUpdate, bool bScheduled);

} // namespace BidRunRules
