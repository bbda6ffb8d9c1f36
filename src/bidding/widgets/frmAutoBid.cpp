// The account window's shell: its controls, the AccountWindow contract, loading, re-targeting,
// refreshing and unloading, the connector and its events, the menu commands.
#include "frmAutoBid.h"

#include "ColumnOrder.h"
#include "FlexGrid.h"
#include "Globals.h"
#include "KeywordReports.h"
#include "NumberText.h"
#include "ReportListView.h"
#include "ShellWindow.h"
#include "SplitterBar.h"
#include "Twips.h"
#include "WaitCursor.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "modCommon.h"

#include <optional>

namespace {

const QString label = QStringLiteral("frmAutoBid");

// The window as designed, in twips: the grid, the splitter bar and the list of listings.
constexpr int designWidth = 11055;
constexpr int designHeight = 8220;

} // namespace

// Only builds and places the controls. Columns, account and keywords wait for load(), which the
// first show or the first menu command that needs them calls.
frmAutoBid::frmAutoBid(ShellWindow* shell, QWidget* parent)
    : AccountWindow(parent), m_shell(shell), grdBidsManage(new FlexGrid(this)),
      picSpliterHorizon(new SplitterBar(this)), lvwRanking(new ReportListView(this)), m_grid(*grdBidsManage),
      m_events(m_grid, *this, shell), m_relay(shell, label), m_runner(*this)
{
    setObjectName(label);
    setWindowTitle(QStringLiteral("Keywords Bid"));
    grdBidsManage->setObjectName(QStringLiteral("grdBidsManage"));
    picSpliterHorizon->setObjectName(QStringLiteral("picSpliterHorizon"));
    lvwRanking->setObjectName(QStringLiteral("lvwRanking"));
    const auto twips = [this](int t) { return Twips::toPixels(this, t); };
    resize(sizeHint());
    grdBidsManage->setGeometry(twips(60), twips(60), twips(10815), twips(4575));
    picSpliterHorizon->setGeometry(twips(120), twips(4680), twips(10755), twips(50));
    lvwRanking->setGeometry(0, twips(4740), twips(10935), twips(3075));
    // Gives the relay, the runner and m_context their first state, that of a window the user works
    // in.
    setSchedle(false);
    connect(&m_runner, &BidRunner::Completed, this, &AccountWindow::Completed);
    connect(&m_runner, &BidRunner::rankingProgress, this, [this] { m_relay.rankingProgress(); });

    connect(lvwRanking, &QTreeWidget::itemDoubleClicked, this, &frmAutoBid::lvwRanking_DblClick);
    connect(picSpliterHorizon, &SplitterBar::dragged, this, &frmAutoBid::moveSplitter);
    connect(picSpliterHorizon, &SplitterBar::released, this, &frmAutoBid::ResizeControls);
}

frmAutoBid::~frmAutoBid()
{
    // An editor still open commits when the closing window takes its focus: by then the window's
    // handlers are gone.
    grdBidsManage->disconnect(this);
    // For a window destroyed without unload(). After unload() the connector is already gone and
    // this call returns at once.
    releaseConnector();
    m_runner.releaseRanking();
}

QSize frmAutoBid::sizeHint() const
{
    return {Twips::toPixels(this, designWidth), Twips::toPixels(this, designHeight)};
}

// Switches between a window the user works in and one that works for a scheduled run. m_context is
// replaced first and then handed to the runner, the keywords and the connector. Keywords or a
// connector made later get it in loadKeywords and chooseConnector, so both orders of calls end
// with the same context everywhere.
void frmAutoBid::setSchedle(bool bScheduled)
{
    m_bSchedle = bScheduled;
    m_relay.setScheduled(bScheduled);
    m_context =
        bScheduled ? RunContext::hidden() : RunContext{MessageSink::user(), m_shell ? m_shell->statusSink() : nullptr};
    m_runner.setScheduled(bScheduled, m_context);
    if (m_oKeywords)
        m_oKeywords->setContext(m_context);
    if (m_frmConnector)
        m_frmConnector->setContext(m_context);
}

// --- Life of the window ---

void frmAutoBid::load()
{
    // Loads at most once, and not after unload(), because the account and keywords have been
    // dropped by then.
    if (m_bLoaded || m_bUnloaded)
        return;
    // Set before Form_Load, which calls ResetForm: ResetForm calls load() while the flag is false,
    // so setting it later would make the two call each other without end.
    m_bLoaded = true;
    Form_Load();
}

