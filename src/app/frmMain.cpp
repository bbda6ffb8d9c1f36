#include "frmMain.h"

#include "AccountWindow.h"
#include "AppImages.h"
#include "Clock.h"
#include "DateText.h"
#include "Folders.h"
#include "Globals.h"
#include "HelpService.h"
#include "ImageList.h"
#include "KeywordBuilderWindow.h"
#include "MarketStateWindow.h"
#include "MessageService.h"
#include "PublisherSettings.h"
#include "RegistryAPI.h"
#include "ReportListView.h"
#include "ScreenPointer.h"
#include "ShellService.h"
#include "StatusBarPanels.h"
#include "TreeNodes.h"
#include "Twips.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "clsEngine.h"
#include "clsMain.h"
#include "clsPreference.h"
#include "frmAbout.h"
#include "frmSendMail.h"
#include "frmSiteStats.h"
#include "frmSplash.h"
#include "frmTrayIcon.h"
#include "frmTutorial.h"
#include "frmUpdateEngines.h"
#include "modCommon.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <cmath>
#include <exception>

bool g_bMainFormLoading = false;

namespace {

using namespace RegistryAPI;

// Designed sizes, in twips.
constexpr int formWidth = 11400;
constexpr int formHeight = 7875;
constexpr int leftPaneWidth = 1965;
constexpr int splitterWidth = 50;
constexpr int minimumLeftPaneWidth = 500;
constexpr int arrowSide = 255;
constexpr int toolbarHeight = 570;

struct Panel
{
    const char* key;
    int width; // twips; the first panel takes what the others leave, at least 500
};

const Panel panels[] = {
    {"Description", 500}, {"Progress", 1890}, {"Balance", 2301}, {"KeywordCount", 1600}, {"AutoRun", 2100},
};

struct ToolbarEntry
{
    int index;
    const char* caption;
    const char* key;
};

struct ToolbarButton
{
    const char* caption;
    const char* key;
    const char* toolTip;
    const char* image;
    QList<ToolbarEntry> entries;
};

const QString exitTitle = QStringLiteral("Exit Quorlen");

QString arrayItemName(const QString& arrayName, int index)
{
    return arrayName + QLatin1Char('_') + QString::number(index);
}

QString readPreference(const QString& name, const QString& fallback)
{
    return GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, name, REG_SZ, fallback).toString();
}

