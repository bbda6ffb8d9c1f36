/*
 * Serves several national editions of one engine with the same code. accountChanged picks the host
 * key and the three page paths by engine name, and the requests then use these, so it has to run
 * before them. The balance and the listings are fetched by POST with the credentials as body,
 * while a bid change is a GET with the credentials in its query. Listings are collected apart and
 * merged after the reply has been checked; a failed balance request does not stop a download or an
 * update. The profile and the error texts are also offered to other connectors.
 */
#include "frmConnectEspotting.h"

#include "XmlReply.h"
#include "modCommon.h"

namespace {

// The engine's balance text as it is shown: on one line, line breaks and other controls as
// blanks, at most 200 characters.
QString shownBalance(QString sText)
{
    // Format characters, such as zero-width marks and direction overrides, are no white space, so
    // simplified() alone would leave them in; they are made blanks first. The string is the
    // function's own copy, and the caller's text is not touched.
    for (QChar& c : sText) {
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    }
    // Cutting comes last, so the limit counts cleaned text and not the runs of blanks. "12.50\r\n
    // EUR" first has its line break turned into blanks and then shrinks to "12.50 EUR".
    return sText.simplified().left(200);
}

const QString kHostUK = QStringLiteral("PartnerURL");
const QString kHostES = QStringLiteral("PartnerURLES");
const QString kHostIT = QStringLiteral("PartnerURLIT");

} // namespace

// Other connectors take this profile as their base and override parts of it, as frmConnectBrainFox
// does. A member set or changed here therefore also applies there unless it is overridden.
ConnectorProfile frmConnectEspotting::espottingProfile()
{
    ConnectorProfile p;
    p.engineNames = frmConnectEspotting::engineNames();
    p.labels = ConnectorLabels{QStringLiteral("frmConnectEspottingOverture_Prepare Error:  "),
                               QStringLiteral("frmConnectEspotting_Connect error:  "),
                               QStringLiteral("frmConnectEspotting_GetPage error:  "),
                               QStringLiteral("frmConnectEspotting_PostToServer error:  "),
                               QStringLiteral("frmConnectKanoodle_CancelConnect error: ")};
    p.leaveClosingConnection = true;
    p.startText = QStringLiteral("Connect to Espotting");
    p.getBidsMaximum = QStringLiteral("6");
    p.successText = QStringLiteral("Keyword bid data has been successfully retrieved");
    p.updateText = QStringLiteral("Please wait while updating your keyword bids ....");
    p.updateSuccessText = QStringLiteral("Keyword bids have been updated successfully.");
    // Each host has its own key and default. Which of the three a request uses depends on the key
    // that accountChanged has stored.
    p.addresses = {ConnectorAddress{kHostUK, QStringLiteral("https://partners.espotting.com")},
                   ConnectorAddress{kHostES, QStringLiteral("https://partners.espotting.es")},
                   ConnectorAddress{kHostIT, QStringLiteral("https://partners.espotting.it")}};
    return p;
}

// The text names two causes because the reply "0" does not tell them apart.
QString frmConnectEspotting::refusedText()
{
    return QStringLiteral("Get bid failed. You may exceed the get bid limit or log in details incorrect.");
}

QString frmConnectEspotting::noReplyText()
{
    return QStringLiteral("Can not get the return data from Espotting.");
}

QString frmConnectEspotting::wrongReplyText()
{
    return QStringLiteral("Return data from Espotting is wrong.");
}

frmConnectEspotting::frmConnectEspotting() : PartnerConnector(espottingProfile()) {}

QStringList frmConnectEspotting::engineNames()
{
    return {QStringLiteral("Espotting"), QStringLiteral("Espotting(FR)"), QStringLiteral("Espotting(DE)"),
            QStringLiteral("Espotting(IT)"), QStringLiteral("Espotting(ES)")};
}

