/*
 * Runs the Kanoodle connector against a simulated engine and checks what each side ends up with. A
 * test puts keywords, bids or faults into the engine's model, starts an action by name and waits
 * for its completion. It then compares the recorded events, the documents the server received, the
 * local keywords and the error log. One bench, rebuilt for every test, holds all of this state.
 * Clearing the events between two actions leaves the server's requests in place, so request checks
 * span both actions.
 */
#include "ConnectorBench.h"
#include "KanoodleParty.h"
#include "TestMain.h"

#include <QUrlQuery>

namespace {

const QString engine = u"Kanoodle.com"_qs;
const QString user = u"adv@example.com"_qs;
// The ampersand and the quote have to be escaped inside an XML attribute, so a login document
// built without escaping would not match the one expected below.
const QString password = u"Pa55&\"w0rd"_qs;
const QString keyPath = u"/kanoodle-bidman/client_services/acctshare/bidman_key.cool"_qs;
const QString bidManagerPath = u"/kanoodle-bidman/cgi-bin/bidmanager.cgi"_qs;
const QString authentication = u"Unable to authentication. Please check your username and password then try again."_qs;

// The keywords as "text|CurBid|NewBid|CurPos|source", in order.
QStringList snapshot(const KeywordCollection& keywords)
{
    QStringList rows;
    // at() counts from 1, so the loop runs from 1 up to and including Count(). An empty collection
    // gives an empty list.
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        rows << k.Keyword() + u'|' + k.CurBid() + u'|' + k.NewBid() + u'|' + k.CurPos() + u'|' +
                    QString::number(k.source());
    }
    return rows;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before it and cleanup() after it. A slot
// ending in _data supplies the rows for the slot of the same name, and init() and cleanup() then
// run around every row.
class tst_frmConnectKanoodle : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;

    // Reached through the current bench, so it is valid only between init() and cleanup(). Data
    // and faults set here must be in place before the action that should meet them.
    SimEngineModel& model() { return bench->engines.model(engine); }

    // The documents the engine received, in order.
    QStringList documents() const
    {
        QStringList found;
        for (const SimRequest& r : bench->server.requests())
            found << QString::fromUtf8(r.queryItem(u"xml"_qs));
        return found;
    }
    // The documents that carry the action element.
    QStringList documentsWith(const QString& action) const
    {
        QStringList found;
        for (const QString& d : documents()) {
            // The character after the name has to be a space or a slash, so a longer element name
            // that merely starts with the action does not count. A closing tag does not match
            // either, because its slash comes before the name.
            if (d.contains(u'<' + action + u' ') || d.contains(u'<' + action + u'/'))
                found << d;
        }
        return found;
    }
    QStringList startIndexes() const
    {
        QStringList found;
        // The first section() keeps what follows the attribute's opening quote, the second cuts at
        // the next quote. From startIndex="101" maxCount="100" the first leaves 101"
        // maxCount="100" and the second leaves 101.
        for (const QString& d : documentsWith(u"GetKeywords"_qs))
            found << d.section(u"startIndex=\""_qs, 1).section(u'"', 0, 0);
        return found;
    }

    // Adds to the engine's list only, not to the bench's own keywords. A test gets local ones by
    // running GetBids or by calling addKeyword() on the bench. With n = 0 the engine's list stays
    // empty.
    void fillModel(int n)
    {
        for (int i = 1; i <= n; ++i)
            model().addKeyword(u"keyword %1"_qs.arg(i), u"0.25"_qs, u"http://www.mysite.example/%1"_qs.arg(i));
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
        // A fixed starting time, from which the passkey test moves on with advance().
        bench->env.clock.setNow(QDateTime(QDate(2004, 5, 3), QTime(10, 0, 0)));
        QVERIFY(bench->start());
        // Qt Test skips the test function when a check in init() fails, so no test runs without a
        // connector.
        QVERIFY(bench->create(engine, user, password));
    }

    void cleanup()
    {
        // The byte strings are texts that must not turn up in Error.log, and this is checked after
        // every test, whatever it was about. New tests that log more are therefore covered too.
        ConnectorBench::close(bench, {password.toUtf8(), QByteArrayLiteral("xml=")},
                              "Error.log holds the password or a request's xml=");
    }

