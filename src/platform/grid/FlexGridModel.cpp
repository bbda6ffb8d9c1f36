/*
 * Keeps a grid's texts, row data and colours and serves them to Qt's views. Rows live in parallel
 * arrays (text places, colours and, once used, row data) that must keep the same length and order.
 * One growing stamp counter dates both the making of rows and the setting of colours, so that a
 * lookup can tell which colour holds. m_announced is the number of rows the views know of; rows
 * and texts stored while deferred lie beyond their knowledge until setDeferred(false) or
 * flushRows() tells them.
 */
#include "FlexGridModel.h"

#include <QBrush>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace {

// Handed out by reference for a cell that is not there, so it has to outlive the call.
const QString emptyText;

int kindIndex(FlexGridModel::ColourKind kind)
{
    return kind == FlexGridModel::ColourKind::Fore ? 0 : 1;
}

// A text's place in the sort: empty first, then numbers by value, then other texts.
struct SortKey
{
    int group = 0;
    double number = 0;
};

SortKey sortKey(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {0, 0};
    bool ok = false;
    const double number = trimmed.toDouble(&ok);
    // "nan" and "inf" convert, but are no numbers: they sort as text.
    return ok && std::isfinite(number) ? SortKey{1, number} : SortKey{2, 0};
}

} // namespace

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

FlexGridModel::~FlexGridModel() = default;

// The callers put the remove signals around this where the views know the rows. Row data is
// resized only when in use, since an empty array means that no row has any.
void FlexGridModel::dropRows(int from)
{
    for (int row = dataRows() - 1; row >= from; --row)
        m_cells.give(m_rowTexts[size_t(row)]);
    m_rowTexts.resize(size_t(from));
    m_rows.resize(size_t(from));
    if (!m_rowData.empty())
        m_rowData.resize(size_t(from));
    compactCells();
}

void FlexGridModel::relayCells(int columns)
{
    // The started row's place belongs to the store about to be replaced, so it is given back
    // first. Texts handed out by startRow() are therefore void after a relay, and the next append
    // begins with a new place.
    m_cells.give(std::exchange(m_started, nullptr));
    FlexGridCells relaid(columns);
    const size_t kept = size_t(std::min(columns, m_cells.width()));
    for (SharedText*& texts : m_rowTexts) {
        // textsOf() still goes by the old width here, as m_cells is replaced only after the loop.
        // From 5 columns to 3, three texts a row are moved and two go with the old store; from 3
        // to 5, the last two stay null.
        const FlexGridCells::RowTexts from = textsOf(texts);
        texts = relaid.take();
        const FlexGridCells::RowTexts to(texts, columns);
        for (size_t c = 0; c < kept; ++c)
            to[c] = std::move(from[c]);
    }
    m_cells = std::move(relaid);
}

void FlexGridModel::compactCells()
{
    // Not for a few rows: places given back are taken again by the next rows made.
    constexpr qsizetype few = 4096;
    // With 6,000 places in use, the 6,001st spare one starts a relay; with 100 in use, it takes
    // 4,097. The cost of moving all texts is thus met only after many removals.
    if (m_cells.spare() > std::max(m_cells.used(), few))
        relayCells(m_cells.width());
}

void FlexGridModel::setDataRows(int rows)
{
    rows = std::max(rows, 0);
    const int stored = dataRows();
    if (rows < stored) {
        // The views are told only of rows they know. With 15 rows stored and 10 announced, going
        // down to 8 announces the removal of rows 8 and 9, and the other five go silently; going
        // down to 12 announces nothing. m_announced is lowered before endRemoveRows(), because
        // views may ask rowCount() from there.
        if (rows < m_announced) {
            beginRemoveRows(QModelIndex(), rows, m_announced - 1);
            dropRows(rows);
            m_announced = rows;
            endRemoveRows();
        } else {
            dropRows(rows);
        }
        return;
    }
    if (rows == stored)
        return;
    while (dataRows() < rows)
        m_rowTexts.push_back(m_cells.take());
    makeRows(size_t(rows) - m_rows.size());
    if (!m_deferred)
        flushRows();
}

