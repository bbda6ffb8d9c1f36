#include "AccountDialog.h"
#include "AccountWindowHost.h"
#include "ClockTimer.h"
#include "DateText.h"
#include "FlexGrid.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "GoogleRunWorld.h"
#include "KeywordOfText.h"
#include "MainWindowRoad.h"
#include "ReadFailure.h"
#include "ReportListView.h"
#include "RoadWorld.h"
#include "Scheduler.h"
#include "SecretStore.h"
#include "SimGoogleAccount.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmAddGoogleKeywords.h"
#include "frmAutoBid.h"
#include "frmAutoBidGoogle.h"
#include "frmKeywordSetting.h"
#include "frmMain.h"
#include "modCommon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace {

const QString espotting = u"Espotting"_qs;
const QString gardenShop = u"Garden Shop"_qs;
const QString keywordsPath = u"/espotting-api/uk/keywordretrieval.asp"_qs;
const QString lookupPath = u"/espotting-partner/search/xml/results.asp"_qs;
const QString changePath = u"/espotting-api/uk/change_bid.asp"_qs;

const QString google = u"Google"_qs;
const QString brandTerms = u"Brand Terms"_qs;

const QString windowRefusal = u"A scheduled run is working on this account."_qs;
const QString dialogRefusal = u"The account can not be changed while a scheduled run works on it."_qs;
const QString deleteRefusal = u"The account can not be deleted while the scheduler is running."_qs;
const QString reloaded = u"The keywords were loaded again while the dialog was open"_qs;

} // namespace

