/*
 * Carries a run from stage to stage by reacting to the ends of its jobs: a finished read can lead
 * to a lookup, the automatic bid's lookup to an update, and a successful update of bids to another
 * lookup or straight to the report. prepareJob sets up the connector before a job, and updateDone
 * sorts an update's end by mode and result code. What an update could not post stays in
 * m_notPostedGroups, which the later status texts and the report read. The keywords of a delete
 * must be set before its update starts, because prepareJob hands them to the connector.
 */
#include "GoogleRun.h"

#include "BidRunRules.h"
#include "ConnectorErrorCode.h"
#include "Globals.h"
#include "GoogleBidComputation.h"
#include "GoogleKeywordRemoval.h"
#include "GoogleRunReport.h"
#include "GoogleSelectors.h"
#include "NumberText.h"
#include "RunReport.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "google/frmConnectGoogle.h"
#include "modCommon.h"

namespace {

const QString crlf = QStringLiteral("\r\n");

void log(const QString& sText)
{
    modCommon::WriteErrorLog(sText);
}

BidRunner::Labels googleLabels()
{
    BidRunner::Labels labels;
    labels.tick = QStringLiteral("frmAutoBidGoogle_tmrScheduler_Timer error:  ");
    labels.getBids = QStringLiteral("frmAutoBidGoogle_GetBids:  ");
    labels.getBidsCompleted = QStringLiteral("m_frmAutoBidGoogle_GetBidsCompleted error: ");
    labels.lookupInServer = QStringLiteral("frmAutoBidGoogle_LookupInServerKeyword error:  ");
    labels.lookupAll = QStringLiteral("frmAutoBidGoogle_LookupALLKeyword error:  ");
    labels.lookUpSelected = QStringLiteral("frmAutoBidGoogle_LookUpSelectedKeyword error: ");
    labels.startRanking = QStringLiteral("Ranking_Error: ");
    labels.startRankingSuffix = crlf;
    labels.connect = QStringLiteral("Ranking_Error: ");
    labels.lookupCompleted = QStringLiteral("frmAutoBidGoogle_m_oRanking_Completed: ");
    labels.lookupCancelled = QStringLiteral("frmAutoBidGoogle_m_oRanking_Cancelled error: ");
    labels.updateBids = QStringLiteral("frmAutoBidGoogle_UpdateBids error:  ");
    labels.updateCompleted = QStringLiteral("frmAutoBidGoogle_UpdateBidCompleted error: ");
    return labels;
}

// The last two texts are the halves of one sentence with a quoted name between them, so the
// opening quote ends the third and the closing quote starts the fourth.
BidRunner::LookUpSelectedTexts googleTexts()
{
    return {QStringLiteral("There is no keyword in the Keyword list. Please clicking the 'Load Keyword' button on the "
                           "toolbar to retrieve keywords from your search engine account."),
            QStringLiteral("Please select(or highlight) the keywords you want to look up in the keyword list then try "
                           "again."),
            QStringLiteral("There is no URL for '"),
            QStringLiteral("'. Please clicking the 'Load Keyword' button on the toolbar to retrieving the "
                           "correspondence URL from your account.")};
}

// "<n> ad group(s) not posted: <campaign> -- <ad group> (<reason>); ..."; "" for none.
QString notPostedNote(const QList<GoogleGroupNotPosted>& groups)
{
    // No groups must give an empty text, because the callers test the note for emptiness to decide
    // whether to add brackets or say anything at all.
    if (groups.isEmpty())
        return QString();
    QStringList named;
    for (const GoogleGroupNotPosted& group : groups)
        named << group.sCampaign + QStringLiteral(" -- ") + group.sGroup +
                     (group.sReason.isEmpty() ? QString() : QStringLiteral(" (") + group.sReason + QLatin1Char(')'));
    return QString::number(groups.size()) + QStringLiteral(" ad group(s) not posted: ") +
           named.join(QStringLiteral("; "));
}

const QString& deleteTitle()
{
    static const QString title = QStringLiteral("Delete Keywords");
    return title;
}

// The keywords' texts in double quotes, the first ten of them and how many more.
QString namesOf(const QStringList& keywords)
{
    // With 12 keywords the loop quotes the first ten and the text ends in " and 2 more"; with
    // exactly ten nothing is added. This keeps a message box readable after a large delete.
    constexpr int shown = 10;
    QStringList quoted;
    for (qsizetype i = 0; i < keywords.size() && i < shown; ++i)
        quoted << QLatin1Char('"') + keywords.at(i) + QLatin1Char('"');
    QString text = quoted.join(QStringLiteral(", "));
    if (keywords.size() > shown)
        text += QStringLiteral(" and ") + QString::number(keywords.size() - shown) + QStringLiteral(" more");
    return text;
}

// Joins label, account name, code and description, so a label ending in "Account= ", an account
// named Main and code 2 give "Account= Main, 2 - " followed by the description. The separators are
// added here and the label has to bring its own trailing space.
QString completionLine(const QString& sLabel, const clsAccount& account, qint32 lErrorCode,
                       const QString& sErrorDescription)
{
    return sLabel + account.name() + QStringLiteral(", ") + QString::number(lErrorCode) + QStringLiteral(" - ") +
           sErrorDescription;
}

} // namespace

