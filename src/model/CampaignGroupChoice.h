#pragma once

#include <QMetaType>
#include <QString>

// A choice of the Google window's campaign and ad-group selector: every keyword of the account
// (" ALL"), or one ad group named by its campaign's name and its own, each as the campaigns hold
// it. The two names are carried apart, so a name that holds " -- " (what the selector shows between
// them) names its own campaign or ad group.
struct CampaignGroupChoice
{
    bool bAll = true;
    QString sCampaign;
    QString sGroup;

    static CampaignGroupChoice everyGroup() { return {}; }
    static CampaignGroupChoice group(const QString& sCampaignName, const QString& sGroupName)
    {
        return {false, sCampaignName, sGroupName};
    }

    // What the selector shows of it: " ALL", or the campaign, " -- " and the ad group.
    QString text() const { return bAll ? QStringLiteral(" ALL") : sCampaign + QStringLiteral(" -- ") + sGroup; }

    // Whether a keyword of that campaign (WebsiteID) and ad group (ListingId) is chosen (names
    // compared without regard to case).
    bool admits(const QString& sWebsiteID, const QString& sListingId) const
    {
        return bAll || (sWebsiteID.compare(sCampaign, Qt::CaseInsensitive) == 0 &&
                        sListingId.compare(sGroup, Qt::CaseInsensitive) == 0);
    }
    template <typename Keyword> bool admits(const Keyword& oKeyword) const
    {
        return admits(oKeyword.WebsiteID(), oKeyword.ListingId());
    }

    bool operator==(const CampaignGroupChoice& other) const = default;
};

Q_DECLARE_METATYPE(CampaignGroupChoice)
