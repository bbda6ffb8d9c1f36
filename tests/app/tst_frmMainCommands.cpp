/*
 * Drives the main window through its account tree, menus, toolbar and start-up, and checks what
 * comes out at the other end. Commands leave through WindowFactory, whose makers give out fake
 * windows that record their calls, or through the environment's recorded shell, help and message
 * boxes. A test usually sets makers, preferences and files first, then calls load(), because the
 * main window opens the first account and looks at the engine data while it loads. It then clears
 * the recorded calls, runs one command and compares. The fixture's members (env, form, made, log)
 * are shared by the tests, and init() and cleanup() renew them around each one.
 */
#include "AccountDialog.h"
#include "EngineDataParty.h"
#include "EngineDataUpdate.h"
#include "EngineSettingDialog.h"
#include "Globals.h"
#include "KeywordBuilderWindow.h"
#include "MainWindowFixture.h"
#include "MarketStateWindow.h"
#include "RegistryAPI.h"
#include "ReportListView.h"
#include "SimServer.h"
#include "TestMain.h"
#include "TestPreferences.h"
#include "URLsDialog.h"
#include "clsAccount.h"
#include "clsEngine.h"
#include "frmSiteStats.h"
#include "frmTutorial.h"
#include "frmUpdateEngines.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>

using namespace RegistryAPI;

namespace {

// A keyword builder and a Get Market State window that note what they were given and asked.
class FakeKeywordBuilder : public KeywordBuilderWindow
{
public:
    // The log is borrowed, not owned. It has to outlive the builder, because the destructor still
    // writes to it.
    explicit FakeKeywordBuilder(QStringList* log) : m_log(log) {}
    // Logging the deletion lets a test see that the dialog is gone after its use, and at which
    // point in the order.
    ~FakeKeywordBuilder() override { m_log->append(QStringLiteral("builder.deleted")); }
    // A missing engine is logged under another text, so a comparison of the whole log fails when
    // the builder is opened without one.
    void setEngineObject(std::shared_ptr<clsEngine> oEngine) override
    {
        m_log->append(oEngine ? QStringLiteral("builder.setEngineObject") : QStringLiteral("builder.noEngine"));
    }
    void Prepare() override { m_log->append(QStringLiteral("builder.Prepare")); }
    // QDialog::open() makes the dialog window-modal, so the modality is read after the base call
    // and before accept() closes the dialog. Accepting at once means that no user is needed to end
    // it.
    void open() override
    {
        QDialog::open();
        m_log->append(windowModality() == Qt::WindowModal ? QStringLiteral("builder.open")
                                                          : QStringLiteral("builder.open, not window-modal"));
        accept();
    }

private:
    QStringList* m_log;
};

// Keeps what it is given instead of logging it, so that a test can compare the engine object and
// call the login function later, even after the main window is deleted.
class FakeMarketState : public MarketStateWindow
{
public:
    void setEngineObject(std::shared_ptr<clsEngine> oEngine) override { engine = std::move(oEngine); }
    void setLookupLogin(std::function<LookupLogin(const QString& sEngine)> loginFor) override
    {
        lookupLogin = std::move(loginFor);
    }
    std::shared_ptr<clsEngine> engine;
    std::function<LookupLogin(const QString&)> lookupLogin;
};

// The engine data file of the fixtures with other texts in place of some of its lines.
void rewriteEngineData(const TestEnvironment& env, const QList<QPair<QByteArray, QByteArray>>& replacements)
{
    const QString path = env.windowsDir() + QStringLiteral("/rovore.dat");
    QByteArray data = TestEnvironment::readFile(path);
    // The replacements run in order, each on the result of the one before, and change every
    // occurrence. A text that is not found changes nothing and raises no failure, so the searched
    // text has to match the engine data exactly.
    for (const auto& [from, to] : replacements)
        data.replace(from, to);
    TestEnvironment::writeFile(path, data);
}

} // namespace

// QObject has to stay the first base for moc. The fixture is a private base, so its helpers serve
// the tests here and nothing outside.
class tst_frmMainCommands : public QObject, MainWindowFixture
{
    Q_OBJECT

    QList<QPointer<FakeMarketState>> marketWindows;

    // Fake account window number i in the order of making. An index past the end gives null
    // instead of an assertion, so the result can also be tested for a window that does not exist.
    FakeAccountWindow* window(int i) const { return made.value(i).data(); }

    // Gives the widget inside the active subwindow, not the subwindow frame, so that it can be
    // compared with window(i). Null when no document is active.
    QWidget* frontDocument() const
    {
        const QMdiSubWindow* sub = documents()->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }

    // Every maker set, so that the enabling shows its tables without the commands of missing windows.
    void makeEveryWindow()
    {
        makeFakeAccountWindows();
        WindowFactory& windows = WindowFactory::instance();
        // These four makers are set but return no window. Being set is what the enabling looks at,
        // so they serve to check the enabled items and not to run the commands behind them.
        windows.account = [](ShellWindow*) -> std::unique_ptr<AccountDialog> { return nullptr; };
        windows.urls = [](ShellWindow*) -> std::unique_ptr<URLsDialog> { return nullptr; };
        windows.engineSetting = [](ShellWindow*) -> std::unique_ptr<EngineSettingDialog> { return nullptr; };
        windows.preference = [](ShellWindow*) -> std::unique_ptr<QDialog> { return nullptr; };
        windows.keywordBuilder = [this](ShellWindow*) -> std::unique_ptr<KeywordBuilderWindow> {
            return std::make_unique<FakeKeywordBuilder>(&log);
        };
        windows.getMarketState = [this](ShellWindow*) -> std::unique_ptr<MarketStateWindow> {
            auto state = std::make_unique<FakeMarketState>();
            // The pointer is noted before ownership moves to the caller. The list holds QPointers,
            // so an entry turns null when its window is deleted elsewhere.
            marketWindows << state.get();
            return state;
        };
    }

    // The enabled items of the menus the enabling sets, as "File 1 2; Keywords 8; ...".
    QString enabledItems() const
    {
        // The titles are the short names used in the expected texts, and the order here is the
        // order of the parts in the result.
        const QList<QPair<const char*, QString>> menus = {
            {"mnuFileItems", u"File"_qs},       {"mnuKeywordsItem", u"Keywords"_qs}, {"mnuViewItems", u"Show"_qs},
            {"mnuURLItems", u"URL"_qs},         {"mnuReportItems", u"Report"_qs},    {"mnuRunItems", u"Run"_qs},
            {"mnuRunMenuBidsItems", u"Bids"_qs}};
        QStringList parts;
        for (const auto& [array, title] : menus) {
            QString part = title;
            // Index 19 is the highest that the expected texts name, the keyword builder in the
            // Keywords menu. Indexes without an item give null and are skipped, so gaps in a menu
            // do no harm.
            for (int index = 0; index <= 19; ++index) {
                const QAction* item = menuItem(QLatin1String(array), index);
                if (item && !item->isSeparator() && item->isEnabled())
                    part += u' ' + QString::number(index);
            }
            // A menu with nothing enabled still adds its bare title. With items 8 and 19 enabled
            // the part is "Keywords 8 19", with none it is "Keywords".
            parts << part;
        }
        return parts.join(u"; "_qs);
    }

