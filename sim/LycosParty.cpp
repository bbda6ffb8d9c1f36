/*
 * Plays an advertiser's web site: login, account list, account manager, list of web sites, and
 * keyword pages whose form posts new bids. A client walks these pages in that order, and every
 * page that shows account data needs the session cookie the login post sets. Pages are built
 * afresh from the model's rows on each request, so a saved bid shows on the next one, while
 * options and the model's faults bend what is shown. Field numbers written by keywordRow are read
 * back by applyBids, so the two must number rows alike.
 */
#include "LycosParty.h"

#include "SimRequest.h"
#include "SimResponse.h"
#include "SimServer.h"

namespace {

QString money(double value)
{
    // QString::number ignores the system locale, so the decimal mark is a point everywhere: 0.5
    // becomes "$0.50".
    return QLatin1Char('$') + QString::number(value, 'f', 2);
}

} // namespace

LycosParty::LycosParty(SimEngineModel& model, const QString& dataFile)
    : SimPageParty(model, QStringLiteral("/lycos"), dataFile, QStringLiteral("Lycos"), Charset::Utf8Header)
{}

// The links of the account list, the check in managerPage and the link in managerAnswer all take
// the number from here, so the fallback "100" stays consistent between them.
QString LycosParty::accountNumber() const
{
    return model().accountId.isEmpty() ? QStringLiteral("100") : model().accountId;
}

// Sites come in the order of their first row, without repeats, and a blank site counts as "1":
// rows with "", "2" and "1" give "1", "2".
QStringList LycosParty::webSites() const
{
    QStringList sites;
    for (const SimKeywordRow& r : model().rows) {
        const QString site = r.webSite.isEmpty() ? QStringLiteral("1") : r.webSite;
        if (!sites.contains(site))
            sites << site;
    }
    return sites;
}

// Returns indexes into the model's whole list, not row copies, because keywordRow derives its
// field numbers from them. A blank site must count as "1" here just as in webSites, or those rows
// would be listed under a site whose page lacks them.
QList<qsizetype> LycosParty::rowsOf(const QString& site) const
{
    QList<qsizetype> found;
    for (qsizetype i = 0; i < model().rows.size(); ++i) {
        const QString s = model().rows.at(i).webSite;
        if ((s.isEmpty() ? QStringLiteral("1") : s) == site)
            found << i;
    }
    return found;
}

