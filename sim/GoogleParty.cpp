/*
 * Serves the web pages of one Google AdWords edition from an account held in memory: sign-in,
 * campaign list, campaign, ad group and the keyword edit form. install() binds the routes, taking
 * page paths and markers from the engine's section of a data file. Behind the sign-in, a request
 * passes the session check and then, where it names a campaign, the lookup and the login's
 * campaign restriction; configured faults can end the session or replace or cut the answer. A
 * posted edit form replaces the group's keywords and is answered with the group's page. The period
 * chosen on the campaign list is kept per session and selects the figures of later pages.
 */
#include "GoogleParty.h"

#include "AnsiCodePage.h"
#include "Clock.h"
#include "SimRequest.h"
#include "SimResponse.h"
#include "SimServer.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

#include <cmath>

// The words of the pages in the edition's language.
struct GoogleParty::Texts
{
    QString showActive; // the campaign list's filter
    QString sortByName; // the campaign name's sort title
    QString active;
    QString paused;
    QString total;
    // Follows the budget amount in a campaign's row.
    QString perDay;
    // Marks a value taken from the ad group: in brackets after the bid, in italics instead of a
    // URL.
    QString byDefault;
    // Already escaped for HTML ("&lt;"), so it goes into the page as it stands; escaping it again
    // would show the entity to the reader.
    QString previous;
};

namespace {

// Compared without regard to case. This edition sends and reads UTF-8, the others Windows-1252.
const QString cn = QStringLiteral("Google(CN)");

// "prefix" of a data-file URL "http://%SIMHOST%/prefix/route".
QString prefixOf(const QString& dataFile, const QString& engine)
{
    // Reads the data file directly: this runs while the base class's constructor arguments are
    // being built, when marker() cannot be called yet.
    const QString login =
        EngineDataSections::pathOf(EngineDataSections::read(dataFile).value(engine).value(QStringLiteral("LoginURL")));
    // Cuts at the last slash, so "/a/b/Login" gives "/a/b". A path without a slash stays whole,
    // because left(-1) returns the entire string.
    return login.left(login.lastIndexOf(QLatin1Char('/')));
}

// The path of a URL key of the section ("" when the key is missing).
QString routeOf(const QString& url)
{
    return url.isEmpty() ? QString() : EngineDataSections::pathOf(url);
}

// The content goes in as markup, so a caller must escape account text before passing it.
QString td(const QString& content)
{
    return QStringLiteral("<td>") + content + QStringLiteral("</td>");
}

QString th(const QString& content)
{
    return QStringLiteral("<th>") + content + QStringLiteral("</th>");
}

// The value alone is escaped; type and name must be literals or markers that need no escaping.
QString inputTag(const QString& type, const QString& name, const QString& value)
{
    return QStringLiteral("<input type=\"") + type + QStringLiteral("\" name=\"") + name +
           QStringLiteral("\" value=\"") + value.toHtmlEscaped() + QStringLiteral("\">");
}

// An id as a link's query carries it: percent-encoded, then HTML-escaped.
QString idInLink(const QString& id)
{
    // Percent-encoding comes first and leaves nothing but ASCII, so the Latin-1 conversion loses
    // nothing: "a&b" becomes "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(id)).toHtmlEscaped();
}

// The items of a form body in order, each name and value decoded ("+" a blank, %XX a byte).
QList<QPair<QByteArray, QByteArray>> formItems(const QByteArray& body)
{
    // The plus signs are replaced before the percent codes are decoded, so that an encoded plus
    // survives: "a+b%2Bc" gives "a b+c". In the other order it would turn into a blank.
    auto decoded = [](QByteArray part) { return QByteArray::fromPercentEncoding(part.replace('+', ' ')); };
    QList<QPair<QByteArray, QByteArray>> items;
    for (const QByteArray& item : body.split('&')) {
        // An empty body splits into one empty item, and "a=1&&b=2" has one in the middle; neither
        // is a field.
        if (item.isEmpty())
            continue;
        // The first equals sign alone divides the item, so "u=a=b" is the name "u" with the value
        // "a=b". An item without one is a name with an empty value. Names and values stay bytes
        // here, as their character set depends on the edition.
        const qsizetype equals = item.indexOf('=');
        items.append({decoded(equals < 0 ? item : item.left(equals)),
                      equals < 0 ? QByteArray() : decoded(item.mid(equals + 1))});
    }
    return items;
}

} // namespace

// The base class is set up from the model's engine name before m_engine exists, hence the direct
// use of model.engineName. The character set chosen here must agree with utf8(), which makes the
// same comparison.
GoogleParty::GoogleParty(SimEngineModel& model, const QString& dataFile)
    : SimPageParty(model, prefixOf(dataFile, model.engineName), dataFile, model.engineName,
                   model.engineName.compare(cn, Qt::CaseInsensitive) == 0 ? Charset::Utf8Header : Charset::Windows1252),
      m_engine(model.engineName)
{}

