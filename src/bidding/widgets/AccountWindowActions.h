#pragma once

#include "frmKeywordSetting.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class clsAccount;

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
    // At the OK of a dialog opened on these keys of the account `openedFor`: whether the keywords
    // held now are that account's and hold every key. They may have been loaded again while the
    // dialog was open (at the end of a scheduled run of the account): what the user chose then goes
    // to the keywords of the same keys. Otherwise the user is told that nothing was changed.
    virtual bool keysStillHeld(const QStringList& keys, const std::shared_ptr<clsAccount>& openedFor) = 0;
    // The property dialog's OK in steps: the values chosen written into the keyword of each key (a
    // changed URL marking its ad group changed), the rows refreshed (the selected ones, or every row
    // with bRefillAll: the keywords were loaded again since the dialog opened), the settings saved.
    // False when the window does not work in steps: the caller then does it at once.
    virtual bool applySettingsInSteps(const frmKeywordSetting::Chosen& chosen, const QStringList& keys,
                                      bool bRefillAll);
    // The text of the campaign and ad-group selector (" ALL": every one).
    virtual QString selectedGroup() const = 0;
    // The keywords whose last lookup in the window brought no market data (BidRunner::
    // withoutMarket): the bid computation keeps their current bids.
    virtual QSet<QString> withoutMarket() const = 0;
};
