/*
 * Exchanges XML documents with the engine over GET requests to download keyword bids and send
 * changed ones. GetBids and beforeUpdateLoop obtain the passkey through getAccountId and keep it
 * in m_passkey, which requestDocument writes into every later document and bidManagerURL turns
 * into an address. The keyword list comes in through readKeywordPage, which has GetListingResults
 * parse a page and merge it. For an update, beforeUpdateLoop empties m_failed and m_invalid,
 * postBid adds to them and afterUpdateLoop logs them. The passkey must therefore be there before a
 * balance, list or bid request is built.
 */
#include "frmConnectKanoodle.h"

#include "BidPostRules.h"
#include "NumberText.h"
#include "XmlReply.h"
#include "XmlRequest.h"
#include "modCommon.h"

namespace {

// These two names are used twice, to declare the addresses in kanoodleProfile and to look them up
// with address(), so both places must use the same constants.
const QString keyURLKey = QStringLiteral("KeyURL");
const QString bidManagerURLKey = QStringLiteral("BidManagerURL");
const QString authenticationFailed =
    QStringLiteral("Unable to authentication. Please check your username and password then try again.");
const QString listFailed = QStringLiteral("Retrieving keyword bid data failed");
const QString pleaseWait = QStringLiteral("Please wait while updating your keyword bids ....");
constexpr int pageSize = 100;
constexpr qint32 authenticationCode = 200104;
constexpr qint32 listCode = 200105;

QString notChange()
{
    return QStringLiteral("NotChange");
}

} // namespace

ConnectorProfile frmConnectKanoodle::kanoodleProfile()
{
    ConnectorProfile p;
    p.engineNames = engineNames();
    // The fourth label, which the Lycos profile fills with its PostToServer prefix, stays empty:
    // the requests in this connector go out through GetPage alone.
    p.labels = ConnectorLabels{QStringLiteral("frmConnectKanoodleOverture_Prepare Error:  "),
                               QStringLiteral("frmConnectKanoodle_Connect error:  "),
                               QStringLiteral("frmConnectKanoodle_GetPage error:  "), QString(),
                               QStringLiteral("frmConnectKanoodle_CancelConnect error: ")};
    p.actionCase = Qt::CaseInsensitive;
    p.keepsWasCancelled = true;
    p.cancelBeforeFailure = true;
    p.retryMarkers = {QStringLiteral("<body><html><p>&nbsp</p></html></body>")};
    p.loginReuseMinutes = 15;
    p.startText = QStringLiteral("Connect to Kanoodle");
    p.getBidsMaximum = QStringLiteral("12");
    p.successText = QStringLiteral("Keyword bid data has been successfully retrieved");
    p.redownloadText = QStringLiteral("Connect to from Kanoodle");
    p.redownloadMaximum = QStringLiteral("12");
    p.updateText = pleaseWait;
    p.updateSuccessText = QStringLiteral("Keyword bids have been updated successfully.");
    p.updateSuccessDescription = QStringLiteral("Updated bids successully.");
    p.addresses = {
        ConnectorAddress{keyURLKey,
                         QStringLiteral("https://www.kanoodle.com/client_services/acctshare/bidman_key.cool")},
        ConnectorAddress{bidManagerURLKey, QStringLiteral("https://www.kanoodle.com/cgi-bin/bidmanager.cgi")}};
    return p;
}

frmConnectKanoodle::frmConnectKanoodle() : PartnerConnector(kanoodleProfile())
{
    // Passing this as the context object ends the connection when the connector is destroyed, so
    // the lambda cannot run on a dead object. Code 12 with the text "timeout" is logged as "12 -
    // timeout".
    connect(&HttpAutoBid, &HttpClient::Error, this, [this](int lCode, const QString& sText) {
        logError(QStringLiteral("frmConnectKanoodle_httpError: "),
                 QString::number(lCode) + QStringLiteral(" - ") + sText);
    });
}

bool frmConnectKanoodle::readEngineKeys()
{
    m_toolId = readEngineKey(QStringLiteral("ToolId"));
    // The ToolId key is optional: an empty value is replaced by the built-in id, so a lack of it
    // does not make this method fail.
    if (m_toolId.isEmpty())
        m_toolId = QStringLiteral("tkwn385174");
    return true;
}

