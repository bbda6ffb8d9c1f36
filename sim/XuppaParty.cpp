/*
 * Answers the login, account and keyword report requests of a simulated advertiser site from one
 * engine model, building the HTML as strings. The handlers that install registers capture this
 * object, so it must live as long as the server can call them. A report request passes the session
 * check, a post then passes the owner check and applyBids, and reportPage sorts and slices the
 * model's rows afresh. The place in the report is not remembered between requests: it comes in
 * with the request's table, start and limit.
 */
#include "XuppaParty.h"

#include "SimRequest.h"
#include "SimResponse.h"
#include "SimServer.h"

#include <algorithm>

namespace {

// toInt gives 0 for text it cannot read, so the ok flag is what tells a real 0 from an empty,
// malformed or overflowing field.
int number(const QByteArray& text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

// Two decimals without grouping: 1250 becomes "1250.00".
QString money(double value)
{
    return QString::number(value, 'f', 2);
}

const QString reportRoute = QStringLiteral("account_manage/text.cgi");

} // namespace

XuppaParty::XuppaParty(SimEngineModel& model, const QString& dataFile)
    : SimPageParty(model, QStringLiteral("/xuppa"), dataFile, QStringLiteral("Xuppa(Bay9)"), Charset::Utf8HttpEquiv)
{}

int XuppaParty::tableOf(const QString& keyword)
{
    if (keyword.isEmpty() || keyword.at(0).isDigit())
        return 0;
    // The capital's code less 64 is the table: "apple" gives 65 - 64 = 1 and "zoo" gives 90 - 64 =
    // 26.
    return int(keyword.at(0).toUpper().unicode()) - 64;
}

void XuppaParty::install(SimServer& server)
{
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("login")), [this](const SimRequest&) {
        if (options.unavailable)
            return page(QStringLiteral("<html><body><h1>System Temporarily Unavailable</h1></body></html>"));
        return page(loginPage(false));
    });
    server.addRoute(QStringLiteral("POST"), path(QStringLiteral("signin")), [this](const SimRequest& request) {
        const QString session = loginSession(request);
        if (session.isEmpty())
            return page(loginPage(true));
        SimResponse response = page(QStringLiteral("signin"), accountPage());
        setSessionCookie(response, session);
        return response;
    });
    // One handler serves both methods, so that a post answers with the same report page as a GET;
    // it tells them apart by request.method.
    server.addRoute(QString(), path(reportRoute), [this](const SimRequest& request) {
        // The count rises only while the option is set, and before the session check: with
        // sessionPages at 2, the third request makes it 3, ends the sessions and is then refused
        // below.
        if (options.sessionPages > 0 && ++m_reportPages > options.sessionPages)
            model().endSessions();
        if (!model().hasSession(sessionCookie(request)))
            return page(QStringLiteral("<html><body><h1>You are not logged in.</h1><p>Please log in again.</p>"
                                       "</body></html>"));
        const bool post = request.method == QLatin1String("POST");
        auto value = [&](const QString& name) { return post ? request.bodyItem(name) : request.queryItem(name); };
        if (post) {
            // The owner is compared before applyBids, so a post for another account changes no
            // bid.
            if (bodyText(request, QStringLiteral("owner")) != model().userName)
                return page(
                    QStringLiteral("<html><body><h1>This report belongs to another account.</h1></body></html>"));
            // The bids are set before the report is built, so the answer already shows them.
            applyBids(request);
        }
        // The limit is a divisor in walkOrdinal and reportPage, so it must be at least 1; a start
        // below 0 would index before the first row.
        const int limit = qMax(1, number(value(QStringLiteral("report_limit")), model().pageSize));
        const QString report = reportPage(number(value(QStringLiteral("table")), 0),
                                          qMax(0, number(value(QStringLiteral("report_start")), 0)), limit);
        return page(post ? QStringLiteral("report post") : reportRoute, report);
    });
}

void XuppaParty::applyBids(const SimRequest& request)
{
    // The loop walks its own copy of the list, which stays as it is even if setBid changes the
    // model's rows.
    const QList<SimKeywordRow> rows = model().rows;
    for (const SimKeywordRow& r : rows) {
        if (bodyText(request, QStringLiteral("chg_") + r.listingId) != QLatin1String("1"))
            continue;
        QString bid = bodyText(request, QStringLiteral("bid_") + r.listingId);
        if (bid.startsWith(QLatin1Char('$')))
            bid.remove(0, 1);
        if (!bid.isEmpty())
            model().setBid(r.keyword, money(SimEngineModel::bidValue(bid).value_or(bid.toDouble())));
    }
}

QString XuppaParty::loginPage(bool refused) const
{
    return QStringLiteral("<html><body><h1>Advertiser login</h1>\r\n") +
           (refused ? QStringLiteral("<p class=\"error\">Invalid Password</p>\r\n") : QString()) +
           loginForm(path(QStringLiteral("signin")),
                     {input(QStringLiteral("hidden"), QStringLiteral("goto"), QStringLiteral("account_manage")),
                      input(QStringLiteral("submit"), QStringLiteral("enter"), QStringLiteral("Log in"))}) +
           QStringLiteral("</body></html>");
}

QString XuppaParty::accountPage() const
{
    const double balance = SimEngineModel::bidValue(model().balance).value_or(model().balance.toDouble());
    return QStringLiteral("<html><body><h1>Account manager</h1>\r\n<p>Balance: ") +
           marker(QStringLiteral("BalanceStart")) + QLatin1Char('$') + money(balance) +
           marker(QStringLiteral("Balanceend")) + QStringLiteral("</p>\r\n") +
           (balance == 0 ? QStringLiteral("<p>Your account has no funds: your listings are not shown.</p>\r\n")
                         : QString()) +
           QStringLiteral("</body></html>");
}

