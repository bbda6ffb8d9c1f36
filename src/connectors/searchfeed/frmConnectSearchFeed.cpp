/*
 * Downloads an account's keyword bids and posts changed ones back over an XML exchange. Each
 * command passes through post(), which wraps it in the account's login envelope, so the code here
 * keeps no session between requests. A download reads the balance, then lets the inherited
 * readKeywordPages ask for pages: readKeywordPage fetches one and GetListingResults turns it into
 * keywords. An update runs through hooks of the base class, one before the loop, postBid for a
 * single keyword and one after the loop. The page size is set once, at construction.
 */
#include "frmConnectSearchFeed.h"

#include "Clock.h"
#include "DateText.h"
#include "NumberText.h"
#include "XmlReply.h"
#include "XmlRequest.h"
#include "modCommon.h"

#include <cmath>
#include <vector>

namespace {

const QString partnerURLKey = QStringLiteral("PartnerURL");
// Compared as raw text, quotes and letter case included, before a keyword page is parsed at all.
const QString statusOK = QStringLiteral("status='OK'");

QString notChange()
{
    return QStringLiteral("NotChange");
}

QString now()
{
    return DateText::generalDate(Clock::instance().now());
}

} // namespace

ConnectorProfile frmConnectSearchFeed::searchFeedProfile()
{
    ConnectorProfile p;
    p.engineNames = engineNames();
    // The third label, which the Sprinks profile fills with its GetPage text, stays empty: nothing
    // in this connector calls GetPage.
    p.labels = ConnectorLabels{QStringLiteral("frmConnectSearchFeedOverture_Prepare Error:  "),
                               QStringLiteral("frmConnectSearchFeed_Connect error:  "), QString(),
                               QStringLiteral("frmConnectSearchFeed_PostToServer error:  "),
                               QStringLiteral("frmConnectKanoodle_CancelConnect error: ")};
    p.cancelBeforeFailure = true;
    p.startText = QStringLiteral("Connect to SearchFeed");
    p.getBidsMaximum = QStringLiteral("6");
    p.successText = QStringLiteral("Keyword bid data has been successfully retrieved");
    p.updateText = QStringLiteral("Please wait while updating your keyword bids ....");
    p.updateSuccessText = QStringLiteral("Keyword bids have been updated successfully.");
    p.addresses = {
        ConnectorAddress{partnerURLKey, QStringLiteral("https://www.searchfeed.com/rd/jsp/BidManagers/index.jsp")}};
    return p;
}

int frmConnectSearchFeed::pageSizeOf(const QString& sMaxListing)
{
    const double value = std::nearbyint(NumberText::leadingValue(sMaxListing));
    // Rounding comes first, so "0.5" becomes 0 and gives 100, while "2.5" gives 2. The negated
    // test also sends a NaN to the default. The upper bound is applied while the value is still a
    // double, because converting one that int cannot hold is undefined.
    if (!(value > 0))
        return 100;
    return value > 32767 ? 32767 : int(value);
}

frmConnectSearchFeed::frmConnectSearchFeed() : PartnerConnector(searchFeedProfile())
{
    // The preference is read once, here, so a changed MaxListing takes effect with the next
    // connector object, not in the middle of a download.
    clsPreference preferences;
    preferences.GetSettings(context());
    m_pageSize = pageSizeOf(preferences.MaxListing());
}

// sCommand goes into the document as it stands, so a caller must pass finished markup with its
// attribute values already escaped. It is taken by value so that the coroutine owns its text for
// as long as it is suspended.
QCoro::Task<QString> frmConnectSearchFeed::post(QString sCommand)
{
    const QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><AccountInfoRequest") +
                             XmlRequest::attributes({{QStringLiteral("login"), Account().UserName().toLower()},
                                                     {QStringLiteral("password"), Account().Password()}}) +
                             QLatin1Char('>') + sCommand + QStringLiteral("</AccountInfoRequest>");
    const QString url = address(partnerURLKey);
    // The document is encoded as a whole, on top of the XML escaping: an ampersand in the password
    // is first written as an entity, and that entity's own ampersand is then percent-encoded. The
    // server undoes the two layers in the opposite order.
    const QString body = XmlRequest::formValue(document);
    const QString reply = co_await PostToServer(url, body);
    co_return reply;
}

QCoro::Task<> frmConnectSearchFeed::readBalance()
{
    emit State(QStringLiteral("Get account balance ...."), notChange(), notChange());
    const QString command = QStringLiteral("<GetBalance/>");
    const QString reply = co_await post(command);
    // A refused login only leaves the balance unshown; nothing is returned to the caller, which
    // carries on. Any other reply is parsed, and an empty text is emitted when no amount is found
    // in it.
    if (!reply.contains(QLatin1String("login failed")))
        emitBalance(GetAccountBalance(reply));
}

QString frmConnectSearchFeed::GetAccountBalance(const QString& sPageContent)
{
    const XmlReply xml = XmlReply::fromReplyText(sPageContent);
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("getAccountBalance fail. Invalid XML file format."));
        return QString();
    }
    // A readable reply with nothing inside gives the same empty text as an unreadable one, but
    // writes no log line.
    if (!xml.root().hasChildNodes())
        return QString();
    const QList<XmlElement> balances = xml.elementsNamed(QStringLiteral("GetBalanceReply"));
    return balances.isEmpty() ? QString() : balances.first().attribute(QStringLiteral("amount"));
}

