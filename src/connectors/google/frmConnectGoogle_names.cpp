#include "frmConnectGoogle.h"

#include "EngineName.h"

// Campaigns, ad groups and keywords renamed or moved on the engine: a read finds them again under
// their new names and places, in its own copy of the campaigns and the keywords, so what the owner
// held of them (an ad group's changed mark, a keyword's strategy) goes with them when the read is
// applied at its end.

namespace {

// The keywords of a campaign (sGroup null) or of an ad group of the campaign sCampaign held under a
// former name take the name the page shows, and are held under their new place.
void renameInKeywords(KeywordCollection& keywords, const QString& sCampaign, const QString* sGroup,
                      const QString& sFormer, const QString& sName)
{
    for (int i = 1; i <= keywords.Count(); ++i) {
        clsKeyword* k = keywords.at(i).get();
        if (!k)
            continue;
        const QString campaign = k->WebsiteID();
        const QString group = k->ListingId();
        if (!sGroup && campaign.compare(sFormer, Qt::CaseInsensitive) == 0)
            k->setWebsiteID(sName);
        else if (sGroup && campaign.compare(sCampaign, Qt::CaseInsensitive) == 0 &&
                 group.compare(sFormer, Qt::CaseInsensitive) == 0)
            k->setListingId(sName);
        else
            continue;
        const QString held = keywords.keyAt(i);
        const KeywordCollection::Key key(clsKeywords::placeHead(k->WebsiteID(), k->ListingId()), k->Keyword());
        if (held != key.text() && clsKeywords::isPlacedKey(held) && !keywords.rekey(held, key)) {
            k->setWebsiteID(campaign); // the new place is taken: the keyword stays where it was
            k->setListingId(group);
        }
    }
}

} // namespace

void frmConnectGoogle::adoptKeyword(const QString& sCampaign, const QString& sGroup, const QString& sFormer,
                                    const QString& sKeyword)
{
    KeywordCollection& keywords = downloadTarget();
    const KeywordCollection::Key key(clsKeywords::placeHead(sCampaign, sGroup), sKeyword);
    for (const QString& former : {clsKeywords::googleKey(sCampaign, sGroup, sFormer), sFormer}) {
        if (keywords.rekey(former, key)) {
            (*keywords.find(key))->setKeyword(sKeyword);
            return;
        }
        if (keywords.Exists(former) || keywords.Exists(key))
            return;
    }
}

QString frmConnectGoogle::campaignName(CampaignCollection& campaigns, const QString& sId,
                                       const std::optional<QString>& sFormer, const QString& sName)
{
    if (!m_AllCampaigns)
        return sName;
    CampaignCollection& held = m_AllCampaigns->Campaigns();
    // The campaign held under another name: the one a former reading of the cell named, or the one
    // of the same id (renamed on the engine), when no campaign is held under the name shown.
    std::optional<QString> former = sFormer;
    if (!former && !sId.isEmpty() && !held.find(sName)) {
        for (int i = 1; i <= held.Count(); ++i) {
            if (held.at(i).ID() == sId) {
                former = held.keyAt(i);
                break;
            }
        }
    }
    if (!former)
        return sName;
    // An update reads into the owner's list: a campaign held under the former name keeps it (its
    // keywords are held under it) until a read renames them together.
    if (&campaigns == &held)
        return held.find(*former) && !held.find(sName) ? *former : sName;
    // A read fills a list of its own, which replaces the owner's at the run's end: the campaign held
    // under the former name is noted (its ad groups are found again), and the read's keywords take
    // the name the page shows, so they are found again too.
    if (m_read && held.find(*former) && !held.find(sName)) {
        m_read->formerNames.insert(sName, *former);
        renameInKeywords(downloadTarget(), QString(), nullptr, *former, sName);
    }
    return sName;
}

