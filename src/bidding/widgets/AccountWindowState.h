#pragma once

#include "HeldKeywords.h"
#include "RunContext.h"

#include <QString>

#include <memory>

class ShellWindow;
class clsAccount;
class clsAllCampaigns;
class clsEngine;

// What an account window holds, in one place: the account shown and the engine definitions, the
// keywords held (with their change flags), the account's campaigns where its kind has them, the
// context the window's objects work in, the engine's limits read for the account, and the window's
// life flags. The window's base owns it; the window's parts (its grid's rows, its commands) read it
// by reference, and none of them keeps a pointer into it across a re-target.
struct AccountWindowState
{
    explicit AccountWindowState(ShellWindow* shell) : held(shell) {}

    // The keyword collection held (nullptr before the first account is loaded).
    clsKeywords* keywords() const { return held.keywords(); }
    // Its keywords, those the grid's rows stand for (nullptr before the first load).
    const KeywordCollection* rowKeywords() const { return keywords() ? &keywords()->Keywords() : nullptr; }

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

    // Loaded once (on the first show or command), unloaded once; a scheduled run's window.
    bool bLoaded = false;
    bool bUnloaded = false;
    bool bSchedle = false;
    // Every keyword shown, or only the optimised ones.
    bool bShowAll = true;
    // True while the grid is refilled.
    bool bPopulating = false;
};