    // The enabled toolbar buttons and drop-down entries, as "NewAccount NewAccount_1 ...".
    QString enabledButtons() const
    {
        QStringList names;
        for (QAction* button : control<QToolBar>("tlbToolbar")->actions()) {
            if (button->isSeparator())
                continue;
            if (button->isEnabled())
                names << button->objectName();
            // The entries are looked at whether or not their button is enabled. That is how
            // "Show_1 Show_2" can appear without "Show" when the root is selected.
            if (QMenu* menu = button->menu()) {
                for (QAction* entry : menu->actions()) {
                    if (entry->isEnabled())
                        names << entry->objectName();
                }
            }
        }
        return names.join(u' ');
    }

    QStringList opened() const
    {
        QStringList targets;
        for (const RecordingShell::Call& call : env->shell.calls)
            targets << call.target + u" (" + QString::number(call.showCode) + u')';
        return targets;
    }

private slots:
    // load() is left to each test, so that it can first write the preferences, files and makers
    // that the main window meets at start.
    void init() { setUpMainWindow(); }
    void cleanup()
    {
        // Market state windows outlive the main window, so they are deleted here. Entries whose
        // window is already gone are null, and deleting null does nothing.
        for (const QPointer<FakeMarketState>& state : std::as_const(marketWindows))
            delete state.data();
        marketWindows.clear();
        // The title is global and the import test sets it, so it is emptied before the next test.
        Globals::setApplicationTitle(QString());
        tearDownMainWindow();
    }

    // --- The account tree ---

    void eachKindHasOneWindowThatIsReTargeted()
    {
        // The makers have to be set before load(), because loading already opens the window of the
        // first account.
        makeFakeAccountWindows();
        load();
        // The first account opens the Google window for it.
        QCOMPARE(made.size(), 1);
        QCOMPARE(window(0)->name, u"google1"_qs);
        // A new window gets its account first and then the engine object. There is no ResetForm
        // yet, which comes only when an open window changes to another account.
        QCOMPARE(window(0)->calls, (QStringList{u"setAccount"_qs, u"setEngineObject"_qs}));
        QCOMPARE(window(0)->account->name(), u"Brand Terms"_qs);
        QCOMPARE(accountWindows()->current(), window(0));
        QCOMPARE(frontDocument(), window(0));
        QCOMPARE(panel("KeywordCount")->text(), u"0 keywords"_qs);

        // An account of another engine: the other kind's window comes to the front.
        form->tvwAccount_NodeClick(accountNode(u"Espotting"_qs, u"Garden Shop"_qs));
        QCOMPARE(made.size(), 2);
        QCOMPARE(window(1)->name, u"ppc2"_qs);
        QCOMPARE(window(1)->account->name(), u"Garden Shop"_qs);
        QCOMPARE(accountWindows()->current(), window(1));
        QCOMPARE(frontDocument(), window(1));
        QVERIFY(window(0)); // the Google window stays open behind it

        // Another Google account re-targets the Google window.
        window(0)->calls.clear();
        form->tvwAccount_NodeClick(accountNode(u"Google"_qs, u"Spring Sale"_qs));
        QCOMPARE(made.size(), 2);
        // The same two calls as for a new window, followed by ResetForm, and no further window is
        // made: one per kind serves all accounts of that kind.
        QCOMPARE(window(0)->calls, (QStringList{u"setAccount"_qs, u"setEngineObject"_qs, u"ResetForm"_qs}));
        QCOMPARE(window(0)->account->name(), u"Spring Sale"_qs);
        QCOMPARE(frontDocument(), window(0));
        QCOMPARE(form->selectedEngine(), u"Google"_qs);

        // Back to the account the window shows: only the panels are written.
        window(0)->calls.clear();
        window(1)->calls.clear();
        // The panel shows the row count less one, so 13 rows have to read as 12 keywords below.
        window(1)->rows = 13;
        // An old text is put in the panel so that the empty text checked below can only come from
        // the click.
        panel("Description")->setText(u"Please wait..."_qs);
        form->tvwAccount_NodeClick(accountNode(u"Espotting"_qs, u"Garden Shop"_qs));
        QVERIFY(window(1)->calls.isEmpty());
        QCOMPARE(panel("KeywordCount")->text(), u"12 keywords"_qs);
        QCOMPARE(panel("Description")->text(), QString());

        // Clicking the current node again does nothing.
        form->tvwAccount_NodeClick(accountNode(u"Espotting"_qs, u"Garden Shop"_qs));
        QVERIFY(window(1)->calls.isEmpty());
        // The root and engine nodes leave the windows as they are.
        form->tvwAccount_NodeClick(engineNode(u"Overture"_qs));
        QCOMPARE(form->selectedEngine(), u"Overture"_qs);
        form->tvwAccount_NodeClick(rootNode());
        QCOMPARE(form->selectedEngine(), QString());
        QVERIFY(window(0)->calls.isEmpty() && window(1)->calls.isEmpty());
        // After the clicks on the engine and the root the Espotting window is still the current
        // one, although the selected engine has changed twice.
        QCOMPARE(accountWindows()->current(), window(1));
    }

    void aWorkingWindowKeepsTheTreeOnItsAccount()
    {
        makeFakeAccountWindows();
        load();
        // From here on the window counts as working, which is the state in which the main window
        // must not move to another account.
        window(0)->online = true;
        window(0)->calls.clear();
        QTreeWidgetItem* other = accountNode(u"Espotting"_qs, u"Garden Shop"_qs);
        tree()->setCurrentItem(other); // what the mouse does before the click reaches the window
        form->tvwAccount_NodeClick(other);
        // The click is turned down without a message: the tree goes back to the account of the
        // working window, no second window is made and the first one gets no call.
        QCOMPARE(tree()->currentItem(), accountNode(u"Google"_qs, u"Brand Terms"_qs));
        QCOMPARE(made.size(), 1);
        QVERIFY(window(0)->calls.isEmpty());
        QVERIFY(env->messages.boxes.isEmpty());
        // The enabling keeps the tree disabled while the window works.
        form->UpdateUI();
        QVERIFY(!tree()->isEnabled());
        window(0)->online = false;
        form->UpdateUI();
        QVERIFY(tree()->isEnabled());
    }