void FlexGridModel::setColumns(int columns)
{
    columns = std::max(columns, 0);
    const int old = this->columns();
    if (columns == old)
        return;
    // Pending rows are announced before the column change begins, as one begin/end pair must not
    // be opened inside another.
    flushRows();
    if (columns < old)
        beginRemoveColumns(QModelIndex(), columns, old - 1);
    else
        beginInsertColumns(QModelIndex(), old, columns - 1);
    m_columns.resize(size_t(columns));
    // A store has one width for all its rows, so another number of columns means a new store.
    relayCells(columns);
    // Colours of dropped columns must go too: they are found by column number, so a column made
    // later under the same number would otherwise show them. Resetting an entry to stamp 0 makes
    // its slot free again.
    for (Row& row : m_rows) {
        for (CellColour& colour : row.colours) {
            if (colour.stamp != 0 && colour.column >= columns)
                colour = CellColour{};
        }
        if (row.extra) {
            auto& colours = row.extra->colours;
            colours.erase(std::remove_if(colours.begin(), colours.end(),
                                         [columns](const CellColour& c) { return c.column >= columns; }),
                          colours.end());
        }
    }
    if (columns < old)
        endRemoveColumns();
    else
        endInsertColumns();
}

void FlexGridModel::appendRow(std::span<SharedText> texts)
{
    const FlexGridCells::RowTexts row = startRow();
    for (size_t c = 0; c < std::min(texts.size(), row.size()); ++c)
        row[c] = std::move(texts[c]);
    appendStartedRow();
}

// A row started earlier and not appended is reused, so repeated starts take one place only. Its
// texts are cleared unless the caller has promised to write every one.
FlexGridCells::RowTexts FlexGridModel::startRow(bool bKeepTexts)
{
    if (!m_started)
        m_started = m_cells.take(bKeepTexts);
    else if (!bKeepTexts)
        FlexGridCells::RowTexts(m_started, m_cells.width()).clear();
    return {m_started, m_cells.width()};
}

void FlexGridModel::appendStartedRow()
{
    // m_started is null when no row was started, or when there are no columns; take() then
    // supplies the place, which is null for width 0, and the row still counts through its entry
    // here.
    m_rowTexts.push_back(m_started ? std::exchange(m_started, nullptr) : m_cells.take());
    makeRows(1);
    if (!m_deferred)
        flushRows();
}

void FlexGridModel::makeRows(size_t count)
{
    // A new row is dated with the current stamp without raising it: column colours given so far
    // have a stamp no greater than this and do not hold for the row, while the next one given
    // will.
    for (size_t i = 0; i < count; ++i)
        m_rows.emplace_back().born = m_stamp;
    if (!m_rowData.empty())
        m_rowData.resize(m_rows.size());
}

bool FlexGridModel::removeDataRow(int row)
{
    if (row < 0 || row >= dataRows())
        return false;
    // A row still pending is unknown to the views, so it goes without signals, and m_announced is
    // left alone.
    const bool announced = row < m_announced;
    if (announced)
        beginRemoveRows(QModelIndex(), row, row);
    m_cells.give(m_rowTexts[size_t(row)]);
    m_rowTexts.erase(m_rowTexts.begin() + row);
    m_rows.erase(m_rows.begin() + row);
    if (!m_rowData.empty())
        m_rowData.erase(m_rowData.begin() + row);
    compactCells();
    if (announced) {
        --m_announced;
        endRemoveRows();
    }
    return true;
}

bool FlexGridModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && validCell(index.row(), index.column());
}

QString FlexGridModel::headerText(int column) const
{
    return column >= 0 && column < columns() ? m_columns[size_t(column)].header : QString();
}

