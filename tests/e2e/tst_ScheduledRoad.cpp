#include "AiosmtpdServer.h"
#include "BrokenSmtpServer.h"
#include "GoogleRunWorld.h"
#include "KeywordOfText.h"
#include "RoadWorld.h"
#include "TestMain.h"
#include "TestPreferences.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "clsPreference.h"
#include "frmSendMail.h"

#include <QJsonArray>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

const QString espotting = u"Espotting"_qs;
const QString kanoodle = u"Kanoodle.com"_qs;
const QString gardenShop = u"Garden Shop"_qs;
const QString shoeStore = u"Shoe Store"_qs;
const QString keywordsPath = u"/espotting-api/uk/keywordretrieval.asp"_qs;
const QString changePath = u"/espotting-api/uk/change_bid.asp"_qs;
const QString espottingLookupPath = u"/espotting-partner/search/xml/results.asp"_qs;
// How long the engine connectors wait for an answer.
constexpr qint64 connectorTimeOutMs = 120 * 1000;

// The first of the expected lines that the log does not hold after the ones before it ("" when it
// holds them all in this order); a line matches when it begins with the expected text.
QString missingInOrder(const QStringList& lines, const QStringList& expected)
{
    qsizetype at = 0;
    for (const QString& e : expected) {
        while (at < lines.size() && !lines[at].startsWith(e))
            ++at;
        if (at == lines.size())
            return e;
        ++at;
    }
    return QString();
}

// A keyword of a collection as "CurBid NewBid source URL".
QString values(const clsKeywords& keywords, const QString& text)
{
    const std::shared_ptr<clsKeyword>* k = keywordOfText(keywords.Keywords(), text);
    if (!k)
        return u"missing"_qs;
    return (*k)->CurBid() + u' ' + (*k)->NewBid() + u' ' + QString::number((*k)->source()) + u' ' + (*k)->URL();
}

// What the user set on a keyword: its strategy and limits as stored.
QString strategy(const clsKeywords& keywords, const QString& text)
{
    const std::shared_ptr<clsKeyword>* k = keywordOfText(keywords.Keywords(), text);
    if (!k)
        return u"missing"_qs;
    return u"Target="_qs + (*k)->Target() + u"; MaxBid="_qs + (*k)->MaxBid() + u"; Show="_qs +
           ((*k)->Show() ? u"1"_qs : u"0"_qs);
}

} // namespace

