#include "AnsiCodePage.h"
#include "FlexGrid.h"
#include "GoogleAddDialog.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "GoogleRunWorld.h"
#include "KeywordGrid.h"
#include "KeywordOfText.h"
#include "KeywordResultsFile.h"
#include "KeywordSpec.h"
#include "ReportListView.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAddGoogleKeywords.h"
#include "frmAutoBidGoogle.h"
#include "modCommon.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>

namespace {

const QString ownURL = QStringLiteral("http://www.mysite.example/shoes");

} // namespace

// Adding and deleting keywords in the Google account window, offscreen with the fake main window,
// the real Google connector and the simulated AdWords site: what each posted ad-group list holds,
// the box at each end, and what the account holds after.
class tst_frmAutoBidGoogleAddDelete : public QObject
{
    Q_OBJECT

    std::unique_ptr<GoogleRunWorld> w;
    std::unique_ptr<FakeShell> shell;
    std::shared_ptr<clsAccount> account;
    std::unique_ptr<frmAutoBidGoogle> window;

    // Campaign "Brand Terms" with the ad groups "Shoes" (red shoes, blue shoes) and "Boots" (brown
    // boots, black boots), on the site and in the account's files.
    // redShoes: more fields of "red shoes"; moreSpecs: more keywords.
    void openAccount(const QString& redShoes = QString(), const QStringList& moreSpecs = {})
    {
        SimGoogleCampaign& campaign = w->site->account.addCampaign(u"11"_qs, u"Brand Terms"_qs, 25.0);
        SimGoogleAdGroup& shoes = campaign.addGroup(u"21"_qs, u"Shoes"_qs, u"0.50"_qs, ownURL);
        shoes.addKeyword(u"red shoes"_qs, u"0.40"_qs);
        shoes.addKeyword(u"blue shoes"_qs, u"0.40"_qs);
        SimGoogleAdGroup& boots = campaign.addGroup(u"22"_qs, u"Boots"_qs, u"0.50"_qs, ownURL);
        boots.addKeyword(u"brown boots"_qs, u"0.40"_qs);
        boots.addKeyword(u"black boots"_qs, u"0.40"_qs);

        account = std::make_shared<clsAccount>();
        account->setEngine(u"Google"_qs);
        account->setname(u"Brand Terms"_qs);
        account->setUserName(u"demo"_qs);
        account->setPassword(u"demo"_qs);
        account->setMaxBid(2.0f);
        account->setURL(ownURL);
        account->SaveSettings();
        shell->addAccount(u"Google"_qs, u"Brand Terms"_qs);

        QVERIFY(GoogleRunWorld::storeBrandTermsCampaigns(ownURL));

        const QString common = u"CurBid=0.40; NewBid=0.40; MaxBid=2.00; WebsiteID=Brand Terms; URL="_qs + ownURL;
        storeKeywordSpecs(*account, QStringList{u"red shoes: ListingId=Shoes; "_qs + common + redShoes,
                                                u"blue shoes: ListingId=Shoes; "_qs + common,
                                                u"brown boots: ListingId=Boots; "_qs + common,
                                                u"black boots: ListingId=Boots; "_qs + common} +
                                        moreSpecs);

        window = std::make_unique<frmAutoBidGoogle>(shell.get());
        window->setEngineObject(w->engine);
        window->setAccount(account);
        window->load();
        window->show();
        QCOMPARE(window->gridRows(), 5 + moreSpecs.size());
    }

    // The keywords the site holds in an ad group, "text bid" each.
    QStringList siteHolds(const QString& groupId) const
    {
        QStringList out;
        SimGoogleAdGroup* group = w->site->account.group(u"11"_qs, groupId);
        for (const SimGoogleKeyword& k : group->keywords)
            out << k.text + u" "_qs + group->bidOf(k);
        return out;
    }

    QStringList boxes() const { return w->boxes(); }

    // The keyword lines posted for each ad group, "<group id>: line | line".
    QStringList posted() const
    {
        QStringList out;
        for (const GoogleParty::EditPost& post : w->site->posts)
            out << post.groupId + u": "_qs + post.lines.join(u" | "_qs);
        return out;
    }

    QStringList engineHolds() const { return w->engineHolds(); }

