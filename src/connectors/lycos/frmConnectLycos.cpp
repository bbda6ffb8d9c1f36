/*
 * Downloads keyword bids by walking the engine's web pages as a browser would, cutting links,
 * forms and values out of the HTML with markers from the engine data. GetBids drives the steps in
 * a fixed order: login, enterAccountManager, listWebSites, walkWebSites. The first two pass one
 * page string along, each replacing it with the page the next step searches, so they cannot be
 * swapped or left out. A step that returns false ends the run, since a partial list must not pass
 * for a complete download. Links found in pages go through mayFollowLink or followPage before they
 * are fetched.
 */
#include "frmConnectLycos.h"

#include "PageCursor.h"

#include "Clock.h"
#include "DateText.h"
#include "NumberText.h"
#include "modCommon.h"

#include <cmath>

namespace {

// The engine data keys Prepare reads, in this order; the form markers among them go to clsConnect.
const QStringList& engineKeys()
{
    // The names are looked up again by marker() further down and must keep this exact spelling,
    // "ColumStart" and "Balanceend" included.
    static const QStringList keys =
        ScrapingConnector::loginKeys() + QStringList{QStringLiteral("TableEnd"),
                                                     QStringLiteral("ColumStart"),
                                                     QStringLiteral("ColumEnd"),
                                                     QStringLiteral("WebSiteProfileTableStart"),
                                                     QStringLiteral("WebSiteProfileTableEnd"),
                                                     QStringLiteral("RowStart"),
                                                     QStringLiteral("RowEnd"),
                                                     QStringLiteral("KeywordPerPageStart"),
                                                     QStringLiteral("KeywordPerPageEnd"),
                                                     QStringLiteral("DisplayMaxNum"),
                                                     QStringLiteral("PageTableStart"),
                                                     QStringLiteral("KeywordFormStart"),
                                                     QStringLiteral("KeywordFormEnd"),
                                                     QStringLiteral("KeywordBidTableStart"),
                                                     QStringLiteral("KeywordBidTableEnd"),
                                                     QStringLiteral("Top5BidTableStart"),
                                                     QStringLiteral("KeywordBidRowEnd"),
                                                     QStringLiteral("OptionTagStart"),
                                                     QStringLiteral("OptionTagEnd"),
                                                     QStringLiteral("AdditionKeywordStart"),
                                                     QStringLiteral("AdditionKeywordEnd"),
                                                     QStringLiteral("LastFieldsStart"),
                                                     QStringLiteral("BalanceStart"),
                                                     QStringLiteral("Balanceend")};
    return keys;
}

// The account list's block of the account: from ">" and the account's whole number (a number that
// only begins with it, such as 9001 for 900, is another account's) to ">Reporting<".
QString accountBlock(const QString& sPage, const QString& sAccountID)
{
    // An empty account id would reduce this to ">", which matches the end of nearly any tag.
    // enterAccountManager therefore calls this function only when there is an id.
    const QString start = QLatin1Char('>') + sAccountID;
    for (qsizetype at = sPage.indexOf(start, 0, Qt::CaseInsensitive); at >= 0;
         at = sPage.indexOf(start, at + 1, Qt::CaseInsensitive)) {
        const qsizetype after = at + start.size();
        if (after < sPage.size() && sPage.at(after).isDigit())
            continue;
        // The section is searched from this match, not from the top of the page, so the longer
        // numbers skipped above cannot be picked up again.
        qsizetype from = at;
        return clsConnect::FindSection(sPage, from, start, QStringLiteral(">Reporting<"));
    }
    return QString();
}

const QString& getBidsLabel()
{
    static const QString label = QStringLiteral("frmConnectLycos_GetBids error: ");
    return label;
}

} // namespace

ConnectorProfile frmConnectLycos::lycosProfile()
{
    // Starts from the profile shared by the scraping connectors; only what is assigned below
    // differs for this engine.
    ConnectorProfile p = scrapingProfile();
    p.engineNames = engineNames();
    p.labels = ConnectorLabels{
        QStringLiteral("frmConnectLycos_Prepare Error:  "), QStringLiteral("frmConnectLycos_Connect error: "),
        QStringLiteral("frmConnectLycos_GetPage error:  "), QStringLiteral("frmConnectLycos_PostToServer error:  "),
        QStringLiteral("frmConnectLycos_CancelConnect error: ")};
    p.actionCase = Qt::CaseInsensitive;
    p.loginReuseMinutes = 13;
    p.startText = QStringLiteral("Retrieve Keyword Bid data from Lycos");
    p.getBidsMaximum = QStringLiteral("20");
    p.redownloadText = QStringLiteral("Update Bids in Lycos-Connecting... ");
    p.redownloadMaximum = QStringLiteral("20");
    // The portal address has two uses: GetBids sends it along as the return address of the logout,
    // and login resolves the central page against it.
    p.addresses = {ConnectorAddress{logoutKey(), QStringLiteral("https://login.lycos.com/cgi-bin/mayaLogin")},
                   ConnectorAddress{portalKey(), QStringLiteral("https://adbuyer.lycos.com/")}};
    return p;
}