// Picks the word table by engine name in any letter case; english forces the English one, and an
// unknown name falls back to it. The tables are static, so the returned reference stays valid.
// Their initialisers follow the field order of Texts, and a new field must be added to each table
// at the same place.
const GoogleParty::Texts& GoogleParty::texts(bool english) const
{
    static const Texts en{QStringLiteral("Show only active Campaigns"),
                          QStringLiteral("Sort by campaign name"),
                          QStringLiteral("Active"),
                          QStringLiteral("Paused"),
                          QStringLiteral("Total"),
                          QStringLiteral("/ day"),
                          QStringLiteral("default"),
                          QStringLiteral("&lt; Prev")};
    static const Texts zh{QStringLiteral("只显示有效广告系列"),
                          QStringLiteral("按广告系列名称排序"),
                          QStringLiteral("有效"),
                          QStringLiteral("已暂停"),
                          QStringLiteral("总计"),
                          QStringLiteral("/ 每天"),
                          QStringLiteral("默认"),
                          QStringLiteral("&lt; 上一页")};
    static const Texts de{QStringLiteral("Nur aktive Kampagnen anzeigen"),
                          QStringLiteral("Nach Kampagnenname sortieren"),
                          QStringLiteral("Aktiv"),
                          QStringLiteral("Pausiert"),
                          QStringLiteral("Summe"),
                          QStringLiteral("/ Tag"),
                          QStringLiteral("Standard"),
                          QStringLiteral("&lt; Zurück")};
    static const Texts fr{QStringLiteral("Afficher uniquement les campagnes actives"),
                          QStringLiteral("Trier par nom de campagne"),
                          QStringLiteral("Active"),
                          QStringLiteral("Suspendue"),
                          QStringLiteral("Total"),
                          QStringLiteral("/ jour"),
                          QStringLiteral("par défaut"),
                          QStringLiteral("&lt; Précédente")};
    static const Texts it{QStringLiteral("Mostra solo le campagne attive"),
                          QStringLiteral("Ordina per nome campagna"),
                          QStringLiteral("Attiva"),
                          QStringLiteral("In pausa"),
                          QStringLiteral("Totale"),
                          QStringLiteral("/ giorno"),
                          QStringLiteral("predefinito"),
                          QStringLiteral("&lt; Precedente")};
    static const Texts es{QStringLiteral("Mostrar sólo campañas activas"),
                          QStringLiteral("Ordenar por nombre de campaña"),
                          QStringLiteral("Activa"),
                          QStringLiteral("Pausada"),
                          QStringLiteral("Total"),
                          QStringLiteral("/ día"),
                          QStringLiteral("predeterminado"),
                          QStringLiteral("&lt; Anterior")};
    const QString e = m_engine.toUpper();
    if (english || e == QLatin1String("GOOGLE"))
        return en;
    if (e == QLatin1String("GOOGLE(CN)"))
        return zh;
    if (e == QLatin1String("GOOGLE(DE)"))
        return de;
    if (e == QLatin1String("GOOGLE(FR)"))
        return fr;
    if (e == QLatin1String("GOOGLE(IT)"))
        return it;
    // Two engine names share the Spanish table; decimalComma() lists both as well.
    if (e == QLatin1String("GOOGLE(ES)") || e == QLatin1String("GOOGLE(SP)"))
        return es;
    return en;
}

// Decides the marks that number() writes and amountOf() accepts, and also the currency in money().
// An edition not listed uses the decimal point and the dollar sign.
bool GoogleParty::decimalComma() const
{
    static const QStringList comma = {QStringLiteral("Google(DE)"), QStringLiteral("Google(FR)"),
                                      QStringLiteral("Google(IT)"), QStringLiteral("Google(ES)"),
                                      QStringLiteral("Google(SP)")};
    return comma.contains(m_engine, Qt::CaseInsensitive);
}

bool GoogleParty::utf8() const
{
    return m_engine.compare(cn, Qt::CaseInsensitive) == 0;
}

// Pages leave in the same character set in which decode() reads the posted form fields, so text
// typed into a page's form comes back unchanged in kind.
QByteArray GoogleParty::encode(const QString& page) const
{
    return utf8() ? page.toUtf8() : AnsiCodePage::encode(page);
}

QString GoogleParty::decode(const QByteArray& bytes) const
{
    return utf8() ? QString::fromUtf8(bytes) : AnsiCodePage::decode(bytes);
}

// Error pages, empty pages and refused logins also go out through here with status 200, so a
// client has to tell them apart by their content.
SimResponse GoogleParty::pageResponse(const QString& page) const
{
    // The pages declare no character set: a client reads their bytes as they come.
    return SimResponse(200, encode(page), QStringLiteral("text/html"));
}

// Rounds to the given decimals, then puts a thousands mark wherever the count of digits still to
// come is a multiple of three. With value 1234567.891 and two decimals the whole part has 7
// digits, so marks go before positions 1 and 4: "1,234,567.89", or "1.234.567,89" on a comma
// edition.
QString GoogleParty::number(double value, int decimals) const
{
    // The sign is left out until the end; counted as a digit, it would turn -123 into "-,123".
    QString text = QString::number(std::fabs(value), 'f', decimals);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? text : text.left(dot);
    const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    // A thousandsMark that is set replaces the edition's grouping mark but leaves the decimal mark
    // alone.
    const QString thousands = !thousandsMark.isEmpty() ? thousandsMark
                              : decimalComma()         ? QStringLiteral(".")
                                                       : QStringLiteral(",");
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += thousands;
        grouped += whole.at(i);
    }
    // With no decimals there is no fraction and so no decimal mark: 1500 clicks read "1,500".
    if (!fraction.isEmpty())
        grouped += (decimalComma() ? QLatin1Char(',') : QLatin1Char('.')) + fraction;
    return value < 0 ? QLatin1Char('-') + grouped : grouped;
}

double GoogleParty::amountOf(const QString& text, bool* ok) const
{
    // The edition's own form only: its decimal mark, its thousands mark between groups of three
    // digits ("1.234,56" on the comma editions, "1,234.56" elsewhere). "0.50" is no amount where
    // "." groups thousands, nor "0,50" where "," does.
    const QString mark = decimalComma() ? QStringLiteral(",") : QStringLiteral(".");
    const QString group = decimalComma() ? QStringLiteral("\\.") : QStringLiteral(",");
    // Either digits in groups or one plain run, then an optional fraction. Where "," groups,
    // "1,234.56" and "1234.56" match, while "1,23", ".5" and "-1" do not. No sign or currency is
    // accepted.
    static const QString shape = QStringLiteral("^(\\d{1,3}(%1\\d{3})*|\\d+)(%2\\d+)?$");
    const QRegularExpression form(shape.arg(group, QRegularExpression::escape(mark)));
    *ok = form.match(text).hasMatch();
    if (!*ok)
        return 0;
    QString plain = text;
    // The grouping marks must go before the comma becomes a point. For "1.234,56" this gives
    // "1234,56" and then "1234.56"; the other way round both points would be removed and 123456
    // would remain.
    plain.remove(decimalComma() ? QLatin1Char('.') : QLatin1Char(','));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    return QLocale::c().toDouble(plain, ok);
}

// Gives "$1,234.50", or "1.234,50 €" on a comma edition. The mark and sign follow decimalComma()
// alone, so the two cannot disagree.
QString GoogleParty::money(double value) const
{
    if (decimalComma())
        return number(value, 2) + QStringLiteral(" €");
    return QLatin1Char('$') + number(value, 2);
}

// Expects a value already on the scale of 100: 12.5 gives "12.5%", or "12,5%" on a comma edition.
QString GoogleParty::percent(double value) const
{
    return number(value, 1) + QLatin1Char('%');
}

