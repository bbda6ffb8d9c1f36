#pragma once

#include "AccountRunState.h"
#include "CampaignGroupChoice.h"
#include "RunContext.h"
#include "RunGuard.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>

class EngineConnector;
class clsAccount;
class clsEngine;
class clsKeywords;
class clsRanking;

// What an account window does for the runner it shows: it refills its grid from the keywords,
// computes the new bids shown in its grid, rewrites its selected rows and has the main window refresh
// its commands and show progress; an interactive window does what follows a job in steps. A runner
// with no window attached refills nothing and computes the new bids by its kind's pass over the
// keywords (BidRunner::passKeywords).
class BidRunWindow
{
public:
    virtual ~BidRunWindow();

    // Refills the grid from the keywords (a fill that fails is logged, and the window goes on).
    virtual void refill() = 0;
    // New bids of the keywords of every row.
    virtual void recompute() = 0;
    // Rewrites the selected rows from their keywords.
    virtual void refreshRows() = 0;
    // The main window's refresh of its commands.
    virtual void updateUI() = 0;
    // The main window's progress bar from 0 to nMaximum (interactive windows only).
    virtual void showProgress(int nMaximum) = 0;
    // The keyword files are about to be written: what the window is changing in them is done first.
    virtual void saving() {}
    // What follows a job (a download, or an update that changed the keywords) in an interactive
    // window, as one command in steps: the stored lookup
    // values merged back (bMergeLookupValues), refill, recompute, the main window's refresh, then
    // `then`. False when the window does not work in steps: the runner then does it at once.
    virtual bool refillInSteps(bool bMergeLookupValues, const std::function<void()>& then);
    // The save before a job (the keyword files that changed) as a command in steps, then `then`.
    // False when the window does not work in steps: the runner then saves at once.
    virtual bool saveInSteps(const std::function<void()>& then);
};

// The run machinery of an account's run: it works on what the run holds (AccountRunState: the
// account, the keywords, the engine definitions, the connector) and keeps its busy state, the purposes of its jobs, the
// one end of a scheduled run (RunGuard), the market lookups (clsRanking) and the completion events of its connector. A
// job's end event returns the window to idle first and only then chains the next step, which so passes its own busy
// test. What differs between the kinds of account window (which engines end early, when the report goes out, the
// campaigns, the add and delete runs) is each kind's own runner, derived from this one.
//
// Every step traps its own failure under its label: an interactive window logs it, a scheduled run
// also ends with it. A scheduled run (begun by tmrScheduler_Timer) raises Completed exactly once,
// also after a cancel, and a step that comes after its end takes no further step.
//
// A keyword whose lookup in this window wrote no results file (its request failed or was
// cancelled) is logged once per lookup and kept in withoutMarket() until a later lookup answers it:
// the bid computation keeps its current bid, so no bid is posted without market data. A kind of
// window may keep there the keywords whose bids it posted, for the same reason.
class BidRunner : public QObject
{
    Q_OBJECT

public:
    enum class RunState { Idle = 0, Lookup = 1, ConnectorJob = 2 };
    static constexpr RunState RunIdle = RunState::Idle;
    static constexpr RunState RunLookup = RunState::Lookup;
    static constexpr RunState RunConnector = RunState::ConnectorJob;
    enum GetBidsAction { GetBidsLoadKeywords = 1, GetBidsManual = 2, GetBidsAutoBid = 3 };
    enum LookupType { LookupSelected = 1, LookupAutoBid = 3, LookupAll = 4 };
    enum UpdateMode { UpdateModeBids = 0, UpdateModeAdd = 1, UpdateModeDelete = 2 };
    // The connector job last handed over.
    enum class Job { None, GetBids, Update };

    // The log labels of the steps (each is followed by the failure's description).
    struct Labels
    {
        QString tick;
        QString getBids;
        QString getBidsCompleted;
        QString lookupInServer;
        QString lookupAll;
        QString lookUpSelected;
        QString startRanking;
        QString startRankingSuffix;
        QString connect;
        QString lookupCompleted;
        QString lookupCancelled;
        QString updateBids;
        QString updateCompleted;
    };
    // The boxes of Lookup Selected: no keyword row, no selected row, a selected row without URL
    // (the text is noURLBefore, the row's keyword and noURLAfter).
    struct LookUpSelectedTexts
    {
        QString noKeyword;
        QString noSelection;
        QString noURLBefore;
        QString noURLAfter;
    };
    // A selected grid row as Lookup Selected reads it: its keyword, its "Destination URL" cell and
    // its "Optimize" cell.
    struct SelectedRow
    {
        QString sKeyword;
        QString sURL;
        QString sOptimize;
    };

    BidRunner(AccountRunState& state, Labels labels, LookUpSelectedTexts texts, QObject* parent = nullptr);
    ~BidRunner() override;

