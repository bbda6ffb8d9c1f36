#include "SimEngines.h"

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
    Q_UNUSED(server);
}

// The demo accounts: the login "demo" / "demo" with a balance and a few keywords on every engine
// that has a model.
void SimEngines::demoAccounts()
{
    for (auto& [name, m] : m_models) {
        m->userName = QStringLiteral("demo");
        m->password = QStringLiteral("demo");
        m->balance = QStringLiteral("125.40");
        if (m->rows.isEmpty()) {
            m->addKeyword(QStringLiteral("running shoes"), QStringLiteral("0.45"),
                          QStringLiteral("http://www.mysite.example/shoes"));
            m->addKeyword(QStringLiteral("trail shoes"), QStringLiteral("0.30"),
                          QStringLiteral("http://www.mysite.example/trail"));
            m->addKeyword(QStringLiteral("hiking boots"), QStringLiteral("0.25"),
                          QStringLiteral("http://www.mysite.example/boots"));
        }
    }
}
