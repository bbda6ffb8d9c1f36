/*
 * Steers an account window's run through its three jobs: downloading bids, looking up rankings and
 * posting updates. The handlers for a job's end choose the next step from the error code, the
 * engine and whether the run is scheduled. An automatic run goes from the download to a lookup
 * and, once that has ended, through LimitKeywordUpdate to UpdateBids. Shared state such as the
 * account, keywords and limits lies in AccountRunState, while the Espotting counts are kept in
 * m_limit. A path that starts no further job has to end the run or refresh the window itself.
 */
#include "PayPerClickRun.h"

#include "BidOptimiser.h"
#include "BidRunRules.h"
#include "Clock.h"
#include "DateText.h"
#include "EngineConnector.h"
#include "EngineName.h"
#include "Globals.h"
#include "NumberText.h"
#include "RunReport.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "modCommon.h"

namespace {

const QString crlf = QStringLiteral("\r\n");

void log(const QString& sText)
{
    modCommon::WriteErrorLog(sText);
}

BidRunner::Labels payPerClickLabels()
{
    BidRunner::Labels labels;
    labels.tick = QStringLiteral("frmAutoBid_tmrScheduler timer event error:  ");
    labels.getBids = QStringLiteral("frmAutoBid_GetBids:  ");
    labels.getBidsCompleted = QStringLiteral("frmAutoBid_GetBidCompleted error: ");
    labels.lookupInServer = QStringLiteral("frmAutoBid_LookupInServerKeyword error:  ");
    labels.lookupAll = QStringLiteral("frmAutoBid_LookupALLKeyword error:  ");
    labels.lookUpSelected = QStringLiteral("frmAutoBid_LookUpSelectedKeyword error: ");
    labels.startRanking = QStringLiteral("CreateRanking_Error: ");
    labels.startRankingSuffix = crlf;
    labels.connect = QStringLiteral("connect_Error: ");
    labels.lookupCompleted = QStringLiteral("frmMain_LookUpComplete: ");
    labels.lookupCancelled = QStringLiteral("frmAutoBid_m_oRanking_Cancelled error: ");
    labels.updateBids = QStringLiteral("frmAutoBid_UpdateBids error:  ");
    labels.updateCompleted = QStringLiteral("frmAutoBid_UpdateBidCompleted error: ");
    return labels;
}

BidRunner::LookUpSelectedTexts payPerClickTexts()
{
    return {QStringLiteral("There is no keyword in the Keyword list. Please clicking the 'Load Keyword' button on the "
                           "Toolbar to retrieve keywords from your search engine account."),
            QStringLiteral("Please select(or highlight) the keywords you want to look up in the keyword list"),
            QStringLiteral("There is no URL for '"),
            QStringLiteral("'. Please enter correspondence URL from your account.")};
}

} // namespace

PayPerClickRun::PayPerClickRun(AccountRunState& state, QObject* parent)
    : BidRunner(state, payPerClickLabels(), payPerClickTexts(), parent)
{}

AccountRunState::Limits PayPerClickRun::engineLimits(const QString& sEngine) const
{
    AccountRunState::Limits limits;
    limits.sMinBid = modCommon::ReadINI(g_sEngineDataFile, sEngine, QStringLiteral("MinBid"));
    const QString sLastPosition = modCommon::ReadINI(g_sEngineDataFile, sEngine, QStringLiteral("LastPosition"));
    // A missing, zero or unfit text all become 0 here and so end as 10, the default of the
    // optimiser.
    limits.iLastPosition = NumberText::wholeInt16(NumberText::leadingValue(sLastPosition)).value_or(0);
    if (limits.iLastPosition == 0)
        limits.iLastPosition = 10;
    return limits;
}

BidOptimiser PayPerClickRun::optimiser(const AccountRunState& state, const QSet<QString>& withoutMarket)
{
    // The caller must make sure that state.keywords() is set, as passKeywords does; a missing
    // account only gives an empty engine name. The optimiser keeps a reference to the keyword
    // collection, so it must not outlive it.
    BidOptimiser optimiser(state.keywords()->Keywords(), state.account ? state.account->Engine() : QString());
    optimiser.setMinBid(state.limits.sMinBid);
    optimiser.setLastPosition(state.limits.iLastPosition);
    optimiser.setSchedle(state.bSchedle);
    optimiser.setContext(state.context);
    optimiser.setWithoutMarket(withoutMarket);
    return optimiser;
}

