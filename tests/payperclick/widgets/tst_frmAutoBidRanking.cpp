/*
 * Drives a shown frmAutoBid window from files on disk and compares what it displays, and what it
 * writes back, with expected text. init() prepares the engine data and a saved account, then a
 * test stores keywords and writes results or competitor files, and open() loads them into a
 * window. The helpers turn the ranking list and grid rows into short strings for comparison, while
 * storedKeywords() reads the settings back through a separate object. Files that the load is to
 * pick up must therefore be written before open(). The account, shell and environment are shared
 * by the helpers and rebuilt for every test row.
 */
#include "FlexGrid.h"
#include "Globals.h"
#include "KeywordColumns.h"
#include "KeywordResultsFile.h"
#include "KeywordSpec.h"
#include "SteppedWork.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WindowFixtures.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "clsURL.h"
#include "frmAutoBid.h"
#include "frmKeywordSetting.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include <memory>

// The account window's ranking list and the commands on the selected rows, offscreen: the listings
// of the selected keyword from its results file with their colours (bid gaps, the own listing, the
// competitors' listings, also recoloured in place), the double click that opens a listing's
// address, the refresh of the selected rows and the keyword property dialog opened from the window.
class tst_frmAutoBidRanking : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<FakeShell> shell;
    std::shared_ptr<clsAccount> account;

    // A pointer to a zero-terminated UTF-16 literal, which is why its uses go through
    // QString::fromUtf16().
    static constexpr auto engine = u"Espotting";

    void storeKeywords(const QStringList& keywords) const { storeKeywordSpecs(*account, keywords); }

    // Loads the keywords from the account's files into a new object, so a check on the result
    // proves what was saved and not what the window still holds in memory.
    std::unique_ptr<clsKeywords> storedKeywords() const
    {
        auto store = std::make_unique<clsKeywords>();
        store->setEngine(account->Engine());
        store->setAccountName(account->name());
        store->LoadKeywordsetting(0, 0, QString());
        return store;
    }

    std::unique_ptr<frmAutoBid> open()
    {
        // The account has to be set before load(), which fills the grid from it. show() comes last
        // because the mouse tests need laid-out item and cell rectangles to click on.
        auto window = std::make_unique<frmAutoBid>(shell.get());
        window->setAccount(account);
        window->load();
        window->show();
        return window;
    }

    static void writeResults(const QString& sKeyword, const QString& lines)
    {
        TestEnvironment::writeFile(KeywordResultsFile::path(QString::fromUtf16(engine), sKeyword), lines.toLatin1());
    }

    // The account's competitor list; a null text removes it.
    void writeCompetitors(const QString& urls) const
    {
        const QString path = clsURL::urlFilePath(account->Engine(), account->name());
        // Null and empty differ here: QString() deletes the file, while a text of bare line ends
        // leaves a list file that holds no address.
        if (urls.isNull())
            QFile::remove(path);
        else
            TestEnvironment::writeFile(path, urls.toLatin1());
    }

    static FlexGrid& grid(const frmAutoBid& window) { return *window.findChild<FlexGrid*>(u"grdBidsManage"_qs); }
    static QTreeWidget& ranking(const frmAutoBid& window) { return *window.findChild<QTreeWidget*>(u"lvwRanking"_qs); }

    static QString colourName(const QBrush& brush)
    {
        // This test has to come first: a default QBrush has no style but still reports black as
        // its colour, so an item whose foreground was never set would otherwise read "#000000" and
        // not "-".
        if (brush.style() == Qt::NoBrush)
            return QStringLiteral("-");
        const QColor colour = brush.color();
        if (colour == QColor(255, 0, 0))
            return QStringLiteral("red");
        if (colour == QColor(0, 128, 0))
            return QStringLiteral("green");
        if (colour == QColor(0, 0, 255))
            return QStringLiteral("blue");
        // An unexpected colour is returned as its hex name, so a failed comparison shows which
        // colour was found.
        return colour.name();
    }

    // The colours of the list, one "text/bid" per listing; the number, title and URL must agree.
    static QString colours(const QTreeWidget& list)
    {
        QStringList rendered;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list.topLevelItem(i);
            // The number column stands for the title and URL columns too; the bid in column 3 is
            // rendered separately because a gap between bids colours that cell alone.
            const QString text = colourName(item->foreground(0));
            // Returning a sentence in place of the colour list makes the caller's comparison fail
            // with the number of the offending listing.
            if (colourName(item->foreground(1)) != text || colourName(item->foreground(2)) != text)
                return QStringLiteral("item %1 has sub-items of other colours").arg(i + 1);
            rendered << text + QLatin1Char('/') + colourName(item->foreground(3));
        }
        return rendered.join(QStringLiteral(", "));
    }

    // The listings shown, one "key number title url bid" per item.
    static QStringList listings(const QTreeWidget& list)
    {
        QStringList rendered;
        for (int i = 0; i < list.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list.topLevelItem(i);
            // The item's key is kept under Qt::UserRole + 1 of column 0. An empty bid still takes
            // part in the join, so such an entry ends with a space.
            rendered << QStringList{item->data(0, Qt::UserRole + 1).toString(), item->text(0), item->text(1),
                                    item->text(2), item->text(3)}
                            .join(QLatin1Char(' '));
        }
        return rendered;
    }

    static int rowOf(frmAutoBid& window, const QString& sKeyword)
    {
        // Grid rows count from 1 with the header as row 0, so the search skips row 0; -1 means
        // that no row shows the keyword.
        for (int row = 1; row < grid(window).Rows(); ++row) {
            if (window.keywordGrid().keywordText(row) == sKeyword)
                return row;
        }
        return -1;
    }

    static QRect cellRect(FlexGrid& g, int row, int col)
    {
        // Converts grid coordinates to model ones: grid row 1 is model row 0, and the column is a
        // position on screen that the header maps to its logical index. The rectangle is in
        // viewport coordinates, as the mouse calls need.
        return g.visualRect(g.gridModel()->index(row - 1, g.horizontalHeader()->logicalIndex(col)));
    }

