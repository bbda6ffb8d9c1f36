#pragma once

#include "AccountRunState.h"

class ShellWindow;

// What an account window holds: what its runs work on (AccountRunState: the account and the engine
// definitions, the keywords held, the campaigns, the context, the limits, the connector and its
// relay), and the window's life and show flags. The window's base owns it; the window's parts (its
// grid's rows, its commands) read it by reference, and none of them keeps a pointer into it across
// a re-target.
struct AccountWindowState : AccountRunState
{
    using AccountRunState::AccountRunState;

    // Loaded once (on the first show or command), unloaded once.
    bool bLoaded = false;
    bool bUnloaded = false;
    // Every keyword shown, or only the optimised ones.
    bool bShowAll = true;
    // True while the grid is refilled.
    bool bPopulating = false;
};