void LycosParty::install(SimServer& server)
{
    // Pages behind the login: the login form without the session cookie.
    auto signedIn = [this](auto build) {
        // The session is checked at each request, before build runs, so a post without a live
        // session gets the login form and changes nothing. build is captured by copy because
        // signedIn has returned by the time a request comes in.
        return [this, build](const SimRequest& request) {
            if (!model().hasSession(sessionCookie(request)))
                return page(loginPage());
            return page(build(request));
        };
    };
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("login")), [this](const SimRequest& request) {
        if (!model().hasSession(sessionCookie(request)))
            return page(loginPage());
        return page(QStringLiteral("<html><body><h1>Welcome back</h1>\r\n<p><a href=\"") +
                    path(QStringLiteral("searchservices/accounts.asp")) +
                    QStringLiteral("\">Manage Accounts</a></p></body></html>"));
    });
    // A good login is answered with the account list itself, not a redirect, and the cookie
    // travels on that same response. An empty session means the login was refused, and the form is
    // shown again.
    server.addRoute(QStringLiteral("POST"), path(QStringLiteral("login.asp")), [this](const SimRequest& request) {
        const QString session = loginSession(request);
        if (session.isEmpty())
            return page(loginPage());
        SimResponse response = page(accountList(options.javaScriptNotice));
        setSessionCookie(response, session);
        return response;
    });
    // Signing out does not look at the cookie, so it answers the same with or without a live
    // session.
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("cgi-bin/mayaLogin")), [this](const SimRequest&) {
        model().endSessions();
        return page(QStringLiteral("<html><body><p>You are signed out.</p></body></html>"));
    });
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("searchservices/accounts.asp")),
                    signedIn([this](const SimRequest&) { return accountList(options.javaScriptNotice); }));
    // The same list as accounts.asp but never the JavaScript notice, so a client that met the
    // notice there can still reach its accounts here.
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("searchservices/central.asp")),
                    signedIn([this](const SimRequest&) { return accountList(false); }));
    server.addRoute(
        QStringLiteral("GET"), path(QStringLiteral("adbuyer/manager.asp")),
        signedIn([this](const SimRequest& r) { return managerPage(queryText(r, QStringLiteral("account"))); }));
    // The posted fields are not read; a live session is enough to get the balance page.
    server.addRoute(QStringLiteral("POST"), path(QStringLiteral("adbuyer/manager_enter.asp")),
                    signedIn([this](const SimRequest&) { return managerAnswer(); }));
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("adbuyer/listings.asp")),
                    signedIn([this](const SimRequest& r) {
                        // A missing page, or one that is no number, reads as 0 and is raised to 1.
                        return webSiteList(qMax(1, queryText(r, QStringLiteral("page")).toInt()));
                    }));
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("adbuyer/keywords.asp")),
                    signedIn([this](const SimRequest& r) {
                        const QString n = queryText(r, QStringLiteral("page"));
                        const int size = queryText(r, QStringLiteral("size")).toInt();
                        // A size that is not among the offered ones falls back to the first
                        // offered, or to 10 when none are. A request without a page opens
                        // options.startPage, which need not be the first page.
                        return keywordPage(queryText(r, QStringLiteral("site")),
                                           options.pageSizes.contains(size) ? size : options.pageSizes.value(0, 10),
                                           n.isEmpty() ? options.startPage : n.toInt());
                    }));
    server.addRoute(QStringLiteral("POST"), path(QStringLiteral("adbuyer/update.asp")),
                    signedIn([this](const SimRequest& r) {
                        applyBids(r);
                        return QStringLiteral("<html><body><p>Your bids have been saved.</p></body></html>");
                    }));
}

void LycosParty::applyBids(const SimRequest& request)
{
    // Works on a copy of the rows, so the positions and held bids compared below stay those from
    // before this post while setBid changes the model.
    const QList<SimKeywordRow> rows = model().rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The number is the row's place in the whole list plus one, not its place on the page: the
        // second page of ten rows of a lone site posts bid_11 to bid_20. The loop therefore covers
        // all rows, and those without a posted bid are passed over.
        const QString bid = bodyText(request, QStringLiteral("bid_") + QString::number(i + 1));
        // A bid is compared by its value ("1250.00" is the "1,250.00" shown); any other text by itself.
        const std::optional<double> posted = SimEngineModel::bidValue(bid);
        const std::optional<double> held = SimEngineModel::bidValue(rows.at(i).bid);
        // An empty field leaves the bid as it is. If either text does not parse as an amount the
        // texts are compared, so "abc" against "0.50" differs and is handed to setBid.
        if (!bid.isEmpty() && (posted && held ? *posted != *held : bid != rows.at(i).bid))
            model().setBid(rows.at(i).keyword, bid);
    }
}

QString LycosParty::loginPage() const
{
    return QStringLiteral("<html><body><h1>Log In</h1>\r\n") +
           loginForm(path(QStringLiteral("login.asp")),
                     {input(QStringLiteral("hidden"), QStringLiteral("m_PR"), QStringLiteral("29")),
                      input(QStringLiteral("submit"), QStringLiteral("go"), QStringLiteral("Sign in"))}) +
           QStringLiteral("</body></html>");
}

