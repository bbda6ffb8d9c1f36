/*
 * Builds a spreadsheet report in an in-memory Workbook and writes it to disk through
 * WorkbookWriter. CreateWorkBook or ConnectExcel has to come first: until one of them has set
 * m_oWorkbook, an operation on a sheet ends with the no-workbook error. Most range operations pass
 * a lambda to withRange, which finds the sheet, parses the address, marks the workbook changed and
 * runs the lambda. m_lastError is the shared result: sheetFor clears it, fail() fills it, and the
 * caller reads it through lastError(). The workbook's changed flag is cleared by a successful save
 * and tells ExcelPreview and ExcelClose whether there is anything to save.
 */
#include "clsVantricExcel.h"

#include "ScreenPointer.h"
#include "ShellService.h"
#include "WorkbookWriter.h"
#include "modCommon.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The longest text an Excel cell holds. Enterxldata and EnterxlFormula refuse a longer string with
// an error; they do not cut it.
constexpr int maxCellText = 32767;
constexpr int showNormal = 1;

const QString installHint = QStringLiteral("You are requested to install Microsoft Excel on this PC before using "
                                           "this feature.");

// xlCenter, xlJustify and xlDistributed pass both this check and the vertical one; the other
// values belong to one direction only, so setAlignment must pick the right check.
bool isHorizontalAlignment(int xl)
{
    return xl == xlGeneral || xl == xlLeft || xl == xlCenter || xl == xlRight || xl == xlFill || xl == xlJustify ||
           xl == xlCenterAcrossSelection || xl == xlDistributed;
}

bool isVerticalAlignment(int xl)
{
    return xl == xlTop || xl == xlCenter || xl == xlBottom || xl == xlJustify || xl == xlDistributed;
}

// xlLineStyleNone counts as a style, so that Enterxlborder can also take a border away.
bool isLineStyle(int xl)
{
    return xl == xlContinuous || xl == xlDash || xl == xlDashDot || xl == xlDashDotDot || xl == xlDot ||
           xl == xlDouble || xl == xlSlantDashDot || xl == xlLineStyleNone;
}

// The range test relies on the border constants running without a gap, as they do in Excel, from
// the diagonals through the edges to the inside borders.
bool isBorderIndex(int xl)
{
    return xl >= xlDiagonalDown && xl <= xlInsideHorizontal;
}

// Underline values, with False and True as Excel takes them.
std::optional<int> underlineStyle(int xl)
{
    if (xl == 0)
        return xlUnderlineStyleNone;
    // Automation's True is -1. A plain 1 is not taken as True and ends in the empty result below.
    if (xl == -1)
        return xlUnderlineStyleSingle;
    if (xl == xlUnderlineStyleNone || xl == xlUnderlineStyleSingle || xl == xlUnderlineStyleDouble ||
        xl == xlUnderlineStyleSingleAccounting || xl == xlUnderlineStyleDoubleAccounting)
        return xl;
    // The empty result marks a value Excel does not know; Enterxlfont turns it into an error.
    return std::nullopt;
}

// Packs three components as 0xRRGGBB. Each is held within 0 to 255 first, so that none can spill
// into its neighbour's byte: rgb(300, -5, 16) gives 0xFF0010.
RgbColor rgb(int red, int green, int blue)
{
    const auto c = [](int v) { return RgbColor(std::clamp(v, 0, 255)); };
    return c(red) << 16 | c(green) << 8 | c(blue);
}

