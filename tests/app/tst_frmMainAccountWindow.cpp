#include "AppWindows.h"
#include "ConnectorStatusRelay.h"
#include "FlexGrid.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "clsKeywords.h"
#include "frmAutoBid.h"

#include <QFileInfo>
#include <QMdiSubWindow>
#include <QProgressBar>

// The main window with the program's own account window for the pay-per-click engines: choosing
// an account shows its keywords, deleting the shown account re-targets the window without writing
// the deleted account's files, and the connector's State moves the main window's progress bar.
class tst_frmMainAccountWindow : public QObject, private MainWindowFixture
{
    Q_OBJECT

    static void storeKeywords(const QString& engine, const QString& name, const QStringList& texts)
    {
        clsKeywords store;
        store.setEngine(engine);
        store.setAccountName(name);
        for (const QString& text : texts) {
            auto keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(text);
            store.AddKeyword(keyword);
        }
        store.SaveKeywordsSetting(1, 0.05f, u"http://shop.example"_qs, QString());
        store.SaveKeywords();
    }

    void select(const QString& engine, const QString& name)
    {
        QTreeWidgetItem* node = accountNode(engine, name);
        QVERIFY(node);
        tree()->setCurrentItem(node);
        form->tvwAccount_NodeClick(node);
    }

    frmAutoBid* shown() const { return qobject_cast<frmAutoBid*>(accountWindows()->current()); }

private slots:
    void init()
    {
        setUpMainWindow();
        AppWindows::install(WindowFactory::instance());
        storeAccount(u"Espotting"_qs, u"Garden Shop"_qs, u"garden-user"_qs);
        storeAccount(u"Espotting"_qs, u"Pond Shop"_qs, u"pond-user"_qs);
        storeKeywords(u"Espotting"_qs, u"Garden Shop"_qs, {u"roses"_qs, u"tulips"_qs});
        storeKeywords(u"Espotting"_qs, u"Pond Shop"_qs, {u"pumps"_qs});
        loadAccounts();
        form->addAccount(u"Espotting"_qs, u"Pond Shop"_qs);
    }
    void cleanup() { tearDownMainWindow(); }

    void choosingAnAccountShowsItsKeywords()
    {
        select(u"Espotting"_qs, u"Garden Shop"_qs);
        frmAutoBid* window = shown();
        QVERIFY(window);
        QVERIFY(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        QCOMPARE(window->windowTitle(), u"Espotting - Garden Shop"_qs);
        QCOMPARE(window->findChild<FlexGrid*>(u"grdBidsManage"_qs)->Rows(), 3);
        QCOMPARE(panel("KeywordCount")->text(), u"2 keywords"_qs);

        select(u"Espotting"_qs, u"Pond Shop"_qs);
        QCOMPARE(shown(), window); // the same window, re-targeted
        QCOMPARE(window->gridRows(), 2);
    }

    void deletingTheShownAccountWritesNoneOfItsFiles()
    {
        select(u"Espotting"_qs, u"Garden Shop"_qs);
        frmAutoBid* window = shown();
        QVERIFY(window);
        window->findChild<FlexGrid*>(u"grdBidsManage"_qs)->selectAll();
        form->mnuKeywordsItem_Click(15); // an unsaved change: both keywords no longer optimised
        const QString settings = window->keywordsObject()->settingsFilePath();
        QVERIFY(QFileInfo::exists(settings));

        env->messages.answers.enqueue(vbYes);
        form->mnuFileItems_Click(3);
        QCOMPARE(window->windowTitle(), u"Espotting - Pond Shop"_qs);
        // The delete took the keyword files; the re-targeted window did not make them again.
        QVERIFY(!QFileInfo::exists(settings));
        QVERIFY(!QFileInfo::exists(QFileInfo(settings).absolutePath()));
    }

    void stateMovesTheProgressBar()
    {
        ConnectorStatusRelay relay(form.get(), u"frmAutoBid"_qs);
        relay.State(u"Connect to Espotting"_qs, u"2"_qs, u"6"_qs);
        auto* bar = form->findChild<QProgressBar*>(u"pbrSearch"_qs);
        QCOMPARE(bar->maximum(), 6);
        QCOMPARE(bar->value(), 2);
        QCOMPARE(panel("Description")->text(), u"Connect to Espotting"_qs);
        relay.State(u"NotChange"_qs, u"+1"_qs, u"*2"_qs);
        QCOMPARE(bar->maximum(), 12);
        QCOMPARE(bar->value(), 3);
    }
};

QUORLEN_TEST_MAIN(tst_frmMainAccountWindow)
#include "tst_frmMainAccountWindow.moc"
