/*
 * Runs a connector from start to completion against a simulated pay-per-click engine. Each test
 * fills the engine's model and the local keyword list, may set a fault, runs GetBids or Update
 * through the bench, and then compares the completion, the recorded events, the HTTP requests and
 * both sides' bids. The bench, the party and the model are made anew for each test and data row,
 * so faults, options and login counts never carry over. Tests of Update mostly download first,
 * because the form rows and the login left by that download decide whether Update can post at
 * once.
 */
#include "ConnectorBench.h"
#include "XuppaParty.h"

#include <QTest>

namespace {

const QString engine = u"Xuppa(Bay9)"_qs;
// A user name and a password that a form body must encode.
const QString user = u"adv xuppa+1&co"_qs;
const QString password = u"Xupp@ secret&1"_qs;

// These paths serve both as keys for server faults and as filters for counting requests, so they
// must match what the party serves. With a wrong path a fault would not fire and a count of zero
// would prove nothing.
const QString loginPath = u"/xuppa/login"_qs;
const QString signinPath = u"/xuppa/signin"_qs;
const QString reportPath = u"/xuppa/account_manage/text.cgi"_qs;

QString bodyItem(const QByteArray& body, const QString& name)
{
    return QString::fromUtf8(SimRequest::formItem(body, name));
}

// The names of a form body, in order, decoded.
QStringList bodyNames(const QByteArray& body)
{
    QStringList names;
    // The body is split before anything is decoded, so an encoded "&" or "=" inside a field cannot
    // cut a pair in two.
    for (const QByteArray& pair : body.split('&'))
        names << QString::fromUtf8(QByteArray::fromPercentEncoding(pair.left(pair.indexOf('='))));
    return names;
}

// Each posted keyword carries one "bid_" field, so counting that prefix counts records: bid_L2 and
// bid_L3 give 2. The button "update_bid" does not begin with the prefix and is not counted.
int countPrefixed(const QStringList& names, const QString& prefix)
{
    int n = 0;
    for (const QString& name : names)
        n += name.startsWith(prefix) ? 1 : 0;
    return n;
}

} // namespace

class tst_frmConnectXuppa : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;
    // Set again by init on the new bench, so an option changed through it lasts for one test or
    // data row.
    XuppaParty* party = nullptr;

    // Looks the model up on the current bench at each call, so it is usable only once init has
    // made the bench.
    SimEngineModel& model() { return bench->engines.model(engine); }

    // Keywords "<prefix> 1" .. "<prefix> n" at 0.20, 0.21, ...
    void addKeywords(const QString& prefix, int count)
    {
        // The number is padded to three digits so that text order is number order, "002" before
        // "010". The bid repeats after 50 keywords: i = 1 gives 0.21, i = 49 gives 0.69 and i = 50
        // gives 0.20.
        for (int i = 1; i <= count; ++i)
            model().addKeyword(prefix + u" "_qs + QString::number(i).rightJustified(3, u'0'),
                               QString::number(0.20 + 0.01 * (i % 50), 'f', 2));
    }

    // After a download followed by an Update, the tests expect only the Update's requests here,
    // not the pages the download read.
    QList<SimRequest> reportRequests(const QString& method) const { return bench->requestsSince(reportPath, method); }

    // The report pages asked for, as "table/report_start".
    QStringList reportGets() const
    {
        // Table and start are in the query string of a GET. "1/100" is the page of table 1 that
        // starts at record 100.
        QStringList pages;
        for (const SimRequest& r : reportRequests(u"GET"_qs))
            pages << QString::fromUtf8(r.queryItem(u"table"_qs)) + u'/' +
                         QString::fromUtf8(r.queryItem(u"report_start"_qs));
        return pages;
    }

    // The bid posts, as "table/report_start/records".
    QStringList reportPosts() const
    {
        // A post carries table and start in its form body, not in the query. "1/0/2" means two
        // records posted for table 1 from its start.
        QStringList posts;
        for (const SimRequest& r : reportRequests(u"POST"_qs))
            posts << bodyItem(r.body, u"table"_qs) + u'/' + bodyItem(r.body, u"report_start"_qs) + u'/' +
                         QString::number(countPrefixed(bodyNames(r.body), u"bid_"_qs));
        return posts;
    }

