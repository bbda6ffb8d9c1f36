#pragma once

#include "StatusSink.h"

#include <QString>

#include <memory>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QTreeWidget;
class QWidget;

// The main window as the account windows and the dialogs see it. The menu items are addressed by
// the name of their menu's item array and their index ("mnuRunItems", 5), the toolbar buttons and
// the status bar panels by their keys ("Stop"; "Description", "Progress", "Balance",
// "KeywordCount", "AutoRun").
class ShellWindow
{
public:
    virtual ~ShellWindow();

    // The main window itself: the parent of the account windows and the owner of the dialogs.
    virtual QWidget* widget() = 0;
    // Recomputes the enabled state of every command from the selected node and the active account
    // window's state.
    virtual void UpdateUI() = 0;
    // The account tree (tvwAccount).
    virtual QTreeWidget* accountTreeView() const = 0;
    // A status bar panel by its key; nullptr for an unknown key.
    virtual QLabel* statusPanel(const QString& key) const = 0;
    // The progress bar over the "Progress" panel (pbrSearch).
    virtual QProgressBar* progressBar() const = 0;
    // A menu item by its array and index; nullptr when there is none.
    virtual QAction* menuItem(const QString& arrayName, int index) const = 0;
    // A toolbar button by its key; nullptr when there is none.
    virtual QAction* toolbarButton(const QString& key) const = 0;
    // The Keywords menu (mnuKeywords), which the account windows show as their grid's context menu.
    virtual QMenu* keywordsMenu() const = 0;
    // The status sink over the status bar's panels, for interactive work (an interactive account
    // window's loads and lookups); what is written after the window is gone goes nowhere.
    virtual std::shared_ptr<StatusSink> statusSink() const = 0;
};
