/*
 * Plays an advertiser web site as HTML pages: a login form, an account page with the balance, a
 * paged bid manager and a bid update. A good login puts a model session into a cookie, and the bid
 * manager and the update answer the login page when that cookie names no open session. The listing
 * and the update share one numbering of form fields, by the row's place in the whole account, so a
 * posted bid finds its row from whatever page it came. The options bend single details of the
 * pages.
 */
#include "SevenSearchParty.h"

#include "SimRequest.h"
#include "SimResponse.h"
#include "SimServer.h"

#include <QUrl>
#include <QUrlQuery>

SevenSearchParty::SevenSearchParty(SimEngineModel& model, const QString& dataFile)
    : SimPageParty(model, QStringLiteral("/7search"), dataFile, QStringLiteral("7Search"), Charset::Utf8Header)
{}

void SevenSearchParty::install(SimServer& server)
{
    // The handlers hold this and read options at each request, so a test may change options after
    // install(), and the party must live as long as its routes are used.
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("login")),
                    [this](const SimRequest&) { return page(loginPage(options.loginAction)); });
    server.addRoute(QStringLiteral("POST"), path(QStringLiteral("login.asp")), [this](const SimRequest& request) {
        const QString session = loginSession(request);
        if (session.isEmpty())
            return page(options.refusedLoginPage);
        SimResponse response = page(QStringLiteral("login.asp"), accountPage());
        setSessionCookie(response, session);
        return response;
    });
    server.addRoute(QString(), path(QStringLiteral("AdvertiserAllKeywords.asp")), [this](const SimRequest& request) {
        // After the model's endSessions() an old cookie ends up here too, so a client sees the
        // login page in place of the listing and has to log in again.
        if (!model().hasSession(sessionCookie(request)))
            return page(loginPage(options.loginAction));
        const QString start = queryText(request, QStringLiteral("startkeyword"));
        return page(QStringLiteral("AdvertiserAllKeywords.asp"),
                    listingPage(start, request.header(QStringLiteral("Host"))));
    });
    server.addRoute(QStringLiteral("POST"), path(QStringLiteral("AdvertiserKeywords_updatebids.asp")),
                    [this](const SimRequest& request) {
                        if (!model().hasSession(sessionCookie(request)))
                            return page(loginPage(options.loginAction));
                        // Fields are numbered over the whole list, not per page: bid_101 is
                        // rows.at(100), just as row() wrote it. Rows that were not on the posted
                        // page have no field, so their bid reads as empty and they are passed
                        // over.
                        for (qsizetype i = 0; i < model().rows.size(); ++i) {
                            const QString name = QStringLiteral("bid_") + QString::number(i + 1);
                            const QString bid = bodyText(request, name);
                            const SimKeywordRow r = model().rows.at(i);
                            // A bid posted unchanged is left out, so the model's count and log of
                            // bid changes hold real changes only. The texts are compared, not the
                            // values: "0.5" against "0.50" is a change.
                            if (!bid.isEmpty() && bid != r.bid)
                                model().setBid(r.keyword, bid);
                        }
                        return page(QStringLiteral("AdvertiserKeywords_updatebids.asp"),
                                    QStringLiteral("<html><body><p>Your bids have been updated.</p></body></html>"));
                    });
}

QString SevenSearchParty::loginPage(const QString& action) const
{
    const QString target = action.isEmpty() ? path(QStringLiteral("login.asp")) : action;
    const QString page =
        QStringLiteral("<html><head><title>Advertiser login</title></head><body>\r\n") +
        loginForm(target,
                  {input(QStringLiteral("hidden"), QStringLiteral("goto"), QStringLiteral("AdvertiserMain.asp")),
                   input(QStringLiteral("submit"), QStringLiteral("login"), QStringLiteral("Log in"))},
                  QStringLiteral("\r\n")) +
        QStringLiteral("</body></html>");
    return page;
}

QString SevenSearchParty::accountPage() const
{
    return QStringLiteral("<html><body><h1>Welcome to your account</h1>\r\n<p>Account balance: ") +
           marker(QStringLiteral("BalanceStart")) + QLatin1Char('$') + model().balance +
           marker(QStringLiteral("Balanceend")) + QStringLiteral("</p>\r\n</body></html>");
}

