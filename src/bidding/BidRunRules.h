#pragma once

#include "clsKeywords.h"

#include <QString>
#include <QStringList>

class clsAccount;

// The rules of an account window's runs that need no window: which keywords a lookup or an update
// takes, which keywords a download leaves behind, and where a run goes after a connector job.
namespace BidRunRules {

// After a download (clsKeyword::source: 2 returned by the engine now, 1 added here, 0 and 3 held
// from before): every keyword gets the account's URL, upper and lower limit ("#0.00") where its own
// are empty; then a keyword the engine did not return (0 or 3) is dropped unless bKeepAll, a
// returned one becomes 3, one added here stays. Logs "TotalKeywordInCollection=" and the count
// first.
void RemoveInActiveKeyword(KeywordCollection& colKeywords, const clsAccount& account, bool bKeepAll);

// The texts, in collection order, of the optimised keywords (Show) that have a URL.
QStringList optimisedWithURL(const KeywordCollection& colKeywords);
// The texts of all keywords that have a URL.
QStringList withURL(const KeywordCollection& colKeywords);
// The texts of the optimised keywords whose new bid differs from their current bid (both read as
// money, compared as single-precision amounts).
QStringList toUpdate(const KeywordCollection& colKeywords);

// Whether a scheduled run goes on to its lookup after a failed download: only on the engine
// "Espotting" itself (any case) with its code 200102 (the daily download limit or a refused login).
bool lookupAfterFailedGetBids(const QString& sEngine, qint32 lErrorCode);
// Whether a successful update is followed by a lookup of the updated keywords: never on the
// Espotting engines and "Lycos"; otherwise always in an interactive window and, in a scheduled
// run, when the account asks for it (LookupAfterUpdate).
bool lookupAfterUpdate(const QString& sEngine, bool bLookupAfterUpdate, bool bScheduled);

} // namespace BidRunRules
