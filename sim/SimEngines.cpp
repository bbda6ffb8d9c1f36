#include "SimEngines.h"

#include "AhhaParty.h"
#include "BrainFoxParty.h"
#include "EpilotParty.h"
#include "EspottingParty.h"
#include "FindWhatParty.h"
#include "GoogleParty.h"
#include "KanoodleParty.h"
#include "LycosParty.h"
#include "MarketParty.h"
#include "SearchFeedParty.h"
#include "SevenSearchParty.h"
#include "SprinksParty.h"
#include "XuppaParty.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QUrl>

#include <algorithm>

SimEngineModel& SimEngines::model(const QString& engineName)
{
    std::unique_ptr<SimEngineModel>& m = m_models[engineName.toCaseFolded()];
    if (!m)
        m = std::make_unique<SimEngineModel>(engineName);
    return *m;
}

void SimEngines::install(SimServer& server, const QString& engineName, const PartyFactory& factory)
{
    std::unique_ptr<SimEngineParty> party = factory(model(engineName));
    party->install(server);
    m_parties.push_back(std::move(party));
}

// The engines the connectors speak to. Each connector's engine enters its party here, one line
// each: install(server, "Espotting", [](SimEngineModel& m) { return std::make_unique<EspottingParty>(m); });
void SimEngines::installAll(SimServer& server)
{
    install(server, QStringLiteral("Kanoodle.com"),
            [](SimEngineModel& m) { return std::make_unique<KanoodleParty>(m); });
    install(server, QStringLiteral("SearchFeed"),
            [](SimEngineModel& m) { return std::make_unique<SearchFeedParty>(m); });
    install(server, QStringLiteral("7Search"),
            [this](SimEngineModel& m) { return std::make_unique<SevenSearchParty>(m, m_dataFile); });
    install(server, QStringLiteral("Sprinks.com"),
            [this](SimEngineModel& m) { return std::make_unique<SprinksParty>(m, m_dataFile); });
    install(server, QStringLiteral("Xuppa(Bay9)"),
            [this](SimEngineModel& m) { return std::make_unique<XuppaParty>(m, m_dataFile); });
    install(server, QStringLiteral("Lycos"),
            [this](SimEngineModel& m) { return std::make_unique<LycosParty>(m, m_dataFile); });
    install(server, QStringLiteral("Epilot"), [](SimEngineModel& m) { return std::make_unique<EpilotParty>(m); });
    install(server, QStringLiteral("FindWhat"), [](SimEngineModel& m) { return std::make_unique<FindWhatParty>(m); });
    using Paths = EspottingParty::Paths;
    auto espotting = [](const QString& prefix, Paths paths) {
        return [prefix, paths](SimEngineModel& m) { return std::make_unique<EspottingParty>(m, prefix, paths); };
    };
    install(server, QStringLiteral("Espotting"), espotting(QStringLiteral("/espotting-api/uk"), Paths::UK));
    install(server, QStringLiteral("Espotting(FR)"), espotting(QStringLiteral("/espotting-api/fr"), Paths::UK));
    install(server, QStringLiteral("Espotting(DE)"), espotting(QStringLiteral("/espotting-api/de"), Paths::UK));
    install(server, QStringLiteral("Espotting(ES)"),
            espotting(QStringLiteral("/espotting-es-api/addwords"), Paths::AddWords));
    install(server, QStringLiteral("Espotting(IT)"),
            espotting(QStringLiteral("/espotting-it-api/addwords"), Paths::AddWords));
    install(server, QStringLiteral("BrainFox"), [](SimEngineModel& m) { return std::make_unique<BrainFoxParty>(m); });
    install(server, QStringLiteral("Enhance"), [](SimEngineModel& m) { return std::make_unique<AhhaParty>(m); });
    for (const QString& google : {QStringLiteral("Google"), QStringLiteral("Google(CN)"), QStringLiteral("Google(DE)"),
                                  QStringLiteral("Google(FR)"), QStringLiteral("Google(IT)"),
                                  QStringLiteral("Google(ES)"), QStringLiteral("Google(SP)")})
        install(server, google, [this](SimEngineModel& m) { return std::make_unique<GoogleParty>(m, m_dataFile); });
}

namespace {

// The fields of one line of an account's keyword file.
QStringList fields(const QString& line)
{
    return line.split(QStringLiteral("#|#"));
}

// The lines of a text file of the demo (empty when it cannot be read).
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines;
}