// One account's data in every place it is open at once: the real main window with the account in
// its interactive account window, the account dialog and the keyword property dialog, and the
// scheduled run of the same account, without a window, against the simulated engine. Each row
// is a user action at one phase of the run; afterwards the files, the secret store, the window and
// the engine hold both the user's change and the run's results, or the user was told why the action
// was refused.
class tst_SharedAccount : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoadWorld> w;
    std::unique_ptr<frmMain> form;
    QPointer<frmKeywordSetting> propertyDialog;

    Scheduler* scheduler() const { return form->findChild<Scheduler*>(u"scheduler"_qs); }
    frmAutoBid* shown() const
    {
        return qobject_cast<frmAutoBid*>(form->findChild<AccountWindowHost*>(u"accountWindows"_qs)->current());
    }
    QTreeWidget* tree() const { return form->findChild<QTreeWidget*>(u"tvwAccount"_qs); }
    static FlexGrid* grid(frmAutoBid* window) { return window->findChild<FlexGrid*>(u"grdBidsManage"_qs); }

    static int rowOf(frmAutoBid* window, const QString& keyword)
    {
        for (int row = 1; row < grid(window)->Rows(); ++row) {
            if (window->keywordGrid().keywordText(row) == keyword)
                return row;
        }
        return 0;
    }
    static std::shared_ptr<clsKeyword> held(frmAutoBid* window, const QString& keyword)
    {
        const std::shared_ptr<clsKeyword>* k = keywordOfText(window->keywordsObject()->Keywords(), keyword);
        return k ? *k : nullptr;
    }
    std::shared_ptr<clsKeyword> stored(const QString& keyword) const
    {
        const std::unique_ptr<clsKeywords> keywords = w->storedKeywords(espotting, gardenShop);
        const std::shared_ptr<clsKeyword>* k = keywordOfText(keywords->Keywords(), keyword);
        return k ? *k : nullptr;
    }
    QString settingsFile() const { return clsAccount::AccountSettingsFile(espotting, gardenShop); }
    std::optional<QString> storedPassword() const
    {
        return SecretStore::read(clsAccount::passwordSecret(espotting, gardenShop));
    }
    bool told(const QString& text) const
    {
        return std::any_of(w->env.messages.boxes.cbegin(), w->env.messages.boxes.cend(),
                           [&](const ScriptedMessages::Box& box) { return box.prompt.startsWith(text); });
    }

    // The main window's batch; then the finishing step of the last run and the windows' reloads.
    bool runBatch()
    {
        const bool ended = w->runBatch(*scheduler());
        QTest::qWait(5);
        return ended;
    }

    void selectKeyword(const QString& keyword)
    {
        frmAutoBid* window = shown();
        grid(window)->SelectRow(rowOf(window, keyword));
    }

    // The user's actions; each leaves the dialogs it opened closed.
    void act(const QString& action)
    {
        frmAutoBid* window = shown();
        if (action == u"edit a limit"_qs) {
            FlexGrid* g = grid(window);
            const int row = rowOf(window, u"garden hose"_qs);
            const int col = window->keywordGrid().col(KeywordColumns::UpperLimit);
            g->setCurrentIndex(g->gridModel()->index(row - 1, g->horizontalHeader()->logicalIndex(col)));
            QTest::keyClick(g, Qt::Key_F2);
            if (!g->EditorOpen())
                return; // refused
            g->setEditText(u"2.50"_qs);
            QTest::keyClick(g->viewport()->findChild<QLineEdit*>(), Qt::Key_Return);
            QTRY_VERIFY(!g->EditorOpen());
        } else if (action == u"commit an open edit"_qs) {
            // Its editor was opened before the tick; Return now.
            FlexGrid* g = grid(window);
            QVERIFY(g->EditorOpen());
            QTest::keyClick(editorOf(*g), Qt::Key_Return);
            // Taken, the editor closes; refused, the user is told and it stays open.
            QTRY_VERIFY(!g->EditorOpen() || told(windowRefusal));
        } else if (action == u"disable optimize"_qs) {
            selectKeyword(u"garden tools"_qs);
            form->mnuKeywordsItem_Click(15);
        } else if (action == u"account dialog"_qs) {
            // The main window's Edit Account: the dialog, modal over the main window, is filled and OK
            // clicked.
            bool answered = false;
            QTimer::singleShot(0, this, [this, &answered] {
                auto* dialog = dynamic_cast<AccountDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->findChild<QLineEdit*>(u"txtMaxBid"_qs)->setText(u"3.00"_qs);
                dialog->findChild<QLineEdit*>(u"txtSendTo"_qs)->setText(u"new@example.test"_qs);
                dialog->findChild<QLineEdit*>(u"txtPassword"_qs)->setText(u"pw-new"_qs);
                dialog->findChild<QAbstractButton*>(u"cmdOK"_qs)->click();
                if (dialog->isVisible()) // refused: the user gives up
                    dialog->findChild<QAbstractButton*>(u"cmdCancel"_qs)->click();
                else
                    w->engines.model(espotting).password = u"pw-new"_qs; // changed on the engine as well
                answered = true;
            });
            tree()->setCurrentItem(tree()->findItems(gardenShop, Qt::MatchExactly | Qt::MatchRecursive).value(0));
            form->mnuFileItems_Click(2);
            QTRY_VERIFY(answered);
        } else if (action == u"property dialog"_qs) {
            // Opened before the tick; its OK now.
            QVERIFY(propertyDialog);
            propertyDialog->findChild<QAbstractButton*>(u"cmdOK"_qs)->click();
        } else if (action == u"delete the account"_qs) {
            tree()->setCurrentItem(tree()->findItems(gardenShop, Qt::MatchExactly | Qt::MatchRecursive).value(0));
            w->env.messages.answers.enqueue(vbYes);
            form->mnuFileItems_Click(3);
            w->env.messages.answers.clear();
        }
    }

    // The Google account "Brand Terms", due first: "red shoes" of the ad group "Shoes" stands third
    // and aims at the top, "pink shoes" beside it is not optimised; "blue boots" of "Boots" is not
    // optimised, and "green boots", added by the
    // user, waits for its group (marked changed) to be posted. The main window is made again with
    // it in the tree and shows it; its window, or nullptr.
    // moreTree: the rest of the tree's Google section after "Brand Terms" (its "Last" included).
    frmAutoBidGoogle* showBrandTerms(const QByteArray& moreTree = {})
    {
        form.reset();
        const QString url = u"http://www.mysite.example/red"_qs;
        SimGoogleCampaign& campaign = w->google->account.addCampaign(u"11"_qs, brandTerms, 25.0);
        SimGoogleAdGroup& shoes = campaign.addGroup(u"21"_qs, u"Shoes"_qs, u"0.30"_qs, url);
        shoes.addKeyword(u"red shoes"_qs, u"0.40"_qs, url);
        shoes.addKeyword(u"pink shoes"_qs, u"0.20"_qs, url);
        campaign.addGroup(u"22"_qs, u"Boots"_qs, u"0.50"_qs, url).addKeyword(u"blue boots"_qs, u"0.30"_qs, url);
        w->engines.model(google).userName = u"brand"_qs;
        w->engines.model(google).password = u"pw-3"_qs;
        w->market.setListings(u"red shoes"_qs,
                              MarketModel::market({u"0.90"_qs, u"0.60"_qs, u"0.40"_qs, u"0.20"_qs}, 3, url));
        w->market.setListings(u"green boots"_qs, MarketModel::market({u"0.90"_qs, u"0.25"_qs, u"0.10"_qs}, 2, url));
        w->addAccount({google, brandTerms, u"brand"_qs, u"pw-3"_qs, true, false, false, 0, QString(), true});
        const QString group = u"; WebsiteID=Brand Terms; ListingId="_qs;
        w->storeKeywords(
            google, brandTerms,
            {u"red shoes: CurBid=0.40; Target=1; MaxBid=1.50; PreserveBidValue=0.05"_qs + group + u"Shoes; URL="_qs +
                 url,
             u"pink shoes: CurBid=0.20; Target=2; MaxBid=0.90; Show=0"_qs + group + u"Shoes; URL="_qs + url,
             u"blue boots: CurBid=0.30; Target=2; MaxBid=0.80; Show=0"_qs + group + u"Boots; URL="_qs + url,
             u"green boots: CurBid=0.25; Target=2; MaxBid=0.60; source=1"_qs + group + u"Boots; URL="_qs + url});
        if (!GoogleRunWorld::storeBrandTermsCampaigns(url, {u"Boots"_qs}))
            return nullptr;
        TestEnvironment::writeFile(w->env.programPath(u"Account.wkv"_qs),
                                   "[Espotting]\r\n1=Garden Shop\r\nLast=1\r\n[Google]\r\n1=Brand Terms\r\n" +
                                       (moreTree.isEmpty() ? QByteArray("Last=1\r\n") : moreTree));
        form = std::make_unique<frmMain>();
        form->Form_Load();
        w->env.clock.turnAndAdvance(1000); // the load's pause
        QTreeWidgetItem* node = tree()->findItems(brandTerms, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        if (!node)
            return nullptr;
        tree()->setCurrentItem(node);
        form->tvwAccount_NodeClick(node);
        return qobject_cast<frmAutoBidGoogle*>(form->findChild<AccountWindowHost*>(u"accountWindows"_qs)->current());
    }

    // The main window's Edit Account on the account: the dialog, modal over the main window, gets the
    // password and OK is clicked.
    void correctPassword(const QString& account, const QString& password)
    {
        bool answered = false;
        QTimer::singleShot(0, this, [&answered, &password] {
            auto* dialog = dynamic_cast<AccountDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->findChild<QLineEdit*>(u"txtPassword"_qs)->setText(password);
            dialog->findChild<QAbstractButton*>(u"cmdOK"_qs)->click();
            QVERIFY(!dialog->isVisible());
            answered = true;
        });
        tree()->setCurrentItem(tree()->findItems(account, Qt::MatchExactly | Qt::MatchRecursive).value(0));
        form->mnuFileItems_Click(2);
        QTRY_VERIFY(answered);
    }

    // An interactive command of the shown account's window, run to its end (the clock moved on for
    // each of its waits).
    bool runCommand(const QString& command)
    {
        if (command == u"Load KW"_qs)
            form->mnuKeywordsItem_Click(8);
        else if (command == u"Get Bids"_qs)
            form->mnuRunMenuBidsItems_Click(1);
        else
            form->mnuRunItems_Click(1);
        return waitWhileOnline(form->findChild<AccountWindowHost*>(u"accountWindows"_qs)->current());
    }

    // The open editor of the grid (a closed one may wait for its deletion beside it).
    static QLineEdit* editorOf(const FlexGrid& g)
    {
        for (QLineEdit* editor : g.viewport()->findChildren<QLineEdit*>()) {
            if (!editor->isHidden())
                return editor;
        }
        return nullptr;
    }

    static int googleRow(frmAutoBidGoogle* window, const QString& keyword)
    {
        const FlexGrid* g = window->findChild<FlexGrid*>(u"grdBidsManage"_qs);
        for (int row = 1; row < g->Rows(); ++row) {
            if (window->GetRowKeyword(row) == keyword)
                return row;
        }
        return 0;
    }
    static const clsKeyword* googleKeyword(const clsKeywords& keywords, const QString& keyword)
    {
        const std::shared_ptr<clsKeyword>* k = keywordOfText(keywords.Keywords(), keyword);
        return k ? k->get() : nullptr;
    }
    // The keywords of the ad group "Shoes" on the engine, as "text bid".
    QStringList shoesOnTheEngine() const
    {
        QStringList out;
        const SimGoogleAdGroup& shoes = w->google->account.campaigns.front().groups.front();
        for (const SimGoogleKeyword& k : shoes.keywords)
            out << k.text + u' ' + shoes.bidOf(k);
        return out;
    }
    // Moves the clock and lets the events in until `done` (at most 30 s of real time): the
    // scheduler's tick and the run it starts, while a box of the user's is up.
    void driveUntil(const std::function<bool()>& done)
    {
        w->env.clock.advance(w->env.clock.remainingMs(scheduler()->findChild<ClockTimer*>(u"tmrScheduler"_qs)));
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 30000) {
            QTest::qWait(5);
            w->env.clock.advance(50);
        }
    }
    // Lets an interactive job of the window run to its end.
    bool waitWhileOnline(AccountWindow* window)
    {
        QElapsedTimer waited;
        waited.start();
        do {
            w->env.clock.advance(1000);
            QTest::qWait(10);
        } while (window->Online() && waited.elapsed() < 30000);
        return !window->Online();
    }