// An automation colour (red in the lowest byte) as 0xRRGGBB.
RgbColor fromAutomationColor(qint32 color)
{
    // The unsigned copy keeps the shifts free of sign bits, and the top byte is ignored. 0x336699
    // has red 0x99, green 0x66 and blue 0x33, so the result is 0x996633.
    const quint32 v = quint32(color);
    return rgb(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// Calls the change for each border of a cell that the border index names for a cell at this
// place of the range; no index means every edge and inside border (not the diagonals).
void forBorders(CellFormat& f, int row, int column, const CellRange& r, std::optional<int> index,
                const std::function<void(CellBorder&)>& change)
{
    // With no index, i becomes 0, which is no border constant, so only the all flag opens the
    // tests below and the two diagonal tests at the end fail.
    const int i = index.value_or(0);
    const bool all = !index;
    // The four edge tests are independent, since a corner cell lies on two edges and a range of
    // one cell lies on all four.
    if ((all || i == xlEdgeLeft) && column == r.firstColumn)
        change(f.left);
    if ((all || i == xlEdgeRight) && column == r.lastColumn)
        change(f.right);
    if ((all || i == xlEdgeTop) && row == r.firstRow)
        change(f.top);
    if ((all || i == xlEdgeBottom) && row == r.lastRow)
        change(f.bottom);
    // An inside line is shared by two cells and is set on both, so the two sides agree. In B2:D2,
    // B2 changes its right border, C2 both and D2 its left. A range one column wide has no inside
    // vertical line and nothing changes.
    if (all || i == xlInsideVertical) {
        if (column < r.lastColumn)
            change(f.right);
        if (column > r.firstColumn)
            change(f.left);
    }
    if (all || i == xlInsideHorizontal) {
        if (row < r.lastRow)
            change(f.bottom);
        if (row > r.firstRow)
            change(f.top);
    }
    if (i == xlDiagonalDown)
        change(f.diagonalDown);
    if (i == xlDiagonalUp)
        change(f.diagonalUp);
}

// A row or column given as a number ("5") or as an address ("5:7", "C", "C:E").
std::optional<CellRange> rowsOrColumns(const QString& text, bool columns)
{
    // A plain number is tried first, because the address parser further down is given only texts
    // with a colon.
    const QString t = text.trimmed();
    bool number = false;
    const int n = t.toInt(&number);
    if (number) {
        if (n < 1 || n > (columns ? CellRange::maxColumns : CellRange::maxRows))
            return std::nullopt;
        // The fields run first row, first column, last row, last column. So 5 means column 5 over
        // all rows, or row 5 over all columns.
        return columns ? CellRange{1, n, CellRange::maxRows, n} : CellRange{n, 1, n, CellRange::maxColumns};
    }
    // A single name is doubled to make a whole range: "C" is parsed as "C:C".
    const auto range = CellRange::parse(t.contains(QLatin1Char(':')) ? t : t + QLatin1Char(':') + t);
    // The range must be whole in the direction asked for. "A1:B2" is refused for both, and "5:7"
    // is refused when columns are wanted.
    if (!range || (columns ? !range->isWholeColumns() : !range->isWholeRows()))
        return std::nullopt;
    return range;
}

} // namespace

clsVantricExcel::clsVantricExcel(const RunContext& context) : m_context(context) {}
clsVantricExcel::~clsVantricExcel() = default;

// --- helpers ---

bool clsVantricExcel::fail(const ExcelError& error)
{
    // The result is false in every case, so a bool operation can record the reason and return in
    // one statement.
    m_lastError = error;
    return false;
}

Worksheet* clsVantricExcel::sheetFor(const QString& xlSheet)
{
    // Clearing the old error here is what lets withRange read a number of 0 as success; otherwise
    // one failure would make the operations after it look failed too.
    m_lastError = ExcelError();
    if (!m_oWorkbook) {
        fail(ExcelError::noWorkbook());
        return nullptr;
    }
    Worksheet* sheet = m_oWorkbook->sheet(xlSheet);
    if (!sheet)
        fail(ExcelError::noSuchSheet(xlSheet));
    return sheet;
}

bool clsVantricExcel::withRange(const QString& xlSheet, const QString& address, const RangeChange& change)
{
    Worksheet* sheet = sheetFor(xlSheet);
    if (!sheet)
        return false;
    const auto range = CellRange::parse(address);
    if (!range)
        return fail(ExcelError::badRange(address));
    // The flag is set before the change runs, so a change that ends in fail() also counts as
    // unsaved.
    m_oWorkbook->changed = true;
    change(*sheet, *range);
    // The change returns nothing; calling fail() is its only way to report a failure, and the
    // error number shows it here.
    return m_lastError.number == 0;
}

// Needs a workbook: m_oWorkbook is used without a check, so each caller makes sure of it first.
bool clsVantricExcel::saveTo(const QString& fileName)
{
    ExcelError error;
    if (!WorkbookWriter::save(*m_oWorkbook, fileName, &error))
        return fail(error);
    // Both fields are updated only after a successful write. After a failure the workbook keeps
    // its changed state and the name of its last good file, so a later preview or close still
    // knows that a save is due.
    m_oWorkbook->changed = false;
    m_oWorkbook->savedFile = fileName;
    ShellService::noteWrittenFile(fileName);
    return true;
}

void clsVantricExcel::logNotAvailable(const QString& routine, const QString& what)
{
    modCommon::WriteErrorLog(QStringLiteral("clsVantricExcel_") + routine + QStringLiteral(": ") + what);
}

QString clsVantricExcel::savedFileName() const
{
    // fileName stays as the caller gave it, and the .xlsx name is worked out from it at each call,
    // so SaveAsxl only has to replace fileName.
    return m_oWorkbook ? WorkbookWriter::xlsxFileName(m_oWorkbook->fileName) : QString();
}

// --- workbooks ---

bool clsVantricExcel::CreateWorkBook(const QString& sPath)
{
    m_lastError = ExcelError();
    // A workbook held until now is dropped without a question; a caller that needs its changes
    // saves them before this call.
    m_oWorkbook = std::make_unique<Workbook>();
    m_oWorkbook->fileName = sPath;
    m_oWorkbook->sheets.append(Worksheet(QStringLiteral("Sheet1")));
    if (!saveTo(savedFileName()))
        return false;
    // The rename comes after the save, so the file on disk still has "Sheet1" until the next save.
    // That is why the workbook is marked changed again.
    m_oWorkbook->sheets.first().name = QStringLiteral("SearchTermSummaryReport");
    m_oWorkbook->changed = true;
    m_bVisible = true;
    return true;
}

bool clsVantricExcel::ConnectExcel(const QString& xlfilename)
{
    m_lastError = ExcelError();
    // The hourglass stays on for the report that follows; a failure ends the report, so the pointer
    // goes back (unless an outer operation showed the hourglass and will take it back itself).
    const bool ownHourglass = !ScreenPointer::isHourglass();
    // The pointer's state was read before this call; read afterwards, it would show the hourglass
    // set here and the pointer would not be put back on a failure.
    ScreenPointer::setHourglass();
    auto restorePointer = [ownHourglass] {
        if (ownHourglass)
            ScreenPointer::setDefault();
    };
    // isFile() is also false for a folder, so a folder's name gives the same message as a missing
    // file.
    if (!QFileInfo(xlfilename).isFile()) {
        // The pointer goes back before the message is asked, so the user does not answer it under
        // an hourglass.
        restorePointer();
        m_context.ask(QStringLiteral("The MS Excel template - ") + xlfilename + QStringLiteral(" could not be found !"),
                      vbOKOnly);
        return fail({432, QStringLiteral("File name or class name not found during Automation operation")});
    }
    // Opening the file only tests that it can be read. No content is taken from it, and the QFile
    // closes it when the method returns.
    QFile file(xlfilename);
    if (!file.open(QIODevice::ReadOnly)) {
        restorePointer();
        const ExcelError error{70, QStringLiteral("Permission denied: ") + xlfilename};
        m_context.ask(error.description + QStringLiteral(" ( ") + QString::number(error.number) +
                          QStringLiteral(" ) ") + QStringLiteral("\r\n\r\n") + installHint,
                      vbExclamation, QStringLiteral("Connect Excel"));
        return fail(error);
    }
    // The held workbook is replaced only once both tests have passed; after a failure the earlier
    // one is still current.
    m_oWorkbook = std::make_unique<Workbook>();
    m_oWorkbook->fileName = xlfilename;
    m_oWorkbook->sheets.append(Worksheet(QStringLiteral("Report")));
    m_bVisible = true;
    return true;
}

// --- cells ---

void clsVantricExcel::Enterxldata(const QString& xlSheet, int xlrow, int xlcol, const QString& xldata)
{
    Worksheet* sheet = sheetFor(xlSheet);
    // Rows and columns count from 1. A place outside the sheet or a text that is too long writes
    // nothing and leaves the workbook's changed flag alone.
    if (sheet && xlrow >= 1 && xlrow <= CellRange::maxRows && xlcol >= 1 && xlcol <= CellRange::maxColumns &&
        xldata.size() <= maxCellText) {
        // A text that starts with "=" stays text: only EnterxlFormula writes formulas.
        sheet->setValue(xlrow, xlcol, xldata, false);
        m_oWorkbook->changed = true;
    } else if (sheet) {
        // Reached only when the sheet exists. For a missing sheet, sheetFor has already left the
        // more exact reason, which must not be overwritten.
        fail(ExcelError::failed(QStringLiteral("Application-defined or object-defined error")));
    }
}

void clsVantricExcel::EnterxlFormula(const QString& xlSheet, int xlrow, int xlcol, const QString& xlformula)
{
    Worksheet* sheet = sheetFor(xlSheet);
    if (sheet && (xlrow < 1 || xlrow > CellRange::maxRows || xlcol < 1 || xlcol > CellRange::maxColumns ||
                  xlformula.size() > maxCellText)) {
        fail(ExcelError::failed(QStringLiteral("Application-defined or object-defined error")));
        // Clearing the pointer sends a bad place or length down the same path as a missing sheet:
        // nothing is written and the message is shown.
        sheet = nullptr;
    }
    if (sheet) {
        // The last argument says whether the text is a formula. "=A1+B1" is stored as one, while
        // "Total" is stored as plain text even though it came through this method.
        sheet->setValue(xlrow, xlcol, xlformula, xlformula.startsWith(QLatin1Char('=')));
        m_oWorkbook->changed = true;
    } else {
        m_context.ask(m_lastError.description, vbOKOnly);
    }
}

void clsVantricExcel::Enterxlmerge(const QString& xlSheet, const QString& srange)
{
    // The result is dropped because the method returns nothing; a caller that wants to know looks
    // at lastError().
    withRange(xlSheet, srange, [](Worksheet& sheet, const CellRange& range) { sheet.merge(range); });
}

bool clsVantricExcel::Enterxlautofit(const QString& xlSheet, const QString& srange)
{
    return withRange(xlSheet, srange, [&](Worksheet& sheet, const CellRange& range) {
        // Whole rows such as "5:7" name no particular columns to fit and are refused. "A1:C9" fits
        // columns 1 to 3, and a range covering the whole sheet is accepted.
        if (range.isWholeRows() && !range.isWholeColumns())
            fail(ExcelError::badRange(srange));
        else
            sheet.autofitColumns(range.firstColumn, range.lastColumn);
    });
}

bool clsVantricExcel::Enterxlshrinktofit(const QString& xlSheet, const QString& srange)
{
    return withRange(xlSheet, srange, [](Worksheet& sheet, const CellRange& range) {
        sheet.changeFormat(range, [](CellFormat& f, int, int) { f.shrinkToFit = true; });
    });
}

void clsVantricExcel::Enterxlpagebreak(const QString& xlSheet, const QString& srange)
{
    // Only the first row of the range counts: "A20:F25" records row 20. The columns and the last
    // row have no effect.
    withRange(xlSheet, srange,
              [](Worksheet& sheet, const CellRange& range) { sheet.pageBreaks.insert(range.firstRow); });
}

void clsVantricExcel::EnterxlHeight(const QString& xlSheet, const QString& xlrange, double xlHeight)
{
    setSizes(xlSheet, xlrange, false, xlHeight);
}

void clsVantricExcel::EnterxlWidth(const QString& xlSheet, const QString& xlrange, double xlWidth)
{
    setSizes(xlSheet, xlrange, true, xlWidth);
}

void clsVantricExcel::setSizes(const QString& xlSheet, const QString& xlrange, bool columns, double size)
{
    Worksheet* sheet = sheetFor(xlSheet);
    const auto range = rowsOrColumns(xlrange, columns);
    // The limits are Excel's: 255 characters for a column's width and 409 points for a row's
    // height. A size of 0 is accepted.
    if (!sheet || !range || size < 0 || size > (columns ? 255 : 409)) {
        // With no sheet, the error from sheetFor stands; only a bad range or size gets the message
        // about the property.
        if (sheet)
            fail(ExcelError::failed(columns ? QStringLiteral("Unable to set the ColumnWidth property")
                                            : QStringLiteral("Unable to set the RowHeight property")));
        return;
    }
    // The reference picks the map once, so one loop serves rows and columns. "C:E" with size 12
    // stores 12 under 3, 4 and 5, replacing any size they had.
    std::map<int, double>& sizes = columns ? sheet->columnWidths : sheet->rowHeights;
    const int first = columns ? range->firstColumn : range->firstRow;
    const int last = columns ? range->lastColumn : range->lastRow;
    for (int at = first; at <= last; ++at)
        sizes[at] = size;
    m_oWorkbook->changed = true;
}

void clsVantricExcel::EnterxlHAlignment(const QString& xlSheet, const QString& xlrange, int xlAlignType)
{
    setAlignment(xlSheet, xlrange, xlAlignType, false);
}

void clsVantricExcel::EnterxlVAlignment(const QString& xlSheet, const QString& xlrange, int xlAlignType)
{
    setAlignment(xlSheet, xlrange, xlAlignType, true);
}

void clsVantricExcel::EnterxlNumberFormat(const QString& xlSheet, const QString& xlrange, const QString& sFormat)
{
    // The format text is stored as given, with no check, unlike an alignment or a line style.
    withRange(xlSheet, xlrange, [&](Worksheet& sheet, const CellRange& range) {
        sheet.changeFormat(range, [&](CellFormat& f, int, int) { f.numberFormat = sFormat; });
    });
}

void clsVantricExcel::setAlignment(const QString& xlSheet, const QString& xlrange, int xlAlignType, bool vertical)
{
    withRange(xlSheet, xlrange, [&](Worksheet& sheet, const CellRange& range) {
        // The check sits inside the change, so a missing sheet or bad address is reported ahead of
        // a bad alignment. xlTop, for example, is refused for the horizontal direction.
        if (vertical ? !isVerticalAlignment(xlAlignType) : !isHorizontalAlignment(xlAlignType)) {
            fail(ExcelError::failed(vertical ? QStringLiteral("Unable to set the VerticalAlignment property")
                                             : QStringLiteral("Unable to set the HorizontalAlignment property")));
            return;
        }
        // The conditional picks the field itself, not a copy of its value, so the assignment
        // writes straight into the cell's format.
        sheet.changeFormat(range, [&](CellFormat& f, int, int) {
            (vertical ? f.verticalAlignment : f.horizontalAlignment) = xlAlignType;
        });
    });
}

void clsVantricExcel::Enterxlborder(const QString& xlSheet, const QString& xlrange, std::optional<int> xlindex,
                                    int xllinestyle)
{
    withRange(xlSheet, xlrange, [&](Worksheet& sheet, const CellRange& range) {
        // A missing index is valid and means every edge and inside border, so only a given index
        // is tested.
        if (!isLineStyle(xllinestyle) || (xlindex && !isBorderIndex(*xlindex))) {
            fail(ExcelError::failed(QStringLiteral("Unable to set the LineStyle property of the Border class")));
            return;
        }
        // Each cell's row and column are handed on, because forBorders needs the place in the
        // range to choose borders. xlEdgeTop on B2:D4 changes only the tops of B2, C2 and D2.
        sheet.changeFormat(range, [&](CellFormat& f, int row, int column) {
            forBorders(f, row, column, range, xlindex, [&](CellBorder& b) { b.lineStyle = xllinestyle; });
        });
    });
}

void clsVantricExcel::Enterxlbordercolor(const QString& xlSheet, const QString& xlrange, std::optional<int> xlindex,
                                         int RED, int GREEN, int BLUE)
{
    withRange(xlSheet, xlrange, [&](Worksheet& sheet, const CellRange& range) {
        if (xlindex && !isBorderIndex(*xlindex)) {
            fail(ExcelError::failed(QStringLiteral("Unable to get the Borders property of the Range class")));
            return;
        }
        const RgbColor color = rgb(RED, GREEN, BLUE);
        sheet.changeFormat(range, [&](CellFormat& f, int row, int column) {
            forBorders(f, row, column, range, xlindex, [&](CellBorder& b) {
                // A coloured border is drawn: a border without a line gets the plain line.
                b.color = color;
                // A border that already has a style, such as xlDash, keeps it and changes only its
                // colour.
                if (b.lineStyle == xlLineStyleNone)
                    b.lineStyle = xlContinuous;
            });
        });
    });
}

void clsVantricExcel::Enterxlinteriorcolor(const QString& xlSheet, const QString& xlrange, int RED, int GREEN, int BLUE)
{
    // Components out of range are clamped by rgb(), so no colour value makes this operation fail.
    const RgbColor color = rgb(RED, GREEN, BLUE);
    withRange(xlSheet, xlrange, [&](Worksheet& sheet, const CellRange& range) {
        sheet.changeFormat(range, [&](CellFormat& f, int, int) { f.fill = color; });
    });
}

void clsVantricExcel::EnterxlFillRectangle(const QString& xlSheet, const QString& xlrange, const QString& sRectangle)
{
    // Going through withRange means that a wrong sheet or address is reported as such; the log
    // line and the shape error come only for a range that was found.
    withRange(xlSheet, xlrange, [&](Worksheet&, const CellRange&) {
        logNotAvailable(QStringLiteral("EnterxlFillRectangle"), QStringLiteral("shapes are not available; \"") +
                                                                    sRectangle +
                                                                    QStringLiteral("\" was not copied to ") + xlrange);
        fail(ExcelError::failed(QStringLiteral("Shapes are not available")));
    });
}

void clsVantricExcel::Enterxlfont(const QString& xlSheet, const QString& srange, std::optional<QString> sFont,
                                  std::optional<double> nSize, std::optional<bool> nitalic, std::optional<bool> nbold,
                                  std::optional<qint32> color, std::optional<int> nUnderLine)
{
    // Translated before the change runs. An empty result can mean not given or not valid, so the
    // check below looks at nUnderLine as well.
    const std::optional<int> underline = nUnderLine ? underlineStyle(*nUnderLine) : std::nullopt;
    const bool ok = withRange(xlSheet, srange, [&](Worksheet& sheet, const CellRange& range) {
        // All given values are checked before any cell is touched, so one bad value leaves the
        // whole font as it was. The first failing check supplies the message.
        if (sFont && sFont->trimmed().isEmpty())
            fail(ExcelError::failed(QStringLiteral("Unable to set the Name property of the Font class")));
        else if (nSize && (*nSize < 1 || *nSize > 409))
            fail(ExcelError::failed(QStringLiteral("Unable to set the Size property of the Font class")));
        else if (nUnderLine && !underline)
            fail(ExcelError::failed(QStringLiteral("Unable to set the Underline property of the Font class")));
        // sheetFor cleared the error at the start of this operation, so a number here can only
        // come from the checks above.
        if (m_lastError.number != 0)
            return;
        // An option that was not given leaves that property of each cell alone, so cells with
        // different fonts keep their differences.
        sheet.changeFormat(range, [&](CellFormat& f, int, int) {
            if (sFont)
                f.fontName = *sFont;
            if (nSize)
                f.fontSize = *nSize;
            if (nitalic)
                f.italic = *nitalic;
            if (nbold)
                f.bold = *nbold;
            if (color)
                f.fontColor = fromAutomationColor(*color);
            if (underline)
                f.underline = *underline;
        });
    });
    if (!ok)
        m_context.ask(m_lastError.description, vbOKOnly);
}

void clsVantricExcel::Enterxlclear(const QString& xlSheet, const QString& srange)
{
    withRange(xlSheet, srange, [](Worksheet& sheet, const CellRange& range) { sheet.clearContents(range); });
}

void clsVantricExcel::Enterxldelete(const QString& xlSheet, const QString& xlrange)
{
    withRange(xlSheet, xlrange, [](Worksheet& sheet, const CellRange& range) { sheet.deleteCells(range); });
}

void clsVantricExcel::Enterxlcopy(const QString& xlSheet, const QString& xlrange_from, const QString& xlrange_to)
{
    withRange(xlSheet, xlrange_from, [&](Worksheet& sheet, const CellRange& from) {
        // withRange parses only the source address, so the target is parsed here. Both ranges lie
        // on the same sheet.
        if (const auto target = CellRange::parse(xlrange_to))
            sheet.copy(from, *target);
        else
            fail(ExcelError::badRange(xlrange_to));
    });
}

// --- files, pictures, pages ---

bool clsVantricExcel::SaveXL()
{
    // No sheet is looked up here, so the old error has to be cleared by hand; the other operations
    // on the whole workbook do the same.
    m_lastError = ExcelError();
    if (!m_oWorkbook)
        return fail(ExcelError::noWorkbook());
    return saveTo(savedFileName());
}

bool clsVantricExcel::SaveAsxl(const QString& sFile)
{
    m_lastError = ExcelError();
    // An empty name counts as success with nothing written, even when no workbook is held.
    if (sFile.isEmpty())
        return true;
    if (!m_oWorkbook)
        return fail(ExcelError::noWorkbook());
    if (!saveTo(WorkbookWriter::xlsxFileName(sFile)))
        return false;
    // The new name is taken only after the write succeeded. After a failure SaveXL still writes to
    // the earlier file.
    m_oWorkbook->fileName = sFile;
    return true;
}

bool clsVantricExcel::ExcelPreview()
{
    Visible(true);
    m_lastError = ExcelError();
    if (!m_oWorkbook)
        return fail(ExcelError::noWorkbook());
    const QString file = savedFileName();
    // A workbook unchanged since it was saved to this file is opened as it is there.
    const bool saved = !m_oWorkbook->changed && m_oWorkbook->savedFile == file && QFileInfo::exists(file);
    // A file deleted since the last save, or a workbook last saved under another name, also needs
    // a new save before it can be opened.
    if (!saved && !saveTo(file))
        return false;
    // A return value of 0 is taken as a failed start. The file stays saved, so another preview can
    // open it without writing it again.
    if (modCommon::ExecuteFile(file, showNormal) == 0)
        return fail(ExcelError::notOpened(file));
    return true;
}

bool clsVantricExcel::putintextbox(const QString& boxname, const QString& boxtext, const QString& xlSheet)
{
    Q_UNUSED(boxtext);
    if (!sheetFor(xlSheet))
        return false;
    logNotAvailable(QStringLiteral("putintextbox"),
                    QStringLiteral("text boxes are not available; \"") + boxname + QStringLiteral("\" was not filled"));
    return fail(ExcelError::failed(QStringLiteral("The item with the specified name wasn't found: ") + boxname));
}

bool clsVantricExcel::putpicture(const QString& xlSheet, const QString& picfile, double lpos, double tpos, double wpos,
                                 double hpos)
{
    Worksheet* sheet = sheetFor(xlSheet);
    if (!sheet)
        return false;
    // The place may be 0, at the very corner, but a width or height of 0 is refused.
    if (lpos < 0 || tpos < 0 || wpos <= 0 || hpos <= 0)
        return fail(ExcelError::failed(QStringLiteral("The picture's place or size is not valid")));
    // The picture is loaded before the sheet is touched, so an unreadable file leaves the sheet
    // and the changed flag as they were.
    std::optional<Picture> picture = Picture::fromFile(picfile);
    if (!picture)
        return fail(ExcelError::failed(QStringLiteral("Unable to get the AddPicture property: ") + picfile));
    picture->left = lpos;
    picture->top = tpos;
    picture->width = wpos;
    picture->height = hpos;
    sheet->pictures.append(*picture);
    m_oWorkbook->changed = true;
    return true;
}

void clsVantricExcel::Visible(bool b)
{
    m_bVisible = b;
    // The pointer goes back for either value of b; this ends the hourglass that ConnectExcel
    // leaves on after success.
    ScreenPointer::setDefault();
}

void clsVantricExcel::PrintOut(const QString& xlSheet, int nPages)
{
    if (Worksheet* sheet = sheetFor(xlSheet)) {
        sheet->fitToPagesWide = 1;
        // The report is fitted to one page across and nPages down; a negative count is stored as
        // 0.
        sheet->fitToPagesTall = std::max(nPages, 0);
        m_oWorkbook->changed = true;
        logNotAvailable(QStringLiteral("PrintOut"), QStringLiteral("printing is not available; ") +
                                                        QString::number(nPages) +
                                                        QStringLiteral(" page(s) were not printed"));
    }
    // Outside the condition, so the hourglass also ends when the sheet is not found.
    ScreenPointer::setDefault();
}

void clsVantricExcel::ExcelClose()
{
    m_lastError = ExcelError();
    if (m_oWorkbook && m_oWorkbook->changed) {
        const int answer = m_context.ask(QStringLiteral("Do you want to save the changes you made to '") +
                                             QFileInfo(savedFileName()).fileName() + QStringLiteral("'?"),
                                         vbYesNoCancel | vbExclamation);
        // Cancel, or Yes followed by a failed save, keeps the workbook open so that its changes
        // are not lost. After a failed save lastError() holds the reason; No falls through and
        // drops the changes.
        if (answer == vbCancel || (answer == vbYes && !saveTo(savedFileName()))) {
            ScreenPointer::setDefault();
            return;
        }
    }
    m_oWorkbook.reset();
    ScreenPointer::setDefault();
}

bool clsVantricExcel::Excelclosenosave()
{
    m_lastError = ExcelError();
    // Having no workbook is an error here, while ExcelClose accepts it silently. Unsaved changes
    // are dropped without a question.
    if (!m_oWorkbook)
        return fail(ExcelError::noWorkbook());
    m_oWorkbook.reset();
    ScreenPointer::setDefault();
    return true;
}

QString clsVantricExcel::getColumn(qint32 mycol)
{
    // Columns 1 to 78 are covered, A to BZ, in three blocks of 26. Column 28 falls in the second
    // block: 28 - 27 is 1, which gives "AB".
    if (mycol >= 1 && mycol <= 26)
        return QString(QChar(u'A' + (mycol - 1)));
    if (mycol >= 27 && mycol <= 52)
        return QStringLiteral("A") + QChar(u'A' + (mycol - 27));
    if (mycol >= 53 && mycol <= 78)
        return QStringLiteral("B") + QChar(u'A' + (mycol - 53));
    // A number below 1 or above 78 shows the message and returns an empty string, which a caller
    // must not build an address from.
    m_context.ask(QStringLiteral("Unable to Return Column Letter"), vbOKOnly,
                  QStringLiteral("clsVantricExcel.getcolumn"));
    return QString();
}
