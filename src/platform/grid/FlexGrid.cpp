/*
 * Presents a table view whose row 0 is the captions, whose data rows count from 1 and whose
 * columns are counted by their place on screen. Calls turn such a column into the model's with
 * logical() and take one off the row before they reach the model, which holds texts, colours and
 * column properties. The grid itself keeps the widths, the cached selection and the redraw flags.
 * The model can hold new rows back while changes are deferred, so calls that need a row in the
 * view flush them first. The arguments of the last width fitting are kept, and sorting, new rows
 * and showing the grid fit the widths again with them.
 */
#include "FlexGrid.h"

#include "FlexGridDelegate.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <utility>

using ColourKind = FlexGridModel::ColourKind;

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), m_model(new FlexGridModel(this))
{
    // The model comes first, because setModel gives the view a new selection model and the
    // connections below must reach that one.
    setModel(m_model);
    setItemDelegate(new FlexGridDelegate(this));
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setEditTriggers(DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed);
    // Whole rows and columns per scroll step: the scroll bars' values are the top row and the left
    // column, which is what BeforeScroll and the scroll tips report.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerItem);
    setMouseTracking(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* header = horizontalHeader();
    // The captions never show the rows' selection (highlightSections is off), yet the header asks,
    // for every caption it paints, whether the grid's selection holds the caption's whole column,
    // which walks every row: tens of milliseconds per paint on a large grid with rows selected.
    // The header keeps a selection of its own, which stays empty.
    header->setSelectionModel(new QItemSelectionModel(m_model, header));
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(true);
    // Section -1 leaves every caption without a sort mark until a column is sorted.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setMouseTracking(true);
    header->viewport()->installEventFilter(this);
    // Both positions are places on screen, the numbering that the grid's own column arguments use.
    connect(header, &QHeaderView::sectionMoved, this,
            [this](int, int oldPosition, int newPosition) { Q_EMIT AfterMoveColumn(oldPosition, newPosition); });
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int logicalColumn, Qt::SortOrder order) {
        if (m_sortOnClick)
            m_model->sort(logicalColumn, order);
        if (!m_fittedWidths.isEmpty())
            setColWidthsToFit(m_fittedWidths, m_fittedKept, m_fittedWhole); // the sort mark moved to another caption
    });
    // Remembers widths dragged by the user, by model column, so that they follow a column that is
    // moved. Widths the grid sets under m_settingWidths are left out, and so is the 0 that hiding
    // a column reports.
    connect(header, &QHeaderView::sectionResized, this, [this](int logicalColumn, int, int newSize) {
        if (!m_settingWidths && newSize > 0)
            m_userWidths.insert(logicalColumn, newSize);
    });

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FlexGrid::selectionMayHaveChanged);
    // A row inserted above a selected one shifts its number without a selectionChanged signal, so
    // changes of the rows make the cached list stale too.
    const auto stale = [this] { m_selectedStale = true; };
    connect(m_model, &QAbstractItemModel::rowsInserted, this, stale);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, stale);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, stale);
    connect(m_model, &QAbstractItemModel::modelReset, this, stale);
    // New rows may need more room than their captions: the widths are fitted again, once for the
    // rows of one fill.
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &FlexGrid::refitSoon);
    connect(m_model, &QAbstractItemModel::modelReset, this, &FlexGrid::refitSoon);
    connect(verticalScrollBar(), &QScrollBar::sliderMoved, this, &FlexGrid::showScrollTip);
}

FlexGrid::~FlexGrid() = default;

// m_refitQueued folds all requests made before the event loop's next turn into one fitting.
// Nothing is queued while no widths have been fitted yet, as there are no arguments to repeat.
void FlexGrid::refitSoon()
{
    if (m_fittedWidths.isEmpty() || m_refitQueued)
        return;
    m_refitQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_refitQueued = false;
        setColWidthsToFit(m_fittedWidths, m_fittedKept, m_fittedWhole);
    });
}

void FlexGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    // Widths fitted while the grid was hidden (behind another document, its window re-targeted or
    // laid out meanwhile) could not measure the texts: they are fitted again to the rows in view.
    refitSoon();
}

