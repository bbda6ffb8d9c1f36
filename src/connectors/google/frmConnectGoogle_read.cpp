#include "frmConnectGoogle.h"

#include "GoogleRenames.h"

#include "clsKeywords.h"

#include "Clock.h"
#include "DateText.h"
#include "EngineName.h"
#include "NumberText.h"
#include "modCommon.h"

// The read run: the walk over the campaign list, the campaign pages and the ad groups' keyword
// pages (the pages themselves are read by frmConnectGoogle_pages.cpp), and the merge of what it
// read, applied to the owner once, at its end.

QString frmConnectGoogle::shownPeriodToken() const
{
    return getTimePeriod(m_AllCampaigns ? m_AllCampaigns->TimePeriod() : QString());
}

QString frmConnectGoogle::campaignListURL(const QString& sToken) const
{
    QString url = engineKey(QStringLiteral("ALLCampaignsURL "));
    const QString token = !sToken.isEmpty() ? sToken : shownPeriodToken();
    if (url.contains(QLatin1String("%s"), Qt::CaseInsensitive))
        url.replace(QLatin1String("%s"), token, Qt::CaseInsensitive);
    else
        url.replace(QLatin1String("today"), token, Qt::CaseInsensitive);
    return url;
}

QCoro::Task<bool> frmConnectGoogle::GetBids()
{
    try {
        co_return co_await readRun();
    } catch (const std::exception& e) {
        const QString description = QString::fromLocal8Bit(e.what());
        modCommon::WriteErrorLog(QStringLiteral("frmConnectGoogle error: ") + description);
        co_return fail(m_step, description);
    }
}

void frmConnectGoogle::beginRead()
{
    m_step = StepLogin;
    m_finalCode = 0;
    m_result = ConnectorResult();
    m_read.reset();
    m_sessionEnded = false;
    modCommon::WriteErrorLog(QString(30, QLatin1Char('-')));
    // The start line keeps its shape; the login is masked (its encoding is no mask).
    modCommon::WriteErrorLog(QStringLiteral("Google_GetBidX for account : '") + Account().name() +
                             QStringLiteral("' at ") + DateText::generalDate(Clock::instance().now()) +
                             QStringLiteral(", ") + maskedSecret() + QLatin1Char('|') + maskedSecret());
}

QCoro::Task<bool> frmConnectGoogle::readRun()
{
    beginRead();
    QString page;
    const bool loggedIn = co_await LogIn(page);
    if (!loggedIn)
        co_return fail(1, QStringLiteral("Login Failed"));

    const QString label = QStringLiteral("frmGoogle_GetBids: ");
    co_await readDayCosts(page, label);
    bool asked = false;
    const bool listed = co_await campaignList(page, &asked);
    if (!listed) {
        campaignListLost(label);
        co_return fail(1, QStringLiteral("Get Campaign Failed - Data empty 2"));
    }
    const qint64 base = asked ? 6 : 4;

    m_step = StepLanguage;
    if ((has(page, QStringLiteral("Show only active Campaigns")) ||
         has(page, QStringLiteral("title=\"Sort by campaign name\""))) &&
        !IsEnglishEngine(EngineName()))
        co_return fail(2, QStringLiteral("The language setting in the server is English. It does not match the "
                                         "engine(") +
                              EngineName() + QStringLiteral(") of your account."));

    m_step = StepCampaigns;
    // The campaigns are read into a list of their own: the owner's change at the run's end.
    m_read.emplace();
    emit State(QStringLiteral("Please wait while retrieving campaigns from server ...."), notChange(), notChange());
    GetCampaignCol(page, m_read->campaigns);
    page.clear();
    if (m_read->campaigns.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("Get Campaigns Failed 2"));
        co_return fail(3, QStringLiteral("Get Campaigns Failed "));
    }
    const bool grouped = co_await GetGroup(m_read->campaigns);
    if (!grouped) {
        modCommon::WriteErrorLog(QStringLiteral("Get Campaigns Failed 3"));
        co_return fail(3, QStringLiteral("Get AdGroups Failed "));
    }
    // The read's keywords take the names the pages show now, all at once.
    applyRenames();

    stampLogin();
    m_step = StepKeywords;
    // The keywords the read holds before its keyword pages: those after them are new to it.
    const int heldBefore = downloadTarget().Count();
    const bool read = co_await readKeywordPages(base);
    if (!read)
        co_return false;
    if (m_finalCode == 0)
        followMovedKeywords(heldBefore);
    stampLogin();
    modCommon::WriteErrorLog(QStringLiteral("frmGoogle_GetBids: Retrieved campaign successfully."));
    co_return true;
}