// This getter and the four below take their routes from the URL keys of the engine's section, so
// changing the data file moves the served pages with it. A missing key gives an empty path.
QString GoogleParty::loginPath() const
{
    return routeOf(marker(QStringLiteral("LoginURL")));
}

QString GoogleParty::campaignListPath() const
{
    return routeOf(marker(QStringLiteral("ALLCampaignsURL")));
}

QString GoogleParty::campaignPath() const
{
    return routeOf(marker(QStringLiteral("CampaignURL")));
}

// Besides being a route, this path is joined to faults.nextPageSite in groupPage() to form an
// absolute next-page link.
QString GoogleParty::groupPath() const
{
    return routeOf(marker(QStringLiteral("GroupURL")));
}

QString GoogleParty::editPath() const
{
    return routeOf(marker(QStringLiteral("UpdateURL")));
}

// Campaign and group links carry no period, so the one stored by the login or by the last campaign
// list of the session is used, with "today" when none is stored.
QString GoogleParty::periodOf(const SimRequest& request) const
{
    return m_periods.value(sessionCookie(request), QStringLiteral("today"));
}

// Stands for an unknown id and for a campaign the login does not manage alike, and is English on
// each edition.
QString GoogleParty::errorPage()
{
    return QStringLiteral("<html><head><title>Google Adwords: Error Page</title></head><body>\r\n"
                          "<h1>We're sorry</h1><p>An error occurred while processing your request. "
                          "Please try again later.</p>\r\n</body></html>");
}

// Checks the request's session and changes state as it does so: it renews the idle time and counts
// down faults.sessionEndsAfter. Call it once per request, since a second call would use up another
// step. With the counter at 2, two requests pass and the third ends the session.
bool GoogleParty::liveSession(const SimRequest& request)
{
    const QString session = sessionCookie(request);
    // A session ended below is remembered in m_ended, so it stays refused even while the model
    // still knows its id.
    if (!model().hasSession(session) || m_ended.contains(session))
        return false;
    const QDateTime now = Clock::instance().now();
    const auto last = m_lastRequest.constFind(session);
    // A session with no recorded request counts as live. A gap of exactly sessionIdleSeconds is
    // still allowed.
    bool live = last == m_lastRequest.cend() || last->secsTo(now) <= sessionIdleSeconds;
    if (live && faults.sessionEndsAfter == 0)
        live = false;
    else if (live && faults.sessionEndsAfter > 0)
        --faults.sessionEndsAfter;
    if (!live) {
        // A negative value switches the countdown off, so the fault ends one session and the next
        // login is not hit by it. An idle session that runs out resets it too.
        faults.sessionEndsAfter = -1;
        m_ended.insert(session);
        return false;
    }
    // A refused request returns before this line and so does not restart the idle time.
    m_lastRequest.insert(session, now);
    return true;
}

// Applies the first rule that fits the group and page and has uses left, and takes one use from
// it; further fitting rules wait for later requests. The optional separates "no fault" from the
// Empty fault, whose answer is a real but empty page.
std::optional<QString> GoogleParty::faultedPage(const QString& groupId, int page, const QString& whole)
{
    for (PageFaultRule& rule : faults.pages) {
        if (rule.times <= 0 || rule.page != page || rule.groupId != groupId)
            continue;
        --rule.times;
        switch (rule.fault) {
        case PageFault::ErrorPage:
            return errorPage();
        case PageFault::LoginPage:
            return loginPage(false);
        case PageFault::Empty:
            return QString();
        case PageFault::CutAfterDefaultBid: {
            // Cuts right behind the end marker of the default bid, so the bid is readable and the
            // keyword table is missing. When the page carries no such marker, the first half is
            // sent instead.
            const QString end = marker(QStringLiteral("DefaultCPCEnd"));
            const qsizetype at = whole.indexOf(end);
            return at < 0 ? whole.left(whole.size() / 2) : whole.left(at + end.size());
        }
        case PageFault::CutInKeywordTable: {
            const qsizetype table = whole.indexOf(marker(QStringLiteral("KeywordTableStart")));
            // Keyword rows are the first white rows behind the table marker, the header row having
            // no colour. The lower bound of 0 matters when the marker is absent, since indexOf()
            // takes a start of -1 as the last character. In a table without keywords, the white
            // row found is the one with the buttons.
            const qsizetype row = whole.indexOf(QStringLiteral("<tr bgcolor=\"#ffffff\">"), qMax<qsizetype>(0, table));
            const qsizetype rowEnd = row < 0 ? -1 : whole.indexOf(QStringLiteral("</tr>"), row);
            // Keeps the first row complete, with 5 as the length of "</tr>", and drops the rest of
            // the table.
            if (rowEnd >= 0)
                return whole.left(rowEnd + 5);
            // No complete row was found: the page breaks off 20 characters from the start of the
            // table marker, or at half its length when there is no table.
            return table < 0 ? whole.left(whole.size() / 2) : whole.left(table + 20);
        }
        }
    }
    return std::nullopt;
}