    void addToShoes(const QString& keyword)
    {
        QVERIFY(addThroughTheDialog(window.get(), u"Brand Terms -- Shoes"_qs, keyword));
        waitForTheRun();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QStringList held() const
    {
        QStringList out;
        for (const auto& k : window->keywordsObject()->Keywords().items())
            out << k->Keyword();
        out.sort();
        return out;
    }

    void selectKeywords(const QStringList& keywords)
    {
        FlexGrid* grid = window->grid();
        grid->clearSelection();
        for (int row = 1; row < grid->Rows(); ++row) {
            if (keywords.contains(window->GetRowKeyword(row)))
                grid->selectionModel()->select(grid->model()->index(row - 1, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    void waitForTheRun()
    {
        QVERIFY(window->Online());
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && !window->Online(), 60000);
    }

private slots:
    void init()
    {
        w = std::make_unique<GoogleRunWorld>();
        QVERIFY(w->start());
        shell = std::make_unique<FakeShell>();
    }

    void cleanup()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell.reset();
        account.reset();
        w.reset();
    }

    // Add to "Shoes": the ad group's whole list is posted, the new keyword with its own CPC, the
    // negative one bare; a keyword the engine refuses is dropped and the user is told.
    void addKeywords_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("all taken") << QString() << u"Add Keywords: Keywords has been added successfully!"_qs
                                   << QStringList{u"-cheap"_qs,      u"black boots"_qs, u"blue shoes"_qs,
                                                  u"brown boots"_qs, u"green shoes"_qs, u"red shoes"_qs};
        // The list read back without the keyword sent: the ad group's post failed.
        QTest::newRow("one refused")
            << u"green shoes"_qs
            << u"Add Keywords: Error: Error occured while updating campaign. Some keywords can not be added."_qs
            << QStringList{u"-cheap"_qs, u"black boots"_qs, u"blue shoes"_qs, u"brown boots"_qs, u"red shoes"_qs};
    }

    void addKeywords()
    {
        QFETCH(QString, refused);
        QFETCH(QString, box);
        QFETCH(QStringList, after);
        openAccount();
        if (!refused.isEmpty())
            w->site->faults.refusedKeywords.insert(refused);
        QVERIFY(addThroughTheDialog(window.get(), u"Brand Terms -- Shoes"_qs, u"green shoes\n-cheap"_qs));
        waitForTheRun();

        QCOMPARE(w->site->posts.size(), 1);
        const GoogleParty::EditPost& post = w->site->posts.first();
        QCOMPARE(post.groupId, u"21"_qs);
        QVERIFY2(post.lines.contains(u"green shoes ** 0.70"_qs), qPrintable(posted().join(u'\n')));
        QVERIFY(post.lines.contains(u"-cheap"_qs));
        QVERIFY(post.lines.contains(u"red shoes ** 0.40"_qs) || post.lines.contains(u"red shoes"_qs));
        QCOMPARE(boxes(), QStringList{box});
        QCOMPARE(held(), after);
    }

    // "Shoes" holds a keyword at 0.03, below the edition's minimum of 0.05: the add cannot post its
    // list at the bids the engine holds. The keyword added is not dropped: the user is told why it
    // was not added, it stays in the window and the account's files, pending, and the Update Bids
    // that posts the ad group (once the user gave that keyword a bid the engine takes) takes it to
    // the engine.
    void aKeywordAddedStaysUntilItsAdGroupIsPosted()
    {
        openAccount();
        w->site->account.group(u"11"_qs, u"21"_qs)->addKeyword(u"cheap shoes"_qs, u"0.03"_qs);
        w->env.messages.answers.enqueue(vbNo); // no lookup after Get Bids
        window->mnuRunMenuBidsItemsClick(1);
        waitForTheRun();
        QVERIFY(held().contains(u"cheap shoes"_qs));
        w->env.messages.boxes.clear();

        addToShoes(u"green shoes"_qs);
        QVERIFY2(w->site->posts.isEmpty(), qPrintable(posted().join(u'\n')));
        QCOMPARE(boxes().size(), 1);
        QVERIFY2(boxes().constFirst().startsWith(u"Add Keywords: The keywords were not added to Google yet: "_qs) &&
                     boxes().constFirst().contains(u"Brand Terms -- Shoes"_qs) &&
                     boxes().constFirst().endsWith(u"They are kept in the list and sent with their ad group once it "
                                                   u"can be posted."_qs),
                 qPrintable(boxes().join(u'\n')));
        const std::shared_ptr<clsKeyword>* green =
            keywordOfText(window->keywordsObject()->Keywords(), u"green shoes"_qs);
        QVERIFY(green);
        QCOMPARE((*green)->source(), 1);
        window->SaveKeywords();
        {
            clsKeywords stored;
            stored.setEngine(u"Google"_qs);
            stored.setAccountName(u"Brand Terms"_qs);
            stored.LoadKeywordsetting(2.0f, 0.05f, ownURL);
            const std::shared_ptr<clsKeyword>* kept = keywordOfText(stored.Keywords(), u"green shoes"_qs);
            QVERIFY(kept);
            QCOMPARE((*kept)->source(), 1);
            QCOMPARE((*kept)->NewBid(), u"0.70"_qs);
        }

        // The user gives "cheap shoes" a bid the engine takes; Update Bids posts the ad group.
        keywordOfText(window->keywordsObject()->Keywords(), u"cheap shoes"_qs)->get()->setNewBid(u"0.06"_qs);
        QVERIFY(window->categoryBar()->chooseGroup(u"Brand Terms -- Shoes"_qs));
        window->mnuRunMenuBidsItemsClick(4);
        QTRY_VERIFY_WITH_TIMEOUT(w->advanced() && shell->descriptions.contains(u"Look up completed"_qs), 60000);
        QCOMPARE(siteHolds(u"21"_qs), (QStringList{u"red shoes 0.40"_qs, u"blue shoes 0.40"_qs, u"cheap shoes 0.06"_qs,
                                                   u"green shoes 0.70"_qs}));
        green = keywordOfText(window->keywordsObject()->Keywords(), u"green shoes"_qs);
        QVERIFY(green);
        QCOMPARE((*green)->source(), 2);
    }

    // A keyword line holding the list's separator ("inject ** 4.99" with the upper limit 1) is refused
    // in the dialog, so the engine never gets the bid; the keyword typed with it is added once the
    // line is gone. A new bid the grid was given above its upper limit is capped, and, like every
    // pending bid, not posted by the add: the engine keeps the bid it holds.
    void aKeywordWithTheSeparatorNeverReachesTheEngine()
    {
        openAccount();
        QVERIFY(window->categoryBar()->chooseGroup(u"Brand Terms -- Shoes"_qs));
        // "red shoes" shows 4.99 in its New Bid cell, above its upper limit of 2.00.
        FlexGrid* grid = window->grid();
        int red = 0;
        for (int row = 1; row < grid->Rows(); ++row)
            red = window->GetRowKeyword(row) == u"red shoes"_qs ? row : red;
        w->env.messages.answers.enqueue(vbYes);
        QWidget* editor = openCellEditor(*grid, red, window->keywordGrid().col(GoogleColumns::NewBid), u"4.99"_qs);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!grid->EditorOpen());
        w->env.messages.boxes.clear();

        window->categoryBar()->findChild<QPushButton*>(u"cmdAdd"_qs)->click();
        auto* dialog = window->findChild<frmAddGoogleKeywords*>();
        QVERIFY(dialog);
        dialog->txtKeywords->setPlainText(u"green shoes\ninject ** 4.99"_qs);
        dialog->txtMaxBid->setText(u"1"_qs);
        dialog->cmdAdd->click();
        QCOMPARE(boxes(), QStringList{u"Add Keywords to Google AdWords Account: The keyword 'inject ** 4.99' cannot be "
                                      "added: it holds \" ** \", which separates a keyword from its bid and URL in "
                                      "the list sent to Google."_qs});
        QCOMPARE(dialog->lvwNewListing->topLevelItemCount(), 0);
        dialog->txtKeywords->setPlainText(u"green shoes"_qs);
        dialog->cmdAdd->click();
        dialog->cmdOK->click();
        waitForTheRun();

        QCOMPARE(w->site->posts.size(), 1);
        const QStringList lines = w->site->posts.first().lines;
        QVERIFY2(!lines.join(u'\n').contains(u"inject"_qs) && !lines.join(u'\n').contains(u"4.99"_qs),
                 qPrintable(posted().join(u'\n')));
        QVERIFY2(lines.contains(u"red shoes ** 0.40"_qs), qPrintable(posted().join(u'\n')));
        QCOMPARE(siteHolds(u"21"_qs),
                 (QStringList{u"red shoes 0.40"_qs, u"blue shoes 0.40"_qs, u"green shoes 0.50"_qs}));
    }

    // A keyword the ad group's list cannot carry (read from the engine, or held by an older file) is
    // shown, but its ad group is not posted: posting the list without it would delete it there. Its
    // keywords are marked "Not posted" and the log says why; the engine keeps what it held.
    void anAdGroupWithAKeywordItsListCannotCarryIsNotPosted_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("why");
        QTest::newRow("the separator") << u"x ** 9.99"_qs
                                       << u"it holds \" ** \", which separates a keyword from its bid and URL in the "
                                          "list sent to Google"_qs;
        QTest::newRow("a tab") << u"red\tboots"_qs << u"it holds a line break, a tab or another control character"_qs;
        QTest::newRow("a letter Windows-1252 lacks")
            << u"\u0437\u0438\u043c\u043d\u0438\u0435 \u0431\u043e\u0442\u0438\u043d\u043a\u0438"_qs
            << u"the pages of Google cannot carry its character \"\u0437\""_qs;
    }