void PayPerClickRun::passKeywords()
{
    if (!keywords())
        return;
    // The whole pass runs in one go on a temporary optimiser. Its rows are dropped because the
    // results are already written into the keywords.
    optimiser(accountState(), withoutMarket()).ChangeNewBid(heldKeys());
    accountState().held.setSettingsChanged();
}

bool PayPerClickRun::isEngine(const QString& sName) const
{
    return account() && account()->Engine().compare(sName, Qt::CaseInsensitive) == 0;
}

void PayPerClickRun::SaveLimitation()
{
    if (account())
        m_limit.SaveLimitation(account()->Engine(), account()->name());
}

void PayPerClickRun::RemoveInActiveKeyword(bool bKeepAll)
{
    // Does nothing without keywords or an account; the trap names this routine in the log if the
    // rules fail.
    RunGuard::trap(QStringLiteral("frmAutoBid_RemoveInActiveKeyword error: "), [&] {
        if (keywords() && account())
            BidRunRules::RemoveInActiveKeyword(keywords()->Keywords(), *account(), bKeepAll);
    });
}

void PayPerClickRun::keepAfterFailure(const QString& sErrorDescription)
{
    // The description is captured by value, so the text stays valid whenever the refill calls
    // back. The flag is false for Lycos, as in its successful interactive download.
    refillAfterJob(!isEngine(EngineName::Lycos),
                   [this, sErrorDescription] { context().setStatus(StatusSink::Description, sErrorDescription); });
}

// --- Get bids ---

void PayPerClickRun::beforeGetBids()
{
    log(QStringLiteral("GetBids start ..."));
    // This only writes a log line; it does not stop the download. With three successes counted,
    // the next download is the first one logged here.
    if (account() && GetBidsLimit::appliesTo(account()->Engine()) && m_limit.limitReached())
        log(getBidsAction() == GetBidsAutoBid
                ? QStringLiteral("LookupInServerKeyword ...")
                : QStringLiteral("Espotting limits 'Get Bids' function 3 times per day. You have exceeded the rate "
                                 "limit. Please try again tomorrow."));
}

void PayPerClickRun::prepareJob(EngineConnector&, Job job)
{
    if (job == Job::Update)
        log(QStringLiteral("frmAutoBid_UpdateBids start ..."));
}

QString PayPerClickRun::getBidsCompletedLine(qint32, const QString&) const
{
    return account()->name() + QStringLiteral(": Engine=") + account()->Engine() +
           QStringLiteral(" GetBidCompleted() ");
}

void PayPerClickRun::getBidsEnded(qint32 lErrorCode, const QString& sErrorDescription)
{
    const QString sEngine = account()->Engine();
    if (lErrorCode != 0) {
        // A scheduled run has nobody to read the message: it either goes on to a lookup, where the
        // rules allow that for this engine and error, or ends. An interactive one keeps all its
        // keywords and shows the error.
        if (scheduled()) {
            if (BidRunRules::lookupAfterFailedGetBids(sEngine, lErrorCode)) {
                setLookupType(LookupAutoBid);
                LookupInServerKeyword();
            } else {
                endRun();
            }
            return;
        }
        RemoveInActiveKeyword(true);
        keepAfterFailure(sErrorDescription);
        return;
    }

    keywordsChanged(true);
    // Passes false after a success, where the failure path above passes true, so the clean-up is
    // not told to keep every keyword.
    RemoveInActiveKeyword(false);
    if (GetBidsLimit::appliesTo(sEngine)) {
        // The count is raised before saving so that the file holds the download that has just
        // ended.
        m_limit.getBidsSucceeded();
        SaveLimitation();
    }
    switch (getBidsAction()) {
    case GetBidsAutoBid:
        setLookupType(LookupAutoBid);
        LookupInServerKeyword();
        break;
    case GetBidsLoadKeywords:
    case GetBidsManual:
        context().setStatus(StatusSink::Description, getBidsAction() == GetBidsLoadKeywords
                                                         ? QStringLiteral("Load keywords completed")
                                                         : QStringLiteral("Get bids completed"));
        // Lycos is refilled without the question; for the other engines the user decides whether a
        // new lookup follows.
        if (isEngine(EngineName::Lycos)) {
            refillAfterJob(false);
        } else if (askLookAgain(QStringLiteral("The keyword ranking results may be changed since you last look up.") +
                                crlf + QStringLiteral("Do you want to perform keyword look up again? "))) {
            setLookupType(LookupAll);
            // With no keywords there is nothing to look up, so the grid and the window are
            // refreshed here instead.
            if (keywords()->Count() > 0) {
                LookupInServerKeyword();
            } else {
                refill();
                updateUI();
            }
        } else {
            refillAfterJob(true);
        }
        break;
    // Any other action has no follow-up job, so the run is closed here.
    default:
        endRun();
        break;
    }
}