    void updateSizeLimit_data()
    {
        QTest::addColumn<int>("keywords");
        QTest::addColumn<bool>("fits");
        QTest::newRow("20,000") << 20000 << true;
        // 32767 is the largest signed 16-bit value, so 32764 and 32765 keywords lie directly on
        // either side of the limit.
        QTest::newRow("n + 3 is 32767") << 32764 << true;
        QTest::newRow("n + 3 is 32768") << 32765 << false;
    }

    // An update holds as many keywords as its progress steps (n + 3) fit 16 bits; one more
    // breaks off before its first request, with the update's own label logged.
    void updateSizeLimit()
    {
        QFETCH(int, keywords);
        QFETCH(bool, fits);
        bench->checkUpdateSize(keywords, fits, u"Updated bids successully."_qs,
                               "frmConnectOverture_UpdateBidsX error:  ");
    }

    void pagesOfAHundred_data()
    {
        QTest::addColumn<int>("keywords");
        QTest::addColumn<QStringList>("starts");
        QTest::addColumn<int>("thousands");
        // Builds the start indexes 1, 101, 201 and so on, up to and including last. starts(2501)
        // gives 26 entries, for 25 full pages and the empty one after them.
        auto starts = [](int last) {
            QStringList s;
            for (int i = 1; i <= last; i += 100)
                s << QString::number(i);
            return s;
        };
        // The third column counts the +20 progress events. The rows fit one for each full thousand
        // after the first: 1,500 keywords give none, 2,500 give one and 3,100 give two.
        QTest::newRow("2,500") << 2500 << starts(2501) << 1;
        QTest::newRow("3,100") << 3100 << starts(3101) << 2;
        QTest::newRow("1,500") << 1500 << starts(1501) << 0;
        // Only a page with fewer than 100 keywords ends the list. Exactly 100 therefore cost a
        // second request starting at 101, while 99 are finished after the first.
        QTest::newRow("a full page") << 100 << QStringList{u"1"_qs, u"101"_qs} << 0;
        QTest::newRow("a short page") << 99 << QStringList{u"1"_qs} << 0;
        QTest::newRow("none") << 0 << QStringList{u"1"_qs} << 0;
    }

    void pagesOfAHundred()
    {
        QFETCH(int, keywords);
        QFETCH(QStringList, starts);
        QFETCH(int, thousands);
        fillModel(keywords);
        bench->run(u"GetBids"_qs);
        // The largest row takes 32 page requests in one action, so this wait has a limit of its
        // own.
        QVERIFY(bench->waitForCompletion(30000));
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(startIndexes(), starts);
        // Every page asks for the full 100, including the last one, which returns fewer or none.
        for (const QString& d : documentsWith(u"GetKeywords"_qs))
            QVERIFY(d.contains(u"maxCount=\"100\"/>"_qs));
        QCOMPARE(bench->events.count(u"State|NotChange|NotChange|+20"_qs), thousands);
        QCOMPARE(bench->keywords.Keywords().Count(), keywords);
    }

