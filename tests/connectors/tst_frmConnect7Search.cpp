/*
 * Runs the 7Search connector against a simulated engine on a local server and checks what comes
 * out: completion events, the owner's keyword list, the requests made and Error.log. Before each
 * test row, init builds a new bench with seven keywords in its model, starts it and creates the
 * connector. A test then shapes the engine through the model's rows and faults, the party's
 * options or a fault on a server path, and only after that starts GetBids or Update by name.
 * Update tests mostly download first, because an update builds on the rows and the login a
 * download leaves.
 */
#include "ConnectorBench.h"
#include "SevenSearchParty.h"
#include "TlsTestServer.h"

#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTest>
#include <QUrlQuery>

namespace {

const QString engine = u"7Search"_qs;
// Both are looked for as plain bytes in request bodies, and the user name in Error.log too. They
// hold only letters, digits and hyphens, which form encoding leaves as they are, so a plain search
// finds them; a character such as "&" would be escaped and missed.
const QString user = u"adv-7s"_qs;
const QString password = u"S3v3n-secret"_qs;

const QString loginPath = u"/7search/login"_qs;
// Kept apart from the login page's path so that a fault can hit the page or the post alone, and
// the posts can be counted without the page's own requests.
const QString loginPostPath = u"/7search/login.asp"_qs;
const QString listPath = u"/7search/AdvertiserAllKeywords.asp"_qs;
const QString updatePath = u"/7search/AdvertiserKeywords_updatebids.asp"_qs;

// The page number follows directly, without a space: the state for the first page reads
// "...Page1".
const QString walkText = u"Retrieving keyword bid data from your account ...Page"_qs;

// keyword|CurBid|NewBid|CurPos|FirstBid|source of each keyword, in the collection's order.
QStringList snapshot(const KeywordCollection& keywords)
{
    QStringList rows;
    // The collection counts from 1, so the loop includes Count() itself.
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        // Empty values keep their place between the bars: a keyword with bid 0.35 and neither
        // position nor first-position bid gives "wool socks|0.35|0.35|||2". In these tests a
        // keyword found on the engine ends with source 2, and one only the owner has with 3.
        rows << QStringList{k.Keyword(), k.CurBid(), k.NewBid(), k.CurPos(), k.FirstBid(), QString::number(k.source())}
                    .join(u'|');
    }
    return rows;
}

} // namespace

class tst_frmConnect7Search : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;
    // Null until init sets it from installParty. A test changes its options before the run that is
    // to meet them.
    SevenSearchParty* party = nullptr;

    // By reference, so a changed row, password or fault is a change to the simulated engine
    // itself. Needs the bench, which init makes first.
    SimEngineModel& model() { return bench->engines.model(engine); }

    // Seven keywords over three pages of three rows (each page after the first repeats the row the
    // page before ended with), or eight over four when `rows` is 8.
    void fillModel(int rows = 7)
    {
        SimEngineModel& m = model();
        // init has already filled in seven rows; without this, a test that asks for eight would
        // end up with fifteen.
        m.rows.clear();
        // With the repeated row, seven rows make the pages 1-3, 3-5 and 5-7; an eighth adds a
        // fourth page with rows 7 and 8, of which only row 8 is new.
        m.pageSize = 3;
        // Eight names are all there are, so `rows` must not go above 8: at() does not allow an
        // index past the end.
        const QStringList keywords{u"red shoes"_qs, u"blue shoes"_qs, u"green hat"_qs,   u"wool socks"_qs,
                                   u"rain coat"_qs, u"sun hat"_qs,    u"trail boots"_qs, u"beach towel"_qs};
        // Bids rise by five cents from 0.20, so a row's bid tells its index: "green hat", index 2,
        // has 0.30 and "trail boots", index 6, has 0.50. The address ends in the same index.
        for (int i = 0; i < rows; ++i)
            m.addKeyword(keywords.at(i), QString::number(0.20 + 0.05 * i, 'f', 2),
                         u"http://www.mysite.example/"_qs + QString::number(i));
    }

    // Counts POSTs alone, where requestsTo takes in the GET as well: a three-page download makes
    // three requests to the list but only two posts.
    int posts(const QString& path) const
    {
        int n = 0;
        for (const SimRequest& r : bench->server.requests())
            n += r.path == path && r.method == u"POST"_qs ? 1 : 0;
        return n;
    }

    QList<QUrlQuery> bidPosts() const { return bench->formsPostedTo(updatePath); }

    // Looks through the bodies of all requests so far, whatever their path, and either value alone
    // is enough. Addresses and headers are not searched.
    bool credentialsReachedTheServer() const
    {
        for (const SimRequest& r : bench->server.requests()) {
            if (r.body.contains(password.toUtf8()) || r.body.contains(user.toUtf8()))
                return true;
        }
        return false;
    }

