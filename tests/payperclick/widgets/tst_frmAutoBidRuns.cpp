#include "ConnectorRegistry.h"
#include "FlexGrid.h"
#include "MarketTestSupport.h"
#include "MessageSink.h"
#include "SteppedWork.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"
#include "modCommon.h"

#include <QDateTime>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

// The account window's runs against a fake connector (registered for "Espotting", "Espotting(FR)",
// "Kanoodle.com" and "Lycos") and the simulated engines' lookups: the steps a scheduled run takes
// and its one Completed on every path, and the interactive commands with their messages and states.
class tst_frmAutoBidRuns : public QObject
{
    Q_OBJECT

    static inline const QStringList connectorEngines = {u"Espotting"_qs, u"Espotting(FR)"_qs, u"Kanoodle.com"_qs,
                                                        u"Lycos"_qs};

    std::unique_ptr<MarketWorld> w;
    std::unique_ptr<FakeShell> shell;
    std::shared_ptr<clsEngine> engines;
    QList<QPointer<FakeConnector>> connectors;
    // What the next connector made does.
    qint32 getBidsCode = 0;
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

    std::unique_ptr<frmAutoBid> open(const std::shared_ptr<clsAccount>& account, bool scheduled)
    {
        auto window = std::make_unique<frmAutoBid>(shell.get());
        window->setEngineObject(engines);
        window->setAccount(account);
        window->setSchedle(scheduled);
        window->load();
        return window;
    }

    // Six keywords, kw1 to kw6, stored for the account, whose download returns each with a new
    // current bid (0.41 to 0.46); the interactive window open on them.
    std::unique_ptr<frmAutoBid> openOnSixKeywords(const std::shared_ptr<clsAccount>& account)
    {
        QList<Keyword> stored;
        for (int i = 1; i <= 6; ++i) {
            stored.append({u"kw"_qs + QString::number(i)});
            download.append({u"kw"_qs + QString::number(i), u"0.4"_qs + QString::number(i)});
        }
        storeKeywords(*account, stored);
        return open(account, false);
    }

    FakeConnector* connector() const { return connectors.isEmpty() ? nullptr : connectors.last().data(); }

    // The run's steps from the error log: "get bids" (GetBids start), "lookup" (a lookup started),
    // "update" (UpdateBids entered), "post" (an update handed to the connector).
    QStringList steps() const
    {
        static const std::pair<QString, QString> marks[] = {{u"GetBids start ..."_qs, u"get bids"_qs},
                                                            {u"Loop up Start for Account: "_qs, u"lookup"_qs},
                                                            {u"get to UpdateBids ..."_qs, u"update"_qs},
                                                            {u"frmAutoBid_UpdateBids start ..."_qs, u"post"_qs}};
        QStringList out;
        for (const QString& line : QString::fromLatin1(w->env.errorLog()).split(u"\r\n"_qs)) {
            for (const auto& [mark, step] : marks) {
                if (line.startsWith(mark))
                    out << step;
            }
        }
        return out;
    }

private slots:
    void init()
    {
        w = std::make_unique<MarketWorld>();
        QVERIFY(w->start());
        shell = std::make_unique<FakeShell>();
        engines = std::make_shared<clsEngine>();
        QVERIFY(engines->loadEngineData(*MessageSink::user()));
        connectors.clear();
        getBidsCode = 0;
        updateCode = 0;
        download.clear();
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
        SteppedWork::resetSlicing();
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
        QTest::newRow("no connector to get bids")
            << u"Espotting(DK)"_qs << true << false << 0 << 0 << true << true << QStringList{u"get bids"_qs};
        QTest::newRow("no optimised keyword with a URL")
            << u"Kanoodle.com"_qs << false << false << 0 << 0 << false << true << QStringList{};
        QTest::newRow("no optimised keyword with a URL after get bids")
            << u"Kanoodle.com"_qs << true << false << 0 << 0 << false << true << QStringList{u"get bids"_qs};
        QTest::newRow("nothing to update") << u"Kanoodle.com"_qs << false << true << 0 << 0 << true << false
                                           << QStringList{u"lookup"_qs, u"update"_qs};
        QTest::newRow("no connector to update")
            << u"Overture"_qs << false << true << 0 << 0 << true << true << QStringList{u"lookup"_qs, u"update"_qs};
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
        getBidsCode = getBidsError;
        updateCode = updateError;
        auto account = makeAccount(engine, getBidsFirst, lookupAfterUpdate);
        account->setSentReport(true);
        account->SaveSettings(); // a run reads the account as it is saved
        const QString url = withURL ? MarketWorld::ownURL : QString();
        storeKeywords(*account, {{u"roses"_qs, true, url}, {u"tulips"_qs, false, url}});
        download = {{u"roses"_qs, u"0.40"_qs}, {u"tulips"_qs, u"0.40"_qs}};
        w->setMarket(u"roses"_qs, bidChanges ? u"0.50"_qs : u"0.89"_qs);
        w->setMarket(u"tulips"_qs, u"0.50"_qs);

        auto window = open(account, true);
        QSignalSpy completed(window.get(), &AccountWindow::Completed);
        window->startScheduledRun();
        w->runUntil(completed);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(steps(), expected);
        QVERIFY(!window->Online());
        // A job an engine without connector cannot do is logged (the get-bids job, or the update).
        QCOMPARE(w->env.errorLog().contains(" has no connector"),
                 !ConnectorRegistry::hasConnector(engine) && (getBidsFirst || expected.contains(u"update"_qs)));
        // The report goes out (here to no one) before every update.
        QCOMPARE(w->env.errorLog().contains("SentMail to: "), expected.contains(u"update"_qs));
        if (expected.contains(u"post"_qs) && updateError == 0)
            QCOMPARE(connector()->posted, QStringList{u"roses=0.51"_qs});
    }

