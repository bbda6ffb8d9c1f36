#include "KeywordReport.h"

#include "DateText.h"
#include "ReportMarkup.h"
#include "clsPreference.h"
#include "clsVantricExcel.h"

#include <QLocale>

#include <utility>

using namespace ReportMarkup;

namespace {

// The header cells of the HTML table, by cell; no width: the rest of the table.
struct HtmlHeader
{
    const char* caption;
    int widthPercent;
};
constexpr HtmlHeader htmlHeaders[KeywordReport::CellCount] = {
    {"Keywords", 35}, {"Cur bid", 6}, {"Next Bid", 6}, {"1st Bid", 6},  {"2nd Bid", 6}, {"3rd Bid", 6},
    {"4th Bid", 6},   {"5th Bid", 6}, {"Pos", 6},      {"New Bids", 6}, {"URL", 0}};

// The header of the text report and the width of each cell's field.
constexpr int textWidths[KeywordReport::CellCount] = {45, 10, 10, 10, 10, 10, 10, 10, 10, 10, 30};
// The captions of the text report's header line, each with the blanks after it.
constexpr std::pair<const char*, int> textCaptions[] = {
    {"Keywords", 37}, {"Cur_Bid", 3}, {"Next_Bid", 2}, {"1st_Bid", 3}, {"2nd_Bid", 3}, {"3rd_Bid", 3},
    {"4th_Bid", 3},   {"5th_Bid", 3}, {"CurPos", 4},   {"New Bid", 4}, {"URL", 24}};
const QString textRule = QString(190, QLatin1Char('='));

// The captions of the workbook's header row.
constexpr const char* sheetHeaders[KeywordReport::CellCount] = {"Keywords", "Cur_Bid", "Next_Bid", "1st_Bid",
                                                                "2nd_Bid",  "3rd_Bid", "4th Bid",  "5th Bid",
                                                                "Position", "New Bid", "URL"};

// Where the workbook's parts stand.
constexpr int headerRow = 9;
constexpr int firstKeywordRow = 11;
// The colour of the header row and of the bar under the keywords.
constexpr int barRed = 97;
constexpr int barGreen = 196;
constexpr int barBlue = 243;

QString htmlHeaderCells()
{
    QString cells;
    for (const HtmlHeader& h : htmlHeaders)
        cells += headerCell(QLatin1String(h.caption),
                            h.widthPercent ? std::optional<int>(h.widthPercent) : std::optional<int>());
    return cells;
}

// The text in a field of the width: blanks up to it, nothing when it fills it, one TAB when longer.
QString field(const QString& sText, int nWidth)
{
    if (sText.size() > nWidth)
        return sText + QLatin1Char('\t');
    return sText.leftJustified(nWidth, QLatin1Char(' '));
}

// Row n of the sheet from column A to K.
QString rowRange(int nRow)
{
    const QString row = QString::number(nRow);
    return QStringLiteral("A") + row + QStringLiteral(":K") + row;
}

} // namespace

KeywordReport::KeywordReport(const QString& sAccount, const QString& sEngine, const QList<QStringList>& rows)
    : m_account(sAccount), m_engine(sEngine), m_rows(rows)
{}

QString KeywordReport::cell(int row, Cell c) const
{
    return m_rows.at(row).value(c);
}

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
            QStringLiteral("<tr bgcolor=#0080C0>") + htmlHeaderCells() + QStringLiteral("</tr>");
    for (int row = 0; row < m_rows.size(); ++row) {
        // Grid rows 1, 3, 5 ... white, 2, 4 ... grey.
        page += row % 2 == 0 ? QStringLiteral("<tr bgcolor=#FFFFFF valign=top>")
                             : QStringLiteral("<tr bgcolor=#E8E8E8 valign=top>");
        page += QStringLiteral("<td><font face=arial size=2>") + ReportMarkup::html(cell(row, Keyword)) +
                QStringLiteral("</font></td>");
        for (int c = CurBid; c < CellCount; ++c)
            page += QStringLiteral("<td><font face=arial size=2>") + ReportMarkup::html(cell(row, Cell(c))) +
                    QStringLiteral("</font></td>") + crlf;
        page += QStringLiteral("<td><font face=arial size=2>") + QStringLiteral("</tr>");
    }
    page += QStringLiteral("<br>") + QStringLiteral("<tr bgcolor=#0080C0>") + crlf + htmlHeaderCells() +
            QStringLiteral("</tr></table><br><hr>");
    page += htmlFooter(preference);
    page += QStringLiteral("</td></tr></table>") + QStringLiteral("</body></html>");
    return page;
}