    // The login of the account last chosen goes only to lookups on that account's engine.
    void theLoginOfTheChosenAccountIsKeptWithItsEngine()
    {
        storeAccount(u"Google"_qs, u"Brand Terms"_qs, u"brand"_qs, u"pw-brand"_qs);
        storeAccount(u"Espotting"_qs, u"Engine Room"_qs, u"room"_qs, u"pw-room"_qs);
        load();
        // The node is added to the loaded tree by hand, so that accountNode() can find the account
        // further down.
        clsMain::addAccountNode(tree(), u"Espotting"_qs, u"Engine Room"_qs);
        // Joins user name and password with a slash, so a bare "/" means that both are empty and
        // no login is given away.
        auto login = [this](const QString& engine) -> QString {
            const LookupLogin l = form->lookupLogin(engine);
            return l.sUserName + u'/' + l.sPassword;
        };
        // The first account is Brand Terms of Google, so its login answers for Google while
        // Espotting gets an empty one.
        form->SelectFirstAccount();
        QCOMPARE(login(u"Google"_qs), u"brand/pw-brand"_qs);
        QCOMPARE(login(u"Espotting"_qs), u"/"_qs);

        // An account whose name holds "Engine" is still an account of its engine.
        QTreeWidgetItem* room = accountNode(u"Espotting"_qs, u"Engine Room"_qs);
        tree()->setCurrentItem(room);
        form->tvwAccount_NodeClick(room);
        QCOMPARE(login(u"Espotting"_qs), u"room/pw-room"_qs);
        // Choosing the Espotting account replaces the login that was kept before. Only one is held
        // at a time, so Google now gets nothing.
        QCOMPARE(login(u"Google"_qs), u"/"_qs);
        QCOMPARE(form->selectedEngine(), u"Espotting"_qs);

        // The root and the engine nodes keep the last account's login.
        tree()->setCurrentItem(rootNode());
        form->tvwAccount_NodeClick(rootNode());
        QCOMPARE(login(u"Espotting"_qs), u"room/pw-room"_qs);
    }

    void withoutAccountsNoNodeIsCurrent()
    {
        // An empty account file leaves the tree with no accounts, which is the case in which the
        // tutorial shows.
        TestEnvironment::writeFile(env->programPath(u"Account.wkv"_qs), QByteArray());
        loadAndShow();
        QVERIFY(form->findChild<frmTutorial*>());
        QCOMPARE(tree()->currentItem(), rootNode());
        // The tree's own current item and the node accepted by the main window are two things. The
        // tree stands on the root, but currentNode() stays null until a node has been accepted.
        QVERIFY(!form->currentNode());
        // Delete with no node accepted yet does nothing.
        QTest::keyClick(tree(), Qt::Key_Delete);
        QVERIFY(env->messages.boxes.isEmpty());
        // A double-click on an engine... the tutorial in front goes first.
        form->tvwAccount_DblClick();
        QVERIFY(!frontDocument() || !qobject_cast<frmTutorial*>(frontDocument()));
    }

    void deleteOnTheRootDeletesNothing()
    {
        load();
        form->tvwAccount_NodeClick(rootNode());
        QTest::keyClick(tree(), Qt::Key_Delete);
        QVERIFY(env->messages.boxes.isEmpty());
        // The three accounts of the test data, Brand Terms, Spring Sale and Garden Shop, are all
        // still in the tree.
        QCOMPARE(clsMain::accountNodes(tree()).size(), 3);
    }

    void theSelectionFollowsTheShownAccountWhenTheTreeLosesFocus()
    {
        makeFakeAccountWindows();
        load();
        // Moving the current item without a node click leaves the shown account window as it is.
        // Losing the focus then has to bring the tree back to that window's account.
        tree()->setCurrentItem(rootNode());
        form->tvwAccount_LostFocus();
        QCOMPARE(tree()->currentItem(), accountNode(u"Google"_qs, u"Brand Terms"_qs));
    }

    void theRightButtonShowsTheEnginePageMenu()
    {
        // The window has to be shown here, since the test judges the menu by its visibility.
        loadAndShow();
        auto* menu = control<QMenu>("mnuOpenPage");
        form->tvwAccount_MouseUp(Qt::LeftButton, QPoint(10, 10));
        QVERIFY(!menu->isVisible());
        form->tvwAccount_MouseUp(Qt::RightButton, QPoint(10, 10));
        QVERIFY(menu->isVisible());
        // The handler returns while the menu is still open, so the test closes it and no popup
        // stays up for the tests that follow.
        menu->hide();
    }

    void theEnginePagesOpenOnlyAsWebAddresses_data()
    {
        QTest::addColumn<QString>("engineURL");
        QTest::addColumn<QString>("target");
        QTest::newRow("first dot 9th, :// 5th") << u"http://a.b"_qs << u"http://a.b (3)"_qs;
        QTest::newRow("https unchanged") << u"https://x.example"_qs << u"https://x.example (3)"_qs;
        // An empty target means that the address has to be refused. Here the scheme is right and
        // only the dot is missing.
        QTest::newRow("no dot") << u"http://localhost/"_qs << QString();
        QTest::newRow("no scheme") << u"www.engine.example"_qs << QString();
        // This address and the two after it hold both "://" and a dot, so nothing but their scheme
        // can get them refused.
        QTest::newRow("another scheme") << u"ftp://files.example/"_qs << QString();
        QTest::newRow("script") << u"javascript://x.example/%0Aalert(1)"_qs << QString();
        QTest::newRow("a file") << u"file:///etc/passwd.txt"_qs << QString();
    }

