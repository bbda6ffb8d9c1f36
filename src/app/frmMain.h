#pragma once

#include "LookupLogin.h"
#include "ShellWindow.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class AccountTreePane;
class AccountWindow;
class AccountWindowHost;
class ClockTimer;
class EngineSettingDialog;
class MainCommands;
class MainSplitter;
class MainStatusBar;
class PaintWarmUp;
class QEventLoopLocker;
class QMdiArea;
class QTreeWidget;
class QTreeWidgetItem;
class ReportListView;
class Scheduler;
class clsAccount;
class clsEngine;
class clsMain;
class frmSiteStats;
class frmTrayIcon;
class frmTutorial;
class frmUpdateEngines;

// True from the first step of the main window's load to its end.
extern bool g_bMainFormLoading;

// The program's one top-level window. It assembles its collaborators and hands the work to them:
// the commands (menus and toolbar, their enabling and dispatch: MainCommands), the left pane with
// the account tree and the competitor URL box (AccountTreePane) beside the document area, the
// account windows (AccountWindowHost), the scheduler (Scheduler) and the status bar
// (MainStatusBar). The handlers here are the window's own: the commands, the tree's events, the
// load and the close. Closing it ends the program.
//
// Commands whose window is not part of this build stay disabled.
class frmMain : public QMainWindow, public ShellWindow
{
    Q_OBJECT

public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The load: splash, folders, engine definitions, position, tray icon, then a pause of a second
    // on the clock (the program's events go on), then the account tree, first account, the engine
    // data's update when due, the scheduler, and loadEnded. Runs once, before the window is shown.
    void Form_Load();
    // Makes what the window holds back while it waits hidden (completeWindow) before it first shows.
    void setVisible(bool visible) override;
    // Restores the position and the competitor box's state from the registry.
    void SetWindowPos();
    // Shows the tutorial as the front document window (made when there is none).
    void showTutorial();
    // The tray icon (nullptr before the load and after the unload).
    frmTrayIcon* trayIcon() const { return m_frmTrayIcon.get(); }
    // The engine definitions the windows share (reloaded in place).
    std::shared_ptr<clsEngine> engineObject() const { return m_oEngine; }
    // The engine of the node last accepted in the tree ("" for the root or none), the node itself
    // (nullptr when none, or when it has left the tree), and the automatic engine-data download
    // while it runs.
    QString selectedEngine() const { return m_sSelectedEngine; }
    QTreeWidgetItem* currentNode() const;
    frmUpdateEngines* engineDataDownload() const;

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
    // The account and engine dialogs open modal over this window and return at once; what follows
    // an answer runs when the dialog has finished.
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
    // Selects the ranking rows of the active account window that show the selected competitor, one
    // row per turn of the event loop (the events pending meanwhile run between the rows), then
    // redraws the list. A further request meanwhile stops the walk in progress.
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

    // --- ShellWindow ---
    QWidget* widget() override { return this; }
    void UpdateUI() override;
    void setPanelText(const QString& key, const QString& text) override;
    QString panelText(const QString& key) const override;
    void setProgress(int value, int maximum) override;
    void hideProgress() override;
    int progressValue() const override;
    int progressMaximum() const override;
    std::shared_ptr<StatusSink> statusSink() const override { return m_statusSink; }
    void setCommandEnabled(const QString& arrayName, int index, bool enabled) override;
    void setCommandChecked(const QString& arrayName, int index, bool checked) override;
    void setToolbarButtonEnabled(const QString& key, bool enabled) override;
    void showKeywordsMenu(const QPoint& globalPos) override;
    bool hasAccount(const QString& sEngine, const QString& sName) const override;
    void addAccount(const QString& sEngine, const QString& sName) override;
    bool runHoldsAccount(const QString& sEngine, const QString& sName) const override;
    bool releaseAccount(const QString& sEngine, const QString& sName) override;
    void renameAccount(const QString& sEngine, const QString& sOldName, const QString& sNewName) override;

signals:
    // The load has ended (also when the account tree did not load): the window may show.
    void loadEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // The scheduler's timers and steps, as the window's handlers.
    void tmrScheduler_Timer();
    void tmrNext_Timer();
    void RunNextScheduled();
    void AutoBid(const std::shared_ptr<clsAccount>& oAccount);
    void tmrTrayIcon_Timer();