// Both branches set the host key and all three paths, so nothing of a former account remains after
// a switch. A name that matches none of the comparisons gets the UK host and the "/uk" paths.
void frmConnectEspotting::accountChanged()
{
    const QString name = EngineName();
    // These two editions have a host of their own and share one set of paths, so only the host key
    // differs between them.
    if (name == QLatin1String("Espotting(ES)") || name == QLatin1String("Espotting(IT)")) {
        m_hostKey = name == QLatin1String("Espotting(ES)") ? kHostES : kHostIT;
        m_keywordPath = QStringLiteral("/addwords/keywordRetrieval.asp");
        m_balancePath = QStringLiteral("/addwords/BalanceRetrieval.asp");
        m_changePath = QStringLiteral("/addwords/change_bid.asp");
        return;
    }
    m_hostKey = kHostUK;
    m_keywordPath = QStringLiteral("/uk/keywordretrieval.asp");
    m_balancePath = QStringLiteral("/uk/balanceretrieval.asp");
    m_changePath = QStringLiteral("/uk/change_bid.asp");
    const QString edition = name == QLatin1String("Espotting(FR)")   ? QStringLiteral("/fr")
                            : name == QLatin1String("Espotting(DE)") ? QStringLiteral("/de")
                                                                     : QString();
    // The French and German editions live on the UK host under another first folder: for
    // "Espotting(FR)", "/uk/change_bid.asp" becomes "/fr/change_bid.asp". The replacement works
    // because the paths were set afresh to "/uk" just above; on paths already changed to "/fr" a
    // switch to German would find nothing to replace.
    if (!edition.isEmpty()) {
        m_keywordPath.replace(QLatin1String("/uk"), edition);
        m_balancePath.replace(QLatin1String("/uk"), edition);
        m_changePath.replace(QLatin1String("/uk"), edition);
    }
}

// Without a partner id this is false; credentials() puts the id into each request.
bool frmConnectEspotting::readEngineKeys()
{
    m_partnerId = readEngineKey(QStringLiteral("PartnerId"));
    return !m_partnerId.isEmpty();
}

// The pairs have no "&" at either end, so the same text is a complete POST body in GetBids and
// beforeUpdateLoop and the start of the query in postBid.
QString frmConnectEspotting::credentials() const
{
    return QStringLiteral("PartnerId=") + formValue(m_partnerId) + QStringLiteral("&AdvertiserId=") +
           formValue(Account().UserName()) + QStringLiteral("&Password=") + formValue(Account().Password());
}

QCoro::Task<bool> frmConnectEspotting::GetBids()
{
    try {
        // Neither the user name nor the password is logged, not even encoded (the encoding hides nothing).
        modCommon::WriteErrorLog(QStringLiteral("frmEspottingConnect_GetBidX ...") + maskedSecret() + QLatin1Char('|') +
                                 maskedSecret());
        const QString body = credentials();
        emit State(QStringLiteral("Get account balance ...."), QStringLiteral("NotChange"),
                   QStringLiteral("NotChange"));
        // The balance comes first and is optional: a reply that is empty, "0" or unreadable is
        // logged, and the download goes on to the keyword list with the same body.
        const QString balanceURL = url(m_balancePath);
        const QString balanceReply = co_await PostToServer(balanceURL, body);
        if (!balanceReply.isEmpty() && balanceReply != QLatin1String("0")) {
            const QString balance = shownBalance(GetAccountBalance(balanceReply));
            // An empty text is not emitted, so a reply without a usable balance does not overwrite
            // the one already shown. The log line is written either way.
            if (!balance.isEmpty())
                emitBalance(balance);
            logError(QStringLiteral("balance: "), balance);
        } else {
            logError(QStringLiteral("Get balance error: "), balanceReply);
        }
        emit State(QStringLiteral("Logged in to your account ..."), QStringLiteral("NotChange"),
                   QStringLiteral("NotChange"));
        const QString keywordURL = url(m_keywordPath);
        const QString reply = co_await PostToServer(keywordURL, body);
        // "0" and the empty reply are handled before the parse. GetListingResults would turn both
        // down as malformed, and all three failures would then share the code 200104.
        if (reply == QLatin1String("0")) {
            setLastError(200102, refusedText());
            modCommon::WriteErrorLog(refusedText());
            co_return false;
        }
        if (reply.isEmpty()) {
            setLastError(200103, noReplyText());
            modCommon::WriteErrorLog(noReplyText());
            co_return false;
        }
        if (GetListingResults(reply))
            co_return true;
        setLastError(200104, wrongReplyText());
        logError(wrongReplyText() + QLatin1Char(' '), reply);
        co_return false;
    } catch (const std::exception& e) {
        // Reached by whatever the requests or the parsing throw, since a failed awaited task
        // rethrows at its co_await. The exception ends here as a false result.
        logError(QStringLiteral("frmConnectEspotting_GetBids error: "), QString::fromLocal8Bit(e.what()));
        co_return false;
    }
}

