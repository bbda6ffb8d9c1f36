#pragma once

#include "AccountWindow.h"
#include "AccountWindowActions.h"
#include "AccountWindowState.h"
#include "BidRunner.h"
#include "KeywordColumns.h"
#include "KeywordGrid.h"
#include "RunContext.h"
#include "SplitterLayout.h"
#include "SteppedWork.h"
#include "WaitCursor.h"
#include "frmKeywordSetting.h"

#include <optional>

class KeywordPanes;
class RunGuard;
class ShellWindow;

// What the account windows share: the three keyword panes (KeywordPanes: the grid over the window's
// column set, the splitter bar, the ranking list) and what the main window reads of them; what its
// runs work on (its state, an AccountRunState: the account and its engine, the keywords held, the
// account's connector and the relay of its reports to the main window under the window's log
// label, the context its objects work in); loading once, on the first show or the first command.
//
// The window shows its runner (BidRunner) and its runs: the window's part of BidRunWindow, the Run
// menu and the Run menu's Bids commands. A window hands its runner
// over once, when it is built (attachRunner), and gives the runner up first when it goes
// (releaseRuns); what its kind of run asks besides (its update entry, its refill) stays its own.
//
// Whole-account commands (Enable and Disable Optimize, the keyword property dialog's OK, the end of
// Load Keyword) work in steps (SteppedWork) so that the windows serve their events and repaint
// while thousands of rows are done: meanwhile the window is busy (Online: the main window disables
// its commands and the account tree, and a scheduled run passes the account over), its grid takes
// no input, and the main window's progress bar shows how far the command got. A command on a few
// rows is done at once. Whatever must see the command's end first (a save, a reload, the window's
// unload) finishes it at once (finishCommand).
class KeywordAccountWindow : public AccountWindow, public AccountWindowActions, protected BidRunWindow
{
    Q_OBJECT

public:
    // The designed size: what the window has when it loads, before its owner maximises it.
    QSize sizeHint() const override;

    // --- AccountWindow ---
    std::shared_ptr<clsAccount> Account() const override { return m_state.account; }
    void setAccount(std::shared_ptr<clsAccount> oNewAccount) override { m_state.account = std::move(oNewAccount); }
    void setEngineObject(std::shared_ptr<clsEngine> oEngine) override { m_state.engine = std::move(oEngine); }
    // Busy: a job runs, or a whole-account command works in steps.
    bool Online() const override { return m_runs->Online() || commandRunning(); }
    // Writes both keyword files, with the whole result of a command at work.
    void SaveKeywords() override;
    // Stops the job or the lookup at work: it ends with its completion or cancel event.
    void Disconnect() override;
    // Run 1: the automatic bid (refused while a scheduled run holds the account); 5: Disconnect.
    void mnuRunItemsClick(int Index) override;
    // Run Bids 1: get bids; 2: look up the selected rows; 3: look up every keyword; 4: the update
    // (startUpdate). Refused while a scheduled run holds the account; nothing while a command works.
    void mnuRunMenuBidsItemsClick(int Index) override;
    // Show 1: every keyword; 2: only the optimised ones. The grid is filled again.
    void ShowButtonItemsClick(int Index) override;
    // The reload's boxes are held while it runs and shown from the event loop afterwards.
    void refreshAfterRun() override;
    // The keyword collection shown (nullptr before the first account is loaded) and its holder,
    // the grid it is shown in, the connector of the account's engine (nullptr for an engine without
    // one), and the context of the objects that work for the window: the user's messages and the
    // main window's status panels.
    clsKeywords* keywordsObject() const { return m_state.held.keywords(); }
    HeldKeywords& heldKeywords() { return m_state.held; }
    KeywordGrid& keywordGrid();
    EngineConnector* connector() const { return m_state.connector.get(); }
    const RunContext& context() const { return m_state.context; }
    void load() override;
    // Once, for a window that loaded: the command at work finished, then the runner's unload
    // (BidRunner::unload: the job stopped, the connector let go, what the run changed saved, what it
    // held let go), then the column order stored (a failure logged under the window's
    // "<name>_Form_Unload error: ").
    void unload() override;