// Defined out of line because the other virtual methods are pure, which gives the class's virtual
// table one home.
GoogleRunWindow::~GoogleRunWindow() = default;

GoogleRun::GoogleRun(AccountRunState& state, QObject* parent) : BidRunner(state, googleLabels(), googleTexts(), parent)
{}

AccountRunState::Limits GoogleRun::engineLimits(const QString& sEngine) const
{
    AccountRunState::Limits limits;
    // A value that cannot be used is replaced, never passed on: "abc" gives no number and "0"
    // fails the test above zero, so both end as 15. The minimum bid below follows the same pattern
    // with its own fallback, "-1" giving 0.05.
    const std::optional<double> lastPosition =
        NumberText::cNumber(modCommon::ReadINI(g_sEngineDataFile, sEngine, QStringLiteral("LastPosition")));
    const std::optional<qint16> rounded = lastPosition ? NumberText::wholeInt16(*lastPosition) : std::nullopt;
    limits.iLastPosition = rounded && *rounded > 0 ? *rounded : 15;
    const std::optional<double> minBid =
        NumberText::cNumber(modCommon::ReadINI(g_sEngineDataFile, sEngine, QStringLiteral("MinBid")));
    limits.sngMinBid = minBid && *minBid > 0 && NumberText::fitsSingle(*minBid) ? float(*minBid) : 0.05f;
    return limits;
}

void GoogleRun::loadKindData()
{
    // The campaigns must be loaded first, as the next line dereferences them to choose their
    // period.
    accountState().loadCampaigns();
    GoogleSelectors::choosePeriod(*accountState().campaigns);
}

void GoogleRun::saveAccount()
{
    BidRunner::saveAccount();
    accountState().saveCampaigns();
}

void GoogleRun::setUpComputation(GoogleBidComputation& computation, const AccountRunState& state,
                                 const QSet<QString>& withoutMarket)
{
    computation.setLastPosition(state.limits.iLastPosition);
    computation.setMinBid(state.limits.sngMinBid);
    computation.setSchedle(state.bSchedle);
    computation.setWithoutMarket(withoutMarket);
}

void GoogleRun::passKeywords()
{
    clsKeywords* k = keywords();
    if (!k)
        return;
    // The computation works directly on the run's own collection. Without an account the engine
    // name is empty, but the pass still runs.
    GoogleBidComputation computation(k->Keywords(), account() ? account()->Engine() : QString());
    setUpComputation(computation, accountState(), withoutMarket());
    // A pass stopped by a key the keywords do not hold ends a scheduled run there.
    if (computation.ChangeNewBid(heldKeys()).iFailedRow >= 0 && scheduled())
        endRun();
}

frmConnectGoogle* GoogleRun::google() const
{
    // Gives null when there is no connector or it is of another class, so every caller has to test
    // the result before using it.
    return qobject_cast<frmConnectGoogle*>(connector());
}

CampaignGroupChoice GoogleRun::campaignGroup() const
{
    // Without a window there is no selector to ask, and the choice falls back to every ad group.
    return m_googleWindow ? m_googleWindow->campaignGroupChoice() : CampaignGroupChoice::everyGroup();
}

