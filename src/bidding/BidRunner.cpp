/*
 * Drives an account's run as a chain of steps that continue through events. A scheduled tick goes
 * through AutoBid either to a download or straight to a lookup; connector jobs come back through
 * the two completion handlers, lookups through LookUpComplete or m_oRanking_Cancelled. The shared
 * busy state links them: a step that starts work requires Idle, and the handlers restore Idle
 * before they chain further work. Steps run inside the RunGuard, which also ends a scheduled run.
 * Grid work goes to the attached window, and without one only the new bids are computed.
 */
#include "BidRunner.h"

#include "BidRunRules.h"
#include "Clock.h"
#include "DateText.h"
#include "EngineConnector.h"
#include "NumberText.h"
#include "SteppedWork.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "clsRanking.h"
#include "modCommon.h"

namespace {

void log(const QString& sText)
{
    modCommon::WriteErrorLog(sText);
}

} // namespace

BidRunWindow::~BidRunWindow() = default;

// False means the callback was not taken over, so refillAfterJob does the work and calls it. An
// override that returns true must call it itself once its steps are done.
bool BidRunWindow::refillInSteps(bool, const std::function<void()>&)
{
    return false;
}

bool BidRunWindow::saveInSteps(const std::function<void()>&)
{
    return false;
}

BidRunner::BidRunner(AccountRunState& state, Labels labels, LookUpSelectedTexts texts, QObject* parent)
    : QObject(parent), m_state(state), m_labels(std::move(labels)), m_texts(std::move(texts)),
      m_run([this] { Q_EMIT Completed(); })
{
    connect(this, &BidRunner::rankingProgress, this, [this] { m_state.relay.rankingProgress(); });
}

BidRunner::~BidRunner()
{
    // The lookup is a child of this object; its connections are cut first so that no event reaches
    // a runner being destroyed.
    releaseRanking();
}

clsAccount* BidRunner::account() const
{
    return m_state.account.get();
}

QString BidRunner::textOf(const QString& sKey) const
{
    const clsKeywords* k = keywords();
    return k ? k->textOf(sKey) : sKey;
}

QStringList BidRunner::heldKeys() const
{
    QStringList keys;
    if (const clsKeywords* k = keywords()) {
        keys.reserve(k->Count());
        for (int i = 1; i <= k->Keywords().Count(); ++i)
            keys << k->Keywords().keyAt(i);
    }
    return keys;
}

clsKeywords* BidRunner::keywords() const
{
    return m_state.keywords();
}

EngineConnector* BidRunner::connector() const
{
    return m_state.connector.get();
}

CampaignGroupChoice BidRunner::campaignGroup() const
{
    return CampaignGroupChoice::everyGroup();
}

void BidRunner::attachConnector(EngineConnector* connector)
{
    // Cutting the old connections first also covers attaching the same connector twice, which
    // would otherwise deliver each completion twice.
    if (m_connector)
        m_connector->disconnect(this);
    m_connector = connector;
    if (!connector)
        return;
    connect(connector, &EngineConnector::GetBidsCompleted, this, &BidRunner::GetBidsCompleted);
    connect(connector, &EngineConnector::UpdateBidsCompleted, this, &BidRunner::UpdateBidsCompleted);
}

void BidRunner::chooseConnector()
{
    attachConnector(
        m_state.connector.make(this, *m_state.account, m_state.context, [this] { return m_state.account.get(); }));
}

void BidRunner::releaseConnector()
{
    attachConnector(nullptr);
    m_state.connector.release(this); // a job still running ends on its own, its events no longer come here
}

// --- Loading and saving ---

void BidRunner::loadAccount()
{
    // The account must be set before this call, as it is dereferenced here and in chooseConnector
    // without a test.
    m_state.limits = engineLimits(m_state.account->Engine());
    chooseConnector();
    loadKindData();
    loadKeywords();
}

void BidRunner::loadKeywords()
{
    m_state.held.load(m_state.account);
    clearWithoutMarket();
}

void BidRunner::saveAccount()
{
    m_state.saveChanged();
}

void BidRunner::unload(const QString& sLogLabel)
{
    // A failure in here is trapped, so the releases below still happen.
    RunGuard::trap(sLogLabel + QStringLiteral("_Form_Unload error: "), [this] {
        if (Online())
            Disconnect();
        releaseConnector();
        saveAccount();
    });
    // The lookup goes before the state, since it was given the state's keywords and engine object
    // in StartRanking.
    releaseRanking();
    m_state.release();
}

// --- What the window does, or the runner without one ---

void BidRunner::refill()
{
    if (m_window)
        m_window->refill();
}

void BidRunner::recompute()
{
    if (m_window)
        m_window->recompute();
    else
        passKeywords();
}

