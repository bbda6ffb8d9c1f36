#include "frmMain.h"

#include "AccountChange.h"
#include "AccountTreeFile.h"
#include "AccountTreePane.h"
#include "AccountWindow.h"
#include "AccountWindowHost.h"
#include "AppImages.h"
#include "AtomicFile.h"
#include "Clock.h"
#include "ClockTimer.h"
#include "DateText.h"
#include "DurableSteps.h"
#include "Folders.h"
#include "Globals.h"
#include "HelpService.h"
#include "KeywordBuilderWindow.h"
#include "MainCommands.h"
#include "MainStatusBar.h"
#include "MarketStateWindow.h"
#include "MessageService.h"
#include "OwnedDialog.h"
#include "PaintWarmUp.h"
#include "PrivateFiles.h"
#include "PublisherSettings.h"
#include "RegistryAPI.h"
#include "ReportListView.h"
#include "Scheduler.h"
#include "SchedulerRules.h"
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
#include <QEventLoopLocker>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <cmath>

bool g_bMainFormLoading = false;

namespace {

using namespace RegistryAPI;

// Designed sizes, in twips.
constexpr int formWidth = 11400;
constexpr int formHeight = 7875;
constexpr int toolbarHeight = 570;

const QString exitTitle = QStringLiteral("Exit Quorlen");

// The close gives the work it told to stop this long to end, and looks this often whether it has.
constexpr qint64 closeWaitMs = 5000;
constexpr int closeLookMs = 100;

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

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vantric Quorlen"));
    setWindowIcon(AppImages::programIcon());
    AppImages::registerImages();

    m_commands = new MainCommands(this);
    connect(m_commands, &MainCommands::menuItemTriggered, this, &frmMain::menuItemClicked);
    connect(m_commands, &MainCommands::toolbarButtonClicked, this, &frmMain::tlbToolbar_ButtonClick);
    connect(m_commands, &MainCommands::toolbarMenuClicked, this, &frmMain::tlbToolbar_ButtonMenuClick);

    picLeft = new AccountTreePane(this);
    connect(picLeft, &AccountTreePane::nodeClicked, this, &frmMain::tvwAccount_NodeClick);
    connect(picLeft, &AccountTreePane::nodeChosenByKey, this, &frmMain::tvwAccount_NodeClick);
    connect(picLeft, &AccountTreePane::treeKeyDown, this, &frmMain::tvwAccount_KeyDown);
    connect(picLeft, &AccountTreePane::treeDoubleClicked, this, &frmMain::tvwAccount_DblClick);
    connect(picLeft, &AccountTreePane::treeMenuRequested, this,
            [this](const QPoint& pos) { tvwAccount_MouseUp(Qt::RightButton, pos); });
    connect(picLeft, &AccountTreePane::treeFocusLost, this, &frmMain::tvwAccount_LostFocus);
    connect(picLeft, &AccountTreePane::competitorDoubleClicked, this, &frmMain::lvwURLs_DblClick);
    connect(picLeft, &AccountTreePane::competitorMenuRequested, this,
            [this](const QPoint& pos) { lvwURLs_MouseUp(Qt::RightButton, pos); });
    // Go to Competitor Web Site needs a selected entry: the commands follow the box's selection.
    connect(picLeft, &AccountTreePane::competitorSelectionChanged, this, &frmMain::UpdateUI);

    MDIClient = new QMdiArea(this);
    MDIClient->setObjectName(QStringLiteral("MDIClient"));
    connect(MDIClient, &QMdiArea::subWindowActivated, this, &frmMain::captionMayHaveChanged);
    m_splitter = new MainSplitter(picLeft, MDIClient, this);
    setCentralWidget(m_splitter);

    stbStatus = new MainStatusBar(this);
    setStatusBar(stbStatus);
    m_statusSink = std::make_shared<StatusBarPanels>(stbStatus);

