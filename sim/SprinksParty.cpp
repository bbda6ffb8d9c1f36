/*
 * Plays an account site where keyword bids are viewed and changed. install() registers the
 * handlers, which share one SimEngineModel. A posted listing form goes through applyBids() first
 * and listingPage() after it, so the answer is built from the bids just stored; listingPage()
 * calls rowPair() for the rows of its page. The options are read while a request is answered, so a
 * change made after install() shows in the next answer.
 */
#include "SprinksParty.h"

#include "SimRequest.h"
#include "SimResponse.h"
#include "SimServer.h"

SprinksParty::SprinksParty(SimEngineModel& model, const QString& dataFile)
    : SimPageParty(model, QStringLiteral("/sprinks"), dataFile, QStringLiteral("Sprinks.com"), Charset::Utf8Meta)
{}

// The handlers capture this, so the party has to live as long as the server may call its routes.
void SprinksParty::install(SimServer& server)
{
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("login")), [this](const SimRequest& request) {
        // The forced user comes before the session check, so no cookie is needed to see that
        // account.
        if (!options.loggedInUser.isEmpty())
            return page(accountPage(options.loggedInUser));
        if (model().hasSession(sessionCookie(request)))
            return page(accountPage(model().userName));
        return page(loginPage());
    });
    server.addRoute(QStringLiteral("POST"), path(QStringLiteral("amc/login.htm")), [this](const SimRequest& request) {
        const QString session = loginSession(request);
        // An empty session means the login was refused: the form comes back and no cookie is set.
        if (session.isEmpty())
            return page(loginPage());
        SimResponse response = page(QStringLiteral("amc/login.htm"), accountPage(model().userName));
        setSessionCookie(response, session);
        return response;
    });
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("amc/log_out.htm")), [this](const SimRequest&) {
        // The request is not looked at, so logging out needs no session cookie.
        model().endSessions();
        return page(QStringLiteral("<html><body>You have logged out.</body></html>"));
    });
    server.addRoute(QString(), path(QStringLiteral("amc/manage_listings.htm")), [this](const SimRequest& request) {
        // Checked before applyBids(), so a post without a session changes no bid.
        if (!model().hasSession(sessionCookie(request)))
            return page(loginPage());
        int n = 1;
        if (request.method == QLatin1String("POST")) {
            applyBids(request);
            const QString next = bodyText(request, QStringLiteral("pagenumber"));
            // With pagenumber "3" the answer is page 3; with it empty and currentPage "2" it is
            // page 2. Text that is no number gives 0, which qMax raises to 1 below.
            n = (next.isEmpty() ? bodyText(request, QStringLiteral("currentPage")) : next).toInt();
            if (options.firstPageOnly)
                n = 1;
        }
        return page(QStringLiteral("amc/manage_listings.htm"), listingPage(qMax(1, n)));
    });
}

void SprinksParty::applyBids(const SimRequest& request)
{
    // The loop walks its own copy, so the setBid() calls do not alter the list under it, and
    // posted bids are compared with those held before the post.
    const QList<SimKeywordRow> rows = model().rows;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The number counts through all rows of the model, not those of one page, and has to agree
        // with the "bid_" names rowPair() writes: index 20 is "bid_21".
        QString bid = bodyText(request, QStringLiteral("bid_") + QString::number(i + 1));
        // The page writes the "$" outside the input, so bids are held without it; one typed in
        // front is dropped.
        if (bid.startsWith(QLatin1Char('$')))
            bid.remove(0, 1);
        // A bid is compared by its value ("1250.00" is the "1,250.00" shown); any other text by itself.
        const std::optional<double> posted = SimEngineModel::bidValue(bid);
        const std::optional<double> held = SimEngineModel::bidValue(rows.at(i).bid);
        // An empty text keeps the held bid. When both sides have a value, "0.5" posted over "0.50"
        // changes nothing; when either has none, the texts decide, so an odd text is stored as it
        // came.
        if (!bid.isEmpty() && (posted && held ? *posted != *held : bid != rows.at(i).bid))
            model().setBid(rows.at(i).keyword, bid);
    }
}

QString SprinksParty::loginPage() const
{
    return QStringLiteral("<html><body><h1>LOG IN TO YOUR ACCOUNT</h1>\r\n") +
           loginForm(path(QStringLiteral("amc/login.htm")),
                     {input(QStringLiteral("hidden"), QStringLiteral("next"), QStringLiteral("/amc/home.htm")),
                      input(QStringLiteral("submit"), QStringLiteral("go"), QStringLiteral("Log in"))}) +
           QStringLiteral("</body></html>");
}

QString SprinksParty::accountPage(const QString& user) const
{
    if (SimEngineModel::bidValue(model().balance).value_or(model().balance.toDouble()) == 0)
        return QStringLiteral("<html><body><h1>YOUR SPRINKS ACCOUNT HAS A $0 BALANCE</h1></body></html>");
    return QStringLiteral("<html><body><h1>View Sprinks Account Information</h1>\r\n<p>Welcome, ") +
           user.toHtmlEscaped() + QStringLiteral("</p>\r\n<p>Balance: ") + marker(QStringLiteral("BalanceStart")) +
           QLatin1Char('$') + model().balance + options.balanceUnit + marker(QStringLiteral("Balanceend")) +
           QStringLiteral("</p>\r\n</body></html>");
}

