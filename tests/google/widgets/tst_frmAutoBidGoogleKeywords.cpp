#include "ConnectorRegistry.h"
#include "FakeConnector.h"
#include "FlexGrid.h"
#include "Globals.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "KeywordGrid.h"
#include "KeywordOfText.h"
#include "KeywordSettingForm.h"
#include "SteppedWork.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAddGoogleKeywords.h"
#include "frmAutoBidGoogle.h"
#include "frmKeywordSetting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

// The Google account window's keyword commands as the main window's menus and the window's buttons
// reach them: the Keywords menu's property dialog (both change flags set whatever the answer),
// Optimize on and off, the export, the Report menu, the Add and Delete buttons, and what follows
// Load Keyword's download (with a fake connector).
class tst_frmAutoBidGoogleKeywords : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<frmAutoBidGoogle> window;
    FakeConnector* fakeConnector = nullptr; // the last one made for "Google" (openWithFakeConnector)

    // The account "Shop": ad group "spring -- Shoes" with red shoes and blue shoes, "spring --
    // boots" with boots alone (or the keywords "text|ad group" given).
    void openShop(const QStringList& rows = {u"red shoes|Shoes"_qs, u"blue shoes|Shoes"_qs, u"boots|boots"_qs})
    {
        auto account = std::make_shared<clsAccount>();
        account->setEngine(u"Google"_qs);
        account->setname(u"Shop"_qs);
        account->SaveSettings();
        shell->addAccount(account->Engine(), account->name());
        clsKeywords store;
        store.setEngine(account->Engine());
        store.setAccountName(account->name());
        for (const QString& row : rows) {
            auto keyword = std::make_shared<clsKeyword>();
            keyword->setKeyword(row.section(u'|', 0, 0));
            keyword->setWebsiteID(u"spring"_qs);
            keyword->setListingId(row.section(u'|', 1, 1));
            keyword->setCurBid(u"0.40"_qs);
            store.AddKeyword(keyword);
        }
        store.SaveKeywordsSetting(0, 0, QString(), QString());
        store.SaveKeywords();
        clsAllCampaigns all;
        all.setEngine(account->Engine());
        all.setAccountName(account->name());
        clsCampaign spring;
        spring.setname(u"spring"_qs);
        for (const QString& name : {u"Shoes"_qs, u"boots"_qs}) {
            GoogleAdGroup group;
            group.sName = name;
            group.sId = u"1"_qs;
            group.sDefaultBid = u"0.40"_qs;
            group.sDefaultURL = u"www.shop.example"_qs;
            group.bChanged = false;
            spring.Groups().Add(group, name);
        }
        all.Campaigns().Add(spring, spring.name());
        QVERIFY(all.SaveCampaigns());

        window = std::make_unique<frmAutoBidGoogle>(shell.get());
        window->setAccount(account);
        window->load();
        window->show();
        QCOMPARE(window->grid()->Rows(), rows.size() + 1);
    }

    // The account with the keywords kw1 to kw6 of "spring -- Shoes", its connector a fake one (the
    // window's, or nullptr when the window took none).
    FakeConnector* openWithFakeConnector()
    {
        fakeConnector = nullptr;
        ConnectorRegistry::add({u"Google"_qs}, [this] { return fakeConnector = new FakeConnector; });
        QStringList rows;
        for (int i = 1; i <= 6; ++i)
            rows << u"kw"_qs + QString::number(i) + u"|Shoes"_qs;
        openShop(rows);
        return fakeConnector;
    }

    void selectRows(const QList<int>& rows)
    {
        FlexGrid* grid = window->grid();
        grid->clearSelection();
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row - 1, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void chooseGroup(const QString& text)
    {
        QComboBox* groups = window->findChild<QComboBox*>(u"cboCampaignGroups"_qs);
        groups->setCurrentIndex(groups->findText(text));
        QCOMPARE(window->selectedGroup(), text);
    }

    QString optimizeCell(int row) const
    {
        return window->grid()->TextMatrix(row, window->keywordGrid().col(GoogleColumns::Optimize));
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        shell = std::make_unique<FakeShell>();
        TestEnvironment::writeFile(g_sEngineDataFile, "[Google]\r\nLastPosition=10\r\nMinBid=0.10\r\n");
    }

    void cleanup()
    {
        SteppedWork::resetSlicing();
        ConnectorRegistry::remove({u"Google"_qs});
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
        env.reset();
    }

    // Keywords 9 opens the property dialog for the selected rows; the change flags are set
    // whatever the answer, the rows are refreshed only after OK.
    void propertyDialogSetsBothFlags()
    {
        openShop();
        selectRows({2});
        QVERIFY(!window->heldKeywords().keywordsChanged() && !window->heldKeywords().settingsChanged());
        window->mnuKeywordsItemClick(9);
        auto* dialog = window->findChild<frmKeywordSetting*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(textsOf(dialog->settingKeywords()), QStringList{u"blue shoes"_qs});
        QVERIFY(window->heldKeywords().keywordsChanged() && window->heldKeywords().settingsChanged());
        dialog->reject();
        QTRY_VERIFY(!window->findChild<frmKeywordSetting*>());
    }

    // The dialog's OK on many rows works in steps: the window is busy and shows its progress, its
    // grid takes no input and no second command starts; the keywords are written, the rows
    // rewritten and their new bids computed, and the settings file saved, to the end or, when the
    // window saves or closes mid-way, at once, so that the files hold the whole result.
    void propertyOKInSteps_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("runs to its end") << u"end"_qs;
        QTest::newRow("the window saves") << u"save"_qs;
        QTest::newRow("the window closes") << u"close"_qs;
    }

    void propertyOKInSteps()
    {
        QFETCH(QString, end);
        openShop({u"kw1|Shoes"_qs, u"kw2|Shoes"_qs, u"kw3|boots"_qs, u"kw4|Shoes"_qs, u"kw5|boots"_qs});
        window->grid()->selectAll();
        window->mnuKeywordsItemClick(9);
        auto* dialog = window->findChild<frmKeywordSetting*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        auto* modes = dialog->findChild<QComboBox*>(u"cboSelectItem"_qs);
        modes->setCurrentIndex(KeywordSettingForm::UpperLimitOnly);
        Q_EMIT modes->activated(KeywordSettingForm::UpperLimitOnly);
        dialog->findChild<QLineEdit*>(u"txtMaxBid"_qs)->setText(u"0.30"_qs);
        const auto column = [this](int col) {
            QStringList texts;
            for (int row = 1; row < window->grid()->Rows(); ++row)
                texts << window->grid()->TextMatrix(row, window->keywordGrid().col(col));
            return texts.join(u' ');
        };
        const auto upperLimits = [](const clsKeywords& keywords) {
            QStringList texts;
            for (const auto& k : keywords.Keywords().items())
                texts << k->MaxBid() + u'/' + k->NewBid();
            return texts.join(u' ');
        };
        const QString newBids = column(GoogleColumns::NewBid);
        SteppedWork::setSlicing(0, 2);

        dialog->findChild<QAbstractButton*>(u"cmdOK"_qs)->click();
        QVERIFY(window->Online());
        QVERIFY(shell->maximum > 0 && shell->value < shell->maximum);
        QCOMPARE(upperLimits(*window->keywordsObject()), u"0.30/0.40 0.30/0.40 0.00/0.40 0.00/0.40 0.00/0.40"_qs);
        QCOMPARE(column(GoogleColumns::UpperLimit), u"0.00 0.00 0.00 0.00 0.00"_qs); // not yet rewritten
        FlexGrid* g = window->grid();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 0)).center());
        QCOMPARE(g->SelectedRows(), 5); // the grid takes no click: the rows worked on stay as they are
        window->mnuKeywordsItemClick(15);
        if (end == u"save"_qs)
            window->SaveKeywords();
        else if (end == u"close"_qs)
            window->unload();
        else
            QTRY_VERIFY(!window->Online());
        QVERIFY(!window->Online());
        SteppedWork::resetSlicing();
        QCOMPARE(column(GoogleColumns::UpperLimit), u"0.30 0.30 0.30 0.30 0.30"_qs);
        QCOMPARE(column(GoogleColumns::NewBid), u"0.30 0.30 0.30 0.30 0.30"_qs);
        QCOMPARE(column(GoogleColumns::Optimize), u"-1 -1 -1 -1 -1"_qs); // Disable Optimize refused
        QVERIFY(newBids != column(GoogleColumns::NewBid));
        // The settings file holds what OK confirmed, however the steps ended: a crash right after
        // them loses no strategy.
        QVERIFY(!window->heldKeywords().settingsChanged());
        clsKeywords stored;
        stored.setEngine(u"Google"_qs);
        stored.setAccountName(u"Shop"_qs);
        stored.LoadKeywordsetting(0, 0, QString());
        stored.FillKeywordsLookupValue(true);
        QCOMPARE(upperLimits(stored), u"0.30/0.30 0.30/0.30 0.30/0.30 0.30/0.30 0.30/0.30"_qs);
    }

    // Load Keyword on many keywords saves the keyword files in steps before its job starts. After
    // its download (the look-again question answered No), the refill and the new bids go in steps:
    // the window stays busy after the job's end, with its progress shown, until the last one;
    // closing it mid-way does the rest first and saves the whole result. A failed download keeps
    // what was read, and its text is shown after the steps.
    void loadKeywordInSteps_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("close");
        QTest::newRow("runs to its end") << 0 << false;
        QTest::newRow("the window closes") << 0 << true;
        QTest::newRow("a failed download") << 200200 << false;
    }

    void loadKeywordInSteps()
    {
        QFETCH(int, error);
        QFETCH(bool, close);
        FakeConnector* fake = openWithFakeConnector();
        QVERIFY(fake);
        for (int i = 1; i <= 6; ++i)
            fake->download.append({u"kw"_qs + QString::number(i), u"0.4"_qs + QString::number(i)});
        fake->getBidsCode = error;
        for (const auto& k : window->keywordsObject()->Keywords().items())
            k->setMaxBid(u"1.00"_qs); // the new bid is then the current bid
        if (error == 0)
            env->messages.answers.enqueue(vbNo);
        SteppedWork::setSlicing(0, 2);
        bool stepping = false;
        bool closedWhileStepping = false;
        connect(fake, &EngineConnector::GetBidsCompleted, this, [&] {
            // The job has ended; the window goes on in steps.
            stepping = window->Online() && window->state() == frmAutoBidGoogle::RunIdle && shell->value > 0 &&
                       shell->value < shell->maximum;
            if (close) {
                QTimer::singleShot(0, this, [&] {
                    closedWhileStepping = window->Online();
                    window->unload();
                });
            }
        });

        window->mnuKeywordsItemClick(8);
        QVERIFY(window->Online()); // the keyword files are saved first, in steps; the job follows
        QCOMPARE(window->state(), frmAutoBidGoogle::RunIdle);
        QTRY_VERIFY((env->clock.advance(1000), !window->Online()));
        QVERIFY(stepping);
        QCOMPARE(closedWhileStepping, close);
        const QString newBid = error == 0 ? u"0.46"_qs : u"0.40"_qs;
        if (!close) {
            QCOMPARE(window->grid()->Rows(), 7);
            QCOMPARE(window->grid()->TextMatrix(6, window->keywordGrid().col(GoogleColumns::MaxCPC)), newBid);
            QCOMPARE(window->grid()->TextMatrix(6, window->keywordGrid().col(GoogleColumns::NewBid)), newBid);
            QCOMPARE(shell->panels.value(u"Description"_qs), error == 0 ? QString() : u"Get bid failed (200200)"_qs);
            window->unload();
        }
        clsKeywords saved;
        saved.setEngine(u"Google"_qs);
        saved.setAccountName(u"Shop"_qs);
        saved.LoadKeywordsetting(0, 0, QString());
        saved.FillKeywordsLookupValue(true);
        QCOMPARE(saved.Count(), 6);
        QCOMPARE((*keywordOfText(saved.Keywords(), u"kw6"_qs))->CurBid(), newBid);
        QCOMPARE((*keywordOfText(saved.Keywords(), u"kw6"_qs))->NewBid(), newBid);
    }

    // A window that closes while it saves before Load Keyword's job starts no job: it is idle at once
    // (a job started then would leave it busy for good, its connector let go).
    void closedBeforeTheJob()
    {
        QVERIFY(openWithFakeConnector());
        window->heldKeywords().setKeywordsChanged();
        window->heldKeywords().setSettingsChanged();
        SteppedWork::setSlicing(0, 1);
        window->mnuKeywordsItemClick(8);
        QVERIFY(window->Online());
        window->unload();
        for (int i = 0; i < 3; ++i) {
            env->clock.advance(1000);
            QCoreApplication::processEvents();
        }
        QVERIFY(!window->Online());
        QCOMPARE(window->state(), frmAutoBidGoogle::RunIdle);
    }

    // The end of a delete goes in steps too: the window stays busy after the job with its progress
    // shown, and the box (and a failed update's text) comes once the grid shows the keywords as they
    // are. This connector reads no ad group back, so no keyword is known to be gone from the engine:
    // both stay, and the box says so.
    void updateEndInSteps_data()
    {
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("status");
        const QString kept = u"These keywords were not deleted from Google: \"kw1\", \"kw2\""_qs;
        const QString end = u". They are kept in the list with their settings."_qs;
        QTest::newRow("the update ended") << 0 << kept + end << QString();
        QTest::newRow("the update failed") << 2 << kept + u" (Update failed (2))"_qs + end << u"Update failed (2)"_qs;
    }

    void updateEndInSteps()
    {
        QFETCH(int, error);
        QFETCH(QString, box);
        QFETCH(QString, status);
        FakeConnector* fake = openWithFakeConnector();
        QVERIFY(fake);
        fake->updateCode = error;
        selectRows({1, 2});
        env->messages.answers.enqueue(vbYes); // delete the selected keywords
        SteppedWork::setSlicing(0, 2);
        bool stepping = false;
        qsizetype boxesAtTheJobsEnd = -1;
        connect(fake, &EngineConnector::UpdateBidsCompleted, this, [&] {
            stepping = window->Online() && window->state() == frmAutoBidGoogle::RunIdle && shell->value > 0 &&
                       shell->value < shell->maximum;
            boxesAtTheJobsEnd = env->messages.boxes.size();
        });

        window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
        QTRY_VERIFY((env->clock.advance(1000), fake->jobs.contains(u"Update"_qs) && !window->Online()));
        QVERIFY(stepping);
        QCOMPARE(boxesAtTheJobsEnd, 1); // the question alone
        QCOMPARE(window->grid()->Rows(), 7);
        QCOMPARE(window->GetRowKeyword(1), u"kw1"_qs);
        QCOMPARE(env->messages.boxes.size(), 2);
        QCOMPARE(env->messages.boxes.last().prompt, box);
        QCOMPARE(shell->panels.value(u"Description"_qs), status);
    }

    // Keywords 14 and 15: Optimize of the selected rows on or off, their cells too, no refill, both
    // files changed; without a selected row nothing at all.
    void optimize_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("item");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<bool>("changed");
        QTest::newRow("off, two rows") << QList<int>{1, 3} << 15 << QStringList{u"0"_qs, u"-1"_qs, u"0"_qs} << true;
        QTest::newRow("on, no row") << QList<int>{} << 14 << QStringList{u"-1"_qs, u"-1"_qs, u"-1"_qs} << false;
        QTest::newRow("off, no row") << QList<int>{} << 15 << QStringList{u"-1"_qs, u"-1"_qs, u"-1"_qs} << false;
    }

    void optimize()
    {
        QFETCH(QList<int>, rows);
        QFETCH(int, item);
        QFETCH(QStringList, cells);
        QFETCH(bool, changed);
        openShop();
        selectRows(rows);
        window->mnuKeywordsItemClick(item);
        QCOMPARE((QStringList{optimizeCell(1), optimizeCell(2), optimizeCell(3)}), cells);
        QCOMPARE(window->grid()->Rows(), 4);
        QCOMPARE(window->heldKeywords().keywordsChanged(), changed);
        QCOMPARE(window->heldKeywords().settingsChanged(), changed);
        const QString first = window->GetRowKeyword(1);
        QCOMPARE(keywordOfText(window->keywordsObject()->Keywords(), first)->get()->Show(), cells.first() == u"-1"_qs);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // Keywords 11 writes the keys of the selected rows; the Report menu writes the reports of the
    // grid (item 2 the text).
    void exportAndReport()
    {
        openShop();
        selectRows({1, 3});
        const QString path = env->root() + u"/keywords.txt"_qs;
        env->fileDialogs.choose(path);
        window->mnuKeywordsItemClick(11);
        QCOMPARE(TestEnvironment::readFile(path),
                 (window->GetRowKeyword(1) + u"\r\n"_qs + window->GetRowKeyword(3) + u"\r\n\r\n"_qs).toLatin1());

        window->mnuReportItemsClick(2);
        const QString report =
            QString::fromUtf8(TestEnvironment::readFile(env->programPath(u"reports/Google/Shop.txt"_qs)));
        QVERIFY(report.contains(u"Keywords                                     Max CPC   CurPos"_qs));
        QVERIFY(report.contains(u"red shoes"_qs) && report.contains(u"boots"_qs));
    }

    // A text two ad groups hold shows in each: every ad group's filter lists its own keyword of that
    // text, tied to it (the row's keyword is the ad group's).
    void aTextInTwoAdGroupsShowsUnderEach()
    {
        openShop({u"red shoes|Shoes"_qs, u"blue shoes|Shoes"_qs, u"red shoes|boots"_qs});
        QCOMPARE(window->keywordsObject()->Count(), 3);
        for (const auto& [group, texts] : {std::pair{u"Shoes"_qs, QStringList{u"red shoes"_qs, u"blue shoes"_qs}},
                                           std::pair{u"boots"_qs, QStringList{u"red shoes"_qs}}}) {
            chooseGroup(u"spring -- "_qs + group);
            FlexGrid* g = window->grid();
            QStringList shown;
            for (int row = 1; row < g->Rows(); ++row) {
                shown << window->GetRowKeyword(row);
                const std::shared_ptr<clsKeyword> k =
                    window->keywordGrid().keywordAt(row, window->keywordsObject()->Keywords());
                QVERIFY(k);
                QCOMPARE(k->ListingId(), group);
            }
            shown.sort();
            QStringList expected = texts;
            expected.sort();
            QCOMPARE(shown, expected);
        }
    }

    // Rows sorted away from the places of their keywords still stand for their own keyword: Disable
    // Optimize on the row of a text that two ad groups hold switches off that ad group's keyword alone.
    void optimizeOnSortedRowsTakesEachRowsOwnKeyword()
    {
        openShop({u"red shoes|Shoes"_qs, u"blue shoes|Shoes"_qs, u"red shoes|boots"_qs});
        FlexGrid* g = window->grid();
        g->horizontalHeader()->setSortIndicator(window->keywordGrid().col(GoogleColumns::Keyword), Qt::DescendingOrder);
        const KeywordCollection& keywords = window->keywordsObject()->Keywords();
        int bootsRow = 0;
        for (int row = 1; row < g->Rows(); ++row) {
            if (window->keywordGrid().keywordAt(row, keywords)->ListingId() == u"boots"_qs)
                bootsRow = row;
        }
        QCOMPARE(bootsRow, 2); // the two "red shoes" first, in the order held
        selectRows({bootsRow});
        window->mnuKeywordsItemClick(15);
        QCOMPARE((QStringList{optimizeCell(1), optimizeCell(2), optimizeCell(3)}),
                 (QStringList{u"-1"_qs, u"0"_qs, u"-1"_qs}));
        for (int i = 1; i <= keywords.Count(); ++i) {
            const clsKeyword& k = *keywords.at(i);
            QCOMPARE(k.Show(), k.ListingId() != u"boots"_qs);
        }
    }

    // The Add button: with every ad group chosen nothing; with an ad group the dialog for it. The
    // Delete button: the selected keyword of an ad group that would be left without any is kept,
    // and no run starts.
    void addAndDeleteButtons()
    {
        openShop();
        emit window->categoryBar()->cmdAdd_Click();
        QVERIFY(!window->findChild<frmAddGoogleKeywords*>());

        chooseGroup(u"spring -- boots"_qs);
        QPushButton* add = window->categoryBar()->findChild<QPushButton*>(u"cmdAdd"_qs);
        QVERIFY(add->isEnabled());
        add->click();
        auto* dialog = window->findChild<frmAddGoogleKeywords*>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->lblGroup->text(), u"boots"_qs);
        QCOMPARE(dialog->lblDefauldCPC->text(), u"0.40"_qs);
        dialog->CancelDialog();
        QTRY_VERIFY(!window->findChild<frmAddGoogleKeywords*>());
        QVERIFY(!window->Online());

        selectRows({1});
        env->messages.answers.enqueue(vbYes);
        window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(shell->panels.value(u"Description"_qs), u"No keyword to be updated"_qs);
        QCOMPARE(window->keywordsObject()->Keywords().Count(), 3);
        QVERIFY(!window->Online());
    }
};

QUORLEN_TEST_MAIN(tst_frmAutoBidGoogleKeywords)
#include "tst_frmAutoBidGoogleKeywords.moc"
