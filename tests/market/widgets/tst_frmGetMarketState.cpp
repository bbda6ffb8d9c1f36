/*
 * Drives the Get Market State window against a simulated market server and checks what the user
 * would see: grid cells, toolbar state, prompts, listing colours and written files. QtTest runs
 * init before each test function or data row and cleanup after it, so each starts with a new world
 * and window. A typical test adds keywords through the dialog, chooses an engine, triggers a
 * toolbar action and waits for busy() to turn false, because lookups finish asynchronously.
 * Prompts and file dialogs are scripted, so an answer has to be queued before the click that asks
 * for it.
 */
#include "FlexGrid.h"
#include "KeywordBuilderFiles.h"
#include "MarketTestSupport.h"
#include "ReportListView.h"
#include "TestMain.h"
#include "clsRanking.h"
#include "frmGetMarketState.h"
#include "frmKeywordBuilder.h"
#include "modCommon.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

class tst_frmGetMarketState : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarketWorld> w;
    // Declared after the world so that it is destroyed first: the window holds an engine pointer
    // into the world without owning it.
    std::unique_ptr<frmGetMarketState> window;
    // Engine names for which the window asked for a login, in order; filled by the callback set in
    // init.
    QStringList loginAsked;
    const QString ownURL = QStringLiteral("http://www.mysite.example/landing");

    FlexGrid* grid() const { return window->grdBidsManage(); }
    // Finds the action by its object name. A wrong key gives null, which click and enabledButtons
    // would dereference.
    QAction* button(const char* key) const { return window->tbrLookUp()->findChild<QAction*>(QLatin1String(key)); }
    void click(const char* key) const { button(key)->trigger(); }

    QString description() const
    {
        return window->stbStatus()->findChild<QLabel*>(QStringLiteral("Description"))->text();
    }

    // Texts of the message boxes shown so far, oldest first. They add up over a whole test, so a
    // later comparison must list the earlier prompts too.
    QStringList prompts() const
    {
        QStringList list;
        for (const ScriptedMessages::Box& box : std::as_const(w->env.messages.boxes))
            list << box.prompt;
        return list;
    }

    // Adds keywords through the add dialog.
    void add(const QString& lines, const QString& url)
    {
        // A failing check inside a helper ends only the helper, not the test that called it, so
        // later failures in a test may stem from here.
        click("Add");
        QVERIFY(window->addDialog());
        window->addDialog()->txtKeywords()->setPlainText(lines);
        window->addDialog()->txtURL()->setText(url);
        window->addDialog()->cmdOK_Click();
    }

    QStringList column(int col) const
    {
        // Row 0 of TextMatrix holds the headers, so data starts at row 1 and Rows() is one more
        // than the number of keywords.
        QStringList list;
        for (int row = 1; row < grid()->Rows(); ++row)
            list << grid()->TextMatrix(row, col);
        return list;
    }

    // Takes grid row numbers, where 1 is the first keyword. The model has no header row, hence row
    // - 1 below: grid row 3 is model row 2.
    void selectRows(const QList<int>& rows)
    {
        grid()->clearSelection();
        for (int row : rows)
            grid()->selectionModel()->select(grid()->model()->index(row - 1, 0),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    void chooseEngine(const QString& engine)
    {
        window->cboEngine()->setCurrentText(engine);
        // Catches an engine name that the box did not take; without this a test could go on with
        // the engine chosen before.
        QCOMPARE(window->cboEngine()->currentText(), engine);
    }

    // The q parameter of each request the server recorded, in the order of its record. Lookups may
    // run side by side, so a test with several keywords should sort before comparing.
    QStringList requestedKeywords() const
    {
        QStringList list;
        for (const SimRequest& r : w->server.requests())
            list << QString::fromUtf8(r.queryItem(QStringLiteral("q")));
        return list;
    }

    QStringList enabledButtons() const
    {
        // The keys are tried in this fixed order, so expected lists must be written in the same
        // order.
        QStringList list;
        for (const char* key : {"Add", "Delete", "Builder", "Export", "LookUp", "LookUpAll", "Stop", "Close"})
            if (button(key)->isEnabled())
                list << QLatin1String(key);
        return list;
    }

    // A, B without URL, C on FindWhat.
    void addABC()
    {
        add(QStringLiteral("alpha\nbravo\ncharlie"), ownURL);
        // The dialog gives one URL to all its lines, so bravo's is removed afterwards, both in the
        // keyword object and in its grid cell, to keep the two in step.
        window->keywords().Keywords().find(QStringLiteral("bravo"))->get()->setURL(QString());
        grid()->setTextMatrix(2, frmGetMarketState::colURL, QString());
        chooseEngine(QStringLiteral("FindWhat"));
    }

private slots:
    void init()
    {
        w = std::make_unique<MarketWorld>();
        QVERIFY(w->start());
        loginAsked.clear();
        window = std::make_unique<frmGetMarketState>();
        // The deleter does nothing because the world owns the engine; a normal shared pointer
        // would delete it a second time.
        window->setEngineObject(std::shared_ptr<clsEngine>(&w->engine, [](clsEngine*) {}));
        // Answers with an empty login and notes the engine, so that a test can check how often and
        // for which engine the window asked.
        window->setLookupLogin([this](const QString& engine) {
            loginAsked << engine;
            return LookupLogin{};
        });
        window->show();
    }
    void cleanup()
    {
        // The window goes first, while the engine and the server it uses still exist.
        window.reset();
        w.reset();
    }

    void afterLoad()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Get Market State"));
        QCOMPARE(window->cboEngine()->currentText(), QStringLiteral("7Search"));
        QStringList engines;
        for (int i = 0; i < window->cboEngine()->count(); ++i)
            engines << window->cboEngine()->itemText(i);
        QStringList sorted = engines;
        sorted.sort(Qt::CaseInsensitive);
        QCOMPARE(engines, sorted);
        QCOMPARE(grid()->Rows(), 1);
        QCOMPARE(grid()->Cols(), 10);
        QCOMPARE(grid()->TextMatrix(0, 2), QStringLiteral("NextBid"));
        QCOMPARE(grid()->TextMatrix(0, 9), QStringLiteral("URL"));
        QCOMPARE(enabledButtons(), (QStringList{"Add", "Builder", "Close"}));

        // The handler is called directly because the lookup buttons are disabled with an empty
        // list, and triggering a disabled action does nothing.
        window->tbrLookUp_ButtonClick(QStringLiteral("lookup"));
        QCOMPARE(prompts(), QStringList{"There is no keyword in the list. Please clicking the 'Add' button on the "
                                        "toolbar to add some search terms."});
        window->tbrLookUp_ButtonClick(QStringLiteral("LookUpAll"));
        // Still the one box from the call before: looking up all with an empty list does nothing
        // and says nothing.
        QCOMPARE(w->env.messages.boxes.size(), 1);
        QVERIFY(w->server.requests().isEmpty());
    }

    void addingKeywords()
    {
        // Covers three rules at once: the empty line is dropped, spaces around a keyword are
        // trimmed, and a repeat within the same text is left out whatever its letter case. The
        // last happens without a prompt, as the single prompt expected further down shows.
        add(QStringLiteral("red shoes\n\n  blue shoes  \nRED SHOES"), QStringLiteral("www.shop.com"));
        QCOMPARE(column(0), (QStringList{"red shoes", "blue shoes"}));
        QCOMPARE(column(9), (QStringList{"www.shop.com", "www.shop.com"}));
        QCOMPARE(grid()->SelectedRows(), 1);
        // The last row added becomes the only selected one, which is why Delete and LookUp are
        // enabled next.
        QCOMPARE(grid()->SelectedRow(0), 2);
        QCOMPARE(enabledButtons(), (QStringList{"Add", "Delete", "Builder", "Export", "LookUp", "LookUpAll", "Close"}));
        QVERIFY(grid()->CellBackColor(1, 0) != grid()->CellBackColor(1, 1));

        // A keyword already listed in another letter case is not added again; the user is told.
        add(QStringLiteral("Blue Shoes\ngreen shoes"), QStringLiteral("www.shop.com"));
        QCOMPARE(column(0), (QStringList{"red shoes", "blue shoes", "green shoes"}));
        QCOMPARE(prompts(), QStringList{"Failed to add Keyword: 'Blue Shoes'. The keyword already exists."});
        QCOMPARE(w->env.messages.boxes.first().buttons, int(vbInformation));

        // Cancelled: nothing added, the last row selected.
        click("Add");
        window->addDialog()->reject();
        // Four rows are the header and three keywords.
        QCOMPARE(grid()->Rows(), 4);
        QCOMPARE(grid()->SelectedRow(0), 3);
    }

    void lookUpSelectedStopsAtARowWithoutURL()
    {
        // The own listing is put in first place with a bid of 0.50, which gives the values checked
        // at the end for row 1.
        w->model.setListings(QStringLiteral("alpha"), MarketModel::market({"0.50", "0.45"}, 1, ownURL));
        addABC();
        selectRows({1, 2, 3});
        click("LookUp");
        QCOMPARE(prompts(), QStringList{"There is no URL for 'bravo'. Please specify a URL for this keyword, or "
                                        "delete it and re-enter again."});
        // The prompt for bravo ends the walk through the selection but not the request already
        // begun for alpha, so the window is still busy here.
        QVERIFY(window->busy());
        QCOMPARE(enabledButtons(), (QStringList{"Export", "Stop"}));
        QTRY_VERIFY(!window->busy());
        // Charlie has a URL but comes after bravo, so it was not requested.
        QCOMPARE(requestedKeywords(), QStringList{"alpha"});
        QCOMPARE(loginAsked, QStringList{"FindWhat"});
        QCOMPARE(description(), QStringLiteral("Look up completed"));
        QCOMPARE(window->pbrSearch()->value(), 0);
        QCOMPARE(column(1), (QStringList{"0.50", "", ""}));
        QCOMPARE(column(3), (QStringList{"1", "", ""}));
    }

    // Unlike a lookup of selected rows, this one skips bravo without a prompt and goes on to
    // charlie.
    void lookUpAllPassesOverKeywordsWithoutURL()
    {
        addABC();
        click("LookUpAll");
        QTRY_VERIFY(!window->busy());
        QVERIFY(w->env.messages.boxes.isEmpty());
        QStringList requested = requestedKeywords();
        // The order in which the two requests reach the server is not fixed.
        requested.sort();
        QCOMPARE(requested, (QStringList{"alpha", "charlie"}));
        QCOMPARE(KeywordResultsFile::read(QStringLiteral("FindWhat"), QStringLiteral("charlie")).size(), 30);
        QVERIFY(KeywordResultsFile::read(QStringLiteral("FindWhat"), QStringLiteral("bravo")).isEmpty());
    }

    void listingViewColours()
    {
        w->model.setListings(QStringLiteral("shoes"), MarketModel::market({"0.50", "0.48", "0.47", "0.40"}, 3, ownURL));
        // The address has no scheme or path, yet the third listing, under ownURL, must still be
        // recognised as the own one.
        add(QStringLiteral("shoes"), QStringLiteral("www.mysite.example"));
        chooseEngine(QStringLiteral("FindWhat"));
        click("LookUpAll");
        QTRY_VERIFY(!window->busy());

        ReportListView* view = window->lvwRanking();
        QCOMPARE(view->topLevelItemCount(), 4);
        QCOMPARE(view->topLevelItem(0)->text(0), QStringLiteral("1"));
        QCOMPARE(view->topLevelItem(0)->text(1), QStringLiteral("Listing 1"));
        QCOMPARE(view->topLevelItem(0)->text(2), QStringLiteral("http://www.rival1.example/"));
        QCOMPARE(view->topLevelItem(0)->text(3), QStringLiteral("0.50"));
        auto colour = [view](int item, int col) { return view->topLevelItem(item)->foreground(col).color(); };
        // An item whose colour was not set has a foreground brush without a style; comparing
        // colours would not tell that from black.
        auto plain = [view](int item, int col) {
            return view->topLevelItem(item)->foreground(col).style() == Qt::NoBrush;
        };
        // A bid turns blue when it exceeds the next one by more than 0.01.
        QCOMPARE(colour(0, 3), QColor(0, 0, 255)); // 0.50 - 0.48 = 0.02
        QVERIFY(plain(1, 3));                      // 0.48 - 0.47 = 0.01
        // The gap here is 0.47 - 0.40 = 0.07, which alone would make the bid blue; red for the own
        // listing wins.
        for (int col = 0; col < 4; ++col)
            QCOMPARE(colour(2, col), QColor(255, 0, 0)); // the own listing, its bid gap included
        QVERIFY(plain(3, 3));                            // the last is never blue
        QVERIFY(plain(0, 0));

        // The own bid, the bid of the listing below it and the own position.
        QCOMPARE(column(1), QStringList{"0.47"});
        QCOMPARE(column(2), QStringList{"0.40"});
        QCOMPARE(column(3), QStringList{"3"});

        // Another engine shows its own stored listings (none); the grid keeps its values.
        chooseEngine(QStringLiteral("Google"));
        QCOMPARE(view->topLevelItemCount(), 0);
        QCOMPARE(column(1), QStringList{"0.47"});
        chooseEngine(QStringLiteral("FindWhat"));
        QCOMPARE(view->topLevelItemCount(), 4);
    }

    void nextBidOfZeroShowsEmpty()
    {
        // The own listing last: no next bid.
        w->model.setListings(QStringLiteral("shoes"), MarketModel::market({"0.50", "0.40"}, 2, ownURL));
        add(QStringLiteral("shoes"), ownURL);
        chooseEngine(QStringLiteral("FindWhat"));
        click("LookUpAll");
        QTRY_VERIFY(!window->busy());
        // The keyword itself holds an amount that parses as zero; only the cell is blank.
        QVERIFY(modCommon::ParseAmount(window->keywords().Keywords().find(QStringLiteral("shoes"))->get()->NextBid()) ==
                0.0f);
        QCOMPARE(column(2), QStringList{""});
    }

    void stopEndsTheLookup()
    {
        // Requests that never get an answer keep the lookup running until Stop is pressed.
        w->server.setFault(QStringLiteral("/findwhat/search"), SimFault::hang());
        add(QStringLiteral("alpha\nbravo"), ownURL);
        chooseEngine(QStringLiteral("FindWhat"));
        click("LookUpAll");
        // Both keywords must be in flight before the click, so that Stop has two open requests to
        // end.
        QTRY_COMPARE(w->server.requestsInFlight(), 2);
        click("Stop");
        // Stop is disabled at once, before the lookup has wound down, so it can't be pressed
        // twice.
        QVERIFY(!button("Stop")->isEnabled());
        QTRY_VERIFY(!window->busy());
        QCOMPARE(description(), QStringLiteral("Stop"));
        QCOMPARE(column(0), (QStringList{"alpha", "bravo"}));
        QTRY_COMPARE(w->server.requestsInFlight(), 0);
    }

    void closingDuringALookupEndsIt()
    {
        w->server.setFault(QStringLiteral("/findwhat/search"), SimFault::hang());
        add(QStringLiteral("alpha"), ownURL);
        chooseEngine(QStringLiteral("FindWhat"));
        click("LookUpAll");
        QTRY_COMPARE(w->server.requestsInFlight(), 1);
        // Destroys the window in the middle of the lookup. The world stays alive, so the server
        // can be watched until it sees the connection go; cleanup then resets an empty pointer,
        // which does nothing.
        window.reset();
        QTRY_COMPARE(w->server.requestsInFlight(), 0);
    }

    void deleting_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<int>("selectedAfter");
        // The numbers are grid rows. With nothing left after the deleted rows, the selection goes
        // back to row 1.
        QTest::newRow("the last rows") << QList<int>{4, 5} << QStringList{"a", "b", "c"} << 1;
        // After b and c go, d moves up to row 2 and is selected. A selectedAfter of 0 in the next
        // case means no selection.
        QTest::newRow("in the middle") << QList<int>{2, 3} << QStringList{"a", "d", "e"} << 2;
        QTest::newRow("every row") << QList<int>{1, 2, 3, 4, 5} << QStringList() << 0;
    }
    void deleting()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QStringList, left);
        QFETCH(int, selectedAfter);
        add(QStringLiteral("a\nb\nc\nd\ne"), ownURL);
        selectRows(selected);
        w->env.messages.answers.enqueue(vbYes);
        click("Delete");
        QCOMPARE(prompts(), QStringList{"Are you sure you want to delete selected Keyword(s)?"});
        QCOMPARE(w->env.messages.boxes.first().title, QStringLiteral("Delete Keyword"));
        QCOMPARE(column(0), left);
        QCOMPARE(window->keywords().Count(), left.size());
        QCOMPARE(grid()->SelectedRows(), selectedAfter ? 1 : 0);
        if (selectedAfter)
            QCOMPARE(grid()->SelectedRow(0), selectedAfter);
        else
            QCOMPARE(enabledButtons(), (QStringList{"Add", "Builder", "Close"}));
    }

    void exportWritesTheSelectedKeywords()
    {
        add(QStringLiteral("a\nb\nc\nd"), ownURL);
        selectRows({1, 3, 4});
        const QString file = w->env.root() + QStringLiteral("/keywords.txt");
        w->env.fileDialogs.choose(file);
        click("Export");
        // One keyword per line with CRLF, then an empty line as the end mark; b was not selected
        // and is absent.
        QCOMPARE(TestEnvironment::readFile(file), QByteArray("a\r\nc\r\nd\r\n\r\n"));
        QCOMPARE(w->env.fileDialogs.requests.first().kind, FileDialogService::Save);
    }

    void keywordsFromTheBuilder()
    {
        // Both files must exist before the builder opens, since it fills its keyword box and list
        // from them.
        TestEnvironment::writeFile(KeywordBuilderFiles::historyPath(), "shoes\r\n");
        TestEnvironment::writeFile(KeywordBuilderFiles::listPath(QStringLiteral("Overture"), QStringLiteral("shoes")),
                                   "Red Shoes;10\r\nblue shoes;5\r\ngreen shoes;2\r\n\r\n");
        add(QStringLiteral("red shoes"), ownURL);

        click("Builder");
        auto* builder = qobject_cast<frmKeywordBuilder*>(window->builderWindow());
        QVERIFY(builder);
        QVERIFY(builder->isVisible());
        // Selects the first two rows and leaves out green shoes.
        for (int i = 0; i < 3; ++i)
            builder->lvwKeywords()->topLevelItem(i)->setSelected(i != 2);
        builder->AddToList();

        // The dialog may open only after AddToList has returned, so the test waits for it.
        QTRY_VERIFY(window->addDialog());
        QCOMPARE(window->addDialog()->txtKeywords()->toPlainText(), QStringLiteral("Red Shoes\nblue shoes\n"));
        window->addDialog()->txtURL()->setText(ownURL);
        window->addDialog()->cmdOK_Click();

        // The existing row keeps its own spelling; Red Shoes from the builder counts as the same
        // keyword and is refused with a prompt.
        QCOMPARE(column(0), (QStringList{"red shoes", "blue shoes"}));
        QCOMPARE(prompts(), QStringList{"Failed to add Keyword: 'Red Shoes'. The keyword already exists."});
        QCOMPARE(w->env.messages.boxes.first().title, QStringLiteral("Get Market State"));
        QCOMPARE(w->env.messages.boxes.first().buttons, int(vbInformation));
    }
};

// The .moc file is included below because a Q_OBJECT class defined in a .cpp file needs its
// generated code in the same unit.
QUORLEN_TEST_MAIN(tst_frmGetMarketState)
#include "tst_frmGetMarketState.moc"