    // The grid's rows including the header row (a window not yet loaded is loaded first) and the
    // selected rows; the ranking list's rows (from 1), the URL of one, selecting one, redrawing it.
    int gridRows() override;
    int gridSelectedRows() const override;
    int rankingCount() const override;
    QString rankingURL(int row) const override;
    void selectRankingRow(int row) override;
    void refreshRanking() override;

    // --- What the window's parts ask of it (AccountWindowActions; each kind adds the rows' refresh) ---
    // Refuses an action on the account shown while a scheduled run holds it, telling the user why.
    bool refusedWhileRunHolds() override;
    bool keysStillHeld(const QStringList& keys, const std::shared_ptr<clsAccount>& openedFor) override;
    void setSettingsChanged() override { m_state.held.setSettingsChanged(); }
    // The command at work finished, the settings changed, the grid refilled with its New Bids coloured.
    void refillRestored() override;
    // The runner idle, then the main window's refresh.
    void backToIdle() override;
    void UpdateBids(int iMode) override;
    // Every keyword (" ALL"), unless the kind chooses campaigns and ad groups.
    QString selectedGroup() const override;
    QSet<QString> withoutMarket() const override;

    // Rows of the grid less the header row.
    int KeywordsCount() const;
    // Interactive windows: clears the grid's tool tip and has the main window enable its commands.
    void UpdateMainUI();

protected:
    // designTwips: the window's designed size (sizeHint), in twips.
    KeywordAccountWindow(ShellWindow* shell, const QString& sLogLabel, const KeywordColumns::ColumnSet& columns,
                         const SplitterLayout::Margins& margins, QSize designTwips, QWidget* parent);

    // Once, in the derived constructor: the window's runner (its Completed is the window's; the
    // window shows it), and the window made interactive.
    void attachRunner(BidRunner& runner);
    // First in the derived destructor, while the runner lives: an editor still open commits when
    // the closing window takes its focus, and by then the window's handlers are gone; the
    // connector (a job still running ends on its own, its events no longer come here) and the
    // lookups are let go, and the runner shows in the window no more.
    void releaseRuns();
    // The update of Run Bids 4, each kind of window its own.
    virtual void startUpdate() = 0;

    // Builds the window for its account, once (load()).
    virtual void Form_Load() = 0;
    void showEvent(QShowEvent* event) override;
    // The start of RefreshForm: a window not yet loaded loads (reading the account), the connector
    // is given the account; false when nothing more is to be done: after that load, while a job
    // works (the keywords it works on are not replaced under it) and without an account.
    bool beginRefresh();
    // Lookup Selected over the grid's selected rows, in selection order: each row's key and its cells
    // of the window's "Destination URL" and "Optimize" columns.
    void LookUpSelectedKeyword();

    // Starts a whole-account command in steps; done() follows its last part. False (nothing starts)
    // while another one works.
    bool startCommand(QList<SteppedWork::Part> parts, std::function<void()> done = {});
    bool commandRunning() const { return m_command.running(); }
    // Does the rest of the command at once.
    void finishCommand();
    // Enable (bShow) or Disable Optimize on the selected rows, in steps: Show and the Optimize cell
    // of each; at the end both keyword files count as changed (the flag is a setting, and stands in
    // the values file's rows too). A failure is logged under "SetOptimize_Error: ".
    void setOptimizeInSteps(bool bShow);
    // The keyword property dialog's OK in steps: the values chosen written into the keyword of each
    // key (frmKeywordSetting::writeSetting; a changed URL marks its ad group in campaigns, when
    // given) under the hourglass, then the parts that follow (the rows' refresh), then the save of
    // the settings file, so that what the user confirmed is on disk at the end of the OK;
    // done() after the last. A command at work is finished first; false without keywords.
    bool writeSettingsInSteps(const frmKeywordSetting::Chosen& chosen, const QStringList& keys,
                              clsAllCampaigns* campaigns, QList<SteppedWork::Part> then,
                              std::function<void()> done = {});