bool FlexGridModel::setHeaderText(int column, const QString& text)
{
    if (column < 0 || column >= columns())
        return false;
    m_columns[size_t(column)].header = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
    return true;
}

const QString& FlexGridModel::text(int row, int column) const
{
    return validCell(row, column) ? cellAt(row, column).text() : emptyText;
}

bool FlexGridModel::setText(int row, int column, QString text)
{
    if (!validCell(row, column))
        return false;
    SharedText& cell = cellAt(row, column);
    // QString compares a null text equal to an empty one, so nullness is checked apart to let one
    // replace the other. An unchanged text keeps the SharedText it has, but the change is told all
    // the same.
    if (cell.text() != text || cell.isNull() != text.isNull())
        cell = SharedText(std::move(text));
    cellChanged(row, column);
    return true;
}

bool FlexGridModel::setText(int row, int column, const SharedText& text)
{
    if (!validCell(row, column))
        return false;
    cellAt(row, column) = text;
    cellChanged(row, column);
    return true;
}

bool FlexGridModel::setColumnText(std::span<const int> rows, int rowBase, int column, const SharedText& text)
{
    // Without the column nothing can be written, so the call succeeds only if no rows were asked
    // for.
    if (column < 0 || column >= columns())
        return rows.empty();
    bool all = true;
    int first = dataRows();
    int last = -1;
    {
        // The inner block ends the Assigner before the views are told and read the cells.
        SharedText::Assigner give(text);
        for (const int at : rows) {
            // With rows {3, 4, 9}, rowBase 1 and 6 stored rows, rows 2 and 3 are written and 8 is
            // skipped: the result is false, and one change over rows 2 to 3 is told.
            const int row = at - rowBase;
            if (row < 0 || row >= dataRows()) {
                all = false;
                continue;
            }
            give(cellAt(row, column));
            first = std::min(first, row);
            last = std::max(last, row);
        }
    }
    if (last >= 0)
        columnsChanged(first, last, column, column);
    return all;
}

QString FlexGridModel::rowData(int row) const
{
    return rowDataRef(row);
}

bool FlexGridModel::setRowData(int row, const QString& value)
{
    if (row < 0 || row >= dataRows())
        return false;
    if (m_rowData.empty()) {
        // A null value for a grid without row data changes nothing, so the array is not made for
        // it.
        if (value.isNull())
            return true;
        m_rowData.reserve(m_rows.capacity());
        m_rowData.resize(m_rows.size());
    }
    m_rowData[size_t(row)] = value;
    return true;
}

void FlexGridModel::cellChanged(int row, int column)
{
    columnsChanged(row, row, column, column);
}

void FlexGridModel::columnsChanged(int firstRow, int lastRow, int first, int last)
{
    // While deferred only the range of columns is widened; the rows are not noted. Otherwise the
    // range is cut to the announced rows, since an index beyond them would be invalid to the
    // views. With no rows announced nothing is sent.
    if (m_deferred) {
        m_firstChanged = std::min(m_firstChanged, first);
        m_lastChanged = std::max(m_lastChanged, last);
    } else if (firstRow < m_announced) {
        Q_EMIT dataChanged(index(firstRow, first), index(std::min(lastRow, m_announced - 1), last));
    }
}

FlexGridModel::DataType FlexGridModel::dataType(int column) const
{
    return column >= 0 && column < columns() ? m_columns[size_t(column)].type : DataType::Text;
}

void FlexGridModel::setDataType(int column, DataType type)
{
    if (column < 0 || column >= columns())
        return;
    m_columns[size_t(column)].type = type;
    if (m_announced > 0)
        Q_EMIT dataChanged(index(0, column), index(m_announced - 1, column));
}

Qt::Alignment FlexGridModel::alignment(int column) const
{
    return column >= 0 && column < columns() ? m_columns[size_t(column)].alignment : Qt::Alignment();
}

