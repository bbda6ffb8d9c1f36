/*
 * Logs in to the advertiser's account pages and starts the keyword download from them.
 * readEngineKeys loads the markers first, because the later steps find URLs, fields and page
 * sections through them. login repeats its steps until a page shows the account's own user name
 * and hands that page back; GetBids takes the balance from it, fetches the first manage-listing
 * page and passes that to GetAllPageKeywordBidsd, which walks the rest. Each failing exit of login
 * and GetBids leaves a last error behind.
 */
#include "frmConnectSprinks.h"

#include "NumberText.h"
#include "modCommon.h"
#include "modDSSock.h"

#include <cmath>

namespace {

// The engine data keys Prepare reads besides the form markers (ManageBidsURL is read by each login).
const QStringList& engineKeys()
{
    // The spellings, odd ones such as "Balanceend" and "ColumStart" included, must stay identical
    // to those in the marker() calls, which look the values up by these names.
    static const QStringList keys{QStringLiteral("LoginURL"),
                                  QStringLiteral("LoginUserNameField"),
                                  QStringLiteral("LoginPasswordField"),
                                  QStringLiteral("BalanceStart"),
                                  QStringLiteral("Balanceend"),
                                  QStringLiteral("MbFormStart"),
                                  QStringLiteral("MbFormEnd"),
                                  QStringLiteral("SelectPageStart"),
                                  QStringLiteral("SelectPageEnd"),
                                  QStringLiteral("RowStart"),
                                  QStringLiteral("RowEnd"),
                                  QStringLiteral("ColumStart"),
                                  QStringLiteral("ColumEnd"),
                                  QStringLiteral("PageNumInforEnd"),
                                  QStringLiteral("DefaultKeywordSize")};
    return keys;
}

const QString& zeroBalance()
{
    static const QString text = QStringLiteral("YOUR SPRINKS ACCOUNT HAS A $0 BALANCE");
    return text;
}

} // namespace

ConnectorProfile frmConnectSprinks::sprinksProfile()
{
    ConnectorProfile p = scrapingProfile();
    p.engineNames = engineNames();
    p.labels = ConnectorLabels{QStringLiteral("frmConnectSprinks_Prepare Error:  "),
                               QStringLiteral("frmConnectSprinks_Connect error: "),
                               QStringLiteral("frmConnectSprinks_GetPage error:  "),
                               QStringLiteral("frmConnectKanoodle_PostToServer error:  "),
                               QStringLiteral("frmConnectKanoodle_CancelConnect error: ")};
    p.actionCase = Qt::CaseInsensitive;
    p.loginReuseMinutes = 13;
    p.startText = QStringLiteral("Retrieve Keyword Bid data from Sprinks");
    p.getBidsMaximum = QStringLiteral("20");
    p.redownloadText = QStringLiteral("Update Bids in Sprinks -Connecting... ");
    p.redownloadMaximum = QStringLiteral("20");
    // Only the log-out page has its address here; the login and manage-listing addresses come from
    // the engine data.
    p.addresses = {ConnectorAddress{logoutKey(), QStringLiteral("https://www.sprinks.com/amc/log_out.htm")}};
    return p;
}

frmConnectSprinks::frmConnectSprinks() : ScrapingConnector(sprinksProfile()) {}

bool frmConnectSprinks::readEngineKeys()
{
    // Must run before the marker() call below, which reads what is loaded here.
    readMarkers(engineKeys());
    scraper().setEngineName(EngineName());
    // A whole number in the 16-bit range (a fraction rounded); anything else fails Prepare.
    const QString size = marker(QStringLiteral("DefaultKeywordSize")).trimmed();
    if (!NumberText::isNumeric(size))
        return false;
    // The range is tested after rounding and before the cast, so the cast cannot overflow:
    // "32767.4" becomes 32767 and passes, "32767.5" becomes 32768 and fails. A size of 0 passes
    // too; the page walk falls back on this value when a page gives no usable range, and refuses 0
    // there if the page states keywords.
    const double rounded = std::nearbyint(NumberText::leadingValue(size));
    if (rounded < -32768 || rounded > 32767)
        return false;
    m_DefaultKeywordSize = qint16(rounded);
    return true;
}

QCoro::Task<> frmConnectSprinks::logOut()
{
    QString reply;
    QStringList headers;
    const QString url = address(logoutKey());
    // The reply and the result are dropped. A log-out that failed shows up on the next pass of
    // login, where the user name is tested again.
    co_await GetPage(reply, &headers, url);
}

