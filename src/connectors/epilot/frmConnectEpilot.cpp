/*
 * Fetches the balance and the listings of an account, and sets bids, through GET requests that
 * each carry the full credentials. GetBids and beforeUpdateLoop both begin with showBalance, whose
 * outcome does not stop what follows. The listing reply has its ampersands escaped, is scanned
 * into a local list and is merged once its root element has been checked. Queries are built by
 * credentials() and made into a URL by page(); both need the partner id that readEngineKeys
 * stores.
 */
#include "frmConnectEpilot.h"

#include "PartnerText.h"
#include "XmlReply.h"
#include "modCommon.h"

namespace {

// The labels go by position, and the empty one stands where the other connectors name
// PostToServer: the requests here all go through GetPage.
ConnectorProfile epilotProfile()
{
    ConnectorProfile p;
    p.engineNames = frmConnectEpilot::engineNames();
    p.labels = ConnectorLabels{QStringLiteral("frmConnectEpilot_Prepare Error:  "),
                               QStringLiteral("frmConnectEpilot_Connect error:  "),
                               QStringLiteral("frmConnectEpilot_GetPage error:  "), QString(),
                               QStringLiteral("frmConnectEpilot_CancelConnect error: ")};
    p.actionCase = Qt::CaseInsensitive;
    p.keepsWasCancelled = true;
    p.cancelBeforeFailure = true;
    p.redownloadKeepsStoredCode = true;
    p.startText = QStringLiteral("Connect to Epilot");
    p.getBidsMaximum = QStringLiteral("12");
    p.successText = QStringLiteral("Keyword bid data has been successfully retrieved");
    p.redownloadText = QStringLiteral("Connect to from Epilot");
    p.redownloadMaximum = QStringLiteral("12");
    p.updateText = QStringLiteral("Please wait while updating your keyword bids ....");
    p.updateSuccessText = QStringLiteral("Keyword bids have been updated successfully.");
    p.addresses = {ConnectorAddress{frmConnectEpilot::addressKey(), QStringLiteral("https://partner.epilot.example")}};
    return p;
}

// The reply with every "&" written as "&amp;": the engine leaves the ampersands of its texts raw
// (so an "&amp;" it sends is the text "&amp;").
QString escapeRawAmpersands(QString sReply)
{
    return sReply.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
}

} // namespace

frmConnectEpilot::frmConnectEpilot() : PartnerConnector(epilotProfile()) {}

bool frmConnectEpilot::readEngineKeys()
{
    m_partnerId = readEngineKey(QStringLiteral("PartnerId"));
    return !m_partnerId.isEmpty();
}

// The key is a parameter because the pages are sent different spellings: GetBids passes
// "password", the update "Password". The pairs come without a trailing "&", so postBid puts one in
// before its own.
QString frmConnectEpilot::credentials(const QString& sPasswordKey) const
{
    return PartnerText::formPairs({{QStringLiteral("partnerid"), m_partnerId},
                                   {QStringLiteral("login"), Account().UserName()},
                                   {sPasswordKey, Account().Password()}});
}

// The query is appended as it is, so it must already be encoded; the callers build theirs with
// PartnerText::formPairs.
QString frmConnectEpilot::page(const QString& sPage, const QString& sQuery) const
{
    return address(addressKey()) + QStringLiteral("/bidmanagers/orvotandell/") + sPage + QLatin1Char('?') + sQuery;
}

// The query is taken by value, so the coroutine has its own copy for as long as it is suspended.
QCoro::Task<> frmConnectEpilot::showBalance(QString sQuery)
{
    emit State(QStringLiteral("Get account balance ...."), QStringLiteral("NotChange"), QStringLiteral("NotChange"));
    QString reply;
    const QString url = page(QStringLiteral("getbalance.asp"), sQuery);
    co_await GetPage(reply, nullptr, url);
    // An empty reply and "0" are passed over without a message, and the balance on display is left
    // alone. Anything else goes to GetAccountBalance, and its result is emitted even when it is
    // "".
    if (!reply.isEmpty() && reply != QLatin1String("0"))
        emitBalance(GetAccountBalance(reply));
}