// Turns a place on screen into the model's column, or -1 when out of range. After the user drags
// model column 2 to the front, logical(0) is 2. position() goes the other way.
int FlexGrid::logical(int col) const
{
    return validCol(col) ? horizontalHeader()->logicalIndex(col) : -1;
}

int FlexGrid::position(int logicalColumn) const
{
    return horizontalHeader()->visualIndex(logicalColumn);
}

bool FlexGrid::validCol(int col) const
{
    return col >= 0 && col < Cols();
}

int FlexGrid::Rows() const
{
    return m_model->dataRows() + 1;
}

// The caption row counts and cannot be removed: 5 leaves four data rows, while 1, 0 or a negative
// number leaves none.
void FlexGrid::setRows(int rows)
{
    m_model->setDataRows(std::max(rows, 1) - 1);
}

int FlexGrid::Cols() const
{
    return m_model->columns();
}

void FlexGrid::setCols(int cols)
{
    const QScopedValueRollback setting(m_settingWidths, true);
    m_model->setColumns(cols);
    // The remembered widths go by column number, and those numbers belonged to the former set of
    // columns.
    m_userWidths.clear();
}

// The texts come in screen order and are moved out of the span, so the caller must not count on
// them afterwards. A text whose slot is negative is skipped.
int FlexGrid::AddRow(std::span<SharedText> texts)
{
    RowAppender appender(*this);
    const FlexGridCells::RowTexts row = appender.newRow();
    for (int col = 0; col < int(texts.size()); ++col) {
        if (const int slot = appender.slot(col); slot >= 0)
            row[size_t(slot)] = std::move(texts[size_t(col)]);
    }
    return appender.append();
}

// Reads the order of the columns once, which saves a lookup per cell when many rows are added. An
// appender must therefore not be used on after a column is moved or the number of columns changes.
FlexGrid::RowAppender::RowAppender(FlexGrid& grid) : m_grid(grid), m_slots(grid.Cols())
{
    const QHeaderView* header = grid.horizontalHeader();
    for (int col = 0; col < int(m_slots.size()); ++col)
        m_slots[col] = header->logicalIndex(col);
}

FlexGridCells::RowTexts FlexGrid::RowAppender::newRow()
{
    return m_grid.m_model->startRow();
}

FlexGridCells::RowTexts FlexGrid::RowAppender::rowToOverwrite()
{
    return m_grid.m_model->startRow(true);
}

int FlexGrid::RowAppender::append()
{
    m_grid.m_model->appendStartedRow();
    // Rows() includes the caption row, so one less is the number of the last data row.
    return m_grid.Rows() - 1;
}

void FlexGrid::RemoveItem(int row)
{
    m_model->removeDataRow(row - 1);
}

QString FlexGrid::TextMatrix(int row, int col) const
{
    const int column = logical(col);
    if (column < 0)
        return QString();
    return row == 0 ? m_model->headerText(column) : m_model->text(row - 1, column);
}

// Row 0 sets the caption and other rows a cell. A column out of range gives false and leaves
// everything as it was.
bool FlexGrid::setTextMatrix(int row, int col, QString text)
{
    const int column = logical(col);
    if (column < 0)
        return false;
    return row == 0 ? m_model->setHeaderText(column, text) : m_model->setText(row - 1, column, std::move(text));
}

bool FlexGrid::setTextMatrix(int row, int col, const SharedText& text)
{
    const int column = logical(col);
    if (column < 0)
        return false;
    return row == 0 ? m_model->setHeaderText(column, text.text()) : m_model->setText(row - 1, column, text);
}

FlexGrid::ColumnReader::ColumnReader(const FlexGrid& grid, int col)
    : m_model(*grid.m_model), m_column(grid.logical(col))
{}

bool FlexGrid::setColumnText(std::span<const int> rows, int col, const SharedText& text)
{
    return m_model->setColumnText(rows, 1, logical(col), text);
}

QString FlexGrid::RowData(int row) const
{
    return m_model->rowData(row - 1);
}