void GoogleRun::prepareJob(EngineConnector&, Job job)
{
    frmConnectGoogle* connector = google();
    if (!connector)
        return;
    // Every job gets the campaigns; the settings after the next test concern an update only.
    connector->setAllCampaigns(accountState().campaigns);
    if (job != Job::Update)
        return;
    // An add or a delete leaves the pending bids for the next update of the bids.
    connector->setBidsPosted(updateMode() == UpdateModeBids ? GoogleKeywordGroups::Bids::New
                                                            : GoogleKeywordGroups::Bids::Held);
    // The set holds plain pointers, while m_leaving shares ownership of the same keywords.
    // m_leaving must therefore stay filled until the update has ended, when takeDeleted or
    // updateDone empties it. For an add or an update of the bids the set is handed over empty, so
    // no keyword is marked as leaving.
    QSet<const clsKeyword*> leaving;
    if (updateMode() == UpdateModeDelete) {
        for (const std::shared_ptr<clsKeyword>& k : std::as_const(m_leaving))
            leaving.insert(k.get());
    }
    connector->setLeaving(std::move(leaving));
    if (scheduled()) {
        // A scheduled run updates the whole account.
        if (m_googleWindow)
            m_googleWindow->selectFirstCampaignGroup();
        connector->setCampaignGroup(BidRunRules::AllGroups);
    } else {
        connector->setCampaignGroup(campaignGroup());
    }
}

// --- Read run ---

QString GoogleRun::getBidsCompletedLine(qint32 lErrorCode, const QString& sErrorDescription) const
{
    return completionLine(QStringLiteral("m_frmGoogle_GetBidsCompleted: Account= "), *account(), lErrorCode,
                          sErrorDescription);
}

void GoogleRun::takeCampaigns()
{
    // The connector's read replaced the run's campaigns at its end. Their file is forced to disk and renamed
    // on a thread: on a busy disk that can take long, and nothing here waits for it (a read of the
    // file does).
    if (clsAllCampaigns* campaigns = accountState().campaigns.get())
        campaigns->saveInBackground();
    if (m_googleWindow)
        m_googleWindow->PopulateCampaignGroups();
}

void GoogleRun::getBidsEnded(qint32 lErrorCode, const QString& sErrorDescription)
{
    // The last job decides which stage has ended: a refused Prepare after an update is that
    // update's end, not a read's. It has to be caught before the read codes below, or the mode
    // would not be reset and the keywords of a delete would stay in m_leaving.
    if (lastJob() == Job::Update && lErrorCode == ConnectorErrorCode::PrepareFailed) {
        // The connector refused to start the update: that update ends here.
        updateDone(updateMode(), lErrorCode, sErrorDescription);
        return;
    }
    if (lErrorCode == 0 || lErrorCode == 99) {
        keywordsChanged(true);
        // Only code 99 keeps the keywords the read did not see. After code 0 the read counts as
        // complete, so a keyword missing from it can be dropped.
        RemoveInActiveKeyword(lErrorCode == 99);
        takeCampaigns();
        switch (getBidsAction()) {
        case GetBidsLoadKeywords:
        case GetBidsManual:
            if (askLookAgain(QStringLiteral("Do you want to perform keyword look up again? ") + crlf +
                             QStringLiteral("The keyword ranking results may be changed since you last look up."))) {
                // The count is taken after the inactive keywords were removed, so a read that
                // leaves an empty list goes back to the idle window instead of starting a lookup
                // with nothing in it.
                if (keywords()->Count() > 0) {
                    setLookupType(LookupAll);
                    LookupInServerKeyword();
                } else {
                    updateUI();
                }
            } else {
                refillAfterJob(false);
            }
            break;
        case GetBidsAutoBid:
            if (frmConnectGoogle* connector = google())
                connector->setGetBidBeforeUpdate(true); // the update needs no second campaign read
            // The lookup type is set before the lookup starts, since it tells this lookup apart
            // from a manual one: at its end the run goes on to post the bids.
            setLookupType(LookupAutoBid);
            LookupInServerKeyword();
            break;
        default:
            endRun();
            break;
        }
        return;
    }
    // These codes leave the keywords and campaigns untouched. A scheduled run only logs the reason
    // and ends, with no box that would wait for an answer; an interactive one shows the reason in
    // the status panel, and code 2 in a box as well.
    if (lErrorCode >= 1 && lErrorCode <= 3) {
        if (scheduled()) {
            log(QStringLiteral("SchedulerGetBids failed: ") + sErrorDescription);
            endRun();
            return;
        }
        updateUI();
        if (lErrorCode == 2)
            context().ask(sErrorDescription, vbInformation, QStringLiteral("GetBids"));
        context().setStatus(StatusSink::Description, sErrorDescription);
        return;
    }
    if (scheduled()) {
        endRun();
        return;
    }
    // Stopped or failed on the keyword pages: the window takes what was read.
    keywordsChanged(true);
    // Here the unseen keywords are kept, because a read that broke off says nothing about the
    // pages it did not reach. The status text is passed along as a callback with its own copy of
    // the description, so it can be set after the refill.
    takeCampaigns();
    RemoveInActiveKeyword(true);
    refillAfterJob(false,
                   [this, sErrorDescription] { context().setStatus(StatusSink::Description, sErrorDescription); });
}