    void getBidsMergesTheListAndShowsTheBalance()
    {
        // The three keywords cover the three cases of the merge: on both sides, only at the
        // engine, and only held locally. The dollar sign in the engine's bid must be gone from the
        // NewBid compared below.
        model().addKeyword(u"red shoes"_qs, u"$0.40"_qs, u"http://www.mysite.example/red"_qs).position = u"2"_qs;
        model().addKeyword(u"Tom \"Big\" & Co"_qs, u"0.30"_qs, u"http://www.mysite.example/?a=1&b=<2>"_qs).position =
            u"5"_qs;
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->keyword(u"red shoes"_qs)->setCurPos(u"7"_qs);
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);
        bench->run(u"getbids"_qs); // the action in any letter case
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // recorded() returns the entries of one event without its name, whereas the raw entries in
        // events start with the name and a bar.
        QStringList states = bench->recorded(u"State"_qs);
        QCOMPARE(states,
                 (QStringList{u"Connect to Kanoodle|0|12"_qs, u"Get account balance ....|NotChange|NotChange"_qs,
                              u"Retrieving keywords in your account...|NotChange|NotChange"_qs,
                              u"Retrieving keyword bid data from your account...|NotChange|NotChange"_qs,
                              u"Keyword bid data has been successfully retrieved|0|NotChange"_qs}));
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        // A keyword held keeps its bid and position and takes the engine's bid as NewBid.
        QCOMPARE(snapshot(bench->keywords.Keywords()),
                 (QStringList{u"red shoes|0.10|0.40|7|2"_qs, u"old keyword|0.20|0.20||3"_qs,
                              u"Tom \"Big\" & Co|0.30|0.30|5|2"_qs}));
        // The ampersand and angle brackets come back as plain characters, so the escaping in the
        // engine's reply has been undone.
        QCOMPARE(bench->keyword(u"Tom \"Big\" & Co"_qs)->URL(), u"http://www.mysite.example/?a=1&b=<2>"_qs);
        QCOMPARE(bench->keyword(u"red shoes"_qs)->ListingId(), QString());
    }

    void theDocumentsAsTheEngineReadsThem()
    {
        model().addKeyword(u"Tom \"Big\" & Co"_qs, u"0.30"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        bench->keyword(u"Tom \"Big\" & Co"_qs)->setNewBid(u"0.5"_qs);
        bench->keyword(u"Tom \"Big\" & Co"_qs)->setURL(u"http://x.example/?a=1&b=2"_qs);
        // Empties the events only. The documents compared below still include the three sent by
        // GetBids.
        bench->events.clear();
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        const QString head = u"<Request xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" version=\"1.0\" "
                             "passkey=\"S1-12\" toolid=\"tkwn385174\"><Actions>"_qs;
        const QString declaration = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"_qs;
        // Five documents for two actions: key, balance and keyword list for GetBids, then balance
        // and bid for Update. There is no second key document because the passkey is still fresh.
        // The bid entered as 0.5 goes out as 0.50, and the two Update documents carry no XML
        // declaration.
        QCOMPARE(documents(),
                 (QStringList{u"<KeyRequest sn=\"adv@example.com\" password=\"Pa55&amp;&quot;w0rd\""_qs,
                              declaration + head + u"<GetBalance passkey=\"S1-12\" /></Actions></Request>"_qs,
                              declaration + head +
                                  u"<GetKeywords startIndex=\"1\" maxCount=\"100\"/></Actions></Request>"_qs,
                              head + u"<GetBalance passkey=\"S1-12\" /></Actions></Request>"_qs,
                              head + u"<SetKeyword passkey=\"S1-12\" phrase=\"Tom &quot;Big&quot; &amp; Co\" "
                                     "url=\"http://x.example/?a=1&amp;b=2\"/><Bid bid=\"0.50\"/></SetKeyword>\r\n"
                                     "</Actions></Request>"_qs}));
        QCOMPARE(model().bidChanges(), QStringList{u"Tom \"Big\" & Co=0.50"_qs});
        // After a confirmed change CurBid takes the amount as it was sent, with two decimals.
        QCOMPARE(bench->keyword(u"Tom \"Big\" & Co"_qs)->CurBid(), u"0.50"_qs);
    }

    void getBidsFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("completion");
        // The code tells which stage failed: 200104 for getting the passkey, 200105 for the
        // keyword list.
        const QString listFailed = u"GetBidsCompleted|200105|Retrieving keyword bid data failed"_qs;
        QTest::newRow("login refused") << u"refuse login"_qs << u"GetBidsCompleted|200104|"_qs + authentication;
        QTest::newRow("key reply no XML") << u"malformed key"_qs << u"GetBidsCompleted|200104|"_qs + authentication;
        // This reply is well-formed XML and does hold a Key element, yet it counts as a failed
        // login because the element stands at the root.
        QTest::newRow("key element as root") << u"bare key"_qs << u"GetBidsCompleted|200104|"_qs + authentication;
        QTest::newRow("page 3 refused") << u"fail page 3"_qs << listFailed;
        QTest::newRow("page not XML") << u"malformed keywords"_qs << listFailed;
        QTest::newRow("page cut off") << u"cut off"_qs << listFailed;
    }

    void getBidsFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, completion);
        // 250 keywords make three pages, so in the row that refuses page 3 two full pages have
        // already arrived and could have been merged too early.
        fillModel(250);
        bench->addKeyword(u"kept keyword"_qs, u"0.20"_qs);
        const QStringList before = snapshot(bench->keywords.Keywords());
        // The texts must match those in the data rows. A row without a branch here would run with
        // no fault at all.
        if (fault == u"refuse login"_qs)
            model().faults.refuseLogin = true;
        else if (fault == u"malformed key"_qs)
            model().faults.malformedRoutes.insert(u"key"_qs);
        else if (fault == u"bare key"_qs)
            bench->server.setFault(keyPath, SimFault::page(200, "<Key value=\"S9\"/>", u"text/xml"_qs));
        else if (fault == u"fail page 3"_qs)
            model().faults.failPage = 3;
        else if (fault == u"malformed keywords"_qs)
            bench->server.setFault(bidManagerPath,
                                   SimFault::page(200, "<Response success=\"true\"><Keyword phrase=", u"text/xml"_qs));
        else if (fault == u"cut off"_qs)
            bench->server.setFault(bidManagerPath, SimFault::contentLength({"4096"}));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        // Nothing of a list cut short reaches the account's keywords.
        QCOMPARE(snapshot(bench->keywords.Keywords()), before);
        if (fault == u"fail page 3"_qs) {
            // Page 3 appears once, so a refused page is not asked for again.
            QCOMPARE(startIndexes(), (QStringList{u"1"_qs, u"101"_qs, u"201"_qs}));
            QVERIFY(bench->env.errorLog().contains("Retrieving keyword bid data failed: "));
        }
    }

    void aMarkedEmptyPageIsAskedForOnceMore()
    {
        // The fault covers a single request; the next one to the same path gets the engine's
        // normal answer.
        bench->server.setFault(
            keyPath,
            SimFault::forNext(1, SimFault::page(200, "<BODY><html><p>&nbsp</p></html></body>", u"text/html"_qs)));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        // One request for the marked page and one repeat, after which the action goes on as if
        // nothing had happened.
        QCOMPARE(bench->requestsTo(keyPath), 2);
    }

    void updatePostsTheChangedBids()
    {
        // The engine knows both keywords, so the second is refused only because of the fault set
        // below.
        fillModel(2);
        const QStringList texts{u"keyword 1"_qs, u"keyword 2"_qs};
        bench->addKeyword(u"keyword 1"_qs, u"0.25"_qs, u"0.55"_qs);     // posted
        bench->addKeyword(u"keyword 2"_qs, u"0.25"_qs, u"0.60"_qs);     // refused
        bench->addKeyword(u"same amount"_qs, u"0.40"_qs, u"$0.40"_qs);  // unchanged
        bench->addKeyword(u"hidden"_qs, u"0.40"_qs, u"0.90"_qs);        // not shown
        bench->addKeyword(u"below minimum"_qs, u"0.40"_qs, u"0.05"_qs); // invalid
        bench->addKeyword(u"not a number"_qs, u"0.40"_qs, u"abc"_qs);   // invalid
        // Its bid of 0.90 is valid and changed, so being hidden is the only thing that keeps it
        // from being sent.
        bench->keyword(u"hidden"_qs)->setShow(false);
        model().faults.refuseBid(u"keyword 2"_qs);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        // A refused bid and invalid amounts do not make the update fail as a whole. They are
        // reported in the error log, checked at the end.
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|Updated bids successully."_qs});
        QCOMPARE(bench->recorded(u"State"_qs),
                 (QStringList{u"Please wait while updating your keyword bids ....|0|11"_qs,
                              u"Get account balance ....|NotChange|NotChange"_qs,
                              u"Please wait while updating your keyword bids ....|+1|9"_qs,
                              u"Keyword bids have been updated successfully.|0|NotChange"_qs}));
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        QCOMPARE(model().bidChanges(), QStringList{u"keyword 1=0.55"_qs});
        // Each bid travels in a document of its own, and the refused one counts here because it
        // was sent.
        QCOMPARE(documentsWith(u"SetKeyword"_qs).size(), 2);
        QCOMPARE(bench->keyword(u"keyword 1"_qs)->CurBid(), u"0.55"_qs);
        // A refused bid leaves CurBid at the old amount, so the keyword still shows as changed.
        QCOMPARE(bench->keyword(u"keyword 2"_qs)->CurBid(), u"0.25"_qs);
        const QByteArray log = bench->env.errorLog();
        QVERIFY(log.contains("Update failed for following bids(Kanoodle):\r\nkeyword 2 update failed(success=fail), "));
        QVERIFY(log.contains("InvalidBids(Kanoodle):\r\nbelow minimum=0.05\r\nnot a number=abc\r\n"));
    }

    void updateWithWrongCredentialsSendsNoBid()
    {
        // The changed bid gives the update something to send, so the zero below is due to the
        // refused login.
        bench->addKeyword(u"keyword 1"_qs, u"0.25"_qs, u"0.55"_qs);
        model().faults.refuseLogin = true;
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|200104|"_qs + authentication});
        QCOMPARE(bench->requestsTo(bidManagerPath), 0);
    }

    void cancelledUpdateSendsNothingMoreAndDownloadsFirstNextTime()
    {
        fillModel(3);
        bench->run(u"GetBids"_qs); // a passkey for the update
        QVERIFY(bench->waitForCompletion());
        // Gives the keywords the bids 0.51, 0.52 and 0.53, so each change can be recognised in the
        // engine's list.
        for (int i = 1; i <= 3; ++i)
            bench->keyword(u"keyword %1"_qs.arg(i))->setNewBid(u"0.5%1"_qs.arg(i));
        bench->events.clear();
        // Each answer comes late enough for the Stop command to come while the first bid is sent.
        bench->server.setFault(bidManagerPath, SimFault::delay(300));
        bench->run(u"Update"_qs);
        // Waits until the first bid has reached the server. Its answer is still held back by the
        // delay, so Disconnect() falls between request and reply.
        QTRY_COMPARE(documentsWith(u"SetKeyword"_qs).size(), 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        // Lets pending events run, so that a second completion or a further request would show up
        // in the checks below.
        QTest::qWait(0);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|200201|Connection Cancelled"_qs});
        QCOMPARE(documentsWith(u"SetKeyword"_qs).size(), 1);
        // The engine took the first change, but its confirmation never came: the bid stays.
        QCOMPARE(model().bidChanges(), QStringList{u"keyword 1=0.51"_qs});
        QCOMPARE(bench->keyword(u"keyword 1"_qs)->CurBid(), u"0.25"_qs);

        bench->server.clearFaults();
        bench->events.clear();
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        // The first event belongs to a download, not to the bid update. It sends no completion of
        // its own: only UpdateBidsCompleted follows.
        QCOMPARE(bench->events.first(), u"State|Connect to from Kanoodle|0|12"_qs);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|Updated bids successully."_qs});
        // Keyword 1 is sent twice, since its CurBid was still 0.25 after the cancelled run. The
        // bids entered before the cancellation also outlive this download, unlike in a plain
        // GetBids, where NewBid takes the engine's amount.
        QCOMPARE(model().bidChanges(),
                 (QStringList{u"keyword 1=0.51"_qs, u"keyword 1=0.51"_qs, u"keyword 2=0.52"_qs, u"keyword 3=0.53"_qs}));
        QCOMPARE(bench->keyword(u"keyword 3"_qs)->CurBid(), u"0.53"_qs);
    }

    void passkeyReusedWithinFourteenMinutes_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("keyRequests");
        // The count covers both actions: 1 means the update used the passkey from GetBids, 2 means
        // it fetched a new one.
        QTest::newRow("14 minutes") << 14 << 1;
        QTest::newRow("15 minutes") << 15 << 2;
    }

    void passkeyReusedWithinFourteenMinutes()
    {
        QFETCH(int, minutes);
        QFETCH(int, keyRequests);
        fillModel(1);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        bench->keyword(u"keyword 1"_qs)->setNewBid(u"0.55"_qs);
        bench->events.clear();
        // advance() takes milliseconds, so 14 minutes are 840000.
        bench->env.clock.advance(qint64(minutes) * 60000);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|Updated bids successully."_qs});
        QCOMPARE(bench->requestsTo(keyPath), keyRequests);
        // The bid arrives in both rows; the passkey's age changes only how many key requests are
        // made.
        QCOMPARE(model().bidChanges(), QStringList{u"keyword 1=0.55"_qs});
    }
};

// The include below brings in the meta-object code for the Q_OBJECT class defined in this .cpp, so
// its name has to follow the file's name.
QUORLEN_TEST_MAIN(tst_frmConnectKanoodle)
#include "tst_frmConnectKanoodle.moc"
