/*
 * Serves the keyword list as XML and the bid change as a single word, both through GET routes that
 * install() registers over the shared model. Each request brings its own login in the query, so no
 * session is kept. The handlers hold this, so the party must outlive them.
 */
#include "BrainFoxParty.h"

#include "SimServer.h"

namespace {

SimResponse text(const QByteArray& body)
{
    return SimResponse(200, body, QStringLiteral("text/html"));
}

} // namespace

void BrainFoxParty::install(SimServer& server)
{
    auto loggedIn = [this](const SimRequest& request) {
        return accepts(request.queryItem(QStringLiteral("account")), request.queryItem(QStringLiteral("password")));
    };
    server.addRoute(
        QStringLiteral("GET"), path(QStringLiteral("search/xml/61937/")), [this, loggedIn](const SimRequest& request) {
            if (!loggedIn(request))
                return text("0");
            QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<searchResults><results>");
            // The keyword fills the title as well. Without rows the reply is still XML, with an
            // empty results element.
            for (const SimKeywordRow& row : std::as_const(model().rows))
                body += QStringLiteral("<listing><keyword>") + xmlText(row.keyword) +
                        QStringLiteral("</keyword><title>") + xmlText(row.keyword) + QStringLiteral("</title><bid>") +
                        xmlText(row.bid) + QStringLiteral("</bid><url>") + xmlText(row.url) +
                        QStringLiteral("</url></listing>");
            body += QStringLiteral("</results></searchResults>");
            return text(replyOf(QStringLiteral("keywords"), body.toUtf8()));
        });
    server.addRoute(
        QStringLiteral("GET"), path(QStringLiteral("cgi-bin/manage.cgi")), [this, loggedIn](const SimRequest& request) {
            // A wrong action, partner or login ends here before the model is touched.
            if (request.queryItem(QStringLiteral("action")) != "changebid" ||
                request.queryItem(QStringLiteral("partner")) != "61937" || !loggedIn(request))
                return text("FAILED");
            const bool taken = model().setBid(QString::fromUtf8(request.queryItem(QStringLiteral("keyword"))),
                                              QString::fromUtf8(request.queryItem(QStringLiteral("newbid"))));
            // A bid the model turns down reads "FAILED" like the refusals above, but only this
            // reply passes through replyOf().
            return text(replyOf(QStringLiteral("change"), taken ? "SUCCESS" : "FAILED"));
        });
}
