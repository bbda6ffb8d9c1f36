/*
 * Drives an account window through scheduled runs and checks, for each data row, which steps it
 * took and that it signalled its end once. An account and its keywords are saved first, then a
 * window is opened on them; its lookups meet a simulated market, and its connectors are fakes that
 * answer with the codes the row chose. The steps are read back from the error log the run leaves
 * behind, so the wording of those log lines is part of what the test relies on. Time is simulated
 * as well: runUntil advances the clock and lets events in until the run ends.
 */
#include "ConnectorRegistry.h"
#include "FlexGrid.h"
#include "MarketTestSupport.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"
#include "modCommon.h"

#include <QPointer>
#include <QSignalSpy>

#include <memory>

// The account window's runs against a fake connector (registered for "Espotting", "Espotting(FR)",
// "Kanoodle.com" and "Lycos") and the simulated engines' lookups: the steps a scheduled run takes
// and its one Completed on every path, and the interactive commands with their messages and states.
class tst_frmAutoBidRuns : public QObject
{
    Q_OBJECT

    static inline const QStringList connectorEngines = {u"Espotting"_qs, u"Espotting(FR)"_qs, u"Kanoodle.com"_qs,
                                                        u"Lycos"_qs};

    // The members below lean on this one, so init makes it first and cleanup resets it last.
    std::unique_ptr<MarketWorld> w;
    std::unique_ptr<FakeShell> shell;
    std::shared_ptr<clsEngine> engines;
    // Guarded pointers, because the connectors are handed out to the code that asked for them and
    // may be deleted there; an entry then turns null instead of dangling.
    QList<QPointer<FakeConnector>> connectors;
    // What the next connector made does.
    qint32 getBidsCode = 0;
    // Copied into a connector at the moment it is made, as are the other two. Changing them
    // afterwards has no effect on a connector that exists already.
    qint32 updateCode = 0;
    QList<std::pair<QString, QString>> download;

    struct Keyword
    {
        QString text;
        bool show = true;
        QString url = MarketWorld::ownURL;
    };

    std::shared_ptr<clsAccount> makeAccount(const QString& engine, bool getBidBeforeUpdate = false,
                                            bool lookupAfterUpdate = false)
    {
        auto account = std::make_shared<clsAccount>();
        account->setEngine(engine);
        account->setname(u"Shop"_qs);
        account->setMaxBid(1.0f);
        account->setMinBid(0.05f);
        account->setUserName(u"shopkeeper"_qs);
        account->setGetBidBeforeUpdate(getBidBeforeUpdate ? 1 : 0);
        account->setLookupAfterUpdate(lookupAfterUpdate ? 1 : 0);
        account->SaveSettings();
        shell->addAccount(engine, account->name());
        return account;
    }

    // Saves the keywords under the account's engine and name. The stored bid of 0.40 differs from
    // the own listing's 0.90 in setMarket, and the limits 0.05 and 1.00 leave room for both new
    // bids the tests aim at, 0.51 and 0.90.
    static void storeKeywords(const clsAccount& account, const QList<Keyword>& keywords)
    {
        clsKeywords store;
        store.setEngine(account.Engine());
        store.setAccountName(account.name());
        for (const Keyword& k : keywords) {
            auto keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(k.text);
            keyword->setShow(k.show);
            keyword->setURL(k.url);
            keyword->setMaxBid(u"1.00"_qs);
            keyword->setMinBid(u"0.05"_qs);
            keyword->setCurBid(u"0.40"_qs);
            keyword->setsource(3);
            store.AddKeyword(keyword);
        }
        store.SaveKeywordsSetting(account.MaxBid(), account.MinBid(), account.URL(), QString());
        store.SaveKeywords();
    }

    // The market of a keyword: the own listing first at 0.90 and the next at `next`, so the keyword
    // gets the new bid next + 0.01 (0.90 when next is 0.89: nothing to update).
    void setMarket(const QString& keyword, const QString& next)
    {
        w->model.setListings(keyword, MarketModel::market({u"0.90"_qs, next, u"0.20"_qs}, 1, MarketWorld::ownURL));
    }

    // Hands the window its engines, account and mode before load. The window keeps working with
    // the shell it was given by plain pointer, so the caller must let go of it before cleanup
    // resets the shell; a local variable in the test does that.
    std::unique_ptr<frmAutoBid> open(const std::shared_ptr<clsAccount>& account, bool scheduled)
    {
        auto window = std::make_unique<frmAutoBid>(shell.get());
        window->setEngineObject(engines);
        window->setAccount(account);
        window->setSchedle(scheduled);
        window->load();
        return window;
    }

