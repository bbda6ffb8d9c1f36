/*
 * Checks the Epilot connector against a simulated engine, including runs stopped halfway. A
 * GetBids run asks for the balance, then for the listing, and merges the listing into the owner's
 * collection; an Update run asks for the balance and posts the changed bids one by one. The two
 * are linked by state in the connector: after a cancelled run the next Update first downloads into
 * a collection of its own, so tests of that path call cancelARun first. Faults are set either on
 * the server for one path or on the engine's model.
 */
#include "ConnectorBench.h"
#include "TestMain.h"

#include "epilot/frmConnectEpilot.h"

namespace {

const QString engine = u"Epilot"_qs;
const QString user = u"adv@example.com"_qs;
// "&" and "=" would split the query if they were not encoded.
const QString password = u"Pa&ss=w0rd 1"_qs;
// Has to stand before the three paths: they are built from it at start-up, in the order of their
// definitions.
const QString pages = u"/epilot-bidmanager/bidmanagers/orvotandell/"_qs;
const QString balancePath = pages + u"getbalance.asp"_qs;
const QString listingPath = pages + u"getkeyword.asp"_qs;
const QString updatePath = pages + u"updatebids.asp"_qs;

// The keywords as "text|CurBid|NewBid|source", in order.
QStringList snapshot(const KeywordCollection& keywords)
{
    QStringList rows;
    // The collection counts from 1, so the loop runs up to and including Count().
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        rows << k.Keyword() + u'|' + k.CurBid() + u'|' + k.NewBid() + u'|' + QString::number(k.source());
    }
    return rows;
}

SimFault xmlPage(const QByteArray& body)
{
    return SimFault::page(200, body, u"text/xml"_qs);
}

} // namespace

