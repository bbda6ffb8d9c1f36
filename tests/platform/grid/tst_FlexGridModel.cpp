/*
 * Checks the grid model through its public calls, and the store of its cell texts both through the
 * model and directly. Each test builds a model of its own, so no state passes from one test to the
 * next. Where a slot has a twin ending in "_data", Qt Test runs the twin first to fill a table,
 * then runs the slot once for each table row. Several of these tables hold small step scripts,
 * which the slot splits at blanks, replays on the model and compares with the expected outcome.
 */
#include "FlexGridCells.h"
#include "FlexGridModel.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <algorithm>
#include <vector>

// The grid's store: the model contract under Qt's model tester, deferred announcements, sorting
// and the precedence of cell and column colours.
class tst_FlexGridModel : public QObject
{
    Q_OBJECT

    static void fill(FlexGridModel& model, const QStringList& column0)
    {
        // The rows must exist before the loop writes to them, because setText refuses a row
        // outside the grid. The caller sets at least two columns beforehand, as the results of
        // setText are not looked at here.
        model.setDataRows(int(column0.size()));
        for (int r = 0; r < column0.size(); ++r) {
            model.setText(r, 0, column0[r]);
            // Column 1 keeps the row's original number, so after a sort it tells where each row
            // came from.
            model.setText(r, 1, QString::number(r));
        }
    }