void frmAutoBid::showEvent(QShowEvent* event)
{
    // Loaded before the base class handles the event, so the controls are filled when the window
    // appears. Later shows find the window loaded and change nothing.
    load();
    AccountWindow::showEvent(event);
}

void frmAutoBid::Form_Load()
{
    m_grid.InitializeGridControl();

    const int listWidth = lvwRanking->width();
    // rankingURL reads the URL by its position, column 2 counted from 0, so the order of these
    // columns must be kept. Title and URL each take two fifths of the list's width in whole
    // pixels: 291 of 729.
    lvwRanking->addColumn(QStringLiteral("#"), QStringLiteral("#"), Twips::toPixels(this, 400));
    lvwRanking->addColumn(QStringLiteral("Title"), QStringLiteral("Title"), listWidth * 2 / 5);
    lvwRanking->addColumn(QStringLiteral("URL"), QStringLiteral("URL"), listWidth * 2 / 5);
    lvwRanking->addColumn(QStringLiteral("Bid$"), QStringLiteral("Bid$"), Twips::toPixels(this, 700));

    // Set before ResetForm, since the filling of the grid reads it to choose the rows.
    m_bShowAll = true;
    if (!m_bSchedle && m_shell)
        m_shell->setCommandChecked(QStringLiteral("mnuViewItems"), 1, true);

    ResetForm();

    m_bSplitterPlaced = false;
    ResizeControls();
}

// Points the window at the account now in m_Account: saves what is held for the former one,
// changes the connector, reads the engine's values, then loads the keywords and refreshes the main
// window. Without an account it logs the fact and leaves everything held as it was.
void frmAutoBid::ResetForm()
{
    if (!m_bLoaded) {
        load(); // the load re-targets the window
        return;
    }
    // The optional keeps the hourglass until the method returns by whichever path; a scheduled
    // window shows none.
    std::optional<WaitCursor> wait;
    if (!m_bSchedle)
        wait.emplace();
    if (!m_Account) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_ResetForm error: the window has no account"));
        return;
    }
    // m_oKeywords and m_oKeywordsAccount still belong to the former account here. This has to come
    // before loadKeywords, which replaces both.
    saveHeldKeywords(false, KeywordFileWrite::WhenChanged);

    const QString sEngine = m_Account->Engine();
    setWindowTitle(sEngine + QStringLiteral(" - ") + m_Account->name());
    releaseConnector();
    chooseConnector();

    m_sMinBid = modCommon::ReadINI(g_sEngineDataFile, sEngine, QStringLiteral("MinBid"));
    const QString sLastPosition = modCommon::ReadINI(g_sEngineDataFile, sEngine, QStringLiteral("LastPosition"));
    // A text that gives no whole 16-bit number counts as 0, and 0 is replaced by 10: "5" stays 5,
    // "0" becomes 10. The target list and the optimiser therefore do not get 0 from here.
    m_iLastPosition = NumberText::wholeInt16(NumberText::leadingValue(sLastPosition)).value_or(0);
    if (m_iLastPosition == 0)
        m_iLastPosition = 10;
    m_grid.FillTargetCombo(m_iLastPosition);

    loadKeywords();
    m_runner.setState(Busy::Idle);
    RefreshMainWindow();
}

// Reads the keywords of the same account again. Unlike ResetForm it does not save the held ones
// first, so a caller that wants to keep edits has to save them before. While a job runs only the
// connector gets the account's data, and the keywords the job works on stay in place.
void frmAutoBid::RefreshForm()
{
    if (!m_bLoaded) {
        load();
        return;
    }
    if (m_frmConnector && m_Account)
        m_frmConnector->setAccount(*m_Account);
    if (Online() || !m_Account)
        return;
    loadKeywords();
    RefreshMainWindow();
}

