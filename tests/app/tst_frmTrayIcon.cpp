/*
 * Drives the tray window with a fake icon in place of the system's. init hands frmTrayIcon a
 * maker; loadTray then shows a plain widget as the main window and loads the tray window, which
 * gets its icon from that maker. The tests emit the icon's signal or trigger menu items, then look
 * at the calls the fake recorded and at the state of the main window. The title and trayAvailable
 * must be set before loadTray, since loading uses them.
 */
#include "FakeTrayIcon.h"
#include "Globals.h"
#include "ScreenPointer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "frmAbout.h"
#include "frmTrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

class tst_frmTrayIcon : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<QWidget> mainWindow;
    std::unique_ptr<frmTrayIcon> trayWindow;
    // A watching pointer, not an owner: it turns null when the icon is deleted, which lets a test
    // see the release.
    QPointer<FakeTrayIcon> icon;
    bool trayAvailable = true;

    void loadTray()
    {
        mainWindow = std::make_unique<QWidget>();
        // The unique_ptr owns this widget, so closing may only hide it. Deletion on close would
        // leave the pointer dangling, and the tests read isVisible after a close.
        mainWindow->setAttribute(Qt::WA_DeleteOnClose, false);
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow.get()));
        trayWindow = std::make_unique<frmTrayIcon>(mainWindow.get());
        trayWindow->Form_Load();
        // Only the maker sets this pointer, so a value here shows that the tray window asked for
        // its icon.
        QVERIFY(icon);
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        Globals::setApplicationTitle(u"Quorlen Pelmar"_qs);
        trayAvailable = true;
        // The maker captures the test object and reads trayAvailable when it is called, so a test
        // can still change the flag after init.
        frmTrayIcon::setTrayIconMaker([this] {
            auto* made = new FakeTrayIcon(trayAvailable);
            icon = made;
            return made;
        });
    }

    void cleanup()
    {
        // The tray window was built with a pointer to the main window, so it is destroyed first.
        // The maker is taken back because it is kept outside this object and refers to it.
        trayWindow.reset();
        mainWindow.reset();
        frmTrayIcon::setTrayIconMaker({});
        Globals::setApplicationTitle(QString());
        env.reset();
    }

    void theIconCarriesTheTitleAsItsTip()
    {
        loadTray();
        QCOMPARE(icon->calls, QStringList{u"Add"_qs});
        QCOMPARE(icon->ToolTipText(), u"Quorlen Pelmar"_qs);
        QCOMPARE(icon->shownTipText, u"Quorlen Pelmar"_qs);
        QVERIFY(!icon->Icon().isNull());
        QVERIFY(trayWindow->iconShown());

        QStringList captions;
        // Separators are listed as "-", so the comparison fixes their place as well as the order
        // of the items.
        for (QAction* item : trayWindow->mnuPopup->actions())
            captions << (item->isSeparator() ? u"-"_qs : item->text());
        QCOMPARE(captions, (QStringList{u"O&pen"_qs, u"&About Vantric Tessarn"_qs, u"-"_qs, u"&Exit"_qs}));
        // Items are looked up by number, and the numbers used here fit the places in the menu
        // counted from 1 with the separator included: 2 is About, 4 is Exit.
        QCOMPARE(trayWindow->mnuPopupItem.value(4)->objectName(), u"mnuPopupItem_4"_qs);
    }

    void withoutATrayThereIsNoIcon()
    {
        trayAvailable = false;
        loadTray();
        QVERIFY(!trayWindow->iconShown());
    }

    void longTipsAreCut_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shown");
        // A tip holds at most 63 characters. The row of 63 passes whole, and 64 is the shortest
        // title that loses a character.
        QTest::newRow("63 characters") << 63 << 63;
        QTest::newRow("64 characters") << 64 << 63;
        QTest::newRow("200 characters") << 200 << 63;
        QTest::newRow("empty") << 0 << 0;
    }

    void longTipsAreCut()
    {
        QFETCH(int, length);
        QFETCH(int, shown);
        QString title;
        for (int i = 0; i < length; ++i)
            title += QChar(u'a' + i % 26);
        // Replaces the title from init before the icon is made. The letters run from a to z and
        // start again, so neighbours differ and a cut that dropped the wrong end of a long title
        // would show.
        Globals::setApplicationTitle(title);
        loadTray();
        QCOMPARE(icon->shownTipText, title.left(shown));
        QCOMPARE(TrayIcon::shownTip(title).size(), shown);
    }

    void mouseActions_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("pops");
        // Just two codes act: 3 opens the main window and 5 brings up the menu. The other rows
        // make sure that presses, moves and single left clicks do neither.
        QTest::newRow("move") << 0 << false << false;
        QTest::newRow("left down") << 1 << false << false;
        QTest::newRow("left up") << 2 << false << false;
        QTest::newRow("left double-click") << 3 << true << false;
        QTest::newRow("right down") << 4 << false << false;
        QTest::newRow("right up") << 5 << false << true;
        QTest::newRow("right double-click") << 6 << false << false;
        QTest::newRow("middle up") << 8 << false << false;
    }

    void mouseActions()
    {
        QFETCH(int, code);
        QFETCH(bool, opens);
        QFETCH(bool, pops);
        loadTray();
        // The window is minimized and then hidden, so opening it has to undo both: a mere show
        // would leave it minimized and fail the check below.
        mainWindow->showMinimized();
        mainWindow->hide();
        ScreenPointer::setHourglass();
        emit icon->OnIcon(code);
        QVERIFY(!ScreenPointer::isHourglass()); // every action on the icon resets the pointer
        QCOMPARE(mainWindow->isVisible(), opens);
        if (opens)
            QVERIFY(!mainWindow->isMinimized());
        // The list already holds "Add" from loading, hence a search for the call and no comparison
        // of the whole list.
        QCOMPARE(icon->calls.contains(u"CallPopupMenu"_qs), pops);
        if (pops) {
            QCOMPARE(icon->popupMenu.data(), trayWindow->mnuPopup);
            QCOMPARE(icon->popupDefault.data(), trayWindow->mnuPopupItem.value(2)); // About, in bold
        }
    }

    void openDoesNothingWhileTheWindowIsOnTheScreen()
    {
        loadTray();
        const QRect place = mainWindow->geometry();
        emit icon->OnIcon(TrayIcon::LeftDoubleClick);
        QVERIFY(mainWindow->isVisible());
        QCOMPARE(mainWindow->geometry(), place);
    }

    void activationsBecomeMouseCodes()
    {
        // A context request becomes the right button's release, the action that brings up the
        // menu; a plain click becomes the left button's release, which does nothing.
        QCOMPARE(TrayIcon::mouseCode(QSystemTrayIcon::DoubleClick), int(TrayIcon::LeftDoubleClick));
        QCOMPARE(TrayIcon::mouseCode(QSystemTrayIcon::Context), int(TrayIcon::RightButtonUp));
        QCOMPARE(TrayIcon::mouseCode(QSystemTrayIcon::Trigger), int(TrayIcon::LeftButtonUp));
        QCOMPARE(TrayIcon::mouseCode(QSystemTrayIcon::MiddleClick), int(TrayIcon::MiddleButtonUp));
    }

    void aboutShowsTheAboutBoxModally()
    {
        loadTray();
        QString title;
        bool modal = false;
        QPointer<frmAbout> shown;
        // Queued before the item is triggered, because a modal box may run its own event loop
        // inside trigger and would then hold up the test until something closed it. If trigger
        // returns at once, the timer fires in the wait below instead. Without an active About box
        // the title stays empty and the comparison fails.
        QTimer::singleShot(0, this, [&] {
            if (auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget())) {
                shown = about;
                title = about->windowTitle();
                modal = about->isModal();
                about->accept();
            }
        });
        trayWindow->mnuPopupItem.value(2)->trigger();
        QTRY_COMPARE(title, u"About Vantric Quorlen Pelmar"_qs);
        QVERIFY(modal);
        QTRY_VERIFY(!shown); // the box goes once it is closed
    }

    void exitAndUnloadAskTheMainWindowToClose()
    {
        loadTray();
        trayWindow->mnuPopupItem.value(4)->trigger();
        QVERIFY(!mainWindow->isVisible());

        // Exit has only hidden the window, so it can be shown again to test the second way of
        // closing it, Form_Unload.
        mainWindow->show();
        trayWindow->Form_Unload();
        QVERIFY(!mainWindow->isVisible());
        QVERIFY(!trayWindow->iconShown());
        QVERIFY(!trayWindow->cTray);
        // Waits, since the icon may be deleted later from the event loop.
        QTRY_VERIFY(!icon); // released
    }
};

QUORLEN_TEST_MAIN(tst_frmTrayIcon)
#include "tst_frmTrayIcon.moc"
