#pragma once

#include "AccountConnector.h"
#include "ConnectorStatusRelay.h"
#include "HeldKeywords.h"
#include "RunContext.h"

#include <QString>

#include <memory>

class AccountShell;
class QObject;
class clsAccount;
class clsAllCampaigns;
class clsEngine;

// What an account's run works on, in one place and without a window: the account and the engine
// definitions, the keywords held (with their change flags), the account's campaigns where its kind
// has them, the context its objects work in, the engine's limits read for the account, the
// scheduled mark, and the account's connector with the relay of its reports to the main window.
// The runner (BidRunner) holds it by reference; an interactive account window owns one (its state)
// and a scheduled run made without a window owns its own. What reads it keeps no pointer into it
// across a re-target.
//
// Loading and saving are the same for a window and a windowless run: the keywords from their two
// files (HeldKeywords::load), the campaigns from Campaigns.dat (loadCampaigns) and, at the end,
// what changed (saveChanged; the campaigns by saveCampaigns). The engine's limits and the connector
// are the runner's to choose (BidRunner::loadAccount).
struct AccountRunState
{
    // shell: the main window (none for a run without one); sLogLabel: the label the relay's
    // failures are logged under ("frmAutoBid").
    explicit AccountRunState(AccountShell* shell, const QString& sLogLabel = QString());
    ~AccountRunState();

    // The keyword collection held (nullptr before the first account is loaded).
    clsKeywords* keywords() const { return held.keywords(); }
    // Its keywords, those the grid's rows stand for (nullptr before the first load).
    const KeywordCollection* rowKeywords() const { return keywords() ? &keywords()->Keywords() : nullptr; }
    // "<engine> - <account>": the title of the questions asked about the account ("" without one).
    QString caption() const;

    // A scheduled run's state (bScheduled) or an interactive one's, working in the context given:
    // the held keywords, the relay and the connector are told.
    void setScheduled(bool bScheduled, const RunContext& runContext);
    // The context the objects work in (the held keywords, the connector).
    void setContext(const RunContext& runContext);

    // The account's campaigns and ad groups from Campaigns.dat. A file that could not be read is
    // left alone (the campaigns object saves nothing over it); the user hears of it once, a
    // scheduled run only logs it.
    void loadCampaigns();
    // Writes the campaigns held, unless their account is gone from the tree or a run holds it, or
    // the file holds them already (clsAllCampaigns::saveWhenChanged).
    void saveCampaigns();
    // Writes the keyword files that changed, each only when it does not hold already what it would
    // get (the save at a window's unload and at a run's end).
    void saveChanged();
    // Lets the account, the engine definitions, the keywords and the campaigns go, unsaved.
    void release();

    std::shared_ptr<clsAccount> account;
    std::shared_ptr<clsEngine> engine;
    HeldKeywords held;
    // The account's campaigns and ad groups (Campaigns.dat), for a kind that has them; shared with
    // the connector's run while it works on them.
    std::shared_ptr<clsAllCampaigns> campaigns;
    // The user's messages and the main window's status panels, or a scheduled run's silence.
    RunContext context = RunContext::user();

    // What the engine data file gives for the account's engine: its minimum bid (as text, and as
    // the amount a kind reads from it) and its last position. Each kind sets its own defaults.
    struct Limits
    {
        QString sMinBid;
        float sngMinBid = 0.05f;
        int iLastPosition = 10;
    };
    Limits limits;

    // A scheduled run's state (no main window's panel written but the balance it stores, no box).
    bool bSchedle = false;

    // What the account's connector reports, shown on the main window; and the connector itself.
    ConnectorStatusRelay relay;
    AccountConnector connector;
};
