/*
 * Checks the grid control by writing to it, sending it mouse and key events and comparing what it
 * then reports and signals. Two ways of counting meet throughout: the control counts the header as
 * row 0 and columns by their position on screen, while the model counts data rows from 0 and
 * columns in their logical order. Static helpers build a filled grid and translate between the
 * two, and signal spies count what the model tells the view. That count matters for the two
 * deferred modes, setRedraw(false) and holdChanges(true), which store at once and announce later.
 * The test class keeps no state of its own, so each test builds the grid it needs.
 */
#include "FlexGrid.h"
#include "TestMain.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <memory>

// The grid control driven as a window drives it, offscreen: shape, positions after column moves,
// colours, the deferred fill, selection, sorting, the edit cycle, check boxes, scrolling and the
// mouse.
class tst_FlexGrid : public QObject
{
    Q_OBJECT

    // A shown grid of `rows` data rows and `cols` columns with captions "C0".. and texts "r<row>c<col>".
    static std::unique_ptr<FlexGrid> makeGrid(int rows, int cols)
    {
        // The texts are written before any column moves, so they name the logical column: after a
        // move, "r2c1" still tells that a cell belongs to logical column 1, wherever it stands.
        // The header counts as a row, hence rows + 1: makeGrid(4, 2) has Rows() 5 and a model of 4
        // rows.
        auto grid = std::make_unique<FlexGrid>();
        grid->resize(400, 300);
        grid->setCols(cols);
        grid->setRows(rows + 1);
        for (int c = 0; c < cols; ++c) {
            grid->setTextMatrix(0, c, u"C"_qs + QString::number(c));
            for (int r = 1; r <= rows; ++r)
                grid->setTextMatrix(r, c, u"r%1c%2"_qs.arg(r).arg(c));
        }
        // Shown because the callers click at cell centres and read cell rectangles and scroll
        // ranges, which need a view that has been laid out.
        grid->show();
        return grid;
    }

    // Gathers the regions painted on a widget while it lives.
    class PaintWatch : public QObject
    {
    public:
        // The region belongs to the caller and is held by reference, so it must outlive the watch;
        // declare it first. The filter needs no explicit removal, since Qt drops it when the watch
        // is destroyed.
        PaintWatch(QWidget* widget, QRegion& painted) : m_painted(painted) { widget->installEventFilter(this); }
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                m_painted += static_cast<QPaintEvent*>(event)->region();
            // False passes the event on. Returning true would swallow the paint event, and the
            // widget would never draw.
            return false;
        }

    private:
        QRegion& m_painted;
    };

    // Turns the control's row and column position into a model index. After moveSection(2, 0), for
    // instance, cell(grid, 2, 0) is model row 1, logical column 2. Row 0 gives an invalid index,
    // because the header is no row of the model.
    static QModelIndex cell(const FlexGrid& grid, int row, int col)
    {
        return grid.gridModel()->index(row - 1, grid.horizontalHeader()->logicalIndex(col));
    }

    // The point is in the viewport's coordinates, so mouse events that use it must be sent to
    // grid.viewport() and not to the grid. The cell has to be scrolled into view for a click there
    // to reach it.
    static QPoint centre(const FlexGrid& grid, int row, int col)
    {
        return grid.visualRect(cell(grid, row, col)).center();
    }

    // Lists the rows in the order in which SelectedRow() hands them out, without sorting them, so
    // a comparison with an ascending list also checks that order.
    static QList<int> selectedRows(const FlexGrid& grid)
    {
        QList<int> rows;
        for (int i = 0; i < grid.SelectedRows(); ++i)
            rows << grid.SelectedRow(i);
        return rows;
    }

    // The selection's ranges read from every start (one before the first to one past the last), a
    // few rows at a time, give what SelectedRow() gives row by row (-1 outside).
    static void checkRowsFromRanges(const FlexGrid& grid)
    {
        const SelectedRowList selected = grid.selectedRows(); // a copy
        for (int from = -1; from <= grid.SelectedRows(); ++from) {
            // Three rows are read from each start, so that the reads overlap and run over both
            // ends. With rows 2, 5 and 7 selected, start -1 must give -1, 2, 5; start 1 gives 5,
            // 7, -1; start 3 gives -1 three times.
            std::array<int, 3> rows{};
            selected.rowsFrom(from, rows, 1);
            for (int k = 0; k < int(rows.size()); ++k)
                QCOMPARE(rows[size_t(k)], from + k < 0 ? -1 : grid.SelectedRow(from + k));
        }
    }

    // Opens the editor of a cell as a key press would, and gives it a text.
    static QWidget* openEditor(FlexGrid& grid, int row, int col, const QString& text)
    {
        // F2 edits the current cell, so the cell is made current first. The text is then put in
        // through setEditText() and not typed key by key; the caller ends the edit by sending a
        // key to the editor returned.
        grid.setCurrentIndex(cell(grid, row, col));
        QTest::keyClick(&grid, Qt::Key_F2);
        // Null tells the caller that no edit began, as when BeforeEdit cancels it or the grid is
        // not editable.
        if (!grid.EditorOpen())
            return nullptr;
        grid.setEditText(text);
        // The combo box is looked for first because an editable one contains a line edit of its
        // own, and findChild() searches all levels: asked for a line edit first, it would return
        // that inner one.
        if (auto* combo = grid.viewport()->findChild<QComboBox*>())
            return combo;
        return grid.viewport()->findChild<QLineEdit*>();
    }

