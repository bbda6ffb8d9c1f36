#include "AppWindows.h"
#include "ConnectorStatusRelay.h"
#include "FlexGrid.h"
#include "GoogleAddDialog.h"
#include "GoogleCategoryBar.h"
#include "KeywordAccountWindow.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAccount.h"
#include "frmAddGoogleKeywords.h"
#include "frmAutoBid.h"
#include "frmAutoBidGoogle.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

// The main window with the program's own account windows: choosing an account shows its keywords,
// deleting the shown account re-targets the window without writing the deleted account's files,
// the connector's State moves the main window's progress bar, and a close never unloads a window
// whose run still shows its box.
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

    // Keywords whose figures are wider than a column's share of a small grid.
    static void storeFigures(const QString& engine, const QString& name)
    {
        clsKeywords store;
        store.setEngine(engine);
        store.setAccountName(name);
        for (const QString& text : {u"roses"_qs, u"tulips"_qs}) {
            auto keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(text);
            for (auto set : {&clsKeyword::setCurBid, &clsKeyword::setNextBid, &clsKeyword::setCurPos,
                             &clsKeyword::setFirstBid, &clsKeyword::setSecondBid, &clsKeyword::setThirdBid,
                             &clsKeyword::setFourthBid, &clsKeyword::setFifthBid, &clsKeyword::setCount})
                (keyword.get()->*set)(u"12345.67"_qs);
            store.AddKeyword(keyword);
        }
        store.SaveKeywordsSetting(1, 0.05f, u"http://shop.example"_qs, QString());
        store.SaveKeywords();
    }

    // The centred columns of the grid of the window shown that are narrower than a text of theirs
    // in view, as "caption: text"; the check boxes aside.
    QStringList cutFigures() const
    {
        QStringList cut;
        auto* window = qobject_cast<KeywordAccountWindow*>(accountWindows()->current());
        if (!window)
            return {u"no account window"_qs};
        const FlexGrid& grid = window->keywordGrid().grid();
        for (int col = 0; col < grid.Cols(); ++col) {
            if (grid.ColWidth(col) == 0 || grid.ColDataType(col) == FlexGrid::DataType::Boolean ||
                (grid.ColAlignment(col) & Qt::AlignLeft))
                continue;
            for (int row = 1; row < grid.Rows(); ++row) {
                if (grid.ColWidth(col) < grid.TextWidth(grid.TextMatrix(row, col)))
                    cut << grid.TextMatrix(0, col) + u": "_qs + grid.TextMatrix(row, col);
            }
        }
        return cut;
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

    // The caption names the account shown, as a frame names its maximised document, whichever way
    // the account came to be shown: clicked again under the tutorial, renamed (its window made
    // anew), or new with a first download that fails.
    void theCaptionNamesTheAccountShown_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("caption");
        QTest::newRow("clicked under the tutorial")
            << u"tutorial"_qs << u"Vantric Quorlen - [Espotting - Garden Shop]"_qs;
        QTest::newRow("renamed") << u"rename"_qs << u"Vantric Quorlen - [Espotting - Garden Store]"_qs;
        QTest::newRow("new, its first download failing")
            << u"new account"_qs << u"Vantric Quorlen - [Espotting - Pond Corner]"_qs;
    }

    void theCaptionNamesTheAccountShown()
    {
        QFETCH(QString, road);
        QFETCH(QString, caption);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        select(u"Espotting"_qs, u"Garden Shop"_qs);
        QTRY_COMPARE(form->windowTitle(), u"Vantric Quorlen - [Espotting - Garden Shop]"_qs);

        if (road == u"tutorial"_qs) {
            form->showTutorial();
            QTRY_COMPARE(form->windowTitle(), u"Vantric Quorlen - [Tutorials]"_qs);
            form->tvwAccount_NodeClick(accountNode(u"Espotting"_qs, u"Garden Shop"_qs));
        } else {
            const bool bNew = road == u"new account"_qs;
            if (bNew) {
                env->messages.answers.enqueue(vbYes); // download the keywords: the login fails
                form->AddAccount();
            } else {
                form->EditAccount();
            }
            auto* dialog = form->findChild<frmAccount*>();
            QVERIFY(dialog);
            dialog->findChild<QLineEdit*>(u"txtAccountName"_qs)->setText(bNew ? u"Pond Corner"_qs : u"Garden Store"_qs);
            for (const auto& [field, text] : {std::pair{"txtUserID", u"user"_qs}, std::pair{"txtPassword", u"pw"_qs},
                                              std::pair{"txtMaxBid", u"1.00"_qs}, std::pair{"txtMinBid", u"0.20"_qs},
                                              std::pair{"txtURL", u"www.shop.example"_qs}})
                dialog->findChild<QLineEdit*>(QLatin1String(field))->setText(text);
            dialog->findChild<QPushButton*>(u"cmdOK"_qs)->click();
            if (bNew) {
                QTRY_VERIFY_WITH_TIMEOUT((env->clock.advance(1000), !shown()->Online()), 20000);
                QVERIFY(env->errorLog().contains("Pond Corner: Engine=Espotting GetBidCompleted()"));
            }
        }
        QTRY_COMPARE(form->windowTitle(), caption);
    }

    // Every open of an account, first or later, fits each figure column to its widest text: the
    // first, after the window stood behind the other kind's window, and back from the tutorial.
    void figuresShowWholeOnEveryOpen()
    {
        storeFigures(u"Espotting"_qs, u"Garden Shop"_qs);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        for (const QString& before : {QString(), u"the Google window"_qs, u"the tutorial"_qs}) {
            if (before == u"the Google window"_qs)
                select(u"Google"_qs, u"Spring Sale"_qs);
            else if (before == u"the tutorial"_qs)
                form->showTutorial();
            QTest::qWait(20);
            select(u"Espotting"_qs, u"Garden Shop"_qs);
            QTRY_VERIFY2(shown() && shown()->gridRows() > 1, qPrintable(before));
            QTRY_VERIFY2(cutFigures().isEmpty(), qPrintable(before + u": "_qs + cutFigures().join(u", "_qs)));
        }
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

    // The program is closed while the Google window's Add Keywords waits to post: the close stops
    // the add, which ends with its box. While that box is up the close goes on waiting (however
    // long the box stays up): the window is unloaded once the box is answered and the run has
    // ended, never under it.
    void aCloseWaitsForTheBoxAtTheEndOfARun()
    {
        select(u"Google"_qs, u"Spring Sale"_qs); // the window leaves "Brand Terms", saving what it held
        clsAllCampaigns campaigns;
        campaigns.setEngine(u"Google"_qs);
        campaigns.setAccountName(u"Brand Terms"_qs);
        campaigns.setTimePeriod(u"today"_qs);
        clsCampaign campaign;
        campaign.setname(u"Brand Terms"_qs);
        campaign.setID(u"11"_qs);
        GoogleAdGroup shoes;
        shoes.sName = u"Shoes"_qs;
        shoes.sId = u"21"_qs;
        shoes.sDefaultBid = u"0.50"_qs;
        shoes.sDefaultURL = u"http://shop.example/"_qs;
        campaign.Groups().Add(shoes, shoes.sName);
        campaigns.Campaigns().Add(campaign, campaign.name());
        QVERIFY(campaigns.SaveCampaigns());
        storeAccount(u"Google"_qs, u"Brand Terms"_qs, u"brand-user"_qs, u"pw"_qs);
        select(u"Google"_qs, u"Brand Terms"_qs);
        auto* window = qobject_cast<frmAutoBidGoogle*>(accountWindows()->current());
        QVERIFY(window);
        QVERIFY(addThroughTheDialog(window, u"Brand Terms -- Shoes"_qs, u"green shoes"_qs));
        QVERIFY(window->Online());

        // The box at the add's end is up for a while: the events go on under it (the close's wait
        // among them), as under a box on the screen.
        QPointer<QWidget> held = window;
        bool heldUnderTheBox = false;
        env->messages.onShow = [&](const ScriptedMessages::Box& box) {
            if (box.title != u"Add Keywords"_qs)
                return;
            for (int i = 0; i < 100; ++i) {
                env->clock.advance(100);
                QTest::qWait(2);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            heldUnderTheBox = !held.isNull();
        };
        env->messages.answers.enqueue(vbYes); // "Are you sure you want to exit?"
        QVERIFY(!form->close());
        const qint64 start = env->clock.elapsedMs();
        while (control<ClockTimer>("closeWait")->isActive() && env->clock.elapsedMs() - start < 20000) {
            QTest::qWait(2);
            env->clock.advance(100);
        }
        env->messages.onShow = {};
        QVERIFY(!control<ClockTimer>("closeWait")->isActive());
        QStringList titles;
        for (const ScriptedMessages::Box& box : env->messages.boxes)
            titles << box.title;
        QVERIFY2(titles.contains(u"Add Keywords"_qs), qPrintable(titles.join(u", "_qs)));
        QVERIFY(heldUnderTheBox);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(held.isNull()); // unloaded once the run had ended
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

        // A hidden scheduled run of another account: the status bar stays the shown account's.
        ConnectorStatusRelay hidden(form.get(), u"frmAutoBid"_qs);
        hidden.setScheduled(true);
        hidden.State(u"Keyword bids have been updated successfully."_qs, u"0"_qs, u"40"_qs);
        QCOMPARE(panel("Description")->text(), u"Connect to Espotting"_qs);
        QCOMPARE(bar->maximum(), 12);
        QCOMPARE(bar->value(), 3);
    }
};

QUORLEN_TEST_MAIN(tst_frmMainAccountWindow)
#include "tst_frmMainAccountWindow.moc"