// A number of twips as the registry keeps the position.
std::optional<double> positionPart(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

double whole(double value)
{
    return std::round(value);
}

// Clock minutes and clock hours passed from one time to another (negative when the second is the
// earlier), counted on the wall clock.
qint64 minutesBetween(const QDateTime& from, const QDateTime& to)
{
    const auto minuteOfDay = [](const QTime& t) { return qint64(t.hour()) * 60 + t.minute(); };
    return from.date().daysTo(to.date()) * 1440 + minuteOfDay(to.time()) - minuteOfDay(from.time());
}

qint64 hoursBetween(const QDateTime& from, const QDateTime& to)
{
    return from.date().daysTo(to.date()) * 24 + to.time().hour() - from.time().hour();
}

// A scheduling interval as whole minutes.
qint64 intervalMinutes(float hours)
{
    return qRound64(double(hours) * 60.0);
}

// The last run time the scheduler counts from: a run longer ago than a day, or than the interval
// when that is longer, counts as that long ago, so an old or missing time makes the account due at
// once and an interval above a day still comes due.
QDateTime countedLastRun(const clsAccount& account, const QDateTime& now)
{
    const double limitHours = qMax(24.0, double(account.Hours()));
    if (double(hoursBetween(account.LastLookup(), now)) <= limitHours)
        return account.LastLookup();
    return now.addSecs(-qMax<qint64>(1440, intervalMinutes(account.Hours())) * 60);
}

bool isGoogleEngine(const QString& sEngine)
{
    return sEngine.contains(QLatin1String("Google"), Qt::CaseInsensitive);
}

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vantric Quorlen"));
    setWindowIcon(AppImages::programIcon());
    AppImages::registerImages();
    ImgUP = ImageList::icon(QStringLiteral("ImgUP"));
    imgDown = ImageList::icon(QStringLiteral("imgDown"));

    buildMenus();
    buildToolbar();
    buildLeftPane();
    buildStatusBar();

    tmrScheduler = new QTimer(this);
    tmrScheduler->setObjectName(QStringLiteral("tmrScheduler"));
    tmrScheduler->setInterval(60000);
    connect(tmrScheduler, &QTimer::timeout, this, &frmMain::tmrScheduler_Timer);
    tmrNext = new QTimer(this);
    tmrNext->setObjectName(QStringLiteral("tmrNext"));
    tmrNext->setInterval(1000);
    connect(tmrNext, &QTimer::timeout, this, &frmMain::tmrNext_Timer);
    tmrTrayIcon = new QTimer(this);
    tmrTrayIcon->setObjectName(QStringLiteral("tmrTrayIcon"));
    tmrTrayIcon->setInterval(100);
    connect(tmrTrayIcon, &QTimer::timeout, this, &frmMain::tmrTrayIcon_Timer);
    tmrTrayIcon->start();

    resize(px(formWidth), px(formHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    setCommandsAvailable();
}

frmMain::~frmMain()
{
    unloadAccountWindow(m_frmAutoBidPPC);
    unloadAccountWindow(m_frmAutoBidGoogle);
    delete m_frmUpdateEngineData.data();
}

int frmMain::px(double twipsValue) const
{
    return Twips::toPixels(this, twipsValue);
}

int frmMain::twips(int pixels) const
{
    return Twips::fromPixels(this, pixels);
}

// --- Construction ---

QMenu* frmMain::addMenu(QMenu* parentMenu, const QString& caption, const char* menuName, const char* arrayName,
                        QMap<int, QAction*>& items, const QList<QPair<int, const char*>>& entries)
{
    auto* menu = new QMenu(caption, this);
    menu->setObjectName(QLatin1String(menuName));
    if (parentMenu)
        parentMenu->addMenu(menu);
    for (const auto& [index, text] : entries) {
        const QString itemCaption = QLatin1String(text);
        QAction* item = itemCaption == QLatin1String("-") ? menu->addSeparator() : menu->addAction(itemCaption);
        item->setObjectName(arrayItemName(QLatin1String(arrayName), index));
        items.insert(index, item);
    }
    return menu;
}

void frmMain::connectItems(QMap<int, QAction*>& items, void (frmMain::*handler)(int))
{
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        if (it.value()->isSeparator() || it.value()->menu())
            continue;
        const int index = it.key();
        connect(it.value(), &QAction::triggered, this, [this, handler, index] { (this->*handler)(index); });
    }
}

void frmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("menuBar"));

    mnuFile = addMenu(nullptr, QStringLiteral("&File"), "mnuFile", "mnuFileItems", mnuFileItems,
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
    mnuSignup = addMenu(nullptr, QStringLiteral("Sign-U&p"), "mnuSignup", "mnuSignupItems", mnuSignupItems,
                        {{0, "Sign Up PPC Engines"}});
    mnuKeywords = addMenu(nullptr, QStringLiteral("&Keywords"), "mnuKeywords", "mnuKeywordsItem", mnuKeywordsItem,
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
    mnuView = addMenu(nullptr, QStringLiteral("&Show"), "mnuView", "mnuViewItems", mnuViewItems,
                      {{1, "Show &All Keywords"}, {2, "Show &Optimized Keywords"}});
    for (QAction* item : std::as_const(mnuViewItems))
        item->setCheckable(true);
    mnuURL =
        addMenu(nullptr, QStringLiteral("&URL"), "mnuURL", "mnuURLItems", mnuURLItems,
                {{1, "&Edit Competitors URL"}, {2, "&Show Competitor Position"}, {3, "&Go to Competitor Web Site"}});

    mnuRun = addMenu(nullptr, QStringLiteral("&Run"), "mnuRun", "mnuRunItems", mnuRunItems, {{1, "Auto Bid"}});
    mnuRunMenuBids =
        addMenu(mnuRun, QStringLiteral("Manual Bids"), "mnuRunMenuBids", "mnuRunMenuBidsItems", mnuRunMenuBidsItems,
                {{1, "&Get Bids"}, {2, "Lookup &Selected Keywords"}, {3, "Lookup &All Keywords"}, {4, "&Update Bids"}});
    mnuRunMenuBids->menuAction()->setObjectName(arrayItemName(QStringLiteral("mnuRunItems"), 2));
    mnuRunItems.insert(2, mnuRunMenuBids->menuAction());
    const char* shortcuts[] = {"Ctrl+G", "Ctrl+L", "Ctrl+A", "Ctrl+U"};
    for (int i = 1; i <= 4; ++i)
        mnuRunMenuBidsItems[i]->setShortcut(QKeySequence(QLatin1String(shortcuts[i - 1])));
    QAction* marketState = mnuRun->addAction(QStringLiteral("&Get Market State"));
    marketState->setObjectName(arrayItemName(QStringLiteral("mnuRunItems"), 3));
    mnuRunItems.insert(3, marketState);
    QAction* separator = mnuRun->addSeparator();
    separator->setObjectName(arrayItemName(QStringLiteral("mnuRunItems"), 4));
    mnuRunItems.insert(4, separator);
    QAction* stop = mnuRun->addAction(QStringLiteral("St&op"));
    stop->setObjectName(arrayItemName(QStringLiteral("mnuRunItems"), 5));
    mnuRunItems.insert(5, stop);

    mnuReport = addMenu(nullptr, QStringLiteral("&Report"), "mnuReport", "mnuReportItems", mnuReportItems,
                        {{1, "&HTML Format"}, {2, "&Text Format"}, {3, "&Excel Format"}});
    mnuHelp = addMenu(nullptr, QStringLiteral("&Help"), "mnuHelp", "mnuHelpItems", mnuHelpItems,
                      {{1, "&Contents"},
                       {2, "&PDF file user guide"},
                       {3, "-"},
                       {8, "&Support"},
                       {9, "&Vantric Software on the Web"},
                       {10, "-"},
                       {11, "&About Vantric Quorlen"}});
    // The account tree's context menu; never in the menu bar.
    mnuOpenPage = addMenu(nullptr, QStringLiteral("OpenPage"), "mnuOpenPage", "mnuOpenPageItem", mnuOpenPageItem,
                          {{1, "Go to Engine"}, {2, "Login to Engine"}});

    for (QMenu* menu : {mnuFile, mnuSignup, mnuKeywords, mnuView, mnuURL, mnuRun, mnuReport, mnuHelp})
        bar->addMenu(menu);

    connectItems(mnuFileItems, &frmMain::mnuFileItems_Click);
    connectItems(mnuSignupItems, &frmMain::mnuSignupItems_Click);
    connectItems(mnuKeywordsItem, &frmMain::mnuKeywordsItem_Click);
    for (auto it = mnuViewItems.cbegin(); it != mnuViewItems.cend(); ++it) {
        QAction* item = it.value();
        const int index = it.key();
        // A click has already toggled the mark; the handler decides it from the state before.
        connect(item, &QAction::triggered, this, [this, item, index](bool checked) {
            item->setChecked(!checked);
            mnuViewItems_Click(index);
        });
    }
    connectItems(mnuURLItems, &frmMain::mnuURLItems_Click);
    connectItems(mnuRunItems, &frmMain::mnuRunItems_Click);
    connectItems(mnuRunMenuBidsItems, &frmMain::mnuRunMenuBidsItems_Click);
    connectItems(mnuReportItems, &frmMain::mnuReportItems_Click);
    connectItems(mnuHelpItems, &frmMain::mnuHelpItems_Click);
    connectItems(mnuOpenPageItem, &frmMain::mnuOpenPageItem_Click);
}

void frmMain::buildToolbar()
{
    tlbToolbar = new QToolBar(QStringLiteral("Toolbar"), this);
    tlbToolbar->setObjectName(QStringLiteral("tlbToolbar"));
    tlbToolbar->setMovable(false);
    tlbToolbar->setFloatable(false);
    tlbToolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlbToolbar->setIconSize(QSize(20, 20));
    tlbToolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    tlbToolbar->setMinimumHeight(px(toolbarHeight));
    addToolBar(Qt::TopToolBarArea, tlbToolbar);

    const QList<ToolbarButton> buttons = {
        {"Account",
         "NewAccount",
         "Create a new account",
         "Project",
         {{1, "New Account", "NewAccount"}, {2, "Edit Account", "EditAccount"}}},
        {"Load KW", "LoadKW", "Load keywords from your search engine account", "LoadKeyword", {}},
        {"Property", "Property", "Keyword Property Setting", "Property", {}},
        {"Save", "Save", "Save keyword settings", "Save", {}},
        {"Show",
         "Show",
         "Show all or selected keywords",
         "Show",
         {{1, "Show All Keywords", "ShowAll"}, {2, "Show Optimized Keywords", "ShowOptimize"}}},
        {"Auto Bid", "AutoBid", "Update keyword bids automatically", "AutoBid", {}},
        {"Manual Bid",
         "MenuBid",
         "Update keyword bids manually",
         "UpdateBid",
         {{1, "Get Bids", "GetBids"},
          {2, "Look Up Selected Keywords", "Lookup"},
          {3, "Look Up All Keywords", "LookUpAll"},
          {4, "Update Bids", "UpdateBids"}}},
        {"Stop", "Stop", "Stop", "Stop", {}},
        {"Report",
         "Report",
         "Create keyword bid report",
         "Report",
         {{1, "HTML Format", "HTML"}, {2, "Text Format", "Text"}, {3, "Excel Format", "Excel"}}},
        {"Stats", "Stats", "Traffic Tracking Stats", "Stats", {}},
        {"Tutorial", "Help", "Help", "Help", {}},
    };
    for (const ToolbarButton& b : buttons) {
        const QString key = QLatin1String(b.key);
        auto* button = new QAction(ImageList::icon(QLatin1String(b.image)), QLatin1String(b.caption), this);
        button->setObjectName(key);
        button->setToolTip(QLatin1String(b.toolTip));
        button->setProperty("Key", key);
        connect(button, &QAction::triggered, this, [this, key] { tlbToolbar_ButtonClick(key); });
        if (!b.entries.isEmpty()) {
            auto* menu = new QMenu(this);
            menu->setObjectName(key + QStringLiteral("Menu"));
            for (const ToolbarEntry& e : b.entries) {
                QAction* entry = menu->addAction(QLatin1String(e.caption));
                entry->setObjectName(arrayItemName(key, e.index));
                entry->setProperty("Key", QLatin1String(e.key));
                const int index = e.index;
                connect(entry, &QAction::triggered, this,
                        [this, key, index] { tlbToolbar_ButtonMenuClick(key, index); });
            }
            button->setMenu(menu);
        }
        tlbToolbar->addAction(button);
        if (auto* tool = qobject_cast<QToolButton*>(tlbToolbar->widgetForAction(button)))
            tool->setPopupMode(b.entries.isEmpty() ? QToolButton::DelayedPopup : QToolButton::MenuButtonPopup);
        if (key == QLatin1String("Save") || key == QLatin1String("Show") || key == QLatin1String("Stop") ||
            key == QLatin1String("Report"))
            tlbToolbar->addSeparator();
    }
}

void frmMain::buildLeftPane()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    picLeft = new QWidget(central);
    picLeft->setObjectName(QStringLiteral("picLeft"));
    picLeft->setFixedWidth(px(leftPaneWidth));
    picLeft->installEventFilter(this);

    tvwAccount = new QTreeWidget(picLeft);
    tvwAccount->setObjectName(QStringLiteral("tvwAccount"));
    tvwAccount->setHeaderHidden(true);
    tvwAccount->setColumnCount(1);
    tvwAccount->setIconSize(QSize(16, 16));
    tvwAccount->setIndentation(12);
    // Long names scroll sideways instead of being cut short.
    tvwAccount->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvwAccount->header()->setStretchLastSection(false);
    tvwAccount->setContextMenuPolicy(Qt::CustomContextMenu);
    tvwAccount->installEventFilter(this);
    connect(tvwAccount, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { tvwAccount_NodeClick(node); });
    connect(tvwAccount, &QTreeWidget::itemDoubleClicked, this, [this] { tvwAccount_DblClick(); });
    connect(tvwAccount, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        tvwAccount_MouseUp(Qt::RightButton, tvwAccount->viewport()->mapToGlobal(pos));
    });

    lblURLs = new QLabel(QStringLiteral("Competitor Watch URL"), picLeft);
    lblURLs->setObjectName(QStringLiteral("lblURLs"));
    lblURLs->setAutoFillBackground(true);
    QPalette workspace = lblURLs->palette();
    workspace.setColor(QPalette::Window, workspace.color(QPalette::Dark));
    workspace.setColor(QPalette::WindowText, workspace.color(QPalette::Base));
    lblURLs->setPalette(workspace);
    lblURLs->setContentsMargins(3, 0, 0, 0);
    lblURLs->setFixedHeight(px(arrowSide));

    cmdArrow = new QToolButton(picLeft);
    cmdArrow->setObjectName(QStringLiteral("cmdArrow"));
    cmdArrow->setFixedSize(px(arrowSide), px(arrowSide));
    cmdArrow->setIconSize(QSize(px(arrowSide) - 4, px(arrowSide) - 4));
    cmdArrow->setAutoRaise(false);
    connect(cmdArrow, &QToolButton::clicked, this, &frmMain::cmdArrow_Click);

    lvwURLs = new ReportListView(picLeft);
    lvwURLs->setObjectName(QStringLiteral("lvwURLs"));
    lvwURLs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvwURLs, &QTreeWidget::itemDoubleClicked, this, [this] { lvwURLs_DblClick(); });
    connect(lvwURLs, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { lvwURLs_MouseUp(Qt::RightButton, lvwURLs->viewport()->mapToGlobal(pos)); });
    // Go to Competitor Web Site needs a selected entry: the commands follow the box's selection.
    connect(lvwURLs, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateUI(); });

    picSpliterVertical = new QWidget(central);
    picSpliterVertical->setObjectName(QStringLiteral("picSpliterVertical"));
    picSpliterVertical->setCursor(Qt::SizeHorCursor);
    picSpliterVertical->setFocusPolicy(Qt::ClickFocus);
    picSpliterVertical->setAutoFillBackground(true);
    picSpliterVertical->setBackgroundRole(QPalette::Button);
    picSpliterVertical->setFixedWidth(px(splitterWidth));
    picSpliterVertical->installEventFilter(this);

    MDIClient = new QMdiArea(central);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));

    layout->addWidget(picLeft);
    layout->addWidget(picSpliterVertical);
    layout->addWidget(MDIClient, 1);
    setCentralWidget(central);
}