    void scheduledRunStopped_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("at the tick of a busy window") << u"busy"_qs << QStringList{};
        QTest::newRow("while getting bids") << u"get bids"_qs << QStringList{u"get bids"_qs};
        QTest::newRow("during the lookup") << u"lookup"_qs << QStringList{u"lookup"_qs};
        QTest::newRow("before the update is posted")
            << u"update"_qs << QStringList{u"lookup"_qs, u"update"_qs, u"post"_qs};
    }

    // A run stopped at any step ends with one Completed; events that come after its end (a late
    // completion of the connector) take no further step and raise nothing.
    void scheduledRunStopped()
    {
        QFETCH(QString, stage);
        QFETCH(QStringList, expected);
        auto account = makeAccount(u"Kanoodle.com"_qs, stage == u"get bids"_qs, true);
        storeKeywords(*account, {{u"roses"_qs}});
        w->setMarket(u"roses"_qs, u"0.50"_qs);
        auto window = open(account, true);
        QSignalSpy completed(window.get(), &AccountWindow::Completed);
        if (stage == u"busy"_qs)
            window->setBusyState(frmAutoBid::Busy::ConnectorJob);
        if (stage == u"lookup"_qs)
            w->server.setFault(u"/kanoodle-partner/cgi-bin/bidmanager.cgi"_qs, SimFault::hang());
        window->startScheduledRun();
        w->env.clock.advance(1000);
        if (stage == u"busy"_qs) {
            QCOMPARE(completed.size(), 1);
            window->setBusyState(frmAutoBid::Busy::Idle);
        } else {
            const frmAutoBid::Busy busy =
                stage == u"lookup"_qs ? frmAutoBid::Busy::Lookup : frmAutoBid::Busy::ConnectorJob;
            QTRY_COMPARE(window->BusyState(), busy); // the job is armed or waits for its reply
            QCOMPARE(completed.size(), 0);
            window->Disconnect();
        }
        w->runUntil(completed);
        QCOMPARE(completed.size(), 1);
        QCOMPARE(steps(), expected);
        QVERIFY(!window->Online());
        QVERIFY(connector()->posted.isEmpty());

        Q_EMIT connector()->GetBidsCompleted(0, QString());
        Q_EMIT connector()->UpdateBidsCompleted(0, QString());
        QCOMPARE(completed.size(), 1);
        QCOMPARE(steps(), expected);
    }

    void lookUpSelected_data()
    {
        QTest::addColumn<QStringList>("keywords"); // "<text>" or "<text>:no URL" or "<text>:not optimised"
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lookedUp");
        QTest::newRow("empty grid") << QStringList{} << QList<int>{}
                                    << u"There is no keyword in the Keyword list. Please clicking the 'Load Keyword' "
                                       u"button on the Toolbar to retrieve keywords from your search engine account."_qs
                                    << u"Look Up"_qs << QStringList{};
        QTest::newRow("no selected row")
            << QStringList{u"roses"_qs} << QList<int>{}
            << u"Please select(or highlight) the keywords you want to look up in the keyword list"_qs
            << u"Keyword Look Up"_qs << QStringList{};
        QTest::newRow("the second of three has no URL")
            << QStringList{u"roses"_qs, u"tulips:no URL"_qs, u"daisies"_qs} << QList<int>{1, 2, 3}
            << u"There is no URL for 'tulips'. Please enter correspondence URL from your account."_qs << u"Look Up"_qs
            << QStringList{u"roses"_qs};
        QTest::newRow("optimised rows only")
            << QStringList{u"roses:not optimised"_qs, u"tulips"_qs, u"daisies"_qs} << QList<int>{1, 3} << QString()
            << QString() << QStringList{u"daisies"_qs};
    }

    // Lookup Selected: its messages, and the lookup of the optimised selected rows up to the first
    // without a URL; the rows are idle again afterwards with "Look up completed".
    void lookUpSelected()
    {
        QFETCH(QStringList, keywords);
        QFETCH(QList<int>, selected);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QStringList, lookedUp);
        auto account = makeAccount(u"Kanoodle.com"_qs);
        QList<Keyword> stored;
        for (const QString& k : keywords) {
            const QString text = k.section(u':', 0, 0);
            stored.append(
                {text, !k.endsWith(u"not optimised"_qs), k.endsWith(u"no URL"_qs) ? QString() : MarketWorld::ownURL});
            w->setMarket(text, u"0.50"_qs);
        }
        storeKeywords(*account, stored);
        auto window = open(account, false);
        FlexGrid* grid = window->findChild<FlexGrid*>(u"grdBidsManage"_qs);
        grid->clearSelection();
        for (int row : selected)
            grid->selectionModel()->select(grid->model()->index(row - 1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);

        window->mnuRunMenuBidsItemsClick(2);
        if (message.isEmpty()) {
            QVERIFY(w->env.messages.boxes.isEmpty());
        } else {
            QCOMPARE(w->env.messages.boxes.size(), 1);
            QCOMPARE(w->env.messages.boxes[0].prompt, message);
            QCOMPARE(w->env.messages.boxes[0].title, title);
        }
        if (!lookedUp.isEmpty())
            QTRY_COMPARE(shell->panels.value(u"Description"_qs), u"Look up completed"_qs);
        QVERIFY(!window->Online());
        QStringList actual;
        for (const auto& k : window->keywordsObject()->Keywords().items()) {
            if (!k->Status().isEmpty())
                actual << k->Keyword();
        }
        QCOMPARE(actual, lookedUp);
    }

    void interactiveGetBids_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("command"); // Keywords 8 (Load Keyword) or Manual Bids 1 (Get Bids)
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("answer"); // 0: no question
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("kept"); // "<keyword>:<source>"
        const QStringList afterDownload = {u"roses:3"_qs, u"local:1"_qs};
        QTest::newRow("Load Keyword, then a lookup")
            << u"Kanoodle.com"_qs << 8 << 0 << int(vbYes) << QStringList{u"get bids"_qs, u"lookup"_qs}
            << u"Look up completed"_qs << afterDownload;
        QTest::newRow("Get Bids without a lookup")
            << u"Kanoodle.com"_qs << 1 << 0 << int(vbNo) << QStringList{u"get bids"_qs} << u"Get bids completed"_qs
            << afterDownload;
        QTest::newRow("Lycos asks nothing")
            << u"Lycos"_qs << 1 << 0 << 0 << QStringList{u"get bids"_qs} << u"Get bids completed"_qs << afterDownload;
        QTest::newRow("a failed download keeps every keyword")
            << u"Kanoodle.com"_qs << 1 << 200200 << 0 << QStringList{u"get bids"_qs} << u"Get bid failed (200200)"_qs
            << QStringList{u"roses:3"_qs, u"tulips:3"_qs, u"local:1"_qs};
    }

    // Load Keyword and Get Bids: the keywords the engine no longer returns go, the status says what
    // happened, and, but on Lycos, the window offers a lookup; a failure shows its text and keeps
    // the keywords.
    void interactiveGetBids()
    {
        QFETCH(QString, engine);
        QFETCH(int, command);
        QFETCH(int, error);
        QFETCH(int, answer);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        QFETCH(QStringList, kept);
        getBidsCode = error;
        download = {{u"roses"_qs, u"0.40"_qs}};
        w->setMarket(u"roses"_qs, u"0.50"_qs);
        auto account = makeAccount(engine);
        storeKeywords(*account, {{u"roses"_qs}, {u"tulips"_qs}});
        auto window = open(account, false);
        auto local = std::make_shared<clsKeyword>();
        local->setKeyword(u"local"_qs);
        local->setsource(1);
        window->keywordsObject()->AddKeyword(local);
        if (answer != 0)
            w->env.messages.answers.enqueue(answer);

        if (command == 8)
            window->mnuKeywordsItemClick(8);
        else
            window->mnuRunMenuBidsItemsClick(1);
        QVERIFY(window->Online());
        QTRY_VERIFY(w->advanced() && shell->descriptions.contains(status) && !window->Online());
        QCOMPARE(steps(), expected);
        if (answer == 0) {
            QVERIFY(w->env.messages.boxes.isEmpty());
        } else {
            QCOMPARE(w->env.messages.boxes.size(), 1);
            QCOMPARE(w->env.messages.boxes[0].prompt,
                     u"The keyword ranking results may be changed since you last look up.\r\n"
                     u"Do you want to perform keyword look up again? "_qs);
            QCOMPARE(w->env.messages.boxes[0].buttons, vbQuestion + vbYesNo);
            QCOMPARE(w->env.messages.boxes[0].title, engine + u" - Shop"_qs);
        }
        QStringList actual;
        for (const auto& k : window->keywordsObject()->Keywords().items())
            actual << k->Keyword() + u':' + QString::number(k->source());
        QCOMPARE(actual, kept);
        QCOMPARE(window->gridRows(), kept.size() + 1);
    }

    // After the download of Load Keyword on many keywords, the stored values, the refill and the new
    // bids go in steps: the window stays busy (the job has ended) with its progress shown until the
    // last one; closing it mid-way does the rest first and saves the whole result. A failed
    // download's text is shown after the steps.
    void loadKeywordInSteps_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("close");
        QTest::addColumn<QString>("status");
        QTest::newRow("runs to its end") << 0 << false << u"Load keywords completed"_qs;
        QTest::newRow("the window closes") << 0 << true << QString();
        QTest::newRow("a failed download") << 200200 << false << u"Get bid failed (200200)"_qs;
    }

    void loadKeywordInSteps()
    {
        QFETCH(int, error);
        QFETCH(bool, close);
        QFETCH(QString, status);
        getBidsCode = error;
        const auto account = makeAccount(u"Kanoodle.com"_qs);
        auto window = openOnSixKeywords(account);
        w->env.messages.answers.enqueue(vbNo);
        SteppedWork::setSlicing(0, 2);
        bool stepping = false;
        bool closedWhileStepping = false;
        connect(connector(), &EngineConnector::GetBidsCompleted, this, [&] {
            // The job has ended; the window goes on in steps (its first may wait for the values file
            // to be read ahead).
            stepping = window->Online() && window->BusyState() == frmAutoBid::Busy::Idle && shell->maximum > 0 &&
                       shell->value < shell->maximum;
            if (close) {
                QTimer::singleShot(0, this, [&] {
                    closedWhileStepping = window->Online();
                    window->unload();
                });
            }
        });

        window->mnuKeywordsItemClick(8);
        QTRY_VERIFY(w->advanced() && !window->Online());
        QVERIFY(stepping);
        QCOMPARE(closedWhileStepping, close);
        SteppedWork::resetSlicing();
        if (!close) {
            QCOMPARE(window->gridRows(), 7);
            QCOMPARE(window->keywordGrid().grid().TextMatrix(6, window->keywordGrid().col(KeywordColumns::CurBid)),
                     error == 0 ? u"0.46"_qs : u"0.40"_qs);
            QVERIFY(shell->descriptions.contains(status));
            QCOMPARE(shell->panels.value(u"Description"_qs), error == 0 ? QString() : status);
            window->unload();
        }
        clsKeywords saved;
        saved.setEngine(account->Engine());
        saved.setAccountName(account->name());
        saved.LoadKeywordsetting(0, 0, QString());
        saved.FillKeywordsLookupValue(true);
        QCOMPARE(saved.Count(), 6);
        QCOMPARE((*saved.Keywords().Item(u"kw6"_qs))->CurBid(), error == 0 ? u"0.46"_qs : u"0.40"_qs);
    }

    // Before the download of Load Keyword the changed keyword files are saved in steps too: the
    // window is busy from the click on, both files are written a slice at a time, then the
    // download begins. Closing the window during the save writes the rest at once, and the
    // download does not begin. A file marked changed that already holds what the save would write
    // is left as it is (its time stays), as a leave leaves it.
    void theSaveBeforeLoadKeywordGoesInSteps_data()
    {
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("valuesChanged");
        QTest::newRow("runs to its end") << false << true;
        QTest::newRow("the window closes while the values are saved") << true << true;
        QTest::newRow("the values file holds what the save writes") << false << false;
    }

    void theSaveBeforeLoadKeywordGoesInSteps()
    {
        QFETCH(bool, close);
        QFETCH(bool, valuesChanged);
        const auto account = makeAccount(u"Kanoodle.com"_qs);
        auto window = openOnSixKeywords(account);
        window->unload(); // the files as the window writes them
        window = open(account, false);
        const QString valuesPath = window->keywordsObject()->valuesFilePath();
        const QDateTime old = TestEnvironment::ageFile(valuesPath);
        // Both files marked changed: Enable Optimize on every row marks them so; one limit changed
        // too, and one current bid when the values change.
        window->keywordGrid().grid().selectAll();
        window->mnuKeywordsItemClick(14);
        QVERIFY(!window->Online());
        (*window->keywordsObject()->Keywords().Item(u"kw3"_qs))->setMaxBid(u"1.77"_qs);
        if (valuesChanged)
            (*window->keywordsObject()->Keywords().Item(u"kw4"_qs))->setCurBid(u"0.55"_qs);
        w->env.messages.answers.enqueue(vbNo);
        SteppedWork::setSlicing(0, 2);
        const qsizetype logged = w->env.errorLog().size();
        const auto log = [&] { return QString::fromLatin1(w->env.errorLog().mid(logged)); };

        window->mnuKeywordsItemClick(8);
        QVERIFY(window->Online());
        // A slice at a time, until the values file's save has begun.
        for (int i = 0; i < 1000 && !log().contains(u"SaveKeywords start ..."_qs); ++i)
            QCoreApplication::processEvents();
        QVERIFY(window->Online());
        QVERIFY(log().contains(u"SaveKeywords start ..."_qs));
        if (valuesChanged)
            QVERIFY(!log().contains(u"SaveKeywords finished"_qs));
        QVERIFY(connector()->jobs.isEmpty());
        if (close) {
            window->unload();
        } else {
            QTRY_VERIFY(w->advanced() && !window->Online());
        }
        const QStringList jobs = connector() ? connector()->jobs : QStringList{u"gone"_qs};
        SteppedWork::resetSlicing();
        QCOMPARE(jobs, close ? QStringList() : QStringList{u"GetBids"_qs});
        const qsizetype values = log().indexOf(u"SaveKeywords finished: 7"_qs);
        QVERIFY(values >= 0 && values < log().indexOf(u"SaveKeywordsSetting finished: 7"_qs));
        QCOMPARE(QFileInfo(valuesPath).lastModified() != old, valuesChanged);
        clsKeywords saved;
        saved.setEngine(account->Engine());
        saved.setAccountName(account->name());
        saved.LoadKeywordsetting(0, 0, QString());
        QCOMPARE((*saved.Keywords().Item(u"kw3"_qs))->MaxBid(), u"1.77"_qs);
        if (valuesChanged) {
            saved.FillKeywordsLookupValue(true);
            QCOMPARE((*saved.Keywords().Item(u"kw4"_qs))->CurBid(), u"0.55"_qs);
        }
        if (!close)
            window->unload();
    }

    void interactiveUpdate_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("autoBid"); // Auto Bid (Run 1), else Update Bids (Manual Bids 4)
        QTest::addColumn<bool>("bidChanges");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("status");
        const QStringList updated = {u"update"_qs, u"post"_qs};
        QTest::newRow("Update Bids on Lycos takes no lookup")
            << u"Lycos"_qs << false << true << 0 << updated << QString();
        QTest::newRow("Update Bids on Espotting takes no lookup")
            << u"Espotting"_qs << false << true << 0 << updated << QString();
        QTest::newRow("Update Bids on Kanoodle.com looks up the updated keywords")
            << u"Kanoodle.com"_qs << false << true << 0 << updated + QStringList{u"lookup"_qs}
            << u"Look up completed"_qs;
        QTest::newRow("nothing to update")
            << u"Kanoodle.com"_qs << false << false << 0 << QStringList{u"update"_qs} << u"No keyword to be updated"_qs;
        QTest::newRow("Auto Bid on Kanoodle.com")
            << u"Kanoodle.com"_qs << true << true << 0
            << QStringList{u"lookup"_qs, u"update"_qs, u"post"_qs, u"lookup"_qs} << u"Look up completed"_qs;
        QTest::newRow("Auto Bid on Espotting")
            << u"Espotting"_qs << true << true << 0 << QStringList{u"lookup"_qs, u"update"_qs, u"post"_qs}
            << u"Look up completed"_qs;
        QTest::newRow("a failed update shows its text")
            << u"Kanoodle.com"_qs << false << true << 200300 << updated << u"Update failed (200300)"_qs;
    }

    // Update Bids posts the changed bids and, except on the Espotting engines and Lycos, looks the
    // updated keywords up again whatever LookupAfterUpdate says; Auto Bid looks up, computes and
    // updates first. No e-mail, no Completed.
    void interactiveUpdate()
    {
        QFETCH(QString, engine);
        QFETCH(bool, autoBid);
        QFETCH(bool, bidChanges);
        QFETCH(int, error);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        updateCode = error;
        auto account = makeAccount(engine);
        account->setSentReport(true);
        account->SaveSettings(); // a run reads the account as it is saved
        storeKeywords(*account, {{u"roses"_qs}, {u"tulips"_qs, false}});
        w->setMarket(u"roses"_qs, u"0.50"_qs);
        auto window = open(account, false);
        QSignalSpy completed(window.get(), &AccountWindow::Completed);
        const std::shared_ptr<clsKeyword> roses = *window->keywordsObject()->Keywords().find(u"roses"_qs);
        const std::shared_ptr<clsKeyword> tulips = *window->keywordsObject()->Keywords().find(u"tulips"_qs);
        roses->setNewBid(bidChanges ? u"0.51"_qs : roses->CurBid());
        tulips->setNewBid(u"0.77"_qs); // not optimised: never posted
        shell->descriptions.clear();

        if (autoBid)
            window->mnuRunItemsClick(1);
        else
            window->mnuRunMenuBidsItemsClick(4);
        QTRY_VERIFY(w->advanced() && !window->Online() && steps() == expected);
        for (int i = 0; i < 5; ++i)
            QVERIFY(w->advanced());
        QTest::qWait(50);
        QCOMPARE(steps(), expected);
        QCOMPARE(shell->descriptions.contains(u"Look up completed"_qs), status == u"Look up completed"_qs);
        if (!status.isEmpty())
            QVERIFY(shell->descriptions.contains(status));
        QCOMPARE(connector()->posted, bidChanges && error == 0 ? QStringList{u"roses=0.51"_qs} : QStringList{});
        QCOMPARE(window->gridRows(), 3);
        QVERIFY(!w->env.errorLog().contains("SentMail to: "));
        QCOMPARE(completed.size(), 0);
    }

    // From the third successful download of the day on an Espotting engine the window logs the
    // limit and downloads all the same; the count and the times are in the account's settings file.
    void espottingDownloadLimit()
    {
        w->env.clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)));
        auto account = makeAccount(u"Espotting(FR)"_qs);
        storeKeywords(*account, {{u"roses"_qs}});
        download = {{u"roses"_qs, u"0.40"_qs}};
        auto window = open(account, false);
        const QString limitLine = u"Espotting limits 'Get Bids' function 3 times per day. You have exceeded the "
                                  u"rate limit. Please try again tomorrow."_qs;
        const QString file = clsAccount::AccountSettingsFile(account->Engine(), account->name());
        for (int run = 1; run <= 4; ++run) {
            w->env.messages.answers.enqueue(vbNo);
            window->mnuRunMenuBidsItemsClick(1);
            QTRY_VERIFY(w->advanced() && !window->Online());
            QCOMPARE(QString::fromLatin1(w->env.errorLog()).count(limitLine), run == 4 ? 1 : 0);
            QCOMPARE(modCommon::ReadINI(file, u"GetBidsLimit"_qs, u"GetBidsNumber"_qs), QString::number(run));
        }
        QCOMPARE(connector()->jobs.size(), 4);
        QCOMPARE(modCommon::ReadINI(file, u"GetBidsLimit"_qs, u"GetbidsDate"_qs), u"02 March 2026"_qs);
        QCOMPARE(modCommon::ReadINI(file, u"GetBidsLimit"_qs, u"NextLookUpTime"_qs),
                 u"30/December/1899 12:00:00 AM"_qs);
    }

    void restore_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        QTest::newRow("restored") << true << false << u"Restore keyword settings successfully."_qs << 2;
        QTest::newRow("no backup") << false << false << QString() << 3;
        QTest::newRow("a job is running") << true << true << QString() << 3;
    }

    // Restore: the backed-up settings are loaded with a message; without a backup the collection
    // says so itself and the keywords stay; a running job keeps its keywords. The status is clear
    // afterwards.
    void restore()
    {
        QFETCH(bool, backup);
        QFETCH(bool, busy);
        QFETCH(QString, message);
        QFETCH(int, rows);
        auto account = makeAccount(u"Kanoodle.com"_qs);
        storeKeywords(*account, {{u"roses"_qs}});
        auto window = open(account, false);
        if (backup)
            QVERIFY(window->keywordsObject()->BackupKeywordsSetting());
        auto added = std::make_shared<clsKeyword>();
        added->setKeyword(u"tulips"_qs);
        window->keywordsObject()->AddKeyword(added);
        window->PopulateKeywords();
        if (busy)
            window->setBusyState(frmAutoBid::Busy::ConnectorJob);
        w->env.messages.boxes.clear();

        window->mnuKeywordsItemClick(18);
        QCOMPARE(window->gridRows(), rows);
        QCOMPARE(window->Online(), busy);
        if (!message.isEmpty()) {
            QCOMPARE(w->env.messages.boxes.size(), 1);
            QCOMPARE(w->env.messages.boxes[0].prompt, message);
            QCOMPARE(w->env.messages.boxes[0].title, u"Restore Keyword Settings"_qs);
        } else if (!backup) {
            QCOMPARE(w->env.messages.boxes.size(), 1); // the collection's own
        } else {
            QVERIFY(w->env.messages.boxes.isEmpty());
            QVERIFY(w->env.errorLog().contains("RestoreKeywordSettings_Error: a job is running"));
        }
        QCOMPARE(shell->panels.value(u"Description"_qs), QString());
        window->setBusyState(frmAutoBid::Busy::Idle);
    }

    void lookupAll_data()
    {
        QTest::addColumn<bool>("withURL");
        QTest::addColumn<QStringList>("lookedUp");
        QTest::newRow("every keyword with a URL, optimised or not") << true << QStringList{u"roses"_qs, u"tulips"_qs};
        QTest::newRow("no keyword with a URL") << false << QStringList{};
    }

    // Lookup All looks up every keyword that has a URL; without one it starts nothing.
    void lookupAll()
    {
        QFETCH(bool, withURL);
        QFETCH(QStringList, lookedUp);
        auto account = makeAccount(u"Kanoodle.com"_qs);
        const QString url = withURL ? MarketWorld::ownURL : QString();
        storeKeywords(*account, {{u"roses"_qs, true, url}, {u"tulips"_qs, false, url}});
        auto window = open(account, false);
        window->mnuRunMenuBidsItemsClick(3);
        QTRY_VERIFY(!window->Online());
        QCOMPARE(steps(), withURL ? QStringList{u"lookup"_qs} : QStringList{});
        QStringList actual;
        for (const auto& k : window->keywordsObject()->Keywords().items()) {
            if (!k->Status().isEmpty())
                actual << k->Keyword();
        }
        QCOMPARE(actual, lookedUp);
    }
};

QUORLEN_TEST_MAIN(tst_frmAutoBidRuns)
#include "tst_frmAutoBidRuns.moc"