QCoro::Task<bool> frmConnectEpilot::GetBids()
{
    const QString query = credentials(QStringLiteral("password"));
    // The balance is asked for first, and nothing is returned from it: when it fails, the listing
    // is still requested, and only the listing reply decides the result.
    co_await showBalance(query);
    emit State(QStringLiteral("Logged in to your account ..."), QStringLiteral("NotChange"),
               QStringLiteral("NotChange"));
    QString reply;
    const QString url = page(QStringLiteral("getkeyword.asp"), query);
    co_await GetPage(reply, nullptr, url);
    // "0" must be caught before the parse. It is not XML and would otherwise be reported as wrong
    // data, 200104, instead of a refused login, 200102.
    if (reply == QLatin1String("0")) {
        setLastError(200102, QStringLiteral("Log in failed, please check your user name and password."));
        co_return false;
    }
    if (reply.isEmpty()) {
        setLastError(200103, QStringLiteral("Can not get the return data from Espotting."));
        co_return false;
    }
    if (!GetListingResults(reply)) {
        setLastError(200104, QStringLiteral("Return data from Epilot is wrong."));
        co_return false;
    }
    co_return true;
}

bool frmConnectEpilot::GetListingResults(const QString& sReply)
{
    std::vector<std::shared_ptr<clsKeyword>> read;
    ReadKeywords& reading = readKeywords();
    const QString escaped = escapeRawAmpersands(sReply);
    const XmlReply xml = XmlReply::scanReplyText(escaped, {QStringLiteral("Listing")}, [&](const XmlRecord& listing) {
        std::shared_ptr<clsKeyword> keyword = reading.newKeyword();
        for (const XmlRecord::Child& child : listing.children()) {
            // Child names are compared without regard to case, so "Bid" and "bid" set the same
            // field. The lambda holds a reference to the current child and is used only within
            // this pass of the loop.
            const auto is = [&child](const char* wanted) {
                return child.localName.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
            };
            if (is("keyword"))
                keyword->setKeyword(child.text.toString());
            else if (is("bid"))
                keyword->setField(clsKeyword::Field::CurBid, reading.amount(child.text));
            else if (is("link"))
                keyword->setField(clsKeyword::Field::URL, reading.text(child.text));
            else if (is("position"))
                keyword->setField(clsKeyword::Field::CurPos, reading.text(child.text));
        }
        // Placed after the children because their order is not assumed: the current bid must be in
        // place before it is copied to the new one.
        keyword->setNewBidToCurBid();
        read.push_back(std::move(keyword));
    });
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("GetListingResults_Error fail. Invalid XML file format."));
        return false;
    }
    // Another document (an error page, a moved notice) is no keyword list, not even an empty one.
    if (!xml.rootIs(QStringLiteral("Listings")))
        return false;
    mergeRead(read);
    return true;
}

// The reply is parsed as received, without the ampersand escaping of the listings. Malformed XML
// and a missing Balance element each write a log line, while a root without children gives ""
// silently.
QString frmConnectEpilot::GetAccountBalance(const QString& sPageContent)
{
    const XmlReply xml = XmlReply::fromReplyText(sPageContent);
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("getAccountBalance fail. Invalid XML file format."));
        return QString();
    }
    if (!xml.root().hasChildNodes())
        return QString();
    const std::optional<QString> balance = xml.firstText(QStringLiteral("Balance"));
    if (!balance) {
        modCommon::WriteErrorLog(QStringLiteral("getAccountBalance_Error: ") +
                                 QStringLiteral("The reply has no Balance element"));
        return QString();
    }
    return *balance;
}

// True is returned whatever became of the balance request, so a failed balance does not hold up
// the bids.
QCoro::Task<bool> frmConnectEpilot::beforeUpdateLoop()
{
    const QString query = credentials(QStringLiteral("Password"));
    co_await showBalance(query);
    co_return true;
}

// The coroutine shares ownership of the keyword, which it still writes to after the reply has
// arrived.
QCoro::Task<> frmConnectEpilot::postBid(std::shared_ptr<clsKeyword> oKeyword)
{
    const QString query =
        credentials(QStringLiteral("Password")) + QLatin1Char('&') +
        PartnerText::formPairs({{QStringLiteral("keyword"), oKeyword->Keyword()},
                                {QStringLiteral("newbid"), modCommon::postedAmount(oKeyword->NewBid())}});
    QString reply;
    const QString url = page(QStringLiteral("updatebids.asp"), query);
    co_await GetPage(reply, nullptr, url);
    // The search ignores case and surrounding text, so "<result>ok</result>" inside a larger
    // document confirms the change, but a blank within the element does not match.
    const bool confirmed = reply.contains(QLatin1String("<Result>OK</Result>"), Qt::CaseInsensitive);
    // The current bid is moved up only on a confirmation. After a refusal it keeps the old amount,
    // so the keyword still shows a difference from its new bid. This is done before reportKeyword,
    // which thus gets the updated keyword.
    if (confirmed)
        oKeyword->setCurBid(oKeyword->NewBid());
    reportKeyword(*oKeyword, confirmed);
}
