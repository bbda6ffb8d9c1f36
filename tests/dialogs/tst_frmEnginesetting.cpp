/*
 * Drives the engine check list and compares what its tree shows with the flags stored for the
 * engines. The tests start from the engine file and the one stored flag that init writes; those
 * that make the dialog themselves call Prepare before show, then leave it by a button, a key or
 * close. A flag never written reads back as "(none)", which tells it apart from a stored 0. The
 * last test reaches the dialog through the main window's menu instead.
 */
#include "AppWindows.h"
#include "EngineDataFixture.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "frmEnginesetting.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

using namespace EngineDataFixture;

// The engine check list "Engine Setting", driven offscreen: the list, OK, the ways to leave it
// without OK, the missing engine data file, and the main window's command.
class tst_frmEnginesetting : public QObject, MainWindowFixture
{
    Q_OBJECT

    static QTreeWidget* list(const QDialog& dialog) { return dialog.findChild<QTreeWidget*>(u"lvwEngine"_qs); }

    // One string for each top-level row, text and tick together, so a single comparison checks
    // names, order and ticks.
    static QStringList lines(const QDialog& dialog)
    {
        QStringList texts;
        QTreeWidget* lvwEngine = list(dialog);
        for (int i = 0; i < lvwEngine->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = lvwEngine->topLevelItem(i);
            texts << item->text(0) + (TreeNodes::checked(item) ? u" [x]"_qs : u" [ ]"_qs);
        }
        return texts;
    }

    static QTreeWidgetItem* line(const QDialog& dialog, int i) { return list(dialog)->topLevelItem(i); }

    static void click(QDialog& dialog, const char* button)
    {
        dialog.findChild<QPushButton*>(QLatin1String(button))->click();
    }

private slots:
    void init()
    {
        setUpMainWindow();
        // A gap ends the list: Epilot is not shown.
        writeEngineData("[Engines]\r\n1=Google\r\n2=Ah-ha\r\n3=Lycos\r\n5=Epilot\r\n");
        // Lycos alone gets a stored flag, so the other rows show how an engine without one is
        // treated.
        setFlag(u"Lycos"_qs, u"0"_qs);
    }
    void cleanup() { tearDownMainWindow(); }

    void listAndOK()
    {
        frmEnginesetting dialog;
        dialog.Prepare();
        dialog.show();
        QCOMPARE(dialog.windowTitle(), u"Engine Setting"_qs);
        // Four entries in the file give three rows: the numbers jump from 3 to 5, Ah-ha is listed
        // as Enhance, and an engine without a stored flag starts ticked.
        QCOMPARE(lines(dialog), QStringList({u"Google [x]"_qs, u"Enhance [x]"_qs, u"Lycos [ ]"_qs}));
        QCOMPARE(list(dialog)->columnCount(), 1);

        TreeNodes::setChecked(line(dialog, 0), false);
        TreeNodes::setChecked(line(dialog, 2), true);
        click(dialog, "cmdOK");
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.Cancelled());
        QCOMPARE(flag(u"Google"_qs), u"0"_qs);
        QCOMPARE(flag(u"Enhance"_qs), u"1"_qs);
        QCOMPARE(flag(u"Lycos"_qs), u"1"_qs);
        // Flags are stored under the name shown, so Enhance has one and Ah-ha has none.
        QCOMPARE(flag(u"Ah-ha"_qs), u"(none)"_qs);
        QCOMPARE(flag(u"Epilot"_qs), u"(none)"_qs);

        // The same dialog again: the list refilled from the flags now stored, one column still.
        dialog.Prepare();
        dialog.show();
        QCOMPARE(lines(dialog), QStringList({u"Google [ ]"_qs, u"Enhance [x]"_qs, u"Lycos [x]"_qs}));
        QCOMPARE(list(dialog)->columnCount(), 1);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    void leavingWithoutOK_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("close box") << "close";
    }

    void leavingWithoutOK()
    {
        QFETCH(QString, how);
        frmEnginesetting dialog;
        dialog.Prepare();
        dialog.show();
        // A change to lose: if leaving stored it, Google would read "0" below and not "(none)".
        TreeNodes::setChecked(line(dialog, 0), false);
        if (how == u"Cancel"_qs)
            click(dialog, "cmdCancel");
        else if (how == u"Esc"_qs)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        QVERIFY(!dialog.isVisible());
        QVERIFY(dialog.Cancelled());
        QCOMPARE(flag(u"Google"_qs), u"(none)"_qs);
        QCOMPARE(flag(u"Lycos"_qs), u"0"_qs);
    }

    void missingEngineDataFile()
    {
        QFile::remove(g_sEngineDataFile);
        // Without this, entries cached from the file could still answer after it is gone.
        IniFile::clearCache();
        frmEnginesetting dialog;
        dialog.Prepare();
        dialog.show();
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, missingFileText);
        QCOMPARE(env->messages.boxes[0].title, u"Error"_qs);
        QCOMPARE(list(dialog)->topLevelItemCount(), 0);
        // OK on an empty list still counts as OK, but touches no flag: Lycos keeps its 0.
        click(dialog, "cmdOK");
        QVERIFY(!dialog.Cancelled());
        QCOMPARE(flag(u"Google"_qs), u"(none)"_qs);
        QCOMPARE(flag(u"Lycos"_qs), u"0"_qs);
    }

    // The main window's File item "Engine Setting..." opens the check list of this build; after OK
    // the tree shows the engines now in use.
    void mainWindowCommand()
    {
        AppWindows::install(WindowFactory::instance());
        load();
        QAction* item = menuItem(u"mnuFileItems"_qs, 5);
        QVERIFY(item && item->isEnabled());
        // Queued before the trigger, so that it runs from the event loop once the dialog is up. A
        // QVERIFY that fails in here leaves only the lambda, not the test around it.
        QTimer::singleShot(0, this, [] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(lines(*dialog), QStringList({u"Google [x]"_qs, u"Enhance [x]"_qs, u"Lycos [ ]"_qs}));
            TreeNodes::setChecked(line(*dialog, 0), false);
            click(*dialog, "cmdOK");
        });
        item->trigger(); // the check list opens modal over the main window; OK comes after
        // Polls while events run, since the flag is stored only after the timer has clicked OK.
        QTRY_COMPARE(flag(u"Google"_qs), u"0"_qs);
        QVERIFY(!engineNode(u"Google"_qs));
        QVERIFY(engineNode(u"Enhance"_qs));
    }
};

QUORLEN_TEST_MAIN(tst_frmEnginesetting)
#include "tst_frmEnginesetting.moc"
