/*
 * Downloads the keyword list of one account from a web service and posts changed bids to it.
 * GetBids runs GetBidX, which posts the credentials and hands the reply to GetListingResults;
 * there scanKeywords fills a local list, and GetKeywordsList merges it once the document has
 * proved to be the expected one. A bid change is a single GET that carries the same credentials in
 * its query. Both requests rely on readEngineKeys having filled the partner's login first.
 */
#include "frmConnectAhha.h"

#include "XmlReply.h"
#include "modCommon.h"

namespace {

const QString kServiceURL = QStringLiteral("PartnerURL");
const QString kLoginFailed = QStringLiteral("Log in failed, please check your user name and password.");
const QString kNoReply = QStringLiteral("Can not get the return data from Ahha.");

// The labels are given by position, so their order must stay that of the members of
// ConnectorLabels. The address entry pairs a key with its default, and service() asks for the
// address by that same key.
ConnectorProfile ahhaProfile()
{
    ConnectorProfile p;
    p.engineNames = frmConnectAhha::engineNames();
    p.labels = ConnectorLabels{
        QStringLiteral("frmConnectAhhaOverture_Prepare Error:  "), QStringLiteral("frmConnectAhha_Connect error:  "),
        QStringLiteral("frmConnectAhha_GetPage error:  "), QStringLiteral("frmConnectAhha_PostToServer error:  "),
        QStringLiteral("frmConnectKanoodle_CancelConnect error: ")};
    p.cancelBeforeFailure = true;
    p.startText = QStringLiteral("Connect to Ahha");
    p.getBidsMaximum = QStringLiteral("6");
    p.successText = QStringLiteral("Keyword bid data has been successfully retrieved");
    p.updateText = QStringLiteral("Please wait while updating your keyword bids ....");
    p.updateSuccessText = QStringLiteral("Keyword bids have been updated successfully.");
    p.requireShow = false;
    p.addresses = {ConnectorAddress{kServiceURL, QStringLiteral("https://api.enhance.com")}};
    return p;
}

} // namespace

frmConnectAhha::frmConnectAhha() : PartnerConnector(ahhaProfile()) {}

// Both keys must be there: one empty value makes this false, since credentials() puts the two into
// each request.
bool frmConnectAhha::readEngineKeys()
{
    m_partnerUser = readEngineKey(QStringLiteral("PartnerUsername"));
    m_partnerPassword = readEngineKey(QStringLiteral("PartnerPassword"));
    return !m_partnerUser.isEmpty() && !m_partnerPassword.isEmpty();
}

// Gives name=value pairs without a leading or trailing "&", so the text can serve as a whole POST
// body or follow the "?" of service(). Whatever is appended to it has to bring its own "&", as
// postBid does.
QString frmConnectAhha::credentials() const
{
    return QStringLiteral("PartnerUsername=") + formValue(m_partnerUser) + QStringLiteral("&PartnerPassword=") +
           formValue(m_partnerPassword) + QStringLiteral("&CompanyUsername=") + formValue(Account().UserName()) +
           QStringLiteral("&CompanyPassword=") + formValue(Account().Password());
}

QString frmConnectAhha::service(const QString& sOperation) const
{
    return address(kServiceURL) + QStringLiteral("/accountmanagement/keyword.asmx/") + sOperation + QLatin1Char('?');
}

// An exception thrown inside GetBidX comes out again at the co_await, so this one handler covers
// the request and the parsing. It is logged and turned into a plain false.
QCoro::Task<bool> frmConnectAhha::GetBids()
{
    try {
        const bool read = co_await GetBidX();
        co_return read;
    } catch (const std::exception& e) {
        logError(QStringLiteral("frmConnectAhha_GetBidX error: "), QString::fromLocal8Bit(e.what()));
        co_return false;
    }
}

QCoro::Task<bool> frmConnectAhha::GetBidX()
{
    // Neither the user name nor the password is logged, not even encoded (the encoding hides nothing).
    modCommon::WriteErrorLog(QStringLiteral("frmAh-ha_GetBidX ...") + maskedSecret() + QLatin1Char('|') +
                             maskedSecret());
    const QString body = credentials();
    emit State(QStringLiteral("Logged in to your account ..."), QStringLiteral("NotChange"),
               QStringLiteral("NotChange"));
    const QString url = service(QStringLiteral("KeywordList"));
    const QString reply = co_await PostToServer(url, body);
    // The "0" has to be tested before the parsing: it is no XML, so GetListingResults would turn
    // it down and the refused login would end as 200103 instead of 200102.
    if (reply == QLatin1String("0")) {
        setLastError(200102, kLoginFailed);
        co_return false;
    }
    if (reply.isEmpty() || !GetListingResults(reply)) {
        setLastError(200103, kNoReply);
        co_return false;
    }
    co_return true;
}

