#pragma once

#include "GoogleKeywordCommands.h"
#include "GoogleKeywordRows.h"
#include "GoogleRun.h"
#include "KeywordAccountWindow.h"
#include "RunGuard.h"

#include <memory>

class FlexGrid;
class GoogleCategoryBar;
class KeywordGrid;
class KeywordPanes;
class ReportListView;
class ShellWindow;
class clsAllCampaigns;
class clsRanking;

// The account window of every account whose engine name holds "Google": one AdWords account. At
// the top the bar picCategory with the campaign and ad-group selector (the grid's filter), the Add
// and Delete buttons and the statistics-period selector; under it the keyword grid grdBidsManage
// with its 18 columns (GoogleColumns); below the splitter bar the listings of the selected keyword
// in lvwRanking. The main window drives it through the AccountWindow contract; the window writes
// the main window's status panels and progress bar through ShellWindow.
//
// Data. The window holds the account's keywords (HeldKeywords: both keyword files, saved with the
// defaults of the account they belong to, never for an account gone from the tree, never while a
// scheduled run holds the account) and its campaigns and ad groups with the statistics period
// (clsAllCampaigns, Campaigns.dat, under the same rules). It saves both when it leaves the account
// (ResetForm) and when it unloads, writing only a file that does not hold already what it would
// write, and saves the grid's column order (ColumOrder, 18 items) then.
//
// One keyword text can stand in several ad groups, each its own keyword: a row's data holds its
// keyword's key (campaign, ad group and text), and GetRowKeyword the stored text. A "Google(CN)"
// account stores its keywords as UTF-8 bytes, one character per byte: the Keyword cell shows the
// decoded text (GoogleKeywordText::CovertUnicodeToChinese).
//
// The grid's editing, its pointer, tips, menu and scrolling, the ranking list and the New Bid
// colours, the refresh of the selected rows and their new bids are the rows' part (GoogleKeywordRows),
// which reads the window's state (AccountWindowState) and asks it through AccountWindowActions.
//
// Runs: the window's runner (GoogleRun) keeps the busy state (RunIdle, RunLookup or RunConnector;
// Online() is true unless RunIdle), gets bids, looks up and updates; the runner works on the
// window's state and the window shows it (refill, recompute over all rows, the selected rows, the
// selector, the main window's refresh and progress bar).
class frmAutoBidGoogle : public KeywordAccountWindow, private GoogleRunWindow
{
    Q_OBJECT

public:
    using RunState = BidRunner::RunState;
    static constexpr RunState RunIdle = BidRunner::RunIdle;
    static constexpr RunState RunLookup = BidRunner::RunLookup;
    static constexpr RunState RunConnector = BidRunner::RunConnector;

    explicit frmAutoBidGoogle(ShellWindow* shell, QWidget* parent = nullptr);
    ~frmAutoBidGoogle() override;

    // --- AccountWindow ---
    void ResetForm() override;
    void RefreshForm() override;
    // Disconnect, its failure logged under "frmAuto_Disconnect error :  ".
    void Disconnect() override;
    void mnuKeywordsItemClick(int Index) override;
    void mnuReportItemsClick(int Index) override;
    void HightLightCompetitorsURL() override;

    // The key of a grid row's keyword in the keyword collection.
    QString GetRowKeyword(int row) const;

    // The grid rows' part: the ranking list, the refresh of the selected rows, their new bids.
    GoogleKeywordRows& keywordRows() { return m_rows; }

    // --- What the grid's editing, the ranking list and the runs work with ---
    RunState state() const { return m_runner.state(); }
    void setState(RunState state) { m_runner.setState(state); }
    FlexGrid* grid() const { return grdBidsManage; }
    ReportListView* rankingList() const { return lvwRanking; }
    GoogleCategoryBar* categoryBar() const { return picCategory; }
    clsAllCampaigns* allCampaigns() const { return accountState().campaigns.get(); }
    int lastPosition() const { return accountState().limits.iLastPosition; }
    float minBid() const { return accountState().limits.sngMinBid; }
    // True while the grid is refilled.
    bool populating() const { return accountState().bPopulating; }

    // --- What the window's parts ask of it besides what the base does (AccountWindowActions) ---
    // Rewrites the selected rows from their keywords and recomputes their new bids.
    void refreshRows() override;
    // The writes, the rows' refresh and their new bids, in steps.
    bool applySettingsInSteps(const frmKeywordSetting::Chosen& chosen, const QStringList& keys,
                              bool bRefillAll) override;
    // The chosen campaign and ad group (" ALL": every keyword).
    QString selectedGroup() const override;
    // The keyword property dialog for the selected rows (Keywords 9, a Keyword cell's double click).
    void KeywordsSetting() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Form_Load, once: grid set-up, periods, ranking-list columns, show-all, the splitter, ResetForm.
    void Form_Load() override;
    // The account's campaigns from Campaigns.dat, read for their period (GoogleRun::loadKindData).
    void loadCampaigns();
    // The keywords of the account from their files (BidRunner::loadKeywords), shown and highlighted.
    void loadKeywords();
    void cboCampaignGroups_Click();
    void cboTimePeriod_Click();
    bool fillHighlighted() override { return fillAtOnce(fillRules(true)); }
    // The refill's rules: the keywords of the chosen campaign and ad group, with bHighlight each
    // row's New Bid coloured as it is added.
    FillRules fillRules(bool bHighlight);
    void fillEnded(const FillState& state) override;
    RunGuard& runGuard() override { return m_runner.guard(); }
    QList<SteppedWork::Part> recomputeParts() override { return m_rows.changeNewBidParts(false); }
    // The ranking list's "Title" and "URL" columns, each half of the list's width less 400 twips.
    void sizeRankingColumns();

    // --- What the runner asks of this window ---
    // Refills the grid from the keywords of the chosen campaign and ad group (every one or only the
    // optimised, by the show mode); row 1 selected when none is; the main window's "KeywordCount"
    // panel says how many rows. An account without keywords leaves the header row alone and the
    // panel as it was. A fill that fails is logged.
    void refill() override { fillAtOnce(fillRules(false)); }
    bool refillInSteps(bool bMergeLookupValues, const std::function<void()>& then) override
    {
        return refillCommand(bMergeLookupValues, fillRules(false), then);
    }
    void recompute() override;
    // Run Bids 4: the update of the chosen ad group, when the grid shows a keyword.
    void startUpdate() override;
    CampaignGroupChoice campaignGroupChoice() const override;
    void selectFirstCampaignGroup() override;
    // Refills the campaign/ad-group selector from the campaigns and selects " ALL".
    void PopulateCampaignGroups() override;
    // Get Bids (Manual Bids 1, the statistics period confirmed) and Load Keyword (Keywords 8).
    void GetBids(int iAction);

    // The keyword commands (GoogleKeywordCommands) over the window, the Add and Delete buttons.
    void setUpCommands();
    // Keywords 9, 11, 14, 15 and 18; false for another index.
    bool keywordCommand(int Index);

    GoogleCategoryBar* const picCategory;
    FlexGrid* const grdBidsManage;
    ReportListView* const lvwRanking;
    GoogleKeywordRows m_rows;
    std::unique_ptr<GoogleKeywordCommands> m_commands;

    GoogleRun m_runner;
};
