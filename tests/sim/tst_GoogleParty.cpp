/*
 * Drives a simulated AdWords site through real HTTP requests and checks the bytes, headers and
 * stored state that come back. A test builds a small account with start(), sends requests through
 * send(), which blocks until the reply is in, and reads the HTML with the small text helpers at
 * the top. The site is reached only through a session cookie that is kept by hand, so a login has
 * to come before any page request. Settings and faults go directly into the model, the party or
 * its account, and only after start(), because start() creates them. Fault cases are a table of
 * request steps that one test function replays.
 */
#include "EngineDataSections.h"
#include "GoogleParty.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>

#include <functional>

namespace {

// Plain copies of what the tests look at in an answer, so that the network reply can be deleted
// before the checks run. The order of the fields matters, because send() fills them by position.
struct Reply
{
    // Stays 0 when no HTTP status arrived, for instance after a failed connection or a timeout, so
    // a check for 200 or 302 also catches those.
    int status = 0;
    QByteArray body;
    QByteArray location;
    QByteArray cookie;
    QByteArray contentType;
};

// The contents of the cells of the first row of a page that contains the text.
QList<QByteArray> cellsOfRow(const QByteArray& page, const QByteArray& text)
{
    const qsizetype at = page.indexOf(text);
    // An absent text gives an empty list. Callers that read with value() then compare against an
    // empty cell and fail cleanly, while at() needs a size check first.
    if (at < 0)
        return {};
    // The text lies somewhere inside the row, so the row's start is searched backwards from it and
    // its end forwards. A text that is itself "<tr" is found at its own position, which
    // keywordTexts() relies on.
    const qsizetype start = page.lastIndexOf("<tr", at);
    const QByteArray row = page.mid(start, page.indexOf("</tr>", at) - start);
    QList<QByteArray> cells;
    // The lazy group ends at the nearest "</td>", so neighbouring cells stay apart. Only "<td"
    // cells count, not "<th", and the captured part keeps any markup inside the cell, such as a
    // whole link or checkbox.
    static const QRegularExpression cell(QStringLiteral("<td[^>]*>(.*?)</td>"));
    // Latin-1 maps each byte to one character and back, so cp1252 and UTF-8 bytes pass through the
    // regular expression unchanged and can be compared byte for byte.
    for (auto it = cell.globalMatch(QString::fromLatin1(row)); it.hasNext();)
        cells << it.next().captured(1).toLatin1();
    return cells;
}

// The keyword rows of a keyword page, as their second cells.
QList<QByteArray> keywordTexts(const QByteArray& page)
{
    QList<QByteArray> texts;
    // Keyword rows are recognised by their white background; the total row has "#eeeeee" and drops
    // out here. Searching on from at + 1 moves past the current match, so the loop ends.
    for (qsizetype at = page.indexOf("<tr bgcolor=\"#ffffff\">"); at >= 0;
         at = page.indexOf("<tr bgcolor=\"#ffffff\">", at + 1)) {
        const QByteArray row = page.mid(at, page.indexOf("</tr>", at) - at);
        // The row of buttons has the same white background as the keywords. Its submit input sets
        // it apart, as a keyword row holds a checkbox instead.
        if (row.contains("<input type=\"submit\""))
            continue;
        // The row was cut before its closing tag, so the tag is put back for cellsOfRow(), which
        // looks for it as the end.
        const QList<QByteArray> cells = cellsOfRow(row + "</tr>", "<tr");
        // A row with fewer than two cells adds an empty text rather than nothing, so a malformed
        // row shows up in the comparison instead of vanishing from the count.
        texts << (cells.size() > 1 ? cells.at(1) : QByteArray());
    }
    return texts;
}

// The names of the inputs of a page, in order.
QStringList inputNames(const QByteArray& page)
{
    QStringList names;
    // Only input tags with a double-quoted name match. A textarea is not an input, which is why
    // "keywords" does not appear among the names expected from the edit form.
    static const QRegularExpression input(QStringLiteral("<input [^>]*name=\"([^\"]*)\""));
    for (auto it = input.globalMatch(QString::fromLatin1(page)); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// One request of a fault row and what its answer must show.
struct Step
{
    // Steps are written as positional lists, so the order of these fields is part of the table's
    // format. The defaulted ones at the end may be left off: {"GET", list, {}, true} expects an
    // empty body and checks no text.
    QByteArray method;
    QString target;
    QByteArray body{};
    bool empty = false;    // an empty body
    QByteArray contains{}; // ... or one holding this
    QByteArray lacks{};    // and not this
};

// A fault with the conversation that shows it. The steps run in order against one site, so a later
// step can show what an earlier one used up or changed.
struct FaultRow
{
    // Used directly as the QtTest row name, so it should stay unique and readable in a test
    // report.
    const char* name;
    // Applied after the login, so a fault that refuses logins or breaks the login form does not
    // stop the test from getting its session.
    std::function<void(GoogleParty&)> set;
    QList<Step> steps;
};

// Paired with keywordRow in the error page rows: each step requires one and forbids the other, so
// an answer that mixes both kinds of page fails.
const QByteArray errorTitle = "<title>Google Adwords: Error Page</title>";
// Reaches as far as the "kw" checkbox because the row of buttons starts with the same white
// "<tr>". The shorter text would also match a table with no keywords in it.
const QByteArray keywordRow = "<tr bgcolor=\"#ffffff\"><td><input type=\"checkbox\" name=\"kw\"";
const QString list = QStringLiteral("/google/CampaignList?timeperiod=today");
// Carries adgroupidx next to adgroupid, two names with the same beginning, so the ad group has to
// be picked by the full parameter name. The paging links that the page writes leave adgroupidx
// out.
const QString group = QStringLiteral("/google/AdGroupDetail?campaignid=11&adgroupid=21&adgroupidx=0");
const QString edit = QStringLiteral("/google/EditKeywords?campaignid=11&adgroupid=21");
// Decodes to the single line "red shoes ** 0.90". The keyword starts with a bid of 0.75, so
// "$0.75" or "$0.90" on the next page tells whether the post was taken.
const QByteArray post = "campaignid=11&adgroupid=21&keywords=red%20shoes%20**%200.90";

const QList<FaultRow>& faultRows()
{
    // Built once, on the first call, and shared by faults_data() and faults(). The index that the
    // one hands out therefore means the same row in the other, and references into the list stay
    // valid.
    static const QList<FaultRow> rows = {
        {"no login form",
         [](GoogleParty& p) { p.faults.noLoginForm = true; },
         {{"GET", QStringLiteral("/google/login"), {}, false, "Sign-in", "<form"}}},
        {"form posting elsewhere",
         [](GoogleParty& p) { p.faults.loginAction = QStringLiteral("http://elsewhere.example/login"); },
         {{"GET", QStringLiteral("/google/login"), {}, false, "action=\"http://elsewhere.example/login\""}}},
        {"refused login in capitals",
         [](GoogleParty& p) {
             // Two settings work together here: the model decides that the login is refused, and
             // the party supplies the wording. The credentials in the step are the right ones, so
             // only the fault can cause the refusal.
             p.model().faults.refuseLogin = true;
             p.faults.refusedLoginText = QStringLiteral("INCORRECT USERNAME OR PASSWORD");
         },
         {{"POST", QStringLiteral("/google/LoginAuth"), "Email=demo&Passwd=demo", false,
           "<p class=\"error\">INCORRECT USERNAME OR PASSWORD</p>\r\n<form name=\"login\""}}},
        {"campaign list empty once",
         [](GoogleParty& p) { p.faults.emptyCampaignLists = 1; },
         {{"GET", list, {}, true}, {"GET", list, {}, false, "<table class=\"campaigns\""}}},
        {"campaign list empty twice",
         [](GoogleParty& p) { p.faults.emptyCampaignLists = 2; },
         {{"GET", list, {}, true}, {"GET", list, {}, true}, {"GET", list, {}, false, "<table class=\"campaigns\""}}},
        {"empty campaign page",
         [](GoogleParty& p) { p.faults.emptyCampaignPages.insert(QStringLiteral("11")); },
         {{"GET", QStringLiteral("/google/CampaignDetail?campaignid=11"), {}, true},
          {"GET", QStringLiteral("/google/CampaignDetail?campaignid=110"), {}, false, "<table class=\"adgroups\""}}},
        {"error page once",
         [](GoogleParty& p) { p.faults.errorPages.insert(QStringLiteral("21"), 1); },
         {{"GET", group, {}, false, errorTitle, keywordRow}, {"GET", group, {}, false, keywordRow, errorTitle}}},
        {"error page twice",
         [](GoogleParty& p) { p.faults.errorPages.insert(QStringLiteral("21"), 2); },
         {{"GET", group, {}, false, errorTitle},
          {"GET", group, {}, false, errorTitle},
          {"GET", group, {}, false, keywordRow, errorTitle}}},
        {"empty ad-group page",
         [](GoogleParty& p) { p.faults.emptyGroupPages.insert(QStringLiteral("21")); },
         {{"GET", group, {}, true}, {"GET", group, {}, true}}},
        {"ad-group page without the default bid",
         [](GoogleParty& p) { p.faults.groupPagesWithoutDefaultBid.insert(QStringLiteral("21")); },
         {{"GET", group, {}, false, keywordRow, "<b class=\"defaultcpc\">"}}},
        {"empty second keyword page",
         [](GoogleParty& p) {
             // Two keywords to a page split the five of group 21 into three pages. The row can
             // then show that page 2 alone is empty and page 3 still lists its keyword.
             p.model().pageSize = 2;
             p.faults.emptySecondPages.insert(QStringLiteral("21"));
         },
         {{"GET", group, {}, false, "&amp;page=2\" class=\"pager\">Next &gt;</a>"},
          {"GET", group + QStringLiteral("&page=2"), {}, true},
          {"GET", group + QStringLiteral("&page=3"), {}, false, keywordRow}}},
        {"default URL without its markers",
         [](GoogleParty& p) { p.faults.defaultUrlWithoutMarkers.insert(QStringLiteral("21")); },
         {{"GET",
           group,
           {},
           false,
           "<table class=\"defaulturl\" border=\"0\"><tr><td>Default URL:</td><td>http://shop.example/red?a=1&amp;b=2"
           "</td></tr></table>",
           "<span class=\"defaulturl\">"}}},
        {"keyword pages in a cycle",
         [](GoogleParty& p) {
             // With two keywords to a page, page 3 is the last and would have no next link. The
             // fault gives it one to page 1, so following the links goes 1, 2, 3, 1 without end.
             p.model().pageSize = 2;
             p.faults.lastPageLinksTo = 1;
         },
         {{"GET", group + QStringLiteral("&page=3"), {}, false, "&amp;page=1\" class=\"pager\">Next &gt;</a>"}}},
        {"edit page without its form",
         [](GoogleParty& p) { p.faults.noEditForm = true; },
         {{"GET", edit, {}, false, "<b class=\"maxkeywords\">2000</b>", "<form"}}},
        {"edit form without an action",
         [](GoogleParty& p) { p.faults.editFormWithoutAction = true; },
         {{"GET", edit, {}, false, "<form name=\"editkeywords\" method=\"post\">", "action="}}},
        {"edit form without recalculate and cancel",
         [](GoogleParty& p) { p.faults.editFormWithoutButtons = true; },
         {{"GET", edit, {}, false, "name=\"save\"", "name=\"cancel\""},
          {"GET", edit, {}, false, "name=\"save\"", "name=\"recalculate\""}}},
        {"post refused once",
         [](GoogleParty& p) { p.faults.refusedPosts = 1; },
         {{"POST", QStringLiteral("/google/EditKeywordsSubmit"), post, true},
          {"GET", group, {}, false, "$0.75", "$0.90"},
          {"POST", QStringLiteral("/google/EditKeywordsSubmit"), post, false, "$0.90"}}},
        {"post refused twice",
         [](GoogleParty& p) { p.faults.refusedPosts = 2; },
         {{"POST", QStringLiteral("/google/EditKeywordsSubmit"), post, true},
          {"POST", QStringLiteral("/google/EditKeywordsSubmit"), post, true},
          {"POST", QStringLiteral("/google/EditKeywordsSubmit"), post, false, "$0.90"}}},
        {"reply without keyword rows",
         [](GoogleParty& p) { p.faults.replyWithoutRows = true; },
         {{"POST", QStringLiteral("/google/EditKeywordsSubmit"), post, false, "<table class=\"keywords\"", keywordRow},
          {"GET", group, {}, false, "$0.90"}}},
    };
    return rows;
}

} // namespace

// The simulated AdWords site over HTTP: its login and session, the pages of each period and
// edition, the keyword tables and their paging, the edit form's post, and each fault it serves.
class tst_GoogleParty : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Created in init(), before any site exists, because start() installs the party on it and then
    // listens.
    std::unique_ptr<SimServer> server;
    // Built by start() rather than init(), since its constructor needs the edition that the test
    // row names. It is null until then.
    std::unique_ptr<SimEngineModel> model;
    std::unique_ptr<GoogleParty> party;
    std::unique_ptr<QNetworkAccessManager> nam;
    // The bare cookie value without its name. When empty, send() leaves the Cookie header out
    // altogether, which is how a visitor who is not logged in is played.
    QByteArray session;

    // The data file the party is built from. Tests read the same file to get the markers they
    // expect, so both sides work from one source.
    static QString dataFile() { return TestEnvironment::sourceDir() + QStringLiteral("/data/rovore.dat"); }

    // The site of an edition with a small account: "Shoes" (id 11; groups "Red" 21 and "Blue" 2)
    // and "Boots" (id 110, its cost today equal to its budget; group "Brown" 210).
    void start(const QString& engine)
    {
        model = std::make_unique<SimEngineModel>(engine);
        model->userName = QStringLiteral("demo");
        model->password = QStringLiteral("demo");
        party = std::make_unique<GoogleParty>(*model, dataFile());
        // A reference into the party, so what is added below is at once what the site serves.
        // Tests change the same account later through party->account.
        SimGoogleAccount& a = party->account;
        // Ids are beginnings of one another across the account: 11 and 110, then 2, 21 and 210. A
        // lookup that compared only the start of an id would open the wrong campaign or group.
        SimGoogleCampaign& shoes = a.addCampaign(QStringLiteral("11"), QStringLiteral("Shoes"), 1234.56);
        SimGoogleAdGroup& red = shoes.addGroup(QStringLiteral("21"), QStringLiteral("Red"), QStringLiteral("0.50"),
                                               QStringLiteral("http://shop.example/red?a=1&b=2"));
        SimGoogleKeyword& redShoes = red.addKeyword(QStringLiteral("red shoes"), QStringLiteral("0.75"),
                                                    QStringLiteral("http://shop.example/red-shoes"));
        // Clicks, impressions, cost, average position and conversions. The other figures follow
        // from them: 12 / 480 is 2.5%, 1234.56 / 12 is $102.88 a click, 3 / 12 is 25.0%, and
        // 1234.56 / 3 is $411.52 a conversion.
        redShoes.stats.insert(QStringLiteral("today"), SimGoogleStats{12, 480, 1234.56, 2.3, 3});
        redShoes.stats.insert(QStringLiteral("last7days"), SimGoogleStats{80, 3000, 40, 2, 5});
        // No bid and no URL of its own, so its row has to show the group's $0.50 and the word
        // "default".
        red.addKeyword(QStringLiteral("red boots"));
        red.addKeyword(QStringLiteral("-cheap"));
        // The one paused keyword, with a bid of its own. The edit form writes it in quotes and
        // without the bid, and the edit test relies on both surviving the post.
        red.addKeyword(QStringLiteral("red heels"), QStringLiteral("0.60")).paused = true;
        // Has a URL but no bid, so the edit form puts the URL in the second field of the line,
        // where another keyword has its bid. The URL has no scheme and must be shown as it stands.
        red.addKeyword(QStringLiteral("red sandals"), QString(), QStringLiteral("shop.example/sandals"));
        shoes.addGroup(QStringLiteral("2"), QStringLiteral("Blue"), QStringLiteral("0.30"),
                       QStringLiteral("http://shop.example/blue"));
        SimGoogleCampaign& boots = a.addCampaign(QStringLiteral("110"), QStringLiteral("Boots"), 10);
        // Sets the campaign's cost directly, without keyword statistics behind it, and exactly
        // equal to the budget of 10.
        boots.cost.insert(QStringLiteral("today"), 10);
        boots
            .addGroup(QStringLiteral("210"), QStringLiteral("Brown"), QStringLiteral("0.40"),
                      QStringLiteral("http://shop.example/brown"))
            .addKeyword(QStringLiteral("brown boots"));
        // The handlers have to be on the server before it listens and before send() asks it for a
        // URL.
        party->install(*server);
        QVERIFY2(server->listen(), qPrintable(server->errorString()));
    }

    // Sends one request and waits for its answer, so that a test reads as a straight sequence. It
    // adds the current session and checks nothing itself; a failed request comes back as a Reply
    // with status 0.
    Reply send(const QByteArray& method, const QString& target, const QByteArray& body = QByteArray())
    {
        QNetworkRequest request(QUrl(server->url(target)));
        // Qt would otherwise follow the 302 of a good login by itself, and the status, Location
        // and Set-Cookie that the tests check would be lost.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Keeps the manager's cookie jar out of it in both directions. The session member alone
        // decides what is sent, so a test can drop the cookie or make one up.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (!session.isEmpty())
            request.setRawHeader("Cookie", "session=" + session);
        // The body is already form-encoded by the caller and goes out as it is. GET requests may
        // also carry a body here, but get no content type.
        if (method == "POST")
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        QNetworkReply* reply = nam->sendCustomRequest(request, method, body);
        // The spy runs an event loop until finished arrives or five seconds pass. The check before
        // it avoids waiting for a signal that has already been sent.
        if (!reply->isFinished())
            QSignalSpy(reply, &QNetworkReply::finished).wait(5000);
        // Everything is copied out before the reply is deleted. The content type is kept because a
        // test checks that it names no charset.
        Reply r{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                reply->rawHeader("Location"), reply->rawHeader("Set-Cookie"), reply->rawHeader("Content-Type")};
        delete reply;
        return r;
    }

    // Logs in as demo / demo and keeps the session.
    void logIn()
    {
        // Works for editions served under "/google" only. Tests of other editions post to their
        // own prefix and take the session themselves.
        const Reply r = send("POST", QStringLiteral("/google/LoginAuth"), "Email=demo&Passwd=demo&continue=1");
        QCOMPARE(r.status, 302);
        // "session=" is 8 characters long, and the value ends at the first semicolon. From
        // "session=S1; Path=/" the semicolon is at 10, so 10 - 8 = 2 characters are taken: "S1".
        session = r.cookie.mid(8, r.cookie.indexOf(';') - 8);
        QVERIFY(!session.isEmpty());
    }

    QString loginPath() const { return party->loginPath(); }

private slots:
    // QtTest calls this before each data row, not once per test function, so no row sees the
    // posts, faults or logins of another.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        server = std::make_unique<SimServer>();
        nam = std::make_unique<QNetworkAccessManager>();
        // Keeps a proxy configured on the machine from taking the requests meant for the local
        // test server.
        nam->setProxy(QNetworkProxy::NoProxy);
        // The test object itself lives on from row to row, so the session of the previous one has
        // to be dropped.
        session.clear();
    }