void BidRunner::refreshRows()
{
    if (m_window)
        m_window->refreshRows();
}

void BidRunner::updateUI()
{
    if (m_window)
        m_window->updateUI();
}

void BidRunner::showProgress(int nMaximum)
{
    if (m_window)
        m_window->showProgress(nMaximum);
}

void BidRunner::saveKeywords()
{
    if (m_window)
        m_window->saving();
    m_state.held.save(true);
}

void BidRunner::keywordsChanged(bool bSettings)
{
    if (bSettings)
        m_state.held.setBothChanged();
    else
        m_state.held.setKeywordsChanged();
}

// --- Start ---

void BidRunner::tmrScheduler_Timer()
{
    // The run is opened before the step, so that the endRun inside has a run to end and Completed
    // is raised even when the runner is busy or has no account.
    m_run.begin();
    m_run.step(m_labels.tick, [this] {
        if (Online() || !account()) {
            endRun();
            return;
        }
        AutoBid();
    });
}

void BidRunner::readAccountAgain()
{
    clsAccount* oAccount = account();
    if (!oAccount)
        return;
    oAccount->GetSettings();
    if (EngineConnector* c = connector())
        c->setAccount(*oAccount);
}

void BidRunner::AutoBid()
{
    // Read again before the test, so that a GetBidBeforeUpdate setting saved since the account was
    // loaded decides the path.
    readAccountAgain();
    if (account() && account()->GetBidBeforeUpdate()) {
        m_iGetBidsAction = GetBidsAutoBid;
        GetBids();
    } else {
        m_iLookupType = LookupAutoBid;
        LookupInServerKeyword();
    }
}

// --- Connector jobs ---

void BidRunner::prepareJob(EngineConnector&, Job) {}

bool BidRunner::refusedWhileRunHolds() const
{
    return m_state.held.refusedWhileRunHolds(account(), context(), m_state.caption());
}

bool BidRunner::startJob(Job job, const QString& sLabel)
{
    // A refusal leaves the runner idle without ending a run, because only an interactive runner
    // can be refused.
    if (refusedWhileRunHolds()) {
        m_iState = RunState::Idle;
        updateUI();
        return false;
    }
    EngineConnector* c = connector();
    clsKeywords* k = keywords();
    if (!c || !k) {
        endRun();
        m_iState = RunState::Idle;
        log(sLabel + (k && account()
                          ? QStringLiteral("the engine ") + account()->Engine() + QStringLiteral(" has no connector")
                          : QStringLiteral("no account is loaded")));
        return false;
    }
    readAccountAgain();
    // Busy is set before Prepare: a completion raised inside that call would set Idle, and setting
    // the state afterwards would leave the runner busy with no job.
    m_iState = RunState::ConnectorJob;
    m_job = job;
    c->setKeywordsCollection(&k->Keywords());
    c->setAction(job == Job::GetBids ? QStringLiteral("GetBids") : QStringLiteral("Update"));
    prepareJob(*c, job);
    c->Prepare();
    updateUI();
    return true;
}

void BidRunner::GetBids()
{
    const bool ok = m_run.step(m_labels.getBids, [&] {
        beforeGetBids();
        if (Online()) {
            endRun();
            return;
        }
        // The keyword files first, in steps where the window works in steps; then the job.
        if (m_window && m_window->saveInSteps([this] { startGetBids(); }))
            return;
        saveKeywords();
        startJob(Job::GetBids, m_labels.getBids);
    });
    // A step that failed may already have set the busy state in startJob, and with no job to
    // complete nothing else would reset it.
    if (!ok)
        m_iState = RunState::Idle;
}

void BidRunner::startGetBids()
{
    // The save may have run over several steps since GetBids tested the state, so it is tested
    // again before the job starts.
    const bool ok = m_run.step(m_labels.getBids, [&] {
        if (Online())
            endRun();
        else
            startJob(Job::GetBids, m_labels.getBids);
    });
    if (!ok)
        m_iState = RunState::Idle;
}

void BidRunner::GetBidsCompleted(qint32 lErrorCode, const QString& sErrorDescription)
{
    // The handling (a pass over the keywords for a large account) and the first slice of the
    // refill it starts share one slice.
    const SteppedWork::SharedSlice slice;
    m_run.step(m_labels.getBidsCompleted, [&] {
        log(getBidsCompletedLine(lErrorCode, sErrorDescription));
        // Idle comes before getBidsEnded, because the lookup or job it may chain refuses to start
        // while Online() is true. An event arriving after a scheduled run has ended is logged and
        // taken no further.
        m_iState = RunState::Idle;
        if (runOver() || !keywords() || !account())
            return;
        getBidsEnded(lErrorCode, sErrorDescription);
    });
}