void FlexGrid::setRowData(int row, const QString& value)
{
    m_model->setRowData(row - 1, value);
}

FlexGrid::DataType FlexGrid::ColDataType(int col) const
{
    return m_model->dataType(logical(col));
}

void FlexGrid::setColDataType(int col, DataType type)
{
    m_model->setDataType(logical(col), type);
}

Qt::Alignment FlexGrid::ColAlignment(int col) const
{
    return m_model->alignment(logical(col));
}

void FlexGrid::setColAlignment(int col, Qt::Alignment alignment)
{
    m_model->setAlignment(logical(col), alignment);
}

QString FlexGrid::ColComboList(int col) const
{
    return m_model->comboList(logical(col));
}

void FlexGrid::setColComboList(int col, const QString& list)
{
    m_model->setComboList(logical(col), list);
}

int FlexGrid::ColWidth(int col) const
{
    const int column = logical(col);
    if (column < 0 || isColumnHidden(column))
        return 0;
    return columnWidth(column);
}

// A width of 0 or less hides the column and a positive one shows it again. The change runs under
// m_settingWidths, so it is not taken for a width the user dragged.
void FlexGrid::setColWidth(int col, int width)
{
    const int column = logical(col);
    if (column < 0)
        return;
    const QScopedValueRollback setting(m_settingWidths, true);
    setColumnHidden(column, width <= 0);
    if (width > 0)
        setColumnWidth(column, width);
}

int FlexGrid::CaptionWidth(int col) const
{
    const int column = logical(col);
    if (column < 0 || isColumnHidden(column))
        return 0;
    // The caption as the header draws it: its own font, not the bold one the header measures with,
    // and the sort mark only on the column that shows it.
    const QHeaderView* header = horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.text = m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    option.fontMetrics = header->fontMetrics();
    // SortDown serves for both directions, since just the room for the mark is measured here.
    option.sortIndicator = header->isSortIndicatorShown() && header->sortIndicatorSection() == column
                               ? QStyleOptionHeader::SortDown
                               : QStyleOptionHeader::None;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

// Gives 0 when the user has not dragged the column, which setColWidthsToFit reads as no wish.
int FlexGrid::UserColWidth(int col) const
{
    return m_userWidths.value(logical(col), 0);
}

int FlexGrid::ContentWidth(int col) const
{
    const int column = logical(col);
    if (column < 0 || !isVisible() || m_model->rowCount() == 0)
        return 0;
    // Only the rows in view are measured: a grid of many thousand rows sizes as fast as a small one.
    QHeaderView* header = horizontalHeader();
    const int precision = header->resizeContentsPrecision();
    // sizeHintForColumn takes the rows it measures from the header's precision, where 0 means the
    // visible area. The former value is put back afterwards, as the header uses it for its own
    // sizing too.
    header->setResizeContentsPrecision(0);
    const int width = sizeHintForColumn(column);
    header->setResizeContentsPrecision(precision);
    return width;
}

// The style adds the margins of an item, so the result is the room a cell needs and not the bare
// length of the text.
int FlexGrid::TextWidth(const QString& sText) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = sText;
    option.features |= QStyleOptionViewItem::HasDisplay;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
}