QCoro::Task<bool> frmConnectGoogle::readKeywordPages(qint64 nBase)
{
    emit State(QStringLiteral("Retrieving campaigns from your account ..."), notChange(), notChange());
    CampaignCollection& campaigns = m_read->campaigns;
    const int n = campaigns.Count();
    qint64 maximum = 22 * qint64(n) + nBase;
    emit State(notChange(), notChange(), progressText(maximum));
    for (int i = 1; i <= n; ++i) {
        clsCampaign& campaign = campaigns.at(i);
        AdGroupCollection& groups = campaign.Groups();
        maximum += 4 * qint64(groups.Count()) - 20;
        emit State(QStringLiteral("Retrieving campaign data: ") + QString::number(i) + QStringLiteral(" of ") +
                       QString::number(n) + QStringLiteral(" campaign(s) ...."),
                   notChange(), progressText(maximum));
        // A campaign whose page could not be read keeps its ad groups and keywords as they were, and
        // its ad groups are held back from the updates until a read sees them whole.
        if (m_read->unreadCampaigns.contains(campaign.name())) {
            for (int j = 1; j <= groups.Count(); ++j)
                groups.at(j).bHeld = true;
            continue;
        }
        for (int j = 1; j <= groups.Count(); ++j) {
            GoogleAdGroup& group = groups.at(j);
            // Once the run has read as many pages as a run may, no ad group after is read whole:
            // each is held back as one not read, without a request.
            if (walkBoundReached()) {
                group.bHeld = true;
                m_finalCode = 99;
                continue;
            }
            const bool whole = co_await readAdGroup(campaign, group, j - 1);
            // An ad group not read whole is held back from the updates: its post would replace the
            // engine's list with a part of it.
            group.bHeld = !whole;
            if (!whole)
                m_finalCode = 99;
            // The engine is paced after every ad group, also one that could not be read.
            if (!Cancelled())
                co_await pause(3);
            if (Cancelled())
                co_return fail(4, ConnectorErrorCode::cancelledText());
            co_await pause(2);
        }
    }
    co_return true;
}

QCoro::Task<bool> frmConnectGoogle::readAdGroup(clsCampaign& campaign, GoogleAdGroup& group, int nAt)
{
    QString url = engineKey(QStringLiteral("GroupURL"));
    url.replace(QLatin1String("%s"), idInURL(campaign.ID()), Qt::CaseInsensitive);
    url.replace(QLatin1String("%g"), idInURL(group.sId), Qt::CaseInsensitive);
    url += QStringLiteral("&adgroupidx=") + QString::number(nAt);
    QString page;
    QStringList headers;
    co_await GetPage(page, &headers, url);
    if (GooglePages::isErrorPage(page)) {
        modCommon::WriteErrorLog(QStringLiteral("Get Google AgGroup error1: ") + GooglePages::errorPageTitle());
        co_await pause(5);
        co_await GetPage(page, &headers, url);
    }
    if (page.isEmpty() || GooglePages::isErrorPage(page)) {
        modCommon::WriteErrorLog(QStringLiteral("Get Google AgGroup error2: page is empty or error"));
        co_return false;
    }
    startPageWalk(url);
    int count = 0;
    const bool whole = co_await GetGroupKeywords(page, campaign, group, false, &count);
    co_return whole;
}

void frmConnectGoogle::applyRead()
{
    if (!m_read || m_step != StepKeywords)
        return;
    if (m_AllCampaigns) {
        // An ad group the program marked changed while the read ran keeps its mark.
        const CampaignCollection before = m_AllCampaigns->Campaigns();
        m_AllCampaigns->setCampaigns(m_read->campaigns);
        m_AllCampaigns->keepChangedMarks(before);
    }
    m_read.reset();
}

QCoro::Task<bool> frmConnectGoogle::campaignList(QString& sPage, bool* asked, QString sToken)
{
    const QString listURL = campaignListURL(sToken);
    *asked = HttpAutoBid.URL().compare(listURL, Qt::CaseInsensitive) != 0 || sPage.isEmpty();
    if (!*asked)
        co_return true;
    QStringList headers;
    co_await GetPage(sPage, &headers, listURL);
    if (sPage.isEmpty()) {
        co_await pause(3);
        co_await GetPage(sPage, &headers, listURL);
    }
    co_return !sPage.isEmpty();
}

