#pragma once

#include "AccountShell.h"
#include "StatusSink.h"

#include <QString>

#include <memory>

class QPoint;
class QWidget;

// The main window as the account windows and the dialogs see it: what they may ask of it, never
// its widgets. Menu items are addressed by the name of their menu's item array and their index
// ("mnuRunItems", 5), toolbar buttons and status bar panels by their keys ("Stop"; "Description",
// "Progress", "Balance", "KeywordCount", "AutoRun"). What an account's run asks of it besides is
// AccountShell.
class ShellWindow : public AccountShell
{
public:
    virtual ~ShellWindow();

    // The main window itself: the parent of the account windows and the owner of the dialogs.
    virtual QWidget* widget() = 0;
    // Recomputes the enabled state of every command from the selected node and the active account
    // window's state.
    virtual void UpdateUI() = 0;

    // Status bar: a panel's text ("" for an unknown key); the progress bar hidden.
    virtual QString panelText(const QString& key) const = 0;
    virtual void hideProgress() = 0;
    // The status sink over the status bar's panels, for interactive work (an interactive account
    // window's loads and lookups); what is written after the window is gone goes nowhere.
    virtual std::shared_ptr<StatusSink> statusSink() const = 0;

    // Commands: a menu item's check mark (an unknown item is ignored).
    virtual void setCommandChecked(const QString& arrayName, int index, bool checked) = 0;
    // Shows the Keywords menu (mnuKeywords) at a point of the screen: the account windows' grid
    // context menu.
    virtual void showKeywordsMenu(const QPoint& globalPos) = 0;

    // The account tree: a new account's node added under its engine's node (made when missing) and
    // selected, and the tree file saved.
    virtual void addAccount(const QString& sEngine, const QString& sName) = 0;
    // Lets go of an account whose folder is about to move: the account windows that show it are
    // unloaded (their keywords saved first), and the account opens anew when it is chosen again.
    // False, with nothing unloaded, while the scheduler runs accounts or a window works on it.
    virtual bool releaseAccount(const QString& sEngine, const QString& sName) = 0;
    // Gives an account's node another name (its key and text) and saves the tree file, once the
    // account's folder is there under the new name with its settings.
    virtual void renameAccount(const QString& sEngine, const QString& sOldName, const QString& sNewName) = 0;
};