    // Null when no connector was made, and also when the last one has been deleted since.
    FakeConnector* connector() const { return connectors.isEmpty() ? nullptr : connectors.last().data(); }

    // The run's steps from the error log: "get bids" (GetBids start), "lookup" (a lookup started),
    // "update" (UpdateBids entered), "post" (an update handed to the connector).
    QStringList steps() const
    {
        // Each mark is compared with the start of a line, so whatever follows it, such as an
        // account name, does not matter. The spelling must stay exactly as it is logged.
        static const std::pair<QString, QString> marks[] = {{u"GetBids start ..."_qs, u"get bids"_qs},
                                                            {u"Loop up Start for Account: "_qs, u"lookup"_qs},
                                                            {u"get to UpdateBids ..."_qs, u"update"_qs},
                                                            {u"frmAutoBid_UpdateBids start ..."_qs, u"post"_qs}};
        // Lines without a mark are dropped and the others keep their log order. A repeated step is
        // listed again, which is how a second lookup after the update shows up.
        QStringList out;
        for (const QString& line : QString::fromLatin1(w->env.errorLog()).split(u"\r\n"_qs)) {
            for (const auto& [mark, step] : marks) {
                if (line.startsWith(mark))
                    out << step;
            }
        }
        return out;
    }

    // Moves the clock (connector jobs start a second after Prepare) and lets the lookups' replies in
    // until the spy has caught a signal, or a few seconds went by; then a little longer, so that a
    // second signal would be caught too.
    void runUntil(QSignalSpy& spy)
    {
        // The macro evaluates its expression again and again, so the clock moves a second on every
        // try. On a timeout it leaves this function, not the test that called it; the caller's own
        // check of the count then has to stop the test.
        QTRY_VERIFY_WITH_TIMEOUT(advanced() && spy.size() > 0, 10000);
        for (int i = 0; i < 5; ++i) {
            w->env.clock.advance(1000);
            QTest::qWait(20);
        }
    }

    // Returns true just so that it can stand in front of the && in runUntil's condition.
    bool advanced()
    {
        w->env.clock.advance(1000);
        return true;
    }

private slots:
    void init()
    {
        w = std::make_unique<MarketWorld>();
        QVERIFY(w->start());
        shell = std::make_unique<FakeShell>();
        engines = std::make_shared<clsEngine>();
        QVERIFY(engines->loadEngineData());
        connectors.clear();
        getBidsCode = 0;
        updateCode = 0;
        download.clear();
        // The function runs when a connector is asked for, not here. That is why a test can still
        // set the codes and the download after init, as long as it does so before the window
        // opens.
        ConnectorRegistry::add(connectorEngines, [this] {
            auto* made = new FakeConnector;
            made->getBidsCode = getBidsCode;
            made->updateCode = updateCode;
            made->download = download;
            connectors << made;
            return made;
        });
    }

    void cleanup()
    {
        // The registered function captures this fixture, so it goes first. Objects waiting for
        // deleteLater are then destroyed while the shell, the engines and the world still exist.
        ConnectorRegistry::remove(connectorEngines);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
        engines.reset();
        w.reset();
    }