QList<SimKeywordRow> XuppaParty::tableRows(int table) const
{
    QList<SimKeywordRow> rows;
    for (const SimKeywordRow& r : model().rows) {
        if (tableOf(r.keyword) == table)
            rows.append(r);
    }
    // Each request sorts again, so the order must come out the same every time for the pages to
    // fit together: keywords that differ only in case keep the model's order.
    std::stable_sort(rows.begin(), rows.end(), [](const SimKeywordRow& a, const SimKeywordRow& b) {
        return a.keyword.compare(b.keyword, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

QString XuppaParty::row(const SimKeywordRow& r) const
{
    const QString id = r.listingId;
    const double bid = SimEngineModel::bidValue(r.bid).value_or(r.bid.toDouble());
    // A bid the engine holds that is no amount is shown as it is held.
    const QString shown =
        options.shownBids.value(r.keyword, SimEngineModel::bidValue(r.bid) ? SimEngineModel::shownBid(bid) : r.bid);
    // The fields carry the listing id in their names, which is how applyBids finds a row's mark
    // and bid again. The top bid is made up as ten cents over the row's own: a bid of 1.25 shows
    // 1.35.
    return QStringLiteral("<tr>") + cell(input(QStringLiteral("checkbox"), QStringLiteral("chg_") + id, QString())) +
           cell(QStringLiteral("<b>") + r.keyword.toHtmlEscaped() + QStringLiteral("</b>")) +
           cell(r.status.isEmpty() ? QStringLiteral("Active") : r.status) + cell(r.position) +
           cell(QStringLiteral("<i>$") + SimEngineModel::shownBid(bid + 0.10) + QStringLiteral("</i>")) +
           cell(QStringLiteral("&nbsp;")) +
           cell(QLatin1Char('$') + input(QStringLiteral("text"), QStringLiteral("bid_") + id, shown) +
                input(QStringLiteral("hidden"), QStringLiteral("kw_") + id, r.keyword) +
                input(QStringLiteral("hidden"), QStringLiteral("lid_") + id, id) +
                input(QStringLiteral("hidden"), QStringLiteral("old_") + id, money(bid)) +
                input(QStringLiteral("hidden"), QStringLiteral("pos_") + id, r.position)) +
           QStringLiteral("</tr>\r\n");
}

// With 45 rows and a limit of 20, start 0 links to 20 and 20 to 40; from 40 the next start would
// be 60, past the end, so the link goes to start 0 of the following table. The remainder by 27
// takes table 26 back to 0.
QString XuppaParty::reportLink(int table, int start, int limit) const
{
    const int count = int(tableRows(table).size());
    int nextTable = table;
    int nextStart = start + limit;
    if (nextStart >= count) {
        nextStart = 0;
        nextTable = (table + 1) % 27;
        // Coming round to the table itself ends the search when the other tables are all empty.
        while (options.skipEmptyTables && nextTable != table && tableRows(nextTable).isEmpty())
            nextTable = (nextTable + 1) % 27;
    }
    return path(reportRoute) + QStringLiteral("?report_start=") + QString::number(nextStart) +
           QStringLiteral("&amp;report_limit=") + QString::number(limit) +
           QStringLiteral("&amp;section=4&amp;manage_sort=keyword&amp;table=") + QString::number(nextTable);
}

// Adds the pages of the earlier tables to the place within this one. With a limit of 20, a table 0
// of 45 rows takes (45 + 19) / 20 = 3 pages, so table 1 at start 20 is page 2 + 3 = 5. An empty
// table counts as one page, because it is answered with one.
int XuppaParty::walkOrdinal(int table, int start, int limit) const
{
    int ordinal = start / limit + 1;
    for (int t = 0; t < table; ++t)
        ordinal += qMax(1, int((tableRows(t).size() + limit - 1) / limit));
    return ordinal;
}

QString XuppaParty::reportPage(int table, int start, int limit) const
{
    const QList<SimKeywordRow> rows = tableRows(table);
    QString text = QStringLiteral("<html><body><h1>Keyword report</h1>\r\n");
    // The failing page loses its form but keeps the Next link below, so a walk can still go on
    // past it.
    if (walkOrdinal(table, start, limit) != model().faults.failPage) {
        text += marker(QStringLiteral("MbFormStart")) +
                QStringLiteral(" method=\"post\" action=\"text.cgi#show_bid\">\r\n") +
                input(QStringLiteral("hidden"), QStringLiteral("section"), QStringLiteral("4")) +
                input(QStringLiteral("hidden"), QStringLiteral("page_no"), QString::number(start / limit + 1)) +
                input(QStringLiteral("hidden"), QStringLiteral("sid"), QStringLiteral("r&") + QString::number(table)) +
                QStringLiteral("\r\n<table class=\"report\">\r\n<tr><th>Change</th><th>Keyword</th><th>Status</th>"
                               "<th>Position</th><th>Top bid</th><th></th><th>Your bid</th></tr>\r\n");
        // A start at or past the end gives a table with its heading row alone.
        for (qsizetype i = start; i < qMin(rows.size(), qsizetype(start) + limit); ++i)
            text += row(rows.at(i));
        text += QStringLiteral("</table>\r\n") + marker(QStringLiteral("MbFormEnd")) + QStringLiteral("\r\n");
    }
    text += QStringLiteral("<p><a href=\"") + reportLink(table, start, limit) + QStringLiteral("\">Next</a></p>\r\n");
    return text + QStringLiteral("</body></html>");
}
