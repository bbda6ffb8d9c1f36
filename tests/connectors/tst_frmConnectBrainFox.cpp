/*
 * Checks the BrainFox connector with a simulated engine: the connector runs GetBids or Update, and
 * the recorded events, keyword snapshot, requests and log are compared. Where a test is about the
 * engine's behaviour its model answers; the tables of replies instead put a fixed page on one
 * path, so that just the reading of the reply is judged. Nothing carries over between tests, as
 * init builds a new bench and cleanup closes it. An update needs no earlier download, because a
 * change names its keyword by text.
 */
#include "ConnectorBench.h"
#include "TestMain.h"

namespace {

const QString engine = u"BrainFox"_qs;
const QString user = u"adv&co=1+2%"_qs;
const QString password = u"pä&ss=+%Ж"_qs;
// GetBids reads its list here and Update posts its changes to managePath, so a fault set on one
// path leaves the other action alone.
const QString searchPath = u"/brainfox-api/search/xml/61937/"_qs;
const QString managePath = u"/brainfox-api/cgi-bin/manage.cgi"_qs;

} // namespace

class tst_frmConnectBrainFox : public QObject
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
        m.addKeyword(u"red shoes"_qs, u"$0.40"_qs, u"http://www.mysite.example/red"_qs);
        m.addKeyword(u"salt & pepper"_qs, u"0.30"_qs, u"http://www.mysite.example/salt"_qs);
        QVERIFY(bench->start());
        QVERIFY(bench->create(engine, user, password));
    }

    void cleanup() { ConnectorBench::close(bench); }

    void getBidsMergesTheWholeList()
    {
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->addKeyword(u"old keyword"_qs, u"0.20"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->recorded(u"State"_qs),
                 (QStringList{u"Connect to Espotting|0|6"_qs, u"Logged in to your account ...|NotChange|NotChange"_qs,
                              u"Keyword bid data has been successfully retrieved|0|NotChange"_qs}));
        QVERIFY(bench->recorded(u"ShowBalance"_qs).isEmpty());
        // The bid is read in the form the engine writes it, as every engine's is; the listing's
        // title is not read.
        QCOMPARE(bench->snapshot(),
                 (QStringList{u"red shoes|0.40|0.40|2|http://www.mysite.example/red"_qs, u"old keyword|0.20|0.20|3|"_qs,
                              u"salt & pepper|0.30|0.30|2|http://www.mysite.example/salt"_qs}));
        // The whole list comes in one request, and no request for a balance is made.
        QCOMPARE(bench->server.requests().size(), 1);
        QVERIFY(bench->server.requests().first().query.startsWith(u"dbid=1&key=1&durl=1&account="_qs));
        QVERIFY(bench->env.errorLog().contains("frmConnectBrainFox_GetBidX ...\r\n"));
    }

    // A failed download leaves the collection as it was.
    void getBidsFailures_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("completion");
        // Three codes tell the failures apart: 200102 for a plain "0", 200103 for no bytes at all,
        // and 200104 for a reply that cannot be used as a listing document.
        const QString wrong = u"GetBidsCompleted|200104|Return data from Espotting is wrong."_qs;
        QTest::newRow("login refused")
            << QByteArray("0")
            << u"GetBidsCompleted|200102|Get bid failed. You may exceed the get bid limit or log in details incorrect."_qs;
        QTest::newRow("empty reply") << QByteArray()
                                     << u"GetBidsCompleted|200103|Can not get the return data from Espotting."_qs;
        QTest::newRow("not XML") << QByteArray("<html>Service unavailable") << wrong;
        // One complete listing precedes the break; it must not reach the collection.
        QTest::newRow("XML broken halfway") << QByteArray("<r><results><l><keyword>a</keyword></l><l>") << wrong;
        // Well-formed XML is not enough: a root without children counts as wrong, while the
        // engine's own empty list, tested below, is accepted.
        QTest::newRow("root without children") << QByteArray("<searchResults/>") << wrong;
    }

    void getBidsFailures()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, completion);
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        const QStringList before = bench->snapshot();
        bench->server.setFault(searchPath, SimFault::page(200, reply));
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{completion});
        QCOMPARE(bench->snapshot(), before);
    }

    void aReplyWithoutListingsIsAnEmptyAccount()
    {
        // With no rows the engine still sends a document the connector accepts, so the run ends
        // with 0 and the owner's keyword keeps its bid.
        model().rows.clear();
        bench->addKeyword(u"red shoes"_qs, u"0.10"_qs);
        bench->run(u"GetBids"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"GetBidsCompleted|0|"_qs});
        QCOMPARE(bench->snapshot(), QStringList{u"red shoes|0.10|0.10|3|"_qs});
    }

    void updatePostsEachChangedBidOnItsOwn()
    {
        bench->addKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.55"_qs);
        bench->keyword(u"red shoes"_qs)->setShow(false); // posted all the same
        // 0.4 and 0.40 are the same amount, so this keyword is skipped and the next one still
        // posted.
        bench->addKeyword(u"unchanged"_qs, u"0.4"_qs, u"0.40"_qs);
        bench->addKeyword(u"salt & pepper"_qs, u"0.30"_qs, u"0.35"_qs);
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // The last number is twice the collection's count: three keywords give 6, the unchanged
        // one included.
        QCOMPARE(bench->events.first(), u"State|Please wait while updating your keyword bids ....|0|6"_qs);
        QCOMPARE(bench->events.count(u"State|NotChange|+2|NotChange"_qs), 1);
        QCOMPARE(model().bidChanges(), (QStringList{u"red shoes=0.55"_qs, u"salt & pepper=0.35"_qs}));
        const QList<SimRequest>& requests = bench->server.requests();
        QCOMPARE(requests.size(), 2);
        QVERIFY(requests.at(0).query.startsWith(u"action=changebid&partner=61937&account="_qs));
        QVERIFY(requests.at(0).query.endsWith(u"&keyword=red+shoes&newbid=0.55"_qs));
        // A raw "&" would end the keyword parameter after "salt ", so it goes as %26, and a space
        // goes as "+".
        QVERIFY(requests.at(1).query.endsWith(u"&keyword=salt+%26+pepper&newbid=0.35"_qs));
        QCOMPARE(bench->keyword(u"salt & pepper"_qs)->CurBid(), u"0.35"_qs);
        const QByteArray log = bench->env.errorLog();
        QVERIFY(log.contains("frmConnectBrainFox_UpdateBidX start ...\r\n"));
        QVERIFY(log.contains("Keyword \"red shoes\" update successfully\r\n"));
        // The time that follows changes from run to run, so just the fixed start of the line is
        // checked.
        QVERIFY(log.contains("frmConnectBrainFox_UpdateBidX finish at: "));
    }

    // Only "SUCCESS" written so confirms a change.
    void changeReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("done");
        QTest::newRow("SUCCESS") << QByteArray("SUCCESS") << true;
        QTest::newRow("lower case") << QByteArray("success") << false;
        QTest::newRow("refused") << QByteArray("FAILED") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }

    void changeReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, done);
        bench->addKeyword(u"red shoes"_qs, u"0.40"_qs, u"0.55"_qs);
        // The fixed page replaces the model's answer, so the outcome depends only on the reply's
        // text.
        bench->server.setFault(managePath, SimFault::page(200, reply));
        bench->run(u"Update"_qs);
        QVERIFY(bench->waitForCompletion());
        QCOMPARE(bench->completions(), QStringList{u"UpdateBidsCompleted|0|"_qs});
        // CurBid takes the new bid after a confirmation and otherwise stays; the run ends with 0
        // in both cases.
        QCOMPARE(bench->keyword(u"red shoes"_qs)->CurBid(), done ? u"0.55"_qs : u"0.40"_qs);
        QCOMPARE(bench->events.contains(u"State|\"red shoes\" update failed.|NotChange|NotChange"_qs), !done);
    }
};

QUORLEN_TEST_MAIN(tst_frmConnectBrainFox)
#include "tst_frmConnectBrainFox.moc"
