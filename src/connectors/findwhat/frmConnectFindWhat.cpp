/*
 * Reads an account's keyword bids from the engine and posts changed ones, within a session kept in
 * m_session. login() fills that member and page() puts it into every address built afterwards, so
 * no page address may be built before a login has succeeded. GetBids works down from the account
 * to its web sites and then to each site's keywords, and any stage that fails ends the download.
 * For an update, beforeUpdateLoop opens the session, postBid uses it for each keyword, and
 * afterLastKeyword closes it. Replies are judged by their XML content, and a keyword's CurBid
 * changes only on a confirmed answer.
 */
#include "frmConnectFindWhat.h"

#include "EngineName.h"

#include "BidPostRules.h"
#include "PartnerText.h"
#include "XmlReply.h"
#include "modCommon.h"

namespace {

// The constructor hands these texts and the address to PartnerConnector. The address is filed
// under addressKey(), the same key login() and page() look it up by, so the two must stay alike.
ConnectorProfile findWhatProfile()
{
    ConnectorProfile p;
    p.engineNames = frmConnectFindWhat::engineNames();
    p.labels = ConnectorLabels{QStringLiteral("frmConnectFindwhat_Prepare Error:  "),
                               QStringLiteral("frmConnectFindWhat_Connect error: "),
                               QStringLiteral("frmConnectFindWhat_GetPage error:  "),
                               QStringLiteral("frmConnectFindWhat_PostToServer error:  "),
                               QStringLiteral("frmConnectFindWhat_CancelConnect error: ")};
    p.keepsWasCancelled = true;
    p.cancelBeforeFailure = true;
    p.startText = QStringLiteral("Retrieve Keyword Bid data from FindWhat");
    p.getBidsMaximum = QStringLiteral("20");
    p.successText = QStringLiteral("Retrieve keyword bid data successfully.");
    p.redownloadText = QStringLiteral("Update Bids in FindWhat-Connecting... ");
    p.redownloadMaximum = QStringLiteral("20");
    p.updateText = QStringLiteral("Please wait while updating your keyword bids ....");
    p.updateSuccessText = QStringLiteral("Keyword bids have been updated successfully.");
    p.addresses = {
        ConnectorAddress{frmConnectFindWhat::addressKey(), QStringLiteral("https://developer.findwhat.example")}};
    return p;
}

// A reply as every parser here reads it: a leading CR LF dropped.
QString replyText(QString sReply)
{
    // An XML declaration must be the very first thing in a document, so a line break before it
    // would make the reply malformed. Only one CR LF is removed; a second one stays.
    if (sReply.startsWith(QLatin1String("\r\n")))
        sReply.remove(0, 2);
    return sReply;
}

// Serves the replies that are read as a whole document. The keyword list goes through
// scanReplyText instead, with the same replyText step in front.
XmlReply loadReply(const QString& sReply)
{
    return XmlReply::fromReplyText(replyText(sReply));
}

QString notFound(const QString& sName)
{
    return QStringLiteral("The reply has no ") + sName + QStringLiteral(" element");
}

const QString notChange = QStringLiteral("NotChange");

} // namespace

frmConnectFindWhat::frmConnectFindWhat() : PartnerConnector(findWhatProfile()) {}

// Both manager values are required, because loginBody() sends them beside the account's own name
// and password; if either is empty the result is false.
bool frmConnectFindWhat::readEngineKeys()
{
    m_managerUser = readEngineKey(QStringLiteral("ManagerUserName"));
    m_managerPassword = readEngineKey(QStringLiteral("ManagerPassword"));
    // A session left from an earlier run must not get into the addresses of the next one.
    m_session.clear();
    return !m_managerUser.isEmpty() && !m_managerPassword.isEmpty();
}

// The session pair comes first, then the caller's pairs in their order. With the session S1, the
// listings page ends in retrieve_listings.asp?session_var=S1. The session is read at the moment of
// the call, so an address built before login() would carry the old or empty value.
QString frmConnectFindWhat::page(const QString& sPage, const QList<QPair<QString, QString>>& pairs) const
{
    QList<QPair<QString, QString>> query{{QStringLiteral("session_var"), m_session}};
    query += pairs;
    return address(addressKey()) + QStringLiteral("/accountmanagement-developer/") + sPage + QLatin1Char('?') +
           PartnerText::formPairs(query);
}

QString frmConnectFindWhat::keywordListPage(const QString& sWebSiteId) const
{
    return page(QStringLiteral("retrieve_keyword_list.asp"), {{QStringLiteral("website_id"), sWebSiteId}});
}