    m_accountWindows = new AccountWindowHost(*this, MDIClient, this);
    m_scheduler = new Scheduler(
        [this] {
            QList<QPair<QString, QString>> accounts;
            for (const QTreeWidgetItem* node : clsMain::accountNodes(tree()))
                accounts.append({clsMain::nodeEngine(node), node->text(0)});
            return accounts;
        },
        *m_accountWindows, this);
    connect(m_accountWindows, &AccountWindowHost::runCompleted, m_scheduler, &Scheduler::runCompleted);
    // A scheduled run shows its connector's progress; its end takes the bar away, unless the account
    // window on screen is working.
    connect(m_accountWindows, &AccountWindowHost::runCompleted, this, [this] {
        if (AccountWindow* shown = activeAccountWindow(); !shown || !shown->Online())
            stbStatus->hideProgress(true);
    });
    connect(m_scheduler, &Scheduler::autoRunStateChanged, this, &frmMain::ShowAutoRunState);

    tmrTrayIcon = new ClockTimer(this);
    tmrTrayIcon->setObjectName(QStringLiteral("tmrTrayIcon"));
    tmrTrayIcon->setInterval(100);
    connect(tmrTrayIcon, &ClockTimer::timeout, this, &frmMain::tmrTrayIcon_Timer);
    tmrTrayIcon->start();

    m_closeWait = new ClockTimer(this);
    m_closeWait->setObjectName(QStringLiteral("closeWait"));
    m_closeWait->setInterval(closeLookMs);
    connect(m_closeWait, &ClockTimer::timeout, this, &frmMain::closeWaitTick);

