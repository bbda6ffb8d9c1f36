/*
 * Builds the window's menus and toolbar actions and turns clicks on them into signals that carry
 * an array name or button key and, except for a plain button click, an index. Two static tables
 * drive the work: toolbarButtons() lays out the toolbar and ties it to menu items, and itemRules
 * says when a menu item is enabled. The constructor fills m_items, m_menus and m_toolbarActions,
 * and the lookups, enabling and makeBars() all read from these. Enabling runs one way: enableFor()
 * sets the menu items, then followMenusWithToolbar() copies their state to the toolbar.
 */
#include "MainCommands.h"

#include "AccountWindow.h"
#include "ImageList.h"
#include "WindowFactory.h"
#include "clsMain.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// The one place that forms the names of items and drop-down entries. followMenusWithToolbar()
// rebuilds an entry's name with it to find the action again, so a change here has to serve both
// the naming and the lookup.
QString arrayItemName(const QString& arrayName, int index)
{
    return arrayName + QLatin1Char('_') + QString::number(index);
}

// --- The toolbar ---

struct ToolbarEntry
{
    // Counts from 1, because toolbarItem() takes index 0 to mean the button itself.
    int index;
    const char* caption;
    // Ends up only in the action's "Key" property. Signals and lookups identify an entry by its
    // button's key and its index.
    const char* key;
    const char* follows; // menu array whose item `followsIndex` the entry's state follows ("" none)
    int followsIndex;
    const char* runs; // menu array whose item `runsIndex` the entry runs ("" none)
    int runsIndex;
};

// Its follows and runs fields carry the same names as those of ToolbarEntry, which lets one
// generic lambda read either type in toolbarItem(). Following and running are separate: the
// "MenuBid" button takes its state from mnuRunItems 2, the submenu, but runs mnuRunMenuBidsItems
// 1.
struct ToolbarButton
{
    const char* caption;
    // Serves as the action's object name, the argument of the click signals and the key for
    // lookups, so it must be unique without regard to case.
    const char* key;
    const char* toolTip;
    const char* image;
    const char* follows;
    int followsIndex;
    const char* runs;
    int runsIndex;
    QList<ToolbarEntry> entries;
    bool separatorAfter;
};

// The table is built on the first call and shared from then on. Its order is the order of the
// buttons on the toolbar.
const QList<ToolbarButton>& toolbarButtons()
{
    static const QList<ToolbarButton> buttons = {
        {"Account",
         "NewAccount",
         "Create a new account",
         "Project",
         "mnuFileItems",
         1,
         "mnuFileItems",
         1,
         {{1, "New Account", "NewAccount", "mnuFileItems", 1, "mnuFileItems", 1},
          {2, "Edit Account", "EditAccount", "mnuFileItems", 2, "mnuFileItems", 2}},
         false},
        {"Load KW",
         "LoadKW",
         "Load keywords from your search engine account",
         "LoadKeyword",
         "mnuKeywordsItem",
         8,
         "mnuKeywordsItem",
         8,
         {},
         false},
        {"Property",
         "Property",
         "Keyword Property Setting",
         "Property",
         "mnuKeywordsItem",
         9,
         "mnuKeywordsItem",
         9,
         {},
         false},
        {"Save", "Save", "Save keyword settings", "Save", "mnuKeywordsItem", 12, "mnuKeywordsItem", 12, {}, true},
        {"Show",
         "Show",
         "Show all or selected keywords",
         "Show",
         "mnuViewItems",
         1,
         "mnuViewItems",
         1,
         {{1, "Show All Keywords", "ShowAll", "", 0, "mnuViewItems", 1},
          {2, "Show Optimized Keywords", "ShowOptimize", "", 0, "mnuViewItems", 2}},
         true},
        {"Auto Bid",
         "AutoBid",
         "Update keyword bids automatically",
         "AutoBid",
         "mnuRunItems",
         1,
         "mnuRunItems",
         1,
         {},
         false},
        {"Manual Bid",
         "MenuBid",
         "Update keyword bids manually",
         "UpdateBid",
         "mnuRunItems",
         2,
         "mnuRunMenuBidsItems",
         1,
         {{1, "Get Bids", "GetBids", "mnuRunMenuBidsItems", 1, "mnuRunMenuBidsItems", 1},
          {2, "Look Up Selected Keywords", "Lookup", "mnuRunMenuBidsItems", 2, "mnuRunMenuBidsItems", 2},
          {3, "Look Up All Keywords", "LookUpAll", "mnuRunMenuBidsItems", 3, "mnuRunMenuBidsItems", 3},
          {4, "Update Bids", "UpdateBids", "mnuRunMenuBidsItems", 4, "mnuRunMenuBidsItems", 4}},
         false},
        {"Stop", "Stop", "Stop", "Stop", "mnuRunItems", 5, "mnuRunItems", 5, {}, true},
        {"Report",
         "Report",
         "Create keyword bid report",
         "Report",
         "mnuReportItems",
         1,
         "mnuReportItems",
         1,
         {{1, "HTML Format", "HTML", "mnuReportItems", 1, "mnuReportItems", 1},
          {2, "Text Format", "Text", "mnuReportItems", 2, "mnuReportItems", 2},
          {3, "Excel Format", "Excel", "mnuReportItems", 3, "mnuReportItems", 3}},
         true},
        {"Stats", "Stats", "Traffic Tracking Stats", "Stats", "", 0, "", 0, {}, false},
        {"Tutorial", "Help", "Help", "Help", "", 0, "", 0, {}, false},
    };
    return buttons;
}

