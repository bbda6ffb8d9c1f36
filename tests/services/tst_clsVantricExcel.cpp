/*
 * Each test drives clsVantricExcel inside a fresh TestEnvironment and checks the outcome in up to
 * three places: the workbook in memory, the .xlsx file read back through XlsxContent, and what the
 * environment recorded of message boxes, opened files and logged errors. Most tests first connect
 * to a template copy, which gives a workbook with one sheet, Report, and a save name beside the
 * template. The slots ending in _data supply rows to the test of the same name. The screen pointer
 * is shared state outside the environment, so it has to be put back after each test.
 */
#include "ScreenPointer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "Workbook.h"
#include "WorkbookWriter.h"
#include "XlsxContent.h"
#include "clsVantricExcel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTimer>

#include <functional>

#include <memory>

// The window says where the workbook's boxes go: there is no default.
static_assert(!std::is_default_constructible_v<clsVantricExcel>);

// Qt Test runs the private slots as tests, with init and cleanup around each data row, while the
// helpers above the slots are not run by themselves.
class tst_clsVantricExcel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // A copy of the report template, as the report writers make it before they connect.
    QString templateCopy(const QString& name = u"shop.xlt"_qs)
    {
        // The name given here decides the save name: shop.xlt leads to shop.xlsx in the same
        // folder. The bytes are no real workbook, yet connecting to them succeeds, so tests can
        // rely on the file being there but not on anything inside it.
        const QString path = env->programPath(u"reports/Espotting/"_qs + name);
        TestEnvironment::writeFile(path, "template bytes");
        return path;
    }

    // Looks only at the first sheet, with rows and columns counted from 1. A workbook must be
    // connected first, and the result is null where the sheet holds no cell, so a caller that can
    // meet an empty place has to check it.
    static const Cell* cellOf(const clsVantricExcel& excel, int row, int column)
    {
        return excel.workbook()->sheets.first().cell(row, column);
    }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // A successful ConnectExcel leaves the hourglass on, and some tests end in that state.
        // Without this reset a later test that expects the normal pointer would fail because of
        // its predecessor.
        ScreenPointer::setDefault();
        // The assignment in init builds the new environment before it drops the old one, so
        // without this reset two environments would exist at once.
        env.reset();
    }

    void cellAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<int>("firstColumn");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        QTest::newRow("one cell") << u"b3"_qs << true << 3 << 2 << 3 << 2;
        QTest::newRow("block") << u"A3:K200"_qs << true << 3 << 1 << 200 << 11;
        // Dollar signs are ignored and the corners are put in order: C5 to A1 becomes rows 1 to 5
        // and columns 1 to 3.
        QTest::newRow("absolute, reversed") << u"$C$5:$A$1"_qs << true << 1 << 1 << 5 << 3;
        // A range without row numbers runs from row 1 to the sheet's last row; one without letters
        // does the same for columns.
        QTest::newRow("whole columns") << u"A:K"_qs << true << 1 << 1 << CellRange::maxRows << 11;
        QTest::newRow("whole rows") << u"5:7"_qs << true << 5 << 1 << 7 << CellRange::maxColumns;
        // The letters count in base 26 with A as 1: X, F, D give 24 * 676 + 6 * 26 + 4 = 16384.
        // XFE would be 16385 and is refused.
        QTest::newRow("last column") << u"XFD1"_qs << true << 1 << 16384 << 1 << 16384;
        // The zeros in the invalid rows are only fillers: the test fetches the expected corners
        // only when the address is valid.
        QTest::newRow("beyond the last column") << u"XFE1"_qs << false << 0 << 0 << 0 << 0;
        QTest::newRow("row 0") << u"A0"_qs << false << 0 << 0 << 0 << 0;
        QTest::newRow("a column alone") << u"C"_qs << false << 0 << 0 << 0 << 0;
        QTest::newRow("column with row") << u"A:5"_qs << false << 0 << 0 << 0 << 0;
        QTest::newRow("two areas") << u"A1,B2"_qs << false << 0 << 0 << 0 << 0;
    }

    void cellAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        const auto range = CellRange::parse(address);
        // On a mismatch QCOMPARE returns from the test, so the range below is never dereferenced
        // when parsing gave nothing.
        QCOMPARE(range.has_value(), valid);
        if (valid) {
            QFETCH(int, firstRow);
            QFETCH(int, firstColumn);
            QFETCH(int, lastRow);
            QFETCH(int, lastColumn);
            // The parentheses around the braces keep the preprocessor from taking the commas as
            // separators between macro arguments.
            QCOMPARE(*range, (CellRange{firstRow, firstColumn, lastRow, lastColumn}));
        }
    }

    void getColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("letters");
        QTest::newRow("1") << 1 << u"A"_qs;
        QTest::newRow("26") << 26 << u"Z"_qs;
        QTest::newRow("27") << 27 << u"AA"_qs;
        QTest::newRow("52") << 52 << u"AZ"_qs;
        // The second letter starts again after each 26 columns: 53 = 2 * 26 + 1 gives B and A.
        QTest::newRow("53") << 53 << u"BA"_qs;
        QTest::newRow("78") << 78 << u"BZ"_qs;
        // The range ends at 78 = 3 * 26, so BZ is the last answer. Column 79 does not become CA:
        // it gives an empty string and a message box, just as 0 does.
        QTest::newRow("79") << 79 << QString();
        QTest::newRow("0") << 0 << QString();
    }

    void getColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, letters);
        clsVantricExcel excel(RunContext::user());
        QCOMPARE(excel.getColumn(column), letters);
        // Empty expected letters mark the failing rows, which must show exactly one box; a column
        // that has letters must show none.
        if (letters.isEmpty()) {
            QCOMPARE(env->messages.boxes.size(), 1);
            QCOMPARE(env->messages.boxes.first().prompt, u"Unable to Return Column Letter"_qs);
            QCOMPARE(env->messages.boxes.first().title, u"clsVantricExcel.getcolumn"_qs);
        } else {
            QVERIFY(env->messages.boxes.isEmpty());
        }
    }

    void connectExcelNeedsTheTemplate()
    {
        clsVantricExcel excel(RunContext::user());
        const QString missing = env->programPath(u"reports/Espotting/none.xlt"_qs);
        QVERIFY(!excel.ConnectExcel(missing));
        // A failed connect may not leave the hourglass on, and the checks below hold it to leaving
        // no workbook and no file either.
        QVERIFY(!ScreenPointer::isHourglass());
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes.first().prompt,
                 u"The MS Excel template - "_qs + missing + u" could not be found !"_qs);
        QCOMPARE(env->messages.boxes.first().buttons, int(vbOKOnly));
        QVERIFY(!excel.workbook());
        QVERIFY(!QFileInfo::exists(env->programPath(u"reports/Espotting/none.xlsx"_qs)));

        // The same object can connect after a failed attempt. The hourglass now stays on after the
        // call returns, as the work on the report is still to come.
        QVERIFY(excel.ConnectExcel(templateCopy()));
        QVERIFY(ScreenPointer::isHourglass());
        QCOMPARE(excel.workbook()->sheets.size(), 1);
        QCOMPARE(excel.workbook()->sheets.first().name, u"Report"_qs);
        QCOMPARE(excel.savedFileName(), env->programPath(u"reports/Espotting/shop.xlsx"_qs));
    }

    void connectExcelFailureLeavesAnOuterHourglass()
    {
        ScreenPointer::setHourglass(); // an outer operation's
        clsVantricExcel excel(RunContext::user());
        // The failure has to bring back the pointer it found, not simply the default one: here
        // that is the hourglass set above, in the test before it was the normal pointer.
        QVERIFY(!excel.ConnectExcel(env->programPath(u"reports/Espotting/none.xlt"_qs)));
        QVERIFY(ScreenPointer::isHourglass());
    }

    void theKeywordReportIsSavedAndOpened()
    {
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(templateCopy()));
        QVERIFY(ScreenPointer::isHourglass());

        const QString all = u"A3:K200"_qs;
        // After the range come font name, size, italic, bold, colour and underline. Empty braces
        // leave a property as it is, whereas false switches it off.
        excel.Enterxlfont(u"Report"_qs, all, {}, {}, {}, false);
        excel.Enterxldata(u"Report"_qs, 4, 3, u"shop"_qs);
        // The three numbers are red, green and blue: 97, 196, 243 are 61, C4, F3 in hexadecimal,
        // which the file holds as FF61C4F3 with a full alpha byte in front.
        excel.Enterxlinteriorcolor(u"Report"_qs, u"A9:K9"_qs, 97, 196, 243);
        // The sheet name is written in lower case on purpose: names match without regard to case,
        // and the bold check on A9 further down depends on it.
        excel.Enterxlfont(u"report"_qs, u"A9:K9"_qs, {}, {}, {}, true, {}, false);
        const QStringList heads{u"Keywords"_qs, u"Cur_Bid"_qs, u"Next_Bid"_qs};
        for (int c = 0; c < heads.size(); ++c)
            excel.Enterxldata(u"Report"_qs, 9, c + 1, heads.at(c));
        excel.Enterxldata(u"Report"_qs, 11, 1, u"cheap flights to the sun"_qs);
        // Text that reads as a number is stored as one, so 0.25 comes back with type n. The 007
        // below stays text, because as a number it would lose its zeros.
        excel.Enterxldata(u"Report"_qs, 11, 2, u"0.25"_qs);
        excel.Enterxldata(u"Report"_qs, 11, 3, u"007"_qs);
        excel.Enterxldata(u"Report"_qs, 12, 1, u"=HYPERLINK(\"http://x\")"_qs);
        excel.Enterxlmerge(u"Report"_qs, u"A15:K15"_qs);
        excel.Enterxldata(u"Report"_qs, 15, 1, u"This report is generated by: Robot"_qs);
        QVERIFY(excel.SaveXL());
        // This changes the workbook after the save, so ExcelPreview has to write it again. The
        // column widths checked below can only reach the file through that second write.
        QVERIFY(excel.Enterxlautofit(u"Report"_qs, u"A:K"_qs));
        QVERIFY(excel.ExcelPreview());
        QCOMPARE(excel.lastError().number, 0);
        // The hourglass that ConnectExcel switched on is gone once the preview has opened the
        // file.
        QVERIFY(!ScreenPointer::isHourglass());

        const QString saved = env->programPath(u"reports/Espotting/shop.xlsx"_qs);
        QCOMPARE(env->shell.calls.size(), 1);
        QCOMPARE(env->shell.calls.first().target, saved);
        // The save goes to the .xlsx beside the template copy and must leave the copy's own bytes
        // as they were.
        QCOMPARE(TestEnvironment::readFile(env->programPath(u"reports/Espotting/shop.xlt"_qs)),
                 QByteArray("template bytes"));

        const XlsxContent xlsx(saved);
        QVERIFY(xlsx.isValid());
        QCOMPARE(xlsx.sheetNames(), QStringList{u"Report"_qs});
        QCOMPARE(xlsx.value(1, u"C4"_qs), u"shop"_qs);
        QCOMPARE(xlsx.value(1, u"A9"_qs), u"Keywords"_qs);
        const XlsxContent::CellStyle head = xlsx.style(1, u"A9"_qs);
        QVERIFY(head.bold);
        QCOMPARE(head.fill, u"FF61C4F3"_qs);
        QCOMPARE(head.underline, QString());
        QCOMPARE(xlsx.style(1, u"K9"_qs).fill, u"FF61C4F3"_qs); // empty cells of the range are coloured too
        // A11 lies in A3:K200 but outside the heading row, so it keeps the bold = false of the
        // first font call.
        QVERIFY(!xlsx.style(1, u"A11"_qs).bold);
        // In the xlsx format, type n is a number and s is a reference into the shared strings.
        QCOMPARE(xlsx.type(1, u"B11"_qs), u"n"_qs);
        QCOMPARE(xlsx.value(1, u"B11"_qs).toDouble(), 0.25);
        QCOMPARE(xlsx.type(1, u"C11"_qs), u"s"_qs);
        QCOMPARE(xlsx.value(1, u"C11"_qs), u"007"_qs);
        QCOMPARE(xlsx.type(1, u"A12"_qs), u"s"_qs); // text that looks like a formula stays text
        QCOMPARE(xlsx.value(1, u"A12"_qs), u"=HYPERLINK(\"http://x\")"_qs);
        QCOMPARE(xlsx.merges(1), QStringList{u"A15:K15"_qs});
        QCOMPARE(xlsx.value(1, u"A15"_qs), u"This report is generated by: Robot"_qs);
        // A15 holds a longer text, 34 characters, but it belongs to a merged area and does not
        // widen column A. The 24 characters of A11 decide the width, and the cast to int drops the
        // fraction that the padding adds.
        const QMap<int, double> widths = xlsx.columnWidths(1);
        // "cheap flights to the sun": 24 characters and one more; the file adds the cell's padding.
        QCOMPARE(int(widths.value(1)), 25);
        // Column K is inside the fitted range A:K but has no text of its own, so no width is
        // written for it.
        QVERIFY(!widths.contains(11));
    }

    // The preview opens the file a save just wrote without writing it again; a workbook changed since,
    // or whose file is gone, is saved first.
    void previewWritesTheWorkbookOnlyWhenNotSaved_data()
    {
        QTest::addColumn<int>("between"); // 0 nothing, 1 a cell written, 2 the file removed, 3 no save before
        QTest::addColumn<bool>("written");
        QTest::newRow("saved, unchanged") << 0 << false;
        QTest::newRow("a cell written since") << 1 << true;
        QTest::newRow("the file removed since") << 2 << true;
        QTest::newRow("never saved") << 3 << true;
    }

    void previewWritesTheWorkbookOnlyWhenNotSaved()
    {
        QFETCH(int, between);
        QFETCH(bool, written);
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(templateCopy()));
        excel.Enterxldata(u"Report"_qs, 4, 3, u"shop"_qs);
        const QString saved = env->programPath(u"reports/Espotting/shop.xlsx"_qs);
        QDateTime old;
        if (between != 3) {
            QVERIFY(excel.SaveXL());
            // The file is given an older time, which is kept for comparison. Any later write then
            // shows as a changed time, without the test having to wait for the clock to move.
            old = TestEnvironment::ageFile(saved);
        }
        if (between == 1)
            excel.Enterxldata(u"Report"_qs, 5, 3, u"more"_qs);
        else if (between == 2)
            QVERIFY(QFile::remove(saved));
        QVERIFY(excel.ExcelPreview());
        // In the row without an earlier save, old is still a null date, which differs from the
        // time of any existing file and so agrees with the expected write.
        QCOMPARE(QFileInfo(saved).lastModified() != old, written);
        QCOMPARE(env->shell.calls.size(), 1);
        QCOMPARE(env->shell.calls.first().target, saved);
        const XlsxContent xlsx(saved);
        QCOMPARE(xlsx.value(1, u"C4"_qs), u"shop"_qs);
        // C5 has a value only in the row that writes it after the save, which proves that the
        // rewritten file carries the change and not just a new time.
        QCOMPARE(xlsx.value(1, u"C5"_qs), between == 1 ? u"more"_qs : QString());
    }

    void formatsAndPageSetUpReachTheFile()
    {
        clsVantricExcel excel(RunContext::user());
        const QString path = env->programPath(u"summary.xls"_qs);
        // Unlike ConnectExcel, this writes a file at once, with the old .xls ending turned into
        // .xlsx.
        QVERIFY(excel.CreateWorkBook(path));
        QVERIFY(QFileInfo::exists(env->programPath(u"summary.xlsx"_qs)));
        const QString sheet = u"SearchTermSummaryReport"_qs;

        excel.Enterxldata(sheet, 1, 1, u"1"_qs);
        excel.Enterxldata(sheet, 2, 1, u"2"_qs);
        // The formula is given with its equals sign, but the file stores it without one.
        excel.EnterxlFormula(sheet, 3, 1, u"=SUM(A1:A2)"_qs);
        // With no edge named, each cell of the range gets all four lines, the inner ones included:
        // B2 is checked for a right and a bottom line although both lie inside B2:C3.
        excel.Enterxlborder(sheet, u"B2:C3"_qs, std::nullopt, xlContinuous);
        // A named edge means the edge of the whole range, not of each cell. The bottom of B2:C3
        // runs under row 3, so C3 turns red and B2 does not.
        excel.Enterxlbordercolor(sheet, u"B2:C3"_qs, xlEdgeBottom, 255, 0, 0);
        excel.EnterxlHAlignment(sheet, u"B2"_qs, xlCenter);
        excel.EnterxlVAlignment(sheet, u"B2"_qs, xlTop);
        QVERIFY(excel.Enterxlshrinktofit(sheet, u"C2"_qs));
        excel.Enterxlfont(sheet, u"D1"_qs, u"Arial"_qs, 14, true, {}, 0x0000FF, xlUnderlineStyleDouble);
        // Row and column are passed as text holding their number: row 5 becomes 30 high and column
        // 3, which is C, becomes 20 wide.
        excel.EnterxlHeight(sheet, u"5"_qs, 30);
        excel.EnterxlWidth(sheet, u"3"_qs, 20);
        // The break goes above row 21, and the file names the row before the break, hence the 20
        // expected below.
        excel.Enterxlpagebreak(sheet, u"A21"_qs);
        // Nothing is printed: the call adds a line to the error log and leaves lastError at 0. Its
        // 2 still reaches the page set-up, where it is read back as fitToHeight.
        excel.PrintOut(sheet, 2);
        QImage logo(8, 4, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        const QString picture = env->programPath(u"logo.png"_qs);
        QVERIFY(logo.save(picture));
        QVERIFY(excel.putpicture(sheet, picture, 10, 20, 60, 30));
        QVERIFY(QFile::remove(picture)); // the workbook holds the picture, not a link to its file
        // The name given to a save under another name is converted too, so copy.xls is written as
        // copy.xlsx.
        QVERIFY(excel.SaveAsxl(env->programPath(u"copy.xls"_qs)));
        QCOMPARE(excel.lastError().number, 0);

        const XlsxContent xlsx(env->programPath(u"copy.xlsx"_qs));
        QVERIFY(xlsx.isValid());
        QCOMPARE(xlsx.sheetNames(), QStringList{sheet});
        QCOMPARE(xlsx.formula(1, u"A3"_qs), u"SUM(A1:A2)"_qs);
        const XlsxContent::CellStyle b2 = xlsx.style(1, u"B2"_qs);
        QCOMPARE(QStringList({b2.left, b2.top, b2.right, b2.bottom}), QStringList(4, u"thin"_qs));
        QCOMPARE(b2.horizontal, u"center"_qs);
        QCOMPARE(b2.vertical, u"top"_qs);
        QCOMPARE(b2.bottomColor, QString()); // only the bottom edge of the range is red
        const XlsxContent::CellStyle c3 = xlsx.style(1, u"C3"_qs);
        QCOMPARE(c3.bottomColor, u"FFFF0000"_qs);
        QCOMPARE(c3.right, u"thin"_qs);
        QVERIFY(xlsx.style(1, u"C2"_qs).shrinkToFit);
        const XlsxContent::CellStyle d1 = xlsx.style(1, u"D1"_qs);
        QCOMPARE(d1.fontName, u"Arial"_qs);
        QCOMPARE(d1.fontSize, 14.0);
        QVERIFY(d1.italic);
        QVERIFY(!d1.bold);
        QCOMPARE(d1.fontColor, u"FFFF0000"_qs); // red in the lowest byte of the automation colour
        QCOMPARE(d1.underline, u"double"_qs);
        QCOMPARE(xlsx.rowHeights(1).value(5), 30.0);
        QCOMPARE(int(xlsx.columnWidths(1).value(3)), 20);
        QCOMPARE(xlsx.rowBreaks(1), QList<int>{20});
        const QByteArray sheetXml = xlsx.member(u"xl/worksheets/sheet1.xml"_qs);
        QVERIFY(sheetXml.contains("<pageSetup fitToHeight=\"2\""));
        QVERIFY(sheetXml.contains("<drawing "));
        QVERIFY(xlsx.members().contains(u"xl/media/image1.png"_qs));
        QVERIFY(env->errorLog().contains("clsVantricExcel_PrintOut: printing is not available"));
    }

    void enterxlfontChangesOnlyWhatIsGiven()
    {
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(templateCopy()));
        excel.Enterxlfont(u"Report"_qs, u"A1:B1"_qs, u"Arial"_qs, 14, true, true);
        // The second call gives only bold, so name, size and italic from the first call must
        // survive in A1. B1 is outside its range and stays bold.
        excel.Enterxlfont(u"Report"_qs, u"A1"_qs, {}, {}, {}, false);
        const CellFormat a1 = cellOf(excel, 1, 1)->format;
        QCOMPARE(a1.fontName, std::optional<QString>(u"Arial"_qs));
        QCOMPARE(a1.fontSize, std::optional<double>(14));
        QVERIFY(a1.italic);
        QVERIFY(!a1.bold);
        QVERIFY(cellOf(excel, 1, 2)->format.bold);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // Black is a colour of its own in the saved file, not the absence of one: the font, the fill and
    // the border colours written as 0 read back as black.
    void blackIsWrittenAsBlack()
    {
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(templateCopy()));
        excel.Enterxldata(u"Report"_qs, 1, 1, u"black on black"_qs);
        excel.Enterxlfont(u"Report"_qs, u"A1"_qs, {}, {}, {}, {}, 0);
        excel.Enterxlinteriorcolor(u"Report"_qs, u"A1"_qs, 0, 0, 0);
        excel.Enterxlborder(u"Report"_qs, u"A1"_qs, std::nullopt, 1);
        excel.Enterxlbordercolor(u"Report"_qs, u"A1"_qs, std::nullopt, 0, 0, 0);
        QVERIFY(excel.SaveXL());

        const XlsxContent xlsx(env->programPath(u"reports/Espotting/shop.xlsx"_qs));
        QVERIFY(xlsx.isValid());
        const XlsxContent::CellStyle a1 = xlsx.style(1, u"A1"_qs);
        // The first FF is the alpha byte; the colour itself is the six zeros after it.
        const QString black = u"FF000000"_qs;
        QCOMPARE(a1.fontColor, black);
        QCOMPARE(a1.fill, black);
        QCOMPARE(QStringList({a1.leftColor, a1.topColor, a1.rightColor, a1.bottomColor}), QStringList(4, black));
    }

    void mergeKeepsTheFirstValueAndJoinsOverlappingAreas()
    {
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(templateCopy()));
        // B2, the corner of the merged area, is left empty. The cells are searched row by row, so
        // C2 comes before B3: its text moves to B2 and the text of B3 is lost. A search by columns
        // would keep the wrong one.
        excel.Enterxldata(u"Report"_qs, 2, 3, u"kept"_qs);
        excel.Enterxldata(u"Report"_qs, 3, 2, u"dropped"_qs);
        excel.Enterxlmerge(u"Report"_qs, u"B2:D3"_qs);
        // This area shares only D3 with the first one. The two become the smallest rectangle
        // around both, rows 2 to 4 and columns 2 to 5, as a cell cannot belong to two merges.
        excel.Enterxlmerge(u"Report"_qs, u"D3:E4"_qs);
        const Worksheet& sheet = excel.workbook()->sheets.first();
        QCOMPARE(sheet.merges, QList<CellRange>{(CellRange{2, 2, 4, 5})});
        QCOMPARE(sheet.cell(2, 2)->value, u"kept"_qs);
        QCOMPARE(sheet.cell(2, 3)->value, QString());
        QCOMPARE(sheet.cell(3, 2)->value, QString());
    }

    void deleteMovesTheCellsAfterTheRange_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("b2");
        QTest::addColumn<QString>("b3");
        QTest::addColumn<QString>("c2");
        // The shape of the range picks the direction. A2:C2 is one row by three columns, so row 3
        // moves up; B2:B3 in the next row is two rows by one column, so column C moves left.
        QTest::newRow("wider than high: cells move up") << u"A2:C2"_qs << u"b3"_qs << QString() << u"c3"_qs;
        QTest::newRow("higher than wide: cells move left") << u"B2:B3"_qs << u"c2"_qs << u"c3"_qs << QString();
        QTest::newRow("whole row") << u"2:2"_qs << u"b3"_qs << QString() << u"c3"_qs;
    }

    void deleteMovesTheCellsAfterTheRange()
    {
        QFETCH(QString, range);
        QFETCH(QString, b2);
        QFETCH(QString, b3);
        QFETCH(QString, c2);
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(templateCopy()));
        for (int row = 2; row <= 3; ++row) {
            // Each cell of B2:C3 holds its own address as text, for example b3 in column 2 and row
            // 3, so what is found after the delete tells where it came from.
            for (int column = 2; column <= 3; ++column)
                excel.Enterxldata(u"Report"_qs, row, column, excel.getColumn(column).toLower() + QString::number(row));
        }
        excel.Enterxldelete(u"Report"_qs, range);
        // A cell that is absent and one that is blank both read as empty, so the test does not
        // depend on which of the two a delete leaves behind.
        const auto text = [&](int row, int column) {
            const Cell* c = cellOf(excel, row, column);
            return c ? c->value : QString();
        };
        QCOMPARE(text(2, 2), b2);
        QCOMPARE(text(3, 2), b3);
        QCOMPARE(text(2, 3), c2);
    }

    void copyPastesValuesFormatsAndMerges()
    {
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(templateCopy()));
        excel.Enterxldata(u"Report"_qs, 1, 1, u"head"_qs);
        excel.Enterxlinteriorcolor(u"Report"_qs, u"A1:B1"_qs, 255, 0, 0);
        excel.Enterxlmerge(u"Report"_qs, u"A1:B1"_qs);
        excel.Enterxldata(u"Report"_qs, 6, 5, u"overwritten"_qs);
        // The target names only its upper left cell. Everything shifts by four rows and three
        // columns: A1:B2 lands on D5:E6, the merge A1:B1 becomes D5:E5, and the empty B2 falls on
        // E6.
        excel.Enterxlcopy(u"Report"_qs, u"A1:B2"_qs, u"D5"_qs);
        const Worksheet& sheet = excel.workbook()->sheets.first();
        QCOMPARE(sheet.cell(5, 4)->value, u"head"_qs);
        QCOMPARE(sheet.cell(5, 5)->format.fill, std::optional<RgbColor>(0xFF0000));
        QVERIFY(!sheet.cell(6, 5)); // the empty source cell empties the target
        QVERIFY(sheet.merges.contains(CellRange{5, 4, 5, 5}));
        // Clearing takes the value away but leaves the format, so the copied fill is still there.
        excel.Enterxlclear(u"Report"_qs, u"D5"_qs);
        QCOMPARE(sheet.cell(5, 4)->value, QString());
        QCOMPARE(sheet.cell(5, 4)->format.fill, std::optional<RgbColor>(0xFF0000));
    }

    // Goes through the ways a failure can surface: some calls only record it in lastError, some
    // also show a box, and some return false for the caller to deal with. The order matters, since
    // the first calls need an object that has no workbook yet.
    void failuresAreIgnoredShownOrHandedBack()
    {
        clsVantricExcel excel(RunContext::user());
        QVERIFY(!excel.SaveXL());
        QCOMPARE(excel.lastError().number, 91);
        QVERIFY(excel.SaveAsxl(QString())); // an empty name does nothing
        QVERIFY(!excel.Excelclosenosave());

        QVERIFY(excel.ConnectExcel(templateCopy()));
        excel.Enterxldata(u"Summary"_qs, 1, 1, u"x"_qs); // ignored
        QCOMPARE(excel.lastError().number, 9);
        QVERIFY(env->messages.boxes.isEmpty());
        excel.Enterxlfont(u"Summary"_qs, u"A1"_qs, {}, {}, {}, true); // shown
        QCOMPARE(env->messages.boxes.size(), 1);
        QVERIFY(env->messages.boxes.last().prompt.startsWith(u"Subscript out of range"_qs));
        // Rows count from 1, so row 0 is refused.
        excel.EnterxlFormula(u"Report"_qs, 0, 1, u"=1"_qs); // shown
        QCOMPARE(env->messages.boxes.size(), 2);
        QVERIFY(!excel.Enterxlautofit(u"Report"_qs, u"not a range"_qs)); // handed back
        QCOMPARE(excel.lastError().number, 1004);

        // Calls for features that are not available leave a line in the error log, and this one
        // also returns false.
        QVERIFY(!excel.putintextbox(u"Title"_qs, u"text"_qs, u"Report"_qs));
        excel.EnterxlFillRectangle(u"Report"_qs, u"A1"_qs, u"Rectangle 1"_qs);
        QVERIFY(env->errorLog().contains("clsVantricExcel_putintextbox: text boxes are not available"));
        QVERIFY(env->errorLog().contains("clsVantricExcel_EnterxlFillRectangle: shapes are not available"));
    }

    // Given a hidden run's context, what would be shown is logged and answered with its default
    // button: no box waits for anyone.
    void aHiddenContextShowsNoBox()
    {
        clsVantricExcel excel(RunContext::hidden());
        QCOMPARE(excel.getColumn(79), QString());
        QVERIFY(!excel.ConnectExcel(env->programPath(u"reports/Espotting/missing.xlt"_qs)));
        QVERIFY(excel.ConnectExcel(templateCopy()));
        excel.Enterxlfont(u"Summary"_qs, u"A1"_qs, {}, {}, {}, true);
        excel.EnterxlFormula(u"Report"_qs, 0, 1, u"=1"_qs);
        // The two calls before this one fail, so this cell is the change that gives ExcelClose
        // something to ask about and to save.
        excel.Enterxldata(u"Report"_qs, 1, 1, u"x"_qs);
        excel.ExcelClose(); // the default answer, Yes, saves
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(QFileInfo::exists(env->programPath(u"reports/Espotting/shop.xlsx"_qs)));
    }

    // No operation runs window events: a timer due before it does not fire inside it.
    void noOperationRunsWindowEvents_data()
    {
        QTest::addColumn<QString>("operation");
        // These names have to match the keys of the table in the test below.
        for (const char* name : {"Enterxldata", "EnterxlFormula", "Enterxlmerge", "Enterxlpagebreak",
                                 "EnterxlHAlignment", "EnterxlVAlignment", "Enterxlborder", "Enterxlbordercolor",
                                 "Enterxlinteriorcolor", "EnterxlFillRectangle", "Enterxlclear", "Enterxlcopy"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void noOperationRunsWindowEvents()
    {
        QFETCH(QString, operation);
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(templateCopy()));
        const QString sheet = u"Report"_qs;
        // Each data row builds the whole table but runs one entry. The lambdas hold references to
        // excel and sheet, so they may only be called inside this test.
        const QHash<QString, std::function<void()>> operations{
            {u"Enterxldata"_qs, [&] { excel.Enterxldata(sheet, 1, 1, u"x"_qs); }},
            {u"EnterxlFormula"_qs, [&] { excel.EnterxlFormula(sheet, 1, 1, u"=1+1"_qs); }},
            {u"Enterxlmerge"_qs, [&] { excel.Enterxlmerge(sheet, u"A1:B1"_qs); }},
            {u"Enterxlpagebreak"_qs, [&] { excel.Enterxlpagebreak(sheet, u"A5"_qs); }},
            {u"EnterxlHAlignment"_qs, [&] { excel.EnterxlHAlignment(sheet, u"A1"_qs, xlCenter); }},
            {u"EnterxlVAlignment"_qs, [&] { excel.EnterxlVAlignment(sheet, u"A1"_qs, xlTop); }},
            {u"Enterxlborder"_qs, [&] { excel.Enterxlborder(sheet, u"A1:B2"_qs, std::nullopt, xlContinuous); }},
            {u"Enterxlbordercolor"_qs, [&] { excel.Enterxlbordercolor(sheet, u"A1:B2"_qs, std::nullopt, 1, 2, 3); }},
            {u"Enterxlinteriorcolor"_qs, [&] { excel.Enterxlinteriorcolor(sheet, u"A1"_qs, 1, 2, 3); }},
            {u"EnterxlFillRectangle"_qs, [&] { excel.EnterxlFillRectangle(sheet, u"A1"_qs, u"Rectangle 1"_qs); }},
            {u"Enterxlclear"_qs, [&] { excel.Enterxlclear(sheet, u"A1"_qs); }},
            {u"Enterxlcopy"_qs, [&] { excel.Enterxlcopy(sheet, u"A1"_qs, u"C3"_qs); }},
        };
        // For a name without an entry, value() would return an empty function, and calling that
        // throws; this check ends the test with a clear failure instead.
        QVERIFY(operations.contains(operation));
        bool fired = false;
        // A zero timer is due at once but can fire only when events are processed. If the
        // operation ran the event loop, fired would already be true when it returns.
        QTimer::singleShot(0, [&fired] { fired = true; });
        operations.value(operation)();
        QVERIFY(!fired);
        QTRY_VERIFY(fired); // it fires once the event loop has its turn
    }

    void aSaveThatCannotReplaceItsFileIsHandedBack()
    {
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(templateCopy()));
        QVERIFY(QDir().mkpath(excel.savedFileName())); // a folder stands where the file goes
        QVERIFY(!excel.SaveXL());
        QCOMPARE(excel.lastError().number, 70);
        QVERIFY(QFileInfo(excel.savedFileName()).isDir());
        // Only plain files are listed, so the folder named shop.xlsx does not count. With the
        // template as the one entry, the failed save has left no partial file behind.
        QCOMPARE(QDir(QFileInfo(excel.savedFileName()).absolutePath()).entryList(QDir::Files),
                 QStringList{u"shop.xlt"_qs});
    }

    void closingAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes saves") << int(vbYes) << false << true;
        QTest::newRow("no drops the changes") << int(vbNo) << false << false;
        QTest::newRow("cancel keeps the workbook") << int(vbCancel) << true << false;
    }

    void closingAsksAboutUnsavedChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, kept);
        QFETCH(bool, written);
        clsVantricExcel excel(RunContext::user());
        QVERIFY(excel.ConnectExcel(templateCopy()));
        excel.Enterxldata(u"Report"_qs, 1, 1, u"x"_qs);
        // The answer has to be queued before ExcelClose, because the box is asked and answered
        // inside that call.
        env->messages.answers.enqueue(answer);
        excel.ExcelClose();
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes.first().prompt, u"Do you want to save the changes you made to 'shop.xlsx'?"_qs);
        // Cancel is the one answer that leaves the workbook open. The pointer must be back to
        // normal in all three cases, cancel included.
        QCOMPARE(excel.workbook() != nullptr, kept);
        QCOMPARE(QFileInfo::exists(env->programPath(u"reports/Espotting/shop.xlsx"_qs)), written);
        QVERIFY(!ScreenPointer::isHourglass());
    }

    void xlsxFileNames_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("saved");
        QTest::newRow("template copy") << u"/r/Espotting/shop.xlt"_qs << u"/r/Espotting/shop.xlsx"_qs;
        // Only the last ending is looked at, whatever its case: a.b.XLS keeps its a.b. An ending
        // that is not an Excel one counts as part of the name, so report.dat gets .xlsx added
        // behind it.
        QTest::newRow("old workbook") << u"/r/a.b.XLS"_qs << u"/r/a.b.xlsx"_qs;
        QTest::newRow("workbook") << u"/r/a.xlsx"_qs << u"/r/a.xlsx"_qs;
        QTest::newRow("no Excel ending") << u"/r/report"_qs << u"/r/report.xlsx"_qs;
        QTest::newRow("other ending") << u"/r/report.dat"_qs << u"/r/report.dat.xlsx"_qs;
    }

    void xlsxFileNames()
    {
        QFETCH(QString, given);
        QFETCH(QString, saved);
        QCOMPARE(WorkbookWriter::xlsxFileName(given), saved);
    }
};

// The class with Q_OBJECT is defined in a source file, not a header, so its generated moc code has
// to be included after it; without that the program does not link.
QUORLEN_TEST_MAIN(tst_clsVantricExcel)
#include "tst_clsVantricExcel.moc"
