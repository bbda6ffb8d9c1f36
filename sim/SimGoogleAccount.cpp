/*
 * Keeps an advertiser's account in memory: campaigns own ad groups, ad groups own keywords, and
 * the traffic figures sit at the keywords and are summed upward on request. Lookups by id scan the
 * lists and stop at the first match, so an id used twice would hide the later entry; adding does
 * not check for one. Appending to the deques leaves references to earlier elements valid, while
 * the move functions also erase and so break them. Figures are filed under the exact tokens of
 * periods(), the spelling the sums need.
 */
#include "SimGoogleAccount.h"

#include <QHash>

namespace {

// How many days of traffic each period holds.
double daysIn(const QString& period)
{
    // Needs an entry for each token of periods(): one left out falls to the default below and gets
    // a single day's traffic.
    static const QHash<QString, double> days = {
        {QStringLiteral("today"), 1},      {QStringLiteral("yesterday"), 1.25},     {QStringLiteral("last7days"), 7.5},
        {QStringLiteral("lastweek"), 7},   {QStringLiteral("lastbusinessweek"), 5}, {QStringLiteral("thismonth"), 14},
        {QStringLiteral("lastmonth"), 30}, {QStringLiteral("alltime"), 120}};
    return days.value(period, 1);
}

} // namespace

void SimGoogleKeyword::setDailyStats(const SimGoogleStats& day)
{
    for (const QString& period : SimGoogleAccount::periods()) {
        const double n = daysIn(period);
        // Counts are cut to whole numbers, not rounded, while the cost keeps its fraction: 9
        // clicks, 143 impressions and a cost of 3.96 become 11, 178 and 4.95 for yesterday (factor
        // 1.25). The position is an average, so it does not grow with the days.
        stats.insert(period, SimGoogleStats{qint64(double(day.clicks) * n), qint64(double(day.impressions) * n),
                                            day.cost * n, day.position, qint64(double(day.conversions) * n)});
    }
}

SimGoogleKeyword& SimGoogleAdGroup::addKeyword(const QString& text, const QString& bid, const QString& url)
{
    keywords.push_back(SimGoogleKeyword{text, bid, url});
    return keywords.back();
}

SimGoogleKeyword* SimGoogleAdGroup::keyword(const QString& text)
{
    // Negative keywords are stored with their dash, so "free" does not find "-free". When a text
    // occurs twice, the earlier one in the list is returned.
    for (SimGoogleKeyword& k : keywords) {
        if (k.text.compare(text, Qt::CaseInsensitive) == 0)
            return &k;
    }
    return nullptr;
}

SimGoogleAdGroup& SimGoogleCampaign::addGroup(const QString& id, const QString& name, const QString& defaultBid,
                                              const QString& defaultUrl)
{
    groups.push_back(SimGoogleAdGroup{id, name, defaultBid, defaultUrl});
    return groups.back();
}

// Leaves the position alone, since averages cannot be added up; a sum started from a default value
// therefore keeps 0 there.
SimGoogleStats& SimGoogleStats::operator+=(const SimGoogleStats& other)
{
    clicks += other.clicks;
    impressions += other.impressions;
    cost += other.cost;
    conversions += other.conversions;
    return *this;
}

SimGoogleStats SimGoogleAdGroup::totals(const QString& period) const
{
    SimGoogleStats sum;
    // A keyword without figures for the period adds zeros. Paused keywords are not skipped:
    // whatever figures they hold count.
    for (const SimGoogleKeyword& k : keywords)
        sum += k.stats.value(period);
    return sum;
}

SimGoogleStats SimGoogleCampaign::totals(const QString& period) const
{
    SimGoogleStats sum;
    for (const SimGoogleAdGroup& g : groups)
        sum += g.totals(period);
    // Testing for the entry, not for an amount above 0, lets a stored cost of 0 count too. Only
    // the cost is replaced, so it can differ from the sum of the ad groups' own totals.
    if (cost.contains(period))
        sum.cost = cost.value(period);
    return sum;
}