    // A chosen menu item, by its array and index, to its handler.
    void menuItemClicked(const QString& arrayName, int index);
    // Opens or re-targets the account window of the current account node.
    void MenuBid();
    // The end of the automatic engine-data update.
    void m_frmUpdateEngineData_Completed(qint16 Err, const QString& ErrDesc);
    // Ends and frees the automatic engine-data download, when one is held (the window owns it).
    void releaseEngineDataDownload();
    // The active account window when one is shown; nullptr otherwise.
    AccountWindow* activeAccountWindow() const;
    void setCurrentNode(QTreeWidgetItem* node);
    // Closes the tutorial when it is the front document window; false when it is not.
    bool closeTutorialInFront();
    // Writes the "KeywordCount" panel from the window's grid (its rows less the header row).
    void showKeywordCount(AccountWindow* window);
    // Builds the account tree anew from the tree file, with no node accepted; false when it failed.
    bool rebuildAccountTree();
    // Tells the user, once per file, of the files that could not be read (their readers logged it,
    // UnreadFiles).
    void tellUnreadFiles(const QStringList& paths);
    // The caption: "Vantric Quorlen", and while a document (an account window, the tutorial) fills
    // the document area, " - [", its caption and "]" ("Vantric Quorlen - [Google - Brand Terms]").
    QString caption() const;
    // Writes the caption again once the events in hand have run (the document in front or its
    // caption may have changed).
    void captionMayHaveChanged();
    bool m_bCaptionQueued = false;
    // Reads the engine data file again into the engine definitions the windows share.
    void reloadEngineData();
    // The end of the engine check list (Engingsetting): after OK the tree file is saved and the tree
    // built again with the engines now in use.
    void engineSettingFinished();
    // One step of ShowURLPosition: the row, then the next row in the next turn of the event loop.
    void showURLPositionFrom(int nRow, const QString& sCompetitor, QPointer<AccountWindow> window, quint64 nWalk);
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
    void showKeywordBuilder();

    // The close request: false cancels the close. Asks the user and tells what is to stop (the
    // scheduled run, the engine data's download, the account windows at work) to stop.
    bool QueryUnload();
    // Whether everything the close told to stop has ended: the scheduled batch has finished its run
    // (its end stamped and logged), the download and the account windows are no longer online, and
    // no box is up.
    bool closeMayGoOn() const;
    // A tick of the close's wait: the unload, and the window closed, once the work told to stop has
    // ended or the wait is over; never while a box is up.
    void closeWaitTick();
    void Form_Unload();
    // The load after its pause.
    void loadAfterPause();
    void loadFailed(const QString& sError);
    // Makes the parts of the window that are not needed until it shows: the menu bar, the toolbar
    // and the window's side in the window system. The load makes them during its pause; the
    // second call does nothing.
    void completeWindow();

    QTreeWidget* tree() const;
    ReportListView* competitors() const;

    // --- State ---
    std::unique_ptr<clsMain> m_oAccountTree;
    std::shared_ptr<clsEngine> m_oEngine;
    // The node last accepted by a node click, kept by its key (nodes are removed and rebuilt):
    // empty until the first accepted click.
    QString m_sCurrentNodeKey;
    QString m_sSelectedEngine;
    ChosenAccountLogin m_chosenLogin;
    std::shared_ptr<StatusSink> m_statusSink; // over the status bar's panels
    QPointer<frmUpdateEngines> m_frmUpdateEngineData;
    // The engine check list, kept for the program's life once made.
    QPointer<EngineSettingDialog> m_frmEnginesetting;
    bool m_bUnloading = false;
    // The close waits for the scheduled batch it stopped.
    bool m_bCloseStopsBatch = false;
    // The clock's counter (milliseconds) at which the close stops waiting.
    qint64 m_closeDeadlineMs = 0;
    // The load's pause is running; the first paint is made ready meanwhile.
    bool m_bLoadPaused = false;
    std::unique_ptr<PaintWarmUp> m_warmUp;
    std::unique_ptr<QEventLoopLocker> m_loadLock; // held from the load's start to its end
    // The latest ShowURLPosition walk; an earlier one stops at its next row.
    quint64 m_urlPositionWalk = 0;

    std::unique_ptr<frmTrayIcon> m_frmTrayIcon;
    QPointer<frmTutorial> m_frmTutorial;
    QPointer<frmSiteStats> m_frmSiteStats; // the web statistics window while it is open

    // --- Collaborators and controls ---
    MainCommands* m_commands;
    AccountTreePane* picLeft;
    MainSplitter* m_splitter;
    QMdiArea* MDIClient = nullptr;
    MainStatusBar* stbStatus;
    AccountWindowHost* m_accountWindows;
    Scheduler* m_scheduler;
    ClockTimer* tmrTrayIcon;
    // The close's wait for the work it told to stop: a look every 100 ms, five seconds at most.
    ClockTimer* m_closeWait;
};
