#include "GoogleKeywordRemoval.h"

#include "clsAllCampaigns.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The ad groups of keywords as numbers: equal for names equal without regard to case. Each distinct
// name is folded once; a name equal to the one before is known without a lookup (the keywords of
// an ad group stand together, as the engine lists them).
class AdGroups
{
public:
    qint64 of(const clsKeyword& oKeyword)
    {
        return (qint64(m_campaign.id(oKeyword.WebsiteID(), m_folded)) << 32) |
               qint64(m_group.id(oKeyword.ListingId(), m_folded));
    }

private:
    struct Names
    {
        QString last;
        int lastId = -1;
        QHash<QString, int> ids;

        int id(const QString& sName, QHash<QString, int>& folded)
        {
            if (lastId >= 0 && sName == last)
                return lastId;
            auto known = ids.constFind(sName);
            if (known == ids.cend()) {
                const QString f = sName.toCaseFolded();
                const auto found = folded.constFind(f);
                const int n = found != folded.cend() ? *found : int(folded.size());
                folded.insert(f, n);
                known = ids.insert(sName, n);
            }
            last = sName;
            lastId = *known;
            return lastId;
        }
    };

    Names m_campaign;
    Names m_group;
    QHash<QString, int> m_folded;
};

} // namespace

namespace GoogleKeywordRemoval {

Result mark(const KeywordCollection& colKeywords, const QStringList& keys, clsAllCampaigns* campaigns)
{
    // The keywords of the keys, once each, and what each of their ad groups loses.
    AdGroups groups;
    struct Found
    {
        const clsKeyword* oKeyword; // held by the collection
        qint64 group;
        int at; // its place in the collection
    };
    QList<Found> found;
    found.reserve(keys.size());
    struct Counts
    {
        int losing = 0;
        int holding = 0;
    };
    QHash<qint64, Counts> counts;
    for (const QString& key : keys) {
        if (const int at = colKeywords.indexOf(key)) {
            const clsKeyword* oKeyword = colKeywords.at(at).get();
            found.append({oKeyword, groups.of(*oKeyword), at});
        }
    }
    // In the collection's order; a keyword given twice (its key again, in any case) is removed once.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.at < b.at; });
    found.erase(std::unique(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.at == b.at; }),
                found.end());
    if (found.isEmpty())
        return {};
    for (const Found& f : std::as_const(found))
        ++counts[f.group].losing;

    // What each of those ad groups holds (the keywords of an ad group mostly stand together: the
    // ad group of the keyword before is known without a lookup).
    qint64 lastGroup = -1;
    Counts* last = nullptr;
    // The keywords lie apart on the heap, each with its texts in a block of its own: the entries
    // are asked for some places ahead, each keyword's record once its entry is there, the line of
    // its ad group's slots once the record is there, and the two texts once that is there.
    constexpr int entriesAhead = 16;
    constexpr int recordsAhead = 12;
    constexpr int slotsAhead = 8;
    constexpr int textsAhead = 4;
    const int count = colKeywords.Count();
    for (int i = 1; i <= count; ++i) {
        if (i + entriesAhead <= count)
            prefetchMemory(&colKeywords.at(i + entriesAhead));
        if (i + recordsAhead <= count)
            colKeywords.at(i + recordsAhead)->prefetchRecord();
        if (i + slotsAhead <= count) {
            const clsKeyword& k = *colKeywords.at(i + slotsAhead);
            k.prefetchFieldSlot(clsKeyword::Field::WebsiteID);
            k.prefetchFieldSlot(clsKeyword::Field::ListingId);
        }
        if (i + textsAhead <= count) {
            const clsKeyword& k = *colKeywords.at(i + textsAhead);
            k.field(clsKeyword::Field::WebsiteID).prefetch();
            k.field(clsKeyword::Field::ListingId).prefetch();
        }
        const qint64 group = groups.of(*colKeywords.at(i));
        if (group != lastGroup) {
            lastGroup = group;
            const auto it = counts.find(group);
            last = it != counts.end() ? &*it : nullptr;
        }
        if (last)
            ++last->holding;
    }
    for (const Counts& c : std::as_const(counts)) {
        if (c.holding <= c.losing)
            return {true, {}};
    }

    // Each ad group's row is looked up once.
    QHash<qint64, GoogleAdGroup*> rows;
    Result result;
    for (const Found& f : std::as_const(found)) {
        if (campaigns) {
            auto row = rows.find(f.group);
            if (row == rows.end()) {
                clsCampaign* campaign = campaigns->Campaigns().find(f.oKeyword->WebsiteID());
                row = rows.insert(f.group, campaign ? campaign->Groups().find(f.oKeyword->ListingId()) : nullptr);
            }
            if (*row)
                (*row)->bChanged = true;
        }
    }
    result.leaving.reserve(found.size());
    for (const Found& f : std::as_const(found))
        result.leaving.append(colKeywords.at(f.at));
    return result;
}

int take(KeywordCollection& colKeywords, const QList<std::shared_ptr<clsKeyword>>& leaving)
{
    // mark gave them in the collection's order: one pass meets them in turn. Any it did not meet
    // (the collection was reordered since) are looked for in a second pass.
    qsizetype next = 0;
    QSet<const clsKeyword*> missed;
    int taken = colKeywords.RemoveIf([&](const std::shared_ptr<clsKeyword>& oKeyword) {
        if (next == leaving.size() || leaving[next].get() != oKeyword.get())
            return false;
        ++next;
        return true;
    });
    if (next == leaving.size())
        return taken;
    for (qsizetype i = next; i < leaving.size(); ++i)
        missed.insert(leaving[i].get());
    taken += colKeywords.RemoveIf(
        [&](const std::shared_ptr<clsKeyword>& oKeyword) { return missed.remove(oKeyword.get()); });
    return taken;
}

} // namespace GoogleKeywordRemoval