frmConnectLycos::frmConnectLycos() : ScrapingConnector(lycosProfile()) {}

bool frmConnectLycos::readEngineKeys()
{
    // Has to come first, because marker() below reads what this call loads.
    readMarkers(engineKeys());
    // The leading number as a 16-bit integer; a number beyond that range is an error.
    const double size = std::nearbyint(NumberText::leadingValue(marker(QStringLiteral("DisplayMaxNum"))));
    // Tested while the value is still a double, since converting one outside the 16-bit range is
    // undefined. "20 rows" gives 20, while "40000" makes the method return false.
    if (size < -32768 || size > 32767)
        return false;
    m_DisplayMaxNum = qint16(size);
    return true;
}

// Leaves the decision to the base class and only logs it: the last login time each time, and a
// second line when the update goes ahead without a download.
bool frmConnectLycos::downloadBeforeUpdate() const
{
    modCommon::WriteErrorLog(QStringLiteral("m_dtLastLogin: ") + DateText::generalDate(lastLogin()));
    const bool walk = ScrapingConnector::downloadBeforeUpdate();
    if (!walk)
        modCommon::WriteErrorLog(QStringLiteral("Update directly without login..."));
    return walk;
}

void frmConnectLycos::downloadAbandoned()
{
    ScrapingConnector::downloadAbandoned();
    m_pages.clear();
}

// Runs the whole download. The string page is handed from step to step by reference: after login
// it holds the account list, after enterAccountManager the manager's answer, from which the
// balance and the link to the bids are read.
QCoro::Task<bool> frmConnectLycos::GetBids()
{
    // The user name and the password are never logged, not even encoded (the encoding hides nothing).
    modCommon::WriteErrorLog(QStringLiteral("------ GetBids start for - Lycos : '") + maskedSecret() +
                             QStringLiteral(" ' at ") + DateText::generalDate(Clock::instance().now()) +
                             QStringLiteral(", ") + maskedSecret() + QLatin1Char('|') + maskedSecret());
    emit State(QStringLiteral("Retrieve Keyword Bid data from Lycos"), QStringLiteral("+1"), notChange());
    // There is no proxy-use flag to switch on: HttpAutoBid goes through a proxy exactly when
    // SetHttpProperties names one.
    if (Account().UserName().compare(m_lastUserName, Qt::CaseInsensitive) != 0) {
        // The portal may still hold another user's session, and login takes a page without "Log
        // In" to mean that the user is already known. Without this logout the former user's
        // account list could be read. The names are compared without regard to case, so "Ann" and
        // "ann" count as one user.
        const QString logout =
            address(logoutKey()) + QStringLiteral("?m_PR=29&m_LO=1&m_CBURL=") + formValue(address(portalKey()));
        QString reply;
        co_await GetPage(reply, nullptr, logout);
    }
    // Remembered before the login is tried, so a second attempt for the same user goes straight to
    // the login page even if this one fails.
    m_lastUserName = Account().UserName();

    QString page;
    const bool loggedIn = co_await login(page);
    if (!loggedIn)
        co_return false;
    const bool entered = co_await enterAccountManager(page);
    if (!entered)
        co_return false;

    const QString balance =
        showBalance(page, marker(QStringLiteral("BalanceStart")), marker(QStringLiteral("Balanceend")));
    logError(QStringLiteral("Get balance: "), balance);
    // The login counts from here, even if reading the web sites fails afterwards. The second call
    // at the end moves the time on, because the walk in between may take long.
    markLoggedIn();

    QStringList webSites;
    const bool listed = co_await listWebSites(page, webSites);
    if (!listed)
        co_return false;
    const bool walked = co_await walkWebSites(webSites);
    if (!walked)
        co_return false;
    // A cancel that arrives during the walk is caught here, before the run is logged as successful
    // and the login time is renewed.
    if (Cancelled())
        co_return false;
    modCommon::WriteErrorLog(QStringLiteral("Retrieving keyword bids successfully"));
    markLoggedIn();
    co_return true;
}

