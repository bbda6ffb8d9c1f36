#pragma once

#include "FlexGridModel.h"
#include "SelectedRowList.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QVarLengthArray>

// The program's grid control: a table view over a lean model of its own (FlexGridModel), shaped as
// the windows use it.
//
// Rows and columns. Row 0 is the one header row, shown as the column header; rows 1 to Rows() - 1
// are data rows. There is no fixed column. A column is addressed by its position on screen: when
// the user drags a column elsewhere, its texts, colours and formats (type, alignment, drop-down
// list, width) go with it, and position p then names the column that stands there. Reading the
// captions of row 0 position by position gives the order on screen; writing them at chosen
// positions at set-up is how a window restores an order it stored.
//
// Errors. Nothing throws. A row or column out of range reads as "" (or a neutral value) and a write
// to one does nothing; setTextMatrix() says so by returning false, so a caller can log it.
//
// Filling. setRedraw(false) suspends drawing and defers telling the view about appended rows and
// written texts; setRedraw(true) tells it once. Appending rows (RowAppender for many, the way the
// keyword windows fill) or writing every cell is then as cheap as writing into arrays: no per-cell
// objects, no signal per cell.
//
// Selection. Whole rows, several at a time. SelectedRows() and SelectedRow(i) list the selected
// data rows in ascending row order; they are read from the selection's row ranges, so neither a
// selection change nor a read walks the rows.
//
// Editing. Typing, F2, a double click or a click on the current cell opens an editor: a line edit,
// or a combo box for a column with a drop-down list ("a|b" a fixed list, "|1|2" one that also takes
// typed text). A check-box column (DataType::Boolean, texts "-1" and "0") toggles on a click or the
// space bar. Every edit runs the cycle BeforeEdit (may refuse to start), ValidateEdit (reads and may
// replace EditText(); refusing keeps the editor open with its text), then the text is written and
// AfterEdit follows. Handlers of the signals that carry a cancel flag must be connected directly.
class FlexGrid : public QTableView
{
    Q_OBJECT

public:
    using DataType = FlexGridModel::DataType;

    explicit FlexGrid(QWidget* parent = nullptr);
    ~FlexGrid() override;

    FlexGridModel* gridModel() const { return m_model; }

    // Size, with the header row counted: Rows() is 1 for a grid with no data row. Setting fewer rows
    // drops the last ones; new rows are empty. Cols() changes are meant for set-up.
    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    // Appends a data row holding the texts given by column position (moved from them; positions
    // beyond the last column are skipped, columns given no text stay empty); returns the new row.
    // Texts shared with their source (a keyword's fields) cost the row a pointer each.
    int AddRow(std::span<SharedText> texts);
    // Appends many rows with the column order looked up once for all of them (the columns are not
    // moved while one lives): a row is started, its texts put in the slots of their positions, and
    // appended. Rows appended are announced as AddRow's are.
    class RowAppender
    {
    public:
        explicit RowAppender(FlexGrid& grid);
        // The slot of column position col in a row; -1 for a position the grid does not have.
        int slot(int col) const { return col >= 0 && col < int(m_slots.size()) ? m_slots[col] : -1; }
        // Starts a row, every text empty: its texts by slot, written before the grid is changed
        // otherwise.
        FlexGridCells::RowTexts newRow();
        // The same for a caller that writes the text of every slot: the texts may still be those
        // of a row that had the place before (a grid emptied and filled again), so that a slot
        // given the text it holds already (SharedText::sharesWith) need not be written.
        FlexGridCells::RowTexts rowToOverwrite();
        // Appends the row started; returns its row number.
        int append();

    private:
        FlexGrid& m_grid;
        QVarLengthArray<int, 32> m_slots;
    };
    // Removes data row `row`; the rows below move up one.
    void RemoveItem(int row);

    QString TextMatrix(int row, int col) const;
    // The text is taken by value: a text made for the cell is moved into it, not copied.
    bool setTextMatrix(int row, int col, QString text);
    // The same with a shared text (a keyword's field, say): the cell shares it.
    bool setTextMatrix(int row, int col, const SharedText& text);
    // Reads the texts of one column of many data rows, the column's place looked up once (the
    // columns are not moved while one lives) and no text copied.
    class ColumnReader
    {
    public:
        ColumnReader(const FlexGrid& grid, int col);
        // The text of data row `row`, as TextMatrix() reads it; null for the header row, a row or a
        // column the grid does not have. The reference holds until the cell is written.
        const SharedText& cell(int row) const { return m_model.cell(row - 1, m_column); }

