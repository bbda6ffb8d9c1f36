/*
 * Tests the Keyword Builder window, which fetches keyword suggestions from a simulated service and
 * keeps them in one list file per engine and master keyword, next to a history file of master
 * keywords. Most tests write these files first, call prepare() so that the window reads them, then
 * act through real key presses and clicks. After a download they wait for busy() to end and
 * compare three things that should agree: the rows shown, the list file and the prompts. Failures
 * and Stop must leave the stored list as it was and return the window to idle.
 */
#include "KeywordBuilderFiles.h"
#include "MarketTestSupport.h"
#include "ReportListView.h"
#include "ScreenPointer.h"
#include "TestMain.h"
#include "clsKeywordBuilder.h"
#include "frmKeywordBuilder.h"
#include "modCommon.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

class tst_frmKeywordBuilder : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarketWorld> w;
    // Created by prepare() and not by init, because files and settings have to be in place before
    // the window reads them.
    std::unique_ptr<frmKeywordBuilder> builder;
    // The path on which tests set a delay, a hang or a dropped connection.
    const QString suggestPath = QStringLiteral("/overture/suggest");

    // May be called again within a test: the new window replaces the old one and reads files and
    // settings afresh.
    void prepare()
    {
        builder = std::make_unique<frmKeywordBuilder>();
        // The world keeps ownership of the engine, hence the deleter that does nothing.
        builder->setEngineObject(std::shared_ptr<clsEngine>(&w->engine, [](clsEngine*) {}));
        builder->Prepare();
        builder->open();
    }

    // Types a master keyword and presses Get.
    void get(const QString& keyword)
    {
        // The text is typed and not chosen from the list. This matters for the history, where only
        // a typed keyword is appended.
        builder->cboKeyword()->lineEdit()->clear();
        QTest::keyClicks(builder->cboKeyword()->lineEdit(), keyword);
        QTest::mouseClick(builder->cmdGet(), Qt::LeftButton);
    }

    // Each row as keyword=number, in display order, so that one comparison covers both columns.
    QStringList rows() const
    {
        QStringList list;
        for (int i = 0; i < builder->lvwKeywords()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = builder->lvwKeywords()->topLevelItem(i);
            list << item->text(0) + QLatin1Char('=') + item->text(1);
        }
        return list;
    }

    QStringList history() const
    {
        QStringList list;
        for (int i = 0; i < builder->cboKeyword()->count(); ++i)
            list << builder->cboKeyword()->itemText(i);
        return list;
    }

    QStringList prompts() const
    {
        QStringList list;
        for (const ScriptedMessages::Box& box : std::as_const(w->env.messages.boxes))
            list << box.prompt;
        return list;
    }

    // Finds the label by its object name, apart from other labels the status bar may hold.
    QString status() const { return builder->stbStatus()->findChild<QLabel*>(QStringLiteral("Status"))->text(); }

    static void writeList(const QString& engine, const QString& keyword, const QByteArray& bytes)
    {
        TestEnvironment::writeFile(KeywordBuilderFiles::listPath(engine, keyword), bytes);
    }

    static QByteArray readList(const QString& engine, const QString& keyword)
    {
        return TestEnvironment::readFile(KeywordBuilderFiles::listPath(engine, keyword));
    }

    // Everything the busy state changes must be back: the button reads Get again, the inputs are
    // enabled, the progress is 0, the timer is stopped and the hourglass is gone. A failure here
    // ends only this helper.
    void verifyIdle() const
    {
        QVERIFY(!builder->busy());
        QCOMPARE(builder->cmdGet()->text(), QStringLiteral("&Get..."));
        QVERIFY(builder->cmdClose()->isEnabled());
        QVERIFY(builder->cboEngine()->isEnabled());
        QVERIFY(builder->cboKeyword()->isEnabled());
        QCOMPARE(builder->pbrSearch()->value(), 0);
        QVERIFY(!builder->tmrDisconnect()->isActive());
        QVERIFY(!ScreenPointer::isHourglass());
    }

    // Row numbers count from 0. The old selection is cleared first, so an empty list means that
    // nothing is selected.
    void selectRows(const QList<int>& selected)
    {
        builder->lvwKeywords()->clearSelection();
        for (int i : selected)
            builder->lvwKeywords()->topLevelItem(i)->setSelected(true);
    }