    // --- State ---
    RunState state() const { return m_iState; }
    void setState(RunState state) { m_iState = state; }
    bool Online() const { return m_iState != RunState::Idle; }
    // A scheduled run's runner (AccountRunState::bSchedle, set by the run), whose context is hidden
    // (silent); the runner a window shows asks the user.
    bool scheduled() const { return m_state.bSchedle; }
    const RunContext& context() const { return m_state.context; }
    // What the run works on.
    AccountRunState& accountState() const { return m_state; }
    // The window that shows the run (nullptr: none; given before the run starts, taken away before
    // the window goes).
    void setWindow(BidRunWindow* window) { m_window = window; }
    RunGuard& guard() { return m_run; }
    // Whether a step of a scheduled run has nothing more to do: the run is over (or never began).
    bool runOver() const { return scheduled() && !m_run.open(); }
    void endRun() { m_run.end(); }

    int getBidsAction() const { return m_iGetBidsAction; }
    void setGetBidsAction(int iAction) { m_iGetBidsAction = iAction; }
    int lookupType() const { return m_iLookupType; }
    void setLookupType(int iType) { m_iLookupType = iType; }
    int updateMode() const { return m_iUpdateMode; }
    void setUpdateMode(int iMode) { m_iUpdateMode = iMode; }
    Job lastJob() const { return m_job; }
    // The keywords of the last update (empty: none).
    const QStringList& updateKeywords() const { return m_colUpdateKeywords; }
    void setUpdateKeywords(const QStringList& colKeywords) { m_colUpdateKeywords = colKeywords; }
    const QSet<QString>& withoutMarket() const { return m_withoutMarket; }
    // The keywords were loaded afresh: what earlier lookups left out no longer applies.
    void clearWithoutMarket() { m_withoutMarket.clear(); }
    // The bids of these keywords were just posted: the market read before tells nothing of what
    // they reach now, so they are kept in withoutMarket() until a lookup answers them.
    void postedWithoutMarket(const QStringList& colKeywords)
    {
        for (const QString& sKeyword : colKeywords)
            m_withoutMarket.insert(sKeyword);
    }

    // The window's connector changed (nullptr: none): its completion events come here.
    void attachConnector(EngineConnector* connector);
    // The account's connector, chosen by its engine's name (none for an engine without one), made
    // in the run's context and attached; and let go (a job still running ends on its own, its
    // events no longer come here).
    void chooseConnector();
    void releaseConnector();

    // --- Loading and saving what the run works on ---
    // What a run of the account starts from, a scheduled run's or a window's (each window then shows
    // what it holds): the engine's limits (engineLimits), the connector, the kind's own data
    // (loadKindData), the keywords from their files (loadKeywords).
    void loadAccount();
    // The engine's limits for the account, read from the engine data file by the kind's rules.
    virtual AccountRunState::Limits engineLimits(const QString& sEngine) const = 0;
    // The kind's own data of the account (Google: its campaigns).
    virtual void loadKindData() {}
    // The keywords of the account from their files (unsaved ones held are dropped); what earlier
    // lookups left out no longer applies.
    void loadKeywords();
    // What the run leaves at its end, or a window when it leaves the account or unloads: the keyword
    // files that changed, then the kind's own saves.
    virtual void saveAccount();
    // The end of a run's life, or of a window's, once: the job at work stopped, the connector let go,
    // what the run changed saved (saveAccount; a failure in any of these is logged under
    // "<sLogLabel>_Form_Unload error: "); then the lookups, the keywords, the campaigns, the account
    // and the engine definitions let go.
    void unload(const QString& sLogLabel);
    // The computation of the new bids of a run without a window: the kind's pass over every
    // keyword held, in collection order (a pass that fails may end a scheduled run).
    virtual void passKeywords() = 0;

