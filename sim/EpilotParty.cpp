#include "EpilotParty.h"

#include "SimServer.h"

namespace {

// A value of the query: the text a URL carries as UTF-8.
QString item(const SimRequest& request, const QString& name)
{
    return QString::fromUtf8(request.queryItem(name));
}

SimResponse xml(const QByteArray& body)
{
    return SimResponse(200, body, QStringLiteral("text/xml"));
}

// Text as the replies write it: UTF-8, as their declaration (which names no encoding) says.
QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

// A text of the listing reply as the engine writes it: unescaped, its ampersands raw (keyword texts
// and links alike), in UTF-8 as the declaration says.
QByteArray raw(const QString& text)
{
    return text.toUtf8();
}

} // namespace

void EpilotParty::install(SimServer& server)
{
    const auto loggedIn = [this](const SimRequest& request, const QString& passwordKey) {
        const SimEngineModel& m = model();
        return !m.faults.refuseLogin && item(request, QStringLiteral("partnerid")) == partnerId() &&
               item(request, QStringLiteral("login")) == m.userName && item(request, passwordKey) == m.password;
    };
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("getbalance.asp")), [=, this](const SimRequest& r) {
        // The download spells the key "password", the update "Password": the page takes either.
        if ((!loggedIn(r, QStringLiteral("password")) && !loggedIn(r, QStringLiteral("Password"))) ||
            model().balance.isEmpty())
            return xml("0");
        return xml(replyOf(QStringLiteral("getbalance.asp"), "<?xml version=\"1.0\"?>\r\n<AccountBalance><Balance>" +
                                                                 escaped(model().balance) +
                                                                 "</Balance></AccountBalance>"));
    });
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("getkeyword.asp")), [=, this](const SimRequest& r) {
        if (!loggedIn(r, QStringLiteral("password")))
            return xml("0");
        QByteArray reply = "<?xml version=\"1.0\"?>\r\n<Listings>";
        for (const SimKeywordRow& row : model().rows)
            reply += "<Listing><keyword>" + raw(row.keyword) + "</keyword><bid>$" + raw(row.bid) + "</bid><link>" +
                     raw(row.url) + "</link><position>" + raw(row.position) + "</position></Listing>";
        reply += "</Listings>";
        return xml(replyOf(QStringLiteral("getkeyword.asp"), reply));
    });
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("updatebids.asp")), [=, this](const SimRequest& r) {
        const bool taken = loggedIn(r, QStringLiteral("Password")) &&
                           model().setBid(item(r, QStringLiteral("keyword")), item(r, QStringLiteral("newbid")));
        return xml(replyOf(QStringLiteral("updatebids.asp"),
                           taken ? QByteArray("<Result>OK</Result>") : QByteArray("<Result>Failed</Result>")));
    });
}