class tst_frmConnectEpilot : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;

    SimEngineModel& model() { return bench->engines.model(engine); }

    // The owner's keywords with new bids the engine does not have yet.
    void ownerKeywords()
    {
        // The engine's model knows "red shoes" but not "blue shoes": the first change is taken,
        // the second refused unless a test adds the keyword. As the engine has 0.40 for "red
        // shoes", an unwanted merge would show as a lost 0.55.
        bench->addKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.55"_qs);
        bench->addKeyword(u"blue shoes"_qs, u"0.30"_qs, u"0.35"_qs);
    }

    // A GetBids run stopped while it waits for the listing: the next Update downloads first.
    void cancelARun()
    {
        // The hanging answer keeps the run waiting, and Disconnect is called only once the request
        // has arrived; earlier it could stop the run at the balance instead.
        bench->server.setFault(listingPath, SimFault::hang());
        bench->run(u"GetBids"_qs);
        QTRY_COMPARE(bench->requestsTo(listingPath), 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|200101|Connection Cancelled"_qs});
        // The fault and the events are cleared, but the server's request log is not: tests that
        // use this helper start with one listing request already counted.
        bench->server.clearFault(listingPath);
        bench->events.clear();
    }

private slots:
    void init()
    {
        bench = std::make_unique<ConnectorBench>();
        bench->engines.installAll(bench->server);
        SimEngineModel& m = model();
        m.userName = user;
        m.password = password;
        m.balance = u"125.40"_qs;
        m.addKeyword(u"red shoes"_qs, u"0.40"_qs, u"http://www.mysite.example/red"_qs);
        m.addKeyword(u"salt & pepper"_qs, u"0.30"_qs, u"http://www.mysite.example/find?a=1&b=2"_qs);
        m.addKeyword(u"green hat"_qs, u"0.20"_qs, u"http://www.mysite.example/hat"_qs);
        // A keyword whose "&" looks like a character reference, and its link's.
        m.addKeyword(u"fish &amp; chips"_qs, u"0.25"_qs, u"http://www.mysite.example/find?a=1&amp;b=2"_qs);
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
    }

    void cleanup() { ConnectorBench::close(bench); }

    void getBidsMergesTheEnginesList()
    {
        // Both bids, 0.10 and 0.15, give way to the engine's 0.40: a merge discards a new bid that
        // was not posted yet.
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs, u"0.15"_qs);
        bench->keyword(u"red shoes"_qs)->setFirstBid(u"0.90"_qs);
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);

        bench->run(u"getbids"_qs); // the action in any letter case
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->recorded(u"State"_qs),
                 (QStringList{u"Connect to Epilot|0|12"_qs, u"Get account balance ....|NotChange|NotChange"_qs,
                              u"Logged in to your account ...|NotChange|NotChange"_qs,
                              u"Keyword bid data has been successfully retrieved|0|NotChange"_qs}));
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        QCOMPARE(
            snapshot(bench->keywords.Keywords()),
            (QStringList{u"red shoes|0.40|0.40|2"_qs, u"old keyword|0.20|0.20|3"_qs, u"salt & pepper|0.30|0.30|2"_qs,
                         u"green hat|0.20|0.20|2"_qs, u"fish &amp; chips|0.25|0.25|2"_qs}));
        const auto red = bench->keyword(u"red shoes"_qs);
        QCOMPARE(red->CurPos(), u"1"_qs);
        QCOMPARE(red->FirstBid(), QString());
        QCOMPARE(bench->keyword(u"salt & pepper"_qs)->URL(), u"http://www.mysite.example/find?a=1&b=2"_qs);
        // The reference must not be decoded: turning it into "&" would make another keyword text
        // and another link.
        QCOMPARE(bench->keyword(u"fish &amp; chips"_qs)->URL(), u"http://www.mysite.example/find?a=1&amp;b=2"_qs);
        // The password reached the engine whole (else it answers "0"), under "password".
        const QString query = bench->server.requests().last().query;
        // Pins the order and spelling of the parameters and the "@" sent as %40; the password's
        // value is left out of the comparison.
        QVERIFY2(
            query.startsWith(u"partnerid=E2A04D51-8C3E-4F6A-9B27-0D15A6C3E84F&login=adv%40example.com&password="_qs),
            qPrintable(query));
    }

    // The engine writes its texts unescaped: every "&" is raw, so one that looks like a character
    // reference is the keyword's own text.
    void listingRepliesAreReadAsTheEngineWritesThem()
    {
        // One page for several reading rules. Names of children match in other letter case too
        // (KEYWORD, Bid), but the name Listing does not, so the lower-case element is skipped; an
        // unknown child is passed over.
        bench->server.setFault(
            listingPath,
            xmlPage("<Listings><Listing><keyword>salt & pepper</keyword><bid>$0.30</bid>"
                    "<link>http://x.example/?a=1&b=2</link><position>3</position><position>4</position></Listing>"
                    "<Listing><KEYWORD>fish &amp; chips</KEYWORD><Bid>0.5</Bid><extra>x</extra></Listing>"
                    "<listing><keyword>not a listing</keyword></listing></Listings>"));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // Bids come out with two decimals and without the dollar sign: $0.30 gives 0.30 and 0.5
        // gives 0.50.
        QCOMPARE(snapshot(bench->keywords.Keywords()),
                 (QStringList{u"salt & pepper|0.30|0.30|2"_qs, u"fish &amp; chips|0.50|0.50|2"_qs}));
        const auto salt = bench->keyword(u"salt & pepper"_qs);
        QCOMPARE(salt->URL(), u"http://x.example/?a=1&b=2"_qs);
        QCOMPARE(salt->CurPos(), u"4"_qs); // of a repeated child the last one
    }

    void getBidsFailures_data()
    {
        // Names the branch getBidsFailures takes to cause the failure; a name it does not test
        // for, such as "cut short", ends in the last branch.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QByteArray>("logged");
        QTest::newRow("login refused")
            << u"refuse login"_qs
            << u"GetBidsCompleted|200102|Log in failed, please check your user name and password."_qs << QByteArray();
        QTest::newRow("listing request fails")
            << u"drop"_qs << u"GetBidsCompleted|200103|Can not get the return data from Espotting."_qs
            << QByteArray("frmConnectEpilot_GetPage error:  ");
        QTest::newRow("listing is no XML")
            << u"malformed"_qs << u"GetBidsCompleted|200104|Return data from Epilot is wrong."_qs
            << QByteArray("GetListingResults_Error fail. Invalid XML file format.");
        QTest::newRow("listing cut short")
            << u"cut short"_qs << u"GetBidsCompleted|200104|Return data from Epilot is wrong."_qs
            << QByteArray("GetListingResults_Error fail. Invalid XML file format.");
    }

    // A failed download ends with its code and leaves the owner's keywords as they were.
    void getBidsFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        QFETCH(QByteArray, logged);
        ownerKeywords();
        const QStringList before = snapshot(bench->keywords.Keywords());
        if (fault == u"refuse login"_qs)
            model().faults.refuseLogin = true;
        else if (fault == u"drop"_qs)
            bench->server.setFault(listingPath, SimFault::closeWithoutAnswer());
        else if (fault == u"malformed"_qs)
            model().faults.malformedRoutes.insert(u"getkeyword.asp"_qs);
        else
            bench->server.setFault(listingPath, xmlPage("<Listings><Listing><keyword>red shoes</keyword><bid>"));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->events.last(), completion);
        QCOMPARE(snapshot(bench->keywords.Keywords()), before);
        // An empty value means that the log is not looked at, not that it must be empty.
        if (!logged.isEmpty())
            QVERIFY(bench->env.errorLog().contains(logged));
    }

    void balanceReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // An empty list stands for no ShowBalance event at all; a list with an empty text stands
        // for one event without an amount.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QByteArray>("logged");
        // Of two balances the first one counts, 12.5, while a repeated child of a listing is read
        // from its last.
        QTest::newRow("balance") << QByteArray("<r><x/><Balance>12.5</Balance><Balance>9</Balance></r>")
                                 << QStringList{u"12.5"_qs} << QByteArray();
        QTest::newRow("no balance") << QByteArray("0") << QStringList() << QByteArray();
        QTest::newRow("empty") << QByteArray() << QStringList() << QByteArray();
        // The event is still sent, with an empty amount, and the missing Balance goes to the log;
        // a root with no children, in the next row, logs nothing.
        QTest::newRow("XML without Balance") << QByteArray("<r><Amount>3</Amount></r>") << QStringList{QString()}
                                             << QByteArray("getAccountBalance_Error: ");
        QTest::newRow("root without children") << QByteArray("<r/>") << QStringList{QString()} << QByteArray();
        QTest::newRow("no XML") << QByteArray("balance 3") << QStringList{QString()}
                                << QByteArray("getAccountBalance fail. Invalid XML file format.");
    }

    void balanceReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, logged);
        bench->server.setFault(balancePath, xmlPage(reply));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        // The download does not depend on the balance: none of these replies stops it, and it ends
        // with 0.
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), shown);
        // Stricter than in getBidsFailures: here an empty value requires an empty log.
        if (logged.isEmpty())
            QCOMPARE(bench->env.errorLog(), QByteArray());
        else
            QVERIFY(bench->env.errorLog().contains(logged));
    }

    void updatePostsTheChangedBids()
    {
        model().faults.refuseBid(u"green hat"_qs);
        bench->addKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.55"_qs);     // posted
        bench->addKeyword(u"salt & pepper"_qs, u"0.30"_qs, u"0.45"_qs); // posted, "&" intact
        bench->addKeyword(u"blue shoes"_qs, u"$0.30"_qs, u"0.3"_qs);    // the same amount
        bench->addKeyword(u"dollar"_qs, u"0.20"_qs,
                          u"$0.40"_qs); // read to its amount: posted (the engine has no such keyword)
        bench->addKeyword(u"green hat"_qs, u"0.20"_qs, u"0.25"_qs); // refused by the engine
        // A hidden keyword is not posted, although its new bid differs from the current one.
        bench->addKeyword(u"hidden"_qs, u"0.25"_qs, u"0.35"_qs);
        bench->keyword(u"hidden"_qs)->setShow(false);

        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // Six keywords give 12 in the first event, skipped ones included. The +2 comes after each
        // second posted change: after "salt & pepper" and after "green hat". Keywords that are not
        // posted get no line, and refusals do not alter the closing text.
        QCOMPARE(bench->recorded(u"State"_qs),
                 (QStringList{u"Please wait while updating your keyword bids ....|0|12"_qs,
                              u"Get account balance ....|NotChange|NotChange"_qs,
                              u"\"red shoes\" update successfully|NotChange|NotChange"_qs,
                              u"\"salt & pepper\" update successfully|NotChange|NotChange"_qs,
                              u"NotChange|+2|NotChange"_qs, u"\"dollar\" update failed.|NotChange|NotChange"_qs,
                              u"\"green hat\" update failed.|NotChange|NotChange"_qs, u"NotChange|+2|NotChange"_qs,
                              u"Keyword bids have been updated successfully.|0|NotChange"_qs}));
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        QCOMPARE(model().bidChanges(), (QStringList{u"red shoes=0.55"_qs, u"salt & pepper=0.45"_qs}));
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.55"_qs);
        QCOMPARE(bench->keyword(u"green hat"_qs)->CurBid(), u"0.20"_qs);
        QCOMPARE(bench->keyword(u"dollar"_qs)->CurBid(), u"0.20"_qs);
        QCOMPARE(bench->requestsTo(updatePath), 4);
        // (The engine holds no keyword "dollar": it refuses the change, which went as its amount.)
        QVERIFY(bench->server.requests().at(3).query.endsWith(u"&keyword=dollar&newbid=0.40"_qs));
        QCOMPARE(bench->requestsTo(listingPath), 0);
        // Request 0 is the balance, so the first change is request 1. The parameter is spelled
        // "Password" here but "password" in the listing request.
        const QString first = bench->server.requests().at(1).query;
        QVERIFY2(first.contains(u"&Password="_qs) && first.endsWith(u"&keyword=red+shoes&newbid=0.55"_qs),
                 qPrintable(first));
    }

    // A keyword in a non-Latin script reaches the engine whole (its UTF-8 bytes), and its change is
    // taken.
    void aNonLatinKeywordIsPostedWhole()
    {
        model().addKeyword(u"жаркое"_qs, u"0.30"_qs);
        bench->addKeyword(u"жаркое"_qs, u"0.30"_qs, u"0.45"_qs);
        bench->runToEnd(u"Update"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(model().bidChanges(), QStringList{u"жаркое=0.45"_qs});
        QCOMPARE(bench->keyword(u"жаркое"_qs)->CurBid(), u"0.45"_qs);
        const QString query = bench->requestsSince(updatePath).constFirst().query;
        // Each of the six letters takes two UTF-8 bytes, sent as two escapes: "ж" becomes %D0%B6.
        QVERIFY2(query.endsWith(u"&keyword=%D0%B6%D0%B0%D1%80%D0%BA%D0%BE%D0%B5&newbid=0.45"_qs), qPrintable(query));
    }

    void updateOfAnEmptyCollectionAsksOnlyTheBalance()
    {
        bench->run(u"UPDATE"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // The last number is twice the count, so an empty collection gives 0; the update is still
        // announced and the balance still asked for.
        QCOMPARE(bench->events.first(), u"State|Please wait while updating your keyword bids ....|0|0"_qs);
        QCOMPARE(bench->server.requests().size(), 1);
        QCOMPARE(bench->server.requests().first().path, balancePath);
    }

    void updateAfterACancelDownloadsIntoAScratchCollection()
    {
        ownerKeywords();
        cancelARun();
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        const QStringList states = bench->recorded(u"State"_qs);
        // The first three come from the download, and the fourth opens the update, with 4 for the
        // owner's two keywords; what follows is cut off by mid.
        QCOMPARE(states.mid(0, 4),
                 (QStringList{u"Connect to from Epilot|0|12"_qs, u"Get account balance ....|NotChange|NotChange"_qs,
                              u"Logged in to your account ...|NotChange|NotChange"_qs,
                              u"Please wait while updating your keyword bids ....|0|4"_qs}));
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), (QStringList{u"125.40"_qs, u"125.40"_qs}));
        // The download went into a scratch collection: the owner's new bids were posted, and no
        // keyword of the engine was added.
        QCOMPARE(model().bidChanges(), (QStringList{u"red shoes=0.55"_qs}));
        // Had the listing been merged, the new bid of "red shoes" would be the engine's 0.40 and
        // nothing would have been posted for it. The engine refused "blue shoes", so its two bids
        // still differ.
        QCOMPARE(snapshot(bench->keywords.Keywords()),
                 (QStringList{u"red shoes|0.55|0.55|3"_qs, u"blue shoes|0.30|0.35|3"_qs}));

        // Only the first update after a cancel downloads.
        bench->events.clear();
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        // One from the cancelled run and one from the first update; the second update adds none.
        QCOMPARE(bench->requestsTo(listingPath), 2);
    }

    void aFailedDownloadBeforeTheUpdateEndsIt_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        QTest::addColumn<QString>("nextUpdateStart");
        // A refused login ends the run without a stop, so the next update posts at once; a stop,
        // in the next row, makes it download again.
        QTest::newRow("login refused")
            << u"refuse login"_qs
            << u"UpdateBidsCompleted|200102|Log in failed, please check your user name and password."_qs
            << u"State|Please wait while updating your keyword bids ....|0|4"_qs;
        QTest::newRow("stopped") << u"stop"_qs
                                 << u"UpdateBidsCompleted|200103|Can not get the return data from Espotting."_qs
                                 << u"State|Connect to from Epilot|0|12"_qs;
    }

    // The update ends with the download's own code; the next update downloads first only when the
    // run before it was stopped.
    void aFailedDownloadBeforeTheUpdateEndsIt()
    {
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        QFETCH(QString, nextUpdateStart);
        ownerKeywords();
        cancelARun();
        const QStringList before = snapshot(bench->keywords.Keywords());
        if (fault == u"refuse login"_qs)
            model().faults.refuseLogin = true;
        else
            bench->server.setFault(listingPath, SimFault::hang());
        bench->run(u"Update"_qs);
        if (fault == u"stop"_qs) {
            // The second listing request: the first belongs to cancelARun. Waiting for it makes
            // sure that the stop falls into the download.
            QTRY_COMPARE(bench->requestsTo(listingPath), 2);
            bench->connector->Disconnect();
        }
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->requestsTo(updatePath), 0);
        QCOMPARE(snapshot(bench->keywords.Keywords()), before);

        // Both faults are reset whichever was set, so the next update meets a working engine.
        model().faults.refuseLogin = false;
        bench->server.clearFault(listingPath);
        bench->events.clear();
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(bench->events.first(), nextUpdateStart);
        // The model's record covers the whole test, so the single entry also shows that the failed
        // update changed nothing.
        QCOMPARE(model().bidChanges(), (QStringList{u"red shoes=0.55"_qs}));
    }

    void disconnectDuringTheUpdate()
    {
        ownerKeywords();
        // Now the engine would take this change too, so just the stop can keep it from being
        // posted.
        model().addKeyword(u"blue shoes"_qs, u"0.30"_qs);
        bench->server.setFault(updatePath, SimFault::hang());
        bench->run(u"Update"_qs);
        QTRY_COMPARE(bench->requestsTo(updatePath), 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        // A stop during the posting has its own code, 200201; a GetBids run that is stopped ends
        // with 200101.
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|200201|Connection Cancelled"_qs});
        // The change in flight is reported as failed and keeps its old CurBid, and the run ends
        // without trying "blue shoes".
        QVERIFY(bench->events.contains(u"State|\"red shoes\" update failed.|NotChange|NotChange"_qs));
        QCOMPARE(bench->requestsTo(updatePath), 1);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.40"_qs);
    }
};

QUORLEN_TEST_MAIN(tst_frmConnectEpilot)
#include "tst_frmConnectEpilot.moc"
