#pragma once

#include "RunContext.h"
#include "Workbook.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The program's one door to its spreadsheet reports. It holds one workbook at a time, kept in
// memory (Workbook) and written as an .xlsx file (WorkbookWriter); every operation addresses a
// worksheet of it by name and, as a rule, a range by its A1-style address.
//
// Failures follow three patterns: some operations ignore them, some ask the context's message sink
// (the user's for an interactive window, a silent one for a hidden run, which logs the message and
// takes the default answer), and the rest hand them back to the caller: those return false and
// leave the reason in lastError(). No operation runs window events: a caller that writes a long
// report does it in steps (SteppedWork) between which the windows serve their events.
class clsVantricExcel
{
public:
    explicit clsVantricExcel(const RunContext& context);
    ~clsVantricExcel();
    clsVantricExcel(const clsVantricExcel&) = delete;
    clsVantricExcel& operator=(const clsVantricExcel&) = delete;

    // A new workbook saved as sPath (as .xlsx), its first sheet then named "SearchTermSummaryReport".
    bool CreateWorkBook(const QString& sPath);
    // Takes the workbook file xlfilename (a copy of the report template) as the current workbook.
    // The workbook starts with one empty sheet, "Report"; it is saved as .xlsx under the file's name.
    // A missing file shows "The MS Excel template - ... could not be found !" and gives False.
    // Shows the hourglass, which stays on after success for the report's writing; a failure puts the
    // pointer back unless the hourglass was already showing when it was called.
    bool ConnectExcel(const QString& xlfilename);

    void Enterxldata(const QString& xlSheet, int xlrow, int xlcol, const QString& xldata);
    void EnterxlFormula(const QString& xlSheet, int xlrow, int xlcol, const QString& xlformula);
    void Enterxlmerge(const QString& xlSheet, const QString& srange);
    bool Enterxlautofit(const QString& xlSheet, const QString& srange);
    bool Enterxlshrinktofit(const QString& xlSheet, const QString& srange);
    void Enterxlpagebreak(const QString& xlSheet, const QString& srange);
    void EnterxlHeight(const QString& xlSheet, const QString& xlrange, double xlHeight);
    void EnterxlWidth(const QString& xlSheet, const QString& xlrange, double xlWidth);
    void EnterxlHAlignment(const QString& xlSheet, const QString& xlrange, int xlAlignType);
    void EnterxlVAlignment(const QString& xlSheet, const QString& xlrange, int xlAlignType);
    // Range(xlrange).NumberFormat: how the numbers of the range are shown ("0.00": two decimals).
    void EnterxlNumberFormat(const QString& xlSheet, const QString& xlrange, const QString& sFormat);
    // xlindex is one of the xlEdge..., xlInside... and xlDiagonal... constants; none: every edge
    // and inside border of the range.
    void Enterxlborder(const QString& xlSheet, const QString& xlrange, std::optional<int> xlindex, int xllinestyle);
    void Enterxlbordercolor(const QString& xlSheet, const QString& xlrange, std::optional<int> xlindex, int RED,
                            int GREEN, int BLUE);
    void Enterxlinteriorcolor(const QString& xlSheet, const QString& xlrange, int RED, int GREEN, int BLUE);
    // Shapes are not available in the workbook: logged, nothing else.
    void EnterxlFillRectangle(const QString& xlSheet, const QString& xlrange, const QString& sRectangle);
    // Sets only the font properties given; color is an RGB value with red in the lowest byte.
    void Enterxlfont(const QString& xlSheet, const QString& srange, std::optional<QString> sFont = std::nullopt,
                     std::optional<double> nSize = std::nullopt, std::optional<bool> nitalic = std::nullopt,
                     std::optional<bool> nbold = std::nullopt, std::optional<qint32> color = std::nullopt,
                     std::optional<int> nUnderLine = std::nullopt);
    void Enterxlclear(const QString& xlSheet, const QString& srange);
    void Enterxldelete(const QString& xlSheet, const QString& xlrange);
    void Enterxlcopy(const QString& xlSheet, const QString& xlrange_from, const QString& xlrange_to);

    bool SaveXL();
    bool SaveAsxl(const QString& sFile);
    // Saves the workbook, unless it is unchanged since it was saved to its file, and opens the file
    // with the desktop's spreadsheet program. A file saved that no program could open is
    // ExcelError::notOpened.
    bool ExcelPreview();
    // Text boxes are not available in the workbook: logged, and handed back as a failure.
    bool putintextbox(const QString& boxname, const QString& boxtext, const QString& xlSheet);
    bool putpicture(const QString& xlSheet, const QString& picfile, double lpos, double tpos, double wpos, double hpos);
    void Visible(bool b);
    // Sets the page set-up; printing itself is not available and is logged.
    void PrintOut(const QString& xlSheet, int nPages);
    // Closes the workbook; unsaved changes are asked about (save, drop, or keep the workbook open).
    void ExcelClose();
    bool Excelclosenosave();

    QString getColumn(qint32 mycol);

    // Ours: why the last operation failed (number 0 when it did not), and the workbook held.
    const ExcelError& lastError() const { return m_lastError; }
    const Workbook* workbook() const { return m_oWorkbook.get(); }
    // The file the workbook is written to (.xlsx).
    QString savedFileName() const;

private:
    // The sheet named, or nullptr with m_lastError set.
    Worksheet* sheetFor(const QString& xlSheet);
    using RangeChange = std::function<void(Worksheet&, const CellRange&)>;
    // Runs the change on the sheet and range named (it may fail()); false with m_lastError set
    // when the sheet or the range is not found or the change failed.
    bool withRange(const QString& xlSheet, const QString& address, const RangeChange& change);
    // Row heights (points) or column widths (characters) of the rows or columns named.
    void setSizes(const QString& xlSheet, const QString& xlrange, bool columns, double size);
    void setAlignment(const QString& xlSheet, const QString& xlrange, int xlAlignType, bool vertical);
    bool saveTo(const QString& fileName);
    bool fail(const ExcelError& error);
    void logNotAvailable(const QString& routine, const QString& what);

    RunContext m_context;
    std::unique_ptr<Workbook> m_oWorkbook;
    ExcelError m_lastError;
    bool m_bVisible = false;
};