// The button of a key (any case) and, for an index above 0, its entry; what `pick` takes of it.
template <typename Pick> MainCommands::Item toolbarItem(const QString& key, int index, Pick pick)
{
    // Index 0 answers for the button and a higher one searches its entries. With "Report" and 2
    // the pick gets the "Text Format" entry; with "Report" and 9 no entry fits, the loop runs out
    // and the empty Item returned is none.
    for (const ToolbarButton& b : toolbarButtons()) {
        if (key.compare(QLatin1String(b.key), Qt::CaseInsensitive) != 0)
            continue;
        if (index == 0)
            return pick(b);
        for (const ToolbarEntry& e : b.entries) {
            if (e.index == index)
                return pick(e);
        }
    }
    return {};
}

// An empty array name passes through unchanged and gives an Item whose isNone() is true. That is
// how a table row says it follows or runs nothing.
MainCommands::Item item(const char* arrayName, int index)
{
    return {QLatin1String(arrayName), index};
}

// --- The enabling rules ---

// When a command can be used on an account node with an active account window.
enum class When { On, NotOnline, Online, NotOnlineSelected, Rows, NotOnlineRows, RankingAndURLs, URLSelected };

// The root and engine columns are fixed answers, while the account column names a test that
// onAccountNode() makes on the live window. For example, mnuFileItems 1 is off at the root, on at
// an engine, and on at an account as long as its window is not online.
struct ItemRule
{
    const char* array;
    int index;
    bool root;
    bool engine;
    When account;
};

// Only the items listed here are changed by enableFor(). The rest, such as the Sign-Up and Help
// items and the keyword builder (mnuKeywordsItem 19), keep the state enableAtStart() gave them. A
// new item that depends on the selection needs a row here.
const ItemRule itemRules[] = {
    {"mnuFileItems", 1, false, true, When::NotOnline},
    {"mnuFileItems", 2, false, false, When::NotOnline},
    {"mnuFileItems", 3, false, false, When::NotOnline},
    {"mnuFileItems", 5, true, true, When::NotOnline},
    {"mnuFileItems", 6, true, true, When::NotOnline},
    {"mnuFileItems", 8, true, true, When::NotOnline},
    {"mnuFileItems", 9, true, true, When::NotOnline},
    {"mnuFileItems", 11, true, true, When::On},
    {"mnuKeywordsItem", 8, false, false, When::NotOnline},
    {"mnuKeywordsItem", 9, false, false, When::NotOnlineSelected},
    {"mnuKeywordsItem", 11, false, false, When::Rows},
    {"mnuKeywordsItem", 12, false, false, When::Rows},
    {"mnuKeywordsItem", 14, false, false, When::NotOnlineRows},
    {"mnuKeywordsItem", 15, false, false, When::NotOnlineRows},
    {"mnuKeywordsItem", 17, false, false, When::Rows},
    {"mnuKeywordsItem", 18, false, false, When::Rows},
    {"mnuViewItems", 1, false, false, When::Rows},
    {"mnuViewItems", 2, false, false, When::Rows},
    {"mnuURLItems", 1, false, false, When::On},
    {"mnuURLItems", 2, false, false, When::RankingAndURLs},
    {"mnuURLItems", 3, false, false, When::URLSelected},
    {"mnuReportItems", 1, false, false, When::Rows},
    {"mnuReportItems", 2, false, false, When::Rows},
    {"mnuReportItems", 3, false, false, When::Rows},
    {"mnuRunItems", 1, false, false, When::NotOnline},
    {"mnuRunItems", 2, false, false, When::On},
    {"mnuRunItems", 3, true, true, When::On},
    {"mnuRunItems", 5, false, false, When::Online},
    {"mnuRunMenuBidsItems", 1, false, false, When::NotOnline},
    {"mnuRunMenuBidsItems", 2, false, false, When::NotOnlineSelected},
    {"mnuRunMenuBidsItems", 3, false, false, When::NotOnlineRows},
    {"mnuRunMenuBidsItems", 4, false, false, When::NotOnlineRows},
};