private slots:
    void init()
    {
        bench = std::make_unique<ConnectorBench>();
        // The party and its model must be in place before fillModel, and the server must be
        // started before the connector is created for it. If a check fails here, Qt Test does not
        // run the test function.
        party = bench->installParty<SevenSearchParty>(engine, user, password, u"125.40"_qs);
        fillModel();
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
    }

    // Runs after each test row, so the rule that the user name stays out of Error.log is checked
    // for refused and cancelled runs as well as for good ones.
    void cleanup() { ConnectorBench::close(bench, {user.toUtf8()}, "Error.log holds the user name"); }

    // The merge is checked against a list that already holds two keywords: one the engine also
    // has, whose bid must be replaced, and one it lacks, which must stay as it is.
    void getBidsReadsEveryPageAndMergesTheList()
    {
        SimEngineModel& m = model();
        m.rows[0].position = u"1"_qs;
        // The star must not reach the list: the snapshot expects the plain position "2".
        m.rows[1].position = u"2*"_qs;
        m.rows[2].position = u"3"_qs;
        // The first-position bid comes out one cent below the amount shown, so 0.50 gives 0.49.
        // "red shoes", already first, is expected with its own bid of 0.20 instead.
        party->options.amounts.insert(u"green hat"_qs, u"0.50"_qs);
        // Expected as an empty position in the list, not as the text "n/a".
        m.rows[3].position = u"n/a"_qs;
        party->options.amounts.insert(u"wool socks"_qs, u"n/a"_qs); // no amount: no first-position bid
        m.rows[5].keyword = u"red shoes"_qs;                        // the engine lists a keyword twice
        m.rows[5].position = u"6"_qs;
        m.rows[6].position = u"7"_qs;
        m.rows[4].position = u"5"_qs;
        // The bid of 0.10 differs from the engine's 0.25, so the snapshot shows whether the
        // download replaced it.
        bench->addKeyword(u"blue shoes"_qs, u"0.10"_qs);
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);

        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // The owner's two keywords keep their places at the front and the new ones follow in the
        // engine's order. The second "red shoes" is kept under the name "red shoes(1)" with its
        // own bid of 0.45, so it does not overwrite the first.
        QCOMPARE(snapshot(bench->keywords.Keywords()),
                 (QStringList{u"blue shoes|0.25|0.25|2|0.29|2"_qs, u"old keyword|0.20|0.20|||3"_qs,
                              u"red shoes|0.20|0.20|1|0.20|2"_qs, u"green hat|0.30|0.30|3|0.49|2"_qs,
                              u"wool socks|0.35|0.35|||2"_qs, u"rain coat|0.40|0.40|5|0.44|2"_qs,
                              u"red shoes(1)|0.45|0.45|6|0.49|2"_qs, u"trail boots|0.50|0.50|7|0.54|2"_qs}));
        QCOMPARE(bench->keyword(u"green hat"_qs)->URL(), u"http://www.mysite.example/2"_qs);
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        // Three pages: the first by GET, the two after it posted to the link around the image.
        QCOMPARE(bench->requestsTo(listPath), 3);
        QCOMPARE(posts(listPath), 2);
        QStringList walk;
        for (const QString& s : bench->recorded(u"State"_qs)) {
            // Takes in any state that ends in "+6", not just those with the page text, so one step
            // too many of the progress maximum would show up as an extra entry.
            if (s.startsWith(walkText) || s.endsWith(u"+6"_qs))
                walk << s;
        }
        // Three pages are read, but only the numbers 1 and 2 are announced, and the maximum grows
        // by 6 just once.
        QCOMPARE(walk, (QStringList{walkText + u"1|NotChange|+6"_qs, walkText + u"1|NotChange|NotChange"_qs,
                                    walkText + u"2|NotChange|NotChange"_qs}));
        QCOMPARE(bench->events.first(), u"State|Retrieve Keyword Bid data from 7Search|0|20"_qs);
        QVERIFY(bench->events.contains(u"State|Retrieve keyword bid data successfully.|0|NotChange"_qs));
        const QByteArray log = bench->env.errorLog();
        QVERIFY(log.contains("7Search GetBids start ..."));
        QVERIFY(log.contains("Retrieving keyword bids from your account ..."));
    }

    void aNextPageLinkThatComesRoundFailsTheDownload_data()
    {
        QTest::addColumn<int>("linksTo");
        QTest::addColumn<int>("pagesRead");
        // Pages 1, 2 and 3 are read; the link to the second page was followed from the first, so
        // there is no fourth request.
        QTest::newRow("the last page links to the second") << 2 << 3;
        // The first page by another address: read once more, then its link to the second ends it.
        QTest::newRow("the last page links to the first") << 1 << 4;
    }

    // A walk never follows a link it has followed before: a next-page link that comes round again
    // fails the download (the list would be read for ever), and the owner's keywords stay.
    void aNextPageLinkThatComesRoundFailsTheDownload()
    {
        QFETCH(int, linksTo);
        QFETCH(int, pagesRead);
        party->options.lastPageLinksTo = linksTo;
        // The engine does not list this keyword, so the snapshot shows both that it survives and
        // that nothing was added beside it.
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);
        const QStringList before = bench->snapshot();
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs});
        QCOMPARE(bench->requestsTo(listPath), pagesRead);
        // Several good pages had been read by then, yet none of their keywords may be in the list:
        // a download is merged as a whole or not at all.
        QCOMPARE(bench->snapshot(), before);
        QVERIFY(bench->env.errorLog().contains(
            "frmConnectEpilot_GetAllPageKeywordBids error: A page links back to a page already read."));
    }

    void aFourthPageMovesTheProgressOn()
    {
        fillModel(8);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // This bare step belongs to the fourth page; a three-page walk has no such state, as the
        // test of the full download shows. Exactly one is allowed.
        QCOMPARE(bench->events.count(u"State|NotChange|NotChange|+6"_qs), 1);
        QCOMPARE(bench->keywords.Keywords().Count(), 8);
    }

    void failedDownloads_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        // Tells whether the login form is posted at all. Where it is false, neither the user name
        // nor the password may appear in any request body.
        QTest::addColumn<bool>("loginSent");
        QTest::newRow("refused login") << u"refuse"_qs << u"GetBidsCompleted|200103|Unable log in to your account"_qs
                                       << true;
        // The engine does refuse this login, but the reply spells the word with a capital, so the
        // connector takes itself as logged in and fails only later, at a list page without its
        // table.
        QTest::newRow("capital Invalid! is no refusal")
            << u"Invalid!"_qs << u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs << true;
        // The engine took the login (its cookie came) but showed nothing: the run goes on.
        QTest::newRow("empty login reply is no refusal") << u"empty reply"_qs << u"GetBidsCompleted|0|"_qs << true;
        QTest::newRow("login page dropped")
            << u"drop login page"_qs << u"GetBidsCompleted|200102|Unable to get login page"_qs << false;
        QTest::newRow("login page empty")
            << u"empty login page"_qs << u"GetBidsCompleted|200102|Unable to get login page"_qs << false;
        QTest::newRow("no login form") << u"no form"_qs << u"GetBidsCompleted|200200|Get Bid failed"_qs << false;
        QTest::newRow("login form posts to another host")
            << u"other host"_qs << u"GetBidsCompleted|200200|Get Bid failed"_qs << false;
        QTest::newRow("bid manager dropped") << u"drop list"_qs << u"GetBidsCompleted|200106|"_qs << true;
        QTest::newRow("first page without its table")
            << u"fail page 1"_qs << u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs << true;
        QTest::newRow("later page without its table")
            << u"fail page 2"_qs << u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs << true;
        QTest::newRow("next-page image without a link")
            << u"image only"_qs << u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs << true;
    }

    void failedDownloads()
    {
        // Each name must match one of the comparisons below; a misspelt one would set no fault,
        // and the download would simply succeed.
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        QFETCH(bool, loginSent);
        // The engine has this keyword at 0.20, so a merge that should not have happened would
        // change the 0.10 and show in the snapshot.
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        const QStringList before = snapshot(bench->keywords.Keywords());
        // The change is on the engine's side: the connector still sends the password it was
        // created with, which no longer fits.
        if (fault == u"refuse"_qs)
            model().password = u"another"_qs;
        if (fault == u"Invalid!"_qs) {
            model().password = u"another"_qs;
            party->options.refusedLoginPage = u"<html>Your login is Invalid! Try again.</html>"_qs;
        }
        if (fault == u"empty reply"_qs)
            bench->server.setFault(loginPostPath, SimFault::page(200, QByteArray()));
        if (fault == u"drop login page"_qs)
            bench->server.setFault(loginPath, SimFault::closeWithoutAnswer());
        if (fault == u"empty login page"_qs)
            bench->server.setFault(loginPath, SimFault::page(200, QByteArray()));
        if (fault == u"no form"_qs)
            bench->server.setFault(loginPath, SimFault::page(200, "<html>Down for maintenance</html>"));
        // Only the host name differs. The port is this server's own, so that a login posted there
        // all the same could turn up among the recorded requests.
        if (fault == u"other host"_qs)
            party->options.loginAction =
                u"http://localhost:"_qs + QString::number(bench->server.port()) + u"/7search/login.asp"_qs;
        if (fault == u"drop list"_qs)
            bench->server.setFault(listPath, SimFault::closeWithoutAnswer());
        if (fault == u"fail page 1"_qs)
            model().faults.failPage = 1;
        if (fault == u"fail page 2"_qs)
            model().faults.failPage = 2;
        if (fault == u"image only"_qs)
            party->options.imageWithoutLink = true;

        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        // After an empty reply the run goes on to a full download, which rightly changes the list;
        // the other faults must leave it untouched.
        if (fault != u"empty reply"_qs)
            QCOMPARE(snapshot(bench->keywords.Keywords()), before);
        // An empty reply is asked for once more.
        QCOMPARE(bench->requestsTo(loginPostPath), loginSent ? (fault == u"empty reply"_qs ? 2 : 1) : 0);
        if (!loginSent)
            QVERIFY(!credentialsReachedTheServer());
        // Compared in both directions: the line must be there when a page came without its table
        // and absent for the other faults, such as a next-page image without a link, where the
        // table itself was fine.
        const bool logged = bench->env.errorLog().contains("Keyword table start and end not found.");
        QCOMPARE(logged, fault == u"fail page 1"_qs || fault == u"fail page 2"_qs || fault == u"Invalid!"_qs);
        // Shows that the refused login was passed over, not reported late.
        if (fault == u"Invalid!"_qs)
            QVERIFY(bench->events.contains(u"State|Logged in to your account ...|NotChange|NotChange"_qs));
    }

    void anHttpsLoginPageNeverPostsOverHttp()
    {
        TlsTestServer tls;
        // The page is served over HTTPS, while its form's action is an address on the plain HTTP
        // bench server. That is where a wrongly sent login would arrive.
        const QByteArray page = party->loginPage(bench->server.url(u"/7search/login.asp"_qs)).toUtf8();
        QVERIFY2(tls.start(bench->env.root(),
                           "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page),
                 qPrintable(tls.error()));
        // The default configuration is shared by the whole process. The guard puts it back even
        // when a check returns early, so later tests do not go on trusting this certificate.
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        const auto restore = qScopeGuard([&] { QSslConfiguration::setDefaultConfiguration(before); });
        QSslConfiguration trusting = before;
        // Without the certificate among the trusted ones the connection itself would fail, and the
        // test would never get as far as the form.
        trusting.addCaCertificate(tls.certificate());
        QSslConfiguration::setDefaultConfiguration(trusting);
        bench->setEngineKey(u"LoginURL"_qs, tls.url(u"/7search/login"_qs));

        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|200200|Get Bid failed"_qs});
        // The login page was fetched once over TLS, so the run did reach the form; the empty
        // request list of the plain server then proves that nothing was posted.
        QCOMPARE(tls.requests(), 1);
        QVERIFY(bench->server.requests().isEmpty());
    }

    void updatePostsEachPageAndRereadsIt_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<QStringList>("counters");
        QTest::addColumn<QStringList>("starts");
        // A post starts with the first row of its page: rows 1, 3 and 5, since each page begins
        // with the row that ended the one before. With eight rows there are still three posts, and
        // the third counter goes from 4 to 5 for the row that joins it.
        QTest::newRow("three pages") << 7 << u"+4"_qs << QStringList{u"5"_qs, u"4"_qs, u"4"_qs}
                                     << QStringList{u"red shoes"_qs, u"green hat"_qs, u"rain coat"_qs};
        // The last row alone on the fourth page goes with the third page's rows.
        QTest::newRow("last row alone on its page") << 8 << u"+6"_qs << QStringList{u"5"_qs, u"4"_qs, u"5"_qs}
                                                    << QStringList{u"red shoes"_qs, u"green hat"_qs, u"rain coat"_qs};
    }

    void updatePostsEachPageAndRereadsIt()
    {
        QFETCH(int, rows);
        QFETCH(QString, maximum);
        QFETCH(QStringList, counters);
        QFETCH(QStringList, starts);
        fillModel(rows);
        // A keyword added here first: the owner's order differs from the engine's.
        bench->addKeyword(u"new idea"_qs, u"0.00"_qs, u"0.90"_qs);
        bench->getBids();
        // Taken after the download, so the comparison below shows that the update reused the
        // login.
        const int logins = model().logins();
        bench->keyword(u"blue shoes"_qs)->setNewBid(u"0.66"_qs);
        bench->keyword(u"sun hat"_qs)->setNewBid(u"0.77"_qs);
        bench->keyword(u"wool socks"_qs)->setNewBid(u"0.88"_qs);
        // The engine keeps 0.35 for this keyword instead of the 0.88 posted. The update still
        // completes with code 0: a refused bid is not a failed update.
        model().faults.refuseBid(u"wool socks"_qs);
        // The number of requests so far is also the index of the first request the update makes.
        const int before = int(bench->server.requests().size());

        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(model().logins(), logins);
        QCOMPARE(bench->server.requests().at(before).method, u"GET"_qs); // the page last reached
        QCOMPARE(bench->events.first(), u"State|Please wait while updating your keyword bids ....|0|18"_qs);
        QVERIFY(bench->events.contains(u"State|Notchange|Notchange|"_qs + maximum));
        QVERIFY(bench->events.contains(u"State|Keyword bids have been successfully updated|NotChange|NotChange"_qs));
        QCOMPARE(bench->events.last(), u"UpdateBidsCompleted|0|"_qs);

        const QList<QUrlQuery> bodies = bidPosts();
        // Three posts for both data rows, although eight keywords fill four pages.
        QCOMPARE(bodies.size(), 3);
        for (int b = 0; b < 3; ++b) {
            QCOMPARE(bodies[b].queryItemValue(u"Counter"_qs), counters[b]);
            QCOMPARE(bodies[b].queryItemValue(u"startkeyword"_qs, QUrl::FullyDecoded), starts[b]);
            QCOMPARE(bodies[b].queryItemValue(u"startkeyword_var"_qs, QUrl::FullyDecoded), starts[b]);
            QCOMPARE(bodies[b].queryItemValue(u"maxtoshow"_qs), u"50"_qs);
            QCOMPARE(bodies[b].queryItemValue(u"View"_qs), u"All"_qs);
        }
        QCOMPARE(bodies[0].queryItemValue(u"urlID_db"_qs), model().rows[0].listingId);
        // queryItemValue gives an empty string for a missing field as well as for an empty one, so
        // this only says that the second post carries no value under this name. In the first post
        // it is the 0.66 of "blue shoes", the second row.
        QCOMPARE(bodies[1].queryItemValue(u"bid_2"_qs), QString());
        QCOMPARE(bodies[0].queryItemValue(u"bid_2"_qs), u"0.66"_qs);
        QCOMPARE(bodies[0].queryItemValue(u"delete_1"_qs, QUrl::FullyDecoded), QString());
        // Tells the two cases apart: the field is sent, with an empty value.
        QVERIFY(bodies[0].hasQueryItem(u"delete_1"_qs));
        QCOMPARE(bodies[0].queryItemValue(u"PageNo"_qs), u"1"_qs);

        // The engine took the changes but the refused one; the re-reads brought its bids back.
        QCOMPARE(model().row(u"blue shoes"_qs)->bid, u"0.66"_qs);
        QCOMPARE(model().row(u"sun hat"_qs)->bid, u"0.77"_qs);
        QCOMPARE(model().row(u"wool socks"_qs)->bid, u"0.35"_qs);
        // The list must agree with the engine after the re-read, for the refused bid too: "wool
        // socks" shows 0.35, not the 0.88 asked for.
        QCOMPARE(bench->keyword(u"blue shoes"_qs)->CurBid(), u"0.66"_qs);
        QCOMPARE(bench->keyword(u"sun hat"_qs)->CurBid(), u"0.77"_qs);
        QCOMPARE(bench->keyword(u"wool socks"_qs)->CurBid(), u"0.35"_qs);
        // The engine does not know this keyword, so the re-reads must leave the owner's bid alone.
        QCOMPARE(bench->keyword(u"new idea"_qs)->NewBid(), u"0.90"_qs);
        const QByteArray log = bench->env.errorLog();
        QVERIFY(log.contains("frm7Search_UpdateBids start ..."));
        QVERIFY(log.contains("frm7Search_UpdateBids completed at "));
    }

    void loginReuseCountsMinuteBoundaries_data()
    {
        QTest::addColumn<int>("loginSecond");
        QTest::addColumn<int>("laterMs");
        QTest::addColumn<bool>("newLogin");
        QTest::newRow("12 boundaries") << 0 << 12 * 60000 << false;
        QTest::newRow("13 boundaries") << 0 << 13 * 60000 << true;
        // Login at 10:00:59, update at 10:13:01: the minute goes from 0 to 13, so the login counts
        // as too old although little more than twelve minutes have passed.
        QTest::newRow("12 minutes 2 seconds over 13 boundaries") << 59 << 12 * 60000 + 2000 << true;
        // Login at 10:00:00, update at 10:12:59: a longer time than in the row above, but the
        // minute only reaches 12 and the login is used again.
        QTest::newRow("12 minutes 59 seconds over 12 boundaries") << 0 << 12 * 60000 + 59000 << false;
    }

    void loginReuseCountsMinuteBoundaries()
    {
        QFETCH(int, loginSecond);
        QFETCH(int, laterMs);
        QFETCH(bool, newLogin);
        // The run's tick comes one second after Prepare: the login is at 10:00:<loginSecond>.
        bench->env.clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 59, 59).addSecs(loginSecond)));
        bench->getBids();
        const int logins = model().logins();
        bench->keyword(u"red shoes"_qs)->setNewBid(u"0.61"_qs);
        // The update's own tick adds the second taken off here, so it starts exactly laterMs after
        // the login.
        bench->env.clock.advance(laterMs - 1000);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(model().logins(), logins + (newLogin ? 1 : 0));
        QCOMPARE(bench->events.contains(u"State|Update Bids in 7Search-Connecting... |0|20"_qs), newLogin);
        QCOMPARE(model().row(u"red shoes"_qs)->bid, u"0.61"_qs);
    }

    void afterACancelTheUpdateLogsInFirst()
    {
        bench->getBids();
        // Set after the download, which must succeed. The post is then left without an answer, so
        // the update is still waiting when it is cancelled.
        bench->server.setFault(updatePath, SimFault::hang());
        bench->keyword(u"red shoes"_qs)->setNewBid(u"0.61"_qs);
        bench->run(u"Update"_qs);
        // Waits until the post has reached the server; a cancel before that would end some earlier
        // step and not the post.
        QTRY_COMPARE(bench->requestsTo(updatePath), 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|200201|Connection Cancelled"_qs});
        QCOMPARE(bench->requestsTo(updatePath), 1);
        // An empty fault takes the hang away again, so the second update can get its answer.
        bench->server.setFault(updatePath, SimFault());
        // Without this, completions() would still hold the cancelled run's event beside the new
        // one.
        bench->events.clear();
        const int logins = model().logins();

        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // The clock is not moved on, so it is the cancel and not the login's age that calls for
        // the new login.
        QCOMPARE(model().logins(), logins + 1);
        QCOMPARE(model().row(u"red shoes"_qs)->bid, u"0.61"_qs);
    }

    // A download that failed part of the way leaves no form rows and no login behind: the next
    // update, well within the login's minutes, logs in and reads every page before it posts, so a
    // keyword of the pages never read is posted too.
    void anUpdateAfterAFailedDownloadDownloadsFirst()
    {
        // "rain coat" is the fifth row, with a bid of 0.20 + 4 * 0.05 = 0.40, and is first met on
        // the second page, so a download that gets no further than the first page has not seen it.
        bench->checkUpdateAfterFailedDownload(model(), 2, u"GetBidsCompleted|200107|Retrieving keyword bid failed."_qs,
                                              u"rain coat"_qs, u"0.40"_qs, u"0.90"_qs);
    }

    void cancelledDownloadEndsWithTheCancelCode_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("completion");
        QTest::newRow("get bids") << u"GetBids"_qs << u"GetBidsCompleted|200101|Connection Cancelled"_qs;
        // No download came before, so the update starts with one and hangs at the same list page.
        // It ends with that step's code, 200101, and not with the 200201 of a cancelled bid post.
        QTest::newRow("update") << u"Update"_qs << u"UpdateBidsCompleted|200101|Connection Cancelled"_qs;
    }

    void cancelledDownloadEndsWithTheCancelCode()
    {
        QFETCH(QString, action);
        QFETCH(QString, completion);
        // The engine's bid is 0.20, so a current bid still at 0.10 at the end shows that nothing
        // was merged.
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs, u"0.61"_qs);
        bench->server.setFault(listPath, SimFault::hang());
        bench->run(action);
        // The request must be under way before the cancel; the count of 1 checked again at the end
        // shows that it is not repeated.
        QTRY_COMPARE(bench->requestsTo(listPath), 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->requestsTo(listPath), 1);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.10"_qs);
    }

    void failedUpdates_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        QTest::newRow("bid post dropped") << u"drop post"_qs << u"UpdateBidsCompleted|200300|Update Bid failed"_qs;
        QTest::newRow("re-read empty") << u"empty re-read"_qs << u"UpdateBidsCompleted|200300|Update Bid failed"_qs;
        QTest::newRow("login refused before the update")
            << u"refuse"_qs << u"UpdateBidsCompleted|200103|Unable log in to your account"_qs;
        QTest::newRow("no rows to post") << u"no rows"_qs << u"UpdateBidsCompleted|200300|Update Bid failed"_qs;
    }

    void failedUpdates()
    {
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        // Cleared before the download, so the update starts from an empty list of rows and has
        // nothing to post.
        if (fault == u"no rows"_qs)
            model().rows.clear();
        // A download would leave a login that the update could reuse, and the changed password
        // would then never be tried.
        if (fault != u"refuse"_qs)
            bench->getBids();
        if (fault == u"refuse"_qs)
            model().password = u"another"_qs;
        if (fault == u"drop post"_qs)
            bench->server.setFault(updatePath, SimFault::closeWithoutAnswer());
        // Set only now so that the download succeeds and the failure falls within the update.
        if (fault == u"empty re-read"_qs)
            bench->server.setFault(listPath, SimFault::page(200, QByteArray()));
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        if (fault == u"no rows"_qs)
            QVERIFY(bench->env.errorLog().contains("frmConnect7Search_SentBidsToServer Error:  "));
    }

    void aFailedPrepareReportsOnGetBidsCompleted_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("get bids") << u"GetBids"_qs;
        QTest::newRow("update") << u"Update"_qs;
    }

    void aFailedPrepareReportsOnGetBidsCompleted()
    {
        QFETCH(QString, action);
        // With this setting the run fails in Prepare, before any request is made, as the empty
        // request list and the log line below show.
        bench->setEngineKey(u"MaxKeywordSize"_qs, u"40000"_qs);
        bench->run(action);
        QVERIFY(bench->waitForCompletion());
        // The same event is expected for both actions: an update that fails this early also
        // reports as GetBidsCompleted.
        QCOMPARE(bench->completions(),
                 QStringList{u"GetBidsCompleted|20400|Error occured while initialize connect."_qs});
        QVERIFY(bench->server.requests().isEmpty());
        QVERIFY(bench->env.errorLog().contains("frmConnect7Search_Prepare Error:  "));
    }

    void actionsOfAnotherLetterCaseRaiseNothing()
    {
        bench->run(u"getbids"_qs);
        // There is no completion to wait for, so a short fixed wait gives a wrongly started run
        // time to show an event or a request.
        QTest::qWait(50);
        QVERIFY(bench->events.isEmpty());
        QVERIFY(bench->server.requests().isEmpty());
    }
};

QTEST_MAIN(tst_frmConnect7Search)
#include "tst_frmConnect7Search.moc"