private slots:
    // A new grid already has one row, the header, though it has no columns. With setRows(3) the
    // model therefore holds 2 rows, and the control's cell (2, 2) is the model's index (1, 2).
    void rowZeroIsTheHeaderRow()
    {
        FlexGrid grid;
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(grid.Cols(), 0);
        grid.setCols(3);
        grid.setRows(3);
        QVERIFY(grid.setTextMatrix(0, 1, u"Optimize"_qs));
        QVERIFY(grid.setTextMatrix(2, 2, u"x"_qs));
        QCOMPARE(grid.model()->headerData(1, Qt::Horizontal).toString(), u"Optimize"_qs);
        QCOMPARE(grid.TextMatrix(0, 1), u"Optimize"_qs);
        QCOMPARE(grid.TextMatrix(2, 2), u"x"_qs);
        QCOMPARE(grid.model()->index(1, 2).data().toString(), u"x"_qs);
        QCOMPARE(grid.model()->rowCount(), 2);

        // Out of range: read "", write refused.
        QVERIFY(!grid.setTextMatrix(3, 0, u"x"_qs));
        QVERIFY(!grid.setTextMatrix(1, 3, u"x"_qs));
        QVERIFY(!grid.setTextMatrix(1, -1, u"x"_qs));
        QCOMPARE(grid.TextMatrix(9, 9), QString());

        // The row count never falls below 1: asking for 0 removes the data rows and leaves the
        // header with its captions.
        grid.setRows(0);
        QCOMPARE(grid.Rows(), 1);
        QCOMPARE(grid.TextMatrix(0, 1), u"Optimize"_qs);
    }

    // The data attached to a row travels with it: "key3" is set on row 3 and read on row 2 once
    // the old row 2 is gone.
    void removeItemMovesTheRowsBelowUp()
    {
        auto grid = makeGrid(4, 2);
        grid->setRowData(3, u"key3"_qs);
        grid->RemoveItem(2);
        QCOMPARE(grid->Rows(), 4);
        QCOMPARE(grid->TextMatrix(2, 0), u"r3c0"_qs);
        QCOMPARE(grid->RowData(2), u"key3"_qs);
        // Neither call removes anything: row 0 is the header and row 9 does not exist, so the
        // count stays at 4.
        grid->RemoveItem(0);
        grid->RemoveItem(9);
        QCOMPARE(grid->Rows(), 4);
    }

    // The column arguments of the control are positions, so a format is found again where its
    // column now stands. The order after the move is C3 C0 C1 C2: the list set at 1 is read at 2,
    // the Boolean type set at 2 at 3, and the alignment and width set at 3 at 0.
    void movedColumnsKeepTheirCellsAndFormats()
    {
        auto grid = makeGrid(3, 4);
        grid->setColComboList(1, u"|1|2"_qs);
        grid->setColDataType(2, FlexGrid::DataType::Boolean);
        grid->setColAlignment(3, Qt::AlignCenter);
        grid->setColWidth(3, 77);
        grid->setCellForeColor(2, 1, Qt::red);
        QSignalSpy moved(grid.get(), &FlexGrid::AfterMoveColumn);

        // The user drags the column at position 3 to position 0.
        grid->horizontalHeader()->moveSection(3, 0);
        // One move gives one signal, which carries the old position first and the new one second.
        QCOMPARE(moved.count(), 1);
        QCOMPARE(moved[0][0].toInt(), 3);
        QCOMPARE(moved[0][1].toInt(), 0);

        QStringList captions;
        for (int c = 0; c < grid->Cols(); ++c)
            captions << grid->TextMatrix(0, c);
        QCOMPARE(captions, (QStringList{u"C3"_qs, u"C0"_qs, u"C1"_qs, u"C2"_qs}));
        QCOMPARE(grid->TextMatrix(1, 0), u"r1c3"_qs);
        QCOMPARE(grid->ColAlignment(0), Qt::AlignCenter);
        QCOMPARE(grid->ColWidth(0), 77);
        QCOMPARE(grid->ColComboList(2), u"|1|2"_qs);
        QCOMPARE(grid->ColDataType(3), FlexGrid::DataType::Boolean);
        QCOMPARE(grid->CellForeColor(2, 2), QColor(Qt::red));

        // Writing at a position writes into the column that stands there.
        grid->setTextMatrix(1, 2, u"edited"_qs);
        // Position 2 now holds logical column 1, so the text written at (1, 2) lies in the model
        // at row 0, column 1.
        QCOMPARE(grid->gridModel()->text(0, 1), u"edited"_qs);
        QCOMPARE(grid->TextMatrix(1, 2), u"edited"_qs);

        grid->setColumnsMovable(false);
        QVERIFY(!grid->horizontalHeader()->sectionsMovable());
    }

    void addRowPutsItsTextsByPosition()
    {
        auto grid = makeGrid(1, 3);
        // The tester follows the model's signals and checks that the row counts and indexes agree
        // with them; a breach becomes a failure of this test, even where no comparison below would
        // notice it.
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
        grid->horizontalHeader()->moveSection(2, 0); // positions: C2 C0 C1

        // Drawing on: the row is in the view at once; a text beyond the last column is skipped.
        // The cells share the texts given: a text held elsewhere is not copied.
        const SharedText a(u"a"_qs);
        SharedText texts[] = {a, SharedText(u"b"_qs), SharedText(u"c"_qs), SharedText(u"beyond"_qs)};
        // AddRow() returns the number of the new row as the control counts it: 2, below the header
        // and one data row.
        QCOMPARE(grid->AddRow(texts), 2);
        // Comparing addresses, not contents, proves the sharing: the cell must refer to the very
        // string that the caller holds. Position 0 is logical column 2, hence text(1, 2).
        QCOMPARE(&grid->gridModel()->text(1, 2), &a.text());
        QVERIFY(grid->setTextMatrix(2, 2, a)); // written shared as well (logical column 1)
        QCOMPARE(&grid->gridModel()->text(1, 1), &a.text());
        // Puts the row's own text back, so that the comparison of the whole row below still finds
        // "c" at position 2.
        QVERIFY(grid->setTextMatrix(2, 2, SharedText(u"c"_qs)));
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(grid->model()->rowCount(), 2);
        QCOMPARE((QStringList{grid->TextMatrix(2, 0), grid->TextMatrix(2, 1), grid->TextMatrix(2, 2)}),
                 (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
        QCOMPARE(grid->gridModel()->text(1, 2), u"a"_qs);
        QCOMPARE(cell(*grid, 2, 0).data().toString(), u"a"_qs);

        // Drawing off: stored at once, in the view when drawing resumes; columns given no text stay empty.
        grid->setRedraw(false);
        SharedText shorter[] = {SharedText(u"x"_qs)};
        QCOMPARE(grid->AddRow(shorter), 3);
        // A row given no texts is appended all the same and gets number 4.
        QCOMPARE(grid->AddRow({}), 4);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(grid->TextMatrix(3, 0), u"x"_qs);
        QCOMPARE(grid->TextMatrix(3, 1), QString());
        QCOMPARE(grid->TextMatrix(4, 0), QString());
        grid->setRedraw(true);
        // The two rows appended while drawing was off arrive in a single insertion, so the count
        // goes from 1 to 2 and not to 3.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(grid->model()->rowCount(), 4);
        QCOMPARE(cell(*grid, 3, 0).data().toString(), u"x"_qs);
    }

    // The appender lends out the cells of the next row, the caller fills them in logical order,
    // and append() stores them. slot() turns a position into an index of that row, so the caller
    // can go on thinking in positions.
    void rowAppenderPutsTextsByPositionWithTheOrderReadOnce()
    {
        auto grid = makeGrid(1, 3);
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
        grid->horizontalHeader()->moveSection(2, 0); // positions: C2 C0 C1

        grid->setRedraw(false);
        FlexGrid::RowAppender rows(*grid);
        // With the order C2 C0 C1, position 0 maps to logical column 2, position 1 to 0 and
        // position 2 to 1. A position outside the grid gives -1, which must be ruled out before it
        // is used as an index.
        QCOMPARE((QList<int>{rows.slot(0), rows.slot(1), rows.slot(2)}), (QList<int>{2, 0, 1}));
        QCOMPARE(rows.slot(-1), -1);
        QCOMPARE(rows.slot(3), -1);
        const SharedText shared(u"shared"_qs);
        for (int r = 0; r < 3; ++r) {
            // The cells have to come back null each time, also after a row that was filled. The
            // second row leaves position 2 unset on purpose: a text left over from the first would
            // show there as "shared".
            const FlexGridCells::RowTexts texts = rows.newRow();
            QCOMPARE(texts.size(), size_t(3));
            for (size_t c = 0; c < texts.size(); ++c)
                QVERIFY(texts[c].isNull());
            texts[size_t(rows.slot(0))] = SharedText(u"first"_qs + QString::number(r));
            if (r != 1)
                texts[size_t(rows.slot(2))] = shared;
            QCOMPARE(rows.append(), 2 + r);
        }
        // Stored at once, told to the view when drawing resumes, in one insertion.
        QCOMPARE(grid->Rows(), 5);
        // Rows() already counts the three new rows (header, one old row and three new ones make
        // 5), while the view has been told of none.
        QCOMPARE(inserted.count(), 0);
        grid->setRedraw(true);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(grid->model()->rowCount(), 4);
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(grid->TextMatrix(2 + r, 0), u"first"_qs + QString::number(r));
            QCOMPARE(grid->TextMatrix(2 + r, 1), QString());
            QCOMPARE(grid->TextMatrix(2 + r, 2), r != 1 ? u"shared"_qs : QString());
        }
        // Model row 1, logical column 1 is grid row 2, position 2, the last cell of the first row
        // appended. Equal addresses show that it shares the caller's string.
        QCOMPARE(&grid->gridModel()->text(1, 1), &shared.text());

        // Drawing on: each row is in the view as it is appended.
        FlexGrid::RowAppender more(*grid);
        // Position 1 is logical column 0, so the text goes into the row's first slot and is read
        // back at position 1.
        more.newRow()[size_t(more.slot(1))] = SharedText(u"x"_qs);
        QCOMPARE(more.append(), 5);
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(cell(*grid, 5, 1).data().toString(), u"x"_qs);
    }

    // Width 0 and hidden are one state: setting a width above 0 brings the column back, and a
    // column that does not exist also reads as 0. Row 1 of the control is row 0 for Qt's own
    // rowHeight().
    void widthZeroHidesAColumn()
    {
        auto grid = makeGrid(1, 3);
        grid->setColWidth(1, 0);
        QCOMPARE(grid->ColWidth(1), 0);
        QVERIFY(grid->isColumnHidden(1));
        grid->setColWidth(1, 40);
        QVERIFY(!grid->isColumnHidden(1));
        QCOMPARE(grid->ColWidth(1), 40);
        QCOMPARE(grid->ColWidth(7), 0);
        grid->setRowHeight(1, 33);
        QCOMPARE(grid->rowHeight(0), 33);
    }

    // A range over every data row of a column holds for those rows; a smaller one per cell. The row
    // appended afterwards has no colour.
    void colourRanges_data()
    {
        // Columns are not listed because the test passes them as 2 and 1 for every case, so each
        // case also gives its column corners in reverse order. A range that starts at the header
        // colours the data rows alone.
        QTest::addColumn<int>("row1");
        QTest::addColumn<int>("row2");
        QTest::addColumn<QList<int>>("colouredRows");
        QTest::newRow("every data row") << 1 << 4 << QList<int>{1, 2, 3, 4};
        QTest::newRow("from the header row") << 0 << 4 << QList<int>{1, 2, 3, 4};
        QTest::newRow("part, either order") << 3 << 2 << QList<int>{2, 3};
        QTest::newRow("one cell") << 4 << 4 << QList<int>{4};
    }

    void colourRanges()
    {
        QFETCH(int, row1);
        QFETCH(int, row2);
        QFETCH(QList<int>, colouredRows);
        auto grid = makeGrid(4, 3);
        grid->setCellBackColor(row1, 2, row2, 1, grid->BackColorFixed());
        // A colour given to a whole column must end at the rows that existed then. Row 5 comes
        // later and has to read as uncoloured even where the range covered rows 1 to 4.
        grid->setRows(6); // a row appended afterwards
        for (int r = 1; r <= 5; ++r) {
            for (int c = 0; c < 3; ++c) {
                const bool coloured = c >= 1 && colouredRows.contains(r);
                // An invalid QColor stands for "no colour of its own"; column 0 lies outside the
                // range and must give it in each row.
                QCOMPARE(grid->CellBackColor(r, c), coloured ? grid->BackColorFixed() : QColor());
            }
        }
        // Read the way the view reads it. Where the cell has no colour the role's value is empty,
        // and an empty value converts to a default QBrush, whose colour is black; that is why
        // black is expected here and not an invalid colour.
        QCOMPARE(cell(*grid, 2, 1).data(Qt::BackgroundRole).value<QBrush>().color(),
                 colouredRows.contains(2) ? grid->BackColorFixed() : QColor(Qt::black));
    }

    // A cell's colour belongs to its cell, as a window colours its rows while it fills the grid:
    // a row is appended and coloured (the first one while it is the only data row), the grid is
    // emptied and filled again. Steps: "add" (a row), "colour <row> <name>", "empty"; expected:
    // the fore colour of each data row at the end ("-" none).
    void aCellsColourStaysWithItsCell_data()
    {
        // The first steps colour row 1 while it is the only data row, so that one cell is also its
        // column's every data row. If that were kept as a colour of the column, the rows added
        // later would turn blue; the expected "-" entries rule it out.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("the only row coloured, rows added")
            << QStringList{u"add"_qs, u"colour 1 blue"_qs, u"add"_qs, u"add"_qs, u"colour 3 black"_qs}
            << QStringList{u"blue"_qs, u"-"_qs, u"black"_qs};
        QTest::newRow("emptied and refilled")
            << QStringList{u"add"_qs, u"colour 1 blue"_qs, u"add"_qs,           u"empty"_qs,
                           u"add"_qs, u"add"_qs,           u"colour 2 black"_qs}
            << QStringList{u"-"_qs, u"black"_qs};
        QTest::newRow("refilled, the only row coloured again")
            << QStringList{u"add"_qs, u"colour 1 blue"_qs, u"empty"_qs, u"add"_qs, u"colour 1 black"_qs, u"add"_qs}
            << QStringList{u"black"_qs, u"-"_qs};
    }

    // Replays the steps on a grid without data rows. Colours go to column 2 alone, and column 1 is
    // checked to have none, so a colour spreading sideways would be caught as well.
    void aCellsColourStaysWithItsCell()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        auto grid = makeGrid(0, 3);
        for (const QString& step : steps) {
            const QStringList p = step.split(u' ');
            if (p[0] == u"add"_qs) {
                std::array<SharedText, 3> texts{SharedText(u"k"_qs), SharedText(u"0.35"_qs), SharedText(u"0.35"_qs)};
                grid->AddRow(texts);
            } else if (p[0] == u"colour"_qs) {
                grid->setCellForeColor(p[1].toInt(), 2, QColor(p[2]));
            } else {
                // The remaining step, "empty": one row means the header alone, so the data rows
                // go, and their colours must go with them.
                grid->setRows(1);
            }
        }
        QStringList colours;
        for (int r = 1; r < grid->Rows(); ++r) {
            const QColor colour = grid->CellForeColor(r, 2);
            // Only the two colours used by the steps get a word. Another one appears as its hex
            // name, so that a failed comparison shows which colour was found.
            const QString name = colour == QColor(Qt::blue)    ? u"blue"_qs
                                 : colour == QColor(Qt::black) ? u"black"_qs
                                                               : colour.name();
            colours << (colour.isValid() ? name : u"-"_qs);
            QVERIFY(!grid->CellForeColor(r, 1).isValid());
        }
        QCOMPARE(colours, expected);
    }

    // An editor is at least as wide as the text it holds, also while the user types: a range typed
    // into a narrow column's list shows whole, and so does a long address in a line edit.
    void anEditorTakesTheWidthOfItsText_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("text");
        QTest::newRow("a list that takes typed text") << u"|1|2|3|4|5|6"_qs << u"3-6"_qs;
        QTest::newRow("a line edit") << QString() << u"http://www.example.com/a/longer/path"_qs;
    }

    void anEditorTakesTheWidthOfItsText()
    {
        QFETCH(QString, list);
        QFETCH(QString, text);
        auto grid = makeGrid(2, 3);
        // The column is made far narrower than the text, so an editor that merely took the cell's
        // width would fail. The width is read back instead of assumed, since the header may not go
        // as low as 24.
        grid->setColWidth(1, 24); // the header's narrowest, or so
        const int width = grid->ColWidth(1);
        grid->setColComboList(1, list);
        QWidget* editor = openEditor(*grid, 1, 1, text);
        QVERIFY(editor);
        auto* combo = qobject_cast<QComboBox*>(editor);
        // The text is measured in the line edit in both cases: an editable combo box carries one
        // inside, otherwise the editor is the line edit itself.
        QLineEdit* line = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(editor);
        QVERIFY(line);
        QCOMPARE(line->text(), text);
        QVERIFY2(line->width() > line->fontMetrics().horizontalAdvance(text),
                 qPrintable(QString::number(line->width())));
        // The editor grows from the cell's left edge. Both values are in viewport coordinates,
        // because the editor is a child of the viewport.
        QCOMPARE(editor->x(), grid->visualRect(cell(*grid, 1, 1)).x());
        QCOMPARE(grid->ColWidth(1), width); // the column keeps its width
    }

    // A right click leaves the selection and the current row as they are, wherever it falls; the
    // window hears of it on MouseUp.
    void aRightClickKeepsTheSelection()
    {
        // Row 2 is selected and the right click falls on row 4, a row outside the selection, where
        // a plain table view would move the selection to the row clicked.
        auto grid = makeGrid(5, 2);
        QVERIFY(grid->SelectRow(2));
        QSignalSpy up(grid.get(), &FlexGrid::MouseUp);
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, centre(*grid, 4, 1));
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, centre(*grid, 4, 1));
        QCOMPARE(selectedRows(*grid), QList<int>{2});
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(up.size(), 1);
        QCOMPARE(up.first().at(0).value<Qt::MouseButton>(), Qt::RightButton);
        // The same point with the left button does select row 4, which shows that the right click
        // had really landed on a cell.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(*grid, 4, 1));
        QCOMPARE(selectedRows(*grid), QList<int>{4});
    }

    // The width a user gives a column holds when the grid fits its columns again; a column kept at
    // its width wanted gives nothing back, and the grid then scrolls sideways.
    void widthsToFit()
    {
        auto grid = makeGrid(3, 4);
        grid->resize(300, 200);
        const QList<int> wanted{250, 100, 100, 100};
        // The widths wanted add up to 550 in a grid 300 wide, so the columns must give some back.
        // The first is marked as kept and stays at 250; the others cannot shrink far enough to
        // make up for it, and the total overflows the viewport.
        grid->setColWidthsToFit(wanted, {true, false, false, false});
        QCOMPARE(grid->ColWidth(0), 250);
        int total = 0;
        for (int col = 0; col < 4; ++col)
            total += grid->ColWidth(col);
        QVERIFY(total > grid->viewport()->width());
        QVERIFY(grid->horizontalScrollBar()->maximum() > 0);

        grid->setColWidthsToFit(wanted);
        QVERIFY(grid->ColWidth(0) < 250); // not kept: it gives back too

        QHeaderView* header = grid->horizontalHeader();
        // The header takes a logical index while UserColWidth() takes a position. Only this resize
        // counts as the user's: position 1 was sized by the fitting alone and still reports 0,
        // meaning no width was given by hand.
        header->resizeSection(header->logicalIndex(2), 140); // as the user's drag does
        QCOMPARE(grid->UserColWidth(2), 140);
        QCOMPARE(grid->UserColWidth(1), 0);
        grid->setColWidthsToFit(wanted, {true, false, false, false});
        QCOMPARE(grid->ColWidth(2), 140);
        QCOMPARE(grid->ColWidth(0), 250);
        grid->setCols(5); // the columns made again
        QCOMPARE(grid->UserColWidth(2), 0);
    }

    // A column whose figures are wider than its caption keeps room for them (up to its width
    // wanted) when the columns give width back, also when the rows come after the fitting.
    void widthsToFitKeepTheFiguresInView()
    {
        auto grid = makeGrid(0, 3);
        grid->resize(220, 200);
        const QList<int> wanted{400, 120, 120};
        // The first column alone, kept at 400, is wider than the grid's 220, so the other two are
        // squeezed to the least they may have. Without rows, that is what the caption needs.
        grid->setColWidthsToFit(wanted, {true, false, false});
        const int empty = grid->ColWidth(1); // nothing to show yet: its caption's width
        QCOMPARE(grid->ContentWidth(1), 0);

        grid->setRows(3);
        for (int row = 1; row <= 2; ++row) {
            grid->setTextMatrix(row, 0, u"k"_qs);
            grid->setTextMatrix(row, 1, u"1,234,567.89"_qs);
            grid->setTextMatrix(row, 2, u"x"_qs);
        }
        // The check needs a text that lies between the two limits: wider than the caption, so that
        // the column has to grow, and narrower than the 120 wanted, so that the growth is not cut
        // off.
        const int figures = grid->ContentWidth(1);
        QVERIFY(figures > empty);
        QVERIFY(figures < 120);
        // The new fitting comes through the event loop after the rows are written, not within
        // setTextMatrix(), so the width is waited for.
        QTRY_COMPARE(grid->ColWidth(1), figures); // fitted again once the rows are in
        QCOMPARE(grid->ColWidth(2), empty);       // "x" needs no more than the caption
        QVERIFY(grid->horizontalScrollBar()->maximum() > 0);

        grid->hide(); // a hidden grid measures nothing: its captions still hold
        QCOMPARE(grid->ContentWidth(1), 0);
    }

    void theGridsColoursDiffer()
    {
        FlexGrid grid;
        QVERIFY(grid.BackColor() != grid.BackColorFixed());
        QVERIFY(grid.BackColor() != grid.BackColorAlt());
    }

    // A reader is bound to one position when it is made and then asked by row. Position 0 is
    // logical column 2 here, and the equal addresses show that the cell refers to the model's own
    // string.
    void columnReaderReadsByPositionWithoutACopy()
    {
        auto grid = makeGrid(2, 3);
        grid->horizontalHeader()->moveSection(2, 0); // positions: C2 C0 C1
        const FlexGrid::ColumnReader first(*grid, 0);
        QCOMPARE(first.cell(2).text(), u"r2c2"_qs);
        QCOMPARE(&first.cell(2).text(), &grid->gridModel()->text(1, 2));
        // The header row, the row after the last and a negative row all give a null cell, so a
        // caller can test for that instead of checking the range first. A reader made for a column
        // that does not exist does the same for a valid row.
        for (const int row : {0, 3, -1})
            QVERIFY(first.cell(row).isNull());
        QVERIFY(FlexGrid::ColumnReader(*grid, 3).cell(1).isNull());
    }

    // One text given to a column of many rows: the cells written share it, the rest keep theirs,
    // and the view hears of it once, for the rows from the first to the last written, and paints them.
    void setColumnTextWritesTheRowsGiven_data()
    {
        // The last two columns give the first and last row of the one change signalled, as the
        // control counts them; -1 in both means that no signal is expected. allThere is what
        // setColumnText() returns: true when each row given exists, and so also for an empty list.
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<bool>("allThere");
        QTest::addColumn<int>("firstChanged");
        QTest::addColumn<int>("lastChanged");
        QTest::newRow("rows inside") << QList<int>{2, 4} << false << true << 2 << 4;
        QTest::newRow("rows to the end") << QList<int>{4, 5, 6} << false << true << 4 << 6;
        QTest::newRow("out of order") << QList<int>{5, 3} << false << true << 3 << 5;
        // Of six data rows only 3 is valid here: 0 is the header, 7 lies past the end and -2 is
        // negative. The valid row is still written, and the result is false.
        QTest::newRow("rows not there skipped") << QList<int>{0, 3, 7, -2} << false << false << 3 << 3;
        QTest::newRow("sorted grid, rows as shown") << QList<int>{1, 2} << true << true << 1 << 2;
        QTest::newRow("no row") << QList<int>{} << false << true << -1 << -1;
    }

    void setColumnTextWritesTheRowsGiven()
    {
        QFETCH(QList<int>, rows);
        QFETCH(bool, sorted);
        QFETCH(bool, allThere);
        QFETCH(int, firstChanged);
        QFETCH(int, lastChanged);
        auto grid = makeGrid(6, 3);
        // A window gets paint events only once it is exposed, and the end of this test depends on
        // them.
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        grid->horizontalHeader()->moveSection(2, 0); // positions: C2 C0 C1; position 1 is logical column 0
        if (sorted)
            grid->sortByColumn(0, Qt::DescendingOrder); // logical column 0: r6c0 .. r1c0
        // Taken after the sort, so each entry is what the row shows now; the rows not written are
        // compared with it. The caption is included as entry 0.
        QStringList before;
        for (int r = 0; r < grid->Rows(); ++r)
            before << grid->TextMatrix(r, 1);
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
        QRegion painted;
        PaintWatch watch(grid->viewport(), painted);
        QCoreApplication::processEvents(); // what the set-up asked to be painted
        painted = QRegion();

        const SharedText text(u"-1"_qs);
        QCOMPARE(grid->setColumnText(rows, 1, text), allThere);

        // Starts at the header on purpose: with row 0 in the list, the caption must keep its text.
        // For the rows written, sharing is checked and not just equal text.
        for (int r = 0; r < grid->Rows(); ++r) {
            if (r >= 1 && rows.contains(r))
                QVERIFY(FlexGrid::ColumnReader(*grid, 1).cell(r).sharesWith(text));
            else
                QCOMPARE(grid->TextMatrix(r, 1), before[r]);
        }
        // The neighbouring position is untouched and shows that the sort was in force: descending
        // over six rows, the second row shown is the one filled as r5.
        QCOMPARE(grid->TextMatrix(2, 0), sorted ? u"r5c2"_qs : u"r2c2"_qs);
        // With nothing written there is no signal, and the test ends here, before it would read
        // the first entry of an empty spy.
        if (firstChanged < 0) {
            QCOMPARE(changed.count(), 0);
            return;
        }
        QCOMPARE(changed.count(), 1);
        const auto topLeft = changed[0][0].value<QModelIndex>();
        const auto bottomRight = changed[0][1].value<QModelIndex>();
        QCOMPARE(topLeft, cell(*grid, firstChanged, 1));
        QCOMPARE(bottomRight, cell(*grid, lastChanged, 1));
        // Painting happens when the event loop runs, so each row is waited for. Rows that do not
        // exist are passed over, as they have no rectangle to look for.
        for (const int r : rows) {
            if (r >= 1 && r < grid->Rows())
                QTRY_VERIFY(painted.contains(grid->visualRect(cell(*grid, r, 1))));
        }
    }

    // While changes are held, the view hears of the column's texts when the hold ends, once, and of
    // that column alone (over every row), so that it repaints no other column.
    void setColumnTextWhileChangesAreHeld()
    {
        auto grid = makeGrid(4, 3);
        QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
        grid->holdChanges(true);
        // Two writes in one hold, to rows 2 and 3 and then to row 4, must come out as one signal.
        // Its range begins at row 1, which was not written: the hold remembers the column and not
        // the rows.
        QVERIFY(grid->setColumnText(QList<int>{2, 3}, 1, SharedText(u"0"_qs)));
        QVERIFY(grid->setColumnText(QList<int>{4}, 1, SharedText(u"0"_qs)));
        QCOMPARE(changed.count(), 0);
        grid->holdChanges(false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed[0][0].value<QModelIndex>(), cell(*grid, 1, 1));
        QCOMPARE(changed[0][1].value<QModelIndex>(), cell(*grid, 4, 1));
        for (int r = 2; r <= 4; ++r)
            QCOMPARE(cell(*grid, r, 1).data().toString(), u"0"_qs);
    }

    // While changes are held, rows appended are announced on demand, a batch at a time; the texts
    // written stay held until the hold ends. With drawing off nothing is announced.
    void rowsAreAnnouncedWhileChangesAreHeld_data()
    {
        QTest::addColumn<bool>("redraw");
        QTest::newRow("drawing") << true;
        QTest::newRow("drawing off") << false;
    }

    void rowsAreAnnouncedWhileChangesAreHeld()
    {
        QFETCH(bool, redraw);
        auto grid = makeGrid(2, 3);
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
        grid->setRedraw(redraw);
        grid->holdChanges(true);
        // Each batch appends five rows and also changes a row that the view already knows.
        // announceRows() may tell of the first but must keep back the second until the hold ends.
        for (int batch = 0; batch < 2; ++batch) {
            for (int i = 0; i < 5; ++i) {
                grid->setRows(grid->Rows() + 1);
                grid->setTextMatrix(grid->Rows() - 1, 1, QString::number(grid->Rows() - 1));
            }
            grid->setTextMatrix(1, 2, u"changed"_qs);
            grid->announceRows();
            // With drawing on, the view has 7 rows after the first batch and 12 after the second.
            // With drawing off it stays at the 2 it began with, although the control itself
            // already counts all of them.
            QCOMPARE(grid->model()->rowCount(), redraw ? 2 + 5 * (batch + 1) : 2);
            QCOMPARE(inserted.count(), redraw ? batch + 1 : 0);
        }
        QCOMPARE(changed.count(), 0);
        grid->holdChanges(false);
        grid->setRedraw(true);
        QCOMPARE(grid->model()->rowCount(), 12);
        // The two batches were announced one by one, or, with drawing off, all ten rows come at
        // once when it is switched on again. The changed texts make a single signal either way.
        QCOMPARE(inserted.count(), redraw ? 2 : 1);
        QCOMPARE(changed.count(), 1);
        // The columns written (1 and 2, not 0), over every row.
        QCOMPARE(changed[0][0].value<QModelIndex>(), cell(*grid, 1, 1));
        QCOMPARE(changed[0][1].value<QModelIndex>(), cell(*grid, 12, 2));
        QCOMPARE(cell(*grid, 12, 1).data().toString(), u"12"_qs);
        QCOMPARE(cell(*grid, 1, 2).data().toString(), u"changed"_qs);
    }

    // Fills the grid with 500 rows of 17 columns while drawing is off, and counts what reaches the
    // view. Texts are r * 100 + c, so the last cell, row 500 and column 16, holds 50016.
    void redrawOffDefersTheViewUntilOn()
    {
        auto grid = makeGrid(0, 17);
        QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
        grid->setRedraw(false);
        QVERIFY(!grid->Redraw());
        QVERIFY(!grid->updatesEnabled());
        for (int r = 1; r <= 500; ++r) {
            grid->setRows(grid->Rows() + 1);
            for (int c = 0; c < 17; ++c)
                grid->setTextMatrix(r, c, QString::number(r * 100 + c));
        }
        grid->setCellBackColor(1, 0, grid->Rows() - 1, 0, grid->BackColorFixed());
        // The control's own readers see the new rows immediately, while the model still reports
        // none to the view. Code that fills a grid with drawing off must therefore read through
        // the control and not through the model.
        QCOMPARE(grid->Rows(), 501);
        QCOMPARE(grid->TextMatrix(500, 16), u"50016"_qs);
        QCOMPARE(grid->model()->rowCount(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(changed.count(), 0);

        grid->setRedraw(true);
        QVERIFY(grid->updatesEnabled());
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(grid->model()->rowCount(), 500);
        QCOMPARE(cell(*grid, 500, 16).data().toString(), u"50016"_qs);
        QCOMPARE(changed.count(), 1);

        // Selecting while drawing is off hands the pending rows over first.
        grid->setRedraw(false);
        grid->setRows(grid->Rows() + 1);
        // Row 501 exists only in the store at this moment, and a selection needs an index the
        // model knows; without the handover there would be nothing to select. The model's count
        // shows that it happened although drawing is still off.
        QVERIFY(grid->SelectRow(501));
        QCOMPARE(grid->model()->rowCount(), 501);
        grid->setRedraw(true);
    }

    void selectedRowsInRowOrder_data()
    {
        // A Ctrl click toggles its row, so clicking 2, 5 and 2 again leaves 5 alone. The result is
        // in row order, not in the order of the clicks.
        QTest::addColumn<QList<int>>("clicks"); // rows clicked with Ctrl held after the first
        QTest::addColumn<QList<int>>("selected");
        QTest::newRow("one") << QList<int>{3} << QList<int>{3};
        QTest::newRow("picked out of order") << QList<int>{7, 2, 5} << QList<int>{2, 5, 7};
        QTest::newRow("picked again drops") << QList<int>{2, 5, 2} << QList<int>{5};
        QTest::newRow("none") << QList<int>{} << QList<int>{};
    }

    void selectedRowsInRowOrder()
    {
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, selected);
        auto grid = makeGrid(10, 3);
        QSignalSpy changed(grid.get(), &FlexGrid::AfterSelChange);
        for (int i = 0; i < clicks.size(); ++i) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              centre(*grid, clicks[i], 0));
        }
        QCOMPARE(selectedRows(*grid), selected);
        QCOMPARE(grid->SelectedRows(), int(selected.size()));
        QCOMPARE(grid->SelectedRow(int(selected.size())), -1);
        checkRowsFromRanges(*grid);
        // Row 0 is asked as well: the header is never part of the selection.
        for (int r = 0; r <= 10; ++r)
            QCOMPARE(grid->IsSelected(r), selected.contains(r));
        QCOMPARE(changed.count() > 0, !clicks.isEmpty());
        if (!clicks.isEmpty()) {
            // The current row follows the last click even when that click removed the row from the
            // selection: after 2, 5, 2 the current row is 2 while 5 is the one selected. Without a
            // click it stays 0.
            QCOMPARE(grid->Row(), clicks.last());
            QCOMPARE(grid->Col(), 0);
        } else {
            QCOMPARE(grid->Row(), 0);
        }
    }

    void selectRowAndShiftRanges()
    {
        auto grid = makeGrid(200, 3);
        // Valid rows are 1 to 200; the header and the row after the last are refused with false.
        QVERIFY(!grid->SelectRow(0));
        QVERIFY(!grid->SelectRow(201));
        QVERIFY(grid->SelectRow(150));
        QCOMPARE(selectedRows(*grid), QList<int>{150});
        QCOMPARE(grid->Row(), 150);
        // Adds 100 rows, 10 to 109, to the single row 150, which makes 101. The selection then
        // consists of two separate ranges made in the wrong order, and SelectedRow() has to cross
        // from one to the other: index 99 is row 109, index 100 is row 150.
        grid->selectionModel()->select(QItemSelection(cell(*grid, 10, 0), cell(*grid, 109, 2)),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(grid->SelectedRows(), 101);
        QCOMPARE(grid->SelectedRow(0), 10);
        QCOMPARE(grid->SelectedRow(99), 109);
        QCOMPARE(grid->SelectedRow(100), 150);
        checkRowsFromRanges(*grid);
        QVERIFY(grid->IsSelected(50));
        QVERIFY(!grid->IsSelected(110));
        // Emptying the grid also clears the selection and the current row, so no row number is
        // left that points at a removed row.
        grid->setRows(1);
        QCOMPARE(grid->SelectedRows(), 0);
        QCOMPARE(grid->Row(), 0);
    }

    // The captions never show the rows' selection, so the header keeps a selection of its own that
    // stays empty: asked of the grid's, it would look at every row for each caption it paints.
    void theCaptionsKeepASelectionOfTheirOwn()
    {
        auto grid = makeGrid(200, 3);
        // Selecting each row is the case in which a selection shared with the header would show up
        // there.
        grid->selectAll();
        const QHeaderView* header = grid->horizontalHeader();
        QVERIFY(header->selectionModel() != grid->selectionModel());
        QCOMPARE(header->selectionModel()->model(), grid->model());
        QVERIFY(!header->selectionModel()->hasSelection());
        QCOMPARE(grid->SelectedRows(), 200);
        QVERIFY(grid->IsSelected(200));
    }

    void headerClickSortsAndTheSelectionFollows()
    {
        auto grid = makeGrid(0, 2);
        // The values are chosen to tell the sort orders apart: compared as plain text, "10" would
        // come before "3". The expected order is 1, 3, 10, b, with numbers by value and the text
        // after them.
        const QStringList values{u"3"_qs, u"10"_qs, u"b"_qs, u"1"_qs};
        grid->setRows(5);
        for (int r = 1; r <= 4; ++r) {
            grid->setTextMatrix(r, 0, values[r - 1]);
            grid->setTextMatrix(r, 1, u"row"_qs + QString::number(r));
        }
        grid->SelectRow(2); // "10"
        QHeaderView* header = grid->horizontalHeader();
        const QPoint onColumn0(header->sectionViewportPosition(0) + 5, header->height() / 2);

        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onColumn0);
        QStringList sorted;
        for (int r = 1; r <= 4; ++r)
            sorted << grid->TextMatrix(r, 0);
        QCOMPARE(sorted, (QStringList{u"1"_qs, u"3"_qs, u"10"_qs, u"b"_qs}));
        QCOMPARE(header->sortIndicatorSection(), 0);
        // The selection sticks to the record and not to the row number: "10" was selected at row 2
        // and is found at row 3, with "row2" still beside it.
        QCOMPARE(selectedRows(*grid), QList<int>{3});
        QCOMPARE(grid->TextMatrix(3, 1), u"row2"_qs);

        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onColumn0);
        QCOMPARE(grid->TextMatrix(1, 0), u"b"_qs);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

        // The grid is in descending order now. A further click with the setting off must not turn
        // it again, so "b" stays on top.
        grid->setSortOnHeaderClick(false);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onColumn0);
        QCOMPARE(grid->TextMatrix(1, 0), u"b"_qs);
    }

    // The edit cycle: BeforeEdit may refuse to open, ValidateEdit may refuse (the editor stays open
    // with its text) or replace the text, AfterEdit follows a write.
    void editCycle_data()
    {
        QTest::addColumn<QString>("comboList");
        QTest::addColumn<bool>("refuseStart");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("validated"); // "refuse", or the text ValidateEdit puts in the editor ("" keeps it)
        QTest::addColumn<QString>("cellText");
        QTest::addColumn<bool>("stillOpen");
        QTest::newRow("accepted") << QString() << false << u"1.5"_qs << QString() << u"1.5"_qs << false;
        QTest::newRow("normalised") << QString() << false << u"1.5"_qs << u"1.50"_qs << u"1.50"_qs << false;
        QTest::newRow("refused") << QString() << false << u"abc"_qs << u"refuse"_qs << u"r1c1"_qs << true;
        QTest::newRow("not started") << QString() << true << u"x"_qs << QString() << u"r1c1"_qs << false;
        QTest::newRow("typed into a list") << u"|1|2|3"_qs << false << u"2-5"_qs << QString() << u"2-5"_qs << false;
        QTest::newRow("picked from a fixed list") << u"a|b"_qs << false << u"b"_qs << QString() << u"b"_qs << false;
    }

    void editCycle()
    {
        QFETCH(QString, comboList);
        QFETCH(bool, refuseStart);
        QFETCH(QString, typed);
        QFETCH(QString, validated);
        QFETCH(QString, cellText);
        QFETCH(bool, stillOpen);
        auto grid = makeGrid(3, 3);
        grid->setColComboList(1, comboList);
        // The list was given to position 1 before the move, and that column now stands at position
        // 0. The signals must report the position, so each one is expected to carry row 1, column
        // 0.
        grid->horizontalHeader()->moveSection(0, 2); // positions: C1 C2 C0
        QList<QPair<int, int>> before, validates, afters;
        QString seen;
        // The answer goes back through the cancel reference, which works because the handler runs
        // directly within the signal. A queued connection would answer too late.
        connect(grid.get(), &FlexGrid::BeforeEdit, grid.get(), [&](int row, int col, bool& cancel) {
            before.append({row, col});
            cancel = refuseStart;
        });
        // EditText() still holds what the user entered at this point. A handler that puts another
        // text in the editor changes what is written: "1.5" is seen, "1.50" lands in the cell.
        connect(grid.get(), &FlexGrid::ValidateEdit, grid.get(), [&](int row, int col, bool& cancel) {
            validates.append({row, col});
            seen = grid->EditText();
            if (validated == u"refuse"_qs)
                cancel = true;
            else if (!validated.isEmpty())
                grid->setEditText(validated);
        });
        connect(grid.get(), &FlexGrid::AfterEdit, grid.get(), [&](int row, int col) { afters.append({row, col}); });

        QWidget* editor = openEditor(*grid, 1, 0, typed);
        QCOMPARE(before, (QList<QPair<int, int>>{{1, 0}}));
        if (refuseStart) {
            QVERIFY(!editor);
            QVERIFY(!grid->EditorOpen());
            QCOMPARE(grid->TextMatrix(1, 0), cellText);
            return;
        }
        QVERIFY(editor);
        // A column with a list opens a combo box, one without opens a line edit. A leading "|" in
        // the list makes the box editable, which is how "2-5" can be entered although it is no
        // item of "|1|2|3".
        QCOMPARE(bool(qobject_cast<QComboBox*>(editor)), !comboList.isEmpty());
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            QCOMPARE(combo->isEditable(), comboList.startsWith(u'|'));
        QTest::keyClick(editor, Qt::Key_Return); // the commit follows the key press

        QTRY_COMPARE(validates, (QList<QPair<int, int>>{{1, 0}}));
        QCOMPARE(seen, typed);
        QCOMPARE(grid->TextMatrix(1, 0), cellText);
        QCOMPARE(grid->EditorOpen(), stillOpen);
        // AfterEdit comes once for a write and not at all for a refusal, so a handler may rely on
        // the cell already holding the new text.
        QCOMPARE(afters.size(), stillOpen ? 0 : 1);
        if (stillOpen) {
            QCOMPARE(grid->EditText(), typed);
            // Escape gives up the edit: nothing written, no AfterEdit.
            QTest::keyClick(editor, Qt::Key_Escape);
            QVERIFY(!grid->EditorOpen());
            QCOMPARE(grid->TextMatrix(1, 0), cellText);
            QVERIFY(afters.isEmpty());
        }
    }

    // A refusal is told in a message box, which takes the focus from the editor while the check
    // runs: that is no second commit, and the editor stays open for a corrected entry.
    void aMessageDuringTheCheckKeepsTheEditorOpen()
    {
        auto grid = makeGrid(2, 2);
        // The grid's window is made active first, so that the editor really has a focus to lose
        // when the message appears.
        QApplication::setActiveWindow(grid.get());
        int validates = 0;
        int afters = 0;
        bool refuse = true;
        connect(grid.get(), &FlexGrid::ValidateEdit, grid.get(), [&](int, int, bool& cancel) {
            ++validates;
            // A second top-level window takes activation and focus, as a message box would. The
            // events are processed inside the handler, so the editor loses its focus while the
            // check is still running, the moment at which a second commit could start.
            QLineEdit message;
            message.show();
            QApplication::setActiveWindow(&message);
            message.setFocus();
            QCoreApplication::processEvents();
            cancel = refuse;
        });
        connect(grid.get(), &FlexGrid::AfterEdit, grid.get(), [&] { ++afters; });
        QWidget* editor = openEditor(*grid, 2, 1, u"bad"_qs);
        QVERIFY(editor);
        editor->setFocus();
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(validates, 1);
        // Gives a commit that was merely postponed the chance to arrive before the count is
        // compared again; it must still be 1.
        QCoreApplication::processEvents();
        QCOMPARE(validates, 1);
        QVERIFY(grid->EditorOpen());
        QCOMPARE(grid->TextMatrix(2, 1), u"r2c1"_qs);
        QCOMPARE(afters, 0);

        // The second try uses the same editor pointer as the first. That is valid only because the
        // refusal did not close the editor.
        refuse = false;
        grid->setEditText(u"good"_qs);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(grid->TextMatrix(2, 1), u"good"_qs);
        QCOMPARE(afters, 1);
        QVERIFY(!grid->EditorOpen());
    }

    // Both ways into an edit are tried: F2 on a text cell and a click on a check box cell. Neither
    // changes a text or sends AfterEdit.
    void nothingOpensOnAGridThatIsNotEditable()
    {
        auto grid = makeGrid(2, 2);
        grid->setColDataType(1, FlexGrid::DataType::Boolean);
        grid->setEditable(false);
        QSignalSpy after(grid.get(), &FlexGrid::AfterEdit);
        QVERIFY(!openEditor(*grid, 1, 0, u"x"_qs));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 1, 1));
        QCOMPARE(grid->TextMatrix(1, 1), u"r1c1"_qs);
        QCOMPARE(after.count(), 0);
    }

    // A check box has no text to type, yet a toggle passes through ValidateEdit and AfterEdit like
    // any edit. "-1" stands for checked and "0" for unchecked.
    void checkBoxesToggleThroughTheEditCycle()
    {
        auto grid = makeGrid(2, 2);
        grid->setColDataType(1, FlexGrid::DataType::Boolean);
        grid->setTextMatrix(1, 1, u"0"_qs);
        bool refuse = false;
        QStringList validated;
        int afters = 0;
        // During the check EditorOpen() is true and EditText() gives the value the box is about to
        // take, not the one it has. The two position checks also guard the last step: a toggle in
        // row 2 would fail them.
        connect(grid.get(), &FlexGrid::ValidateEdit, grid.get(), [&](int row, int col, bool& cancel) {
            QCOMPARE(row, 1);
            QCOMPARE(col, 1);
            QVERIFY(grid->EditorOpen());
            validated << grid->EditText();
            cancel = refuse;
        });
        connect(grid.get(), &FlexGrid::AfterEdit, grid.get(), [&] { ++afters; });

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 1, 1));
        QCOMPARE(grid->TextMatrix(1, 1), u"-1"_qs);
        QCOMPARE(cell(*grid, 1, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // The click before made the cell current, so the space bar acts on the same box and turns
        // "-1" back to "0".
        QTest::keyClick(grid.get(), Qt::Key_Space);
        QCOMPARE(grid->TextMatrix(1, 1), u"0"_qs);
        QCOMPARE(validated, (QStringList{u"-1"_qs, u"0"_qs}));
        QCOMPARE(afters, 2);

        // A refused toggle leaves the cell as it was, sends no AfterEdit and, unlike a refused
        // text, does not leave an edit open.
        refuse = true;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, centre(*grid, 1, 1));
        QCOMPARE(grid->TextMatrix(1, 1), u"0"_qs);
        QCOMPARE(afters, 2);
        QVERIFY(!grid->EditorOpen());

        // A Ctrl click only selects.
        refuse = false;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, centre(*grid, 2, 1));
        QCOMPARE(grid->TextMatrix(2, 1), u"r2c1"_qs);
        QCOMPARE(afters, 2);
    }

    // BeforeScroll is asked with the old and the new top row and left column, and its cancel flag
    // puts the scroll bar back. The handler refuses vertical moves while an editor is open.
    void beforeScrollCanKeepTheTopRow()
    {
        auto grid = makeGrid(300, 30);
        QList<QList<int>> asked;
        connect(grid.get(), &FlexGrid::BeforeScroll, grid.get(),
                [&](int oldTop, int oldLeft, int newTop, int newLeft, bool& cancel) {
                    asked.append({oldTop, oldLeft, newTop, newLeft});
                    cancel = grid->EditorOpen() && newTop != oldTop;
                });
        QScrollBar* vertical = grid->verticalScrollBar();
        QScrollBar* horizontal = grid->horizontalScrollBar();
        vertical->setValue(10);
        // Rows are counted from 1 and columns from 0 here: the bar at value 10 means that row 11
        // is on top, which is model row 10 for rowAt().
        QCOMPARE(asked.last(), (QList<int>{1, 0, 11, 0}));
        QCOMPARE(grid->rowAt(0), 10);

        // Row 12 is already in view below the top row 11, so opening its editor needs no vertical
        // scroll.
        QVERIFY(openEditor(*grid, 12, 1, u"x"_qs));
        vertical->setValue(40);
        // The refused move stays the last one asked: putting the bar back from 40 to 10 does not
        // ask again.
        QCOMPARE(asked.last(), (QList<int>{11, 0, 41, 0}));
        QCOMPARE(vertical->value(), 10);
        QCOMPARE(grid->rowAt(0), 10);
        // A sideways move keeps the top row at 11, so the handler lets it through even with the
        // editor open.
        horizontal->setValue(3);
        QCOMPARE(horizontal->value(), 3);
        QCOMPARE(asked.last(), (QList<int>{11, 0, 11, 3}));
    }

    void scrollTipsAskForTheRowUnderTheThumb()
    {
        auto grid = makeGrid(300, 2);
        QSignalSpy asked(grid.get(), &FlexGrid::BeforeScrollTip);
        QScrollBar* vertical = grid->verticalScrollBar();
        // Holding the slider down makes the bar behave as during a drag, the time when a tip is
        // wanted.
        vertical->setSliderDown(true);
        vertical->setSliderPosition(20);
        QCOMPARE(asked.count(), 0); // off by default
        grid->setScrollTips(true);
        connect(grid.get(), &FlexGrid::BeforeScrollTip, grid.get(),
                [&](int row) { grid->setScrollTipText(grid->TextMatrix(row, 0)); });
        // Slider position 40 stands for grid row 41. The handler has to supply the text during the
        // signal; releasing the slider asks for no further tip.
        vertical->setSliderPosition(40);
        vertical->setSliderDown(false);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked[0][0].toInt(), 41);
        QCOMPARE(grid->ScrollTipText(), u"r41c0"_qs);
    }

    // Over cells and captions alike, the mouse row and column are the control's own: row 0 for the
    // header, -1 below the last row, and columns by position after a move.
    void mouseRowAndColumnOverCellsAndHeader()
    {
        auto grid = makeGrid(3, 3);
        grid->horizontalHeader()->moveSection(2, 0);
        QSignalSpy moves(grid.get(), &FlexGrid::MouseMove);
        QSignalSpy ups(grid.get(), &FlexGrid::MouseUp);
        QSignalSpy doubles(grid.get(), &FlexGrid::DblClick);

        const QPoint overCell = centre(*grid, 2, 0);
        // The move is built and sent by hand, so the handlers have run when sendEvent() returns
        // and the results can be read without waiting.
        QMouseEvent move(QEvent::MouseMove, overCell, grid->viewport()->mapToGlobal(overCell), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
        QCOMPARE(grid->MouseRow(), 2);
        QCOMPARE(grid->MouseCol(), 0);
        QCOMPARE(moves.count(), 1);
        // The signal gives the point in the grid's coordinates and not in those of the viewport,
        // where the event arrived. The header's points are translated the same way further down,
        // so a receiver can treat both alike.
        QCOMPARE(moves[0][2].toPoint(), grid->viewport()->mapTo(grid.get(), overCell));

        const QPoint below(overCell.x(), grid->viewport()->height() - 2);
        QMouseEvent moveBelow(QEvent::MouseMove, below, grid->viewport()->mapToGlobal(below), Qt::NoButton,
                              Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &moveBelow);
        QCOMPARE(grid->MouseRow(), -1);

        QHeaderView* header = grid->horizontalHeader();
        // sectionViewportPosition() wants a logical index, so position 1 is translated first; the
        // 3 pixels put the point inside that caption.
        const QPoint overHeader(header->sectionViewportPosition(header->logicalIndex(1)) + 3, 3);
        QMouseEvent moveHeader(QEvent::MouseMove, overHeader, header->viewport()->mapToGlobal(overHeader), Qt::NoButton,
                               Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &moveHeader);
        QCOMPARE(grid->MouseRow(), 0);
        QCOMPARE(grid->MouseCol(), 1);

        // One click on a cell and one on a caption: both must come out of the same MouseUp signal,
        // in that order.
        QTest::mouseClick(grid->viewport(), Qt::RightButton, Qt::NoModifier, overCell);
        QTest::mouseClick(header->viewport(), Qt::RightButton, Qt::NoModifier, overHeader);
        QCOMPARE(ups.count(), 2);
        QCOMPARE(ups[0][0].value<Qt::MouseButton>(), Qt::RightButton);
        QCOMPARE(ups[1][2].toPoint(), header->viewport()->mapTo(grid.get(), overHeader));

        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, overCell);
        QCOMPARE(doubles.count(), 1);
        // A double click also makes its cell current, so a handler can take the cell from Row()
        // and Col().
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(grid->Col(), 0);
    }

    void toolTipTextShowsOverCellsAndHeader()
    {
        auto grid = makeGrid(2, 2);
        QHeaderView* header = grid->horizontalHeader();
        const QPoint overCell = centre(*grid, 1, 0);
        grid->setToolTipText(u"Search term."_qs);
        // The help event is what Qt sends when the mouse rests. It goes to the header's viewport
        // here and to the grid's viewport below, so both places are checked against the one text.
        QHelpEvent overHeader(QEvent::ToolTip, QPoint(3, 3), header->viewport()->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(header->viewport(), &overHeader);
        QTRY_COMPARE(QToolTip::text(), u"Search term."_qs);
        // An empty text means no tip: the event over a cell must also take away the tip still
        // showing from the header.
        grid->setToolTipText(QString());
        QHelpEvent overData(QEvent::ToolTip, overCell, grid->viewport()->mapToGlobal(overCell));
        QApplication::sendEvent(grid->viewport(), &overData);
        QTRY_VERIFY(!QToolTip::isVisible());
    }
};

QUORLEN_TEST_MAIN(tst_FlexGrid)
#include "tst_FlexGrid.moc"