void frmMain::buildStatusBar()
{
    stbStatus = statusBar();
    stbStatus->setObjectName(QStringLiteral("stbStatus"));
    stbStatus->setSizeGripEnabled(true);
    for (const Panel& panel : panels) {
        auto* label = new QLabel(stbStatus);
        label->setObjectName(QLatin1String(panel.key));
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        const bool first = qstrcmp(panel.key, "Description") == 0;
        if (first)
            label->setMinimumWidth(px(panel.width));
        else
            label->setFixedWidth(px(panel.width));
        stbStatus->addWidget(label, first ? 1 : 0);
    }
    m_statusSink = std::make_shared<StatusBarPanels>(stbStatus);
    QLabel* progress = statusPanel(QStringLiteral("Progress"));
    pbrSearch = new QProgressBar(progress);
    pbrSearch->setObjectName(QStringLiteral("pbrSearch"));
    pbrSearch->setTextVisible(false);
    auto* over = new QHBoxLayout(progress);
    over->setContentsMargins(2, 2, 2, 2);
    over->addWidget(pbrSearch);
}

void frmMain::setCommandsAvailable()
{
    // Before the first node is chosen: what the root allows, the keyword builder, the Sign-Up and
    // Help items and the Stats and Help buttons.
    const QList<QMap<int, QAction*>*> arrays = {&mnuFileItems, &mnuSignupItems, &mnuKeywordsItem,     &mnuViewItems,
                                                &mnuURLItems,  &mnuRunItems,    &mnuRunMenuBidsItems, &mnuReportItems,
                                                &mnuHelpItems, &mnuOpenPageItem};
    for (QMap<int, QAction*>* items : arrays) {
        for (QAction* item : std::as_const(*items))
            item->setEnabled(true);
    }
    mnuKeywordsItem[19]->setEnabled(commandWindowExists(QStringLiteral("mnuKeywordsItem"), 19));
    setMenuItemsFor(clsMain::RootNode, nullptr);
    for (QAction* button : tlbToolbar->actions()) {
        button->setEnabled(true);
        if (QMenu* menu = button->menu()) {
            for (QAction* entry : menu->actions())
                entry->setEnabled(true);
        }
    }
    followMenusWithToolbar();
}

namespace {

// When a command can be used on an account node with an active account window.
enum class When { On, NotOnline, Online, NotOnlineSelected, Rows, NotOnlineRows, RankingAndURLs, URLSelected };

struct ItemRule
{
    const char* array;
    int index;
    bool root;
    bool engine;
    When account;
};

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

// Toolbar buttons ("Key") and drop-down entries ("Key_index") and the menu item each follows.
struct ToolbarRule
{
    const char* name;
    const char* array;
    int index;
};

const ToolbarRule toolbarRules[] = {
    {"NewAccount", "mnuFileItems", 1},
    {"NewAccount_1", "mnuFileItems", 1},
    {"NewAccount_2", "mnuFileItems", 2},
    {"LoadKW", "mnuKeywordsItem", 8},
    {"Property", "mnuKeywordsItem", 9},
    {"Save", "mnuKeywordsItem", 12},
    {"Show", "mnuViewItems", 1},
    {"AutoBid", "mnuRunItems", 1},
    {"MenuBid", "mnuRunItems", 2},
    {"MenuBid_1", "mnuRunMenuBidsItems", 1},
    {"MenuBid_2", "mnuRunMenuBidsItems", 2},
    {"MenuBid_3", "mnuRunMenuBidsItems", 3},
    {"MenuBid_4", "mnuRunMenuBidsItems", 4},
    {"Stop", "mnuRunItems", 5},
    {"Report", "mnuReportItems", 1},
    {"Report_1", "mnuReportItems", 1},
    {"Report_2", "mnuReportItems", 2},
    {"Report_3", "mnuReportItems", 3},
};

} // namespace