    static QStringList column(const FlexGridModel& model, int c)
    {
        // Counts by dataRows, the store's own count, not by rowCount, which lags behind while
        // announcements are deferred.
        QStringList texts;
        for (int r = 0; r < model.dataRows(); ++r)
            texts << model.text(r, c);
        return texts;
    }

private slots:
    void keepsTheModelContractThroughEveryChange()
    {
        FlexGridModel model;
        // The tester is attached while the model is still empty, so it listens to the signals of
        // the changes below and turns a breach of the item model rules into a test failure. The
        // steps therefore need few checks of their own.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns(3);
        model.setHeaderText(0, u"Keyword"_qs);
        fill(model, {u"b"_qs, u"a"_qs, u"c"_qs});
        model.setDataType(2, FlexGridModel::DataType::Boolean);
        model.setText(0, 2, u"-1"_qs);
        model.setAlignment(1, Qt::AlignCenter);
        model.setCellColour(FlexGridModel::ColourKind::Fore, 1, 0, Qt::red);
        model.setColumnColour(FlexGridModel::ColourKind::Back, 1, Qt::gray);
        // The rows grow from three to six and the last of them is written before the views have
        // heard of it. Resuming then has to announce the new rows in a way the tester accepts.
        model.setDeferred(true);
        model.setDataRows(6);
        model.setText(5, 0, u"z"_qs);
        model.setDeferred(false);
        model.sort(0, Qt::DescendingOrder);
        QVERIFY(model.removeDataRow(1));
        // Narrowing drops columns and widening adds fresh ones, both with rows present. Column 0
        // survives throughout, which is why its header can still be checked at the end.
        model.setColumns(2);
        model.setColumns(4);
        model.setDataRows(0);

        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), u"Keyword"_qs);
        QCOMPARE(model.columnCount(), 4);
    }

    void showsCheckBoxesAlignmentAndEditability()
    {
        FlexGridModel model;
        model.setColumns(2);
        model.setDataRows(2);
        model.setDataType(1, FlexGridModel::DataType::Boolean);
        model.setText(0, 1, u"-1"_qs);
        model.setText(1, 1, u"0"_qs);
        model.setAlignment(0, Qt::AlignCenter);
        QCOMPARE(model.index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model.index(1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // A Boolean column gives no display text, so a view draws the check box alone. The stored
        // text stays readable through the edit role.
        QVERIFY(!model.index(0, 1).data(Qt::DisplayRole).isValid());
        QCOMPARE(model.index(0, 1).data(Qt::EditRole).toString(), u"-1"_qs);
        QVERIFY(!model.index(0, 0).data(Qt::CheckStateRole).isValid());
        QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
        // Column 1 refuses editing although the model as a whole still allows it. The check below
        // turns editing off for the model and looks at the plain column.
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
        model.setEditable(false);
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
        // A text that names no finite number is no true value.
        for (const QString& text : {u"nan"_qs, u"inf"_qs}) {
            model.setText(0, 1, text);
            QCOMPARE(model.index(0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        }
    }

    void outOfRangeReadsEmptyAndWritesNothing()
    {
        FlexGridModel model;
        model.setColumns(2);
        model.setDataRows(1);
        // With two columns and one row, the valid indexes are columns 0 and 1 and row 0. The calls
        // therefore try the first index past each end, and -1 below the start.
        QVERIFY(!model.setText(1, 0, u"x"_qs));
        QVERIFY(!model.setText(0, 2, u"x"_qs));
        QVERIFY(!model.setText(-1, 0, u"x"_qs));
        QVERIFY(!model.setHeaderText(2, u"x"_qs));
        QVERIFY(!model.setRowData(1, u"x"_qs));
        QVERIFY(!model.removeDataRow(1));
        QCOMPARE(model.text(5, 5), QString());
        QCOMPARE(model.headerText(-1), QString());
        QVERIFY(!model.colour(FlexGridModel::ColourKind::Back, 3, 0).isValid());
        // The colour setters are called without a result to check. What counts is that they
        // neither fail nor enlarge the grid, hence the row count afterwards.
        model.setCellColour(FlexGridModel::ColourKind::Back, 3, 0, Qt::red);
        model.setColumnColour(FlexGridModel::ColourKind::Back, 9, Qt::red);
        QCOMPARE(model.dataRows(), 1);
    }

    void defersAnnouncementsUntilResumed()
    {
        FlexGridModel model;
        model.setColumns(2);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        model.setDeferred(true);
        // Grows the grid one row at a time, as a loader would, so that without deferral there
        // would be a signal for each step.
        for (int r = 0; r < 1000; ++r) {
            model.setDataRows(model.dataRows() + 1);
            model.setText(r, 0, QString::number(r));
            model.setText(r, 1, u"x"_qs);
        }
        // While deferred the two counts part: dataRows and text follow the store at once, whereas
        // rowCount stays at what the views were last told.
        QCOMPARE(model.dataRows(), 1000);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.text(999, 0), u"999"_qs);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(changed.count(), 0);

        model.setDeferred(false);
        QCOMPARE(model.rowCount(), 1000);
        // A thousand single additions arrive as one insertion. The arguments of rowsInserted are
        // parent, first and last, so positions 1 and 2 give the range 0 to 999.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted[0][1].toInt(), 0);
        QCOMPARE(inserted[0][2].toInt(), 999);

        // Rows dropped below what the views know are announced at once, also while deferred.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setDeferred(true);
        // The views know 1000 rows at this point. If the removal waited for the resume, they could
        // ask for rows the store no longer holds.
        model.setDataRows(0);
        QCOMPARE(removed.count(), 1);
        QCOMPARE(model.rowCount(), 0);
        model.setDeferred(false);
    }

    void sortsByOneColumn_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("sorted");
        // Compared as text, "10" would come before "9"; the expected order needs the values.
        QTest::newRow("numbers by value")
            << QStringList{u"10"_qs, u"9"_qs, u"0.5"_qs, u"-2"_qs} << int(Qt::AscendingOrder)
            << QStringList{u"-2"_qs, u"0.5"_qs, u"9"_qs, u"10"_qs};
        QTest::newRow("text without case")
            << QStringList{u"pear"_qs, u"Apple"_qs, u"banana"_qs} << int(Qt::AscendingOrder)
            << QStringList{u"Apple"_qs, u"banana"_qs, u"pear"_qs};
        // Three groups follow one another: empty texts, then numbers by value, then other texts.
        // Descending order, in the next row, turns the groups round as well as their contents, so
        // the empty text ends up last.
        QTest::newRow("empty, numbers, text")
            << QStringList{u"b"_qs, u"2"_qs, QString(), u"1"_qs, u"a"_qs} << int(Qt::AscendingOrder)
            << QStringList{QString(), u"1"_qs, u"2"_qs, u"a"_qs, u"b"_qs};
        QTest::newRow("descending") << QStringList{u"b"_qs, u"2"_qs, QString(), u"1"_qs, u"a"_qs}
                                    << int(Qt::DescendingOrder)
                                    << QStringList{u"b"_qs, u"a"_qs, u"2"_qs, u"1"_qs, QString()};
        // "1e999" is beyond the range of a double and so counts as text, like the words for
        // infinity and not-a-number. The two real numbers come first, then the rest by character:
        // "-" before "1" before "i" before "n".
        QTest::newRow("texts of no finite number sort as text")
            << QStringList{u"nan"_qs, u"2"_qs, u"inf"_qs, u"-inf"_qs, u"1"_qs, u"1e999"_qs} << int(Qt::AscendingOrder)
            << QStringList{u"1"_qs, u"2"_qs, u"-inf"_qs, u"1e999"_qs, u"inf"_qs, u"nan"_qs};
        QTest::newRow("blanks around numbers")
            << QStringList{u" 3 "_qs, u"20"_qs} << int(Qt::AscendingOrder) << QStringList{u" 3 "_qs, u"20"_qs};
    }

    void sortsByOneColumn()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, order);
        QFETCH(QStringList, sorted);
        FlexGridModel model;
        model.setColumns(2);
        // fill leaves each row's original number in column 1. The loop at the end uses it to look
        // up the text the row started with: after sorting 10, 9, 0.5, -2 the first row reads "-2"
        // and "3", and texts[3] is "-2".
        fill(model, texts);
        model.sort(0, Qt::SortOrder(order));
        QCOMPARE(column(model, 0), sorted);
        // Every row moves whole: the second column follows the first.
        for (int r = 0; r < model.dataRows(); ++r)
            QCOMPARE(model.text(r, 0), texts[model.text(r, 1).toInt()]);
    }

    void sortKeepsTiesInOrderAndMovesRowExtras()
    {
        FlexGridModel model;
        model.setColumns(2);
        // "b" and "B" tie because case is ignored, and so do the two "a". Ties keep their old
        // order, so the original rows come out as 1, 3, 0, 2.
        fill(model, {u"b"_qs, u"a"_qs, u"B"_qs, u"a"_qs});
        model.setRowData(0, u"first b"_qs);
        model.setCellColour(FlexGridModel::ColourKind::Fore, 0, 0, Qt::blue);
        // Taken before the sort, so the model has to update it when rows move. Original row 0
        // lands in row 2, and the index has to point there, as do the row data and the colour.
        const QPersistentModelIndex followed = model.index(0, 1);
        model.sort(0);
        QCOMPARE(column(model, 1), (QStringList{u"1"_qs, u"3"_qs, u"0"_qs, u"2"_qs}));
        QCOMPARE(model.rowData(2), u"first b"_qs);
        QCOMPARE(model.colour(FlexGridModel::ColourKind::Fore, 2, 0), QColor(Qt::blue));
        QCOMPARE(followed.row(), 2);
    }

    // A row's data and cell colours are kept apart from its texts: they stay with the row when a
    // row before it goes, rows dropped from the end and made again start with none, and a sort
    // moves them with their texts.
    void rowExtrasStayWithTheirTexts()
    {
        FlexGridModel model;
        model.setColumns(2);
        fill(model, {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int r = 0; r < 4; ++r) {
            // The row data repeats the text of column 0, so a row whose extras slipped to a
            // neighbour shows up as two different letters side by side.
            model.setRowData(r, model.text(r, 0));
            model.setCellColour(FlexGridModel::ColourKind::Back, r, 1, colours[r]);
        }
        // Puts each row into one string of text, row data and back colour, with "-" for no colour,
        // so that a whole grid can be compared at once.
        const auto extras = [&model] {
            QStringList seen;
            for (int r = 0; r < model.dataRows(); ++r) {
                const QColor back = model.colour(FlexGridModel::ColourKind::Back, r, 1);
                seen << model.text(r, 0) + u'/' + model.rowData(r) + u'/' + (back.isValid() ? back.name() : u"-"_qs);
            }
            return seen;
        };
        // Removing "b" leaves a, c, d; cutting to two rows drops d; growing to four adds two blank
        // rows. These must not show the data or colour of the rows that stood there before.
        QVERIFY(model.removeDataRow(1));
        model.setDataRows(2);
        model.setDataRows(4);
        QCOMPARE(extras(), (QStringList{u"a/a/#ff0000"_qs, u"c/c/#0000ff"_qs, u"//-"_qs, u"//-"_qs}));
        // Gives a row without extras a text that sorts between two rows with extras. Descending
        // order is then c, b, a and the empty row, and "b" must still have neither data nor
        // colour.
        model.setText(3, 0, u"b"_qs);
        model.sort(0, Qt::DescendingOrder);
        QCOMPARE(extras(), (QStringList{u"c/c/#0000ff"_qs, u"b//-"_qs, u"a/a/#ff0000"_qs, u"//-"_qs}));
    }

    // Steps: "cell <row> <column> <colour>", "column <column> <colour>", "append", "empty"; colour
    // "none" clears. Expected: "<row> <column> <colour or none>".
    void cellColoursOverColumnColours_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("cell alone") << QStringList{u"cell 0 0 red"_qs} << QStringList{u"0 0 red"_qs, u"1 0 none"_qs};
        // Of a cell colour and a column colour the later one wins. This row and the next set the
        // same two kinds of colour in opposite order.
        QTest::newRow("column after cell wins")
            << QStringList{u"cell 0 0 red"_qs, u"column 0 blue"_qs} << QStringList{u"0 0 blue"_qs, u"1 0 blue"_qs};
        QTest::newRow("cell after column wins")
            << QStringList{u"column 0 blue"_qs, u"cell 1 0 red"_qs} << QStringList{u"0 0 blue"_qs, u"1 0 red"_qs};
        // Clearing a cell is a setting too: the cell then shows no colour and does not fall back
        // to the blue of its column.
        QTest::newRow("cell cleared under a column")
            << QStringList{u"column 0 blue"_qs, u"cell 1 0 none"_qs} << QStringList{u"0 0 blue"_qs, u"1 0 none"_qs};
        QTest::newRow("column cleared clears its cells")
            << QStringList{u"cell 0 0 red"_qs, u"column 0 none"_qs} << QStringList{u"0 0 none"_qs};
        // A column colour covers the rows present when it is set. Here these are rows 0 and 1, so
        // the appended row 2 stays without colour.
        QTest::newRow("appended rows take none of the column's")
            << QStringList{u"column 1 gray"_qs, u"append"_qs} << QStringList{u"1 1 gray"_qs, u"2 1 none"_qs};
        QTest::newRow("emptied and refilled rows take none of the column's")
            << QStringList{u"column 1 gray"_qs, u"empty"_qs, u"append"_qs, u"append"_qs}
            << QStringList{u"0 1 none"_qs, u"1 1 none"_qs};
        // Gray covers rows 0 and 1. After the first append red is set with three rows present and
        // covers rows 0 to 2; row 3 comes later and has none.
        QTest::newRow("a column coloured again holds for the rows appended before")
            << QStringList{u"column 1 gray"_qs, u"append"_qs, u"column 1 red"_qs, u"append"_qs}
            << QStringList{u"0 1 red"_qs, u"2 1 red"_qs, u"3 1 none"_qs};
        QTest::newRow("other column untouched")
            << QStringList{u"column 1 gray"_qs, u"cell 0 0 red"_qs} << QStringList{u"0 1 gray"_qs, u"0 0 red"_qs};
    }

    void cellColoursOverColumnColours()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        FlexGridModel model;
        model.setColumns(2);
        model.setDataRows(2);
        // An invalid QColor stands for "no colour" in both directions: passed to a setter it
        // clears, and a getter returns it where nothing is set. The same helper can thus serve the
        // steps and the expected values.
        const auto colour = [](const QString& name) { return name == u"none"_qs ? QColor() : QColor(name); };
        for (const QString& step : steps) {
            const QStringList p = step.split(u' ');
            if (p[0] == u"cell"_qs)
                model.setCellColour(FlexGridModel::ColourKind::Back, p[1].toInt(), p[2].toInt(), colour(p[3]));
            else if (p[0] == u"column"_qs)
                model.setColumnColour(FlexGridModel::ColourKind::Back, p[1].toInt(), colour(p[2]));
            else if (p[0] == u"empty"_qs)
                model.setDataRows(0);
            else
                model.setDataRows(model.dataRows() + 1);
        }
        for (const QString& e : expected) {
            const QStringList p = e.split(u' ');
            QCOMPARE(model.colour(FlexGridModel::ColourKind::Back, p[0].toInt(), p[1].toInt()), colour(p[2]));
            // Fore and back colours are kept apart.
            QVERIFY(!model.colour(FlexGridModel::ColourKind::Fore, p[0].toInt(), p[1].toInt()).isValid());
        }
    }

    // Several cell colours of one row, set and cleared in turn. Steps: "<kind> <column> <colour>",
    // kind "fore" or "back", colour "none" clears. Expected: the fore and back colour of columns 0 to 2.
    void aRowKeepsEachCellsColours_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << QStringList{u"fore 1 blue"_qs} << u"- - | blue - | - -"_qs;
        QTest::newRow("three") << QStringList{u"fore 1 blue"_qs, u"back 1 gray"_qs, u"fore 2 red"_qs}
                               << u"- - | blue gray | red -"_qs;
        QTest::newRow("the first cleared, the others kept")
            << QStringList{u"fore 1 blue"_qs, u"back 1 gray"_qs, u"fore 2 red"_qs, u"fore 1 none"_qs}
            << u"- - | - gray | red -"_qs;
        QTest::newRow("a later one cleared")
            << QStringList{u"fore 1 blue"_qs, u"back 1 gray"_qs, u"back 1 none"_qs} << u"- - | blue - | - -"_qs;
        QTest::newRow("cleared, then set again") << QStringList{u"fore 1 blue"_qs, u"fore 2 red"_qs, u"fore 1 none"_qs,
                                                                u"back 0 gray"_qs, u"fore 1 black"_qs}
                                                 << u"- gray | black - | red -"_qs;
        // Column by column: 0 gets a white back and then a black fore; 1 keeps its blue fore and
        // loses its gray back; 2 loses its red fore and later gets a green back. New colours
        // arrive after others of the row were cleared, so these must not disturb the ones that
        // stayed.
        QTest::newRow("four, the second and third cleared, two set again")
            << QStringList{u"fore 1 blue"_qs, u"back 1 gray"_qs, u"fore 2 red"_qs,   u"back 0 white"_qs,
                           u"back 1 none"_qs, u"fore 2 none"_qs, u"fore 0 black"_qs, u"back 2 green"_qs}
            << u"black white | blue - | - green"_qs;
        QTest::newRow("changed") << QStringList{u"fore 1 blue"_qs, u"fore 2 red"_qs, u"fore 1 black"_qs,
                                                u"fore 2 blue"_qs}
                                 << u"- - | black - | blue -"_qs;
    }

    void aRowKeepsEachCellsColours()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, expected);
        FlexGridModel model;
        model.setColumns(3);
        model.setDataRows(2);
        for (const QString& step : steps) {
            const QStringList p = step.split(u' ');
            const auto kind = p[0] == u"fore"_qs ? FlexGridModel::ColourKind::Fore : FlexGridModel::ColourKind::Back;
            // All steps act on row 1. Row 0 is left alone and is read later to show that nothing
            // spilled over.
            model.setCellColour(kind, 1, p[1].toInt(), p[2] == u"none"_qs ? QColor() : QColor(p[2]));
        }
        const auto name = [](const QColor& colour) { return colour.isValid() ? colour.name() : u"-"_qs; };
        QStringList cells;
        QStringList otherRow;
        for (int c = 0; c < 3; ++c) {
            cells << name(model.colour(FlexGridModel::ColourKind::Fore, 1, c)) + u' ' +
                         name(model.colour(FlexGridModel::ColourKind::Back, 1, c));
            otherRow << name(model.colour(FlexGridModel::ColourKind::Fore, 0, c)) +
                            name(model.colour(FlexGridModel::ColourKind::Back, 0, c));
        }
        // Colour names are turned into the "#rrggbb" form that QColor::name returns, since the
        // colours read from the model come in that form. Three parts split by " | " give one entry
        // for each column.
        QStringList want;
        for (const QString& part : expected.split(u" | "_qs)) {
            const QStringList pair = part.split(u' ');
            want << (pair[0] == u"-"_qs ? u"-"_qs : QColor(pair[0]).name()) + u' ' +
                        (pair[1] == u"-"_qs ? u"-"_qs : QColor(pair[1]).name());
        }
        QCOMPARE(cells, want);
        QCOMPARE(otherRow, (QStringList{u"--"_qs, u"--"_qs, u"--"_qs}));
        // Sorting moves them with their row.
        model.setText(0, 0, u"b"_qs);
        model.setText(1, 0, u"a"_qs);
        // Row 1 holds "a" and row 0 holds "b", so the sort swaps them and the coloured row is now
        // row 0.
        model.sort(0);
        for (int c = 0; c < 3; ++c)
            QCOMPARE(name(model.colour(FlexGridModel::ColourKind::Fore, 0, c)) + u' ' +
                         name(model.colour(FlexGridModel::ColourKind::Back, 0, c)),
                     want[c]);
    }

    // The store of the cell texts, against a plain copy of the grid kept beside it. Steps: "add n"
    // (rows appended with texts of their own), "rows n" (setDataRows), "remove first|middle|last",
    // "thin n" (n rows removed one at a time, every other one from the end), "text r c", "sort"
    // (column 0), "cols n". After every step each cell reads what the copy holds.
    void cellTextsFollowEveryRowChange_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("appended, dropped from the end, appended again")
            << QStringList{u"add 5"_qs, u"rows 2"_qs, u"add 3"_qs, u"rows 0"_qs, u"add 2"_qs};
        QTest::newRow("removed at the start, the middle and the end") << QStringList{
            u"add 6"_qs, u"remove first"_qs, u"remove middle"_qs, u"remove last"_qs, u"add 2"_qs, u"text 4 1"_qs};
        QTest::newRow("sorted, then rows removed and added")
            << QStringList{u"add 7"_qs,         u"text 2 0"_qs, u"rows 9"_qs,  u"sort"_qs,
                           u"remove middle"_qs, u"add 2"_qs,    u"rows 12"_qs, u"remove first"_qs};
        QTest::newRow("rows set fewer and more")
            << QStringList{u"add 4"_qs, u"rows 1"_qs, u"rows 5"_qs, u"text 4 1"_qs, u"rows 0"_qs, u"add 3"_qs};
        QTest::newRow("columns fewer and more")
            << QStringList{u"add 4"_qs, u"cols 1"_qs, u"add 2"_qs, u"cols 3"_qs, u"text 0 2"_qs, u"remove middle"_qs};
        // Of 10000 rows the first thinning leaves 4000; five more and a sort follow, the second
        // thinning leaves 1005, and 40 are added. Many places thus become free between rows still
        // in use before new rows are made.
        QTest::newRow("many rows across blocks, most removed one at a time")
            << QStringList{u"add 10000"_qs, u"thin 6000"_qs, u"add 5"_qs, u"sort"_qs, u"thin 3000"_qs, u"add 40"_qs};
    }

    void cellTextsFollowEveryRowChange()
    {
        QFETCH(QStringList, steps);
        FlexGridModel model;
        model.setColumns(2);
        std::vector<QStringList> copy; // the rows' texts
        int columns = 2;
        int made = 0;
        // The running number makes each text different, so a cell that reads a text of another
        // cell cannot pass by chance.
        const auto newText = [&made]() -> QString { return u"t"_qs + QString::number(made++); };
        for (const QString& step : steps) {
            const QStringList p = step.split(u' ');
            const int n = p.size() > 1 ? p[1].toInt() : 0;
            if (p[0] == u"add"_qs) {
                for (int i = 0; i < n; ++i) {
                    QStringList texts;
                    std::vector<SharedText> row;
                    for (int c = 0; c < columns; ++c) {
                        texts << newText();
                        row.emplace_back(texts.last());
                    }
                    model.appendRow(row);
                    // appendRow takes the texts out of the vector it is given, so the elements
                    // read null afterwards. That is why the copy is filled from "texts" and not
                    // from "row".
                    QVERIFY(std::all_of(row.begin(), row.end(), [](const SharedText& t) { return t.isNull(); }));
                    copy.push_back(texts);
                }
            } else if (p[0] == u"rows"_qs) {
                model.setDataRows(n);
                // Behaves as the model should: surplus rows fall off the end, and added rows are
                // empty in each column.
                copy.resize(size_t(n), QStringList(columns, QString()));
            } else if (p[0] == u"remove"_qs) {
                const int last = model.dataRows() - 1;
                // For the middle the index is rounded down: with five rows "last" is 4 and row 2
                // goes. The grid must hold at least one row, otherwise the index is no valid row
                // and the check below fails.
                const int row = p[1] == u"first"_qs ? 0 : p[1] == u"last"_qs ? last : last / 2;
                QVERIFY(model.removeDataRow(row));
                copy.erase(copy.begin() + row);
            } else if (p[0] == u"thin"_qs) {
                for (int k = 0; k < n; ++k) {
                    // The count shrinks by one with each removal while k grows by one, so the row
                    // moves down by two. From 10000 rows it takes 9999, 9997 and so on down to 1
                    // at k = 4999; from then on the index would be negative, and std::max makes it
                    // take row 0 instead.
                    const int row = std::max(0, model.dataRows() - 1 - k);
                    QVERIFY(model.removeDataRow(row));
                    copy.erase(copy.begin() + row);
                }
            } else if (p[0] == u"text"_qs) {
                const QString text = newText();
                QVERIFY(model.setText(n, p[2].toInt(), text));
                copy[size_t(n)][p[2].toInt()] = text;
            } else if (p[0] == u"sort"_qs) {
                model.sort(0);
                // Empty texts first, then the others without regard to case (the texts here hold no numbers).
                std::stable_sort(copy.begin(), copy.end(), [](const QStringList& a, const QStringList& b) {
                    // Both sorts have to be stable: rows made by "rows n" have an empty column 0
                    // and tie with one another, and their other cells would differ if the two
                    // orders did.
                    if (a[0].isEmpty() != b[0].isEmpty())
                        return a[0].isEmpty();
                    return a[0].toCaseFolded() < b[0].toCaseFolded();
                });
            } else if (p[0] == u"cols"_qs) {
                model.setColumns(n);
                // Resizing cuts the texts of dropped columns for good, so columns added again
                // later must read empty.
                for (QStringList& row : copy)
                    row.resize(n);
                columns = n;
            }
            QCOMPARE(model.dataRows(), int(copy.size()));
            for (int r = 0; r < model.dataRows(); ++r) {
                for (int c = 0; c < columns; ++c) {
                    // A plain comparison comes first, so that the long message is built only for a
                    // cell that differs. A null and an empty QString compare equal here, so this
                    // loop does not tell them apart.
                    if (model.text(r, c) != copy[size_t(r)][c])
                        QFAIL(qPrintable(u"after \"%1\": row %2 column %3 reads \"%4\", not \"%5\""_qs.arg(
                            step, QString::number(r), QString::number(c), model.text(r, c), copy[size_t(r)][c])));
                }
            }
        }
    }

    // Rows dropped from the end give their places back to the end of the blocks, none left over
    // (across blocks too), and rows made again take them in order; other places given back are
    // taken again first, the last given first; when all are back, the blocks are handed out again
    // from the first.
    void cellPlacesAreTakenAgainInOrder()
    {
        FlexGridCells cells(3);
        // A place is the address of a row's first text. The view built on it finds the other
        // columns, which do not lie directly behind the first.
        const auto texts = [](SharedText* first) { return FlexGridCells::RowTexts(first, 3); };
        std::vector<SharedText*> places;
        for (int i = 0; i < 40; ++i)
            places.push_back(cells.take());
        // Rows made one after another lie side by side within a tile, a tile's column in one memory
        // line, and the next tile follows the last.
        constexpr int tile = FlexGridCells::tileRows;
        // The four checks fix the layout within a block: the cell of row r and column c lies at (r
        // / tile) * 3 * tile + c * tile + r % tile from the first. Neighbouring rows are one
        // apart, neighbouring columns a tile apart, and the next tile begins after three columns.
        // The 40 places must reach beyond the first tile for this to be seen.
        QCOMPARE(places[1] - places[0], 1);
        QCOMPARE(quintptr(places[0]) % (sizeof(SharedText) * tile), quintptr(0));
        QCOMPARE(places[tile] - places[0], 3 * tile);
        QCOMPARE(&texts(places[0])[2] - places[0], 2 * tile);
        // A text is left in a place about to be given back, so that taking it again shows whether
        // it was emptied.
        texts(places[5])[1] = SharedText(u"x"_qs);
        for (int i = 39; i >= 5; --i)
            cells.give(places[size_t(i)]);
        QCOMPARE(cells.used(), qsizetype(5));
        QCOMPARE(cells.spare(), qsizetype(0));
        for (int i = 5; i < 40; ++i) {
            SharedText* const again = cells.take();
            QCOMPARE(again, places[size_t(i)]);
            for (size_t c = 0; c < 3; ++c)
                QVERIFY(texts(again)[c].isNull()); // given back empty
        }
        // Places given back out of the end's order are kept apart and taken first.
        for (const int i : {20, 3, 39})
            cells.give(places[size_t(i)]);
        // Place 39 is the last one in use, so giving it back just moves the end. Places 20 and 3
        // lie before the end and are set aside, which makes 40 - 3 = 37 used and 2 spare.
        QCOMPARE(cells.used(), qsizetype(37));
        QCOMPARE(cells.spare(), qsizetype(2));
        // Place 3 was set aside last and comes first, then 20. Only when none is set aside does
        // the end move on to 39 again.
        for (const int i : {3, 20, 39})
            QCOMPARE(cells.take(), places[size_t(i)]);
        QCOMPARE(cells.spare(), qsizetype(0));
        texts(places[39])[2] = SharedText(u"y"_qs);
        // Giving back from the front sets places aside one after another. Once none is in use
        // these are forgotten, so spare falls to zero and the next takes begin at place 0 instead
        // of the one given last.
        for (SharedText* first : places)
            cells.give(first);
        QCOMPARE(cells.used(), qsizetype(0));
        QCOMPARE(cells.spare(), qsizetype(0));
        for (int i = 0; i < 40; ++i) {
            SharedText* const again = cells.take();
            QCOMPARE(again, places[size_t(i)]);
            QVERIFY(texts(again)[2].isNull());
        }
        QVERIFY(!FlexGridCells(0).take()); // no columns, no place
    }

    // A row started is written where it stays; started again before it is appended, it starts
    // empty; a change of the columns lets a row started and not appended go.
    void aStartedRowIsAppendedOnce()
    {
        FlexGridModel model;
        model.setColumns(2);
        // This row is never appended. The next startRow must not show its text, nor may it count
        // as a row of the grid.
        model.startRow()[0] = SharedText(u"dropped"_qs);
        const FlexGridCells::RowTexts row = model.startRow();
        QCOMPARE(row.size(), size_t(2));
        QVERIFY(row[0].isNull());
        row[1] = SharedText(u"kept"_qs);
        model.appendStartedRow();
        model.startRow()[0] = SharedText(u"let go"_qs);
        model.setColumns(3);
        // The row started above went with the change of columns, so this call has no started row
        // to append. It still adds a row, an empty one, which makes two rows in total.
        model.appendStartedRow();
        QCOMPARE(model.dataRows(), 2);
        QCOMPARE(column(model, 0), (QStringList{QString(), QString()}));
        QCOMPARE(column(model, 1), (QStringList{u"kept"_qs, QString()}));
        QCOMPARE(column(model, 2), (QStringList{QString(), QString()}));
    }

    // A row to overwrite may hold the texts of the row that had its place (rows dropped from the
    // end and made again); a row started plainly never does, nor does a place given back out of
    // the end's order.
    void aRowToOverwriteMayHoldItsPlacesTexts()
    {
        FlexGridModel model;
        model.setColumns(2);
        for (const QString& text : {u"a"_qs, u"b"_qs, u"c"_qs}) {
            const FlexGridCells::RowTexts row = model.startRow();
            row[0] = SharedText(text);
            row[1] = SharedText(text + text);
            model.appendStartedRow();
        }
        // The order of the two calls matters. "b" leaves from the middle and is emptied; "c" and
        // "a" then leave from the end and may keep their texts. With no row left, places are
        // handed out from the first again: that of "a", then "b", then "c".
        QVERIFY(model.removeDataRow(1)); // "b" given back out of order: emptied
        model.setDataRows(0);
        const FlexGridCells::RowTexts kept = model.startRow(true);
        QCOMPARE(kept[0].text(), u"a"_qs);
        QCOMPARE(kept[1].text(), u"aa"_qs);
        // Only column 1 is written, so column 0 still holds "a" from the former row, and that text
        // ends up in the appended row. Whoever asks for a row to overwrite has to write each
        // column that should not keep an old text.
        kept[1] = SharedText(u"x"_qs);
        QCOMPARE(model.startRow(true)[1].text(), u"x"_qs); // started again, still to overwrite
        model.appendStartedRow();
        const FlexGridCells::RowTexts spare = model.startRow(true);
        QVERIFY(spare[0].isNull() && spare[1].isNull());
        model.appendStartedRow();
        const FlexGridCells::RowTexts plain = model.startRow();
        QVERIFY(plain[0].isNull() && plain[1].isNull()); // "c"'s place, emptied
        model.appendStartedRow();
        QCOMPARE(column(model, 0), (QStringList{u"a"_qs, QString(), QString()}));
        QCOMPARE(column(model, 1), (QStringList{u"x"_qs, QString(), QString()}));
    }

    void columnsChangeKeepsTheKeptTexts()
    {
        FlexGridModel model;
        model.setColumns(3);
        model.setDataRows(1);
        model.setText(0, 0, u"a"_qs);
        model.setText(0, 2, u"c"_qs);
        model.setCellColour(FlexGridModel::ColourKind::Back, 0, 2, Qt::red);
        // Dropping column 2 must drop its text and its cell colour together. The column added next
        // takes the same number, and a leftover of either would show up in it.
        model.setColumns(2);
        model.setColumns(3);
        QCOMPARE(model.text(0, 0), u"a"_qs);
        QCOMPARE(model.text(0, 2), QString());
        QVERIFY(!model.colour(FlexGridModel::ColourKind::Back, 0, 2).isValid());
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its moc code included after the class
// definition, hence the include at the very end.
QUORLEN_TEST_MAIN(tst_FlexGridModel)
#include "tst_FlexGridModel.moc"
