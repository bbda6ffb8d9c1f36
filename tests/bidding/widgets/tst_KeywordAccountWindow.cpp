#include "KeywordSpec.h"
#include "MarketTestSupport.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"
#include "frmAutoBidGoogle.h"

#include <memory>

// What both account windows do alike, each driven offscreen with the fake main window against the
// simulated engines' lookups: a window that loads its account's keywords again forgets which of them
// its earlier lookups left without market data.
class tst_KeywordAccountWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarketWorld> w;
    std::unique_ptr<FakeShell> shell;

    std::shared_ptr<clsAccount> storeAccount(const QString& engine, const QString& name)
    {
        auto account = std::make_shared<clsAccount>();
        account->setEngine(engine);
        account->setname(name);
        account->setMaxBid(1.0f);
        account->setMinBid(0.05f);
        account->setURL(MarketWorld::ownURL);
        if (!account->SaveSettings())
            return nullptr;
        shell->addAccount(engine, name);
        const QString spec = u"CurBid=0.40; URL="_qs + MarketWorld::ownURL;
        storeKeywordSpecs(*account, {u"roses: "_qs + spec, u"tulips: "_qs + spec});
        return account;
    }

    std::unique_ptr<KeywordAccountWindow> open(const std::shared_ptr<clsAccount>& account)
    {
        std::unique_ptr<KeywordAccountWindow> window;
        if (account->Engine().contains(u"Google"_qs))
            window = std::make_unique<frmAutoBidGoogle>(shell.get());
        else
            window = std::make_unique<frmAutoBid>(shell.get());
        window->setEngineObject(std::shared_ptr<clsEngine>(std::shared_ptr<void>(), &w->engine));
        window->setAccount(account);
        window->load();
        return window;
    }

private slots:
    void init()
    {
        w = std::make_unique<MarketWorld>();
        QVERIFY(w->start());
        shell = std::make_unique<FakeShell>();
    }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
        w.reset();
    }

    void aReloadForgetsTheKeywordsLeftWithoutMarket_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("lookupPath"); // where the engine's lookups go
        QTest::addColumn<QString>("reload");     // "after a run" (RefreshForm), "shown again" (ResetForm)
        for (const auto& [engine, path] :
             {std::pair{u"Kanoodle.com"_qs, u"/kanoodle-partner/cgi-bin/bidmanager.cgi"_qs},
              std::pair{u"Google"_qs, u"/google/search"_qs}}) {
            for (const QString& reload : {u"after a run"_qs, u"shown again"_qs})
                QTest::addRow("%s, %s", qPrintable(engine), qPrintable(reload)) << engine << path << reload;
        }
    }

    // Lookup All is stopped while the engine does not answer: both keywords are kept without market
    // data (their new bids stay their current ones). Once the window has read the account's keyword
    // files again (at the end of a scheduled run of the account, or shown again after another
    // account), that lookup no longer counts.
    void aReloadForgetsTheKeywordsLeftWithoutMarket()
    {
        QFETCH(QString, engine);
        QFETCH(QString, lookupPath);
        QFETCH(QString, reload);
        const std::shared_ptr<clsAccount> account = storeAccount(engine, u"Shop"_qs);
        const std::shared_ptr<clsAccount> other = storeAccount(engine, u"Other Shop"_qs);
        QVERIFY(account && other);
        auto window = open(account);
        w->server.setFault(lookupPath, SimFault::hang());
        window->mnuRunMenuBidsItemsClick(3);
        QTRY_VERIFY(window->Online());
        window->mnuRunItemsClick(5);
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !window->Online(), 10000);
        QCOMPARE(window->withoutMarket().size(), 2);

        if (reload == u"after a run"_qs) {
            window->refreshAfterRun();
        } else {
            window->setAccount(other);
            window->ResetForm();
            window->setAccount(account);
            window->ResetForm();
        }
        QCOMPARE(window->gridRows(), 3);
        QCOMPARE(window->withoutMarket(), QSet<QString>());
    }
};

QUORLEN_TEST_MAIN(tst_KeywordAccountWindow)
#include "tst_KeywordAccountWindow.moc"
