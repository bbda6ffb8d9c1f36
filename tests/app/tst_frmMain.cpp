#include "AccountTreeFile.h"
#include "AppFixtures.h"
#include "AtomicFile.h"
#include "CountingStyle.h"
#include "DateText.h"
#include "EngineDataParty.h"
#include "EngineDataUpdate.h"
#include "FakeAccountWindow.h"
#include "FakeClock.h"
#include "FakeTrayIcon.h"
#include "Globals.h"
#include "ImageList.h"
#include "MainWindowFixture.h"
#include "ReadFailure.h"
#include "RegistryAPI.h"
#include "RegistryStore.h"
#include "ReportListView.h"
#include "SimServer.h"
#include "StatusSink.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TestPreferences.h"
#include "TreeNodes.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "clsMain.h"
#include "frmHTTP.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "frmTrayIcon.h"
#include "frmTutorial.h"
#include "frmUpdateEngines.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

using namespace RegistryAPI;

namespace {

int px(double twips)
{
    return qRound(twips / 15.0);
}

QString preference(const QString& name)
{
    return GetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, name, REG_SZ, QString()).toString();
}

QStringList childTexts(const QTreeWidgetItem* node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// A message service that notes whether the splash window was still up when a box came.
class SplashWatchingMessages : public ScriptedMessages
{
public:
    QList<bool> splashShowing;
    int show(const QString& prompt, int buttons, const QString& title) override
    {
        splashShowing << (frmSplash::instance() != nullptr);
        return ScriptedMessages::show(prompt, buttons, title);
    }
};

} // namespace

class tst_frmMain : public QObject, MainWindowFixture
{
    Q_OBJECT

    // Stores the scheduler settings of an account of the test tree.
    void schedule(const QString& engine, const QString& name, float hours, const QDateTime& lastLookup,
                  const QString& password = u"pw"_qs, bool enabled = true)
    {
        clsAccount account;
        account.setEngine(engine);
        account.setname(name);
        account.setUserName(u"user"_qs);
        account.setPassword(password);
        account.setMaxBid(1.0f);
        account.setMinBid(0.1f);
        account.setSchedulerEnable(enabled);
        account.setHours(hours);
        account.setLastLookup(lastLookup);
        QVERIFY(account.SaveSettings());
    }

    static QDateTime storedLastLookup(const QString& engine, const QString& name)
    {
        clsAccount account;
        account.setEngine(engine);
        account.setname(name);
        account.GetSettings();
        return account.LastLookup();
    }

    // The scheduler's lines of the error log.
    QStringList schedulerLog() const
    {
        QStringList lines;
        for (const QString& line : QString::fromLatin1(env->errorLog()).split(u"\r\n"_qs)) {
            if (line.startsWith(u"Scheduler"_qs) || line.startsWith(u"frmMain_AutoBid"_qs) ||
                line.startsWith(u"Auto Bids End"_qs))
                lines << line;
        }
        return lines;
    }

    // Closes the window through its close request; true when it closed at once.
    bool closeForm() { return form->close(); }

    // A close that waits for the work it stopped: the clock moves 100 ms a round, the events
    // delivered between, until the close has gone on or the clock has moved `limit` ms. The time the
    // clock moved.
    qint64 waitForTheClose(qint64 limit = 10000)
    {
        const qint64 start = env->clock.elapsedMs();
        while (control<ClockTimer>("closeWait")->isActive() && env->clock.elapsedMs() - start < limit) {
            QTest::qWait(5);
            env->clock.advance(100);
        }
        return env->clock.elapsedMs() - start;
    }

private slots:
    void init() { setUpMainWindow(); }
    void cleanup() { tearDownMainWindow(); }

    // --- Load ---

