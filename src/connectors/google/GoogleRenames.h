#pragma once

#include "clsAllCampaigns.h"
#include "clsKeywords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

// The rules by which a read of an AdWords account finds again the campaigns, ad groups and keywords
// the advertiser renamed or moved on the engine: a campaign or an ad group is known by its id (a
// name is only how the engine shows it), a keyword by the text its cell showed to an earlier version,
// or by being lost in one ad group and new in another. Each works on what a read found and on the
// collections it is given, and on nothing else.
namespace GoogleRenames {

// The renames a read found: campaigns by their former name (case folded) to the name shown now; ad
// groups by their campaign's former name and their own former key (both case folded) to the
// campaign they stand in now and the key they are shown under there (an ad group keeps its id when
// it is renamed or moved to another campaign).
struct Renames
{
    QHash<QString, QString> campaigns;
    QHash<std::pair<QString, QString>, std::pair<QString, QString>> groups;
};

// The keywords take the campaign and ad-group names the renames give, all at once (each re-keyed at
// its place, keeping its strategy): names swapped or renamed in a chain put no keyword under
// another's key. A keyword whose new key another keyword holds that was not renamed stays where it
// was; the result names the keywords that could take neither their new key nor their former one.
QList<const clsKeyword*> applyRenames(KeywordCollection& keywords, const Renames& renames);

// After a whole read: a keyword held before the read (the first nHeld; those after them are new)
// that the read did not return (its source 3 or 0, or 2 with its key, case folded, not in returned;
// nullptr: no read noted what it returned) and whose text the read found only as new in another ad
// group was moved there on the engine. The keyword held takes the new key (re-keyed at its own
// place) and the new one goes from the collection; the result holds each new one gone, whose values
// the caller merges into the keyword now under its key. A text that more than one held keyword
// lost, or that is new in more than one ad group, moves nothing.
QList<std::shared_ptr<clsKeyword>> followMovedKeywords(KeywordCollection& keywords, int nHeld,
                                                       const QSet<QString>* returned);

// The keyword held under its former text in an ad group (or under that text alone) takes the text
// the page shows, keeping its settings; nothing when neither is held or the new key is taken.
void adoptKeyword(KeywordCollection& keywords, const QString& sCampaign, const QString& sGroup, const QString& sFormer,
                  const QString& sKeyword);

// The campaign of an id (nullptr for none or an empty id).
const clsCampaign* campaignOfId(const CampaignCollection& campaigns, const QString& sId);

// The campaign held of a campaign read: the one held under the former name the read found for it
// (formerNames: name shown -> name held), else the one of its name unless that has another id,
// else the one of its id; nullptr when none.
const clsCampaign* heldCampaign(const CampaignCollection& held, const QHash<QString, QString>& formerNames,
                                const clsCampaign& campaign);

// The ad group held in before of an ad-group row of id sId shown under the key sKey (whose cell an
// earlier version read as the key sFormer): the one of its id, else the one of its former key, else
// the one of its key unless that one has another id; nullptr when none.
const GoogleAdGroup* heldGroup(const AdGroupCollection& before, const QString& sId,
                               const std::optional<QString>& sFormer, const QString& sKey);

// The same for an ad-group row of a campaign whose ad groups were held as before, where the other
// campaigns held are `held` (the campaign itself, when held there, is `self`, which is passed over):
// an ad group is the one its id names, in whatever campaign it stands now. The one of its id in
// before; else the one of its id in another campaign held (it was moved from there: *from names that
// campaign); else as heldGroup finds it in before by its names. *from is nullptr unless it moved.
const GoogleAdGroup* heldGroup(const AdGroupCollection& before, const CampaignCollection& held, const clsCampaign* self,
                               const QString& sId, const std::optional<QString>& sFormer, const QString& sKey,
                               const clsCampaign** from);

} // namespace GoogleRenames