    void theEnginePagesOpenOnlyAsWebAddresses()
    {
        QFETCH(QString, engineURL);
        QFETCH(QString, target);
        // The replacement has to happen before load(), which reads the engine data. The first text
        // must match the test data exactly, or the page would keep its usual address.
        rewriteEngineData(*env, {{"EngineURL=http://127.0.0.1:9/overture/", "EngineURL=" + engineURL.toLatin1()}});
        load();
        // Nothing while the root is current.
        form->tvwAccount_NodeClick(rootNode());
        // The root belongs to no engine, so there is neither a page to open nor an address to
        // complain about.
        form->mnuOpenPageItem_Click(1);
        QVERIFY(env->shell.calls.isEmpty() && env->messages.boxes.isEmpty());

        form->tvwAccount_NodeClick(engineNode(u"Overture"_qs));
        form->mnuOpenPageItem_Click(1);
        if (target.isEmpty()) {
            QVERIFY(env->shell.calls.isEmpty());
            QCOMPARE(env->messages.boxes.size(), 1);
            // The whole text is compared because the user sees it. A refused address has to be
            // told, not dropped silently.
            QCOMPARE(env->messages.boxes[0].prompt,
                     u"Invalid login URL. Please report this error to 'support@vantric.example'."_qs);
            QCOMPARE(env->messages.boxes[0].title, u"Login"_qs);
        } else {
            QCOMPARE(opened(), QStringList{target});
            QVERIFY(env->messages.boxes.isEmpty());
        }
        // Login to Engine opens the login page of the same engine.
        env->shell.calls.clear();
        // The login page has its own address in the engine data, so it opens in every row, also in
        // those where the engine's page was refused.
        form->mnuOpenPageItem_Click(2);
        QCOMPARE(opened(), QStringList{u"http://127.0.0.1:9/overture/login (3)"_qs});
    }

    // --- Menus and toolbar ---

