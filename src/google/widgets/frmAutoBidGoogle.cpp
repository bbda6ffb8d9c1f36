// The Google account window's shell: its controls, the AccountWindow contract, loading,
// re-targeting, refreshing, saving and unloading, the connector, the selectors and the menu commands.
#include "frmAutoBidGoogle.h"

#include "FlexGrid.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "GoogleSelectors.h"
#include "KeywordPanes.h"
#include "ReportListView.h"
#include "ShellWindow.h"
#include "SplitterBar.h"
#include "StatusSink.h"
#include "Twips.h"
#include "WaitCursor.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "modCommon.h"

#include <optional>

namespace {

const QString label = QStringLiteral("frmAutoBidGoogle");

// The window as designed, in twips.
constexpr QSize designSize(11835, 6735);
// Below the bar of selectors: the grid 38 twips under it, as wide as the window less 120; the list
// reaching to 480 twips above the window's bottom.
const SplitterLayout::Margins margins{GoogleCategoryBar::designHeight + 38, 120, 400, 480};

} // namespace

frmAutoBidGoogle::frmAutoBidGoogle(ShellWindow* shell, QWidget* parent)
    : KeywordAccountWindow(shell, QStringLiteral("m_frmAutoBidGoogle"), GoogleColumns::columnSet(), margins, designSize,
                           parent),
      picCategory(new GoogleCategoryBar(this)), grdBidsManage(panes()->grid()), lvwRanking(panes()->list()),
      m_rows(*this, accountState(), *this, panes()->keywordGrid(), *lvwRanking, shell), m_runner(runState())
{
    setObjectName(label);
    setWindowTitle(QStringLiteral("AdWords"));
    const auto twips = [this](int t) { return Twips::toPixels(this, t); };
    resize(sizeHint());
    picCategory->setGeometry(0, 0, width(), picCategory->heightForWidth(width()));
    // However small the window is made, every control of the bar of selectors shows whole (the bar
    // puts them on further rows where one row does not hold them).
    setMinimumWidth(picCategory->narrowestWidth());
    grdBidsManage->setGeometry(twips(60), twips(480), twips(11715), twips(3855));
    panes()->splitter()->setGeometry(twips(60), twips(4385), twips(11715), twips(50));
    lvwRanking->setGeometry(twips(60), twips(4440), twips(11715), twips(1815));
    AccountWindowState::Limits limits;
    limits.iLastPosition = 15;
    setLimits(limits);
    attachRunner(m_runner);
    m_runner.setWindow(this, this);

    connect(picCategory, &GoogleCategoryBar::cboCampaignGroups_Click, this, &frmAutoBidGoogle::cboCampaignGroups_Click);
    connect(picCategory, &GoogleCategoryBar::cboTimePeriod_Click, this, &frmAutoBidGoogle::cboTimePeriod_Click);
    connect(panes(), &KeywordPanes::laidOut, this, &frmAutoBidGoogle::sizeRankingColumns);
    setUpCommands();
}

frmAutoBidGoogle::~frmAutoBidGoogle()
{
    releaseRuns();
    m_runner.setWindow(nullptr, nullptr);
}

// --- Life of the window ---

void frmAutoBidGoogle::Form_Load()
{
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_FormLoad event error:  "), [this] {
        keywordGrid().InitializeGridControl();
        picCategory->PopulateTimeCombo();

        const int room = lvwRanking->width() - Twips::toPixels(this, 400);
        lvwRanking->addColumn(QStringLiteral("#"), QStringLiteral("#"), Twips::toPixels(this, 400));
        if (room > 0) {
            lvwRanking->addColumn(QStringLiteral("Title"), QStringLiteral("Title"), room / 2);
            lvwRanking->addColumn(QStringLiteral("URL"), QStringLiteral("Display URL"), room / 2);
        }

        showEveryKeyword();
        panes()->placeSplitterAtDefault();
        panes()->layout();
        ResetForm();
    });
}

