#include "GoogleRenames.h"

#include <algorithm>
#include <functional>

namespace GoogleRenames {

QList<const clsKeyword*> applyRenames(KeywordCollection& keywords, const Renames& renames)
{
    QList<const clsKeyword*> stuck;
    if (renames.campaigns.isEmpty() && renames.groups.isEmpty())
        return stuck;
    struct Move
    {
        KeywordCollection::Key from;
        KeywordCollection::Key aside;
        KeywordCollection::Key to;
        clsKeyword* keyword;
        QString campaign;
        QString group;
    };
    QList<Move> moves;
    for (int i = 1; i <= keywords.Count(); ++i) {
        clsKeyword* k = keywords.at(i).get();
        if (!k)
            continue;
        const QString campaign = k->WebsiteID();
        const QString group = k->ListingId();
        const QString folded = campaign.toCaseFolded();
        // An ad group renamed or moved takes its keywords where it stands now; the others follow
        // their campaign's name.
        const auto moved = renames.groups.constFind({folded, group.toCaseFolded()});
        const bool groupMoved = moved != renames.groups.cend();
        const QString newCampaign = groupMoved ? moved->first : renames.campaigns.value(folded, campaign);
        const QString newGroup = groupMoved ? moved->second : group;
        if (newCampaign == campaign && newGroup == group)
            continue;
        k->setWebsiteID(newCampaign);
        k->setListingId(newGroup);
        const KeywordCollection::Key& held = keywords.keyPartsAt(i);
        if (!clsKeywords::isPlacedKey(held.text()))
            continue; // held under its text alone: the read places it
        const KeywordCollection::Key aside(QChar(0x1c) + QString::number(moves.size()) + QChar(0x1c), k->Keyword());
        moves.append({held, aside, KeywordCollection::Key(clsKeywords::placeHead(newCampaign, newGroup), k->Keyword()),
                      k, campaign, group});
    }
    // Every keyword renamed is first put aside, then put at its new place: names swapped or renamed
    // in a chain put no keyword under another's key.
    for (Move& move : moves) {
        if (!keywords.rekey(move.from, move.aside))
            move.aside = move.from;
    }
    for (const Move& move : moves) {
        if (keywords.rekey(move.aside, move.to))
            continue;
        // The new place is taken by a keyword the engine did not rename: this one stays where it was.
        move.keyword->setWebsiteID(move.campaign);
        move.keyword->setListingId(move.group);
        if (!keywords.rekey(move.aside, move.from))
            stuck.append(move.keyword);
    }
    return stuck;
}

QList<std::shared_ptr<clsKeyword>> followMovedKeywords(KeywordCollection& keywords, int nHeld,
                                                       const QSet<QString>* returned)
{
    QList<std::shared_ptr<clsKeyword>> merged;
    if (keywords.Count() <= nHeld)
        return merged; // nothing new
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
        // One an earlier read returned (2: the update after it read it back) and this one did not
        // is known from before too.
        const bool earlier =
            k && (k->source() == 3 || k->source() == 0 ||
                  (k->source() == 2 && returned && !returned->contains(keywords.keyAt(i).toCaseFolded())));
        if (earlier && !k->WebsiteID().isEmpty() && found.contains(k->Keyword().toCaseFolded()))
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
    for (const auto& [at, heldAt] : moves) {
        const std::shared_ptr<clsKeyword> read = keywords.at(at);
        const KeywordCollection::Key key = keywords.keyPartsAt(at);
        const KeywordCollection::Key former = keywords.keyPartsAt(heldAt);
        keywords.Remove(at);
        if (!keywords.rekey(former, key)) {
            keywords.Add(read, key, at <= keywords.Count() ? at : 0);
            continue;
        }
        merged.append(read);
    }
    return merged;
}

void adoptKeyword(KeywordCollection& keywords, const QString& sCampaign, const QString& sGroup, const QString& sFormer,
                  const QString& sKeyword)
{
    const KeywordCollection::Key key(clsKeywords::placeHead(sCampaign, sGroup), sKeyword);
    for (const QString& former :
         {clsKeywords::googleKey(sCampaign, sGroup, sFormer), clsKeywords::googleKey(QString(), QString(), sFormer)}) {
        if (keywords.rekey(former, key)) {
            (*keywords.find(key))->setKeyword(sKeyword);
            return;
        }
        if (keywords.Exists(former) || keywords.Exists(key))
            return;
    }
}

const clsCampaign* campaignOfId(const CampaignCollection& campaigns, const QString& sId)
{
    if (sId.isEmpty())
        return nullptr;
    // By place, so that what is returned lies in the collection (items() gives copies).
    for (int i = 1; i <= campaigns.Count(); ++i) {
        if (campaigns.at(i).ID() == sId)
            return &campaigns.at(i);
    }
    return nullptr;
}

const clsCampaign* heldCampaign(const CampaignCollection& held, const QHash<QString, QString>& formerNames,
                                const clsCampaign& campaign)
{
    if (const auto former = formerNames.constFind(campaign.name()); former != formerNames.cend())
        return held.find(*former);
    const clsCampaign* named = held.find(campaign.name());
    if (named && (named->ID().isEmpty() || campaign.ID().isEmpty() || named->ID() == campaign.ID()))
        return named;
    for (int i = 1; i <= held.Count(); ++i) {
        if (!campaign.ID().isEmpty() && held.at(i).ID() == campaign.ID())
            return &held.at(i);
    }
    return nullptr; // a campaign of that name held was another one
}

const GoogleAdGroup* heldGroup(const AdGroupCollection& before, const QString& sId,
                               const std::optional<QString>& sFormer, const QString& sKey)
{
    if (!sId.isEmpty()) {
        if (const GoogleAdGroup* named = before.find(sKey); named && named->sId == sId)
            return named;
        for (int i = 1; i <= before.Count(); ++i) {
            if (before.at(i).sId == sId)
                return &before.at(i);
        }
    }
    if (sFormer) {
        if (const GoogleAdGroup* named = before.find(*sFormer))
            return named;
    }
    const GoogleAdGroup* named = before.find(sKey);
    // Under its name, unless the engine's ids tell it is another ad group.
    return named && (named->sId.isEmpty() || sId.isEmpty() || named->sId == sId) ? named : nullptr;
}

const GoogleAdGroup* heldGroup(const AdGroupCollection& before, const CampaignCollection& held, const clsCampaign* self,
                               const QString& sId, const std::optional<QString>& sFormer, const QString& sKey,
                               const clsCampaign** from)
{
    *from = nullptr;
    if (!sId.isEmpty()) {
        for (int i = 1; i <= before.Count(); ++i) {
            if (before.at(i).sId == sId)
                return &before.at(i);
        }
        // By place, so that what is returned lies in the collections (items() gives copies).
        for (int c = 1; c <= held.Count(); ++c) {
            const clsCampaign& other = held.at(c);
            if (&other == self)
                continue;
            for (int i = 1; i <= other.Groups().Count(); ++i) {
                if (other.Groups().at(i).sId == sId) {
                    *from = &other;
                    return &other.Groups().at(i);
                }
            }
        }
    }
    return heldGroup(before, sId, sFormer, sKey);
}

} // namespace GoogleRenames