    // --- The grid's refill ---
    // What a window's refill adds to the rows: the label its failure is logged under, which keywords
    // it shows (of those that the show mode shows; none: all) and what it does with each row added.
    struct FillRules
    {
        QString label;
        KeywordGrid::Filter filter;
        KeywordGrid::RowAdded rowAdded;
    };
    struct FillState
    {
        bool bFailed = false;
        bool bDone = false;    // nothing to fill: the collection is empty
        qsizetype dropped = 0; // the rows shown before the refill that have been dropped
        std::optional<WaitCursor> hourglass;
    };
    struct Filling
    {
        QList<SteppedWork::Part> parts;
        std::shared_ptr<FillState> state;
    };
    // The refill as parts of a command: the ranking list cleared, the grid emptied (for an empty
    // collection the header row alone, and done), the rows of the keywords the show mode and the
    // filter admit, the shading. Each step traps its failure under the label (runGuard()); what
    // comes after a failure is not done.
    Filling fillParts(const FillRules& rules);
    // The refill's end, once the view knows the rows: the first row selected when none is, then
    // fillEnded(); false when the fill failed. m_state.bPopulating, set when the fill began, is cleared
    // unless the fill found no keyword (the selection handler then still reloads the listings).
    bool endFill(FillState& state);
    // The refill at once (drawing suspended meanwhile).
    bool fillAtOnce(const FillRules& rules);
    // What follows a download, as one command in steps: the stored lookup values merged back
    // (bMergeLookupValues), the refill, the new bids of every row (recomputeParts()), the main
    // window's refresh, then `then`. False (nothing done) without keywords or while a command works.
    bool refillCommand(bool bMergeLookupValues, const FillRules& rules, const std::function<void()>& then);
    // The save before a job as a command in steps: the values file, then the settings file, each when
    // it changed, their lines made a slice at a time and forced to disk on a thread while the window
    // goes on (HeldKeywords::saveChangedParts); then `then` (the job), unless the window finished the save
    // at once because it closes or gives up its keywords. False (nothing done) while a command works.
    bool saveCommand(const std::function<void()>& then);
    // Refills the grid from the keywords held, every row's New Bid coloured as it is added (a load);
    // false when the fill failed.
    virtual bool fillHighlighted() = 0;
    // The window's part of a refill: after the grid was emptied for rows to come, and at the end.
    virtual void fillStarting() {}
    virtual void fillEnded(const FillState&) {}
    // The guard of the window's runs, under which a failed step is logged.
    virtual RunGuard& runGuard() = 0;
    // The new bids of every row in grid order, as parts of a command.
    virtual QList<SteppedWork::Part> recomputeParts() = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;

    // --- What every runner asks of the window (BidRunWindow) ---
    void updateUI() override { UpdateMainUI(); }
    // The command at work finished: the files get its whole result.
    void saving() override { finishCommand(); }
    void showProgress(int nMaximum) override;
    bool saveInSteps(const std::function<void()>& then) override { return saveCommand(then); }

    // What the window holds (AccountWindowState; a kind reads it, and changes it through the
    // methods below), the main window it reports to (may be null) and its three panes.
    const AccountWindowState& accountState() const { return m_state; }
    // What the window's runner works on: handed to it once, in the derived constructor.
    AccountRunState& runState() { return m_state; }
    ShellWindow* shell() const { return m_shell; }
    KeywordPanes* panes() const { return m_panes; }

    // --- What a kind changes of the state ---
    // The engine's limits, until they are read for the account.
    void setLimits(const AccountWindowState::Limits& limits) { m_state.limits = limits; }
    // Holds these campaigns (nullptr: none); returns those held before.
    std::shared_ptr<clsAllCampaigns> takeCampaigns(std::shared_ptr<clsAllCampaigns> campaigns);
    // Every keyword shown, the main window's first Show item checked (interactive windows).
    void showEveryKeyword();
    // Both keyword files count as changed, for the next save.
    void setBothFilesChanged() { m_state.held.setBothChanged(); }
    // Keywords 12 and 17: both keyword files (bBothFiles) or the settings file alone written,
    // whatever their flags say, then the settings file copied to its backup.
    void backUpKeywordSettings(bool bBothFiles);

private:
    void commandProgress(qsizetype done, qsizetype total);
    ShellWindow* const m_shell;
    KeywordPanes* const m_panes;
    AccountWindowState m_state;
    const QSize m_designTwips;
    BidRunner* m_runs = nullptr; // the derived window's, from attachRunner

    SteppedWork m_command;
    bool m_bFinishingCommand = false; // finishCommand() at work
};