    private:
        const FlexGridModel& m_model;
        int m_column;
    };
    // Gives column `col` of each data row in `rows` the one shared text, as setTextMatrix() does
    // cell by cell; the view hears of it once, for the rows from the first to the last of them.
    // False when a row or the column is not there (the other rows are written).
    bool setColumnText(std::span<const int> rows, int col, const SharedText& text);
    // A text kept with a data row, not shown (e.g. a key the shown text is derived from).
    QString RowData(int row) const;
    void setRowData(int row, const QString& value);
    // The row data by reference (no copy), valid until the row data or the rows change.
    const QString& rowDataRef(int row) const { return m_model->rowDataRef(row - 1); }

    // Column formats; they move with their column.
    DataType ColDataType(int col) const;
    void setColDataType(int col, DataType type);
    Qt::Alignment ColAlignment(int col) const;
    void setColAlignment(int col, Qt::Alignment alignment);
    QString ColComboList(int col) const;
    void setColComboList(int col, const QString& list);
    // Width in pixels; 0 hides the column.
    int ColWidth(int col) const;
    void setColWidth(int col, int width);
    // The narrowest width that shows the caption of a column whole (its text in the header's font,
    // the header's margins and, on the sorted column, the sort mark); 0 for a hidden column.
    int CaptionWidth(int col) const;
    // Sets the widths of the first columns from the widths wanted (pixels, 0 hides), each at least
    // its caption's width and, up to the width wanted, the width of the widest text the grid shows
    // in it (ContentWidth). Where that makes the columns wider than the view shows (or than the
    // widths wanted together, when they are narrower), the columns wider than their captions give
    // the difference back, each in proportion to its width beyond its caption; a column marked in
    // `kept` (by position) gives nothing back, and keeps at least the width wanted. What is still too
    // wide then scrolls sideways. A column the user has sized (by dragging or double-clicking its
    // header's edge) keeps the user's width through every later fitting, until the columns are made
    // again (setCols). The widths are fitted again when the sort mark moves to another column,
    // after rows were added or the grid was emptied (once the rows of one fill are in) and when the
    // grid is shown again (a grid out of sight measures no text). A column
    // marked in `whole` (by position) shows its texts whole: however little is wanted for it, it
    // keeps the width of the widest text in view (figures, statuses), and the grid scrolls instead.
    void setColWidthsToFit(const QList<int>& wanted, const QList<bool>& kept = {}, const QList<bool>& whole = {});
    // The width a cell needs to show this text whole, in the grid's font and with a cell's margins.
    int TextWidth(const QString& sText) const;
    // The width the texts of the rows in view need in a column (as a double click on its caption's
    // edge would size it, measured on those rows only); 0 while the grid is hidden or has no rows.
    int ContentWidth(int col) const;
    // The width the user gave a column (see setColWidthsToFit); 0 when the user has not sized it.
    int UserColWidth(int col) const;
    // Height in pixels of data row `row` (the header row keeps the height its captions need).
    void setRowHeight(int row, int height);

