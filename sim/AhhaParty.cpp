/*
 * Answers two requests of a simulated engine, the keyword list and the bid change, from the rows
 * of the shared model. install() registers both routes, and they use one login check: the list
 * feeds it the POST body, the change its query string. Accepted replies pass through replyOf()
 * under a route name. The handlers keep this, so the party must outlive the server's use of the
 * routes.
 */
#include "AhhaParty.h"

#include "SimServer.h"

namespace {

const QString kNamespace = QStringLiteral("http://enhance.com/accountmanagement/");

SimResponse xml(const QByteArray& body)
{
    return SimResponse(200, body, QStringLiteral("text/xml; charset=utf-8"));
}

// Only angle brackets are escaped, so "a<b&c" goes out as "a&lt;b&c". The parameter is a copy
// because replace() changes it in place.
QString rawText(QString value)
{
    return value.replace(QLatin1Char('<'), QLatin1String("&lt;")).replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

} // namespace

void AhhaParty::install(SimServer& server)
{
    // Takes encoded pairs rather than a request, so that a body and a query can go through the
    // same test.
    auto loggedIn = [this](const QByteArray& pairs) {
        // The tests stop at the first mismatch: accepts() sees the advertiser's login only after
        // the partner's has matched.
        return SimRequest::formItem(pairs, QStringLiteral("PartnerUsername")) == "orvotandell" &&
               QString::fromUtf8(SimRequest::formItem(pairs, QStringLiteral("PartnerPassword"))) == partnerPassword() &&
               accepts(SimRequest::formItem(pairs, QStringLiteral("CompanyUsername")),
                       SimRequest::formItem(pairs, QStringLiteral("CompanyPassword")));
    };
    server.addRoute(QStringLiteral("POST"), path(QStringLiteral("accountmanagement/keyword.asmx/KeywordList")),
                    [this, loggedIn](const SimRequest& request) {
                        // This refusal is plain text without the XML declaration and does not go
                        // through replyOf().
                        if (!loggedIn(request.body))
                            return xml("0");
                        QString body =
                            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<ArrayOfKEYWORD_LIST "
                                           "xmlns=\"") +
                            kNamespace + QStringLiteral("\">");
                        for (const SimKeywordRow& row : std::as_const(model().rows))
                            body += QStringLiteral("<KEYWORD_LIST><numberkeyword>") + row.listingId +
                                    QStringLiteral("</numberkeyword><keyword>") + rawText(row.keyword) +
                                    QStringLiteral("</keyword><bid>") + rawText(row.bid) +
                                    QStringLiteral("</bid><url>") + rawText(row.url) +
                                    QStringLiteral("</url></KEYWORD_LIST>");
                        body += QStringLiteral("</ArrayOfKEYWORD_LIST>");
                        return xml(replyOf(QStringLiteral("keywords"), body.toUtf8()));
                    });
    server.addRoute(QStringLiteral("GET"),
                    path(QStringLiteral("accountmanagement/keyword.asmx/UpdateBidByNumberKeyword")),
                    [this, loggedIn](const SimRequest& request) {
                        // Stays false for a refused login, an unknown number and a bid that
                        // setBid() turns down, so the three get the same reply.
                        bool taken = false;
                        if (loggedIn(request.query.toLatin1())) {
                            const QString id = QString::fromUtf8(request.queryItem(QStringLiteral("numberKeyword")));
                            for (const SimKeywordRow& row : std::as_const(model().rows)) {
                                // An empty number matches no row, not even one whose listingId is
                                // empty too.
                                if (!id.isEmpty() && row.listingId == id) {
                                    // The number only finds the row; the model is then told the
                                    // row's keyword text.
                                    taken = model().setBid(row.keyword,
                                                           QString::fromUtf8(request.queryItem(QStringLiteral("bid"))));
                                    // Leaving here means one setBid() call at most, and no further
                                    // step through the rows once the model may have changed.
                                    break;
                                }
                            }
                        }
                        const QString reply =
                            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<boolean xmlns=\"") +
                            kNamespace + QStringLiteral("\">") +
                            (taken ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("</boolean>");
                        return xml(replyOf(QStringLiteral("change"), reply.toUtf8()));
                    });
}
