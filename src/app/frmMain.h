#pragma once

#include "LookupLogin.h"
#include "ShellWindow.h"

#include <QIcon>
#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <memory>

class AccountWindow;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class ReportListView;
class EngineSettingDialog;
class clsAccount;
class clsEngine;
class clsMain;
class frmTrayIcon;
class frmTutorial;
class frmUpdateEngines;

// True from the first step of the main window's load to its end.
extern bool g_bMainFormLoading;

// The program's one top-level window: the menu bar and toolbar, the left pane with the account
// tree and the competitor URL box, the splitter, the document area of the account windows and the
// tutorial, and the status bar with its panels and progress bar. Closing it ends the program.
//
// Menu items are actions named after their menu's item array and index ("mnuFileItems_3"),
// toolbar buttons actions named by their keys ("Stop") with their drop-down entries named by the
// button's key and the entry's index ("Report_2"), status panels labels named by their keys (the
// texts written to statusSink() show in them).
// Commands whose window is not part of this build stay disabled.
class frmMain : public QMainWindow, public ShellWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The load: splash, folders, engine definitions, position, tray icon, account tree, first
    // account. Runs once, before the window is shown.
    void Form_Load();
    // Restores the position and the competitor box's state from the registry.
    void SetWindowPos();
    // Lays out the left pane for the window's size and the competitor box's state.
    void resizeControl();

    // Shows the tutorial as the front document window (made when there is none).
    void showTutorial();

    // --- Commands (menus, toolbar, tree) ---
    void mnuFileItems_Click(int Index);
    void mnuSignupItems_Click(int Index);
    void mnuKeywordsItem_Click(int Index);
    void mnuViewItems_Click(int Index);
    void mnuURLItems_Click(int Index);
    void mnuRunItems_Click(int Index);
    void mnuRunMenuBidsItems_Click(int Index);
    void mnuReportItems_Click(int Index);
    void mnuHelpItems_Click(int Index);
    void mnuOpenPageItem_Click(int Index);
    void tlbToolbar_ButtonClick(const QString& sKey);
    void tlbToolbar_ButtonMenuClick(const QString& sButtonKey, int Index);

    // --- Account tree ---
    // The account tree's node click; also run by the start-up choice of the first account, the
    // account commands and the File menu. Refused while the active account window is Online.
    void tvwAccount_NodeClick(QTreeWidgetItem* Node);
    // The tree's other events: Delete deletes the current account, a double-click edits the account
    // or makes a new one, the right button shows the OpenPage menu, and when the focus leaves, the
    // selection follows the account the active window shows.
    void tvwAccount_KeyDown(int KeyCode);
    void tvwAccount_DblClick();
    void tvwAccount_MouseUp(Qt::MouseButton Button, const QPoint& globalPos);
    void tvwAccount_LostFocus();
    // Chooses the first account at start-up, or shows the tutorial when there is none.
    void SelectFirstAccount();
    // Keeps the login of the selected account node, with its engine, for lookupLogin.
    void GetLoginDetails();
    // The login a lookup on sEngine without an account of its own (Get Market State) sends: that of
    // the account last chosen in the tree when it is on sEngine, else an empty login.
    LookupLogin lookupLogin(const QString& sEngine) const;

    // --- Account commands ---
    // The new-account flow (also started from the tutorial).
    void AddAccount();
    void EditAccount();
    // File item 3: deletes the selected account after asking.
    void DeleteAccount();
    void Engingsetting();
    void ShowConfiguration();

    // --- Competitor URL box ---
    // Fills the box with the competitor list of the selected account node.
    void LoadURLsList();
    void EditURLs();
    void ShowURLPosition();
    // Opens the selected competitor URL in the browser (URL item 3 and the box's double-click).
    void lvwURLs_DblClick();
    void openSelectedCompetitor();
    void lvwURLs_MouseUp(Qt::MouseButton Button, const QPoint& globalPos);

    // --- Other commands ---
    // Fills the Sign-Up menu from the engine data file.
    void loadEngineSignup();
    // Opens a new Get Market State window.
    void ShowMarketState();
    // Starts the engine data file's automatic update when it is due.
    void AutoUpdateEngineData();

    // --- Scheduler ---
    // Writes the AutoRun panel: running, queued, the next run's time or off, for the current node.
    void ShowAutoRunState();
    // Whether the account may run unattended: a user name, a password and sound bid limits.
    static bool IsAccountReady(const clsAccount& oAccount);
    // How long a scheduled run may go without its end before the scheduler gives it up.
    static constexpr qint64 scheduledRunLimitMs = 6LL * 60 * 60 * 1000;

    // --- ShellWindow ---
    QWidget* widget() override { return this; }
    void UpdateUI() override;
    QTreeWidget* accountTreeView() const override { return tvwAccount; }
    QLabel* statusPanel(const QString& key) const override;
    QProgressBar* progressBar() const override { return pbrSearch; }
    QAction* menuItem(const QString& arrayName, int index) const override;
    QAction* toolbarButton(const QString& key) const override;
    QMenu* keywordsMenu() const override { return mnuKeywords; }
    std::shared_ptr<StatusSink> statusSink() const override { return m_statusSink; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class tst_frmMain;
    friend class tst_frmMainCommands;
    friend class tst_frmMainAccounts;

    void buildMenus();
    void buildToolbar();
    void buildLeftPane();
    void buildStatusBar();
    QMenu* addMenu(QMenu* parentMenu, const QString& caption, const char* menuName, const char* arrayName,
                   QMap<int, QAction*>& items, const QList<QPair<int, const char*>>& entries);
    void connectItems(QMap<int, QAction*>& items, void (frmMain::*handler)(int));
    void setCommandsAvailable();
    void unloadAccountWindow(QPointer<AccountWindow>& window);

    // Opens or re-targets the account window of the current account node.
    void MenuBid();
    // The end of the automatic engine-data update.
    void m_frmUpdateEngineData_Completed(qint16 Err, const QString& ErrDesc);
    // The active account window when one is shown; nullptr otherwise.
    AccountWindow* activeAccountWindow() const;
    // The node last accepted by a node click; nullptr when none, or when it has left the tree.
    QTreeWidgetItem* currentNode() const;
    void setCurrentNode(QTreeWidgetItem* node);
    // Closes the tutorial when it is the front document window; false when it is not.
    bool closeTutorialInFront();
    // Writes the "KeywordCount" panel from the window's grid (its rows less the header row).
    void showKeywordCount(AccountWindow* window);
    // Builds the account tree anew from the tree file, with no node accepted; false when it failed.
    bool rebuildAccountTree();
    // Reads the engine data file again into the engine definitions the windows share.
    void reloadEngineData();
    // Selects a node without running the node click.
    void selectNodeQuietly(QTreeWidgetItem* node);
    // Opens an http or https address in the browser; anything else is logged under the label and
    // not opened. False when nothing was opened.
    bool openWebAddress(const QString& sAddress, int nShowMode, const QString& sLabel);
    // A forwarded command: calls the member on the active account window, when there is one.
    void forward(void (AccountWindow::*member)(int), int Index);
    void ImportAccountSettings();
    void showSiteStats();
    void UpdateEngineDataFile();
    // Whether the window a command opens is part of this build.
    bool commandWindowExists(const QString& arrayName, int index) const;
    // The enabling of the tables: every menu item's state for the node type and window state.
    void setMenuItemsFor(int nodeType, AccountWindow* window);
    void followMenusWithToolbar();

    // The close request: false cancels the close.
    bool QueryUnload();
    void Form_Unload();
    void loadFailed(const QString& sError);

    void cmdArrow_Click();
    void picSpliterVertical_MouseDown();
    void picSpliterVertical_MouseMove(int x);
    void picSpliterVertical_MouseUp();
    void picSpliterVertical_LostFocus();
    void tmrScheduler_Timer();
    void tmrNext_Timer();
    void tmrTrayIcon_Timer();

    void RunNextScheduled();
    void AutoBid(const std::shared_ptr<clsAccount>& oAccount);
    void scheduledRunCompleted();
    // Gives up a scheduled run that has gone past scheduledRunLimitMs without its end.
    bool endOverdueRun();

    int px(double twips) const;
    int twips(int pixels) const;

    // --- State ---
    std::unique_ptr<clsMain> m_oAccountTree;
    std::shared_ptr<clsEngine> m_oEngine;
    // The node last accepted by a node click, kept by its key (nodes are removed and rebuilt):
    // empty until the first accepted click.
    QString m_sCurrentNodeKey;
    QString m_sSelectedEngine;
    std::shared_ptr<clsAccount> m_oSelectedAccount;
    ChosenAccountLogin m_chosenLogin;
    std::shared_ptr<StatusSink> m_statusSink; // over the status bar's panels
    QPointer<AccountWindow> m_frmCurrentAccount;
    QPointer<AccountWindow> m_frmInteractivePPC;
    QPointer<AccountWindow> m_frmInteractiveGoogle;
    QPointer<AccountWindow> m_frmAutoBidPPC;
    QPointer<AccountWindow> m_frmAutoBidGoogle;
    QPointer<frmUpdateEngines> m_frmUpdateEngineData;
    // The engine check list, kept for the program's life once made.
    QPointer<EngineSettingDialog> m_frmEnginesetting;
    bool m_bURLBoxStatus = false;     // True: the competitor box is collapsed
    bool m_bSplitterDragging = false; // between pressing and releasing the mouse on the splitter
    bool m_bUnloading = false;

    // The scheduler: the queue of the current batch, the 1-based position of the account being run
    // and the account itself, whether a batch runs, and when the current run started (Clock's
    // monotonic counter). The engine data's automatic update holds the scheduler while it runs.
    QList<std::shared_ptr<clsAccount>> m_colScheduledAccounts;
    qint16 m_nScheduledIndex = 0;
    bool m_bSchedulerRunning = false;
    std::shared_ptr<clsAccount> m_oScheduledAccount;
    qint64 m_nScheduledStartMs = 0;
    bool m_bEngineDataReady = true;

    std::unique_ptr<frmTrayIcon> m_frmTrayIcon;
    QPointer<frmTutorial> m_frmTutorial;

    // --- Controls ---
    QToolBar* tlbToolbar;
    QWidget* picLeft;
    QTreeWidget* tvwAccount;
    QLabel* lblURLs;
    QToolButton* cmdArrow;
    ReportListView* lvwURLs;
    QWidget* picSpliterVertical;
    QMdiArea* MDIClient;
    QStatusBar* stbStatus;
    QProgressBar* pbrSearch;
    QTimer* tmrScheduler;
    QTimer* tmrNext;
    QTimer* tmrTrayIcon;
    QIcon ImgUP;
    QIcon imgDown;

    QMenu* mnuFile;
    QMenu* mnuSignup;
    QMenu* mnuKeywords;
    QMenu* mnuView;
    QMenu* mnuURL;
    QMenu* mnuRun;
    QMenu* mnuRunMenuBids;
    QMenu* mnuReport;
    QMenu* mnuHelp;
    QMenu* mnuOpenPage;
    QMap<int, QAction*> mnuFileItems;
    QMap<int, QAction*> mnuSignupItems;
    QMap<int, QAction*> mnuKeywordsItem;
    QMap<int, QAction*> mnuViewItems;
    QMap<int, QAction*> mnuURLItems;
    QMap<int, QAction*> mnuRunItems;
    QMap<int, QAction*> mnuRunMenuBidsItems;
    QMap<int, QAction*> mnuReportItems;
    QMap<int, QAction*> mnuHelpItems;
    QMap<int, QAction*> mnuOpenPageItem;
};