QString SprinksParty::rowPair(qsizetype index) const
{
    // The index starts at 0 over all rows and must be below their number; listingPage() keeps it
    // so.
    const SimKeywordRow& r = model().rows.at(index);
    const QString n = QString::number(index + 1);
    const std::optional<double> value = SimEngineModel::bidValue(r.bid);
    // A text in shownBids wins; otherwise the bid is written in the engine's form, or as held when
    // it has no value.
    const QString bid = options.shownBids.value(r.keyword, value ? SimEngineModel::shownBid(*value) : r.bid);
    auto money = [](double v) -> QString { return QLatin1Char('$') + SimEngineModel::shownBid(v); };
    // The first table row holds the bid input, the second the amounts 0.10 and 0.05 above the bid:
    // 1.30 and 1.25 for a bid of 1.20. A bid without a value counts as 0 there.
    return QStringLiteral("<tr>") + cell(n) +
           cell(input(QStringLiteral("checkbox"), QStringLiteral("pause_") + n, QStringLiteral("1"))) +
           cell(QStringLiteral("<b>") + r.keyword.toHtmlEscaped() + QStringLiteral("</b>")) +
           cell(QStringLiteral("Active")) +
           cell(QLatin1Char('$') +
                (options.bidInputHtml.contains(r.keyword)
                     ? QString(options.bidInputHtml.value(r.keyword)).replace(QStringLiteral("%n"), n)
                     : input(QStringLiteral("text"), QStringLiteral("bid_") + n, bid))) +
           cell(r.position + QStringLiteral(" of 10")) + QStringLiteral("</tr>\r\n<tr>") +
           cell(money(value.value_or(0) + 0.10)) + cell(money(value.value_or(0) + 0.05)) + cell(QStringLiteral("n/a")) +
           cell(QString()) + cell(QString()) +
           cell(QStringLiteral("URL: <i>") + r.url.toHtmlEscaped() + QStringLiteral("</i>")) +
           QStringLiteral("</tr>\r\n");
}

QString SprinksParty::listingPage(int n) const
{
    // At least one row per page, so a page size of 0 or less still gives pages that advance.
    const qsizetype size = qMax(1, model().pageSize);
    // Widened before multiplying, since n may come from a posted form and the product could
    // overflow an int. With 45 rows and size 20, page 3 has first 40 and last 45.
    const qsizetype first = qsizetype(n - 1) * size;
    const qsizetype total = model().rows.size();
    const qsizetype last = qMin(total, first + size);
    QString page = QStringLiteral("<html><body><h1>Manage listings</h1>\r\n");
    // The failing page loses its form and rows but keeps the count line and the "Next" link.
    if (n != model().faults.failPage) {
        // Attributes and the closing bracket follow the marker, so MbFormStart has to leave its
        // tag open. SelectPageStart is closed the same way.
        page += marker(QStringLiteral("MbFormStart")) +
                QStringLiteral(" method=\"post\" action=\"manage_listings.htm\">") +
                input(QStringLiteral("hidden"), QStringLiteral("currentPage"), QString::number(n)) +
                input(QStringLiteral("hidden"), QStringLiteral("pagenumber"), QString()) +
                input(QStringLiteral("hidden"), QStringLiteral("selectPage"), QStringLiteral("false")) +
                input(QStringLiteral("hidden"), QStringLiteral("bidResultHash"),
                      QStringLiteral("h&") + QString::number(n)) +
                QStringLiteral("\r\n") + marker(QStringLiteral("SelectPageStart")) + QStringLiteral(">\r\n") +
                QStringLiteral("<tr><td colspan=\"6\">Your listings</td></tr>\r\n") +
                QStringLiteral("<tr><th>#</th><th></th><th>Keyword</th><th></th><th>Bid</th><th>Rank</th></tr>\r\n");
        for (qsizetype i = first; i < last; ++i)
            page += rowPair(i);
        page += marker(QStringLiteral("SelectPageEnd")) + QStringLiteral("\r\n") + marker(QStringLiteral("MbFormEnd")) +
                QStringLiteral("\r\n");
    }
    page +=
        QStringLiteral("<p>Showing ") + QString::number(first + 1) + QLatin1Char('-') + QString::number(last) +
        QStringLiteral(" of ") +
        (options.statedTotal.isEmpty() ? SimEngineModel::shownCount(total, options.countMark) : options.statedTotal) +
        marker(QStringLiteral("PageNumInforEnd")) + QStringLiteral("</p>\r\n");
    // With 45 rows and size 20, pages 1 and 2 have the link and page 3 does not. As n is at least
    // 1, an option of 0 suppresses none.
    if (last < total && n != options.pageWithoutNextLink)
        page += QStringLiteral("<a href=\"javascript:next()\">Next &gt;&gt;</a>\r\n");
    return page + QStringLiteral("</body></html>");
}