    // QtTest calls this after a failed row too. What uses goes before what is used: the client
    // first, then the server before the party installed on it, then the model that the party was
    // built with.
    void cleanup()
    {
        nam.reset();
        server.reset();
        party.reset();
        model.reset();
        env.reset();
    }

    // Two rows carry the right credentials and must still not log in: one because the engine
    // refuses, the other because the mail button's field is in the post. "demox" shows that a
    // password which merely begins correctly is not enough.
    void login_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("refuseAll");
        QTest::addColumn<QByteArray>("answer"); // "" for the redirection of a good login
        const QByteArray refused = "Incorrect username or password.";
        QTest::newRow("good") << QByteArray("Email=demo&Passwd=demo&continue=1&signIn=Sign%20in") << false
                              << QByteArray();
        QTest::newRow("wrong password") << QByteArray("Email=demo&Passwd=demox") << false << refused;
        QTest::newRow("no password") << QByteArray("Email=demo&Passwd=") << false << refused;
        QTest::newRow("engine refuses") << QByteArray("Email=demo&Passwd=demo") << true << refused;
        QTest::newRow("the mail button posted") << QByteArray("Email=demo&Passwd=demo&mailpw=E-mail+my+password")
                                                << false << QByteArray("Your password has been sent");
    }

    void login()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, refuseAll);
        QFETCH(QByteArray, answer);
        start(QStringLiteral("Google"));
        // Set after start(), which makes a new model. It must also precede the login post, the
        // request it acts on.
        model->faults.refuseLogin = refuseAll;

        const Reply form = send("GET", loginPath());
        QCOMPARE(form.status, 200);
        QVERIFY(form.body.contains("<form name=\"login\" method=\"post\" action=\"/google/LoginAuth\">"));
        // The order counts, since the names are read in page order. The mail button comes after
        // the sign-in button.
        QCOMPARE(inputNames(form.body),
                 (QStringList{u"Email"_qs, u"Passwd"_qs, u"continue"_qs, u"signIn"_qs, u"mailpw"_qs}));
        QVERIFY(form.body.contains("value=\"E-mail my password\""));

        const Reply r = send("POST", QStringLiteral("/google/LoginAuth"), body);
        if (answer.isEmpty()) {
            QCOMPARE(r.status, 302);
            // Location holds the full address including the server's host and port, not only the
            // path, so it is compared with the server's own form of the URL.
            QCOMPARE(QString::fromLatin1(r.location), server->url(list));
            QVERIFY(r.cookie.startsWith("session="));
        } else {
            QCOMPARE(r.status, 200);
            QVERIFY(r.body.contains(answer));
            QVERIFY(r.cookie.isEmpty());
        }
        // The counter guards against a login that is counted although its answer was a refusal, or
        // the reverse.
        QCOMPARE(model->logins(), answer.isEmpty() ? 1 : 0);
    }

    void pagesNeedTheSession_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("marker");
        QTest::newRow("campaign list") << QByteArray("GET") << list << QByteArray("<table class=\"campaigns\"");
        QTest::newRow("campaign page") << QByteArray("GET") << u"/google/CampaignDetail?campaignid=11"_qs
                                       << QByteArray("<table class=\"adgroups\"");
        QTest::newRow("ad-group page") << QByteArray("GET") << group << QByteArray("<table class=\"keywords\"");
        QTest::newRow("edit page") << QByteArray("GET") << edit << QByteArray("<form name=\"editkeywords\"");
        QTest::newRow("edit post") << QByteArray("POST") << u"/google/EditKeywordsSubmit"_qs
                                   << QByteArray("<table class=\"keywords\"");
    }

    // Without the session cookie, or with one the engine never handed out, every page is the login
    // page and an edit post changes nothing.
    void pagesNeedTheSession()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        QFETCH(QByteArray, marker);
        start(QStringLiteral("Google"));
        // The empty value sends no Cookie header at all, and "S999" sends one with an unknown
        // session. The two cases reach the site by different ways and need the same answer.
        for (const QByteArray& cookie : {QByteArray(), QByteArray("S999")}) {
            session = cookie;
            const Reply r = send(method, target, post);
            QCOMPARE(r.status, 200);
            QVERIFY(r.body.contains("<form name=\"login\""));
            QVERIFY(!r.body.contains(marker));
        }
        // Covers the "edit post" row: both posts without a valid session must leave no record. It
        // has to be checked before logIn(), since the request after it may add one.
        QVERIFY(party->posts.isEmpty());
        logIn();
        // Repeats the same request with a real session. Without this, a wrong URL or marker would
        // let the loop above pass for the wrong reason.
        QVERIFY(send(method, target, post).body.contains(marker));
    }

    // "yesterday" is a known period without figures and shows zeros, whereas an unknown one falls
    // back to today. "%25s" arrives as "%s", a placeholder that was not filled in, and counts as
    // unknown.
    void periodsShowTheirFigures_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QByteArray>("cost");   // of campaign "Shoes"
        QTest::addColumn<QByteArray>("clicks"); // of "red shoes" on the ad-group page that follows
        QTest::newRow("today") << u"today"_qs << QByteArray("$1,234.56") << QByteArray("12");
        QTest::newRow("last 7 days") << u"last7days"_qs << QByteArray("$40.00") << QByteArray("80");
        QTest::newRow("any case") << u"LAST7DAYS"_qs << QByteArray("$40.00") << QByteArray("80");
        QTest::newRow("a period without traffic") << u"yesterday"_qs << QByteArray("$0.00") << QByteArray("0");
        QTest::newRow("unknown: today") << u"nextyear"_qs << QByteArray("$1,234.56") << QByteArray("12");
        QTest::newRow("unfilled: today") << u"%25s"_qs << QByteArray("$1,234.56") << QByteArray("12");
    }

    void periodsShowTheirFigures()
    {
        QFETCH(QString, token);
        QFETCH(QByteArray, cost);
        QFETCH(QByteArray, clicks);
        start(QStringLiteral("Google"));
        logIn();
        // The only request that names the period. The campaign and ad-group pages below have no
        // such parameter and must show the period chosen here, so this request has to come first.
        const Reply campaigns = send("GET", u"/google/CampaignList?timeperiod="_qs + token);
        const QList<QByteArray> row = cellsOfRow(campaigns.body, "Shoes</a>");
        QCOMPARE(row.size(), 9);
        QCOMPARE(row.at(0), QByteArray("<input type=\"checkbox\" name=\"campaignid\" value=\"11\">"));
        // The budget cell, which stays the same whatever the period, while the cost in the last
        // cell changes with it.
        QCOMPARE(row.at(3), QByteArray("$1,234.56 / day"));
        QCOMPARE(row.at(8), cost);
        QCOMPARE(cellsOfRow(campaigns.body, "Boots</a>").value(0),
                 QByteArray("<input type=\"checkbox\" name=\"campaignid\" value=\"110\">"));

        const Reply campaign = send("GET", u"/google/CampaignDetail?campaignid=11"_qs);
        QCOMPARE(cellsOfRow(campaign.body, "Red</a>").value(0),
                 QByteArray("<input type=\"checkbox\" name=\"adgroupid\" value=\"21\">"));
        QCOMPARE(cellsOfRow(campaign.body, "Blue</a>").value(0),
                 QByteArray("<input type=\"checkbox\" name=\"adgroupid\" value=\"2\">"));

        const Reply page = send("GET", group);
        // Cell 5 holds the clicks: checkbox, text, status, bid and URL come before it. This holds
        // only while both optional columns are shown.
        QCOMPARE(cellsOfRow(page.body, "<td>red shoes</td>").value(5), clicks);
    }

    // Numbers and words vary separately: the Chinese edition keeps dollar notation without English
    // texts, and the fault row has English texts with euro amounts. The byte \x80 is the euro sign
    // in cp1252, and \xFC is the ü.
    void editionsWriteTheirOwnWords_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("englishFault");
        QTest::addColumn<QByteArray>("money");
        QTest::addColumn<QByteArray>("ctr");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QByteArray>("keywordBytes");
        const QString latin = u"grüne schuhe"_qs;
        const QByteArray cp1252 = "gr\xFCne schuhe";
        QTest::newRow("Google") << u"Google"_qs << false << QByteArray("$1,234.56") << QByteArray("2.5%") << true
                                << latin << cp1252;
        // The expected bytes are UTF-8, three for each of the four characters, while the other
        // rows expect one cp1252 byte for a ü.
        QTest::newRow("Google(CN)") << u"Google(CN)"_qs << false << QByteArray("$1,234.56") << QByteArray("2.5%")
                                    << false << u"红色的鞋"_qs
                                    << QByteArray("\xE7\xBA\xA2\xE8\x89\xB2\xE7\x9A\x84\xE9\x9E\x8B");
        QTest::newRow("Google(DE)") << u"Google(DE)"_qs << false << QByteArray("1.234,56 \x80") << QByteArray("2,5%")
                                    << false << latin << cp1252;
        QTest::newRow("Google(DE) in English")
            << u"Google(DE)"_qs << true << QByteArray("1.234,56 \x80") << QByteArray("2,5%") << true << latin << cp1252;
        QTest::newRow("Google(FR)") << u"Google(FR)"_qs << false << QByteArray("1.234,56 \x80") << QByteArray("2,5%")
                                    << false << latin << cp1252;
        QTest::newRow("Google(IT)") << u"Google(IT)"_qs << false << QByteArray("1.234,56 \x80") << QByteArray("2,5%")
                                    << false << latin << cp1252;
        QTest::newRow("Google(ES)") << u"Google(ES)"_qs << false << QByteArray("1.234,56 \x80") << QByteArray("2,5%")
                                    << false << latin << cp1252;
        QTest::newRow("Google(SP)") << u"Google(SP)"_qs << false << QByteArray("1.234,56 \x80") << QByteArray("2,5%")
                                    << false << latin << cp1252;
    }

    // Each edition serves its pages under its own path with its section's markers, in its own
    // numbers, words and bytes; only the English edition (or the fault) shows the English texts.
    void editionsWriteTheirOwnWords()
    {
        QFETCH(QString, engine);
        QFETCH(bool, englishFault);
        QFETCH(QByteArray, money);
        QFETCH(QByteArray, ctr);
        QFETCH(bool, english);
        QFETCH(QString, keyword);
        QFETCH(QByteArray, keywordBytes);
        start(engine);
        party->faults.englishPages = englishFault;
        // Added to the group "Red", whose page is fetched below, so the edition's own characters
        // pass through the site's encoding.
        party->account.campaigns.front().groups.front().addKeyword(keyword);
        const EngineDataSections::Section section = EngineDataSections::read(dataFile()).value(engine);
        // Cuts the 6 characters of "/login" from the path of the login URL, so "/google/login"
        // gives "/google". All other pages of the edition hang below this prefix.
        const QString prefix = EngineDataSections::pathOf(section.value(u"LoginURL"_qs)).chopped(6);
        QCOMPARE(loginPath(), prefix + u"/login"_qs);

        const Reply r = send("POST", prefix + u"/LoginAuth"_qs, "Email=demo&Passwd=demo");
        QCOMPARE(r.status, 302);
        QCOMPARE(QString::fromLatin1(r.location), server->url(prefix + u"/CampaignList?timeperiod=today"_qs));
        session = r.cookie.mid(8, r.cookie.indexOf(';') - 8);

        const Reply campaigns = send("GET", prefix + u"/CampaignList?timeperiod=today"_qs);
        QCOMPARE(cellsOfRow(campaigns.body, "Shoes</a>").value(8), money);
        // Compared with the flag instead of only verified, so the English texts must be there in
        // an English row and must be gone in the others.
        QCOMPARE(campaigns.body.contains("Show only active Campaigns"), english);
        QCOMPARE(campaigns.body.contains("title=\"Sort by campaign name\""), english);
        QVERIFY(campaigns.body.contains(section.value(u"CampaignTableStart"_qs).toLatin1()));
        QVERIFY(!campaigns.contentType.contains("charset")); // the bytes as they come

        const Reply page = send("GET", prefix + u"/AdGroupDetail?campaignid=11&adgroupid=21"_qs);
        const QList<QByteArray> row = cellsOfRow(page.body, "<td>red shoes</td>");
        // Turns the campaign's cost into the keyword's bid while keeping sign and notation:
        // "$1,234.56" becomes "$0.75", and the euro form becomes "0,75" with the same ending. Only
        // one of the two replacements finds its text in a given row.
        QCOMPARE(row.value(3), money.replace("1.234,56", "0,75").replace("1,234.56", "0.75"));
        QCOMPARE(row.value(7), ctr);
        QVERIFY(page.body.contains(QByteArray("<td>" + keywordBytes + "</td>")));
        for (const QString& key : {u"DefaultCPCStart"_qs, u"DefaultURLTableStart"_qs, u"DefaultURLStart"_qs,
                                   u"KeywordTableStart"_qs, u"CPCColTitle"_qs, u"URLColTitle"_qs})
            QVERIFY2(page.body.contains(section.value(key).toLatin1()), qPrintable(key));
    }

    // "trailing" counts how many of the last three cells a row has. They are lost from the end, so
    // 2 leaves out cost per conversion, 1 the conversion rate as well, and 0 also the position.
    void keywordTableColumns_data()
    {
        QTest::addColumn<bool>("bidColumn");
        QTest::addColumn<bool>("urlColumn");
        QTest::addColumn<int>("trailing");
        QTest::newRow("all columns") << true << true << 3;
        QTest::newRow("no bid column") << false << true << 3;
        QTest::newRow("no URL column") << true << false << 3;
        QTest::newRow("neither") << false << false << 3;
        QTest::newRow("no cost per conversion") << true << true << 2;
        QTest::newRow("no conversion cells") << true << true << 1;
        QTest::newRow("no position cell") << true << true << 0;
    }

    void keywordTableColumns()
    {
        QFETCH(bool, bidColumn);
        QFETCH(bool, urlColumn);
        QFETCH(int, trailing);
        start(QStringLiteral("Google"));
        party->account.bidColumn = bidColumn;
        party->account.urlColumn = urlColumn;
        // Changes all keywords of the group, the negative one included, so that the rows can be
        // compared by one cell count.
        for (SimGoogleKeyword& k : party->account.campaigns.front().groups.front().keywords)
            k.trailingCells = trailing;
        logIn();
        const QByteArray page = send("GET", group).body;
        QVERIFY(page.contains("<b class=\"defaultcpc\">$0.50</b>"));
        QVERIFY(page.contains("<table class=\"defaulturl\" border=\"0\"><tr><td>Default URL:</td><td><span "
                              "class=\"defaulturl\">http://shop.example/red?a=1&amp;b=2</span></td></tr></table>"));
        const QByteArray header = page.mid(page.indexOf("<table class=\"keywords\""));
        // Only the first row of the keyword table is searched for the titles, so the same words
        // elsewhere on the page cannot satisfy the check.
        const QByteArray headerRow = header.left(header.indexOf("</tr>"));
        QCOMPARE(headerRow.contains("<th>Max CPC</th>"), bidColumn);
        QCOMPARE(headerRow.contains("<th>Destination URL</th>"), urlColumn);
        QCOMPARE(keywordTexts(page),
                 (QList<QByteArray>{"red shoes", "red boots", "-cheap", "red heels", "red sandals"}));

        // Three fixed cells (checkbox, text, status), the two optional ones, five statistics and
        // the trailing cells. All columns give 3 + 1 + 1 + 5 + 3 = 13; no position cell gives 10.
        const int cells = 3 + int(bidColumn) + int(urlColumn) + 5 + trailing;
        const QList<QByteArray> own = cellsOfRow(page, "<td>red shoes</td>");
        const QList<QByteArray> byDefault = cellsOfRow(page, "<td>red boots</td>");
        QCOMPARE(own.size(), cells);
        QCOMPARE(byDefault.size(), cells);
        QCOMPARE(cellsOfRow(page, "<td>-cheap</td>").size(), cells);
        QCOMPARE(own.at(2), QByteArray("Active"));
        QCOMPARE(cellsOfRow(page, "<td>red heels</td>").at(2), QByteArray("Paused"));
        if (bidColumn) {
            QCOMPARE(own.at(3), QByteArray("$0.75"));
            QCOMPARE(byDefault.at(3), QByteArray("$0.50 (default)"));
        }
        if (urlColumn) {
            // Without the bid column the URL moves one cell to the left.
            const int at = bidColumn ? 4 : 3;
            QCOMPARE(own.at(at), QByteArray("<a href=\"http://shop.example/red-shoes\" target=\"_blank\">"
                                            "http://shop.example/red-shoes</a>"));
            QCOMPARE(byDefault.at(at), QByteArray("<i>default</i>"));
            QVERIFY(cellsOfRow(page, "<td>red sandals</td>").at(at).startsWith("<a href=\"shop.example/sandals\""));
        }
        // The statistics, then as many of position, conversion rate and cost per conversion as shown.
        const QList<QByteArray> figures = {"12", "480", "2.5%", "$102.88", "$1,234.56", "2.3", "25.0%", "$411.52"};
        // Counts back from the end, so the check does not depend on the optional columns. With 13
        // cells and 3 trailing it starts at 5 and takes all eight figures; with none trailing it
        // starts there too and takes five.
        QCOMPARE(own.mid(cells - 5 - trailing), figures.mid(0, 5 + trailing));
        // Rows that are not keywords: the total and the buttons.
        QVERIFY(page.contains("<tr bgcolor=\"#eeeeee\"><td></td><td>Total</td>"));
        // The header keeps its eight statistics columns even when the rows have fewer cells, so
        // the width does not use trailing. It is 13 with both optional columns and 11 with
        // neither.
        const int width = 3 + int(bidColumn) + int(urlColumn) + 8; // the header's cells
        QVERIFY(page.contains(QByteArray("<tr bgcolor=\"#ffffff\"><td colspan=\"" + QByteArray::number(width) +
                                         "\"><input type=\"submit\"")));
    }

    // Pages of two keywords: the next-page anchor (quoted href with "&amp;", attributes after it,
    // the marker text) leads through every keyword once; the last page has none.
    void keywordPagesFollowEachOther()
    {
        start(QStringLiteral("Google"));
        // Five keywords at two to a page make pages of 2, 2 and 1, hence the third page as the
        // last.
        model->pageSize = 2;
        logIn();
        QList<QByteArray> seen;
        QString target = group;
        QList<QByteArray> nextLinks;
        // The bound of five ends the test even if the links form a cycle. In that case too many
        // links are collected, and the comparison after the loop fails.
        for (int pages = 1; pages <= 5; ++pages) {
            const QByteArray page = send("GET", target).body;
            seen += keywordTexts(page);
            const qsizetype marker = page.indexOf("\">Next &gt;</a>");
            if (marker < 0) {
                QCOMPARE(pages, 3);
                QVERIFY(page.contains("&amp;page=2\" class=\"pager\">&lt; Prev</a>"));
                break;
            }
            // The marker begins with the quote that closes the class attribute, so the link's own
            // href is the last one before it. That skips the previous-page link, which also has an
            // href.
            const qsizetype href = page.lastIndexOf("href=\"", marker);
            const QByteArray anchor = page.mid(href, marker - href);
            nextLinks << anchor;
            // Skips the 6 characters of href=" and reads up to the next quote. This leaves the
            // class attribute behind, which a cut at the marker would have kept.
            const QByteArray link = anchor.mid(6, anchor.indexOf('"', 6) - 6);
            // The link is relative and written for HTML, so it needs the "/google/" path in front
            // and plain ampersands before it can be requested.
            target = u"/google/"_qs + QString::fromLatin1(link).replace(u"&amp;"_qs, u"&"_qs);
        }
        QCOMPARE(nextLinks,
                 (QList<QByteArray>{"href=\"AdGroupDetail?campaignid=11&amp;adgroupid=21&amp;page=2\" class=\"pager",
                                    "href=\"AdGroupDetail?campaignid=11&amp;adgroupid=21&amp;page=3\" class=\"pager"}));
        QCOMPARE(seen, (QList<QByteArray>{"red shoes", "red boots", "-cheap", "red heels", "red sandals"}));
    }

    // Each engine posts one keyword in its own characters and bid notation. The first two rows
    // differ only in how the line breaks travel. In their keyword "%2B" must become a plus and "+"
    // a space, and the quotes inside the text must not make it paused.
    void editPostReplacesTheList_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("encodedBreaks");
        QTest::addColumn<QString>("odd");           // a keyword in the edition's own characters
        QTest::addColumn<QByteArray>("oddEncoded"); // as its bytes travel
        QTest::addColumn<QString>("bid");           // as the edition may write it
        const QString ampersand = u"shoes & \"socks\" + 100%"_qs;
        const QByteArray ampersandEncoded = "shoes+%26+%22socks%22+%2B+100%25";
        QTest::newRow("raw line breaks") << u"Google"_qs << false << ampersand << ampersandEncoded << u"1.25"_qs;
        QTest::newRow("encoded line breaks") << u"Google"_qs << true << ampersand << ampersandEncoded << u"1.25"_qs;
        QTest::newRow("Google(DE)") << u"Google(DE)"_qs << false << u"grüne schuhe"_qs << QByteArray("gr%FCne+schuhe")
                                    << u"1,25"_qs;
        QTest::newRow("Google(CN)") << u"Google(CN)"_qs << false << u"红色的鞋"_qs
                                    << QByteArray("%E7%BA%A2%E8%89%B2%E7%9A%84%E9%9E%8B") << u"1.25"_qs;
    }

    // The edit form's post: its fields read in order, the "keywords" lines replace the ad group's
    // list (a bid, a URL, both, a paused and a negative keyword; a bad bid, a bid with the other
    // decimal mark and a refused keyword left out), the statistics stay with their texts, and the
    // answer is the keyword page.
    void editPostReplacesTheList()
    {
        QFETCH(QString, engine);
        QFETCH(bool, encodedBreaks);
        QFETCH(QString, odd);
        QFETCH(QByteArray, oddEncoded);
        QFETCH(QString, bid);
        start(engine);
        const QString prefix = party->loginPath().chopped(6);
        party->faults.refusedKeywords.insert(u"forbidden"_qs);
        session.clear();
        const Reply login = send("POST", prefix + u"/LoginAuth"_qs, "Email=demo&Passwd=demo");
        session = login.cookie.mid(8, login.cookie.indexOf(';') - 8);

        const QByteArray form = send("GET", prefix + u"/EditKeywords?campaignid=11&adgroupid=21"_qs).body;
        QVERIFY(form.contains("<form name=\"editkeywords\" method=\"post\" action=\"EditKeywordsSubmit\">"));
        // The field names in page order. The post below sends back the hidden ones and only the
        // button that was pressed, followed by the textarea's content.
        QCOMPARE(inputNames(form), (QStringList{u"campaignid"_qs, u"adgroupid"_qs, u"edittoken"_qs, u"recalculate"_qs,
                                                u"save"_qs, u"cancel"_qs}));
        // A line is the text, then the bid and the URL where present, joined by " ** ". A paused
        // keyword stands in quotes, and its bid of 0.60 is not written.
        QVERIFY(form.contains("red shoes ** 0.75 ** http://shop.example/red-shoes\r\nred boots\r\n-cheap\r\n"
                              "&quot;red heels&quot;\r\nred sandals ** shop.example/sandals</textarea>"));

        const QByteArray sep = "%20**%20";
        // An amount goes in the edition's form; in the other form it is no amount there.
        const bool comma = bid.contains(u',');
        // A comma is percent-encoded here and must decode to the edition's decimal mark. The bid
        // is then held as "0.90" in every edition.
        const QByteArray ninety = comma ? "0%2C90" : "0.90";
        const QString otherForm = comma ? u"0.90"_qs : u"0,90"_qs;
        // Spaces travel as "+" within texts and as "%20" around the separator, so both have to be
        // decoded. "red boots" has a URL where a bid could stand, and the site must tell them
        // apart by content. "red sandals" is left out on purpose.
        const QList<QByteArray> lines = {
            "red+shoes" + sep + ninety,
            "red+boots" + sep + "http%3A%2F%2Fshop.example%2Fboots%3Fa%3D1%26b%3D2",
            oddEncoded + sep + bid.toLatin1() + sep + "http%3A%2F%2Fshop.example%2Fodd",
            "%22red+heels%22",
            "-cheap",
            "new+keyword",
            "bad+bid" + sep + "%240.75",
            "other+mark" + sep + otherForm.toLatin1().replace(",", "%2C"),
            "forbidden",
        };
        // Raw CR and LF bytes inside the body must split the lines just like their percent-encoded
        // form.
        const QByteArray breakBytes = encodedBreaks ? "%0D%0A" : "\r\n";
        const QByteArray body =
            "campaignid=11&adgroupid=21&edittoken=t21&save=Save%20Changes&keywords=" + lines.join(breakBytes);
        const Reply reply = send("POST", prefix + u"/EditKeywordsSubmit"_qs, body);
        QCOMPARE(reply.status, 200);

        QCOMPARE(party->posts.size(), 1);
        const GoogleParty::EditPost& post = party->posts.first();
        QVERIFY(post.taken);
        QCOMPARE(post.campaignId, u"11"_qs);
        QCOMPARE(post.groupId, u"21"_qs);
        QStringList names;
        for (const auto& field : post.fields)
            names << field.first;
        QCOMPARE(names, (QStringList{u"campaignid"_qs, u"adgroupid"_qs, u"edittoken"_qs, u"save"_qs, u"keywords"_qs}));
        // Counts the lines as received, with the three that are turned down below. The post as a
        // whole is still taken.
        QCOMPARE(post.lines.size(), 9);
        QCOMPARE(post.lines.at(2), odd + u" ** "_qs + bid + u" ** http://shop.example/odd"_qs);
        QCOMPARE(post.refused,
                 (QStringList{u"bad bid ** $0.75"_qs, u"other mark ** "_qs + otherForm, u"forbidden"_qs}));

        const std::deque<SimGoogleKeyword>& now = party->account.campaigns.front().groups.front().keywords;
        QStringList held;
        // Text, bid and URL joined by bars, so an absent bid or URL shows as an empty place: "new
        // keyword||" has neither.
        for (const SimGoogleKeyword& k : now)
            held << k.text + u"|"_qs + k.bid + u"|"_qs + k.url + (k.paused ? u"|paused"_qs : QString());
        // Follows the order of the posted lines. "red shoes" loses its URL because its line gave
        // none, but "red heels", posted only in quotes, keeps the bid of 0.60 it had before.
        QCOMPARE(held, (QStringList{u"red shoes|0.90|"_qs, u"red boots||http://shop.example/boots?a=1&b=2"_qs,
                                    odd + u"|1.25|http://shop.example/odd"_qs, u"red heels|0.60||paused"_qs,
                                    u"-cheap||"_qs, u"new keyword||"_qs}));
        // The keyword object is new but its text is the same, so the 12 clicks have to carry over
        // from the old list.
        QCOMPARE(now.front().stats.value(u"today"_qs).clicks, 12);

        // The answer is the keyword page of the list now held.
        QVERIFY(reply.body.contains(
            EngineDataSections::read(dataFile()).value(engine).value(u"DefaultCPCStart"_qs).toLatin1()));
        // Nine lines sent, three refused, six left.
        QCOMPARE(keywordTexts(reply.body).size(), 6);
        QVERIFY(reply.body.contains("<td>red shoes</td>"));
        QVERIFY(reply.body.contains("<td>new keyword</td>"));
        QVERIFY(!reply.body.contains("<td>red sandals</td>"));
    }

    void faults_data()
    {
        // The table's index is passed instead of the row itself, since a FaultRow holds a function
        // and is not a type that QtTest knows.
        QTest::addColumn<int>("row");
        for (int i = 0; i < faultRows().size(); ++i)
            QTest::newRow(faultRows().at(i).name) << i;
    }

    // Each fault on its own: the requests of its row in order, what each answer shows; a fault
    // given a count is gone after it.
    void faults()
    {
        QFETCH(int, row);
        const FaultRow& fault = faultRows().at(row);
        start(QStringLiteral("Google"));
        logIn();
        // Comes after the login on purpose. The steps below run with a valid session, so what they
        // meet is the fault and not the login page.
        fault.set(*party);
        for (int i = 0; i < fault.steps.size(); ++i) {
            const Step& step = fault.steps.at(i);
            const Reply r = send(step.method, step.target, step.body);
            // Names the failing step in the report by its number and target, since all steps share
            // the same check lines.
            const QByteArray where = QByteArray::number(i + 1) + " " + step.target.toLatin1();
            QVERIFY2(r.status == 200, where.constData());
            if (step.empty)
                QVERIFY2(r.body.isEmpty(), where.constData());
            else
                QVERIFY2(!r.body.isEmpty() && r.body.contains(step.contains), where.constData());
            // An empty text is contained in any body, so without this test a step that forbids
            // nothing would fail.
            if (!step.lacks.isEmpty())
                QVERIFY2(!r.body.contains(step.lacks), where.constData());
        }
    }

    // The demo's account on the plain edition: its two campaigns, their ad groups and keywords.
    void demoAccount()
    {
        // Built alone, without server or model, since only its content is looked at.
        SimGoogleAccount account;
        account.fillDemo();
        QStringList names;
        int keywords = 0;
        for (const SimGoogleCampaign& c : account.campaigns) {
            names << c.name;
            for (const SimGoogleAdGroup& g : c.groups)
                keywords += int(g.keywords.size());
            // Strictly below the budget, unlike "Boots" in start(), whose cost equals it.
            QVERIFY(c.totals(u"today"_qs).cost < c.budget);
        }
        QCOMPARE(names, (QStringList{u"Brand Terms"_qs, u"Spring Sale"_qs}));
        QVERIFY(keywords >= 10);
    }
};

// The class with Q_OBJECT is declared in this source file, so its moc output has to be included
// here, after the class.
QUORLEN_TEST_MAIN(tst_GoogleParty)
#include "tst_GoogleParty.moc"
