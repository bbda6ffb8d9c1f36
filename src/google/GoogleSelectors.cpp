/*
 * Turns an account's campaigns into the entries of the two selectors and works out what a chosen
 * entry stands for. The period functions share one fixed list, in which a position serves as the
 * selector's index. The group functions walk campaigns and their ad groups, both counted from 1,
 * and carry a choice as a CampaignGroupChoice made in groupItems() and tested in balanceText(). No
 * state is kept here besides constants; choosePeriod() and keepChangedMarks() change the campaigns
 * passed to them.
 */
#include "GoogleSelectors.h"

#include "NumberText.h"
#include "clsAllCampaigns.h"
#include "google/GoogleKeywordText.h"

#include <algorithm>

namespace {

const QString separator = QStringLiteral(" -- ");

} // namespace

namespace GoogleSelectors {

const QStringList& periods()
{
    static const QStringList list{QStringLiteral("today"),
                                  QStringLiteral("yesterday"),
                                  QStringLiteral("last 7 days"),
                                  QStringLiteral("last week(Mon-Sun)"),
                                  QStringLiteral("last business week(Mon-Fri)"),
                                  QStringLiteral("this month"),
                                  QStringLiteral("last month"),
                                  QStringLiteral("all time")};
    return list;
}

// The whole text must match: "Last 7 Days" gives 2, but "last week" gives -1 because the entry is
// "last week(Mon-Sun)".
int periodIndex(const QString& sPeriod)
{
    const QStringList& list = periods();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].compare(sPeriod, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A known period is left as it is written, letter case included; only an empty or unknown one is
// overwritten.
int choosePeriod(clsAllCampaigns& oCampaigns)
{
    const int index = oCampaigns.TimePeriod().isEmpty() ? -1 : periodIndex(oCampaigns.TimePeriod());
    if (index >= 0)
        return index;
    oCampaigns.setTimePeriod(periods().first());
    return 0;
}

QList<GroupItem> groupItems(const clsAllCampaigns& oCampaigns)
{
    QList<GroupItem> items;
    const QString& sEngine = oCampaigns.Engine();
    const CampaignCollection& campaigns = oCampaigns.Campaigns();
    for (int c = 1; c <= campaigns.Count(); ++c) {
        const clsCampaign& oCampaign = campaigns.at(c);
        const QString campaign = GoogleKeywordText::displayName(sEngine, oCampaign.name());
        const AdGroupCollection& groups = oCampaign.Groups();
        for (int g = 1; g <= groups.Count(); ++g) {
            const QString& group = groups.at(g).sName;
            // The joined texts can coincide: campaign "A -- B" with group "C" reads like campaign
            // "A" with group "B -- C". The choice keeps the stored names apart.
            items.append({campaign + separator + GoogleKeywordText::displayName(sEngine, group),
                          oCampaign.name() + separator + group, CampaignGroupChoice::group(oCampaign.name(), group)});
        }
    }
    // Stable, so items with equal texts keep the order of the campaigns.
    std::stable_sort(items.begin(), items.end(), [](const GroupItem& a, const GroupItem& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
    // Added after the sort, so its place at the top does not depend on how it compares.
    items.prepend({allGroups, allGroups, CampaignGroupChoice::everyGroup()});
    return items;
}

// Does not check that the group exists. The leading blank counts: "ALL" without it is taken for a
// group.
bool isGroup(const QString& sSelected)
{
    return !sSelected.isEmpty() && sSelected.compare(allGroups, Qt::CaseInsensitive) != 0;
}

std::optional<QString> balanceText(const clsAllCampaigns& oCampaigns, const CampaignGroupChoice& selected)
{
    if (selected.bAll)
        return QString();
    std::optional<QString> text;
    const CampaignCollection& campaigns = oCampaigns.Campaigns();
    for (int c = 1; c <= campaigns.Count(); ++c) {
        const clsCampaign& oCampaign = campaigns.at(c);
        const AdGroupCollection& groups = oCampaign.Groups();
        for (int g = 1; g <= groups.Count(); ++g) {
            if (!selected.admits(oCampaign.name(), groups.at(g).sName))
                continue;
            const QString budget = NumberText::plainText(oCampaign.Budget());
            const QString cost = NumberText::plainText(oCampaign.Cost());
            text = QStringLiteral("Budget: ") + budget + QStringLiteral(", Cost: ") + cost;
            // The long labels take 16 characters, which leaves 8 for both numbers. 1000 and 123.45
            // make 26, so the text becomes "B: 1000, C: 123.45".
            if (text->size() > 24)
                text = QStringLiteral("B: ") + budget + QStringLiteral(", C: ") + cost;
        }
    }
    return text;
}

void keepChangedMarks(const clsAllCampaigns& oBefore, clsAllCampaigns& oAfter)
{
    oAfter.keepChangedMarks(oBefore.Campaigns());
}

} // namespace GoogleSelectors