void FlexGridModel::setAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= columns())
        return;
    m_columns[size_t(column)].alignment = alignment;
    if (m_announced > 0)
        Q_EMIT dataChanged(index(0, column), index(m_announced - 1, column), {Qt::TextAlignmentRole});
}

QString FlexGridModel::comboList(int column) const
{
    return column >= 0 && column < columns() ? m_columns[size_t(column)].comboList : QString();
}

void FlexGridModel::setComboList(int column, const QString& list)
{
    if (column >= 0 && column < columns())
        m_columns[size_t(column)].comboList = list;
}

void FlexGridModel::setEditable(bool editable)
{
    m_editable = editable;
}

QColor FlexGridModel::colour(ColourKind kind, int row, int column) const
{
    const QVariant value = colourData(kind, row, column);
    return value.isValid() ? value.value<QBrush>().color() : QColor();
}

QVariant FlexGridModel::colourData(ColourKind kind, int row, int column) const
{
    if (!validCell(row, column))
        return QVariant();
    const Row& r = m_rows[size_t(row)];
    const ColumnColour* columnColour = columnColourOf(r, column, kind);
    const CellColour* cell = findColour(r, column, kind);
    // The later stamp wins. For a row born at 3, a column colour of stamp 4 shows until the cell
    // gets its own at 5; a column colour set at 6 covers that again. A cell entry marked as
    // cleared gives no colour, rather than falling back to the column's.
    if (cell && (!columnColour || cell->stamp > columnColour->stamp))
        return cell->cleared ? QVariant() : QVariant(QBrush(QColor::fromRgba(cell->rgb)));
    return columnColour && columnColour->set ? QVariant(QBrush(QColor::fromRgba(columnColour->rgb))) : QVariant();
}

const FlexGridModel::ColumnColour* FlexGridModel::columnColourOf(const Row& row, int column, ColourKind kind) const
{
    const ColumnColour& columnColour = m_columns[size_t(column)].colours[kindIndex(kind)];
    // The comparison is strict: a row made right after the column was coloured with stamp 4 is
    // born at 4 and does not have the colour. A column never coloured has stamp 0, which exceeds
    // no row's.
    return columnColour.stamp > row.born ? &columnColour : nullptr;
}

const FlexGridModel::CellColour* FlexGridModel::findColour(const Row& row, int column, ColourKind kind)
{
    const auto here = [&](const CellColour& cell) { return cell.column == column && cell.kind == kind; };
    for (const CellColour& colour : row.colours) {
        // A free slot reads as column 0, Fore, so without the stamp check it would pass for a
        // colour of the first column. The extra block needs no such check, as its entries are
        // erased when they go.
        if (colour.stamp != 0 && here(colour))
            return &colour;
    }
    if (row.extra) {
        const auto& colours = row.extra->colours;
        const auto found = std::find_if(colours.begin(), colours.end(), here);
        if (found != colours.end())
            return &*found;
    }
    return nullptr;
}

FlexGridModel::CellColour* FlexGridModel::findColour(Row& row, int column, ColourKind kind)
{
    return const_cast<CellColour*>(findColour(std::as_const(row), column, kind));
}