QString LycosParty::accountList(bool javaScriptNotice) const
{
    // The notice replaces the whole list, so the page then holds no account links to follow.
    if (javaScriptNotice)
        return QStringLiteral("<html><body><p>This site requires that you have JavaScript enabled.</p></body></html>");
    auto block = [this](const QString& number) -> QString {
        return QStringLiteral("<div class=\"account\"><h2>ADBUYER</h2>\r\n<p>Account number <b>") + number +
               QStringLiteral("</b></p>\r\n<a href=\"") + path(QStringLiteral("adbuyer/manager.asp?account=")) +
               number + QStringLiteral("\">Manage</a> | <a href=\"") +
               path(QStringLiteral("adbuyer/report.asp?account=")) + number +
               QStringLiteral("\">Reporting</a></div>\r\n");
    };
    const QString own = block(accountNumber());
    // The other account's block has the same form as the own one, and only its number tells them
    // apart. Its Manage link gets the "unavailable" page from managerPage, unless both numbers are
    // equal.
    const QString other = block(options.otherAccount);
    return QStringLiteral("<html><body><h1>Manage Accounts</h1>\r\n") +
           (options.otherAccountFirst ? other + own : own + other) + QStringLiteral("</body></html>");
}

QString LycosParty::managerPage(const QString& account) const
{
    if (account != accountNumber())
        return QStringLiteral(
            "<html><body><p>The InSite AdBuyer Registration System is currently unavailable.</p></body></html>");
    // The account number goes into the form again, along with a ticket derived from it: account
    // 100 gives "T-100".
    return QStringLiteral("<html><body><h1>Account Manager</h1>\r\n") +
           form(QStringLiteral("manager_enter.asp"),
                {input(QStringLiteral("hidden"), QStringLiteral("account"), account),
                 input(QStringLiteral("hidden"), QStringLiteral("ticket"), QStringLiteral("T-") + account),
                 input(QStringLiteral("submit"), QStringLiteral("enter"), QStringLiteral("Enter"))}) +
           QStringLiteral("</body></html>");
}

QString LycosParty::managerAnswer() const
{
    // The dollar sign stands between the two balance markers, so text cut out by them includes it.
    return QStringLiteral("<html><body><h1>Account Manager</h1>\r\n<p>Balance: ") +
           marker(QStringLiteral("BalanceStart")) + QLatin1Char('$') + model().balance +
           marker(QStringLiteral("Balanceend")) + QStringLiteral("</p>\r\n<p><a href=\"listings.asp?account=") +
           accountNumber() + QStringLiteral("\">Manage bids</a></p>\r\n</body></html>");
}

QString LycosParty::webSiteList(int page) const
{
    const QStringList sites = webSites();
    // Without a page size all sites go on one page; the floor of 1 keeps the division below from a
    // zero when there are no sites.
    const int perPage = options.sitesPerListPage > 0 ? options.sitesPerListPage : int(qMax<qsizetype>(1, sites.size()));
    // The count rounds up: 7 sites at 3 per page give (7 + 2) / 3 = 3 pages. A stated count
    // replaces it in the text alone; the rows shown still follow the real list.
    const int pages = options.statedListPages > 0 ? options.statedListPages
                                                  : int(qMax<qsizetype>(1, (sites.size() + perPage - 1) / perPage));
    // With firstListPageOnly set, every page repeats the sites of page 1, although the text below
    // still names the page asked for.
    const int shown = options.firstListPageOnly ? 1 : page;
    QString text = QStringLiteral("<html><body><h1>Your listings</h1>\r\n") +
                   marker(QStringLiteral("WebSiteProfileTableStart")) +
                   QStringLiteral(">\r\n<tr><th>Web site</th><th>Status</th><th>Keywords</th></tr>\r\n");
    // Widening to qsizetype before the multiplication keeps a large page number from overflowing
    // int where qsizetype is 64 bits. A page past the end leaves the table with its header row
    // alone.
    for (qsizetype i = qsizetype(shown - 1) * perPage; i < qMin<qsizetype>(sites.size(), qsizetype(shown) * perPage);
         ++i) {
        const QString site = sites.at(i);
        text += QStringLiteral("<tr>") + cell(QStringLiteral("www.site") + site + QStringLiteral(".example")) +
                cell(QStringLiteral("Active")) +
                cell(QStringLiteral("<a href=\"keywords.asp?site=") + site + QStringLiteral("\">Keywords</a>")) +
                QStringLiteral("</tr>\r\n");
    }
    text += QStringLiteral("</table>\r\n<p>Page ") + QString::number(page) + QStringLiteral(" of ") +
            SimEngineModel::shownCount(pages, options.countMark) + QStringLiteral(" (") +
            QString::number(sites.size()) + QStringLiteral(" web sites)</p>\r\n</body></html>");
    return text;
}