bool frmMain::commandWindowExists(const QString& arrayName, int index) const
{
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

void frmMain::setMenuItemsFor(int nodeType, AccountWindow* window)
{
    for (const ItemRule& rule : itemRules) {
        QAction* item = menuItem(QLatin1String(rule.array), rule.index);
        if (!item)
            continue;
        bool on = false;
        try {
            if (nodeType == clsMain::RootNode) {
                on = rule.root;
            } else if (nodeType == clsMain::EngineNode) {
                on = rule.engine;
            } else if (window) {
                const auto online = [window] { return window->Online(); };
                const auto rows = [window] { return window->gridRows(); };
                switch (rule.account) {
                case When::On:
                    on = true;
                    break;
                case When::NotOnline:
                    on = !online();
                    break;
                case When::Online:
                    on = online();
                    break;
                case When::NotOnlineSelected:
                    on = !online() && window->gridSelectedRows() > 0;
                    break;
                case When::Rows:
                    on = rows() > 1;
                    break;
                case When::NotOnlineRows:
                    on = !online() && rows() > 1;
                    break;
                case When::RankingAndURLs:
                    on = window->rankingCount() > 0 && lvwURLs->topLevelItemCount() > 0;
                    break;
                case When::URLSelected:
                    on = !lvwURLs->selectedItems().isEmpty();
                    break;
                }
            } else {
                continue;
            }
        } catch (const std::exception&) {
            continue; // a statement that fails is skipped
        }
        item->setEnabled(on && commandWindowExists(QLatin1String(rule.array), rule.index));
    }
}

void frmMain::followMenusWithToolbar()
{
    for (const ToolbarRule& rule : toolbarRules) {
        const QAction* item = menuItem(QLatin1String(rule.array), rule.index);
        const QString name = QLatin1String(rule.name);
        QAction* button = name.contains(QLatin1Char('_')) ? findChild<QAction*>(name) : toolbarButton(name);
        if (item && button)
            button->setEnabled(item->isEnabled());
    }
}

// --- ShellWindow ---

QLabel* frmMain::statusPanel(const QString& key) const
{
    return stbStatus->findChild<QLabel*>(key, Qt::FindDirectChildrenOnly);
}

QAction* frmMain::menuItem(const QString& arrayName, int index) const
{
    return findChild<QAction*>(arrayItemName(arrayName, index));
}

QAction* frmMain::toolbarButton(const QString& key) const
{
    for (QAction* button : tlbToolbar->actions()) {
        if (!button->isSeparator() && button->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return button;
    }
    return nullptr;
}

void frmMain::UpdateUI()
{
    QTreeWidgetItem* selected = tvwAccount->currentItem();
    if (!selected)
        return;
    const clsMain::NodeType type = clsMain::nodeType(selected);
    AccountWindow* window = activeAccountWindow();
    if (type != clsMain::AccountNode) {
        setMenuItemsFor(type, nullptr);
    } else if (window) {
        // Each statement on its own: one that fails is skipped.
        try {
            const std::shared_ptr<clsAccount> shown = window->Account();
            if (shown && shown != m_oSelectedAccount) {
                m_oSelectedAccount = shown;
                selectNodeQuietly(clsMain::findAccountNode(tvwAccount, shown->Engine(), shown->name()));
            }
        } catch (const std::exception&) {
        }
        bool online = false;
        try {
            online = window->Online();
            tvwAccount->setEnabled(!online);
        } catch (const std::exception&) {
        }
        setMenuItemsFor(type, window);
        try {
            if (m_oSelectedAccount)
                statusPanel(QStringLiteral("Balance"))->setText(m_oSelectedAccount->Balance());
            if (online) {
                statusPanel(QStringLiteral("Progress"))->setVisible(true);
                pbrSearch->setVisible(true);
            } else {
                pbrSearch->setValue(pbrSearch->minimum());
                pbrSearch->setVisible(false);
            }
            showKeywordCount(window);
        } catch (const std::exception&) {
        }
    }
    followMenusWithToolbar();
}

// --- Load ---

void frmMain::Form_Load()
{
    g_bMainFormLoading = true;
    frmSplash::Load();
    ScreenPointer::setHourglass();

    statusPanel(QStringLiteral("Progress"))->hide();
    pbrSearch->hide();
    HelpService::setHelpFile(Folders::programPath(QStringLiteral("quorlen.chm")));
    if (!QDir(Folders::programDir()).mkpath(QStringLiteral("reports")))
        modCommon::WriteErrorLog(QStringLiteral("FrmMain_load_Error: the folder reports cannot be made in ") +
                                 Folders::programDir());
    picSpliterVertical->setFixedWidth(px(splitterWidth));
    if (lvwURLs->columnCount() == 0)
        lvwURLs->addColumn(QStringLiteral("Key=URLs"), QStringLiteral("URLS"),
                           qMax(0, px(twips(lvwURLs->width()) - 335)));
    cmdArrow->setIcon(ImgUP);
    m_bURLBoxStatus = true;
    tvwAccount->setIconSize(QSize(16, 16));

    m_oEngine = std::make_shared<clsEngine>();
    m_oEngine->loadEngineData(frmSplash::messages());

    SetWindowPos();
    if (QLayout* frame = layout())
        frame->activate();
    resizeControl();

    m_frmTrayIcon = std::make_unique<frmTrayIcon>(this);
    m_frmTrayIcon->Form_Load();
    loadEngineSignup();
    modCommon::Pause(1);

    m_oAccountTree = std::make_unique<clsMain>(tvwAccount);
    m_oAccountTree->setEngineObject(m_oEngine);
    if (m_oAccountTree->loadProject(tvwAccount)) {
        SelectFirstAccount();
        ScreenPointer::setDefault();
        frmSplash::Unload();
        AutoUpdateEngineData();
        tmrScheduler->start();
        g_bMainFormLoading = false;
        return;
    }
    ScreenPointer::setDefault();
    frmSplash::Unload();
    g_bMainFormLoading = false;
    loadFailed(QString());
}

void frmMain::loadFailed(const QString& sError)
{
    const QString message = QStringLiteral("Error occur while loading the program. Please report this error to the "
                                           "the software vendor at '") +
                            PublisherSettings::supportEmail() + QStringLiteral("'.") + QStringLiteral("\r\n\r\n") +
                            QStringLiteral("Error: ") + sError;
    MsgBox(message, vbCritical, Globals::applicationTitle());
    modCommon::WriteErrorLog(QStringLiteral("FrmMain_load_Error: ") + message);
}

void frmMain::SetWindowPos()
{
    auto fail = [](const QString& description) {
        MsgBox(QStringLiteral("SetWindowPos_Error: ") + description, vbOKOnly);
    };
    const QString position = readPreference(QStringLiteral("MainFormPos"), QString());
    const QString boxStatus = readPreference(QStringLiteral("URLBoxStatus"), QStringLiteral("False"));
    const std::optional<bool> collapsed = modCommon::truthValue(boxStatus);
    if (!collapsed) {
        fail(QStringLiteral("Type mismatch: URLBoxStatus \"") + boxStatus + QStringLiteral("\" is not True or False"));
        return;
    }
    m_bURLBoxStatus = *collapsed;
    cmdArrow->setIcon(m_bURLBoxStatus ? ImgUP : imgDown);

    if (isMaximized() || isMinimized() || position.isEmpty())
        return;
    const QStringList parts = position.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 4)
        return;
    double value[4];
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> part = positionPart(parts[i]);
        if (!part) {
            fail(QStringLiteral("Type mismatch: MainFormPos \"") + position + QStringLiteral("\" is not four numbers"));
            return;
        }
        value[i] = *part;
    }
    if (value[2] <= 0 || value[3] <= 0) {
        fail(QStringLiteral("Invalid property value: MainFormPos \"") + position +
             QStringLiteral("\" has no width or height"));
        return;
    }
    move(px(qMax(0.0, value[0])), px(qMax(0.0, value[1])));
    resize(px(value[2]), px(value[3]));
}

void frmMain::SelectFirstAccount()
{
    const QList<QTreeWidgetItem*> accounts = clsMain::accountNodes(tvwAccount);
    if (!accounts.isEmpty()) {
        QTreeWidgetItem* first = accounts.first();
        tvwAccount->setCurrentItem(first);
        tvwAccount->scrollToItem(first);
        tvwAccount_NodeClick(first);
        return;
    }
    if (QTreeWidgetItem* root = TreeNodes::find(tvwAccount, clsMain::rootKey())) {
        root->setExpanded(true);
        tvwAccount->setCurrentItem(root);
    }
    showTutorial();
}

void frmMain::showTutorial()
{
    QMdiSubWindow* sub = nullptr;
    if (m_frmTutorial) {
        sub = qobject_cast<QMdiSubWindow*>(m_frmTutorial->parentWidget());
    } else {
        m_frmTutorial = new frmTutorial;
        m_frmTutorial->setCreateAccountAvailable(bool(WindowFactory::instance().account));
        connect(m_frmTutorial, &frmTutorial::CreateAccount, this, &frmMain::AddAccount);
        sub = MDIClient->addSubWindow(m_frmTutorial, Qt::SubWindow | Qt::CustomizeWindowHint);
        sub->setObjectName(QStringLiteral("frmTutorialWindow"));
        sub->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (!sub)
        return;
    sub->showMaximized();
    MDIClient->setActiveSubWindow(sub);
}

// --- Layout ---

void frmMain::resizeControl()
{
    const double a = twips(picLeft->height());
    const double paneWidth = twips(picLeft->width());
    const double labelHeight = twips(lblURLs->height());

    double arrowLeft = whole(paneWidth - twips(cmdArrow->width()) - 25);
    if (arrowLeft <= 0)
        arrowLeft = 0;
    double labelWidth = whole(arrowLeft - 20);
    if (labelWidth <= 0)
        labelWidth = 0;
    const double labelTop = m_bURLBoxStatus ? a - labelHeight - 80 : a * 2.0 / 3.0;
    const double treeWidth = whole(paneWidth - 25);
    double treeHeight = whole(labelTop - 40);
    if (treeHeight <= 0)
        treeHeight = 0;
    const double listTop = labelTop + labelHeight + 20;
    if (g_bMainFormLoading && lvwURLs->columnCount() > 0) {
        const double column = whole(treeWidth - 350);
        lvwURLs->setColumnWidth(0, column > 0 ? px(column) : 0);
    }
    const double listHeight = a - listTop - 100 > 0 ? qMax(0.0, a - listTop - 180) : 0;

    tvwAccount->setGeometry(0, 0, px(treeWidth), px(treeHeight));
    lblURLs->setGeometry(0, px(labelTop), px(labelWidth), lblURLs->height());
    cmdArrow->move(px(arrowLeft), px(labelTop));
    lvwURLs->setGeometry(0, px(listTop), px(treeWidth), px(listHeight));
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!isMinimized())
        tmrTrayIcon->start();
    resizeControl();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        tmrTrayIcon->start();
}

void frmMain::mouseMoveEvent(QMouseEvent* event)
{
    ScreenPointer::setDefault();
    QMainWindow::mouseMoveEvent(event);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == picLeft && event->type() == QEvent::Resize) {
        resizeControl();
    } else if (watched == tvwAccount && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete) {
            tvwAccount_KeyDown(key);
            return true;
        }
        // The keyboard moves the selection like a click: the node click follows once the tree has
        // moved it.
        QTimer::singleShot(0, this, [this] {
            if (QTreeWidgetItem* node = tvwAccount->currentItem())
                tvwAccount_NodeClick(node);
        });
    } else if (watched == tvwAccount && event->type() == QEvent::FocusOut) {
        tvwAccount_LostFocus();
    } else if (watched == picSpliterVertical) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                picSpliterVertical_MouseDown();
            break;
        case QEvent::MouseMove:
            picSpliterVertical_MouseMove(qRound(static_cast<QMouseEvent*>(event)->position().x()));
            break;
        case QEvent::MouseButtonRelease:
            picSpliterVertical_MouseUp();
            break;
        case QEvent::FocusOut:
            picSpliterVertical_LostFocus();
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::cmdArrow_Click()
{
    m_bURLBoxStatus = !m_bURLBoxStatus;
    cmdArrow->setIcon(m_bURLBoxStatus ? ImgUP : imgDown);
    resizeControl();
}