QCoro::Task<void> frmConnectGoogle::readDayCosts(QString& sPage, const QString& sLabel)
{
    m_dayCosts = DayCosts();
    const QString today = getTimePeriod(QString());
    if (shownPeriodToken() == today)
        co_return;
    m_dayCosts.byPeriod = false;
    bool asked = false;
    const bool listed = co_await campaignList(sPage, &asked, today);
    if (!listed) {
        campaignListLost(sLabel, QStringLiteral("today's campaign list (the costs the budgets are compared with)"));
        co_return;
    }
    for (const CampaignRow& row : m_pages.campaignRows(sPage)) {
        if (!row.cost)
            continue; // not known
        if (!row.id.isEmpty())
            m_dayCosts.byId.insert(row.id, *row.cost);
        if (!row.name.isEmpty())
            m_dayCosts.byName.insert(row.name, *row.cost);
    }
    sPage.clear();
}

std::optional<float> frmConnectGoogle::dayCost(const clsCampaign& campaign) const
{
    if (m_dayCosts.byPeriod) {
        if (m_figuresNotKnown.value(campaign.name().toCaseFolded()).contains(QLatin1String("cost")))
            return std::nullopt;
        return campaign.Cost();
    }
    if (const auto it = m_dayCosts.byId.constFind(campaign.ID());
        !campaign.ID().isEmpty() && it != m_dayCosts.byId.cend())
        return *it;
    if (const auto it = m_dayCosts.byName.constFind(campaign.name()); it != m_dayCosts.byName.cend())
        return *it;
    return std::nullopt;
}

void frmConnectGoogle::GetCampaignCol(const QString& sPage, CampaignCollection& campaigns)
{
    m_figuresNotKnown.clear();
    // The campaigns whose figures the list shows as no number: one log line for the list, however
    // many they are, naming the first.
    int notKnownCount = 0;
    QString firstNotKnown;
    for (const CampaignRow& row : m_pages.campaignRows(sPage)) {
        clsCampaign campaign;
        campaign.setID(row.id);
        campaign.setname(campaignName(campaigns, row.id, row.former, row.name));
        campaign.setBudget(row.budget.value_or(0));
        campaign.setCost(row.cost.value_or(0));
        if (campaign.name().isEmpty())
            continue; // a campaign is known by its name
        // A budget or a cost the list shows as no number is not known: the campaign's keywords keep
        // their bids (GetGroupKeywordByPage), and the log says why.
        QStringList notKnown;
        if (!row.budget)
            notKnown << QStringLiteral("budget");
        if (!row.cost)
            notKnown << QStringLiteral("cost");
        if (!notKnown.isEmpty()) {
            m_figuresNotKnown.insert(campaign.name().toCaseFolded(), notKnown.join(QStringLiteral(" and ")));
            if (notKnownCount++ == 0)
                firstNotKnown =
                    notKnown.join(QStringLiteral(" and ")) + QStringLiteral(" of the campaign ") + campaign.name();
        }
        AddOrUpdateCampaign(campaigns, campaign);
    }
    if (notKnownCount == 1)
        logError(QStringLiteral("frmConnectGoogle_GetCampaignCol error: "),
                 QStringLiteral("the campaign list shows no number for the ") + firstNotKnown +
                     QStringLiteral(": its keywords keep their bids"));
    else if (notKnownCount > 1)
        logError(QStringLiteral("frmConnectGoogle_GetCampaignCol error: "),
                 QStringLiteral("the campaign list shows no number for the budget or the cost of ") +
                     QString::number(notKnownCount) + QStringLiteral(" campaigns (the first: the ") + firstNotKnown +
                     QStringLiteral("): their keywords keep their bids"));
}

void frmConnectGoogle::AddOrUpdateCampaign(CampaignCollection& campaigns, const clsCampaign& campaign)
{
    clsCampaign* held = campaigns.find(campaign.name());
    if (!held) {
        campaigns.Add(campaign, campaign.name());
        return;
    }
    held->setID(campaign.ID());
    held->setBudget(campaign.Budget());
    held->setCost(campaign.Cost());
}

QCoro::Task<bool> frmConnectGoogle::GetGroup(CampaignCollection& campaigns)
{
    const QString campaignURL = engineKey(QStringLiteral("CampaignURL "));
    for (int i = 1; i <= campaigns.Count(); ++i) {
        clsCampaign& campaign = campaigns.at(i);
        // What the owner held of the campaign: a page that cannot be read leaves it its ad groups.
        const clsCampaign* before = heldCampaign(campaign);
        if (before)
            campaign.setGroups(before->Groups());
        QString url = campaignURL;
        url.replace(QLatin1String("%s"), idInURL(campaign.ID()), Qt::CaseInsensitive);
        QString page;
        QStringList headers;
        co_await GetPage(page, &headers, url);
        bool read = !page.isEmpty();
        if (!read)
            logError(QStringLiteral("GetAllGroups Error: "), campaign.name());
        else
            read = GetCampaignGroups(page, campaign);
        if (!read) {
            m_finalCode = 99;
            if (m_read)
                m_read->unreadCampaigns.insert(campaign.name());
        }
        if (Cancelled())
            co_return false;
    }
    co_return true;
}

