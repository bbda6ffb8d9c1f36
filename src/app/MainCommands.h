#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

class AccountWindow;
class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

// The main window's commands: its menus and toolbar, built from one table each, their enabling by
// the selected node and the active account window's state, and their dispatch. Menu items are
// actions named after their menu's item array and index ("mnuFileItems_3"); toolbar buttons are
// actions named by their keys ("Stop") with their drop-down entries named by the button's key and
// the entry's index ("Report_2"). Each toolbar button and entry is tied in one table to the menu
// item whose state it follows and to the command it runs.
class MainCommands : public QObject
{
    Q_OBJECT

public:
    // Builds the menus, the OpenPage menu and the toolbar's buttons of the window. The bars that
    // show them are made apart (makeBars).
    explicit MainCommands(QMainWindow* window);
    // Makes the window's menu bar with the menus in it and its toolbar with the buttons, once; the
    // second call does nothing. The bars are what a window pays most for among its commands (the
    // bars' own pictures, the desktop's menu service), so the window makes them while it still
    // waits hidden.
    void makeBars(int toolbarMinimumHeight);

    // The items of a menu array by index, a menu by its name ("mnuKeywords"), a toolbar button by
    // its key (any case), a drop-down entry by its name ("Report_2"). nullptr when there is none.
    QAction* menuItem(const QString& arrayName, int index) const;
    const QMap<int, QAction*>& items(const QString& arrayName) const;
    QMenu* menu(const QString& menuName) const;
    QAction* toolbarButton(const QString& key) const;
    QAction* toolbarEntry(const QString& name) const;
    // The toolbar; nullptr until the bars are made.
    QToolBar* toolbar() const { return m_toolbar; }

    // Adds the Sign-Up menu's engine entries (index from 1, the engine name as the item's data);
    // the overview entry (index 0) hides once there are engines.
    void addSignupEngines(const QStringList& engines);

    // What the enabling rules look at besides the node type: the active account window (nullptr
    // when none) and the competitor box's entries.
    struct State
    {
        int nodeType = 0; // clsMain::NodeType
        AccountWindow* window = nullptr;
        int competitorCount = 0;
        bool competitorSelected = false;
    };
    // Sets every rule-governed menu item for the state, then lets the toolbar follow the menus. On
    // an account node without an account window the menu items stay as they are.
    void enableFor(const State& state);
    // Before the first node is chosen: what the root allows, the keyword builder, the Sign-Up and
    // Help items and the Stats and Help buttons.
    void enableAtStart();
    // Whether the window a command opens is part of this build.
    static bool commandWindowExists(const QString& arrayName, int index);

    // A menu item by its array and index; an empty array name is none.
    struct Item
    {
        QString arrayName;
        int index = 0;
        bool isNone() const { return arrayName.isEmpty(); }
    };
    // The toolbar's table, for a button (index 0) or a drop-down entry: the menu item whose enabled
    // state it follows and the menu command it runs (none for Stats and Help, which open windows
    // of their own, and for an unknown key).
    static Item followedItem(const QString& buttonKey, int index);
    static Item commandItem(const QString& buttonKey, int index);
    // Every button key and entry (index 0 for the button itself), for checking the table.
    static QList<QPair<QString, int>> toolbarCommands();

signals:
    // A menu item was chosen (View items with their check mark as it was before the click).
    void menuItemTriggered(const QString& arrayName, int index);
    void toolbarButtonClicked(const QString& key);
    void toolbarMenuClicked(const QString& buttonKey, int index);

private:
    QMenu* addMenu(QMenu* parentMenu, const QString& caption, const char* menuName, const char* arrayName,
                   const QList<QPair<int, const char*>>& entries);
    void buildMenus();
    void buildToolbarButtons();
    void connectItems(const QString& arrayName);
    void followMenusWithToolbar();

    QMainWindow* const m_window;
    QToolBar* m_toolbar = nullptr;
    // The menus of the menu bar and the toolbar's actions (buttons and separators), in order.
    QList<QMenu*> m_barMenus;
    QList<QAction*> m_toolbarActions;
    QMap<QString, QMap<int, QAction*>> m_items;
    QMap<QString, QMenu*> m_menus;
};