// Builds the new set in a local variable and swaps it in when it is complete, so m_oKeywords does
// not point to a half-loaded set. The engine and account name are set before the settings are
// loaded for them. m_Account must not be null; the callers check it.
void frmAutoBid::loadKeywords()
{
    auto oKeywords = std::make_unique<clsKeywords>();
    oKeywords->setContext(m_context);
    oKeywords->setEngine(m_Account->Engine());
    oKeywords->setAccountName(m_Account->name());
    oKeywords->LoadKeywordsetting(m_Account->MaxBid(), m_Account->MinBid(), m_Account->URL());
    oKeywords->FillKeywordsLookupValue(true);
    m_oKeywords = std::move(oKeywords);
    // Kept with the keywords because m_Account can already be another account when they are next
    // saved.
    m_oKeywordsAccount = m_Account;
    // What the runner noted belongs to the keywords just replaced, and the optimiser reads it when
    // the rows are coloured below.
    m_runner.clearWithoutMarket();
    PopulateKeywords();
    // Row 0 is the heading. The colours come after the filling because each is found by the
    // keyword text standing in the row.
    for (int row = 1; row < grdBidsManage->Rows(); ++row)
        HighLightNewBid(row);
}

// Ends the window's work once. A running job is stopped while the connector is still attached, the
// files are written while the keywords and their account still exist, and the objects are dropped
// last.
void frmAutoBid::unload()
{
    if (m_bUnloaded)
        return;
    // Set even when the window was never loaded, so that a later show cannot load it. In that case
    // there is nothing to save, and the column order on disk is left alone.
    m_bUnloaded = true;
    if (!m_bLoaded)
        return;
    if (Online())
        Disconnect();
    releaseConnector();
    saveHeldKeywords(false, KeywordFileWrite::WhenChanged);
    m_runner.releaseRanking();
    ColumnOrder::Write(m_grid.columns().gridIndices());
    m_EngineObject.reset();
    m_oKeywords.reset();
    m_oKeywordsAccount.reset();
    m_Account.reset();
}

// --- Keyword files ---

bool frmAutoBid::heldAccountExists() const
{
    // Without a shell there is no list of accounts to ask, so the account counts as existing.
    // m_oKeywordsAccount must be set; loadKeywords sets it together with m_oKeywords.
    return !m_shell || m_shell->hasAccount(m_oKeywordsAccount->Engine(), m_oKeywordsAccount->name());
}

// False for a scheduled window, which would otherwise be locked out by the very run it works for,
// and false when there is no shell or no account.
bool frmAutoBid::runHolds(const clsAccount* account) const
{
    return !m_bSchedle && m_shell && account && m_shell->runHoldsAccount(account->Engine(), account->name());
}

// Asks and informs in one: true means the user has already been told, and the caller only has to
// stop. Menu commands and cell edits both go through it.
bool frmAutoBid::refusedWhileRunHolds()
{
    if (!runHolds(m_Account.get()))
        return false;
    m_context.ask(QStringLiteral("A scheduled run is working on this account. Its keywords can be changed when the run "
                                 "has completed."),
                  vbInformation, windowTitle());
    return true;
}

// Saves under the account the keywords were loaded for, not under m_Account. With bOnlyChanged
// each part is saved only when its own flag is set: after a change of settings alone, SaveKeywords
// is skipped and SaveKeywordsSetting is called. Without it both are called, and the second
// parameter is handed on to them.
void frmAutoBid::saveHeldKeywords(bool bOnlyChanged, KeywordFileWrite when)
{
    if (!m_oKeywords || !m_oKeywordsAccount)
        return;
    if (runHolds(m_oKeywordsAccount.get()))
        return; // the run writes the files; this window reads them again at its end
    // The keywords of an account that has been removed are not written, which could bring its
    // files back. The flags below are cleared all the same, as nothing is left to save for it.
    if (heldAccountExists()) {
        if (!bOnlyChanged || m_bKeywordsChanged)
            m_oKeywords->SaveKeywords(when);
        if (!bOnlyChanged || m_bSettingsChanged)
            m_oKeywords->SaveKeywordsSetting(m_oKeywordsAccount->MaxBid(), m_oKeywordsAccount->MinBid(),
                                             m_oKeywordsAccount->URL(), QString(), when);
    }
    m_bKeywordsChanged = false;
    m_bSettingsChanged = false;
}

void frmAutoBid::SaveKeywords()
{
    saveHeldKeywords(true);
}