bool frmConnectGoogle::GetCampaignGroups(const QString& sPage, clsCampaign& campaign)
{
    const std::optional<QList<GroupRow>> rows = m_pages.groupRows(sPage);
    if (!rows) {
        logError(QStringLiteral("frmConnectGoogle_GetCampaignGroups error: "),
                 QStringLiteral("the campaign page of ") + campaign.name() + QStringLiteral(" has no ad-group table"));
        return false;
    }
    const AdGroupCollection before = campaign.Groups();
    QStringList names;
    for (const GroupRow& row : *rows)
        names << row.name;
    const QStringList keys = GroupKeys(names);
    AdGroupCollection groups;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& key = keys.at(i);
        const GroupRow& row = rows->at(i);
        // A group read again starts from what was held of it (its defaults and changed flag), so a
        // keyword page that cannot be read leaves its defaults, and reading its keywords sets them
        // anew; the changed flag stays until a post of the group is read back. The group held is
        // the one of its id, whatever name it was held under (renamed on the engine).
        // An ad group the engine moved from another campaign (its id kept) is found there, and its
        // keywords follow it.
        const std::optional<QString> former =
            row.former ? std::optional<QString>(*row.former + key.mid(row.name.size())) : std::nullopt;
        const clsCampaign* movedFrom = nullptr;
        const GoogleAdGroup* held =
            m_AllCampaigns ? GoogleRenames::heldGroup(before, m_AllCampaigns->Campaigns(), heldCampaign(campaign),
                                                      row.id, former, key, &movedFrom)
                           : GoogleRenames::heldGroup(before, row.id, former, key);
        if (held)
            noteGroupRename(campaign, movedFrom, held->sName, key);
        GoogleAdGroup group = held ? *held : GoogleAdGroup();
        group.sName = key;
        group.sId = row.id;
        groups.Add(group, key);
    }
    campaign.setGroups(groups);
    return true;
}

QCoro::Task<bool> frmConnectGoogle::GetGroupKeywords(QString sPage, clsCampaign& campaign, GoogleAdGroup& group,
                                                     bool bUpdate, int* count)
{
    *count = 0;
    if (sPage.isEmpty())
        co_return false;
    const QString label = bUpdate ? QStringLiteral("frmConnectGoogle_UpdateAllGroup: ")
                                  : QStringLiteral("frmGoogle_GetGroupKeywords_Error: ");
    if (m_pages.isLoginPage(sPage)) {
        notWhole(label, sPage, group.sName, 1);
        co_return false;
    }
    const std::optional<QString> defaultBid = m_pages.defaultBidOf(sPage);
    if (!defaultBid) {
        logError(QStringLiteral("frmGoogle_GetGroupKeywords_Error: "),
                 QStringLiteral("the page of the ad group ") + group.sName + QStringLiteral(" shows no default bid"));
        co_return false;
    }
    // The defaults are taken only from a page that shows its keyword table whole: a page cut
    // before its end may have cut the default URL too.
    if (!m_pages.hasKeywordTable(sPage)) {
        notWhole(label, sPage, group.sName, 1);
        co_return false;
    }
    group.sDefaultBid = *defaultBid;
    group.sDefaultURL = m_pages.defaultURLOf(sPage);
    const bool whole = co_await walkKeywordPages(sPage, campaign, group, bUpdate, label, count);
    // Only the read-back of a post that shows every page of the group's rows clears the changed
    // flag: the engine took the owner's changes. A read run sends nothing, and a post whose answer
    // shows no rows, or not all of its pages, counts as failed, so a change not yet posted (an added
    // or deleted keyword, a new URL) keeps its group marked for the next update.
    if (bUpdate && whole && *count > 0)
        group.bChanged = false;
    co_return whole;
}