// The road of the scheduled automatic bid, end to end: the scheduler finds the accounts due, each
// runs in a hidden account window against the simulated engines, their market and a real mail
// server, and the next account follows. Then the same road with one fault at each step.
class tst_ScheduledRoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<AiosmtpdServer> smtp;
    std::unique_ptr<RoadWorld> w;

    void setMailServer(quint16 port)
    {
        clsPreference p;
        p.GetSettings(RunContext::user());
        p.setReporterName(u"Report Robot"_qs);
        p.setEmail(u"robot@example.test"_qs);
        p.setSMTPServer(u"127.0.0.1"_qs);
        p.setSMTPPort(QString::number(port));
        p.setSMTPAuthentication(1);
        p.setSMTPUsername(AiosmtpdServer::user);
        p.setSMTPPassword(AiosmtpdServer::password);
        QVERIFY(p.SaveSettings());
    }

    // Two accounts due: an Espotting account that gets its bids first, asks for a lookup after the
    // update (which Espotting never takes) and mails a text report; then a Kanoodle account that
    // looks up first and looks its updated keywords up again.
    void twoAccountsDue()
    {
        w->gardenShopEngine();
        w->engines.model(espotting).addKeyword(u"lawn feed"_qs, u"0.20"_qs, u"http://www.mysite.example/feed"_qs);
        w->setMarket(espotting, u"lawn feed"_qs, {u"0.40"_qs, u"0.10"_qs}, u"http://www.mysite.example/feed"_qs);
        w->addAccount(
            {espotting, gardenShop, u"gardener"_qs, u"pw-1"_qs, true, true, true, 1, u"owner@example.test"_qs});
        w->storeKeywords(espotting, gardenShop,
                         {u"garden tools: CurBid=0.40"_qs, u"hedge trimmer: CurBid=0.31"_qs,
                          u"garden hose: CurBid=0.45; Target=1; MaxBid=1.50"_qs,
                          u"old keyword: CurBid=0.20; URL=http://www.mysite.example/old"_qs,
                          u"my idea: CurBid=0.15; Show=0; source=1"_qs});

        SimEngineModel& k = w->engines.model(kanoodle);
        k.userName = u"shoes"_qs;
        k.password = u"pw-2"_qs;
        k.balance = u"80.00"_qs;
        k.addKeyword(u"running shoes"_qs, u"0.45"_qs, u"http://www.mysite.example/running"_qs);
        k.addKeyword(u"trail shoes"_qs, u"0.30"_qs, u"http://www.mysite.example/trail"_qs);
        w->setMarket(kanoodle, u"running shoes"_qs, {u"0.90"_qs, u"0.20"_qs}, u"http://www.mysite.example/running"_qs);
        w->setMarket(kanoodle, u"trail shoes"_qs, {u"0.60"_qs, u"0.29"_qs}, u"http://www.mysite.example/trail"_qs);
        w->addAccount({kanoodle, shoeStore, u"shoes"_qs, u"pw-2"_qs, false, true, false, 0, QString()});
        w->storeKeywords(kanoodle, shoeStore,
                         {u"running shoes: CurBid=0.45; URL=http://www.mysite.example/running"_qs,
                          u"trail shoes: CurBid=0.30; URL=http://www.mysite.example/trail"_qs});
    }

    // A Google account due before the two others: it gets its bids first, looks its updated
    // keywords up again and mails an HTML report. Campaign "Brand Terms": "red shoes" of the ad group
    // "Shoes" stands third and aims at the top, two steps of 0.05 up; in "Boots" the engine holds
    // "blue boots", which the user does not optimise, and the user added "green boots", which stands
    // where it aims and waits for its group (marked changed) to be posted.
    void googleAccountDue()
    {
        const QString url = u"http://www.mysite.example/red"_qs;
        SimGoogleCampaign& campaign = w->google->account.addCampaign(u"11"_qs, u"Brand Terms"_qs, 25.0);
        campaign.addGroup(u"21"_qs, u"Shoes"_qs, u"0.30"_qs, url).addKeyword(u"red shoes"_qs, u"0.40"_qs, url);
        campaign.addGroup(u"22"_qs, u"Boots"_qs, u"0.50"_qs, url).addKeyword(u"blue boots"_qs, u"0.30"_qs, url);
        w->engines.model(u"Google"_qs).userName = u"brand"_qs;
        w->engines.model(u"Google"_qs).password = u"pw-3"_qs;
        w->market.setListings(u"red shoes"_qs,
                              MarketModel::market({u"0.90"_qs, u"0.60"_qs, u"0.40"_qs, u"0.20"_qs}, 3, url));
        w->market.setListings(u"green boots"_qs, MarketModel::market({u"0.90"_qs, u"0.25"_qs, u"0.10"_qs}, 2, url));
        w->addAccount({u"Google"_qs, u"Brand Terms"_qs, u"brand"_qs, u"pw-3"_qs, true, true, true, 0,
                       u"brand@example.test"_qs, true});
        const QString group = u"; WebsiteID=Brand Terms; ListingId="_qs;
        w->storeKeywords(
            u"Google"_qs, u"Brand Terms"_qs,
            {u"red shoes: CurBid=0.40; Target=1; MaxBid=1.50; PreserveBidValue=0.05"_qs + group + u"Shoes; URL="_qs +
                 url,
             u"blue boots: CurBid=0.30; Target=2; MaxBid=0.80; Show=0"_qs + group + u"Boots; URL="_qs + url,
             u"green boots: CurBid=0.25; Target=2; MaxBid=0.60; source=1"_qs + group + u"Boots; URL="_qs + url});
        QVERIFY(GoogleRunWorld::storeBrandTermsCampaigns(url, {u"Boots"_qs}));
    }

    // The route holds its answers: each time a request to it comes in, the clock passes the
    // connector's time-out (120 s), as if the run had waited that long.
    void holdTheAnswers(const QString& path)
    {
        w->server.setFault(path, SimFault::hang());
        connect(&w->server, &SimServer::requestReceived, w.get(), [this, path](const SimRequest& r) {
            if (r.path == path)
                QMetaObject::invokeMethod(
                    w.get(), [this] { w->env.clock.advance(connectorTimeOutMs); }, Qt::QueuedConnection);
        });
    }

    // The requests the Google site received, each once however often it came in a row (a dropped
    // connection is asked again at once).
    QStringList googleTrail() const
    {
        QStringList trail;
        for (const QString& entry : w->requestLog()) {
            if (entry.startsWith(u"google "_qs) && (trail.isEmpty() || trail.last() != entry))
                trail << entry;
        }
        return trail;
    }

    // What a run of the Google account leaves, whatever went wrong: every keyword with the strategy
    // the user set; "green boots", added by the user, still waiting with its group marked changed
    // unless the group was posted (then the engine holds it); both keyword files and the campaign
    // file whole.
    void checkTheGoogleAccountIsKept(bool bootsPosted)
    {
        const std::unique_ptr<clsKeywords> stored = w->storedKeywords(u"Google"_qs, u"Brand Terms"_qs);
        QCOMPARE(stored->Keywords().Count(), 3);
        QCOMPARE(strategy(*stored, u"red shoes"_qs), u"Target=1; MaxBid=1.50; Show=1"_qs);
        QCOMPARE(strategy(*stored, u"blue boots"_qs), u"Target=2; MaxBid=0.80; Show=0"_qs);
        QCOMPARE(strategy(*stored, u"green boots"_qs), u"Target=2; MaxBid=0.60; Show=1"_qs);
        QCOMPARE(keywordOfText(stored->Keywords(), u"green boots"_qs)->get()->source(), bootsPosted ? 2 : 1);
        const QString folder = w->env.programPath(u"Accounts/Google/Brand Terms/"_qs);
        for (const QString& file : {u"KeywordsSetting.dat"_qs, u"Keywords.dat"_qs}) {
            const QByteArray text = TestEnvironment::readFile(folder + file);
            QVERIFY2(text.endsWith("\r\n") && text.count("\r\n") == 3, qPrintable(file));
        }
        // The engine holds every keyword the user did not delete, at the bid the window shows.
        const SimGoogleCampaign& site = w->google->account.campaigns.front();
        QStringList held;
        for (const SimGoogleAdGroup& g : site.groups) {
            for (const SimGoogleKeyword& k : g.keywords) {
                held << k.text;
                const std::shared_ptr<clsKeyword>* shown =
                    stored->Keywords().find(clsKeywords::googleKey(site.name, g.name, k.text));
                QVERIFY2(shown, qPrintable(k.text));
                // A post whose answer was lost shows its keyword "Failed" at the bid it sent.
                if ((*shown)->CurBid() != g.bidOf(k))
                    QCOMPARE((*shown)->UpdateNumber() + u" "_qs + (*shown)->NewBid(), u"Failed "_qs + g.bidOf(k));
            }
        }
        QVERIFY(held.contains(u"red shoes"_qs));
        QVERIFY(held.contains(u"blue boots"_qs));
        if (bootsPosted)
            QVERIFY(held.contains(u"green boots"_qs));
        clsAllCampaigns campaigns;
        campaigns.setEngine(u"Google"_qs);
        campaigns.setAccountName(u"Brand Terms"_qs);
        QVERIFY(campaigns.LoadCampaigns());
        const clsCampaign* brand = campaigns.Campaigns().find(u"Brand Terms"_qs);
        QVERIFY(brand);
        QCOMPARE(brand->Groups().Count(), 2);
        QCOMPARE(brand->Groups().find(u"Shoes"_qs)->bChanged, false);
        QCOMPARE(brand->Groups().find(u"Boots"_qs)->bChanged, !bootsPosted);
    }

    // What every run of the two accounts leaves, whatever went wrong in the first: each ended
    // once and in turn (after the accounts that ran before them), the second did its whole road,
    // and the first account's files are whole and hold what the user set.
    void checkBothEndedAndNothingIsLost(const QStringList& before = {})
    {
        QCOMPARE(w->completed, (before + QStringList{gardenShop, shoeStore}));
        QCOMPARE(w->engines.model(kanoodle).bidChanges(), QStringList{u"running shoes=0.21"_qs});
        const QString of = u"/"_qs + QString::number(before.size() + 2);
        const QString missing =
            missingInOrder(w->logLines(), {u"Scheduler: "_qs + QString::number(before.size() + 1) + of,
                                           u"Auto Bids End for Account: Garden Shop"_qs,
                                           u"Scheduler: "_qs + QString::number(before.size() + 2) + of,
                                           u"Auto Bids End for Account: Shoe Store"_qs, u"Scheduler completed."_qs});
        QVERIFY2(missing.isEmpty(), qPrintable(missing));

        const std::unique_ptr<clsKeywords> stored = w->storedKeywords(espotting, gardenShop);
        QCOMPARE(strategy(*stored, u"garden hose"_qs), u"Target=1; MaxBid=1.50; Show=1"_qs);
        QCOMPARE(strategy(*stored, u"my idea"_qs), u"Target=; MaxBid=2.00; Show=0"_qs);
        QCOMPARE(keywordOfText(stored->Keywords(), u"my idea"_qs)->get()->source(), 1);
        // Both files hold the same keywords, one whole line each.
        const QString folder = w->env.programPath(u"Accounts/Espotting/Garden Shop/"_qs);
        const QByteArray settings = TestEnvironment::readFile(folder + u"KeywordsSetting.dat"_qs);
        const QByteArray bids = TestEnvironment::readFile(folder + u"Keywords.dat"_qs);
        QVERIFY(settings.endsWith("\r\n"));
        QVERIFY(bids.endsWith("\r\n"));
        QCOMPARE(settings.count("\r\n"), stored->Keywords().Count());
        QCOMPARE(bids.count("\r\n"), stored->Keywords().Count());
    }

    // The requests of the two accounts' whole road. Espotting: the bids and balance, the lookup of
    // the optimised keywords with a URL, the balance and the changed bids posted one by one, no
    // lookup after the update. Kanoodle: the lookup, the update (its key, the balance, the bid), the
    // lookup of the keyword it updated.
    static QStringList payPerClickRoad()
    {
        return {u"espotting balance"_qs,
                u"espotting keywords"_qs,
                u"espotting lookup garden hose"_qs,
                u"espotting lookup garden tools"_qs,
                u"espotting lookup hedge trimmer"_qs,
                u"espotting lookup lawn feed"_qs,
                u"espotting balance"_qs,
                u"espotting change garden tools=0.31"_qs,
                u"espotting change garden hose=0.91"_qs,
                u"espotting change lawn feed=0.11"_qs,
                u"kanoodle lookup running shoes"_qs,
                u"kanoodle lookup trail shoes"_qs,
                u"kanoodle key"_qs,
                u"kanoodle balance"_qs,
                u"kanoodle change running shoes=0.21"_qs,
                u"kanoodle lookup running shoes"_qs};
    }

    // Stops the scheduled run as the user's Stop does, once the request being answered is handled.
    void stopTheScheduledRunSoon()
    {
        QMetaObject::invokeMethod(
            w.get(),
            [this] {
                if (ScheduledRun* run = w->host().scheduledRun())
                    run->Disconnect();
            },
            Qt::QueuedConnection);
    }