// The keywords an account's folder holds, as its engine holds them: the text and URL of each line
// of KeywordsSetting.dat, the bid of Keywords.dat (its current bid) or 0.30 where it gives none.
QList<SimKeywordRow> folderKeywords(const QString& folder)
{
    QHash<QString, QString> bids;
    for (const QString& line : fileLines(folder + QStringLiteral("/Keywords.dat"))) {
        const QStringList f = fields(line);
        if (f.size() > 2 && !f[2].isEmpty())
            bids.insert(f[0].toCaseFolded(), f[2]);
    }
    QList<SimKeywordRow> rows;
    for (const QString& line : fileLines(folder + QStringLiteral("/KeywordsSetting.dat"))) {
        const QStringList f = fields(line);
        if (f.size() > 12 && !f[0].isEmpty())
            rows.append({f[0], bids.value(f[0].toCaseFolded(), QStringLiteral("0.30")), f[12], QString(), QString()});
    }
    return rows;
}

// A keyword of a Google account's folder: its ad group (by campaign and group name), its bid as
// Keywords.dat holds it (its Max CPC) and its URL as KeywordsSetting.dat holds it.
struct FolderGoogleKeyword
{
    QString campaign;
    QString group;
    QString text;
    QString bid;
    QString url;
};

QString groupKey(const QString& campaign, const QString& group)
{
    return campaign.toCaseFolded() + QLatin1Char('\n') + group.toCaseFolded();
}

// The keywords of a Google account's folder, by the lines of Keywords.dat (keyword, Max CPC in the
// third field, ad group and campaign in the twelfth and thirteenth) with the URL of the same
// keyword's line in KeywordsSetting.dat (thirteenth field; campaign and ad group last).
QList<FolderGoogleKeyword> folderGoogleKeywords(const QString& folder)
{
    QHash<QString, QString> urls;
    for (const QString& line : fileLines(folder + QStringLiteral("/KeywordsSetting.dat"))) {
        const QStringList f = fields(line);
        if (f.size() > 21)
            urls.insert(groupKey(f[20], f[21]) + QLatin1Char('\n') + f[0].toCaseFolded(), f[12]);
    }
    QList<FolderGoogleKeyword> keywords;
    for (const QString& line : fileLines(folder + QStringLiteral("/Keywords.dat"))) {
        const QStringList f = fields(line);
        if (f.size() < 13 || f[0].isEmpty() || f[11].isEmpty() || f[12].isEmpty())
            continue;
        keywords.append(
            {f[12], f[11], f[0], f[2], urls.value(groupKey(f[12], f[11]) + QLatin1Char('\n') + f[0].toCaseFolded())});
    }
    return keywords;
}

// The Google account as the demo's accounts of its engine (the folders under engineFolder) left
// it: in every ad group they hold (campaign and group by name), each keyword at the bid and URL
// they hold, the keywords they hold that the group lacks added and those they no longer hold
// removed. A keyword at its group's default keeps it. So a restarted simulator shows the bids the
// demo's runs posted last, as the accounts' grids do.
void takeFolders(SimGoogleAccount& account, const QString& engineFolder)
{
    const QDir folder(engineFolder);
    QHash<QString, QList<FolderGoogleKeyword>> byGroup;
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        for (const FolderGoogleKeyword& k : folderGoogleKeywords(folder.filePath(name)))
            byGroup[groupKey(k.campaign, k.group)].append(k);
    }
    for (SimGoogleCampaign& campaign : account.campaigns) {
        for (SimGoogleAdGroup& group : campaign.groups) {
            const auto held = byGroup.constFind(groupKey(campaign.name, group.name));
            if (held == byGroup.cend())
                continue;
            std::erase_if(group.keywords, [&](const SimGoogleKeyword& k) {
                return std::none_of(held->cbegin(), held->cend(), [&](const FolderGoogleKeyword& f) {
                    return f.text.compare(k.text, Qt::CaseInsensitive) == 0;
                });
            });
            for (const FolderGoogleKeyword& f : *held) {
                SimGoogleKeyword* k = group.keyword(f.text);
                if (!k)
                    k = &group.addKeyword(f.text);
                if (k->isNegative())
                    continue;
                if (!f.bid.isEmpty() && f.bid.toDouble() != group.bidOf(*k).toDouble())
                    k->bid = f.bid;
                if (!f.url.isEmpty() && f.url != group.urlOf(*k))
                    k->url = f.url;
            }
        }
    }
}

QString amount(double value)
{
    return QString::number(qMax(0.01, value), 'f', 2);
}

} // namespace

