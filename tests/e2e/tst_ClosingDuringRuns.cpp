#include "ClockTimer.h"
#include "GoogleRunWorld.h"
#include "MainWindowRoad.h"
#include "RoadWorld.h"
#include "SimRequest.h"
#include "TestMain.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "clsMain.h"
#include "frmMain.h"
#include "modCommon.h"

#include <QElapsedTimer>
#include <QTreeWidget>

#include <memory>

namespace {

const QString espotting = u"Espotting"_qs;
const QString gardenShop = u"Garden Shop"_qs;
const QString google = u"Google"_qs;
const QString brandTerms = u"Brand Terms"_qs;
const QString ownURL = u"http://www.mysite.example/red"_qs;

} // namespace

// Leaving the program while the account window on screen waits for its engine: the real main window
// with its real account windows, against the simulated engines. The user answers Yes to leaving
// while Get Bids waits for a page of the account's keywords, or Update Bids for the answer to its
// post. The close stops the window's run and waits for its end: the run ends with its one completion
// while the window still holds what the run works on (its keywords, the Google window's campaigns),
// then the window saves and goes, and nothing more is sent to the engine.
class tst_ClosingDuringRuns : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoadWorld> w;
    std::unique_ptr<frmMain> form;

    QTreeWidget* tree() const { return form->findChild<QTreeWidget*>(u"tvwAccount"_qs); }

    // The Google account "Brand Terms": campaign "Brand Terms" with the ad groups "Shoes" ("red
    // shoes") and "Boots" ("blue boots"; the user added "green boots", so its group is marked changed).
    void brandTermsAccount()
    {
        SimGoogleCampaign& campaign = w->google->account.addCampaign(u"11"_qs, brandTerms, 25.0);
        campaign.addGroup(u"21"_qs, u"Shoes"_qs, u"0.30"_qs, ownURL).addKeyword(u"red shoes"_qs, u"0.40"_qs, ownURL);
        campaign.addGroup(u"22"_qs, u"Boots"_qs, u"0.50"_qs, ownURL).addKeyword(u"blue boots"_qs, u"0.30"_qs, ownURL);
        w->engines.model(google).userName = u"brand"_qs;
        w->engines.model(google).password = u"pw-3"_qs;
        w->addAccount({google, brandTerms, u"brand"_qs, u"pw-3"_qs, false, false, false, 0, QString()});
        const QString group = u"; WebsiteID=Brand Terms; ListingId="_qs;
        w->storeKeywords(
            google, brandTerms,
            {u"red shoes: CurBid=0.40; Target=1; MaxBid=1.50"_qs + group + u"Shoes; URL="_qs + ownURL,
             u"blue boots: CurBid=0.30; Target=2; MaxBid=0.80"_qs + group + u"Boots; URL="_qs + ownURL,
             u"green boots: CurBid=0.25; Target=2; MaxBid=0.60; source=1"_qs + group + u"Boots; URL="_qs + ownURL});
        QVERIFY(GoogleRunWorld::storeBrandTermsCampaigns(ownURL, {u"Boots"_qs}));
    }

    // The Espotting account "Garden Shop"; "garden hose" has a new bid to post.
    void gardenShopAccount()
    {
        w->gardenShopEngine();
        w->addAccount({espotting, gardenShop, u"gardener"_qs, u"pw-1"_qs, false, false, false, 0, QString()});
        w->storeKeywords(espotting, gardenShop,
                         {u"garden tools: CurBid=0.40"_qs, u"hedge trimmer: CurBid=0.31"_qs,
                          u"garden hose: CurBid=0.45; NewBid=0.60; Target=1; MaxBid=1.50"_qs});
    }

    // The network answers in real time while the clock moves 50 ms a round (a connector's start and
    // its pauses are on the clock), until `done` holds or ten seconds have passed.
    bool runUntil(const std::function<bool()>& done)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (!done() && elapsed.elapsed() < 10000) {
            QTest::qWait(5);
            w->env.clock.advance(50);
        }
        return done();
    }

    QStringList logLines() const { return w->logLines(); }

