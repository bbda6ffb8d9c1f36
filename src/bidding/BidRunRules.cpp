/*
 * Selects the keywords for lookups and updates, tidies the collection after a download, and
 * decides whether a run goes on to a lookup. The selections walk the collection through one shared
 * helper and differ only in the predicate they pass. The functions keep no state between calls;
 * RemoveInActiveKeyword is the one that changes its input, filling empty fields and dropping
 * keywords in place.
 */
#include "BidRunRules.h"

#include "BidPostRules.h"
#include "EngineName.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "modCommon.h"

namespace BidRunRules {

namespace {

QString limitText(float nAmount)
{
    // A float 0.1 widens to about 0.1000000015; the six significant digits QString::number gives
    // by default bring it back to "0.1" before the format is applied.
    return modCommon::FormatAmount(QString::number(double(nAmount)), QStringLiteral("#0.00"));
}

// The keywords picked, each by its text, or a Google keyword by its key (its text may stand in
// several ad groups, each its own keyword).
template <class Pick> QStringList texts(const KeywordCollection& colKeywords, Pick pick)
{
    QStringList out;
    for (int i = 1; i <= colKeywords.Count(); ++i) {
        const clsKeyword& oKeyword = *colKeywords.at(i);
        if (!pick(oKeyword))
            continue;
        const QString& key = colKeywords.keyAt(i);
        out.append(clsKeywords::isPlacedKey(key) ? key : oKeyword.Keyword());
    }
    return out;
}

} // namespace

void RemoveInActiveKeyword(KeywordCollection& colKeywords, const clsAccount& account, bool bKeepAll,
                           const InactiveKeywordRules& rules)
{
    modCommon::WriteErrorLog(rules.sBeforeLine + QString::number(colKeywords.Count()));
    const QString sMaxBid = limitText(account.MaxBid());
    const QString sMinBid = limitText(account.MinBid());
    // In collection order, each keyword once, in one pass that drops the keywords as it goes (the
    // collection's positions are counted again once, after it).
    colKeywords.RemoveIf([&](const std::shared_ptr<clsKeyword>& item) {
        clsKeyword& oKeyword = *item;
        if (oKeyword.URL().isEmpty())
            oKeyword.setURL(account.URL());
        // The exemption covers the upper limit alone: it stays empty, while the URL and the lower
        // limit are still filled by the usual rules.
        const bool negative = rules.bNegativeKeepsMaxBid && oKeyword.Keyword().startsWith(QLatin1Char('-'));
        if (oKeyword.MaxBid().isEmpty() && !negative)
            oKeyword.setMaxBid(sMaxBid);
        if (rules.bFillMinBid && oKeyword.MinBid().isEmpty())
            oKeyword.setMinBid(sMinBid);
        // Returning true drops the keyword. A returned one is marked 3 so that it counts as held
        // from now on: if it kept its 2, a later download that leaves it out could not drop it.
        switch (oKeyword.source()) {
        case 0:
        case 3:
            return !bKeepAll;
        case 2:
            oKeyword.setsource(3);
            return false;
        default:
            return false;
        }
    });
    if (!rules.sAfterLine.isEmpty())
        modCommon::WriteErrorLog(rules.sAfterLine + QString::number(colKeywords.Count()));
}

QStringList optimisedWithURL(const KeywordCollection& colKeywords, const CampaignGroupChoice& group)
{
    return texts(colKeywords, [&](const clsKeyword& k) { return k.Show() && !k.URL().isEmpty() && group.admits(k); });
}

QStringList withURL(const KeywordCollection& colKeywords, const CampaignGroupChoice& group)
{
    return texts(colKeywords, [&](const clsKeyword& k) { return !k.URL().isEmpty() && group.admits(k); });
}

QStringList toUpdate(const KeywordCollection& colKeywords)
{
    return texts(colKeywords, &BidPostRules::isToUpdate);
}

bool lookupAfterFailedGetBids(const QString& sEngine, qint32 lErrorCode)
{
    return lErrorCode == 200102 && sEngine.compare(EngineName::Espotting, Qt::CaseInsensitive) == 0;
}

bool lookupAfterUpdate(const QString& sEngine, bool bLookupAfterUpdate, bool bScheduled)
{
    if (EngineName::isEspottingFamily(sEngine) || EngineName::isLycos(sEngine))
        return false;
    // With the account's setting off, an interactive window still gets true and a scheduled run
    // false.
    return bLookupAfterUpdate || !bScheduled;
}

} // namespace BidRunRules