// Binds the login, list, campaign, group and edit routes. The handlers capture this object's
// pointer, so the party must outlive the server's use of them.
void GoogleParty::install(SimServer& server)
{
    // Every page but the login page: the session's, or the login page.
    auto signedIn = [this](const SimRequest& request) { return liveSession(request); };

    server.addRoute(QStringLiteral("GET"), loginPath(),
                    [this](const SimRequest&) { return pageResponse(loginPage(false)); });
    server.addRoute(QStringLiteral("POST"), loginPostPath(), [this](const SimRequest& request) {
        const QList<QPair<QByteArray, QByteArray>> items = formItems(request.body);
        // The login form has two submit buttons, and a browser sends the pressed one alone. A post
        // that contains "mailpw" is therefore a password request, and it is answered before the
        // credentials are looked at, even if "signIn" is there too.
        if (std::any_of(items.cbegin(), items.cend(), [](const auto& item) { return item.first == "mailpw"; }))
            return pageResponse(QStringLiteral("<html><head><title>Google AdWords: Password</title></head><body>\r\n"
                                               "<p>Your password has been sent to your e-mail address.</p>\r\n"
                                               "</body></html>"));
        const QString session = loginSession(request);
        if (session.isEmpty())
            return pageResponse(loginPage(true));
        QString location = marker(QStringLiteral("ALLCampaignsURL"));
        // The host has to go in before the period: the next search for "%s" ignores case and would
        // otherwise hit the start of "%SIMHOST%".
        location.replace(EngineDataSections::placeholder, request.header(QStringLiteral("Host")));
        location.replace(QStringLiteral("%s"), QStringLiteral("today"), Qt::CaseInsensitive);
        SimResponse response = SimResponse::redirect(location, QByteArrayLiteral("<html><body>Moved: <a href=\"") +
                                                                   location.toHtmlEscaped().toUtf8() +
                                                                   QByteArrayLiteral("\">campaigns</a></body></html>"));
        setSessionCookie(response, session);
        // Gives the new session its period and starts its idle time, so that a page opened before
        // any campaign list shows today's figures.
        m_periods.insert(session, QStringLiteral("today"));
        m_lastRequest.insert(session, Clock::instance().now());
        return response;
    });
    server.addRoute(QStringLiteral("GET"), campaignListPath(), [this, signedIn](const SimRequest& request) {
        if (!signedIn(request))
            return pageResponse(loginPage(false));
        // Counted after the session check, so a refused request does not use up the fault. The
        // return also comes before the period is stored, which leaves the session's earlier period
        // in force.
        if (faults.emptyCampaignLists > 0) {
            --faults.emptyCampaignLists;
            return pageResponse(QString());
        }
        const QString period =
            SimGoogleAccount::period(QString::fromUtf8(request.queryItem(QStringLiteral("timeperiod"))));
        // Campaign and group pages opened later in this session read the period from here through
        // periodOf().
        m_periods.insert(sessionCookie(request), period);
        return pageResponse(campaignListPage(period, request));
    });
    server.addRoute(QStringLiteral("GET"), campaignPath(), [this, signedIn](const SimRequest& request) {
        if (!signedIn(request))
            return pageResponse(loginPage(false));
        const QString id = QString::fromUtf8(request.queryItem(QStringLiteral("campaignid")));
        const SimGoogleCampaign* campaign = account.campaign(id);
        if (!campaign || !manages(request, id))
            return pageResponse(errorPage());
        // Unlike the counted faults, this one holds for each request as long as the id is in the
        // set.
        if (faults.emptyCampaignPages.contains(id))
            return pageResponse(QString());
        return pageResponse(campaignPage(*campaign, periodOf(request)));
    });
    server.addRoute(QStringLiteral("GET"), groupPath(), [this, signedIn](const SimRequest& request) {
        if (!signedIn(request))
            return pageResponse(loginPage(false));
        const QString campaignId = QString::fromUtf8(request.queryItem(QStringLiteral("campaignid")));
        const QString groupId = QString::fromUtf8(request.queryItem(QStringLiteral("adgroupid")));
        const SimGoogleAdGroup* group = account.group(campaignId, groupId);
        if (!group || !manages(request, campaignId))
            return pageResponse(errorPage());
        // A missing, unreadable, zero or negative page number becomes page 1: toInt() yields 0 for
        // the first two and qMax() lifts the result.
        const int page = qMax(1, QString::fromUtf8(request.queryItem(QStringLiteral("page"))).toInt());
        // The value() call looks without inserting; the counter is touched by operator[] only when
        // the group has a fault left.
        if (page == 1 && faults.errorPages.value(groupId) > 0) {
            --faults.errorPages[groupId];
            return pageResponse(errorPage());
        }
        if ((page == 1 && faults.emptyGroupPages.contains(groupId)) ||
            (page == 2 && faults.emptySecondPages.contains(groupId)))
            return pageResponse(QString());
        // The page is built in full even if a rule then replaces it, because the cutting faults
        // work on the finished text.
        const QString text = groupPage(*account.campaign(campaignId), *group, page, periodOf(request), true);
        return pageResponse(faultedPage(groupId, page, text).value_or(text));
    });
    server.addRoute(QStringLiteral("GET"), editPath(), [this, signedIn](const SimRequest& request) {
        if (!signedIn(request))
            return pageResponse(loginPage(false));
        const QString campaignId = QString::fromUtf8(request.queryItem(QStringLiteral("campaignid")));
        const SimGoogleAdGroup* group =
            account.group(campaignId, QString::fromUtf8(request.queryItem(QStringLiteral("adgroupid"))));
        if (!group || !manages(request, campaignId))
            return pageResponse(errorPage());
        return pageResponse(editPage(*account.campaign(campaignId), *group));
    });
    server.addRoute(QStringLiteral("POST"), editPostPath(), [this, signedIn](const SimRequest& request) {
        if (!signedIn(request))
            return pageResponse(loginPage(false));
        // The handler checks the session alone; editPost() checks the campaign and group, since
        // their ids stand in the form body and not in the query.
        return editPost(request);
    });
}

// Builds the sign-in page, with the refusal text when a login has failed. It is also the answer to
// a request without a live session, so a client may meet it at any signed-in address.
QString GoogleParty::loginPage(bool refused) const
{
    QString page = QStringLiteral("<html><head><title>Google AdWords: Sign in</title></head><body>\r\n"
                                  "<h1>Google AdWords</h1>\r\n");
    if (refused)
        page += QStringLiteral("<p class=\"error\">") + faults.refusedLoginText + QStringLiteral("</p>\r\n");
    if (faults.noLoginForm)
        return page + QStringLiteral("<p>Sign-in is not available at the moment.</p>\r\n</body></html>");
    const QString action = faults.loginAction.isEmpty() ? loginAction(loginPostPath()) : faults.loginAction;
    // The start marker is an opening tag without its closing bracket, because the attributes and
    // the bracket are appended here. The table and edit-form start markers are used the same way.
    // The field names come from the data file too, so the form matches what loginSession() is
    // configured with.
    page += marker(QStringLiteral("LoginFormStart")) + QStringLiteral(" method=\"post\" action=\"") +
            action.toHtmlEscaped() + QStringLiteral("\">\r\n") +
            inputTag(QStringLiteral("text"), marker(QStringLiteral("LoginUserNameField")), QString()) +
            QStringLiteral("\r\n") +
            inputTag(QStringLiteral("password"), marker(QStringLiteral("LoginPasswordField")), QString()) +
            QStringLiteral("\r\n") +
            inputTag(QStringLiteral("hidden"), QStringLiteral("continue"), QStringLiteral("1")) +
            QStringLiteral("\r\n") +
            inputTag(QStringLiteral("submit"), QStringLiteral("signIn"), QStringLiteral("Sign in")) +
            QStringLiteral("\r\n") +
            inputTag(QStringLiteral("submit"), QStringLiteral("mailpw"), QStringLiteral("E-mail my password")) +
            QStringLiteral("\r\n") + marker(QStringLiteral("LoginFormEnd")) + QStringLiteral("\r\n");
    return page + QStringLiteral("</body></html>");
}

