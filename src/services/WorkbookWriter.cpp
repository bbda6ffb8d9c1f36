/*
 * Turns an in-memory workbook into an .xlsx file with libxlsxwriter and puts the result in place
 * of the target file. The save first asks xlsx() whether the library is usable, builds the book in
 * a temporary folder, lets writeSheet fill it sheet by sheet, closes it, and hands the finished
 * bytes to AtomicFile. Library calls go through the function pointers xlsx() returns, so they are
 * valid only after that check. One FormatTable serves all sheets of a save, and its formats live
 * as long as the open book. Workbook rows and columns count from 1 and the library's from 0, so
 * positions are lowered by one on the way.
 */
#include "WorkbookWriter.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <vector>

namespace {

// libxlsxwriter is loaded when the first workbook is written: with the compression and cryptography
// libraries it brings, loading it with the program cost every start about a millisecond before the
// main window showed. These are the functions the writer calls.
#define QUORLEN_XLSX_FUNCTIONS(X)                                                                                      \
    X(workbook_new_opt)                                                                                                \
    X(workbook_close)                                                                                                  \
    X(workbook_add_worksheet)                                                                                          \
    X(workbook_add_format)                                                                                             \
    X(lxw_strerror)                                                                                                    \
    X(format_set_font_name)                                                                                            \
    X(format_set_font_size)                                                                                            \
    X(format_set_italic)                                                                                               \
    X(format_set_bold)                                                                                                 \
    X(format_set_font_color)                                                                                           \
    X(format_set_underline)                                                                                            \
    X(format_set_pattern)                                                                                              \
    X(format_set_bg_color)                                                                                             \
    X(format_set_align)                                                                                                \
    X(format_set_shrink)                                                                                               \
    X(format_set_num_format)                                                                                           \
    X(format_set_left)                                                                                                 \
    X(format_set_top)                                                                                                  \
    X(format_set_bottom)                                                                                               \
    X(format_set_right)                                                                                                \
    X(format_set_left_color)                                                                                           \
    X(format_set_top_color)                                                                                            \
    X(format_set_bottom_color)                                                                                         \
    X(format_set_right_color)                                                                                          \
    X(format_set_diag_type)                                                                                            \
    X(format_set_diag_border)                                                                                          \
    X(format_set_diag_color)                                                                                           \
    X(worksheet_set_column)                                                                                            \
    X(worksheet_set_row)                                                                                               \
    X(worksheet_merge_range)                                                                                           \
    X(worksheet_write_blank)                                                                                           \
    X(worksheet_write_formula)                                                                                         \
    X(worksheet_write_number)                                                                                          \
    X(worksheet_write_string)                                                                                          \
    X(worksheet_set_h_pagebreaks)                                                                                      \
    X(worksheet_fit_to_pages)                                                                                          \
    X(worksheet_insert_image_buffer_opt)

// One pointer per function in the list above, under the function's own name, so a call reads
// xlsx().workbook_close(book). A library function needs an entry in that list before it can be
// called this way. The pointers may be used only while problem is empty.
struct XlsxLibrary
{
// The type comes from the library's header through decltype, which does not evaluate its operand,
// so the program needs no link to the function itself. The leading :: names the global function
// rather than the member being declared.
#define QUORLEN_XLSX_POINTER(name) decltype(&::name) name = nullptr;
    QUORLEN_XLSX_FUNCTIONS(QUORLEN_XLSX_POINTER)
#undef QUORLEN_XLSX_POINTER
    QString problem; // why the library cannot be used; "" when every function was found
};

// The library, loaded on the first call: from where the build found it, else by its file name from
// the system's library path.
const XlsxLibrary& xlsx()
{
    // The static runs the lambda once, so a failed load is remembered too: later saves report the
    // same problem and do not try again.
    static const XlsxLibrary library = [] {
        XlsxLibrary loaded;
        const QString built = QStringLiteral(QUORLEN_XLSXWRITER_LIBRARY);
        QLibrary file(built);
        if (!file.load()) {
            file.setFileName(QFileInfo(built).fileName());
            if (!file.load()) {
                // The message is that of the second attempt, by bare file name. Returning here
                // leaves all the pointers null.
                loaded.problem = QStringLiteral("The spreadsheet library cannot be loaded: ") + file.errorString();
                return loaded;
            }
        }
// Looks a function up by its name as text. Only the first missing one is put in problem, because
// later ones find it already filled.
#define QUORLEN_XLSX_RESOLVE(name)                                                                                     \
    loaded.name = reinterpret_cast<decltype(&::name)>(file.resolve(#name));                                            \
    if (!loaded.name && loaded.problem.isEmpty())                                                                      \
        loaded.problem = QStringLiteral("The spreadsheet library lacks ") + QLatin1String(#name);
        QUORLEN_XLSX_FUNCTIONS(QUORLEN_XLSX_RESOLVE)
#undef QUORLEN_XLSX_RESOLVE
        return loaded; // the library stays loaded for the rest of the run
    }();
    return library;
}

// The library's colour of an RGB value: its value 0 means "no colour", so black has a value of its own.
lxw_color_t libraryColor(RgbColor color)
{
    return color == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(color);
}

// A point is 1/72 inch and a pixel here 1/96 inch, so 36 points become 48 pixels.
constexpr double pixelsPerPoint = 96.0 / 72.0;

// The Xl values are unique only within one property: 5 is xlFill here but xlDashDotDot for a
// border, so each property has its own mapping. General and unknown values give LXW_ALIGN_NONE,
// which is 0, and FormatTable::get then sets no alignment.
uint8_t horizontalAlignment(int xl)
{
    switch (xl) {
    case xlLeft:
        return LXW_ALIGN_LEFT;
    case xlCenter:
        return LXW_ALIGN_CENTER;
    case xlRight:
        return LXW_ALIGN_RIGHT;
    case xlFill:
        return LXW_ALIGN_FILL;
    case xlJustify:
        return LXW_ALIGN_JUSTIFY;
    case xlCenterAcrossSelection:
        return LXW_ALIGN_CENTER_ACROSS;
    case xlDistributed:
        return LXW_ALIGN_DISTRIBUTED;
    default:
        return LXW_ALIGN_NONE;
    }
}

uint8_t verticalAlignment(int xl)
{
    switch (xl) {
    case xlTop:
        return LXW_ALIGN_VERTICAL_TOP;
    case xlCenter:
        return LXW_ALIGN_VERTICAL_CENTER;
    case xlJustify:
        return LXW_ALIGN_VERTICAL_JUSTIFY;
    case xlDistributed:
        return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    default:
        return LXW_ALIGN_NONE; // bottom, the default
    }
}

// An unknown line style counts as no border, just as xlLineStyleNone does. Callers compare the
// result with LXW_BORDER_NONE rather than testing the Xl value.
uint8_t borderStyle(int xl)
{
    switch (xl) {
    case xlContinuous:
        return LXW_BORDER_THIN;
    case xlDash:
        return LXW_BORDER_DASHED;
    case xlDashDot:
        return LXW_BORDER_DASH_DOT;
    case xlDashDotDot:
        return LXW_BORDER_DASH_DOT_DOT;
    case xlDot:
        return LXW_BORDER_DOTTED;
    case xlDouble:
        return LXW_BORDER_DOUBLE;
    case xlSlantDashDot:
        return LXW_BORDER_SLANT_DASH_DOT;
    default:
        return LXW_BORDER_NONE;
    }
}

uint8_t underlineStyle(int xl)
{
    switch (xl) {
    case xlUnderlineStyleSingle:
    case -1: // True
        return LXW_UNDERLINE_SINGLE;
    case xlUnderlineStyleDouble:
        return LXW_UNDERLINE_DOUBLE;
    case xlUnderlineStyleSingleAccounting:
        return LXW_UNDERLINE_SINGLE_ACCOUNTING;
    case xlUnderlineStyleDoubleAccounting:
        return LXW_UNDERLINE_DOUBLE_ACCOUNTING;
    default:
        return LXW_UNDERLINE_NONE;
    }
}

// The libxlsxwriter formats of one save, one per distinct cell format.
class FormatTable
{
public:
    // The table keeps the book's pointer without owning it, and must not be used once
    // workbook_close has freed the book.
    explicit FormatTable(lxw_workbook* workbook) : m_workbook(workbook) {}

    // Finds the library format for a cell format, or makes it on first use. Only settings that
    // differ from the defaults are passed on, so the rest keep the library's own defaults.
    lxw_format* get(const CellFormat& f)
    {
        // The library takes a null format as "no format", so plain cells add nothing to the book.
        if (f == CellFormat())
            return nullptr;
        // A linear search comparing whole formats: its cost grows with the number of distinct
        // formats, not with the number of cells. Without the reuse each formatted cell would add a
        // format object to the book.
        for (const auto& [known, format] : m_formats) {
            if (known == f)
                return format;
        }
        lxw_format* format = xlsx().workbook_add_format(m_workbook);
        if (f.fontName)
            xlsx().format_set_font_name(format, f.fontName->toUtf8().constData());
        if (f.fontSize)
            xlsx().format_set_font_size(format, *f.fontSize);
        if (f.italic)
            xlsx().format_set_italic(format);
        if (f.bold)
            xlsx().format_set_bold(format);
        if (f.fontColor)
            xlsx().format_set_font_color(format, libraryColor(*f.fontColor));
        if (const uint8_t u = underlineStyle(f.underline))
            xlsx().format_set_underline(format, u);
        if (f.fill) {
            xlsx().format_set_pattern(format, LXW_PATTERN_SOLID);
            xlsx().format_set_bg_color(format, libraryColor(*f.fill));
        }
        // The library's one align function takes both directions and tells them apart by value, so
        // the vertical call below does not undo this one.
        if (const uint8_t h = horizontalAlignment(f.horizontalAlignment))
            xlsx().format_set_align(format, h);
        if (const uint8_t v = verticalAlignment(f.verticalAlignment))
            xlsx().format_set_align(format, v);
        if (f.shrinkToFit)
            xlsx().format_set_shrink(format);
        if (!f.numberFormat.isEmpty())
            xlsx().format_set_num_format(format, f.numberFormat.toUtf8().constData());
        setBorder(format, f.left, xlsx().format_set_left, xlsx().format_set_left_color);
        setBorder(format, f.top, xlsx().format_set_top, xlsx().format_set_top_color);
        setBorder(format, f.bottom, xlsx().format_set_bottom, xlsx().format_set_bottom_color);
        setBorder(format, f.right, xlsx().format_set_right, xlsx().format_set_right_color);
        // Tested on the mapped style, so an unknown line style counts as no diagonal. With both
        // present the down diagonal decides the look: a dashed down and a double up diagonal are
        // both drawn dashed.
        const bool down = borderStyle(f.diagonalDown.lineStyle) != LXW_BORDER_NONE;
        const bool up = borderStyle(f.diagonalUp.lineStyle) != LXW_BORDER_NONE;
        if (down || up) {
            // One style and colour serve both diagonals of a cell.
            const CellBorder& d = down ? f.diagonalDown : f.diagonalUp;
            xlsx().format_set_diag_type(format, down && up ? LXW_DIAGONAL_BORDER_UP_DOWN
                                                : down     ? LXW_DIAGONAL_BORDER_DOWN
                                                           : LXW_DIAGONAL_BORDER_UP);
            xlsx().format_set_diag_border(format, borderStyle(d.lineStyle));
            if (d.color)
                xlsx().format_set_diag_color(format, libraryColor(*d.color));
        }
        m_formats.emplace_back(f, format);
        return format;
    }

private:
    // Shared by the four edges, each passing its own pair of library functions. A colour on an
    // edge without a line is ignored.
    static void setBorder(lxw_format* format, const CellBorder& b, void (*style)(lxw_format*, uint8_t),
                          void (*color)(lxw_format*, lxw_color_t))
    {
        const uint8_t s = borderStyle(b.lineStyle);
        if (s == LXW_BORDER_NONE)
            return;
        style(format, s);
        if (b.color)
            color(format, libraryColor(*b.color));
    }

    lxw_workbook* m_workbook;
    // The formats made so far, in order of first use; the pointers belong to the book.
    std::vector<std::pair<CellFormat, lxw_format*>> m_formats;
};

QString lxwMessage(lxw_error error)
{
    return QString::fromUtf8(xlsx().lxw_strerror(error));
}

// Writes one sheet; false with *error set when libxlsxwriter refuses something.
bool writeSheet(lxw_workbook* book, FormatTable& formats, const Worksheet& sheet, ExcelError* error)
{
    // The library returns null for a name it refuses, such as one over 31 characters, one with a
    // character like : or /, or one already used in the book.
    lxw_worksheet* ws = xlsx().workbook_add_worksheet(book, sheet.name.toUtf8().constData());
    if (!ws) {
        *error =
            ExcelError::failed(QStringLiteral("The sheet name \"") + sheet.name + QStringLiteral("\" is not allowed"));
        return false;
    }
    // Each column is set as a range of one: column 3 is passed as 2 for both first and last.
    for (const auto& [column, width] : sheet.columnWidths)
        xlsx().worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
    for (const auto& [row, height] : sheet.rowHeights)
        xlsx().worksheet_set_row(ws, lxw_row_t(row - 1), height, nullptr);
    // Merging has to come before the cells are written: the library fills the area itself, with
    // the given text in the top left cell and blanks in the others. Done afterwards, it would
    // overwrite the values and formats of those cells.
    for (const CellRange& m : sheet.merges) {
        xlsx().worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstColumn - 1),
                                     lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastColumn - 1), "", nullptr);
    }

    for (const auto& [key, cell] : sheet.cells) {
        const lxw_row_t row = lxw_row_t(key.first - 1);
        const lxw_col_t column = lxw_col_t(key.second - 1);
        lxw_format* format = formats.get(cell.format);
        lxw_error result = LXW_NO_ERROR;
        // Tested first, so a formula cell with empty text also lands here. A blank is written only
        // to carry a format, such as the border or fill of an empty cell.
        if (cell.value.isEmpty()) {
            if (format)
                result = xlsx().worksheet_write_blank(ws, row, column, format);
        } else if (cell.formula) {
            // The library does not calculate: it stores the formula with a default result, and the
            // spreadsheet program works out the value when it opens the file.
            result = xlsx().worksheet_write_formula(ws, row, column, cell.value.toUtf8().constData(), format);
        } else if (WorkbookWriter::isStoredAsNumber(cell.value)) {
            result = xlsx().worksheet_write_number(ws, row, column, cell.value.toDouble(), format);
        } else {
            // Text such as "007" stays as typed. A text beyond Excel's limit of 32,767 characters
            // is refused, and that ends the save with an error.
            result = xlsx().worksheet_write_string(ws, row, column, cell.value.toUtf8().constData(), format);
        }
        if (result != LXW_NO_ERROR) {
            *error = ExcelError::failed(lxwMessage(result));
            return false;
        }
    }

    // The set is sorted, so the breaks come in rising order and the topmost 1023, Excel's limit
    // for a sheet, are kept. A break above row 21 is passed as 20, the number of rows before it.
    // Row 1 is left out: it would become 0, which ends the list.
    std::vector<lxw_row_t> breaks;
    for (const int row : sheet.pageBreaks) {
        if (row > 1 && breaks.size() < 1023)
            breaks.push_back(lxw_row_t(row - 1));
    }
    if (!breaks.empty()) {
        // The library gets no length and reads up to this 0.
        breaks.push_back(0);
        xlsx().worksheet_set_h_pagebreaks(ws, breaks.data());
    }
    // A 0 in one direction leaves it unlimited: 1 wide and 0 tall fits the width to one page and
    // uses as many pages down as needed.
    if (sheet.fitToPagesWide > 0 || sheet.fitToPagesTall > 0)
        xlsx().worksheet_fit_to_pages(ws, uint16_t(sheet.fitToPagesWide), uint16_t(sheet.fitToPagesTall));

    // Pictures are anchored at cell A1 and moved by pixel offsets, since their place is measured
    // from the sheet's corner.
    for (const Picture& p : sheet.pictures) {
        const QByteArray name = p.name.toUtf8();
        lxw_image_options options{};
        options.x_offset = int32_t(std::lround(p.left * pixelsPerPoint));
        options.y_offset = int32_t(std::lround(p.top * pixelsPerPoint));
        // The scale is the wanted size over the picture's own size in pixels, so both pixel sizes
        // must be above 0. A picture 200 pixels wide shown at 75 points needs 100 pixels, a scale
        // of 0.5.
        options.x_scale = p.width * pixelsPerPoint / p.pixelWidth;
        options.y_scale = p.height * pixelsPerPoint / p.pixelHeight;
        // The name becomes the picture's description. The options hold a bare pointer, so the
        // bytes stay in a local variable until the insert call is done.
        options.description = const_cast<char*>(name.constData());
        const lxw_error result = xlsx().worksheet_insert_image_buffer_opt(
            ws, 0, 0, reinterpret_cast<const unsigned char*>(p.png.constData()), size_t(p.png.size()), &options);
        if (result != LXW_NO_ERROR) {
            *error = ExcelError::failed(lxwMessage(result));
            return false;
        }
    }
    return true;
}

} // namespace

