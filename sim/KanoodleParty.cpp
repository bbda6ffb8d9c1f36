/*
 * Answers two GET routes whose query item "xml" carries the request and whose reply is XML too.
 * The key route trades a login for a passkey; the bid-manager route wants that passkey, and the
 * tool id, before it looks at the action asked for. Sessions, balance, rows and bids live in the
 * model, so a bid taken here is the model's to keep.
 */
#include "KanoodleParty.h"

#include "SimServer.h"
#include "SimXml.h"

namespace {

SimResponse xml(const QByteArray& body)
{
    // The status is 200 for refusals as well, so a client has to read the body to see a failure.
    return SimResponse(200, body, QStringLiteral("text/xml"));
}

const QByteArray refused = "<Response success=\"false\"><Error message=\"request refused\"/></Response>";

} // namespace

void KanoodleParty::install(SimServer& server)
{
    server.addRoute(QStringLiteral("GET"), path(keyRoute()), [this](const SimRequest& request) {
        const QString document = QString::fromUtf8(request.queryItem(QStringLiteral("xml")));
        // The client sends the element unclosed, as in <KeyRequest sn="a" password="b", so the
        // missing "/>" is added before parsing.
        const SimXmlElement key =
            SimXml::element(SimXml::elements(document + QStringLiteral("/>")), QStringLiteral("KeyRequest"));
        const QString passkey =
            model().login(key.attribute(QStringLiteral("sn")), key.attribute(QStringLiteral("password")));
        if (passkey.isEmpty())
            return xml(replyOf(QStringLiteral("key"), "<KeyResponse><Error message=\"invalid login\"/></KeyResponse>"));
        return xml(replyOf(QStringLiteral("key"),
                           "<KeyResponse><Key value=\"" + SimXml::escaped(passkey) + "\"/></KeyResponse>"));
    });
    server.addRoute(QStringLiteral("GET"), path(bidManagerRoute()), [this](const SimRequest& request) {
        const QList<SimXmlElement> all = SimXml::elements(QString::fromUtf8(request.queryItem(QStringLiteral("xml"))));
        const SimXmlElement head = SimXml::element(all, QStringLiteral("Request"));
        if (!model().hasSession(head.attribute(QStringLiteral("passkey"))) ||
            head.attribute(QStringLiteral("toolid")) != toolId())
            return xml(refused);
        // An action counts as present when its element has a name; balance is tried first, then
        // keywords, and the first match alone is answered.
        if (!SimXml::element(all, QStringLiteral("GetBalance")).name.isEmpty())
            return xml(replyOf(QStringLiteral("balance"), "<Response success=\"true\"><GetBalanceResponse amount=\"" +
                                                              SimXml::escaped(model().balance) + "\"/></Response>"));
        const SimXmlElement list = SimXml::element(all, QStringLiteral("GetKeywords"));
        if (!list.name.isEmpty()) {
            const int start = list.attribute(QStringLiteral("startIndex")).toInt();
            const int count = list.attribute(QStringLiteral("maxCount")).toInt();
            // toInt gives 0 for text that is no number, which is refused here; testing count first
            // also keeps the division from a zero. With start 21 and count 10 the page is 20 / 10
            // + 1 = 3.
            if (start < 1 || count < 1 || (start - 1) / count + 1 == model().faults.failPage)
                return xml(refused);
            return xml(replyOf(QStringLiteral("keywords"), keywords(start, count)));
        }
        const SimXmlElement change = SimXml::element(all, QStringLiteral("SetKeyword"));
        // SetKeyword carries a passkey of its own, checked besides the one on Request.
        if (!model().hasSession(change.attribute(QStringLiteral("passkey"))))
            return xml(refused);
        const bool taken = model().setBid(change.attribute(QStringLiteral("phrase")),
                                          SimXml::element(all, QStringLiteral("Bid")).attribute(QStringLiteral("bid")));
        return xml(replyOf(QStringLiteral("bid"), QByteArray("<Response><SetKeywordResponse success=\"") +
                                                      (taken ? "true" : "false") + "\"/></Response>"));
    });
}

QByteArray KanoodleParty::keywords(int start, int count) const
{
    // startIndex counts from 1, the list from 0. mid() clips at the end: of 25 rows, start 21 and
    // count 10 give the last 5, and start 31 gives none.
    const QList<SimKeywordRow> rows = model().rows.mid(start - 1, count);
    if (rows.isEmpty())
        return "<Response success=\"true\"/>";
    QByteArray reply = "<Response success=\"true\"><Keywords>";
    for (const SimKeywordRow& row : rows)
        reply += "<Keyword phrase=\"" + SimXml::escaped(row.keyword) + "\" rank=\"" + SimXml::escaped(row.position) +
                 "\" bid=\"" + SimXml::escaped(row.bid) + "\" url=\"" + SimXml::escaped(row.url) + "\"/>";
    return reply + "</Keywords></Response>";
}
