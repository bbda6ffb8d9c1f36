/*
 * Runs the SearchFeed connector against a simulated engine and checks the XML it sends, the events
 * it raises and the keyword list it leaves behind. init() builds a fresh bench, sets up the
 * engine's model and creates the connector. A test then fills the model, adds keywords to the held
 * list, sets faults, starts an action by name and waits for its completion event. The checks
 * compare three sides: the requests the server received, the recorded events and the keywords
 * held. A setting the connector takes at creation has to be saved before create() is called, as
 * withMaxListing() does.
 */
#include "ConnectorBench.h"
#include "SearchFeedParty.h"
#include "SimXml.h"
#include "TestMain.h"
#include "searchfeed/frmConnectSearchFeed.h"

#include "clsPreference.h"

namespace {

const QString engine = u"SearchFeed"_qs;
// Mixed case on purpose: the engine's model knows the user as "jane.doe", and
// getBidsMergesTheList() expects the login in lower case in the request.
const QString user = u"Jane.Doe"_qs;
// The ampersand and the double quote have to be escaped inside an XML attribute, so a request that
// copied the password as it is would not be well formed.
const QString password = u"Pa55&\"w0rd"_qs;
// The balance, the keyword list and the bid changes are all asked for at this one path, so a fault
// set on it hits the balance request too.
const QString path = u"/searchfeed-account/rd/jsp/BidManagers/index.jsp"_qs;
// Completion events read "name|code|message". Code 0 with no message is success, as in the
// constant below.
const QString listFailed = u"GetBidsCompleted|200105|Retrieving keyword bid data failed"_qs;
const QString updated = u"UpdateBidsCompleted|0|"_qs;

// The keywords as "text|CurBid|NewBid|CurPos|ListingId|source", in order.
QStringList snapshot(const KeywordCollection& keywords)
{
    QStringList rows;
    // The collection counts from 1, so Count() itself is the last valid index.
    for (int i = 1; i <= keywords.Count(); ++i) {
        const clsKeyword& k = *keywords.at(i);
        // The last column is 2 for a keyword the download read or merged, and 3 for a held keyword
        // the engine did not return. The CurPos column shows the engine's status, such as
        // "paused".
        rows << k.Keyword() + u'|' + k.CurBid() + u'|' + k.NewBid() + u'|' + k.CurPos() + u'|' + k.ListingId() + u'|' +
                    QString::number(k.source());
    }
    return rows;
}

} // namespace

class tst_frmConnectSearchFeed : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;

    SimEngineModel& model() { return bench->engines.model(engine); }

    // The documents the engine received, in order.
    QStringList documents() const
    {
        QStringList found;
        for (const SimRequest& r : bench->server.requests())
            found << SimXml::formItem(r.body, u"xml"_qs);
        return found;
    }
    // Takes the first element of each document whose name starts with the given text, cut from its
    // opening bracket through the closing one. A document without it adds nothing, so requests of
    // other kinds drop out and the size of the result is the number of requests that carried the
    // command.
    QStringList commands(const QString& name) const
    {
        QStringList found;
        for (const QString& d : documents()) {
            const qsizetype at = d.indexOf(u'<' + name);
            if (at >= 0)
                found << d.mid(at, d.indexOf(u'>', at) - at + 1);
        }
        return found;
    }

    // Adds to the rows already there. In an empty model "keyword 1" gets the listing id L1,
    // "keyword 2" gets L2 and so on, and each has the bid 0.25.
    void fillModel(int n)
    {
        for (int i = 1; i <= n; ++i)
            model().addKeyword(u"keyword %1"_qs.arg(i), u"0.25"_qs, u"http://www.mysite.example/%1"_qs.arg(i));
    }

    // A connector made after the preferences hold this MaxListing.
    void withMaxListing(const QString& value)
    {
        clsPreference preferences;
        // The user's settings are loaded first, so that the save below writes them back with just
        // MaxListing changed.
        preferences.GetSettings(RunContext::user());
        preferences.setMaxListing(value);
        QVERIFY(preferences.SaveSettings());
        // init() has already made a connector under the old preferences, so another is made here,
        // after the save.
        QVERIFY(bench->create(engine, user, password));
    }