namespace WorkbookWriter {

// Judges by the state of the path at the time of the call, not by the error of the failed write,
// so it is meant to be asked right after the failure.
ExcelError fileError(const QString& fileName)
{
    const QFileInfo info(fileName);
    if (info.exists() && (!info.isWritable() || info.isDir()))
        return {70, QStringLiteral("Permission denied: ") + fileName};
    // Reached only for an existing, writable file that is no folder; being in use is then taken as
    // the reason.
    if (info.exists())
        return {70, QStringLiteral("Permission denied: ") + fileName + QStringLiteral(" is in use")};
    return {75, QStringLiteral("Path/File access error: ") + fileName};
}

bool isStoredAsNumber(const QString& value)
{
    // "0", "-12.5" and "0.75" match; "007", "+5", ".5", "1e5" and "1,000" do not and remain text.
    static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!number.match(value).hasMatch())
        return false;
    // Excel keeps 15 significant digits, so a longer number, such as a 16-digit card or account
    // number, would lose its last digits and is kept as text. All digits count, on both sides of
    // the point and including a leading zero: "0.75" has 3.
    qsizetype digits = 0;
    for (const QChar c : value)
        digits += c.isDigit() ? 1 : 0;
    return digits <= 15;
}

QString xlsxFileName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // Only the letters after the last dot are replaced, in any letter case: "report.XLS" keeps
    // "report." and becomes "report.xlsx". "report.v2" has another ending and becomes
    // "report.v2.xlsx".
    if (suffix.startsWith(QLatin1String("xl"), Qt::CaseInsensitive))
        return fileName.left(fileName.size() - suffix.size()) + QStringLiteral("xlsx");
    return fileName + QStringLiteral(".xlsx");
}