    // Colours of data cells: the cell's own, else the one given to its whole column, else invalid
    // (the grid's default). The range forms take rows row1..row2 and columns col1..col2 in either
    // order; a range over every data row of a column is kept once for the column, cheap for any number
    // of rows, and holds for those rows only: a row appended later, also after the grid was emptied,
    // has no colour from it. An invalid colour clears. Row 0 has no cell colours.
    QColor CellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& colour);
    void setCellForeColor(int row1, int col1, int row2, int col2, const QColor& colour);
    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& colour);
    void setCellBackColor(int row1, int col1, int row2, int col2, const QColor& colour);
    // The grid's normal background, its header ("fixed") background and its second background.
    QColor BackColor() const;
    QColor BackColorFixed() const;
    QColor BackColorAlt() const;

    // Drawing; false also defers telling the view of new rows and texts (above). Calls do not nest:
    // the last one holds.
    bool Redraw() const { return m_redraw; }
    void setRedraw(bool redraw);
    // Holding changes: the view hears of written texts, colours and appended rows only when the
    // hold ends, once, but the grid is still drawn (from the data as it stands then): work in steps
    // on many rows holds them, so that the grid is not drawn again after every step. The view is told
    // when both the hold and a setRedraw(false) are over.
    bool changesHeld() const { return m_holdChanges; }
    void holdChanges(bool hold);
    // While changes are held, tells the view of the rows appended so far (texts and colours stay
    // held): a fill in steps announces its rows as it goes, for 100,000 rows announced at once at
    // the hold's end are one long step of the view's. Nothing while drawing is off.
    void announceRows();

    // Selection and current cell. Row() is the current data row, 0 when there is none; Col() the
    // current column's position, -1 when there is none.
    int SelectedRows() const;
    int SelectedRow(int i) const;
    bool IsSelected(int row) const;
    // The same as ranges of rows, counted from 0 (grid row r is r - 1 there): a copy keeps the
    // selection as it is now, for work on its rows in steps (SelectedRowList::rowsFrom, base 1).
    const SelectedRowList& selectedRows() const;
    // Selects data row `row` alone (all its columns) and makes it current; false when there is no such row.
    bool SelectRow(int row);
    int Row() const;
    int Col() const;
    // Scrolls so that the cell is in view.
    void ShowCell(int row, int col);

    // The cell under the mouse at its last move over the grid: row 0 over the header; -1 where
    // there is no row or column.
    int MouseRow() const { return m_mouseRow; }
    int MouseCol() const { return m_mouseCol; }
    // Shown as the tool tip anywhere over the grid, header included; "" shows none.
    QString ToolTipText() const { return m_toolTipText; }
    void setToolTipText(const QString& text) { m_toolTipText = text; }

    // Whether the user may edit at all (then BeforeEdit decides per cell), sort by clicking a column
    // header (ascending, then descending, with the sort mark), drag columns to other positions, and
    // see a scroll tip (ScrollTipText, asked for through BeforeScrollTip) while dragging the
    // vertical scroll bar. All on, scroll tips off, by default.
    void setEditable(bool editable);
    void setSortOnHeaderClick(bool on);
    void setColumnsMovable(bool movable);
    void setScrollTips(bool on) { m_scrollTips = on; }
    QString ScrollTipText() const { return m_scrollTipText; }
    void setScrollTipText(const QString& text) { m_scrollTipText = text; }

    // While an editor is open: its text (ValidateEdit reads and may replace it). "" otherwise.
    bool EditorOpen() const;
    QString EditText() const;
    void setEditText(const QString& text);
    // The cell of the open editor: its row (from 1) and column position; -1 without one.
    int EditRow() const;
    int EditCol() const;
    // Opens the editor on a cell (row from 1, column position) and makes it the current cell, as
    // F2 there does (BeforeEdit decides); false when no editor opened. Not for a check-box column.
    bool EditCell(int row, int col);
    // Closes the open editor without writing its text (no ValidateEdit, no AfterEdit).
    void CancelEdit();

signals:
    void BeforeEdit(int row, int col, bool& cancel);
    void ValidateEdit(int row, int col, bool& cancel);
    void AfterEdit(int row, int col);
    void AfterSelChange();
    // `col` was the column's position before the move, `position` is its position now.
    void AfterMoveColumn(int col, int position);
    // Top rows and left columns before and after; cancelling keeps the grid where it was.
    void BeforeScroll(int oldTopRow, int oldLeftCol, int newTopRow, int newLeftCol, bool& cancel);
    void BeforeScrollTip(int row);
    // Positions are in the grid's own coordinates.
    void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void DblClick();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The right button leaves the selection and the current cell as they are (it shows the
    // window's menu for the rows selected, on MouseUp).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Fits the widths again (as last wanted) once the events in hand have run, when they were
    // fitted before.
    void refitSoon();
    friend class FlexGridDelegate;

    int logical(int col) const;
    int position(int logicalColumn) const;
    bool validCol(int col) const;
    void setCellColour(FlexGridModel::ColourKind kind, int row1, int col1, int row2, int col2, const QColor& colour);
    void selectionMayHaveChanged();
    // The edit cycle's steps, for the delegate and the check boxes.
    bool beginEdit(const QModelIndex& index);
    void editorCreated(QWidget* editor, const QModelIndex& index);
    void toggleCheck(const QModelIndex& index);
    void showToolTip(QEvent* event, QWidget* over);
    void showScrollTip(int value);

    FlexGridModel* m_model = nullptr;
    bool m_redraw = true;
    bool m_holdChanges = false;
    bool m_editable = true;
    bool m_sortOnClick = true;
    QList<int> m_fittedWidths;    // the widths last wanted of setColWidthsToFit
    QList<bool> m_fittedKept;     // and the columns it kept
    QList<bool> m_fittedWhole;    // and those that show their texts whole
    QHash<int, int> m_userWidths; // by logical column: the widths the user gave
    bool m_settingWidths = false; // the grid sizes its columns itself
    bool m_refitQueued = false;   // the widths are fitted again once the rows of a fill are in
    bool m_scrollTips = false;
    QString m_toolTipText;
    QString m_scrollTipText;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    mutable SelectedRowList m_selected;
    mutable bool m_selectedStale = true;
    // The open editor, its cell, and the state of its commit.
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editIndex;
    QString m_checkText; // EditText() while a check box toggles
    bool m_checking = false;
    bool m_validating = false;
    QWidget* m_refusedEditor = nullptr;
    QPersistentModelIndex m_committed;
    // The scroll position last let through, for BeforeScroll.
    int m_topRow = 0;
    int m_leftCol = 0;
    bool m_revertingScroll = false;
};