// The keyword is identified by the two ids GetListingResults stored in it: the site's website_id
// in WebsiteID and the term_id in ListingId. Mixing them up would address another keyword or none.
QString frmConnectFindWhat::changePage(const clsKeyword& oKeyword) const
{
    return page(QStringLiteral("submit_single_keyword_change.asp"),
                {{QStringLiteral("website_id"), oKeyword.WebsiteID()},
                 {QStringLiteral("term_id"), oKeyword.ListingId()},
                 {QStringLiteral("bid"), modCommon::postedAmount(oKeyword.NewBid())}});
}

QString frmConnectFindWhat::loginBody() const
{
    return PartnerText::formPairs({{QStringLiteral("username"), Account().UserName()},
                                   {QStringLiteral("password"), Account().Password()},
                                   {QStringLiteral("mgr_username"), m_managerUser},
                                   {QStringLiteral("mgr_password"), m_managerPassword}});
}

QCoro::Task<bool> frmConnectFindWhat::login()
{
    const QString url = address(addressKey()) + QStringLiteral("/accountmanagement-developer/login_session.asp");
    const QString body = loginBody();
    const QString reply = co_await PostToServer(url, body);
    m_session = GetSessionVar(reply);
    // A session variable of "0" counts as no session, even when the reply's success code is 1.
    if (m_session.isEmpty() || m_session == QLatin1String("0")) {
        setLastError(200101, QStringLiteral("Unable log in to your account"));
        co_return false;
    }
    co_return true;
}

// The result is empty in three cases: the reply is not XML, one of the two elements is missing, or
// the success code is not 1. login() treats them alike; only the missing element is logged here,
// and success_code is the one named when both are absent.
QString frmConnectFindWhat::GetSessionVar(const QString& sReply)
{
    const XmlReply document = loadReply(sReply);
    if (!document.isValid())
        return QString();
    const std::optional<QString> code = document.firstText(QStringLiteral("success_code"));
    const std::optional<QString> session = document.firstText(QStringLiteral("session_var"));
    if (!code || !session) {
        modCommon::WriteErrorLog(QStringLiteral("frmConnectFindwhat_GetSessionVar: ") +
                                 notFound(code ? QStringLiteral("session_var") : QStringLiteral("success_code")));
        return QString();
    }
    return PartnerText::leadingInteger(*code) == 1 ? *session : QString();
}

QString frmConnectFindWhat::GetBalance(const QString& sXMLData, bool* pbOk)
{
    if (pbOk)
        *pbOk = true;
    const XmlReply document = loadReply(sXMLData);
    if (!document.isValid())
        return QString();
    const std::optional<QString> balance = document.firstText(QStringLiteral("balance"));
    if (!balance && pbOk)
        *pbOk = false;
    return balance.value_or(QString());
}

// Each stage sets its own error code: 200101 for the login, 200102 for the account page, 200103
// for the web sites and 200104 for a keyword list.
QCoro::Task<bool> frmConnectFindWhat::GetBids()
{
    // Neither the user name nor the password is logged, not even encoded (the encoding hides nothing).
    modCommon::WriteErrorLog(QStringLiteral("frmFindWhat_GetBidX ...") + maskedSecret() + QLatin1Char('|') +
                             maskedSecret());
    emit State(profile().startText, QStringLiteral("+1"), notChange);
    const bool loggedIn = co_await login();
    if (!loggedIn)
        co_return false;
    emit State(QStringLiteral("Logged in to your account ..."), notChange, notChange);
    emit State(QStringLiteral("Logged in to your account ..."), QStringLiteral("+1"), notChange);

    QString reply;
    // Built only after login(), since page() takes the session as it stands now.
    const QString accountPage = page(QStringLiteral("retrieve_account_information.asp"));
    const bool accountRead = co_await GetPage(reply, nullptr, accountPage);
    if (!accountRead) {
        setLastError(200102, QStringLiteral("Retrieve Balance failed"));
        co_return false;
    }
    qint32 total = 0;
    bool ok = true;
    const QString balance = GetBalance(reply, &ok);
    // A reply that is not XML leaves ok true and gives an empty balance, so the download goes on;
    // a well-formed reply without a balance element stops it.
    if (!ok) {
        modCommon::WriteErrorLog(QStringLiteral("frmConnectFindWhat_GetBidsX error: ") +
                                 notFound(QStringLiteral("balance")) + QStringLiteral(", TotalKeywordsRetrieved=") +
                                 QString::number(total));
        co_return false;
    }
    emitBalance(balance);

    emit State(QStringLiteral("Retrieve listing information ..."), QStringLiteral("+1"), notChange);
    std::optional<KeyedCollection<std::shared_ptr<clsWebSiteInfo>>> sites;
    const QString listingsPage = page(QStringLiteral("retrieve_listings.asp"));
    const bool listingsRead = co_await GetPage(reply, nullptr, listingsPage);
    if (listingsRead)
        sites = RetrieveListingInfo(reply);
    // A page that was not fetched, a reply that could not be used and an account without listings
    // all end here with the same code.
    if (!sites || sites->isEmpty()) {
        setLastError(200103, QStringLiteral("Retrieve Listing Information failed"));
        co_return false;
    }

    // The collection counts from 1, so the last site is at Count().
    for (int i = 1; i <= sites->Count(); ++i) {
        emit State(QStringLiteral("Retrieve Keyword bid Information ..."), QStringLiteral("+1"), notChange);
        const QString site = sites->at(i)->WebSite_ID;
        const QString listPage = keywordListPage(site);
        bool read = co_await GetPage(reply, nullptr, listPage);
        // GetListingResults overwrites read with its own outcome, so the test below covers both
        // the fetch and the parse. Two sites with 3 and 5 keywords bring total to 8.
        if (read)
            total += GetListingResults(reply, &read);
        if (!read) {
            // A web site whose keywords are missing would make them look gone from the engine.
            setLastError(200104, QStringLiteral("Retrieve Keyword bid Information failed"));
            co_return false;
        }
    }
    modCommon::WriteErrorLog(QStringLiteral("FindWhat: TotalKeywordsRetrieved=") + QString::number(total));
    // A cancelled run is not reported as a finished download, even when every site was read.
    if (Cancelled())
        co_return false;
    co_await logout();
    co_return true;
}