// The window must not be null, since most cases call it directly; enableFor() checks that before
// coming here.
bool onAccountNode(When when, const MainCommands::State& state)
{
    AccountWindow* window = state.window;
    switch (when) {
    case When::On:
        return true;
    case When::NotOnline:
        return !window->Online();
    case When::Online:
        return window->Online();
    case When::NotOnlineSelected:
        return !window->Online() && window->gridSelectedRows() > 0;
    case When::Rows:
        // More than one grid row is needed, so a count of 1 still leaves the command off.
        return window->gridRows() > 1;
    case When::NotOnlineRows:
        return !window->Online() && window->gridRows() > 1;
    case When::RankingAndURLs:
        return window->rankingCount() > 0 && state.competitorCount > 0;
    case When::URLSelected:
        return state.competitorSelected;
    }
    // Reached only by a value outside the enumeration, since each named case returns.
    return false;
}

// The arrays buildMenus() goes through to connect their items. An array missing from this list
// would show its items but raise no signal for them, except mnuViewItems, which is connected by a
// loop of its own.
const QStringList menuArrays = {
    QStringLiteral("mnuFileItems"),        QStringLiteral("mnuSignupItems"), QStringLiteral("mnuKeywordsItem"),
    QStringLiteral("mnuViewItems"),        QStringLiteral("mnuURLItems"),    QStringLiteral("mnuRunItems"),
    QStringLiteral("mnuRunMenuBidsItems"), QStringLiteral("mnuReportItems"), QStringLiteral("mnuHelpItems"),
    QStringLiteral("mnuOpenPageItem"),
};

} // namespace

// The window is the parent of this object as well as of the menus and button actions made below,
// so it deletes them all.
MainCommands::MainCommands(QMainWindow* window) : QObject(window), m_window(window)
{
    setObjectName(QStringLiteral("commands"));
    buildMenus();
    buildToolbarButtons();
}

// Makes one menu and registers it twice: the menu by name in m_menus and its items by index in
// m_items. The indices come from the caller and may have gaps, as in the Keywords menu, which
// starts at 8. Nothing is connected here; buildMenus() does that once all the items exist.
QMenu* MainCommands::addMenu(QMenu* parentMenu, const QString& caption, const char* menuName, const char* arrayName,
                             const QList<QPair<int, const char*>>& entries)
{
    auto* menu = new QMenu(caption, m_window);
    menu->setObjectName(QLatin1String(menuName));
    m_menus.insert(menu->objectName(), menu);
    if (parentMenu)
        parentMenu->addMenu(menu);
    QMap<int, QAction*>& items = m_items[QLatin1String(arrayName)];
    for (const auto& [index, text] : entries) {
        const QString itemCaption = QLatin1String(text);
        // A separator is kept in the array under its index like any other item, so code that walks
        // an array has to expect it.
        QAction* entry = itemCaption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(itemCaption);
        entry->setObjectName(arrayItemName(QLatin1String(arrayName), index));
        items.insert(index, entry);
    }
    return menu;
}