// Reads m_passkey and m_toolId at the moment of the call. A document built before getAccountId has
// answered would carry an empty or outdated passkey, so callers build it just before sending.
QString frmConnectKanoodle::requestDocument(const QString& sAction, bool bDeclaration) const
{
    QString document = bDeclaration ? QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") : QString();
    document += QStringLiteral("<Request") +
                XmlRequest::attributes(
                    {{QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance")},
                     {QStringLiteral("version"), QStringLiteral("1.0")},
                     {QStringLiteral("passkey"), m_passkey},
                     {QStringLiteral("toolid"), m_toolId}}) +
                QStringLiteral("><Actions>") + sAction;
    // A bid change closes its action a second time, before the one line break of any document.
    if (sAction.startsWith(QLatin1String("<SetKeyword")))
        return document + QStringLiteral("</SetKeyword>\r\n</Actions></Request>");
    return document + QStringLiteral("</Actions></Request>");
}

QString frmConnectKanoodle::bidManagerURL(const QString& sDocument) const
{
    // The document is encoded as a single form value; otherwise an ampersand or quote in a
    // keyword's URL could end the value early.
    return address(bidManagerURLKey) + QLatin1Char('?') + XmlRequest::formValue(sDocument);
}

// Sets no error itself. A failed request and a reply without a key both come back as an empty
// string, and GetBids and beforeUpdateLoop turn that into 200104.
QCoro::Task<QString> frmConnectKanoodle::getAccountId()
{
    // The key request leaves its element open: the engine reads it so.
    const QString document =
        QStringLiteral("<KeyRequest") + XmlRequest::attributes({{QStringLiteral("sn"), Account().UserName()},
                                                                {QStringLiteral("password"), Account().Password()}});
    const QString url = address(keyURLKey) + QLatin1Char('?') + XmlRequest::formValue(document);
    QString reply;
    const bool ok = co_await GetPage(reply, nullptr, url);
    co_return ok ? passkeyOf(reply) : QString();
}

QString frmConnectKanoodle::passkeyOf(const QString& sReply) const
{
    const XmlReply xml = XmlReply::fromReplyText(sReply);
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("getAccountId_loadXML fail. Invalid XML file format."));
        return QString();
    }
    if (!xml.root().hasChildNodes())
        return QString();
    // The first usable value wins: of two Key elements with the values "" and "k7", the result is
    // "k7". Elements without the attribute are passed over in the same way.
    for (const XmlElement& key : xml.elementsNamed(QStringLiteral("Key"))) {
        const QString value = key.attribute(QStringLiteral("value"), Qt::CaseInsensitive);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// Returns nothing, so a balance that cannot be fetched never stops a download or an update. The
// flag decides both the XML declaration and the extra log line.
QCoro::Task<> frmConnectKanoodle::readBalance(bool bDownload)
{
    emit State(QStringLiteral("Get account balance ...."), notChange(), notChange());
    const QString action = QStringLiteral("<GetBalance") +
                           XmlRequest::attributes({{QStringLiteral("passkey"), m_passkey}}) + QStringLiteral(" />");
    const QString url = bidManagerURL(requestDocument(action, bDownload));
    QString reply;
    const bool ok = co_await GetPage(reply, nullptr, url);
    if (ok && !reply.isEmpty()) {
        if (bDownload)
            modCommon::WriteErrorLog(QStringLiteral("GetAccountBalance ... "));
        emitBalance(GetAccountBalance(reply));
    }
}

QString frmConnectKanoodle::GetAccountBalance(const QString& sPageContent)
{
    const XmlReply xml = XmlReply::fromReplyText(sPageContent);
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("getAccountBalance fail. Invalid XML file format."));
        return QString();
    }
    // There is no return inside the loop, so a later amount replaces an earlier one: 12.50
    // followed by 8.00 gives 8.00, while an empty amount after 12.50 leaves 12.50.
    QString amount;
    for (const XmlElement& balance : xml.elementsNamed(QStringLiteral("GetBalanceResponse"))) {
        const QString value = balance.attribute(QStringLiteral("amount"), Qt::CaseInsensitive);
        if (!value.isEmpty())
            amount = value;
    }
    return amount;
}

