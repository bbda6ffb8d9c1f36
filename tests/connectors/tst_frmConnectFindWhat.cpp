/*
 * Runs the FindWhat connector against a simulated engine that works in sessions: a login, the
 * account balance, then either the web sites with one keyword list each or the bid changes, and a
 * logout at the end of a successful run. init starts the bench and creates the connector, so a
 * test only adds keywords, listings and faults before it runs "GetBids" or "Update" and compares
 * events, requests and bids. A listing is told apart by its web site together with its text, so
 * one text can be held twice; the helpers here build, find and print listings on that basis.
 */
#include "ConnectorBench.h"
#include "TestMain.h"

#include "findwhat/frmConnectFindWhat.h"

namespace {

const QString engine = u"FindWhat"_qs;
// The "@" has to arrive as "%40" in the login body, which getBidsReadsEveryWebSite checks.
const QString user = u"adv@example.com"_qs;
// "&" and "=" would split the login body if they were not encoded.
const QString password = u"Pa&ss=w0rd 1"_qs;
// The paths below are compared whole with the request path, and they also name the page a fault is
// set on.
const QString pages = u"/findwhat-developer/accountmanagement-developer/"_qs;
const QString loginPath = pages + u"login_session.asp"_qs;
const QString accountPath = pages + u"retrieve_account_information.asp"_qs;
const QString listingsPath = pages + u"retrieve_listings.asp"_qs;
const QString keywordsPath = pages + u"retrieve_keyword_list.asp"_qs;
const QString changePath = pages + u"submit_single_keyword_change.asp"_qs;
const QString logoutPath = pages + u"logout_session.asp"_qs;

// The keywords as "text|CurBid|NewBid|source|WebsiteID|ListingId", in order.
QStringList snapshot(const KeywordCollection& keywords)
{
    QStringList rows;
    // The collection is counted from 1, so the loop includes Count(). Web site and listing id are
    // printed because two rows can have the same text.
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        rows << k.Keyword() + u'|' + k.CurBid() + u'|' + k.NewBid() + u'|' + QString::number(k.source()) + u'|' +
                    k.WebsiteID() + u'|' + k.ListingId();
    }
    return rows;
}

// Answers with status 200 and an XML type, so what a test sees fail is the content of the reply
// and not the request.
SimFault xmlPage(const QByteArray& body)
{
    return SimFault::page(200, body, u"text/xml"_qs);
}

} // namespace

class tst_frmConnectFindWhat : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;

    // The reference reaches the simulated account itself; faults and listings set through it hold
    // for the runs that follow.
    SimEngineModel& model() { return bench->engines.model(engine); }

    // An owner's keyword as a download left it (held under its web site), with a new bid.
    void ownerKeyword(const QString& text, const QString& curBid, const QString& newBid, const QString& listingId,
                      const QString& webSite = u"1001"_qs)
    {
        // Built by hand because the web site and the listing id must be set before the keyword is
        // added: the web site is part of what a listing is found by.
        auto k = std::make_shared<clsKeyword>();
        k->setKeyword(text);
        k->setCurBid(curBid);
        k->setNewBid(newBid);
        k->setWebsiteID(webSite);
        k->setListingId(listingId);
        bench->keywords.AddKeyword(k);
    }

    // The owner's listing of a text on a web site.
    std::shared_ptr<clsKeyword> listing(const QString& text, const QString& webSite)
    {
        // The key joins web site and text, with its middle part left empty. A keyword placed on no
        // web site is not found this way, and a miss gives nullptr.
        const std::shared_ptr<clsKeyword>* k =
            bench->keywords.Keywords().find(clsKeywords::googleKey(webSite, QString(), text));
        return k ? *k : nullptr;
    }

