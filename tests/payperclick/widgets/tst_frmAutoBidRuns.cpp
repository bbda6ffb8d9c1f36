#include "FlexGrid.h"
#include "MessageSink.h"
#include "PayPerClickRunWorld.h"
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
#include <QTimer>

#include <memory>

// The account window's runs against a fake connector (registered for "Espotting", "Espotting(FR)",
// "Kanoodle.com" and "Lycos") and the simulated engines' lookups: the interactive commands with their
// messages and states.
class tst_frmAutoBidRuns : public QObject
{
    Q_OBJECT

    std::unique_ptr<PayPerClickRunWorld> w;
    std::unique_ptr<FakeShell> shell;
    using Keyword = PayPerClickRunWorld::Keyword;

    std::shared_ptr<clsAccount> makeAccount(const QString& engine, bool getBidBeforeUpdate = false,
                                            bool lookupAfterUpdate = false)
    {
        auto account = PayPerClickRunWorld::storeAccount(engine, getBidBeforeUpdate, lookupAfterUpdate);
        shell->addAccount(engine, account->name());
        return account;
    }

    static void storeKeywords(const clsAccount& account, const QList<Keyword>& keywords)
    {
        PayPerClickRunWorld::storeKeywords(account, keywords);
    }

    std::unique_ptr<frmAutoBid> open(const std::shared_ptr<clsAccount>& account)
    {
        auto window = std::make_unique<frmAutoBid>(shell.get());
        window->setEngineObject(w->engines);
        window->setAccount(account);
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
            w->download.append({u"kw"_qs + QString::number(i), u"0.4"_qs + QString::number(i)});
        }
        storeKeywords(*account, stored);
        return open(account);
    }

    FakeConnector* connector() const { return w->connector(); }
    QStringList steps() const { return w->steps(); }

private slots:
    void init()
    {
        w = std::make_unique<PayPerClickRunWorld>();
        QVERIFY(w->start());
        shell = std::make_unique<FakeShell>();
    }

    void cleanup()
    {
        SteppedWork::resetSlicing();
        shell.reset();
        w.reset();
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
        auto window = open(account);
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
        // The selected rows show what the lookup found: the position of each keyword looked up.
        const KeywordGrid& rows = window->keywordGrid();
        for (int row = 1; row < grid->Rows(); ++row) {
            const clsKeyword& k = **window->keywordsObject()->Keywords().find(rows.keywordText(row));
            if (lookedUp.contains(k.Keyword()))
                QCOMPARE(grid->TextMatrix(row, rows.col(KeywordColumns::CurPos)), u"1"_qs);
        }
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
        w->getBidsCode = error;
        w->download = {{u"roses"_qs, u"0.40"_qs}};
        w->setMarket(u"roses"_qs, u"0.50"_qs);
        auto account = makeAccount(engine);
        storeKeywords(*account, {{u"roses"_qs}, {u"tulips"_qs}});
        auto window = open(account);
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
        w->getBidsCode = error;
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
        window = open(account);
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
    // updates first. No e-mail.
    void interactiveUpdate()
    {
        QFETCH(QString, engine);
        QFETCH(bool, autoBid);
        QFETCH(bool, bidChanges);
        QFETCH(int, error);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        w->updateCode = error;
        auto account = makeAccount(engine);
        account->setSentReport(true);
        account->SaveSettings(); // a run reads the account as it is saved
        storeKeywords(*account, {{u"roses"_qs}, {u"tulips"_qs, false}});
        w->setMarket(u"roses"_qs, u"0.50"_qs);
        auto window = open(account);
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
    }

    // From the third successful download of the day on an Espotting engine the window logs the
    // limit and downloads all the same; the count and the times are in the account's settings file.
    void espottingDownloadLimit()
    {
        w->env.clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)));
        auto account = makeAccount(u"Espotting(FR)"_qs);
        storeKeywords(*account, {{u"roses"_qs}});
        w->download = {{u"roses"_qs, u"0.40"_qs}};
        auto window = open(account);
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
        auto window = open(account);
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
        auto window = open(account);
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