void BidRunner::UpdateBidsCompleted(qint32 lErrorCode, const QString& sErrorDescription)
{
    const SteppedWork::SharedSlice slice; // as after a download
    m_run.step(m_labels.updateCompleted, [&] {
        log(updateCompletedLine(lErrorCode, sErrorDescription));
        m_iState = RunState::Idle;
        if (runOver() || !keywords() || !account())
            return;
        updateEnded(lErrorCode, sErrorDescription);
    });
}

bool BidRunner::refillAndRecompute()
{
    refill();
    // The computation can end a scheduled run, so callers must look at the result before they
    // chain the next step.
    recompute();
    return !runOver();
}

void BidRunner::refillAfterJob(bool bMergeLookupValues, const std::function<void()>& then)
{
    if (m_window && m_window->refillInSteps(bMergeLookupValues, then))
        return;
    // The stored lookup values are merged before the refill and the computation, so that both work
    // on them.
    if (bMergeLookupValues && keywords())
        keywords()->FillKeywordsLookupValue(false);
    refillAndRecompute();
    updateUI();
    if (then)
        then();
}

bool BidRunner::askLookAgain(const QString& sPrompt)
{
    return context().ask(sPrompt, vbQuestion + vbYesNo, m_state.caption()) == vbYes;
}

void BidRunner::Disconnect()
{
    // The state stays busy here. It returns to Idle only in the handler of the cancel or
    // completion event, which keeps new work out until the old has really stopped.
    m_state.relay.disableStop();
    if (m_iState == RunState::Lookup && m_oRanking)
        m_oRanking->Disconnect(); // the lookup ends with its Cancelled event
    else if (m_iState == RunState::ConnectorJob && connector())
        connector()->Disconnect(); // the job ends with its completion event, carrying the cancel code
}

// --- Lookups ---

void BidRunner::LookupInServerKeyword()
{
    m_run.step(m_labels.lookupInServer, [this] {
        if (!Online() && keywords() && keywords()->Count() > 0) {
            const QStringList colKeywords = BidRunRules::optimisedWithURL(keywords()->Keywords(), campaignGroup());
            if (!colKeywords.isEmpty()) {
                StartRanking(colKeywords);
                return;
            }
        }
        // Reached when the runner is busy, holds no keywords, or none qualifies: a scheduled run
        // must still end, or Completed would never be raised.
        endRun();
    });
}

void BidRunner::LookupALLKeyword()
{
    m_run.step(m_labels.lookupAll, [this] {
        if (!Online() && keywords() && keywords()->Count() > 0)
            StartRanking(BidRunRules::withURL(keywords()->Keywords(), campaignGroup()));
    });
}

void BidRunner::LookUpSelectedKeyword(int iDataRows, const QList<SelectedRow>& selected)
{
    m_run.step(m_labels.lookUpSelected, [&] {
        const QString lookUp = QStringLiteral("Look Up");
        if (iDataRows <= 0) {
            context().ask(m_texts.noKeyword, vbExclamation, lookUp);
            return;
        }
        if (selected.isEmpty()) {
            context().ask(m_texts.noSelection, vbInformation, QStringLiteral("Keyword Look Up"));
            return;
        }
        QStringList colKeywords;
        for (const SelectedRow& row : selected) {
            if (row.sURL.isEmpty()) {
                context().ask(m_texts.noURLBefore + textOf(row.sKeyword) + m_texts.noURLAfter, vbExclamation, lookUp);
                // The first selected row without a URL stops the gathering, not the lookup: with
                // the third row lacking one, the optimised rows among the first two are still
                // passed on.
                break;
            }
            // Only a non-zero number counts as optimised: "1" is taken, "0" is not, and text that
            // gives no number is treated as 0.
            if (NumberText::isNumeric(row.sOptimize) && NumberText::localeNumber(row.sOptimize).value_or(0) != 0)
                colKeywords.append(row.sKeyword);
        }
        StartRanking(colKeywords);
    });
}

void BidRunner::LookupUpdatedKeywords()
{
    // With no updated keywords the list is empty, and StartRanking then ends a scheduled run
    // instead of looking anything up.
    StartRanking(m_colUpdateKeywords);
}

