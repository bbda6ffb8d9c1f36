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
    static const QString all = QStringLiteral(" ALL");
    return all;
}

bool sameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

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
    m_UpdateKeywords.clear();
    m_notPostedGroups.clear();
    m_sessionEnded = false;
    bool result = false;
    if (m_AllCampaigns) {
        QString page;
        const bool loggedIn = co_await LogIn(page);
        if (!loggedIn)
            co_return ConnectorResult{1, QStringLiteral("Login Failed")};
        if (m_GetBidBeforeUpdate) {
            m_GetBidBeforeUpdate = false;
        } else {
            // The period is filled in as the read fills it, so the page asked for is one the engine serves.
            bool asked = false;
            const bool listed = co_await campaignList(page, &asked);
            if (!listed) {
                campaignListLost(QStringLiteral("frmGoogle_UpdateBids: "));
                co_return ConnectorResult{1, QStringLiteral("Get Campaign failed")};
            }
            GetCampaignCol(page, m_AllCampaigns->Campaigns());
        }
        m_groups = GoogleKeywordGroups(updateKeywords(), EngineName());
        m_groups.setDecimalComma(EngineName::usesDecimalComma(EngineName()));
        if (sameText(m_CampaignGroup, allGroups()))
            result = co_await UpdateAllGroup();
        else
            result = co_await UpdateSelectedGroup();
    }
    modCommon::WriteErrorLog(stamped(QStringLiteral("frmGoogle_UpdateBids completed at ")));
    if (m_UpdateKeywords.isEmpty())
        co_return ConnectorResult{1, QStringLiteral("No keyword to be updated")};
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
    CancelConnect();
    co_return ConnectorResult{4, QStringLiteral("Error occured while updating campaign")};
}

QCoro::Task<frmConnectGoogle::GroupPost> frmConnectGoogle::postGroup(clsCampaign& campaign, clsField& group, bool bAll)
{
    const QString bulk = CreateUpdatePostString(campaign, group);
    if (bulk.isEmpty())
        co_return GroupPost::Nothing;
    if (modCommon::truthValue(group.sFieldValue5).value_or(false)) {
        // Its last read did not show every keyword page: a post would delete the keywords not seen.
        logError(bAll ? QStringLiteral("frmConnectGoogle_UpdateAllGroup: ")
                      : QStringLiteral("frmConnectGoogle_UpdateSelectedGroup: "),
                 QStringLiteral("the ad group ") + campaign.name() + QStringLiteral(" -- ") + group.sFieldName +
                     QStringLiteral(" is not posted: its last read did not show all its keyword pages"));
        m_groups.setStatus(campaign, group, QStringLiteral("Not posted"));
        co_return GroupPost::Held;
    }
    m_stepLabel = QStringLiteral("Get Page ...");
    QString url = engineKey(QStringLiteral("UpdateURL"));
    url.replace(QLatin1String("%s"), idInURL(campaign.ID()), Qt::CaseInsensitive);
    url.replace(QLatin1String("%g"), idInURL(group.sFieldValue), Qt::CaseInsensitive);
    QString page;
    QStringList headers;
    co_await GetPage(page, &headers, url);
    if (page.isEmpty())
        co_return GroupPost::NoPage;
    QString action;
    std::optional<FieldCollection> form = scraper().GetFormFields(
        page, action, engineKey(QStringLiteral("UpdateFormStart")), engineKey(QStringLiteral("UpdateFormEnd")));
    m_stepLabel = QStringLiteral("GetFormFields ...") + action;
    if (!form || action.isEmpty()) {
        if (isLoginPage(page)) {
            sessionEnded();
            logError(bAll ? QStringLiteral("frmConnectGoogle_UpdateAllGroup: ")
                          : QStringLiteral("frmConnectGoogle_UpdateSelectedGroup: "),
                     QStringLiteral("the session has ended: the edit page of ") + campaign.name() +
                         QStringLiteral(" -- ") + group.sFieldName +
                         QStringLiteral(" is the login page; the changes stay for the next update"));
        }
        co_return GroupPost::NoForm;
    }
    page.clear();
    // The action made absolute against the edit page: a second attempt goes to the same address
    // (against the address of the first post, a relative action would lead elsewhere).
    action = scraper().FormatURL(action, HttpAutoBid.URL());
    if (!mayFollowLink(action, bAll ? QStringLiteral("frmConnectGoogle_UpdateAllGroup: ")
                                    : QStringLiteral("frmConnectGoogle_UpdateSelectedGroup: "))) {
        MarkGroupKeywordsFailed(campaign, group);
        co_return GroupPost::Failed;
    }

    m_stepLabel = QStringLiteral("CreatePostStringFromCollection ...");
    FieldCollection& fields = *form;
    const QString keywords = QStringLiteral("keywords");
    clsField keywordsField;
    keywordsField.sFieldName = keywords;
    fields.Add(keywordsField, keywords);
    for (const QString& button : {QStringLiteral("recalculate"), QStringLiteral("cancel")}) {
        if (!fields.Exists(button)) {
            m_formProblem = QStringLiteral("the edit-keywords form has no field ") + button;
            co_return GroupPost::FormError;
        }
        fields.Remove(button);
    }
    // The bulk text goes as the value of "keywords", form-encoded once as the page's bytes.
    const QString body = scraper().CreatePostStringFromCollection(fields, keywords, bulk);

    for (int attempt = 1; attempt <= 2; ++attempt) {
        m_stepLabel = QStringLiteral("PostToServer ...");
        const QString reply = co_await PostToServer(action, body);
        int count = 0;
        bool whole = false;
        const qsizetype readBefore = m_UpdateKeywords.size();
        if (!reply.isEmpty()) {
            m_stepLabel = QStringLiteral("GetGroupKeywords ...");
            startPageWalk();
            whole = co_await GetGroupKeywords(reply, campaign, group, true, &count);
        }
        if (count > 0 && whole)
            co_return GroupPost::Posted;
        if (count > 0) {
            // The read-back stopped before its last page: the keywords it did not re-read are no
            // success (the group keeps its changed flag); the others carry what the engine showed.
            const QSet<QString> reread(m_UpdateKeywords.cbegin() + readBefore, m_UpdateKeywords.cend());
            for (clsKeyword* keyword : m_groups.of(campaign.name(), group.sFieldName)) {
                if (!reread.contains(clsKeywords::keyOf(EngineName(), *keyword)))
                    keyword->setUpdateNumber(QStringLiteral("Failed"));
            }
            if (attempt < 2)
                m_UpdateKeywords.resize(readBefore); // read again by the next attempt
        } else {
            MarkGroupKeywordsFailed(campaign, group);
        }
        const bool answered = !reply.isEmpty();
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
        co_await pause(20);
    }
    co_return GroupPost::Failed;
}

