/*
 * Sets up the connector for its engine and runs the download up to the first report page. GetBids
 * first calls login, which fetches the login page, posts its form and shows the balance from the
 * reply, then requests the report and hands the page to GetAllPageKeywordBids. The markers loaded
 * by readEngineKeys must be in place before that, since login and the page parse look them up by
 * key. Each failing step sets its own error code and ends the run.
 */
#include "frmConnectXuppa.h"

#include "modCommon.h"

namespace {

// The engine data keys Prepare reads, in this order; the form markers among them go to clsConnect.
// The download and the form post read LoginURL, LoginUserNameField, LoginPasswordField,
// ManageBidsURL and MaxKeywordSize when they need them.
const QStringList& engineKeys()
{
    // Built once, on the first call. Later marker() lookups use these exact spellings, such as
    // Balanceend and ColumStart, so a key renamed here must be renamed there too.
    static const QStringList keys =
        ScrapingConnector::formMarkerKeys() +
        QStringList{QStringLiteral("BalanceStart"), QStringLiteral("Balanceend"), QStringLiteral("MbFormStart"),
                    QStringLiteral("MbFormEnd"),    QStringLiteral("RowStart"),   QStringLiteral("RowEnd"),
                    QStringLiteral("ColumStart"),   QStringLiteral("ColumEnd"),   QStringLiteral("PageFieldName")};
    return keys;
}

} // namespace

ConnectorProfile frmConnectXuppa::xuppaProfile()
{
    ConnectorProfile p = scrapingProfile();
    p.engineNames = engineNames();
    p.labels = ConnectorLabels{QStringLiteral("frmConnectKanoodleOverture_Prepare Error:  "),
                               QStringLiteral("frmConnectKanoodle_Connect error:  "),
                               QStringLiteral("frmConnectXuppa_GetPage error:  "),
                               QStringLiteral("frmConnectKanoodle_PostToServer error:  "),
                               QStringLiteral("frmConnectKanoodle_CancelConnect error: ")};
    p.actionCase = Qt::CaseInsensitive;
    p.loginReuseMinutes = 60;
    p.startText = QStringLiteral("Connect to Xuppa");
    p.getBidsMaximum = QStringLiteral("60");
    p.redownloadText = QStringLiteral("Update Bids in Xuppa... ");
    p.redownloadMaximum = QStringLiteral("12");
    // reportURL reads this entry back through address() and strips trailing slashes before adding
    // its path.
    p.addresses = {ConnectorAddress{accountHostKey(), QStringLiteral("https://www.xuppa.com")}};
    return p;
}

// xuppaProfile is static because it runs before the base class is constructed.
frmConnectXuppa::frmConnectXuppa() : ScrapingConnector(xuppaProfile()) {}

std::optional<int> frmConnectXuppa::tableNumber(const QString& sFieldValue)
{
    if (sFieldValue.isEmpty())
        return std::nullopt;
    const QChar first = sFieldValue.at(0);
    if (first >= QLatin1Char('0') && first <= QLatin1Char('9'))
        return 0;
    // For "kite", K has code 75, which gives table 11.
    return int(first.toUpper().unicode()) - 64;
}

bool frmConnectXuppa::readEngineKeys()
{
    readMarkers(engineKeys());
    return true;
}

// The login step and the balance step.
QCoro::Task<bool> frmConnectXuppa::login()
{
    const QString passwordField = readEngineKey(QStringLiteral("LoginPasswordField"));
    const QString userNameField = readEngineKey(QStringLiteral("LoginUserNameField"));
    const QString loginURL = readEngineKey(QStringLiteral("LoginURL"));
    QString page;
    QStringList headers;
    const bool reached = co_await GetPage(page, &headers, loginURL);
    // A failed request and an empty page end alike, so the checks below always have text to
    // search.
    if (!reached || page.isEmpty()) {
        setLastError(200103, QStringLiteral("Unable to Connect to Xuppa"));
        co_return false;
    }
    if (has(page, QStringLiteral("System Temporarily Unavailable"))) {
        setLastError(200102, QStringLiteral("Unable to Connect to Xuppa"));
        co_return false;
    }
    emit State(QStringLiteral("Connect to Xuppa successfully..."), notChange(), notChange());
    QString action;
    // loginForm also fills in action, which postLogin needs as well as the fields.
    const std::optional<FieldCollection> fields =
        loginForm(page, action, QStringLiteral("frmConnectKanoodle_Connect error:  "));
    if (!fields) {
        setLastError(200104, QStringLiteral("Unable to get login page"));
        co_return false;
    }
    emit State(QStringLiteral("Logging in to your account ... "), notChange(), notChange());
    const QString reply = co_await postLogin(*fields, action, userNameField, passwordField);
    if (reply.isEmpty()) {
        setLastError(200106,
                     QStringLiteral("Unable to login, please check you user name and password then try again."));
        co_return false;
    }
    // Checked before markLoggedIn, so that a refused password is not recorded as a login.
    if (has(reply, QStringLiteral("Invalid Password"))) {
        setLastError(200105, QStringLiteral("login failed"));
        co_return false;
    }
    emit State(QStringLiteral("Logged in to your account successfully"), notChange(), notChange());
    markLoggedIn();
    showBalance(reply, marker(QStringLiteral("BalanceStart")), marker(QStringLiteral("Balanceend")));
    co_return true;
}

QCoro::Task<bool> frmConnectXuppa::GetBids()
{
    const bool loggedIn = co_await login();
    if (!loggedIn)
        co_return false;
    emit State(QStringLiteral("Retrieving Keywords from your account..."), notChange(), notChange());
    QString url = readEngineKey(QStringLiteral("ManageBidsURL"));
    // With a MaxKeywordSize of 50 the request asks for rows from 0, 50 to a page. SentBidsToServer
    // limits its post groups by the same key.
    url.replace(QStringLiteral("<StartIndex>"), QStringLiteral("0"), Qt::CaseInsensitive);
    url.replace(QStringLiteral("<PageSize>"), readEngineKey(QStringLiteral("MaxKeywordSize")), Qt::CaseInsensitive);
    QString page;
    QStringList headers;
    const bool reached = co_await GetPage(page, &headers, url);
    // Only a failed request ends here. An empty page passes on to the walk, which finds no report
    // form in it and ends with 200108.
    if (!reached) {
        setLastError(200107, QString());
        co_return false;
    }
    const bool walked = co_await GetAllPageKeywordBids(page);
    // A walk cancelled between pages also returns false and ends with this code.
    if (!walked) {
        setLastError(200108, QStringLiteral("Retrieving keyword bid failed."));
        co_return false;
    }
    markLoggedIn();
    co_return true;
}