private slots:
    void init()
    {
        // init() runs before each test and each data row, so requests, events, faults and keywords
        // of one row cannot reach the next.
        bench = std::make_unique<ConnectorBench>();
        bench->engines.installAll(bench->server);
        SimEngineModel& m = model();
        m.userName = u"jane.doe"_qs;
        m.password = password;
        m.balance = u"125.40"_qs;
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
    }

    void cleanup()
    {
        // The byte strings are what the log must not hold: the password, and the start of a posted
        // form, which would mean that a whole request was logged.
        ConnectorBench::close(bench, {password.toUtf8(), QByteArrayLiteral("xml=")},
                              "Error.log holds the password or a request's xml=");
    }

    void updateSizeLimit_data()
    {
        // The largest signed 16-bit number is 32767. 16383 keywords need 2 x 16383 = 32766 steps
        // and fit; 16384 need 32768, one too many.
        QTest::addColumn<int>("keywords");
        QTest::addColumn<bool>("fits");
        QTest::newRow("2n is 32766") << 16383 << true;
        QTest::newRow("2n is 32768") << 16384 << false;
    }

    // An update holds as many keywords as its progress steps (2n) fit 16 bits; one more
    // breaks off before its first request, with the update's own label logged.
    void updateSizeLimit()
    {
        QFETCH(int, keywords);
        QFETCH(bool, fits);
        bench->checkUpdateSize(keywords, fits, u""_qs, "frmConnectSearchFeed_UpdateBidX error:  ");
    }

    // A text that gives no positive number falls back to 100. 2.5 lies halfway between 2 and 3 and
    // goes to the even one, 2. 70000 is capped at 32767 instead of wrapping round to 70000 - 65536
    // = 4464.
    void pageSizeOfMaxListing_data()
    {
        QTest::addColumn<QString>("maxListing");
        QTest::addColumn<int>("pageSize");
        QTest::newRow("zero") << u"0"_qs << 100;
        QTest::newRow("empty") << QString() << 100;
        QTest::newRow("no number") << u"abc"_qs << 100;
        QTest::newRow("negative") << u"-5"_qs << 100;
        QTest::newRow("250") << u"250"_qs << 250;
        QTest::newRow("half to even") << u"2.5"_qs << 2;
        QTest::newRow("beyond 16 bits") << u"70000"_qs << 32767;
    }

    void pageSizeOfMaxListing()
    {
        QFETCH(QString, maxListing);
        QFETCH(int, pageSize);
        QCOMPARE(frmConnectSearchFeed::pageSizeOf(maxListing), pageSize);
    }

    // A page shorter than the size asked for ends the walk, and a full page leads to one more
    // request. With 150 keywords and pages of 100, the second page starts at 101, brings 50 and is
    // the last. With exactly 100, the second request is still needed to learn that nothing
    // follows; with 99, one request is enough.
    void pagesOfMaxListing_data()
    {
        QTest::addColumn<QString>("maxListing");
        QTest::addColumn<int>("keywords");
        QTest::addColumn<QStringList>("requests");
        // The number of "+20" progress events expected: none for the rows of up to 300 keywords,
        // one for the row of 2500.
        QTest::addColumn<int>("thousands");
        QTest::newRow("no number") << u"abc"_qs << 150
                                   << QStringList{u"<GetKeywords start=\"1\" max=\"100\"/>"_qs,
                                                  u"<GetKeywords start=\"101\" max=\"100\"/>"_qs}
                                   << 0;
        QTest::newRow("exactly a page, then an empty one")
            << u"100"_qs << 100
            << QStringList{u"<GetKeywords start=\"1\" max=\"100\"/>"_qs, u"<GetKeywords start=\"101\" max=\"100\"/>"_qs}
            << 0;
        QTest::newRow("a short page") << u"100"_qs << 99 << QStringList{u"<GetKeywords start=\"1\" max=\"100\"/>"_qs}
                                      << 0;
        QTest::newRow("250") << u"250"_qs << 300
                             << QStringList{u"<GetKeywords start=\"1\" max=\"250\"/>"_qs,
                                            u"<GetKeywords start=\"251\" max=\"250\"/>"_qs}
                             << 0;
        QStringList pages;
        // Gives the starts 1, 701, 1401 and 2101. The fourth page holds the remaining 400 of 2500
        // keywords, fewer than 700, so no fifth request follows.
        for (int start = 1; start <= 2101; start += 700)
            pages << u"<GetKeywords start=\"%1\" max=\"700\"/>"_qs.arg(start);
        QTest::newRow("past two thousand") << u"700"_qs << 2500 << pages << 1;
    }

    void pagesOfMaxListing()
    {
        QFETCH(QString, maxListing);
        QFETCH(int, keywords);
        QFETCH(QStringList, requests);
        QFETCH(int, thousands);
        withMaxListing(maxListing);
        fillModel(keywords);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion(30000));
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(commands(u"GetKeywords"_qs), requests);
        QCOMPARE(bench->events.count(u"State|NotChange|NotChange|+20"_qs), thousands);
        // The count matches the model exactly, so no keyword is lost or read twice where one page
        // meets the next.
        QCOMPARE(bench->keywords.Keywords().Count(), keywords);
    }

    // Covers the three cases of a merge: "red shoes" is both held and at the engine, "old keyword"
    // is just held, and the third is new. Held keywords keep their places and the new one is
    // appended.
    void getBidsMergesTheList()
    {
        model().addKeyword(u"red shoes"_qs, u"0.40"_qs, u"http://www.mysite.example/red"_qs);
        // addKeyword() returns the new row, so its status can be set in the same statement. The
        // quotes, the ampersand and the query in the URL check that reply text is unescaped when
        // read.
        model().addKeyword(u"Tom \"Big\" & Co"_qs, u"0.25"_qs, u"http://www.mysite.example/?a=1&b=2"_qs).status =
            u"paused"_qs;
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->recorded(u"State"_qs),
                 (QStringList{u"Connect to SearchFeed|0|6"_qs, u"Get account balance ....|NotChange|NotChange"_qs,
                              u"Logged in to your account ...|NotChange|NotChange"_qs,
                              u"Retrieving keyword bid data from your account...|NotChange|NotChange"_qs,
                              u"Keyword bid data has been successfully retrieved|0|NotChange"_qs}));
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        // A keyword held takes the engine's bids and position, but keeps its own listing id.
        QCOMPARE(snapshot(bench->keywords.Keywords()),
                 (QStringList{u"red shoes|0.40|0.40|||2"_qs, u"old keyword|0.20|0.20|||3"_qs,
                              u"Tom \"Big\" & Co|0.25|0.25|paused|L2|2"_qs}));
        QCOMPARE(bench->keyword(u"Tom \"Big\" & Co"_qs)->URL(), u"http://www.mysite.example/?a=1&b=2"_qs);
        // The balance is asked for first. The expected text shows the login in lower case and the
        // password's two special characters escaped.
        QCOMPARE(documents().value(0), u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><AccountInfoRequest "
                                       "login=\"jane.doe\" password=\"Pa55&amp;&quot;w0rd\"><GetBalance/>"
                                       "</AccountInfoRequest>"_qs);
    }

    // The values read alike for many keywords (bids, URLs, statuses) are one text each, which the
    // keywords read share, and so does a held keyword that takes one; a value of its own is not.
    void theKeywordsReadShareTheirRepeatedValues()
    {
        // Blue and red have the bid and URL in common, red and green the status. Green is also
        // held beforehand, so it takes the merge path while the other two are added as new.
        model().addKeyword(u"blue shoes"_qs, u"0.25"_qs, u"http://www.mysite.example/shoes"_qs);
        model().addKeyword(u"red shoes"_qs, u"0.25"_qs, u"http://www.mysite.example/shoes"_qs).status = u"paused"_qs;
        model().addKeyword(u"green shoes"_qs, u"0.40"_qs, u"http://www.mysite.example/green"_qs).status = u"paused"_qs;
        bench->addKeyword(u"green shoes"_qs, u"0.10"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        using F = clsKeyword::Field;
        const auto field = [this](const QString& keyword, F f) { return bench->keyword(keyword)->field(f); };
        QVERIFY(field(u"blue shoes"_qs, F::CurBid).sharesWith(field(u"red shoes"_qs, F::CurBid)));
        // One text serves across fields as well: the new bid of one keyword and the current bid of
        // another.
        QVERIFY(field(u"blue shoes"_qs, F::NewBid).sharesWith(field(u"red shoes"_qs, F::CurBid)));
        QVERIFY(field(u"blue shoes"_qs, F::URL).sharesWith(field(u"red shoes"_qs, F::URL)));
        QVERIFY(field(u"red shoes"_qs, F::CurPos).sharesWith(field(u"green shoes"_qs, F::CurPos)));
        QCOMPARE(field(u"green shoes"_qs, F::CurBid).text(), u"0.40"_qs);
        // 0.40 and 0.25 differ, so sharing here would mean that one keyword shows another's bid.
        QVERIFY(!field(u"green shoes"_qs, F::CurBid).sharesWith(field(u"red shoes"_qs, F::CurBid)));
        QVERIFY(!field(u"blue shoes"_qs, F::URL).sharesWith(field(u"green shoes"_qs, F::URL)));
    }

    // The keywords of a page that were merged into held keywords are made anew for the next
    // page's: a keyword of that page holds what the engine says of it and nothing of the keyword
    // read before into the same object.
    void aKeywordOfTheNextPageHoldsNothingOfTheLastPage()
    {
        // With two keywords a page, red and blue fill page 1 and are both merged, and green comes
        // alone on page 2. Red and blue are paused and green is not, so a "paused" left over from
        // page 1 would show in green's row.
        withMaxListing(u"2"_qs);
        model().addKeyword(u"red shoes"_qs, u"0.25"_qs, u"http://www.mysite.example/red"_qs).status = u"paused"_qs;
        model().addKeyword(u"blue shoes"_qs, u"0.30"_qs, u"http://www.mysite.example/blue"_qs).status = u"paused"_qs;
        model().addKeyword(u"green shoes"_qs, u"0.40"_qs, u"http://www.mysite.example/green"_qs);
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->addKeyword(u"blue shoes"_qs, u"0.10"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(snapshot(bench->keywords.Keywords()),
                 (QStringList{u"red shoes|0.25|0.25|paused||2"_qs, u"blue shoes|0.30|0.30|paused||2"_qs,
                              u"green shoes|0.40|0.40||L3|2"_qs}));
        const std::shared_ptr<clsKeyword> green = bench->keyword(u"green shoes"_qs);
        QCOMPARE(green->URL(), u"http://www.mysite.example/green"_qs);
        QVERIFY(green->Show());
        // Every field the reply does not give is a new keyword's.
        using F = clsKeyword::Field;
        // A default-made keyword is the yardstick for the loop below. The five fields skipped are
        // those set from the reply, where the new bid starts out equal to the current one. CurPos
        // stays in the comparison because green has no status. isNull() is compared too, since a
        // null and an empty text look alike as text.
        const clsKeyword made;
        for (int i = 0; i < clsKeyword::fieldCount; ++i) {
            const F field = F(i);
            if (field == F::Keyword || field == F::CurBid || field == F::NewBid || field == F::ListingId ||
                field == F::URL)
                continue;
            QVERIFY2(green->field(field).text() == made.field(field).text() &&
                         green->field(field).isNull() == made.field(field).isNull(),
                     qPrintable(u"field %1: %2"_qs.arg(i).arg(green->field(field).text())));
        }
    }

    void actionIsCaseSensitive()
    {
        bench->run(u"getbids"_qs);
        // No completion event is expected, so there is nothing to wait for. The short wait runs
        // the event loop, so that a run started by mistake would show up in the events or
        // requests.
        QTest::qWait(50);
        QVERIFY(bench->events.isEmpty());
        QVERIFY(bench->server.requests().isEmpty());
    }

    void getBidsFailures_data()
    {
        QTest::addColumn<QString>("fault");
        // Whether a ShowBalance event is expected. A refused login gives none; in the other rows
        // the balance step comes before the failure and still reports once.
        QTest::addColumn<bool>("balance");
        QTest::newRow("login failed") << u"refuse login"_qs << false;
        QTest::newRow("page 2 refused") << u"fail page 2"_qs << true;
        QTest::newRow("page not XML") << u"malformed"_qs << true;
        QTest::newRow("page cut off") << u"cut off"_qs << true;
    }

    void getBidsFailures()
    {
        QFETCH(QString, fault);
        QFETCH(bool, balance);
        // 150 rows take more than one page, so page 2 can be refused after page 1 was read well.
        fillModel(150);
        bench->addKeyword(u"kept keyword"_qs, u"0.20"_qs);
        const QStringList before = snapshot(bench->keywords.Keywords());
        if (fault == u"refuse login"_qs) {
            model().faults.refuseLogin = true;
        } else if (fault == u"fail page 2"_qs) {
            model().faults.failPage = 2;
        } else if (fault == u"malformed"_qs) {
            model().faults.malformedRoutes.insert(u"keywords"_qs);
        } else {
            bench->server.setFault(path, SimFault::contentLength({"4096"})); // the balance too: it shows ""
        }
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{listFailed});
        QCOMPARE(bench->recorded(u"ShowBalance"_qs).size(), balance ? 1 : 0);
        // Keywords of pages read before the failure are not merged either: the list is exactly
        // what it was.
        QCOMPARE(snapshot(bench->keywords.Keywords()), before);
    }

    void updatePostsTheChangedBids()
    {
        fillModel(2);
        model().addKeyword(u"refused"_qs, u"0.25"_qs);
        // The download gives the keywords their listing ids and current bids, which the update
        // uses to name a keyword and to tell whether its bid has changed.
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        // Drops the download's events, so the completions and states compared below are the
        // update's own.
        bench->events.clear();
        bench->keyword(u"keyword 1"_qs)->setNewBid(u"0.55"_qs);
        bench->keyword(u"keyword 2"_qs)->setNewBid(u"0.250"_qs); // the same amount
        bench->keyword(u"refused"_qs)->setNewBid(u"0.60"_qs);
        bench->addKeyword(u"hidden"_qs, u"0.40"_qs, u"0.90"_qs);
        bench->keyword(u"hidden"_qs)->setShow(false);
        bench->addKeyword(u"below minimum"_qs, u"0.40"_qs, u"0.001"_qs);
        model().faults.refuseBid(u"refused"_qs);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{updated});
        // Five keywords are held, so the first event gives 2 x 5 = 10 steps.
        QCOMPARE(bench->recorded(u"State"_qs),
                 (QStringList{
                     u"Please wait while updating your keyword bids ....|0|10"_qs,
                     u"Get account balance ....|NotChange|NotChange"_qs,
                     u"Keyword \"keyword 1\" update successfully|NotChange|NotChange"_qs, u"NotChange|+2|NotChange"_qs,
                     u"Keyword \"refused\" update failed.|NotChange|NotChange"_qs, u"NotChange|+2|NotChange"_qs,
                     u"NotChange|+2|NotChange"_qs, u"Keyword bids have been updated successfully.|0|NotChange"_qs}));
        QCOMPARE(bench->recorded(u"ShowBalance"_qs), QStringList{u"125.40"_qs});
        // The model lists just the change it took, while the commands below show that the refused
        // one was sent as well. "keyword 2" (0.250 equals 0.25), the hidden keyword and the bid of
        // 0.001 led to no request.
        QCOMPARE(model().bidChanges(), QStringList{u"keyword 1=0.55"_qs});
        QCOMPARE(commands(u"SetBid"_qs), (QStringList{u"<SetBid keywordID=\"L1\" bid=\"0.55\" />"_qs,
                                                      u"<SetBid keywordID=\"L3\" bid=\"0.60\" />"_qs}));
        QCOMPARE(bench->keyword(u"keyword 1"_qs)->CurBid(), u"0.55"_qs);
        // The current bid follows the engine's answer, not the request, so a refused change leaves
        // 0.25.
        QCOMPARE(bench->keyword(u"refused"_qs)->CurBid(), u"0.25"_qs);
        QVERIFY(bench->env.errorLog().contains("Keyword \"refused\" update failed.<AccountInfoReply status='ERROR'/>"));
    }

    void anEmptyChangeReplyChangesNothing()
    {
        fillModel(1);
        bench->addKeyword(u"keyword 1"_qs, u"0.25"_qs, u"0.55"_qs);
        // A keyword added by hand has no listing id, and the change request names the keyword by
        // it. Setting it here replaces a download.
        bench->keyword(u"keyword 1"_qs)->setListingId(u"L1"_qs);
        // The balance request and the change, each asked twice, get empty replies.
        bench->server.setFault(path, SimFault::forNext(4, SimFault::page(200, QByteArray(), u"text/xml"_qs)));
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        // A failed keyword does not fail the run: the update still ends with code 0, and the
        // failure shows in a State event.
        QCOMPARE(bench->completions(), QStringList{updated});
        // Two requests of two tries each make 4, so there is no third try.
        QCOMPARE(bench->server.requests().size(), 4);
        QCOMPARE(bench->keyword(u"keyword 1"_qs)->CurBid(), u"0.25"_qs);
        QVERIFY(bench->events.contains(u"State|Keyword \"keyword 1\" update failed.|NotChange|NotChange"_qs));
    }

    void cancelledUpdateSendsNothingMore()
    {
        fillModel(3);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        bench->events.clear();
        for (int i = 1; i <= 3; ++i)
            bench->keyword(u"keyword %1"_qs.arg(i))->setNewBid(u"0.5%1"_qs.arg(i));
        // Each answer comes late enough for the Stop command to come while the first bid is sent.
        bench->server.setFault(path, SimFault::delay(300));
        bench->run(u"Update"_qs);
        // Waits until the first change has reached the server, whose answer is still held back by
        // the delay. Stopping earlier would test a cancel during the balance request instead.
        QTRY_COMPARE(commands(u"SetBid"_qs).size(), 1);
        bench->connector->Disconnect();
        QVERIFY(bench->waitForCompletion());
        // Lets events still queued be delivered, so a second completion would show in the list
        // compared next.
        QTest::qWait(0);
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|200201|Connection Cancelled"_qs});
        QCOMPARE(commands(u"SetBid"_qs).size(), 1);
        // The change was sent but its answer was not taken, so even the first keyword keeps its
        // old bid.
        QCOMPARE(bench->keyword(u"keyword 1"_qs)->CurBid(), u"0.25"_qs);
        QCOMPARE(bench->keyword(u"keyword 2"_qs)->CurBid(), u"0.25"_qs);
    }
};

QUORLEN_TEST_MAIN(tst_frmConnectSearchFeed)
#include "tst_frmConnectSearchFeed.moc"