// The workbook is const here, so its changed flag and savedFile are not updated by a save.
bool save(const Workbook& workbook, const QString& fileName, ExcelError* error)
{
    // A caller may pass null for error; the steps below can then still write to *error without
    // testing it.
    ExcelError ignored;
    if (!error)
        error = &ignored;
    *error = ExcelError();
    // Must precede every other library call, as a function that was not found is a null pointer.
    if (const QString& problem = xlsx().problem; !problem.isEmpty()) {
        *error = ExcelError::failed(problem);
        return false;
    }

    // Holds the library's own temporary files and the unfinished book, and is removed with its
    // contents on every return. It is declared before the file opened in it further down, so that
    // file is closed first.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *error = {75, QStringLiteral("Path/File access error: no temporary folder")};
        return false;
    }
    const QByteArray scratchDir = QDir::toNativeSeparators(scratch.path()).toLocal8Bit();
    const QString scratchFile = scratch.filePath(QStringLiteral("book.xlsx"));
    // Zeroed options leave the library's constant memory mode off. That mode writes rows out as it
    // goes, while writeSheet returns to cells the merges have already filled.
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(scratchDir.constData());
    lxw_workbook* book = xlsx().workbook_new_opt(QFile::encodeName(scratchFile).constData(), &options);
    if (!book) {
        *error = ExcelError::failed(QStringLiteral("The workbook cannot be created"));
        return false;
    }

    FormatTable formats(book);
    bool written = true;
    for (const Worksheet& sheet : workbook.sheets) {
        if (!writeSheet(book, formats, sheet, error)) {
            written = false;
            break;
        }
    }
    // Closing is what assembles the .xlsx file, so it must come before the file is read. It runs
    // after a failed sheet too, since otherwise the book would leak.
    const lxw_error closed = xlsx().workbook_close(book); // also frees the workbook
    // Tested before the result of closing, so the error writeSheet reported is not replaced by a
    // later one.
    if (!written)
        return false;
    if (closed != LXW_NO_ERROR) {
        *error = ExcelError::failed(lxwMessage(closed));
        return false;
    }

    QFile produced(scratchFile);
    if (!produced.open(QIODevice::ReadOnly)) {
        *error = {75, QStringLiteral("Path/File access error: ") + scratchFile};
        return false;
    }
    const QByteArray bytes = produced.readAll();
    // The target is first touched here, when the complete book is in memory; the failures above
    // leave it alone.
    if (!AtomicFile::write(fileName, bytes)) {
        *error = fileError(fileName);
        return false;
    }
    return true;
}

} // namespace WorkbookWriter
