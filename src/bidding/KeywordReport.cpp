/*
 * Turns the rows of a keyword grid into an HTML page, a fixed-width text or the cells of a
 * workbook sheet. The three forms walk the columns of the same KeywordReportTable and match them
 * to a row's cells by index, so rows have to be built in the order of the table. The report object
 * changes nothing in itself while it writes, so the forms can be produced in any order and more
 * than once. The HTML and the text are returned as strings; the sheet is written cell by cell
 * through the wrapper handed in.
 */
#include "KeywordReport.h"

#include "DateText.h"
#include "KeywordColumns.h"
#include "NumberText.h"
#include "ReportMarkup.h"
#include "clsPreference.h"
#include "clsVantricExcel.h"

#include <QLocale>

#include <cmath>

using namespace ReportMarkup;

namespace {

namespace kc = KeywordColumns;

// clang-format off
constexpr KeywordReportColumn payPerClickColumns[KeywordReport::CellCount] = {
    {kc::Keyword,        u"Keywords", u"Keywords", 35, u"Keywords", 45, 45, u"Keywords"},
    {kc::CurBid,         u"Cur bid",  u"Cur bid",  6,  u"Cur_Bid",  10, 10, u"Cur_Bid", true},
    {kc::NextBid,        u"Next Bid", u"Next Bid", 6,  u"Next_Bid", 10, 10, u"Next_Bid", true},
    {kc::FirstBid,       u"1st Bid",  u"1st Bid",  6,  u"1st_Bid",  10, 10, u"1st_Bid", true},
    {kc::SecondBid,      u"2nd Bid",  u"2nd Bid",  6,  u"2nd_Bid",  10, 10, u"2nd_Bid", true},
    {kc::ThirdBid,       u"3rd Bid",  u"3rd Bid",  6,  u"3rd_Bid",  10, 10, u"3rd_Bid", true},
    {kc::FourthBid,      u"4th Bid",  u"4th Bid",  6,  u"4th_Bid",  10, 10, u"4th Bid", true},
    {kc::FifthBid,       u"5th Bid",  u"5th Bid",  6,  u"5th_Bid",  10, 10, u"5th Bid", true},
    {kc::CurPos,         u"Pos",      u"Pos",      6,  u"CurPos",   10, 10, u"Position"},
    {kc::NewBid,         u"New Bids", u"New Bids", 6,  u"New Bid",  10, 10, u"New Bid", true},
    {kc::DestinationURL, u"URL",      u"URL",      0,  u"URL",      27, 30, u"URL"},
};
// clang-format on

constexpr KeywordReportTable payPerClickTable{
    payPerClickColumns,
    false,
    u"<td><font face=arial size=2></tr>",
    u"K",
    false,
    std::nullopt,
    true,
    u"frmAutoBid_HTMLReport error:  ",
    u"frmAuto_TextReport error:  ",
    u"Report template file is missing. Please reinstall the full version and try again.",
    u"Report file is already opened in MS Excel. Please close your previoues excel report file in MS Excel and try "
    u"again.",
    u"Please wait while generating report ....",
    false,
    false,
};

// Stands above and below the rows; its 190 characters reach past the pay-per-click fields, which
// take 45 + 9 * 10 + 30 = 165.
const QString textRule = QString(190, QLatin1Char('='));

// An amount as the sheet takes it: its whole cents, with two decimals ("0.94", never
// "0.9399999999999999"); a text that is no number stays as it is.
QString sheetAmount(QStringView text)
{
    const std::optional<double> value = NumberText::plainNumber(text);
    if (!value)
        return text.toString();
    // Rounds to whole cents before printing, halves away from zero: 0.126 gives 12.6, then 13,
    // then "0.13".
    return QString::number(double(std::llround(*value * 100)) / 100, 'f', 2);
}

// Where the workbook's parts stand.
constexpr int headerRow = 9;
// Row 10 gets no cell. The rows below the keywords are counted from here: three keywords fill rows
// 11 to 13, the bar is row 14 and the footer rows 17 to 19.
constexpr int firstKeywordRow = 11;
// The colour of the header row and of the bar under the keywords.
constexpr int barRed = 97;
constexpr int barGreen = 196;
constexpr int barBlue = 243;

// Reads up to the terminating null, so each text of a table must end with one.
QString str(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// Appends the text in a field of the width: blanks up to it, nothing when it fills it, one TAB when
// longer.
void appendField(QString& out, QStringView sText, int nWidth)
{
    out += sText;
    // Tests the text's own length, as out already holds the earlier fields of the line. In a field
    // of 10, "0.25" gets six blanks, ten characters get none and touch the next field, and eleven
    // get the TAB.
    if (sText.size() > nWidth)
        out += QLatin1Char('\t');
    else
        out.resize(out.size() + nWidth - sText.size(), QLatin1Char(' '));
}

} // namespace

// The table is a constant with the lifetime of the program, so a report may keep its address.
const KeywordReportTable& KeywordReportTable::payPerClick()
{
    return payPerClickTable;
}

KeywordReport::KeywordReport(const QString& sAccount, const QString& sEngine, const QList<QStringList>& rows)
    : KeywordReport(KeywordReportTable::payPerClick(), sAccount, sEngine, rows)
{}

// Keeps the table's address and not a copy: a caller with its own table must keep it alive as long
// as the report.
KeywordReport::KeywordReport(const KeywordReportTable& table, const QString& sAccount, const QString& sEngine,
                             const QList<QStringList>& rows)
    : m_table(&table), m_account(sAccount), m_engine(sEngine), m_rows(rows)
{}

// The row must exist, while a column past the row's end reads as empty. The view points into
// m_rows, so it must not outlive the report.
QStringView KeywordReport::cell(int row, int column) const
{
    const QStringList& cells = m_rows.at(row);
    return column < cells.size() ? QStringView(cells.at(column)) : QStringView();
}

QString KeywordReport::htmlHeadings(bool closing) const
{
    QString cells;
    // A width of 0 is handed on as no width at all. In the pay-per-click table the others take 35
    // + 9 * 6 = 89 percent, which leaves 11 for the URL.
    for (const KeywordReportColumn& c : m_table->columns)
        cells += headerCell(str(closing ? c.htmlClosing : c.htmlTop),
                            c.htmlWidthPercent ? std::optional<int>(c.htmlWidthPercent) : std::optional<int>());
    return cells;
}

// Row n of the sheet from column A to the last report column.
QString KeywordReport::rowRange(int nRow) const
{
    // With "K" as the last column, row 9 gives "A9:K9".
    const QString row = QString::number(nRow);
    return QStringLiteral("A") + row + QLatin1Char(':') + str(m_table->lastColumn) + row;
}

// Joins the head and the headings as plain strings, then writes the rows through one HtmlWriter
// into room worked out beforehand, since the rows are the part that grows with the account.
QString KeywordReport::html(const clsPreference& preference, const QDate& date) const
{
    QString page = QStringLiteral("<html><head><title>Vantric Keyword Report</title></head><body bgcolor = #FFFFFF>");
    page += logo(preference, QStringLiteral("Top"));
    page += QStringLiteral("<table border = 0 width =900><tr><td>") + crlf;
    page += titleBar(QStringLiteral("Keyword Report"));
    page += QStringLiteral("<table border = 0 cellpadding = 0 cellspacing = 1 width = 100%>") + crlf;
    page += accountRows(m_account, QStringLiteral(" Engine name:"), m_engine, DateText::shortDate(date));
    page += QStringLiteral("</table>") + crlf;
    page += QStringLiteral("<table border = 0 cellpadding = 0 cellspacing = 1 width = 100%>") +
            QStringLiteral("<tr bgcolor=#0080C0>") + htmlHeadings(false) + QStringLiteral("</tr>");
    // Built before the rows although it follows them, because its length counts in the room made
    // for the page.
    const QString end = QStringLiteral("<br>") + QStringLiteral("<tr bgcolor=#0080C0>") + crlf + htmlHeadings(true) +
                        QStringLiteral("</tr></table><br><hr>") + htmlFooter(preference) +
                        QStringLiteral("</td></tr></table>") + QStringLiteral("</body></html>");

    // A keyword row is written as its opening, each cell's text after the markup before it, and
    // its closing: the markup between two texts (a cell's closing, the line break after every cell
    // from the second on, the next cell's opening) is one piece.
    const int columns = m_table->count();
    const QString firstOpening = columns > 0 ? cellOpening : QString();
    const QString rowOpenings[2] = {greyRow + firstOpening, whiteRow + firstOpening};
    QList<QString> before(columns); // before the text of column c > 0
    for (int c = 1; c < columns; ++c)
        before[c] = cellClosing + (c > 1 ? crlf : QString()) + cellOpening;
    const QString rowClosing =
        (columns > 0 ? cellClosing : QString()) + (columns > 1 ? crlf : QString()) + str(m_table->rowClosing);

    // Room for the whole page, made once: what it takes when no text needs escaping and a little
    // more for the few that do (the page grows only when they need more than that).
    qsizetype markup = rowOpenings[0].size() + rowClosing.size();
    // The entry for column 0 is empty and adds nothing: the first cell's opening is already part
    // of the row opening.
    for (const QString& piece : before)
        markup += piece.size();
    qsizetype expected = m_rows.size() * markup + end.size();
    for (const QStringList& cells : m_rows) {
        // Cells beyond the table's columns are not written, so they are not counted either.
        for (qsizetype c = 0; c < std::min<qsizetype>(columns, cells.size()); ++c)
            expected += cells[c].size();
    }
    expected += expected / 64;

    {
        // The enclosing braces end the writer before the page is returned; until then the page's
        // length is not final.
        HtmlWriter out(page, expected); // sets the page's length when it ends
        for (qsizetype row = 0; row < m_rows.size(); ++row) {
            // row 0 is the grid's first keyword row
            const bool firstOfPair = row % 2 == 0;
            // With oddRowsGrey false, row 0 compares true with false and takes index 1, white; row
            // 1 compares false with false and takes index 0, grey. With it true the two colours
            // swap.
            out.append(rowOpenings[firstOfPair == m_table->oddRowsGrey ? 0 : 1]);
            const QStringList& cells = m_rows[row];
            const qsizetype filled = std::min<qsizetype>(columns, cells.size()); // the others are empty
            if (filled > 0)
                out.appendHtml(cells[0]);
            // Runs over all columns and not just the filled ones, so a short row still gets the
            // markup of its empty cells and the table stays aligned.
            for (qsizetype c = 1; c < columns; ++c) {
                out.append(before[c]);
                if (c < filled)
                    out.appendHtml(cells[c]);
            }
            out.append(rowClosing);
        }
        out.append(end);
    }
    return page;
}

QString KeywordReport::text(const clsPreference& preference) const
{
    const QString tabs(5, QLatin1Char('\t'));
    QString text = tabs + QStringLiteral("Keyword report") + crlf + crlf;
    text += QStringLiteral("Account Name: \t") + m_account + crlf;
    text += QStringLiteral("Engine Name: \t") + m_engine + crlf;
    text += crlf;
    // leftJustified pads but does not cut, so a heading longer than its width pushes the later
    // ones to the right. Heading and cell widths must agree in all columns but the last: the URL's
    // 27 against 30 shifts nothing, as no column follows it.
    for (const KeywordReportColumn& c : m_table->columns)
        text += str(c.textHeading).leftJustified(c.textHeadingWidth, QLatin1Char(' '));
    text += crlf;
    text += textRule + crlf;
    qsizetype lineWidth = crlf.size();
    for (const KeywordReportColumn& c : m_table->columns)
        lineWidth += c.textWidth;
    // The extra 1024 leaves room for the closing rule and the footer. Cells longer than their
    // fields may need more, and the string then grows by itself.
    text.reserve(text.size() + m_rows.size() * lineWidth + 1024);
    for (int row = 0; row < m_rows.size(); ++row) {
        for (int c = 0; c < m_table->count(); ++c)
            appendField(text, cell(row, c), m_table->columns[size_t(c)].textWidth);
        text += crlf;
    }
    text += textRule + crlf + crlf;
    text += textFooter(preference);
    return text;
}

void KeywordReport::fillWorkbook(clsVantricExcel& excel, const clsPreference& preference, const QDate& date,
                                 const std::function<void(int rowsWritten)>& progress) const
{
    // What the report template holds.
    excel.Enterxldata(sheetName, 1, 1, QStringLiteral("Keyword Report"));
    excel.Enterxlfont(sheetName, QStringLiteral("A1"), std::nullopt, 14.0, std::nullopt, true);
    excel.Enterxldata(sheetName, 4, 2, QStringLiteral("Account name:"));
    excel.Enterxldata(sheetName, 5, 2, QStringLiteral("Engine name:"));
    excel.Enterxldata(sheetName, 6, 2, QStringLiteral("Date:"));

    excel.Enterxlfont(sheetName, QStringLiteral("A3:") + str(m_table->lastColumn) + QStringLiteral("200"), std::nullopt,
                      std::nullopt, std::nullopt, m_table->bodyBold, m_table->bodyColour);
    excel.Enterxldata(sheetName, 4, 3, m_account);
    excel.Enterxldata(sheetName, 5, 3, m_engine);
    excel.Enterxldata(sheetName, 6, 3, QLocale().toString(date, QLocale::LongFormat));
    excel.Enterxlinteriorcolor(sheetName, rowRange(headerRow), barRed, barGreen, barBlue);
    // Has to follow the font set from A3 down to row 200, which includes the heading row: in the
    // other order a bodyBold of false would take the bold away again.
    if (m_table->boldHeadings)
        excel.Enterxlfont(sheetName, rowRange(headerRow), std::nullopt, std::nullopt, std::nullopt, true, std::nullopt,
                          0);
    for (int c = 0; c < m_table->count(); ++c)
        excel.Enterxldata(sheetName, headerRow, c + 1, str(m_table->columns[size_t(c)].sheetHeading));
    for (int row = 0; row < m_rows.size(); ++row) {
        for (int c = 0; c < m_table->count(); ++c) {
            const QStringView text = cell(row, c);
            // The sheet counts its columns from 1, the table from 0.
            excel.Enterxldata(sheetName, firstKeywordRow + row, c + 1,
                              m_table->columns[size_t(c)].amount ? sheetAmount(text) : text.toString());
        }
        // Called after the whole row is in, so the last call carries the number of rows; a report
        // without rows makes no call.
        if (progress)
            progress(row + 1);
    }
    const int n = int(m_rows.size());
    // Three keywords give a range such as "B11:B13". Without the test for n an empty report would
    // ask for "B11:B10", which reaches back above the keyword rows.
    for (int c = 0; c < m_table->count() && n > 0; ++c) {
        if (!m_table->columns[size_t(c)].amount)
            continue;
        const QString column = excel.getColumn(c + 1);
        excel.EnterxlNumberFormat(sheetName,
                                  column + QString::number(firstKeywordRow) + QLatin1Char(':') + column +
                                      QString::number(firstKeywordRow + n - 1),
                                  QStringLiteral("0.00"));
    }
    // Without keywords the bar takes row 11 itself, and the footer rows 14 to 16.
    excel.Enterxlinteriorcolor(sheetName, rowRange(firstKeywordRow + n), barRed, barGreen, barBlue);
    const QString footer[] = {QStringLiteral("This report is generated by: ") + preference.ReporterName(),
                              preference.CompanyName(), preference.WebSite()};
    for (int i = 0; i < 3; ++i) {
        const int row = firstKeywordRow + 3 + n + i;
        excel.Enterxlmerge(sheetName, rowRange(row));
        excel.Enterxldata(sheetName, row, 1, footer[i]);
    }
}
