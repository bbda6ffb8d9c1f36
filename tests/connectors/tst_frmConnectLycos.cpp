/*
 * Runs the Lycos connector against a simulated portal and compares what it sends, reports and
 * stores with what the portal's model holds. Before a test or data row, a fresh bench gets a
 * LycosParty and a model of five keywords; the test then reshapes the model, the party's options
 * or the server's faults, starts an action and waits for its completion. The outcome is read from
 * four places: the requests the server received, the event list, the owner's keywords and the
 * error log. Faults and options must be in place before the run reaches them, and an update posts
 * the pages that an earlier download remembered, so the update tests call getBids first.
 */
#include "ConnectorBench.h"
#include "LycosParty.h"

#include "uucode.h"

#include <QScopeGuard>
#include <QTest>
#include <QUrlQuery>

namespace {

const QString engine = u"Lycos"_qs;
// Lower-case letters matter here: logOutOnlyWhenTheUserChanges_data turns the name to upper case
// to get another spelling of the same user.
const QString user = u"adv-lycos"_qs;
const QString password = u"Lyc0s-secret"_qs;

// The tests count requests and set faults by these paths, so a path that differs from the one the
// simulated portal serves would make a count zero or a fault without effect.
const QString loginPath = u"/lycos/login"_qs;
const QString logoutPath = u"/lycos/cgi-bin/mayaLogin"_qs;
const QString centralPath = u"/lycos/searchservices/central.asp"_qs;
const QString listPath = u"/lycos/adbuyer/listings.asp"_qs;
const QString keywordsPath = u"/lycos/adbuyer/keywords.asp"_qs;
const QString updatePath = u"/lycos/adbuyer/update.asp"_qs;

// The site number is part of the text, so the first keyword of site 1 ("site1 kw 1") and that of
// site 2 ("site2 kw 1") stay two different keywords in the owner's list.
QString keywordText(int site, int i)
{
    return u"site"_qs + QString::number(site) + u" kw "_qs + QString::number(i);
}

// Two fixed decimals give the text form the tests compare with: number 3 becomes "0.23" and number
// 118 becomes "1.38". Comparisons are made on strings, so "0.3" in place of "0.30" would fail.
QString bidOf(int i)
{
    return QString::number(0.20 + 0.01 * i, 'f', 2);
}

} // namespace

// Qt Test runs init and cleanup around each data row, not just around each slot, so no row sees
// another's model, faults or clock. A slot named like a test plus "_data" supplies that test's
// rows, and the types in QFETCH must match the column types exactly.
class tst_frmConnectLycos : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;
    // Set anew by init along with the bench. It is not deleted here, and a pointer kept from an
    // earlier test must not be used.
    LycosParty* party = nullptr;

    // Looks the model up in the current bench at each call, so it cannot point into the bench of a
    // test that has ended.
    SimEngineModel& model() { return bench->engines.model(engine); }

    // The keywords of the web sites, numbered in model order (bid 0.20 + 0.01 × number).
    void fillModel(const QList<int>& perSite)
    {
        // Old rows are dropped first, so a test can call this again after init's five keywords. An
        // empty list leaves a model without web sites.
        SimEngineModel& m = model();
        m.rows.clear();
        for (qsizetype s = 0; s < perSite.size(); ++s) {
            for (int i = 1; i <= perSite.at(s); ++i) {
                // Taken from the row count before the row is added, so numbering runs on across
                // web sites. With {115, 3} the first keyword of site 2 is number 116 with bid
                // 1.36, and its third is 118 with bid 1.38.
                const int number = int(m.rows.size()) + 1;
                // The web site is kept as its number from 1, the same number that the page queries
                // carry as "site=1" and "site=2".
                m.addKeyword(keywordText(int(s) + 1, i), bidOf(number)).webSite = QString::number(s + 1);
            }
        }
    }

    // A download that ended at a web site's keyword pages: one completion, 200106 with the web
    // site, and the owner's keywords as they were.
    void checkSiteNotRead(const QStringList& before)
    {
        // A failure must be reported once. A second completion, for instance for a later web site,
        // would show here before the text is compared.
        QCOMPARE(bench->completions().size(), 1);
        QVERIFY2(bench->completions().constFirst().startsWith(
                     u"GetBidsCompleted|200106|Unable to retrieve keyword bids from "_qs),
                 qPrintable(bench->completions().constFirst()));
        // Pages read before the failing one must leave no trace, so the list is compared with the
        // snapshot the caller took before the run.
        QCOMPARE(bench->snapshot(), before);
    }

    // From now on, the fault is set on the path when a request the test names arrives (before it
    // is answered).
    void faultWhen(std::function<bool(const SimRequest&)> when, const QString& path, const SimFault& fault)
    {
        // The bench is the context object, so the connection ends with the bench. The condition,
        // path and fault are captured by value because the caller's temporaries are gone when a
        // request arrives.
        connect(&bench->server, &SimServer::requestReceived, bench.get(),
                [this, when, path, fault](const SimRequest& r) {
                    if (when(r))
                        bench->server.setFault(path, fault);
                });
    }

    // The queries of the GET requests on the path since the requests seen.
    QStringList requestsSince(const QString& path) const
    {
        // Gives the queries in order of arrival, so a comparison with an expected list checks the
        // order of the walk as well as its pages. Only requests after the bench's mark count,
        // which leaves out those of an earlier download.
        QStringList queries;
        for (const SimRequest& r : bench->requestsSince(path, u"GET"_qs))
            queries << r.query;
        return queries;
    }

    QList<QByteArray> postsSince() const
    {
        // Bodies are kept in order of arrival, so index p belongs to the p-th page posted.
        QList<QByteArray> bodies;
        for (const SimRequest& r : bench->requestsSince(updatePath, u"POST"_qs))
            bodies << r.body;
        return bodies;
    }

    QString pageURL(const QString& query) const { return bench->server.url(keywordsPath + u"?"_qs + query); }