// The address is taken by value so that it lives in the coroutine across the wait; sPage is a
// reference, so the caller's string must outlive the task. An empty page counts as a failure, and
// a refused link leaves sPage as it was.
QCoro::Task<bool> frmConnectLycos::readPage(QString& sPage, QString sURL)
{
    if (!mayFollowLink(sURL, getBidsLabel()))
        co_return false;
    const bool fetched = co_await GetPage(sPage, nullptr, sURL);
    co_return fetched && !sPage.isEmpty();
}

// The portal's login form, or the account list of a portal that still knows the user; the account
// list in sPage.
QCoro::Task<bool> frmConnectLycos::login(QString& sPage)
{
    const QString loginURL = marker(QStringLiteral("LoginURL"));
    const bool reached = co_await GetPage(sPage, nullptr, loginURL);
    if (!reached || sPage.isEmpty()) {
        setLastError(200102, QStringLiteral("Unable to get login page"));
        co_return false;
    }
    emit State(QStringLiteral("Connecting to Lycos successfully ..."), notChange(), notChange());
    // Built before the branch because both ways in, the login form and the session still open, may
    // have to go on to this page.
    const QString central = scraper().FormatURL(QStringLiteral("searchservices/central.asp"), address(portalKey()));
    if (has(sPage, QStringLiteral("Log In"))) {
        modCommon::WriteErrorLog(QStringLiteral("login to account with login details"));
        QString action;
        const std::optional<FieldCollection> fields = loginForm(sPage, action, getBidsLabel());
        if (!fields)
            co_return false;
        emit State(QStringLiteral("Connecting to your account ...."), notChange(), notChange());
        const QString userNameField = marker(QStringLiteral("LoginUserNameField"));
        const QString passwordField = marker(QStringLiteral("LoginPasswordField"));
        sPage = co_await postLogin(*fields, action, userNameField, passwordField);
        // The text also matches "Manage Accounts", so either wording proves the login.
        bool ok = has(sPage, QStringLiteral("Manage Account"));
        if (ok) {
            emit State(QStringLiteral("Logged in to your account ..."), notChange(), notChange());
        } else if (has(sPage, QStringLiteral("This site requires that you have JavaScript"))) {
            // The JavaScript notice is not a refusal: the page behind it is fetched directly. Any
            // other page without "Manage Account" is reported as a failed login, 200103.
            ok = co_await readPage(sPage, central);
        }
        if (!ok) {
            setLastError(200103, QStringLiteral("Unable log in to your account"));
            co_return false;
        }
        co_return true;
    }
    modCommon::WriteErrorLog(QStringLiteral("already login - CLICK HERE TO ENTER"));
    const QString accounts = scraper().getNextURL(sPage, QStringLiteral(">Manage Accounts<"));
    bool ok = false;
    if (!accounts.isEmpty())
        ok = co_await readPage(sPage, accounts);
    // The page is inspected only if the fetch succeeded. Otherwise sPage could still be the portal
    // page and be taken for an answer.
    if (ok && has(sPage, QStringLiteral("This site requires that you have JavaScript")))
        ok = co_await readPage(sPage, central);
    if (!ok) {
        setLastError(200103, QStringLiteral("Unable log in to your account"));
        co_return false;
    }
    co_return true;
}