void FlexGridModel::setCellColour(ColourKind kind, int row, int column, const QColor& colour)
{
    if (!validCell(row, column))
        return;
    Row& r = m_rows[size_t(row)];
    CellColour* found = findColour(r, column, kind);
    // A cell without a colour of its own shows its column's: clearing a cell under a coloured
    // column records "none" as the cell's own colour, so it is cleared, as asked.
    const ColumnColour* columnColour = columnColourOf(r, column, kind);
    const bool columnSet = columnColour && columnColour->set;
    // Where the entry lies decides how it is removed: a slot in the row is reset, an entry of the
    // extra block is erased.
    const bool foundInRow = found && (found == &r.colours[0] || found == &r.colours[1]);
    CellColour* const unused = r.colours[0].stamp == 0   ? &r.colours[0]
                               : r.colours[1].stamp == 0 ? &r.colours[1]
                                                         : nullptr;
    // With no column colour to hide, clearing just removes the entry, and the cell has none.
    if (!colour.isValid() && !columnSet) {
        if (foundInRow)
            *found = CellColour{};
        else if (found)
            r.extra->colours.erase(r.extra->colours.begin() + (found - r.extra->colours.data()));
    } else {
        const CellColour cell{quint16(column), kind, !colour.isValid(), ++m_stamp,
                              colour.isValid() ? colour.rgba() : 0u};
        // An existing entry is overwritten in place with a new stamp, so a cell has at most one
        // entry of each kind; a new one takes a free slot in the row before the extra block is
        // made.
        if (found)
            *found = cell;
        else if (unused)
            *unused = cell;
        else {
            if (!r.extra)
                r.extra = std::make_unique<RowExtra>();
            r.extra->colours.push_back(cell);
        }
    }
    cellChanged(row, column);
}

void FlexGridModel::setColumnColour(ColourKind kind, int column, const QColor& colour)
{
    if (column < 0 || column >= columns())
        return;
    ColumnColour& columnColour = m_columns[size_t(column)].colours[kindIndex(kind)];
    columnColour.set = colour.isValid();
    columnColour.rgb = colour.isValid() ? colour.rgba() : 0u;
    // Clearing takes a stamp too, so it outranks cell colours given earlier: a cell coloured at 5
    // shows nothing once the column is cleared at 6. The cells' entries stay, and no row has to be
    // visited.
    columnColour.stamp = ++m_stamp;
    columnsChanged(0, m_announced - 1, column, column);
}

void FlexGridModel::setDeferred(bool deferred)
{
    m_deferred = deferred;
    if (deferred)
        return;
    // Rows come first, so that the change told below can span them all.
    flushRows();
    // Only the columns changed are told (a view repaints those alone), over every row.
    const int first = m_firstChanged;
    // Columns may have been dropped since they were noted, hence the upper bound. The range is
    // emptied before the signal, so that a slot which defers and writes again starts a new one.
    const int last = std::min(m_lastChanged, columns() - 1);
    m_firstChanged = INT_MAX;
    m_lastChanged = -1;
    if (m_announced > 0 && first <= last)
        Q_EMIT dataChanged(index(0, first), index(m_announced - 1, last));
}

void FlexGridModel::flushRows()
{
    if (m_announced >= dataRows())
        return;
    // With 3 rows announced and 7 stored, rows 3 to 6 are inserted. m_announced changes between
    // the two calls because rowCount() returns it.
    beginInsertRows(QModelIndex(), m_announced, dataRows() - 1);
    m_announced = dataRows();
    endInsertRows();
}

int FlexGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_announced;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns();
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index))
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    const bool boolean = m_columns[size_t(column)].type == DataType::Boolean;
    switch (role) {
    case Qt::DisplayRole:
        return boolean ? QVariant() : QVariant(text(row, column));
    case Qt::EditRole:
        return text(row, column);
    case Qt::CheckStateRole: {
        if (!boolean)
            return QVariant();
        // A failed conversion gives 0, so "", "0" and "abc" are unchecked, as are "nan" and "inf";
        // "1" and "-1" are checked.
        const double value = text(row, column).trimmed().toDouble();
        return std::isfinite(value) && value != 0 ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[size_t(column)].alignment);
    case Qt::ForegroundRole:
        return colourData(ColourKind::Fore, row, column);
    case Qt::BackgroundRole:
        return colourData(ColourKind::Back, row, column);
    default:
        return QVariant();
    }
}