// Writes five cells: clicks, impressions, click rate, average price and cost. With 200
// impressions, 5 clicks and a cost of 2.50 they end in 2.5%, $0.50 and $2.50. The rates are worked
// out from the sums passed in, so a total row gets a true rate and not a mean of rates. No
// impressions or no clicks gives 0 instead of a division by zero.
QString GoogleParty::statisticsCells(const SimGoogleStats& s) const
{
    const double ctr = s.impressions > 0 ? 100.0 * double(s.clicks) / double(s.impressions) : 0;
    const double cpc = s.clicks > 0 ? s.cost / double(s.clicks) : 0;
    return td(number(double(s.clicks), 0)) + td(number(double(s.impressions), 0)) + td(percent(ctr)) + td(money(cpc)) +
           td(money(s.cost));
}

// A login without an entry manages each campaign; one with an entry manages those listed, so an
// empty entry shuts it out of all of them.
bool GoogleParty::manages(const SimRequest& request, const QString& campaignId) const
{
    const auto login = campaignsOfLogin.constFind(model().userOf(sessionCookie(request)));
    return login == campaignsOfLogin.cend() || login->contains(campaignId);
}

QString GoogleParty::campaignListPage(const QString& period, const SimRequest& request) const
{
    // This page alone passes the englishPages switch; the others take the edition's language.
    const Texts& t = texts(faults.englishPages);
    QString page = QStringLiteral("<html><head><title>Google AdWords: Campaign Summary</title></head><body>\r\n"
                                  "<h1>Campaign Summary</h1>\r\n<p>");
    for (const QString& p : SimGoogleAccount::periods()) {
        if (p == period)
            page += QStringLiteral("<b>") + p + QStringLiteral("</b> ");
        else
            page += QStringLiteral("<a href=\"CampaignList?timeperiod=") + p + QStringLiteral("\">") + p +
                    QStringLiteral("</a> ");
    }
    // The table has nine columns, four of its own and the five of statisticsCells(). Campaign rows
    // and the total row must keep to that count, or figures shift under the wrong headings.
    page += QStringLiteral("</p>\r\n<p>") +
            inputTag(QStringLiteral("checkbox"), QStringLiteral("activeonly"), QStringLiteral("1")) + QLatin1Char(' ') +
            t.showActive + QStringLiteral("</p>\r\n") + marker(QStringLiteral("CampaignTableStart")) +
            QStringLiteral(" border=\"0\" cellpadding=\"3\">\r\n<tr>") + th(QString()) +
            th(QStringLiteral("<a href=\"CampaignList?sort=name\" title=\"") + t.sortByName +
               QStringLiteral("\">Campaign</a>")) +
            th(QStringLiteral("Status")) + th(QStringLiteral("Budget")) + th(QStringLiteral("Clicks")) +
            th(QStringLiteral("Impr.")) + th(QStringLiteral("CTR")) + th(QStringLiteral("Avg. CPC")) +
            th(QStringLiteral("Cost")) + QStringLiteral("</tr>\r\n");
    SimGoogleStats all;
    for (const SimGoogleCampaign& c : account.campaigns) {
        // Skipped campaigns are left out of the total as well, so the last row sums what this
        // login can see.
        if (!manages(request, c.id))
            continue;
        const SimGoogleStats s = c.totals(period);
        all += s;
        // The name is escaped unless faults.namesAsTyped is set; then characters such as "&" reach
        // the page raw.
        page += QStringLiteral("<tr>") + td(inputTag(QStringLiteral("checkbox"), QStringLiteral("campaignid"), c.id)) +
                td(QStringLiteral("<a href=\"CampaignDetail?campaignid=") + idInLink(c.id) + QStringLiteral("\">") +
                   (faults.namesAsTyped ? c.name : c.name.toHtmlEscaped()) + QStringLiteral("</a>")) +
                td(t.active) + td(money(c.budget) + QLatin1Char(' ') + t.perDay) + statisticsCells(s) +
                QStringLiteral("</tr>\r\n");
    }
    // Here the total row stands inside the table, before the end marker, so a reader of the rows
    // meets it as the last one.
    page += QStringLiteral("<tr>") + td(QString()) + td(t.total) + td(QString()) + td(QString()) +
            statisticsCells(all) + QStringLiteral("</tr>\r\n") + marker(QStringLiteral("CampaignTableEnd")) +
            QStringLiteral("\r\n");
    return page + QStringLiteral("</body></html>");
}

// Lists the campaign's ad groups. Each link carries the campaign id beside the group id, because
// the group and edit pages look a group up by both.
QString GoogleParty::campaignPage(const SimGoogleCampaign& campaign, const QString& period) const
{
    const Texts& t = texts();
    QString page = QStringLiteral("<html><head><title>Google AdWords: ") + campaign.name.toHtmlEscaped() +
                   QStringLiteral("</title></head><body>\r\n<h1>") + campaign.name.toHtmlEscaped() +
                   QStringLiteral("</h1>\r\n") + marker(QStringLiteral("GroupTableStart")) +
                   QStringLiteral(" border=\"0\" cellpadding=\"3\">\r\n<tr>") + th(QString()) +
                   th(QStringLiteral("Ad Group")) + th(QStringLiteral("Status")) + th(QStringLiteral("Default Bid")) +
                   th(QStringLiteral("Clicks")) + th(QStringLiteral("Impr.")) + th(QStringLiteral("CTR")) +
                   th(QStringLiteral("Avg. CPC")) + th(QStringLiteral("Cost")) + QStringLiteral("</tr>\r\n");
    for (const SimGoogleAdGroup& g : campaign.groups) {
        page += QStringLiteral("<tr>") + td(inputTag(QStringLiteral("checkbox"), QStringLiteral("adgroupid"), g.id)) +
                td(QStringLiteral("<a href=\"AdGroupDetail?campaignid=") + idInLink(campaign.id) +
                   QStringLiteral("&amp;adgroupid=") + idInLink(g.id) + QStringLiteral("\">") + g.name.toHtmlEscaped() +
                   QStringLiteral("</a>")) +
                td(t.active) + td(money(g.defaultBid.toDouble())) + statisticsCells(g.totals(period)) +
                QStringLiteral("</tr>\r\n");
    }
    // Every row of the ad-group table is an ad group: the campaign's totals stand below it.
    page += marker(QStringLiteral("GroupTableEnd")) + QStringLiteral("\r\n<table class=\"totals\"><tr>") + td(t.total) +
            statisticsCells(campaign.totals(period)) + QStringLiteral("</tr></table>\r\n");
    return page + QStringLiteral("</body></html>");
}