void GoogleRun::RemoveInActiveKeyword(bool bKeepUnseen)
{
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_RemoveInActiveKeyword error: "), [&] {
        if (keywords() && account())
            BidRunRules::RemoveInActiveKeyword(keywords()->Keywords(), *account(), bKeepUnseen,
                                               BidRunRules::InactiveKeywordRules::google());
    });
}

// --- Lookups ---

void GoogleRun::lookupEnded(const QDateTime&)
{
    keywordsChanged(false);
}

void GoogleRun::autoBidLookupEnded()
{
    // The mode must be set before UpdateBids, because prepareJob reads it to decide whether the
    // new bids are posted or held.
    setUpdateMode(UpdateModeBids);
    UpdateBids();
}

void GoogleRun::updatedLookupEnded()
{
    // A run whose account wants no lookup after the update has had its report sent in updateDone
    // already, so sending it only under this condition avoids a second mail.
    if (account() && account()->LookupAfterUpdate())
        SendReport(QString());
}

void GoogleRun::lookupCancelling()
{
    log(QStringLiteral("m_oRanking_Cancelled"));
}

// --- Update run ---

void GoogleRun::UpdateBids()
{
    const QString& label = labels().updateBids;
    const bool ok = guard().step(label, [&] {
        // With nothing to post the run ends here rather than starting a job, as no job end would
        // come to close it. Otherwise the keywords are saved first, so the files hold the pending
        // bids before anything goes to the engine.
        if (Online() || !keywords() || keywords()->Count() == 0) {
            endRun();
            return;
        }
        saveKeywords();
        startJob(Job::Update, label);
    });
    if (ok)
        return;
    // A job the connector never took would leave the window busy for good.
    if (state() == RunConnector && (!connector() || !connector()->busy()))
        setState(RunIdle);
    updateUI();
}

QString GoogleRun::updateCompletedLine(qint32 lErrorCode, const QString& sErrorDescription) const
{
    // The groups are read from the connector, not from m_notPostedGroups, which holds an earlier
    // update's groups until updateDone replaces them.
    const frmConnectGoogle* connector = google();
    const QString note = connector ? notPostedNote(connector->notPostedGroups()) : QString();
    const QString line =
        completionLine(QStringLiteral("UpdateBidCompleted: Account= "), *account(), lErrorCode, sErrorDescription);
    return note.isEmpty() ? line : line + QStringLiteral(" (") + note + QLatin1Char(')');
}

QString GoogleRun::withNotPosted(const QString& sText) const
{
    // An empty text gives the bare note without brackets, which is how updateDone puts it in the
    // status panel. "Look up completed" with one group not posted becomes "Look up completed (1 ad
    // group(s) not posted: ...)".
    const QString note = notPostedNote(m_notPostedGroups);
    if (note.isEmpty())
        return sText;
    return sText.isEmpty() ? note : sText + QStringLiteral(" (") + note + QLatin1Char(')');
}

QString GoogleRun::lookupCompletedText()
{
    const QString text = QStringLiteral("Look up completed");
    if (!m_bNotPostedAfterLookup)
        return text;
    // The mark is used up by the first lookup that ends after the update, so a later lookup does
    // not repeat a note about an old update.
    m_bNotPostedAfterLookup = false;
    return withNotPosted(text);
}

void GoogleRun::updateEnded(qint32 lErrorCode, const QString& sErrorDescription)
{
    updateDone(updateMode(), lErrorCode, sErrorDescription);
}