SimGoogleCampaign& SimGoogleAccount::addCampaign(const QString& id, const QString& name, double budget)
{
    campaigns.push_back(SimGoogleCampaign{id, name, budget});
    return campaigns.back();
}

SimGoogleCampaign* SimGoogleAccount::campaign(const QString& id)
{
    for (SimGoogleCampaign& c : campaigns) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

SimGoogleAdGroup* SimGoogleAccount::group(const QString& campaignId, const QString& groupId)
{
    SimGoogleCampaign* c = campaign(campaignId);
    if (!c)
        return nullptr;
    for (SimGoogleAdGroup& g : c->groups) {
        if (g.id == groupId)
            return &g;
    }
    return nullptr;
}

bool SimGoogleAccount::renameCampaign(const QString& campaignId, const QString& name)
{
    SimGoogleCampaign* c = campaign(campaignId);
    if (!c)
        return false;
    c->name = name;
    return true;
}

bool SimGoogleAccount::renameGroup(const QString& groupId, const QString& name)
{
    SimGoogleCampaign* c = campaignOfGroup(groupId);
    // The owning campaign is looked up first because group() searches only inside one campaign; an
    // unknown ad group ends as nullptr here.
    SimGoogleAdGroup* g = c ? group(c->id, groupId) : nullptr;
    if (!g)
        return false;
    g->name = name;
    return true;
}

bool SimGoogleAccount::moveKeyword(const QString& text, const QString& fromGroupId, const QString& toGroupId)
{
    SimGoogleCampaign* fromCampaign = campaignOfGroup(fromGroupId);
    SimGoogleCampaign* toCampaign = campaignOfGroup(toGroupId);
    SimGoogleAdGroup* from = fromCampaign ? group(fromCampaign->id, fromGroupId) : nullptr;
    SimGoogleAdGroup* to = toCampaign ? group(toCampaign->id, toGroupId) : nullptr;
    if (!from || !to)
        return false;
    for (auto it = from->keywords.begin(); it != from->keywords.end(); ++it) {
        if (it->text.compare(text, Qt::CaseInsensitive) != 0)
            continue;
        // Copied before the erase, which destroys the source element. The target is not searched
        // for the same text, so it can hold it twice afterwards.
        to->keywords.push_back(*it);
        from->keywords.erase(it);
        return true;
    }
    return false;
}

bool SimGoogleAccount::moveGroup(const QString& groupId, const QString& toCampaignId)
{
    SimGoogleCampaign* from = campaignOfGroup(groupId);
    SimGoogleCampaign* to = campaign(toCampaignId);
    if (!from || !to)
        return false;
    for (auto it = from->groups.begin(); it != from->groups.end(); ++it) {
        if (it->id != groupId)
            continue;
        // Taken out into a local first, so that no iterator is used after push_back has changed a
        // list. With the ad group's own campaign as the target this still works and puts it last.
        SimGoogleAdGroup moved = std::move(*it);
        from->groups.erase(it);
        to->groups.push_back(std::move(moved));
        return true;
    }
    return false;
}

SimGoogleCampaign* SimGoogleAccount::campaignOfGroup(const QString& groupId)
{
    for (SimGoogleCampaign& c : campaigns) {
        for (const SimGoogleAdGroup& g : c.groups) {
            if (g.id == groupId)
                return &c;
        }
    }
    return nullptr;
}

const QStringList& SimGoogleAccount::periods()
{
    static const QStringList tokens = {
        QStringLiteral("today"),     QStringLiteral("yesterday"),        QStringLiteral("last7days"),
        QStringLiteral("lastweek"),  QStringLiteral("lastbusinessweek"), QStringLiteral("thismonth"),
        QStringLiteral("lastmonth"), QStringLiteral("alltime")};
    return tokens;
}

QString SimGoogleAccount::period(const QString& token)
{
    for (const QString& p : periods()) {
        // Returns the list's spelling, not the caller's, because the statistics maps compare keys
        // by case: "Last7Days" becomes "last7days".
        if (p.compare(token, Qt::CaseInsensitive) == 0)
            return p;
    }
    return QStringLiteral("today");
}

void SimGoogleAccount::fillDemo()
{
    // Makes a repeated call rebuild the same campaigns instead of doubling them. References into
    // the old account are invalid from here on; the column switches keep their state.
    campaigns.clear();
    const QString site = QStringLiteral("http://www.quorlen-demo.example/");
    int n = 0;
    // A day's traffic that differs from keyword to keyword.
    auto traffic = [&n](SimGoogleKeyword& k, double bid) {
        ++n;
        // Gives 2 to 12 clicks, always below the 90 or more impressions and never below the 0 to 2
        // conversions, so the derived rates stay plausible. The first keyword (n = 1) gets 2 + 7 =
        // 9 clicks, and at a bid of 0.55 a cost of 9 * 0.55 * 0.8 = 3.96.
        const qint64 clicks = 2 + (n * 7) % 11;
        k.setDailyStats(SimGoogleStats{clicks, 90 + (n * 53) % 400, double(clicks) * bid * 0.8, 1.2 + (n % 6) * 0.7,
                                       qint64(n % 3)});
    };
    // Ids that are prefixes of others, as the engine's own are.
    SimGoogleCampaign& brand = addCampaign(QStringLiteral("11"), QStringLiteral("Brand Terms"), 25);
    SimGoogleAdGroup& names =
        brand.addGroup(QStringLiteral("21"), QStringLiteral("Brand Names"), QStringLiteral("0.40"), site);
    traffic(names.addKeyword(QStringLiteral("quorlen shop"), QStringLiteral("0.55")), 0.55);
    // The bid handed to traffic() only sets the cost; for a keyword without its own bid it has to
    // repeat the group's default, here 0.40.
    traffic(names.addKeyword(QStringLiteral("quorlen store")), 0.40);
    traffic(names.addKeyword(QStringLiteral("quorlen online"), QStringLiteral("0.45"), site + QStringLiteral("online")),
            0.45);
    // Gets no traffic, so it holds no statistics and does not advance n for the keywords after it.
    SimGoogleKeyword& outlet = names.addKeyword(QStringLiteral("quorlen outlet"), QStringLiteral("0.35"));
    outlet.paused = true;
    names.addKeyword(QStringLiteral("-free"));
    SimGoogleAdGroup& typos =
        brand.addGroup(QStringLiteral("210"), QStringLiteral("Misspellings"), QStringLiteral("0.20"), site);
    traffic(typos.addKeyword(QStringLiteral("qorlen shop")), 0.20);
    traffic(typos.addKeyword(QStringLiteral("quorlen shopp"), QStringLiteral("0.15")), 0.15);

    SimGoogleCampaign& spring = addCampaign(QStringLiteral("110"), QStringLiteral("Spring Sale"), 40);
    const QString garden = site + QStringLiteral("garden/");
    SimGoogleAdGroup& furniture =
        spring.addGroup(QStringLiteral("2101"), QStringLiteral("Garden Furniture"), QStringLiteral("0.65"), garden);
    traffic(furniture.addKeyword(QStringLiteral("garden chairs"), QStringLiteral("0.80")), 0.80);
    traffic(furniture.addKeyword(QStringLiteral("patio table")), 0.65);
    traffic(furniture.addKeyword(QStringLiteral("teak bench"), QStringLiteral("1.10"), garden + QStringLiteral("teak")),
            1.10);
    SimGoogleAdGroup& lights = spring.addGroup(QStringLiteral("211"), QStringLiteral("Outdoor Lighting"),
                                               QStringLiteral("0.50"), garden + QStringLiteral("lights"));
    traffic(lights.addKeyword(QStringLiteral("solar lights"), QStringLiteral("0.70")), 0.70);
    traffic(lights.addKeyword(QStringLiteral("garden lanterns")), 0.50);
    lights.addKeyword(QStringLiteral("-cheap"));
}
