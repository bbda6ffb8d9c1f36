/*
 * Configures the connector and runs its download as far as the page walk. The profile feeds the
 * shared base class, and readEngineKeys loads the markers that the later steps look up by name.
 * GetBids logs in, opens the bid manager and hands its first page to GetAllPageKeywordBids. A step
 * that fails returns false, and the error codes are stored next to the test that found the
 * failure.
 */
#include "frmConnect7Search.h"

#include "NumberText.h"
#include "modCommon.h"

#include <cmath>

namespace {

// The engine data keys Prepare reads, in this order; the form markers among them go to clsConnect.
const QStringList& engineKeys()
{
    // Built once, on the first call. The spellings, "ColumStart" and "Balanceend" included, are
    // the names the marker() calls use, so a key has to be changed in both places.
    static const QStringList keys =
        ScrapingConnector::loginKeys() + QStringList{QStringLiteral("TabTableStart"),
                                                     QStringLiteral("TableEnd"),
                                                     QStringLiteral("ColumStart"),
                                                     QStringLiteral("ColumEnd"),
                                                     QStringLiteral("WebSiteProfileTableStart"),
                                                     QStringLiteral("WebSiteProfileTableEnd"),
                                                     QStringLiteral("RowStart"),
                                                     QStringLiteral("RowEnd"),
                                                     QStringLiteral("KeywordPerPageStart"),
                                                     QStringLiteral("KeywordPerPageEnd"),
                                                     QStringLiteral("PageTableStart"),
                                                     QStringLiteral("KeywordFormStart"),
                                                     QStringLiteral("KeywordFormEnd"),
                                                     QStringLiteral("KeywordBidTableStart"),
                                                     QStringLiteral("KeywordBidTableEnd"),
                                                     QStringLiteral("KeywordBidRowStart"),
                                                     QStringLiteral("KeywordBidRowEnd"),
                                                     QStringLiteral("OptionTagStart"),
                                                     QStringLiteral("OptionTagEnd"),
                                                     QStringLiteral("MaxKeywordSize"),
                                                     QStringLiteral("LastFieldsStart"),
                                                     QStringLiteral("BalanceStart"),
                                                     QStringLiteral("Balanceend")};
    return keys;
}

} // namespace

ConnectorProfile frmConnect7Search::sevenSearchProfile()
{
    // Starts from the profile shared by the scraping connectors and replaces only what differs
    // here. The constructor calls this while the base class is still being set up, which is why it
    // is static and uses no member.
    ConnectorProfile p = scrapingProfile();
    p.engineNames = engineNames();
    p.labels = ConnectorLabels{
        QStringLiteral("frmConnect7Search_Prepare Error:  "), QStringLiteral("frmConnect7Search_Connect error: "),
        QStringLiteral("frmConnect7Search_GetPage error:  "), QStringLiteral("frmConnect7Search_PostToServer error:  "),
        QStringLiteral("frmConnect7Search_CancelConnect error: ")};
    p.loginReuseMinutes = 13;
    p.startText = QStringLiteral("Retrieve Keyword Bid data from 7Search");
    p.getBidsMaximum = QStringLiteral("20");
    p.redownloadText = QStringLiteral("Update Bids in 7Search-Connecting... ");
    p.redownloadMaximum = QStringLiteral("20");
    // Found in the pages' text, never requested: the engine's pages show it over plain HTTP.
    p.addresses = {ConnectorAddress{nextPageImageKey(), QStringLiteral("http://www.7search.com/images/right.gif")}};
    return p;
}

frmConnect7Search::frmConnect7Search() : ScrapingConnector(sevenSearchProfile()) {}

bool frmConnect7Search::readEngineKeys()
{
    // Has to run before marker() is asked for MaxKeywordSize below.
    readMarkers(engineKeys());
    // The leading number rounded to a 16-bit integer; a size beyond that range is an error.
    const double size = std::round(NumberText::leadingValue(marker(QStringLiteral("MaxKeywordSize"))));
    // Tested before the cast, because converting a double outside the range of qint16 is
    // undefined. The test sees the rounded value: 32767.4 passes as 32767, while 32767.5 becomes
    // 32768 and is refused.
    if (size < -32768 || size > 32767)
        return false;
    m_MaxKeywordSize = qint16(size);
    return true;
}