QString KeywordReport::text(const clsPreference& preference) const
{
    const QString tabs(5, QLatin1Char('\t'));
    QString text = tabs + QStringLiteral("Keyword report") + crlf + crlf;
    text += QStringLiteral("Account Name: \t") + m_account + crlf;
    text += QStringLiteral("Engine Name: \t") + m_engine + crlf;
    text += crlf;
    for (const auto& [caption, blanks] : textCaptions)
        text += QLatin1String(caption) + QString(blanks, QLatin1Char(' '));
    text += crlf;
    text += textRule + crlf;
    for (int row = 0; row < m_rows.size(); ++row) {
        for (int c = Keyword; c < CellCount; ++c)
            text += field(cell(row, Cell(c)), textWidths[c]);
        text += crlf;
    }
    text += textRule + crlf + crlf;
    text += textFooter(preference);
    return text;
}

void KeywordReport::fillWorkbook(clsVantricExcel& excel, const clsPreference& preference, const QDate& date) const
{
    // What the report template holds.
    excel.Enterxldata(sheetName, 1, 1, QStringLiteral("Keyword Report"));
    excel.Enterxlfont(sheetName, QStringLiteral("A1"), std::nullopt, 14.0, std::nullopt, true);
    excel.Enterxldata(sheetName, 4, 2, QStringLiteral("Account name:"));
    excel.Enterxldata(sheetName, 5, 2, QStringLiteral("Engine name:"));
    excel.Enterxldata(sheetName, 6, 2, QStringLiteral("Date:"));

    excel.Enterxlfont(sheetName, QStringLiteral("A3:K200"), std::nullopt, std::nullopt, std::nullopt, false);
    excel.Enterxldata(sheetName, 4, 3, m_account);
    excel.Enterxldata(sheetName, 5, 3, m_engine);
    excel.Enterxldata(sheetName, 6, 3, QLocale().toString(date, QLocale::LongFormat));
    excel.Enterxlinteriorcolor(sheetName, rowRange(headerRow), barRed, barGreen, barBlue);
    excel.Enterxlfont(sheetName, rowRange(headerRow), std::nullopt, std::nullopt, std::nullopt, true, std::nullopt, 0);
    for (int c = Keyword; c < CellCount; ++c)
        excel.Enterxldata(sheetName, headerRow, c + 1, QLatin1String(sheetHeaders[c]));
    for (int row = 0; row < m_rows.size(); ++row) {
        for (int c = Keyword; c < CellCount; ++c)
            excel.Enterxldata(sheetName, firstKeywordRow + row, c + 1, cell(row, Cell(c)));
    }
    const int n = int(m_rows.size());
    excel.Enterxlinteriorcolor(sheetName, rowRange(firstKeywordRow + n), barRed, barGreen, barBlue);
    const QString footer[] = {QStringLiteral("This report is generated by: ") + preference.ReporterName(),
                              preference.CompanyName(), preference.WebSite()};
    for (int i = 0; i < 3; ++i) {
        const int row = firstKeywordRow + 3 + n + i;
        excel.Enterxlmerge(sheetName, rowRange(row));
        excel.Enterxldata(sheetName, row, 1, footer[i]);
    }
}