// Widens columns for their captions and contents, then takes the excess back from columns with
// room to spare. The three lists go by place on screen, and flags missing at the end of a list
// count as false. Example: wanted 100, 60, 60 with captions of 120, 40, 40 and shorter contents
// starts at 120, 60, 60. That is 20 over the wanted 220, with a slack of 40, so half of each slack
// goes: 120, 50, 50.
void FlexGrid::setColWidthsToFit(const QList<int>& wanted, const QList<bool>& kept, const QList<bool>& whole)
{
    m_fittedWidths = wanted;
    m_fittedKept = kept;
    m_fittedWhole = whole;
    const QScopedValueRollback setting(m_settingWidths, true);
    const int n = qMin(int(wanted.size()), Cols());
    QList<int> widths(n);
    QList<int> least(n);
    int wantedTotal = 0;
    int total = 0;
    int slack = 0;
    for (int col = 0; col < n; ++col) {
        // Comes before the measuring, because CaptionWidth gives 0 for a column that is still
        // hidden.
        setColumnHidden(logical(col), wanted[col] <= 0);
        least[col] = CaptionWidth(col);
        // Contents count up to the wanted width unless the column is marked whole: contents of 200
        // in a column wanted at 80 ask for 80, or for 200 when whole.
        if (wanted[col] > 0)
            least[col] = qMax(least[col], whole.value(col) ? ContentWidth(col) : qMin(ContentWidth(col), wanted[col]));
        widths[col] = wanted[col] > 0 ? qMax(wanted[col], least[col]) : 0;
        // A width the user dragged wins over caption and contents. As it is also the least width,
        // it adds no slack and is never shrunk; a kept column likewise stays at its starting
        // width.
        if (const int user = UserColWidth(col); user > 0 && wanted[col] > 0)
            widths[col] = least[col] = user;
        else if (kept.value(col))
            least[col] = widths[col];
        wantedTotal += qMax(0, wanted[col]);
        total += widths[col];
        slack += widths[col] - least[col];
    }
    // The scroll bar's width is taken off whether or not the bar is showing.
    const int shown = width() - 2 * frameWidth() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The target is the smaller of the wanted total and the room in the grid, so a narrow grid
    // shrinks columns even when none was widened.
    const int excess = total - qMin(wantedTotal, shown);
    if (excess > 0 && slack > 0) {
        // The cap of 1 stops every column at its least width; what still does not fit is left to
        // horizontal scrolling. The test for slack above also keeps this from dividing by zero.
        const double part = qMin(1.0, double(excess) / slack);
        for (int col = 0; col < n; ++col)
            widths[col] -= int(std::lround((widths[col] - least[col]) * part));
    }
    for (int col = 0; col < n; ++col)
        setColWidth(col, widths[col]);
}

// Flushes first, so that a row still held back by the model has a place in the view to take the
// height. The caption row, unknown rows and heights of 0 or less are ignored.
void FlexGrid::setRowHeight(int row, int height)
{
    if (row >= 1 && row < Rows() && height > 0) {
        m_model->flushRows();
        QTableView::setRowHeight(row - 1, height);
    }
}

QColor FlexGrid::CellForeColor(int row, int col) const
{
    return m_model->colour(ColourKind::Fore, row - 1, logical(col));
}

void FlexGrid::setCellForeColor(int row, int col, const QColor& colour)
{
    setCellColour(ColourKind::Fore, row, col, row, col, colour);
}

void FlexGrid::setCellForeColor(int row1, int col1, int row2, int col2, const QColor& colour)
{
    setCellColour(ColourKind::Fore, row1, col1, row2, col2, colour);
}

QColor FlexGrid::CellBackColor(int row, int col) const
{
    return m_model->colour(ColourKind::Back, row - 1, logical(col));
}

void FlexGrid::setCellBackColor(int row, int col, const QColor& colour)
{
    setCellColour(ColourKind::Back, row, col, row, col, colour);
}

void FlexGrid::setCellBackColor(int row1, int col1, int row2, int col2, const QColor& colour)
{
    setCellColour(ColourKind::Back, row1, col1, row2, col2, colour);
}

// Takes the corners in any order and cuts them to the data cells, so the caption row is never
// coloured. With Rows() at 5, rows 9 to 0 become 1 to 4, which is every data row, and each column
// then takes one call instead of one per cell. A grid without data rows has top 1 above bottom 0
// and returns early.
void FlexGrid::setCellColour(ColourKind kind, int row1, int col1, int row2, int col2, const QColor& colour)
{
    const int lastRow = Rows() - 1;
    const int top = std::max(std::min(row1, row2), 1);
    const int bottom = std::min(std::max(row1, row2), lastRow);
    const int left = std::max(std::min(col1, col2), 0);
    const int right = std::min(std::max(col1, col2), Cols() - 1);
    if (top > bottom)
        return;
    const bool wholeColumns = top == 1 && bottom == lastRow;
    for (int col = left; col <= right; ++col) {
        const int column = logical(col);
        if (wholeColumns) {
            m_model->setColumnColour(kind, column, colour);
            continue;
        }
        for (int row = top; row <= bottom; ++row)
            m_model->setCellColour(kind, row - 1, column, colour);
    }
}