// Gives "" in each failure case, which the callers take as nothing to show. The text is returned
// as the engine wrote it; the callers pass it through shownBalance before it is displayed.
QString frmConnectEspotting::GetAccountBalance(const QString& sPageContent) const
{
    const XmlReply xml = XmlReply::fromReplyText(sPageContent);
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("getAccountBalance fail. Invalid XML file format."));
        return QString();
    }
    if (!xml.root().hasChildNodes())
        return QString();
    const std::optional<QString> balance = xml.firstText(QStringLiteral("accountBalance"));
    // Tested before the value is taken, as dereferencing an empty optional is undefined.
    if (!balance) {
        logError(QStringLiteral("getAccountBalance_Error: "), QStringLiteral("No accountBalance element"));
        return QString();
    }
    return *balance;
}

bool frmConnectEspotting::GetListingResults(const QString& sReply)
{
    // Holds the keywords until the whole reply has been checked. The scan delivers terms as it
    // meets them, so a reply broken in its middle has already filled part of this list, which is
    // then dropped.
    std::vector<std::shared_ptr<clsKeyword>> read;
    ReadKeywords& reading = readKeywords();
    const XmlReply xml = XmlReply::scanReplyText(sReply, {QStringLiteral("term")}, [&](const XmlRecord& term) {
        std::shared_ptr<clsKeyword> keyword = reading.newKeyword();
        for (const XmlRecord::Child& child : term.children()) {
            if (child.localName == u"value")
                keyword->setKeyword(child.text.toString());
            else if (child.localName == u"bid")
                keyword->setField(clsKeyword::Field::CurBid, reading.amount(child.text));
            else if (child.localName == u"siteHost" || child.localName == u"url")
                keyword->setField(clsKeyword::Field::URL, reading.text(child.text));
        }
        // Follows the loop because the bid has to be stored before it can be copied. The new bid
        // then equals the current one until somebody changes it.
        keyword->setNewBidToCurBid();
        read.push_back(std::move(keyword));
    });
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("GetListingResults_Error fail. Invalid XML file format."));
        return false;
    }
    // Another document (an error page, a moved notice) is no keyword list, not even an empty one.
    if (!xml.rootIs(QStringLiteral("keywordRetrieval")) || !xml.rootHasChildNodes())
        return false;
    modCommon::WriteErrorLog(QStringLiteral("ListItems count: ") + QString::number(read.size()));
    mergeRead(read);
    return true;
}

// Refreshes the balance before the bids are sent. Nothing here can stop the update: true is
// returned even when the reply is empty, "0" or unreadable.
QCoro::Task<bool> frmConnectEspotting::beforeUpdateLoop()
{
    modCommon::WriteErrorLog(QStringLiteral("frmEspottingConnect_UpdateBidX at: ") + logTime());
    emit State(QStringLiteral("Get account balance ...."), QStringLiteral("NotChange"), QStringLiteral("NotChange"));
    const QString balanceURL = url(m_balancePath);
    const QString body = credentials();
    const QString reply = co_await PostToServer(balanceURL, body);
    if (!reply.isEmpty() && reply != QLatin1String("0")) {
        const QString balance = shownBalance(GetAccountBalance(reply));
        if (!balance.isEmpty())
            emitBalance(balance);
    }
    co_return true;
}

// The pointer is passed by value so that the keyword stays alive while the coroutine is suspended;
// it is needed again for the report.
QCoro::Task<> frmConnectEspotting::postBid(std::shared_ptr<clsKeyword> oKeyword)
{
    QString reply;
    // The path from accountChanged has no query, so the "?" is added here. The keyword is
    // identified by its text, and its URL is sent along with the bid; each value is encoded
    // separately so that an "&" within it cannot split the query.
    const QString change = url(m_changePath) + QLatin1Char('?') + credentials() + QStringLiteral("&keyword=") +
                           formValue(oKeyword->Keyword()) + QStringLiteral("&Bid=") +
                           formValue(modCommon::postedAmount(oKeyword->NewBid())) + QStringLiteral("&URL=") +
                           formValue(oKeyword->URL());
    co_await GetPage(reply, nullptr, change);
    // Just the bare "1" counts as success, and any other reply, an empty one included, is reported
    // as a change not made. The reply is handed over as well.
    reportBidChange(*oKeyword, reply == QLatin1String("1"), true, reply);
}

// The flag is ignored: the finish time is logged for a cancelled loop just as for a complete one.
void frmConnectEspotting::afterUpdateLoop(bool)
{
    modCommon::WriteErrorLog(QStringLiteral("frmEspottingConnect_UpdateBidX finish at: ") + logTime());
}
