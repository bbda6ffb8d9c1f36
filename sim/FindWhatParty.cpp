/*
 * Simulates an account manager's interface that works with sessions. login_session.asp checks the
 * manager's and then the advertiser's credentials and returns a session text, which the other
 * pages expect back as session_var. A client goes from the web sites to one site's keywords and
 * changes a bid by web site and term id. The sites are not stored but derived from the model's
 * rows, and webSiteOf() keeps listing, keyword and change pages in agreement about them. The
 * handlers hold this, so the party must outlive the routes.
 */
#include "FindWhatParty.h"

#include "SimServer.h"

#include <QUrl>

#include <algorithm>

namespace {

SimResponse xml(const QByteArray& body)
{
    return SimResponse(200, "<?xml version=\"1.0\"?>\r\n" + body, QStringLiteral("text/xml"));
}

// Text as the replies write it: UTF-8, as their declaration (which names no encoding) says.
QByteArray escaped(const QString& text)
{
    // Double quotes are escaped too, which the attributes of the keyword list reply rely on.
    return text.toHtmlEscaped().toUtf8();
}

QByteArray element(const char* name, const QString& text)
{
    return QByteArray("<") + name + ">" + escaped(text) + "</" + name + ">";
}

// One refusal serves a missing session, an unknown web site and a change that was not taken.
const QByteArray refused = "<result><success_code>0</success_code></result>";

} // namespace

QString FindWhatParty::webSiteOf(const SimKeywordRow& row)
{
    // Rows without a web site of their own share "1001" with any row that names it.
    return row.webSite.isEmpty() ? QStringLiteral("1001") : row.webSite;
}

// Gives each id once, in the order of its first row. That row also supplies the url: resolving "/"
// against it keeps scheme and host and drops path and query.
QList<FindWhatParty::WebSite> FindWhatParty::webSites() const
{
    QList<WebSite> sites;
    for (const SimKeywordRow& row : model().rows) {
        const QString id = webSiteOf(row);
        if (std::none_of(sites.cbegin(), sites.cend(), [&id](const WebSite& s) { return s.id == id; }))
            sites.append(WebSite{id, QUrl(row.url).resolved(QUrl(QStringLiteral("/"))).toString()});
    }
    return sites;
}

void FindWhatParty::install(SimServer& server)
{
    // Puts the encoded pairs into a temporary request so that its query parser can read form
    // bodies as well. Latin-1 maps each byte to one character, so nothing is lost on the way in.
    const auto item = [](const QByteArray& encoded, const QString& name) {
        SimRequest form;
        form.query = QString::fromLatin1(encoded);
        return QString::fromUtf8(form.queryItem(name)); // the UTF-8 of a URL's text
    };
    server.addRoute(QStringLiteral("POST"), path(QStringLiteral("login_session.asp")), [=, this](const SimRequest& r) {
        QString session;
        // The model is asked for a session only after the manager's login matched. Otherwise
        // session stays empty, which gives success_code 0 and an empty session_var.
        if (item(r.body, QStringLiteral("mgr_username")) == managerUserName() &&
            item(r.body, QStringLiteral("mgr_password")) == managerPassword())
            session = model().login(item(r.body, QStringLiteral("username")), item(r.body, QStringLiteral("password")));
        // Built without xml(), because here a line break stands before the declaration.
        const QByteArray reply = "\r\n<?xml version=\"1.0\"?>\r\n<login>" +
                                 element("success_code", session.isEmpty() ? u"0"_qs : u"1"_qs) +
                                 element("session_var", session) + "</login>";
        return SimResponse(200, replyOf(QStringLiteral("login_session.asp"), reply), QStringLiteral("text/xml"));
    });
    // Captures item by value, and the handlers below copy both, since these locals end with
    // install().
    const auto valid = [=, this](const SimRequest& r) {
        return model().hasSession(item(r.query.toLatin1(), QStringLiteral("session_var")));
    };
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("retrieve_account_information.asp")),
                    [=, this](const SimRequest& r) {
                        if (!valid(r))
                            return xml(refused);
                        return xml(replyOf(QStringLiteral("retrieve_account_information.asp"),
                                           "<account>" + element("balance", model().balance) + "</account>"));
                    });
    server.addRoute(
        QStringLiteral("GET"), path(QStringLiteral("retrieve_listings.asp")), [=, this](const SimRequest& r) {
            if (!valid(r))
                return xml(refused);
            QByteArray reply = "<listings>";
            for (const WebSite& site : webSites())
                reply += "<listing>" + element("website_id", site.id) + element("url", site.url) + "</listing>";
            return xml(replyOf(QStringLiteral("retrieve_listings.asp"), reply + "</listings>"));
        });
    server.addRoute(
        QStringLiteral("GET"), path(QStringLiteral("retrieve_keyword_list.asp")), [=, this](const SimRequest& r) {
            const QString id = item(r.query.toLatin1(), QStringLiteral("website_id"));
            const QList<WebSite> sites = webSites();
            // The lookup tells unknown ids from known ones and supplies the url for the reply's
            // attribute.
            const auto site =
                std::find_if(sites.cbegin(), sites.cend(), [&id](const WebSite& s) { return s.id == id; });
            if (!valid(r) || site == sites.cend())
                return xml(refused);
            QByteArray reply =
                "<listing_keywords website_id=\"" + escaped(site->id) + "\" url=\"" + escaped(site->url) + "\">";
            for (const SimKeywordRow& row : model().rows) {
                // Compares through webSiteOf(), so rows without a site appear under "1001". A bid
                // "0.25" is written as "$0.25".
                if (webSiteOf(row) == id)
                    reply += "<keyword>" + element("term_id", row.listingId) + element("term", row.keyword) +
                             element("bid", u"$"_qs + row.bid) + "</keyword>";
            }
            return xml(replyOf(QStringLiteral("retrieve_keyword_list.asp"), reply + "</listing_keywords>"));
        });
    server.addRoute(
        QStringLiteral("GET"), path(QStringLiteral("submit_single_keyword_change.asp")),
        [=, this](const SimRequest& r) {
            const QByteArray query = r.query.toLatin1();
            // The listing changed is the one the web site and term ids name: one text can stand on
            // several web sites, each its own listing with its own bid.
            const QString site = item(query, QStringLiteral("website_id"));
            const QString term = item(query, QStringLiteral("term_id"));
            const auto listing = std::find_if(model().rows.begin(), model().rows.end(), [&](const SimKeywordRow& row) {
                return webSiteOf(row) == site && row.listingId == term;
            });
            const bool found = listing != model().rows.end();
            // What bidTaken() returns, not the text of the query, is both set and reported back.
            // The found test keeps the end iterator from being dereferenced.
            const QString taken =
                found ? model().faults.bidTaken(listing->keyword, item(query, QStringLiteral("bid"))) : QString();
            // The order matters: setBid() changes the model, so it runs only with a valid session
            // and a listing that was found.
            if (!valid(r) || !found || !model().setBid(*listing, taken))
                return xml(replyOf(QStringLiteral("submit_single_keyword_change.asp"), refused));
            return xml(replyOf(QStringLiteral("submit_single_keyword_change.asp"),
                               "<result>" + element("success_code", u"1"_qs) + element("bid", taken) + "</result>"));
        });
    server.addRoute(QStringLiteral("GET"), path(QStringLiteral("logout_session.asp")), [=, this](const SimRequest& r) {
        // endSessions() is given no id, so the logout is not limited to the caller's session.
        // Without a valid session nothing ends, yet the reply still reports success.
        if (valid(r))
            model().endSessions();
        return xml("<result>" + element("success_code", u"1"_qs) + "</result>");
    });
}