QColor FlexGrid::BackColor() const
{
    return palette().color(QPalette::Base);
}

QColor FlexGrid::BackColorFixed() const
{
    return palette().color(QPalette::Button);
}

QColor FlexGrid::BackColorAlt() const
{
    return palette().color(QPalette::AlternateBase);
}

void FlexGrid::setRedraw(bool redraw)
{
    m_redraw = redraw;
    // Redraw and holdChanges are two separate reasons to defer. The model stops deferring when
    // neither holds, so ending one does not cut the other short.
    m_model->setDeferred(!redraw || m_holdChanges);
    setUpdatesEnabled(redraw);
}

void FlexGrid::holdChanges(bool hold)
{
    m_holdChanges = hold;
    m_model->setDeferred(hold || !m_redraw);
}

// Flushes the rows held back even while holdChanges is on, but leaves them alone while redraw is
// off.
void FlexGrid::announceRows()
{
    if (m_redraw)
        m_model->flushRows();
}

// Rebuilds the list on the first call after something marked it stale, so a loop over
// SelectedRow(i) does not go through the selection every time. The list holds model rows, which
// count from 0, and a later rebuild changes what the returned reference shows.
const SelectedRowList& FlexGrid::selectedRows() const
{
    if (m_selectedStale) {
        m_selected = SelectedRowList(selectionModel()->selection());
        m_selectedStale = false;
    }
    return m_selected;
}

void FlexGrid::selectionMayHaveChanged()
{
    // Marked before the signal goes out, so that a slot asking for the selected rows gets the new
    // ones.
    m_selectedStale = true;
    Q_EMIT AfterSelChange();
}

int FlexGrid::SelectedRows() const
{
    return selectedRows().count();
}

// Gives the grid's row number, so model row 0 comes back as 1; a negative answer from the list
// becomes -1.
int FlexGrid::SelectedRow(int i) const
{
    const int row = selectedRows().at(i);
    return row < 0 ? -1 : row + 1;
}

bool FlexGrid::IsSelected(int row) const
{
    return row >= 1 && selectedRows().contains(row - 1);
}

// Replaces the whole selection with this row and makes it the current one, so Row() follows. The
// caption row, an unknown row or a grid without columns gives false and leaves the selection as it
// was.
bool FlexGrid::SelectRow(int row)
{
    if (row < 1 || row >= Rows() || Cols() < 1)
        return false;
    m_model->flushRows();
    const QModelIndex cell = m_model->index(row - 1, logical(0));
    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

// Gives 0 when there is no current cell, so callers must not take 0 for a data row.
int FlexGrid::Row() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

// The current cell knows its model column, which is turned back into the place on screen; -1 means
// no current cell.
int FlexGrid::Col() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? position(current.column()) : -1;
}

void FlexGrid::ShowCell(int row, int col)
{
    const int column = logical(col);
    if (row < 1 || row >= Rows() || column < 0)
        return;
    // The index below must name a row the view already knows, so rows held back are announced
    // before scrolling.
    m_model->flushRows();
    scrollTo(m_model->index(row - 1, column));
}

// Sets the model and the view together: the model is told whether cells may be edited, and the
// triggers decide what starts an editor. Turning it on brings back the triggers set in the
// constructor.
void FlexGrid::setEditable(bool editable)
{
    m_editable = editable;
    m_model->setEditable(editable);
    setEditTriggers(editable ? DoubleClicked | SelectedClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

// The header's signal stays connected; its handler looks at m_sortOnClick, so a click with this
// off does not sort.
void FlexGrid::setSortOnHeaderClick(bool on)
{
    m_sortOnClick = on;
    horizontalHeader()->setSortIndicatorShown(on);
}

void FlexGrid::setColumnsMovable(bool movable)
{
    horizontalHeader()->setSectionsMovable(movable);
}
