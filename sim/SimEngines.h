#pragma once

#include "MarketParty.h"
#include "SimEngineModel.h"
#include "SimEngineParty.h"

#include <QHash>
#include <QString>
#include <map>

#include <functional>
#include <memory>
#include <vector>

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
    // engine (data/demo/Accounts/<engine>/<account>, under accountsFolder), at the bids the account
    // holds; the Google account's ad groups take the keywords and bids of the demo's Google accounts
    // there. Given the folder of the demo's program, the engines start from what its accounts hold
    // (the bids its runs posted last).
    void demoAccounts(const QString& accountsFolder);
    // The market of every keyword the models hold: the accounts' own listings, at their URLs and
    // bids, between rival listings above and below, so a lookup of any demo account finds its own
    // listing and a run computes a new bid for it. The rivals stay where they are; the own listings
    // follow the bids the engines hold (each lookup sees the bids taken before it, in its order by
    // bid), and each keyword's position on its engine is its own listing's place in that market.
    // The market must outlive the engines' use of it.
    void demoMarket(MarketModel& market);

private:
    // The market's listings and the keywords' positions from the bids the engines hold now.
    void followBids();
    // The own listings of every keyword the engines hold, by market (marketKey: the engine's, or
    // the one every engine shares), with the text each keyword is shown as (by its folded text).
    struct OwnListings
    {
        QHash<QString, QList<SimListing>> byMarket;
        QHash<QString, QString> shownAs;
    };
    OwnListings ownListings() const;
    // The Google demo account's bids, as its ad groups hold them, in the rows of its model.
    void takeGoogleBids();

    MarketModel* m_market = nullptr;
    // The rival listings of each keyword's market ("engine\nkeyword", case folded; the engine empty
    // for the market every engine shares), made once.
    QHash<QString, QList<SimListing>> m_rivals;
    quint64 m_bidsSeen = 0; // the models' bid changes when the market was made last
    std::map<QString, std::unique_ptr<SimEngineModel>> m_models;
    std::vector<std::unique_ptr<SimEngineParty>> m_parties;
    QString m_dataFile;
};
