#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <deque>

// What one keyword did in one statistics period. The pages derive the click-through rate, the
// average cost per click, the conversion rate and the cost per conversion from these.
struct SimGoogleStats
{
    qint64 clicks = 0;
    qint64 impressions = 0;
    double cost = 0;
    double position = 0; // average position, 0 when never shown
    qint64 conversions = 0;

    SimGoogleStats& operator+=(const SimGoogleStats& other);
};

// One keyword of an ad group as the engine holds it. A text beginning with "-" is a negative
// keyword: it has no bid, URL or statistics of its own.
struct SimGoogleKeyword
{
    QString text;
    QString bid{}; // "" for the ad group's default bid
    QString url{}; // "" for the ad group's default URL
    bool paused = false;
    // By period token ("today", "last7days", ...); a period not held shows no traffic.
    QMap<QString, SimGoogleStats> stats{};
    // How many of the last three statistics cells (average position, conversion rate, cost per
    // conversion) the keyword's row shows: 3 all, 0 none. Fewer make a row with missing cells.
    int trailingCells = 3;

    bool isNegative() const { return text.startsWith(QLatin1Char('-')); }
    // Fills every period from one day's figures (today as given, the longer periods as so many
    // days of it).
    void setDailyStats(const SimGoogleStats& day);
};

struct SimGoogleAdGroup
{
    QString id;
    QString name;
    QString defaultBid; // "0.50"
    QString defaultUrl;
    std::deque<SimGoogleKeyword> keywords{};

    // Adds a keyword (bid and URL "" for the group's defaults). The reference stays valid until
    // the group's list is replaced by an edit post.
    SimGoogleKeyword& addKeyword(const QString& text, const QString& bid = QString(), const QString& url = QString());
    SimGoogleKeyword* keyword(const QString& text); // any letter case; nullptr when missing
    QString bidOf(const SimGoogleKeyword& k) const { return k.bid.isEmpty() ? defaultBid : k.bid; }
    QString urlOf(const SimGoogleKeyword& k) const { return k.url.isEmpty() ? defaultUrl : k.url; }
    // The sums of a period over the group's keywords (the position left 0).
    SimGoogleStats totals(const QString& period) const;
};

struct SimGoogleCampaign
{
    QString id;
    QString name;
    double budget = 0; // per day
    // The cost a period shows when given here; otherwise the sum of its keywords' cost.
    QMap<QString, double> cost{};
    std::deque<SimGoogleAdGroup> groups{};

    SimGoogleAdGroup& addGroup(const QString& id, const QString& name, const QString& defaultBid,
                               const QString& defaultUrl);
    // The totals of a period over every keyword of the campaign (cost as above).
    SimGoogleStats totals(const QString& period) const;
};

// The advertiser's AdWords account as the simulated site holds it: campaigns with their ad groups
// and keywords, and how the keyword tables are drawn. References returned by the add functions
// stay valid while the account lives (an edit post replaces only a group's keyword list).
class SimGoogleAccount
{
public:
    std::deque<SimGoogleCampaign> campaigns;
    // The keyword table shows the bid column and the URL column.
    bool bidColumn = true;
    bool urlColumn = true;

    SimGoogleCampaign& addCampaign(const QString& id, const QString& name, double budget);
    SimGoogleCampaign* campaign(const QString& id);
    // The ad group of that id in the campaign of that id (nullptr when either is missing).
    SimGoogleAdGroup* group(const QString& campaignId, const QString& groupId);
    SimGoogleCampaign* campaignOfGroup(const QString& groupId);

    // What an advertiser does on the site between two visits of the program: renames a campaign or
    // an ad group (its id stays), or moves a keyword (any letter case) with its bid, URL and
    // statistics from one ad group to another (both by id, any campaign). False when the campaign,
    // an ad group or the keyword is missing. A move invalidates references to the keywords of both
    // ad groups.
    bool renameCampaign(const QString& campaignId, const QString& name);
    bool renameGroup(const QString& groupId, const QString& name);
    bool moveKeyword(const QString& text, const QString& fromGroupId, const QString& toGroupId);
    // Moves an ad group (by id, with its keywords, its id kept) to the end of another campaign (by
    // id). False when the ad group or the campaign is missing. A move invalidates references to the
    // ad groups of both campaigns.
    bool moveGroup(const QString& groupId, const QString& toCampaignId);

    // The period tokens the site knows, in the order of its period menu.
    static const QStringList& periods();
    // The token itself when the site knows it (any case), else "today".
    static QString period(const QString& token);

    // The demo's account: campaigns "Brand Terms" and "Spring Sale" with a few ad groups, paused
    // and negative keywords, statistics in every period.
    void fillDemo();
};