void frmAutoBid::RestoreKeywordSettings()
{
    if (!m_oKeywords || !m_Account)
        return;
    if (Online()) {
        // The connector or the lookup at work holds the keywords: they are not replaced under it.
        modCommon::WriteErrorLog(QStringLiteral("RestoreKeywordSettings_Error: a job is running"));
        return;
    }
    std::optional<WaitCursor> wait;
    if (!m_bSchedle)
        wait.emplace();
    RunGuard::trap(QStringLiteral("RestoreKeywordSettings_Error: "), [this] {
        m_context.setStatus(StatusSink::Description, QStringLiteral("Please wait while restore keyword settings ..."));
        // On success the keywords are read anew, since the grid still shows the set from before
        // the restore. When it returns false, the held set and the grid stay as they are and no
        // message is shown.
        if (m_oKeywords->RestoreKeywordsSetting()) {
            loadKeywords();
            m_runner.setState(Busy::Idle);
            RefreshMainWindow();
            m_context.ask(QStringLiteral("Restore keyword settings successfully."), vbInformation,
                          QStringLiteral("Restore Keyword Settings"));
        }
        m_context.setStatus(StatusSink::Description, QString());
    });
}

// --- Connector ---

void frmAutoBid::chooseConnector()
{
    // Gives null for an engine that has no connector; the window then works without one, which is
    // why the other methods test m_frmConnector. The signals are connected before the connector
    // gets its context and account, so that nothing it reports from then on is missed.
    m_frmConnector = ConnectorRegistry::create(m_Account->Engine());
    EngineConnector* connector = m_frmConnector.get();
    if (!connector)
        return;
    connect(connector, &EngineConnector::State, this, &frmAutoBid::State);
    connect(connector, &EngineConnector::Progress, this, &frmAutoBid::Progress);
    connect(connector, &EngineConnector::ShowBalance, this, &frmAutoBid::ShowBalance);
    m_runner.attachConnector(connector);
    connector->setContext(m_context);
    connector->setAccount(*m_Account);
}

void frmAutoBid::releaseConnector()
{
    if (!m_frmConnector)
        return;
    // The runner was given a plain pointer, so it has to let go of it before the connector is
    // released.
    m_frmConnector->disconnect(this);
    m_runner.attachConnector(nullptr);
    m_frmConnector.reset(); // a job still running ends on its own, its events no longer come here
}

void frmAutoBid::Disconnect()
{
    // The stop commands are disabled before the runner is told, so that the user cannot ask again
    // while the job is ending. A scheduled window leaves the main window's commands alone.
    if (!m_bSchedle && m_shell) {
        m_shell->setCommandEnabled(QStringLiteral("mnuRunItems"), 5, false);
        m_shell->setToolbarButtonEnabled(QStringLiteral("Stop"), false);
    }
    m_runner.Disconnect();
}

void frmAutoBid::State(const QString& sMsg, const QString& sProgress, const QString& sMax)
{
    m_relay.State(sMsg, sProgress, sMax);
}

void frmAutoBid::Progress()
{
    m_relay.Progress();
}

void frmAutoBid::ShowBalance(const QString& sBal)
{
    // A balance that arrives when the window has no account is dropped, as there is nothing to
    // show it for.
    if (m_Account)
        m_relay.ShowBalance(*m_Account, sBal);
}

// --- Main window ---

void frmAutoBid::RefreshMainWindow()
{
    // A scheduled window does not touch the main window, which shows the state of the windows the
    // user works in.
    if (m_bSchedle || !m_shell)
        return;
    grdBidsManage->setToolTipText(QString());
    m_shell->UpdateUI();
}

// --- Menu commands ---

void frmAutoBid::mnuKeywordsItemClick(int Index)
{
    load();
    // Item 11 only exports what the grid shows, so it stays available while a run holds the
    // account. The others change keywords or their files and are refused.
    if (Index != 11 && refusedWhileRunHolds())
        return;
    switch (Index) {
    case 8:
        // GetBids takes no argument: what is to follow the fetched bids has to be set before the
        // call.
        m_runner.setGetBidsAction(BidRunner::GetBidsLoadKeywords);
        m_runner.GetBids();
        break;
    case 9:
        KeywordsSetting();
        break;
    case 11:
        KeywordReports(m_grid, m_Account.get(), m_context, windowTitle()).Exportkeywords();
        break;
    case 12:
        if (m_oKeywords && heldAccountExists()) {
            // Both parts are saved first, flagged as changed or not, so that the backup is made
            // after the edits have been handed to the files.
            saveHeldKeywords(false);
            m_oKeywords->BackupKeywordsSetting();
        }
        break;
    case 14:
    case 15:
        if (m_oKeywords) {
            // 14 switches optimising on and 15 switches it off.
            m_grid.SetOptimize(Index == 14, m_oKeywords->Keywords());
            m_bKeywordsChanged = true;
            m_bSettingsChanged = true; // optimise is a keyword setting: saved as any other
        }
        break;
    case 17:
        if (m_oKeywords && m_oKeywordsAccount && heldAccountExists()) {
            m_oKeywords->SaveKeywordsSetting(m_oKeywordsAccount->MaxBid(), m_oKeywordsAccount->MinBid(),
                                             m_oKeywordsAccount->URL(), QString());
            // Only the settings were saved here, so m_bKeywordsChanged stays as it is and a
            // changed keyword is still written by the next save.
            m_bSettingsChanged = false;
            m_oKeywords->BackupKeywordsSetting();
        }
        break;
    case 18:
        RestoreKeywordSettings();
        break;
    default:
        break;
    }
}