// Builds one keyword's row. The index is the keyword's place in the whole group counted from 1,
// not its place on the page, so row numbers go on from page to page.
QString GoogleParty::keywordRow(const SimGoogleAdGroup& group, const SimGoogleKeyword& k, int index,
                                const QString& period) const
{
    const Texts& t = texts();
    QString row = QStringLiteral("<tr bgcolor=\"#ffffff\">") +
                  td(inputTag(QStringLiteral("checkbox"), QStringLiteral("kw"), QString::number(index))) +
                  td(k.text.toHtmlEscaped());
    if (k.isNegative()) {
        // A negative keyword shows its text alone.
        row += td(QString());
        // Blanks replace the bid, URL, five statistics and trailing cells. With both optional
        // columns and three trailing cells that is 1 + 1 + 5 + 3 = 10, which with checkbox, text
        // and status makes 13, the full width in groupPage().
        const int cells = (account.bidColumn ? 1 : 0) + (account.urlColumn ? 1 : 0) + 5 + k.trailingCells;
        for (int i = 0; i < cells; ++i)
            row += td(QString());
        return row + QStringLiteral("</tr>\r\n");
    }
    row += td(k.paused ? t.paused : t.active);
    if (account.bidColumn) {
        // A keyword without a bid of its own shows the group's amount with the word for default,
        // as in "$0.50 (default)", so a reader can tell it from an own bid of the same size.
        row +=
            td(k.bid.isEmpty()
                   ? QString(money(group.defaultBid.toDouble()) + QStringLiteral(" (") + t.byDefault + QLatin1Char(')'))
                   : money(k.bid.toDouble()));
    }
    if (account.urlColumn) {
        row += td(k.url.isEmpty() ? QString(QStringLiteral("<i>") + t.byDefault + QStringLiteral("</i>"))
                                  : QString(QStringLiteral("<a href=\"") + k.url.toHtmlEscaped() +
                                            QStringLiteral("\" target=\"_blank\">") + k.url.toHtmlEscaped() +
                                            QStringLiteral("</a>")));
    }
    // A period without an entry yields default-constructed statistics, so the row is still written
    // in full.
    const SimGoogleStats s = k.stats.value(period);
    row += statisticsCells(s);
    const QStringList trailing = {number(s.position, 1),
                                  percent(s.clicks > 0 ? 100.0 * double(s.conversions) / double(s.clicks) : 0),
                                  money(s.conversions > 0 ? s.cost / double(s.conversions) : 0)};
    // Writes the first 0 to 3 of position, conversion rate and cost per conversion. The header
    // names all three, so a smaller trailingCells makes a row that is shorter than its header.
    for (int i = 0; i < qBound(0, k.trailingCells, 3); ++i)
        row += td(trailing.at(i));
    return row + QStringLiteral("</tr>\r\n");
}