void MainCommands::connectItems(const QString& arrayName)
{
    const QMap<int, QAction*>& array = m_items[arrayName];
    for (auto it = array.cbegin(); it != array.cend(); ++it) {
        // Separators run nothing, and an item with a submenu, such as mnuRunItems 2, only opens
        // it. The submenu's items are connected through their own array.
        if (it.value()->isSeparator() || it.value()->menu())
            continue;
        const int index = it.key();
        connect(it.value(), &QAction::triggered, this,
                [this, arrayName, index] { emit menuItemTriggered(arrayName, index); });
    }
}

// Fills the item arrays first and connects them at the end, in one pass. Items added to an array
// after that pass must be connected by whoever adds them, as addSignupEngines() does.
void MainCommands::buildMenus()
{
    QMenu* mnuFile = addMenu(nullptr, QStringLiteral("&File"), "mnuFile", "mnuFileItems",
                             {{1, "&New Account"},
                              {2, "&Edit Account"},
                              {3, "&Delete Account"},
                              {4, "-"},
                              {5, "Engine &Setting..."},
                              {6, "&Import Account Settings"},
                              {7, "-"},
                              {8, "&Update Engine Data File"},
                              {9, "&Configuration..."},
                              {10, "-"},
                              {11, "E&xit"}});
    QMenu* mnuSignup =
        addMenu(nullptr, QStringLiteral("Sign-U&p"), "mnuSignup", "mnuSignupItems", {{0, "Sign Up PPC Engines"}});
    QMenu* mnuKeywords = addMenu(nullptr, QStringLiteral("&Keywords"), "mnuKeywords", "mnuKeywordsItem",
                                 {{8, "&Load Keyword "},
                                  {9, "&Set Keyword Property"},
                                  {10, "-"},
                                  {11, "&Export Keywords"},
                                  {12, "Sa&ve Keyword Settings"},
                                  {13, "-"},
                                  {14, "Enable &Optimize"},
                                  {15, "&Disable Optimize"},
                                  {16, "-"},
                                  {17, "Backup Keyword Settings"},
                                  {18, "Restore Keyword Settings"},
                                  {19, "Keyword Builder"}});
    QMenu* mnuView = addMenu(nullptr, QStringLiteral("&Show"), "mnuView", "mnuViewItems",
                             {{1, "Show &All Keywords"}, {2, "Show &Optimized Keywords"}});
    for (QAction* entry : std::as_const(m_items[QStringLiteral("mnuViewItems")]))
        entry->setCheckable(true);
    QMenu* mnuURL =
        addMenu(nullptr, QStringLiteral("&URL"), "mnuURL", "mnuURLItems",
                {{1, "&Edit Competitors URL"}, {2, "&Show Competitor Position"}, {3, "&Go to Competitor Web Site"}});

    // Only item 1 comes from the entry list. The submenu has to follow it directly, so items 3 to
    // 5 are added by hand after the submenu is in place; listing them here would put them above
    // it.
    QMenu* mnuRun = addMenu(nullptr, QStringLiteral("&Run"), "mnuRun", "mnuRunItems", {{1, "Auto Bid"}});
    QMenu* mnuRunMenuBids =
        addMenu(mnuRun, QStringLiteral("Manual Bids"), "mnuRunMenuBids", "mnuRunMenuBidsItems",
                {{1, "&Get Bids"}, {2, "Lookup &Selected Keywords"}, {3, "Lookup &All Keywords"}, {4, "&Update Bids"}});
    QMap<int, QAction*>& runItems = m_items[QStringLiteral("mnuRunItems")];
    // The submenu's own action stands in as mnuRunItems 2. This lets the enabling rule for that
    // item grey the whole submenu and gives the "MenuBid" button a state to follow.
    mnuRunMenuBids->menuAction()->setObjectName(arrayItemName(QStringLiteral("mnuRunItems"), 2));
    runItems.insert(2, mnuRunMenuBids->menuAction());
    const char* shortcuts[] = {"Ctrl+G", "Ctrl+L", "Ctrl+A", "Ctrl+U"};
    // Item indices start at 1 and the array at 0, so item 1 gets "Ctrl+G" and item 4 gets
    // "Ctrl+U". All four items must exist, as the result of menuItem() is used unchecked.
    for (int i = 1; i <= 4; ++i)
        menuItem(QStringLiteral("mnuRunMenuBidsItems"), i)->setShortcut(QKeySequence(QLatin1String(shortcuts[i - 1])));
    QAction* marketState = mnuRun->addAction(QStringLiteral("&Get Market State"));
    marketState->setObjectName(arrayItemName(QStringLiteral("mnuRunItems"), 3));
    runItems.insert(3, marketState);
    QAction* separator = mnuRun->addSeparator();
    separator->setObjectName(arrayItemName(QStringLiteral("mnuRunItems"), 4));
    runItems.insert(4, separator);
    QAction* stop = mnuRun->addAction(QStringLiteral("St&op"));
    stop->setObjectName(arrayItemName(QStringLiteral("mnuRunItems"), 5));
    runItems.insert(5, stop);

    QMenu* mnuReport = addMenu(nullptr, QStringLiteral("&Report"), "mnuReport", "mnuReportItems",
                               {{1, "&HTML Format"}, {2, "&Text Format"}, {3, "&Excel Format"}});
    QMenu* mnuHelp = addMenu(nullptr, QStringLiteral("&Help"), "mnuHelp", "mnuHelpItems",
                             {{1, "&Contents"},
                              {2, "&PDF file user guide"},
                              {3, "-"},
                              {8, "&Support"},
                              {9, "&Vantric Software on the Web"},
                              {10, "-"},
                              {11, "&About Vantric Quorlen"}});
    // The account tree's context menu; never in the menu bar.
    addMenu(nullptr, QStringLiteral("OpenPage"), "mnuOpenPage", "mnuOpenPageItem",
            {{1, "Go to Engine"}, {2, "Login to Engine"}});

    m_barMenus = {mnuFile, mnuSignup, mnuKeywords, mnuView, mnuURL, mnuRun, mnuReport, mnuHelp};

    // The View items are left out because they are checkable and need the handler below.
    // Connecting them here too would raise the signal twice for one click.
    for (const QString& arrayName : menuArrays) {
        if (arrayName != QLatin1String("mnuViewItems"))
            connectItems(arrayName);
    }
    const QMap<int, QAction*>& viewItems = m_items[QStringLiteral("mnuViewItems")];
    for (auto it = viewItems.cbegin(); it != viewItems.cend(); ++it) {
        QAction* entry = it.value();
        const int index = it.key();
        // A click has already toggled the mark; the handler decides it from the state before.
        connect(entry, &QAction::triggered, this, [this, entry, index](bool checked) {
            // setChecked() raises toggled() but not triggered(), so this handler does not call
            // itself. Clicking an unmarked item arrives with checked true; the mark goes back to
            // false before the signal leaves.
            entry->setChecked(!checked);
            emit menuItemTriggered(QStringLiteral("mnuViewItems"), index);
        });
    }
}