QString SevenSearchParty::row(qsizetype index) const
{
    const SimKeywordRow& r = model().rows.at(index);
    // Counted from 1 over all rows; the update route rebuilds the same number to find the row
    // again.
    const QString n = QString::number(index + 1);
    const QString amount = options.amounts.value(r.keyword, QString::number(r.bid.toDouble() + 0.05, 'f', 2));
    const QString text = marker(QStringLiteral("KeywordBidRowStart")) + QLatin1Char(' ') +
                         marker(QStringLiteral("RowStart")) + QStringLiteral(">") +
                         cell(input(QStringLiteral("hidden"), QStringLiteral("urlID_") + n, r.listingId) +
                              input(QStringLiteral("hidden"), QStringLiteral("keywordID_") + n, n) +
                              input(QStringLiteral("hidden"), QStringLiteral("oldbid_") + n, r.bid)) +
                         cell(input(QStringLiteral("checkbox"), QStringLiteral("delete_") + n, QStringLiteral("1"))) +
                         cell(QStringLiteral("<b>") + r.keyword.toHtmlEscaped() + QStringLiteral("</b> [") +
                              r.url.toHtmlEscaped() + QLatin1Char(']')) +
                         cell(QLatin1Char('$') + input(QStringLiteral("text"), QStringLiteral("bid_") + n, r.bid)) +
                         cell(r.position) + cell(amount) + marker(QStringLiteral("KeywordBidRowEnd")) +
                         QStringLiteral("\r\n");
    return text;
}

QString SevenSearchParty::listingPage(const QString& startKeyword, const QString& host) const
{
    // Has to run before the rows are read, since row() prints the position stored in the model.
    if (model().positionsDue)
        model().positionsDue(); // each keyword's position is its place in the market
    const QList<SimKeywordRow>& rows = model().rows;
    // Neighbouring pages share one row, so a page moves on by size - 1 rows. A size of 1 would
    // make that step 0, which is also the divisor of the page number below.
    const qsizetype size = qMax(2, model().pageSize);
    qsizetype first = 0;
    // An empty start keyword ends the loop at once, and an unknown one finds nothing; both leave
    // first at 0, the first page. Of several rows with the keyword the first one counts.
    for (qsizetype i = 0; i < rows.size() && !startKeyword.isEmpty(); ++i) {
        if (rows.at(i).keyword.compare(startKeyword, Qt::CaseInsensitive) == 0) {
            first = i;
            break;
        }
    }
    // Every page after the first begins with the row the page before ended with.
    const int pageNo = int(first / (size - 1)) + 1;
    QString page = QStringLiteral("<html><body><h1>Bid manager</h1>\r\n"
                                  "<table class=\"head\"><tr><th>Keyword [URL]</th><th>Bid</th><th>Position</th>"
                                  "<th>First position</th></tr></table>\r\n");
    // With size 100 the step is 99: first 0 is page 1, first 99 is page 2, first 198 is page 3.
    // The failing page loses only its table; the heading and the link to the next page stay.
    if (pageNo != model().faults.failPage) {
        page += marker(QStringLiteral("KeywordBidTableStart")) + QStringLiteral(" border=\"0\">\r\n");
        for (qsizetype i = first; i < qMin(rows.size(), first + size); ++i)
            page += row(i);
        page += marker(QStringLiteral("KeywordBidTableEnd")) + QStringLiteral("\r\n");
    }
    // With size 100, 100 rows fit on one page and nothing follows. With 101 rows the link starts
    // at row index 99, and the second page shows indexes 99 and 100.
    const bool more = first + size < rows.size();
    if (more || options.lastPageLinksTo > 0) {
        // Page p begins with the row at (p - 1) * (size - 1); the first page has no start keyword.
        const qsizetype next = more ? first + size - 1 : (options.lastPageLinksTo - 1) * (size - 1);
        // lastPageLinksTo is used only when no rows follow: 2 with size 100 gives index 99, while
        // 1 gives index 0 and so a link without start keyword. It must name a page the list has,
        // because rows.at() needs a valid index.
        const QString start =
            next == 0 ? QString() : QStringLiteral("&amp;startkeyword=") + linkValue(rows.at(next).keyword);
        // The host is the one the client sent in its Host header, so the image address names the
        // server as the client reached it.
        const QString image = QStringLiteral("<img src=\"http://") + host + QStringLiteral("/images/right.gif\">");
        const QString link =
            QStringLiteral("AdvertiserAllKeywords.asp?urlID_db=none&amp;maxtoshow=") + QString::number(size) + start;
        page += options.imageWithoutLink
                    ? image
                    : QStringLiteral("<a href=\"") + link + QStringLiteral("\">") + image + QStringLiteral("</a>");
    }
    return page + QStringLiteral("\r\n</body></html>");
}