private slots:
    void initTestCase() { smtp = std::make_unique<AiosmtpdServer>(false); }
    void cleanupTestCase() { smtp.reset(); }

    void init()
    {
        w = std::make_unique<RoadWorld>();
        QVERIFY(w->start());
        setPreference(u"TimeOut"_qs, u"1"_qs); // the lookups' time-out, in seconds
        setMailServer(smtp->port());
        twoAccountsDue();
    }

    void cleanup()
    {
        frmSendMail::releaseInstance();
        w.reset();
    }

    void theScheduledRoad()
    {
        const qsizetype mailsBefore = smtp->mails().size();
        QVERIFY(w->runBatch());

        QCOMPARE(w->requestLog(), payPerClickRoad());
        QCOMPARE(w->engines.model(espotting).bidChanges(),
                 (QStringList{u"garden tools=0.31"_qs, u"garden hose=0.91"_qs, u"lawn feed=0.11"_qs}));
        QCOMPARE(w->engines.model(kanoodle).bidChanges(), QStringList{u"running shoes=0.21"_qs});
        QCOMPARE(w->completed, (QStringList{gardenShop, shoeStore}));

        // The keyword files: the keyword the engine no longer has is gone, the one the engine
        // added is in, the local one stays; the posted bids are the current ones.
        const std::unique_ptr<clsKeywords> garden = w->storedKeywords(espotting, gardenShop);
        QCOMPARE(garden->Keywords().Count(), 5);
        QCOMPARE(values(*garden, u"garden tools"_qs), u"0.31 0.31 3 http://www.mysite.example/tools"_qs);
        QCOMPARE(values(*garden, u"hedge trimmer"_qs), u"0.31 0.31 3 http://www.mysite.example/hedge"_qs);
        QCOMPARE(values(*garden, u"garden hose"_qs), u"0.91 0.91 3 http://www.mysite.example/hose"_qs);
        QCOMPARE(values(*garden, u"lawn feed"_qs), u"0.11 0.11 3 http://www.mysite.example/feed"_qs);
        QCOMPARE(values(*garden, u"old keyword"_qs), u"missing"_qs);
        QCOMPARE(values(*garden, u"my idea"_qs), u"0.15 0.15 1 http://www.mysite.example/"_qs);
        const std::unique_ptr<clsKeywords> shoes = w->storedKeywords(kanoodle, shoeStore);
        QCOMPARE(values(*shoes, u"running shoes"_qs), u"0.21 0.21 3 http://www.mysite.example/running"_qs);
        QCOMPARE(values(*shoes, u"trail shoes"_qs), u"0.30 0.30 3 http://www.mysite.example/trail"_qs);
        checkBothEndedAndNothingIsLost();

        // The report went out before the update, with the bids it was about to post.
        QTRY_COMPARE_WITH_TIMEOUT(smtp->mails().size(), mailsBefore + 1, 15000);
        const QJsonObject mail = smtp->mails().last();
        QCOMPARE(mail.value(u"rcpt_tos").toArray().toVariantList(), QVariantList{u"owner@example.test"_qs});
        const QByteArray content = QByteArray::fromBase64(mail.value(u"content").toString().toLatin1());
        QVERIFY2(content.contains("\r\nSubject: Report for Espotting-Garden Shop\r\n"), content.constData());
        QVERIFY2(content.contains("garden tools                          0.50   0.31   -0.19"), content.constData());
        QVERIFY2(content.contains("garden hose                           0.45   0.91   +0.46"), content.constData());
        QVERIFY(!content.contains("hedge trimmer"));

        const QString missing = missingInOrder(w->logLines(), {u"Scheduler: 1/2"_qs,
                                                               u"frmMain_AutoBid start ..."_qs,
                                                               u"GetBids start ..."_qs,
                                                               u"Garden Shop: Engine=Espotting GetBidCompleted() "_qs,
                                                               u"TotalKeywordInCollection="_qs,
                                                               u"Loop up Start for Account: Garden Shop"_qs,
                                                               u"Lookup_completed: Garden Shop at ..."_qs,
                                                               u"LimitKeywordUpdate ..."_qs,
                                                               u"SentMail to: robot@example.test host: 127.0.0.1"_qs,
                                                               u"get to UpdateBids ..."_qs,
                                                               u"frmAutoBid_UpdateBids start ..."_qs,
                                                               u"UpdateBidCompleted: Account= Garden Shop"_qs,
                                                               u"Last Update time is "_qs,
                                                               u"Auto Bids End for Account: Garden Shop"_qs,
                                                               u"Scheduler: 2/2"_qs,
                                                               u"Loop up Start for Account: Shoe Store"_qs,
                                                               u"Lookup_completed: Shoe Store at ..."_qs,
                                                               u"UpdateBidCompleted: Account= Shoe Store"_qs,
                                                               u"Loop up Start for Account: Shoe Store"_qs,
                                                               u"Lookup_completed: Shoe Store at ..."_qs,
                                                               u"Auto Bids End for Account: Shoe Store"_qs,
                                                               u"Scheduler completed."_qs});
        QVERIFY2(missing.isEmpty(), qPrintable(missing + u"\n"_qs + w->logLines().join(u'\n')));
        // The Espotting bookkeeping of the run.
        const QString settings = w->env.programPath(u"Accounts/Espotting/Garden Shop/Garden Shop.dat"_qs);
        QVERIFY(TestEnvironment::readFile(settings).contains("[GetBidsLimit]\r\nGetBidsNumber=1\r\n"));
    }

    // A keyword whose lookup brings the run no market data (its request fails, or its results file
    // cannot be written) keeps its bid and is not posted, where the market it held from an earlier
    // lookup would have given it another bid; the run posts the others as before.
    void aKeywordWithoutMarketDataIsNotPosted_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("fault");
        QTest::newRow("lost connection") << u"trail shoes"_qs << u"drop"_qs;
        QTest::newRow("server error") << u"trail shoes"_qs << u"503"_qs;
        QTest::newRow("time-out") << u"trail shoes"_qs << u"hang"_qs;
    }

    void aKeywordWithoutMarketDataIsNotPosted()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, fault);
        // The market of the earlier lookup: a bid of 0.10 below the keyword's own.
        const QString stale = u"; NextBid=0.10; CurPos=2; bids=0.60,0.30,0.10"_qs;
        QStringList stored{u"running shoes: CurBid=0.45; URL=http://www.mysite.example/running"_qs,
                           u"trail shoes: CurBid=0.30; URL=http://www.mysite.example/trail"_qs};
        stored[1] += stale;
        w->storeKeywords(kanoodle, shoeStore, stored);
        const QString lookupPath = u"/kanoodle-partner/cgi-bin/bidmanager.cgi"_qs;
        connect(&w->server, &SimServer::requestReceived, w.get(), [&](const SimRequest& r) {
            if (r.path != lookupPath || fault.isEmpty())
                return;
            if (!QString::fromUtf8(r.queryItem(u"xml"_qs)).contains(u'"' + keyword + u'"'))
                w->server.clearFault(lookupPath);
            else if (fault == u"drop"_qs)
                w->server.setFault(lookupPath, SimFault::closeWithoutAnswer());
            else if (fault == u"503"_qs)
                w->server.setFault(lookupPath,
                                   SimFault::page(503, "<error>Service unavailable</error>", u"text/xml"_qs));
            else
                w->server.setFault(lookupPath, SimFault::hang());
        });

        QVERIFY(w->runBatch());
        checkBothEndedAndNothingIsLost();
        QCOMPARE(w->engines.model(kanoodle).bidChanges(), QStringList{u"running shoes=0.21"_qs});
        const std::unique_ptr<clsKeywords> shoes = w->storedKeywords(kanoodle, shoeStore);
        QCOMPARE(values(*shoes, keyword), u"0.30 0.30 3 http://www.mysite.example/"_qs + keyword.section(u' ', 0, 0));
        const QString line =
            u"Shoe Store: Keyword '"_qs + keyword + u"' not optimised: no market data from this run's lookup"_qs;
        QCOMPARE(w->logLines().count(line), 1);
        const QString missing = missingInOrder(w->logLines(), {u"Lookup_completed: Shoe Store at ..."_qs, line,
                                                               u"======== ChangeNewBid start at "_qs,
                                                               u"UpdateBidCompleted: Account= Shoe Store"_qs});
        QVERIFY2(missing.isEmpty(), qPrintable(missing + u"\n"_qs + w->logLines().join(u'\n')));
    }

    // A keyword that Windows would take for a device ("con") has a results file of its own like any
    // other, so its lookup brings the run its market and it is optimised and posted.
    void aKeywordNamedLikeADeviceIsOptimised()
    {
        const QString con = u"con"_qs;
        const QString url = u"http://www.mysite.example/con"_qs;
        SimEngineModel& k = w->engines.model(kanoodle);
        k.addKeyword(con, u"0.30"_qs, url);
        w->setMarket(kanoodle, con, {u"0.60"_qs, u"0.10"_qs}, url);
        w->storeKeywords(kanoodle, shoeStore,
                         {u"running shoes: CurBid=0.45; URL=http://www.mysite.example/running"_qs,
                          u"trail shoes: CurBid=0.30; URL=http://www.mysite.example/trail"_qs,
                          u"con: CurBid=0.30; URL="_qs + url});

        QVERIFY(w->runBatch());
        QCOMPARE(w->completed, (QStringList{gardenShop, shoeStore}));
        QCOMPARE(w->engines.model(kanoodle).bidChanges(), (QStringList{u"running shoes=0.21"_qs, u"con=0.11"_qs}));
        QVERIFY(!w->logLines().join(u'\n').contains(u"Keyword 'con' not optimised"_qs));
    }

    // Both accounts of the batch mail their reports. The first mail is still on its way when the
    // second account's report is made: the second waits its turn and is sent or fails on its own.
    void theReportsOfABatchGoOutEachOnItsOwn_data()
    {
        QTest::addColumn<bool>("refusing");
        QTest::newRow("a slow mail server") << false;
        QTest::newRow("a mail server that refuses the login") << true;
    }

    void theReportsOfABatchGoOutEachOnItsOwn()
    {
        QFETCH(bool, refusing);
        const std::shared_ptr<clsAccount> shoes = clsAccount::withSettings(kanoodle, shoeStore);
        shoes->setSentReport(true);
        shoes->setMailTO(u"shoes@example.test"_qs);
        QVERIFY(shoes->SaveSettings());
        BrokenSmtpServer mailServer(refusing ? BrokenSmtpServer::Fault::RefuseLogin : BrokenSmtpServer::Fault::Slow);
        QVERIFY(mailServer.isListening());
        setMailServer(mailServer.serverPort());

        QVERIFY(w->runBatch());
        checkBothEndedAndNothingIsLost();
        const auto logs = [&] {
            return QString::fromUtf8(w->env.errorLog() + TestEnvironment::readFile(frmSendMail::transcriptPath()));
        };
        if (refusing) {
            QTRY_COMPARE_WITH_TIMEOUT(w->env.errorLog().count("Error sending mail: 535 - 535 5.7.8"), 2, 15000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(
                mailServer.subjects,
                (QStringList{u"Report for Espotting-Garden Shop"_qs, u"Report for Kanoodle.com-Shoe Store"_qs}), 20000);
            QTRY_COMPARE_WITH_TIMEOUT(logs().count(u"Send Message Done."_qs), 2, 5000);
        }
        QVERIFY2(!logs().contains(u"21056"_qs), qPrintable(logs()));
        const QString missing =
            missingInOrder(w->logLines(), {u"SendTo: owner@example.test, SMTPServer: 127.0.0.1"_qs,
                                           u"SendTo: shoes@example.test, SMTPServer: 127.0.0.1"_qs});
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    // The Google site's requests of a whole run of the account: the login, the read of the
    // campaign and its two ad groups, the lookup of the optimised keywords with a URL.
    static QStringList googleRead()
    {
        return {u"google login page"_qs,         u"google login"_qs,           u"google campaigns today"_qs,
                u"google campaign 11"_qs,        u"google ad group 21"_qs,     u"google ad group 22"_qs,
                u"google lookup green boots"_qs, u"google lookup red shoes"_qs};
    }
    // The key lines of the Google account's text report after the whole road.
    static QStringList googleTextReport()
    {
        const QString rule(85, u'=');
        return {
            u"\r\nAccount Name:  Brand Terms\r\nEngine Name:  Google\r\nTime AutoBid:  "_qs,
            u"\r\n\r\nFollowing Keyword bids have been changed:\r\n\r\n"
            "Keyword                               CurBid    NewBid    Change    CurPos    Target    Status    \r\n"_qs +
                rule + u"\r\n"_qs,
            googleHeading(u"Shoes"_qs) +
                u"\r\n\r\n"
                "red shoes                             0.40      0.50      +0.10     3         1         Success   \r\n"_qs,
            googleHeading(u"Boots"_qs) +
                u"\r\n\r\n"
                "blue boots                            0.30      0.30      0.00                2         Success   \r\n"
                "green boots                           0.25      0.25      0.00      2         2         Success   \r\n"
                "\r\n"_qs +
                rule + u"\r\n\r\n\t\t\t\t\tThis report is generated by: Report Robot\r\n"_qs};
    }
    // The start of the Google account's HTML report: the account and the engine.
    static QStringList googleReportHead()
    {
        return {u"<td  width= 420><font face=arial size=2>Brand Terms</font></td></tr>"_qs,
                u"<td  width= 420><font face=arial size=2>Google</font></td><tr>"_qs};
    }
    // A group heading of the Google account's report.
    static QString googleHeading(const QString& group)
    {
        return u"Campaign/AdGroup: Brand Terms/"_qs + group + u". Budget: $25.00, Cost: $0.00"_qs;
    }
    // A keyword's row of the Google account's HTML report: the keyword, then the bid before and after
    // the update, the change, the position, the target and the status.
    static QString googleHtmlRow(const QString& keyword, const QStringList& values)
    {
        QString row = u"<td><font face=arial size=2>"_qs + keyword + u"</font></td>"_qs;
        for (const QString& value : values)
            row += u"<td align=center><font face=arial size=2>"_qs + value + u"</font></td>\r\n"_qs;
        return row;
    }
    // The posts of the update: "red shoes" two steps up, "Boots" with the keyword the user added.
    static QStringList googlePostShoes()
    {
        return {u"google edit page 21"_qs, u"google post 21: red shoes ** 0.50"_qs};
    }
    static QStringList googlePostBoots()
    {
        return {u"google edit page 22"_qs, u"google post 22: \"blue boots\" | green boots ** 0.25"_qs};
    }
    // The lookup of the keywords the update read back.
    static QStringList googleLookupAfter()
    {
        return {u"google lookup blue boots"_qs, u"google lookup green boots"_qs, u"google lookup red shoes"_qs};
    }

    // A Google account (get bids first, lookup after the update, HTML report) runs first, in a
    // hidden Google window: it reads its campaign from the simulated AdWords site, looks its
    // keywords up, posts both ad groups (the bid raised, the keyword added), looks the keywords up
    // again and mails its report; then the two pay-per-click accounts go their whole road, and the
    // batch's two reports go out in turn.
    void aGoogleAccountRunsFirst()
    {
        googleAccountDue();
        const qsizetype mailsBefore = smtp->mails().size();

        QVERIFY(w->runBatch(60000));
        QCOMPARE(w->requestLog(),
                 googleRead() + googlePostShoes() + googlePostBoots() + googleLookupAfter() + payPerClickRoad());
        checkBothEndedAndNothingIsLost({u"Brand Terms"_qs});
        checkTheGoogleAccountIsKept(true);
        const std::unique_ptr<clsKeywords> stored = w->storedKeywords(u"Google"_qs, u"Brand Terms"_qs);
        QCOMPARE(values(*stored, u"red shoes"_qs).section(u' ', 0, 0), u"0.50"_qs);
        const QString missing = missingInOrder(
            w->logLines(),
            {u"Scheduler: 1/3"_qs, u"m_frmGoogle_GetBidsCompleted: Account= Brand Terms, 0 - "_qs,
             u"Lookup_completed: Brand Terms"_qs, u"UpdateBidCompleted: Account= Brand Terms, 0 - "_qs,
             u"Lookup_completed: Brand Terms"_qs, u"SendTo: brand@example.test, SMTPServer: 127.0.0.1"_qs,
             u"Auto Bids End for Account: Brand Terms"_qs, u"Scheduler: 2/3"_qs});
        QVERIFY2(missing.isEmpty(), qPrintable(missing + u"\n"_qs + w->logLines().join(u'\n')));
        QTRY_COMPARE_WITH_TIMEOUT(smtp->mails().size(), mailsBefore + 2, 20000);
        const QByteArray google =
            QByteArray::fromBase64(smtp->mails()[mailsBefore].value(u"content").toString().toLatin1());
        QVERIFY(google.contains("\r\nSubject: Report for Google-Brand Terms\r\n"));
        QVERIFY(google.contains("<td><font face=arial size=2>red shoes</font></td>"));
        const QByteArray garden =
            QByteArray::fromBase64(smtp->mails()[mailsBefore + 1].value(u"content").toString().toLatin1());
        QVERIFY(garden.contains("\r\nSubject: Report for Espotting-Garden Shop\r\n"));
    }

    void aGoogleFaultAtEachStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("trail"); // the Google site's requests (googleTrail)
        QTest::addColumn<QString>("trace");     // the start of a line of the error log
        QTest::addColumn<bool>("bootsPosted");  // the group with the keyword the user added
        // The key lines of the report the run mailed (its HTML body, or its text body with the account
        // asking for one); none: no report (the run ended before its update), or not to the working
        // mail server.
        QTest::addColumn<QStringList>("mail");
        const auto row = [](const char* step, const char* fault, const QStringList& trail, const char* trace,
                            bool bootsPosted, const QStringList& mail = {}) {
            QTest::addRow("%s, %s", step, fault) << QString::fromLatin1(step) << QString::fromLatin1(fault) << trail
                                                 << QString::fromUtf8(trace) << bootsPosted << mail;
        };
        const QStringList read = googleRead();
        const QStringList login = read.mid(0, 2);
        // The reports without a list of keywords: the message in its place.
        const QStringList nothingChanged =
            googleReportHead() + QStringList{u"<p><font face=arial size=2>No Keyword to be changed during this session "
                                             u"or error occured while update "
                                             "bids.</font></p>"_qs};
        const QStringList updateFailed =
            googleReportHead() +
            QStringList{
                u"<p><font face=arial size=2>Update bids failed. Program will try again in next update.</font></p>"_qs};
        row("read", "refused login", login, "m_frmGoogle_GetBidsCompleted: Account= Brand Terms, 1 - Login Failed",
            false);
        // The site takes the login but the campaign list it leads to does not come: the login is
        // posted once, the run asks for the list (twice, and after 3 s twice more) and ends with the
        // code of a list not read, its log naming the cause.
        row("read", "dropped connection", read.mid(0, 3),
            "m_frmGoogle_GetBidsCompleted: Account= Brand Terms, 1 - Get Campaign Failed - Data empty 2", false);
        // The site holds its answer and the clock passes the connector's time-out (120 s) each time:
        // the read sees it as it sees a dropped connection.
        row("read", "time-out", read.mid(0, 3), "frmGoogle_GetBids: the campaign list could not be read: Time out",
            false);
        row("read", "malformed page", read.mid(0, 3),
            "m_frmGoogle_GetBidsCompleted: Account= Brand Terms, 3 - Get Campaigns Failed", false);
        // A keyword page cut inside its table: the read is partial (99) and the run goes on, but the
        // ad group "Boots" is held back from the update (its post would replace the engine's list
        // with a part of it), so the keyword the user added there waits.
        row("read", "cut keyword page", read + googlePostShoes() + googleLookupAfter().mid(2),
            "m_frmGoogle_GetBidsCompleted: Account= Brand Terms, 99 - ", false,
            googleReportHead() + QStringList{googleHeading(u"Shoes"_qs),
                                             googleHtmlRow(u"red shoes"_qs, {u"0.40"_qs, u"0.50"_qs, u"0.10"_qs,
                                                                             u"3"_qs, u"1"_qs, u"Success"_qs}),
                                             googleHeading(u"Boots"_qs),
                                             googleHtmlRow(u"green boots"_qs, {u"0.25"_qs, u"0.25"_qs, u"not sent"_qs,
                                                                               u"2"_qs, u"2"_qs, u"Not posted"_qs})});
        // The engine ends the session after the first campaign page: the keyword pages are the login
        // page (99), both ad groups are held back, and the update logs in again and posts nothing.
        row("read", "session ended", read + login + read.mid(2, 1), "UpdateBidCompleted: Account= Brand Terms, 1 - ",
            false,
            nothingChanged + QStringList{googleHtmlRow(u"red shoes"_qs, {u"0.40"_qs, u"0.50"_qs, u"not sent"_qs,
                                                                         u"3"_qs, u"1"_qs, u"Not posted"_qs})});
        // Stopped during the keyword pages: the read ends with 4 after the ad group at hand and
        // the run ends; nothing is removed.
        row("read", "stopped", read.mid(0, 6), "m_frmGoogle_GetBidsCompleted: Account= Brand Terms, 4 - ", false);
        // Without market data a keyword keeps its bid: "red shoes" is not posted, "Boots" is, for the
        // keyword the user added. A page without the markers of a results page is such a failure,
        // not an empty market.
        const QStringList noMarket = read + googlePostBoots() + googleLookupAfter().mid(0, 2);
        const char* notOptimised =
            "Brand Terms: Keyword 'red shoes' not optimised: no market data from this run's lookup";
        const QStringList bootsReport =
            googleReportHead() + QStringList{googleHeading(u"Boots"_qs),
                                             googleHtmlRow(u"blue boots"_qs, {u"0.30"_qs, u"0.30"_qs, u"0.00"_qs,
                                                                              QString(), u"2"_qs, u"Success"_qs}),
                                             googleHtmlRow(u"green boots"_qs, {u"0.25"_qs, u"0.25"_qs, u"0.00"_qs,
                                                                               QString(), u"2"_qs, u"Success"_qs})};
        row("lookup", "time-out", noMarket, notOptimised, true, bootsReport);
        row("lookup", "refused", noMarket, notOptimised, true, bootsReport);
        row("lookup", "dropped connection", noMarket, notOptimised, true, bootsReport);
        row("lookup", "malformed page", noMarket, notOptimised, true, bootsReport);
        // A results page that lists nobody is an empty market the engine answered: "red shoes" is
        // not listed, and its bid rises by one step.
        row("lookup", "page listing nobody",
            read + QStringList{u"google edit page 21"_qs, u"google post 21: red shoes ** 0.45"_qs} + googlePostBoots() +
                googleLookupAfter(),
            "UpdateBidCompleted: Account= Brand Terms, 0 - ", true,
            googleReportHead() + QStringList{googleHtmlRow(u"red shoes"_qs, {u"0.40"_qs, u"0.45"_qs, u"0.05"_qs,
                                                                             QString(), u"1"_qs, u"Success"_qs}),
                                             googleHtmlRow(u"green boots"_qs, {u"0.25"_qs, u"0.25"_qs, u"0.00"_qs,
                                                                               u"2"_qs, u"2"_qs, u"Success"_qs})});
        // The lookups take longer than the session lasts (480 s): the update logs in again and is
        // refused before it posts anything.
        row("update", "refused login after 480 s", read + login,
            "UpdateBidCompleted: Account= Brand Terms, 1 - Login Failed", false, nothingChanged);
        // The site takes each post but its answer shows no rows: the update counts them as failed.
        row("update", "reply without rows", read + googlePostShoes() + googlePostBoots(),
            "UpdateBidCompleted: Account= Brand Terms, 1 - No keyword to be updated", false,
            nothingChanged + QStringList{googleHtmlRow(u"red shoes"_qs, {u"0.40"_qs, u"0.50"_qs, u"not sent"_qs,
                                                                         u"3"_qs, u"1"_qs, u"Failed"_qs})});
        row("update", "dropped at the post", read + googlePostShoes(), "UpdateBidCompleted: Account= Brand Terms, 4 - ",
            false,
            updateFailed + QStringList{googleHtmlRow(u"red shoes"_qs, {u"0.40"_qs, u"0.50"_qs, u"not sent"_qs, u"3"_qs,
                                                                       u"1"_qs, u"Failed"_qs})});
        // The site takes the post of "Shoes", but its answer and the keyword page it links to lead
        // back to that page, so neither attempt reads the ad group back whole; the user stops the run
        // while the second is read back. A keyword was read back and no ad group posted whole: the
        // update ends 3, and the report says the update failed.
        row("update", "stopped in the read-back",
            read + googlePostShoes() +
                QStringList{u"google ad group 21 page 1"_qs, googlePostShoes().at(1), u"google ad group 21 page 1"_qs},
            "UpdateBidCompleted: Account= Brand Terms, 3 - Connection Cancelled", false, updateFailed);
        // The run does not wait for its mail: the next accounts go on whatever the mail server does.
        const QStringList whole = read + googlePostShoes() + googlePostBoots() + googleLookupAfter();
        row("mail", "silent", whole, "UpdateBidCompleted: Account= Brand Terms, 0 - ", true);
        row("mail", "refusing", whole, "UpdateBidCompleted: Account= Brand Terms, 0 - ", true);
        // The account asks for its report as text.
        row("mail", "text report", whole, "UpdateBidCompleted: Account= Brand Terms, 0 - ", true, googleTextReport());
    }

    // One fault on the Google account's road: it ends once, first, after the requests the fault
    // leaves; the two pay-per-click accounts after it go their whole road; the account keeps the
    // strategy the user set, the keyword the user added and the mark of a group not posted.
    void aGoogleFaultAtEachStep()
    {
        QFETCH(QString, step);
        QFETCH(QString, fault);
        QFETCH(QStringList, trail);
        QFETCH(QString, trace);
        QFETCH(bool, bootsPosted);
        QFETCH(QStringList, mail);
        googleAccountDue();
        SimEngineModel& site = w->engines.model(u"Google"_qs);
        const QString search = u"/google/search"_qs;
        if (step == u"read"_qs) {
            if (fault == u"refused login"_qs)
                site.password = u"changed"_qs;
            else if (fault == u"dropped connection"_qs)
                w->server.setFault(w->google->campaignListPath(), SimFault::closeWithoutAnswer());
            else if (fault == u"time-out"_qs)
                holdTheAnswers(w->google->campaignListPath());
            else if (fault == u"cut keyword page"_qs)
                w->google->faults.pages << GoogleParty::PageFaultRule{u"22"_qs, 1,
                                                                      GoogleParty::PageFault::CutInKeywordTable, 1};
            else if (fault == u"session ended"_qs)
                w->google->faults.sessionEndsAfter = 2; // the campaign list and the campaign page
            else if (fault == u"stopped"_qs)
                connect(&w->server, &SimServer::requestReceived, w.get(), [this](const SimRequest& r) {
                    if (r.path == w->google->groupPath() && r.target.contains(u"adgroupid=22"_qs))
                        stopTheScheduledRunSoon();
                });
            else
                w->server.setFault(w->google->campaignListPath(), SimFault::page(200, "<html><body>maintenance"));
        } else if (step == u"lookup"_qs) {
            if (fault == u"time-out"_qs)
                w->server.setFault(search, SimFault::hang());
            else if (fault == u"dropped connection"_qs)
                w->server.setFault(search, SimFault::closeWithoutAnswer());
            else if (fault == u"refused"_qs)
                w->server.setFault(search, SimFault::statusOverride(403));
            else if (fault == u"malformed page"_qs)
                w->server.setFault(search, SimFault::page(200, "<html><body>Down for maintenance</body></html>"));
            else
                w->market.setListings(u"red shoes"_qs, {});
        } else if (fault == u"refused login after 480 s"_qs) {
            connect(&w->server, &SimServer::requestReceived, w.get(), [&](const SimRequest& r) {
                if (r.path != search || site.password == u"changed"_qs)
                    return;
                w->env.clock.advance(481 * 1000);
                site.password = u"changed"_qs;
            });
        } else if (fault == u"reply without rows"_qs) {
            w->google->faults.replyWithoutRows = true;
        } else if (fault == u"dropped at the post"_qs) {
            w->server.setFault(w->google->editPostPath(), SimFault::closeWithoutAnswer());
        } else if (fault == u"stopped in the read-back"_qs) {
            connect(&w->server, &SimServer::requestReceived, w.get(), [this, reads = 0](const SimRequest& r) mutable {
                if (r.path == w->google->editPostPath())
                    w->google->faults.lastPageLinksTo = 1;
                else if (r.path == w->google->groupPath() && r.target.contains(u"page=1"_qs) && ++reads == 2)
                    stopTheScheduledRunSoon();
            });
        }
        if (fault == u"text report"_qs) {
            const std::shared_ptr<clsAccount> brand = clsAccount::withSettings(u"Google"_qs, u"Brand Terms"_qs);
            brand->setReportFormat(1);
            QVERIFY(brand->SaveSettings());
        }
        const qsizetype mailsBefore = smtp->mails().size();
        std::unique_ptr<BrokenSmtpServer> brokenSmtp;
        if (step == u"mail"_qs && fault != u"text report"_qs) {
            brokenSmtp = std::make_unique<BrokenSmtpServer>(
                fault == u"silent"_qs ? BrokenSmtpServer::Fault::Silent : BrokenSmtpServer::Fault::RefuseLogin);
            QVERIFY(brokenSmtp->isListening());
            setMailServer(brokenSmtp->serverPort());
        }

        QVERIFY(w->runBatch(120000));
        QCOMPARE(googleTrail().join(u'\n'), trail.join(u'\n'));
        QStringList payPerClick = w->requestLog();
        payPerClick.removeIf([](const QString& entry) { return entry.startsWith(u"google "_qs); });
        QCOMPARE(payPerClick, payPerClickRoad());
        checkBothEndedAndNothingIsLost({u"Brand Terms"_qs});
        const QStringList logged = w->logLines();
        QVERIFY2(std::any_of(logged.cbegin(), logged.cend(), [&](const QString& l) { return l.startsWith(trace); }),
                 w->env.errorLog().constData());
        checkTheGoogleAccountIsKept(bootsPosted);
        if (fault == u"refusing"_qs)
            QTRY_VERIFY_WITH_TIMEOUT(w->env.errorLog().contains("Error sending mail: 535"), 15000);
        if (brokenSmtp)
            return;
        // The batch mails the Google account's report (when its run made one) before the Espotting
        // account's.
        const auto mailed = [&](const QByteArray& subject) {
            for (qsizetype i = mailsBefore; i < smtp->mails().size(); ++i) {
                const QByteArray content =
                    QByteArray::fromBase64(smtp->mails()[i].value(u"content").toString().toLatin1());
                if (content.contains(QByteArray("\r\nSubject: " + subject + "\r\n")))
                    return content;
            }
            return QByteArray();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!mailed("Report for Espotting-Garden Shop").isEmpty(), 20000);
        const QByteArray report = mailed("Report for Google-Brand Terms");
        if (mail.isEmpty())
            QVERIFY2(report.isEmpty(), report.constData());
        else
            QVERIFY2(!report.isEmpty(), "the Google account mailed no report");
        for (const QString& line : mail)
            QVERIFY2(report.contains(line.toUtf8()), qPrintable(line + u"\n"_qs + QString::fromUtf8(report)));
    }

    // A stored preference that is no number asks no one in a hidden run: its default is used and
    // the log says so, and the run goes its whole road.
    void aBadPreferenceNumberAsksNoOne()
    {
        setPreference(u"AccessType"_qs, u"yes"_qs);
        QVERIFY(w->runBatch());
        checkBothEndedAndNothingIsLost();
        QVERIFY(w->env.messages.boxes.isEmpty());
        QVERIFY(w->env.errorLog().contains(
            "clsPreference_GetsettingType mismatch: the preference AccessType is not a number; the default 1 is used"));
    }

    // One fault at one step of the Espotting run: where the run ends, what the engine holds after
    // it (the answers lost after the engine took a bid do not undo it), and the trace of the fault
    // in the error log or the mail transcript. The Kanoodle run after it goes its whole road.
    void aFaultAtEachStep_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("bids"); // what the engine holds afterwards
        QTest::addColumn<QString>("trace");
        const auto row = [](const char* step, const char* fault, const QString& bids, const char* trace) {
            QTest::addRow("%s, %s", step, fault)
                << QString::fromLatin1(step) << QString::fromLatin1(fault) << bids << QString::fromUtf8(trace);
        };
        const QString taken = u"garden tools=0.31, hedge trimmer=0.31, garden hose=0.91, lawn feed=0.11"_qs;
        const QString untouched = u"garden tools=0.50, hedge trimmer=0.31, garden hose=0.45, lawn feed=0.20"_qs;
        row("get bids", "dropped connection", untouched, "frmConnectEspotting_PostToServer error:  Connection closed");
        // The engine holds its answers past the connector's time-out (120 s).
        row("get bids", "time-out", untouched, "frmConnectEspotting_PostToServer error:  Time out");
        // Espotting's refused login (200102) goes on to the lookup; the update is refused as well.
        row("get bids", "refused login", untouched, "Loop up Start for Account: Garden Shop");
        row("get bids", "malformed reply", untouched, "GetListingResults_Error fail. Invalid XML file format.");
        // Replies that are no keyword list, even an empty one: the download fails and removes nothing.
        row("get bids", "302 with an HTML body", untouched,
            "frmConnectEspotting_PostToServer error:  The server answered with the status 302");
        row("get bids", "503 with an XML body", untouched,
            "frmConnectEspotting_PostToServer error:  The server answered with the status 503");
        row("get bids", "200 with another root", untouched, "Return data from Espotting is wrong.");
        // A failed lookup leaves no market to bid on: nothing is posted.
        row("lookup", "time-out", untouched, "Errorcode=10200, Error description=Time out");
        row("lookup", "dropped connection", untouched, "Errorcode=10400");
        row("lookup", "refused login", untouched, "Errorcode=403");
        row("lookup", "malformed reply", untouched, "LimitKeywordUpdate ...");
        // The run does not wait for its mail: the update goes on whatever the mail server does.
        row("mail", "time-out", taken, "Connected to mail server...: 127.0.0.1");
        row("mail", "dropped connection", taken, "the mail server closed the connection before the mail was sent");
        row("mail", "refused login", taken, "535 5.7.8 Authentication credentials invalid");
        row("mail", "malformed reply", taken, "this is no mail server");
        // The engine takes the first two bids but the answers are lost: the update stops there, and the
        // last keyword is not posted.
        row("update", "dropped connection",
            u"garden tools=0.31, hedge trimmer=0.31, garden hose=0.91, lawn feed=0.20"_qs,
            "frmConnectEspotting_Connect error:  The engine left two requests in a row without an answer");
        row("update", "refused login", untouched, "Keyword \"garden tools\" update failed.0");
        row("update", "malformed reply", taken, "Keyword \"garden tools\" update failed.<<<");
    }

    void aFaultAtEachStep()
    {
        QFETCH(QString, step);
        QFETCH(QString, fault);
        QFETCH(QString, bids);
        QFETCH(QString, trace);
        SimEngineModel& e = w->engines.model(espotting);
        std::unique_ptr<BrokenSmtpServer> brokenSmtp;
        if (step == u"get bids"_qs) {
            if (fault == u"dropped connection"_qs)
                w->server.setFault(keywordsPath, SimFault::closeWithoutAnswer());
            else if (fault == u"time-out"_qs)
                holdTheAnswers(keywordsPath);
            else if (fault == u"refused login"_qs)
                e.faults.refuseLogin = true;
            else if (fault == u"302 with an HTML body"_qs)
                w->server.setFault(keywordsPath, SimFault::page(302, "<html>Moved</html>"));
            else if (fault == u"503 with an XML body"_qs)
                w->server.setFault(keywordsPath,
                                   SimFault::page(503, "<?xml version=\"1.0\"?><error>Busy</error>", u"text/xml"_qs));
            else if (fault == u"200 with another root"_qs)
                w->server.setFault(keywordsPath,
                                   SimFault::page(200, "<?xml version=\"1.0\"?>\r\n<html><head><title>Object moved"
                                                       "</title></head><body>Object moved</body></html>"));
            else
                e.faults.malformedRoutes.insert(u"keywords"_qs);
        } else if (step == u"lookup"_qs) {
            if (fault == u"time-out"_qs)
                w->server.setFault(espottingLookupPath, SimFault::hang());
            else if (fault == u"dropped connection"_qs)
                w->server.setFault(espottingLookupPath, SimFault::closeWithoutAnswer());
            else if (fault == u"refused login"_qs)
                w->server.setFault(espottingLookupPath, SimFault::page(403, "<html>Access denied</html>"));
            else
                w->server.setFault(espottingLookupPath, SimFault::page(200, SimEngineParty::malformedReply()));
        } else if (step == u"mail"_qs) {
            brokenSmtp =
                std::make_unique<BrokenSmtpServer>(fault == u"time-out"_qs             ? BrokenSmtpServer::Fault::Silent
                                                   : fault == u"dropped connection"_qs ? BrokenSmtpServer::Fault::Drop
                                                   : fault == u"refused login"_qs ? BrokenSmtpServer::Fault::RefuseLogin
                                                                                  : BrokenSmtpServer::Fault::Garbage);
            QVERIFY(brokenSmtp->isListening());
            setMailServer(brokenSmtp->serverPort());
        } else {
            // The fault comes with the first bid posted.
            connect(&w->server, &SimServer::requestReceived, w.get(), [&](const SimRequest& r) {
                if (r.path != changePath)
                    return;
                if (fault == u"dropped connection"_qs)
                    w->server.setFault(changePath, SimFault::closeWithoutAnswer());
                else if (fault == u"refused login"_qs)
                    e.faults.refuseLogin = true;
                else
                    e.faults.malformedRoutes.insert(u"change"_qs);
            });
        }

        QVERIFY(w->runBatch());
        checkBothEndedAndNothingIsLost();
        QStringList held;
        for (const SimKeywordRow& r : std::as_const(e.rows))
            held << r.keyword + u'=' + r.bid;
        QCOMPARE(held.join(u", "_qs), bids);
        // The error log and the mail transcript (the mail server may answer after the runs).
        const auto logs = [&] {
            return QString::fromUtf8(w->env.errorLog() + TestEnvironment::readFile(frmSendMail::transcriptPath()));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(logs().contains(trace), qPrintable(logs()), 10000);
        if (step == u"mail"_qs)
            QVERIFY(!logs().contains(u"Send Message Done."_qs));
    }
};

QUORLEN_TEST_MAIN(tst_ScheduledRoad)
#include "tst_ScheduledRoad.moc"