// All or nothing: one unusable listing discards the whole set, because leaving a site out would
// make its keywords look gone. A reply with no listing at all also gives nullopt.
std::optional<KeyedCollection<std::shared_ptr<clsWebSiteInfo>>>
frmConnectFindWhat::RetrieveListingInfo(const QString& sReply)
{
    const XmlReply document = loadReply(sReply);
    if (!document.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("RetrieveListingInfo_Error fail. Invalid XML file format."));
        return std::nullopt;
    }
    const QList<XmlElement> listings = document.elementsNamed(QStringLiteral("listing"));
    if (listings.isEmpty())
        return std::nullopt;
    KeyedCollection<std::shared_ptr<clsWebSiteInfo>> sites;
    for (const XmlElement& listing : listings) {
        auto site = std::make_shared<clsWebSiteInfo>();
        // The children may come in any order and others are ignored; if one is repeated, the last
        // text wins.
        for (const XmlElement& child : listing.children()) {
            const QString name = child.localName();
            if (name == QLatin1String("website_id"))
                site->WebSite_ID = child.text();
            else if (name == QLatin1String("url"))
                site->URL = child.text();
        }
        // The id is the collection's key, so it must be present and unique. With the ids 7, 8 and
        // 7 the third Add fails and no site is returned.
        if (site->WebSite_ID.isEmpty() || !sites.Add(site, site->WebSite_ID)) {
            modCommon::WriteErrorLog(QStringLiteral("RetrieveListingInfo_Error ") +
                                     (site->WebSite_ID.isEmpty()
                                          ? QStringLiteral("A listing has no website_id")
                                          : QStringLiteral("This key is already associated "
                                                           "with an element of this collection")));
            return std::nullopt;
        }
    }
    return sites;
}

// Keywords are first gathered in a local list and merged only once the reply has proved
// well-formed and has a head, so a reply that breaks off halfway adds nothing. *pbOk starts false
// and turns true only at the end, which makes every early return a failure. A site without
// keywords returns 0 with *pbOk true, so the count alone does not tell failure from emptiness.
qint32 frmConnectFindWhat::GetListingResults(const QString& sPageContent, bool* pbOk)
{
    if (pbOk)
        *pbOk = false;
    // The page's head (the first "listing_keywords" element) and its keywords, read from the reply.
    std::optional<std::pair<QString, QString>> head; // website_id and url
    std::vector<std::shared_ptr<clsKeyword>> read;
    ReadKeywords& reading = readKeywords();
    const QStringList names{QStringLiteral("listing_keywords"), QStringLiteral("keyword")};
    const XmlReply document = XmlReply::scanReplyText(replyText(sPageContent), names, [&](const XmlRecord& item) {
        if (item.localName() != u"keyword") {
            if (!head)
                head = {item.value(u"website_id"), item.value(u"url")};
            return;
        }
        std::shared_ptr<clsKeyword> keyword = reading.newKeyword();
        for (const XmlRecord::Child& child : item.children()) {
            if (child.localName == u"term_id")
                keyword->setListingId(child.text.toString());
            else if (child.localName == u"term_singular" || child.localName == u"term")
                keyword->setKeyword(child.text.toString());
            else if (child.localName == u"bid")
                keyword->setField(clsKeyword::Field::CurBid, reading.amount(child.text));
        }
        read.push_back(std::move(keyword));
    });
    if (!document.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("GetListingResults_Error fail. Invalid XML file format."));
        return 0;
    }
    if (!head) {
        modCommon::WriteErrorLog(QStringLiteral("frmFindWhat_GetListingResults_Error: ") +
                                 notFound(QStringLiteral("listing_keywords")));
        return 0;
    }
    // Every keyword of the page has the page's URL and site: one text each, shared.
    const SharedText url(head->second);
    // The site and URL are set after the scan, so it does not matter whether the page's head or
    // its keywords are delivered first.
    const SharedText site(head->first);
    for (const std::shared_ptr<clsKeyword>& keyword : read) {
        keyword->setField(clsKeyword::Field::URL, url);
        keyword->setField(clsKeyword::Field::WebsiteID, site);
    }
    mergeRead(read);
    if (pbOk)
        *pbOk = true;
    // Counts the keyword elements read, whatever mergeRead made of them.
    return qint32(read.size());
}