    void commandsOnKeywordsGoToTheShownAccountWindow_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("call");
        // These indexes pass through to the account window unchanged. Index 19 is left out because
        // it opens the keyword builder instead.
        const QList<int> keywords = {8, 9, 11, 12, 14, 15, 17, 18};
        for (int index : keywords)
            QTest::addRow("Keywords %d", index) << u"Keywords"_qs << index << u"mnuKeywordsItemClick(%1)"_qs.arg(index);
        // An empty call text means that the handler must send nothing to the window.
        QTest::newRow("Keywords 10, a separator") << u"Keywords"_qs << 10 << QString();
        // The items of the Show menu reach the window as ShowButtonItemsClick, the same call that
        // the Show button of the toolbar makes.
        QTest::newRow("Show 2") << u"Show"_qs << 2 << u"ShowButtonItemsClick(2)"_qs;
        QTest::newRow("Run 1") << u"Run"_qs << 1 << u"mnuRunItemsClick(1)"_qs;
        QTest::newRow("Run 5") << u"Run"_qs << 5 << u"mnuRunItemsClick(5)"_qs;
        QTest::newRow("Run 2, a submenu") << u"Run"_qs << 2 << QString();
        for (int index = 1; index <= 4; ++index)
            QTest::addRow("Manual Bids %d", index)
                << u"Manual Bids"_qs << index << u"mnuRunMenuBidsItemsClick(%1)"_qs.arg(index);
        // One past the last of the four bid items: an index without a command has to be ignored.
        // Report 4 below checks the same.
        QTest::newRow("Manual Bids 5") << u"Manual Bids"_qs << 5 << QString();
        for (int index = 1; index <= 3; ++index)
            QTest::addRow("Report %d", index) << u"Report"_qs << index << u"mnuReportItemsClick(%1)"_qs.arg(index);
        QTest::newRow("Report 4") << u"Report"_qs << 4 << QString();
    }

    void commandsOnKeywordsGoToTheShownAccountWindow()
    {
        QFETCH(QString, menu);
        QFETCH(int, index);
        QFETCH(QString, call);
        // Maps the menu name of a data row to the handler, so that one test body can run all five
        // menus with the index as the only argument.
        const QMap<QString, void (frmMain::*)(int)> handlers = {
            {u"Keywords"_qs, &frmMain::mnuKeywordsItem_Click},
            {u"Show"_qs, &frmMain::mnuViewItems_Click},
            {u"Run"_qs, &frmMain::mnuRunItems_Click},
            {u"Manual Bids"_qs, &frmMain::mnuRunMenuBidsItems_Click},
            {u"Report"_qs, &frmMain::mnuReportItems_Click}};
        // Without an account window nothing happens.
        load();
        (form.get()->*handlers[menu])(index);
        // The first round only had to get through without a window. That main window goes before
        // the makers are set, so the next load() starts afresh and opens an account window.
        form.reset();

        makeFakeAccountWindows();
        load();
        // Opening the account has already recorded setAccount and setEngineObject, which would
        // spoil the comparison below.
        window(0)->calls.clear();
        (form.get()->*handlers[menu])(index);
        QCOMPARE(window(0)->calls, call.isEmpty() ? QStringList() : QStringList{call});
    }

    void theToolbarRunsTheCommandsOfItsButtons_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("entry"); // 0: the button itself
        QTest::addColumn<QString>("call");
        // A button sends the same call as its menu item: LoadKW stands for Keywords 8, Save for
        // Keywords 12. Show, MenuBid and Report also have drop-down entries, and for them the bare
        // button passes 1.
        QTest::newRow("LoadKW") << u"LoadKW"_qs << 0 << u"mnuKeywordsItemClick(8)"_qs;
        QTest::newRow("Property") << u"Property"_qs << 0 << u"mnuKeywordsItemClick(9)"_qs;
        QTest::newRow("Save") << u"Save"_qs << 0 << u"mnuKeywordsItemClick(12)"_qs;
        QTest::newRow("Show") << u"Show"_qs << 0 << u"ShowButtonItemsClick(1)"_qs;
        QTest::newRow("AutoBid") << u"AutoBid"_qs << 0 << u"mnuRunItemsClick(1)"_qs;
        QTest::newRow("MenuBid") << u"MenuBid"_qs << 0 << u"mnuRunMenuBidsItemsClick(1)"_qs;
        // The toolbar's own name for this button is Stop. The key in small letters still has to
        // find it.
        QTest::newRow("stop, any case") << u"stop"_qs << 0 << u"mnuRunItemsClick(5)"_qs;
        QTest::newRow("Report") << u"Report"_qs << 0 << u"mnuReportItemsClick(1)"_qs;
        QTest::newRow("Report entry 3") << u"Report"_qs << 3 << u"mnuReportItemsClick(3)"_qs;
        QTest::newRow("Show entry 2") << u"Show"_qs << 2 << u"ShowButtonItemsClick(2)"_qs;
        QTest::newRow("MenuBid entry 2") << u"MenuBid"_qs << 2 << u"mnuRunMenuBidsItemsClick(2)"_qs;
        QTest::newRow("an unknown key") << u"Nothing"_qs << 0 << QString();
    }

    void theToolbarRunsTheCommandsOfItsButtons()
    {
        QFETCH(QString, key);
        QFETCH(int, entry);
        QFETCH(QString, call);
        makeFakeAccountWindows();
        load();
        window(0)->calls.clear();
        // Buttons and their drop-down entries reach the main window by different handlers. Entry 0
        // in the data picks the handler for the button itself.
        if (entry == 0)
            form->tlbToolbar_ButtonClick(key);
        else
            form->tlbToolbar_ButtonMenuClick(key, entry);
        QCOMPARE(window(0)->calls, call.isEmpty() ? QStringList() : QStringList{call});
    }

    void theShowItemsAreACheckedPair()
    {
        makeFakeAccountWindows();
        load();
        QAction* all = menuItem(u"mnuViewItems"_qs, 1);
        QAction* optimized = menuItem(u"mnuViewItems"_qs, 2);
        all->setChecked(true); // as the account window does when it loads
        // QAction::trigger() does nothing on a disabled item, so the window needs more than one
        // row before UpdateUI() enables the two Show items. With a single row they would stay off
        // and the checks below would test nothing.
        window(0)->rows = 3;
        form->UpdateUI();
        window(0)->calls.clear();

        all->trigger(); // already checked: nothing
        QVERIFY(all->isChecked());
        QVERIFY(window(0)->calls.isEmpty());
        optimized->trigger();
        QVERIFY(optimized->isChecked() && !all->isChecked());
        QCOMPARE(window(0)->calls, QStringList{u"ShowButtonItemsClick(2)"_qs});
        // The toolbar entry meets an item that is already checked, so the number of calls stays at
        // one.
        form->tlbToolbar_ButtonMenuClick(u"Show"_qs, 2);
        QCOMPARE(window(0)->calls.size(), 1);
        // The bare button stands for item 1. It moves the check mark back and sends one more call.
        form->tlbToolbar_ButtonClick(u"Show"_qs);
        QVERIFY(all->isChecked() && !optimized->isChecked());
        QCOMPARE(window(0)->calls.last(), u"ShowButtonItemsClick(1)"_qs);
    }

    void theSignUpMenuListsTheEngines()
    {
        // Adds a sign-up address for Espotting that is not a web address. Overture has a proper
        // one and Google has none, so the three engines cover the three cases clicked below.
        rewriteEngineData(*env, {{"Overture=http://127.0.0.1:9/overture/signup",
                                  "Overture=http://127.0.0.1:9/overture/signup\r\nEspotting=file:///etc/passwd"}});
        load();
        QAction* overview = menuItem(u"mnuSignupItems"_qs, 0);
        // Item 0 is only a fallback. It is hidden as soon as engines are listed, but its handler
        // still works and is called directly below.
        QVERIFY(!overview->isVisible());
        QStringList captions;
        for (QAction* item : control<QMenu>("mnuSignup")->actions()) {
            if (item->isVisible())
                captions << item->text();
        }
        QCOMPARE(captions, (QStringList{u"Overture"_qs, u"Google"_qs, u"Espotting"_qs}));

        menuItem(u"mnuSignupItems"_qs, 1)->trigger();
        form->mnuSignupItems_Click(2); // no entry: the maker's engines page
        form->mnuSignupItems_Click(3); // not a web address: refused
        form->mnuSignupItems_Click(0);
        // The preference is set after load() and still counts, so it is looked up at the click.
        // Without it item 0 opens the engines page of the publisher.
        setPreference(u"SignUpPage"_qs, u"https://signup.example/ppc"_qs);
        form->mnuSignupItems_Click(0);
        // Five clicks give four pages, because the refused address of Espotting opens nothing and
        // goes to the error log instead.
        QCOMPARE(opened(), (QStringList{u"http://127.0.0.1:9/overture/signup (1)"_qs,
                                        u"https://www.vantric.example/ppcengines.html (1)"_qs,
                                        u"https://www.vantric.example/ppcengines.html (1)"_qs,
                                        u"https://signup.example/ppc (1)"_qs}));
        QVERIFY(env->errorLog().contains("mnuSignupItems_Click: only web addresses are opened"));
    }

    void withoutEnginesTheSignUpMenuKeepsItsOverview()
    {
        // The section is there but lists no engine. The overview item then has to stay visible as
        // the only one, or the menu would be empty.
        TestEnvironment::writeFile(env->windowsDir() + u"/rovore.dat"_qs, "[Engines]\r\n");
        load();
        QAction* overview = menuItem(u"mnuSignupItems"_qs, 0);
        QVERIFY(overview->isVisible());
        QCOMPARE(control<QMenu>("mnuSignup")->actions().size(), 1);
    }

    void theHelpMenuOpensTheHelpAndThePublishersPages()
    {
        load();
        // The three cases build on each other: no help file, then a file that opens, then a file
        // that no viewer can show. The number of boxes grows only in the first and the last.
        form->mnuHelpItems_Click(1); // no help file
        QCOMPARE(env->messages.boxes.size(), 1);
        const QString path = env->programPath(u"quorlen.chm"_qs);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"Cannot find the '"_qs + path +
                     u"' Help file. Please check to see that the file exists on your disk. If it doesn't, you need to "
                     u"reinstall it."_qs);
        QCOMPARE(env->messages.boxes[0].title, u"Help Contents"_qs);
        QVERIFY(env->help.calls.isEmpty());
        TestEnvironment::writeFile(path, "help");
        form->mnuHelpItems_Click(1);
        QCOMPARE(env->help.calls.size(), 1);
        // Context 0 is passed, so the command asks for no particular topic.
        QCOMPARE(env->help.calls[0].contextId, 0);
        QCOMPARE(env->messages.boxes.size(), 1);
        env->help.available = false; // a file no viewer shows: the window says so
        form->mnuHelpItems_Click(1);
        QCOMPARE(env->messages.boxes.size(), 2);
        QCOMPARE(env->messages.boxes[1].prompt, HelpService::notAvailableMessage(path));
        QCOMPARE(env->messages.boxes[1].title, u"Help"_qs);

        form->mnuHelpItems_Click(2);
        form->mnuHelpItems_Click(8);
        setPreference(u"WebSiteHost"_qs, u"www.publisher.example"_qs);
        form->mnuHelpItems_Click(9);
        // Item 3 adds no page: four clicks, three entries in the list below.
        form->mnuHelpItems_Click(3);
        QCOMPARE(opened(), (QStringList{u"https://www.vantric.example/quorlen/userguide.pdf (10)"_qs,
                                        u"https://www.vantric.example/support.html (1)"_qs,
                                        u"https://www.publisher.example/ (1)"_qs}));
    }

    void theKeywordBuilderAndTheMarketStateWindowsOpen()
    {
        makeEveryWindow();
        storeAccount(u"Google"_qs, u"Brand Terms"_qs, u"brand"_qs, u"pw-brand"_qs);
        load();
        form->mnuKeywordsItem_Click(19);
        // The deletion may come only when control is back in the event loop, so the check is
        // repeated until it holds. The filter keeps other entries of the shared log out of the
        // comparison.
        QTRY_COMPARE(log.filter(u"builder"_qs), (QStringList{u"builder.setEngineObject"_qs, u"builder.Prepare"_qs,
                                                             u"builder.open"_qs, u"builder.deleted"_qs}));
        // Index 19 belongs to the main window itself and must not be passed on to the account
        // window.
        QVERIFY(window(0)->calls.filter(u"mnuKeywords"_qs).isEmpty());

        form->mnuRunItems_Click(3);
        form->mnuRunItems_Click(3);
        QCOMPARE(marketWindows.size(), 2); // one more window each time
        for (const QPointer<FakeMarketState>& state : std::as_const(marketWindows)) {
            QVERIFY(state->isVisible());
            QCOMPARE(state->engine, form->engineObject());
            // With this attribute a closed window deletes itself. As each command makes a new
            // window, closed ones would otherwise pile up.
            QVERIFY(state->testAttribute(Qt::WA_DeleteOnClose));
            QVERIFY(state->lookupLogin);
        }

        // The windows ask the main window for the login of each lookup: the chosen account's on its
        // engine only, and none after the main window is gone.
        const QPointer<FakeMarketState> state = marketWindows.first();
        QCOMPARE(state->lookupLogin(u"Google"_qs).sPassword, u"pw-brand"_qs);
        // The same function gives no password for another engine, so a lookup there never gets the
        // login of the chosen Google account.
        QCOMPARE(state->lookupLogin(u"Espotting"_qs).sPassword, QString());
        form.reset();
        // The window lives on without the main window, and so does the function it holds. That
        // function therefore has to notice that the main window is gone and give an empty login.
        QVERIFY(state);
        QCOMPARE(state->lookupLogin(u"Google"_qs).sPassword, QString());
    }

    void theStatsButtonShowsTheStatistics()
    {
        load();
        QVERIFY(toolbarButton(u"Stats"_qs)->isEnabled());
        // Looks for the statistics window among all top-level widgets, since the test has no other
        // handle on it. Hidden ones are left out because a closed window may exist for a while
        // before it is deleted.
        auto shown = [] {
            QList<frmSiteStats*> windows;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<frmSiteStats*>(top); found && found->isVisible())
                    windows.append(found);
            }
            return windows;
        };
        toolbarButton(u"Stats"_qs)->trigger();
        const QList<frmSiteStats*> first = shown();
        QCOMPARE(first.size(), 1);
        // A second click brings the same window back; after closing it a click makes a new one.
        toolbarButton(u"Stats"_qs)->trigger();
        QCOMPARE(shown(), first);
        QPointer<frmSiteStats> closed = first.front();
        closed->close();
        // Closing deletes the window only later, from the event loop, so the test waits for the
        // pointer to turn null before it clicks again.
        QTRY_VERIFY(!closed);
        toolbarButton(u"Stats"_qs)->trigger();
        QCOMPARE(shown().size(), 1);
        // The last window is closed here, so that it does not stay on the screen when the test
        // ends.
        shown().front()->close();
    }

    void theImportReplacesTheAccounts_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("earlierFolder");
        QTest::newRow("yes") << int(vbYes) << true;
        QTest::newRow("no") << int(vbNo) << true;
        // The answer is yes, but the stored location names a folder that does not exist, so the
        // import has to end with an error.
        QTest::newRow("the earlier folder is gone") << int(vbYes) << false;
    }

    void theImportReplacesTheAccounts()
    {
        QFETCH(int, answer);
        QFETCH(bool, earlierFolder);
        const QString earlier = env->programPath(u"../earlier"_qs);
        QVERIFY(QDir().mkpath(earlier));
        if (earlierFolder)
            TestEnvironment::writeFile(earlier + u"/Account.wkv"_qs,
                                       "[Google]\r\n1=Brand Terms\r\n2=Imported\r\nLast=2\r\n\r\n");
        // The import finds the earlier folder through the Location value under this registry key.
        // The missing case points to a subfolder that is never made.
        CreateRegistryKey(HKEY_CURRENT_USER, g_sOldRegVersion);
        SetRegistryValue(HKEY_CURRENT_USER, g_sOldRegVersion, u"Location"_qs, REG_SZ,
                         QDir::toNativeSeparators(earlierFolder ? earlier : earlier + u"/missing"_qs));
        Globals::setApplicationTitle(u"Quorlen Test"_qs);
        makeFakeAccountWindows();
        load();
        // The answer has to be queued before the click, because the question is asked while the
        // command runs.
        env->messages.answers.enqueue(answer);
        form->mnuFileItems_Click(6);
        QCOMPARE(env->messages.boxes[0].title, u"Import keyword setting"_qs);
        QVERIFY(env->messages.boxes[0].prompt.endsWith(u"\r\n\r\nAre you sure you want to continue?"_qs));
        // After a no there is just the question and no second box, and the accounts are as they
        // were.
        if (answer == vbNo) {
            QCOMPARE(env->messages.boxes.size(), 1);
            QVERIFY(accountNode(u"Espotting"_qs, u"Garden Shop"_qs));
            return;
        }
        // A reference into the list of boxes, so it is to be used before another box is added.
        const ScriptedMessages::Box& outcome = env->messages.boxes.last();
        if (!earlierFolder) {
            QVERIFY(outcome.prompt.startsWith(u"Error occured while convert your keyword settings."_qs));
            // After a failed import the command stays available for another try.
            QVERIFY(menuItem(u"mnuFileItems"_qs, 6)->isEnabled());
            return;
        }
        QCOMPARE(outcome.prompt, u"Import keyword settings completed."_qs);
        QCOMPARE(outcome.title, u"Quorlen Test"_qs);
        // The earlier folder held the tree file alone: the window lists what it could not copy.
        QCOMPARE(env->messages.boxes.size(), 3);
        QVERIFY(env->messages.boxes[1].prompt.startsWith(
            u"Following files or folders are missing and can not be copied: \r\n"_qs));
        QCOMPARE(env->messages.boxes[1].buttons & vbCritical, int(vbCritical));
        // The command is switched off by the successful import itself, before any further enabling
        // pass has run.
        QVERIFY(!menuItem(u"mnuFileItems"_qs, 6)->isEnabled());
        // The tree shows the imported accounts, the shown window read its account again, and the
        // imported tree file is what stays.
        QVERIFY(accountNode(u"Google"_qs, u"Imported"_qs));
        QVERIFY(!accountNode(u"Espotting"_qs, u"Garden Shop"_qs));
        QVERIFY(window(0)->calls.contains(u"RefreshForm"_qs));
        // The window still holds what it read before the import. It may only refresh, since a save
        // now could bring back the old settings.
        QVERIFY(!window(0)->calls.contains(u"SaveKeywords"_qs));
        form->UpdateUI();
        QVERIFY(menuItem(u"mnuFileItems"_qs, 6)->isEnabled()); // the next pass enables it again
        // The file is read after the main window is gone, so that whatever it writes on its way
        // out is covered too.
        form.reset();
        QVERIFY(TestEnvironment::readFile(env->programPath(u"Account.wkv"_qs)).contains("Imported"));
    }

    void theEngineDataDownloadReloadsTheEngines()
    {
        load();
        const QString file = env->windowsDir() + u"/rovore.dat"_qs;
        // The dialog is closed as soon as it shows; meanwhile the file has gained an engine.
        QTimer::singleShot(0, this, [&] {
            TestEnvironment::writeFile(
                file, TestEnvironment::readFile(file).replace("3=Espotting", "3=Espotting\r\n4=Kanoodle"));
            // The dialog is looked up as the active modal widget, and the check for null covers
            // the case that none is open when the timer fires.
            if (QWidget* dialog = QApplication::activeModalWidget())
                dialog->close();
        });
        // The timer was started before this call because the dialog may keep control until it is
        // closed.
        form->mnuFileItems_Click(8);
        // The index is above 0 only for a known engine. Kanoodle was added to the data after
        // load(), so finding it proves that the data was read again.
        QTRY_VERIFY(form->engineObject()->GetEngineIndex(u"Kanoodle"_qs) > 0);
    }

    // --- Command enabling ---

    void theCommandsFollowTheNodeAndTheWindow_data()
    {
        QTest::addColumn<QString>("node"); // root, engine, account
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("selectedRows");
        QTest::addColumn<int>("listings");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("buttons");
        // Statistics and help need neither an account nor a window, so they stand in all rows. The
        // Show entries do too, even where the Show button itself is off.
        const QString always = u"Stats Help"_qs;
        const QString showEntries = u"Show_1 Show_2"_qs;
        // The grid counts one row more than it has keywords, so 1 row means an empty grid.
        QTest::newRow("root") << u"root"_qs << false << 1 << 0 << 0
                              << u"File 5 6 8 9 11; Keywords 19; Show; URL; Report; Run 3; Bids"_qs
                              << showEntries + u' ' + always;
        // An engine node differs from the root only in File 1 and the new account button with its
        // first entry.
        QTest::newRow("engine") << u"engine"_qs << false << 1 << 0 << 0
                                << u"File 1 5 6 8 9 11; Keywords 19; Show; URL; Report; Run 3; Bids"_qs
                                << u"NewAccount NewAccount_1 "_qs + showEntries + u' ' + always;
        QTest::newRow("account, empty grid")
            << u"account"_qs << false << 1 << 0 << 0
            << u"File 1 2 3 5 6 8 9 11; Keywords 8 19; Show; URL 1; Report; Run 1 2 3; Bids 1"_qs
            << u"NewAccount NewAccount_1 NewAccount_2 LoadKW Show_1 Show_2 AutoBid MenuBid MenuBid_1 Stats Help"_qs;
        // Five rows are four keywords. The three listings bring in URL 2 and Bids 2 to 4, while
        // URL 3 stays off because no competitor is selected.
        QTest::newRow("account, keywords selected")
            << u"account"_qs << false << 5 << 2 << 3
            << u"File 1 2 3 5 6 8 9 11; Keywords 8 9 11 12 14 15 17 18 19; Show 1 2; URL 1 2; Report 1 2 3; "
               u"Run 1 2 3; Bids 1 2 3 4"_qs
            << u"NewAccount NewAccount_1 NewAccount_2 LoadKW Property Save Show Show_1 Show_2 AutoBid MenuBid "
               u"MenuBid_1 MenuBid_2 MenuBid_3 MenuBid_4 Report Report_1 Report_2 Report_3 Stats Help"_qs;
        // While the window works, most of the File menu and the new account button are off, and
        // Stop and Run 5 take the place of AutoBid and Run 1.
        QTest::newRow("account, window working")
            << u"account"_qs << true << 5 << 2 << 0
            << u"File 11; Keywords 11 12 17 18 19; Show 1 2; URL 1; Report 1 2 3; Run 2 3 5; Bids"_qs
            << u"Save Show Show_1 Show_2 MenuBid Stop Report Report_1 Report_2 Report_3 Stats Help"_qs;
    }

    void theCommandsFollowTheNodeAndTheWindow()
    {
        QFETCH(QString, node);
        QFETCH(bool, online);
        QFETCH(int, rows);
        QFETCH(int, selectedRows);
        QFETCH(int, listings);
        QFETCH(QString, items);
        QFETCH(QString, buttons);
        // Every maker is set, so a command that is off in the result is off because of the node or
        // the window and not because its window cannot be made.
        makeEveryWindow();
        load();
        urlBox()->addItem(u"Keyshop.example"_qs, u"shop.example"_qs); // one competitor, none selected
        FakeAccountWindow* shown = window(0);
        // The state is written straight into the fake window. Nothing announces it, so it takes
        // effect only with the UpdateUI() call below.
        shown->online = online;
        shown->rows = rows;
        shown->selectedRows = selectedRows;
        for (int i = 0; i < listings; ++i)
            shown->ranking << u"listing.example"_qs;
        shown->account->setBalance(u"Balance: $4.20"_qs);
        QTreeWidgetItem* selected = node == u"root"_qs     ? rootNode()
                                    : node == u"engine"_qs ? engineNode(u"Overture"_qs)
                                                           : accountNode(u"Google"_qs, u"Brand Terms"_qs);
        tree()->setCurrentItem(selected);
        form->UpdateUI();
        QCOMPARE(enabledItems(), items);
        QCOMPARE(enabledButtons(), buttons);
        // The panels are checked only in the account rows, where the balance and keyword count
        // belong to the selected account.
        if (node != u"account"_qs)
            return;
        QCOMPARE(panel("Balance")->text(), u"Balance: $4.20"_qs);
        QCOMPARE(panel("KeywordCount")->text(), QString::number(rows - 1) + u" keywords"_qs);
        // load() leaves the main window hidden, so isVisible() would be false for every child.
        // isVisibleTo() tells whether the bar would show along with its window.
        QCOMPARE(control<QProgressBar>("pbrSearch")->isVisibleTo(form.get()), online);
        QCOMPARE(panel("Progress")->isVisibleTo(form.get()), online);
        QCOMPARE(tree()->isEnabled(), !online);
    }

    void goingToACompetitorNeedsASelectedEntry()
    {
        makeEveryWindow();
        load();
        urlBox()->addItem(u"Keyshop.example"_qs, u"shop.example"_qs);
        // An entry in the box is not enough: while none is selected there is no competitor to go
        // to.
        QVERIFY(!menuItem(u"mnuURLItems"_qs, 3)->isEnabled());
        urlBox()->topLevelItem(0)->setSelected(true); // the enabling follows the box's selection
        QVERIFY(menuItem(u"mnuURLItems"_qs, 3)->isEnabled());
    }

    void withoutAWindowAnAccountNodeChangesNoItem()
    {
        load(); // no account windows in this build
        form->tvwAccount_NodeClick(engineNode(u"Overture"_qs));
        // The items of the engine node are kept as the measure, because the account node clicked
        // next has no window that could change them.
        const QString before = enabledItems();
        form->tvwAccount_NodeClick(accountNode(u"Espotting"_qs, u"Garden Shop"_qs));
        // Compared with the engine row of the enabling table, File 1, 5 and 9, Keywords 19 and Run
        // 3 are missing below, because their makers are not set here.
        QCOMPARE(enabledItems(), before);
        // The commands whose windows are missing stay off on an engine node.
        QCOMPARE(before, u"File 6 8 11; Keywords; Show; URL; Report; Run; Bids"_qs);
    }

    void theTreeFollowsTheAccountOfTheWindow()
    {
        makeFakeAccountWindows();
        load();
        auto other = std::make_shared<clsAccount>();
        other->setEngine(u"Google"_qs);
        other->setname(u"Spring Sale"_qs);
        // The account is exchanged behind the main window's back. Only the next UpdateUI() can
        // notice that the tree still stands on Brand Terms.
        window(0)->account = other; // the window was given another account
        form->UpdateUI();
        QCOMPARE(tree()->currentItem(), accountNode(u"Google"_qs, u"Spring Sale"_qs));
        // The very object held by the window is expected, not merely an account of the same name.
        QCOMPARE(accountWindows()->selectedAccount(), other);
    }

    // --- Engine data at start-up ---

    void theEngineDataIsUpdatedWhenDue_data()
    {
        QTest::addColumn<QString>("lastUpdate");
        QTest::addColumn<int>("daily");
        QTest::addColumn<bool>("due");
        // The test date is 14 March 2026. Without the daily setting the month decides, so 2 March
        // is recent enough while 28 February, only two weeks back, is due.
        QTest::newRow("this month") << u"3/2/2026"_qs << 0 << false;
        QTest::newRow("last month") << u"2/28/2026"_qs << 0 << true;
        // A date in a later month is due as well: the months only have to differ.
        QTest::newRow("a later month") << u"4/1/2026"_qs << 0 << true;
        // With the daily setting the day decides, so the day before is already due although the
        // month is the same.
        QTest::newRow("daily, today") << u"3/14/2026"_qs << 1 << false;
        QTest::newRow("daily, yesterday") << u"3/13/2026"_qs << 1 << true;
    }

    void theEngineDataIsUpdatedWhenDue()
    {
        QFETCH(QString, lastUpdate);
        QFETCH(int, daily);
        QFETCH(bool, due);
        // The clock is set before load(), which makes the decision, so the rows do not depend on
        // the day the test runs.
        env->clock.setNow(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
        SimServer server;
        QVERIFY(server.listen());
        EngineDataParty(TestEnvironment::sourceDir() + u"/tests/app/fixtures/rovore.dat"_qs).install(server);
        // Sends the update to the local server instead of the usual address. This too has to be in
        // place before load().
        setPreference(QString::fromUtf16(EngineDataUpdate::serverSetting), server.baseUrl());
        setPreference(u"LastUpdate"_qs, lastUpdate);
        setPreference(u"UpdateEngineData"_qs, QString::number(daily));
        load();
        // load() comes back with the download still under way, so the object exists exactly when
        // an update was due. Without one the scheduler is ready at once.
        QCOMPARE(bool(form->engineDataDownload()), due);
        QCOMPARE(scheduler()->engineDataReady(), !due);
        if (!due)
            return;
        // The scheduler waits for the download.
        schedulerTick();
        QVERIFY(!scheduler()->isRunning());
        // Waiting runs the event loop, which both the download and the local server need to get
        // on. The limit is ten seconds.
        QVERIFY(QTest::qWaitFor([&] { return scheduler()->engineDataReady(); }, 10000));
        QVERIFY(env->messages.boxes.isEmpty());
        // A single request shows that the download was not started twice.
        QCOMPARE(server.requests().size(), 1);
    }

    void aFailedEngineDataUpdateIsToldAndReleasesTheScheduler()
    {
        SimServer server;
        QVERIFY(server.listen());
        EngineDataParty(TestEnvironment::sourceDir() + u"/tests/app/fixtures/rovore.dat"_qs).install(server);
        // The server answers with status 404 for the data file only, so the connection works and
        // the failure lies in the reply.
        server.setFault(EngineDataParty::path(), SimFault::statusOverride(404));
        setPreference(QString::fromUtf16(EngineDataUpdate::serverSetting), server.baseUrl());
        setPreference(u"LastUpdate"_qs, u"1/1/2020"_qs);
        const QByteArray before = TestEnvironment::readFile(env->windowsDir() + u"/rovore.dat"_qs);
        load();
        QVERIFY(!scheduler()->engineDataReady());
        // A failed download has to release the scheduler as well, or it would wait for the rest of
        // the session.
        QVERIFY(QTest::qWaitFor([&] { return scheduler()->engineDataReady(); }, 10000));
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].title, u"Update Engine Data"_qs);
        // The data on disk is byte for byte what it was, and the engines read from it are still
        // known.
        QCOMPARE(TestEnvironment::readFile(env->windowsDir() + u"/rovore.dat"_qs), before);
        QVERIFY(form->engineObject()->GetEngineIndex(u"Espotting"_qs) > 0);
    }

    void anUnreadableUpdateDateSkipsTheDownload()
    {
        // A text that is no date gives nothing to compare. The update is then left out, the reason
        // goes to the error log and the scheduler does not wait.
        setPreference(u"LastUpdate"_qs, u"someday"_qs);
        load();
        QVERIFY(scheduler()->engineDataReady());
        QVERIFY(!form->engineDataDownload());
        QVERIFY(env->errorLog().contains("frmMain_AutoUpdateEngineData: "));
    }
};

// The test class with its Q_OBJECT is declared in a source file, so the code that moc generates
// has to be included after it.
QUORLEN_TEST_MAIN(tst_frmMainCommands)
#include "tst_frmMainCommands.moc"