// Creates the actions only; they get their widgets in makeBars(). State can therefore be set and
// read before the toolbar exists.
void MainCommands::buildToolbarButtons()
{
    for (const ToolbarButton& b : toolbarButtons()) {
        const QString key = QLatin1String(b.key);
        auto* button = new QAction(ImageList::icon(QLatin1String(b.image)), QLatin1String(b.caption), m_window);
        button->setObjectName(key);
        button->setToolTip(QLatin1String(b.toolTip));
        // Holds the key as written in the table. The signal below carries a copy of the same key,
        // captured by value because the local ends with this pass of the loop.
        button->setProperty("Key", key);
        connect(button, &QAction::triggered, this, [this, key] { emit toolbarButtonClicked(key); });
        if (!b.entries.isEmpty()) {
            auto* menu = new QMenu(m_window);
            menu->setObjectName(key + QStringLiteral("Menu"));
            for (const ToolbarEntry& e : b.entries) {
                QAction* entry = menu->addAction(QLatin1String(e.caption));
                // Built from the button's key and not the entry's own, giving names like
                // "MenuBid_4". toolbarEntry() searches for exactly this form.
                entry->setObjectName(arrayItemName(key, e.index));
                entry->setProperty("Key", QLatin1String(e.key));
                const int index = e.index;
                connect(entry, &QAction::triggered, this, [this, key, index] { emit toolbarMenuClicked(key, index); });
            }
            button->setMenu(menu);
        }
        m_toolbarActions.append(button);
        // Separators join the same list as the buttons, so the 11 buttons and 4 separators make 15
        // actions. Loops over m_toolbarActions must allow for separators, which have no name and
        // no menu.
        if (b.separatorAfter) {
            auto* separator = new QAction(m_window);
            separator->setSeparator(true);
            m_toolbarActions.append(separator);
        }
    }
}