    void theLoadShowsTheAccountsGroupedByEngine()
    {
        loadAndShow();
        QVERIFY(!g_bMainFormLoading);
        QCOMPARE(form->windowTitle(), u"Vantric Quorlen"_qs);
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(!frmSplash::instance());
        QVERIFY(QDir(env->programPath(u"reports"_qs)).exists());

        QTreeWidget* tree = control<QTreeWidget>("tvwAccount");
        QCOMPARE(tree->topLevelItemCount(), 1);
        const QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), u"Account"_qs);
        QCOMPARE(childTexts(root), (QStringList{u"Espotting"_qs, u"Google"_qs, u"Overture"_qs}));
        QCOMPARE(childTexts(root->child(1)), (QStringList{u"Brand Terms"_qs, u"Spring Sale"_qs}));
        QCOMPARE(childTexts(root->child(0)), QStringList{u"Garden Shop"_qs});
        QVERIFY(childTexts(root->child(2)).isEmpty());
        // The first account in the order of the engine data file is chosen.
        QCOMPARE(tree->currentItem()->text(0), u"Brand Terms"_qs);
        QCOMPARE(clsMain::nodeEngine(tree->currentItem()), u"Google"_qs);
        QVERIFY(!form->findChild<frmTutorial*>());

        // The status panels, left to right, with the progress bar over the hidden "Progress".
        QStatusBar* status = control<QStatusBar>("stbStatus");
        QStringList keys;
        for (QLabel* label : status->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            keys << label->objectName();
        QCOMPARE(keys,
                 (QStringList{u"Description"_qs, u"Progress"_qs, u"Balance"_qs, u"KeywordCount"_qs, u"AutoRun"_qs}));
        QVERIFY(panel("Description")->isVisible());
        QVERIFY(!panel("Progress")->isVisible());
        QVERIFY(panel("Balance")->isVisible() && panel("KeywordCount")->isVisible() && panel("AutoRun")->isVisible());
        QCOMPARE(panel("Balance")->width(), px(2301));
        QCOMPARE(panel("KeywordCount")->width(), px(1600));
        QCOMPARE(panel("AutoRun")->width(), px(2100));
        QVERIFY(panel("Description")->width() >= px(500));
        QCOMPARE(control<QProgressBar>("pbrSearch")->parentWidget(), panel("Progress"));
        QVERIFY(!control<QProgressBar>("pbrSearch")->isVisible());

        // The competitor box, its single column and the timers.
        QCOMPARE(control<QLabel>("lblURLs")->text(), u"Competitor Watch URL"_qs);
        auto* urls = control<ReportListView>("lvwURLs");
        QCOMPARE(urls->columnCount(), 1);
        QCOMPARE(urls->headerItem()->text(0), u"URLS"_qs);
        QCOMPARE(urls->columnKey(0), u"Key=URLs"_qs);
        QVERIFY(qAbs(urls->columnWidth(0) - (urls->width() - px(350))) <= 1); // as wide as the list
        QCOMPARE(schedulerTimer("tmrScheduler")->interval(), 60000);
        QVERIFY(schedulerTimer("tmrScheduler")->isActive());
        QCOMPARE(schedulerTimer("tmrNext")->interval(), 1000);
        QVERIFY(!schedulerTimer("tmrNext")->isActive());
        QVERIFY(control<ClockTimer>("tmrTrayIcon")->isActive());
        QVERIFY(tray && tray->shown);

        // A picture of the window for a person to look at; it shows the tree and the panels.
        const QString picture = QDir::current().filePath(u"frmMain.png"_qs);
        QVERIFY(form->grab().save(picture));
        const QImage shot(picture);
        QCOMPARE(shot.size(), form->size() * shot.devicePixelRatio());
        const QRect treeArea(tree->mapTo(form.get(), QPoint(0, 0)), tree->size());
        QVERIFY(shot.copy(treeArea) != QImage(treeArea.size(), shot.format())); // not blank
    }

    void thePauseMakesTheFirstPaintReadyBeforeTheTreeLoads()
    {
        auto* style = new CountingStyle;
        QApplication::setStyle(style);
        // What the window holds back until the pause: its bars and its side in the window system.
        struct Window
        {
            bool menuBar = false;
            int toolbars = -1;
            bool created = false;
            bool visible = true;
        };
        auto windowNow = [this] {
            return Window{form->menuWidget() != nullptr, int(form->findChildren<QToolBar*>().size()),
                          form->testAttribute(Qt::WA_WState_Created), form->isVisible()};
        };

        form = std::make_unique<frmMain>();
        QSignalSpy ended(form.get(), &frmMain::loadEnded);
        form->Form_Load();
        // The load stops at its pause: nothing of the window is made yet.
        const Window atPauseStart = windowNow();
        QVERIFY(!atPauseStart.menuBar);
        QCOMPARE(atPauseStart.toolbars, 0);
        QVERIFY(!atPauseStart.created);
        QCOMPARE(ended.count(), 0);

        // The event loop turns until it has nothing left, as during a second of the system clock.
        for (int turn = 0; turn < 50; ++turn)
            QCoreApplication::processEvents();
        env->clock.advance(999);
        const Window atPauseEnd = windowNow();
        QVERIFY(atPauseEnd.menuBar);
        QCOMPARE(atPauseEnd.toolbars, 1);
        QVERIFY(atPauseEnd.created);
        QVERIFY(!atPauseEnd.visible);
        QCOMPARE(control<QTreeWidget>("tvwAccount")->topLevelItemCount(), 0);
        QCOMPARE(style->asked.value(QStyle::SP_DialogSaveButton), 1);
        QCOMPARE(ended.count(), 0);

        // A second after the pause began the load goes on.
        env->clock.advance(1);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(control<QTreeWidget>("tvwAccount")->topLevelItemCount(), 1);
        QCOMPARE(form->findChildren<QToolBar*>().size(), 1);
        QCOMPARE(control<QMenuBar>("menuBar")->actions().size(), 8);

        form.reset();
        QApplication::setStyle(QStringLiteral("Fusion"));
    }

    void aWindowShownWithoutItsLoadStillHasItsBars()
    {
        form = std::make_unique<frmMain>();
        QVERIFY(!form->menuWidget());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(control<QMenuBar>("menuBar")->actions().size(), 8);
        QToolBar* toolbar = control<QToolBar>("tlbToolbar");
        QCOMPARE(form->findChildren<QToolBar*>().size(), 1);
        QVERIFY(toolbar->isVisible());
        QCOMPARE(toolbar->actions().size(), 15); // 11 buttons and 4 separators
        QCOMPARE(toolbar->minimumHeight(), px(570));
    }

    void statusTextsShowInTheirPanels()
    {
        load();
        const std::shared_ptr<StatusSink> sink = form->statusSink();
        QVERIFY(sink);
        sink->setPanelText(u"Balance"_qs, u"Balance: $12.50"_qs);
        QCOMPARE(panel("Balance")->text(), u"Balance: $12.50"_qs);
        sink->setPanelText(StatusSink::Description, u"Please wait while saving keywords..."_qs);
        QCOMPARE(panel("Description")->text(), u"Please wait while saving keywords..."_qs);
        sink->setPanelText(u"NoSuchPanel"_qs, u"nowhere"_qs);
        form.reset();
        sink->setPanelText(StatusSink::Description, u"after the window"_qs); // the window is gone: nowhere
    }

    void theMenusAndToolbarCarryTheirCaptions()
    {
        load();
        QStringList titles;
        for (QAction* menu : form->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, (QStringList{u"&File"_qs, u"Sign-U&p"_qs, u"&Keywords"_qs, u"&Show"_qs, u"&URL"_qs, u"&Run"_qs,
                                      u"&Report"_qs, u"&Help"_qs}));
        QCOMPARE(menuItem(u"mnuFileItems"_qs, 5)->text(), u"Engine &Setting..."_qs);
        QCOMPARE(menuItem(u"mnuKeywordsItem"_qs, 8)->text(), u"&Load Keyword "_qs);
        QCOMPARE(menuItem(u"mnuRunItems"_qs, 2)->menu(), control<QMenu>("mnuRunMenuBids"));
        QCOMPARE(menuItem(u"mnuRunMenuBidsItems"_qs, 3)->shortcut(), QKeySequence(u"Ctrl+A"_qs));
        QCOMPARE(menuItem(u"mnuHelpItems"_qs, 11)->text(), u"&About Vantric Quorlen"_qs);
        QVERIFY(menuItem(u"mnuViewItems"_qs, 1)->isCheckable());
        QCOMPARE(menuItem(u"mnuOpenPageItem"_qs, 2)->text(), u"Login to Engine"_qs);
        QVERIFY(!form->menuBar()->actions().contains(control<QMenu>("mnuOpenPage")->menuAction()));
        QCOMPARE(control<QMenu>("mnuKeywords"), control<QMenu>("mnuKeywords"));

        QStringList keys;
        for (QAction* button : control<QToolBar>("tlbToolbar")->actions()) {
            if (!button->isSeparator())
                keys << button->objectName();
        }
        QCOMPARE(keys, (QStringList{u"NewAccount"_qs, u"LoadKW"_qs, u"Property"_qs, u"Save"_qs, u"Show"_qs,
                                    u"AutoBid"_qs, u"MenuBid"_qs, u"Stop"_qs, u"Report"_qs, u"Stats"_qs, u"Help"_qs}));
        QAction* manual = toolbarButton(u"menubid"_qs);
        QCOMPARE(manual->text(), u"Manual Bid"_qs);
        QCOMPARE(manual->toolTip(), u"Update keyword bids manually"_qs);
        QCOMPARE(manual->menu()->actions().size(), 4);
        QCOMPARE(form->findChild<QAction*>(u"MenuBid_2"_qs)->property("Key").toString(), u"Lookup"_qs);
        QCOMPARE(toolbarButton(u"Help"_qs)->text(), u"Tutorial"_qs);

        // Only the commands whose windows are part of this build can be used.
        QVERIFY(menuItem(u"mnuFileItems"_qs, 11)->isEnabled());
        QVERIFY(menuItem(u"mnuHelpItems"_qs, 11)->isEnabled());
        QVERIFY(toolbarButton(u"Help"_qs)->isEnabled());
        QVERIFY(!menuItem(u"mnuFileItems"_qs, 1)->isEnabled());
        QVERIFY(!menuItem(u"mnuRunMenuBidsItems"_qs, 1)->isEnabled());
        QVERIFY(!toolbarButton(u"NewAccount"_qs)->isEnabled());
        QVERIFY(!form->findChild<QAction*>(u"Report_1"_qs)->isEnabled());
    }

    void theTutorialButtonShowsTheTutorial()
    {
        loadAndShow();
        toolbarButton(u"Help"_qs)->trigger();
        auto* area = control<QMdiArea>("MDIClient");
        QVERIFY(area->activeSubWindow());
        QVERIFY(qobject_cast<frmTutorial*>(area->activeSubWindow()->widget()));
        QVERIFY(area->activeSubWindow()->isMaximized());
        toolbarButton(u"Help"_qs)->trigger(); // the same window comes to the front again
        QCOMPARE(area->subWindowList().size(), 1);
    }

    void withoutAccountsTheTutorialShows()
    {
        TestEnvironment::writeFile(env->programPath(u"Account.wkv"_qs), QByteArray());
        loadAndShow();
        QTreeWidget* tree = control<QTreeWidget>("tvwAccount");
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QMdiSubWindow* front = control<QMdiArea>("MDIClient")->activeSubWindow();
        QVERIFY(front && qobject_cast<frmTutorial*>(front->widget()));
        QVERIFY(front->isMaximized());
        QVERIFY(schedulerTimer("tmrScheduler")->isActive());
    }

    void aMissingEngineDataFileIsToldAfterTheSplashHasGone()
    {
        SplashWatchingMessages messages;
        MessageService::setInstance(&messages);
        QFile::remove(env->windowsDir() + u"/rovore.dat"_qs);
        load();
        QCOMPARE(messages.boxes.size(), 1);
        QVERIFY(messages.boxes[0].prompt.startsWith(u"Engine data file is corrupted or missing"_qs));
        QCOMPARE(messages.splashShowing, QList<bool>{false});
        // The load goes on: the tree holds only its root, and the tutorial shows.
        QCOMPARE(control<QTreeWidget>("tvwAccount")->topLevelItem(0)->childCount(), 0);
        QVERIFY(form->findChild<frmTutorial*>());
        QVERIFY(!g_bMainFormLoading);
        MessageService::setInstance(&env->messages);
    }

    // --- Position ---

    void thePositionIsRestored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("boxStatus"); // "-": none stored
        QTest::addColumn<QRect>("expected");    // null: the designed, centred place
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing stored") << QString() << u"-"_qs << QRect() << false << QString();
        QTest::newRow("a place") << u"150,300,9000,6000"_qs << u"-"_qs << QRect(10, 20, 600, 400) << false << QString();
        QTest::newRow("after a maximised run: -60 becomes 0")
            << u"-60,-60,12000,9000"_qs << u"False"_qs << QRect(0, 0, 800, 600) << false << QString();
        QTest::newRow("three parts") << u"150,300,9000"_qs << u"True"_qs << QRect() << true << QString();
        QTest::newRow("five parts") << u"150,300,9000,6000,1"_qs << u"True"_qs << QRect() << true << QString();
        QTest::newRow("not numbers") << u"a,b,c,d"_qs << u"-"_qs << QRect() << false
                                     << u"SetWindowPos_Error: Type mismatch"_qs;
        QTest::newRow("no width") << u"150,300,0,6000"_qs << u"-"_qs << QRect() << false
                                  << u"SetWindowPos_Error: Invalid property value"_qs;
        // The restore stops at once; the box stays as the load left it: collapsed.
        QTest::newRow("a box state that is no truth value") << u"150,300,9000,6000"_qs << u"maybe"_qs << QRect() << true
                                                            << u"SetWindowPos_Error: Type mismatch: URLBoxStatus"_qs;
    }

    void thePositionIsRestored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, boxStatus);
        QFETCH(QRect, expected);
        QFETCH(bool, collapsed);
        QFETCH(QString, message);
        if (!stored.isEmpty())
            setPreference(u"MainFormPos"_qs, stored);
        if (boxStatus != u"-"_qs)
            setPreference(u"URLBoxStatus"_qs, boxStatus);
        form = std::make_unique<frmMain>();
        const QRect designed(form->pos(), form->size());
        QCOMPARE(designed.size(), QSize(760, 525));

        form->Form_Load();
        env->clock.turnAndAdvance(1000); // the load's pause
        QCOMPARE(QRect(form->pos(), form->size()), expected.isNull() ? designed : expected);
        QCOMPARE(leftPane()->boxCollapsed(), collapsed);
        const QIcon arrow = ImageList::icon(collapsed ? u"ImgUP"_qs : u"imgDown"_qs);
        QCOMPARE(control<QToolButton>("cmdArrow")->icon().cacheKey(), arrow.cacheKey());
        if (message.isEmpty()) {
            QVERIFY(env->messages.boxes.isEmpty());
        } else {
            QCOMPARE(env->messages.boxes.size(), 1);
            QVERIFY2(env->messages.boxes[0].prompt.startsWith(message), qPrintable(env->messages.boxes[0].prompt));
            QCOMPARE(env->messages.boxes[0].buttons, int(vbOKOnly));
        }
    }

    void aMaximisedWindowDoesNotMove()
    {
        load();
        form->setWindowState(Qt::WindowMaximized);
        const QPoint place = form->pos();
        setPreference(u"MainFormPos"_qs, u"150,300,9000,6000"_qs);
        setPreference(u"URLBoxStatus"_qs, u"True"_qs);
        form->SetWindowPos();
        QCOMPARE(form->pos(), place);
        QVERIFY(leftPane()->boxCollapsed()); // the box state still applies
    }

    // --- Layout ---

    void theCompetitorBoxCollapsesAndExpands()
    {
        setPreference(u"URLBoxStatus"_qs, u"True"_qs);
        loadAndShow();
        auto* left = control<QWidget>("picLeft");
        auto* label = control<QLabel>("lblURLs");
        auto* urls = control<ReportListView>("lvwURLs");
        auto* tree = control<QTreeWidget>("tvwAccount");
        const int a = left->height();

        // Collapsed: only the title bar, at the bottom of the pane.
        QCOMPARE(urls->height(), 0);
        QVERIFY(qAbs(label->y() - (a - label->height() - px(80))) <= 1);
        QVERIFY(qAbs(tree->height() - (label->y() - px(40))) <= 1);
        QCOMPARE(control<QToolButton>("cmdArrow")->y(), label->y());

        // Expanded: the box takes the lower third.
        QTest::mouseClick(control<QToolButton>("cmdArrow"), Qt::LeftButton);
        QVERIFY(!leftPane()->boxCollapsed());
        QCOMPARE(control<QToolButton>("cmdArrow")->icon().cacheKey(), ImageList::icon(u"imgDown"_qs).cacheKey());
        QVERIFY(qAbs(label->y() - a * 2 / 3) <= 1);
        QVERIFY(urls->y() > label->y());
        QVERIFY(qAbs(urls->height() - (a - urls->y() - px(180))) <= 1);
        QCOMPARE(urls->width(), tree->width());
        QVERIFY(qAbs(tree->width() - (left->width() - px(25))) <= 1);

        // A very narrow pane: the arrow sits at 0 and the label has no width.
        left->setFixedWidth(10);
        leftPane()->resizeControl();
        QCOMPARE(control<QToolButton>("cmdArrow")->x(), 0);
        QCOMPARE(label->width(), 0);
    }

    void theSplitterKeepsTheLeftPaneAtLeast500Twips()
    {
        loadAndShow();
        auto* left = control<QWidget>("picLeft");
        auto* handle = control<QWidget>("picSpliterVertical");
        QVERIFY(handle->width() >= px(50));
        const int before = left->width();
        QCOMPARE(handle->backgroundRole(), QPalette::Button);

        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(1, 10));
        QCOMPARE(handle->backgroundRole(), QPalette::Dark);
        QTest::mouseMove(handle, QPoint(41, 10));
        QVERIFY(qAbs(left->width() - (before + 40)) <= 1);
        QTest::mouseMove(handle, QPoint(-2000, 10));
        QCOMPARE(left->width(), px(500));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-2000, 10));
        QCOMPARE(handle->backgroundRole(), QPalette::Button);
        QTest::mouseMove(handle, QPoint(100, 10));
        QCOMPARE(left->width(), px(500)); // no drag without the button
    }

    // --- Close ---

    void closingAsksAboutRunningWork_data()
    {
        QTest::addColumn<QString>("running"); // "", "ppc", "google", "download", "interactive", "idle ppc"
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stopped"); // told to stop: "scheduled" (the run), "interactive" (the window) or none
        // How long the close waits for what it stopped, on the program's clock: 0 it closes at once,
        // 5000 the work did not end (the longest wait), -1 until the work has ended (at once, or in
        // less than that).
        QTest::addColumn<int>("waitMs");
        const QString exit = u"Are you sure you want to exit?"_qs;
        const QString autoBid =
            u"Auto bidding is currently running, do you want to cancel the AutoBid and close the program?"_qs;
        const QString download = u"The program is downloading the engine data file, do you want to cancel this "
                                 u"downloading and close the program?"_qs;
        QTest::newRow("No to leaving") << QString() << QList<int>{vbNo} << QStringList{exit} << false << QString() << 0;
        QTest::newRow("nothing running") << QString() << QList<int>{vbYes} << QStringList{exit} << true << QString()
                                         << 0;
        QTest::newRow("a scheduled run, kept")
            << u"ppc"_qs << QList<int>{vbYes, vbNo} << QStringList{exit, autoBid} << false << QString() << 0;
        QTest::newRow("a scheduled run, stopped")
            << u"ppc"_qs << QList<int>{vbYes, vbYes} << QStringList{exit, autoBid} << true << u"scheduled"_qs << 5000;
        QTest::newRow("a scheduled Google run, kept")
            << u"google"_qs << QList<int>{vbYes, vbNo} << QStringList{exit, autoBid} << false << QString() << 0;
        QTest::newRow("a scheduled Google run, stopped")
            << u"google"_qs << QList<int>{vbYes, vbYes} << QStringList{exit, autoBid} << true << u"scheduled"_qs
            << 5000;
        QTest::newRow("a download, kept")
            << u"download"_qs << QList<int>{vbYes, vbNo} << QStringList{exit, download} << false << QString() << 0;
        QTest::newRow("a download, stopped")
            << u"download"_qs << QList<int>{vbYes, vbYes} << QStringList{exit, download} << true << QString() << -1;
        QTest::newRow("a scheduled run that is idle")
            << u"idle ppc"_qs << QList<int>{vbYes} << QStringList{exit} << true << QString() << 0;
        QTest::newRow("only the interactive window works")
            << u"interactive"_qs << QList<int>{vbYes} << QStringList{exit} << true << u"interactive"_qs << 5000;
    }

    void closingAsksAboutRunningWork()
    {
        QFETCH(QString, running);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, questions);
        QFETCH(bool, closed);
        QFETCH(QString, stopped);
        QFETCH(int, waitMs);
        // The automatic download of the engine data file, waiting for a server that does not answer.
        std::unique_ptr<SimServer> server;
        if (running == u"download"_qs) {
            server = std::make_unique<SimServer>();
            EngineDataParty(TestEnvironment::sourceDir() + u"/tests/app/fixtures/rovore.dat"_qs).install(*server);
            QVERIFY(server->listen());
            server->setFault(EngineDataParty::path(), SimFault::hang());
            setPreference(QString::fromUtf16(EngineDataUpdate::serverSetting), server->baseUrl());
            setPreference(u"LastUpdate"_qs, u"1/1/2020"_qs);
        }
        // A scheduled run: the Espotting account or a Google one comes due at the first tick.
        if (running.contains(u"ppc"_qs))
            schedule(u"Espotting"_qs, u"Garden Shop"_qs, 1, env->clock.now().addDays(-1));
        else if (running == u"google"_qs)
            schedule(u"Google"_qs, u"Spring Sale"_qs, 1, env->clock.now().addDays(-1));
        makeFakeAccountWindows();
        loadAccounts(); // the first account shows in the interactive window
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(made.size(), 1);
        FakeAccountWindow* interactive = made[0];
        interactive->online = running == u"interactive"_qs;
        schedulerTick();
        QCOMPARE(made.size(), 1);
        FakeScheduledRun* scheduled = runs.value(0).data();
        QCOMPARE(bool(scheduled), running.contains(u"ppc"_qs) || running == u"google"_qs);
        if (scheduled)
            scheduled->online = !running.startsWith(u"idle"_qs);
        QString stoppedWindow;
        if (stopped == u"scheduled"_qs)
            stoppedWindow = scheduled->name;
        else if (stopped == u"interactive"_qs)
            stoppedWindow = interactive->name;
        // The windows and the run go with the program: their names are kept for the checks after the
        // close.
        const QString interactiveName = interactive->name;
        const QString scheduledName = scheduled ? scheduled->name : QString();

        QPointer<frmUpdateEngines> download = form->engineDataDownload();
        QCOMPARE(bool(download), bool(server));
        if (download) {
            QTRY_COMPARE(server->requestsInFlight(), 1);
            download->httpPool()->tmrCancel()->setInterval(20);
        }
        const QPointer<frmHTTP> pool = download ? download->httpPool() : nullptr;

        for (int answer : answers)
            env->messages.answers.enqueue(answer);
        // An event waiting in the loop (the end of a request, a run's next step) runs after the close
        // request, never inside it.
        // (The event may run only after this row, when the window stays: it holds its flags itself.)
        struct Inside
        {
            bool inClose = true;
            bool ranInside = false;
        };
        const auto inside = std::make_shared<Inside>();
        QMetaObject::invokeMethod(
            form.get(), [inside] { inside->ranInside = inside->inClose; }, Qt::QueuedConnection);
        const bool closedAtOnce = closeForm();
        inside->inClose = false;
        if (waitMs >= 0)
            QCOMPARE(closedAtOnce, closed && waitMs == 0);
        // (The download's request pool lets the events through once as it aborts its transfer.)
        if (running != u"download"_qs)
            QVERIFY(!inside->ranInside);

        QStringList asked;
        for (const auto& box : std::as_const(env->messages.boxes))
            asked << box.prompt;
        QCOMPARE(asked, questions);
        QCOMPARE(env->messages.boxes[0].title, u"Exit Quorlen"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbQuestion + vbYesNo));
        if (questions.size() > 1)
            QCOMPARE(env->messages.boxes[1].buttons, int(vbInformation + vbYesNo));
        QVERIFY(env->messages.answers.isEmpty());

        const QStringList disconnects = log.filter(u".Disconnect"_qs);
        QCOMPARE(disconnects, stoppedWindow.isEmpty() ? QStringList() : QStringList{stoppedWindow + u".Disconnect"_qs});
        if (closed && !closedAtOnce) {
            // The close waits for what it stopped; a further request meanwhile asks nothing.
            QVERIFY(form->isVisible());
            QVERIFY(log.filter(u"unload"_qs).isEmpty());
            QVERIFY(!closeForm());
            QCOMPARE(env->messages.boxes.size(), questions.size());
            const qint64 waited = waitForTheClose();
            if (waitMs > 0)
                QCOMPARE(waited, qint64(waitMs));
            else
                QVERIFY2(waited < 5000, qPrintable(QString::number(waited)));
        }
        QCOMPARE(form->isVisible(), !closed);
        if (download && !closed) {
            QVERIFY(download->Online());
            QVERIFY(!download->httpPool()->tmrCancel()->isActive()); // not told to stop
        }
        if (server && closed) {
            QVERIFY(!download); // unloaded
            QTRY_COMPARE(server->requestsInFlight(), 0);
            QTRY_VERIFY(!pool); // its request pool goes once the cancel is through
        }
        if (!closed) {
            QVERIFY(log.filter(u"unload"_qs).isEmpty());
            return;
        }
        // The scheduled run is unloaded first, then every account window once; the interactive one
        // saves its keywords as it goes.
        const QStringList unloaded = log.filter(u".unload"_qs);
        QStringList expected;
        if (!scheduledName.isEmpty())
            expected << scheduledName + u".unload"_qs;
        expected << interactiveName + u".unload"_qs;
        QCOMPARE(unloaded, expected);
    }

    // The close waits for the scheduled run it stopped until the scheduler has finished that run (its
    // end logged and stamped), not the whole five seconds; no further account starts.
    void noAccountStartsAfterTheUserStoppedTheBatchToLeave()
    {
        schedule(u"Google"_qs, u"Spring Sale"_qs, 1, env->clock.now().addDays(-1));
        schedule(u"Espotting"_qs, u"Garden Shop"_qs, 1, env->clock.now().addDays(-1));
        makeFakeAccountWindows();
        loadAccounts();
        schedulerTick();
        QCOMPARE(made.size(), 1); // the interactive window
        QCOMPARE(runs.size(), 1); // and the first scheduled run
        FakeScheduledRun* first = runs[0];
        first->online = true;
        first->completeOnDisconnect = true; // its end comes while the program waits to close
        env->messages.answers.enqueue(vbYes);
        env->messages.answers.enqueue(vbYes);
        QVERIFY(!closeForm());
        const QDateTime stopped = env->clock.now();
        QVERIFY(waitForTheClose() < 5000);
        QVERIFY(!form->isVisible());

        QCOMPARE(runs.size(), 1); // the second account never started
        QVERIFY(!scheduler()->isRunning());
        const QStringList lines = schedulerLog();
        QCOMPARE(lines.mid(lines.size() - 3), (QStringList{u"Auto Bids End for Account: Spring Sale"_qs,
                                                           u"Scheduler: 2/2"_qs, u"Scheduler completed."_qs}));
        QVERIFY(storedLastLookup(u"Google"_qs, u"Spring Sale"_qs) > stopped);
        QCOMPARE(env->messages.boxes.size(), 2); // the user's questions were asked, not answered for them
    }

    // --- Files it could not read ---

    // An account tree file the window could not read is not written at the close: the user is told
    // once, naming the file, the tree shows the engines without accounts, and the log says why the
    // file stayed (one line for the load, not one per engine).
    void anAccountTreeItCouldNotReadStaysAtTheClose_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::newRow("read refused") << false;
        QTest::newRow("a folder in its place") << true;
    }

    void anAccountTreeItCouldNotReadStaysAtTheClose()
    {
        QFETCH(bool, folder);
        const QString path = AccountTreeFile::path();
        const QByteArray before = TestEnvironment::readFile(path);
        if (folder) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else {
            ReadFailure::inject(path);
        }
        loadAndShow();
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"The file "_qs + path + u" could not be read ("_qs +
                     (folder ? u"it is not a file"_qs : u"Permission denied"_qs) +
                     u"). The program leaves it as it is and saves nothing over it until it can be read."_qs);
        QCOMPARE(env->messages.boxes[0].title, u"Vantric Quorlen"_qs);
        QVERIFY(engineNode(u"Google"_qs));
        QCOMPARE(engineNode(u"Google"_qs)->childCount(), 0);

        env->messages.answers.enqueue(vbYes);
        QVERIFY(closeForm());
        QCOMPARE(env->messages.boxes.size(), 2); // and the exit question: no box of a failed save
        QVERIFY(TestEnvironment::leftAsItWas(path, folder, before));
        const QString log = QString::fromUtf8(env->errorLog());
        QCOMPARE(log.count(u"clsMain_loadProject_Error: cannot read "_qs + path), 1);
        QVERIFY(!log.contains(u"modCommon_ReadINI error"_qs));
        QVERIFY2(log.contains(u"SaveAccount_Error: "_qs + path +
                              u" is not saved: it could not be read when it was loaded"_qs),
                 qPrintable(log));
    }

    // An account tree file that holds text but no section is kept as Account.wkv.bad before the
    // close writes the tree anew.
    void anAccountTreeItCouldNotUnderstandIsKeptAsBad()
    {
        const QString path = AccountTreeFile::path();
        const QByteArray garbage("\x7f\x45\x4c\x46 garbage\r\nno=section\r\n");
        TestEnvironment::writeFile(path, garbage);
        loadAndShow();
        QVERIFY(env->messages.boxes.isEmpty());
        env->messages.answers.enqueue(vbYes);
        QVERIFY(closeForm());
        QCOMPARE(TestEnvironment::readFile(path + u".bad"_qs), garbage);
        QVERIFY(TestEnvironment::readFile(path).contains("[Google]\r\n"));
        QVERIFY(QString::fromUtf8(env->errorLog())
                    .contains(u"SaveAccount_Error: "_qs + path +
                              u" holds nothing the program can read; it is kept as "_qs + path +
                              u".bad before it is replaced"_qs));
    }

    // A registry file the program could not read is neither read nor written: the user is told once
    // at the load, and the close's layout values do not replace what the file holds.
    void aRegistryItCouldNotReadStaysAtTheClose()
    {
        setPreference(u"ReporterName"_qs, u"Ann"_qs);
        const QString path = env->registryFile();
        const QByteArray before = TestEnvironment::readFile(path);
        QVERIFY(!before.isEmpty());
        RegistryStore::reset();
        ReadFailure::inject(path);
        loadAndShow();
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"The file "_qs + path +
                     u" could not be read (Permission denied). The program leaves it as it is and saves nothing over "
                     u"it until it can be read."_qs);
        env->messages.answers.enqueue(vbYes);
        QVERIFY(closeForm());
        QCOMPARE(env->messages.boxes.size(), 2);
        QCOMPARE(TestEnvironment::readFile(path), before);
        QCOMPARE(QString::fromUtf8(env->errorLog()).count(u"cannot read "_qs + path), 1);
    }

    // --- Scheduler ---

    // The program's scheduled run of an account makes no widget, from its start to its end.
    void aScheduledRunMakesNoWidget_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("account");
        QTest::newRow("Google") << u"Google"_qs << u"Brand Terms"_qs;
        QTest::newRow("pay-per-click") << u"Espotting"_qs << u"Garden Shop"_qs;
    }

    void aScheduledRunMakesNoWidget()
    {
        QFETCH(QString, engine);
        QFETCH(QString, account);
        schedule(engine, account, 1, env->clock.now().addSecs(-2 * 3600));
        loadAccounts();
        const QWidgetList widgets = QApplication::allWidgets();
        const QSet<QWidget*> before(widgets.cbegin(), widgets.cend());
        schedulerTick();
        ScheduledRun* run = accountWindows()->scheduledRun();
        QVERIFY(run);
        QCOMPARE(run->Account()->name(), account);
        QVERIFY(run->startPending());
        QSignalSpy completed(run, &ScheduledRun::Completed);
        env->clock.advance(1000); // the run's start
        QVERIFY(!run->startPending());
        QTRY_VERIFY_WITH_TIMEOUT((env->clock.advance(1000), completed.size() == 1), 30000);
        const QList<QWidget*> after = QApplication::allWidgets();
        QCOMPARE(QSet<QWidget*>(after.cbegin(), after.cend()), before);
        finishingStep();
    }

    // The progress a scheduled run showed goes with its end.
    void theEndOfAScheduledRunHidesTheProgressBar()
    {
        schedule(u"Google"_qs, u"Brand Terms"_qs, 1, env->clock.now().addSecs(-2 * 3600));
        loadAccounts();
        makeFakeAccountWindows();
        schedulerTick();
        QCOMPARE(runs.size(), 1);
        form->setProgress(3, 6);
        auto* bar = control<QProgressBar>("pbrSearch");
        QVERIFY(bar->isVisibleTo(form.get()));
        emit runs[0]->Completed();
        QVERIFY(!bar->isVisibleTo(form.get()));
        QVERIFY(!panel("Progress")->isVisibleTo(form.get()));
        finishingStep();
    }

    void dueAccountsRunOneAfterTheOther()
    {
        const QDateTime start = env->clock.now();
        schedule(u"Google"_qs, u"Brand Terms"_qs, 1, start.addSecs(-2 * 3600));
        schedule(u"Google"_qs, u"Spring Sale"_qs, 1, start.addSecs(-2 * 3600));
        loadAccounts(); // no interactive account window: only the scheduled ones are made
        makeFakeAccountWindows();

        schedulerTick();
        const QDateTime queued = env->clock.now();
        QVERIFY(made.isEmpty());
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0]->calls, QStringList{u"start"_qs});
        QCOMPARE(runs[0]->engine, form->engineObject());
        QCOMPARE(runs[0]->account->name(), u"Brand Terms"_qs);
        QVERIFY(runs[0]->startPending());
        QCOMPARE(panel("AutoRun")->text(), u"AutoBid is running..."_qs);
        // Both are stamped when they are queued.
        QCOMPARE(storedLastLookup(u"Google"_qs, u"Spring Sale"_qs), queued);

        schedulerTick(); // a tick during the batch only refreshes the panel
        QCOMPARE(runs.size(), 1);

        env->clock.advance(30 * 60 * 1000);
        const QDateTime firstEnd = env->clock.now().addSecs(1); // the finishing step, a second later
        emit runs[0]->Completed();
        QVERIFY(schedulerTimer("tmrNext")->isActive());
        QCOMPARE(runs.size(), 1); // the next account waits for the finishing step
        finishingStep();
        QVERIFY(!schedulerTimer("tmrNext")->isActive());
        QVERIFY(!runs[0]);
        QVERIFY(log.contains(u"google1.unload"_qs));
        QCOMPARE(storedLastLookup(u"Google"_qs, u"Brand Terms"_qs), firstEnd);
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[1]->account->name(), u"Spring Sale"_qs);

        emit runs[1]->Completed();
        finishingStep();
        QVERIFY(!runs[1]);
        QCOMPARE(panel("AutoRun")->text(), u"Next AutoBid: 10:33 AM"_qs); // Brand Terms, ended 9:32
        QVERIFY(panel("AutoRun")->width() >= qMax(px(2100), panel("AutoRun")->sizeHint().width())); // shown whole

        const QString on = u" on "_qs;
        QCOMPARE(schedulerLog(),
                 (QStringList{
                     u"Scheduler: 1/2"_qs,
                     u"frmMain_AutoBid start ..."_qs,
                     u"Scheduler_AutoBid start for account: Brand Terms"_qs + on + DateText::generalDate(queued),
                     u"Auto Bids End for Account: Brand Terms"_qs,
                     u"Scheduler: 2/2"_qs,
                     u"frmMain_AutoBid start ..."_qs,
                     u"Scheduler_AutoBid start for account: Spring Sale"_qs + on + DateText::generalDate(firstEnd),
                     u"Auto Bids End for Account: Spring Sale"_qs,
                     u"Scheduler: 3/2"_qs,
                     u"Scheduler completed."_qs,
                 }));
    }

    void anAccountComesDueAfterItsInterval_data()
    {
        QTest::addColumn<float>("hours");
        QTest::addColumn<int>("minutesAgo");
        QTest::addColumn<bool>("due");
        QTest::newRow("1 hour, 59 minutes ago") << 1.0f << 59 << false;
        QTest::newRow("1 hour, 61 minutes ago") << 1.0f << 61 << true;
        QTest::newRow("24 hours, a minute short") << 24.0f << 24 * 60 - 1 << false;
        QTest::newRow("24 hours, 24 hours ago") << 24.0f << 24 * 60 << true;
        QTest::newRow("24 hours, days ago") << 24.0f << 10 * 24 * 60 << true;
        QTest::newRow("48 hours, a day ago") << 48.0f << 24 * 60 + 1 << false;
        QTest::newRow("48 hours, a minute short") << 48.0f << 48 * 60 - 1 << false;
        QTest::newRow("48 hours, 48 hours ago") << 48.0f << 48 * 60 << true;
        QTest::newRow("48 hours, days ago") << 48.0f << 10 * 24 * 60 << true;
        QTest::newRow("in the future") << 1.0f << -30 << false;
        QTest::newRow("no interval") << 0.0f << 10 * 24 * 60 << false;
    }

    void anAccountComesDueAfterItsInterval()
    {
        QFETCH(float, hours);
        QFETCH(int, minutesAgo);
        QFETCH(bool, due);
        loadAccounts();
        // The run cannot be made: the scheduler goes on to its end.
        AccountWindowHost::setRunMaker(
            [](std::shared_ptr<clsAccount>, std::shared_ptr<clsEngine>, ShellWindow&) { return nullptr; });
        const QDateTime tick = env->clock.now().addMSecs(env->clock.remainingMs(schedulerTimer("tmrScheduler")));
        const QDateTime last = tick.addSecs(-qint64(minutesAgo) * 60);
        schedule(u"Espotting"_qs, u"Garden Shop"_qs, hours, last);

        schedulerTick();
        QCOMPARE(storedLastLookup(u"Espotting"_qs, u"Garden Shop"_qs), due ? env->clock.now() : last);
        if (!due) {
            QVERIFY(schedulerLog().isEmpty());
            return;
        }
        const QStringList lines = schedulerLog();
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], u"Scheduler: 1/1"_qs);
        QCOMPARE(lines[2], u"frmMain_AutoBid error:  the scheduled run of Garden Shop could not be made"_qs);
        QCOMPARE(lines.mid(3), (QStringList{u"Scheduler: 2/1"_qs, u"Scheduler completed."_qs}));
        QVERIFY(!scheduler()->isRunning());
    }

    void theAutoRunPanelTellsTheNextRun_data()
    {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("text");
        QTest::newRow("before the interval") << QTime(14, 10) << true << u"Next AutoBid: 03:31 PM"_qs;
        QTest::newRow("late by less than the interval") << QTime(15, 40) << true << u"AutoBid is in queue"_qs;
        QTest::newRow("late by more than the interval") << QTime(17, 40) << true << u"Next AutoBid: 03:31 PM"_qs;
        QTest::newRow("off") << QTime(14, 10) << false << u"AutoBid is off"_qs;
    }

    void theAutoRunPanelTellsTheNextRun()
    {
        QFETCH(QTime, now);
        QFETCH(bool, enabled);
        QFETCH(QString, text);
        const QDate day = env->clock.now().date();
        schedule(u"Google"_qs, u"Spring Sale"_qs, 2, QDateTime(day, QTime(13, 30)), u"pw"_qs, enabled);
        loadAccounts();
        env->clock.setNow(QDateTime(day, now));
        tree()->setCurrentItem(clsMain::findAccountNode(tree(), u"Google"_qs, u"Spring Sale"_qs));
        form->ShowAutoRunState();
        QCOMPARE(panel("AutoRun")->text(), text);

        tree()->setCurrentItem(TreeNodes::find(tree(), clsMain::engineKey(u"Google"_qs)));
        form->ShowAutoRunState();
        QCOMPARE(panel("AutoRun")->text(), u"AutoBid is off"_qs);
    }

    // The "AutoRun" panel is written again at the end of every batch, as ShowAutoRunState gives it
    // for the account shown, from the scheduler's clock: a run of the shown account counts its next
    // run from the run's end, so after a 24-hour interval's run the panel names tomorrow's time,
    // with tomorrow's date (as a demo account that never ran shows it at 4 PM).
    void theAutoRunPanelIsWrittenAfterEveryBatch_data()
    {
        QTest::addColumn<float>("hours");
        QTest::addColumn<QString>("before"); // the account never ran: due at once
        QTest::addColumn<QString>("text");
        QTest::newRow("24 hours") << 24.0f << u"Next AutoBid: 03:51 PM"_qs << u"Next AutoBid: 3/3/2026 03:53 PM"_qs;
        // Overdue beyond its interval (counted from a day ago), the panel shows a time gone by, on
        // the day before.
        QTest::newRow("1 hour") << 1.0f << u"Next AutoBid: 3/1/2026 04:51 PM"_qs << u"Next AutoBid: 04:53 PM"_qs;
    }

    void theAutoRunPanelIsWrittenAfterEveryBatch()
    {
        QFETCH(float, hours);
        QFETCH(QString, before);
        QFETCH(QString, text);
        const QDate day = env->clock.now().date();
        env->clock.setNow(QDateTime(day, QTime(15, 50, 30)));
        schedule(u"Google"_qs, u"Brand Terms"_qs, hours, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
        makeFakeAccountWindows();
        loadAccounts(); // Brand Terms is shown
        tree()->setCurrentItem(accountNode(u"Google"_qs, u"Brand Terms"_qs));
        form->ShowAutoRunState();
        QCOMPARE(panel("AutoRun")->text(), before);

        env->clock.setNow(QDateTime(day, QTime(15, 51, 30)));
        schedulerTick();
        QCOMPARE(panel("AutoRun")->text(), u"AutoBid is running..."_qs);
        env->clock.setNow(QDateTime(day, QTime(15, 52, 10)));
        emit runs.last()->Completed();
        finishingStep();
        QVERIFY(!scheduler()->isRunning());
        QCOMPARE(panel("AutoRun")->text(), text);

        env->clock.setNow(QDateTime(day, QTime(16, 5)));
        schedulerTick(); // nothing due: the panel stays as the batch's end wrote it
        QCOMPARE(panel("AutoRun")->text(), text);
        form->ShowAutoRunState();
        QCOMPARE(panel("AutoRun")->text(), text);
    }

    void aRunOfTheShownAccountHandsOverToItsWindow()
    {
        schedule(u"Google"_qs, u"Brand Terms"_qs, 1, env->clock.now().addDays(-1));
        makeFakeAccountWindows();
        loadAccounts(); // Brand Terms is shown in the interactive Google window
        QCOMPARE(made.size(), 1);
        FakeAccountWindow* shown = made[0];
        shown->calls.clear();

        const std::shared_ptr<clsAccount> own = shown->account;
        schedulerTick();
        QCOMPARE(made.size(), 1);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(shown->calls, QStringList{u"SaveKeywords"_qs}); // the run reads what the user last saw
        QVERIFY(form->runHoldsAccount(u"Google"_qs, u"Brand Terms"_qs));
        QVERIFY(!form->runHoldsAccount(u"Google"_qs, u"Spring Sale"_qs));
        const std::shared_ptr<clsAccount> scheduled = runs[0]->account;
        QVERIFY(scheduled != own);
        // The run writes its balance into the settings file.
        scheduled->setBalance(u"Balance: 12.00"_qs);
        QVERIFY(scheduled->SaveBalance());
        emit runs[0]->Completed();
        finishingStep();
        QVERIFY(!form->runHoldsAccount(u"Google"_qs, u"Brand Terms"_qs));
        // The window keeps its own account object, read again from the file the run wrote, and
        // reads the keyword files again.
        QCOMPARE(shown->calls, (QStringList{u"SaveKeywords"_qs, u"RefreshForm"_qs}));
        QCOMPARE(shown->account, own);
        QCOMPARE(own->Balance(), u"Balance: 12.00"_qs);
    }

    // A window at work on the account when it falls due: the run and the window's job would write
    // the same files at once, so the account is passed over this time.
    void aRunOfAnAccountWhoseWindowWorksIsPassedOver()
    {
        schedule(u"Google"_qs, u"Brand Terms"_qs, 1, env->clock.now().addDays(-1));
        makeFakeAccountWindows();
        loadAccounts();
        QCOMPARE(made.size(), 1);
        made[0]->online = true;
        made[0]->calls.clear();

        schedulerTick();
        QCOMPARE(made.size(), 1);
        QVERIFY(runs.isEmpty());
        QVERIFY(made[0]->calls.isEmpty());
        QVERIFY(!scheduler()->isRunning());
        QVERIFY(env->errorLog().contains("Scheduler: the account Brand Terms is at work in its window; it is passed "
                                         "over this time"));
    }

    void anAccountWithoutPasswordIsSkipped()
    {
        const QDateTime start = env->clock.now();
        schedule(u"Google"_qs, u"Brand Terms"_qs, 1, start.addDays(-1), QString());
        schedule(u"Google"_qs, u"Spring Sale"_qs, 1, start.addDays(-1));
        loadAccounts(); // no interactive account window: only the scheduled ones are made
        makeFakeAccountWindows();

        schedulerTick();
        const QDateTime queued = env->clock.now();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs[0]->account->name(), u"Spring Sale"_qs);
        QCOMPARE(storedLastLookup(u"Google"_qs, u"Brand Terms"_qs), queued);
        // The user hears which account was skipped and why, in the log and the status bar.
        const QString skipped = u"The account Brand Terms of Google is skipped: it has no password."_qs;
        QCOMPARE(panel("Description")->text(), skipped);
        QCOMPARE(
            schedulerLog(),
            (QStringList{u"Scheduler: 1/2"_qs, u"frmMain_AutoBid start ..."_qs, u"Scheduler: "_qs + skipped,
                         u"Scheduler: 2/2"_qs, u"frmMain_AutoBid start ..."_qs,
                         u"Scheduler_AutoBid start for account: Spring Sale on "_qs + DateText::generalDate(queued)}));
    }

    void aRunWithoutEndIsGivenUp()
    {
        schedule(u"Google"_qs, u"Brand Terms"_qs, 1, env->clock.now().addDays(-1));
        loadAccounts(); // no interactive account window: only the scheduled ones are made
        makeFakeAccountWindows();
        schedulerTick();
        QCOMPARE(runs.size(), 1);

        env->clock.advance(Scheduler::scheduledRunLimitMs - 60 * 1000); // a tick a minute before the limit
        QVERIFY(runs[0]);
        QVERIFY(scheduler()->isRunning());

        env->clock.advance(60 * 1000); // the tick at the limit
        const QDateTime end = env->clock.now();
        QVERIFY(!runs[0]);
        QVERIFY(log.contains(u"google1.Disconnect"_qs));
        QVERIFY(log.contains(u"google1.unload"_qs));
        QVERIFY(!scheduler()->isRunning());
        QCOMPARE(storedLastLookup(u"Google"_qs, u"Brand Terms"_qs), end);
        const QStringList lines = schedulerLog();
        QVERIFY(lines.contains(u"Scheduler: the run for account Brand Terms gave no end within 6 hours; it is "
                               u"stopped and the next account runs"_qs));
        QCOMPARE(lines.mid(lines.size() - 3), (QStringList{u"Auto Bids End for Account: Brand Terms"_qs,
                                                           u"Scheduler: 2/1"_qs, u"Scheduler completed."_qs}));
    }

    void theUnloadSavesThePositionAndTheTree()
    {
        loadAndShow();
        form->move(20, 30);
        form->resize(700, 500);
        QTest::mouseClick(control<QToolButton>("cmdArrow"), Qt::LeftButton); // collapse
        QFile::remove(env->programPath(u"Account.wkv"_qs));
        env->messages.answers.enqueue(vbYes);
        QVERIFY(closeForm());

        QCOMPARE(preference(u"MainFormPos"_qs), u"300,450,10500,7500"_qs);
        QCOMPARE(preference(u"URLBoxStatus"_qs), u"True"_qs);
        QCOMPARE(AccountTreeFile::accounts(u"Google"_qs), (QStringList{u"Brand Terms"_qs, u"Spring Sale"_qs}));
        QCOMPARE(AccountTreeFile::accounts(u"Espotting"_qs), QStringList{u"Garden Shop"_qs});
        QVERIFY(tray);
        QVERIFY(tray->calls.contains(u"Delete"_qs));
        QVERIFY(!tray->shown);

        // The next start opens where this one ended.
        form = std::make_unique<frmMain>();
        form->Form_Load();
        env->clock.turnAndAdvance(1000); // the load's pause
        QCOMPARE(QRect(form->pos(), form->size()), QRect(20, 30, 700, 500));
        QVERIFY(leftPane()->boxCollapsed());
    }

    void aMinimisedWindowLeavesTheStoredPositionAlone()
    {
        setPreference(u"MainFormPos"_qs, u"150,300,9000,6000"_qs);
        loadAndShow();
        form->move(40, 40);
        form->showMinimized();
        env->messages.answers.enqueue(vbYes);
        QVERIFY(closeForm());
        QCOMPARE(preference(u"MainFormPos"_qs), u"150,300,9000,6000"_qs);
    }

    // Saves in the background still under way when the program closes end within the close (the
    // second held behind the first), and their ends hear how they fared then, not never.
    void theCloseEndsTheSavesInTheBackground()
    {
        loadAndShow();
        const QString path = env->programPath(u"Campaigns.dat"_qs);
        QStringList ends;
        const auto done = [&ends](const QString& name) {
            return [&ends, name](bool ok, const QString&) { ends << name + (ok ? u": ok"_qs : u": failed"_qs); };
        };
        QVERIFY(AtomicFile::writeInBackground(path, "[Campaigns]\r\n", done(u"first"_qs)));
        QVERIFY(AtomicFile::writeInBackground(path, "[Campaigns]\r\nCount=1\r\n", done(u"second"_qs)));
        env->messages.answers.enqueue(vbYes);
        QVERIFY(closeForm());
        QCOMPARE(ends, (QStringList{u"first: ok"_qs, u"second: ok"_qs}));
        QCOMPARE(TestEnvironment::readFile(path), QByteArray("[Campaigns]\r\nCount=1\r\n"));
    }

    // --- Tray ---

    void aMinimisedWindowHidesOnlyWithATrayIcon_data()
    {
        QTest::addColumn<bool>("available");
        QTest::newRow("a tray") << true;
        QTest::newRow("no tray") << false;
    }

    void aMinimisedWindowHidesOnlyWithATrayIcon()
    {
        QFETCH(bool, available);
        trayAvailable = available;
        loadAndShow();
        auto* timer = control<ClockTimer>("tmrTrayIcon");
        fire("tmrTrayIcon");
        QVERIFY(form->isVisible()); // on the screen: nothing happens
        QCOMPARE(timer->interval(), 200);

        form->showMinimized();
        QTRY_VERIFY(form->isMinimized());
        fire("tmrTrayIcon");
        QCOMPARE(form->isHidden(), available);
        QCOMPARE(timer->isActive(), !available);
        if (!available)
            return;

        // Open from the tray brings it back, normal and in front; the timer watches again.
        form->trayIcon()->mnuPopupItem_Click(1);
        QVERIFY(form->isVisible());
        QVERIFY(!form->isMinimized());
        QVERIFY(timer->isActive());
    }

    // The tray timer's tick is an event of the loop: an event waiting there (a run's next step) runs
    // after it, never inside it.
    void theTrayTickRunsNoWaitingEvent()
    {
        loadAndShow();
        bool inTick = true;
        bool ranInside = false;
        bool ran = false;
        QMetaObject::invokeMethod(
            form.get(),
            [&] {
                ran = true;
                ranInside = inTick;
            },
            Qt::QueuedConnection);
        fire("tmrTrayIcon");
        inTick = false;
        QVERIFY(!ranInside);
        QTRY_VERIFY(ran);
    }

    void exitFromTheTrayAsksTheExitQuestion()
    {
        loadAndShow();
        env->messages.answers.enqueue(vbNo);
        form->trayIcon()->mnuPopupItem_Click(4);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, u"Are you sure you want to exit?"_qs);
        QVERIFY(form->isVisible());
        QVERIFY(tray && tray->shown); // the icon stays

        env->messages.answers.enqueue(vbYes);
        form->trayIcon()->mnuPopupItem_Click(4);
        QVERIFY(!form->isVisible());
        QCOMPARE(env->messages.boxes.size(), 2); // asked once; the tray's own close request adds nothing
    }
};

QUORLEN_TEST_MAIN(tst_frmMain)
#include "tst_frmMain.moc"
