/*
 * Sends ad groups' keyword lists to the engine and checks by reading back that it kept them. A run
 * logs in, refreshes the campaigns' budgets and costs where needed, and gathers the owner's
 * keywords in m_groups. Then the chosen ad group, or each in turn, passes through postGroup, which
 * decides whether it may go, fetches its edit form, posts and compares. The read-back goes through
 * GetGroupKeywords, which hands its rows to MergeUpdatedKeyword, and their keys collect in
 * m_UpdateKeywords. The steps share m_postProblem, the reason a group did not go through, which
 * noteGroupPost files with the outcome.
 */
#include "frmConnectGoogle.h"

#include "clsKeywords.h"

#include "Clock.h"
#include "EngineName.h"
#include "modCommon.h"

// The update run: each ad group's complete keyword list posted through its edit-keywords form and
// the reply read back into the owner's keywords.

namespace {

const QString& allGroups()
{
    // The leading space is part of the value: sameText ignores case but not spaces, so " all"
    // selects every ad group while "ALL" would be looked up as the name of one.
    static const QString all = QStringLiteral(" ALL");
    return all;
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// A std::exception thrown anywhere in the run ends here as a logged UpdateFailed result, so the
// caller gets a ConnectorResult for it as for any other failure.
QCoro::Task<ConnectorResult> frmConnectGoogle::UpdateBids()
{
    try {
        const ConnectorResult result = co_await updateRun();
        m_groups = GoogleKeywordGroups(); // the keywords are the owner's again
        co_return result;
    } catch (const std::exception& e) {
        modCommon::WriteErrorLog(QStringLiteral("frmGoogle_UpdateBids error:  ") + QString::fromLocal8Bit(e.what()));
        co_return ConnectorResult{ConnectorErrorCode::UpdateFailed, profile().updateFailedText};
    }
}

QCoro::Task<ConnectorResult> frmConnectGoogle::updateRun()
{
    modCommon::WriteErrorLog(stamped(QStringLiteral("frmGoogle_UpdateBids start ...")));
    emit State(QStringLiteral("Please wait while updating campaign to the server ...."), notChange(),
               QStringLiteral("12"));
    // What these hold belongs to one run. Above all m_UpdateKeywords must start empty, since its
    // being empty at the end is what tells updateRun that no keyword was read back.
    m_UpdateKeywords.clear();
    m_notPostedGroups.clear();
    m_readBackGroups.clear();
    m_sessionEnded = false;
    bool result = false;
    if (m_AllCampaigns) {
        // The login's page is handed on: campaignList takes it as the campaign list without a
        // request when it is not empty and the last address is already the list's.
        QString page;
        const bool loggedIn = co_await LogIn(page);
        if (!loggedIn)
            co_return ConnectorResult{1, QStringLiteral("Login Failed")};
        // The flag counts for one run and is cleared at once. With it set no campaign list is
        // requested, and the read-back judges budgets by the figures already held.
        if (m_GetBidBeforeUpdate) {
            m_GetBidBeforeUpdate = false;
        } else {
            // The period is filled in as the read fills it, so the page asked for is one the engine serves.
            const QString label = QStringLiteral("frmGoogle_UpdateBids: ");
            // This must come before campaignList: when the shown period is not today's, it loads
            // today's list into the same page and clears it afterwards, which makes campaignList
            // ask for the shown period's list anew.
            co_await readDayCosts(page, label);
            bool asked = false;
            const bool listed = co_await campaignList(page, &asked);
            if (!listed) {
                campaignListLost(label);
                co_return ConnectorResult{1, QStringLiteral("Get Campaign failed")};
            }
            // This writes straight into the owner's campaigns, unlike a read run. A campaign
            // already held gets a new id, budget and cost and keeps its ad groups;
            // GetGroupKeywordByPage later needs those figures to choose between "Success" and
            // "Over Budget".
            GetCampaignCol(page, m_AllCampaigns->Campaigns());
        }
        m_groups = GoogleKeywordGroups(updateKeywords(), EngineName(), m_leaving);
        m_groups.setDecimalComma(EngineName::usesDecimalComma(EngineName()));
        m_groups.setBids(m_bidsPosted);
        // The engine's minimum bid (0.05 when the engine data file gives none).
        const std::optional<qint64> minimum = GoogleKeywordGroups::centsOf(engineKey(QStringLiteral("MinBid")));
        m_groups.setMinimumBid(minimum.value_or(5));
        // A choice made by its parts wins over the text in m_CampaignGroup, which is consulted
        // only when there is no such choice.
        const bool all = m_campaignGroupChoice ? m_campaignGroupChoice->bAll : sameText(m_CampaignGroup, allGroups());
        if (all)
            result = co_await UpdateAllGroup();
        else
            result = co_await UpdateSelectedGroup();
    }
    modCommon::WriteErrorLog(stamped(QStringLiteral("frmGoogle_UpdateBids completed at ")));
    // This is tested before the result and before a cancel, so a run in which no post brought back
    // a known keyword ends with code 1, even if posts were sent and failed.
    if (m_UpdateKeywords.isEmpty())
        co_return ConnectorResult{1, QStringLiteral("No keyword to be updated")};
    // A cancel has two codes: 2 when at least one ad group was posted and read back as sent, 3
    // further down when none was. Only a run with such a group renews the login stamp.
    if (result && Cancelled()) {
        stampLogin();
        co_return ConnectorResult{2, ConnectorErrorCode::cancelledText()};
    }
    if (result) {
        stampLogin();
        emit State(QStringLiteral("Update successfully"), QStringLiteral("0"), notChange());
        co_return ConnectorResult();
    }
    if (Cancelled())
        co_return ConnectorResult{3, ConnectorErrorCode::cancelledText()};
    // Reached when keywords were read back but no ad group counts as posted, for example when the
    // engine changed a bid in the only list sent.
    CancelConnect();
    co_return ConnectorResult{4, QStringLiteral("Error occured while updating campaign")};
}

// Takes one ad group from the decision to the outcome. The checks that need no request come first,
// so a group with nothing to send, or one that may not be sent, costs the engine no page.
QCoro::Task<frmConnectGoogle::GroupPost> frmConnectGoogle::postGroup(clsCampaign& campaign, GoogleAdGroup& group,
                                                                     bool bAll)
{
    // Cleared for each ad group because noteGroupPost stores this text with the outcome; otherwise
    // the reason of an earlier group could be filed under this one.
    m_postProblem.clear();
    const QString label = bAll ? QStringLiteral("frmConnectGoogle_UpdateAllGroup: ")
                               : QStringLiteral("frmConnectGoogle_UpdateSelectedGroup: ");
    const GoogleKeywordGroups::Choice choice = m_groups.choose(campaign, group, &m_postProblem);
    if (choice == GoogleKeywordGroups::Choice::Nothing)
        co_return GroupPost::Nothing;
    if (choice == GoogleKeywordGroups::Choice::HeldBack)
        co_return GroupPost::HeldBack;
    if (choice == GoogleKeywordGroups::Choice::NotWhole) {
        // A post would delete the keywords not seen.
        logError(label, QStringLiteral("the ad group ") + campaign.name() + QStringLiteral(" -- ") + group.sName +
                            QStringLiteral(" is not posted: ") + m_postProblem);
        co_return GroupPost::Held;
    }
    const QString bulk = m_groups.bulkText(campaign, group);
    // The bids are noted before the post because the read-back overwrites the bids of these same
    // keyword objects. notKept can then set the bid sent against the bid the engine shows.
    SentLines sent;
    for (clsKeyword* keyword : m_groups.of(campaign.name(), group.sName))
        sent.append({keyword, m_groups.lineBid(*keyword)});
    GroupPost outcome = GroupPost::Nothing;
    const std::optional<GroupForm> form = co_await groupForm(campaign, group, bulk, label, &outcome);
    if (!form)
        co_return outcome;
    const GroupPost posted = co_await sendGroupList(campaign, group, *form, sent, bAll);
    co_return posted;
}

// Fetches the edit page and turns its form into an address and a body ready to post. Each return
// without a form sets both the outcome and m_postProblem, so postGroup can pass the outcome on as
// it is.
QCoro::Task<std::optional<frmConnectGoogle::GroupForm>>
frmConnectGoogle::groupForm(const clsCampaign& campaign, const GoogleAdGroup& group, const QString& sBulk,
                            const QString& sLabel, GroupPost* outcome)
{
    m_stepLabel = QStringLiteral("Get Page ...");
    const QString url = groupAddress(QStringLiteral("UpdateURL"), campaign, group);
    QString page;
    QStringList headers;
    co_await GetPage(page, &headers, url);
    if (page.isEmpty()) {
        m_postProblem = QStringLiteral("its edit page could not be read");
        *outcome = GroupPost::NoPage;
        co_return std::nullopt;
    }
    QString action;
    std::optional<FieldCollection> form = scraper().GetFormFields(
        page, action, engineKey(QStringLiteral("UpdateFormStart")), engineKey(QStringLiteral("UpdateFormEnd")));
    m_stepLabel = QStringLiteral("GetFormFields ...") + action;
    if (!form || action.isEmpty()) {
        m_postProblem = QStringLiteral("its edit page holds no form to post");
        // A login page in place of the form means the session is over, not that the form has
        // changed. sessionEnded clears the login stamp, so the next run logs in again.
        if (m_pages.isLoginPage(page)) {
            sessionEnded();
            m_postProblem = QStringLiteral("the session has ended");
            logError(sLabel, QStringLiteral("the session has ended: the edit page of ") + campaign.name() +
                                 QStringLiteral(" -- ") + group.sName +
                                 QStringLiteral(" is the login page; the changes stay for the next update"));
        }
        *outcome = GroupPost::NoForm;
        co_return std::nullopt;
    }
    page.clear();
    // The action made absolute against the edit page: a second attempt goes to the same address
    // (against the address of the first post, a relative action would lead elsewhere).
    action = scraper().FormatURL(action, HttpAutoBid.URL());
    // The address is checked before the body is built, so a form leading to another site gets no
    // keywords. This is the one early return here that marks the group's keywords as failed.
    if (!mayFollowLink(action, sLabel)) {
        MarkGroupKeywordsFailed(campaign, group);
        m_postProblem = QStringLiteral("its edit form posts to another site");
        *outcome = GroupPost::Failed;
        co_return std::nullopt;
    }

    m_stepLabel = QStringLiteral("CreatePostStringFromCollection ...");
    FieldCollection& fields = *form;
    const QString keywords = QStringLiteral("keywords");
    clsField keywordsField;
    keywordsField.sFieldName = keywords;
    fields.Add(keywordsField, keywords);
    // A form sends a button's name only when that button was pressed, so leaving these two in
    // would ask the engine to recalculate or cancel instead of saving. If either is absent the
    // form is not the expected one, and UpdateAllGroup ends its walk on that outcome.
    for (const QString& button : {QStringLiteral("recalculate"), QStringLiteral("cancel")}) {
        if (!fields.Exists(button)) {
            m_formProblem = QStringLiteral("the edit-keywords form has no field ") + button;
            m_postProblem = m_formProblem;
            *outcome = GroupPost::FormError;
            co_return std::nullopt;
        }
        fields.Remove(button);
    }
    // The bulk text goes as the value of "keywords", form-encoded once as the page's bytes.
    co_return GroupForm{action, scraper().CreatePostStringFromCollection(fields, keywords, sBulk)};
}

// Posts the list at most twice, with the same address and body, and stops at the first reply that
// reads back whole with at least one row. That reply decides between Posted and NotKept; an
// unanswered last attempt goes to readBackUnanswered, and anything else is Failed.
QCoro::Task<frmConnectGoogle::GroupPost> frmConnectGoogle::sendGroupList(clsCampaign& campaign, GoogleAdGroup& group,
                                                                         const GroupForm& form, const SentLines& sent,
                                                                         bool bAll)
{
    const QString action = form.action;
    const QString body = form.body;

    // The last attempt got no answer at all (a time-out, a lost connection, a stop): the engine may
    // have taken the list.
    bool lost = false;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        m_stepLabel = QStringLiteral("PostToServer ...");
        const QString reply = co_await PostToServer(action, body);
        int count = 0;
        bool whole = false;
        // Marks where this attempt's keys begin. With 40 keys held and 12 merged from the reply,
        // entries 40 to 51 are this attempt's, and resizing back to 40 forgets them.
        const qsizetype readBefore = m_UpdateKeywords.size();
        m_readBackWithoutBids = false;
        if (!reply.isEmpty()) {
            m_stepLabel = QStringLiteral("GetGroupKeywords ...");
            startPageWalk();
            whole = co_await GetGroupKeywords(reply, campaign, group, true, &count);
        }
        // Both conditions are needed: a reply with a whole but empty keyword table proves nothing
        // about the list sent, and rows without the last page prove only a part of it.
        if (count > 0 && whole) {
            m_postProblem = notKept(sent, readBefore, count, group);
            co_return m_postProblem.isEmpty() ? GroupPost::Posted : GroupPost::NotKept;
        }
        if (count > 0) {
            // The read-back stopped before its last page: the keywords it did not re-read are no
            // success (the group keeps its changed flag); the others carry what the engine showed.
            const QSet<QString> reread(m_UpdateKeywords.cbegin() + readBefore, m_UpdateKeywords.cend());
            for (clsKeyword* keyword : m_groups.of(campaign.name(), group.sName)) {
                if (!reread.contains(clsKeywords::keyOf(EngineName(), *keyword)))
                    keyword->setUpdateNumber(QStringLiteral("Failed"));
            }
            // After the second attempt the keys stay, as no later attempt reads those keywords
            // again, and updateRun then counts them as read back.
            if (attempt < 2)
                m_UpdateKeywords.resize(readBefore); // read again by the next attempt
        } else {
            MarkGroupKeywordsFailed(campaign, group);
        }
        const bool answered = !reply.isEmpty();
        const HttpClient::ErrorCode error = HttpAutoBid.LastError();
        // Set anew by each attempt, so only the last one counts: a time-out followed by an
        // answered second post leaves this false. With no reply, an error code other than these
        // three counts as a plain failure unless the run was cancelled.
        lost = !answered && (Cancelled() || error == HttpClient::ErrorTransfer || error == HttpClient::ErrorTimeout ||
                             error == HttpClient::ErrorAborted);
        if (bAll) {
            m_stepLabel = answered ? QStringLiteral("UpdateKeywordsStatusFalse 1 ...")
                                   : QStringLiteral("UpdateKeywordsStatusFalse 2 ...");
            if (answered)
                logError(QStringLiteral("UpdateAllGroup: UpdateKeywordsStatusFalse 1 - "), reply);
            else
                modCommon::WriteErrorLog(QStringLiteral("UpdateAllGroup: UpdateKeywordsStatusFalse 2  - "));
        } else if (answered) {
            logError(QStringLiteral("UpdateSelectGroup Fail 1: "), reply);
        } else {
            modCommon::WriteErrorLog(QStringLiteral("UpdateSelectGroup Fail 2: "));
        }
        if (attempt == 2)
            break;
        modCommon::WriteErrorLog(answered ? QStringLiteral("Try again 1...") : QStringLiteral("Try again 2..."));
        // The wait stands between the two attempts only; the second one has already left the loop
        // above.
        co_await pause(20);
    }
    if (lost) {
        // The list went out and no answer came back: the engine may have taken it.
        const GroupPost outcome = co_await readBackUnanswered(campaign, group, sent);
        co_return outcome;
    }
    m_postProblem = QStringLiteral("its post was not read back");
    co_return GroupPost::Failed;
}

// Compares a whole read-back with the lines sent and returns an empty text when the engine kept
// them all. For 10 lines sent and 12 rows read, of which 9 match, it reports one keyword as not on
// the engine and 12 - 9 = 3 as still there though not sent.
QString frmConnectGoogle::notKept(const SentLines& sent, qsizetype nReadBefore, int nRows, GoogleAdGroup& group)
{
    const QSet<QString> reread(m_UpdateKeywords.cbegin() + nReadBefore, m_UpdateKeywords.cend());
    QStringList lost;
    int found = 0;
    for (const auto& [keyword, bid] : sent) {
        QString what;
        const bool there = reread.contains(clsKeywords::keyOf(EngineName(), *keyword));
        found += there ? 1 : 0;
        if (!there) {
            // Amounts are compared in cents, not as text. A line without a bid is not compared,
            // nor is any when a page of the read-back had no bid column. A current bid that gives
            // no amount counts as different.
            what = QStringLiteral(" is not on the engine");
        } else if (bid && !m_readBackWithoutBids && GoogleKeywordGroups::centsOf(keyword->CurBid()) != bid) {
            what = QStringLiteral(" holds ") + modCommon::logExcerpt(keyword->CurBid()) +
                   QStringLiteral(" in place of ") +
                   GoogleKeywordGroups::wireAmount(*bid, EngineName::usesDecimalComma(EngineName()));
        } else {
            continue;
        }
        keyword->setUpdateNumber(QStringLiteral("Failed"));
        lost << QLatin1Char('"') + modCommon::logExcerpt(keyword->Keyword()) + QLatin1Char('"') + what;
    }
    // A row the list did not hold (a keyword deleted here) is still there.
    if (nRows > found)
        lost << QString::number(nRows - found) + QStringLiteral(" keyword(s) not sent are still on the engine");
    // The group's changed flag matters here because GetGroupKeywords has just cleared it after the
    // whole read-back; a list that was not kept has to set it again.
    if (lost.isEmpty())
        return QString();
    // The engine did not keep the list as sent: the next update sends it again.
    group.bChanged = true;
    return QStringLiteral("the engine did not keep its list: ") + lost.join(QStringLiteral(", "));
}

// Settles a post without an answer by reading the ad group's keyword page instead of posting
// again. A whole read is judged by notKept like an ordinary reply. If there is none, the group is
// held back.
QCoro::Task<frmConnectGoogle::GroupPost>
frmConnectGoogle::readBackUnanswered(clsCampaign& campaign, GoogleAdGroup& group, const SentLines& sent)
{
    int count = 0;
    bool whole = false;
    const qsizetype readBefore = m_UpdateKeywords.size();
    m_readBackWithoutBids = false;
    // A cancelled run sends no further request; count stays 0 and whole stays false, which leads
    // straight to holding the group.
    if (!Cancelled()) {
        m_stepLabel = QStringLiteral("GetGroupKeywords ...");
        const QString url = groupAddress(QStringLiteral("GroupURL"), campaign, group);
        QString page;
        QStringList headers;
        co_await GetPage(page, &headers, url);
        startPageWalk();
        whole = co_await GetGroupKeywords(page, campaign, group, true, &count);
    }
    if (whole && count > 0) {
        m_postProblem = notKept(sent, readBefore, count, group);
        co_return m_postProblem.isEmpty() ? GroupPost::Posted : GroupPost::NotKept;
    }
    // Keys from a partial read are dropped, since the outcome is reported as unknown. The hold is
    // lifted by a read run, where readKeywordPages sets bHeld to false once it has read the ad
    // group whole.
    m_UpdateKeywords.resize(readBefore);
    group.bHeld = true;
    m_postProblem = QStringLiteral("no answer came back to its post, so what the engine took is not known: it is "
                                   "posted again only after a read has shown what the engine holds");
    logError(QStringLiteral("frmConnectGoogle_UpdateBids: "), QStringLiteral("the ad group ") + campaign.name() +
                                                                  QStringLiteral(" -- ") + group.sName +
                                                                  QStringLiteral(": ") + m_postProblem);
    co_return GroupPost::Unknown;
}

QString frmConnectGoogle::groupAddress(const QString& sKey, const clsCampaign& campaign, const GoogleAdGroup& group)
{
    QString url = engineKey(sKey);
    url.replace(QLatin1String("%s"), idInURL(campaign.ID()), Qt::CaseInsensitive);
    url.replace(QLatin1String("%g"), idInURL(group.sId), Qt::CaseInsensitive);
    return url;
}

// Succeeds only when the engine kept the list exactly. NotKept returns false too, though its
// keywords were read back, so updateRun reports it as an error and not as "No keyword to be
// updated".
QCoro::Task<bool> frmConnectGoogle::UpdateSelectedGroup()
{
    emit State(notChange(), notChange(), QStringLiteral("9"));
    // The ad group as its owner chose it, its two names apart; a target given as text is split at
    // its " -- ".
    QString campaignName = m_campaignGroupChoice ? m_campaignGroupChoice->sCampaign : QString();
    QString groupName = m_campaignGroupChoice ? m_campaignGroupChoice->sGroup : QString();
    if (!m_campaignGroupChoice)
        modCommon::GetSeparateCampGrp(m_CampaignGroup, campaignName, groupName);
    if (campaignName.isEmpty() && groupName.isEmpty())
        co_return false;
    clsCampaign* campaign = m_AllCampaigns->Campaigns().find(campaignName);
    GoogleAdGroup* group = campaign ? campaign->Groups().find(groupName) : nullptr;
    if (!group) {
        logError(QStringLiteral("frmConnectGoogle_UpdateSelectedGroup: "),
                 QStringLiteral("the account holds no ad group ") + m_CampaignGroup);
        co_return false;
    }
    const GroupPost posted = co_await postGroup(*campaign, *group, false);
    noteGroupPost(*campaign, *group, posted);
    if (posted == GroupPost::FormError)
        logError(QStringLiteral("frmConnectGoogle_UpdateSelectedGroup: "), m_formProblem);
    else if (posted == GroupPost::NotKept)
        logError(QStringLiteral("frmConnectGoogle_UpdateSelectedGroup: "),
                 m_CampaignGroup + QStringLiteral(": ") + m_postProblem);
    co_return posted == GroupPost::Posted;
}

// One ad group posted and kept is enough for true: with 1 of 5 posted and 4 failed the run still
// reports success, and the 4 are found in m_notPostedGroups with their reasons.
QCoro::Task<bool> frmConnectGoogle::UpdateAllGroup()
{
    m_stepLabel = QStringLiteral("start Campaigns ...");
    modCommon::WriteErrorLog(QStringLiteral("Start update all group ...") + m_AllCampaigns->AccountName());
    CampaignCollection& campaigns = m_AllCampaigns->Campaigns();
    const int n = campaigns.Count();
    // The first estimate allows 4 steps for each of 5 ad groups per campaign, and the loop
    // corrects it by the real number. Two campaigns start at 46; with 3 and 8 groups it goes to 38
    // and then 50, which is 4 * 11 + 6.
    qint64 maximum = 20 * qint64(n) + 6;
    emit State(notChange(), notChange(), progressText(maximum));
    int posted = 0;
    for (int i = 1; i <= n; ++i) {
        clsCampaign& campaign = campaigns.at(i);
        m_stepLabel = QStringLiteral("updating campaing ...") + campaign.name();
        maximum += 4 * (qint64(campaign.Groups().Count()) - 5);
        emit State(QStringLiteral("Updating campaign: ") + QString::number(i) + QStringLiteral(" of ") +
                       QString::number(n) + QStringLiteral(" campaign(s) ...."),
                   notChange(), progressText(maximum));
        AdGroupCollection& groups = campaign.Groups();
        for (int j = 1; j <= groups.Count(); ++j) {
            GoogleAdGroup& group = groups.at(j);
            m_stepLabel = QStringLiteral("updating group ...");
            const GroupPost outcome = co_await postGroup(campaign, group, true);
            noteGroupPost(campaign, group, outcome);
            // A case that continues skips the pause below, and one that breaks goes through it.
            // The first three outcomes asked nothing of the engine, so there is nothing to pace;
            // NoPage did ask, and makes its own pause.
            switch (outcome) {
            case GroupPost::Nothing:
            case GroupPost::Held:
            case GroupPost::HeldBack:
                continue;
            case GroupPost::NoPage:
                co_await pause(20);
                if (Cancelled())
                    co_return posted > 0;
                continue;
            // This ends the walk over all campaigns, not just this ad group. Groups posted before
            // it still count towards the result.
            case GroupPost::FormError:
                logError(QStringLiteral("frmConnectGoogle_UpdateAllGroup: "),
                         m_formProblem + QStringLiteral(" - ") + m_stepLabel);
                co_return posted > 0;
            case GroupPost::NoForm:
                CancelConnect();
                break;
            case GroupPost::Posted:
                ++posted;
                break;
            case GroupPost::NotKept:
                logError(QStringLiteral("frmConnectGoogle_UpdateAllGroup: "),
                         campaign.name() + QStringLiteral(" -- ") + group.sName + QStringLiteral(": ") + m_postProblem);
                break;
            case GroupPost::Failed:
            case GroupPost::Unknown:
                break;
            }
            // Checked before the pause so that a cancelled run does not wait it out, and again
            // after it because the cancel may come during the wait.
            if (Cancelled())
                co_return posted > 0;
            co_await pause(20);
            if (Cancelled())
                co_return posted > 0;
        }
    }
    co_return posted > 0;
}

// NotKept enters both lists: the group was read back, yet its list did not go through. Nothing
// enters neither. The read-back names are case-folded for comparing, while the other list keeps
// them as spelled, along with the reason and whether the engine's state is unknown.
void frmConnectGoogle::noteGroupPost(const clsCampaign& campaign, const GoogleAdGroup& group, GroupPost outcome)
{
    if (outcome == GroupPost::Posted || outcome == GroupPost::NotKept)
        m_readBackGroups.insert({campaign.name().toCaseFolded(), group.sName.toCaseFolded()});
    if (outcome != GroupPost::Nothing && outcome != GroupPost::Posted)
        m_notPostedGroups.append({campaign.name(), group.sName, m_postProblem, outcome == GroupPost::Unknown});
}

// Marks the whole group, which fits when no row came back; after a partial read-back sendGroupList
// marks only the keywords that were not re-read.
void frmConnectGoogle::MarkGroupKeywordsFailed(const clsCampaign& campaign, const GoogleAdGroup& group)
{
    m_groups.setStatus(campaign, group, QStringLiteral("Failed"));
}

// Copies one row of a read-back onto the owner's keyword with the same key. The held object is
// changed in place, so the pointers in SentLines see the new values when notKept compares them.
void frmConnectGoogle::MergeUpdatedKeyword(const clsKeyword& read)
{
    const QString key = clsKeywords::keyOf(EngineName(), read);
    std::shared_ptr<clsKeyword>* held = updateKeywords().find(key);
    if (read.Keyword().isEmpty() || !held || !*held)
        return; // a row the owner does not know is not added
    clsKeyword& k = **held;
    // An add or a delete sent the bid the engine held: a keyword's own pending bid stays for the
    // next update of the bids (a keyword added went at its own).
    if (m_bidsPosted == GoogleKeywordGroups::Bids::New || k.source() == 1)
        k.setNewBid(read.NewBid());
    // The old bid has to be taken before the current one is overwritten in the next step, or the
    // bid held until now would be lost.
    k.setOldBid(k.CurBid());
    k.setCurBid(read.CurBid());
    k.setURL(read.URL());
    k.setFirstBid(read.FirstBid());
    k.setSecondBid(read.SecondBid());
    k.setThirdBid(read.ThirdBid());
    k.setFourthBid(read.FourthBid());
    k.setFifthBid(read.FifthBid());
    // Despite its name this field carries the status text that GetGroupKeywordByPage chose,
    // "Success" or "Over Budget"; notKept may replace it with "Failed" afterwards.
    k.setUpdateNumber(read.UpdateNumber());
    // The row read carries source 2, so this must stay below the test for source 1 above, which
    // would otherwise no longer recognise a keyword that had just been added.
    k.setsource(read.source());
    k.setCount(read.Count());
    k.setConvRate(read.ConvRate());
    k.setCostConv(read.CostConv());
    // Recorded only for a row that matched a keyword of the owner; a row skipped above counts in
    // the page's rows but not here, which is how notKept notices keywords that were not sent.
    m_UpdateKeywords << key;
}