private slots:
    void init()
    {
        w = std::make_unique<MarketWorld>();
        QVERIFY(w->start());
    }
    void cleanup()
    {
        // The window holds a pointer to the world's engine, so it has to go before the world does.
        builder.reset();
        w.reset();
    }

    void prepareFillsEnginesHistoryAndCachedList()
    {
        // The empty lines between and after the entries must not become history entries.
        TestEnvironment::writeFile(KeywordBuilderFiles::historyPath(), "shoes\r\n\r\nboots\r\n\r\n");
        // Only the first line yields a row, and its third field is ignored. A line without a
        // separator, one with an empty keyword and a repeat of red shoes are left out, so the
        // first value, 12, stays and the later 4 is dropped.
        writeList(QStringLiteral("Overture"), QStringLiteral("shoes"),
                  "red shoes;12;x\r\nno field\r\n;3\r\nred shoes;4\r\n");
        prepare();
        QCOMPARE(builder->cboEngine()->count(), 2);
        QCOMPARE(builder->cboEngine()->itemText(0), QStringLiteral("Overture"));
        QCOMPARE(builder->cboEngine()->itemText(1), QStringLiteral("Google"));
        QCOMPARE(history(), (QStringList{"shoes", "boots"}));
        QCOMPARE(builder->cboKeyword()->currentText(), QStringLiteral("shoes"));
        QCOMPARE(rows(), QStringList{"red shoes=12"});
        // Leaving out a bad line is not silent: the error log gets an entry, though no prompt is
        // checked here.
        QVERIFY(w->env.errorLog().contains("addListItem_Error: "));
        QVERIFY(builder->cmdAddToList()->isEnabled());
        QVERIFY(builder->cmdDelete()->isEnabled());
        QCOMPARE(builder->pbrSearch()->maximum(), 3);

        // Another engine without a cached list: empty, Add to List and Delete disabled.
        builder->cboEngine()->setCurrentIndex(1);
        // Setting the index from code does not emit activated(), which Qt sends only for a user's
        // choice, so the test emits it by hand.
        emit builder->cboEngine()->activated(1);
        QVERIFY(rows().isEmpty());
        QVERIFY(!builder->cmdAddToList()->isEnabled());
        QVERIFY(!builder->cmdDelete()->isEnabled());
        // Typing does not reload; choosing does.
        builder->cboEngine()->setCurrentIndex(0);
        emit builder->cboEngine()->activated(0);
        builder->cboKeyword()->setEditText(QStringLiteral("boots"));
        QCOMPARE(rows(), QStringList{"red shoes=12"});
        // Boots is in the history but has no stored list, so choosing it empties the rows that
        // typing it had left alone.
        builder->cboKeyword()->setCurrentIndex(1);
        emit builder->cboKeyword()->activated(1);
        QVERIFY(rows().isEmpty());
    }

    // The status line shows its text whole in the user's font, inside the window, beside the
    // progress bar.
    void theStatusLineShowsWhole()
    {
        prepare();
        builder->show();
        // Sizes are final only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(builder.get()));
        builder->setStatusText(QStringLiteral("Retrieving data from the search engine ..."));
        QStatusBar* line = builder->stbStatus();
        QVERIFY(line->height() >= line->sizeHint().height());
        // QRect::bottom() is the last row inside the rectangle, so a bar that ends exactly at the
        // window's edge gives height - 1.
        QCOMPARE(line->geometry().bottom(), builder->height() - 1);
        auto* status = line->findChild<QLabel*>(QStringLiteral("Status"));
        // The label takes its new size when the layout next runs, so the height is waited for.
        QTRY_VERIFY(status->height() >= status->sizeHint().height());
        QVERIFY2(
            status->width() >= status->sizeHint().width(),
            qPrintable(QString::number(status->width()) + u" < "_qs + QString::number(status->sizeHint().width())));
        QVERIFY(builder->pbrSearch()->isVisible());
    }

    void getNeedsKeywordAndEngine()
    {
        prepare();
        get(QString());
        QCOMPARE(prompts(), QStringList{"Please enter a Keyword."});
        QCOMPARE(w->env.messages.boxes.first().buttons, int(vbExclamation));
        QCOMPARE(w->env.messages.boxes.first().title, QStringLiteral("Keyword Builder"));

        // Engines are read from numbered keys, and reading ends at the first gap: with key 1 gone,
        // none is found although two are normally listed.
        modCommon::DeleteINIKey(g_sEngineDataFile, QStringLiteral("KeywordBuilder"), QStringLiteral("1"));
        prepare();
        QCOMPARE(builder->cboEngine()->count(), 0);
        get(QStringLiteral("shoes"));
        // Only the last prompt is compared because the one about the missing keyword is still in
        // the record.
        QCOMPARE(prompts().last(), QStringLiteral("Please select a Search Engine."));
        QVERIFY(!builder->busy());
        QVERIFY(w->server.requests().isEmpty());
    }

    void getFillsTheListAndItsCache()
    {
        TestEnvironment::writeFile(KeywordBuilderFiles::historyPath(), "boots\r\n");
        prepare();
        // Holds the answer back for 200 ms so that the busy state can be checked before it ends.
        w->server.setFault(suggestPath, SimFault::delay(200));
        get(QStringLiteral("red shoes"));

        QVERIFY(builder->busy());
        QCOMPARE(builder->cmdGet()->text(), QStringLiteral("S&top"));
        QVERIFY(!builder->cmdClose()->isEnabled());
        QVERIFY(!builder->cmdAddToList()->isEnabled());
        QVERIFY(!builder->cmdDelete()->isEnabled());
        QVERIFY(!builder->cboEngine()->isEnabled());
        QVERIFY(!builder->cboKeyword()->isEnabled());
        QCOMPARE(status(), QStringLiteral("Retrieving data from the search engine ..."));
        QCOMPARE(builder->pbrSearch()->value(), 1);
        // Closing is refused while a download runs, and the window stays on screen.
        QVERIFY(!builder->close());
        QVERIFY(builder->isVisible());

        QTRY_VERIFY(!builder->busy());
        verifyIdle();
        QCOMPARE(prompts(), QStringList{"Retrieving data completed."});
        const QStringList expected = {"red shoes=5120", "cheap red shoes=2048", "red shoes online=1024",
                                      "best red shoes=512", "red shoes sale=256"};
        QCOMPARE(rows(), expected);
        // The file has the rows in the order shown, one keyword;number per line with CRLF, and
        // closes with an empty line.
        QCOMPARE(readList(QStringLiteral("Overture"), QStringLiteral("red shoes")),
                 QByteArray("red shoes;5120\r\ncheap red shoes;2048\r\nred shoes online;1024\r\nbest red shoes;512\r\n"
                            "red shoes sale;256\r\n\r\n"));
        QCOMPARE(history(), (QStringList{"boots", "red shoes"}));
        QVERIFY(builder->cmdAddToList()->isEnabled());

        // Chosen from the history, a keyword is not added again; typed, it is.
        builder->cboKeyword()->setCurrentIndex(0);
        QTest::mouseClick(builder->cmdGet(), Qt::LeftButton);
        QTRY_VERIFY(!builder->busy());
        get(QStringLiteral("boots"));
        QTRY_VERIFY(!builder->busy());
        // Typing adds the keyword even when the history already has it, so boots appears twice and
        // is also saved twice.
        QCOMPARE(history(), (QStringList{"boots", "red shoes", "boots"}));

        // Closing saves the history.
        QVERIFY(builder->close());
        QCOMPARE(TestEnvironment::readFile(KeywordBuilderFiles::historyPath()),
                 QByteArray("boots\r\nred shoes\r\nboots\r\n\r\n"));
    }

    void aFailedDownloadKeepsTheCache_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("500") << int(SuggestModel::ServerError);
        // -1 is no page of the model; it makes the test drop the connection instead of answering.
        QTest::newRow("connection closed") << -1;
    }
    void aFailedDownloadKeepsTheCache()
    {
        QFETCH(int, page);
        if (page >= 0)
            w->suggestions.setPage(QStringLiteral("shoes"), SuggestModel::Page(page));
        else
            w->server.setFault(suggestPath, SimFault::closeWithoutAnswer());
        // The older list that must survive both kinds of failure.
        writeList(QStringLiteral("Overture"), QStringLiteral("shoes"), "old;1\r\n\r\n");
        prepare();
        get(QStringLiteral("shoes"));
        QTRY_VERIFY(!builder->busy());
        verifyIdle();
        QCOMPARE(prompts(), QStringList{"Connection error. Please try again"});
        QCOMPARE(readList(QStringLiteral("Overture"), QStringLiteral("shoes")), QByteArray("old;1\r\n\r\n"));
        // The window falls back to the stored list and does not stay empty.
        QCOMPARE(rows(), QStringList{"old=1"});
    }

    // An empty answer (status 200 without a body) is the service's word that it has no suggestions
    // for the keyword, as a page without any is: the user is told so, not of a connection error, and
    // the list shows what the service gave: nothing.
    void anEmptyAnswerSaysThereAreNoSuggestions_data()
    {
        QTest::addColumn<bool>("emptyBody");
        QTest::newRow("empty 200") << true;
        QTest::newRow("a page without suggestions") << false;
    }
    void anEmptyAnswerSaysThereAreNoSuggestions()
    {
        QFETCH(bool, emptyBody);
        if (emptyBody)
            w->suggestions.setPage(QStringLiteral("shoes"), SuggestModel::EmptyBody);
        else
            w->suggestions.setSuggestions(QStringLiteral("shoes"), {});
        writeList(QStringLiteral("Overture"), QStringLiteral("shoes"), "old;1\r\n\r\n");
        prepare();
        get(QStringLiteral("shoes"));
        QTRY_VERIFY(!builder->busy());
        verifyIdle();
        QCOMPARE(prompts(), QStringList{"The search engine has no keyword suggestions for 'shoes'."});
        QCOMPARE(w->env.messages.boxes.first().buttons, int(vbInformation));
        // The old row is not brought back, unlike after a failed download: here the service did
        // answer.
        QCOMPARE(rows(), QStringList());
    }

    void pagesWithFaultsStillSaveWhatTheyGave()
    {
        // The page names a keyword twice. The repeat is dropped, the other rows are kept and
        // stored, and the download still counts as completed.
        w->suggestions.setPage(QStringLiteral("shoes"), SuggestModel::DuplicateKeyword);
        prepare();
        get(QStringLiteral("shoes"));
        QTRY_VERIFY(!builder->busy());
        QCOMPARE(rows(), (QStringList{"shoes=5120", "cheap shoes=2048"}));
        QCOMPARE(readList(QStringLiteral("Overture"), QStringLiteral("shoes")),
                 QByteArray("shoes;5120\r\ncheap shoes;2048\r\n\r\n"));
        QCOMPARE(prompts(), QStringList{"Retrieving data completed."});
    }

    void stopReturnsToIdle()
    {
        writeList(QStringLiteral("Overture"), QStringLiteral("shoes"), "old;1\r\n\r\n");
        w->server.setFault(suggestPath, SimFault::hang());
        prepare();
        get(QStringLiteral("shoes"));
        // Waits until the server holds the request; a click before that would test stopping
        // something not yet sent.
        QTRY_COMPARE(w->server.requestsInFlight(), 1);

        // While busy the Get button is the Stop button, so the same click now ends the download.
        QTest::mouseClick(builder->cmdGet(), Qt::LeftButton);

        QTRY_VERIFY(!builder->busy());
        verifyIdle();
        QCOMPARE(status(), QStringLiteral("Stop."));
        QVERIFY(builder->download()->Disconnected());
        // Stopping ends on the same path as a lost connection, so this prompt appears as well and
        // the stored list is shown again.
        QCOMPARE(prompts(), QStringList{"Connection error. Please try again"});
        QCOMPARE(readList(QStringLiteral("Overture"), QStringLiteral("shoes")), QByteArray("old;1\r\n\r\n"));
        QCOMPARE(rows(), QStringList{"old=1"});
        QVERIFY(builder->close());
    }

    void aRequestThatCannotStartEndsTheBusyState()
    {
        // Key 3 adds FindWhat as a third engine, at index 2 in the box. The window lists it, but a
        // request for it fails before anything is sent.
        modCommon::WriteINI(g_sEngineDataFile, QStringLiteral("KeywordBuilder"), QStringLiteral("3"),
                            QStringLiteral("FindWhat"));
        prepare();
        builder->cboEngine()->setCurrentIndex(2);
        get(QStringLiteral("shoes"));
        // There is no waiting here: the failure comes while the click is handled, so the window
        // must be idle as soon as it returns.
        verifyIdle();
        QCOMPARE(w->env.messages.boxes.size(), 1);
        QCOMPARE(w->env.messages.boxes.first().buttons, int(vbCritical));
        QVERIFY(w->env.errorLog().contains("clsKeywordBuilder_Connect Error:  "));
        QVERIFY(w->server.requests().isEmpty());
        QVERIFY(builder->close());
    }

    void aKeywordWithPathCharactersStaysInTheFolder()
    {
        prepare();
        get(QStringLiteral("../../x"));
        QTRY_VERIFY(!builder->busy());
        QCOMPARE(rows().size(), 5);
        // The slashes are dropped and the dots kept, so ../../x becomes ....x and the file lands
        // in the engine's own folder.
        const QString file = QDir::cleanPath(w->env.programPath(QStringLiteral("KeywordBuilder/Overture/....x.dat")));
        QCOMPARE(KeywordBuilderFiles::listPath(QStringLiteral("Overture"), QStringLiteral("../../x")), file);
        QVERIFY(QFileInfo(file).isFile());
        // One level up from the engine folder there must be no file at all.
        QCOMPARE(QDir(w->env.programPath(QStringLiteral("KeywordBuilder"))).entryList(QDir::Files), QStringList());
        QVERIFY(!QFileInfo::exists(w->env.root() + QStringLiteral("/x.dat")));
        // This is where ../../x would lead from the engine folder if the slashes were kept.
        QVERIFY(!QFileInfo::exists(w->env.programPath(QStringLiteral("x.dat"))));
    }

    void deleteSelectsTheFollowingRow_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("current");
        // Rows count from 0, so 4 is e. No row follows it, so the first one becomes current.
        QTest::newRow("the last") << QList<int>{4} << int(vbYes) << QStringList{"a", "b", "c", "d"} << "a";
        // With b and c removed, d takes index 1, the place of the first deleted row, and becomes
        // current.
        QTest::newRow("second and third") << QList<int>{1, 2} << int(vbYes) << QStringList{"a", "d", "e"} << "d";
        QTest::newRow("No") << QList<int>{1} << int(vbNo) << QStringList{"a", "b", "c", "d", "e"} << "b";
        // The question is asked even with nothing selected, and answering Yes then removes
        // nothing.
        QTest::newRow("nothing selected") << QList<int>{} << int(vbYes) << QStringList{"a", "b", "c", "d", "e"} << "a";
    }
    void deleteSelectsTheFollowingRow()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, answer);
        QFETCH(QStringList, left);
        QFETCH(QString, current);
        writeList(QStringLiteral("Overture"), QStringLiteral("shoes"), "a;1\r\nb;2\r\nc;3\r\nd;4\r\ne;5\r\n\r\n");
        TestEnvironment::writeFile(KeywordBuilderFiles::historyPath(), "shoes\r\n");
        prepare();
        selectRows(selected);
        // Makes the first selected row current, as it would be after a user's click. NoUpdate
        // leaves the selection alone; otherwise a selection of several rows could shrink to one.
        if (!selected.isEmpty())
            builder->lvwKeywords()->setCurrentItem(builder->lvwKeywords()->topLevelItem(selected.first()), 0,
                                                   QItemSelectionModel::NoUpdate);
        // Has to be queued before the key press, which asks the question at once.
        w->env.messages.answers.enqueue(answer);

        QTest::keyClick(builder->lvwKeywords(), Qt::Key_Delete);

        QCOMPARE(prompts(), QStringList{"Are you sure you want to remove selected Keywords?"});
        QCOMPARE(w->env.messages.boxes.first().buttons, int(vbQuestion | vbYesNo));
        QStringList keywords;
        for (const QString& row : rows())
            keywords << row.section(QLatin1Char('='), 0, 0);
        QCOMPARE(keywords, left);
        QCOMPARE(builder->lvwKeywords()->currentItem()->text(0), current);
        QByteArray file;
        for (const QString& row : rows())
            file += row.toLatin1().replace('=', ';') + "\r\n";
        // The file is compared with the rows now shown, so this holds after No as well, where
        // neither has changed.
        QCOMPARE(readList(QStringLiteral("Overture"), QStringLiteral("shoes")), file + "\r\n");
    }

    void addToListHandsTheSelectedKeywords()
    {
        writeList(QStringLiteral("Overture"), QStringLiteral("shoes"), "a;1\r\nb;2\r\nc;3\r\n\r\n");
        TestEnvironment::writeFile(KeywordBuilderFiles::historyPath(), "shoes\r\n");
        prepare();
        selectRows({0, 2});
        QTest::mouseClick(builder->cmdAddToList(), Qt::LeftButton);
        // The keywords are handed over in row order and without their numbers.
        QCOMPARE(builder->Keywords(), (QStringList{"a", "c"}));
        QVERIFY(!builder->isVisible());
        // The test wrote this file without the closing empty line; its presence now shows that
        // this way of leaving the window saves the history too.
        QCOMPARE(TestEnvironment::readFile(KeywordBuilderFiles::historyPath()), QByteArray("shoes\r\n\r\n"));

        prepare();
        selectRows({});
        QTest::mouseClick(builder->cmdAddToList(), Qt::LeftButton);
        // With nothing selected the window still closes and hands over an empty list, not the
        // whole one.
        QVERIFY(builder->Keywords().isEmpty());
        QVERIFY(!builder->isVisible());
    }

    void deleteKeyInTheKeywordBox()
    {
        TestEnvironment::writeFile(KeywordBuilderFiles::historyPath(), "shoes\r\nboots\r\n");
        prepare();
        QTest::keyClick(builder->cboKeyword()->lineEdit(), Qt::Key_Delete);
        // The text in the box was a history entry, so Delete removes the entry and clears the box.
        QCOMPARE(history(), QStringList{"boots"});
        QCOMPARE(builder->cboKeyword()->currentText(), QString());
        builder->cboKeyword()->setEditText(QStringLiteral("typed"));
        QTest::keyClick(builder->cboKeyword()->lineEdit(), Qt::Key_Delete);
        // Typed text that is not in the history is only cleared; the remaining entry stays.
        QCOMPARE(history(), QStringList{"boots"});
        QCOMPARE(builder->cboKeyword()->currentText(), QString());
        // The history file changes only when the window closes.
        QCOMPARE(TestEnvironment::readFile(KeywordBuilderFiles::historyPath()), QByteArray("shoes\r\nboots\r\n"));
    }

    void exportCopiesTheCachedList()
    {
        writeList(QStringLiteral("Overture"), QStringLiteral("shoes"), "a;1\r\n\r\n");
        TestEnvironment::writeFile(KeywordBuilderFiles::historyPath(), "shoes\r\n");
        prepare();
        const QString target = w->env.root() + QStringLiteral("/export.txt");
        // The scripted dialog hands back this path, so it must be set before the click.
        w->env.fileDialogs.choose(target);
        QTest::mouseClick(builder->cmdExport(), Qt::LeftButton);
        // The export is a byte-for-byte copy of the stored list, closing empty line included.
        QCOMPARE(TestEnvironment::readFile(target), QByteArray("a;1\r\n\r\n"));
        const FileDialogService::Request& request = w->env.fileDialogs.requests.first();
        QCOMPARE(request.kind, FileDialogService::Save);
        QCOMPARE(request.title, QStringLiteral("Save File"));
        QCOMPARE(request.defaultSuffix, QStringLiteral("txt"));
        QVERIFY(request.confirmOverwrite);

        // A keyword typed but never fetched has no list to export.
        const QString other = w->env.root() + QStringLiteral("/other.txt");
        builder->cboKeyword()->setEditText(QStringLiteral("never fetched"));
        w->env.fileDialogs.choose(other);
        QTest::mouseClick(builder->cmdExport(), Qt::LeftButton);
        // The file dialog is still shown the second time, yet no empty file may be left at the
        // chosen path.
        QCOMPARE(w->env.fileDialogs.requests.size(), 2);
        QVERIFY(!QFileInfo::exists(other));
    }
};

// Supplies the program's main function for this test class; the include below brings in the
// class's generated meta-object code.
QUORLEN_TEST_MAIN(tst_frmKeywordBuilder)
#include "tst_frmKeywordBuilder.moc"