// Builds one page of a group's keywords, page counting from 1. It serves both the group route and
// the reply to an edit. Without withRows, the keyword rows and the next-page link are missing,
// while the header, total row and range line remain.
QString GoogleParty::groupPage(const SimGoogleCampaign& campaign, const SimGoogleAdGroup& group, int page,
                               const QString& period, bool withRows) const
{
    const Texts& t = texts();
    const QString ids =
        QStringLiteral("campaignid=") + idInLink(campaign.id) + QStringLiteral("&amp;adgroupid=") + idInLink(group.id);
    QString text = QStringLiteral("<html><head><title>Google AdWords: ") + group.name.toHtmlEscaped() +
                   QStringLiteral("</title></head><body>\r\n<h1>") + campaign.name.toHtmlEscaped() +
                   QStringLiteral(" &gt; ") + group.name.toHtmlEscaped() + QStringLiteral("</h1>\r\n<p>Default bid: ");
    const QString defaultBid = money(group.defaultBid.toDouble());
    // The amount is shown either way; without the markers around it, faultedPage() cannot find its
    // cut behind the default bid and halves the page.
    if (faults.groupPagesWithoutDefaultBid.contains(group.id))
        text += defaultBid;
    else
        text += marker(QStringLiteral("DefaultCPCStart")) + defaultBid + marker(QStringLiteral("DefaultCPCEnd"));
    const bool urlMarkers = !faults.defaultUrlWithoutMarkers.contains(group.id);
    text +=
        QStringLiteral(" <a href=\"EditKeywords?") + ids + QStringLiteral("\">Edit keywords</a></p>\r\n") +
        marker(QStringLiteral("DefaultURLTableStart")) + QStringLiteral(" border=\"0\"><tr><td>Default URL:</td><td>") +
        (urlMarkers ? marker(QStringLiteral("DefaultURLStart")) : QString()) + group.defaultUrl.toHtmlEscaped() +
        (urlMarkers ? marker(QStringLiteral("DefaultURLEnd")) : QString()) + QStringLiteral("</td></tr></table>\r\n") +
        marker(QStringLiteral("KeywordTableStart")) + QStringLiteral(" border=\"0\" cellpadding=\"2\">\r\n<tr>") +
        th(inputTag(QStringLiteral("checkbox"), QStringLiteral("all"), QStringLiteral("1"))) +
        th(QStringLiteral("Keyword")) + th(QStringLiteral("Status"));
    if (account.bidColumn)
        text += th(marker(QStringLiteral("CPCColTitle")));
    if (account.urlColumn)
        text += th(marker(QStringLiteral("URLColTitle")));
    text += th(QStringLiteral("Clicks")) + th(QStringLiteral("Impr.")) + th(QStringLiteral("CTR")) +
            th(QStringLiteral("Avg. CPC")) + th(QStringLiteral("Cost")) + th(QStringLiteral("Avg. Pos")) +
            th(QStringLiteral("Conv. Rate")) + th(QStringLiteral("Cost/Conv.")) + QStringLiteral("</tr>\r\n");

    // At least one keyword per page, so a page size of zero or less cannot stall the paging.
    const qsizetype size = qMax(1, model().pageSize);
    // With 120 keywords, size 50 and page 3, first is 100 and last is 120, shown as "101 - 120 /
    // 120". The product is formed in qsizetype so that a large page number does not overflow int.
    // Past the end, first exceeds last and the loop does not run.
    const qsizetype first = qsizetype(page - 1) * size;
    const qsizetype count = qsizetype(group.keywords.size());
    const qsizetype last = qMin(count, first + size);
    // Sums the keywords written on this page, not the whole group.
    SimGoogleStats shown;
    if (withRows) {
        for (qsizetype i = first; i < last; ++i) {
            const SimGoogleKeyword& k = group.keywords.at(std::size_t(i));
            text += keywordRow(group, k, int(i + 1), period);
            shown += k.stats.value(period);
        }
    }
    // Checkbox, keyword and status plus the optional columns. The button row spans 8 more: the
    // five statistics and the three trailing columns. The loop starts at 2 because two cells of
    // the total row are already written.
    const int columns = 3 + (account.bidColumn ? 1 : 0) + (account.urlColumn ? 1 : 0);
    text += QStringLiteral("<tr bgcolor=\"#eeeeee\">") + td(QString()) + td(t.total);
    for (int i = 2; i < columns; ++i)
        text += td(QString());
    text += statisticsCells(shown) + QStringLiteral("</tr>\r\n<tr bgcolor=\"#ffffff\"><td colspan=\"") +
            QString::number(columns + 8) + QStringLiteral("\">") +
            inputTag(QStringLiteral("submit"), QStringLiteral("pause"), QStringLiteral("Pause")) + QLatin1Char(' ') +
            inputTag(QStringLiteral("submit"), QStringLiteral("delete"), QStringLiteral("Delete")) +
            QStringLiteral("</td></tr>\r\n</table>\r\n<p>Keywords ") + QString::number(last > first ? first + 1 : 0) +
            QStringLiteral(" - ") + QString::number(last) + QStringLiteral(" / ") + QString::number(count);
    if (page > 1) {
        text += QStringLiteral(" <a href=\"AdGroupDetail?") + ids + QStringLiteral("&amp;page=") +
                QString::number(page - 1) + QStringLiteral("\" class=\"pager\">") + t.previous + QStringLiteral("</a>");
    }
    // While keywords remain, the link leads to the next page. On the last page a positive
    // faults.lastPageLinksTo takes its place, which can send a client back to a page it has
    // already read; zero or less gives no link.
    const int next = last < count ? page + 1 : faults.lastPageLinksTo;
    if (withRows && next > 0) {
        // With a site given, the link becomes absolute and points to the same path on that site.
        const QString target = faults.nextPageSite.isEmpty() ? QStringLiteral("AdGroupDetail?")
                                                             : faults.nextPageSite + groupPath() + QLatin1Char('?');
        text += QStringLiteral(" <a href=\"") + target + ids + QStringLiteral("&amp;page=") + QString::number(next) +
                QStringLiteral("\" class=\"pager\">") + marker(QStringLiteral("NextPage")) + QStringLiteral("</a>");
    }
    return text + QStringLiteral("</p>\r\n</body></html>");
}

// Writes the group's keywords into a text area, one per line, in the notation editPost() splits:
// text, bid and URL joined by " ** ", with absent parts left out. A keyword with a bid reads "red
// shoes ** 0.50".
QString GoogleParty::editPage(const SimGoogleCampaign& campaign, const SimGoogleAdGroup& group) const
{
    QString page = QStringLiteral("<html><head><title>Google AdWords: Edit Keywords</title></head><body>\r\n<h1>") +
                   group.name.toHtmlEscaped() + QStringLiteral("</h1>\r\n<p>An ad group holds at most ") +
                   marker(QStringLiteral("GroupKeywordMaxNumStart")) + QStringLiteral("2000</b> keywords.</p>\r\n");
    if (faults.noEditForm)
        return page + QStringLiteral("<p>Keywords cannot be edited at the moment.</p>\r\n</body></html>");
    QStringList lines;
    for (const SimGoogleKeyword& k : group.keywords) {
        // A paused keyword is written in quotes without bid or URL. Posted back like that, it
        // keeps both and its state, because editPost() copies the stored keyword for a quoted
        // line.
        if (k.paused)
            lines << QLatin1Char('"') + k.text + QLatin1Char('"');
        else if (k.isNegative())
            lines << k.text;
        else
            lines << k.text + (k.bid.isEmpty() ? QString() : QStringLiteral(" ** ") + k.bid) +
                         (k.url.isEmpty() ? QString() : QStringLiteral(" ** ") + k.url);
    }
    page += marker(QStringLiteral("UpdateFormStart")) + QStringLiteral(" method=\"post\"");
    // Without the attribute a browser sends the form to the page's own address.
    if (!faults.editFormWithoutAction) {
        const QString action =
            faults.editFormAction.isEmpty() ? QStringLiteral("EditKeywordsSubmit") : faults.editFormAction;
        page += QStringLiteral(" action=\"") + action.toHtmlEscaped() + QLatin1Char('"');
    }
    // The hidden ids tell editPost() which group to change, as its address names none. The token
    // is built from the group id and ends up among the recorded fields of the post.
    page += QStringLiteral(">\r\n") + inputTag(QStringLiteral("hidden"), QStringLiteral("campaignid"), campaign.id) +
            QStringLiteral("\r\n") + inputTag(QStringLiteral("hidden"), QStringLiteral("adgroupid"), group.id) +
            QStringLiteral("\r\n") +
            inputTag(QStringLiteral("hidden"), QStringLiteral("edittoken"), QStringLiteral("t") + group.id) +
            QStringLiteral("\r\n<textarea name=\"keywords\" rows=\"20\" cols=\"80\">") +
            lines.join(QStringLiteral("\r\n")).toHtmlEscaped() + QStringLiteral("</textarea>\r\n");
    // Leaves "save" as the sole submit button when the fault is set; otherwise it stands between
    // two buttons that a client must not send by mistake.
    if (!faults.editFormWithoutButtons)
        page +=
            inputTag(QStringLiteral("submit"), QStringLiteral("recalculate"), QStringLiteral("Recalculate Estimates")) +
            QStringLiteral("\r\n");
    page += inputTag(QStringLiteral("submit"), QStringLiteral("save"), QStringLiteral("Save Changes")) +
            QStringLiteral("\r\n");
    if (!faults.editFormWithoutButtons)
        page += inputTag(QStringLiteral("submit"), QStringLiteral("cancel"), QStringLiteral("Cancel")) +
                QStringLiteral("\r\n");
    return page + marker(QStringLiteral("UpdateFormEnd")) + QStringLiteral("\r\n</body></html>");
}

