#include "GoogleKeywordGroups.h"

#include "modCommon.h"

namespace {

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

GoogleKeywordGroups::GoogleKeywordGroups(const KeywordCollection& keywords)
{
    for (int i = 1; i <= keywords.Count(); ++i) {
        clsKeyword* keyword = keywords.at(i).get();
        if (keyword)
            m_groups[keyOf(keyword->WebsiteID(), keyword->ListingId())].append(keyword);
    }
}

QString GoogleKeywordGroups::keyOf(const QString& sCampaign, const QString& sGroup)
{
    // A line break stands in no name of a campaign or an ad group read from a page cell.
    return sCampaign.toCaseFolded() + QLatin1Char('\n') + sGroup.toCaseFolded();
}

QList<clsKeyword*> GoogleKeywordGroups::of(const QString& sCampaign, const QString& sGroup) const
{
    return m_groups.value(keyOf(sCampaign, sGroup));
}

QString GoogleKeywordGroups::bulkText(const clsCampaign& campaign, const clsField& group) const
{
    bool changed = modCommon::truthValue(group.sFieldValue4).value_or(false);
    QString text;
    const QLatin1String separator(" ** ");
    bool first = true;
    for (clsKeyword* keyword : of(campaign.name(), group.sFieldName)) {
        keyword->setUpdateNumber(QString());
        if (!first)
            text += QLatin1String("\r\n");
        first = false;
        if (!keyword->Show()) {
            text += QLatin1Char('"') + keyword->Keyword() + QLatin1Char('"');
            continue;
        }
        if (keyword->Keyword().startsWith(QLatin1Char('-'))) {
            text += keyword->Keyword();
        } else {
            const float limit = modCommon::ParseAmount(keyword->MaxBid());
            if (limit > 0 && limit < modCommon::ParseAmount(keyword->NewBid()))
                keyword->setNewBid(keyword->MaxBid());
            text += keyword->Keyword();
            if (!sameText(keyword->NewBid(), group.sFieldValue2))
                text += separator + keyword->NewBid();
            if (!sameText(keyword->URL(), group.sFieldValue3))
                text += separator + keyword->URL();
        }
        if (!sameText(keyword->NewBid(), keyword->CurBid()))
            changed = true;
    }
    return changed ? text : QString();
}

void GoogleKeywordGroups::setStatus(const clsCampaign& campaign, const clsField& group, const QString& sStatus) const
{
    for (clsKeyword* keyword : of(campaign.name(), group.sFieldName))
        keyword->setUpdateNumber(sStatus);
}
