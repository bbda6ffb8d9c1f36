#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class clsPreference;
class clsVantricExcel;

// The keyword report of an account: the rows of its keyword grid as an HTML page, as a fixed-width
// text, or written into the sheet "Report" of a workbook. A row holds the eleven cells the report
// shows, in the order of Cell, each as the grid shows it (a row with fewer cells has the others
// empty). The branding (who made the report, the company, its web site and e-mail address, the
// logo) comes from the preferences given. Every text put into the HTML page is HTML-escaped; the
// text report and the workbook take the texts as they are.
class KeywordReport
{
public:
    enum Cell { Keyword, CurBid, NextBid, Bid1, Bid2, Bid3, Bid4, Bid5, CurPos, NewBid, URL, CellCount };

    KeywordReport(const QString& sAccount, const QString& sEngine, const QList<QStringList>& rows);

    // The page, dated with the date in the user's short format.
    QString html(const clsPreference& preference, const QDate& date) const;
    // The text: a line per row, each cell in a field of its width (Keyword 45, URL 30, the others
    // 10); a longer cell is followed by one TAB instead of blanks.
    QString text(const clsPreference& preference) const;

    // Writes the report into the sheet "Report" of the workbook the wrapper holds: first what the
    // report template holds (a title and the labels of the account cells), then the account, the
    // date in the user's long format, the coloured header row 9 and the keyword rows from row 11
    // on, a coloured bar under them and the three merged footer rows three rows below it. Saving,
    // fitting and showing the workbook is the caller's part.
    void fillWorkbook(clsVantricExcel& excel, const clsPreference& preference, const QDate& date) const;

    static inline const QString sheetName = QStringLiteral("Report");

private:
    QString cell(int row, Cell c) const;

    QString m_account;
    QString m_engine;
    QList<QStringList> m_rows;
};