QCoro::Task<bool> frmConnectFindWhat::beforeUpdateLoop()
{
    const bool loggedIn = co_await login();
    if (!loggedIn)
        co_return false;
    emit State(QStringLiteral("Logged in to your account ..."), notChange, notChange);
    QString reply;
    const QString accountPage = page(QStringLiteral("retrieve_account_information.asp"));
    const bool accountRead = co_await GetPage(reply, nullptr, accountPage);
    // Unlike in a download, an account page that cannot be fetched does not stop the update; the
    // balance is simply not shown. A well-formed reply without a balance still does.
    if (accountRead) {
        bool ok = true;
        const QString balance = GetBalance(reply, &ok);
        if (!ok) {
            logError(QStringLiteral("frmConnectOverture_UpdateBidX error:  "), notFound(QStringLiteral("balance")));
            co_return false;
        }
        emitBalance(balance);
    }
    co_return true;
}

// A keyword marked for update is still skipped when its new bid does not read as an amount above
// 0.
bool frmConnectFindWhat::shouldPost(const clsKeyword& oKeyword) const
{
    return BidPostRules::isToUpdate(oKeyword) && modCommon::ParseAmount(oKeyword.NewBid()) > 0;
}

// The shared pointer is taken by value, so the keyword stays alive while the coroutine waits for
// the reply.
QCoro::Task<> frmConnectFindWhat::postBid(std::shared_ptr<clsKeyword> oKeyword)
{
    QString reply;
    const QString url = changePage(*oKeyword);
    co_await GetPage(reply, nullptr, url);
    // The result of GetPage is not consulted: only a reply that confirms the change counts. This
    // runs before reportKeyword, so CurBid already holds the confirmed bid when the keyword is
    // reported.
    const bool confirmed = GetUpdateReturnData(*oKeyword, reply);
    reportKeyword(*oKeyword, confirmed);
    if (!confirmed)
        modCommon::WriteErrorLog(QStringLiteral("Keyword \"") + modCommon::logExcerpt(oKeyword->Keyword()) +
                                 QStringLiteral("\" update failed."));
}

// The keyword is touched only on success. A success code of 1 with the bid 0.25 makes that amount
// the CurBid; a code of 0 with the same bid, or a missing element, leaves CurBid as it was.
bool frmConnectFindWhat::GetUpdateReturnData(clsKeyword& oKeyword, const QString& sReply)
{
    const XmlReply document = loadReply(sReply);
    if (!document.isValid())
        return false;
    const std::optional<QString> code = document.firstText(QStringLiteral("success_code"));
    const std::optional<QString> bid = document.firstText(QStringLiteral("bid"));
    if (!code || !bid) {
        modCommon::WriteErrorLog(QStringLiteral("frmConnectFindwhat_GetUpdateReturnData: ") +
                                 notFound(code ? QStringLiteral("bid") : QStringLiteral("success_code")));
        return false;
    }
    // The bid the engine confirms, read in its form: one that is no amount confirms nothing.
    const QString confirmed = modCommon::pageMoney(*bid, EngineName::amountForm(EngineName()));
    if (PartnerText::leadingInteger(*code) != 1 || confirmed.isEmpty())
        return false;
    // The engine's figure is stored rather than NewBid, so a bid the engine altered shows as it
    // really stands.
    oKeyword.setCurBid(confirmed);
    return true;
}

QCoro::Task<> frmConnectFindWhat::afterLastKeyword()
{
    co_await logout();
}

// The reply is dropped, so a failed logout does not change the outcome of a run. m_session keeps
// its value until the next login() or readEngineKeys().
QCoro::Task<> frmConnectFindWhat::logout()
{
    QString reply;
    const QString url = page(QStringLiteral("logout_session.asp"));
    co_await GetPage(reply, nullptr, url);
}
