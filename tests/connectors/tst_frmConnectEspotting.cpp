/*
 * Runs the Espotting connector against a simulated engine and compares the events, keyword values,
 * requests and log lines that a run leaves. init builds a new bench for each test row and fills
 * one simulated account per edition. A test then puts its own keywords and faults in place,
 * creates the connector through startFor, runs "GetBids" or "Update" by name, and waits for the
 * completion before it compares anything. The bench is the state they share: it holds the server,
 * the accounts, the owner's keywords and the recorded events.
 */
#include "ConnectorBench.h"
#include "TestMain.h"

#include "espotting/frmConnectEspotting.h"

namespace {

const QString engine = u"Espotting"_qs;
// The login holds "&", "=", "+" and "%", which a query string gives a meaning to, and the password
// adds letters outside ASCII, so a run with this login also depends on its values being encoded.
const QString user = u"adv&co=1+2%"_qs;
const QString password = u"pä&ss=+%Ж"_qs;
const QString balancePath = u"/espotting-api/uk/balanceretrieval.asp"_qs;
const QString keywordsPath = u"/espotting-api/uk/keywordretrieval.asp"_qs;
const QString changePath = u"/espotting-api/uk/change_bid.asp"_qs;
// The message part of the completion that a refused login gives; it follows the code 200102.
const QString refusedText = u"Get bid failed. You may exceed the get bid limit or log in details incorrect."_qs;

} // namespace

class tst_frmConnectEspotting : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;

    // Hands out a reference, so what a test sets here changes the simulated account itself, also
    // after the connector has been created.
    SimEngineModel& model(const QString& name = engine) { return bench->engines.model(name); }

    // The engine name is a parameter because the connector takes its addresses from it; the login
    // is the same for each edition, as init gives it to each model.
    void startFor(const QString& engineName)
    {
        QVERIFY(bench->start());
        QVERIFY(bench->create(engineName, user, password));
    }

    // The owner's keywords before a download: one the engine has with an older bid, one it no
    // longer has.
    void ownerKeywords()
    {
        // Together with init's list these cover the three outcomes of a merge: "red shoes" is on
        // both sides, "old keyword" only here, and "blue shoes" only at the engine.
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);
    }

