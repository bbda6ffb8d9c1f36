#pragma once

#include "AccountWindowHost.h"
#include "GoogleParty.h"
#include "MarketParty.h"
#include "Scheduler.h"
#include "SimEngines.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "WindowFixtures.h"

#include <QMdiArea>
#include <QObject>
#include <QStringList>

#include <memory>

class clsEngine;
class clsKeywords;

// The world of the scheduled road, end to end: the simulated engines and their market in-process,
// the shipped engine data file pointed at them, the real scheduler handing each due account to the
// real host of the account windows, which makes a hidden account window (frmAutoBid) for it. The
// main window is a fake that holds the account tree. The clock is the test's: a run's start and its
// connector's start move with it; the network runs in real time.
//
// The market shows each of the accounts' keywords with rival listings at fixed bids and the
// account's own listing at the bid its engine holds at the time of the lookup, so a lookup after an
// update sees the bid posted.
class RoadWorld : public QObject
{
    Q_OBJECT

public:
    RoadWorld();
    ~RoadWorld() override;

    TestEnvironment env;
    SimServer server;
    SimEngines engines;
    MarketModel market;
    FakeShell shell;
    // The simulated AdWords site of "Google" (its account empty until a test fills it).
    GoogleParty* google = nullptr;

    // Listens and writes the engine data file; false when the server cannot listen. Without
    // bOwnScheduler the world makes no host nor scheduler of its own (a test that runs the real main
    // window, which has both).
    bool start(bool bOwnScheduler = true);

    // An account as the scheduler finds it: stored with its login, limits and schedule (due now),
    // in the tree after the ones added before.
    struct Account
    {
        QString engine;
        QString name;
        QString userName;
        QString password;
        bool getBidsFirst = false;
        bool lookupAfterUpdate = false;
        bool sendReport = false;
        int reportFormat = 0;
        QString mailTo;
        bool first = false; // at the top of the tree, before the ones added before
    };
    void addAccount(const Account& account);
    // Puts an account stored already (the demo's) into the tree after the ones added before.
    void addToTree(const QString& engine, const QString& name);
    // Stores the account's keywords as its two keyword files, one "text: fields" line each (see
    // keywordFromSpec), where the fields may also give "URL=..." and "source=n".
    void storeKeywords(const QString& engine, const QString& name, const QStringList& keywords);
    // The account's keywords as its files hold them now.
    std::unique_ptr<clsKeywords> storedKeywords(const QString& engine, const QString& name) const;

    // The market of a keyword: rival listings with these bids and the account's own one, at the
    // URL given and the bid the engine's model holds for it, placed by bid.
    void setMarket(const QString& engine, const QString& keyword, const QStringList& rivalBids, const QString& ownURL);

    // Moves the clock to the scheduler's next minute tick, then runs the batch it starts until the
    // batch has ended (true) or the time given (real milliseconds) has passed; the world's own
    // scheduler, or the one given (the real main window's).
    bool runBatch(int ms = 30000);
    bool runBatch(Scheduler& scheduler, int ms = 30000);

    // The Espotting engine of the account "Garden Shop" (login "gardener", "pw-1", balance 125.40):
    // "garden tools" at 0.50, "hedge trimmer" at 0.31 and "garden hose" at 0.45 with their markets.
    void gardenShopEngine();

    // The accounts whose scheduled run raised Completed, one entry per Completed.
    QStringList completed;
    // The requests the simulator received, as "<kind> <detail>" (see the test's table of kinds).
    QStringList requestLog() const;
    // The lines of Error.log.
    QStringList logLines() const;

    AccountWindowHost& host() { return *m_host; }
    // The engine definitions read from the engine data file.
    std::shared_ptr<clsEngine> engineObject() const { return m_engine; }
    Scheduler& scheduler() { return *m_scheduler; }

private:
    // Whether a request is on its way: a connector's transfer, a lookup or a request the simulator
    // has not answered.
    bool transferInFlight() const;
    // Whether a wait of a run is on the clock (a single-shot timer other than a transfer's time-out).
    bool runWaits() const;
    // Gives each keyword's market its own listing at the engine's present bid.
    void refreshMarket();

    std::unique_ptr<MarketParty> m_market;
    std::shared_ptr<clsEngine> m_engine;
    QMdiArea m_documents;
    std::unique_ptr<AccountWindowHost> m_host;
    std::unique_ptr<Scheduler> m_scheduler;
    QList<QPair<QString, QString>> m_tree;
    struct Market
    {
        QString engine;
        QString keyword;
        QStringList rivalBids;
        QString ownURL;
    };
    QList<Market> m_markets;
};