QCoro::Task<bool> frmConnectGoogle::walkKeywordPages(QString sPage, const clsCampaign& campaign,
                                                     const GoogleAdGroup& group, bool bUpdate, const QString& sLabel,
                                                     int* count)
{
    const QString nextPage = engineKey(QStringLiteral("NextPage"));
    for (int pageNumber = 1;; ++pageNumber) {
        if (*count > 0 && *count % 60 == 0)
            emit State(notChange(), QStringLiteral("+4"), notChange());
        // The next page's link is taken first and its request sent, so the engine prepares it while
        // this page is read; its reply is awaited after.
        const QString next = FindNextPageURL(sPage, nextPage);
        const bool follow = !next.isEmpty() && followPage(next, sLabel);
        QString nextText;
        QStringList headers;
        std::optional<QCoro::Task<bool>> fetch;
        if (follow)
            fetch.emplace(GetPage(nextText, &headers, next));
        bool table = false;
        *count +=
            GetGroupKeywordByPage(sPage, campaign, group.sName, group.sDefaultBid, group.sDefaultURL, bUpdate, &table);
        if (!table) {
            // A later page that is the login page, the error page or cut short: the walk ends partial.
            notWhole(sLabel, sPage, group.sName, pageNumber);
            if (fetch)
                co_await std::move(*fetch);
            co_return false;
        }
        sPage.clear();
        if (next.isEmpty())
            co_return true;
        if (!follow)
            co_return false;
        co_await std::move(*fetch);
        sPage = std::move(nextText);
        if (sPage.isEmpty()) {
            notWhole(sLabel, sPage, group.sName, pageNumber + 1);
            co_return false;
        }
    }
}

void frmConnectGoogle::sessionEnded()
{
    // The next run logs in again, whatever the stamp says.
    m_sessionEnded = true;
    m_sngLastLogin = 0;
}

void frmConnectGoogle::notWhole(const QString& sLabel, QStringView sPage, const QString& sGroupName, int nPage)
{
    QString what;
    if (sPage.isEmpty()) {
        what = QStringLiteral("is empty");
    } else if (m_pages.isLoginPage(sPage)) {
        what = QStringLiteral("is the login page");
        sessionEnded();
    } else if (GooglePages::isErrorPage(sPage)) {
        what = QStringLiteral("is the engine's error page");
    } else {
        what = QStringLiteral("is cut short (no whole keyword table)");
    }
    logError(sLabel, QStringLiteral("the keyword page ") + QString::number(nPage) +
                         QStringLiteral(" of the ad group ") + sGroupName + QLatin1Char(' ') + what);
}

int frmConnectGoogle::GetGroupKeywordByPage(const QString& sPage, const clsCampaign& campaign,
                                            const QString& sGroupName, const QString& sDefaultBid,
                                            const QString& sDefaultURL, bool bUpdate, bool* bTable)
{
    const KeywordPage page = m_pages.keywordPage(sPage, sDefaultBid, sDefaultURL);
    if (bTable)
        *bTable = page.whole;
    // The daily budget against today's cost: a keyword of a campaign whose cost today is not known
    // keeps its bid, as one whose budget is spent.
    const std::optional<float> cost = dayCost(campaign);
    const bool budgetKnown = !m_figuresNotKnown.value(campaign.name().toCaseFolded()).contains(QLatin1String("budget"));
    const bool overBudget = !cost || !budgetKnown || !(campaign.Budget() > *cost);
    const QString status = overBudget ? QStringLiteral("Over Budget") : QStringLiteral("Success");
    // The names that place the page's keywords (and make their keys), shared by all of them.
    const SharedText campaignName(campaign.name());
    const SharedText groupName(sGroupName);
    const QString engine = EngineName();
    for (const KeywordRow& row : page.rows) {
        const std::shared_ptr<clsKeyword>& keyword = row.keyword;
        if (row.former && !bUpdate)
            adoptKeyword(campaign.name(), sGroupName, *row.former, keyword->Keyword());
        keyword->setUpdateNumber(status);
        keyword->setField(clsKeyword::Field::WebsiteID, campaignName);
        keyword->setField(clsKeyword::Field::ListingId, groupName);
        keyword->setsource(2);
        if (m_read && !bUpdate)
            m_read->returned.insert(clsKeywords::keyOf(engine, *keyword).toCaseFolded());
        if (bUpdate)
            MergeUpdatedKeyword(*keyword);
        else
            scraper().AddKeywordValues(keyword, downloadTarget(), engine);
    }
    const int count = int(page.rows.size());
    if (bUpdate && count > 0 && !page.bidColumn)
        m_readBackWithoutBids = true;
    if (count > 0 && overBudget)
        modCommon::WriteErrorLog(
            QStringLiteral("Over Budget - Campaingn: ") + logText(campaign.name()) + QStringLiteral(" - Budget: ") +
            (budgetKnown ? NumberText::plainText(campaign.Budget()) : QStringLiteral("not known")) +
            QStringLiteral(", Cost: ") + (cost ? NumberText::plainText(*cost) : QStringLiteral("not known")));
    return count;
}