void frmMain::picSpliterVertical_MouseDown()
{
    m_bSplitterDragging = true;
    picSpliterVertical->setBackgroundRole(QPalette::Dark);
}

void frmMain::picSpliterVertical_MouseMove(int x)
{
    if (!m_bSplitterDragging)
        return;
    picLeft->setFixedWidth(qMax(px(minimumLeftPaneWidth), picLeft->width() + x));
    resizeControl();
}

void frmMain::picSpliterVertical_MouseUp()
{
    m_bSplitterDragging = false;
    ScreenPointer::setDefault();
    picSpliterVertical->setBackgroundRole(QPalette::Button);
}

void frmMain::picSpliterVertical_LostFocus()
{
    ScreenPointer::setDefault();
    picSpliterVertical->setBackgroundRole(QPalette::Button);
}

// --- Timers ---

void frmMain::tmrScheduler_Timer()
{
    try {
        if (!m_bEngineDataReady)
            return;
        if (m_bSchedulerRunning) {
            if (!endOverdueRun())
                ShowAutoRunState();
            return;
        }
        m_colScheduledAccounts.clear();
        const QDateTime now = Clock::instance().now();
        for (QTreeWidgetItem* node : clsMain::accountNodes(tvwAccount)) {
            const std::shared_ptr<clsAccount> account = clsMain::nodeAccountSettings(node);
            if (!account || !account->SchedulerEnable() || !(account->Hours() > 0))
                continue;
            const QDateTime lastRun = countedLastRun(*account, now);
            if (double(minutesBetween(lastRun, now)) < double(account->Hours()) * 60.0)
                continue;
            account->setLastLookup(now);
            account->SaveLastLookupTime();
            m_colScheduledAccounts.append(account);
        }
        if (m_colScheduledAccounts.isEmpty())
            return;
        m_nScheduledIndex = 0;
        m_bSchedulerRunning = true;
        ShowAutoRunState();
        RunNextScheduled();
    } catch (const std::exception& e) {
        modCommon::WriteErrorLog(QStringLiteral("tmrScheduler_Timer: ") + QString::fromLocal8Bit(e.what()) +
                                 QStringLiteral("\r\n"));
    }
}

void frmMain::RunNextScheduled()
{
    try {
        ++m_nScheduledIndex;
        modCommon::WriteErrorLog(QStringLiteral("Scheduler: ") + QString::number(m_nScheduledIndex) + QLatin1Char('/') +
                                 QString::number(m_colScheduledAccounts.size()));
        if (m_nScheduledIndex > m_colScheduledAccounts.size()) {
            m_bSchedulerRunning = false;
            ShowAutoRunState();
            modCommon::WriteErrorLog(QStringLiteral("Scheduler completed."));
            return;
        }
        m_oScheduledAccount = m_colScheduledAccounts.at(m_nScheduledIndex - 1);
        AutoBid(m_oScheduledAccount);
    } catch (const std::exception& e) {
        modCommon::LogFailure(QStringLiteral("Scheduler_Error: "), e);
        m_bSchedulerRunning = false; // the next tick builds a new batch
    }
}

void frmMain::AutoBid(const std::shared_ptr<clsAccount>& oAccount)
{
    bool bStarted = false;
    try {
        modCommon::WriteErrorLog(QStringLiteral("frmMain_AutoBid start ..."));
        if (!oAccount || !IsAccountReady(*oAccount)) {
            RunNextScheduled();
            return;
        }
        const bool bGoogle = isGoogleEngine(oAccount->Engine());
        const WindowFactory::Maker<AccountWindow>& maker =
            bGoogle ? WindowFactory::instance().autoBidGoogle : WindowFactory::instance().autoBid;
        if (!maker) {
            modCommon::WriteErrorLog(QStringLiteral("frmMain_AutoBid error:  no account window for the engine ") +
                                     oAccount->Engine() + QStringLiteral(" in this build; the account ") +
                                     oAccount->name() + QStringLiteral(" is not run"));
            RunNextScheduled();
            return;
        }

        QTreeWidgetItem* selected = tvwAccount->currentItem();
        if (selected && selected->parent() && m_frmCurrentAccount &&
            selected->text(0).compare(oAccount->name(), Qt::CaseInsensitive) == 0 &&
            selected->parent()->text(0).compare(oAccount->Engine(), Qt::CaseInsensitive) == 0)
            m_frmCurrentAccount->SaveKeywords();

        AccountWindow* window = maker(this);
        if (!window) {
            modCommon::WriteErrorLog(QStringLiteral("frmMain_AutoBid error:  the account window for ") +
                                     oAccount->name() + QStringLiteral(" could not be made"));
            RunNextScheduled();
            return;
        }
        window->hide();
        window->setParent(this, Qt::Widget);
        window->hide();
        (bGoogle ? m_frmAutoBidGoogle : m_frmAutoBidPPC) = window;
        connect(window, &AccountWindow::Completed, this, &frmMain::scheduledRunCompleted);
        window->setEngineObject(m_oEngine);
        window->setAccount(oAccount);
        window->setSchedle(true);
        window->load();
        modCommon::WriteErrorLog(QStringLiteral("Scheduler_AutoBid start for account: ") + oAccount->name() +
                                 QStringLiteral(" on ") + DateText::generalDate(Clock::instance().now()));
        m_nScheduledStartMs = Clock::instance().elapsedMs();
        bStarted = true;
        window->tmrScheduler->start();
    } catch (const std::exception& e) {
        modCommon::LogFailure(QStringLiteral("frmMain_AutoBid error:  "), e);
        if (!bStarted) {
            unloadAccountWindow(m_frmAutoBidPPC);
            unloadAccountWindow(m_frmAutoBidGoogle);
            RunNextScheduled(); // the batch goes on with the next account
        }
    }
}

bool frmMain::IsAccountReady(const clsAccount& oAccount)
{
    if (oAccount.UserName().isEmpty())
        return false;
    if (oAccount.Password().isEmpty())
        return false;
    if (oAccount.MaxBid() == 0.0f && oAccount.MinBid() == 0.0f)
        return false;
    return oAccount.MaxBid() >= oAccount.MinBid();
}

void frmMain::scheduledRunCompleted()
{
    tmrNext->start();
}

bool frmMain::endOverdueRun()
{
    AccountWindow* window = m_frmAutoBidPPC ? m_frmAutoBidPPC.data() : m_frmAutoBidGoogle.data();
    if (!window || !m_oScheduledAccount || tmrNext->isActive() ||
        Clock::instance().elapsedMs() - m_nScheduledStartMs < scheduledRunLimitMs)
        return false;
    modCommon::WriteErrorLog(QStringLiteral("Scheduler: the run for account ") + m_oScheduledAccount->name() +
                             QStringLiteral(" gave no end within ") + QString::number(scheduledRunLimitMs / 3600000) +
                             QStringLiteral(" hours; it is stopped and the next account runs"));
    disconnect(window, &AccountWindow::Completed, this, &frmMain::scheduledRunCompleted);
    window->Disconnect();
    tmrNext_Timer();
    return true;
}

void frmMain::tmrNext_Timer()
{
    tmrNext->stop();
    if (!m_oScheduledAccount)
        return;
    const std::shared_ptr<clsAccount> account = m_oScheduledAccount;
    try {
        modCommon::WriteErrorLog(QStringLiteral("Auto Bids End for Account: ") + account->name());
        bool bSameAccount = false;
        if (m_frmCurrentAccount && m_oSelectedAccount &&
            m_oSelectedAccount->Engine().compare(account->Engine(), Qt::CaseInsensitive) == 0 &&
            m_oSelectedAccount->name().compare(account->name(), Qt::CaseInsensitive) == 0) {
            m_oSelectedAccount = account;
            bSameAccount = true;
        }
        unloadAccountWindow(isGoogleEngine(account->Engine()) ? m_frmAutoBidGoogle : m_frmAutoBidPPC);
        if (bSameAccount && m_frmCurrentAccount) {
            m_frmCurrentAccount->setAccount(m_oSelectedAccount);
            m_frmCurrentAccount->RefreshForm();
        }
    } catch (const std::exception& e) {
        modCommon::LogFailure(QStringLiteral("tmrNext_Timer error: "), e);
    }
    // Whatever went wrong above, no hidden window stays and the batch goes on.
    unloadAccountWindow(m_frmAutoBidPPC);
    unloadAccountWindow(m_frmAutoBidGoogle);
    account->setLastLookup(Clock::instance().now());
    account->SaveLastLookupTime();
    m_oScheduledAccount.reset();
    RunNextScheduled();
}