// The login step: the account page (logged in already or after the login post) in sPage.
QCoro::Task<bool> frmConnectSprinks::login(QString& sPage)
{
    const QString loginURL = marker(QStringLiteral("LoginURL"));
    // A pass ends in a return unless the page belongs to another login; only then does the loop
    // read the login page again.
    for (int restarts = 0;; ++restarts) {
        QString page;
        QStringList headers;
        const bool reached = co_await GetPage(page, &headers, loginURL);
        // An unreachable page and an empty one share their message but differ in code, 200103
        // against 200102.
        if (!reached) {
            setLastError(200103, QStringLiteral("Unable to Connect to Sprink"));
            co_return false;
        }
        if (page.isEmpty()) {
            setLastError(200102, QStringLiteral("Unable to Connect to Sprink"));
            co_return false;
        }
        emit State(QStringLiteral("Connect to Sprink successfully..."), notChange(), notChange());
        // A page may show the account, the login form or neither. One that shows neither skips
        // both branches and meets the user name test below, which decides whether it is accepted.
        if (has(page, QStringLiteral("View Sprinks Account Information")) || has(page, zeroBalance())) {
            if (has(page, zeroBalance())) {
                // Logging out comes before setLastError, so an error recorded by that request
                // cannot replace 200104.
                co_await logOut();
                setLastError(200104, QStringLiteral("YOUR SPRINKS ACCOUNT HAS A $0 BALANCE - Log out!"));
                emitBalance(QStringLiteral("$0.00"));
                co_return false;
            }
        } else if (has(page, QStringLiteral("LOG IN TO YOUR ACCOUNT"))) {
            QString action;
            const std::optional<FieldCollection> fields =
                loginForm(page, action, QStringLiteral("frmConnectSprinks_GetBids error: "));
            if (!fields) {
                setLastError(200105, QStringLiteral("Unable to get login page"));
                co_return false;
            }
            emit State(QStringLiteral("Logging in to your account ... "), notChange(), notChange());
            const QString userNameField = marker(QStringLiteral("LoginUserNameField"));
            const QString passwordField = marker(QStringLiteral("LoginPasswordField"));
            // From here page holds the reply to the login post, so the tests below judge that
            // reply and no longer the form.
            page = co_await postLogin(*fields, action, userNameField, passwordField);
            if (page.isEmpty()) {
                setLastError(200101, QStringLiteral("Login Fail."));
                co_return false;
            }
            if (has(page, zeroBalance())) {
                setLastError(200105, QStringLiteral("YOUR SPRINKS ACCOUNT HAS A $0 BALANCE. Please add money to "
                                                    "your account."));
                emitBalance(QStringLiteral("$0.00"));
                co_return false;
            }
            // Being shown the login form again means that the site did not accept the user name
            // and password.
            if (has(page, QStringLiteral("LOG IN TO YOUR ACCOUNT"))) {
                setLastError(200101, QStringLiteral("Login Fail."));
                co_return false;
            }
            emit State(QStringLiteral("Log in Successfully"), notChange(), notChange());
        }
        // The test that counts for both ways in, an open session or a fresh login: only a page
        // that names this account's user is handed back. Without it the bids of another login
        // still open could be read.
        if (has(page, Account().UserName())) {
            sPage = page;
            co_return true;
        }
        // The page of another login: log out and begin again, a bounded number of times.
        co_await logOut();
        // With maxRestarts at 2 the passes run with restarts 0, 1 and 2: three reads of the login
        // page and three log-outs. The log-out stands before this test, so it is also tried on the
        // pass that gives up.
        if (restarts >= maxRestarts) {
            setLastError(200101, QStringLiteral("Login Fail."));
            co_return false;
        }
    }
}

QCoro::Task<bool> frmConnectSprinks::GetBids()
{
    QString page;
    const bool loggedIn = co_await login(page);
    if (!loggedIn)
        co_return false;
    emit State(QStringLiteral("Logged in to your account ... "), notChange(), notChange());
    markLoggedIn();
    QString balancePage = page;
    const QString balance =
        scraper().GetBalance(balancePage, marker(QStringLiteral("BalanceStart")), marker(QStringLiteral("Balanceend")));
    emitBalance(modDSSock::ParseString(balance, QStringLiteral(" "), 1));

    // The row parse adds to this collection, so the rows of an earlier download must go first or
    // they would be mixed with the new ones.
    formFields() = FieldCollection();
    const QString manageBidsURL = readEngineKey(QStringLiteral("ManageBidsURL"));
    emit State(QStringLiteral("Looking for Keywords in your account..."), notChange(), notChange());
    QStringList headers;
    // Reuses page: the account page is done with, and the first manage-listing page takes its
    // place as the start of the walk.
    const bool listed = co_await GetPage(page, &headers, manageBidsURL);
    if (!listed) {
        setLastError(200106, QStringLiteral("Get ManageListing page fail"));
        co_return false;
    }
    // Each parsed page rebuilds this template for the next page change; clearing it keeps one from
    // an earlier download out of the walk.
    m_hiddenFields.clear();
    emit State(QStringLiteral("Retrieving keyword bid data ... "), notChange(), notChange());
    const bool walked = co_await GetAllPageKeywordBidsd(page);
    // The walk returns false for a list it could not read to the end, so a partial list ends here
    // as a failure even though some pages were read.
    if (!walked) {
        setLastError(200107, QStringLiteral("Retrieving keyword bid failed."));
        co_return false;
    }
    // Marked a second time because the walk has gone on using the session since the login.
    markLoggedIn();
    co_return true;
}
