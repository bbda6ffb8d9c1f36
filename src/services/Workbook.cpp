/*
 * Keeps worksheets in memory and edits them by cell range. Addresses are parsed into ranges with
 * one-based rows and columns, and the sheet operations work on a sparse map of cells ordered by
 * row, then column, in which a cell exists only once something has written to it. Merged areas,
 * row heights, column widths and page breaks are held beside the cells, so an operation that moves
 * cells has to move these too. Merging, copying and deleting all rely on merged areas not
 * overlapping each other.
 */
#include "Workbook.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

ExcelError ExcelError::noWorkbook()
{
    return {91, QStringLiteral("Object variable or With block variable not set")};
}

ExcelError ExcelError::noSuchSheet(const QString& sheet)
{
    return {9, QStringLiteral("Subscript out of range: there is no worksheet \"") + sheet + QStringLiteral("\"")};
}

ExcelError ExcelError::badRange(const QString& address)
{
    return {1004, QStringLiteral("Method 'Range' failed: \"") + address + QStringLiteral("\" is no cell address")};
}

ExcelError ExcelError::failed(const QString& description)
{
    return {1004, description};
}

ExcelError ExcelError::notOpened(const QString& file)
{
    return {0, QStringLiteral("The workbook was saved as ") + file + QStringLiteral(" but no program could open it")};
}

// --- Picture ---

