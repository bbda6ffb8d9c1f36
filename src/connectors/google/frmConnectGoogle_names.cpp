#include "frmConnectGoogle.h"

#include "GoogleRenames.h"

// Campaigns, ad groups and keywords renamed or moved on the engine: a read finds them again by their
// ids (a name is only how the engine shows them), in its own copy of the campaigns and the
// keywords, so what the owner held of them (an ad group's changed mark, a keyword's strategy) goes
// with them when the read is applied at its end. Names swapped between two campaigns or two ad
// groups, or renamed in a chain within one read, move every keyword to its own new place. The rules
// are GoogleRenames'; here they are applied to the run's read.

void frmConnectGoogle::adoptKeyword(const QString& sCampaign, const QString& sGroup, const QString& sFormer,
                                    const QString& sKeyword)
{
    GoogleRenames::adoptKeyword(downloadTarget(), sCampaign, sGroup, sFormer, sKeyword);
}

QString frmConnectGoogle::campaignName(CampaignCollection& campaigns, const QString& sId,
                                       const std::optional<QString>& sFormer, const QString& sName)
{
    if (!m_AllCampaigns)
        return sName;
    CampaignCollection& held = m_AllCampaigns->Campaigns();
    // The campaign held of the row: the one of its id, else the one a former reading of its cell
    // named.
    const clsCampaign* same = GoogleRenames::campaignOfId(held, sId);
    if (!same && sFormer)
        same = held.find(*sFormer);
    // An update reads into the owner's list: a campaign held under another name keeps it (its
    // keywords are held under it) until a read renames them together. A row of another id shown
    // under the name of a campaign held is another campaign, which the update leaves alone.
    if (&campaigns == &held) {
        if (same)
            return same->name();
        const clsCampaign* named = held.find(sName);
        return named && !named->ID().isEmpty() && !sId.isEmpty() && named->ID() != sId ? QString() : sName;
    }
    // A read fills a list of its own, which replaces the owner's at the run's end: the campaign held
    // under the former name is noted (its ad groups are found again), and the read's keywords take
    // the name the page shows before its keyword pages are read (applyRenames).
    if (m_read && same && same->name() != sName) {
        m_read->formerNames.insert(sName, same->name());
        m_read->campaignRenames.insert(same->name().toCaseFolded(), sName);
    }
    return sName;
}

void frmConnectGoogle::applyRenames()
{
    if (!m_read)
        return;
    const GoogleRenames::Renames renames{m_read->campaignRenames, m_read->groupRenames};
    for (const clsKeyword* stuck : GoogleRenames::applyRenames(downloadTarget(), renames))
        logError(QStringLiteral("frmConnectGoogle_GetBids: "),
                 QStringLiteral("the keyword ") + stuck->Keyword() +
                     QStringLiteral(" cannot take its new place nor its former one"));
}

void frmConnectGoogle::followMovedKeywords(int nHeld)
{
    KeywordCollection& keywords = downloadTarget();
    const QString engine = EngineName();
    // The owner's keyword follows at the merge (the copy's keyword was held under another key).
    for (const std::shared_ptr<clsKeyword>& read :
         GoogleRenames::followMovedKeywords(keywords, nHeld, m_read ? &m_read->returned : nullptr))
        scraper().AddKeywordValues(read, keywords, engine);
}

const clsCampaign* frmConnectGoogle::heldCampaign(const clsCampaign& campaign) const
{
    if (!m_AllCampaigns)
        return nullptr;
    static const QHash<QString, QString> none;
    return GoogleRenames::heldCampaign(m_AllCampaigns->Campaigns(), m_read ? m_read->formerNames : none, campaign);
}

void frmConnectGoogle::noteGroupRename(const clsCampaign& campaign, const clsCampaign* movedFrom,
                                       const QString& sFormer, const QString& sKey)
{
    if (!m_read || (!movedFrom && sFormer == sKey))
        return;
    const QString heldCampaignName =
        movedFrom ? movedFrom->name() : m_read->formerNames.value(campaign.name(), campaign.name());
    m_read->groupRenames.insert({heldCampaignName.toCaseFolded(), sFormer.toCaseFolded()}, {campaign.name(), sKey});
}