QString LycosParty::keywordRow(qsizetype index) const
{
    const SimKeywordRow& r = model().rows.at(index);
    const QString n = QString::number(index + 1);
    const double bid = r.bid.toDouble();
    // Keeps the position within the ten options, so exactly one is selected: an empty position
    // reads as 0 and becomes 1, and 14 becomes 10.
    const int position = qBound(1, r.position.toInt(), 10);
    QString select = QStringLiteral("<select name=\"pos_") + n + QStringLiteral("\">");
    for (int p = 1; p <= 10; ++p)
        select += marker(QStringLiteral("OptionTagStart")) + QStringLiteral(" value=\"") + QString::number(p) +
                  (p == position ? QStringLiteral("\" selected>") : QStringLiteral("\">")) + QString::number(p) +
                  marker(QStringLiteral("OptionTagEnd"));
    select += QStringLiteral("</select>");
    QString top = marker(QStringLiteral("Top5BidTableStart")) + QStringLiteral("><tr>");
    // The five amounts fall in steps of five cents and all lie above the row's own bid: for 0.50
    // they are $0.75, $0.70, $0.65, $0.60 and $0.55.
    for (int p = 0; p < 5; ++p)
        top += cell(money(bid + 0.05 * (5 - p)));
    top += QStringLiteral("</tr></table>");
    QString text;
    // A keyword in textlessKeywords loses its visible text but keeps its id and bid fields, so its
    // bid can still be posted; applyBids goes by the number.
    if (!options.textlessKeywords.contains(r.keyword))
        text = QStringLiteral("<b>") + r.keyword.toHtmlEscaped() + QStringLiteral("</b>");
    return QStringLiteral("<tr class=\"kw\">") +
           cell(input(QStringLiteral("hidden"), QStringLiteral("kwid_") + n, r.listingId) +
                input(QStringLiteral("hidden"), QStringLiteral("oldbid_") + n, r.bid) + text) +
           cell(QStringLiteral("Active")) +
           cell(QLatin1Char('$') + input(QStringLiteral("text"), QStringLiteral("bid_") + n, r.bid) +
                input(QStringLiteral("hidden"), QStringLiteral("max_") + n, QStringLiteral("10.00"))) +
           cell(r.url.toHtmlEscaped()) + cell(select) + cell(top) + QStringLiteral("</tr>") +
           marker(QStringLiteral("KeywordBidRowEnd")) + QStringLiteral("\r\n");
}