// The result rests on the keyword pages alone, since the balance step has no outcome to test.
QCoro::Task<bool> frmConnectSearchFeed::GetBids()
{
    modCommon::WriteErrorLog(QStringLiteral("frmSearchFeedConnect_GetBidX ..."));
    co_await readBalance();
    emit State(QStringLiteral("Logged in to your account ..."), notChange(), notChange());
    emit State(QStringLiteral("Retrieving keyword bid data from your account..."), notChange(), notChange());
    const bool read = co_await readKeywordPages(m_pageSize);
    co_return read;
}

// The requested count is ignored: the request asks for m_pageSize, the same value GetBids hands to
// readKeywordPages, so the request and the paging agree. A result of 0 is a good page without
// keywords; -1 is a failure.
QCoro::Task<int> frmConnectSearchFeed::readKeywordPage(int nStart, int /*nCount*/)
{
    const QString command = QStringLiteral("<GetKeywords") +
                            XmlRequest::attributes({{QStringLiteral("start"), QString::number(nStart)},
                                                    {QStringLiteral("max"), QString::number(m_pageSize)}}) +
                            QStringLiteral("/>");
    const QString reply = co_await post(command);
    // The status is tested first, so a refused page never reaches the parser or the merge. Both
    // kinds of failure end as -1 and share one error.
    const int n = reply.contains(statusOK) ? GetListingResults(reply) : -1;
    if (n < 0)
        setLastError(200105, QStringLiteral("Retrieving keyword bid data failed"));
    co_return n;
}

int frmConnectSearchFeed::GetListingResults(const QString& sPageContent)
{
    // The page's keywords are read from the reply and merged once the whole page has proved a
    // keyword page.
    std::vector<std::shared_ptr<clsKeyword>> read;
    ReadKeywords& reading = readKeywords();
    // The callback runs for each Keyword record during the scan, before it is known whether the
    // document as a whole is valid. That is why it fills the local list and leaves the collection
    // alone.
    const XmlReply xml = XmlReply::scanReplyText(sPageContent, {QStringLiteral("Keyword")}, [&](const XmlRecord& e) {
        std::shared_ptr<clsKeyword> keyword = reading.newKeyword();
        keyword->setKeyword(e.value(u"keyword"));
        keyword->setField(clsKeyword::Field::CurBid, reading.amount(e.valueView(u"bid")));
        keyword->setListingId(e.value(u"keywordID"));
        keyword->setField(clsKeyword::Field::URL, reading.text(e.valueView(u"url")));
        const QStringView status = e.valueView(u"status");
        // An active keyword gets no position here. Any other status text is stored in the position
        // field instead, so a keyword with the status "paused" would carry that word as its
        // CurPos.
        if (status != u"active")
            keyword->setField(clsKeyword::Field::CurPos, reading.text(status));
        // Has to follow the assignment of CurBid above, which it starts from.
        keyword->setNewBidToCurBid();
        read.push_back(std::move(keyword));
    });
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("GetListingResults_Error fail. Invalid XML file format."));
        return -1;
    }
    // Another document (an error page, a moved notice) is no page of the keyword list.
    if (!xml.rootIs(QStringLiteral("AccountInfoReply")))
        return -1;
    mergeRead(read);
    return int(read.size());
}

QCoro::Task<bool> frmConnectSearchFeed::beforeUpdateLoop()
{
    modCommon::WriteErrorLog(QStringLiteral("frmConnectSearchFeed_UpdateBidX start ..."));
    modCommon::WriteErrorLog(QStringLiteral("frmConnectSearchFeed_UpdateBidX at: ") + now());
    co_await readBalance();
    // The update goes ahead whatever the balance request brought; each bid post then reports its
    // own success or failure.
    co_return true;
}

QCoro::Task<> frmConnectSearchFeed::postBid(std::shared_ptr<clsKeyword> oKeyword)
{
    const QString command =
        QStringLiteral("<SetBid") +
        XmlRequest::attributes({{QStringLiteral("keywordID"), oKeyword->ListingId()},
                                {QStringLiteral("bid"), modCommon::postedAmount(oKeyword->NewBid())}}) +
        QStringLiteral(" />");
    const QString reply = co_await post(command);
    const QString keyword = QStringLiteral("Keyword \"") + oKeyword->Keyword() + QLatin1Char('"');
    // The log gets an excerpt of the keyword, while the State message shows it in full.
    const QString logged = QStringLiteral("Keyword \"") + modCommon::logExcerpt(oKeyword->Keyword()) + QLatin1Char('"');
    // An empty reply (no answer, or a cancelled request) confirms nothing.
    if (reply.isEmpty() || reply.contains(QLatin1String("status='ERROR'"))) {
        const QString text = QStringLiteral(" update failed.");
        modCommon::WriteErrorLog(logged + text + logText(reply));
        emit State(keyword + text, notChange(), notChange());
        co_return;
    }
    // CurBid follows NewBid only after the reply has passed the test above, so a failed change
    // still shows as a difference between the two.
    oKeyword->setCurBid(oKeyword->NewBid());
    const QString text = QStringLiteral(" update successfully");
    modCommon::WriteErrorLog(logged + text);
    emit State(keyword + text, notChange(), notChange());
}

// The finish line is written for a cancelled loop as well, so it pairs with the start line of
// beforeUpdateLoop.
void frmConnectSearchFeed::afterUpdateLoop(bool /*bCancelled*/)
{
    modCommon::WriteErrorLog(QStringLiteral("frmConnectSearchFeed_UpdateBidX finish at: ") + now());
}