void frmMain::ShowAutoRunState()
{
    try {
        QLabel* panel = statusPanel(QStringLiteral("AutoRun"));
        if (!panel)
            return;
        if (m_bSchedulerRunning) {
            panel->setText(QStringLiteral("AutoBid is running..."));
            return;
        }
        const std::shared_ptr<clsAccount> account = clsMain::nodeAccountSettings(tvwAccount->currentItem());
        if (!account || !account->SchedulerEnable()) {
            panel->setText(QStringLiteral("AutoBid is off"));
            return;
        }
        if (!(account->Hours() > 0))
            return;
        const QDateTime now = Clock::instance().now();
        const QDateTime lastRun = countedLastRun(*account, now);
        const qint64 interval = intervalMinutes(account->Hours());
        const qint64 late = minutesBetween(lastRun.addSecs(interval * 60), now);
        if (late > 0 && double(late) <= double(account->Hours()) * 60.0) {
            panel->setText(QStringLiteral("AutoBid is in queue"));
            return;
        }
        panel->setText(QStringLiteral("Next AutoBid: ") +
                       QLocale::c().toString(lastRun.addSecs((interval + 1) * 60).time(), QStringLiteral("hh:mm AP")));
    } catch (const std::exception& e) {
        modCommon::WriteErrorLog(QStringLiteral("frmMain_ShowAutoRunState error: ") + QString::fromLocal8Bit(e.what()) +
                                 QStringLiteral("\r\n"));
    }
}

void frmMain::tmrTrayIcon_Timer()
{
    tmrTrayIcon->setInterval(200);
    QCoreApplication::processEvents();
    if (!isMinimized() || !m_frmTrayIcon || !m_frmTrayIcon->iconShown())
        return; // without an icon in the tray the minimised window stays in the task bar
    tmrTrayIcon->stop();
    hide();
}

// --- Close and unload ---

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_bUnloading) {
        event->accept();
        return;
    }
    if (!QueryUnload()) {
        event->ignore();
        return;
    }
    Form_Unload();
    event->accept();
}

bool frmMain::QueryUnload()
{
    if (MsgBox(QStringLiteral("Are you sure you want to exit?"), vbQuestion + vbYesNo, exitTitle) != vbYes)
        return false;
    const QString autoBidRunning =
        QStringLiteral("Auto bidding is currently running, do you want to cancel the AutoBid and close the program?");
    for (AccountWindow* scheduled : {m_frmAutoBidPPC.data(), m_frmAutoBidGoogle.data()}) {
        if (!scheduled || !scheduled->Online())
            continue;
        if (MsgBox(autoBidRunning, vbInformation + vbYesNo, Globals::applicationTitle()) != vbYes)
            return false;
        scheduled->Disconnect();
        modCommon::Pause(5);
    }
    if (m_frmUpdateEngineData && m_frmUpdateEngineData->Online()) {
        if (MsgBox(QStringLiteral("The program is downloading the engine data file, do you want to cancel this "
                                  "downloading and close the program?"),
                   vbInformation + vbYesNo) != vbYes)
            return false;
        m_frmUpdateEngineData->Disconnect();
        modCommon::Pause(5);
    }
    return true;
}

void frmMain::unloadAccountWindow(QPointer<AccountWindow>& window)
{
    if (AccountWindow* w = window.data()) {
        window.clear();
        w->unload();
        delete w;
    }
}

void frmMain::Form_Unload()
{
    m_bUnloading = true;
    if (!isMinimized()) {
        const QString position = QString::number(twips(x())) + QLatin1Char(',') + QString::number(twips(y())) +
                                 QLatin1Char(',') + QString::number(twips(width())) + QLatin1Char(',') +
                                 QString::number(twips(height()));
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, QStringLiteral("MainFormPos"), REG_SZ, position);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, QStringLiteral("URLBoxStatus"), REG_SZ,
                         m_bURLBoxStatus ? QStringLiteral("True") : QStringLiteral("False"));
    }

    if (m_oAccountTree)
        m_oAccountTree->SaveAccount();
    m_oAccountTree.reset();
    m_oEngine.reset();

    unloadAccountWindow(m_frmAutoBidPPC);
    unloadAccountWindow(m_frmAutoBidGoogle);
    if (frmUpdateEngines* download = m_frmUpdateEngineData.data()) {
        m_frmUpdateEngineData.clear();
        delete download;
    }
    unloadAccountWindow(m_frmCurrentAccount); // one of the two interactive windows
    unloadAccountWindow(m_frmInteractivePPC);
    unloadAccountWindow(m_frmInteractiveGoogle);
    m_sCurrentNodeKey.clear();

    frmSendMail::releaseInstance();
    modCommon::closeErrorLog();
    if (m_frmTrayIcon) {
        m_frmTrayIcon->Form_Unload();
        m_frmTrayIcon.release()->deleteLater(); // its menu may be the one that asked to close
    }
    QCoreApplication::processEvents();
    // The other windows (web statistics, market state) go with the program.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            window->close();
    }
}

// --- Commands ---

void frmMain::forward(void (AccountWindow::*member)(int), int Index)
{
    if (AccountWindow* window = activeAccountWindow())
        (window->*member)(Index);
}

bool frmMain::openWebAddress(const QString& sAddress, int nShowMode, const QString& sLabel)
{
    const QString address = sAddress.trimmed();
    if (!ShellService::isHttpAddress(address)) {
        modCommon::WriteErrorLog(sLabel + QStringLiteral(": only web addresses are opened, not \"") +
                                 QUrl(address).adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toString() +
                                 QStringLiteral("\""));
        return false;
    }
    return modCommon::ExecuteFile(QUrl(address, QUrl::StrictMode).toString(), nShowMode) > 32;
}