void MainCommands::makeBars(int toolbarMinimumHeight)
{
    // m_toolbar doubles as the mark that the bars are made.
    if (m_toolbar)
        return;
    QMenuBar* bar = m_window->menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));
    for (QMenu* menu : std::as_const(m_barMenus))
        bar->addMenu(menu);

    m_toolbar = new QToolBar(QStringLiteral("Toolbar"), m_window);
    m_toolbar->setObjectName(QStringLiteral("tlbToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar->setIconSize(QSize(20, 20));
    m_toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_toolbar->setMinimumHeight(toolbarMinimumHeight);
    m_window->addToolBar(Qt::TopToolBarArea, m_toolbar);
    m_toolbar->addActions(m_toolbarActions);
    // Has to come after addActions(), which creates the widgets; before it widgetForAction() finds
    // none. A separator's widget is no QToolButton, so the cast drops it. MenuButtonPopup gives a
    // button with entries a separate arrow, and a click on the rest still raises its own signal.
    for (QAction* button : std::as_const(m_toolbarActions)) {
        if (auto* tool = qobject_cast<QToolButton*>(m_toolbar->widgetForAction(button)))
            tool->setPopupMode(button->menu() ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
    }
}

void MainCommands::addSignupEngines(const QStringList& engines)
{
    QMenu* signup = menu(QStringLiteral("mnuSignup"));
    QMap<int, QAction*>& items = m_items[QStringLiteral("mnuSignupItems")];
    for (const QString& name : engines) {
        // Continues after the highest index in use. With only the overview entry at 0, two engines
        // get 1 and 2, and a later call would go on from 3.
        const int index = items.isEmpty() ? 1 : qMax(1, items.lastKey() + 1);
        // A single ampersand in an action's text marks a shortcut letter, so it is doubled to show
        // as itself. The item's data keeps the name unchanged.
        QAction* entry = signup->addAction(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
        entry->setObjectName(arrayItemName(QStringLiteral("mnuSignupItems"), index));
        entry->setData(name);
        items.insert(index, entry);
        connect(entry, &QAction::triggered, this,
                [this, index] { emit menuItemTriggered(QStringLiteral("mnuSignupItems"), index); });
    }
    // An empty list of engines leaves just the overview entry, which then stays visible.
    if (items.size() > 1)
        items[0]->setVisible(false);
}

QAction* MainCommands::menuItem(const QString& arrayName, int index) const
{
    // value() gives an empty map for an unknown array and a null pointer for an unknown index, and
    // adds nothing to m_items, as operator[] would.
    return m_items.value(arrayName).value(index);
}

// The result refers to the live map and is valid as long as this object. An unknown name gets a
// shared empty map, so callers can loop over it without a test.
const QMap<int, QAction*>& MainCommands::items(const QString& arrayName) const
{
    static const QMap<int, QAction*> none;
    const auto it = m_items.constFind(arrayName);
    return it == m_items.cend() ? none : *it;
}

QMenu* MainCommands::menu(const QString& menuName) const
{
    return m_menus.value(menuName);
}

QAction* MainCommands::toolbarButton(const QString& key) const
{
    for (QAction* button : m_toolbarActions) {
        // Without the separator test an empty key would match the first separator, whose object
        // name is empty.
        if (!button->isSeparator() && button->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return button;
    }
    return nullptr;
}

// Unlike toolbarButton(), this compares the name with regard to case, so "report_2" finds nothing.
QAction* MainCommands::toolbarEntry(const QString& name) const
{
    for (QAction* button : m_toolbarActions) {
        if (QMenu* entries = button->menu()) {
            for (QAction* entry : entries->actions()) {
                if (entry->objectName() == name)
                    return entry;
            }
        }
    }
    return nullptr;
}

MainCommands::Item MainCommands::followedItem(const QString& buttonKey, int index)
{
    return toolbarItem(buttonKey, index, [](const auto& e) { return item(e.follows, e.followsIndex); });
}

MainCommands::Item MainCommands::commandItem(const QString& buttonKey, int index)
{
    return toolbarItem(buttonKey, index, [](const auto& e) { return item(e.runs, e.runsIndex); });
}

// Lists each button before its entries: 11 buttons and 11 entries give 22 pairs.
// followMenusWithToolbar() uses it to visit the whole table.
QList<QPair<QString, int>> MainCommands::toolbarCommands()
{
    QList<QPair<QString, int>> commands;
    for (const ToolbarButton& b : toolbarButtons()) {
        commands.append({QLatin1String(b.key), 0});
        for (const ToolbarEntry& e : b.entries)
            commands.append({QLatin1String(b.key), e.index});
    }
    return commands;
}

bool MainCommands::commandWindowExists(const QString& arrayName, int index)
{
    // Each test asks whether the factory holds a maker for that window. A command not named here
    // counts as present, so one that opens an optional window needs its own test.
    const WindowFactory& windows = WindowFactory::instance();
    if (arrayName == QLatin1String("mnuFileItems")) {
        if (index == 1 || index == 2)
            return bool(windows.account);
        if (index == 5)
            return bool(windows.engineSetting);
        if (index == 9)
            return bool(windows.preference);
    } else if (arrayName == QLatin1String("mnuURLItems") && index == 1) {
        return bool(windows.urls);
    } else if (arrayName == QLatin1String("mnuKeywordsItem") && index == 19) {
        return bool(windows.keywordBuilder);
    } else if (arrayName == QLatin1String("mnuRunItems") && index == 3) {
        return bool(windows.getMarketState);
    }
    return true;
}

// Any node type other than root or engine is treated as an account node. Root and engine are
// decided before the window is looked at, so they work with a null window.
void MainCommands::enableFor(const State& state)
{
    for (const ItemRule& rule : itemRules) {
        QAction* entry = menuItem(QLatin1String(rule.array), rule.index);
        if (!entry)
            continue;
        bool on = false;
        if (state.nodeType == clsMain::RootNode)
            on = rule.root;
        else if (state.nodeType == clsMain::EngineNode)
            on = rule.engine;
        else if (state.window)
            on = onAccountNode(rule.account, state);
        else
            continue;
        // Both conditions must hold: at an engine node the rule allows mnuFileItems 1, yet it
        // stays grey when the factory has no account window.
        entry->setEnabled(on && commandWindowExists(QLatin1String(rule.array), rule.index));
    }
    // Must come after the loop, since it copies the states just set.
    followMenusWithToolbar();
}

// Enables everything first and then narrows it, so that items without a rule start enabled.
// enableFor() must come last, or the blanket enabling would undo the root's rules.
void MainCommands::enableAtStart()
{
    for (const QMap<int, QAction*>& array : std::as_const(m_items)) {
        for (QAction* entry : array)
            entry->setEnabled(true);
    }
    // This item has no row in itemRules, so enableFor() would never grey it when its window is
    // absent.
    menuItem(QStringLiteral("mnuKeywordsItem"), 19)
        ->setEnabled(commandWindowExists(QStringLiteral("mnuKeywordsItem"), 19));
    for (QAction* button : std::as_const(m_toolbarActions)) {
        button->setEnabled(true);
        if (QMenu* entries = button->menu()) {
            for (QAction* entry : entries->actions())
                entry->setEnabled(true);
        }
    }
    enableFor({clsMain::RootNode, nullptr, 0, false});
}

void MainCommands::followMenusWithToolbar()
{
    for (const auto& [key, index] : toolbarCommands()) {
        const Item followed = followedItem(key, index);
        // Entries that follow nothing, such as Show_1 and Show_2, keep their state even while the
        // Show button above them is grey.
        if (followed.isNone())
            continue;
        const QAction* source = menuItem(followed.arrayName, followed.index);
        // For "Report" and 2 the source is mnuReportItems 2 and the target the entry "Report_2";
        // with index 0 the target is the button itself.
        QAction* target = index == 0 ? toolbarButton(key) : toolbarEntry(arrayItemName(key, index));
        if (source && target)
            target->setEnabled(source->isEnabled());
    }
}