void frmConnectGoogle::followMovedKeywords(int nHeld)
{
    KeywordCollection& keywords = downloadTarget();
    if (keywords.Count() <= nHeld)
        return; // nothing new
    // By text (any letter case): the place of the one keyword of that text, or -1 for several.
    const auto note = [](QHash<QString, int>& places, const clsKeyword& k, int at) {
        const QString text = k.Keyword().toCaseFolded();
        if (const auto it = places.find(text); it != places.end())
            *it = -1;
        else
            places.insert(text, at);
    };
    QHash<QString, int> found;
    for (int i = nHeld + 1; i <= keywords.Count(); ++i) {
        if (const clsKeyword* k = keywords.at(i).get(); k && k->source() == 2 && !k->Keyword().isEmpty())
            note(found, *k, i);
    }
    QHash<QString, int> dropped;
    for (int i = 1; i <= nHeld; ++i) {
        const clsKeyword* k = keywords.at(i).get();
        // Not returned by this read, and placed: a keyword added here and not yet posted (1) stays.
        if (k && (k->source() == 3 || k->source() == 0) && !k->WebsiteID().isEmpty() &&
            found.contains(k->Keyword().toCaseFolded()))
            note(dropped, *k, i);
    }
    QList<std::pair<int, int>> moves; // (new place, held place)
    for (auto it = dropped.cbegin(); it != dropped.cend(); ++it) {
        const int at = found.value(it.key(), -1);
        if (it.value() > 0 && at > 0)
            moves.append({at, it.value()});
    }
    // From the last new place, so the places still to come do not move.
    std::sort(moves.begin(), moves.end(), std::greater<>());
    const QString engine = EngineName();
    for (const auto& [at, heldAt] : moves) {
        const std::shared_ptr<clsKeyword> read = keywords.at(at);
        const KeywordCollection::Key key = keywords.keyPartsAt(at);
        const KeywordCollection::Key former = keywords.keyPartsAt(heldAt);
        keywords.Remove(at);
        if (!keywords.rekey(former, key)) {
            keywords.Add(read, key, at <= keywords.Count() ? at : 0);
            continue;
        }
        // The owner's keyword follows at the merge (the copy's keyword was held under another key).
        scraper().AddKeywordValues(read, keywords, engine);
    }
}

const clsCampaign* frmConnectGoogle::heldCampaign(const clsCampaign& campaign) const
{
    if (!m_AllCampaigns)
        return nullptr;
    const CampaignCollection& held = m_AllCampaigns->Campaigns();
    if (m_read) {
        if (const auto former = m_read->formerNames.constFind(campaign.name()); former != m_read->formerNames.cend())
            return held.find(*former);
    }
    const clsCampaign* named = held.find(campaign.name());
    if (named && (named->ID().isEmpty() || campaign.ID().isEmpty() || named->ID() == campaign.ID()))
        return named;
    for (int i = 1; i <= held.Count(); ++i) {
        if (!campaign.ID().isEmpty() && held.at(i).ID() == campaign.ID())
            return &held.at(i);
    }
    return nullptr; // a campaign of that name held was another one
}

const GoogleAdGroup* frmConnectGoogle::groupOfId(const AdGroupCollection& before, const QString& sId,
                                                 const QStringList& keys)
{
    if (sId.isEmpty())
        return nullptr;
    for (int i = 1; i <= before.Count(); ++i) {
        const GoogleAdGroup& group = before.at(i);
        if (group.sId != sId)
            continue;
        const QString name = before.keyAt(i);
        const bool shown = std::any_of(keys.begin(), keys.end(), [&name](const QString& key) {
            return key.compare(name, Qt::CaseInsensitive) == 0;
        });
        return shown ? nullptr : &group;
    }
    return nullptr;
}

const GoogleAdGroup* frmConnectGoogle::adoptGroup(const AdGroupCollection& before, const clsCampaign& campaign,
                                                  const QString& sFormer, const QString& sKey)
{
    const GoogleAdGroup* held = before.find(sFormer);
    if (held && !before.find(sKey))
        renameInKeywords(downloadTarget(), campaign.name(), &sKey, sFormer, sKey);
    return held;
}
