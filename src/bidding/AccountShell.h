#pragma once

#include <QString>

// The main window as an account's run and the keywords it holds see it: the account tree's
// membership, the scheduled run's hold on an account, the status panels and the progress bar, and
// the Stop command's enabling. Panels, menu items and toolbar buttons are addressed by their keys
// ("Description", "Balance"; "mnuRunItems" and its index; "Stop"). The main window answers it
// (ShellWindow derives from it); a run without a main window is given none.
class AccountShell
{
public:
    virtual ~AccountShell();

    // Status bar: a panel's text, and the progress bar over the "Progress" panel (shown with the
    // value out of the maximum); the bar's value and maximum as they stand (a hidden bar's value is 0).
    virtual void setPanelText(const QString& key, const QString& text) = 0;
    virtual void setProgress(int value, int maximum) = 0;
    virtual int progressValue() const = 0;
    virtual int progressMaximum() const = 0;

    // A menu item's or toolbar button's enabled state; an unknown item or button is ignored.
    virtual void setCommandEnabled(const QString& arrayName, int index, bool enabled) = 0;
    virtual void setToolbarButtonEnabled(const QString& key, bool enabled) = 0;

    // Whether the account tree holds an account.
    virtual bool hasAccount(const QString& sEngine, const QString& sName) const = 0;
    // Whether a scheduled run works on the account now. Until it ends the run alone writes the
    // account's files: an interactive window that shows the account takes no edit, starts no job
    // and saves nothing, and the account dialog's OK is refused; at the run's end the window reads
    // the account again.
    virtual bool runHoldsAccount(const QString& sEngine, const QString& sName) const = 0;
};