private slots:
    void init()
    {
        // Qt Test calls init before each data row, so events, requests and faults of one row
        // cannot reach the next.
        bench = std::make_unique<ConnectorBench>();
        bench->engines.installAll(bench->server);
        // Every edition gets the same login and list, so a row can use any edition's name without
        // further setup.
        for (const QString& name : frmConnectEspotting::engineNames()) {
            SimEngineModel& m = model(name);
            m.userName = user;
            m.password = password;
            m.balance = u"125.40"_qs;
            // The pound sign and the single decimal are intended: the download has to turn "£0.5"
            // into "0.50".
            m.addKeyword(u"red shoes"_qs, u"£0.5"_qs, u"http://www.mysite.example/red"_qs);
            m.addKeyword(u"blue shoes"_qs, u"0.30"_qs, u"http://www.mysite.example/blue"_qs);
        }
    }

    // Runs after each row, also after a failed one, so the old bench is closed before init builds
    // another.
    void cleanup() { ConnectorBench::close(bench); }

    // The address set is chosen by the engine name written exactly so.
    void editionsReachTheirOwnAddresses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("keywords");
        QTest::newRow("UK") << u"Espotting"_qs << u"Espotting"_qs << keywordsPath;
        QTest::newRow("FR") << u"Espotting(FR)"_qs << u"Espotting(FR)"_qs
                            << u"/espotting-api/fr/keywordretrieval.asp"_qs;
        QTest::newRow("DE") << u"Espotting(DE)"_qs << u"Espotting(DE)"_qs
                            << u"/espotting-api/de/keywordretrieval.asp"_qs;
        QTest::newRow("ES") << u"Espotting(ES)"_qs << u"Espotting(ES)"_qs
                            << u"/espotting-es-api/addwords/keywordRetrieval.asp"_qs;
        QTest::newRow("IT") << u"Espotting(IT)"_qs << u"Espotting(IT)"_qs
                            << u"/espotting-it-api/addwords/keywordRetrieval.asp"_qs;
        // A name in other letter case matches no edition: the run goes to the UK address and is
        // answered by the "Espotting" model.
        QTest::newRow("FR in other letter case") << u"espotting(fr)"_qs << u"Espotting"_qs << keywordsPath;
    }

    void editionsReachTheirOwnAddresses()
    {
        QFETCH(QString, name);
        QFETCH(QString, model);
        QFETCH(QString, keywords);
        startFor(name);
        // Only the expected edition's account gets 0.77, the others keep "£0.5", so reading 0.77
        // back shows which account answered. The fetched variable hides the member function of the
        // same name, hence "this->".
        this->model(model).rows.first().bid = u"0.77"_qs;
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        // A completion reads "name|code|message"; code 0 with an empty message is success.
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->requestsTo(keywords), 1);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.77"_qs);
    }

    void getBidsMergesTheWholeList()
    {
        startFor(engine);
        ownerKeywords();
        bench->keyword(u"red shoes"_qs)->setCurPos(u"2"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // The reply carries no position: the one the last lookup found stays, so a bid pass right
        // after the download does not outbid the account's own listing.
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurPos(), u"2"_qs);
        // A State event holds a text, a progress value and a maximum. "NotChange" stands where a
        // field is left as it was, so the maximum 6 is given once, at the start.
        QCOMPARE(bench->recorded(u"State"_qs),
                 (QStringList{u"Connect to Espotting|0|6"_qs, u"Get account balance ....|NotChange|NotChange"_qs,
                              u"Logged in to your account ...|NotChange|NotChange"_qs,
                              u"Keyword bid data has been successfully retrieved|0|NotChange"_qs}));
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        // "£0.5" reads as 0.50; the url comes after siteHost and wins.
        QCOMPARE(bench->snapshot(),
                 (QStringList{u"red shoes|0.50|0.50|2|http://www.mysite.example/red"_qs, u"old keyword|0.20|0.20|3|"_qs,
                              u"blue shoes|0.30|0.30|2|http://www.mysite.example/blue"_qs}));
        // One request each: the balance and the whole list, not one request per keyword.
        QCOMPARE(bench->requestsTo(balancePath), 1);
        QCOMPARE(bench->requestsTo(keywordsPath), 1);
        const QByteArray log = bench->env.errorLog();
        // The start line names nobody: the uuencoded user name would name anyone who decodes it.
        QVERIFY(log.contains("frmEspottingConnect_GetBidX ...********|********\r\n"));
        QVERIFY(log.contains("balance: 125.40\r\n"));
        // This counts the terms in the reply, which are two, while the collection holds three
        // keywords after the merge.
        QVERIFY(log.contains("ListItems count: 2\r\n"));
    }

    void aReplyWithoutTermsIsAnEmptyAccount()
    {
        startFor(engine);
        ownerKeywords();
        // The root has a child but no term, which makes it a valid empty list. A root with no
        // children at all is an error, as the "bare root" row of getBidsFailures shows.
        bench->server.setFault(keywordsPath, SimFault::page(200,
                                                            "<keywordRetrieval><advertiserId>1</advertiserId>"
                                                            "</keywordRetrieval>",
                                                            u"text/xml"_qs));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->snapshot(), (QStringList{u"red shoes|0.10|0.10|3|"_qs, u"old keyword|0.20|0.20|3|"_qs}));
    }

    // A keyword text holding a line break would come back from the keyword files with a blank in
    // its place, and a bid posted for it would name a keyword the engine does not hold: it is not
    // taken, and the log says so on one line.
    void aKeywordHoldingALineBreakIsNotTaken()
    {
        startFor(engine);
        ownerKeywords();
        // The break is written as character references because an XML parser turns a literal CR LF
        // into a single LF; this way both characters reach the keyword text.
        bench->server.setFault(keywordsPath,
                               SimFault::page(200,
                                              "<keywordRetrieval><term><value>red&#13;&#10;shoes</value><bid>0.40</bid>"
                                              "</term><term><value>blue shoes</value><bid>0.30</bid></term>"
                                              "</keywordRetrieval>",
                                              u"text/xml"_qs));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // "red shoes" keeps 0.10, so the broken text was not matched to it with a blank in place
        // of the break. The term after it is still taken: one bad keyword does not end the
        // download.
        QCOMPARE(bench->snapshot(), (QStringList{u"red shoes|0.10|0.10|3|"_qs, u"old keyword|0.20|0.20|3|"_qs,
                                                 u"blue shoes|0.30|0.30|2|"_qs}));
        QVERIFY2(bench->env.errorLog().contains("clsConnect_AddKeywordValues error: the keyword \"red\\r\\nshoes\" "
                                                "holds a line break, which the keyword files cannot keep; it is not "
                                                "added\r\n"),
                 bench->env.errorLog().constData());
    }

    // A failed download leaves the collection as it was.
    void getBidsFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        // Three codes tell the failures apart: 200102 for a refused login, 200103 when no reply
        // came or it was empty, and 200104 when a reply came but is not a usable list.
        const QString wrong = u"GetBidsCompleted|200104|Return data from Espotting is wrong."_qs;
        const QString nothing = u"GetBidsCompleted|200103|Can not get the return data from Espotting."_qs;
        QTest::newRow("login refused") << u"refuse login"_qs << u"GetBidsCompleted|200102|"_qs + refusedText;
        QTest::newRow("not XML") << u"malformed"_qs << wrong;
        QTest::newRow("XML broken halfway") << u"halfway"_qs << wrong;
        QTest::newRow("root without children") << u"bare root"_qs << wrong;
        QTest::newRow("empty reply") << u"empty"_qs << nothing;
        QTest::newRow("request failed") << u"cut short"_qs << nothing;
    }

    void getBidsFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        startFor(engine);
        ownerKeywords();
        const QStringList before = bench->snapshot();
        // The final else serves the "cut short" row, and a misspelt fault name in a new row would
        // land there too.
        if (fault == u"refuse login"_qs)
            model().faults.refuseLogin = true;
        else if (fault == u"malformed"_qs)
            model().faults.malformedRoutes.insert(u"keywords"_qs);
        else if (fault == u"halfway"_qs)
            bench->server.setFault(keywordsPath,
                                   SimFault::page(200, "<k><term><value>red shoes</value><bid>0.9</bid></term><term>"));
        else if (fault == u"bare root"_qs)
            bench->server.setFault(keywordsPath, SimFault::page(200, "<keywordRetrieval/>"));
        else if (fault == u"empty"_qs)
            bench->server.setFault(keywordsPath, SimFault::page(200, QByteArray()));
        else
            bench->server.setFault(keywordsPath, SimFault::contentLength({"4096"}));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        // The "halfway" reply holds a complete term for "red shoes" with bid 0.9 before it breaks
        // off. The keyword must still show 0.10, so terms read before the error may not reach the
        // collection.
        QCOMPARE(bench->snapshot(), before);
        // Section 2 onwards is the message: "GetBidsCompleted|200104|Return data ..." gives
        // "Return data ...", which the log has to hold as well.
        QVERIFY(bench->env.errorLog().contains(completion.section(u'|', 2).toUtf8()));
    }

    void aBalanceThatCannotBeReadCostsNothing()
    {
        startFor(engine);
        // A reply of "0" is taken as an error and not as a balance of nothing: no balance is
        // shown, the log gets a line, and the download still completes with code 0.
        bench->server.setFault(balancePath, SimFault::page(200, "0"));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QVERIFY(bench->recorded(u"ShowBalance"_qs).isEmpty());
        QVERIFY(bench->env.errorLog().contains("Get balance error: 0\r\n"));
    }

    void updatePostsTheChangedBids()
    {
        startFor(engine);
        model().faults.refuseBid(u"blue shoes"_qs);
        // The engine knows the three keywords that must not be posted, so a request sent for one
        // of them by mistake would not fail merely because the keyword is unknown.
        model().addKeyword(u"white socks"_qs, u"0.25"_qs);
        model().addKeyword(u"hidden"_qs, u"0.25"_qs);
        model().addKeyword(u"green hat"_qs, u"0.20"_qs);
        bench->addKeyword(u"red shoes"_qs, u"0.50"_qs, u"0.65"_qs);  // posted
        bench->addKeyword(u"blue shoes"_qs, u"0.30"_qs, u"0.35"_qs); // refused by the engine
        bench->addKeyword(u"green hat"_qs, u"0.20"_qs, u"0.04"_qs);  // below the minimum bid
        bench->addKeyword(u"hidden"_qs, u"0.25"_qs, u"0.45"_qs);     // not shown
        bench->keyword(u"hidden"_qs)->setShow(false);
        // "0.5" and "0.50" differ as text but not as amounts, and only a changed amount is posted.
        bench->addKeyword(u"white socks"_qs, u"0.5"_qs, u"0.50"_qs); // the same amount
        bench->keyword(u"red shoes"_qs)->setURL(u"http://a.example/x?y=1"_qs);

        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // The maximum is two steps for each keyword held, posted or not: 2 x 5 = 10.
        QCOMPARE(bench->events.first(), u"State|Please wait while updating your keyword bids ....|0|10"_qs);
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        // Three steps stand against two change requests, so a keyword can move the progress
        // without being sent.
        QCOMPARE(bench->events.count(u"State|NotChange|+2|NotChange"_qs), 3);
        QVERIFY(bench->events.contains(u"State|\"red shoes\" update successfully|NotChange|NotChange"_qs));
        QVERIFY(bench->events.contains(u"State|\"blue shoes\" update failed.|NotChange|NotChange"_qs));
        // The success text comes just before the last event. One refused bid does not turn the
        // whole update into a failure.
        QCOMPARE(bench->events.at(bench->events.size() - 2),
                 u"State|Keyword bids have been updated successfully.|0|NotChange"_qs);
        QCOMPARE(bench->requestsTo(balancePath), 1);
        QCOMPARE(bench->requestsTo(changePath), 2);
        // Request 0 is the balance, so request 1 is the first change, for the first keyword of the
        // collection.
        const QString query = bench->server.requests().at(1).query;
        QVERIFY2(query.contains(u"&keyword=red+shoes&Bid=0.65&URL=http%3A%2F%2Fa.example%2Fx%3Fy%3D1"_qs),
                 qPrintable(query));
        // The engine lists only the bids it took. The refused "blue shoes" is absent here and
        // keeps its old 0.30 below.
        QCOMPARE(model().bidChanges(), QStringList{u"red shoes=0.65"_qs});
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.65"_qs);
        QCOMPARE(bench->keyword(u"blue shoes"_qs)->CurBid(), u"0.30"_qs);
        const QByteArray log = bench->env.errorLog();
        QVERIFY(log.contains("Keyword \"red shoes\" update successfully\r\n"));
        QVERIFY(log.contains("Keyword \"blue shoes\" update failed.0\r\n"));
        QVERIFY(log.contains("frmEspottingConnect_UpdateBidX at: "));
        QVERIFY(log.contains("frmEspottingConnect_UpdateBidX finish at: "));
    }

    // A text from the engine with line breaks and control characters in it stays on its own log line,
    // its line breaks written as "\r" and "\n" (and on one line where it is shown, as blanks): it
    // cannot write a log entry of its own.
    void engineTextsStayOnTheirLogLine_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("logged");
        QTest::addColumn<QStringList>("shown");
        // The balance is logged in the form it is shown: CR LF becomes one blank, and the tab with
        // the blank after it becomes one blank too. Both actions ask for the balance, so both rows
        // expect the same shown text.
        QTest::newRow("balance") << u"GetBids"_qs << QByteArray("balance: 125.40 FORGED entry\r\n")
                                 << QStringList{u"125.40 FORGED entry"_qs};
        QTest::newRow("keyword of a refused change")
            << u"Update"_qs << QByteArray("Keyword \"blue\\r\\nFORGED entry\" update failed.0\r\n")
            << QStringList{u"125.40 FORGED entry"_qs};
    }

    void engineTextsStayOnTheirLogLine()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, logged);
        QFETCH(QStringList, shown);
        // In the log this reads "blue\r\nFORGED entry" with the break spelled out as backslash and
        // letter; the two control characters and the blank after them leave a single blank.
        const QString forged = u"blue\r\nFORGED\x0b\x1b entry"_qs;
        model().balance = u"125.40\r\nFORGED\t entry"_qs;
        model().addKeyword(forged, u"0.30"_qs);
        model().faults.refuseBid(forged);
        startFor(engine);
        // The owner holds the same text with a changed bid, so that "Update" posts it and gets the
        // refusal whose log line is checked.
        bench->addKeyword(forged, u"0.30"_qs, u"0.35"_qs);
        bench->run(action);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), shown);
        const QByteArray log = bench->env.errorLog();
        QVERIFY2(log.contains(logged), log.constData());
        // A lone CR or a lone LF before the word would be enough to begin a new line in some
        // viewers, so both are looked for.
        QVERIFY2(!log.contains("\nFORGED") && !log.contains("\rFORGED"), log.constData());
    }

    // Keywords and logins with the characters a query gives a meaning to arrive as they are.
    void valuesArriveIntact_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::newRow("ampersand") << u"salt & pepper"_qs;
        QTest::newRow("equals and plus") << u"a=b+c"_qs;
        QTest::newRow("percent") << u"100% cotton"_qs;
        QTest::newRow("non-Latin") << u"обувь"_qs;
    }

    void valuesArriveIntact()
    {
        QFETCH(QString, keyword);
        startFor(engine);
        // The keyword makes the trip both ways: the download has to read it from the reply, and
        // the update has to send the same text back for the engine to find it.
        model().addKeyword(keyword, u"0.20"_qs, u"http://www.mysite.example/"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->keyword(keyword)->CurBid(), u"0.20"_qs);
        // Without this the earlier GetBidsCompleted would still be in the list that is compared
        // after the update.
        bench->events.clear();
        bench->keyword(keyword)->setNewBid(u"0.35"_qs);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // After the download the other keywords have equal current and new bids, so this one is
        // the only change.
        QCOMPARE(model().bidChanges(), QStringList{keyword + u"=0.35"_qs});
    }

    void disconnectDuringTheThirdChange()
    {
        startFor(engine);
        for (int i = 1; i <= 5; ++i) {
            const QString text = u"keyword "_qs + QString::number(i);
            model().addKeyword(text, u"0.20"_qs);
            bench->addKeyword(text, u"0.20"_qs, u"0.30"_qs);
        }
        int changes = 0;
        connect(&bench->server, &SimServer::requestReceived, this, [&](const SimRequest& request) {
            // The count goes up only for change requests, as the path is compared first, so the
            // balance request is not counted. The fault is set while the third change is being
            // announced and is meant for that same request.
            if (request.path == changePath && ++changes == 3)
                bench->server.setFault(changePath, SimFault::hang());
        });
        bench->run(u"Update"_qs);
        // Waits until the third change has reached the server; the disconnect then falls on a
        // request that is under way.
        QTRY_COMPARE(bench->requestsTo(changePath), 3);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|200201|Connection Cancelled"_qs});
        QCOMPARE(bench->requestsTo(changePath), 3);
        // Keyword 2 was confirmed before the cancel and keeps its new bid. Keyword 3 got no answer
        // and keyword 4 was not sent, so both still show 0.20.
        QCOMPARE(bench->keyword(u"keyword 2"_qs)->CurBid(), u"0.30"_qs);
        QCOMPARE(bench->keyword(u"keyword 3"_qs)->CurBid(), u"0.20"_qs);
        QCOMPARE(bench->keyword(u"keyword 4"_qs)->CurBid(), u"0.20"_qs);
    }

    void anEmptyUpdateAsksForTheBalanceOnly()
    {
        startFor(engine);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        // The maximum is 2 x 0 = 0, and the run still ends as a success.
        QCOMPARE(bench->events.first(), u"State|Please wait while updating your keyword bids ....|0|0"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(bench->server.requests().size(), 1);
        QCOMPARE(bench->server.requests().first().path, balancePath);
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this .cpp, and the
// generated code needs that definition.
QUORLEN_TEST_MAIN(tst_frmConnectEspotting)
#include "tst_frmConnectEspotting.moc"