std::optional<Picture> Picture::fromFile(const QString& file)
{
    QImage image(file);
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return std::nullopt;
    // At 96 dots per inch the writer's scale alone sizes the picture.
    constexpr int dotsPerMeterAt96Dpi = 3780;
    // 96 dots per inch divided by 0.0254 metres per inch is 3779.5, rounded to 3780.
    image.setDotsPerMeterX(dotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(dotsPerMeterAt96Dpi);
    Picture picture;
    // The buffer writes straight into picture.png, so saving fills the field; whatever format the
    // file had, the picture is held as PNG.
    QBuffer buffer(&picture.png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    picture.name = QFileInfo(file).fileName();
    picture.pixelWidth = image.width();
    picture.pixelHeight = image.height();
    return picture;
}

// --- CellRange ---

int CellRange::columnNumber(QStringView letters)
{
    // Letters are digits of base 26 that run from 1 to 26, with no zero: "AB" is 1 * 26 + 2 = 28.
    // That leaves 0 free to mean "no such column". The limit of three letters keeps the number
    // small, at most 18278 for "ZZZ".
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int number = 0;
    for (const QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        number = number * 26 + (u - u'A' + 1);
    }
    return number <= maxColumns ? number : 0;
}

// Accepts one cell ("B2"), a block ("B2:D5"), whole columns ("A:C") and whole rows ("2:5"). The
// corners may come in either order, so "D5:B2" gives the same range as "B2:D5". A lone column or
// row ("A", "2") and a mixed pair ("A1:B") give nothing.
std::optional<CellRange> CellRange::parse(QStringView address)
{
    // One end: column letters and/or a row number, each optionally behind "$".
    static const QRegularExpression end(QStringLiteral("^\\$?([A-Za-z]{0,3})\\$?([0-9]{0,7})$"));
    const QString text = address.trimmed().toString();
    if (text.isEmpty())
        return std::nullopt;
    const QStringList ends = text.split(QLatin1Char(':'));
    if (ends.size() > 2)
        return std::nullopt;

    struct End
    {
        int row = 0;
        int column = 0;
    };
    QList<End> parsed;
    for (const QString& e : ends) {
        const QRegularExpressionMatch m = end.match(e);
        // Both parts of the pattern are optional, so it also matches an empty end, as in "A1:";
        // that has to be refused separately.
        if (!m.hasMatch() || e.isEmpty())
            return std::nullopt;
        End p;
        if (!m.capturedView(1).isEmpty()) {
            p.column = columnNumber(m.capturedView(1));
            if (p.column == 0)
                return std::nullopt;
        }
        if (!m.capturedView(2).isEmpty()) {
            p.row = m.capturedView(2).toInt();
            if (p.row < 1 || p.row > maxRows)
                return std::nullopt;
        }
        // A bare "$" matches the pattern but names neither a row nor a column.
        if (p.row == 0 && p.column == 0)
            return std::nullopt;
        parsed.append(p);
    }
    // With a single end, first and last are the same one, so "B2" becomes a range of one cell.
    const End first = parsed.first();
    const End last = parsed.last();
    const bool cells = first.row && first.column && last.row && last.column;
    const bool columns = !first.row && !last.row && ends.size() == 2;
    const bool rows = !first.column && !last.column && ends.size() == 2;
    CellRange range;
    if (cells) {
        range = {std::min(first.row, last.row), std::min(first.column, last.column), std::max(first.row, last.row),
                 std::max(first.column, last.column)};
    } else if (columns) {
        range = {1, std::min(first.column, last.column), maxRows, std::max(first.column, last.column)};
    } else if (rows) {
        range = {std::min(first.row, last.row), 1, std::max(first.row, last.row), maxColumns};
    } else {
        return std::nullopt;
    }
    return range;
}

// --- Worksheet ---

namespace {

// Row or column settings after the rows or columns first to last were deleted.
std::map<int, double> closedUp(const std::map<int, double>& settings, int first, int last)
{
    // After rows 3 to 5 are deleted, a setting at row 2 stays, one at row 4 is dropped, and one at
    // row 8 moves to 8 - 3 = 5.
    std::map<int, double> result;
    for (const auto& [at, value] : settings) {
        if (at < first)
            result.emplace(at, value);
        else if (at > last)
            result.emplace(at - (last - first + 1), value);
    }
    return result;
}

std::set<int> closedUp(const std::set<int>& rows, int first, int last)
{
    std::set<int> result;
    for (const int at : rows) {
        if (at < first)
            result.insert(at);
        else if (at > last)
            result.insert(at - (last - first + 1));
    }
    return result;
}

} // namespace

// Null means that the cell was never created, which differs from a cell that exists with an empty
// value but may carry a format. The pointer refers into the map and must not be kept across a call
// that removes or rebuilds cells, such as deleteCells().
const Cell* Worksheet::cell(int row, int column) const
{
    const auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

// Creates the cell when needed and leaves its format alone. An empty value is never marked as a
// formula.
void Worksheet::setValue(int row, int column, const QString& value, bool formula)
{
    Cell& c = cells[{row, column}];
    c.value = value;
    c.formula = formula && !value.isEmpty();
}

// Empties values but keeps the entries, so the formats and merged areas survive.
void Worksheet::clearContents(const CellRange& range)
{
    for (auto& [key, c] : cells) {
        if (range.contains(key.first, key.second)) {
            c.value.clear();
            c.formula = false;
        }
    }
}

std::optional<CellRange> Worksheet::mergeAt(int row, int column) const
{
    for (const CellRange& m : merges) {
        if (m.contains(row, column))
            return m;
    }
    return std::nullopt;
}

void Worksheet::merge(const CellRange& range)
{
    CellRange area = range;
    // Grow the area over every merged area it touches, until it touches no other.
    for (bool grown = true; grown;) {
        // The scan starts again after each merged area taken in, because the larger area may now
        // touch one that was passed over before. Merging C3:D4 over an existing B2:C3 gives B2:D4.
        // Each round removes one entry, so the loop ends.
        grown = false;
        for (qsizetype i = 0; i < merges.size(); ++i) {
            const CellRange& m = merges[i];
            if (!area.intersects(m))
                continue;
            // The area must take in m before removeAt(), since m refers into the list.
            area = {std::min(area.firstRow, m.firstRow), std::min(area.firstColumn, m.firstColumn),
                    std::max(area.lastRow, m.lastRow), std::max(area.lastColumn, m.lastColumn)};
            merges.removeAt(i);
            grown = true;
            break;
        }
    }
    // A single cell is no merged area; its value has not been touched yet.
    if (area.rowCount() == 1 && area.columnCount() == 1)
        return;

    // The map is ordered by row, then column: the first value found is the first in reading order.
    std::optional<Cell> kept;
    for (auto& [key, c] : cells) {
        if (!area.contains(key.first, key.second) || c.value.isEmpty())
            continue;
        if (!kept)
            kept = c;
        c.value.clear();
        c.formula = false;
    }
    // Only the value and its formula mark move to the top left cell, which keeps its own format.
    if (kept)
        setValue(area.firstRow, area.firstColumn, kept->value, kept->formula);
    merges.append(area);
}

// The change is called once for each cell it applies to, with the format to alter and the cell's
// row and column. A bounded range creates its missing cells, so that empty ones can carry a format
// too.
void Worksheet::changeFormat(const CellRange& range, const FormatChange& change)
{
    // Whole rows or columns change only the cells that already exist; creating the rest would fill
    // the map with a full sheet's length or width of empty entries. A cell created there later
    // does not get the format.
    if (range.isWholeRows() || range.isWholeColumns()) {
        for (auto& [key, c] : cells) {
            if (range.contains(key.first, key.second))
                change(c.format, key.first, key.second);
        }
        return;
    }
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
        for (int column = range.firstColumn; column <= range.lastColumn; ++column)
            change(cells[{row, column}].format, row, column);
    }
}

// Only the top left corner of the destination counts; the size comes from the source. Copying
// A1:B2 to D5 shifts by 4 rows and 3 columns and fills D5:E6. Formulas are copied as their text,
// without adjusting references.
void Worksheet::copy(const CellRange& from, const CellRange& to)
{
    const int rowShift = to.firstRow - from.firstRow;
    const int columnShift = to.firstColumn - from.firstColumn;
    // The target is cut off at the sheet's last row and column, and cells that would land beyond
    // are not copied.
    const CellRange target{to.firstRow, to.firstColumn, std::min(from.lastRow + rowShift, CellRange::maxRows),
                           std::min(from.lastColumn + columnShift, CellRange::maxColumns)};

    // The source is gathered before the target is cleared, because the two may overlap.
    std::map<CellKey, Cell> copied;
    for (const auto& [key, c] : cells) {
        const int row = key.first + rowShift;
        const int column = key.second + columnShift;
        if (from.contains(key.first, key.second) && target.contains(row, column))
            copied[{row, column}] = c;
    }
    QList<CellRange> copiedMerges;
    for (const CellRange& m : std::as_const(merges)) {
        // A merged area is copied only when it lies wholly inside the source and still fits on the
        // sheet after the shift.
        if (from.contains(m.firstRow, m.firstColumn) && from.contains(m.lastRow, m.lastColumn)) {
            const CellRange moved{m.firstRow + rowShift, m.firstColumn + columnShift, m.lastRow + rowShift,
                                  m.lastColumn + columnShift};
            if (target.contains(moved.lastRow, moved.lastColumn))
                copiedMerges.append(moved);
        }
    }

    // The pasted block replaces whatever the target held, empty cells included.
    std::erase_if(cells, [&](const auto& entry) { return target.contains(entry.first.first, entry.first.second); });
    merges.removeIf([&](const CellRange& m) { return target.intersects(m); });
    // The map's merge() keeps an entry that is already there, so this works only after the target
    // was emptied above.
    cells.merge(copied);
    merges.append(copiedMerges);
}

// The gap closes upward for whole rows and for a block wider than it is tall, otherwise to the
// left. Deleting B2:D3 (3 columns, 2 rows) moves B5 up to B3; deleting the square B2:C3 moves D2
// left to B2.
void Worksheet::deleteCells(const CellRange& range)
{
    const bool shiftUp = range.isWholeRows() || (!range.isWholeColumns() && range.columnCount() > range.rowCount());
    const int height = range.rowCount();
    const int width = range.columnCount();

    // Where a cell of the sheet goes; nothing when it is deleted.
    const auto moved = [&](int row, int column) -> std::optional<CellKey> {
        if (range.contains(row, column))
            return std::nullopt;
        if (shiftUp && column >= range.firstColumn && column <= range.lastColumn && row > range.lastRow)
            return CellKey{row - height, column};
        if (!shiftUp && row >= range.firstRow && row <= range.lastRow && column > range.lastColumn)
            return CellKey{row, column - width};
        return CellKey{row, column};
    };

    // The cells go into a new map because the keys of a map cannot be changed in place.
    std::map<CellKey, Cell> kept;
    for (auto& [key, c] : cells) {
        if (const auto to = moved(key.first, key.second))
            kept[*to] = std::move(c);
    }
    cells = std::move(kept);

    QList<CellRange> keptMerges;
    for (const CellRange& m : std::as_const(merges)) {
        const auto a = moved(m.firstRow, m.firstColumn);
        const auto b = moved(m.lastRow, m.lastColumn);
        // A merged area that touches the deleted block is dropped, not shrunk.
        if (m.intersects(range) || !a || !b)
            continue;
        // An area that only partly moves would be torn apart: it goes.
        if (a->first - m.firstRow != b->first - m.lastRow || a->second - m.firstColumn != b->second - m.lastColumn)
            continue;
        keptMerges.append({a->first, a->second, b->first, b->second});
    }
    merges = keptMerges;

    // Heights, widths and page breaks belong to a whole row or column, so they shift only when
    // whole ones are deleted.
    if (range.isWholeRows()) {
        rowHeights = closedUp(rowHeights, range.firstRow, range.lastRow);
        pageBreaks = closedUp(pageBreaks, range.firstRow, range.lastRow);
    } else if (range.isWholeColumns()) {
        columnWidths = closedUp(columnWidths, range.firstColumn, range.lastColumn);
    }
}

// Estimates widths from the text alone, without font metrics. A column in which nothing can be
// measured keeps the width it had.
void Worksheet::autofitColumns(int firstColumn, int lastColumn)
{
    std::map<int, double> widths;
    for (const auto& [key, c] : cells) {
        const int column = key.second;
        // A formula cell holds the formula's text, whose length says nothing about the width of
        // its result.
        if (column < firstColumn || column > lastColumn || c.value.isEmpty() || c.formula)
            continue;
        // Text in a merged area can spread over several columns, so it must not widen one of them.
        if (mergeAt(key.first, column))
            continue;
        // About one character of the default font per character at 11 points, a little more in bold.
        const double scale = c.format.fontSize.value_or(11.0) / 11.0 * (c.format.bold ? 1.1 : 1.0);
        double longest = 0;
        for (const QStringView line : QStringView(c.value).split(u'\n'))
            longest = std::max(longest, double(line.size()));
        // Nine characters in bold at 11 points give 9 * 1.1 = 9.9, rounded up to 10, plus 1 for
        // margin: 11.
        const double width = std::ceil(longest * scale) + 1.0;
        widths[column] = std::max(widths[column], width);
    }
    for (const auto& [column, width] : widths)
        columnWidths[column] = std::min(width, 255.0);
}

// --- Workbook ---

Worksheet* Workbook::sheet(QStringView name)
{
    // Names are compared without regard to case, as Excel does. The pointer refers to the sheet
    // inside the workbook, so edits through it change the workbook itself.
    for (Worksheet& s : sheets) {
        if (QStringView(s.name).compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

const Worksheet* Workbook::sheet(QStringView name) const
{
    // The cast lets both overloads share one search, which must therefore stay free of changes to
    // the workbook.
    return const_cast<Workbook*>(this)->sheet(name);
}