void BidRunner::StartRanking(const QStringList& colSelectedKeyword)
{
    m_run.step(
        m_labels.startRanking,
        [&] {
            clsAccount* oAccount = account();
            // The common gate of all lookups: whichever caller it was, an empty list, a busy
            // runner or a refused account ends the run here, so callers need not test for these
            // themselves.
            if (colSelectedKeyword.isEmpty() || Online() || !keywords() || !oAccount || refusedWhileRunHolds()) {
                endRun();
                return;
            }
            saveKeywords();
            // The maximum is one more than the number of keywords: ten keywords give 11.
            if (!scheduled())
                showProgress(int(colSelectedKeyword.size()) + 1);
            // The previous lookup is kept after its end so that its outcome can be read; it is let
            // go only now, which leaves one lookup at a time connected to the handlers.
            releaseRanking();
            readAccountAgain(); // the lookup sends the login as it is saved now
            m_oRanking = new clsRanking(LookupLogin{oAccount->UserName(), oAccount->Password()}, context(), this);
            connect(m_oRanking, &clsRanking::Completed, this, &BidRunner::LookUpComplete);
            connect(m_oRanking, &clsRanking::Cancelled, this, &BidRunner::m_oRanking_Cancelled);
            connect(m_oRanking, &clsRanking::Progress, this, &BidRunner::rankingProgress);
            m_oRanking->setKeywordsObject(keywords());
            m_oRanking->setEngineObject(m_state.engine.get());
            m_oRanking->SetVariable(colSelectedKeyword);
            Connect();
        },
        m_labels.startRankingSuffix);
}

void BidRunner::Connect()
{
    m_run.step(m_labels.connect, [this] {
        if (Online() || !m_oRanking) {
            log(m_labels.connect + QStringLiteral("m_oRanking is not setted or m_bInsearch is true"));
            endRun();
            return;
        }
        // The state must be set before the call below: when that completes at once, LookUpComplete
        // has already set Idle, and a later assignment would leave the runner busy for good.
        m_iState = RunState::Lookup;
        lookupStarting();
        m_oRanking->Connect(); // a lookup without keywords completes inside
        updateUI();
    });
}

void BidRunner::LookUpComplete()
{
    m_run.step(m_labels.lookupCompleted, [this] {
        // Taken once, so that the log line and lookupEnded carry the same time.
        const QDateTime now = Clock::instance().now();
        log(QStringLiteral("Lookup_completed: ") + account()->name() + QStringLiteral(" at ...") +
            DateText::generalDate(now));
        m_iState = RunState::Idle;
        if (runOver())
            return;
        // The outcome is noted before any recompute below, because the bid computation keeps the
        // current bid of keywords marked as without market data.
        noteLookupOutcome();
        lookupEnded(now);
        switch (m_iLookupType) {
        case LookupSelected:
            refreshRows();
            updateUI();
            break;
        case LookupAutoBid:
            if (!refillAndRecompute())
                return;
            autoBidLookupEnded();
            break;
        case LookupAll:
            if (!refillAndRecompute())
                return;
            // The kind's own end step comes before endRun, so its work is done by the time
            // Completed is raised.
            if (scheduled()) {
                // In a scheduled run this is the lookup of the updated keywords: the run's last step.
                updatedLookupEnded();
                endRun();
            }
            updateUI();
            break;
        default:
            endRun();
            break;
        }
        if (!scheduled())
            context().setStatus(StatusSink::Description, lookupCompletedText());
    });
}

void BidRunner::m_oRanking_Cancelled()
{
    m_run.step(m_labels.lookupCancelled, [this] {
        lookupCancelling();
        // A cancelled lookup may have answered some keywords already; these lose their mark and
        // get new bids, while the unanswered ones are marked.
        if (!runOver()) {
            noteLookupOutcome();
            if (m_iLookupType == LookupSelected)
                refreshRows();
            else if (m_iLookupType == LookupAutoBid || m_iLookupType == LookupAll)
                refillAndRecompute();
        }
        context().setStatus(StatusSink::Description, QStringLiteral("stop"));
        // Idle is set only after the recompute and before endRun, so whoever receives Completed
        // finds the runner free.
        m_iState = RunState::Idle;
        updateUI();
        endRun(); // a stopped scheduled run ends here
    });
}

void BidRunner::noteLookupOutcome()
{
    if (!m_oRanking || !account())
        return;
    // Only keywords queued in this lookup are touched; a mark left by an earlier lookup or by
    // postedWithoutMarket stays until that keyword is looked up with results.
    for (int i = 0; i < m_oRanking->queuedCount(); ++i) {
        const clsSearchKeyword& lookup = m_oRanking->queued(i);
        const QString& sKeyword = lookup.Keyword();
        if (lookup.resultsWritten()) {
            m_withoutMarket.remove(sKeyword);
            continue;
        }
        m_withoutMarket.insert(sKeyword);
        log(account()->name() + QStringLiteral(": Keyword '") + modCommon::logExcerpt(textOf(sKeyword)) +
            QStringLiteral("' not optimised: no market data from this run's lookup"));
    }
}

void BidRunner::releaseRanking()
{
    if (!m_oRanking)
        return;
    // After this a lookup still running can no longer report its end here, so the busy state is
    // not reset by it. The cleared pointer makes a second call harmless.
    m_oRanking->disconnect(this);
    m_oRanking->deleteLater(); // its own event may be what got here
    m_oRanking = nullptr;
}