void frmAutoBid::mnuRunItemsClick(int Index)
{
    switch (Index) {
    case 1:
        load();
        if (refusedWhileRunHolds())
            break;
        m_runner.AutoBid();
        break;
    case 5:
        // Stopping needs neither a loaded window nor an account free of a run, so it is not
        // checked as the start is.
        Disconnect();
        break;
    default:
        break;
    }
}

void frmAutoBid::mnuRunMenuBidsItemsClick(int Index)
{
    load();
    // Limited to the numbers handled below, so that an unknown one does nothing instead of showing
    // the refusal.
    if (Index >= 1 && Index <= 4 && refusedWhileRunHolds())
        return;
    switch (Index) {
    case 1:
        m_runner.setGetBidsAction(BidRunner::GetBidsManual);
        m_runner.GetBids();
        break;
    case 2:
        // The lookup type is set before the call because the lookup methods take no argument.
        m_runner.setLookupType(BidRunner::LookupSelected);
        LookUpSelectedKeyword();
        break;
    case 3:
        m_runner.setLookupType(BidRunner::LookupAll);
        m_runner.LookupALLKeyword();
        break;
    case 4:
        m_runner.LimitKeywordUpdate();
        break;
    default:
        break;
    }
}

void frmAutoBid::mnuReportItemsClick(int Index)
{
    load();
    // Reports read the grid and change no keyword, so they are not refused while a run holds the
    // account.
    KeywordReports reports(m_grid, m_Account.get(), m_context, windowTitle());
    if (Index == 1)
        reports.HTMLReport();
    else if (Index == 2)
        reports.TextReport();
    else if (Index == 3)
        reports.ExcelReport();
}

void frmAutoBid::ShowButtonItemsClick(int Index)
{
    load();
    if (Index == 1)
        m_bShowAll = true;
    else if (Index == 2)
        m_bShowAll = false;
    // The grid is filled again for any number; one other than 1 or 2 keeps the present choice of
    // rows.
    PopulateKeywords();
    // The panel counts the rows now shown, not the keywords held, so it is set after the filling.
    if (!m_bSchedle && m_shell)
        m_shell->setPanelText(QStringLiteral("KeywordCount"),
                              QString::number(KeywordsCount()) + QStringLiteral(" keywords"));
}

// --- Controls the main window reads ---

int frmAutoBid::gridRows()
{
    // Loads first, so that the main window does not get the count of a grid not yet set up.
    load();
    return grdBidsManage->Rows();
}

int frmAutoBid::gridSelectedRows() const
{
    return grdBidsManage->SelectedRows();
}

int frmAutoBid::KeywordsCount() const
{
    // The heading row is not a keyword: 13 rows are 12 keywords.
    return grdBidsManage->Rows() - 1;
}

int frmAutoBid::rankingCount() const
{
    return lvwRanking->topLevelItemCount();
}

QString frmAutoBid::rankingURL(int row) const
{
    // Rows count from 1 and the list's items from 0, so row 1 is item 0. A row outside the list
    // gives no item and an empty text.
    const QTreeWidgetItem* item = lvwRanking->topLevelItem(row - 1);
    return item ? item->text(2) : QString();
}

void frmAutoBid::selectRankingRow(int row)
{
    if (QTreeWidgetItem* item = lvwRanking->topLevelItem(row - 1))
        item->setSelected(true);
}

void frmAutoBid::refreshRanking()
{
    // The items are painted on the viewport, so that is the widget to repaint.
    lvwRanking->viewport()->update();
}
