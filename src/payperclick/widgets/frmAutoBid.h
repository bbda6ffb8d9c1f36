#pragma once

#include "ConnectorRegistry.h"
#include "ConnectorStatusRelay.h"
#include "KeywordAccountWindow.h"
#include "KeywordGrid.h"
#include "KeywordGridEvents.h"
#include "PayPerClickRun.h"
#include "RunContext.h"
#include "WaitCursor.h"
#include "clsKeywords.h"

#include <memory>
#include <optional>

class BidOptimiser;
struct BidCells;
class FlexGrid;
class ReportListView;
class ShellWindow;
class SplitterBar;
class clsKeywords;

// The account window of every pay-per-click engine but Google: one account's keywords in the grid
// grdBidsManage, under it (below the splitter bar picSpliterHorizon) the listings of the selected
// keyword in lvwRanking, and the account's connector, chosen by the engine's name through the
// connector registry (an engine without one gets none: its keywords are shown and edited all the
// same). The main window drives it through the AccountWindow contract; the window writes the main
// window's status panels and progress bar through ShellWindow.
//
// Keyword data. The window holds the account's keyword collection (clsKeywords) loaded from the
// account's two keyword files, and saves it back: when it is re-targeted (with the defaults of the
// account whose keywords they are), when it unloads (whatever changed), and through SaveKeywords and
// the Keywords commands. Nothing is written for an account that is no longer in the main window's
// account tree: a deleted account's files are not made again.
//
// Runs. Getting the account's keywords and bids through the connector, looking up the market of
// keywords (clsRanking), computing new bids, posting the changed ones through the connector: the
// window's runner (PayPerClickRun) keeps the busy state (BusyState(): Idle, Lookup or
// ConnectorJob; Online() while it is not Idle, and then no second job starts), runs one job at a
// time, each step started by the previous job's end event, never waiting inside a step. The
// runner works on the window's state and the window shows it (refill, recompute, the selected
// rows, the main window's refresh and progress bar).
//
// One account, one writer. While a scheduled run works on the account shown (ShellWindow::
// runHoldsAccount), an interactive window shows the keywords but refuses every edit, keyword
// command and job with a message, and writes none of the account's files; the run's end reloads it.
class frmAutoBid : public KeywordAccountWindow, public KeywordGridEvents::Rows
{
    Q_OBJECT

public:
    using Busy = BidRunner::RunState;

    explicit frmAutoBid(ShellWindow* shell, QWidget* parent = nullptr);
    ~frmAutoBid() override;

    // --- AccountWindow ---
    void ResetForm() override;
    void RefreshForm() override;
    void mnuKeywordsItemClick(int Index) override;
    void mnuReportItemsClick(int Index) override;
    void ShowButtonItemsClick(int Index) override;
    void HightLightCompetitorsURL() override;

    // Copies the backed-up keyword settings over the settings file and loads the keywords afresh.
    // Refused (logged) while a job runs: the job works on the keywords held.
    void RestoreKeywordSettings();

    // --- What the runs, the optimiser and the reports work with ---
    Busy BusyState() const { return m_runner.state(); }
    void setBusyState(Busy state) { m_runner.setState(state); }
    // The engine's minimum bid text and last position, read when the window was set to its account.
    QString engineMinBid() const { return accountState().limits.sMinBid; }
    int lastPosition() const { return accountState().limits.iLastPosition; }
    // Refills the grid from the keyword collection; each row added is handed to rowAdded, when
    // given. A fill that fails is logged, says so on the status panel and returns false.
    bool PopulateKeywords(const KeywordGrid::RowAdded& rowAdded = {});
    // New bids of the keywords of all data rows in grid order, or of the selected rows in selection
    // order: the optimiser's "NewBid" texts and "CurBid"/"NewBid" colours go into the rows, and the
    // keyword settings count as changed. A row that cannot be computed is logged and passed over.
    void ChangeNewBid(bool bSelectedOnly);
    // The same as parts of a command in steps: the pass's start, its rows, its end.
    QList<SteppedWork::Part> changeNewBidParts(bool bSelectedOnly);
    // The colour of a row's "NewBid" cell: black when its keyword's NewBid equals CurBid, else blue.
    void HighLightNewBid(int lRow) override;

    // --- The ranking list and the commands on the selected rows ---
    // Reloads lvwRanking with the listings of the first selected row and colours them.
    void ShowRankingResults();
    // The keyword property dialog for the selected rows; on OK the rows are refreshed and the
    // settings saved at once.
    void KeywordsSetting() override;
    // Rewrites the selected rows from their keywords, reloads the list and recomputes their new bids.
    void RefreshSelectedKeywords();
    // The same as parts of a command in steps.
    QList<SteppedWork::Part> refreshSelectedParts();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Form_Load, once: grid set-up, ranking list columns, show-all, ResetForm, the splitter.
    void Form_Load() override;
    // Loads the account's keywords from its files and fills the grid (re-targeting, refresh,
    // restore).
    void loadKeywords();
    bool fillHighlighted() override;
    // The refill's rules (PopulateKeywords, and the refill after a download) and the status texts
    // around it.
    static FillRules fillRules(const KeywordGrid::RowAdded& rowAdded = {});
    void fillStarting() override;
    void fillEnded(const FillState& state) override;
    RunGuard& runGuard() override;
    QList<SteppedWork::Part> recomputeParts() override { return changeNewBidParts(false); }
    // The optimiser over the keywords held, by the kind's rules (PayPerClickRun::optimiser).
    BidOptimiser bidOptimiser();
    void writeBidCells(int row, const BidCells& cells);

    // The ranking list's double click.
    void lvwRanking_DblClick();

    // --- What the runner asks of this window ---
    void refill() override { PopulateKeywords(); }
    bool refillInSteps(bool bMergeLookupValues, const std::function<void()>& then) override;
    void recompute() override { ChangeNewBid(false); }
    void refreshRows() override { RefreshSelectedKeywords(); }
    // Run Bids 4: the update.
    void startUpdate() override { m_runner.LimitKeywordUpdate(); }

    // --- KeywordGridEvents::Rows ---
    QString logName() const override;
    bool editAllowed(int row) override;
    // Within the row's limits, the engine's last position.
    KeywordEditRules editRules() const override;
    // The URL with the current bid, position and next bid of its listing in the results.
    void applyURL(clsKeyword& oKeyword, const QString& sURL) override;
    void showRanking() override { ShowRankingResults(); }

    FlexGrid* const grdBidsManage;
    SplitterBar* const picSpliterHorizon;
    ReportListView* const lvwRanking;
    KeywordGrid& m_grid;
    KeywordGridEvents m_events;

    PayPerClickRun m_runner;
};