// The demo accounts: the login "demo" / "demo" with a balance on every engine that has a model,
// and the keywords of the demo's account of that engine (the folder <engine>/<account> under
// accountsFolder), so that a download shows the account's own keywords.
void SimEngines::demoAccounts(const QString& accountsFolder)
{
    for (auto& [name, m] : m_models) {
        m->userName = QStringLiteral("demo");
        m->password = QStringLiteral("demo");
        m->balance = QStringLiteral("125.40");
        if (!m->rows.isEmpty())
            continue;
        // The first account of the engine that holds keywords (an account the user added to the
        // demo may hold none yet).
        const QDir engineFolder(accountsFolder + QLatin1Char('/') + m->engineName);
        for (const QString& account : engineFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            for (const SimKeywordRow& row : folderKeywords(engineFolder.filePath(account)))
                m->addKeyword(row.keyword, row.bid, row.url);
            if (!m->rows.isEmpty())
                break;
        }
    }
    // Kanoodle's demo account is a large one, read in many pages: more keywords of the same site.
    if (hasModel(QStringLiteral("Kanoodle.com"))) {
        SimEngineModel& kanoodle = model(QStringLiteral("Kanoodle.com"));
        const QString site =
            kanoodle.rows.isEmpty() ? QStringLiteral("www.mysite.example") : QUrl(kanoodle.rows.first().url).host();
        for (int i = int(kanoodle.rows.size()) + 1; i <= 3200; ++i)
            kanoodle.addKeyword(QStringLiteral("garden product %1").arg(i), QStringLiteral("0.%1").arg(10 + i % 80),
                                QStringLiteral("http://%1/garden/%2").arg(site).arg(i));
    }
    // The Google demo account: its campaigns on the site, and its keywords in the model, where the
    // market finds them. Each demo account manages a campaign of its own: "Brand Terms" logs in as
    // demo / demo and manages that campaign, "Spring Sale" logs in as spring / demo and manages
    // that one, so that neither's run posts the other's bids.
    for (const std::unique_ptr<SimEngineParty>& party : m_parties) {
        auto* google = dynamic_cast<GoogleParty*>(party.get());
        if (!google || google->model().engineName != QLatin1String("Google"))
            continue;
        google->account.fillDemo();
        takeFolders(google->account, accountsFolder + QStringLiteral("/Google"));
        SimEngineModel& m = google->model();
        m.otherLogins.insert(QStringLiteral("spring"), QStringLiteral("demo"));
        google->campaignsOfLogin.insert(QStringLiteral("demo"), {QStringLiteral("11")});
        google->campaignsOfLogin.insert(QStringLiteral("spring"), {QStringLiteral("110")});
        m.rows.clear();
        for (const SimGoogleCampaign& c : google->account.campaigns) {
            for (const SimGoogleAdGroup& g : c.groups) {
                for (const SimGoogleKeyword& k : g.keywords) {
                    if (!k.isNegative() && !m.row(k.text))
                        m.addKeyword(k.text, g.bidOf(k), g.urlOf(k));
                }
            }
        }
    }
    // FindWhat keeps keywords per web site: the demo account has its first keyword on a second one
    // too, a shop under the same site.
    if (hasModel(QStringLiteral("FindWhat"))) {
        SimEngineModel& findWhat = model(QStringLiteral("FindWhat"));
        if (!findWhat.rows.isEmpty() && findWhat.rows.last().webSite.isEmpty()) {
            const SimKeywordRow first = findWhat.rows.first();
            QString site = QUrl(first.url).host();
            if (site.startsWith(QStringLiteral("www.")))
                site = site.mid(4);
            findWhat
                .addKeyword(first.keyword, amount(first.bid.toDouble() - 0.05),
                            QStringLiteral("http://shop.%1/").arg(site))
                .webSite = QStringLiteral("2002");
        }
    }
}

namespace {

// The rival listings of a keyword's market around the own listings given: two above them (by bid)
// and two below.
QList<SimListing> rivalsAround(const QString& keyword, const QList<SimListing>& own)
{
    double top = own.first().bid.toDouble();
    double low = top;
    for (const SimListing& l : own) {
        top = qMax(top, l.bid.toDouble());
        low = qMin(low, l.bid.toDouble());
    }
    auto rival = [&](int n, double bid) {
        return SimListing{QStringLiteral("http://www.rival%1.example/").arg(n),
                          keyword + QStringLiteral(" at Rival %1").arg(n), amount(bid)};
    };
    return {rival(1, top + 0.45), rival(2, top + 0.20), rival(3, low - 0.08), rival(4, low - 0.10)};
}

// A keyword's market: the rivals and the own listings in order of their bids, a rival before an
// own listing of the same bid.
QList<SimListing> marketOf(const QList<SimListing>& rivals, const QList<SimListing>& own)
{
    QList<SimListing> listings = rivals + own;
    std::stable_sort(listings.begin(), listings.end(),
                     [](const SimListing& a, const SimListing& b) { return a.bid.toDouble() > b.bid.toDouble(); });
    return listings;
}

// Adds an account's listing of a keyword to the own listings, once per site.
void addOwn(QList<SimListing>& own, const SimKeywordRow& row)
{
    const QString host = QUrl(row.url).host();
    const bool known = std::any_of(own.cbegin(), own.cend(), [&](const SimListing& l) {
        return QUrl(l.url).host().compare(host, Qt::CaseInsensitive) == 0;
    });
    if (!known && !host.isEmpty())
        own.append({row.url, row.keyword + QStringLiteral(" - ") + host, amount(row.bid.toDouble())});
}

// The place (from 1) of the listing of a host in a market; "" when it has none there.
QString positionOf(const QList<SimListing>& listings, const QString& url)
{
    const QString host = QUrl(url).host();
    for (qsizetype i = 0; i < listings.size(); ++i) {
        if (!host.isEmpty() && QUrl(listings.at(i).url).host().compare(host, Qt::CaseInsensitive) == 0)
            return QString::number(i + 1);
    }
    return QString();
}

QString marketKey(const QString& engine, const QString& keyword)
{
    return engine.toCaseFolded() + QLatin1Char('\n') + keyword.toCaseFolded();
}

} // namespace

