/*
 * Plays a partner interface that reports balance and keywords as XML and takes bid changes.
 * install() registers three routes with one credentials check, fed with the body of the two POST
 * requests and the query of the GET. Accepted requests are answered through replyOf(), while a
 * refused login gets a bare "0".
 */
#include "EspottingParty.h"

#include "SimServer.h"

#include <QUrl>

namespace {

const QByteArray kPartnerId = "7294";

SimResponse text(const QByteArray& body)
{
    return SimResponse(200, body, QStringLiteral("text/html"));
}

// Kept apart from text() because only the two retrieval replies are XML; the "0" and "1" answers
// go out without a declaration.
QByteArray xml(const QString& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n" + body.toUtf8();
}

} // namespace

void EspottingParty::install(SimServer& server)
{
    // The edition decides nothing but the letter case of two paths; the handlers and their replies
    // are the same for both.
    const bool uk = m_paths == Paths::UK;
    // Whether the pairs (a body or a query) carry the partner id and the advertiser's login.
    auto loggedIn = [this](const QByteArray& pairs) {
        // The partner id is compared first, and accepts() is asked only when it matches. The
        // lambda holds this and is copied into each handler, so the party must outlive the routes.
        return SimRequest::formItem(pairs, QStringLiteral("PartnerId")) == kPartnerId &&
               accepts(SimRequest::formItem(pairs, QStringLiteral("AdvertiserId")),
                       SimRequest::formItem(pairs, QStringLiteral("Password")));
    };
    server.addRoute(
        QStringLiteral("POST"),
        path(uk ? QStringLiteral("balanceretrieval.asp") : QStringLiteral("BalanceRetrieval.asp")),
        [this, loggedIn](const SimRequest& request) {
            if (!loggedIn(request.body))
                return text("0");
            return text(replyOf(QStringLiteral("balance"),
                                xml(QStringLiteral("<balanceRetrieval><accountBalance>") + xmlText(model().balance) +
                                    QStringLiteral("</accountBalance></balanceRetrieval>"))));
        });
    server.addRoute(QStringLiteral("POST"),
                    path(uk ? QStringLiteral("keywordretrieval.asp") : QStringLiteral("keywordRetrieval.asp")),
                    [this, loggedIn](const SimRequest& request) {
                        if (!loggedIn(request.body))
                            return text("0");
                        QString body = QStringLiteral("<keywordRetrieval><advertiserId>") + xmlText(model().userName) +
                                       QStringLiteral("</advertiserId>");
                        for (const SimKeywordRow& row : std::as_const(model().rows)) {
                            // host() leaves out scheme, port and path. A url written without a
                            // scheme has no host for QUrl, so its siteHost is empty.
                            const QString host = QUrl(row.url).host();
                            body += QStringLiteral("<term><value>") + xmlText(row.keyword) +
                                    QStringLiteral("</value><bid>") + xmlText(row.bid) +
                                    QStringLiteral("</bid><siteHost>") + xmlText(host) +
                                    QStringLiteral("</siteHost><url>") + xmlText(row.url) +
                                    QStringLiteral("</url></term>");
                        }
                        body += QStringLiteral("</keywordRetrieval>");
                        return text(replyOf(QStringLiteral("keywords"), xml(body)));
                    });
    server.addRoute(
        QStringLiteral("GET"), path(QStringLiteral("change_bid.asp")), [this, loggedIn](const SimRequest& request) {
            // The credentials check reads encoded bytes, so it gets the query still
            // percent-encoded, as it gets a body.
            const QByteArray query = request.query.toLatin1();
            if (!loggedIn(query))
                return text("0");
            // The row is named by its keyword text alone, and the item names are spelled "keyword"
            // but "Bid".
            const bool taken = model().setBid(QString::fromUtf8(request.queryItem(QStringLiteral("keyword"))),
                                              QString::fromUtf8(request.queryItem(QStringLiteral("Bid"))));
            // A client cannot tell this "0" from a refused login's, but only this one passes
            // through replyOf().
            return text(replyOf(QStringLiteral("change"), taken ? "1" : "0"));
        });
}
