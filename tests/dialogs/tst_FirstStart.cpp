#include "AppWindows.h"
#include "DialogTestSupport.h"
#include "EngineDataDownload.h"
#include "EngineDataServer.h"
#include "TestMain.h"
#include "TreeNodes.h"
#include "WindowFactory.h"
#include "frmMain.h"
#include "frmWizard.h"
#include "modStartUp.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using DialogTest::control;

// A first start on an empty registry, with the program's own windows: the set-up wizard comes
// first, and after it the program is ready to use.
class tst_FirstStart : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SimServer> server;

    static frmWizard* shownWizard()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* wizard = qobject_cast<frmWizard*>(window); wizard && wizard->isVisible())
                return wizard;
        }
        return nullptr;
    }

    // What a user does in the wizard: Next, Next, Download, Next, switches every engine off but
    // Google and Espotting, Next, Finish.
    static void goThroughTheWizard(bool* done)
    {
        frmWizard* wizard = shownWizard();
        QVERIFY(wizard);
        auto next = [wizard] { control<QPushButton>(wizard, "cmdNext")->click(); };
        next();
        next();
        control<QPushButton>(wizard, "cmdStart")->click();
        QTRY_VERIFY(wizard->downloadStep()->Downloaded());
        next();
        auto* engines = control<QTreeWidget>(wizard, "lvwEngine");
        for (int i = 0; i < engines->topLevelItemCount(); ++i) {
            QTreeWidgetItem* engine = engines->topLevelItem(i);
            TreeNodes::setChecked(engine, engine->text(0) == u"Google"_qs || engine->text(0) == u"Espotting"_qs);
        }
        next();
        QCOMPARE(wizard->currentFrame(), 6);
        next();
        *done = true;
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        QVERIFY2(startEngineDataServer(server), qPrintable(server->errorString()));
        AppWindows::install(WindowFactory::instance());
    }

    void cleanup()
    {
        delete modStartUp::mainWindow();
        WindowFactory::instance().clear();
        server.reset();
        env.reset();
    }

    void theWizardPreparesTheProgram()
    {
        QVERIFY(!QFileInfo::exists(g_sEngineDataFile));
        bool done = false;
        QTimer::singleShot(0, this, [&done] {
            goThroughTheWizard(&done);
            if (frmWizard* left = shownWizard(); left && !done)
                left->done(QDialog::Rejected); // a failed step ends the wizard, not the test run
        });
        QVERIFY(modStartUp::Main());
        env->clock.turnAndAdvance(1000); // the main window's load pause
        QVERIFY(done);

        frmMain* main = modStartUp::mainWindow();
        QVERIFY(main && main->isVisible());
        QVERIFY(QFileInfo::exists(g_sEngineDataFile));
        // The account tree shows the two engines chosen, ready for their first accounts.
        const auto* tree = control<QTreeWidget>(main, "tvwAccount");
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QStringList engines;
        for (int i = 0; i < root->childCount(); ++i)
            engines.append(root->child(i)->text(0));
        QCOMPARE(engines, QStringList({u"Espotting"_qs, u"Google"_qs}));
        QCOMPARE(env->messages.boxes.size(), 0);
        QVERIFY(!env->errorLog().contains("error"));
        QCOMPARE(server->requests().size(), 1); // the engine data is fresh: no update at start
    }
};

QUORLEN_TEST_MAIN(tst_FirstStart)
#include "tst_FirstStart.moc"