bool GoogleRun::RemoveUserEnterKeyword()
{
    bool bNoneDropped = false;
    m_nKeptUnknown = 0;
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_RemoveUserEnterKeyword error: "), [&] {
        bNoneDropped = true;
        if (!keywords())
            return;
        // The ad groups whose post got no answer: the engine may hold their new keywords.
        QSet<std::pair<QString, QString>> unknown;
        for (const GoogleGroupNotPosted& group : m_notPostedGroups) {
            if (group.bOutcomeUnknown)
                unknown.insert({group.sCampaign.toCaseFolded(), group.sGroup.toCaseFolded()});
        }
        // A keyword added is dropped only where the engine's list, read back after its ad group was
        // posted, shows it did not take it. One of an ad group not posted (held back, no form) stays
        // pending, in the window and the files, until its ad group can be posted.
        const frmConnectGoogle* connector = google();
        // These sets are searched with case-folded campaign and ad-group names, so the connector's
        // set has to hold folded names too; otherwise a refused keyword would be counted as
        // pending.
        const QSet<std::pair<QString, QString>> readBack =
            connector ? connector->readBackGroups() : QSet<std::pair<QString, QString>>();
        m_nKeptPending = 0;
        KeywordCollection& colKeywords = keywords()->Keywords();
        // Positions start at 1, and the index moves only when a keyword stays. Removing position 2
        // of 3 brings the third keyword to position 2, which the next round must look at; stepping
        // on would skip it.
        for (int i = 1; i <= colKeywords.Count();) {
            const clsKeyword& k = *colKeywords.at(i);
            const std::pair<QString, QString> place{k.WebsiteID().toCaseFolded(), k.ListingId().toCaseFolded()};
            // The unknown groups are tested first, so a keyword whose post got no answer is kept
            // even if its group is also among those read back. Keywords with a source other than 1
            // reach the last branch and count as nothing.
            if (k.source() == 1 && unknown.contains(place)) {
                ++m_nKeptUnknown;
                ++i;
            } else if (k.source() == 1 && readBack.contains(place)) {
                colKeywords.Remove(i);
                bNoneDropped = false;
            } else {
                m_nKeptPending += k.source() == 1 ? 1 : 0;
                ++i;
            }
        }
    });
    return bNoneDropped;
}

void GoogleRun::holdPostedBids()
{
    frmConnectGoogle* connector = google();
    if (!connector || !keywords())
        return;
    QStringList posted;
    for (const QString& sKeyword : connector->UpdateKeywords()) {
        const std::shared_ptr<clsKeyword>* k = keywords()->Keywords().find(sKeyword);
        // The bids are compared as amounts rather than as texts. A keyword going from 0.10 to 0.12
        // is held, one still at 0.10 is not and can get a new bid in the next pass.
        if (k && modCommon::ParseAmount((*k)->CurBid()) != modCommon::ParseAmount((*k)->OldBid()))
            posted << sKeyword;
    }
    postedWithoutMarket(posted);
}

QStringList GoogleRun::takeDeleted(const frmConnectGoogle& connector)
{
    // Emptying m_leaving while taking its content makes sure that no later update deletes these
    // keywords again; the local list keeps them alive until the sorting is done.
    const QList<std::shared_ptr<clsKeyword>> leaving = std::exchange(m_leaving, {});
    const QSet<std::pair<QString, QString>>& readBack = connector.readBackGroups();
    QSet<QString> stillThere;
    for (const QString& key : connector.UpdateKeywords())
        stillThere.insert(key.toCaseFolded());
    QList<std::shared_ptr<clsKeyword>> gone;
    QStringList kept;
    const QString engine = keywords() ? keywords()->Engine() : QString();
    for (const std::shared_ptr<clsKeyword>& k : leaving) {
        const std::pair<QString, QString> place{k->WebsiteID().toCaseFolded(), k->ListingId().toCaseFolded()};
        // Both conditions are needed. A missing key proves nothing when the group was not read
        // back, and a group that was read back may still list the keyword. If the list read back
        // holds one of two keywords to delete, that one is kept and the other goes.
        if (readBack.contains(place) && !stillThere.contains(clsKeywords::keyOf(engine, *k).toCaseFolded()))
            gone.append(k);
        else
            kept << k->Keyword();
    }
    // The files are written only when a keyword was really taken out, so a delete that achieved
    // nothing changes neither the grid nor the files.
    if (keywords() && GoogleKeywordRemoval::take(keywords()->Keywords(), gone) > 0) {
        keywordsChanged(true);
        saveKeywords();
    }
    return kept;
}