private slots:
    void init()
    {
        // Qt Test calls init before each test function and each data row, and skips the test if a
        // check in here fails.
        bench = std::make_unique<ConnectorBench>();
        party = bench->installParty<XuppaParty>(engine, user, password, u"37.5"_qs);
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
    }

    // Called after failed tests as well, so each scenario, error paths included, also checks that
    // the user name has not reached the log.
    void cleanup() { ConnectorBench::close(bench, {user.toUtf8()}, "Error.log holds the user name"); }

    void getBidsWalksEveryTableAndMerges()
    {
        // The keywords cover the merge cases: a leading digit for table 0, a capital that differs
        // from the local spelling, the same text twice, and a local keyword that the engine does
        // not have.
        model().addKeyword(u"2 for 1 deals"_qs, u"0.40"_qs);
        model().addKeyword(u"Banana bread"_qs, u"0.31"_qs);
        model().addKeyword(u"apple pie"_qs, u"0.25"_qs);
        model().addKeyword(u"apple pie"_qs, u"0.27"_qs);
        model().addKeyword(u"zucchini"_qs, u"0.50"_qs);
        bench->addKeyword(u"banana bread"_qs, u"0.10"_qs);
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);

        bench->runToEnd(u"getbids"_qs); // the action in any letter case
        // The error log is the failure message, so a wrong completion shows what the connector
        // logged.
        QVERIFY2(bench->completions() == QStringList{u"GetBidsCompleted|0|"_qs}, bench->env.errorLog().constData());
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"37.50"_qs});
        const QStringList states = bench->recorded(u"State"_qs);
        QCOMPARE(states.mid(0, 5),
                 (QStringList{u"Connect to Xuppa|0|60"_qs, u"Connect to Xuppa successfully...|NotChange|NotChange"_qs,
                              u"Logging in to your account ... |NotChange|NotChange"_qs,
                              u"Logged in to your account successfully|NotChange|NotChange"_qs,
                              u"Retrieving Keywords from your account...|NotChange|NotChange"_qs}));
        QCOMPARE(states.at(5), u"Retrieving Keywords from your account(page: 1)... |NotChange|NotChange"_qs);
        QCOMPARE(states.last(), u"Retrieve keyword bid data successfully.|0|NotChange"_qs);

        // Table 0 first, then A to Z one page each; the link back to table 0 is not followed.
        QStringList pages{u"0/0"_qs};
        for (int t = 1; t <= 26; ++t)
            pages << QString::number(t) + u"/0"_qs;
        QCOMPARE(reportGets(), pages);
        // Five opening states, one for each of the 27 pages, and the closing one. An extra or
        // repeated state anywhere in the run breaks the sum.
        QCOMPARE(states.size(), 5 + 27 + 1);

        // The login form went with the account's login, form-encoded, and the page's own inputs.
        QCOMPARE(bench->requestsTo(signinPath), 1);
        // Exactly one login is needed for the loop below to mean anything: with no sign-in request
        // it would compare nothing and still pass.
        QCOMPARE(model().logins(), 1);
        for (const SimRequest& r : bench->server.requests()) {
            if (r.path == signinPath)
                QCOMPARE(r.body, QByteArray("login=adv+xuppa%2B1%26co&passwd=Xupp%40+secret%261&goto=account%5Fmanage&"
                                            "enter=Log+in"));
        }

        // The second and third columns are the current and the new bid. "banana bread" keeps its
        // local spelling and place but takes the engine's 0.31 for both, "kept keyword" stays
        // untouched, new keywords follow in report order, and the second "apple pie" gets "(1)" to
        // keep its name unique.
        QCOMPARE(bench->snapshot(), (QStringList{u"banana bread|0.31|0.31|2|"_qs, u"kept keyword|0.40|0.40|3|"_qs,
                                                 u"2 for 1 deals|0.40|0.40|2|"_qs, u"apple pie|0.25|0.25|2|"_qs,
                                                 u"apple pie(1)|0.27|0.27|2|"_qs, u"zucchini|0.50|0.50|2|"_qs}));
        const auto banana = bench->keyword(u"banana bread"_qs);
        QCOMPARE(banana->CurPos(), u"2"_qs);
        // The first bid differs from the account's own 0.31, so the test would notice if the
        // connector copied one into the other.
        QCOMPARE(banana->FirstBid(), u"0.41"_qs);
    }

    void walks_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<bool>("skipEmptyTables");
        QTest::addColumn<QString>("completion");
        // Only the start of the walk is listed; the page total in the next column covers the rest.
        QTest::addColumn<QStringList>("firstPages");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("raises");
        const QString ok = u"GetBidsCompleted|0|"_qs;
        // 27 tables at one page each, plus the second page that the 101st keyword forces, make 28.
        QTest::newRow("a second page of a letter table")
            << u"apple"_qs << 101 << u"100"_qs << false << ok
            << QStringList{u"0/0"_qs, u"1/0"_qs, u"1/100"_qs, u"2/0"_qs} << 28 << 0;
        QTest::newRow("a table=0 link before table=26 is followed")
            << u"4"_qs << 101 << u"100"_qs << false << ok << QStringList{u"0/0"_qs, u"0/100"_qs, u"1/0"_qs} << 28 << 0;
        // "mango" belongs to table 13. Its 14 keywords at one a page take 14 pages, and the other
        // 26 tables take one each, which makes 40.
        QTest::newRow("the maximum rises before further pages 32, 37")
            << u"mango"_qs << 14 << u"1"_qs << false << ok << QStringList{u"0/0"_qs, u"1/0"_qs, u"2/0"_qs} << 40 << 2;
        // With empty tables skipped the walk goes from table 0 to table 3 and back to 0. Without
        // having seen table 26 the connector cannot take the report as complete, so it fails after
        // two pages.
        QTest::newRow("a report that comes round without table 26")
            << u"cherry"_qs << 3 << u"100"_qs << true << u"GetBidsCompleted|200108|Retrieving keyword bid failed."_qs
            << QStringList{u"0/0"_qs, u"3/0"_qs} << 2 << 0;
    }

    void walks()
    {
        QFETCH(QString, prefix);
        QFETCH(int, count);
        QFETCH(QString, pageSize);
        QFETCH(bool, skipEmptyTables);
        QFETCH(QString, completion);
        QFETCH(QStringList, firstPages);
        QFETCH(int, pages);
        QFETCH(int, raises);
        addKeywords(prefix, count);
        // The page size is an engine setting of the connector, so it has to be in place before the
        // run starts.
        bench->setEngineKey(u"MaxKeywordSize"_qs, pageSize);
        party->options.skipEmptyTables = skipEmptyTables;

        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        const QStringList gets = reportGets();
        QCOMPARE(gets.mid(0, firstPages.size()), firstPages);
        QCOMPARE(gets.size(), pages);
        QCOMPARE(bench->events.count(u"State|NotChange|NotChange|+10"_qs), raises);
        // A failed walk must leave the local list empty, although the "cherry" rows had already
        // been read.
        QCOMPARE(bench->snapshot().size(), completion == u"GetBidsCompleted|0|"_qs ? count : 0);
    }

    // A download that failed part of the way leaves no form rows and no login behind: the next
    // update, well within the login's hour, logs in and reads the whole report before it posts,
    // so a keyword of the tables never read is posted too.
    void anUpdateAfterAFailedDownloadDownloadsFirst()
    {
        addKeywords(u"fig"_qs, 3);
        // With one page a table, table t is page t + 1. "fig" is table 6 and page 7, "kiwi" is
        // table 11 and page 12, so a failure at page 8 falls between them.
        model().addKeyword(u"kiwi"_qs, u"0.30"_qs);
        // Page 8 is the table after "fig": the rows of "fig" are read, "kiwi" is not.
        bench->checkUpdateAfterFailedDownload(model(), 8, u"GetBidsCompleted|200108|Retrieving keyword bid failed."_qs,
                                              u"kiwi"_qs, u"0.30"_qs, u"0.90"_qs);
    }

    // The rows follow the order of the run: reaching the engine, the login page, the login itself,
    // then the report. The completion code rises with the stage reached.
    void downloadFailures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<int>("loginPosts");
        QTest::addColumn<QStringList>("balances");
        // The balance is shown before the report is walked, so the rows that fail in the report
        // still expect it and the earlier ones expect none.
        const QStringList shown{u"37.50"_qs};
        QTest::newRow("system unavailable")
            << u"unavailable"_qs << u"GetBidsCompleted|200102|Unable to Connect to Xuppa"_qs << 0 << QStringList();
        QTest::newRow("login page empty")
            << u"empty login page"_qs << u"GetBidsCompleted|200103|Unable to Connect to Xuppa"_qs << 0 << QStringList();
        QTest::newRow("login page unreachable")
            << u"drop login page"_qs << u"GetBidsCompleted|200103|Unable to Connect to Xuppa"_qs << 0 << QStringList();
        QTest::newRow("no login form") << u"no login form"_qs << u"GetBidsCompleted|200104|Unable to get login page"_qs
                                       << 0 << QStringList();
        QTest::newRow("login form posting elsewhere")
            << u"foreign form"_qs << u"GetBidsCompleted|200104|Unable to get login page"_qs << 0 << QStringList();
        QTest::newRow("login refused") << u"refuse"_qs << u"GetBidsCompleted|200105|login failed"_qs << 1
                                       << QStringList();
        // An empty reply makes the connector post the login a second time before it gives up,
        // hence two posts. An outright refusal ends the run after one.
        QTest::newRow("login reply empty")
            << u"empty login reply"_qs
            << u"GetBidsCompleted|200106|Unable to login, please check you user name and password then try again."_qs
            << 2 << QStringList();
        QTest::newRow("report unreachable") << u"drop report"_qs << u"GetBidsCompleted|200107|"_qs << 1 << shown;
        QTest::newRow("first page without its form")
            << u"fail page 1"_qs << u"GetBidsCompleted|200108|Retrieving keyword bid failed."_qs << 1 << shown;
        QTest::newRow("later page without its form")
            << u"fail page 3"_qs << u"GetBidsCompleted|200108|Retrieving keyword bid failed."_qs << 1 << shown;
        QTest::newRow("later page not logged in")
            << u"session lost"_qs << u"GetBidsCompleted|200108|Retrieving keyword bid failed."_qs << 1 << shown;
    }

    void downloadFailures()
    {
        QFETCH(QString, setup);
        QFETCH(QString, completion);
        QFETCH(int, loginPosts);
        QFETCH(QStringList, balances);
        addKeywords(u"fig"_qs, 3);
        model().addKeyword(u"kiwi"_qs, u"0.30"_qs);
        bench->addKeyword(u"kept keyword"_qs, u"0.40"_qs);
        // This keyword is on the engine too, at 0.21. If a failed run merged rows it had read, the
        // 0.05 here would be overwritten.
        bench->addKeyword(u"fig 001"_qs, u"0.05"_qs);
        if (setup == u"unavailable"_qs)
            party->options.unavailable = true;
        if (setup == u"empty login page"_qs)
            bench->server.setFault(loginPath, SimFault::page(200, QByteArray()));
        if (setup == u"drop login page"_qs)
            bench->server.setFault(loginPath, SimFault::closeWithoutAnswer());
        if (setup == u"no login form"_qs)
            bench->server.setFault(loginPath, SimFault::page(200, "<html>Advertiser login: later</html>"));
        // The form has the right name and a login field, but its action points to another host.
        // The connector must treat it like a page with no form and post no login to the sign-in
        // path.
        if (setup == u"foreign form"_qs)
            bench->server.setFault(loginPath,
                                   SimFault::page(200, "<form name=\"login\" action=\"http://elsewhere.example/"
                                                       "signin\"><input name=\"login\" value=\"\"></form>"));
        if (setup == u"refuse"_qs)
            model().faults.refuseLogin = true;
        if (setup == u"empty login reply"_qs)
            bench->server.setFault(signinPath, SimFault::page(200, QByteArray()));
        if (setup == u"drop report"_qs)
            bench->server.setFault(reportPath, SimFault::closeWithoutAnswer());
        if (setup == u"fail page 1"_qs)
            model().faults.failPage = 1;
        if (setup == u"fail page 3"_qs)
            model().faults.failPage = 3;
        // The session serves two report pages and then ends, so the failure comes in the middle of
        // the walk and not at the login.
        if (setup == u"session lost"_qs)
            party->options.sessionPages = 2;

        bench->runToEnd(u"GetBids"_qs);
        // A setup text that matches none of the branches above would leave the engine healthy, and
        // the run would then fail here on a successful completion.
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->requestsTo(signinPath), loginPosts);
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), balances);
        // A failed download removes, adds and changes nothing.
        QCOMPARE(bench->snapshot(), (QStringList{u"kept keyword|0.40|0.40|3|"_qs, u"fig 001|0.05|0.05|3|"_qs}));
    }

    void balance_data()
    {
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("shown");
        QTest::newRow("funds") << u"37.5"_qs << u"37.50"_qs;
        QTest::newRow("the $0 balance page") << u"0"_qs << u"0.00"_qs;
    }

    void balance()
    {
        QFETCH(QString, balance);
        QFETCH(QString, shown);
        // Replaces the 37.5 that init gave the party. The run must finish normally with a zero
        // balance too.
        model().balance = balance;
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{shown});
    }

    void updatePostsEachTableAndReadsTheEngineBack()
    {
        model().addKeyword(u"7 day trips"_qs, u"0.40"_qs);
        model().addKeyword(u"apple pie"_qs, u"0.50"_qs);
        model().addKeyword(u"avocado"_qs, u"0.30"_qs);
        model().addKeyword(u"banana bread"_qs, u"0.25"_qs);
        bench->getBids();
        // A failed check inside getBids returns only from that helper. Without this test the
        // function would go on with keywords that may not exist, and the lookups below would be
        // dereferenced.
        if (QTest::currentTestFailed())
            return;
        bench->keyword(u"apple pie"_qs)->setNewBid(u"0.5"_qs); // the same amount as another text: a change
        bench->keyword(u"banana bread"_qs)->setNewBid(u"0.35"_qs);
        bench->keyword(u"7 day trips"_qs)->setNewBid(u"0.45"_qs);
        // The engine refuses this one bid but still answers the post, so the run as a whole
        // completes with code 0.
        model().faults.refuseBid(u"7 day trips"_qs);
        // Added after the download, so there is no form row for it and it cannot be posted.
        bench->addKeyword(u"local only"_qs, u"0.10"_qs, u"0.20"_qs); // not on the report: skipped

        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        const QStringList states = bench->recorded(u"State"_qs);
        QCOMPARE(states.first(), u"Please wait while updating your keyword bids ....|1|130"_qs);
        QCOMPARE(states.last(), u"Keyword bids have been successfully updated|0|Notchange"_qs);
        QCOMPARE(model().logins(), 1); // the login is fresh: no download first

        // One report request and one post per table group, each group from its table's start.
        QCOMPARE(reportGets(), (QStringList{u"0/0"_qs, u"1/0"_qs, u"2/0"_qs}));
        // Grouped by first character: "7 day trips" in table 0, "apple pie" and "avocado" in table
        // 1, "banana bread" in table 2. "avocado" is posted although its bid was not changed.
        QCOMPARE(reportPosts(), (QStringList{u"0/0/1"_qs, u"1/0/2"_qs, u"2/0/1"_qs}));
        // Index 1 is the post of table 1, the only one with two records, so it shows both a
        // changed and an unchanged row.
        const QByteArray body = reportRequests(u"POST"_qs).at(1).body;
        // The order is part of the check: three fields from the head of the page, six for each
        // keyword, then six closing fields. That makes 21 for two keywords.
        QCOMPARE(bodyNames(body),
                 (QStringList{u"section"_qs,     u"page_no"_qs, u"sid"_qs,       u"kw_L2"_qs,        u"chg_L2"_qs,
                              u"lid_L2"_qs,      u"old_L2"_qs,  u"pos_L2"_qs,    u"bid_L2"_qs,       u"kw_L3"_qs,
                              u"chg_L3"_qs,      u"lid_L3"_qs,  u"old_L3"_qs,    u"pos_L3"_qs,       u"bid_L3"_qs,
                              u"update_bid"_qs,  u"owner"_qs,   u"total_num"_qs, u"report_limit"_qs, u"table"_qs,
                              u"report_start"_qs}));
        QCOMPARE(bodyItem(body, u"page_no"_qs), u"0"_qs);
        QCOMPARE(bodyItem(body, u"sid"_qs), u"r&0"_qs); // the head of the first page, decoded and encoded
        // "apple pie" is marked as changed because its new bid reads "0.5" where the report had
        // "0.50"; the text goes out as entered.
        QCOMPARE(bodyItem(body, u"chg_L2"_qs), u"1"_qs);
        QCOMPARE(bodyItem(body, u"bid_L2"_qs), u"0.5"_qs);
        // The unchanged "avocado" has an empty change mark. Its name is in the list above, so this
        // is an empty field and not a missing one.
        QCOMPARE(bodyItem(body, u"chg_L3"_qs), QString());
        QCOMPARE(bodyItem(body, u"total_num"_qs), u"6"_qs);
        QCOMPARE(bodyItem(body, u"report_limit"_qs), u"100"_qs);
        // Looks at the raw bytes, since decoding would hide the difference: the button's space is
        // sent as "%20" while the spaces of the owner are sent as "+".
        QVERIFY(body.contains("&update_bid=Update%20Bids&owner=adv+xuppa%2B1%26co&total_num="));

        // The refused bid is absent, and so is "avocado", which was posted without a change.
        QCOMPARE(model().bidChanges(), (QStringList{u"apple pie=0.50"_qs, u"banana bread=0.35"_qs}));
        // CurBid is what the engine shows after the post: the refused change keeps the old bid.
        QCOMPARE(bench->keyword(u"banana bread"_qs)->CurBid(), u"0.35"_qs);
        QCOMPARE(bench->keyword(u"apple pie"_qs)->CurBid(), u"0.50"_qs);
        QCOMPARE(bench->keyword(u"7 day trips"_qs)->CurBid(), u"0.40"_qs);
        // The new bid falls back to the engine's 0.40 as well, so the refused 0.45 does not stay
        // on as a pending change.
        QCOMPARE(bench->keyword(u"7 day trips"_qs)->NewBid(), u"0.40"_qs);
        QCOMPARE(bench->keyword(u"local only"_qs)->CurBid(), u"0.10"_qs);
        QVERIFY(bench->env.errorLog().contains("clsConnect_EditKeywordFields error: "));
    }

    void postGroups_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<QString>("pageSize");
        QTest::addColumn<QStringList>("gets");
        QTest::addColumn<QStringList>("posts");
        QStringList apples;
        for (int i = 1; i <= 101; ++i)
            apples << u"apple "_qs + QString::number(i).rightJustified(3, u'0');
        // The 101 records need two posts, 100 from the start and one from record 100, each
        // preceded by a request for its own page.
        QTest::newRow("101 records of a table, 100 a page")
            << apples << u"100"_qs << QStringList{u"1/0"_qs, u"1/100"_qs} << QStringList{u"1/0/100"_qs, u"1/100/1"_qs};
        // "Avocado" with a capital shares table 1 with "apple": the letter's case does not change
        // the group.
        const QStringList aab{u"apple"_qs, u"Avocado"_qs, u"banana"_qs};
        QTest::newRow("a, a, b") << aab << u"100"_qs << QStringList{u"1/0"_qs, u"2/0"_qs}
                                 << QStringList{u"1/0/2"_qs, u"2/0/1"_qs};
        // At one record a post the start moves on by one within table 1, then begins again at 0
        // for table 2.
        QTest::newRow("a, a, b one a post") << aab << u"1"_qs << QStringList{u"1/0"_qs, u"1/1"_qs, u"2/0"_qs}
                                            << QStringList{u"1/0/1"_qs, u"1/1/1"_qs, u"2/0/1"_qs};
        QTest::newRow("digits together, then a letter")
            << QStringList{u"1st choice"_qs, u"2nd choice"_qs, u"cab"_qs} << u"100"_qs
            << QStringList{u"0/0"_qs, u"3/0"_qs} << QStringList{u"0/0/2"_qs, u"3/0/1"_qs};
    }

    void postGroups()
    {
        QFETCH(QStringList, keywords);
        QFETCH(QString, pageSize);
        QFETCH(QStringList, gets);
        QFETCH(QStringList, posts);
        // No bid is changed in this test, which shows that Update posts every downloaded keyword
        // and not just the changed ones.
        for (const QString& k : keywords)
            model().addKeyword(k, u"0.30"_qs);
        // Set before the download, so the download and the Update both work with the same page
        // size.
        bench->setEngineKey(u"MaxKeywordSize"_qs, pageSize);
        bench->getBids();
        if (QTest::currentTestFailed())
            return;
        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(reportGets(), gets);
        QCOMPARE(reportPosts(), posts);
        QCOMPARE(bench->snapshot().size(), keywords.size());
    }

    void loginReuse_data()
    {
        QTest::addColumn<QTime>("updateAt");
        QTest::addColumn<bool>("fresh");
        QTest::newRow("59 clock minutes: posts at once") << QTime(10, 59, 59) << true;
        // Age is counted in clock minutes, not in elapsed time: from 10:00:30 to 11:00:00 only 59
        // minutes and 30 seconds have passed, but the minute hand has moved by 60.
        QTest::newRow("60 clock minutes: logs in again") << QTime(11, 0, 0) << false;
    }

    void loginReuse()
    {
        QFETCH(QTime, updateAt);
        QFETCH(bool, fresh);
        model().addKeyword(u"apple pie"_qs, u"0.50"_qs);
        const QDate day(2026, 3, 2);
        bench->env.clock.setNow(QDateTime(day, QTime(10, 0, 29))); // the run starts a second later
        bench->getBids();
        if (QTest::currentTestFailed())
            return;
        bench->keyword(u"apple pie"_qs)->setNewBid(u"0.55"_qs);
        // The clock stands at 10:00:30, and the second taken off is the one that passes before the
        // run starts. For 10:59:59 that is 3569 - 1 = 3568 seconds.
        bench->env.clock.advance(QDateTime(day, QTime(10, 0, 30)).msecsTo(QDateTime(day, updateAt)) - 1000);
        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // This state is announced only when Update has to download first, so its absence shows
        // that the old login was used.
        QCOMPARE(bench->events.contains(u"State|Update Bids in Xuppa... |0|12"_qs), !fresh);
        QCOMPARE(model().logins(), fresh ? 1 : 2);
        QCOMPARE(model().row(u"apple pie"_qs)->bid, u"0.55"_qs);
        QCOMPARE(bench->keyword(u"apple pie"_qs)->CurBid(), u"0.55"_qs);
    }

    void failedPosts_data()
    {
        QTest::addColumn<QString>("setup");
        // A yes or no, 1 or 0: whether a post was sent at all, not how many.
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("engineBid");
        // The engine has taken the bid and only its answer is unreadable, so the engine holds 0.65
        // while the local current bid stays at 0.50.
        QTest::newRow("the reply is no report page") << u"malformed reply"_qs << 1 << u"0.65"_qs;
        QTest::newRow("the engine's session is gone") << u"session gone"_qs << 1 << u"0.50"_qs;
        QTest::newRow("the report request fails") << u"drop report"_qs << 0 << u"0.50"_qs;
        QTest::newRow("the page size is no number") << u"bad size"_qs << 0 << u"0.50"_qs;
    }

    void failedPosts()
    {
        QFETCH(QString, setup);
        QFETCH(int, posts);
        QFETCH(QString, engineBid);
        model().addKeyword(u"apple pie"_qs, u"0.50"_qs);
        bench->getBids();
        if (QTest::currentTestFailed())
            return;
        bench->keyword(u"apple pie"_qs)->setNewBid(u"0.65"_qs);
        // The faults are set after the download, which has to succeed so that Update starts from a
        // fresh login and known rows.
        if (setup == u"malformed reply"_qs)
            model().faults.malformedRoutes.insert(u"report post"_qs);
        if (setup == u"session gone"_qs)
            model().endSessions();
        if (setup == u"drop report"_qs)
            bench->server.setFault(reportPath, SimFault::closeWithoutAnswer());
        if (setup == u"bad size"_qs)
            bench->setEngineKey(u"MaxKeywordSize"_qs, u"many"_qs);

        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|200300|Update Bid failed"_qs});
        // The count is reduced to 1 or 0, so the number of attempts is left open here.
        QCOMPARE(reportRequests(u"POST"_qs).size() > 0 ? 1 : 0, posts);
        QCOMPARE(model().row(u"apple pie"_qs)->bid, engineBid);
        // Nothing the engine confirmed: the keyword keeps its bids.
        QCOMPARE(bench->keyword(u"apple pie"_qs)->CurBid(), u"0.50"_qs);
        // The wanted bid survives the failure, so a later Update can still send it.
        QCOMPARE(bench->keyword(u"apple pie"_qs)->NewBid(), u"0.65"_qs);
    }

    // No download has been done, so Update must log in and read the report itself. An error in
    // that part keeps the download's code, 200105 or 200108, but is reported as an Update
    // completion.
    void updatesThatMustLogInFirst_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("completion");
        QTest::newRow("a report without keyword rows")
            << u"no rows"_qs << u"UpdateBidsCompleted|200300|Update Bid failed"_qs;
        QTest::newRow("a refused login") << u"refuse"_qs << u"UpdateBidsCompleted|200105|login failed"_qs;
        QTest::newRow("a report page without its form")
            << u"fail page 2"_qs << u"UpdateBidsCompleted|200108|Retrieving keyword bid failed."_qs;
    }

    // The first Update of a connector downloads into a scratch collection first.
    void updatesThatMustLogInFirst()
    {
        QFETCH(QString, setup);
        QFETCH(QString, completion);
        // In the "no rows" case the engine stays empty: login and report succeed, but there is no
        // row to post, and Update ends with its own code 200300.
        if (setup != u"no rows"_qs)
            model().addKeyword(u"apple pie"_qs, u"0.50"_qs);
        bench->addKeyword(u"apple pie"_qs, u"0.50"_qs, u"0.60"_qs);
        if (setup == u"refuse"_qs)
            model().faults.refuseLogin = true;
        if (setup == u"fail page 2"_qs)
            model().faults.failPage = 2;

        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->recorded(u"State"_qs).first(), u"Update Bids in Xuppa... |0|12"_qs);
        QCOMPARE(reportRequests(u"POST"_qs).size(), 0);
        // The keyword keeps its pending 0.60 and its other fields, which shows that the download
        // made for the Update did not go into the user's list.
        QCOMPARE(bench->snapshot(), QStringList{u"apple pie|0.50|0.60|3|"_qs});
    }

    void cancelledRuns_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("completion");
        QTest::newRow("get bids") << u"GetBids"_qs << u"GetBidsCompleted|200101|Connection Cancelled"_qs;
        QTest::newRow("update") << u"Update"_qs << u"UpdateBidsCompleted|200201|Connection Cancelled"_qs;
    }

    void cancelledRuns()
    {
        QFETCH(QString, action);
        QFETCH(QString, completion);
        model().addKeyword(u"apple pie"_qs, u"0.50"_qs);
        bench->addKeyword(u"apple pie"_qs, u"0.50"_qs);
        // Update needs a fresh login here, so that its first request is the one for the report,
        // where it is to hang. Without it the run would log in first.
        if (action == u"Update"_qs)
            bench->getBids();
        if (QTest::currentTestFailed())
            return;
        bench->keyword(u"apple pie"_qs)->setNewBid(u"0.70"_qs);
        // Taken before the run because the earlier download of the Update row has already asked
        // for this path 27 times; in the other row the count is 0.
        const int before = bench->requestsTo(reportPath);
        bench->server.setFault(reportPath, SimFault::hang());
        // Drops the completion of the earlier download, which would otherwise be taken for that of
        // the cancelled run.
        bench->events.clear();
        bench->run(action);
        // Waits with the event loop running until the hanging request has reached the server.
        // Disconnecting earlier would cancel some other stage of the run.
        QTRY_COMPARE(bench->requestsTo(reportPath), before + 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});

        // The next Update logs in and reads the report again before it posts.
        bench->server.clearFaults();
        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QVERIFY(bench->events.contains(u"State|Update Bids in Xuppa... |0|12"_qs));
        // Two in both rows: one login from the cancelled GetBids or from the download before the
        // cancelled Update, and one from this last Update.
        QCOMPARE(model().logins(), 2);
        // The 0.70 set before the cancelled run is still pending and is now posted; the download
        // that comes first has not overwritten it.
        QCOMPARE(bench->keyword(u"apple pie"_qs)->CurBid(), u"0.70"_qs);
    }
};

// The class is declared in a .cpp file, so its generated moc code has to be included below for
// Q_OBJECT and the test slots to link.
QTEST_MAIN(tst_frmConnectXuppa)
#include "tst_frmConnectXuppa.moc"