QCoro::Task<bool> frmConnect7Search::GetBids()
{
    modCommon::WriteErrorLog(stamped(QStringLiteral("7Search GetBids start ...")));
    emit State(QStringLiteral("Retrieve Keyword Bid data from 7Search"), QStringLiteral("+1"), notChange());
    // No code is stored here when login fails, so the 200102 or 200103 it has set stays in place.
    const bool loggedIn = co_await login();
    if (!loggedIn)
        co_return false;
    modCommon::WriteErrorLog(stamped(QStringLiteral("Retrieving keyword bids from your account ...")));
    // The walk adds its rows to this collection and the update posts whatever it holds, so rows of
    // an earlier download have to go first.
    formFields() = FieldCollection();
    emit State(QStringLiteral("Retrieving keyword bids from your account ..."), notChange(), notChange());
    QString page;
    QStringList headers;
    const QString manageBidsURL = readEngineKey(QStringLiteral("ManageBidsURL"));
    const bool reached = co_await GetPage(page, &headers, manageBidsURL);
    if (!reached) {
        setLastError(200106, QString());
        co_return false;
    }
    emit State(QStringLiteral("Retrieving keyword bid data ... "), notChange(), notChange());
    const bool walked = co_await GetAllPageKeywordBids(page);
    // The walk answers only true or false, so a missing table, a missing link and an empty reply
    // all end in this one code; the log holds what detail there is.
    if (!walked) {
        setLastError(200107, QStringLiteral("Retrieving keyword bid failed."));
        co_return false;
    }
    // Marks the login a second time, after the mark set in login, and only once the walk has
    // reached its last page.
    markLoggedIn();
    co_return true;
}

// The login step and the balance step.
QCoro::Task<bool> frmConnect7Search::login()
{
    // Four steps that depend on each other: fetch the login page, take the form out of it, post
    // the form with the account's data, and read the reply. The reply serves both to detect a
    // refusal and to show the balance.
    QString page;
    QStringList headers;
    const QString loginURL = marker(QStringLiteral("LoginURL"));
    const bool reached = co_await GetPage(page, &headers, loginURL);
    // A page that was reached but came back empty holds no form, so it counts as a failure too.
    if (!reached || page.isEmpty()) {
        setLastError(200102, QStringLiteral("Unable to get login page"));
        co_return false;
    }
    emit State(QStringLiteral("Connecting to 7Search successfully ..."), notChange(), notChange());
    QString action;
    // The call also fills action with the form's target, which postLogin needs. Without a form
    // there is nothing to post, and login ends.
    const std::optional<FieldCollection> fields =
        loginForm(page, action, QStringLiteral("frmConnect7Search_GetBids error: "));
    if (!fields)
        co_return false;
    emit State(QStringLiteral("Connecting to your account ...."), notChange(), notChange());
    const QString userNameField = marker(QStringLiteral("LoginUserNameField"));
    const QString passwordField = marker(QStringLiteral("LoginPasswordField"));
    const QString reply = co_await postLogin(*fields, action, userNameField, passwordField);
    // The refusal is recognized by the text of the reply, letter case included: "Invalid!" would
    // not match.
    if (reply.contains(QLatin1String("invalid!"), Qt::CaseSensitive)) {
        setLastError(200103, QStringLiteral("Unable log in to your account"));
        co_return false;
    }
    emit State(QStringLiteral("Logged in to your account ..."), notChange(), notChange());
    markLoggedIn();
    // The balance is cut out of the login reply, so it costs no further request.
    showBalance(reply, marker(QStringLiteral("BalanceStart")), marker(QStringLiteral("Balanceend")));
    co_return true;
}