private slots:
    void init()
    {
        w = std::make_unique<RoadWorld>();
        QVERIFY(w->start(false));
        MainWindowRoad::install();
        brandTermsAccount();
        gardenShopAccount();
        TestEnvironment::writeFile(w->env.programPath(u"Account.wkv"_qs),
                                   "[Espotting]\r\n1=Garden Shop\r\nLast=1\r\n[Google]\r\n1=Brand Terms\r\nLast=1\r\n");
        form = std::make_unique<frmMain>();
        form->Form_Load();
        w->env.clock.turnAndAdvance(1000); // the load's pause
        form->show();
    }

    void cleanup()
    {
        form.reset();
        MainWindowRoad::remove();
        w.reset();
    }

    void closingEndsTheRunBeforeTheWindowGoes_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("command");        // the Manual Bids item: 1 Get Bids, 4 Update Bids
        QTest::addColumn<QString>("held");       // the request whose answer the engine holds
        QTest::addColumn<QString>("completion"); // the start of the line the window logs at the run's end
        QTest::addColumn<QStringList>("kept");   // the keywords the window saves as it goes
        const QStringList brand{u"red shoes"_qs, u"blue boots"_qs, u"green boots"_qs};
        const QStringList garden{u"garden tools"_qs, u"hedge trimmer"_qs, u"garden hose"_qs};
        // The read waits for the keyword page of the second ad group: it works on the campaigns and
        // ad groups the window holds.
        QTest::newRow("Google, Get Bids held mid-read")
            << google << 1 << u"keyword page of Boots"_qs
            << u"m_frmGoogle_GetBidsCompleted: Account= Brand Terms, 4 - "_qs << brand;
        // The update waits for the answer to the post of the changed ad group.
        QTest::newRow("Google, Update Bids held mid-post")
            << google << 4 << u"post of Boots"_qs << u"UpdateBidCompleted: Account= Brand Terms, "_qs << brand;
        QTest::newRow("pay-per-click, Get Bids held mid-read")
            << espotting << 1 << u"keyword retrieval"_qs << u"Garden Shop: Engine=Espotting GetBidCompleted()"_qs
            << garden;
        QTest::newRow("pay-per-click, Update Bids held mid-post")
            << espotting << 4 << u"bid change"_qs << u"UpdateBidCompleted: Account= Garden Shop"_qs << garden;
    }

    void closingEndsTheRunBeforeTheWindowGoes()
    {
        QFETCH(QString, engine);
        QFETCH(int, command);
        QFETCH(QString, held);
        QFETCH(QString, completion);
        QFETCH(QStringList, kept);
        const QString account = engine == google ? brandTerms : gardenShop;
        QTreeWidgetItem* node = clsMain::findAccountNode(tree(), engine, account);
        QVERIFY(node);
        tree()->setCurrentItem(node);
        form->tvwAccount_NodeClick(node);

        // The engine holds its answer to the request named; it answers every other one.
        const std::function<bool(const SimRequest&)> holds = [&](const SimRequest& r) {
            if (held == u"keyword page of Boots"_qs)
                return r.path == w->google->groupPath() && r.target.contains(u"adgroupid=22"_qs);
            if (held == u"post of Boots"_qs)
                return r.path == w->google->editPostPath() && r.bodyItem(u"adgroupid"_qs) == "22";
            if (held == u"keyword retrieval"_qs)
                return r.path.endsWith(u"/keywordretrieval.asp"_qs);
            return r.path.endsWith(u"/change_bid.asp"_qs);
        };
        bool waiting = false;
        connect(&w->server, &SimServer::requestReceived, this, [&](const SimRequest& r) {
            if (!holds(r)) {
                w->server.clearFault(r.path);
                return;
            }
            waiting = true;
            w->server.setFault(r.path, SimFault::hang());
        });
        form->mnuRunMenuBidsItems_Click(command);
        QVERIFY(runUntil([&] { return waiting; }));
        QCOMPARE(w->server.requestsInFlight(), 1);
        const qsizetype sent = w->requestLog().size();

        // Yes to leaving: the close stops the run and waits for its end, the window on screen still.
        w->env.messages.answers.enqueue(vbYes);
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        const qint64 stopped = w->env.clock.elapsedMs();
        QVERIFY(runUntil([&] { return !form->isVisible(); }));
        QVERIFY(w->env.clock.elapsedMs() - stopped < 5000); // the run's end, not the longest wait
        // Whatever was still to come of the run would come now.
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        const QStringList lines = logLines();
        QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), [&](const QString& l) { return l.startsWith(completion); }),
                 qPrintable(lines.join(u"\n"_qs)));
        QCOMPARE(w->env.messages.boxes.size(), 1); // the exit question alone
        QCOMPARE(w->server.requestsInFlight(), 0);
        QCOMPARE(w->requestLog().size(), sent); // nothing was sent after the stop
        const std::unique_ptr<clsKeywords> stored = w->storedKeywords(engine, account);
        QStringList saved;
        for (int i = 1; i <= stored->Keywords().Count(); ++i)
            saved << clsKeywords::textOfKey(stored->Keywords().keyAt(i));
        QCOMPARE(saved, kept);
        if (engine == google) {
            clsAllCampaigns campaigns;
            campaigns.setEngine(google);
            campaigns.setAccountName(brandTerms);
            QVERIFY(campaigns.LoadCampaigns());
            const clsCampaign* campaign = campaigns.Campaigns().find(brandTerms);
            QVERIFY(campaign);
            QCOMPARE(campaign->Groups().Count(), 2);
        }
    }
};

QUORLEN_TEST_MAIN(tst_ClosingDuringRuns)
#include "tst_ClosingDuringRuns.moc"