private slots:
    void init()
    {
        // The environment is created first and released last, because the files written below and
        // the objects made here depend on it.
        env = std::make_unique<TestEnvironment>();
        shell = std::make_unique<FakeShell>();
        TestEnvironment::writeFile(g_sEngineDataFile, "[Espotting]\r\nMinBid=0.10\r\nLastPosition=10\r\n");
        account = std::make_shared<clsAccount>();
        account->setEngine(QString::fromUtf16(engine));
        account->setname(u"Garden Shop"_qs);
        account->setMaxBid(2.0f);
        account->setMinBid(0.1f);
        account->SaveSettings();
        shell->addAccount(account->Engine(), account->name());
    }

    void cleanup()
    {
        // A failed check returns from the test function at once and skips the reset there, so the
        // slicing is reset here too and cannot leak into the next test.
        SteppedWork::resetSlicing();
        // Objects handed to deleteLater() are destroyed now, while the shell and environment they
        // may still use exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        account.reset();
        shell.reset();
        env.reset();
    }

    // The colours of the first row's listings as the window loads them.
    void colours_data()
    {
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("ownURL");
        QTest::addColumn<QString>("competitors"); // null: the account has no competitor list
        QTest::addColumn<QString>("expected");

        // 0.50 - 0.48 leaves a gap of 0.02, so the first bid is blue. The last listing has no bid
        // below it to compare with and stays plain.
        QTest::newRow("a bid 0.02 above the next is blue") << "a.com;#A;#0.50\r\nb.com;#B;#0.48\r\n"
                                                           << QString() << QString() << "-/blue, -/-";
        QTest::newRow("a bid 0.01 above the next is not") << "a.com;#A;#0.50\r\nb.com;#B;#0.49\r\n"
                                                          << QString() << QString() << "-/-, -/-";
        // The empty bid gives no gap to measure. "$0.30" is read as 0.30, so its distance of 0.20
        // to 0.10 makes the second listing blue.
        QTest::newRow("a listing without a bid is never blue") << "a.com;#A;#\r\nb.com;#B;#$0.30\r\nc.com;#C;#0.10\r\n"
                                                               << QString() << QString() << "-/-, -/blue, -/-";
        QTest::newRow("only the first listing of the own site is red")
            << "www.shop.com/a;#A;#0.50\r\nshop.com/b;#B;#0.40\r\nx.com;#X;#0.39\r\n"
            << " http://shop.com " << QString() << "red/red, -/-, -/-";
        // The own listing wins over the competitor list. The second bid would be blue for its gap
        // of 0.35, but the competitor's green replaces it.
        QTest::newRow("an own listing that is also a competitor stays red; a blue competitor turns green")
            << "shop.com;#S;#0.50\r\nrival.com/x;#R;#0.45\r\nother.com;#O;#0.10\r\n"
            << "http://shop.com"
            << "shop.com\r\nrival.com\r\n"
            << "red/red, green/green, -/-";
        QTest::newRow("a competitor URL holding the listing's, in another case")
            << "rival.com;#R;#0.45\r\nother.com;#O;#0.44\r\n"
            << QString() << "WWW.Rival.com/deals\r\n"
            << "green/green, -/-";
        // Every text contains the empty text, so an empty line must not count as an entry or it
        // would mark every listing.
        QTest::newRow("a competitor list of empty lines marks nothing") << "rival.com;#R;#0.45\r\n"
                                                                        << QString() << "\r\n\r\n"
                                                                        << "-/-";
    }

    void colours()
    {
        QFETCH(QString, results);
        QFETCH(QString, ownURL);
        QFETCH(QString, competitors);
        QFETCH(QString, expected);
        storeKeywords({u"roses: URL="_qs + ownURL});
        writeResults(u"roses"_qs, results);
        writeCompetitors(competitors);
        auto window = open();
        QCOMPARE(colours(ranking(*window)), expected);
    }

    // The competitor colours follow the list file without a reload; without a list they stay.
    void competitorsRecolouredInPlace()
    {
        storeKeywords({u"roses: URL=shop.com"_qs});
        writeResults(u"roses"_qs, u"shop.com;#S;#0.60\r\nrival.com;#R;#0.50\r\nother.com;#O;#0.30\r\n"_qs);
        // No list file exists yet, so this shows the plain state: the own listing is red and the
        // second bid is blue for its gap of 0.50 - 0.30.
        auto window = open();
        QCOMPARE(colours(ranking(*window)), u"red/red, -/blue, -/-"_qs);

        writeCompetitors(u"rival.com\r\nshop.com\r\n"_qs);
        window->HightLightCompetitorsURL();
        QCOMPARE(colours(ranking(*window)), u"red/red, green/green, -/-"_qs);

        // With the file gone, the call leaves the earlier green in place; a missing list is not
        // treated as an empty one.
        writeCompetitors(QString());
        window->HightLightCompetitorsURL();
        QCOMPARE(colours(ranking(*window)), u"red/red, green/green, -/-"_qs);

        writeCompetitors(u"other.com\r\n"_qs);
        window->HightLightCompetitorsURL();
        // The former competitor falls back to no colour, not to the blue it had after the load,
        // because recolouring in place does not work out the bid gaps again.
        QCOMPARE(colours(ranking(*window)), u"red/red, -/-, green/green"_qs);
    }

    void listingsShown_data()
    {
        QTest::addColumn<QString>("results"); // null: no results file
        QTest::addColumn<QStringList>("expected");

        // Of the five lines, the first and last have exactly three fields and are kept. d.com
        // becomes Key2 although it stands on the fifth line, and its empty bid leaves the trailing
        // space in the expected text.
        QTest::newRow("lines of two and four fields and empty lines skipped, numbered without gaps")
            << "a.com;#Alpha;#0.50\r\nb.com;#Beta\r\n\r\nc.com;#Gamma;#0.40;#x\r\nd.com;#Delta;#\r\n"
            << QStringList{u"Key1 1 Alpha a.com 0.50"_qs, u"Key2 2 Delta d.com "_qs};
        QTest::newRow("no results file") << QString() << QStringList();
    }

    void listingsShown()
    {
        QFETCH(QString, results);
        QFETCH(QStringList, expected);
        storeKeywords({u"roses:"_qs});
        // A null text means that no file is written, which is a different case from an empty
        // results file.
        if (!results.isNull())
            writeResults(u"roses"_qs, results);
        auto window = open();
        QCOMPARE(listings(ranking(*window)), expected);
        QCOMPARE(window->rankingCount(), int(expected.size()));
    }

    // The list follows the first selected row.
    void selectionShowsTheRowsListings()
    {
        storeKeywords({u"roses:"_qs, u"tulips:"_qs});
        writeResults(u"roses"_qs, u"a.com;#Roses;#0.50\r\n"_qs);
        writeResults(u"tulips"_qs, u"b.com;#Tulips;#0.40\r\nc.com;#More;#0.30\r\n"_qs);
        auto window = open();
        // Nothing has been selected by the test yet: the load itself shows the listings of the
        // first row. Listing numbers passed to rankingURL() start at 1.
        QCOMPARE(window->rankingURL(1), u"a.com"_qs);
        grid(*window).SelectRow(rowOf(*window, u"tulips"_qs));
        QCOMPARE(window->rankingCount(), 2);
        QCOMPARE(window->rankingURL(2), u"c.com"_qs);
    }

    // A header-click sort puts another keyword into the row the list was loaded for; selecting that
    // row shows that keyword's listings, and the list stays with a keyword the sort only moved.
    void listFollowsTheKeywordAfterASort()
    {
        storeKeywords({u"tulips:"_qs, u"roses:"_qs});
        writeResults(u"roses"_qs, u"a.com;#Roses;#0.50\r\n"_qs);
        writeResults(u"tulips"_qs, u"b.com;#Tulips;#0.40\r\nc.com;#More;#0.30\r\n"_qs);
        auto window = open();
        FlexGrid& g = grid(*window);
        // The keywords appear in the order they were stored, so tulips starts in row 1 and the
        // sort below has to swap the two rows.
        QCOMPARE(rowOf(*window, u"tulips"_qs), 1);
        g.SelectRow(1);
        QCOMPARE(window->rankingURL(1), u"b.com"_qs);

        QHeaderView* header = g.horizontalHeader();
        // col() gives the position on screen, while sectionViewportPosition() expects a logical
        // index, hence the conversion before the click.
        const int keywordSection = header->logicalIndex(window->keywordGrid().col(KeywordColumns::Keyword));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(keywordSection) + 5, 5));
        QCOMPARE(rowOf(*window, u"roses"_qs), 1);
        // Row 1 now holds roses, but the list still belongs to tulips: sorting alone must not
        // reload it.
        QCOMPARE(window->rankingURL(1), u"b.com"_qs);

        // The row number is the same as in the first selection, so this fails if the window
        // decides by row number alone whether the list is up to date.
        g.SelectRow(1);
        QCOMPARE(window->rankingCount(), 1);
        QCOMPARE(window->rankingURL(1), u"a.com"_qs);
        g.SelectRow(rowOf(*window, u"tulips"_qs));
        QCOMPARE(window->rankingCount(), 2);
        QCOMPARE(window->rankingURL(1), u"b.com"_qs);
    }

    // Only web addresses are opened; an address without a scheme gets "http://" in front.
    void doubleClickOpensTheListing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened"); // "": refused

        QTest::newRow("no scheme") << "www.rival.com/roses"
                                   << "http://www.rival.com/roses";
        // "rival.com" is also a valid scheme name, so the part before the colon must be recognised
        // as a host and not taken for a scheme.
        QTest::newRow("a host with a port") << "rival.com:8080/roses"
                                            << "http://rival.com:8080/roses";
        QTest::newRow("https") << "https://rival.com/roses"
                               << "https://rival.com/roses";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
    }

    void doubleClickOpensTheListing()
    {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        storeKeywords({u"roses:"_qs});
        // The address under test is the second listing, so opening the first one by mistake would
        // give a.com and fail.
        writeResults(u"roses"_qs, u"a.com;#A;#0.50\r\n"_qs + url + u";#B;#0.40\r\n"_qs);
        auto window = open();
        QTreeWidget& list = ranking(*window);
        const QPoint at = list.visualItemRect(list.topLevelItem(1)).center();
        // The click makes the item the pressed one first; QAbstractItemView handles a double click
        // on an item that was not pressed before as a plain press.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        if (opened.isEmpty()) {
            // A refused address must leave two traces: no call to the shell and a line in the
            // error log.
            QVERIFY(env->shell.calls.isEmpty());
            QVERIFY(env->errorLog().contains("frmAutoBid_lvwRanking_DblClick: only web addresses are opened"));
        } else {
            QCOMPARE(env->shell.calls.size(), 1);
            QCOMPARE(env->shell.calls[0].target, opened);
            QCOMPARE(env->shell.calls[0].showCode, 1);
        }
    }

    // The selected rows show their keywords' values again (limits with two decimals, an empty next
    // bid for none) and their recomputed new bids; the cells the refresh does not own stay.
    void refreshOfTheSelectedRows()
    {
        storeKeywords({u"roses: CurBid=0.40; bids=1.00,0.80,0.60,0.45,0.40; MaxBid=2.00; MinBid=0.10"_qs,
                       u"tulips: CurBid=0.30"_qs});
        writeResults(u"roses"_qs, u"a.com;#A;#1.00\r\n"_qs);
        auto window = open();
        FlexGrid& g = grid(*window);
        const KeywordGrid& columns = window->keywordGrid();
        const int roses = rowOf(*window, u"roses"_qs);
        const int tulips = rowOf(*window, u"tulips"_qs);
        g.SelectRow(roses);
        // This is the window's own keyword object. The setters below change it without touching
        // the grid, so the new cell texts can come only from the refresh.
        const std::shared_ptr<clsKeyword> keyword = *window->keywordsObject()->Keywords().Item(u"roses"_qs);
        keyword->setMaxBid(u"1.5"_qs);
        keyword->setMinBid(u"0.2"_qs);
        keyword->setNextBid(u"0"_qs);
        keyword->setCurPos(u"4"_qs);
        keyword->setTarget(u"1"_qs);
        keyword->setBackTarget(u"2"_qs);
        keyword->setURL(u"www.roses.example"_qs);
        keyword->setUpdateNumber(u"7"_qs);
        // A marker in the row that is not selected: it survives only if the refresh leaves that
        // row alone.
        g.setTextMatrix(tulips, columns.col(KeywordColumns::UpperLimit), u"tulips' own"_qs);
        window->RefreshSelectedKeywords();

        const auto cell = [&](int column) { return g.TextMatrix(roses, columns.col(column)); };
        QCOMPARE(cell(KeywordColumns::UpperLimit), u"1.50"_qs);
        QCOMPARE(cell(KeywordColumns::LowerLimit), u"0.20"_qs);
        QCOMPARE(cell(KeywordColumns::NextBid), QString());
        QCOMPARE(cell(KeywordColumns::CurPos), u"4"_qs);
        QCOMPARE(cell(KeywordColumns::Target), u"1"_qs);
        QCOMPARE(cell(KeywordColumns::BackPos), u"2"_qs);
        QCOMPARE(cell(KeywordColumns::FirstBid), u"1.00"_qs);
        QCOMPARE(cell(KeywordColumns::DestinationURL), u"www.roses.example"_qs);
        QCOMPARE(cell(KeywordColumns::Status), u"AutoBid: On"_qs);
        // Target 1 means beating the first bid: 1.00 plus a step of 0.01 gives 1.01, which is
        // under the new upper limit of 1.50. The result must reach both the cell and the keyword
        // object.
        QCOMPARE(cell(KeywordColumns::NewBid), u"1.01"_qs);
        QCOMPARE(keyword->NewBid(), u"1.01"_qs);
        QCOMPARE(window->rankingCount(), 1);
        QCOMPARE(g.TextMatrix(tulips, columns.col(KeywordColumns::UpperLimit)), u"tulips' own"_qs);
    }

    // An edit of the target through the grid refreshes the row: its new bid is computed at once.
    void anEditedTargetRecomputesTheRow()
    {
        storeKeywords({u"roses: CurBid=0.40; bids=1.00,0.80,0.60,0.45,0.40; MaxBid=2.00; MinBid=0.10"_qs});
        auto window = open();
        FlexGrid& g = grid(*window);
        const int target = window->keywordGrid().col(KeywordColumns::Target);
        // Model row 0 is grid row 1, and the column's screen position is again mapped to its
        // logical index.
        g.setCurrentIndex(g.gridModel()->index(0, g.horizontalHeader()->logicalIndex(target)));
        QTest::keyClick(&g, Qt::Key_F2);
        QVERIFY(g.EditorOpen());
        g.setEditText(u"2"_qs);
        // Return has to go to the editor that holds the focus inside the viewport, not to the
        // grid, to commit the text.
        QTest::keyClick(g.viewport()->focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!g.EditorOpen());
        // The second bid in the list is 0.80, so target 2 needs 0.80 + 0.01 = 0.81.
        QCOMPARE(g.TextMatrix(1, window->keywordGrid().col(KeywordColumns::NewBid)), u"0.81"_qs);
    }

    // OK writes the dialog's settings into the rows and the settings file at once; Cancel changes
    // and saves nothing.
    void propertyDialogFromTheWindow_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK") << true;
        QTest::newRow("Cancel") << false;
    }

    void propertyDialogFromTheWindow()
    {
        QFETCH(bool, ok);
        storeKeywords({u"roses: CurBid=0.40; bids=1.00,0.80,0.60,0.45,0.40; MaxBid=2.00; MinBid=0.10; Target=1; "
                       "TargetRange=UpperLimit; URL=www.roses.example"_qs});
        auto window = open();
        window->mnuKeywordsItemClick(9);
        auto* dialog = window->findChild<frmKeywordSetting*>();
        QVERIFY(dialog && dialog->isVisible());
        dialog->findChild<QLineEdit*>(u"txtMaxBid"_qs)->setText(u"0.70"_qs);
        dialog->findChild<QAbstractButton*>(ok ? u"cmdOK"_qs : u"cmdCancel"_qs)->click();
        QVERIFY(env->messages.boxes.isEmpty());

        const KeywordGrid& columns = window->keywordGrid();
        // Read from the file without any save call in the test, so OK itself must have saved the
        // settings.
        const std::shared_ptr<clsKeyword> stored = *storedKeywords()->Keywords().Item(u"roses"_qs);
        QCOMPARE(grid(*window).TextMatrix(1, columns.col(KeywordColumns::UpperLimit)), ok ? u"0.70"_qs : u"2.00"_qs);
        QCOMPARE(stored->MaxBid(), ok ? u"0.70"_qs : u"2.00"_qs);
        // Target 1 would cost 1.01, above the new limit of 0.70, so the bid goes for the best
        // place within the limit: 0.60 + 0.01 = 0.61. After Cancel the keyword keeps its 0.40.
        QCOMPARE(stored->NewBid(), ok ? u"0.61"_qs : u"0.40"_qs);
        QCOMPARE(grid(*window).TextMatrix(1, columns.col(KeywordColumns::NewBid)), ok ? u"0.61"_qs : u"0.40"_qs);
        // The closed dialog is deleted through a posted event; without this flush findChild()
        // could still find it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!window->findChild<frmKeywordSetting*>());
    }

    // OK on many rows writes them in steps: the keywords' settings, the rows, their new bids, the
    // settings file last (its lines in steps too, forced to disk while the window goes on);
    // meanwhile the window is busy with its progress shown. Closing the window or turning it to
    // another account mid-way does the rest first, so the file holds every keyword's new limit, and
    // the other account's file is left as it was.
    void propertyDialogOKInSteps_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("whileSaving"); // once the settings file's save has begun
        QTest::newRow("runs to its end") << QString() << false;
        QTest::newRow("the window closes") << u"close"_qs << false;
        QTest::newRow("the window closes while the file is saved") << u"close"_qs << true;
        QTest::newRow("another account while the file is saved") << u"account"_qs << true;
    }

    void propertyDialogOKInSteps()
    {
        QFETCH(QString, then);
        QFETCH(bool, whileSaving);
        QStringList specs;
        for (int i = 1; i <= 5; ++i)
            specs << u"kw"_qs + QString::number(i) +
                         u": CurBid=0.40; bids=1.00,0.80,0.60,0.45,0.40; MaxBid=2.00; MinBid=0.10; Target=1; "
                         "TargetRange=UpperLimit; URL=www.roses.example"_qs;
        storeKeywords(specs);
        auto other = std::make_shared<clsAccount>();
        other->setEngine(QString::fromUtf16(engine));
        other->setname(u"Shoe Shop"_qs);
        other->SaveSettings();
        shell->addAccount(other->Engine(), other->name());
        storeKeywordSpecs(*other, {u"boots: CurBid=0.30; MaxBid=1.00"_qs});
        // Used just to get the path of the other account's settings file, whose bytes are kept for
        // the comparison at the end.
        auto otherFiles = std::make_unique<clsKeywords>();
        otherFiles->setEngine(other->Engine());
        otherFiles->setAccountName(other->name());
        const QByteArray otherSettings = TestEnvironment::readFile(otherFiles->settingsFilePath());
        // Guards the final comparison: two empty reads would be equal and prove nothing.
        QVERIFY(!otherSettings.isEmpty());

        auto window = open();
        FlexGrid& g = grid(*window);
        g.selectAll();
        window->mnuKeywordsItemClick(9);
        auto* dialog = window->findChild<frmKeywordSetting*>();
        QVERIFY(dialog);
        auto* modes = dialog->findChild<QComboBox*>(u"cboSelectItem"_qs);
        modes->setCurrentIndex(KeywordSettingForm::UpperLimitOnly);
        // QComboBox emits activated() for a user's choice and not for setCurrentIndex(), so the
        // signal is sent by hand to make the dialog react.
        Q_EMIT modes->activated(KeywordSettingForm::UpperLimitOnly);
        dialog->findChild<QLineEdit*>(u"txtMaxBid"_qs)->setText(u"0.70"_qs);
        // Set after the window has loaded, so that the work started by OK is what gets cut up.
        // Five keywords at two per slice cannot be finished within the click.
        SteppedWork::setSlicing(0, 2);
        const int upper = window->keywordGrid().col(KeywordColumns::UpperLimit);
        const int newBid = window->keywordGrid().col(KeywordColumns::NewBid);
        const auto cells = [&](int col) {
            QStringList texts;
            for (int row = 1; row < g.Rows(); ++row)
                texts << g.TextMatrix(row, col);
            return texts.join(u' ');
        };
        // Remembers the length of the log before OK, so that messages from loading the window do
        // not count in the checks below.
        const qsizetype logged = env->errorLog().size();
        const auto log = [&] { return QString::fromLatin1(env->errorLog().mid(logged)); }; // since OK

        dialog->findChild<QAbstractButton*>(u"cmdOK"_qs)->click();
        // The click returns with work still pending: Online() reports the window as busy and the
        // progress stands short of its maximum.
        QVERIFY(window->Online());
        QVERIFY(shell->maximum > 0 && shell->value < shell->maximum);
        QCOMPARE(cells(upper), u"2.00 2.00 2.00 2.00 2.00"_qs); // only two keywords written so far
        if (whileSaving) {
            // A slice at a time, until the save has begun.
            for (int i = 0; i < 1000 && !log().contains(u"SaveKeywordsSetting start"_qs); ++i)
                QCoreApplication::processEvents();
            QVERIFY(window->Online());
            QVERIFY(log().contains(u"SaveKeywordsSetting start"_qs));
            // Confirms that the save is still under way, so the close or account change below
            // really interrupts it.
            QVERIFY(!log().contains(u"SaveKeywordsSetting finished"_qs));
        }
        if (then == u"close") {
            // unload() has to finish the remaining steps before it returns, since the check that
            // the window is idle follows without running the event loop.
            window->unload();
        } else if (then == u"account") {
            window->setAccount(other);
            window->ResetForm();
            QCOMPARE(window->windowTitle(), u"Espotting - Shoe Shop"_qs);
            // One header row plus the single keyword "boots" of the other account.
            QCOMPARE(g.Rows(), 2);
        } else {
            QTRY_VERIFY(!window->Online());
        }
        QVERIFY(!window->Online());
        SteppedWork::resetSlicing();
        // The cells are compared just in the undisturbed case; after a change of account the grid
        // shows other keywords. The checks on the stored file below apply to each case.
        if (then.isEmpty()) {
            QCOMPARE(cells(upper), u"0.70 0.70 0.70 0.70 0.70"_qs);
            QCOMPARE(cells(newBid), u"0.61 0.61 0.61 0.61 0.61"_qs);
        }
        const std::unique_ptr<clsKeywords> stored = storedKeywords();
        QCOMPARE(stored->Count(), 5);
        for (const auto& k : stored->Keywords().items()) {
            QCOMPARE(k->MaxBid(), u"0.70"_qs);
            QCOMPARE(k->NewBid(), u"0.61"_qs);
        }
        // Byte for byte the same: the rest of the first account's save must not end up in the file
        // of the account now shown.
        QCOMPARE(TestEnvironment::readFile(otherFiles->settingsFilePath()), otherSettings);
        // Finishing the work early must continue the running pass, not start the bid computation a
        // second time.
        QCOMPARE(log().count(u"ChangeNewBid start at"_qs), 1);
        // The last save has to begin after the bids are computed, or the file would hold the new
        // limits with the old bids.
        QVERIFY(log().indexOf(u"ChangeNewBid end"_qs) < log().lastIndexOf(u"SaveKeywordsSetting start"_qs));
    }

    // A double click opens the dialog only on a Keyword cell.
    void doubleClickOnAKeywordCell()
    {
        storeKeywords({u"roses:"_qs});
        auto window = open();
        FlexGrid& g = grid(*window);
        const KeywordGrid& columns = window->keywordGrid();
        // The cell that must not open the dialog is tried first, while no dialog from the other
        // click can exist to be found.
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {},
                           cellRect(g, 1, columns.col(KeywordColumns::CurPos)).center());
        QVERIFY(!window->findChild<frmKeywordSetting*>());
        QTest::mouseDClick(g.viewport(), Qt::LeftButton, {},
                           cellRect(g, 1, columns.col(KeywordColumns::Keyword)).center());
        QVERIFY(window->findChild<frmKeywordSetting*>());
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for the test to link.
QUORLEN_TEST_MAIN(tst_frmAutoBidRanking)
#include "tst_frmAutoBidRanking.moc"