void frmMain::mnuFileItems_Click(int Index)
{
    try {
        switch (Index) {
        case 1:
            AddAccount();
            if (m_oAccountTree)
                m_oAccountTree->SaveAccount();
            break;
        case 2:
            EditAccount();
            if (m_oAccountTree)
                m_oAccountTree->SaveAccount();
            break;
        case 3:
            DeleteAccount();
            break;
        case 5:
            Engingsetting();
            if (m_oAccountTree)
                m_oAccountTree->SaveAccount();
            break;
        case 6:
            ImportAccountSettings();
            break;
        case 8:
            UpdateEngineDataFile();
            break;
        case 9:
            ShowConfiguration();
            break;
        case 11:
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        modCommon::LogFailure(QStringLiteral("frmMain_mnuFileItems_Clcik error: "), e);
    }
}

void frmMain::ImportAccountSettings()
{
    const QString question = QStringLiteral("This will import your account details and keyword settings from the "
                                            "previous version. Your current settings will be over write.") +
                             QStringLiteral("\r\n\r\n") + QStringLiteral("Are you sure you want to continue?");
    if (MsgBox(question, vbQuestion + vbYesNo, QStringLiteral("Import keyword setting")) != vbYes)
        return;
    if (!modCommon::ConvertSettingFiles()) {
        MsgBox(QStringLiteral("Error occured while convert your keyword settings. Please run this process again by "
                              "clicking the 'File/Import Keyword Settins' menu item."),
               vbExclamation);
        return;
    }
    // The imported accounts replace what is shown: the account windows read their account's files
    // again (without saving what they hold over them), and the tree is built from the imported tree
    // file, so the exit does not write the old tree over it.
    for (AccountWindow* window : {m_frmInteractivePPC.data(), m_frmInteractiveGoogle.data()}) {
        if (!window || !window->Account())
            continue;
        const std::shared_ptr<clsAccount> account =
            clsAccount::withSettings(window->Account()->Engine(), window->Account()->name());
        window->setAccount(account);
        window->RefreshForm();
        if (window == m_frmCurrentAccount.data())
            m_oSelectedAccount = account;
    }
    if (rebuildAccountTree())
        SelectFirstAccount();
    MsgBox(QStringLiteral("Import keyword settings completed."), vbExclamation, Globals::applicationTitle());
    mnuFileItems[6]->setEnabled(false);
}

void frmMain::UpdateEngineDataFile()
{
    {
        frmUpdateEngines dialog(this);
        dialog.exec();
    }
    reloadEngineData();
}

void frmMain::mnuSignupItems_Click(int Index)
{
    try {
        QString address;
        if (Index > 0) {
            const QAction* item = mnuSignupItems.value(Index);
            if (!item)
                return;
            address = modCommon::ReadINI(g_sEngineDataFile, QStringLiteral("PPCReferalLink"), item->data().toString());
        } else {
            address = PublisherSettings::signUpPage();
        }
        if (address.trimmed().isEmpty())
            address = PublisherSettings::enginesPage();
        openWebAddress(address, modCommon::swShowNormal, QStringLiteral("mnuSignupItems_Click"));
    } catch (const std::exception& e) {
        modCommon::LogFailure(QStringLiteral("mnuSignupItems_Click error: "), e);
    }
}

void frmMain::mnuKeywordsItem_Click(int Index)
{
    switch (Index) {
    case 8:
    case 9:
    case 11:
    case 12:
    case 14:
    case 15:
    case 17:
    case 18:
        forward(&AccountWindow::mnuKeywordsItemClick, Index);
        break;
    case 19: {
        KeywordBuilderWindow* builder = nullptr;
        try {
            const auto& make = WindowFactory::instance().keywordBuilder;
            if (!make)
                return;
            builder = make(this);
            if (!builder)
                return;
            builder->setParent(this, builder->windowFlags() | Qt::Dialog);
            builder->setEngineObject(m_oEngine);
            builder->Prepare();
            builder->exec();
        } catch (const std::exception& e) {
            modCommon::LogFailure(QStringLiteral("frmMain_mnuKeywordsItem_Click:  "), e);
        }
        delete builder;
        break;
    }
    default:
        break;
    }
}

void frmMain::mnuViewItems_Click(int Index)
{
    if (!activeAccountWindow() || (Index != 1 && Index != 2))
        return;
    QAction* clicked = mnuViewItems.value(Index);
    if (!clicked || clicked->isChecked())
        return;
    clicked->setChecked(true);
    mnuViewItems.value(Index == 1 ? 2 : 1)->setChecked(false);
    forward(&AccountWindow::ShowButtonItemsClick, Index);
}

void frmMain::mnuURLItems_Click(int Index)
{
    switch (Index) {
    case 1:
        EditURLs();
        break;
    case 2:
        ShowURLPosition();
        break;
    case 3:
        openSelectedCompetitor();
        break;
    default:
        break;
    }
}

void frmMain::mnuRunItems_Click(int Index)
{
    if (Index == 1 || Index == 5)
        forward(&AccountWindow::mnuRunItemsClick, Index);
    else if (Index == 3)
        ShowMarketState();
}

void frmMain::mnuRunMenuBidsItems_Click(int Index)
{
    if (Index >= 1 && Index <= 4)
        forward(&AccountWindow::mnuRunMenuBidsItemsClick, Index);
}

void frmMain::mnuReportItems_Click(int Index)
{
    if (Index >= 1 && Index <= 3)
        forward(&AccountWindow::mnuReportItemsClick, Index);
}

void frmMain::mnuHelpItems_Click(int Index)
{
    switch (Index) {
    case 1: {
        const QString path = HelpService::helpFile();
        if (QFileInfo::exists(path)) {
            HelpService::instance().showTopic(0);
            return;
        }
        MsgBox(QStringLiteral("Cannot find the '") + path +
                   QStringLiteral("' Help file. Please check to see that the file exists on your disk. If it "
                                  "doesn't, you need to reinstall it."),
               vbInformation, QStringLiteral("Help Contents"));
        break;
    }
    case 2:
        openWebAddress(PublisherSettings::userGuide(), modCommon::swShowDefault, QStringLiteral("mnuHelpItems_Click"));
        break;
    case 8:
        openWebAddress(PublisherSettings::supportPage(), modCommon::swShowNormal, QStringLiteral("mnuHelpItems_Click"));
        break;
    case 9:
        openWebAddress(PublisherSettings::webSite(), modCommon::swShowNormal, QStringLiteral("mnuHelpItems_Click"));
        break;
    case 11:
        frmAbout::showModal(this);
        break;
    default:
        break;
    }
}

void frmMain::mnuOpenPageItem_Click(int Index)
{
    try {
        if (m_sSelectedEngine.isEmpty() || !m_oEngine || (Index != 1 && Index != 2))
            return;
        const int engine = m_oEngine->GetEngineIndex(m_sSelectedEngine);
        const QString address = Index == 1 ? m_oEngine->GetEngineURL(engine) : m_oEngine->GetLoginURL(engine);
        const qsizetype dot = address.indexOf(QLatin1Char('.')) + 1; // 1-based, 0 when missing
        const qsizetype scheme = address.indexOf(QLatin1String("://")) + 1;
        if (dot < 9 || scheme < 4 || !ShellService::isHttpAddress(address.trimmed())) {
            MsgBox(QStringLiteral("Invalid login URL. Please report this error to '") +
                       PublisherSettings::supportEmail() + QStringLiteral("'."),
                   vbInformation, QStringLiteral("Login"));
            return;
        }
        ScreenPointer::setHourglass();
        openWebAddress(address, modCommon::swShowMaximized, QStringLiteral("mnuOpenPageItem_Click"));
        ScreenPointer::setDefault();
    } catch (const std::exception& e) {
        ScreenPointer::setDefault();
        modCommon::LogFailure(QStringLiteral("mnuOpenPageItem_Click error:  "), e);
    }
}

void frmMain::tlbToolbar_ButtonClick(const QString& sKey)
{
    const auto is = [&sKey](const char* key) { return sKey.compare(QLatin1String(key), Qt::CaseInsensitive) == 0; };
    try {
        if (is("NewAccount"))
            mnuFileItems_Click(1);
        else if (is("LoadKW"))
            mnuKeywordsItem_Click(8);
        else if (is("Property"))
            mnuKeywordsItem_Click(9);
        else if (is("Save"))
            mnuKeywordsItem_Click(12);
        else if (is("Show"))
            mnuViewItems_Click(1);
        else if (is("AutoBid"))
            mnuRunItems_Click(1);
        else if (is("MenuBid"))
            mnuRunMenuBidsItems_Click(1);
        else if (is("Stop"))
            mnuRunItems_Click(5);
        else if (is("Report"))
            mnuReportItems_Click(1);
        else if (is("Stats"))
            showSiteStats();
        else if (is("Help"))
            showTutorial();
    } catch (const std::exception&) {
        // each command logs its own failures
    }
}

void frmMain::tlbToolbar_ButtonMenuClick(const QString& sButtonKey, int Index)
{
    const auto is = [&sButtonKey](const char* key) {
        return sButtonKey.compare(QLatin1String(key), Qt::CaseInsensitive) == 0;
    };
    try {
        if (is("NewAccount")) {
            if (Index == 1)
                mnuFileItems_Click(1);
            else if (Index == 2 && clsMain::nodeType(tvwAccount->currentItem()) == clsMain::AccountNode)
                mnuFileItems_Click(2);
        } else if (is("Report")) {
            mnuReportItems_Click(Index);
        } else if (is("Show")) {
            mnuViewItems_Click(Index);
        } else if (is("MenuBid")) {
            mnuRunMenuBidsItems_Click(Index);
        }
    } catch (const std::exception&) {
        // each command logs its own failures
    }
}

void frmMain::showSiteStats()
{
    auto* stats = new frmSiteStats;
    stats->setAttribute(Qt::WA_DeleteOnClose);
    stats->show();
    stats->raise();
    stats->activateWindow();
}

void frmMain::ShowMarketState()
{
    const auto& make = WindowFactory::instance().getMarketState;
    if (!make)
        return;
    MarketStateWindow* window = make(this);
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setEngineObject(m_oEngine);
    window->setLookupLogin([main = QPointer<frmMain>(this)](const QString& sEngine) {
        return main ? main->lookupLogin(sEngine) : LookupLogin{};
    });
    window->show();
}

void frmMain::loadEngineSignup()
{
    try {
        const clsEngine engines;
        const std::optional<KeyedCollection<QString>> names = engines.GetAllEngine();
        const int count = names ? names->Count() : 0;
        for (int i = 1; i <= count; ++i) {
            const QString name = names->at(i);
            QAction* item = mnuSignup->addAction(QString(name).replace(QLatin1Char('&'), QLatin1String("&&")));
            item->setObjectName(arrayItemName(QStringLiteral("mnuSignupItems"), i));
            item->setData(name);
            mnuSignupItems.insert(i, item);
            connect(item, &QAction::triggered, this, [this, i] { mnuSignupItems_Click(i); });
        }
        if (mnuSignupItems.size() > 1)
            mnuSignupItems[0]->setVisible(false);
    } catch (const std::exception& e) {
        modCommon::LogFailure(QStringLiteral("loadEngineSignup_Error: "), e);
    }
}

// --- Account tree ---

QTreeWidgetItem* frmMain::currentNode() const
{
    return m_sCurrentNodeKey.isEmpty() ? nullptr : TreeNodes::find(tvwAccount, m_sCurrentNodeKey);
}

void frmMain::setCurrentNode(QTreeWidgetItem* node)
{
    m_sCurrentNodeKey = node ? TreeNodes::key(node) : QString();
}

void frmMain::selectNodeQuietly(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QSignalBlocker quiet(tvwAccount);
    tvwAccount->setCurrentItem(node);
    tvwAccount->scrollToItem(node);
}

bool frmMain::closeTutorialInFront()
{
    QMdiSubWindow* front = MDIClient->activeSubWindow();
    if (!m_frmTutorial || !front || front->widget() != m_frmTutorial.data())
        return false;
    front->close();
    return true;
}

void frmMain::showKeywordCount(AccountWindow* window)
{
    QLabel* count = statusPanel(QStringLiteral("KeywordCount"));
    count->setVisible(true);
    count->setText(QString::number(window->gridRows() - 1) + QStringLiteral(" keywords"));
}

bool frmMain::rebuildAccountTree()
{
    if (!m_oAccountTree)
        return false;
    setCurrentNode(nullptr); // the rebuild makes every node anew: none is accepted yet
    tvwAccount->clear();
    return m_oAccountTree->loadProject(tvwAccount);
}

void frmMain::reloadEngineData()
{
    if (!m_oEngine)
        m_oEngine = std::make_shared<clsEngine>();
    m_oEngine->loadEngineData();
}

AccountWindow* frmMain::activeAccountWindow() const
{
    return m_frmCurrentAccount.data();
}

void frmMain::tvwAccount_NodeClick(QTreeWidgetItem* Node)
{
    try {
        if (!Node)
            return;
        if (m_frmCurrentAccount && m_frmCurrentAccount->Online()) {
            selectNodeQuietly(currentNode());
            return;
        }
        if (QTreeWidgetItem* current = currentNode();
            current && TreeNodes::key(current).compare(TreeNodes::key(Node), Qt::CaseInsensitive) == 0)
            return;
        setCurrentNode(Node);
        if (m_oAccountTree)
            m_oAccountTree->setSelectNode(Node);
        selectNodeQuietly(Node);

        const clsMain::NodeType type = clsMain::nodeType(Node);
        if (type != clsMain::AccountNode) {
            m_sSelectedEngine = type == clsMain::EngineNode ? Node->text(0) : QString();
        } else {
            closeTutorialInFront();
            m_sSelectedEngine = Node->parent() ? Node->parent()->text(0) : clsMain::nodeEngine(Node);
            ShowAutoRunState();
            LoadURLsList();
            MenuBid();
        }
        UpdateUI();
        GetLoginDetails();
    } catch (const std::exception& e) {
        modCommon::LogFailure(QStringLiteral("frmMain_tvwAccount_NodeClick error: "), e);
    }
}

void frmMain::MenuBid()
{
    try {
        std::shared_ptr<clsAccount> account = clsMain::nodeAccountSettings(currentNode());
        if (!account)
            return;
        m_oSelectedAccount = std::move(account);

        const bool bGoogle = isGoogleEngine(m_oSelectedAccount->Engine());
        QPointer<AccountWindow>& slot = bGoogle ? m_frmInteractiveGoogle : m_frmInteractivePPC;
        if (!slot) {
            const WindowFactory::Maker<AccountWindow>& make =
                bGoogle ? WindowFactory::instance().autoBidGoogle : WindowFactory::instance().autoBid;
            if (!make)
                return; // no account window for this engine in this build
            AccountWindow* window = make(this);
            if (!window)
                return;
            window->setAccount(m_oSelectedAccount);
            window->setEngineObject(m_oEngine);
            QMdiSubWindow* sub = MDIClient->addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint);
            sub->setObjectName(window->objectName() + QStringLiteral("Window"));
            slot = window;
        }
        m_frmCurrentAccount = slot;
        AccountWindow* window = slot.data();

        const std::shared_ptr<clsAccount> shown = window->Account();
        const bool bSameAccount = shown &&
                                  shown->Engine().compare(m_oSelectedAccount->Engine(), Qt::CaseInsensitive) == 0 &&
                                  shown->name().compare(m_oSelectedAccount->name(), Qt::CaseInsensitive) == 0;
        if (bSameAccount) {
            showKeywordCount(window);
            statusPanel(QStringLiteral("Description"))->clear();
        } else if (!window->Online()) {
            window->setAccount(m_oSelectedAccount);
            window->setEngineObject(m_oEngine);
            window->ResetForm();
        }

        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        if (sub && MDIClient->activeSubWindow() != sub) {
            sub->showMaximized();
            MDIClient->setActiveSubWindow(sub);
            sub->raise();
        }
    } catch (const std::exception& e) {
        modCommon::WriteErrorLog(QStringLiteral("frmMain_MenuBid error:  ") + QString::fromLocal8Bit(e.what()) +
                                 QStringLiteral("\r\n"));
    }
}