QCoro::Task<bool> frmConnectGoogle::UpdateSelectedGroup()
{
    emit State(notChange(), notChange(), QStringLiteral("9"));
    QString campaignName;
    QString groupName;
    modCommon::GetSeparateCampGrp(m_CampaignGroup, campaignName, groupName);
    if (campaignName.isEmpty() && groupName.isEmpty())
        co_return false;
    clsCampaign* campaign = m_AllCampaigns->Campaigns().find(campaignName);
    clsField* group = campaign ? campaign->Groups().find(groupName) : nullptr;
    if (!group) {
        logError(QStringLiteral("frmConnectGoogle_UpdateSelectedGroup: "),
                 QStringLiteral("the account holds no ad group ") + m_CampaignGroup);
        co_return false;
    }
    const GroupPost posted = co_await postGroup(*campaign, *group, false);
    noteGroupPost(*campaign, *group, posted);
    if (posted == GroupPost::FormError)
        logError(QStringLiteral("frmConnectGoogle_UpdateSelectedGroup: "), m_formProblem);
    co_return posted == GroupPost::Posted;
}

QCoro::Task<bool> frmConnectGoogle::UpdateAllGroup()
{
    m_stepLabel = QStringLiteral("start Campaigns ...");
    modCommon::WriteErrorLog(QStringLiteral("Start update all group ...") + m_AllCampaigns->AccountName());
    CampaignCollection& campaigns = m_AllCampaigns->Campaigns();
    const int n = campaigns.Count();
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
        FieldCollection& groups = campaign.Groups();
        for (int j = 1; j <= groups.Count(); ++j) {
            clsField& group = groups.at(j);
            m_stepLabel = QStringLiteral("updating group ...") + group.sBidName;
            const GroupPost outcome = co_await postGroup(campaign, group, true);
            noteGroupPost(campaign, group, outcome);
            switch (outcome) {
            case GroupPost::Nothing:
            case GroupPost::Held:
                continue;
            case GroupPost::NoPage:
                co_await pause(20);
                if (Cancelled())
                    co_return posted > 0;
                continue;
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
            case GroupPost::Failed:
                break;
            }
            if (Cancelled())
                co_return posted > 0;
            co_await pause(20);
            if (Cancelled())
                co_return posted > 0;
        }
    }
    co_return posted > 0;
}

void frmConnectGoogle::noteGroupPost(const clsCampaign& campaign, const clsField& group, GroupPost outcome)
{
    if (outcome != GroupPost::Nothing && outcome != GroupPost::Posted)
        m_notPostedGroups.append({campaign.name(), group.sFieldName});
}

QString frmConnectGoogle::CreateUpdatePostString(const clsCampaign& campaign, const clsField& group)
{
    if (m_groups.choose(campaign, group) != GoogleKeywordGroups::Choice::Post)
        return QString();
    return m_groups.bulkText(campaign, group);
}

void frmConnectGoogle::MarkGroupKeywordsFailed(const clsCampaign& campaign, const clsField& group)
{
    m_groups.setStatus(campaign, group, QStringLiteral("Failed"));
}

void frmConnectGoogle::MergeUpdatedKeyword(const clsKeyword& read)
{
    const QString key = clsKeywords::keyOf(EngineName(), read);
    std::shared_ptr<clsKeyword>* held = updateKeywords().find(key);
    if (read.Keyword().isEmpty() || !held || !*held)
        return; // a row the owner does not know is not added
    clsKeyword& k = **held;
    k.setNewBid(read.NewBid());
    k.setOldBid(k.CurBid());
    k.setCurBid(read.CurBid());
    k.setURL(read.URL());
    k.setFirstBid(read.FirstBid());
    k.setSecondBid(read.SecondBid());
    k.setThirdBid(read.ThirdBid());
    k.setFourthBid(read.FourthBid());
    k.setFifthBid(read.FifthBid());
    k.setUpdateNumber(read.UpdateNumber());
    k.setsource(read.source());
    k.setCount(read.Count());
    k.setConvRate(read.ConvRate());
    k.setCostConv(read.CostConv());
    m_UpdateKeywords << key;
}
