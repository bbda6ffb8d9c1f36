#include "frmConnectBrainFox.h"

#include "XmlReply.h"
#include "espotting/frmConnectEspotting.h"
#include "modCommon.h"

namespace {

const QString kSearchURL = QStringLiteral("SearchURL");
const QString kManageURL = QStringLiteral("ManageURL");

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
    const XmlReply xml = XmlReply::fromReplyText(sReply);
    if (!xml.isValid()) {
        modCommon::WriteErrorLog(QStringLiteral("GetListingResults_Error fail. Invalid XML file format."));
        return false;
    }
    // Another document (an error page, a moved notice) is no keyword list, not even an empty one.
    if (!xml.rootIs(QStringLiteral("searchResults")) || !xml.root().hasChildNodes())
        return false;
    for (const XmlElement& results : xml.elementsNamed(QStringLiteral("results"))) {
        for (const XmlElement& listing : results.children()) {
            auto keyword = std::make_shared<clsKeyword>();
            for (const XmlElement& child : listing.children()) {
                const QString name = child.localName();
                if (name == QLatin1String("keyword"))
                    keyword->setKeyword(child.text());
                else if (name == QLatin1String("bid"))
                    keyword->setCurBid(child.text());
                else if (name == QLatin1String("url"))
                    keyword->setURL(child.text());
            }
            keyword->setNewBid(keyword->CurBid());
            scraper().AddKeywordValues(keyword, downloadTarget(), EngineName());
        }
    }
    return true;
}

QCoro::Task<bool> frmConnectBrainFox::beforeUpdateLoop()
{
    modCommon::WriteErrorLog(QStringLiteral("frmConnectBrainFox_UpdateBidX start ..."));
    modCommon::WriteErrorLog(QStringLiteral("frmConnectBrainFox_UpdateBidX at: ") + logTime());
    co_return true;
}

QCoro::Task<> frmConnectBrainFox::postBid(std::shared_ptr<clsKeyword> oKeyword)
{
    QString reply;
    const QString url = address(kManageURL) + QStringLiteral("/cgi-bin/manage.cgi?action=changebid&partner=") +
                        formValue(m_partner) + login() + QStringLiteral("&keyword=") + formValue(oKeyword->Keyword()) +
                        QStringLiteral("&newbid=") + formValue(oKeyword->NewBid());
    co_await GetPage(reply, nullptr, url);
    reportBidChange(*oKeyword, reply == QLatin1String("SUCCESS"), true, reply);
}

void frmConnectBrainFox::afterUpdateLoop(bool)
{
    modCommon::WriteErrorLog(QStringLiteral("frmConnectBrainFox_UpdateBidX finish at: ") + logTime());
}