bool FlexGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !isCell(index))
        return false;
    return setText(index.row(), index.column(), value.toString());
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return role == Qt::DisplayRole ? QVariant(section + 1) : QVariant();
    if (section < 0 || section >= columns())
        return QVariant();
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].header;
    return QVariant();
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Boolean columns are left without the editable flag, so the view opens no text editor on
    // them.
    if (m_editable && m_columns[size_t(index.column())].type == DataType::Text)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void FlexGridModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= columns())
        return;
    // All stored rows must be known to the views before they are reordered, as the new order
    // covers the pending ones too.
    flushRows();
    const int n = dataRows();
    if (n < 2)
        return;
    // Each text is read once: numbers parsed, other texts case-folded, so comparing is cheap. The
    // texts lie apart on the heap (a row's texts were made together): the text a few rows ahead is
    // fetched, and its characters half as far ahead (its text there by then), while a row is read.
    std::vector<SortKey> keys(size_t(n), SortKey{});
    std::vector<QString> folded(static_cast<size_t>(n));
    constexpr int textsAhead = 16;
    constexpr int charsAhead = 8;
    for (int r = 0; r < n; ++r) {
        if (r + textsAhead < n)
            cellAt(r + textsAhead, column).prefetch();
        if (r + charsAhead < n)
            prefetchMemory(cellAt(r + charsAhead, column).text().constData());
        const QString& text = cellAt(r, column).text();
        keys[size_t(r)] = sortKey(text);
        if (keys[size_t(r)].group == 2)
            folded[size_t(r)] = text.toCaseFolded();
    }
    std::vector<int> rowsInOrder(static_cast<size_t>(n));
    std::iota(rowsInOrder.begin(), rowsInOrder.end(), 0);
    const auto less = [&](int a, int b) {
        const SortKey& ka = keys[size_t(a)];
        const SortKey& kb = keys[size_t(b)];
        if (ka.group != kb.group)
            return ka.group < kb.group;
        // Blank texts compare equal to each other, and the folded text is filled and compared for
        // group 2 only.
        if (ka.group == 1)
            return ka.number < kb.number;
        return ka.group == 2 && folded[size_t(a)] < folded[size_t(b)];
    };
    // Descending order swaps the arguments instead of reversing the result, so equal rows keep
    // their order: "b", "a", "B" in rows 0, 1, 2 become 0, 2, 1, where a reversed ascending sort
    // would give 2, 0, 1.
    if (order == Qt::AscendingOrder)
        std::stable_sort(rowsInOrder.begin(), rowsInOrder.end(), less);
    else
        std::stable_sort(rowsInOrder.begin(), rowsInOrder.end(), [&](int a, int b) { return less(b, a); });

    // This must come before any row moves, since views save their state by the old positions on
    // hearing it.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    ByRow<SharedText*> sortedTexts;
    sortedTexts.reserve(size_t(n));
    ByRow<Row> sorted;
    sorted.reserve(size_t(n));
    ByRow<QString> sortedData;
    sortedData.reserve(m_rowData.size());
    std::vector<int> newRowOf(static_cast<size_t>(n));
    // Only the pointers to the text places are reordered; the texts stay where they are. newRowOf
    // is the inverse of rowsInOrder: the order {2, 0, 1} gives {1, 2, 0}, so old row 0 is now row
    // 1.
    for (int i = 0; i < n; ++i) {
        const size_t from = size_t(rowsInOrder[size_t(i)]);
        sortedTexts.push_back(m_rowTexts[from]);
        sorted.push_back(std::move(m_rows[from]));
        if (!m_rowData.empty())
            sortedData.push_back(std::move(m_rowData[from]));
        newRowOf[from] = i;
    }
    m_rowTexts = std::move(sortedTexts);
    m_rows = std::move(sorted);
    m_rowData = std::move(sortedData);
    // Selections and open editors hold persistent indexes, which still carry old rows here. Each
    // is mapped to its row's new position before layoutChanged() lets the views read them again.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from)
        to.append(index(newRowOf[size_t(old.row())], old.column()));
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