// The account block of the account list, the account manager page and its form; the manager's
// answer in sPage.
QCoro::Task<bool> frmConnectLycos::enterAccountManager(QString& sPage)
{
    const QString accountID = Account().AccountID();
    qsizetype at = 0;
    // Without an account id the first AdBuyer section of the list is used; with one, only the
    // block of exactly that account.
    const QString block = accountID.isEmpty() ? clsConnect::FindSection(sPage, at, QStringLiteral("<h2>ADBUYER</h2>"),
                                                                        QStringLiteral(">Reporting<"))
                                              : accountBlock(sPage, accountID);
    // The link is looked for in the block alone, since the full list may hold a "Manage" link for
    // each account and the first could belong to another one.
    const QString manager = scraper().getNextURL(block, QStringLiteral("Manage</a>"));
    bool reached = false;
    if (!manager.isEmpty())
        reached = co_await readPage(sPage, manager);
    if (!reached) {
        setLastError(200103, QStringLiteral("Unable to access manage account page"));
        co_return false;
    }
    QString action;
    const std::optional<FieldCollection> fields = scraper().GetLoginFormFields(sPage, action);
    if (!fields) {
        emit State(QStringLiteral("The InSite AdBuyer Registration System is currently unavailable. Please try again "
                                  "later."),
                   notChange(), notChange());
        co_return false;
    }
    emit State(QStringLiteral("Connecting to manage account ...."), notChange(), notChange());
    const QString target = scraper().FormatURL(action, HttpAutoBid.URL());
    // The target comes from the page's own form, so it is checked before the form's fields are
    // sent to it.
    if (!mayFollowLink(target, getBidsLabel())) {
        setLastError(200103, QStringLiteral("Unable to access manage account page"));
        co_return false;
    }
    const QString body = scraper().CreatePostStringFromCollection(*fields);
    // The answer is not judged here. If it is not the manager's page, listWebSites finds no
    // "listings.asp?" link in it and ends the run with 200104.
    sPage = co_await PostToServer(target, body);
    co_return true;
}

// The manage-bids page and every page of its web-site list.
QCoro::Task<bool> frmConnectLycos::listWebSites(QString sPage, QStringList& webSites)
{
    const QString manageBids = GetManageBidsURL(sPage);
    emit State(QStringLiteral("Connected to Account Manager ..."), notChange(), notChange());
    bool reached = !manageBids.isEmpty() && mayFollowLink(manageBids, getBidsLabel());
    if (reached) {
        const bool fetched = co_await GetPage(sPage, nullptr, manageBids);
        reached = fetched;
    }
    if (!reached) {
        setLastError(200104, QStringLiteral("Unable get into Account Manager"));
        co_return false;
    }
    emit State(QStringLiteral("Connected to Account Manager successfully."), notChange(), notChange());
    const QString listURL = scraper().FormatURL(manageBids, HttpAutoBid.URL());
    const std::optional<QStringList> first = GetEveryWebSiteURLs(sPage);
    // No value means that the page has no web-site table, which ends the run. A table without
    // links gives an empty list and is accepted.
    if (!first)
        co_return false;
    webSites = *first;
    // The walk has to be started before followPage is asked about later pages. The first page is
    // then registered with pageRepeats, whose answer does not matter yet; a later page with the
    // same links is recognised by it.
    startPageWalk(manageBids);
    pageRepeats(webSites.join(QLatin1Char('\n')), getBidsLabel());

    modCommon::WriteErrorLog(QStringLiteral("Get number of page..."));
    // Without "(" after the marker the page states no number: this run reads the first page only.
    qint16 N = 1;
    // This local hides the marker() method for the rest of the function, so engine markers cannot
    // be read below this line.
    const QString marker = QStringLiteral(">Page 1 of ");
    const qsizetype at = sPage.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        const QString rest = sPage.mid(at + marker.size());
        const qsizetype open = rest.indexOf(QLatin1Char('('));
        if (open >= 0) {
            // For ">Page 1 of 12 (230 listings)", rest is "12 (230 listings)" and the text before
            // the bracket gives 12.
            const double pages = statedCount(rest.left(open).trimmed());
            if (!walkFits(pages, getBidsLabel())) {
                setLastError(200104, QStringLiteral("Unable get into Account Manager"));
                co_return false;
            }
            // The lower bound has its own test because the conversion to 16 bits below is
            // undefined for a double outside that range. Zero or a negative number within it
            // merely skips the loop.
            if (pages < -32768) {
                logError(getBidsLabel(), QStringLiteral("The number of web-site list pages is out of range."));
                co_return false;
            }
            N = qint16(pages);
        }
    }
    if (N > 1)
        emit State(QStringLiteral("Get number of listings from your account ..."), notChange(),
                   QLatin1Char('+') + QString::number(3 * N));
    modCommon::WriteErrorLog(QStringLiteral("Number of page=") + QString::number(N));
    // Starts at 2 because the first page was read above. The page number can be appended with "&"
    // since the address already has a query, from "listings.asp?" on.
    for (int i = 2; i <= N; ++i) {
        emit State(QStringLiteral("Get number of listings from your account(") + QString::number(i) +
                       QStringLiteral(" of ") + QString::number(N) + QStringLiteral(" pages) ..."),
                   notChange(), notChange());
        const QString url = listURL + QStringLiteral("&page=") + QString::number(i);
        bool fetched = followPage(url, getBidsLabel());
        if (fetched)
            fetched = co_await GetPage(sPage, nullptr, url);
        // Without a successful fetch sPage may still hold the previous page, so it is not parsed
        // and the result is left without a value.
        const std::optional<QStringList> more = fetched ? GetEveryWebSiteURLs(sPage) : std::nullopt;
        // A list page not read would leave its web sites out of a download that claims to be whole;
        // one that shows a page read before would list its web sites twice.
        if (!more || pageRepeats(more->join(QLatin1Char('\n')), getBidsLabel())) {
            setLastError(200104, QStringLiteral("Unable get into Account Manager"));
            co_return false;
        }
        webSites += *more;
    }
    co_return true;
}