// The mode comes in as a parameter because the stored one is reset at once. The outcome is
// gathered first (groups not posted, keywords deleted, added or kept), and only then does the
// result code choose the texts, the report and the way the run ends.
void GoogleRun::updateDone(int mode, qint32 lErrorCode, const QString& sErrorDescription)
{
    setUpdateMode(UpdateModeBids); // at every end
    // A connector that refused to start the update holds what an earlier one left.
    const frmConnectGoogle* connector = lErrorCode != ConnectorErrorCode::PrepareFailed ? google() : nullptr;
    if (connector)
        holdPostedBids();
    // Replaced at every end, also by an empty list, so that no text or report names groups of an
    // earlier update.
    m_notPostedGroups = connector ? connector->notPostedGroups() : QList<GoogleGroupNotPosted>();
    m_bNotPostedAfterLookup = false;
    if (!m_notPostedGroups.isEmpty())
        context().setStatus(StatusSink::Description, withNotPosted(QString()));
    // The keywords a delete did not take off the engine stay with their settings; the user is told
    // which and why, once the grid shows them.
    QString deleteKept;
    if (mode == UpdateModeDelete) {
        QStringList kept;
        // A connector that did not run the update (it refused to start, or its dispatcher failed)
        // holds what an earlier one read back.
        if (connector && lErrorCode >= 0 && lErrorCode <= 4) {
            kept = takeDeleted(*connector);
        } else {
            for (const std::shared_ptr<clsKeyword>& k : std::exchange(m_leaving, {}))
                kept << k->Keyword();
        }
        // Why: the ad groups not posted, each with its reason, else what the update said.
        const QString notPosted = notPostedNote(m_notPostedGroups);
        // The groups' own reasons come before the update's description. With code 0 and no such
        // group there is no reason to give, and the brackets are left out.
        const QString why = !notPosted.isEmpty() ? notPosted : lErrorCode == 0 ? QString() : sErrorDescription;
        if (!kept.isEmpty())
            deleteKept = DeleteKept + namesOf(kept) +
                         (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')) + DeleteKeptEnd;
    }
    // This call has to come before the lines below: it sets the counts of unknown and pending
    // keywords that they read. For the other modes the result is true, and the counts are ignored.
    const bool bAdded = mode == UpdateModeAdd ? RemoveUserEnterKeyword() : true;
    const QString addKeywords = QStringLiteral("Add Keywords");
    // Added keywords kept because their post got no answer: what the user is told of the add.
    const bool bKeptUnknown = mode == UpdateModeAdd && m_nKeptUnknown > 0;
    // Added keywords kept pending, as their ad group was not posted: the user is told why.
    const QString pending =
        mode == UpdateModeAdd && m_nKeptPending > 0
            ? AddPending + withNotPosted(lErrorCode == 0 ? QString() : sErrorDescription) + AddPendingEnd
            : QString();
    // Every ad group the add or the delete posted was read back as it was sent.
    const bool bAllKept = m_notPostedGroups.isEmpty();

    if (lErrorCode == 0) {
        keywordsChanged(true);
        if (mode == UpdateModeBids) {
            setUpdateKeywords(connector ? connector->UpdateKeywords() : QStringList());
            // An interactive update is followed by a lookup whatever the account says. A scheduled
            // one looks up only when the account asks for it; its report then waits for
            // updatedLookupEnded, and otherwise goes out right away.
            if (!scheduled() || account()->LookupAfterUpdate()) {
                m_bNotPostedAfterLookup = true;
                setLookupType(LookupAll);
                LookupUpdatedKeywords();
                return;
            }
            // The report is sent before the bids are computed again, so it is built from the
            // keywords as the update left them.
            SendReport(QString());
            if (!refillAndRecompute())
                return;
            endRun();
            return;
        }
        // The box once the grid shows the keywords as they are now.
        refillAfterJob(false, [this, mode, bAdded, bAllKept, addKeywords, pending, deleteKept] {
            // Success of an add needs both that no keyword was dropped and that no group was left
            // unposted. Pending keywords have their own text, which gives the reason, so it comes
            // before the general error. For a delete, an empty deleteKept means that every keyword
            // left.
            if (mode == UpdateModeAdd && !(bAdded && bAllKept) && !pending.isEmpty())
                context().ask(pending, vbInformation, addKeywords);
            else if (mode == UpdateModeDelete && deleteKept.isEmpty())
                context().ask(QStringLiteral("Keywords has been deleted successfully!"), vbInformation, deleteTitle());
            else if (mode == UpdateModeDelete)
                context().ask(deleteKept, vbInformation, deleteTitle());
            else
                context().ask(bAdded && bAllKept ? QStringLiteral("Keywords has been added successfully!")
                                                 : QStringLiteral("Error occurred while adding keywords, some keywords "
                                                                  "might not be added."),
                              vbInformation, addKeywords);
            endRun();
        });
        return;
    }

    if (lErrorCode == 1) {
        // An unanswered post outranks pending keywords here, since the user must first know that
        // the result is uncertain; the plain description is used when neither applies.
        if (mode == UpdateModeAdd) {
            context().ask(bKeptUnknown        ? AddOutcomeUnknown
                          : pending.isEmpty() ? sErrorDescription
                                              : pending,
                          vbInformation, addKeywords);
            endRun();
            return;
        }
        // Emptied so that the report below does not list keywords of an earlier update as changed
        // by this one.
        setUpdateKeywords({});
        if (scheduled()) {
            SendReport(NoKeywordChanged);
            endRun();
            return;
        }
        updateUI();
        context().setStatus(StatusSink::Description, withNotPosted(sErrorDescription));
        if (!deleteKept.isEmpty())
            context().ask(deleteKept, vbInformation, deleteTitle());
        return;
    }

    if (lErrorCode >= 2 && lErrorCode <= 4) {
        setUpdateKeywords({});
        keywordsChanged(true);
        // The scheduled run recomputes its bids before mailing the failure, and when that returns
        // false it leaves without report or end here. The interactive one refills the grid first
        // and then shows at most one box, the kept keywords of a delete coming before the texts of
        // an add.
        if (scheduled()) {
            if (!refillAndRecompute())
                return;
            SendReport(UpdateFailed);
            endRun();
            return;
        }
        refillAfterJob(false, [this, mode, bAdded, bKeptUnknown, addKeywords, sErrorDescription, pending, deleteKept] {
            context().setStatus(StatusSink::Description, withNotPosted(sErrorDescription));
            if (!deleteKept.isEmpty())
                context().ask(deleteKept, vbInformation, deleteTitle());
            else if (bKeptUnknown)
                context().ask(AddOutcomeUnknown, vbInformation, addKeywords);
            else if (!pending.isEmpty() && bAdded)
                context().ask(pending, vbInformation, addKeywords);
            else if (mode == UpdateModeAdd && !bAdded)
                context().ask(QStringLiteral("Error: ") + sErrorDescription +
                                  QStringLiteral(". Some keywords can not be added."),
                              vbInformation, addKeywords);
        });
        return;
    }

    // Any other code (the connector's dispatcher failed, or it refused to start): the run ends here.
    if (!deleteKept.isEmpty())
        context().ask(deleteKept, vbInformation, deleteTitle());
    endRun();
}

// --- Report ---

void GoogleRun::SendReport(const QString& sMsg)
{
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_SendReport error: "), [&] {
        clsAccount* oAccount = account();
        // An account that wants no report leaves here, so callers can call this at the end of a
        // run without testing the setting themselves.
        if (!oAccount || !oAccount->SentReport() || !keywords())
            return;
        const GoogleRunReport report(oAccount, keywords()->Keywords(), accountState().campaigns.get(), updateKeywords(),
                                     m_notPostedGroups);
        // The body stays empty for a format that is neither of the two below, and an empty body is
        // not mailed. Errors while building it end in the log through the trap, so the caller
        // still reaches its endRun.
        QString body;
        if (oAccount->ReportFormat() == clsAccount::PlainText)
            body = report.EmailTextReport(sMsg);
        else if (oAccount->ReportFormat() == clsAccount::HTML)
            body = report.EmailHTMLReport(sMsg);
        if (!body.isEmpty())
            SentEmail(body);
    });
}

void GoogleRun::SentEmail(const QString& sMsg)
{
    if (account())
        RunReport::SentEmail(*account(), sMsg, QStringLiteral("frmAutoBidGoogle_SentEmail error: "), false);
}
