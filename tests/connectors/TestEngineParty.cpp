/*
 * Answers the requests of a small simulated engine out of the shared SimEngineModel. A good login
 * yields a session id, which the balance route then looks for in the cookie and the keyword and
 * bid routes in the query. Those three check it before they touch the model, so a request without
 * a session changes nothing.
 */
#include "TestEngineParty.h"

#include "SimServer.h"

#include <QUrlQuery>

namespace {

// QUrlQuery leaves a plus as it is, so pluses become blanks first. Doing this before the decoding
// keeps an escaped plus: "a+b%2Bc" gives "a b+c".
QString item(const QString& encoded, const QString& name)
{
    QString text = encoded;
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrlQuery(text).queryItemValue(name, QUrl::FullyDecoded);
}

SimResponse text(const QByteArray& body, int status = 200)
{
    return SimResponse(status, body, QStringLiteral("text/plain"));
}

} // namespace

void TestEngineParty::install(SimServer& server)
{
    // The handlers hold this object's pointer, so it must outlive their use; loginCookies is read
    // at each login, so a test may fill it after install.
    server.addRoute(QStringLiteral("POST"), path(QStringLiteral("login")), [this](const SimRequest& request) {
        const QString body = QString::fromUtf8(request.body);
        const QString session =
            model().login(item(body, QStringLiteral("user")), item(body, QStringLiteral("password")));
        SimResponse response =
            text(replyOf(QStringLiteral("login"),
                         session.isEmpty() ? QByteArray("denied") : QByteArray("session=" + session.toUtf8())));
        if (!session.isEmpty()) {
            setSessionCookie(response, session);
            for (const QString& cookie : std::as_const(loginCookies))
                response.headers.add(QStringLiteral("Set-Cookie"), cookie);
        }
        return response;
    });
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("balance")), [this](const SimRequest& request) {
        if (!model().hasSession(sessionCookie(request)))
            return text("denied");
        return text(replyOf(QStringLiteral("balance"), "balance=" + model().balance.toUtf8()));
    });
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("keywords")), [this](const SimRequest& request) {
        if (!model().hasSession(item(request.query, QStringLiteral("session"))))
            return text("denied");
        // A page that is missing or no number counts as 0.
        const int n = item(request.query, QStringLiteral("page")).toInt();
        // The failing page is looked up after the session, so a request without one still gets
        // "denied", not the 500.
        if (n == model().faults.failPage)
            return text(QByteArray(), 500);
        QByteArray reply = QStringLiteral("page %1 of %2\n").arg(n).arg(model().pageCount()).toUtf8();
        for (const SimKeywordRow& row : model().page(n))
            reply +=
                (row.keyword + QLatin1Char('|') + row.bid + QLatin1Char('|') + row.url + QLatin1Char('\n')).toUtf8();
        return text(replyOf(QStringLiteral("keywords"), reply));
    });
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("bid")), [this](const SimRequest& request) {
        const QString query = request.query;
        // A bid needs the password again, besides the session.
        if (!model().hasSession(item(query, QStringLiteral("session"))) ||
            item(query, QStringLiteral("password")) != model().password)
            return text("denied");
        const bool taken = model().setBid(item(query, QStringLiteral("keyword")), item(query, QStringLiteral("bid")));
        return text(replyOf(QStringLiteral("bid"), QByteArray(taken ? "1" : "0")));
    });
}
