#pragma once

#include "SimEngineModel.h"
#include "SimEngineParty.h"

#include <QString>
#include <map>

#include <functional>
#include <memory>
#include <vector>

class MarketModel;
class SimServer;

// The simulated engines of the connectors: one model per engine name (any letter case) and the
// party that answers for it. Tests fill the models and set their faults; the demo (quorlen-sim)
// serves the same models with the demo accounts of demoAccounts().
class SimEngines
{
public:
    using PartyFactory = std::function<std::unique_ptr<SimEngineParty>(SimEngineModel&)>;

    // The model of an engine (made empty on first use).
    SimEngineModel& model(const QString& engineName);
    bool hasModel(const QString& engineName) const { return m_models.contains(engineName.toCaseFolded()); }

    // Serves an engine's model through the party the factory makes.
    void install(SimServer& server, const QString& engineName, const PartyFactory& factory);
    // Serves every engine of the program's table (installAll, one line per engine).
    void installAll(SimServer& server);
    // The engine data file whose markers the engines' account pages are written with.
    void setDataFile(const QString& dataFile) { m_dataFile = dataFile; }

    // Gives each model of installAll the demo's login and the keywords of the demo's account of its
    // engine (data/demo/Accounts/<engine>/<account>, under accountsFolder).
    void demoAccounts(const QString& accountsFolder);
    // The market of every keyword the models hold: the accounts' own listings, at their URLs and
    // bids, between rival listings above and below, so a lookup of any demo account finds its own
    // listing and a run computes a new bid for it.
    void demoMarket(MarketModel& market) const;

private:
    std::map<QString, std::unique_ptr<SimEngineModel>> m_models;
    std::vector<std::unique_ptr<SimEngineParty>> m_parties;
    QString m_dataFile;
};