private slots:
    void init()
    {
        bench = std::make_unique<ConnectorBench>();
        bench->engines.installAll(bench->server);
        // Listing ids follow the order of adding, so the first listing a test adds to these three
        // becomes L4. Listings stand on web site 1001 unless a test sets another.
        SimEngineModel& m = model();
        m.userName = user;
        m.password = password;
        m.balance = u"125.40"_qs;
        m.addKeyword(u"red shoes"_qs, u"0.40"_qs, u"http://www.mysite.example/"_qs);  // L1 on 1001
        m.addKeyword(u"blue shoes"_qs, u"0.30"_qs, u"http://www.mysite.example/"_qs); // L2 on 1001
        m.addKeyword(u"green hat"_qs, u"0.20"_qs, u"http://www.mysite.example/"_qs);  // L3 on 1001
        // The connector exists before the test body begins. Faults and listings can still be added
        // after this; a test that needs another login calls create again.
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
    }

    void cleanup() { ConnectorBench::close(bench); }

    void updateSizeLimit_data()
    {
        QTest::addColumn<int>("keywords");
        QTest::addColumn<bool>("fits");
        // The largest signed 16-bit number is 32767. 2 x 16381 + 4 = 32766 fits, and 2 x 16382 + 4
        // = 32768 does not; the sum is always even, so 32767 itself cannot come up.
        QTest::newRow("2n + 4 is 32766") << 16381 << true;
        QTest::newRow("2n + 4 is 32768") << 16382 << false;
    }

    // An update holds as many keywords as its progress steps (2n + 4) fit 16 bits; one more
    // breaks off before its first request, with the update's own label logged.
    void updateSizeLimit()
    {
        QFETCH(int, keywords);
        QFETCH(bool, fits);
        bench->checkUpdateSize(keywords, fits, u""_qs, "frmConnectOverture_UpdateBidX error:  ");
    }

    void getBidsReadsEveryWebSite()
    {
        // The same text as L1 on a second web site, with a dollar sign that the download has to
        // drop: "$0.50" is read as 0.50.
        model().addKeyword(u"red shoes"_qs, u"$0.50"_qs, u"http://shop.example/"_qs).webSite = u"2002"_qs; // L4
        // The new bid 0.70 does not outlast the download: the listing comes back with the engine's
        // 0.40 and an empty new bid.
        ownerKeyword(u"red shoes"_qs, u"0.10"_qs, u"0.70"_qs, u"L1"_qs);
        bench->keyword(u"red shoes"_qs)->setCurPos(u"3"_qs);
        // Held on no web site and unknown to the engine, this keyword has to come through the
        // download unchanged.
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);

        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // The maximum of 20 is fixed at the start and the steps do not have to reach it; the
        // closing text sets the progress back to 0. The keyword step comes twice, as there are two
        // web sites.
        QCOMPARE(bench->recorded(u"State"_qs),
                 (QStringList{u"Retrieve Keyword Bid data from FindWhat|0|20"_qs,
                              u"Retrieve Keyword Bid data from FindWhat|+1|NotChange"_qs,
                              u"Logged in to your account ...|NotChange|NotChange"_qs,
                              u"Logged in to your account ...|+1|NotChange"_qs,
                              u"Retrieve listing information ...|+1|NotChange"_qs,
                              u"Retrieve Keyword bid Information ...|+1|NotChange"_qs,
                              u"Retrieve Keyword bid Information ...|+1|NotChange"_qs,
                              u"Retrieve keyword bid data successfully.|0|NotChange"_qs}));
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        // The same keyword on two web sites is two listings, each with its own bid, ids and URL (so
        // its own market): the one held takes its own web site's values, the other is new.
        QCOMPARE(snapshot(bench->keywords.Keywords()),
                 (QStringList{u"red shoes|0.40||2|1001|L1"_qs, u"old keyword|0.20|0.20|3||"_qs,
                              u"blue shoes|0.30||2|1001|L2"_qs, u"green hat|0.20||2|1001|L3"_qs,
                              u"red shoes|0.50||2|2002|L4"_qs}));
        // The reply carries no position: the one the last lookup found stays (a bid pass right after
        // the download must not take the listing for one that is not shown).
        QCOMPARE(listing(u"red shoes"_qs, u"1001"_qs)->CurPos(), u"3"_qs);
        // Each listing takes the URL of its own web site, although the texts are the same.
        QCOMPARE(listing(u"red shoes"_qs, u"1001"_qs)->URL(), u"http://www.mysite.example/"_qs);
        QCOMPARE(listing(u"red shoes"_qs, u"2002"_qs)->URL(), u"http://shop.example/"_qs);
        const QByteArray log = bench->env.errorLog();
        // The start line names nobody: the uuencoded user name would name anyone who decodes it.
        QVERIFY(log.contains("frmFindWhat_GetBidX ...********|********\r\n"));
        // Counts listings over both web sites, three on 1001 and one on 2002. The owner's "old
        // keyword" is not in it.
        QVERIFY(log.contains("FindWhat: TotalKeywordsRetrieved=4\r\n"));
        // The login carried the partner manager; every later request carries the session first.
        QCOMPARE(bench->server.requests().size(), 6);
        // The body is percent-encoded and so plain ASCII, which makes Latin-1 enough to read it
        // for the comparison.
        const QString body = QString::fromLatin1(bench->server.requests().first().body);
        QVERIFY2(body.startsWith(u"username=adv%40example.com&password="_qs) &&
                     body.contains(u"&mgr_username=orvoapi&mgr_password="_qs),
                 qPrintable(body));
        // Starts at 1 because request 0 is the login, which has no session to send yet.
        for (qsizetype i = 1; i < bench->server.requests().size(); ++i)
            QVERIFY(bench->server.requests().at(i).query.startsWith(u"session_var=S"_qs));
        QCOMPARE(bench->server.requests().last().path, logoutPath);
    }

    // Each listing of a text held on two web sites is posted as itself: its bid goes to its own web
    // site and term, and the engine changes that listing alone. A listing held under its text alone
    // (placed on no web site yet) is placed by the download on the first web site that lists it.
    void aTextOnTwoWebSitesIsPostedPerListing_data()
    {
        // Both ways of holding the listing must lead to the same collection and the same posts.
        QTest::addColumn<bool>("placed");
        QTest::newRow("listing held under its web site") << true;
        QTest::newRow("listing held under its text alone") << false;
    }

    void aTextOnTwoWebSitesIsPostedPerListing()
    {
        QFETCH(bool, placed);
        model().addKeyword(u"red shoes"_qs, u"0.35"_qs, u"http://shop.example/"_qs).webSite = u"2002"_qs; // L4
        if (placed)
            ownerKeyword(u"red shoes"_qs, u"0.10"_qs, u"0.10"_qs, u"L1"_qs);
        else
            bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // Three listings from init and L4 make four. A fifth would mean that the owner's keyword
        // was not recognised as the listing on 1001.
        QCOMPARE(bench->keywords.Count(), 4);
        QVERIFY(listing(u"red shoes"_qs, u"1001"_qs) && listing(u"red shoes"_qs, u"2002"_qs));
        QCOMPARE(listing(u"red shoes"_qs, u"1001"_qs)->CurBid(), u"0.40"_qs);
        QCOMPARE(listing(u"red shoes"_qs, u"2002"_qs)->CurBid(), u"0.35"_qs);
        QVERIFY(bench->env.errorLog().contains("FindWhat: TotalKeywordsRetrieved=4\r\n"));

        // One bid goes up and the other down, to different amounts, so a bid posted to the wrong
        // web site would show. The other listings have an empty new bid after the download and are
        // not posted.
        listing(u"red shoes"_qs, u"1001"_qs)->setNewBid(u"0.65"_qs);
        listing(u"red shoes"_qs, u"2002"_qs)->setNewBid(u"0.30"_qs);
        // The download's requests stay in the server's list; this index is where those of the
        // update begin.
        const qsizetype before = bench->server.requests().size();
        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions().last(), u"UpdateBidsCompleted|0|"_qs);
        QStringList changes;
        for (qsizetype i = before; i < bench->server.requests().size(); ++i) {
            // Section 1 onwards drops the leading session field, whose value is not known in
            // advance: "session_var=S...&website_id=1001&term_id=L1&bid=0.65" leaves the part from
            // "website_id" on.
            const SimRequest& r = bench->server.requests().at(i);
            if (r.path == changePath)
                changes << r.query.section(u'&', 1);
        }
        QCOMPARE(changes,
                 (QStringList{u"website_id=1001&term_id=L1&bid=0.65"_qs, u"website_id=2002&term_id=L4&bid=0.30"_qs}));
        QCOMPARE(model().rows.at(0).bid, u"0.65"_qs); // L1 on 1001
        QCOMPARE(model().rows.at(3).bid, u"0.30"_qs); // L4 on 2002
        QCOMPARE(listing(u"red shoes"_qs, u"1001"_qs)->CurBid(), u"0.65"_qs);
        QCOMPARE(listing(u"red shoes"_qs, u"2002"_qs)->CurBid(), u"0.30"_qs);
    }

    // A login in a non-Latin script reaches the engine whole (its UTF-8 bytes) and is taken.
    void aNonLatinLoginLogsIn()
    {
        const QString buyer = u"покупатель"_qs;
        model().userName = buyer;
        // Takes the place of the connector init created, since the login is given when it is
        // created.
        QVERIFY(bench->create(engine, buyer, password));
        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // Each of the ten letters takes two UTF-8 bytes, the first being D0 BF. The "&" at the end
        // of the expected text makes sure that nothing follows the last letter.
        const QByteArray body = bench->requestsSince(loginPath).constFirst().body;
        QVERIFY2(body.startsWith("username=%D0%BF%D0%BE%D0%BA%D1%83%D0%BF%D0%B0%D1%82%D0%B5%D0%BB%D1%8C&"),
                 body.constData());
    }

    void getBidsFailures_data()
    {
        // A fault is either a name that the test looks for or "route:reply". For example
        // "account:<account/>" answers the account page with "<account/>".
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QByteArray>("logged");
        // Each stage of the download has its own code: 200101 for the login, 200102 for the
        // balance, 200103 for the web sites and 200104 for the keyword lists.
        const QString noLogin = u"GetBidsCompleted|200101|Unable log in to your account"_qs;
        const QString noListings = u"GetBidsCompleted|200103|Retrieve Listing Information failed"_qs;
        const QString noKeywords = u"GetBidsCompleted|200104|Retrieve Keyword bid Information failed"_qs;
        QTest::newRow("login refused") << u"refuse login"_qs << noLogin << QByteArray();
        // A session of "0" counts as no login, even though the reply says success.
        QTest::newRow("session 0") << u"login:<r><success_code>1</success_code><session_var>0</session_var></r>"_qs
                                   << noLogin << QByteArray();
        QTest::newRow("login without session") << u"login:<r><success_code>1</success_code></r>"_qs << noLogin
                                               << QByteArray("frmConnectFindwhat_GetSessionVar: ");
        QTest::newRow("balance request fails")
            << u"drop account"_qs << u"GetBidsCompleted|200102|Retrieve Balance failed"_qs
            << QByteArray("frmConnectFindWhat_GetPage error:  ");
        // The account page did answer here, so this is not the 200102 of a failed request: a reply
        // that lacks the balance ends with the general code 200200.
        QTest::newRow("reply without balance")
            << u"account:<account/>"_qs << u"GetBidsCompleted|200200|Get Bid failed"_qs
            << QByteArray("frmConnectFindWhat_GetBidsX error: ");
        QTest::newRow("no web site") << u"listings:<listings/>"_qs << noListings << QByteArray();
        // Web site ids must be unique: a repeated one fails the whole listing step and is not
        // skipped.
        QTest::newRow("a web site twice") << u"listings:<l><listing><website_id>7</website_id></listing>"
                                             "<listing><website_id>7</website_id></listing></l>"_qs
                                          << noListings << QByteArray("RetrieveListingInfo_Error ");
        QTest::newRow("one keyword list fails")
            << u"drop keywords"_qs << noKeywords << QByteArray("frmConnectFindWhat_GetPage error:  ");
        QTest::newRow("keyword list no XML") << u"malformed keywords"_qs << noKeywords
                                             << QByteArray("GetListingResults_Error fail. Invalid XML file format.");
        // The XML is well formed and holds a keyword, yet without the fields that come before the
        // keywords the list is refused.
        QTest::newRow("keyword list without its head")
            << u"keywords:<r><keyword><term>x</term></keyword></r>"_qs << noKeywords
            << QByteArray("frmFindWhat_GetListingResults_Error: ");
    }

    // A failed download ends with its code and removes nothing; no logout follows it.
    void getBidsFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        QFETCH(QByteArray, logged);
        // Adds a second web site, so the download has two keyword lists to fetch and one of them
        // can fail while the other answers.
        model().addKeyword(u"white socks"_qs, u"0.25"_qs, u"http://shop.example/"_qs).webSite = u"2002"_qs;
        ownerKeyword(u"red shoes"_qs, u"0.10"_qs, u"0.70"_qs, u"L1"_qs);
        const QStringList before = snapshot(bench->keywords.Keywords());
        const QString route = fault.section(u':', 0, 0);
        const QHash<QString, QString> paths{{u"login"_qs, loginPath},
                                            {u"account"_qs, accountPath},
                                            {u"listings"_qs, listingsPath},
                                            {u"keywords"_qs, keywordsPath}};
        // The names without a colon are handled first; what is left is split at its first colon,
        // into the page and the reply it gets. Dropping a keyword list takes two faults in a row,
        // because the request is made a second time.
        if (fault == u"refuse login"_qs)
            model().faults.refuseLogin = true;
        else if (fault == u"drop account"_qs)
            bench->server.setFault(accountPath, SimFault::closeWithoutAnswer());
        else if (fault == u"drop keywords"_qs) // the first web site's list, asked twice; the second's answers
            bench->server.setFault(keywordsPath, SimFault::forNext(2, SimFault::contentLength({"4096"})));
        else if (fault == u"malformed keywords"_qs)
            model().faults.malformedRoutes.insert(u"retrieve_keyword_list.asp"_qs);
        else
            bench->server.setFault(paths.value(route), xmlPage(fault.section(u':', 1).toUtf8()));

        bench->runToEnd(u"GetBids"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        // The completion has to be the very last event, so nothing is reported after the owner has
        // been told of the failure.
        QCOMPARE(bench->events.last(), completion);
        // Even when one web site's list arrives whole, its keywords are not added if the other
        // list fails.
        QCOMPARE(snapshot(bench->keywords.Keywords()), before);
        QCOMPARE(bench->requestsTo(logoutPath), 0);
        // An empty value means that the row expects no particular log line, not that the log is
        // empty.
        if (!logged.isEmpty())
            QVERIFY2(bench->env.errorLog().contains(logged), bench->env.errorLog().constData());
    }

    void updateTakesTheConfirmedBid()
    {
        // The engine answers the posted 0.60 with 0.55, so the bid that was sent and the bid that
        // was confirmed can be told apart below.
        model().faults.takeBidAs(u"red shoes"_qs, u"0.55"_qs);
        model().faults.refuseBid(u"green hat"_qs);
        ownerKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.60"_qs, u"L1"_qs);   // confirmed as 0.55
        ownerKeyword(u"blue shoes"_qs, u"0.30"_qs, u"$0.35"_qs, u"L2"_qs); // sent as its amount
        ownerKeyword(u"green hat"_qs, u"0.20"_qs, u"0.25"_qs, u"L3"_qs);   // refused
        // None of the next three may be posted: the amounts are equal, the new bid is zero, and
        // the last is not shown. Their id L9 belongs to no listing of the account.
        ownerKeyword(u"same"_qs, u"0.5"_qs, u"0.50"_qs, u"L9"_qs);
        ownerKeyword(u"zero"_qs, u"0.5"_qs, u"0"_qs, u"L9"_qs);
        ownerKeyword(u"hidden"_qs, u"0.5"_qs, u"0.70"_qs, u"L9"_qs);
        bench->keyword(u"hidden"_qs)->setShow(false);

        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // The maximum is 2 x 6 + 4 = 16, counting all six keywords, while only the three posted
        // ones bring a step of 2. Their result texts all come before the first of those steps.
        QCOMPARE(bench->recorded(u"State"_qs),
                 (QStringList{u"Please wait while updating your keyword bids ....|0|16"_qs,
                              u"Logged in to your account ...|NotChange|NotChange"_qs,
                              u"\"red shoes\" update successfully|NotChange|NotChange"_qs,
                              u"\"blue shoes\" update successfully|NotChange|NotChange"_qs,
                              u"\"green hat\" update failed.|NotChange|NotChange"_qs, u"NotChange|+2|NotChange"_qs,
                              u"NotChange|+2|NotChange"_qs, u"NotChange|+2|NotChange"_qs,
                              u"Keyword bids have been updated successfully.|0|NotChange"_qs}));
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        // The current bid is what the engine confirmed; the new bid keeps the amount the owner
        // asked for.
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.55"_qs);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->NewBid(), u"0.60"_qs);
        // The dollar sign is gone from both the posted bid and the stored one.
        QCOMPARE(bench->keyword(u"blue shoes"_qs)->CurBid(), u"0.35"_qs);
        QCOMPARE(bench->keyword(u"green hat"_qs)->CurBid(), u"0.20"_qs);
        QCOMPARE(model().bidChanges(), (QStringList{u"red shoes=0.55"_qs, u"blue shoes=0.35"_qs}));
        QVERIFY(bench->env.errorLog().contains("Keyword \"green hat\" update failed.\r\n"));
        // Login and account come first, so request 2 is the first change. Only its end is compared
        // because the session at its front varies.
        const QString change = bench->server.requests().at(2).query;
        QVERIFY2(change.endsWith(u"&website_id=1001&term_id=L1&bid=0.60"_qs), qPrintable(change));
        // A refused bid does not keep the run from logging out and completing.
        QCOMPARE(bench->server.requests().last().path, logoutPath);
    }

    void updateOfAnEmptyCollection()
    {
        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // With no keywords the maximum is 2 x 0 + 4 = 4.
        QCOMPARE(bench->events.first(), u"State|Please wait while updating your keyword bids ....|0|4"_qs);
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        QStringList paths;
        for (const SimRequest& r : bench->server.requests())
            paths << r.path;
        // An update with nothing to post still opens a session, reads the balance and closes the
        // session, in this order.
        QCOMPARE(paths, (QStringList{loginPath, accountPath, logoutPath}));
    }

    void updateFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        QTest::newRow("login refused") << u"refuse login"_qs
                                       << u"UpdateBidsCompleted|200101|Unable log in to your account"_qs;
        // The same reply ends a download with 200200; an update has its own general code, 200300.
        QTest::newRow("reply without balance")
            << u"no balance"_qs << u"UpdateBidsCompleted|200300|Error occured while update bids"_qs;
    }

    void updateFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        ownerKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.60"_qs, u"L1"_qs);
        if (fault == u"refuse login"_qs)
            model().faults.refuseLogin = true;
        else
            bench->server.setFault(accountPath, xmlPage("<account/>"));
        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        // Login and balance come before the first change, so a failure in either leaves the
        // engine's bids and the owner's current bid as they were.
        QCOMPARE(bench->requestsTo(changePath), 0);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.40"_qs);
    }

    void updateAfterACancelDownloadsIntoAScratchCollection_data()
    {
        QTest::addColumn<bool>("refuseSecondLogin");
        QTest::addColumn<QString>("completion");
        QTest::newRow("download succeeds") << false << u"UpdateBidsCompleted|0|"_qs;
        // When the download that goes before the update fails, its error is reported as the
        // update's completion.
        QTest::newRow("download fails") << true << u"UpdateBidsCompleted|200101|Unable log in to your account"_qs;
    }

    void updateAfterACancelDownloadsIntoAScratchCollection()
    {
        QFETCH(bool, refuseSecondLogin);
        QFETCH(QString, completion);
        ownerKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.60"_qs, u"L1"_qs);
        bench->server.setFault(loginPath, SimFault::hang());
        bench->run(u"GetBids"_qs);
        // Waits until the login has reached the server, so that the disconnect cancels a request
        // under way and not a run that has yet to begin.
        QTRY_COMPARE(bench->requestsTo(loginPath), 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        // The code is that of the step that was running, here the login; the text tells that it
        // was cancelled.
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|200101|Connection Cancelled"_qs});
        // The hanging login would otherwise hold up the next run as well.
        bench->server.clearFault(loginPath);
        model().faults.refuseLogin = refuseSecondLogin;

        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{completion});
        // This first event already belongs to the new run, as the events of the cancelled one are
        // gone. Its maximum of 20 is the download's, which shows that the update begins with a
        // download.
        QCOMPARE(bench->events.first(), u"State|Update Bids in FindWhat-Connecting... |0|20"_qs);
        // The owner's keywords are untouched by the download: only the update changes them.
        QCOMPARE(bench->keywords.Count(), 1);
        // A download into the owner's own collection would add the account's other listings and
        // empty this new bid, and the update would then have nothing to post.
        QCOMPARE(bench->keyword(u"red shoes"_qs)->NewBid(), u"0.60"_qs);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), refuseSecondLogin ? u"0.40"_qs : u"0.60"_qs);
        if (!refuseSecondLogin) {
            // The login that hung is counted too, since it did reach the engine.
            QCOMPARE(model().logins(), 3); // the cancelled run's, the download's and the update's own
            QVERIFY(bench->events.contains(u"State|Please wait while updating your keyword bids ....|0|6"_qs));
            // Only the first update after a cancel downloads.
            bench->runToEnd(u"Update"_qs);
            // One keyword gives 2 x 1 + 4 = 6. The keyword is counted although its bid was already
            // posted by the update before.
            QCOMPARE(bench->events.first(), u"State|Please wait while updating your keyword bids ....|0|6"_qs);
        }
    }

    void disconnectDuringTheUpdate()
    {
        ownerKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.60"_qs, u"L1"_qs);
        ownerKeyword(u"blue shoes"_qs, u"0.30"_qs, u"0.35"_qs, u"L2"_qs);
        // The login and the balance are answered as usual, so the run stops at the first of its
        // two changes.
        bench->server.setFault(changePath, SimFault::hang());
        bench->run(u"Update"_qs);
        QTRY_COMPARE(bench->requestsTo(changePath), 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|200201|Connection Cancelled"_qs});
        // The second change was not sent while the first had no answer, and the cancel keeps it
        // from being sent afterwards.
        QCOMPARE(bench->requestsTo(changePath), 1);
        // A cancelled update ends without a logout, as a failed download does.
        QCOMPARE(bench->requestsTo(logoutPath), 0);
    }

    void actionsAreComparedWithTheirLetterCase()
    {
        bench->run(u"getbids"_qs);
        bench->run(u"update"_qs);
        // Lets waiting events be handled once, so a run that had been queued would have a chance
        // to show itself before the lists are found empty.
        QTest::qWait(0);
        QVERIFY(bench->events.isEmpty());
        QVERIFY(bench->server.requests().isEmpty());
    }
};

QUORLEN_TEST_MAIN(tst_frmConnectFindWhat)
#include "tst_frmConnectFindWhat.moc"