    resize(Twips::toPixels(this, formWidth), Twips::toPixels(this, formHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    m_commands->enableAtStart();
}

frmMain::~frmMain()
{
    m_scheduler->stop();
    // A window that goes without its unload (the end of the program's event loop) still ends the
    // download it started, and the scheduled run and the account windows it holds, while it can
    // still answer them (they report to it as they go).
    releaseEngineDataDownload();
    m_accountWindows->unloadAll();
    // The pane's controls go after this window's members: their last events reach no handler.
    disconnect(picLeft, nullptr, this, nullptr);
    disconnect(m_commands, nullptr, this, nullptr);
    for (const QMdiSubWindow* document : MDIClient->subWindowList()) {
        if (document->widget())
            disconnect(document->widget(), nullptr, this, nullptr);
    }
    disconnect(MDIClient, nullptr, this, nullptr);
    MDIClient = nullptr; // the caption is no longer written
}

QTreeWidget* frmMain::tree() const
{
    return picLeft->tree();
}

ReportListView* frmMain::competitors() const
{
    return picLeft->competitors();
}

// --- ShellWindow ---

void frmMain::setPanelText(const QString& key, const QString& text)
{
    stbStatus->setText(key, text);
}

QString frmMain::panelText(const QString& key) const
{
    return stbStatus->text(key);
}

void frmMain::setProgress(int value, int maximum)
{
    stbStatus->showProgress(value, maximum);
}

void frmMain::hideProgress()
{
    stbStatus->hideProgress(true);
}

int frmMain::progressValue() const
{
    const QProgressBar* bar = stbStatus->progressBar();
    return qMax(bar->minimum(), bar->value()); // a bar never set reads below its minimum
}

int frmMain::progressMaximum() const
{
    return stbStatus->progressBar()->maximum();
}

void frmMain::setCommandEnabled(const QString& arrayName, int index, bool enabled)
{
    if (QAction* item = m_commands->menuItem(arrayName, index))
        item->setEnabled(enabled);
}

void frmMain::setCommandChecked(const QString& arrayName, int index, bool checked)
{
    if (QAction* item = m_commands->menuItem(arrayName, index))
        item->setChecked(checked);
}

void frmMain::setToolbarButtonEnabled(const QString& key, bool enabled)
{
    if (QAction* button = m_commands->toolbarButton(key))
        button->setEnabled(enabled);
}

void frmMain::showKeywordsMenu(const QPoint& globalPos)
{
    m_commands->menu(QStringLiteral("mnuKeywords"))->popup(globalPos);
}

bool frmMain::hasAccount(const QString& sEngine, const QString& sName) const
{
    return clsMain::findAccountNode(tree(), sEngine, sName) != nullptr;
}

void frmMain::addAccount(const QString& sEngine, const QString& sName)
{
    if (!TreeNodes::find(tree(), clsMain::engineKey(sEngine)))
        clsMain::addEngineNode(tree(), sEngine);
    QTreeWidgetItem* node = clsMain::addAccountNode(tree(), sEngine, sName);
    if (!node)
        return;
    tree()->setCurrentItem(node);
    // The tree file names the account as soon as its settings are saved, not at the exit.
    if (m_oAccountTree && m_oAccountTree->SaveAccount())
        DurableSteps::passed(QStringLiteral("account tree saved"));
}

bool frmMain::runHoldsAccount(const QString& sEngine, const QString& sName) const
{
    return m_accountWindows->runHolds(sEngine, sName);
}

bool frmMain::releaseAccount(const QString& sEngine, const QString& sName)
{
    if (m_scheduler->isRunning() || !m_accountWindows->releaseAccount(sEngine, sName))
        return false;
    if (currentNode() == clsMain::findAccountNode(tree(), sEngine, sName))
        setCurrentNode(nullptr); // chosen again, the account opens anew
    return true;
}

void frmMain::renameAccount(const QString& sEngine, const QString& sOldName, const QString& sNewName)
{
    QTreeWidgetItem* node = clsMain::findAccountNode(tree(), sEngine, sOldName);
    const bool bCurrent = node && currentNode() == node;
    if (m_oAccountTree && m_oAccountTree->RenameAccount(sEngine, sOldName, sNewName) && m_oAccountTree->SaveAccount())
        DurableSteps::passed(QStringLiteral("account tree saved"));
    if (bCurrent)
        setCurrentNode(node);
}

void frmMain::UpdateUI()
{
    QTreeWidgetItem* selected = tree()->currentItem();
    if (!selected)
        return;
    const clsMain::NodeType type = clsMain::nodeType(selected);
    AccountWindow* window = type == clsMain::AccountNode ? activeAccountWindow() : nullptr;
    if (window) {
        const std::shared_ptr<clsAccount> shown = window->Account();
        if (shown && shown != m_accountWindows->selectedAccount()) {
            m_accountWindows->setSelectedAccount(shown);
            selectNodeQuietly(clsMain::findAccountNode(tree(), shown->Engine(), shown->name()));
        }
        const bool online = window->Online();
        tree()->setEnabled(!online);
        m_commands->enableFor(
            {type, window, competitors()->topLevelItemCount(), !competitors()->selectedItems().isEmpty()});
        if (const std::shared_ptr<clsAccount> account = m_accountWindows->selectedAccount())
            stbStatus->setText(QStringLiteral("Balance"), account->Balance());
        if (online) {
            stbStatus->panel(QStringLiteral("Progress"))->setVisible(true);
            stbStatus->progressBar()->setVisible(true);
        } else {
            stbStatus->hideProgress(true);
        }
        showKeywordCount(window);
        return;
    }
    m_commands->enableFor({type, nullptr, 0, false});
}

// --- Load ---

void frmMain::Form_Load()
{
    // Until the load has ended and the window shows, no window that closes (the splash, a box)
    // ends the program.
    m_loadLock = std::make_unique<QEventLoopLocker>();
    g_bMainFormLoading = true;
    picLeft->setLoading(true);
    frmSplash::Load();
    ScreenPointer::setHourglass();

    stbStatus->hideProgress(true);
    HelpService::setHelpFile(Folders::programPath(QStringLiteral("quorlen.chm")));
    if (!PrivateFiles::makePath(Folders::programPath(QStringLiteral("reports"))))
        modCommon::WriteErrorLog(QStringLiteral("FrmMain_load_Error: the folder reports cannot be made in ") +
                                 Folders::programDir());
    picLeft->addCompetitorColumn();
    picLeft->setBoxCollapsed(true);

    m_oEngine = std::make_shared<clsEngine>();
    m_oEngine->loadEngineData(frmSplash::messages());
    m_accountWindows->setEngineObject(m_oEngine);

    SetWindowPos();
    if (QLayout* frame = layout())
        frame->activate();
    m_splitter->setDesignedSizes();
    picLeft->resizeControl();

    m_frmTrayIcon = std::make_unique<frmTrayIcon>(this);
    m_frmTrayIcon->Form_Load();
    loadEngineSignup();
    // The pause shows only the splash. Meanwhile the parts of the window that are not needed until
    // it shows are made, and then the first paint's pictures, glyphs and threads are made ready
    // without touching the window. The load goes on when the pause is over.
    m_bLoadPaused = true;
    QTimer::singleShot(0, this, [this] {
        if (!m_bLoadPaused)
            return;
        completeWindow();
        m_warmUp = std::make_unique<PaintWarmUp>(*this);
    });
    modCommon::Pause(1, this, [this] { loadAfterPause(); });
}

void frmMain::loadAfterPause()
{
    const auto unlock = qScopeGuard([this] { m_loadLock.reset(); });
    m_bLoadPaused = false;
    m_warmUp.reset();
    if (m_bUnloading)
        return;       // closed meanwhile (from the tray icon's menu)
    completeWindow(); // when the pause let no event through

    AccountChange::recover(); // an account change a program that ended left half done
    m_oAccountTree = std::make_unique<clsMain>(tree());
    m_oAccountTree->setEngineObject(m_oEngine);
    const bool loaded = m_oAccountTree->loadProject(tree());
    tellUnreadFiles({AccountTreeFile::path(), Folders::registryFile()});
    if (loaded) {
        m_splitter->setDesignedSizes(picLeft->namesWidth()); // the pane opens wide enough for every name
        picLeft->resizeControl();
        SelectFirstAccount();
    }
    ScreenPointer::setDefault();
    frmSplash::Unload();
    picLeft->setLoading(false);
    g_bMainFormLoading = false;
    if (!loaded) {
        loadFailed(QString());
        emit loadEnded();
        return;
    }
    AutoUpdateEngineData();
    m_scheduler->start();
    emit loadEnded();
}

void frmMain::completeWindow()
{
    m_commands->makeBars(Twips::toPixels(this, toolbarHeight));
    create(); // the window system's window: it shows nothing until the window is shown
}

void frmMain::setVisible(bool visible)
{
    if (visible)
        completeWindow();
    QMainWindow::setVisible(visible);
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
    picLeft->setBoxCollapsed(*collapsed);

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
    move(Twips::toPixels(this, qMax(0.0, value[0])), Twips::toPixels(this, qMax(0.0, value[1])));
    resize(Twips::toPixels(this, value[2]), Twips::toPixels(this, value[3]));
}

void frmMain::SelectFirstAccount()
{
    const QList<QTreeWidgetItem*> accounts = clsMain::accountNodes(tree());
    if (!accounts.isEmpty()) {
        QTreeWidgetItem* first = accounts.first();
        tree()->setCurrentItem(first);
        tree()->scrollToItem(first);
        tvwAccount_NodeClick(first);
        return;
    }
    if (QTreeWidgetItem* root = TreeNodes::find(tree(), clsMain::rootKey())) {
        root->setExpanded(true);
        tree()->setCurrentItem(root);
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

// --- Window events ---

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (!isMinimized())
        tmrTrayIcon->start();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        tmrTrayIcon->start();
    // The document area writes the caption too, as documents come and go; where what it wrote
    // does not name the document in front, the caption is written again.
    if (event->type() == QEvent::WindowTitleChange && windowTitle() != caption())
        captionMayHaveChanged();
}

QString frmMain::caption() const
{
    const QString title = QStringLiteral("Vantric Quorlen");
    const QMdiSubWindow* front = MDIClient ? MDIClient->currentSubWindow() : nullptr;
    const QWidget* document = front ? front->widget() : nullptr;
    if (!document || !front->isMaximized() || document->windowTitle().isEmpty())
        return title;
    return title + QStringLiteral(" - [") + document->windowTitle() + QLatin1Char(']');
}

void frmMain::captionMayHaveChanged()
{
    if (!MDIClient)
        return; // the window is being made or taken down: its caption is its title alone
    // The caption follows the caption of the document in front.
    if (QMdiSubWindow* front = MDIClient->currentSubWindow(); front && front->widget())
        connect(front->widget(), &QWidget::windowTitleChanged, this, &frmMain::captionMayHaveChanged,
                Qt::UniqueConnection);
    if (m_bCaptionQueued)
        return;
    m_bCaptionQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_bCaptionQueued = false;
        if (!MDIClient)
            return;
        // The document's frame takes the document's caption, which the document area writes after
        // the program's title while the document fills the area.
        if (QMdiSubWindow* front = MDIClient->currentSubWindow();
            front && front->widget() && front->windowTitle() != front->widget()->windowTitle())
            front->setWindowTitle(front->widget()->windowTitle());
        if (const QString wanted = caption(); windowTitle() != wanted)
            setWindowTitle(wanted);
    });
}

void frmMain::mouseMoveEvent(QMouseEvent* event)
{
    ScreenPointer::setDefault();
    QMainWindow::mouseMoveEvent(event);
}

void frmMain::tmrTrayIcon_Timer()
{
    // The tick is an event of the loop itself: the window's pending events run before and after
    // it, never inside it (a run that resumed inside the tick would resume under whatever called
    // it).
    tmrTrayIcon->setInterval(200);
    if (!isMinimized() || !m_frmTrayIcon || !m_frmTrayIcon->iconShown())
        return; // without an icon in the tray the minimised window stays in the task bar
    tmrTrayIcon->stop();
    hide();
}

// --- Scheduler ---

void frmMain::tmrScheduler_Timer()
{
    m_scheduler->tick();
}

void frmMain::RunNextScheduled()
{
    m_scheduler->runNext();
}

void frmMain::AutoBid(const std::shared_ptr<clsAccount>& oAccount)
{
    m_scheduler->autoBid(oAccount);
}

void frmMain::tmrNext_Timer()
{
    m_scheduler->finishRun();
}

void frmMain::ShowAutoRunState()
{
    const std::shared_ptr<clsAccount> account = clsMain::nodeAccountSettings(tree()->currentItem());
    if (const std::optional<QString> text =
            SchedulerRules::autoRunText(m_scheduler->isRunning(), account.get(), Clock::instance().now()))
        stbStatus->setText(QStringLiteral("AutoRun"), *text);
}

// --- Close and unload ---

void frmMain::closeEvent(QCloseEvent* event)
{
    if (m_bUnloading) {
        event->accept();
        return;
    }
    event->ignore();
    // A close that waits for the work it stopped ends by itself: a further request asks nothing.
    if (m_closeWait->isActive() || !QueryUnload())
        return;
    if (!closeMayGoOn()) {
        // Nothing waits in here: the work told to stop ends from the event loop, and the window
        // unloads once it has, so no run goes on inside the close nor after the window let go of
        // what it works on. Meanwhile no further account starts.
        m_scheduler->stop();
        m_closeDeadlineMs = Clock::instance().elapsedMs() + closeWaitMs;
        m_closeWait->start();
        return;
    }
    Form_Unload();
    event->accept();
}

bool frmMain::QueryUnload()
{
    m_bCloseStopsBatch = false;
    if (MsgBox(QStringLiteral("Are you sure you want to exit?"), vbQuestion + vbYesNo, exitTitle) != vbYes)
        return false;
    ScheduledRun* scheduled = m_accountWindows->scheduledRun();
    if (scheduled && scheduled->Online()) {
        if (MsgBox(QStringLiteral("Auto bidding is currently running, do you want to cancel the AutoBid and close the "
                                  "program?"),
                   vbInformation + vbYesNo, Globals::applicationTitle()) != vbYes)
            return false;
        // No account starts after this one: its run ends, and the program with it.
        m_scheduler->stop();
        scheduled->Disconnect();
        m_bCloseStopsBatch = true;
    }
    if (m_frmUpdateEngineData && m_frmUpdateEngineData->Online()) {
        if (MsgBox(QStringLiteral("The program is downloading the engine data file, do you want to cancel this "
                                  "downloading and close the program?"),
                   vbInformation + vbYesNo) != vbYes)
            return false;
        m_frmUpdateEngineData->Disconnect();
    }
    // The work of the account windows on screen is not asked about: it stops here, so that each
    // window's run has ended (with its one completion) before the window lets go of what it uses.
    for (AccountWindow* window : m_accountWindows->interactiveWindows()) {
        if (window->Online())
            window->Disconnect();
    }
    return true;
}

bool frmMain::closeMayGoOn() const
{
    // A box is up (the end of a run, say): what showed it goes on once it is answered, so nothing
    // it works with may be unloaded meanwhile, however long that takes.
    if (MessageService::boxesShown() > 0)
        return false;
    if (m_bCloseStopsBatch && m_scheduler->isRunning())
        return false;
    if (m_frmUpdateEngineData && m_frmUpdateEngineData->Online())
        return false;
    const QList<AccountWindow*> windows = m_accountWindows->interactiveWindows();
    return std::none_of(windows.cbegin(), windows.cend(), [](const AccountWindow* window) { return window->Online(); });
}

void frmMain::closeWaitTick()
{
    if (MessageService::boxesShown() > 0 || (!closeMayGoOn() && Clock::instance().elapsedMs() < m_closeDeadlineMs))
        return;
    m_closeWait->stop();
    Form_Unload();
    close();
}

void frmMain::Form_Unload()
{
    m_bUnloading = true;
    m_scheduler->stop();
    if (!isMinimized()) {
        const QString position = QString::number(Twips::fromPixels(this, x())) + QLatin1Char(',') +
                                 QString::number(Twips::fromPixels(this, y())) + QLatin1Char(',') +
                                 QString::number(Twips::fromPixels(this, width())) + QLatin1Char(',') +
                                 QString::number(Twips::fromPixels(this, height()));
        CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, QStringLiteral("MainFormPos"), REG_SZ, position);
        SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, QStringLiteral("URLBoxStatus"), REG_SZ,
                         picLeft->boxCollapsed() ? QStringLiteral("True") : QStringLiteral("False"));
    }

    if (m_oAccountTree)
        m_oAccountTree->SaveAccount();
    m_oAccountTree.reset();
    m_oEngine.reset();

    m_accountWindows->unloadAll();
    releaseEngineDataDownload();
    m_sCurrentNodeKey.clear();

    // A save still under way in the background (the campaigns after a download) ends here, while
    // the error log can still say that it failed: at the program's end it would only be joined.
    AtomicFile::settleAll();
    frmSendMail::releaseInstance();
    modCommon::closeErrorLog();
    if (m_frmTrayIcon) {
        m_frmTrayIcon->Form_Unload();
        m_frmTrayIcon.release()->deleteLater(); // its menu may be the one that asked to close
    }
    // What is still pending (the tray window's deletion, the end of a transfer that was aborted)
    // runs from the event loop after the close, not inside it.
    // The other windows (web statistics, market state) go with the program.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible())
            window->close();
    }
}