void frmAutoBidGoogle::ResetForm()
{
    if (!accountState().bLoaded) {
        load(); // the load re-targets the window
        return;
    }
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_ResetForm error: "), [this] {
        if (!accountState().account) {
            modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_ResetForm error: the window has no account"));
            return;
        }
        // What the window leaves (the keyword files, the campaigns) is saved for the account it
        // belongs to.
        finishCommand();
        m_runner.saveAccount();

        const QString sEngine = accountState().account->Engine();
        GoogleKeywordRows::keyRows(keywordGrid(), sEngine);
        setWindowTitle(sEngine + QStringLiteral(" - ") + accountState().account->name());
        m_commands->keywordsReplaced();
        m_runner.loadAccount(); // the engine's limits, the connector, the campaigns, the keywords
        keywordGrid().FillTargetCombo(accountState().limits.iLastPosition);
        PopulateCampaignGroups();
        picCategory->SelectTimePeriod(*accountState().campaigns);
        fillHighlighted();
        m_runner.setState(RunIdle);
        UpdateMainUI();
    });
}

void frmAutoBidGoogle::loadCampaigns()
{
    m_commands->keywordsReplaced();
    m_runner.loadKindData();
}

void frmAutoBidGoogle::loadKeywords()
{
    finishCommand(); // the keywords held are given up
    m_commands->keywordsReplaced();
    m_runner.loadKeywords();
    fillHighlighted();
}

void frmAutoBidGoogle::RefreshForm()
{
    if (!beginRefresh())
        return;
    // The same account again: an open dialog stays open with what the user typed.
    m_commands->keywordsReloading();
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_RefreshForm error: "), [this] {
        // The campaigns as the run left them, with the ad groups this window marked changed.
        const CampaignGroupChoice chosen = picCategory->selectedChoice();
        std::shared_ptr<clsAllCampaigns> oBefore = takeCampaigns(nullptr);
        loadCampaigns();
        if (oBefore)
            GoogleSelectors::keepChangedMarks(*oBefore, *accountState().campaigns);
        PopulateCampaignGroups();
        picCategory->chooseGroup(chosen);
        picCategory->SelectTimePeriod(*accountState().campaigns);

        loadKeywords();
        m_runner.setState(RunIdle);
        UpdateMainUI();
    });
    m_commands->keywordsReloaded();
}

// --- Connector ---

void frmAutoBidGoogle::Disconnect()
{
    RunGuard::trap(QStringLiteral("frmAuto_Disconnect error :  "), [this] { KeywordAccountWindow::Disconnect(); });
}

// --- Selectors ---

void frmAutoBidGoogle::PopulateCampaignGroups()
{
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_PopulateCampaignGroups error: "),
                   [this] { picCategory->PopulateCampaignGroups(accountState().campaigns.get()); });
}

QString frmAutoBidGoogle::selectedGroup() const
{
    return picCategory->selectedGroup();
}

CampaignGroupChoice frmAutoBidGoogle::campaignGroupChoice() const
{
    return picCategory->selectedChoice();
}

void frmAutoBidGoogle::cboCampaignGroups_Click()
{
    RunGuard::trap(QStringLiteral("cboCampaignGroups_Click_Error: "), [this] {
        if (!picCategory->fillingGroups())
            fillHighlighted();
        if (!shell() || !accountState().campaigns)
            return;
        if (const std::optional<QString> text =
                GoogleSelectors::balanceText(*accountState().campaigns, picCategory->selectedChoice()))
            shell()->setPanelText(QStringLiteral("Balance"), *text);
    });
}

void frmAutoBidGoogle::cboTimePeriod_Click()
{
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_cboTimePeriod_Click error: "), [this] {
        const QString sPeriod = picCategory->selectedPeriod();
        if (!accountState().campaigns ||
            sPeriod.compare(accountState().campaigns->TimePeriod(), Qt::CaseInsensitive) == 0)
            return;
        accountState().campaigns->setTimePeriod(sPeriod);
        if (accountState().context.ask(QStringLiteral("Do you want to get information from google server for ") +
                                           sPeriod + QStringLiteral(" now?"),
                                       vbQuestion | vbYesNo, windowTitle()) == vbYes)
            GetBids(BidRunner::GetBidsManual);
    });
}

// --- Menu commands ---

void frmAutoBidGoogle::mnuKeywordsItemClick(int Index)
{
    load();
    if (commandRunning())
        return;
    if (Index == 8) {
        GetBids(BidRunner::GetBidsLoadKeywords);
        return;
    }
    if (keywordCommand(Index))
        return;
    if (Index != 12 && Index != 17)
        return;
    if (refusedWhileRunHolds() || !keywordsObject())
        return;
    backUpKeywordSettings(Index == 12);
}

void frmAutoBidGoogle::HightLightCompetitorsURL()
{
    m_rows.HightLightCompetitorsURL();
}