QCoro::Task<bool> frmConnectKanoodle::GetBids()
{
    modCommon::WriteErrorLog(QStringLiteral("========= GetBids For Kanoodle========= "));
    const QString passkey = co_await getAccountId();
    // Stored even when empty: a failed key request wipes the old passkey, and the next update then
    // sees the empty member and asks again.
    m_passkey = passkey;
    if (m_passkey.isEmpty()) {
        setLastError(authenticationCode, authenticationFailed);
        modCommon::WriteErrorLog(QStringLiteral("Unable to authentication: "));
        co_return false;
    }
    co_await readBalance(true);
    emit State(QStringLiteral("Retrieving keywords in your account..."), notChange(), notChange());
    modCommon::WriteErrorLog(QStringLiteral("Retrieving keywords in your account... "));
    emit State(QStringLiteral("Retrieving keyword bid data from your account..."), notChange(), notChange());
    const bool read = co_await readKeywordPages(pageSize);
    if (!read)
        co_return false;
    modCommon::WriteErrorLog(QStringLiteral("Retrieve keywords bid data successfully."));
    // The time of login is renewed only once the whole list has been read. It feeds the loginFresh
    // test in beforeUpdateLoop, so a failed download does not prolong the use of a passkey.
    markLoggedIn();
    co_return true;
}

QCoro::Task<int> frmConnectKanoodle::readKeywordPage(int nStart, int nCount)
{
    const QString action = QStringLiteral("<GetKeywords") +
                           XmlRequest::attributes({{QStringLiteral("startIndex"), QString::number(nStart)},
                                                   {QStringLiteral("maxCount"), QString::number(nCount)}}) +
                           QStringLiteral("/>");
    const QString url = bidManagerURL(requestDocument(action, true));
    QString reply;
    const bool ok = co_await GetPage(reply, nullptr, url);
    // The success text is looked for before parsing, as plain text with double quotes and no
    // blanks around the equals sign. Each kind of failure becomes -1, because 0 is a valid answer:
    // a page without keywords.
    const int n =
        ok && reply.contains(QLatin1String("success=\"true\""), Qt::CaseInsensitive) ? GetListingResults(reply) : -1;
    if (n < 0) {
        setLastError(listCode, listFailed);
        logError(QStringLiteral("Retrieving keyword bid data failed: "), reply);
    }
    co_return n;
}

int frmConnectKanoodle::GetListingResults(const QString& sPageContent)
{
    // The page's keywords are read from the reply and merged once the whole page has proved a
    // keyword page.
    std::vector<std::shared_ptr<clsKeyword>> read;
    ReadKeywords& reading = readKeywords();
    const XmlReply xml = XmlReply::scanReplyText(sPageContent, {QStringLiteral("Keyword")}, [&](const XmlRecord& e) {
        std::shared_ptr<clsKeyword> keyword = reading.newKeyword();
        keyword->setKeyword(modCommon::DecodeHTML(e.value(u"phrase", Qt::CaseInsensitive)));
        keyword->setField(clsKeyword::Field::CurPos, reading.text(e.valueView(u"rank", Qt::CaseInsensitive)));
        keyword->setField(clsKeyword::Field::CurBid, reading.amount(e.valueView(u"bid", Qt::CaseInsensitive)));
        keyword->setField(clsKeyword::Field::URL,
                          reading.text(modCommon::DecodeHTML(e.value(u"url", Qt::CaseInsensitive))));
        // Must follow the setting of CurBid, which it copies. Together with NewPos taken from
        // CurPos below, a keyword just read starts with no change of its own.
        keyword->setNewBidToCurBid();
        keyword->setField(clsKeyword::Field::NewPos, keyword->field(clsKeyword::Field::CurPos));
        read.push_back(std::move(keyword));
    });
    // The callback runs while the reply is being scanned, so whether the document is valid is
    // known only now. Returning here drops the keywords gathered so far and leaves the download's
    // collection untouched.
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("GetListingResults_Error fail. Invalid XML file format."));
        return -1;
    }
    // Another document (an error page, a moved notice) is no page of the keyword list.
    if (!xml.rootIs(QStringLiteral("Response")))
        return -1;
    mergeRead(read);
    // Counts the Keyword elements read, whatever the merge did with them. A Response without any
    // gives 0, which readKeywordPage does not treat as a failure.
    return int(read.size());
}

