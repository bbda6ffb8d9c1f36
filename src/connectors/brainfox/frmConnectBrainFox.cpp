/*
 * Reads an account's listings with one GET and changes each bid with another, at two separately
 * configured addresses. GetBids tells the failures apart by code and leaves the parsing to
 * GetListingResults, which collects the listings in a local list and merges them after the
 * document has been checked. The profile and the error texts come from frmConnectEspotting, so a
 * change there reaches this connector as well. The partner number read by readEngineKeys goes into
 * both requests.
 */
#include "frmConnectBrainFox.h"

#include "XmlReply.h"
#include "espotting/frmConnectEspotting.h"
#include "modCommon.h"

namespace {

const QString kSearchURL = QStringLiteral("SearchURL");
const QString kManageURL = QStringLiteral("ManageURL");

// Starts from the complete Espotting profile and replaces some members. What is not set here, such
// as the labels and the status texts, keeps Espotting's value. The address list is replaced as a
// whole, because the requests here ask for the two keys above.
ConnectorProfile brainFoxProfile()
{
    ConnectorProfile p = frmConnectEspotting::espottingProfile();
    p.engineNames = frmConnectBrainFox::engineNames();
    p.leaveClosingConnection = false;
    p.cancelBeforeFailure = true;
    p.requireShow = false;
    p.addresses = {ConnectorAddress{kSearchURL, QStringLiteral("https://www.brainfox.com")},
                   ConnectorAddress{kManageURL, QStringLiteral("https://www.brainfox.com")}};
    return p;
}

} // namespace

frmConnectBrainFox::frmConnectBrainFox() : PartnerConnector(brainFoxProfile()) {}

bool frmConnectBrainFox::readEngineKeys()
{
    m_partner = readEngineKey(QStringLiteral("PartnerNumber"));
    return !m_partner.isEmpty();
}

// Begins with "&", unlike the credentials of the other connectors, so it can only follow a pair
// that is already in the query: "durl=1" in GetBids, the partner number in postBid.
QString frmConnectBrainFox::login() const
{
    return QStringLiteral("&account=") + formValue(Account().UserName()) + QStringLiteral("&password=") +
           formValue(Account().Password());
}

QCoro::Task<bool> frmConnectBrainFox::GetBids()
{
    try {
        modCommon::WriteErrorLog(QStringLiteral("frmConnectBrainFox_GetBidX ..."));
        const QString query = QStringLiteral("dbid=1&key=1&durl=1") + login();
        emit State(QStringLiteral("Logged in to your account ..."), QStringLiteral("NotChange"),
                   QStringLiteral("NotChange"));
        QString reply;
        QStringList headers;
        const QString url =
            address(kSearchURL) + QStringLiteral("/search/xml/") + formValue(m_partner) + QStringLiteral("/?") + query;
        co_await GetPage(reply, &headers, url);
        // "0" and the empty reply are sorted out before parsing. Neither is XML, so both would
        // otherwise end as 200104 and lose their own codes, 200102 and 200103.
        if (reply == QLatin1String("0")) {
            setLastError(200102, frmConnectEspotting::refusedText());
            co_return false;
        }
        if (reply.isEmpty()) {
            setLastError(200103, frmConnectEspotting::noReplyText());
            co_return false;
        }
        if (GetListingResults(reply))
            co_return true;
        setLastError(200104, frmConnectEspotting::wrongReplyText());
        co_return false;
    } catch (const std::exception& e) {
        logError(QStringLiteral("frmConnectEspotting_GetBids error: "), QString::fromLocal8Bit(e.what()));
        co_return false;
    }
}

bool frmConnectBrainFox::GetListingResults(const QString& sReply)
{
    // Each child of a "results" element is a listing.
    std::vector<std::shared_ptr<clsKeyword>> read;
    ReadKeywords& reading = readKeywords();
    const XmlReply xml = XmlReply::scanReplyText(
        sReply, {QStringLiteral("results")},
        [&](const XmlRecord& listing) {
            std::shared_ptr<clsKeyword> keyword = reading.newKeyword();
            for (const XmlRecord::Child& child : listing.children()) {
                if (child.localName == u"keyword")
                    keyword->setKeyword(child.text.toString());
                else if (child.localName == u"bid")
                    keyword->setField(clsKeyword::Field::CurBid, reading.amount(child.text));
                else if (child.localName == u"url")
                    keyword->setField(clsKeyword::Field::URL, reading.text(child.text));
            }
            // Must follow the loop, as it copies the bid that one of the children may have set.
            // The keyword then starts with no difference between its current and its new bid.
            keyword->setNewBidToCurBid();
            read.push_back(std::move(keyword));
        },
        XmlReply::Scan::ChildrenOfNamed);
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("GetListingResults_Error fail. Invalid XML file format."));
        return false;
    }
    // Another document (an error page, a moved notice) is no keyword list, not even an empty one.
    if (!xml.rootIs(QStringLiteral("searchResults")) || !xml.rootHasChildNodes())
        return false;
    mergeRead(read);
    return true;
}

// Writes the start to the log and sends nothing; true lets the update go on.
QCoro::Task<bool> frmConnectBrainFox::beforeUpdateLoop()
{
    modCommon::WriteErrorLog(QStringLiteral("frmConnectBrainFox_UpdateBidX start ..."));
    modCommon::WriteErrorLog(QStringLiteral("frmConnectBrainFox_UpdateBidX at: ") + logTime());
    co_return true;
}

// Taking the shared_ptr by value keeps the keyword alive while the coroutine waits for the page.
QCoro::Task<> frmConnectBrainFox::postBid(std::shared_ptr<clsKeyword> oKeyword)
{
    QString reply;
    const QString url = address(kManageURL) + QStringLiteral("/cgi-bin/manage.cgi?action=changebid&partner=") +
                        formValue(m_partner) + login() + QStringLiteral("&keyword=") + formValue(oKeyword->Keyword()) +
                        QStringLiteral("&newbid=") + formValue(modCommon::postedAmount(oKeyword->NewBid()));
    co_await GetPage(reply, nullptr, url);
    // The comparison is exact and case-sensitive: "Success" or a longer text holding the word does
    // not count as a change made. The reply is passed on along with the verdict.
    reportBidChange(*oKeyword, reply == QLatin1String("SUCCESS"), true, reply);
}

// The flag is not looked at, so the finish line is the same for a cancelled run and a complete
// one.
void frmConnectBrainFox::afterUpdateLoop(bool)
{
    modCommon::WriteErrorLog(QStringLiteral("frmConnectBrainFox_UpdateBidX finish at: ") + logTime());
}