QCoro::Task<bool> frmConnectLycos::walkWebSites(QStringList webSites)
{
    const QString M = QString::number(webSites.size());
    modCommon::WriteErrorLog(QStringLiteral("Retrieving keyword bids from your account ... NumberOfURLs=") + M);
    emit State(QStringLiteral("Retrieving keyword bids from your account ..."), notChange(), QLatin1Char('+') + M);
    // Form fields and pages kept from an earlier run are dropped before the first web site is
    // read, so they cannot mix with this one.
    formFields() = FieldCollection();
    m_pages.clear();
    m_firstPage = true;
    for (qsizetype k = 0; k < webSites.size(); ++k) {
        emit State(QStringLiteral("Retrieving keyword bids from your account (") + QString::number(k + 1) +
                       QStringLiteral(" of ") + M + QStringLiteral(" listings) ..."),
                   notChange(), notChange());
        const QString url = webSites.at(k);
        QString page;
        bool fetched = mayFollowLink(url, getBidsLabel());
        if (fetched)
            fetched = co_await GetPage(page, nullptr, url);
        if (!fetched) {
            // One web site that cannot be fetched ends the whole walk. 200105 stands for a page
            // not reached, 200106 below for a page reached whose keywords could not be read.
            setLastError(200105, QStringLiteral("Unable connect into ") + url);
            co_return false;
        }
        const bool read = co_await GetWebSiteKeywordBid(page);
        if (!read) {
            // The keywords of the pages not read would count as gone from the engine.
            setLastError(200106, QStringLiteral("Unable to retrieve keyword bids from ") + url);
            co_return false;
        }
    }
    co_return true;
}

// Tells two cases apart: no value when the table is missing, and a list, perhaps empty, when it is
// there. Callers treat only the first as a failure. The row and column markers come from the
// engine data, so a changed page layout shows up here first.
std::optional<QStringList> frmConnectLycos::GetEveryWebSiteURLs(const QString& sPage)
{
    qsizetype at = 0;
    PageCursor table(clsConnect::FindSection(sPage, at, marker(QStringLiteral("WebSiteProfileTableStart")),
                                             marker(QStringLiteral("WebSiteProfileTableEnd"))));
    if (table.atEnd())
        return std::nullopt;
    const QString rowStart = marker(QStringLiteral("RowStart"));
    const QString rowEnd = marker(QStringLiteral("RowEnd"));
    table.FindSection(rowStart, rowEnd); // the heading
    QStringList urls;
    while (!table.atEnd() && table.contains(rowStart)) {
        PageCursor row(table.FindSection(rowStart, rowEnd));
        // An empty row ends the search, and the links found so far are returned.
        if (row.atEnd())
            break;
        QString cell;
        // Each call moves the cursor on by one column, so after three rounds cell holds the third,
        // the one with the link. The first two are read only to get past them.
        for (int i = 0; i < 3; ++i)
            cell = row.FindSection(marker(QStringLiteral("ColumStart")), marker(QStringLiteral("ColumEnd")));
        // A row without a third column is passed over and does not make the page fail.
        if (cell.isEmpty())
            continue;
        const QString url = scraper().FormatURL(scraper().FindhrefURL(cell), HttpAutoBid.URL());
        if (!url.isEmpty())
            urls << url;
    }
    return urls;
}

QString frmConnectLycos::GetManageBidsURL(const QString& sPage)
{
    qsizetype at = 0;
    // Takes the first "listings.asp?" in the page and reads up to the closing quote of the link.
    // An empty result is what listWebSites tests for before it fetches anything.
    return clsConnect::FindSection(sPage, at, QStringLiteral("listings.asp?"), QStringLiteral("\""));
}