    // --- Operations ---
    // The scheduled run's start: a run begins; a busy runner (or one without account) ends it at
    // once; otherwise the automatic bid.
    void tmrScheduler_Timer();
    // The automatic bid: get bids first when the account asks for it, else the lookup.
    void AutoBid();
    void GetBids();
    void LookupInServerKeyword();
    void LookupALLKeyword();
    void LookUpSelectedKeyword(int iDataRows, const QList<SelectedRow>& selected);
    void LookupUpdatedKeywords();
    void StartRanking(const QStringList& colSelectedKeyword);
    virtual void UpdateBids() = 0;
    // Stops the lookup or the connector job running; the run ends through its cancel or completion.
    // The main window's Stop is switched off first (its relay: not for a scheduled run).
    void Disconnect();
    // Lets the lookup go (the window re-targets or unloads).
    void releaseRanking();

Q_SIGNALS:
    // The end of a scheduled run.
    void Completed();
    // One step of a lookup (the window's relay shows it).
    void rankingProgress();

protected:
    // --- What each kind decides ---
    // Log lines before a get-bids job.
    virtual void beforeGetBids() {}
    // The connector's further settings for a job, just before Prepare.
    virtual void prepareJob(EngineConnector& connector, Job job);
    virtual QString getBidsCompletedLine(qint32 lErrorCode, const QString& sErrorDescription) const = 0;
    // What follows a get-bids job (after the log line and the return to idle).
    virtual void getBidsEnded(qint32 lErrorCode, const QString& sErrorDescription) = 0;
    virtual QString updateCompletedLine(qint32 lErrorCode, const QString& sErrorDescription) const = 0;
    virtual void updateEnded(qint32 lErrorCode, const QString& sErrorDescription) = 0;
    // A lookup starts (after the busy state is set) and ends (before its purpose is followed).
    virtual void lookupStarting() {}
    virtual void lookupEnded(const QDateTime& now) = 0;
    // After the automatic bid's lookup, refill and recompute: the update.
    virtual void autoBidLookupEnded() = 0;
    // A scheduled lookup of the updated keywords ended (before Completed): the report, where a kind
    // sends it then.
    virtual void updatedLookupEnded() {}
    // The status text at the end of an interactive lookup.
    virtual QString lookupCompletedText() { return QStringLiteral("Look up completed"); }
    // A lookup was cancelled (before anything else).
    virtual void lookupCancelling() {}
    // The campaign/ad-group filter of the lookups.
    virtual CampaignGroupChoice campaignGroup() const;

    // --- What the kinds share ---
    BidRunWindow* window() const { return m_window; }
    // What the runner asks of its window, or does without one: refill (nothing without a window),
    // the new bids, the selected rows' refresh, the main window's refresh and progress bar.
    void refill();
    void recompute();
    void refreshRows();
    void updateUI();
    void showProgress(int nMaximum);
    // Writes the keyword files that changed (what the window is changing in them done first).
    void saveKeywords();
    // Marks the keyword values (and with bSettings the keyword settings) changed, for the next save.
    void keywordsChanged(bool bSettings);
    clsAccount* account() const;
    clsKeywords* keywords() const;
    // The keys of every keyword held, in collection order (the rows of a pass without a window).
    QStringList heldKeys() const;
    // The text of the keyword held under a key (clsKeywords::textOf).
    QString textOf(const QString& sKey) const;
    EngineConnector* connector() const;
    const Labels& labels() const { return m_labels; }
    // Hands the job to the connector: busy first, then the keywords, the action, prepareJob and
    // Prepare, then the main window's refresh. Without a connector (or keywords) the run ends, the
    // window stays idle, the label given is logged with the reason, and false is returned; so it
    // does, the user told, while a scheduled run holds the account of an interactive runner.
    bool startJob(Job job, const QString& sLabel);
    // Refill and recompute; false when the computation ended a scheduled run (the step goes no
    // further).
    bool refillAndRecompute();
    // After a job (a download, or an update that changed the keywords) in an interactive window: the
    // stored lookup values merged back
    // (bMergeLookupValues), refill, recompute, the main window's refresh, then `then`; in steps where
    // the window works in steps (BidRunWindow::refillInSteps).
    void refillAfterJob(bool bMergeLookupValues, const std::function<void()>& then = {});
    // The look-again question after a download; true for Yes.
    bool askLookAgain(const QString& sPrompt);
    // An interactive job or lookup of an account that a scheduled run holds is refused, the user
    // told why (a run may have begun while a question of the window was up); never in the
    // scheduled run itself.
    bool refusedWhileRunHolds() const;

private:
    // What a run or a job starts from: the account as it is saved now (the user may have corrected
    // its login or changed its limits since the window took it). The window's account reads its
    // settings file again and the connector is given it.
    void readAccountAgain();
    // The read job after the save in steps (nothing when something else got busy meanwhile).
    void startGetBids();
    void GetBidsCompleted(qint32 lErrorCode, const QString& sErrorDescription);
    void UpdateBidsCompleted(qint32 lErrorCode, const QString& sErrorDescription);
    void Connect();
    void LookUpComplete();
    void m_oRanking_Cancelled();
    void noteLookupOutcome();

    AccountRunState& m_state;
    BidRunWindow* m_window = nullptr;
    const Labels m_labels;
    const LookUpSelectedTexts m_texts;
    RunGuard m_run;
    RunState m_iState = RunState::Idle;
    int m_iGetBidsAction = 0;
    int m_iLookupType = 0;
    int m_iUpdateMode = UpdateModeBids;
    Job m_job = Job::None;
    QStringList m_colUpdateKeywords;
    QSet<QString> m_withoutMarket;
    QPointer<EngineConnector> m_connector;
    clsRanking* m_oRanking = nullptr;
};