    void scheduledRun_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("getBidsFirst");
        QTest::addColumn<bool>("lookupAfterUpdate");
        QTest::addColumn<int>("getBidsError");
        QTest::addColumn<int>("updateError");
        QTest::addColumn<bool>("withURL");
        QTest::addColumn<bool>("bidChanges");
        QTest::addColumn<QStringList>("expected");
        const QStringList lookupUpdatePost = {u"lookup"_qs, u"update"_qs, u"post"_qs};
        // With both codes 0 and no lookup asked for after the update, this is the longest path
        // that starts with get bids. The next rows change the code or the engine to show where the
        // path breaks off.
        QTest::newRow("Espotting: get bids, lookup, update")
            << u"Espotting"_qs << true << false << 0 << 0 << true << true
            << QStringList{u"get bids"_qs, u"lookup"_qs, u"update"_qs, u"post"_qs};
        QTest::newRow("Espotting goes on after 200102")
            << u"Espotting"_qs << true << false << 200102 << 0 << true << true
            << QStringList{u"get bids"_qs, u"lookup"_qs, u"update"_qs, u"post"_qs};
        QTest::newRow("Espotting(FR) ends at 200102")
            << u"Espotting(FR)"_qs << true << false << 200102 << 0 << true << true << QStringList{u"get bids"_qs};
        QTest::newRow("Espotting ends at another code")
            << u"Espotting"_qs << true << false << 200200 << 0 << true << true << QStringList{u"get bids"_qs};
        QTest::newRow("Kanoodle.com ends at 200102")
            << u"Kanoodle.com"_qs << true << false << 200102 << 0 << true << true << QStringList{u"get bids"_qs};
        // This engine is not among connectorEngines, so no fake is registered for it. The step is
        // logged before the run finds that out and ends.
        QTest::newRow("no connector to get bids")
            << u"Espotting(DK)"_qs << true << false << 0 << 0 << true << true << QStringList{u"get bids"_qs};
        // The run ends before its first step, yet Completed must still be raised.
        QTest::newRow("no optimised keyword with a URL")
            << u"Kanoodle.com"_qs << false << false << 0 << 0 << false << true << QStringList{};
        QTest::newRow("no optimised keyword with a URL after get bids")
            << u"Kanoodle.com"_qs << true << false << 0 << 0 << false << true << QStringList{u"get bids"_qs};
        // The next listing is at 0.89, so the new bid is 0.89 + 0.01 = 0.90, which the own listing
        // has already. The update is entered but nothing is posted, and the lookup after the
        // update is left out although the account asks for it.
        QTest::newRow("nothing to update") << u"Kanoodle.com"_qs << false << true << 0 << 0 << true << false
                                           << QStringList{u"lookup"_qs, u"update"_qs};
        QTest::newRow("no connector to update")
            << u"Overture"_qs << false << true << 0 << 0 << true << true << QStringList{u"lookup"_qs, u"update"_qs};
        // The update is handed over and then fails, so the lookup the account asks for afterwards
        // is not taken.
        QTest::newRow("update fails") << u"Kanoodle.com"_qs << false << true << 0 << 200300 << true << true
                                      << lookupUpdatePost;
        QTest::newRow("Kanoodle.com looks up after the update when asked")
            << u"Kanoodle.com"_qs << false << true << 0 << 0 << true << true
            << lookupUpdatePost + QStringList{u"lookup"_qs};
        QTest::newRow("Kanoodle.com without LookupAfterUpdate")
            << u"Kanoodle.com"_qs << false << false << 0 << 0 << true << true << lookupUpdatePost;
        QTest::newRow("Espotting takes no lookup after the update")
            << u"Espotting"_qs << false << true << 0 << 0 << true << true << lookupUpdatePost;
    }

    // Each scheduled run takes the steps of its engine, account and outcomes, and raises Completed
    // exactly once, leaving the window idle.
    void scheduledRun()
    {
        QFETCH(QString, engine);
        QFETCH(bool, getBidsFirst);
        QFETCH(bool, lookupAfterUpdate);
        QFETCH(int, getBidsError);
        QFETCH(int, updateError);
        QFETCH(bool, withURL);
        QFETCH(bool, bidChanges);
        QFETCH(QStringList, expected);
        // Must come before open, since a connector takes its codes when it is made.
        getBidsCode = getBidsError;
        updateCode = updateError;
        auto account = makeAccount(engine, getBidsFirst, lookupAfterUpdate);
        const QString url = withURL ? MarketWorld::ownURL : QString();
        // Roses is shown and tulips is not. Both have a market that could give a new bid, so
        // tulips would turn up among the posted updates if hidden keywords were optimised too.
        storeKeywords(*account, {{u"roses"_qs, true, url}, {u"tulips"_qs, false, url}});
        download = {{u"roses"_qs, u"0.40"_qs}, {u"tulips"_qs, u"0.40"_qs}};
        setMarket(u"roses"_qs, bidChanges ? u"0.50"_qs : u"0.89"_qs);
        setMarket(u"tulips"_qs, u"0.50"_qs);

        auto window = open(account, true);
        // The spy is attached before the start, so that a Completed raised inside the call itself
        // is counted as well.
        QSignalSpy completed(window.get(), &AccountWindow::Completed);
        window->startScheduledRun();
        runUntil(completed);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(steps(), expected);
        QVERIFY(!window->Online());
        // For roses the next listing is at 0.50, so 0.50 + 0.01 = 0.51 is posted. Comparing the
        // whole list also proves that tulips was not sent.
        if (expected.contains(u"post"_qs) && updateError == 0)
            QCOMPARE(connector()->posted, QStringList{u"roses=0.51"_qs});
    }
};

QUORLEN_TEST_MAIN(tst_frmAutoBidRuns)
#include "tst_frmAutoBidRuns.moc"