// Reads the posted form and replaces the group's whole keyword list with the accepted lines, so a
// keyword missing from the text is deleted and an empty text clears the group. A bad line is
// refused by itself and does not stop the others. Each outcome is added to posts, and taken is set
// only when the list was replaced.
SimResponse GoogleParty::editPost(const SimRequest& request)
{
    EditPost post;
    QString keywords;
    for (const auto& [name, value] : formItems(request.body)) {
        post.fields.append({decode(name), decode(value)});
        const QString field = post.fields.last().first;
        if (field == QLatin1String("campaignid"))
            post.campaignId = post.fields.last().second;
        else if (field == QLatin1String("adgroupid"))
            post.groupId = post.fields.last().second;
        else if (field == QLatin1String("keywords"))
            keywords = post.fields.last().second;
    }
    // Splitting an empty string would give one empty line, so lines stays empty for an empty text.
    if (!keywords.isEmpty())
        post.lines = keywords.split(QStringLiteral("\r\n"));
    SimGoogleAdGroup* group = account.group(post.campaignId, post.groupId);
    if (!group || !manages(request, post.campaignId)) {
        posts.append(post);
        return pageResponse(errorPage());
    }
    // Answers with an empty page and leaves the group as it was; the recorded post is then not
    // marked as taken.
    if (faults.refusedPosts > 0) {
        --faults.refusedPosts;
        posts.append(post);
        return pageResponse(QString());
    }

    // The new list is built apart from the group, because the loop still looks up the old keywords
    // in it.
    std::deque<SimGoogleKeyword> list;
    QSet<QString> seen;
    for (const QString& line : std::as_const(post.lines)) {
        // Blank lines are passed over and not counted as refused.
        if (line.trimmed().isEmpty())
            continue;
        SimGoogleKeyword k;
        // The length check keeps a single quote character from serving as both opening and closing
        // quote.
        const bool quoted = line.size() >= 2 && line.startsWith(QLatin1Char('"')) && line.endsWith(QLatin1Char('"'));
        // A quoted line is one part even if " ** " occurs inside it.
        const QStringList parts =
            quoted ? QStringList{line.mid(1, line.size() - 2)} : line.split(QStringLiteral(" ** "));
        k.text = parts.first().trimmed();
        // Needs a text, no further parts on a negative keyword, and at most text, bid and URL.
        // Texts are compared case-folded: after "Shoes" a line "shoes" is refused as a duplicate,
        // and entries of refusedKeywords must be folded to match.
        bool good = !k.text.isEmpty() && !(k.isNegative() && parts.size() > 1) && parts.size() <= 3 &&
                    !faults.refusedKeywords.contains(k.text.toCaseFolded()) && !seen.contains(k.text.toCaseFolded());
        for (qsizetype i = 1; good && i < parts.size(); ++i) {
            const QString part = parts.at(i).trimmed();
            bool isNumber = false;
            const double bid = amountOf(part, &isNumber);
            // A part that begins like an amount is a bid, and must be one.
            const bool looksLikeAmount =
                !part.isEmpty() && (part.at(0).isDigit() || QStringLiteral("$\u20AC\u00A3.-").contains(part.at(0)));
            // A bid counts only directly after the text. "shoes ** 0.50 ** URL" passes, while
            // "shoes ** URL ** 0.50" fails at the last part, and so does a second URL.
            if (i == 1 && isNumber) {
                // A bid below the edition's minimum (the MinBid of its section) is refused too.
                bool minimumRead = false;
                const double minimum = marker(QStringLiteral("MinBid")).toDouble(&minimumRead);
                // The small tolerance keeps a bid equal to the minimum from failing through
                // rounding. If the section has no readable minimum, any finite bid above zero will
                // do.
                good = std::isfinite(bid) && bid > 0 && (!minimumRead || bid >= minimum - 1e-9);
                k.bid = QString::number(bid, 'f', 2);
            } else if (!isNumber && !looksLikeAmount && k.url.isEmpty()) {
                k.url = part;
            } else {
                good = false;
            }
        }
        if (!good) {
            // The line is kept exactly as posted. Its text is not entered in seen, so a later
            // correct line for the same keyword is still accepted.
            post.refused << line;
            continue;
        }
        seen.insert(k.text.toCaseFolded());
        // Statistics and trailing cells carry over by keyword text, so a changed bid or URL does
        // not lose the figures. The paused state is not carried over for an unquoted line. A
        // quoted text the group does not hold becomes a new keyword without bid or URL.
        if (const SimGoogleKeyword* old = group->keyword(k.text)) {
            k.stats = old->stats;
            k.trailingCells = old->trailingCells;
            if (quoted) {
                // A quoted line keeps the keyword as the engine holds it: its state, bid and URL.
                k = *old;
            }
        }
        list.push_back(k);
    }
    // Replaces the list in one step after the last lookup; pointers to the old keywords are
    // invalid from here on.
    group->keywords = std::move(list);
    post.taken = true;
    posts.append(post);
    const SimGoogleCampaign& campaign = *account.campaign(post.campaignId);
    // The reply is the group's first page, built from the new list with the session's period.
    QString text = groupPage(campaign, *group, 1, periodOf(request), !faults.replyWithoutRows);
    if (faults.postAnswerShowsLogin) {
        const QString body = QStringLiteral("<body>\r\n");
        // Inserted directly behind the body tag that groupPage() writes, so the line stands before
        // the heading and ahead of the keyword table.
        text.insert(text.indexOf(body) + body.size(),
                    QStringLiteral("<p class=\"login\">") + model().userName.toHtmlEscaped() + QStringLiteral(" - ") +
                        inputTag(QStringLiteral("hidden"), QStringLiteral("sid"), sessionCookie(request)) +
                        QStringLiteral(" <a href=\"Logout\">Sign out</a></p>\r\n"));
    }
    // Rules for page 1 of the group apply to this reply too and lose a use by it, just as on the
    // group route.
    return pageResponse(faultedPage(post.groupId, 1, text).value_or(text));
}