// Every keyword an engine holds gets a market on that engine: its account's own listing between
// rival ones, so each account finds its listing, its position and the bids around it, and a run has
// room to move. Where the engine's results are asked for under another name, the keyword's market
// holds the own listings of every engine. The rivals are placed around the bids held now; from
// then on the own listings follow the bids the engines take.
void SimEngines::demoMarket(MarketModel& market)
{
    m_market = &market;
    m_rivals.clear();
    takeGoogleBids();
    const OwnListings own = ownListings();
    for (auto it = own.byMarket.cbegin(); it != own.byMarket.cend(); ++it) {
        if (!it.value().isEmpty())
            m_rivals.insert(it.key(),
                            rivalsAround(own.shownAs.value(it.key().section(QLatin1Char('\n'), 1)), it.value()));
    }
    m_bidsSeen = ~quint64(0);
    followBids();
    market.beforeLookup = [this] { followBids(); };
    for (const auto& [name, m] : m_models)
        m->positionsDue = [this] { followBids(); };
}

SimEngines::OwnListings SimEngines::ownListings() const
{
    OwnListings own;
    for (const auto& [name, m] : m_models) {
        for (const SimKeywordRow& row : m->rows) {
            own.shownAs.insert(row.keyword.toCaseFolded(), row.keyword);
            addOwn(own.byMarket[marketKey(m->engineName, row.keyword)], row);
            addOwn(own.byMarket[marketKey(QString(), row.keyword)], row);
        }
    }
    return own;
}

void SimEngines::takeGoogleBids()
{
    for (const std::unique_ptr<SimEngineParty>& party : m_parties) {
        auto* google = dynamic_cast<GoogleParty*>(party.get());
        if (!google || google->model().engineName != QLatin1String("Google"))
            continue;
        SimEngineModel& m = google->model();
        QSet<QString> seen; // a text in two ad groups: the model holds its first
        for (const SimGoogleCampaign& c : google->account.campaigns) {
            for (const SimGoogleAdGroup& g : c.groups) {
                for (const SimGoogleKeyword& k : g.keywords) {
                    if (k.isNegative() || seen.contains(k.text.toCaseFolded()))
                        continue;
                    seen.insert(k.text.toCaseFolded());
                    SimKeywordRow* row = m.row(k.text);
                    if (row && row->bid != g.bidOf(k)) {
                        row->bid = g.bidOf(k);
                        m.noteBidChanged();
                    }
                }
            }
        }
    }
}

void SimEngines::followBids()
{
    if (!m_market)
        return;
    takeGoogleBids();
    quint64 bids = 0;
    for (const auto& [name, m] : m_models)
        bids += m->bidsChanged();
    if (bids == m_bidsSeen)
        return;
    m_bidsSeen = bids;
    const OwnListings own = ownListings();
    QHash<QString, QList<SimListing>> markets; // by marketKey
    for (auto it = own.byMarket.cbegin(); it != own.byMarket.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        const QList<SimListing> listings = marketOf(m_rivals.value(it.key()), it.value());
        const QString engine = it.key().section(QLatin1Char('\n'), 0, 0);
        const QString keyword = own.shownAs.value(it.key().section(QLatin1Char('\n'), 1));
        if (engine.isEmpty())
            m_market->setListings(keyword, listings);
        else
            m_market->setListings(engine, keyword, listings);
        markets.insert(it.key(), listings);
    }
    // Each engine shows a keyword where its own listing stands in the engine's market.
    for (const auto& [name, m] : m_models) {
        for (SimKeywordRow& row : m->rows) {
            const auto market = markets.constFind(marketKey(m->engineName, row.keyword));
            if (market != markets.cend())
                row.position = positionOf(*market, row.url);
        }
    }
}
