#include "FlexGrid.h"
#include "GoogleCategoryBar.h"
#include "GoogleRunWorld.h"
#include "KeywordSpec.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAutoBidGoogle.h"

#include <QItemSelectionModel>

#include <memory>

namespace {

const QString ownURL = QStringLiteral("http://www.mysite.example/shoes");

} // namespace

// The Google account window's runs offscreen, with the fake main window, the real Google connector,
// the simulated AdWords site and the simulated market: the commands that start them, Lookup
// Selected's boxes in the window's words, an update of the ad group chosen, and a stopped lookup.
class tst_frmAutoBidGoogleRuns : public QObject
{
    Q_OBJECT

    std::unique_ptr<GoogleRunWorld> w;
    std::unique_ptr<FakeShell> shell;
    std::shared_ptr<clsAccount> account;

    // Campaign "Brand Terms" with the ad groups "Shoes" (two keywords) and "Boots" (one), on the
    // site and in the account's files; the market shows the own listing second behind one rival, so
    // every keyword (target 1) raises its bid.
    void fillAccount(const QString& thirdURL = ownURL)
    {
        SimGoogleCampaign& campaign = w->site->account.addCampaign(u"11"_qs, u"Brand Terms"_qs, 25.0);
        SimGoogleAdGroup& shoes = campaign.addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, ownURL);
        shoes.addKeyword(u"red shoes"_qs, u"0.40"_qs);
        shoes.addKeyword(u"blue shoes"_qs, u"0.40"_qs);
        campaign.addGroup(u"22"_qs, u"Boots"_qs, u"0.50"_qs, ownURL).addKeyword(u"brown boots"_qs, u"0.40"_qs);
        w->ownListingSecond({u"red shoes"_qs, u"blue shoes"_qs, u"brown boots"_qs}, ownURL);

        account = std::make_shared<clsAccount>();
        account->setEngine(u"Google"_qs);
        account->setname(u"Brand Terms"_qs);
        account->setUserName(u"demo"_qs);
        account->setPassword(u"demo"_qs);
        account->setMaxBid(2.0f);
        account->setMinBid(0.05f);
        account->setURL(thirdURL); // a keyword without a URL of its own takes the account's
        account->SaveSettings();
        shell->addAccount(u"Google"_qs, u"Brand Terms"_qs);

        QVERIFY(GoogleRunWorld::storeBrandTermsCampaigns(ownURL));

        const QString limits = u"CurBid=0.40; MaxBid=2.00; MinBid=0.05; Target=1; WebsiteID=Brand Terms; "_qs;
        storeKeywordSpecs(*account, {u"red shoes: "_qs + limits + u"ListingId=Shoes; URL="_qs + ownURL,
                                     u"blue shoes: "_qs + limits + u"ListingId=Shoes; URL="_qs + ownURL,
                                     u"brown boots: "_qs + limits + u"ListingId=Boots; URL="_qs + thirdURL});
    }

    std::unique_ptr<frmAutoBidGoogle> open()
    {
        auto window = std::make_unique<frmAutoBidGoogle>(shell.get());
        window->setEngineObject(w->engine);
        window->setAccount(account);
        window->load();
        return window;
    }

    QStringList boxes() const { return w->boxes(); }

    QList<QString> postedGroups() const
    {
        QList<QString> out;
        for (const GoogleParty::EditPost& post : w->site->posts)
            out << post.groupId;
        return out;
    }

private slots:
    void init()
    {
        w = std::make_unique<GoogleRunWorld>();
        QVERIFY(w->start());
        shell = std::make_unique<FakeShell>();
    }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
        account.reset();
        w.reset();
    }

    // Get Bids asks, in the window's caption, whether to look up again; No refills and recomputes.
    void getBidsAsksToLookUpAgain()
    {
        fillAccount();
        auto window = open();
        w->env.messages.answers.enqueue(vbNo);
        window->mnuRunMenuBidsItemsClick(1);
        QVERIFY(window->Online());
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !window->Online() && !w->env.messages.boxes.isEmpty(), 60000);
        QCOMPARE(boxes(), QStringList{u"Google - Brand Terms: Do you want to perform keyword look up again? \r\n"
                                      u"The keyword ranking results may be changed since you last look up."_qs});
        QCOMPARE(window->gridRows(), 4);
        QCOMPARE(window->grid()->TextMatrix(1, 0), u"red shoes"_qs);
    }

    void lookUpSelected_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("lookedUp");
        QTest::newRow("no selected row")
            << QList<int>{}
            << u"Keyword Look Up: Please select(or highlight) the keywords you want to look up in the keyword list "
               u"then try again."_qs
            << 0;
        QTest::newRow("the third of three has no URL")
            << QList<int>{1, 2, 3}
            << u"Look Up: There is no URL for 'brown boots'. Please clicking the 'Load Keyword' button on the toolbar "
               u"to retrieving the correspondence URL from your account."_qs
            << 2;
    }

    // Lookup Selected: the window's own boxes; the rows before one without URL are looked up.
    void lookUpSelected()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, box);
        QFETCH(int, lookedUp);
        fillAccount(QString());
        auto window = open();
        FlexGrid* grid = window->grid();
        grid->clearSelection();
        for (int row : selected)
            grid->selectionModel()->select(grid->model()->index(row - 1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        window->mnuRunMenuBidsItemsClick(2);
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !window->Online(), 30000);
        QCOMPARE(boxes(), QStringList{box});
        int actual = 0;
        for (const auto& k : window->keywordsObject()->Keywords().items())
            actual += k->Status().isEmpty() ? 0 : 1;
        QCOMPARE(actual, lookedUp);
    }

    // Update Bids with one ad group chosen posts that ad group only, then looks its keywords up.
    void updateOfTheChosenGroup()
    {
        fillAccount();
        auto window = open();
        for (const auto& k : window->keywordsObject()->Keywords().items())
            k->setNewBid(u"0.45"_qs);
        QVERIFY(window->categoryBar()->chooseGroup(u"Brand Terms -- Boots"_qs));
        window->mnuRunMenuBidsItemsClick(4);
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && shell->descriptions.contains(u"Look up completed"_qs), 60000);
        QCOMPARE(postedGroups(), QList<QString>{u"22"_qs});
        QVERIFY(!window->Online());
    }

    // Stop during the automatic bid's lookup: idle again, "stop" on the status panel, no update.
    void stoppedLookup()
    {
        fillAccount();
        auto window = open();
        w->server.setFault(u"/google/search"_qs, SimFault::hang());
        window->mnuRunItemsClick(1);
        QTRY_COMPARE(window->state(), frmAutoBidGoogle::RunLookup);
        window->mnuRunItemsClick(5);
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !window->Online(), 30000);
        QCOMPARE(shell->panels.value(u"Description"_qs), u"stop"_qs);
        QVERIFY(w->site->posts.isEmpty());
    }
};

QUORLEN_TEST_MAIN(tst_frmAutoBidGoogleRuns)
#include "tst_frmAutoBidGoogleRuns.moc"
