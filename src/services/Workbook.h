#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>

// The in-memory workbook that stands in for Excel: sheets of cells with values, formulas and
// formats, merged areas, row heights, column widths, page breaks, page set-up and pictures.
// WorkbookWriter saves it as an .xlsx file.

// The Excel constants the callers pass for alignment, borders and underlines (the values of
// Excel's object model, so code written against Excel reads the same).
enum XlConstant : int {
    xlGeneral = 1,
    xlLeft = -4131,
    xlCenter = -4108,
    xlRight = -4152,
    xlFill = 5,
    xlJustify = -4130,
    xlCenterAcrossSelection = 7,
    xlDistributed = -4117,
    xlTop = -4160,
    xlBottom = -4107,

    xlContinuous = 1,
    xlDash = -4115,
    xlDashDot = 4,
    xlDashDotDot = 5,
    xlDot = -4118,
    xlDouble = -4119,
    xlSlantDashDot = 13,
    xlLineStyleNone = -4142,

    xlDiagonalDown = 5,
    xlDiagonalUp = 6,
    xlEdgeLeft = 7,
    xlEdgeTop = 8,
    xlEdgeBottom = 9,
    xlEdgeRight = 10,
    xlInsideVertical = 11,
    xlInsideHorizontal = 12,

    xlUnderlineStyleNone = -4142,
    xlUnderlineStyleSingle = 2,
    xlUnderlineStyleDouble = -4119,
    xlUnderlineStyleSingleAccounting = 4,
    xlUnderlineStyleDoubleAccounting = 5,
};

// A colour as 0xRRGGBB.
using RgbColor = quint32;

// What went wrong in a workbook operation: an error number as the automation interface gave it
// (9 no such sheet, 70 permission denied, 75 file access, 91 no workbook, 1004 any other) and its
// description. Number 0 is no error.
struct ExcelError
{
    int number = 0;
    QString description;

    static ExcelError noWorkbook();
    static ExcelError noSuchSheet(const QString& sheet);
    static ExcelError badRange(const QString& address);
    static ExcelError failed(const QString& description);
    // The workbook is saved in its file, but no program could open the file: number 0, so that the
    // caller may tell the user where the file is rather than report a failure.
    static ExcelError notOpened(const QString& file);
    bool savedButNotOpened() const { return number == 0 && !description.isEmpty(); }
};

// A rectangular block of cells; rows and columns count from 1.
struct CellRange
{
    static constexpr int maxRows = 1048576;
    static constexpr int maxColumns = 16384;

    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    // "B3", "A3:K200", "$A$1:$C$2", "A:K" (whole columns), "5:7" (whole rows), in any letter
    // case; nothing when the text is no single-area address.
    static std::optional<CellRange> parse(QStringView address);
    // The number of column letters ("A" 1, "AA" 27, "XFD" 16384); 0 when they name no column.
    static int columnNumber(QStringView letters);

    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    bool isWholeRows() const { return firstColumn == 1 && lastColumn == maxColumns; }
    bool isWholeColumns() const { return firstRow == 1 && lastRow == maxRows; }
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool intersects(const CellRange& other) const
    {
        return firstRow <= other.lastRow && other.firstRow <= lastRow && firstColumn <= other.lastColumn &&
               other.firstColumn <= lastColumn;
    }
    bool operator==(const CellRange&) const = default;
};

struct CellBorder
{
    int lineStyle = xlLineStyleNone;
    std::optional<RgbColor> color;
    bool operator==(const CellBorder&) const = default;
};

// The look of one cell. Unset font name and size are the workbook's default font.
struct CellFormat
{
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    bool italic = false;
    bool bold = false;
    std::optional<RgbColor> fontColor;
    int underline = xlUnderlineStyleNone;
    std::optional<RgbColor> fill;
    int horizontalAlignment = xlGeneral;
    int verticalAlignment = xlBottom;
    bool shrinkToFit = false;
    // The number format of a number in the cell ("0.00"); "" is General.
    QString numberFormat;
    CellBorder left;
    CellBorder top;
    CellBorder bottom;
    CellBorder right;
    CellBorder diagonalDown;
    CellBorder diagonalUp;

    bool operator==(const CellFormat&) const = default;
};

struct Cell
{
    QString value; // the text given, or the formula
    bool formula = false;
    CellFormat format;
};

// A picture placed on a sheet, held in the workbook (not linked to its file); place and size in
// points from the sheet's top left corner.
struct Picture
{
    QString name;
    QByteArray png; // the picture as PNG at 96 dots per inch
    int pixelWidth = 0;
    int pixelHeight = 0;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    // The picture of an image file; nothing when the file holds no image.
    static std::optional<Picture> fromFile(const QString& file);
};

struct Worksheet
{
    using CellKey = std::pair<int, int>; // row, column
    using FormatChange = std::function<void(CellFormat&, int row, int column)>;

    explicit Worksheet(const QString& sheetName) : name(sheetName) {}

    QString name;
    std::map<CellKey, Cell> cells;
    QList<CellRange> merges;
    std::map<int, double> rowHeights;   // points
    std::map<int, double> columnWidths; // characters of the default font
    std::set<int> pageBreaks;           // rows a horizontal page break stands above
    int fitToPagesWide = 0;             // 0: not fitted
    int fitToPagesTall = 0;
    QList<Picture> pictures;

    const Cell* cell(int row, int column) const;
    void setValue(int row, int column, const QString& value, bool formula);
    // Empties the values and formulas of the range; formats stay.
    void clearContents(const CellRange& range);
    // Merges the range (with every merged area it overlaps); the area keeps the first value in
    // reading order, in its top left cell.
    void merge(const CellRange& range);
    // Calls the change for every cell of the range; a range of whole rows or columns reaches
    // only the cells that hold something.
    void changeFormat(const CellRange& range, const FormatChange& change);
    // Copies values, formulas, formats and merged areas of one block to the block whose top left
    // cell is the destination's.
    void copy(const CellRange& from, const CellRange& to);
    // Deletes the cells of the range: whole rows, and ranges wider than high, move the cells
    // below up; otherwise the cells to the right move left.
    void deleteCells(const CellRange& range);
    // Fits each column's width to the longest text in it (merged areas left out).
    void autofitColumns(int firstColumn, int lastColumn);

private:
    std::optional<CellRange> mergeAt(int row, int column) const;
};

struct Workbook
{
    QString fileName;
    QList<Worksheet> sheets;
    bool changed = false;
    QString savedFile; // the file it was last written to ("" before its first save)

    // The sheet of that name, in any letter case; nullptr when there is none.
    Worksheet* sheet(QStringView name);
    const Worksheet* sheet(QStringView name) const;
};
