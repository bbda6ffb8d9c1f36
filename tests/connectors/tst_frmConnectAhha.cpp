/*
 * Runs the Ahha connector against a simulated engine and checks what it reports, what it sends and
 * what it does to the owner's keywords. A test sets up the engine's model and the owner's
 * collection, starts GetBids or Update by name, waits for the completion event and then compares
 * events, bids and requests. The bench holds server, model, collection and connector, and is built
 * anew before each test or data row, so a fault set in one does not reach the next.
 */
#include "ConnectorBench.h"
#include "TestMain.h"

#include "AhhaParty.h"

namespace {

const QString engine = u"Enhance"_qs;
// "&", "=", "+" and "%" have a meaning in a query, so the name arrives whole only when it is
// encoded.
const QString user = u"adv&co=1+2%"_qs;
const QString password = u"pä&ss=+%Ж"_qs;
const QString listPath = u"/enhance-api/accountmanagement/keyword.asmx/KeywordList"_qs;
const QString changePath = u"/enhance-api/accountmanagement/keyword.asmx/UpdateBidByNumberKeyword"_qs;
const QString noReply = u"GetBidsCompleted|200103|Can not get the return data from Ahha."_qs;

} // namespace

class tst_frmConnectAhha : public QObject
{
    Q_OBJECT

    std::unique_ptr<ConnectorBench> bench;

    SimEngineModel& model() { return bench->engines.model(engine); }

private slots:
    void init()
    {
        bench = std::make_unique<ConnectorBench>();
        bench->engines.installAll(bench->server);
        SimEngineModel& m = model();
        m.userName = user;
        m.password = password;
        // Written with a dollar sign, which the collection must drop: GetBids is expected to leave
        // 0.15.
        m.addKeyword(u"red shoes"_qs, u"$0.15"_qs, u"http://www.mysite.example/red"_qs);
        m.addKeyword(u"salt & pepper"_qs, u"0.30"_qs, u"http://www.mysite.example/salt"_qs);
        m.addKeyword(u"обувь"_qs, u"0.20"_qs);
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
    }

    void cleanup()
    {
        ConnectorBench::close(bench, {AhhaParty::partnerPassword().toUtf8()}, "Error.log holds the partner password");
    }

    // The list holds a bare "&": it is read again with every "&" escaped.
    void getBidsMergesTheWholeList()
    {
        // The engine has 0.15 for this keyword, and the merge puts that into both bid fields; the
        // keyword it does not list keeps 0.20 and its place, with the engine's others added behind
        // it.
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->recorded(u"State"_qs),
                 (QStringList{u"Connect to Ahha|0|6"_qs, u"Logged in to your account ...|NotChange|NotChange"_qs,
                              u"Keyword bid data has been successfully retrieved|0|NotChange"_qs}));
        QVERIFY(bench->recorded(u"ShowBalance"_qs).isEmpty());
        QCOMPARE(
            bench->snapshot(),
            (QStringList{u"red shoes|0.15|0.15|2|http://www.mysite.example/red"_qs, u"old keyword|0.20|0.20|3|"_qs,
                         u"salt & pepper|0.30|0.30|2|http://www.mysite.example/salt"_qs, u"обувь|0.20|0.20|2|"_qs}));
        // Update addresses a bid by this id, so the merge has to store it.
        QCOMPARE(bench->keyword(u"salt & pepper"_qs)->ListingId(), model().row(u"salt & pepper"_qs)->listingId);
        const QByteArray log = bench->env.errorLog();
        // The start line names nobody: the uuencoded user name would name anyone who decodes it.
        QVERIFY(log.contains("frmAh-ha_GetBidX ...********|********\r\n"));
        QVERIFY(log.contains("ah-ha: oNodeList.length=3\r\nah-ha: TotalKeywordsRetrieved=3\r\n"));
    }

    void getBidsFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("completion");
        QTest::newRow("login refused")
            << QByteArray("0")
            << u"GetBidsCompleted|200102|Log in failed, please check your user name and password."_qs;
        // Just the bare "0" means a refused login; a trailing space already makes it an unusable
        // reply.
        QTest::newRow("0 and more") << QByteArray("0 ") << noReply;
        QTest::newRow("empty") << QByteArray() << noReply;
        QTest::newRow("not XML") << QByteArray("<html>Service unavailable") << noReply;
        // The first keyword is complete, yet it may not be merged, since the document breaks off
        // after it.
        QTest::newRow("broken halfway") << QByteArray("<A><KEYWORD_LIST><keyword>a & b</keyword></KEYWORD_LIST><K")
                                        << noReply;
    }

    // A failed download leaves the collection as it was.
    void getBidsFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, completion);
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        const QStringList before = bench->snapshot();
        bench->server.setFault(listPath, SimFault::page(200, reply));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->snapshot(), before);
    }

    void xmlWithoutItemsIsAnEmptyAccount()
    {
        model().rows.clear();
        // The engine lists nothing, but the run still ends with 0, and the owner's keyword stays
        // rather than being deleted.
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->snapshot(), QStringList{u"red shoes|0.10|0.10|3|"_qs});
    }

    void updatePostsTheChangedBidsByListingId()
    {
        // The download comes first because it brings the listing ids the changes are posted with.
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        model().faults.refuseBid(u"red shoes"_qs);
        bench->keyword(u"red shoes"_qs)->setNewBid(u"0.25"_qs);     // refused by the engine
        bench->keyword(u"salt & pepper"_qs)->setNewBid(u"0.45"_qs); // taken
        bench->keyword(u"salt & pepper"_qs)->setShow(false);        // posted all the same
        // Bids are compared as amounts, so 0.2 against 0.20 is no change and just two requests go
        // out.
        bench->keyword(u"обувь"_qs)->setNewBid(u"0.2"_qs);          // the same amount
        // Drops what GetBids left behind, so the first event, the completions and the request
        // count belong to the update.
        bench->events.clear();
        bench->server.clearLog();
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        // One refused bid does not fail the run: the code stays 0 and the refusal shows in the
        // State event and the unchanged CurBid.
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(bench->events.first(), u"State|Please wait while updating your keyword bids ....|0|6"_qs);
        QCOMPARE(bench->events.count(u"State|NotChange|+2|NotChange"_qs), 1);
        QVERIFY(bench->events.contains(u"State|\"red shoes\" update failed.|NotChange|NotChange"_qs));
        QVERIFY(bench->events.contains(u"State|\"salt & pepper\" update successfully|NotChange|NotChange"_qs));
        QCOMPARE(model().bidChanges(), QStringList{u"salt & pepper=0.45"_qs});
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.15"_qs);
        QCOMPARE(bench->keyword(u"salt & pepper"_qs)->CurBid(), u"0.45"_qs);
        QCOMPARE(bench->requestsTo(changePath), 2);
        QVERIFY(bench->server.requests().last().query.contains(
            u"&numberKeyword="_qs + model().row(u"salt & pepper"_qs)->listingId + u"&bid=0.45"_qs));
    }

    // An empty answer to a change is no confirmation.
    void anEmptyChangeReplyIsARefusal()
    {
        bench->addKeyword(u"red shoes"_qs, u"0.15"_qs, u"0.25"_qs);
        // No download ran here, so the id is set by hand.
        bench->keyword(u"red shoes"_qs)->setListingId(model().row(u"red shoes"_qs)->listingId);
        bench->server.setFault(changePath, SimFault::page(200, QByteArray()));
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), u"0.15"_qs);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after it.
QUORLEN_TEST_MAIN(tst_frmConnectAhha)
#include "tst_frmConnectAhha.moc"
