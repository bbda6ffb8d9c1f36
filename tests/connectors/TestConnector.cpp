/*
 * A small connector for a test engine, whose behaviour the tests steer through shared static
 * options. A download logs in, reads the balance and walks the keyword pages, handing each to
 * mergePage. An update passes through beforeUpdateLoop, which logs in unless the last login is
 * still fresh, and postBid sends one keyword's bid. Page and bid addresses carry the session that
 * login stored, so a login has to come first.
 */
#include "TestConnector.h"

#include "modCommon.h"

#include <QUrl>

#include <stdexcept>

// Shared by all instances and kept until changed, so a value set by one test is still there for
// the next in the same process. The login reuse time and the page limit are read at construction;
// changing them later does not affect an existing connector.
TestConnector::Options TestConnector::options;

namespace {

// Keeps a value from breaking the query or form it is put in: "a&b" becomes "a%26b". The encoded
// text is plain ASCII, so reading it as Latin-1 loses nothing.
QString enc(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

ConnectorProfile TestConnector::testProfile()
{
    ConnectorProfile p;
    p.engineNames = engineNames();
    p.labels = ConnectorLabels{
        QStringLiteral("frmConnectTest_Prepare Error:  "), QStringLiteral("frmConnectTest_Connect error:  "),
        QStringLiteral("frmConnectTest_GetPage error:  "), QStringLiteral("frmConnectTest_PostToServer error:  "),
        QStringLiteral("frmConnectTest_CancelConnect error: ")};
    p.startText = QStringLiteral("Connect to Testengine");
    p.getBidsMaximum = QStringLiteral("6");
    p.successText = QStringLiteral("Keyword bid data has been successfully retrieved");
    p.updateText = QStringLiteral("Please wait while updating your keyword bids ....");
    p.updateSuccessText = QStringLiteral("Keyword bids have been updated successfully.");
    p.addresses = {ConnectorAddress{addressKey(), QStringLiteral("https://api.testengine.example")}};
    p.loginReuseMinutes = options.loginReuseMinutes;
    p.maxWalkPages = options.maxWalkPages;
    return p;
}

// The profile is built before the base class exists, so testProfile must not touch any state of
// the instance.
TestConnector::TestConnector() : PartnerConnector(testProfile()) {}

bool TestConnector::readEngineKeys()
{
    scraper().setTimeOut(options.timeOut);
    scraper().setSecurity(options.security);
    scraper().setCache(options.cache);
    HttpAutoBid.setFollowRedirects(options.followRedirects);
    return true;
}

QCoro::Task<bool> TestConnector::login()
{
    modCommon::WriteErrorLog(QStringLiteral("frmTestConnect_GetBidX ...") + maskedSecret());
    const QString url = base() + QStringLiteral("/login");
    const QString body =
        QStringLiteral("user=") + enc(Account().UserName()) + QStringLiteral("&password=") + enc(Account().Password());
    const QString reply = co_await PostToServer(url, body);
    // Anything without this prefix counts as a failed login, an empty reply included. From
    // "session=abc" the 8 characters of the prefix are cut and "abc" is kept.
    if (!reply.startsWith(QLatin1String("session="))) {
        setLastError(200102, QStringLiteral("Unable log in to your account"));
        co_return false;
    }
    m_session = reply.mid(8).trimmed();
    // Marked only once the session is stored, because a fresh login lets an update go straight to
    // postBid, which uses it.
    markLoggedIn();
    co_return true;
}

QCoro::Task<bool> TestConnector::GetBids()
{
    emit State(QStringLiteral("Get account balance ...."), QStringLiteral("NotChange"), QStringLiteral("NotChange"));
    if (options.breakDown)
        throw std::runtime_error("broken down");
    const bool loggedIn = co_await login();
    if (!loggedIn)
        co_return false;
    QString page;
    const QString balanceURL = base() + QStringLiteral("/balance");
    const bool balanceRead = co_await GetPage(page, nullptr, balanceURL);
    // The balance is optional: if it can't be read, no ShowBalance is sent and the download goes
    // on.
    if (balanceRead && page.startsWith(QLatin1String("balance=")))
        emit ShowBalance(page.mid(8));
    // One page is assumed until the first has been read; mergePage then sets the real total. With
    // "page 1 of 3" the loop goes on to pages 2 and 3.
    int pages = 1;
    startPageWalk();
    for (int n = 1; n <= pages; ++n) {
        const QString url = base() + QStringLiteral("/keywords?session=") + enc(m_session) + QStringLiteral("&page=") +
                            QString::number(n);
        if (!followPage(url, QStringLiteral("frmConnectTest_GetBids error: "))) {
            setLastError(200103, QStringLiteral("Can not get the return data from Testengine."));
            co_return false;
        }
        const bool read = co_await GetPage(page, nullptr, url);
        if (!read || page.isEmpty()) {
            setLastError(200103, QStringLiteral("Can not get the return data from Testengine."));
            co_return false;
        }
        if (!mergePage(page, n, &pages)) {
            setLastError(200104, QStringLiteral("Return data from Testengine is wrong."));
            co_return false;
        }
    }
    co_return true;
}

bool TestConnector::mergePage(const QString& sPage, int n, int* pages)
{
    const QStringList lines = sPage.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList head = lines.value(0).split(QLatin1Char(' '));
    // The first line must read like "page 2 of 3", with the number of the page asked for; the
    // third word is not checked. For an empty page value(0) gives an empty text, which fails here.
    if (head.size() != 4 || head[0] != QLatin1String("page") || head[1].toInt() != n)
        return false;
    *pages = head[3].toInt();
    std::vector<std::shared_ptr<clsKeyword>> read;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(QLatin1Char('|'));
        // An empty last field still counts, so "shoes|0.25|" is a valid row. With mergeRead a bad
        // row drops its whole page; without it, the rows before the bad one have already been
        // added.
        if (fields.size() != 3)
            return false;
        auto keyword = std::make_shared<clsKeyword>();
        keyword->setKeyword(fields[0]);
        keyword->setCurBid(modCommon::RemoveDollorSign(fields[1]));
        keyword->setURL(fields[2]);
        keyword->setNewBid(keyword->CurBid());
        if (options.mergeRead)
            read.push_back(std::move(keyword));
        else
            scraper().AddKeywordValues(keyword, downloadTarget(), EngineName());
    }
    if (options.mergeRead)
        mergeRead(read);
    return true;
}

QCoro::Task<bool> TestConnector::beforeUpdateLoop()
{
    if (options.breakDown)
        throw std::runtime_error("broken down");
    if (loginFresh())
        co_return true;
    co_return co_await login();
}

QCoro::Task<> TestConnector::postBid(std::shared_ptr<clsKeyword> oKeyword)
{
    QString reply;
    const QString url = base() + QStringLiteral("/bid?session=") + enc(m_session) + QStringLiteral("&password=") +
                        enc(Account().Password()) + QStringLiteral("&keyword=") + enc(oKeyword->Keyword()) +
                        QStringLiteral("&bid=") + enc(oKeyword->NewBid());
    co_await GetPage(reply, nullptr, url);
    // Only the exact reply "1" confirms a bid. Otherwise CurBid keeps its old value, and the
    // keyword is reported as not confirmed.
    const bool confirmed = reply == QLatin1String("1");
    if (confirmed)
        oKeyword->setCurBid(oKeyword->NewBid());
    reportKeyword(*oKeyword, confirmed);
}