// --- Lookups ---

void PayPerClickRun::lookupStarting()
{
    log(QStringLiteral("Loop up Start for Account: ") + account()->name());
}

void PayPerClickRun::lookupEnded(const QDateTime& now)
{
    // The values are saved for every engine; only the Espotting ones also record the time of the
    // next lookup.
    accountState().held.saveValues();
    if (GetBidsLimit::appliesTo(account()->Engine())) {
        m_limit.lookupEnded(now);
        SaveLimitation();
    }
}

void PayPerClickRun::autoBidLookupEnded()
{
    LimitKeywordUpdate();
}

// --- Update ---

void PayPerClickRun::LimitKeywordUpdate()
{
    guard().step(QStringLiteral("frmAutoBid_LimitKeywordUpdate error: "), [this] {
        log(QStringLiteral("LimitKeywordUpdate ..."));
        // This check precedes both the report and the update, so neither is made when it holds.
        if (Online()) {
            endRun();
            return;
        }
        // The report is built before UpdateBids, so it describes the keywords as they are before
        // the update job. Only a scheduled run sends it, and the update follows without looking at
        // a result of the mail.
        if (scheduled() && account() && account()->SentReport() && keywords()) {
            const QString body = RunReport(*account(), keywords()->Keywords()).BuildEmailReport();
            RunReport::SentEmail(*account(), body, QStringLiteral("frmAutoBid_SentEmail error: "), true);
        }
        UpdateBids();
    });
}

void PayPerClickRun::UpdateBids()
{
    const QString& label = labels().updateBids;
    const bool ok = guard().step(label, [&] {
        log(QStringLiteral("get to UpdateBids ..."));
        saveKeywords();
        // The keywords are saved before the list is chosen, and the list is stored before
        // startJob. With no keywords loaded it is empty and takes the path below.
        setUpdateKeywords(keywords() ? BidRunRules::toUpdate(keywords()->Keywords()) : QStringList());
        if (updateKeywords().isEmpty()) {
            // An empty list is a normal end, not an error: the run is closed first and the message
            // is set after it.
            endRun();
            context().setStatus(StatusSink::Description, QStringLiteral("No keyword to be updated"));
            updateUI();
            return;
        }
        if (!startJob(Job::Update, label))
            updateUI();
    });
    // Covers a step that failed part of the way, where the refreshes inside it may not have been
    // reached.
    if (!ok)
        updateUI();
}

QString PayPerClickRun::updateCompletedLine(qint32, const QString&) const
{
    return QStringLiteral("UpdateBidCompleted: Account= ") + account()->name();
}

void PayPerClickRun::updateEnded(qint32 lErrorCode, const QString& sErrorDescription)
{
    const QString sEngine = account()->Engine();
    if (lErrorCode != 0) {
        // A failed update ends a scheduled run at once; an interactive one refills and shows the
        // error.
        if (scheduled()) {
            endRun();
            return;
        }
        keepAfterFailure(sErrorDescription);
        return;
    }

    if (GetBidsLimit::appliesTo(sEngine)) {
        // One reading of the clock serves both the stored time and the log line, so the saved
        // value is exactly one hour after the logged one.
        const QDateTime now = Clock::instance().now();
        m_limit.updateEnded(now);
        log(QStringLiteral("Last Update time is ") + DateText::dayMonthYearTime(now));
        SaveLimitation();
    }
    keywordsChanged(true);
    updateUI();
    // When the rules ask for a lookup after the update, the run stays open and goes on with the
    // updated keywords; endRun is not called on this path.
    if (BidRunRules::lookupAfterUpdate(sEngine, account()->LookupAfterUpdate() != 0, scheduled())) {
        setLookupType(LookupAll);
        LookupUpdatedKeywords();
        return;
    }
    // A false result leaves without ending the run here; only a true one reaches endRun.
    if (!refillAndRecompute())
        return;
    endRun();
}
