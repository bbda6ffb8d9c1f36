#pragma once

#include "frmKeywordSetting.h"

#include <QSet>
#include <QString>
#include <QStringList>

// What the parts of an account window (its grid's rows, its keyword commands) may ask of the
// window; what they read of it is the window's state (AccountWindowState).
class AccountWindowActions
{
public:
    virtual ~AccountWindowActions();

    // Busy: a job runs, or a whole-account command works in steps.
    virtual bool Online() const = 0;
    // Refuses an edit or a command on the account shown while a scheduled run holds it, telling the
    // user why.
    virtual bool refusedWhileRunHolds() = 0;
    // The keyword settings count as changed (written at the next save).
    virtual void setSettingsChanged() = 0;
    // Rewrites the selected rows from their keywords and recomputes their new bids.
    virtual void refreshRows() = 0;
    // The settings of the keywords held were changed in place (a restore): the settings count as
    // changed, the grid is refilled and its New Bids coloured.
    virtual void refillRestored() = 0;
    // The window is idle again; the main window refreshes its commands.
    virtual void backToIdle() = 0;
    // The update run in its mode (BidRunner::UpdateMode).
    virtual void UpdateBids(int iMode) = 0;
    // The keyword property dialog for the selected rows.
    virtual void KeywordsSetting() {}
    // The property dialog's OK in steps: the values chosen written into the keyword of each key (a
    // changed URL marking its ad group changed), the rows refreshed, the settings marked changed.
    // False when the window does not work in steps: the caller then does it at once.
    virtual bool applySettingsInSteps(const frmKeywordSetting::Chosen& chosen, const QStringList& keys);
    // The text of the campaign and ad-group selector (" ALL": every one).
    virtual QString selectedGroup() const = 0;
    // The keywords whose last lookup in the window brought no market data (BidRunner::
    // withoutMarket): the bid computation keeps their current bids.
    virtual QSet<QString> withoutMarket() const = 0;
};