QString frmConnectKanoodle::updateMaximum(int /*n*/) const
{
    return QStringLiteral("11");
}

QCoro::Task<bool> frmConnectKanoodle::beforeUpdateLoop()
{
    // Without this, the keywords refused in an earlier update would be logged again at the end of
    // this one.
    m_failed.clear();
    m_invalid.clear();
    modCommon::WriteErrorLog(QStringLiteral("======== Updating bids for Kanoodle ========="));
    // Both tests are needed: the login time may still be recent while the last key request left
    // the passkey empty.
    if (m_passkey.isEmpty() || !loginFresh()) {
        const QString passkey = co_await getAccountId();
        m_passkey = passkey;
        if (m_passkey.isEmpty()) {
            setLastError(authenticationCode, authenticationFailed);
            modCommon::WriteErrorLog(QStringLiteral("Unable to authentication: "));
            co_return false;
        }
    }
    co_await readBalance(false);
    // The progress maximum comes from updateSteps, the number of keywords plus 3: 40 keywords give
    // "43".
    emit State(pleaseWait, QStringLiteral("+1"), QString::number(updateSteps(updateKeywords().Count())));
    co_return true;
}

bool frmConnectKanoodle::shouldPost(const clsKeyword& oKeyword) const
{
    return BidPostRules::isToUpdate(oKeyword);
}

// A bid ends in one of three ways: noted in m_invalid and not sent, noted in m_failed, or
// confirmed and stored as the current bid. No outcome is returned, so one refused keyword does not
// stop the others.
QCoro::Task<> frmConnectKanoodle::postBid(std::shared_ptr<clsKeyword> oKeyword)
{
    const QString bid = oKeyword->NewBid();
    const std::optional<double> value = modCommon::fileAmount(bid);
    // The bid is narrowed to float so that one equal to a minimum held as float passes: compared
    // as doubles, 0.05 is less than 0.05f, which is about 0.0500000007. Text that is no amount is
    // caught first, before the value is read.
    if (!value || float(*value) < MinBid()) {
        m_invalid += modCommon::logExcerpt(oKeyword->Keyword()) + QLatin1Char('=') + modCommon::logExcerpt(bid) +
                     QStringLiteral("\r\n");
        co_return;
    }
    const QString action =
        QStringLiteral("<SetKeyword") +
        XmlRequest::attributes({{QStringLiteral("passkey"), m_passkey},
                                {QStringLiteral("phrase"), oKeyword->Keyword()},
                                {QStringLiteral("url"), oKeyword->URL()}}) +
        QStringLiteral("/><Bid") +
        XmlRequest::attributes({{QStringLiteral("bid"), NumberText::formatPointPattern(*value, u"##0.00")}}) +
        QStringLiteral("/>");
    const QString url = bidManagerURL(requestDocument(action, false));
    QString reply;
    const bool ok = co_await GetPage(reply, nullptr, url);
    if (!ok) {
        m_failed += modCommon::logExcerpt(oKeyword->Keyword()) + QStringLiteral(" update failed(connect error), \r\n");
    } else if (reply.contains(QLatin1String("SetKeywordResponse success=\"true\""), Qt::CaseInsensitive)) {
        // The current bid changes only after the engine has confirmed it, so a keyword whose
        // request failed keeps the bid last known. The stored value has the two decimals that were
        // sent: 0.5 becomes 0.50.
        oKeyword->setCurBid(NumberText::formatPattern(*value, u"##0.00"));
    } else {
        m_failed += modCommon::logExcerpt(oKeyword->Keyword()) + QStringLiteral(" update failed(success=fail), ") +
                    logText(reply) + QStringLiteral("\r\n");
    }
}

void frmConnectKanoodle::afterUpdateLoop(bool bCancelled)
{
    // A cancelled update does not renew the login time, but the failures and invalid bids
    // collected up to then are still logged below.
    if (!bCancelled)
        markLoggedIn();
    if (!m_failed.isEmpty())
        modCommon::WriteErrorLog(QStringLiteral("Update failed for following bids(Kanoodle):\r\n") + m_failed);
    if (!m_invalid.isEmpty())
        modCommon::WriteErrorLog(QStringLiteral("InvalidBids(Kanoodle):\r\n") + m_invalid);
}