QString LycosParty::keywordPage(const QString& site, int size, int page) const
{
    const QList<qsizetype> rows = rowsOf(site);
    // 23 rows at 10 per page give (23 + 9) / 10 = 3 pages, and a site without rows still has one.
    // A stated count changes the text and the page links, not the rows served.
    const int pages = options.statedKeywordPages > 0 ? options.statedKeywordPages
                                                     : int(qMax<qsizetype>(1, (rows.size() + size - 1) / size));
    const QString base = QStringLiteral("keywords.asp?site=") + site;
    QString text = QStringLiteral("<html><body><h1>Keywords of www.site") + site + QStringLiteral(".example</h1>\r\n");
    text += marker(QStringLiteral("KeywordPerPageStart")) + QStringLiteral("Keywords per page:");
    // pageSizeLinkBase is put before the size links only; the page links below stay relative to
    // adbuyer/.
    for (int s : options.pageSizes)
        text += QStringLiteral(" <a href=\"") + options.pageSizeLinkBase + base + QStringLiteral("&size=") +
                QString::number(s) + QStringLiteral("\">[") + QString::number(s) + QStringLiteral("]</a>");
    text += marker(QStringLiteral("KeywordPerPageEnd")) + QStringLiteral("\r\n") +
            marker(QStringLiteral("PageTableStart")) + QStringLiteral("><tr><td>");
    // At most ten pages get an entry, even when the text below states more, and the current page
    // is bold instead of a link.
    for (int p = 1; p <= qMin(pages, 10); ++p) {
        if (p == page)
            text += QStringLiteral(" <b>") + QString::number(p) + QStringLiteral("</b>");
        else
            text += QStringLiteral(" <a href=\"") + base + QStringLiteral("&size=") + QString::number(size) +
                    QStringLiteral("&page=") + QString::number(p == options.pageLinkLeadsBack ? p - 1 : p) +
                    options.pageLinkSuffix + QStringLiteral("\">") + QString::number(p) + QStringLiteral("</a>");
    }
    text += QStringLiteral("</td></tr>") + marker(QStringLiteral("TableEnd")) + QStringLiteral("\r\n<p>Page ") +
            QString::number(page) + QStringLiteral(" of ") + SimEngineModel::shownCount(pages, options.countMark) +
            QStringLiteral(" (") + QString::number(rows.size()) + QStringLiteral(" keywords)</p>\r\n");
    // On the failing page the form and its keyword table are left out whole, while the page links
    // and the counts above remain.
    if (page != model().faults.failPage) {
        text += marker(QStringLiteral("KeywordFormStart")) + QStringLiteral(" method=\"post\" ") +
                marker(QStringLiteral("ActionStart")) + QStringLiteral("\"update.asp?site=") + site +
                QStringLiteral("&page=") + QString::number(page) + QStringLiteral("\"") +
                marker(QStringLiteral("ActionEnd")) + QStringLiteral("\r\n") +
                input(QStringLiteral("hidden"), QStringLiteral("session_site"), site) + QStringLiteral("\r\n") +
                marker(QStringLiteral("KeywordBidTableStart")) + QStringLiteral(">\r\n");
        const qsizetype first = qsizetype(page - 1) * size;
        // rows holds indexes into the model's list, so keywordRow gets the place in the whole list
        // and not the place within this site.
        for (qsizetype i = first; i < qMin<qsizetype>(rows.size(), first + size); ++i)
            text += keywordRow(rows.at(i));
        text += QStringLiteral("</table>") + marker(QStringLiteral("KeywordBidTableEnd")) + QStringLiteral("\r\n") +
                marker(QStringLiteral("AdditionKeywordStart")) + QStringLiteral(">\r\n");
        for (int i = 1; i <= 5; ++i)
            text += QStringLiteral("<tr>") +
                    cell(input(QStringLiteral("text"), QStringLiteral("newkw_") + QString::number(i), QString())) +
                    cell(input(QStringLiteral("text"), QStringLiteral("newbid_") + QString::number(i), QString())) +
                    QStringLiteral("</tr>\r\n");
        text += marker(QStringLiteral("AdditionKeywordEnd")) + QStringLiteral("\r\n") +
                marker(QStringLiteral("LastFieldsStart")) + QStringLiteral(" value=\"") +
                QString::number(qMax<qsizetype>(0, qMin<qsizetype>(rows.size(), first + size) - first)) +
                QStringLiteral("\">\r\n") + marker(QStringLiteral("KeywordFormEnd")) + QStringLiteral("\r\n");
    }
    return text + QStringLiteral("</body></html>");
}
