#include "SimEngines.h"

#include "AhhaParty.h"
#include "BrainFoxParty.h"
#include "EpilotParty.h"
#include "EspottingParty.h"
#include "FindWhatParty.h"
#include "KanoodleParty.h"
#include "LycosParty.h"
#include "MarketParty.h"
#include "SearchFeedParty.h"
#include "SevenSearchParty.h"
#include "SprinksParty.h"
#include "XuppaParty.h"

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
}

namespace {

// The keywords every demo account holds.
QList<SimKeywordRow> demoKeywords()
{
    return {{QStringLiteral("running shoes"), QStringLiteral("0.45"), QStringLiteral("http://www.mysite.example/shoes"),
             QString(), QString()},
            {QStringLiteral("trail shoes"), QStringLiteral("0.30"), QStringLiteral("http://www.mysite.example/trail"),
             QString(), QString()},
            {QStringLiteral("hiking boots"), QStringLiteral("0.25"), QStringLiteral("http://www.mysite.example/boots"),
             QString(), QString()}};
}

} // namespace

// The demo accounts: the login "demo" / "demo" with a balance and a few keywords on every engine
// that has a model.
void SimEngines::demoAccounts()
{
    for (auto& [name, m] : m_models) {
        m->userName = QStringLiteral("demo");
        m->password = QStringLiteral("demo");
        m->balance = QStringLiteral("125.40");
        if (m->rows.isEmpty()) {
            for (const SimKeywordRow& row : demoKeywords())
                m->addKeyword(row.keyword, row.bid, row.url);
        }
    }
    // Kanoodle's demo account is a large one, read in many pages.
    if (hasModel(QStringLiteral("Kanoodle.com"))) {
        SimEngineModel& kanoodle = model(QStringLiteral("Kanoodle.com"));
        for (int i = int(kanoodle.rows.size()) + 1; i <= 3200; ++i)
            kanoodle.addKeyword(QStringLiteral("garden product %1").arg(i), QStringLiteral("0.%1").arg(10 + i % 80),
                                QStringLiteral("http://www.mysite.example/garden/%1").arg(i));
    }
    // FindWhat keeps keywords per web site: the demo account has a second one.
    if (hasModel(QStringLiteral("FindWhat")) && model(QStringLiteral("FindWhat")).rows.size() == 3)
        model(QStringLiteral("FindWhat"))
            .addKeyword(QStringLiteral("running shoes"), QStringLiteral("0.40"),
                        QStringLiteral("http://shop.mysite.example/"))
            .webSite = QStringLiteral("2002");
}

void SimEngines::demoMarket(MarketModel& market)
{
    for (const SimKeywordRow& row : demoKeywords())
        market.setListings(row.keyword, MarketModel::market({QStringLiteral("0.80"), row.bid, QStringLiteral("0.20"),
                                                             QStringLiteral("0.15")},
                                                            2, row.url));
}
