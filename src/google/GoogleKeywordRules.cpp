/*
 * Fills a rules object with callbacks, so that the form and the grid can apply an engine's checks
 * without knowing the engine. A refusal comes back as message text, empty when the amount passes;
 * writing a URL changes the keyword itself.
 */
#include "GoogleKeywordRules.h"

#include "NumberText.h"
#include "clsAllCampaigns.h"
#include "clsKeyword.h"
#include "google/GoogleKeywordText.h"
#include "modCommon.h"

namespace {

QString upperLimitRefusal(const QString& sMaxBid)
{
    // Read once, in the form the user typed it.
    const std::optional<double> typed = modCommon::typedAmount(sMaxBid);
    if (!typed || !NumberText::fitsSingle(*typed))
        return QStringLiteral("'") + sMaxBid +
               QStringLiteral("' is not a valid amount. Please specify your Upper limit bid amount.");
    // The amount is tested after formatting to two decimals: 0.003 turns into 0.00 and is refused.
    if (!(modCommon::ParseAmount(NumberText::formatPattern(*typed, u"##0.00")) > 0))
        return QStringLiteral("'Upper Limit' value must be bigger than 0.");
    return QString();
}

void writeURL(clsKeyword& oKeyword, const QString& sURL, clsAllCampaigns* campaigns)
{
    oKeyword.setURL(modCommon::AddHTTPToURL(sURL));
    if (campaigns)
        campaigns->markGroupChanged(oKeyword.WebsiteID(), oKeyword.ListingId());
}

} // namespace

KeywordKindRules GoogleKeywordRules::of(const QString& sEngine)
{
    KeywordKindRules rules;
    rules.bLowerLimit = false;
    // The engine name is captured by value, since the callback outlives this call.
    rules.urlProblem = [sEngine](const QString& sURL) { return GoogleKeywordText::urlProblem(sEngine, sURL); };
    rules.upperLimitRefusal = upperLimitRefusal;
    rules.writeURL = writeURL;
    return rules;
}