void frmMain::GetLoginDetails()
{
    try {
        const std::shared_ptr<clsAccount> account = clsMain::nodeAccountSettings(tvwAccount->currentItem());
        if (!account)
            return;
        m_chosenLogin.set(account->Engine(), LookupLogin{account->UserName(), account->Password()});
    } catch (const std::exception& e) {
        modCommon::LogFailure(QStringLiteral("frmMain_EditAccount error: "), e);
    }
}

LookupLogin frmMain::lookupLogin(const QString& sEngine) const
{
    return m_chosenLogin.forEngine(sEngine);
}

void frmMain::tvwAccount_KeyDown(int KeyCode)
{
    if (KeyCode != Qt::Key_Delete)
        return;
    const QTreeWidgetItem* current = currentNode();
    if (!current)
        return; // nothing accepted yet: nothing to delete
    if (clsMain::nodeType(current) == clsMain::RootNode)
        QApplication::beep();
    else
        mnuFileItems_Click(3);
}

void frmMain::tvwAccount_DblClick()
{
    if (closeTutorialInFront())
        return;
    const QTreeWidgetItem* selected = tvwAccount->currentItem();
    if (!selected)
        return;
    if (clsMain::nodeType(selected) == clsMain::AccountNode)
        mnuFileItems_Click(2);
    else if (selected->childCount() == 0)
        mnuFileItems_Click(1);
}

void frmMain::tvwAccount_MouseUp(Qt::MouseButton Button, const QPoint& globalPos)
{
    if (Button == Qt::RightButton)
        mnuOpenPage->popup(globalPos);
}

void frmMain::tvwAccount_LostFocus()
{
    try {
        if (m_oSelectedAccount)
            selectNodeQuietly(
                clsMain::findAccountNode(tvwAccount, m_oSelectedAccount->Engine(), m_oSelectedAccount->name()));
    } catch (const std::exception&) {
    }
    try {
        UpdateUI();
    } catch (const std::exception&) {
    }
}

// --- Engine data update ---

void frmMain::AutoUpdateEngineData()
{
    try {
        clsPreference preference;
        preference.GetSettings();
        const std::optional<QDateTime> last = DateText::readDateTime(preference.LastUpdate());
        if (!last)
            throw std::runtime_error("Type mismatch: LastUpdate \"" + preference.LastUpdate().toStdString() +
                                     "\" is not a date");
        const QDate today = Clock::instance().now().date();
        const QDate lastDate = last->date();
        const int months = (today.year() - lastDate.year()) * 12 + today.month() - lastDate.month();
        const qint64 days = lastDate.daysTo(today);
        const bool bDue = months != 0 || (preference.UpdateEngineData() > 0 && days != 0);
        if (!bDue) {
            m_bEngineDataReady = true;
            return;
        }
        auto* download = new frmUpdateEngines(this);
        m_frmUpdateEngineData = download;
        connect(download, &frmUpdateEngines::Completed, this, &frmMain::m_frmUpdateEngineData_Completed);
        m_bEngineDataReady = false;
        download->AutoUpdate();
    } catch (const std::exception& e) {
        m_bEngineDataReady = true;
        modCommon::LogFailure(QStringLiteral("frmMain_AutoUpdateEngineData: "), e);
    }
}

void frmMain::m_frmUpdateEngineData_Completed(qint16 Err, const QString& ErrDesc)
{
    try {
        m_bEngineDataReady = true;
        if (Err == frmUpdateEngines::UpdateSucceeded)
            reloadEngineData();
        else if (Err > 3) {
            MsgBox(ErrDesc, vbInformation, QStringLiteral("Update Engine Data"));
        }
    } catch (const std::exception&) {
    }
}