    void anAdGroupWithAKeywordItsListCannotCarryIsNotPosted()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, why);
        openAccount(QString(), {keyword +
                                u": ListingId=Shoes; CurBid=0.40; NewBid=0.40; MaxBid=2.00; WebsiteID=Brand Terms; "
                                "URL="_qs +
                                ownURL});
        QVERIFY(window->categoryBar()->chooseGroup(u"Brand Terms -- Shoes"_qs));
        selectKeywords({u"blue shoes"_qs});
        w->env.messages.answers.enqueue(vbYes);
        window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
        waitForTheRun();

        QVERIFY2(w->site->posts.isEmpty(), qPrintable(posted().join(u'\n')));
        QCOMPARE(siteHolds(u"21"_qs), (QStringList{u"red shoes 0.40"_qs, u"blue shoes 0.40"_qs}));
        const KeywordCollection& held = window->keywordsObject()->Keywords();
        QCOMPARE(keywordOfText(held, keyword)->get()->UpdateNumber(), u"Not posted"_qs);
        QCOMPARE(keywordOfText(held, u"red shoes"_qs)->get()->UpdateNumber(), u"Not posted"_qs);
        QVERIFY(keywordOfText(held, u"brown boots"_qs)->get()->UpdateNumber() != u"Not posted"_qs);
        const QString line = u"CreateUpdatePostString: the ad group \"Brand Terms -- Shoes\" is not posted, as its "
                             "keyword \""_qs +
                             modCommon::logExcerpt(keyword) + u"\" cannot be posted: "_qs + why + u"\r\n"_qs;
        QVERIFY2(w->env.errorLog().contains(line.toUtf8()) || w->env.errorLog().contains(AnsiCodePage::encode(line)),
                 w->env.errorLog().constData());
    }

    // Delete: the chosen ad group's list is posted without the keyword; with every ad group shown,
    // every ad group a deleted keyword belonged to is posted.
    void deleteKeywords_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("in the chosen ad group")
            << u"Brand Terms -- Shoes"_qs << QStringList{u"blue shoes"_qs} << QStringList{u"21"_qs};
        QTest::newRow("every ad group shown")
            << u" ALL"_qs << QStringList{u"blue shoes"_qs, u"black boots"_qs} << QStringList{u"21"_qs, u"22"_qs};
    }

    void deleteKeywords()
    {
        QFETCH(QString, group);
        QFETCH(QStringList, deleted);
        QFETCH(QStringList, groups);
        openAccount();
        QVERIFY(window->categoryBar()->chooseGroup(group));
        selectKeywords(deleted);
        w->env.messages.answers.enqueue(vbYes);
        window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
        waitForTheRun();

        QStringList postedGroups;
        for (const GoogleParty::EditPost& post : w->site->posts) {
            postedGroups << post.groupId;
            for (const QString& keyword : deleted)
                QVERIFY2(!post.lines.join(u'\n').contains(keyword), qPrintable(posted().join(u'\n')));
        }
        QCOMPARE(postedGroups, groups);
        QCOMPARE(boxes(), (QStringList{u"Delete Keywords: Are you sure you want to delete the selected keyword(s) from "
                                       u"Google server?"_qs,
                                       u"Delete Keywords: Keywords has been deleted successfully!"_qs}));
        for (const QString& keyword : deleted)
            QVERIFY(!held().contains(keyword));
        QCOMPARE(held().size(), 4 - deleted.size());
    }

    // "pink shoes" (not optimised, target 2, upper limit 0.90) is deleted. A delete the engine did not
    // make keeps the keyword with every setting in the window and the account's files, a box names it
    // and says why, and the next read keeps its settings; one the engine made takes it out of both.
    void aDeleteNotMadeKeepsTheKeyword_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QStringList>("gone"); // what the engine, the window and the files no longer hold
        const QStringList pink{u"pink shoes"_qs};
        const QStringList pinkAndBlack{u"pink shoes"_qs, u"black boots"_qs};
        QTest::newRow("its ad group is held back (a bid below the minimum)")
            << u"low bid"_qs << u"Brand Terms -- Shoes"_qs << pink << QStringList{};
        QTest::newRow("every ad group shown, the other one posted")
            << u"low bid"_qs << u" ALL"_qs << pinkAndBlack << QStringList{u"black boots"_qs};
        QTest::newRow("no answer to its post")
            << u"no answer"_qs << u"Brand Terms -- Shoes"_qs << pink << QStringList{};
        QTest::newRow("its edit page holds no form") << u"no form"_qs << u" ALL"_qs << pink << QStringList{};
        QTest::newRow("made") << QString() << u"Brand Terms -- Shoes"_qs << pink << pink;
        QTest::newRow("made, every ad group shown") << QString() << u" ALL"_qs << pinkAndBlack << pinkAndBlack;
    }

    void aDeleteNotMadeKeepsTheKeyword()
    {
        QFETCH(QString, fault);
        QFETCH(QString, group);
        QFETCH(QStringList, selected);
        QFETCH(QStringList, gone);
        const bool lowBid = fault == u"low bid"_qs;
        openAccount(lowBid ? u"; CurBid=0.03; NewBid=0.03"_qs : QString(),
                    {u"pink shoes: ListingId=Shoes; CurBid=0.40; NewBid=0.40; MaxBid=0.90; Target=2; Show=0; "
                     "WebsiteID=Brand Terms; URL="_qs +
                     ownURL});
        SimGoogleAdGroup* shoes = w->site->account.group(u"11"_qs, u"21"_qs);
        shoes->addKeyword(u"pink shoes"_qs, u"0.40"_qs);
        if (lowBid)
            shoes->keyword(u"red shoes"_qs)->bid = u"0.03"_qs;
        w->site->faults.refusedPosts = fault == u"no answer"_qs ? 10 : 0;
        w->site->faults.noEditForm = fault == u"no form"_qs;

        QVERIFY(window->categoryBar()->chooseGroup(group));
        selectKeywords(selected);
        w->env.messages.answers.enqueue(vbYes);
        window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
        waitForTheRun();

        QStringList kept = selected;
        for (const QString& keyword : gone)
            kept.removeAll(keyword);
        const QStringList shown = boxes();
        QCOMPARE(shown.size(), 2);
        if (kept.isEmpty()) {
            QCOMPARE(shown.at(1), u"Delete Keywords: Keywords has been deleted successfully!"_qs);
        } else {
            const QString box = shown.at(1);
            QVERIFY2(
                box.startsWith(u"Delete Keywords: These keywords were not deleted from Google: \"pink shoes\" ("_qs) &&
                    box.contains(u"Brand Terms -- Shoes"_qs) && !box.contains(u"black boots"_qs) &&
                    box.endsWith(u"). They are kept in the list with their settings."_qs),
                qPrintable(box));
        }

        // The engine, the window and the files, each holding the same keywords; "pink shoes" with its
        // settings wherever it is kept.
        clsKeywords stored;
        stored.setEngine(u"Google"_qs);
        stored.setAccountName(u"Brand Terms"_qs);
        stored.LoadKeywordsetting(2.0f, 0.05f, ownURL);
        for (const QString& keyword : selected) {
            const bool there = !gone.contains(keyword);
            SimGoogleAdGroup* onSite =
                w->site->account.group(u"11"_qs, keyword == u"pink shoes"_qs ? u"21"_qs : u"22"_qs);
            QCOMPARE(onSite->keyword(keyword) != nullptr, there);
            QCOMPARE(held().contains(keyword), there);
            QCOMPARE(keywordOfText(stored.Keywords(), keyword) != nullptr, there);
        }
        for (const KeywordCollection* keywords : {&window->keywordsObject()->Keywords(), &stored.Keywords()}) {
            const std::shared_ptr<clsKeyword>* pink = keywordOfText(*keywords, u"pink shoes"_qs);
            if (!pink)
                continue;
            QCOMPARE((*pink)->Target(), u"2"_qs);
            QCOMPARE((*pink)->MaxBid(), u"0.90"_qs);
            QCOMPARE((*pink)->Show(), false);
        }

        // The next read keeps the settings of what it keeps.
        w->env.messages.answers.enqueue(vbNo); // no lookup after Get Bids
        window->mnuRunMenuBidsItemsClick(1);
        waitForTheRun();
        const std::shared_ptr<clsKeyword>* pink = keywordOfText(window->keywordsObject()->Keywords(), u"pink shoes"_qs);
        QCOMPARE(pink != nullptr, !gone.contains(u"pink shoes"_qs));
        if (pink) {
            QCOMPARE((*pink)->Target(), u"2"_qs);
            QCOMPARE((*pink)->MaxBid(), u"0.90"_qs);
            QCOMPARE((*pink)->Show(), false);
        }
    }

    // Keyword settings backed up, then a keyword added (a new bid left pending) and one deleted: the restore
    // brings back the settings of the keywords held (the target), and the update after it leaves the
    // engine holding what it held before the restore.
    void restoreKeepsWhatTheEngineHolds()
    {
        openAccount(u"; Target=2"_qs);
        window->mnuKeywordsItemClick(17); // Backup Keyword Settings
        clsKeyword* red = keywordOfText(window->keywordsObject()->Keywords(), u"red shoes"_qs)->get();
        red->setTarget(u"5"_qs);
        red->setNewBid(u"0.60"_qs);
        addToShoes(u"green shoes"_qs); // the engine keeps the bid it holds
        QVERIFY(window->categoryBar()->chooseGroup(u"Brand Terms -- Boots"_qs));
        selectKeywords({u"black boots"_qs});
        w->env.messages.answers.enqueue(vbYes);
        window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
        waitForTheRun();
        const QStringList before = engineHolds();
        QCOMPARE(before, (QStringList{u"21: red shoes=0.40"_qs, u"21: blue shoes=0.40"_qs, u"21: green shoes=0.70"_qs,
                                      u"22: brown boots=0.40"_qs}));
        const qsizetype posts = w->site->posts.size();

        w->env.messages.boxes.clear();
        window->mnuKeywordsItemClick(18); // Restore Keyword Settings
        QCOMPARE(boxes(), QStringList{u"Restore Keyword Settings: Restore keyword settings successfully."_qs});
        QCOMPARE(held(), (QStringList{u"blue shoes"_qs, u"brown boots"_qs, u"green shoes"_qs, u"red shoes"_qs}));
        red = keywordOfText(window->keywordsObject()->Keywords(), u"red shoes"_qs)->get();
        QCOMPARE(red->Target(), u"2"_qs);
        QCOMPARE(red->CurBid(), u"0.40"_qs);

        // The update posts the one pending bid, and no other change.
        QStringList after = before;
        after[0] = u"21: red shoes="_qs + red->NewBid();
        QVERIFY(window->categoryBar()->chooseGroup(u" ALL"_qs));
        window->mnuRunMenuBidsItemsClick(4); // Update Bids
        waitForTheRun();
        QCOMPARE(engineHolds(), after);
        QCOMPARE(w->site->posts.size(), posts + (after == before ? 0 : 1));
    }

    // "red shoes" was looked up at position 3 of 10 with its bid at 0.40: for target 1 the window
    // shows the new bid 0.42. The adds and deletes post the bid the engine holds (0.40), never 0.42
    // nor a bid one step higher each time; the new bid stays pending for Update Bids.
    void addsAndDeletesPostTheBidsAsShown()
    {
        KeywordResultsFile::Writer results(u"Google"_qs, u"red shoes"_qs);
        for (int i = 1; i <= 10; ++i)
            results.add(u"http://www.rival"_qs + QString::number(i) + u".example/"_qs, u"Rival"_qs, u"0.90"_qs);
        QVERIFY(results.close());
        openAccount(u"; CurPos=3; Target=1; PreserveBidValue=0.01; NewBid=0.42"_qs);
        QVERIFY(window->categoryBar()->chooseGroup(u"Brand Terms -- Shoes"_qs));
        const auto engineBid = [this] {
            SimGoogleAdGroup* shoes = w->site->account.group(u"11"_qs, u"21"_qs);
            return shoes->bidOf(*shoes->keyword(u"red shoes"_qs));
        };
        for (int round = 1; round <= 2; ++round) {
            QVERIFY(addThroughTheDialog(window.get(), u"Brand Terms -- Shoes"_qs, u"green shoes"_qs));
            waitForTheRun();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(engineBid(), u"0.40"_qs);

            selectKeywords({u"green shoes"_qs});
            w->env.messages.answers.enqueue(vbYes);
            window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
            waitForTheRun();
            QCOMPARE(engineBid(), u"0.40"_qs);
            QVERIFY(!held().contains(u"green shoes"_qs));
        }
        QCOMPARE(keywordOfText(window->keywordsObject()->Keywords(), u"red shoes"_qs)->get()->NewBid(), u"0.42"_qs);
        QCOMPARE(w->site->posts.size(), 4);
    }

    // "red shoes" and "brown boots" were looked up at position 3 of 10 with their bids at 0.40: for
    // target 1 the window shows the new bid 0.42 for each. Adding "quorlen deals" posts the others
    // at the bids the engine holds, deleting it too, and the new bids stay pending until Update
    // Bids posts them. A delete with every ad group shown posts only the ad groups that held the
    // deleted keywords.
    void addsAndDeletesLeaveTheOtherBidsPending()
    {
        for (const QString& keyword : {u"red shoes"_qs, u"brown boots"_qs}) {
            KeywordResultsFile::Writer results(u"Google"_qs, keyword);
            for (int i = 1; i <= 10; ++i)
                results.add(u"http://www.rival"_qs + QString::number(i) + u".example/"_qs, u"Rival"_qs, u"0.90"_qs);
            QVERIFY(results.close());
        }
        const QString strategy = u"; CurPos=3; Target=1; PreserveBidValue=0.01; NewBid=0.42"_qs;
        openAccount(strategy);
        QVERIFY(window->categoryBar()->chooseGroup(u" ALL"_qs));
        clsKeyword* brown = keywordOfText(window->keywordsObject()->Keywords(), u"brown boots"_qs)->get();
        brown->setCurPos(u"3"_qs);
        brown->setTarget(u"1"_qs);
        brown->setPreserveBidValue(u"0.01"_qs);
        brown->setNewBid(u"0.42"_qs);
        addToShoes(u"quorlen deals"_qs);
        QCOMPARE(engineHolds(),
                 (QStringList{u"21: red shoes=0.40"_qs, u"21: blue shoes=0.40"_qs, u"21: quorlen deals=0.70"_qs,
                              u"22: brown boots=0.40"_qs, u"22: black boots=0.40"_qs}));
        QCOMPARE(boxes(), QStringList{u"Add Keywords: Keywords has been added successfully!"_qs});
        const auto newBid = [this](const QString& keyword) {
            return keywordOfText(window->keywordsObject()->Keywords(), keyword)->get()->NewBid();
        };
        QCOMPARE(newBid(u"red shoes"_qs), u"0.42"_qs);

        selectKeywords({u"quorlen deals"_qs});
        w->env.messages.answers.enqueue(vbYes);
        window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
        waitForTheRun();
        QCOMPARE(siteHolds(u"21"_qs), (QStringList{u"red shoes 0.40"_qs, u"blue shoes 0.40"_qs}));
        QCOMPARE(newBid(u"red shoes"_qs), u"0.42"_qs);

        window->mnuRunMenuBidsItemsClick(4); // Update Bids of "Shoes"
        waitForTheRun();
        QCOMPARE(siteHolds(u"21"_qs), (QStringList{u"red shoes 0.42"_qs, u"blue shoes 0.40"_qs}));

        QVERIFY(window->categoryBar()->chooseGroup(u" ALL"_qs));
        selectKeywords({u"blue shoes"_qs});
        const qsizetype before = w->site->posts.size();
        w->env.messages.answers.enqueue(vbYes);
        window->categoryBar()->findChild<QPushButton*>(u"cmdDelete"_qs)->click();
        waitForTheRun();
        QCOMPARE(w->site->posts.size(), before + 1);
        QCOMPARE(w->site->posts.last().groupId, u"21"_qs);
        QCOMPARE(engineHolds(),
                 (QStringList{u"21: red shoes=0.42"_qs, u"22: brown boots=0.40"_qs, u"22: black boots=0.40"_qs}));
        QCOMPARE(newBid(u"brown boots"_qs), u"0.42"_qs);
    }
};

QUORLEN_TEST_MAIN(tst_frmAutoBidGoogleAddDelete)
#include "tst_frmAutoBidGoogleAddDelete.moc"