private slots:
    void init()
    {
        // The order counts: the party and its model must exist before the bench starts and the
        // connector is created. If a check fails here, Qt Test skips the test body and goes on to
        // cleanup.
        bench = std::make_unique<ConnectorBench>();
        party = bench->installParty<LycosParty>(engine, user, password, u"125.40"_qs);
        // Tests that do not fill the model themselves, such as loginPaths, rely on these five
        // keywords on one web site.
        fillModel({5});
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
    }

    void cleanup()
    {
        // Runs after failed tests too. The strings handed over are the user name as it is and as
        // uucode writes it, and the encoded password; as the message tells, finding one of them in
        // Error.log is the failure.
        ConnectorBench::close(bench, {user.toUtf8(), uucode::Encode(user).toUtf8(), uucode::Encode(password).toUtf8()},
                              "Error.log holds the login");
    }

    void getBidsReadsEveryWebSiteAndPage()
    {
        // Ten keywords a page makes the walk long: 115 keywords give 12 pages for site 1, and 3
        // give one page for site 2.
        bench->setEngineKey(u"DisplayMaxNum"_qs, u"10"_qs);
        fillModel({115, 3});
        // This keyword is also in the model, with bid 0.23. The download must update the owner's
        // entry instead of adding a second one, which the total of 118 and the new CurBid below
        // confirm.
        bench->addKeyword(keywordText(1, 3), u"0.10"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        QCOMPARE(bench->requestsTo(logoutPath), 1);
        QCOMPARE(model().logins(), 1);
        QVERIFY(bench->events.contains(u"State|Retrieving keyword bids from your account ...|NotChange|+2"_qs));
        QVERIFY(bench->events.contains(
            u"State|Retrieving keyword bids from your account (2 of 2 listings) ...|NotChange|NotChange"_qs));
        // The factor is the web site's page count: "*12" for the 115 keywords of site 1, "*1" for
        // the 3 of site 2.
        QVERIFY(bench->events.contains(u"State|Retrieving keyword bid data from your account ...|NotChange|*12"_qs));
        QVERIFY(bench->events.contains(u"State|Retrieving keyword bid data from your account ...|NotChange|*1"_qs));

        // "Page 1 of 12 (": pages 11 and 12 from the tenth link; page 1 is the page on display.
        QStringList expected{u"site=1"_qs, u"site=1&size=10"_qs};
        // Each page is expected once and in rising order. The page-size request already shows page
        // 1, so the loop starts at 2.
        for (int i = 2; i <= 12; ++i)
            expected << u"site=1&size=10&page="_qs + QString::number(i);
        expected << u"site=2"_qs << u"site=2&size=10"_qs;
        QCOMPARE(requestsSince(keywordsPath), expected);

        // 115 + 3 keywords. The one added by hand is among them, so 119 would mean a duplicate.
        QCOMPARE(bench->snapshot().size(), 118);
        const auto k3 = bench->keyword(keywordText(1, 3));
        QCOMPARE(k3->CurBid(), u"0.23"_qs);
        QCOMPARE(k3->NewBid(), u"0.23"_qs);
        QCOMPARE(k3->CurPos(), u"3"_qs);
        QCOMPARE(QStringList({k3->FirstBid(), k3->SecondBid(), k3->ThirdBid(), k3->FourthBid(), k3->FifthBid()}),
                 QStringList({u"0.48"_qs, u"0.43"_qs, u"0.38"_qs, u"0.33"_qs, u"0.28"_qs}));
        // At position 3 the next lower place is the fourth, so NextBid equals FourthBid, 0.33.
        QCOMPARE(k3->NextBid(), u"0.33"_qs);
        QCOMPARE(bench->keyword(keywordText(1, 1))->NextBid(), u"0.41"_qs);
        QCOMPARE(bench->keyword(keywordText(1, 115))->CurPos(), u"10"_qs);
        QCOMPARE(bench->keyword(keywordText(2, 3))->CurBid(), u"1.38"_qs);
    }

    void keywordPageLinks_data()
    {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("keywords");
        QTest::addColumn<int>("startPage");
        QTest::addColumn<QStringList>("fetched");
        QTest::addColumn<QString>("multiplier");
        QTest::newRow("[10][25][50] with 50: the third link")
            << QList<int>{10, 25, 50} << 5 << 1 << QStringList{u"site=1"_qs, u"site=1&size=50"_qs} << u"*1"_qs;
        // When no link offers the wanted page size, the connector has nothing to follow and reads
        // the page it already has, so one request is enough.
        QTest::newRow("no [50] link: the page on display")
            << QList<int>{10, 25} << 5 << 1 << QStringList{u"site=1"_qs} << u"*1"_qs;
        // 25 keywords at 10 a page make three pages, and the portal opens on page 2. Page 1 is
        // fetched first, then the opening address again for page 2, then page 3, so the pages are
        // read in their own order. The factor "*3" counts the displayed page with the two linked
        // ones.
        QTest::newRow("links 1 and 3 with 2 displayed")
            << QList<int>{10} << 25 << 2
            << QStringList{u"site=1"_qs, u"site=1&size=10&page=1"_qs, u"site=1"_qs, u"site=1&size=10&page=3"_qs}
            << u"*3"_qs;
    }

    void keywordPageLinks()
    {
        QFETCH(QList<int>, sizes);
        QFETCH(int, keywords);
        QFETCH(int, startPage);
        QFETCH(QStringList, fetched);
        QFETCH(QString, multiplier);
        // The model and the options shape the pages as they are served, so they must be set before
        // the run starts.
        fillModel({keywords});
        party->options.pageSizes = sizes;
        party->options.startPage = startPage;
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(requestsSince(keywordsPath), fetched);
        QVERIFY(bench->events.contains(u"State|Retrieving keyword bid data from your account ...|NotChange|"_qs +
                                       multiplier));
        QCOMPARE(bench->snapshot().size(), keywords);
    }

    void webSiteListPages()
    {
        fillModel({2, 2, 2});
        // One web site on a list page turns three web sites into three list pages. The first is
        // reached without a page number, the others with "page=2" and "page=3".
        party->options.sitesPerListPage = 1;
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QVERIFY(bench->events.contains(u"State|Get number of listings from your account ...|NotChange|+9"_qs));
        QVERIFY(bench->events.contains(
            u"State|Get number of listings from your account(3 of 3 pages) ...|NotChange|NotChange"_qs));
        QCOMPARE(requestsSince(listPath),
                 QStringList({u"account=100"_qs, u"account=100&page=2"_qs, u"account=100&page=3"_qs}));
        // Two keywords from each of three web sites: a list page left out would show here as four
        // or two.
        QCOMPARE(bench->snapshot().size(), 6);
    }

    void loginPaths_data()
    {
        QTest::addColumn<QString>("accountID");
        QTest::addColumn<bool>("otherFirst");
        QTest::addColumn<bool>("notice");
        QTest::newRow("first ADBUYER block") << QString() << false << false;
        QTest::newRow("account by its number") << u"100"_qs << true << false;
        // The whole number picks the account: 900 is not the 9001 listed before it.
        QTest::newRow("a number that begins another's") << u"900"_qs << true << false;
        QTest::newRow("JavaScript notice: the central page") << QString() << false << true;
    }

    void loginPaths()
    {
        QFETCH(QString, accountID);
        QFETCH(bool, otherFirst);
        QFETCH(bool, notice);
        // The account number goes to both sides: to the connector, which looks for it in the
        // portal's list, and to the model, which decides the number the portal shows. The changed
        // account takes effect through setAccount, so that must come before the run.
        bench->account.setAccountID(accountID);
        bench->connector->setAccount(bench->account);
        model().accountId = accountID;
        party->options.otherAccountFirst = otherFirst;
        party->options.javaScriptNotice = notice;
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // The central page is a detour taken just for the notice; without the notice, a request to
        // it is a failure.
        QCOMPARE(bench->requestsTo(centralPath), notice ? 1 : 0);
        QCOMPARE(bench->snapshot().size(), 5);
    }

    // A page link that leads to a page already read (the third page's link has the second's
    // address) fails the download: that page's keywords would be read twice.
    void aPageLinkToAPageAlreadyReadFailsTheDownload()
    {
        bench->setEngineKey(u"DisplayMaxNum"_qs, u"10"_qs);
        // At 10 a page, 25 keywords make three pages, the fewest for which the third page's link
        // can lead back to the second.
        fillModel({25});
        party->options.pageLinkLeadsBack = 3;
        bench->addKeyword(keywordText(1, 1), u"0.10"_qs);
        const QStringList before = bench->snapshot();
        bench->runToEnd(u"GetBids"_qs);
        checkSiteNotRead(before);
        QVERIFY(bench->env.errorLog().contains(
            "frmConnectLycos_GetWebSiteKeywordBid error: A page links back to a page already read."));
    }

    // The page-size link is followed only on the engine's own site (scheme, host and port): one
    // that leads elsewhere fails the download, and the log names where it led. "%1" stands for the
    // engine's port, "%2" for another site's on the same host.
    void aPageSizeLinkOffTheSiteFailsTheDownload_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("where");
        QTest::newRow("another host") << u"http://localhost:%1/lycos/adbuyer/"_qs << u"http://localhost"_qs;
        QTest::newRow("another port of its host")
            << u"http://127.0.0.1:%2/lycos/adbuyer/"_qs << u"http://127.0.0.1:%2"_qs;
        QTest::newRow("no host") << u"http:\\\\elsewhere\\x\\"_qs << u"http:\\\\elsewhere\\x\\keywords.asp"_qs;
    }

    void aPageSizeLinkOffTheSiteFailsTheDownload()
    {
        QFETCH(QString, base);
        QFETCH(QString, where);
        // A second server on its own port, so that a link followed to "%2" would be recorded there
        // instead of failing unseen.
        SimServer other;
        QVERIFY2(other.listen(), qPrintable(other.errorString()));
        const auto ports = [&](const QString& text) {
            return QString(text)
                .replace(u"%1"_qs, QString::number(bench->server.port()))
                .replace(u"%2"_qs, QString::number(other.port()));
        };
        party->options.pageSizeLinkBase = ports(base);
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);
        const QStringList before = bench->snapshot();
        bench->runToEnd(u"GetBids"_qs);
        // The failure names the address the web site was opened with, not the link that was
        // refused.
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|200106|Unable to retrieve keyword bids from "_qs +
                                                   bench->server.url(keywordsPath) + u"?site=1"_qs});
        QCOMPARE(bench->snapshot(), before);
        // One request in all: the page size was not asked for, and the reading did not go on with
        // the page on display either.
        QCOMPARE(requestsSince(keywordsPath), QStringList{u"site=1"_qs});
        QVERIFY(other.requests().isEmpty());
        for (const SimRequest& r : bench->server.requests())
            QVERIFY2(!r.header(u"Host"_qs).startsWith(u"localhost"_qs), qPrintable(r.target));
        const QByteArray line = "frmConnectLycos_GetWebSiteKeywordBid error: The page links to " +
                                ports(where).toLatin1() + ", which is not the engine's site; the link is not followed.";
        QVERIFY2(bench->env.errorLog().contains(line), bench->env.errorLog().constData());
    }

    // The web-site list is read within the bound of every page walk, and a list page that shows
    // the web sites of a page read before fails the download: those web sites would be read twice.
    void theWebSiteListIsReadWithinItsBound_data()
    {
        QTest::addColumn<int>("statedPages");
        QTest::addColumn<bool>("firstPageOnly");
        QTest::addColumn<int>("listRequests");
        QTest::addColumn<QByteArray>("logged");
        // The stated count alone is enough to fail: after one list request the connector knows
        // that 32767 is beyond 5000, and it asks for no further page.
        QTest::newRow("more pages than the bound")
            << 32767 << false << 1
            << QByteArray("frmConnectLycos_GetBids error: The pages go on beyond 5000 pages in this run; the list "
                          "read is not whole.");
        // The second request is the one that brings the first page's web sites again, so the
        // repeat is found after two requests, not three.
        QTest::newRow("every page the first")
            << 0 << true << 2 << QByteArray("frmConnectLycos_GetBids error: A page repeats a page already read.");
    }

    void theWebSiteListIsReadWithinItsBound()
    {
        QFETCH(int, statedPages);
        QFETCH(bool, firstPageOnly);
        QFETCH(int, listRequests);
        QFETCH(QByteArray, logged);
        fillModel({2, 2, 2});
        party->options.sitesPerListPage = 1;
        party->options.statedListPages = statedPages;
        party->options.firstListPageOnly = firstPageOnly;
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);
        const QStringList before = bench->snapshot();
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|200104|Unable get into Account Manager"_qs});
        QCOMPARE(requestsSince(listPath).size(), listRequests);
        // The list must be whole before keywords are read, so a failed list walk leads to no
        // keyword request at all.
        QVERIFY(requestsSince(keywordsPath).isEmpty());
        QCOMPARE(bench->snapshot(), before);
        QVERIFY2(bench->env.errorLog().contains(logged), bench->env.errorLog().constData());
    }

    // One bound holds for the pages of a whole run, over all its web sites: three web sites whose
    // listings state 2,000 pages each fail the download once the run has followed 5,000 pages, and
    // the log says so; an unattended run does not go on for ever.
    void theRunsPagesHaveOneBound()
    {
        fillModel({1, 1, 1});
        // Each web site stays below the bound with 2,000 pages, and two together reach 4,000. It
        // is the third, on the way to 6,000, that crosses 5,000, so a count begun afresh for each
        // web site would never stop this run.
        party->options.statedKeywordPages = 2000;
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);
        const QStringList before = bench->snapshot();
        // Five thousand pages: more time than a short run needs on a slow or sanitized build.
        bench->runToEnd(u"GetBids"_qs, 180000);
        checkSiteNotRead(before);
        // The margin over 5,000 leaves room for the few requests that open the web sites and are
        // not page links.
        QVERIFY(requestsSince(keywordsPath).size() < 5010);
        QVERIFY2(bench->env.errorLog().contains("frmConnectLycos_GetWebSiteKeywordBid error: The pages go on beyond "
                                                "5000 pages in this run; the list read is not whole."),
                 bench->env.errorLog().right(2000).constData());
    }

    void logOutOnlyWhenTheUserChanges_data()
    {
        QTest::addColumn<QString>("secondUser");
        QTest::addColumn<int>("logouts");
        QTest::addColumn<QString>("completion");
        // A first download sends one logout, as getBidsReadsEveryWebSiteAndPage checks. A total of
        // 1 after two runs therefore means that the second sent none, and 2 that the change of
        // user caused another.
        QTest::newRow("same user") << user << 1 << u"GetBidsCompleted|0|"_qs;
        QTest::newRow("same user, other case") << user.toUpper() << 1 << u"GetBidsCompleted|0|"_qs;
        QTest::newRow("another user") << u"someone-else"_qs << 2
                                      << u"GetBidsCompleted|200103|Unable log in to your account"_qs;
    }

    void logOutOnlyWhenTheUserChanges()
    {
        QFETCH(QString, secondUser);
        QFETCH(int, logouts);
        QFETCH(QString, completion);
        // This run leaves the portal logged in as the first user, which is the state that the
        // second run has to keep or give up.
        bench->getBids();
        bench->account.setUserName(secondUser);
        bench->connector->setAccount(bench->account);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->requestsTo(logoutPath), logouts);
        // A portal that still knows the user is entered without a second login.
        QCOMPARE(model().logins(), 1);
    }

    void getBidsFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QString>("state");
        QTest::newRow("login refused") << u"refuse"_qs << u"GetBidsCompleted|200103|Unable log in to your account"_qs
                                       << QString();
        QTest::newRow("login page empty")
            << u"empty login page"_qs << u"GetBidsCompleted|200102|Unable to get login page"_qs << QString();
        QTest::newRow("login page unreachable")
            << u"drop login page"_qs << u"GetBidsCompleted|200102|Unable to get login page"_qs << QString();
        QTest::newRow("account not in the list")
            << u"account 777"_qs << u"GetBidsCompleted|200103|Unable to access manage account page"_qs << QString();
        QTest::newRow("first block another advertiser's")
            << u"other first"_qs << u"GetBidsCompleted|200200|Get Bid failed"_qs
            << u"State|The InSite AdBuyer Registration System is currently unavailable. Please try again "
               "later.|NotChange|NotChange"_qs;
        QTest::newRow("manage-bids page unreachable")
            << u"drop list"_qs << u"GetBidsCompleted|200104|Unable get into Account Manager"_qs << QString();
        QTest::newRow("second web-site list page unreachable")
            << u"drop list page 2"_qs << u"GetBidsCompleted|200104|Unable get into Account Manager"_qs << QString();
        QTest::newRow("no web-site table")
            << u"no table"_qs << u"GetBidsCompleted|200200|Get Bid failed"_qs << QString();
        QTest::newRow("web site unreachable")
            << u"drop site 2"_qs << u"GetBidsCompleted|200105|Unable connect into %1?site=2"_qs << QString();
        QTest::newRow("unreadable keyword page")
            << u"fail page 2"_qs << u"GetBidsCompleted|200106|Unable to retrieve keyword bids from %1?site=1"_qs
            << QString();
        QTest::newRow("tenth page link without its number")
            << u"link suffix"_qs << u"GetBidsCompleted|200106|Unable to retrieve keyword bids from %1?site=1"_qs
            << QString();
        // The largest signed 16-bit number is 32767, so 40000 does not fit. The run ends with the
        // general connect error 20400, not with one of the codes for a step of the walk.
        QTest::newRow("page size beyond 16 bits")
            << u"size 40000"_qs << u"GetBidsCompleted|20400|Error occured while initialize connect."_qs << QString();
    }

    void getBidsFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, completion);
        QFETCH(QString, state);
        // Two web sites, the first with 25 keywords, so that faults on a second page or a second
        // web site strike after others were read well.
        fillModel({25, 2});
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);
        if (setup == u"refuse"_qs)
            model().faults.refuseLogin = true;
        if (setup == u"empty login page"_qs)
            bench->server.setFault(loginPath, SimFault::page(200, QByteArray()));
        if (setup == u"drop login page"_qs)
            bench->server.setFault(loginPath, SimFault::closeWithoutAnswer());
        if (setup == u"account 777"_qs) {
            bench->account.setAccountID(u"777"_qs);
            bench->connector->setAccount(bench->account);
        }
        if (setup == u"other first"_qs)
            party->options.otherAccountFirst = true;
        if (setup == u"drop list"_qs)
            bench->server.setFault(listPath, SimFault::closeWithoutAnswer());
        if (setup == u"drop list page 2"_qs) {
            party->options.sitesPerListPage = 1;
            // The fault is set when the request for page 2 arrives, so page 1 of the same path is
            // still answered. Setting it before the run would fail the first page instead.
            faultWhen([](const SimRequest& r) { return r.query.endsWith(u"page=2"_qs); }, listPath,
                      SimFault::closeWithoutAnswer());
        }
        if (setup == u"no table"_qs)
            bench->server.setFault(listPath, SimFault::page(200, "<html><body>No web sites yet.</body></html>"));
        if (setup == u"drop site 2"_qs)
            faultWhen([](const SimRequest& r) { return r.query == u"site=2"_qs; }, keywordsPath,
                      SimFault::closeWithoutAnswer());
        // Page 2 exists only with the smaller page size: 25 keywords at 10 a page make three
        // pages.
        if (setup == u"fail page 2"_qs) {
            bench->setEngineKey(u"DisplayMaxNum"_qs, u"10"_qs);
            model().faults.failPage = 2;
        }
        // More than ten pages are needed, since the addresses of pages 11 and 12 are made from the
        // tenth link. With the suffix, that link no longer ends in its page number, so they cannot
        // be made.
        if (setup == u"link suffix"_qs) {
            fillModel({115});
            bench->setEngineKey(u"DisplayMaxNum"_qs, u"10"_qs);
            party->options.pageLinkSuffix = u"&sort=kw"_qs;
        }
        if (setup == u"size 40000"_qs)
            bench->setEngineKey(u"DisplayMaxNum"_qs, u"40000"_qs);

        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion.replace(u"%1"_qs, bench->server.url(keywordsPath))});
        if (!state.isEmpty())
            QVERIFY(bench->events.contains(state));
        // A failed download removes and adds nothing.
        QCOMPARE(bench->snapshot().size(), 1);
        QCOMPARE(bench->keyword(u"kept keyword"_qs)->CurBid(), u"0.40"_qs);
    }

    void updatePostsEveryPageWithItsOwnRows()
    {
        bench->setEngineKey(u"DisplayMaxNum"_qs, u"10"_qs);
        fillModel({25, 3});
        party->options.textlessKeywords = {keywordText(1, 4)}; // a row without keyword text on page 1
        bench->getBids();
        // A check that fails inside a helper returns from the helper alone, so the test has to
        // stop itself before it uses keywords that were not downloaded.
        if (QTest::currentTestFailed())
            return;
        // 25 + 3 rows less the one without text. That row's number, 4, is also missing from the
        // fields expected for page 1 below.
        QCOMPARE(bench->snapshot().size(), 27);
        bench->keyword(keywordText(1, 2))->setNewBid(u"0.55"_qs);
        bench->keyword(keywordText(1, 12))->setNewBid(u"0.90"_qs);
        // The portal refuses this one change, while the update as a whole still completes with
        // code 0. The refusal can be seen only in the bid that is read back.
        model().faults.refuseBid(keywordText(1, 12));
        bench->keyword(keywordText(2, 1))->setNewBid(u"0.65"_qs);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(model().logins(), 1); // the login is still fresh: no walk first

        // Each page: fetched, posted to its own form action with its own rows, its five add-keyword
        // rows, the first hidden field of the walk and its own trailing hidden field; then read back.
        const QList<QPair<QString, QList<int>>> pages{
            {u"site=1&size=10"_qs, {1, 2, 3, 5, 6, 7, 8, 9, 10}},
            {u"site=1&size=10&page=2"_qs, {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
            {u"site=1&size=10&page=3"_qs, {21, 22, 23, 24, 25}},
            {u"site=2&size=10"_qs, {26, 27, 28}}};
        QStringList fetched;
        for (const auto& page : pages)
            fetched << page.first;
        // The full list twice over: first each page is fetched for its post, then all four are
        // fetched again. The remembered addresses are the page-size links, so "site=1" alone is
        // not among them.
        QCOMPARE(requestsSince(keywordsPath), fetched + fetched);
        const QList<QByteArray> posts = postsSince();
        QCOMPARE(posts.size(), pages.size());
        for (qsizetype p = 0; p < pages.size(); ++p) {
            QStringList expected;
            for (int n : pages.at(p).second) {
                const QString id = QString::number(n);
                // Field names carry the row's number in the model, so a row posted with the wrong
                // page would show up as a wrong name. Their order within a row is part of the
                // check.
                expected << u"kwid_"_qs + id << u"oldbid_"_qs + id << u"bid_"_qs + id << u"max_"_qs + id;
            }
            for (int i = 1; i <= 5; ++i)
                expected << u"newkw_"_qs + QString::number(i) << u"newbid_"_qs + QString::number(i);
            expected << u"session_site"_qs << u"TermCount"_qs;
            QStringList names;
            const QList<QPair<QString, QString>> items = QUrlQuery(QString::fromLatin1(posts.at(p))).queryItems();
            for (const auto& item : items)
                names << item.first;
            QCOMPARE(names, expected);
            const QUrlQuery body(QString::fromLatin1(posts.at(p)));
            // Site 2's page also posts "1" here, because the value comes from the first page of
            // the whole walk and not from the page's own web site.
            QCOMPARE(body.queryItemValue(u"session_site"_qs), u"1"_qs);
            // TermCount is the page's own: 10, 10, 5 and 3. Page 1 keeps 10 although nine of its
            // rows are posted, since the row without text still counts.
            QCOMPARE(body.queryItemValue(u"TermCount"_qs), p == 3 ? u"3"_qs : p == 2 ? u"5"_qs : u"10"_qs);
        }
        QCOMPARE(QUrlQuery(QString::fromLatin1(posts.at(0))).queryItemValue(u"bid_2"_qs), u"0.55"_qs);
        // A keyword whose bid was not changed is posted all the same, with its current bid of 0.20
        // + 0.03.
        QCOMPARE(QUrlQuery(QString::fromLatin1(posts.at(0))).queryItemValue(u"bid_3"_qs), u"0.23"_qs);
        QCOMPARE(QUrlQuery(QString::fromLatin1(posts.at(1))).queryItemValue(u"bid_12"_qs), u"0.90"_qs);

        QCOMPARE(model().row(keywordText(1, 2))->bid, u"0.55"_qs);
        QCOMPARE(model().row(keywordText(2, 1))->bid, u"0.65"_qs);
        // The read-back: a refused change shows the old bid again.
        QCOMPARE(bench->keyword(keywordText(1, 2))->CurBid(), u"0.55"_qs);
        // Number 12 had 0.20 + 0.12 = 0.32. NewBid goes back to it as well, so the refused 0.90
        // does not stay behind as a pending change.
        QCOMPARE(bench->keyword(keywordText(1, 12))->CurBid(), u"0.32"_qs);
        QCOMPARE(bench->keyword(keywordText(1, 12))->NewBid(), u"0.32"_qs);
        QCOMPARE(bench->keyword(keywordText(2, 1))->NewBid(), u"0.65"_qs);
    }

    void anEmptyPageListUpdatesWithoutARequest()
    {
        fillModel({});
        bench->getBids();
        if (QTest::currentTestFailed())
            return;
        // A changed bid on a keyword that no remembered page holds: there is no form to post it
        // with, and the update completes without an error.
        bench->addKeyword(u"local only"_qs, u"0.40"_qs, u"0.50"_qs);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // The mark and the total are equal when no request at all has arrived since, on whatever
        // path.
        QCOMPARE(bench->server.requests().size(), bench->seen);
    }

    void updateFaults_data()
    {
        QTest::addColumn<int>("afterPosts");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        // 25 keywords at 10 a page make three pages, so one post lies in the middle of the update
        // and three posts are its end. The faults after the third post therefore strike the
        // read-back.
        QTest::newRow("second page's GET fails: no read-back")
            << 1 << u"close"_qs << u"UpdateBidsCompleted|200204|Unable go to web page: %1?site=1&size=10&page=2"_qs;
        QTest::newRow("read-back GET fails")
            << 3 << u"close"_qs << u"UpdateBidsCompleted|200202|Unable to get page %1?site=1&size=10"_qs;
        QTest::newRow("read-back page unreadable")
            << 3 << u"unreadable"_qs
            << u"UpdateBidsCompleted|200203|Unable to retrieve new bid from %1?site=1&size=10"_qs;
        QTest::newRow("Disconnect during the read-back")
            << 3 << u"hang"_qs << u"UpdateBidsCompleted|200201|Connection Cancelled"_qs;
    }

    void updateFaults()
    {
        QFETCH(int, afterPosts);
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        bench->setEngineKey(u"DisplayMaxNum"_qs, u"10"_qs);
        fillModel({25});
        bench->getBids();
        if (QTest::currentTestFailed())
            return;
        bench->keyword(keywordText(1, 2))->setNewBid(u"0.55"_qs);
        int posts = 0;
        const QMetaObject::Connection watch =
            connect(&bench->server, &SimServer::requestReceived, bench.get(), [&](const SimRequest& r) {
                // Counts the posts and acts on exactly one of them. The fault is set on the
                // keyword pages, so the post that triggers it is still answered and the next GET
                // is the one to suffer.
                if (r.path != updatePath || ++posts != afterPosts)
                    return;
                if (fault == u"close"_qs)
                    bench->server.setFault(keywordsPath, SimFault::closeWithoutAnswer());
                if (fault == u"hang"_qs)
                    bench->server.setFault(keywordsPath, SimFault::hang());
                if (fault == u"unreadable"_qs)
                    model().faults.failPage = 1;
            });
        // The slot holds references to this function's locals, while the bench outlives the
        // function. The guard ends the connection on each way out, including the early returns of
        // failed checks.
        const auto unwatch = qScopeGuard([watch] { disconnect(watch); });
        bench->run(u"Update"_qs);
        if (fault == u"hang"_qs) {
            // Three GETs came before the posts and the fourth is the first of the read-back.
            // Waiting for it makes sure that Disconnect meets a request in progress.
            QTRY_COMPARE(requestsSince(keywordsPath).size(), 4);
            bench->connector->Disconnect();
        }
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion.replace(u"%1"_qs, bench->server.url(keywordsPath))});
        QCOMPARE(posts, afterPosts);
        // Keyword 2 is on page 1, whose post is answered in each row, so the portal holds the new
        // bid even where the update reports a failure.
        QCOMPARE(model().row(keywordText(1, 2))->bid, u"0.55"_qs);
    }

    void cancelledRuns_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("laterMinutes");
        QTest::addColumn<QString>("hangPath");
        QTest::addColumn<QString>("completion");
        QTest::newRow("get bids") << u"GetBids"_qs << 0 << keywordsPath
                                  << u"GetBidsCompleted|200101|Connection Cancelled"_qs;
        // After 13 minutes the login is no longer fresh, so the update walks the web sites first.
        // A cancel in that walk gives the code of the walk, 200101, while one during the posts
        // gives 200201.
        QTest::newRow("walk before an update")
            << u"Update"_qs << 13 << keywordsPath << u"UpdateBidsCompleted|200101|Connection Cancelled"_qs;
        QTest::newRow("page post") << u"Update"_qs << 0 << updatePath
                                   << u"UpdateBidsCompleted|200201|Connection Cancelled"_qs;
    }

    void cancelledRuns()
    {
        QFETCH(QString, action);
        QFETCH(int, laterMinutes);
        QFETCH(QString, hangPath);
        QFETCH(QString, completion);
        if (action == u"Update"_qs)
            bench->getBids();
        if (QTest::currentTestFailed())
            return;
        bench->env.clock.advance(laterMinutes * 60000);
        // Update rows have already used the path in the first download, so the test waits for one
        // request more than before instead of a fixed number.
        const int before = bench->requestsTo(hangPath);
        bench->server.setFault(hangPath, SimFault::hang());
        bench->run(action);
        QTRY_COMPARE(bench->requestsTo(hangPath), before + 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
    }

    void loginReuse_data()
    {
        QTest::addColumn<int>("laterMinutes");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("12 minutes: posts at once") << 12 << true;
        QTest::newRow("13 minutes: walks the web sites first") << 13 << false;
    }

    void loginReuse()
    {
        QFETCH(int, laterMinutes);
        QFETCH(bool, fresh);
        // One second before a full hour, so that the time since the login runs across a change of
        // hour.
        bench->env.clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 59, 59)));
        bench->getBids();
        bench->keyword(keywordText(1, 1))->setNewBid(u"0.55"_qs);
        // One second short of the named minutes. From 9:59:59 this leads to 10:11:58 for 12 and to
        // 10:12:58 for 13, so the second login counts as old although 13 full minutes have not
        // passed.
        bench->env.clock.advance(laterMinutes * 60000 - 1000);
        // The action is written in lower case here and must start the same update as "Update" does
        // elsewhere.
        bench->run(u"update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(bench->events.contains(u"State|Update Bids in Lycos-Connecting... |0|20"_qs), !fresh);
        QCOMPARE(bench->env.errorLog().contains("Update directly without login..."), fresh);
        // Tells the two ways apart by traffic: a fresh login posts without asking for the login
        // page, an old one asks for it once.
        QCOMPARE(requestsSince(loginPath).size(), fresh ? 0 : 1);
        QCOMPARE(model().row(keywordText(1, 1))->bid, u"0.55"_qs);
        QCOMPARE(bench->keyword(keywordText(1, 1))->CurBid(), u"0.55"_qs);
    }
};

// Supplies main with the application object whose event loop the waits need. The class is declared
// in a .cpp file, so the moc output has to be included after it, or its meta-object would be
// missing at link time.
QTEST_MAIN(tst_frmConnectLycos)
#include "tst_frmConnectLycos.moc"
