#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>

class clsPreference;
class clsVantricExcel;

// One column of a keyword report: the grid column it shows (a logical column of the window's column
// set) and how each form of the report heads it.
struct KeywordReportColumn
{
    int gridColumn;
    const char16_t* htmlTop;     // the caption in the HTML table's top heading row
    const char16_t* htmlClosing; // and in its closing heading row
    int htmlWidthPercent;        // 0: the heading cell takes what is left of the table
    const char16_t* textHeading;
    int textHeadingWidth; // the text heading padded with blanks to this width
    int textWidth;        // the field of the column's cells in the text
    const char16_t* sheetHeading;
    // An amount of money: the sheet holds it as a number of whole cents shown with two decimals.
    bool amount = false;
};

// The report of one kind of account window: its columns in report order, what differs between the
// windows in the rows and the sheet, and the window's texts around the report.
struct KeywordReportTable
{
    std::span<const KeywordReportColumn> columns;

    // HTML: whether the first, third ... keyword row is grey (else white, the second grey), and what
    // closes every keyword row.
    bool oddRowsGrey;
    const char16_t* rowClosing;

    // The sheet: its last report column ("K"), and the font set on A3 to the last column of row 200
    // (bold, colour; unset: left as it is) and on the heading row (bold, no underline) or not.
    const char16_t* lastColumn;
    std::optional<bool> bodyBold;
    std::optional<qint32> bodyColour;
    bool boldHeadings;

    // The window's texts: the beginnings of the log lines of the HTML and text reports, the message of a missing
    // template, the line added to the error 70 message, the status text while the workbook is written, whether the
    // status text of the HTML and text reports stays after a failure, and whether the progress bar counts the
    // workbook's rows.
    const char16_t* htmlLabel;
    const char16_t* textLabel;
    const char16_t* templateMissing;
    const char16_t* alreadyOpened;
    const char16_t* workbookStatus;
    bool keepStatusOnFailure;
    bool workbookProgress;

    int count() const { return int(columns.size()); }

    // The pay-per-click window's report: eleven columns, Keyword to NewBid and the URL.
    static const KeywordReportTable& payPerClick();
};

// The keyword report of an account: the rows of its keyword grid as an HTML page, as a fixed-width
// text, or written into the sheet "Report" of a workbook. A row holds the cells of the table's
// columns, in its order, each as the grid shows it (a row with fewer cells has the others empty).
// The branding (who made the report, the company, its web site and e-mail address, the logo) comes
// from the preferences given. Every text put into the HTML page is HTML-escaped; the text report and
// the workbook take the texts as they are.
class KeywordReport
{
public:
    // The pay-per-click report's cells, in its order.
    enum Cell { Keyword, CurBid, NextBid, Bid1, Bid2, Bid3, Bid4, Bid5, CurPos, NewBid, URL, CellCount };

    KeywordReport(const QString& sAccount, const QString& sEngine, const QList<QStringList>& rows);
    KeywordReport(const KeywordReportTable& table, const QString& sAccount, const QString& sEngine,
                  const QList<QStringList>& rows);

    // The page, dated with the date in the user's short format.
    QString html(const clsPreference& preference, const QDate& date) const;
    // The text: a line per row, each cell in a field of its column's width; a longer cell is
    // followed by one TAB instead of blanks.
    QString text(const clsPreference& preference) const;

    // Writes the report into the sheet "Report" of the workbook the wrapper holds: first what the
    // report template holds (a title and the labels of the account cells), then the account, the
    // date in the user's long format, the coloured header row 9 and the keyword rows from row 11
    // on (the amounts as numbers of whole cents shown with two decimals), a coloured bar under them
    // and the three merged footer rows three rows below it. Each
    // written row lets the progress callback (when given) know how many keyword rows are in.
    // Saving, fitting and showing the workbook is the caller's part.
    void fillWorkbook(clsVantricExcel& excel, const clsPreference& preference, const QDate& date,
                      const std::function<void(int rowsWritten)>& progress = {}) const;

    const KeywordReportTable& table() const { return *m_table; }
    int rowCount() const { return int(m_rows.size()); }

    static inline const QString sheetName = QStringLiteral("Report");

private:
    QStringView cell(int row, int column) const;
    QString htmlHeadings(bool closing) const;
    QString rowRange(int nRow) const;

    const KeywordReportTable* m_table;
    QString m_account;
    QString m_engine;
    QList<QStringList> m_rows;
};
