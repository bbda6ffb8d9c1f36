/*
 * Serves a bid account through one POST route, with the engine model as its store. The handler
 * splits the posted "xml" form item into a list of elements, checks the login on every request,
 * then looks for a command in the order balance, keyword list, bid change. Replies are put
 * together as byte strings from the model and go out with HTTP status 200 even for errors, so a
 * client has to read the status attribute. Accepted bids are written back to the model, where a
 * later keyword list finds them.
 */
#include "SearchFeedParty.h"

#include "SimServer.h"
#include "SimXml.h"

namespace {

SimResponse xml(const QByteArray& body)
{
    return SimResponse(200, body, QStringLiteral("text/xml"));
}

const QByteArray failed = "<AccountInfoReply status='ERROR'/>";

} // namespace

void SearchFeedParty::install(SimServer& server)
{
    server.addRoute(QStringLiteral("POST"), path(route()), [this](const SimRequest& request) {
        const QList<SimXmlElement> all = SimXml::elements(SimXml::formItem(request.body, QStringLiteral("xml")));
        const SimXmlElement head = SimXml::element(all, QStringLiteral("AccountInfoRequest"));
        // No session is handed back: each good login opens another one in the model and adds to
        // its login count.
        if (model()
                .login(head.attribute(QStringLiteral("login")), head.attribute(QStringLiteral("password")))
                .isEmpty())
            return xml("<AccountInfoReply status='ERROR'>login failed</AccountInfoReply>");
        if (!SimXml::element(all, QStringLiteral("GetBalance")).name.isEmpty())
            return xml(replyOf(QStringLiteral("balance"), "<AccountInfoReply status='OK'><GetBalanceReply amount='" +
                                                              SimXml::escaped(model().balance) +
                                                              "'/></AccountInfoReply>"));
        const SimXmlElement list = SimXml::element(all, QStringLiteral("GetKeywords"));
        if (!list.name.isEmpty()) {
            // Missing or non-numeric text becomes 0 here and is refused by the next test.
            const int start = list.attribute(QStringLiteral("start")).toInt();
            const int count = list.attribute(QStringLiteral("max")).toInt();
            // count < 1 is tested first because it guards the division. With start 101 and max 100
            // the page is 100 / 100 + 1 = 2. The lowest page is 1, so a failPage of 0 matches
            // none.
            if (start < 1 || count < 1 || (start - 1) / count + 1 == model().faults.failPage)
                return xml(failed);
            // A malformed page says it is good, then breaks off.
            if (model().faults.malformedRoutes.contains(QStringLiteral("keywords")))
                return xml("<AccountInfoReply status='OK'><Keyword keyword='");
            return xml(keywords(start, count));
        }
        const SimXmlElement change = SimXml::element(all, QStringLiteral("SetBid"));
        if (change.name.isEmpty())
            return xml(failed);
        return xml(replyOf(QStringLiteral("bid"), setBid(change.attribute(QStringLiteral("keywordID")),
                                                         change.attribute(QStringLiteral("bid")))));
    });
}

QByteArray SearchFeedParty::keywords(int start, int count) const
{
    // start counts from 1 and the list from 0. A start past the end gives no rows, which is still
    // an OK reply.
    const QList<SimKeywordRow> rows = model().rows.mid(start - 1, count);
    if (rows.isEmpty())
        return "<AccountInfoReply status='OK'/>";
    QByteArray reply = "<AccountInfoReply status='OK'>";
    for (const SimKeywordRow& row : rows)
        reply += "<Keyword keyword='" + SimXml::escaped(row.keyword) + "' bid='$" + SimXml::escaped(row.bid) +
                 "' keywordID='" + SimXml::escaped(row.listingId) + "' url='" + SimXml::escaped(row.url) +
                 "' status='" + SimXml::escaped(row.status.isEmpty() ? QStringLiteral("active") : row.status) + "'/>";
    return reply + "</AccountInfoReply>";
}

QByteArray SearchFeedParty::setBid(const QString& keywordId, const QString& bid)
{
    // as_const keeps the loop from detaching, and so copying, a shared list.
    for (const SimKeywordRow& row : std::as_const(model().rows)) {
        if (row.listingId == keywordId)
            return model().setBid(row.keyword, bid) ? "<AccountInfoReply status='OK'/>" : failed;
    }
    return failed;
}
