// The account window's shell: its controls, the AccountWindow contract, loading, re-targeting,
// refreshing and unloading, the connector and its events, the menu commands.
#include "frmAutoBid.h"

#include "BidOptimiser.h"
#include "FlexGrid.h"
#include "KeywordPanes.h"
#include "KeywordReports.h"
#include "ReportListView.h"
#include "ShellWindow.h"
#include "SplitterBar.h"
#include "Twips.h"
#include "WaitCursor.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "modCommon.h"

namespace {

const QString label = QStringLiteral("frmAutoBid");

// The window as designed, in twips: the grid, the splitter bar and the list of listings.
constexpr QSize designSize(11055, 8220);

} // namespace

frmAutoBid::frmAutoBid(ShellWindow* shell, QWidget* parent)
    : KeywordAccountWindow(shell, label, KeywordColumns::payPerClick(), {}, designSize, parent),
      grdBidsManage(panes()->grid()), picSpliterHorizon(panes()->splitter()), lvwRanking(panes()->list()),
      m_grid(panes()->keywordGrid()), m_events(m_grid, accountState(), *this, *this, shell), m_runner(runState())
{
    setObjectName(label);
    setWindowTitle(QStringLiteral("Keywords Bid"));
    const auto twips = [this](int t) { return Twips::toPixels(this, t); };
    resize(sizeHint());
    grdBidsManage->setGeometry(twips(60), twips(60), twips(10815), twips(4575));
    picSpliterHorizon->setGeometry(twips(120), twips(4680), twips(10755), twips(50));
    lvwRanking->setGeometry(0, twips(4740), twips(10935), twips(3075));
    attachRunner(m_runner);

    connect(lvwRanking, &QTreeWidget::itemDoubleClicked, this, &frmAutoBid::lvwRanking_DblClick);
}

frmAutoBid::~frmAutoBid()
{
    releaseRuns();
}

// --- Life of the window ---

void frmAutoBid::Form_Load()
{
    m_grid.InitializeGridControl();

    const int listWidth = lvwRanking->width();
    lvwRanking->addColumn(QStringLiteral("#"), QStringLiteral("#"), Twips::toPixels(this, 400));
    lvwRanking->addColumn(QStringLiteral("Title"), QStringLiteral("Title"), listWidth * 2 / 5);
    lvwRanking->addColumn(QStringLiteral("URL"), QStringLiteral("URL"), listWidth * 2 / 5);
    lvwRanking->addColumn(QStringLiteral("Bid$"), QStringLiteral("Bid$"), Twips::toPixels(this, 700));

    showEveryKeyword();

    ResetForm();

    panes()->placeSplitterAtDefault();
    panes()->layout();
}

void frmAutoBid::ResetForm()
{
    if (!accountState().bLoaded) {
        load(); // the load re-targets the window
        return;
    }
    const WaitCursor wait;
    if (!accountState().account) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_ResetForm error: the window has no account"));
        return;
    }
    finishCommand();        // the keywords are saved, then given up
    m_runner.saveAccount(); // what the window leaves, for the account it belongs to

    const QString sEngine = accountState().account->Engine();
    setWindowTitle(sEngine + QStringLiteral(" - ") + accountState().account->name());
    // Where one text can stand on several of the engine's web sites, each its own keyword, a row's
    // data holds the head of its keyword's key (its web site).
    if (clsKeywords::placesKeywords(sEngine))
        m_grid.setRowKey(KeywordGrid::RowKey::KeyHead, {},
                         [sEngine](const clsKeyword& k) { return clsKeywords::keyPartsOf(sEngine, k).head; });
    else
        m_grid.setRowKey(KeywordGrid::RowKey::CellText);

    m_runner.loadAccount(); // the engine's limits, the connector, the keywords
    m_grid.FillTargetCombo(accountState().limits.iLastPosition);
    fillHighlighted();
    m_runner.setState(Busy::Idle);
    UpdateMainUI();
}

void frmAutoBid::RefreshForm()
{
    if (!beginRefresh())
        return;
    loadKeywords();
    UpdateMainUI();
}

void frmAutoBid::loadKeywords()
{
    finishCommand(); // the keywords held are given up
    m_runner.loadKeywords();
    fillHighlighted();
}

bool frmAutoBid::fillHighlighted()
{
    // Every row's new bid is coloured as the row is added, from its own keyword.
    const NewBidColours colours;
    return PopulateKeywords([&](int row, const clsKeyword& oKeyword) {
        writeBidCells(row, {std::nullopt, std::nullopt, colours.of(oKeyword)});
    });
}

// --- Keyword files ---

void frmAutoBid::RestoreKeywordSettings()
{
    if (!keywordsObject() || !accountState().account)
        return;
    if (Online()) {
        // The connector or the lookup at work holds the keywords: they are not replaced under it.
        modCommon::WriteErrorLog(QStringLiteral("RestoreKeywordSettings_Error: a job is running"));
        return;
    }
    const WaitCursor wait;
    RunGuard::trap(QStringLiteral("RestoreKeywordSettings_Error: "), [this] {
        accountState().context.setStatus(StatusSink::Description,
                                         QStringLiteral("Please wait while restore keyword settings ..."));
        if (keywordsObject()->RestoreKeywordsSetting()) {
            loadKeywords();
            m_runner.setState(Busy::Idle);
            UpdateMainUI();
            accountState().context.ask(QStringLiteral("Restore keyword settings successfully."), vbInformation,
                                       QStringLiteral("Restore Keyword Settings"));
        }
        accountState().context.setStatus(StatusSink::Description, QString());
    });
}

// --- Menu commands ---

void frmAutoBid::mnuKeywordsItemClick(int Index)
{
    load();
    if (commandRunning() || (Index != 11 && refusedWhileRunHolds()))
        return;
    switch (Index) {
    case 8:
        m_runner.setGetBidsAction(BidRunner::GetBidsLoadKeywords);
        m_runner.GetBids();
        break;
    case 9:
        KeywordsSetting();
        break;
    case 11:
        KeywordReports(m_grid, accountState().account.get(), accountState().context, windowTitle())
            .Exportkeywords(keywordsObject());
        break;
    case 12:
        if (keywordsObject() && accountState().held.accountExists())
            backUpKeywordSettings(true);
        break;
    case 14:
    case 15:
        setOptimizeInSteps(Index == 14);
        break;
    case 17:
        backUpKeywordSettings(false);
        break;
    case 18:
        RestoreKeywordSettings();
        break;
    default:
        break;
    }
}

void frmAutoBid::mnuReportItemsClick(int Index)
{
    load();
    finishCommand(); // the reports read the rows as the command leaves them
    KeywordReports reports(m_grid, accountState().account.get(), accountState().context, windowTitle());
    if (Index == 1)
        reports.HTMLReport();
    else if (Index == 2)
        reports.TextReport();
    else if (Index == 3)
        reports.ExcelReport();
}

void frmAutoBid::ShowButtonItemsClick(int Index)
{
    KeywordAccountWindow::ShowButtonItemsClick(Index);
    if (shell())
        shell()->setPanelText(QStringLiteral("KeywordCount"),
                              QString::number(KeywordsCount()) + QStringLiteral(" keywords"));
}