private slots:
    void init()
    {
        w = std::make_unique<RoadWorld>();
        QVERIFY(w->start(false));
        MainWindowRoad::install();

        w->gardenShopEngine();
        TestEnvironment::writeFile(w->env.programPath(u"Account.wkv"_qs), "[Espotting]\r\n1=Garden Shop\r\nLast=1\r\n");
        w->addAccount({espotting, gardenShop, u"gardener"_qs, u"pw-1"_qs, true, false, false, 0, QString()});
        w->storeKeywords(espotting, gardenShop,
                         {u"garden tools: CurBid=0.40"_qs, u"hedge trimmer: CurBid=0.31"_qs,
                          u"garden hose: CurBid=0.45; Target=1; MaxBid=1.50"_qs});

        form = std::make_unique<frmMain>();
        form->Form_Load();
        w->env.clock.turnAndAdvance(1000); // the load's pause
        QVERIFY(shown());
        QCOMPARE(shown()->windowTitle(), u"Espotting - Garden Shop"_qs);
    }

    void cleanup()
    {
        delete propertyDialog.data();
        form.reset();
        MainWindowRoad::remove();
        w.reset();
    }

    void theUsersChangeAndTheRunsResultsBothStay_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<QString>("refusal"); // what the user is told; "" when the action is taken
        const QList<std::pair<QString, QString>> actions = {
            {u"edit a limit"_qs, windowRefusal},     {u"commit an open edit"_qs, windowRefusal},
            {u"disable optimize"_qs, windowRefusal}, {u"account dialog"_qs, dialogRefusal},
            {u"property dialog"_qs, windowRefusal},  {u"delete the account"_qs, deleteRefusal}};
        const QStringList during = {u"during get bids"_qs, u"during the lookup"_qs, u"during the update"_qs};
        for (const auto& [action, refusal] : actions) {
            QTest::addRow("%s, before the tick", qPrintable(action)) << action << u"before the tick"_qs << QString();
            for (const QString& phase : during)
                QTest::addRow("%s, %s", qPrintable(action), qPrintable(phase)) << action << phase << refusal;
            // The dialog or the editor was open while the run reloaded the window's keywords.
            QTest::addRow("%s, after the run", qPrintable(action)) << action << u"after the run"_qs << QString();
        }
    }

    void theUsersChangeAndTheRunsResultsBothStay()
    {
        QFETCH(QString, action);
        QFETCH(QString, phase);
        QFETCH(QString, refusal);
        if (action == u"property dialog"_qs) {
            selectKeyword(u"garden hose"_qs);
            form->mnuKeywordsItem_Click(9);
            propertyDialog = shown()->findChild<frmKeywordSetting*>();
            QVERIFY(propertyDialog);
            propertyDialog->findChild<QLineEdit*>(u"txtMaxBid"_qs)->setText(u"1.80"_qs);
        } else if (action == u"commit an open edit"_qs) {
            frmAutoBid* window = shown();
            QVERIFY(openCellEditor(*grid(window), rowOf(window, u"garden hose"_qs),
                                   window->keywordGrid().col(KeywordColumns::UpperLimit), u"1.95"_qs));
        }

        bool acted = false;
        const QString path = phase == u"during get bids"_qs     ? keywordsPath
                             : phase == u"during the lookup"_qs ? lookupPath
                             : phase == u"during the update"_qs ? changePath
                                                                : QString();
        connect(&w->server, &SimServer::requestReceived, this, [&](const SimRequest& r) {
            if (acted || path.isEmpty() || r.path != path)
                return;
            acted = true;
            act(action);
        });
        if (phase == u"before the tick"_qs) {
            act(action);
            if (action == u"account dialog"_qs) // its OK stamps the account as run now: it is due again
                modCommon::WriteINI(settingsFile(), u"Login Detail"_qs, u"LastLookup"_qs, u"1/1/2026 9:00:00 AM"_qs);
        }
        QVERIFY(runBatch());
        if (phase == u"after the run"_qs)
            act(action);
        else if (!path.isEmpty())
            QVERIFY(acted);
        w->server.disconnect(this);
        // A while later (the scheduler's ticks): nothing the run wrote comes back.
        w->env.clock.advance(120000);
        QTest::qWait(5);

        bool taken = refusal.isEmpty();
        if (taken) {
            QVERIFY2(!told(windowRefusal) && !told(dialogRefusal) && !told(deleteRefusal) && !told(reloaded),
                     qPrintable(w->env.messages.boxes.value(0).prompt));
        } else {
            QVERIFY(told(refusal));
        }
        // A dialog or an editor whose confirmation was refused kept what the user typed, also over the
        // window's reload after the run: confirmed again, it is taken.
        if (action == u"property dialog"_qs && !taken) {
            QVERIFY(propertyDialog && propertyDialog->isVisible());
            w->env.messages.boxes.clear();
            act(action);
            QTRY_VERIFY(!shown()->Online());
            QVERIFY2(!told(windowRefusal) && !told(reloaded), qPrintable(w->env.messages.boxes.value(0).prompt));
            taken = true;
        } else if (action == u"commit an open edit"_qs && !taken) {
            FlexGrid* g = grid(shown());
            QVERIFY(g->EditorOpen());
            QCOMPARE(shown()->keywordGrid().keywordText(g->EditRow()), u"garden hose"_qs);
            QCOMPARE(g->EditText(), u"1.95"_qs);
            w->env.messages.boxes.clear();
            act(action);
            QTRY_VERIFY(!g->EditorOpen());
            QVERIFY2(!told(windowRefusal), qPrintable(w->env.messages.boxes.value(0).prompt));
            taken = true;
        }

        if (action == u"delete the account"_qs) {
            QCOMPARE(QFileInfo::exists(settingsFile()), !taken);
            QCOMPARE(storedPassword().has_value(), !taken);
            if (taken) {
                // Its keyword files went with it and nothing made them again.
                QVERIFY(!QFileInfo::exists(QFileInfo(settingsFile()).absolutePath()));
                // Deleted before the tick: the account did not run.
                QCOMPARE(w->engines.model(espotting).bidChanges().isEmpty(), phase == u"before the tick"_qs);
                return;
            }
        } else {
            // The user's save after all (Keywords, Save Keyword Settings).
            form->mnuKeywordsItem_Click(17);
        }

        // The run's results: its bids on the engine, in the files and in the window, its balance.
        const bool toolsOptimised = !(action == u"disable optimize"_qs && phase == u"before the tick"_qs);
        QCOMPARE(w->engines.model(espotting).row(u"garden hose"_qs)->bid, u"0.91"_qs);
        QCOMPARE(w->engines.model(espotting).row(u"garden tools"_qs)->bid, toolsOptimised ? u"0.31"_qs : u"0.50"_qs);
        QCOMPARE(stored(u"garden hose"_qs)->CurBid(), u"0.91"_qs);
        QCOMPARE(held(shown(), u"garden hose"_qs)->CurBid(), u"0.91"_qs);
        const std::shared_ptr<clsAccount> account = clsAccount::withSettings(espotting, gardenShop);
        QCOMPARE(account->Balance(), u"Balance: 125.40"_qs);

        // The user's change, where it was taken.
        if (action == u"edit a limit"_qs || action == u"property dialog"_qs || action == u"commit an open edit"_qs) {
            const QString limit = !taken                            ? u"1.50"_qs
                                  : action == u"edit a limit"_qs    ? u"2.50"_qs
                                  : action == u"property dialog"_qs ? u"1.80"_qs
                                                                    : u"1.95"_qs;
            QCOMPARE(stored(u"garden hose"_qs)->MaxBid(), limit);
            QCOMPARE(held(shown(), u"garden hose"_qs)->MaxBid(), limit);
        } else if (action == u"disable optimize"_qs) {
            QCOMPARE(stored(u"garden tools"_qs)->Show(), !taken);
            QCOMPARE(held(shown(), u"garden tools"_qs)->Show(), !taken);
        } else if (action == u"account dialog"_qs) {
            QCOMPARE(account->MaxBid(), taken ? 3.0f : 2.0f);
            QCOMPARE(account->MailTO(), taken ? u"new@example.test"_qs : QString());
            QCOMPARE(storedPassword().value_or(QString()), taken ? u"pw-new"_qs : u"pw-1"_qs);
            QCOMPARE(shown()->Account()->MaxBid(), taken ? 3.0f : 2.0f);
        }
    }

    // At the end of the run the window showing the account reads it again; when it cannot read a
    // keyword file then, the user is told, but only once the batch has moved on: the box never holds
    // the scheduler's finishing step.
    void aBoxOfTheReloadWaitsUntilTheBatchHasMovedOn()
    {
        const QString settings = w->storedKeywords(espotting, gardenShop)->settingsFilePath();
        auto* host = form->findChild<AccountWindowHost*>(u"accountWindows"_qs);
        // The run has written its files when it completes; the window's reload then cannot read them.
        connect(host, &AccountWindowHost::runCompleted, this, [&] { ReadFailure::inject(settings); });
        QList<bool> batchRunning;
        w->env.messages.onShow = [&](const ScriptedMessages::Box&) { batchRunning << scheduler()->isRunning(); };
        QVERIFY(runBatch());
        QTRY_COMPARE(batchRunning.size(), 1);
        QCOMPARE(batchRunning, QList<bool>{false});
        QCOMPARE(w->env.messages.boxes.constLast().prompt,
                 u"The file "_qs + settings +
                     u" could not be read (Permission denied). The program leaves it as it is and saves nothing "
                     u"over it until it can be read.\r\n\r\nThe keyword changes of this account cannot be saved "
                     u"until the file can be read again: the file "_qs +
                     settings + u" could not be read."_qs);
        w->env.messages.onShow = nullptr;
        ReadFailure::clear();
    }

    // The Google account window as well: while the scheduled run of its account works, an edit of a
    // keyword's limit in the window is refused (told why); before the run and after it the edit is
    // taken. Either way the run's results stay.
    void theGoogleWindowRefusesEditsWhileARunHoldsTheAccount_data()
    {
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("taken");
        QTest::newRow("before the tick") << u"before the tick"_qs << true;
        QTest::newRow("during get bids") << u"during get bids"_qs << false;
        QTest::newRow("during the update") << u"during the update"_qs << false;
        QTest::newRow("after the run") << u"after the run"_qs << true;
    }

    void theGoogleWindowRefusesEditsWhileARunHoldsTheAccount()
    {
        QFETCH(QString, phase);
        QFETCH(bool, taken);
        frmAutoBidGoogle* window = showBrandTerms();
        QVERIFY(window);

        // The user's edit: "blue boots", which the run does not bid on, gets the upper limit 2.50.
        bool edited = false;
        const auto edit = [&] {
            edited = true;
            FlexGrid* g = window->findChild<FlexGrid*>(u"grdBidsManage"_qs);
            int row = 1;
            while (row < g->Rows() && window->GetRowKeyword(row) != u"blue boots"_qs)
                ++row;
            QVERIFY(row < g->Rows());
            const int col = window->keywordGrid().col(GoogleColumns::UpperLimit);
            g->setCurrentIndex(g->gridModel()->index(row - 1, g->horizontalHeader()->logicalIndex(col)));
            QTest::keyClick(g, Qt::Key_F2);
            if (!g->EditorOpen())
                return; // refused
            g->setEditText(u"2.50"_qs);
            QTest::keyClick(g->viewport()->findChild<QLineEdit*>(), Qt::Key_Return);
            QTRY_VERIFY(!g->EditorOpen());
        };
        connect(&w->server, &SimServer::requestReceived, this, [&](const SimRequest& r) {
            if (edited)
                return;
            if ((phase == u"during get bids"_qs && r.path == w->google->groupPath()) ||
                (phase == u"during the update"_qs && r.path == w->google->editPostPath()))
                edit();
        });
        if (phase == u"before the tick"_qs)
            edit();
        QVERIFY(runBatch());
        if (phase == u"after the run"_qs)
            edit();
        QVERIFY(edited);
        w->server.disconnect(this);
        w->env.clock.advance(120000);
        QTest::qWait(5);

        QCOMPARE(told(windowRefusal), !taken);
        // The user's save after all (Keywords, Save Keyword Settings).
        form->mnuKeywordsItem_Click(17);
        const std::unique_ptr<clsKeywords> stored = w->storedKeywords(google, brandTerms);
        const QString limit = taken ? u"2.50"_qs : u"0.80"_qs;
        QCOMPARE(keywordOfText(stored->Keywords(), u"blue boots"_qs)->get()->MaxBid(), limit);
        QCOMPARE(keywordOfText(window->keywordsObject()->Keywords(), u"blue boots"_qs)->get()->MaxBid(), limit);
        // The run's results: the bid it posted, on the engine, in the file and in the window.
        const SimGoogleAdGroup& shoes = w->google->account.campaigns.front().groups.front();
        const QString posted = shoes.bidOf(shoes.keywords.front());
        QVERIFY(posted != u"0.40"_qs);
        QCOMPARE(keywordOfText(stored->Keywords(), u"red shoes"_qs)->get()->CurBid(), posted);
        QCOMPARE(keywordOfText(window->keywordsObject()->Keywords(), u"red shoes"_qs)->get()->CurBid(), posted);
    }

    // The Google account window, for a change whose dialog, question or editor was opened before
    // the scheduled run of its account took the account, and confirmed while the run reads, looks up
    // or posts: the confirmation is refused with the run's message and nothing is posted beside the
    // run; the dialog or the editor keeps what the user typed, the question's keywords stay. Confirmed
    // again once the run has ended (the window has read the account again), the change is taken.
    // Afterwards the engine, the files and the window hold the run's bid and the user's change.
    void aChangeConfirmedDuringTheGoogleRunIsRefusedAndKept_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("phase");
        for (const QString& action : {u"property dialog"_qs, u"cell edit"_qs, u"add keywords"_qs, u"delete"_qs}) {
            for (const QString& phase : {u"during get bids"_qs, u"during the lookup"_qs, u"during the update"_qs})
                QTest::addRow("%s, %s", qPrintable(action), qPrintable(phase)) << action << phase;
        }
    }

    void aChangeConfirmedDuringTheGoogleRunIsRefusedAndKept()
    {
        QFETCH(QString, action);
        QFETCH(QString, phase);
        frmAutoBidGoogle* window = showBrandTerms();
        QVERIFY(window);
        FlexGrid* g = window->findChild<FlexGrid*>(u"grdBidsManage"_qs);
        const QString path = phase == u"during get bids"_qs     ? w->google->groupPath()
                             : phase == u"during the lookup"_qs ? u"/google/search"_qs
                                                                : w->google->editPostPath();
        bool inPhase = false;
        connect(&w->server, &SimServer::requestReceived, this, [&](const SimRequest& r) {
            if (r.path == path)
                inPhase = true;
        });

        // Before the tick: the dialog, the editor or the question is opened.
        QPointer<frmKeywordSetting> properties;
        QPointer<frmAddGoogleKeywords> add;
        const auto confirm = [&] {
            if (action == u"property dialog"_qs)
                properties->findChild<QAbstractButton*>(u"cmdOK"_qs)->click();
            else if (action == u"cell edit"_qs)
                QTest::keyClick(editorOf(*g), Qt::Key_Return);
            else if (action == u"add keywords"_qs)
                add->cmdOK->click();
        };
        if (action == u"property dialog"_qs) {
            g->SelectRow(googleRow(window, u"red shoes"_qs));
            form->mnuKeywordsItem_Click(9);
            properties = window->findChild<frmKeywordSetting*>();
            QVERIFY(properties);
            properties->findChild<QLineEdit*>(u"txtMaxBid"_qs)->setText(u"0.40"_qs);
        } else if (action == u"cell edit"_qs) {
            QVERIFY(openCellEditor(*g, googleRow(window, u"blue boots"_qs),
                                   window->keywordGrid().col(GoogleColumns::UpperLimit), u"2.50"_qs));
        } else if (action == u"add keywords"_qs) {
            QVERIFY(window->categoryBar()->chooseGroup(u"Brand Terms -- Shoes"_qs));
            window->categoryBar()->findChild<QPushButton*>(u"cmdAdd"_qs)->click();
            add = window->findChild<frmAddGoogleKeywords*>();
            QVERIFY(add);
            add->txtKeywords->setPlainText(u"green shoes"_qs);
            add->txtCPC->setText(u"0.70"_qs);
            add->txtMaxBid->setText(u"1.00"_qs);
            add->cmdAdd->click();
            QCOMPARE(add->lvwNewListing->topLevelItemCount(), 1);
        }
        if (action == u"delete"_qs) {
            // The question is up at the tick; Yes once the run is in its phase.
            g->SelectRow(googleRow(window, u"pink shoes"_qs));
            w->env.messages.answers.enqueue(vbYes);
            w->env.messages.onShow = [&](const ScriptedMessages::Box& box) {
                if (box.prompt.startsWith(u"Are you sure you want to delete"_qs))
                    driveUntil([&] { return inPhase; });
            };
            window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
            w->env.messages.onShow = nullptr;
        } else {
            driveUntil([&] { return inPhase; });
            if (action == u"cell edit"_qs)
                QVERIFY(g->EditorOpen());
            confirm();
            if (action == u"cell edit"_qs)
                QTRY_VERIFY(!g->EditorOpen() || told(windowRefusal));
        }
        QVERIFY(inPhase);
        QVERIFY(told(windowRefusal));
        // Refused: the dialog or the editor keeps what the user typed.
        if (action == u"property dialog"_qs) {
            QVERIFY(properties && properties->isVisible());
        } else if (action == u"cell edit"_qs) {
            QVERIFY(g->EditorOpen());
            QCOMPARE(g->EditText(), u"2.50"_qs);
        } else if (action == u"add keywords"_qs) {
            QVERIFY(add && add->isVisible());
        }
        QVERIFY(runBatch());
        w->server.disconnect(this);

        // The run alone posted: its bid of "red shoes", on the engine, in the files and the window;
        // "pink shoes" everywhere.
        const QString posted = shoesOnTheEngine().value(0).section(u' ', -1);
        QVERIFY2(shoesOnTheEngine().value(0).startsWith(u"red shoes "_qs) && posted != u"0.40"_qs,
                 qPrintable(shoesOnTheEngine().join(u", "_qs)));
        QVERIFY(shoesOnTheEngine().contains(u"pink shoes 0.20"_qs));
        QVERIFY(!shoesOnTheEngine().join(u", "_qs).contains(u"green shoes"_qs));
        QCOMPARE(googleKeyword(*w->storedKeywords(google, brandTerms), u"red shoes"_qs)->CurBid(), posted);
        QCOMPARE(googleKeyword(*window->keywordsObject(), u"red shoes"_qs)->CurBid(), posted);
        QVERIFY(googleKeyword(*w->storedKeywords(google, brandTerms), u"pink shoes"_qs));

        // Confirmed again: taken.
        w->env.messages.boxes.clear();
        if (action == u"property dialog"_qs) {
            QVERIFY(properties && properties->isVisible());
            confirm();
            QVERIFY(!properties || !properties->isVisible());
            QTRY_VERIFY(!window->Online());
        } else if (action == u"cell edit"_qs) {
            QVERIFY(g->EditorOpen());
            QCOMPARE(window->GetRowKeyword(g->EditRow()), u"blue boots"_qs);
            QCOMPARE(g->EditText(), u"2.50"_qs);
            confirm();
            QTRY_VERIFY(!g->EditorOpen());
        } else if (action == u"add keywords"_qs) {
            QVERIFY(add && add->isVisible());
            confirm();
            QVERIFY(waitWhileOnline(window));
        } else {
            g->clearSelection();
            g->SelectRow(googleRow(window, u"pink shoes"_qs));
            w->env.messages.answers.enqueue(vbYes);
            window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
            QVERIFY(waitWhileOnline(window));
        }
        QVERIFY2(!told(windowRefusal), qPrintable(w->env.messages.boxes.value(0).prompt));
        form->mnuKeywordsItem_Click(17); // the user's save (Keywords, Save Keyword Settings)

        const std::unique_ptr<clsKeywords> stored = w->storedKeywords(google, brandTerms);
        const clsKeywords& held = *window->keywordsObject();
        QVERIFY2(shoesOnTheEngine().value(0) == u"red shoes "_qs + posted,
                 qPrintable(shoesOnTheEngine().join(u", "_qs)));
        if (action == u"property dialog"_qs) {
            QCOMPARE(googleKeyword(*stored, u"red shoes"_qs)->MaxBid(), u"0.40"_qs);
            QCOMPARE(googleKeyword(held, u"red shoes"_qs)->MaxBid(), u"0.40"_qs);
        } else if (action == u"cell edit"_qs) {
            QCOMPARE(googleKeyword(*stored, u"blue boots"_qs)->MaxBid(), u"2.50"_qs);
            QCOMPARE(googleKeyword(held, u"blue boots"_qs)->MaxBid(), u"2.50"_qs);
        } else if (action == u"add keywords"_qs) {
            QVERIFY2(shoesOnTheEngine().contains(u"green shoes 0.70"_qs),
                     qPrintable(shoesOnTheEngine().join(u", "_qs)));
            QVERIFY(googleKeyword(*stored, u"green shoes"_qs));
            QVERIFY(googleKeyword(held, u"green shoes"_qs));
        } else {
            QVERIFY(!shoesOnTheEngine().join(u", "_qs).contains(u"pink shoes"_qs));
            QVERIFY(!googleKeyword(*stored, u"pink shoes"_qs));
            QVERIFY(!googleKeyword(held, u"pink shoes"_qs));
        }
        QCOMPARE(googleKeyword(*stored, u"red shoes"_qs)->CurBid(), posted);
    }

    // While the scheduled run works on the account the window shows, the status bar says so; once
    // it has ended, it no longer does, while the batch goes on with another account (one whose run
    // writes no status of its own: another Google account, not shown).
    void theStatusSaysTheRunWorksOnlyWhileItDoes()
    {
        w->addAccount({google, u"Other Brand"_qs, u"other"_qs, u"pw-5"_qs, true, false, false, 0, QString()});
        w->storeKeywords(google, u"Other Brand"_qs, {u"gift box: CurBid=0.40; Target=1; MaxBid=1.00"_qs});
        QVERIFY(showBrandTerms("2=Other Brand\r\nLast=2\r\n"));
        // "Garden Shop" ran a moment ago: "Brand Terms" runs, then "Other Brand".
        modCommon::WriteINI(settingsFile(), u"Login Detail"_qs, u"LastLookup"_qs,
                            DateText::generalDate(w->env.clock.now()));
        const QString running = u"AutoBid is running on this account"_qs;
        QStringList said; // the panel as each account logs in
        connect(&w->server, &SimServer::requestReceived, this, [&](const SimRequest& r) {
            if (r.path == w->google->loginPostPath())
                said << form->panelText(u"Description"_qs);
        });
        QVERIFY(runBatch());
        w->server.disconnect(this);
        QCOMPARE(said.size(), 2);
        QVERIFY2(said.at(0).startsWith(running), qPrintable(said.at(0)));
        QVERIFY2(!said.at(1).startsWith(running), qPrintable(said.at(1)));
        QVERIFY2(!form->panelText(u"Description"_qs).startsWith(running),
                 qPrintable(form->panelText(u"Description"_qs)));
    }

    // A password corrected in the account dialog is the one the account's next job logs in with, in
    // either account window: the window's connector does not keep the login it was made with.
    void aCorrectedPasswordIsTheOneUsed_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("command");
        for (const QString& engine : {espotting, google}) {
            for (const QString& command : {u"Load KW"_qs, u"Get Bids"_qs, u"Auto Bid"_qs})
                QTest::addRow("%s, %s", qPrintable(engine), qPrintable(command)) << engine << command;
        }
    }

    void aCorrectedPasswordIsTheOneUsed()
    {
        QFETCH(QString, engine);
        QFETCH(QString, command);
        const QString account = engine == google ? brandTerms : gardenShop;
        if (engine == google)
            QVERIFY(showBrandTerms());
        scheduler()->findChild<ClockTimer*>(u"tmrScheduler"_qs)->stop(); // the user's commands alone
        // The password was changed on the engine: the stored one is refused.
        SimEngineModel& model = w->engines.model(engine);
        model.password = u"pw-corrected"_qs;
        QVERIFY(runCommand(command));
        QCOMPARE(model.logins(), 0);

        correctPassword(account, u"pw-corrected"_qs);
        QCOMPARE(SecretStore::read(clsAccount::passwordSecret(engine, account)).value_or(QString()),
                 u"pw-corrected"_qs);
        QVERIFY(runCommand(command));
        QVERIFY(model.logins() > 0);
    }
};

QUORLEN_TEST_MAIN(tst_SharedAccount)
#include "tst_SharedAccount.moc"