namespace {

// The keywords of a reply, read from it as it is scanned.
XmlReply scanKeywords(const QString& sReply, std::vector<std::shared_ptr<clsKeyword>>& keywords, ReadKeywords& reading)
{
    // A scan that stops at malformed XML may already have delivered some keywords. Without
    // clearing, the second scan of the same reply would add those again.
    keywords.clear();
    return XmlReply::scanReplyText(sReply, {QStringLiteral("KEYWORD_LIST")}, [&](const XmlRecord& item) {
        std::shared_ptr<clsKeyword> keyword = reading.newKeyword();
        for (const XmlRecord::Child& child : item.children()) {
            if (child.localName == u"numberkeyword")
                keyword->setListingId(child.text.toString());
            else if (child.localName == u"keyword")
                keyword->setKeyword(child.text.toString());
            else if (child.localName == u"bid")
                keyword->setField(clsKeyword::Field::CurBid, reading.amount(child.text));
            else if (child.localName == u"url")
                keyword->setField(clsKeyword::Field::URL, reading.text(child.text));
        }
        // Done after the loop because the bid may stand anywhere among the children. The new bid
        // then starts equal to the current one, so a keyword just read carries no change.
        keyword->setNewBidToCurBid();
        keywords.push_back(std::move(keyword));
    });
}

} // namespace

bool frmConnectAhha::GetListingResults(const QString& sReply)
{
    std::vector<std::shared_ptr<clsKeyword>> keywords;
    const XmlReply xml = scanKeywords(sReply, keywords, readKeywords());
    // A second attempt makes sense only when the reply is malformed and holds an "&"; in other
    // cases escaping would change nothing, and the first result is judged as it is.
    if (xml.isValid() || !sReply.contains(QLatin1Char('&')))
        return GetKeywordsList(xml, keywords);
    // Escaping touches references that were already correct too. "a & b" becomes "a &amp; b" and
    // reads as "a & b", but "&lt;" in the same reply becomes "&amp;lt;" and reads as the four
    // characters "&lt;". That is why a reply that parses at first is left alone.
    QString escaped = sReply;
    escaped.replace(QLatin1String("&"), QLatin1String("&amp;"));
    const XmlReply again = scanKeywords(escaped, keywords, readKeywords());
    return GetKeywordsList(again, keywords);
}

bool frmConnectAhha::GetKeywordsList(const XmlReply& xml, const std::vector<std::shared_ptr<clsKeyword>>& keywords)
{
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("GetKeywordsList_Error fail. Invalid XML file format."));
        return false;
    }
    // Another document (an error page, a moved notice) is no keyword list, not even an empty one.
    if (!xml.rootIs(QStringLiteral("ArrayOfKEYWORD_LIST")))
        return false;
    // An empty root counts as success, but returns before mergeRead, so the merge is not run at
    // all for it.
    if (!xml.rootHasChildNodes())
        return true;
    modCommon::WriteErrorLog(QStringLiteral("ah-ha: oNodeList.length=") + QString::number(keywords.size()));
    mergeRead(keywords);
    modCommon::WriteErrorLog(QStringLiteral("ah-ha: TotalKeywordsRetrieved=") + QString::number(keywords.size()));
    return true;
}

// The keyword is taken as a shared_ptr by value, so the coroutine holds its own reference and the
// keyword outlives the wait for the reply.
QCoro::Task<> frmConnectAhha::postBid(std::shared_ptr<clsKeyword> oKeyword)
{
    QString reply;
    const QString url = service(QStringLiteral("UpdateBidByNumberKeyword")) + credentials() +
                        QStringLiteral("&numberKeyword=") + formValue(oKeyword->ListingId()) + QStringLiteral("&bid=") +
                        formValue(modCommon::postedAmount(oKeyword->NewBid()));
    co_await GetPage(reply, nullptr, url);
    // The whole element is looked for inside the reply, so an XML declaration before it does no
    // harm. The match is literal, though: namespace, quotes and spacing must be exactly these for
    // a refusal to be seen.
    const QString refused =
        QStringLiteral("<boolean xmlns=\"") + serviceNamespace() + QStringLiteral("\">false</boolean>");
    reportBidChange(*oKeyword, !reply.isEmpty() && !reply.contains(refused), false);
}
