#pragma once

#include "KeywordReport.h"
#include "RunContext.h"

#include <QString>

class KeywordGrid;
class ShellWindow;
class clsAccount;
class clsKeywords;
struct ExcelError;

// The keyword reports and the keyword export of an account window, made from its keyword grid
// (grdBidsManage) as it stands: every data row in grid order, the columns of the window's report
// table found wherever the user moved them.
//
// The reports are written to reports/<engine>/<account> in the program folder with the ending
// .html, .txt or (the workbook) .xlsx; the folders are made when missing and an earlier report of
// the same kind is replaced. The file name is the account name without the characters file names
// cannot hold; an engine or account name that cannot name a file (an unsafe engine name, nothing
// left after cleaning, a device name) gives no report and a line in the error log. The HTML and
// text reports are opened in the desktop's program for them (when the desktop has none, the user is
// told where the report was saved, and the log says so); the workbook is opened through the
// spreadsheet wrapper.
//
// The workbook report needs the report template report.xlt in the program folder, as an installed
// program has it: without it the user is told to reinstall and nothing is made. The template is
// copied to reports/<engine>/<account>.xlt before the workbook is written; the workbook itself is
// laid out by KeywordReport.
//
// Message boxes go through the context's message sink (titled with the caption given where the
// report names no title); the status texts to its status sink. With a main window given, the
// progress bar counts the workbook's rows while they are written and is hidden after them.
class KeywordReports
{
public:
    // The account's engine and name are read here; without an account they are empty, and there is
    // no report file.
    KeywordReports(KeywordGrid& grid, const clsAccount* account, const RunContext& context, const QString& sCaption,
                   const KeywordReportTable& table = KeywordReportTable::payPerClick(), ShellWindow* shell = nullptr);

    void HTMLReport();
    void TextReport();
    void ExcelReport();
    // The texts of the keywords of the selected rows (each row's keyword in keywords, found by its
    // key, KeywordGrid::keywordText: the keywords as stored), in the grid's order of selected rows,
    // to a text file the user names; nothing when no row is selected or the grid holds no data row.
    void Exportkeywords(const clsKeywords* keywords);

    // The report file of an account with its ending (".html", ".txt", ".xlt"); "" when the names
    // cannot name a file.
    static QString reportPath(const QString& sEngine, const QString& sAccount, const QString& sEnding);

private:
    KeywordReport readGrid() const;
    // Writes the text as the report file with the ending and opens it; sLabel begins the log line
    // of a failure. False when it was not written; written but not opened, *sNotOpened says where it is.
    bool writeAndOpen(const QString& sEnding, const QString& sText, const QString& sLabel, QString* sNotOpened);
    void htmlOrText(bool html);
    // The report's folder made; the report's path, or "" with *sProblem saying why not.
    QString preparedPath(const QString& sEnding, QString* sProblem) const;
    bool copyTemplate(const QString& sTarget, ExcelError* error) const;
    void excelFailed(const ExcelError& error);
    void setStatus(const QString& sText) const;
    // What the user is told of a report saved that no program could open.
    static QString notOpenedText(const QString& sPath);

    KeywordGrid& m_grid;
    const KeywordReportTable& m_table;
    ShellWindow* m_shell;
    QString m_sEngine;
    QString m_sAccount;
    RunContext m_context;
    QString m_sCaption;
};
