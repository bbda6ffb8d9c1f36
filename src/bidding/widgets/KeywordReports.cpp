/*
 * The grid's contents leave the program here as an HTML page, a text file, a workbook or a plain
 * list of keywords. The three reports first copy the cells' texts into a KeywordReport with
 * readGrid() and get their file's path from preparedPath(). HTML and text are then saved and
 * opened by writeAndOpen(); the workbook begins as a copy of the template, which clsVantricExcel
 * fills, saves and opens. A report that was saved but could not be opened counts as written, and
 * the user is told its path.
 */
#include "KeywordReports.h"

#include "AtomicFile.h"
#include "Clock.h"
#include "FlexGrid.h"
#include "Folders.h"
#include "KeywordGrid.h"
#include "KeywordReport.h"
#include "KeywordResultsFile.h"
#include "PrivateFiles.h"
#include "ReportMarkup.h"
#include "ShellWindow.h"
#include "WaitCursor.h"
#include "WorkbookWriter.h"
#include "clsAccount.h"
#include "clsFileController.h"
#include "clsPreference.h"
#include "clsVantricExcel.h"
#include "modCommon.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

const QString pleaseWait = QStringLiteral("Please wait while generating report ....");
const QString templateName = QStringLiteral("report.xlt");

// Settings are read anew for each report instead of being kept, so a report uses those in force
// when it is made.
clsPreference freshPreference(const RunContext& context)
{
    clsPreference preference;
    preference.GetSettings(context);
    return preference;
}

} // namespace

// Without an account the engine and account names are empty. Both are read here once, and the
// later methods do not go back to the account.
KeywordReports::KeywordReports(KeywordGrid& grid, const clsAccount* account, const RunContext& context,
                               const QString& sCaption, const KeywordReportTable& table, ShellWindow* shell)
    : m_grid(grid), m_table(table), m_shell(shell), m_sEngine(account ? account->Engine() : QString()),
      m_sAccount(account ? account->name() : QString()), m_context(context), m_sCaption(sCaption)
{}

QString KeywordReports::reportPath(const QString& sEngine, const QString& sAccount, const QString& sEnding)
{
    return KeywordResultsFile::keywordFilePath(QStringLiteral("reports"), sEngine, sAccount, sEnding);
}

KeywordReport KeywordReports::readGrid() const
{
    const FlexGrid& grid = m_grid.grid();
    QList<QStringList> rows;
    // The header row is left out: a grid of 4 rows gives 3. The callers return early for a grid
    // without rows, so the count is not negative here.
    rows.reserve(grid.Rows() - 1);
    for (int row = 1; row < grid.Rows(); ++row) {
        QStringList cells;
        cells.reserve(m_table.count());
        // Cells follow the order of the report's table and are found through the column map, so
        // columns the user moved do not change the report's layout.
        for (const KeywordReportColumn& column : m_table.columns)
            cells << grid.TextMatrix(row, m_grid.col(column.gridColumn));
        rows << cells;
    }
    return KeywordReport(m_table, m_sAccount, m_sEngine, rows);
}

QString KeywordReports::notOpenedText(const QString& sPath)
{
    return QStringLiteral("The report was saved as ") + QDir::toNativeSeparators(sPath) +
           QStringLiteral(" but no program could open it");
}

void KeywordReports::setStatus(const QString& sText) const
{
    m_context.setStatus(StatusSink::Description, sText);
}

// An empty result means failure, with the reason in sProblem, which is otherwise left alone. A
// missing folder is created here, so the callers can write to the path at once.
QString KeywordReports::preparedPath(const QString& sEnding, QString* sProblem) const
{
    const QString path = reportPath(m_sEngine, m_sAccount, sEnding);
    if (path.isEmpty()) {
        *sProblem = QStringLiteral("The engine \"") + m_sEngine + QStringLiteral("\" and the account \"") + m_sAccount +
                    QStringLiteral("\" cannot name a report file");
        return QString();
    }
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir() && !PrivateFiles::makePath(folder)) {
        *sProblem =
            QStringLiteral("The folder ") + QDir::toNativeSeparators(folder) + QStringLiteral(" cannot be created");
        return QString();
    }
    return path;
}

// The result tells whether the file was saved, not whether it opened. sNotOpened is filled only
// for a saved file that no program opened, and an empty text there means there is nothing to tell.
bool KeywordReports::writeAndOpen(const QString& sEnding, const QString& sText, const QString& sLabel,
                                  QString* sNotOpened)
{
    QString problem;
    const QString path = preparedPath(sEnding, &problem);
    if (path.isEmpty()) {
        modCommon::WriteErrorLog(sLabel + problem);
        return false;
    }
    if (!clsFileController(m_context.messages).SaveTextFile(path, sText))
        return false;
    if (modCommon::ExecuteFile(path, modCommon::swShowMaximized) == 0) {
        // The report is there all the same: the user is told where, to open it another way.
        const QString text = notOpenedText(path);
        modCommon::WriteErrorLog(sLabel + text);
        *sNotOpened = text;
    }
    return true;
}

void KeywordReports::htmlOrText(bool html)
{
    if (m_grid.grid().Rows() < 1)
        return;
    setStatus(pleaseWait);
    bool written = false;
    QString notOpened;
    {
        // The wait cursor lasts for this block only, so it has ended before the user is asked to
        // confirm the message below.
        WaitCursor wait;
        const KeywordReport report = readGrid();
        const clsPreference preference = freshPreference(m_context);
        written = html ? writeAndOpen(QStringLiteral(".html"), report.html(preference, Clock::instance().now().date()),
                                      QString::fromUtf16(m_table.htmlLabel), &notOpened)
                       : writeAndOpen(QStringLiteral(".txt"), report.text(preference),
                                      QString::fromUtf16(m_table.textLabel), &notOpened);
    }
    // After a failure the table decides whether the last status text stays; after a success it is
    // cleared.
    if (written || !m_table.keepStatusOnFailure)
        setStatus(QString());
    if (!notOpened.isEmpty())
        m_context.ask(notOpened, vbInformation, m_sCaption);
}

void KeywordReports::HTMLReport()
{
    htmlOrText(true);
}

void KeywordReports::TextReport()
{
    htmlOrText(false);
}

// On success the error is left untouched. ExcelReport() ignores the result and tests the error's
// number, so a failure has to set one.
bool KeywordReports::copyTemplate(const QString& sTarget, ExcelError* error) const
{
    QString reason;
    if (AtomicFile::copy(Folders::programPath(templateName), sTarget, &reason))
        return true;
    *error = WorkbookWriter::fileError(sTarget);
    error->description += QStringLiteral(" (") + reason + QLatin1Char(')');
    return false;
}

void KeywordReports::excelFailed(const ExcelError& error)
{
    const QString text = QStringLiteral("ExcelReport_Error: ") + error.description;
    // Error 70 adds the table's already-opened text after an empty line, in the message only; the
    // log gets the error alone.
    m_context.ask(error.number == 70
                      ? text + ReportMarkup::crlf + ReportMarkup::crlf + QString::fromUtf16(m_table.alreadyOpened)
                      : text,
                  vbCritical, m_sCaption);
    modCommon::WriteErrorLog(text);
}

void KeywordReports::ExcelReport()
{
    if (m_grid.grid().Rows() < 1)
        return;
    setStatus(QString::fromUtf16(m_table.workbookStatus));
    // The rows as they stand now, copied: the workbook is written from the copy.
    const KeywordReport report = readGrid();
    auto excel = std::make_unique<clsVantricExcel>(m_context);
    // Each exit from here on goes through this function. It releases the workbook object first,
    // then clears the status and hides the progress bar if the table uses one.
    const auto end = [&] {
        excel.reset();
        setStatus(QString());
        if (m_shell && m_table.workbookProgress)
            m_shell->hideProgress();
    };
    // A missing template gets its own message and ends the report before any folder is made or
    // file copied.
    if (!QFileInfo(Folders::programPath(templateName)).isFile()) {
        m_context.ask(QString::fromUtf16(m_table.templateMissing), vbInformation, QStringLiteral("Excel Report"));
        return end();
    }
    QString problem;
    const QString copy = preparedPath(QStringLiteral(".xlt"), &problem);
    ExcelError error;
    if (copy.isEmpty())
        error = {75, problem};
    else
        copyTemplate(copy, &error);
    // Both failures above, no usable path and a failed copy, meet here and are reported the same
    // way.
    if (error.number != 0) {
        excelFailed(error);
        return end();
    }

    WaitCursor wait;
    if (!excel->ConnectExcel(copy))
        return end();
    // The function stays empty without a main window or when the table wants no progress; the test
    // after the fill relies on that.
    std::function<void(int)> progress;
    if (m_shell && m_table.workbookProgress) {
        // the bar counts the grid's rows, its caption row included
        const int maximum = report.rowCount() + 1;
        // For 20 keywords the range is 0 to 21. The same range is set again after the fill to put
        // the bar back at 0.
        m_shell->setProgress(0, maximum);
        progress = [this, maximum](int rows) { m_shell->setProgress(rows, maximum); };
    }
    report.fillWorkbook(*excel, freshPreference(m_context), Clock::instance().now().date(), progress);
    if (progress)
        m_shell->setProgress(0, report.rowCount() + 1);
    // A last column of H gives the range A:H for fitting the widths, which is done before saving
    // so that the file holds them.
    const QString columns = QStringLiteral("A:") + QString::fromUtf16(m_table.lastColumn);
    excel->Enterxlautofit(KeywordReport::sheetName, columns);
    if (!excel->SaveXL()) {
        excelFailed(excel->lastError());
        return end();
    }
    if (!excel->ExcelPreview()) { // opens the file just saved
        // Only a failure to open a saved file is told as information with its path; any other
        // failure here goes the way of an error.
        if (excel->lastError().savedButNotOpened()) {
            // The report is there all the same, as with the other reports: the user is told where.
            const QString text = notOpenedText(excel->savedFileName());
            modCommon::WriteErrorLog(QStringLiteral("ExcelReport_Error: ") + text);
            m_context.ask(text, vbInformation, m_sCaption);
        } else {
            excelFailed(excel->lastError());
        }
    }
    end();
}

void KeywordReports::Exportkeywords(const clsKeywords* keywords)
{
    const FlexGrid& grid = m_grid.grid();
    // A grid with fewer than two rows holds no keyword below the header, so there is nothing to
    // export.
    if (grid.SelectedRows() == 0 || grid.Rows() < 2)
        return;
    QStringList texts;
    for (int i = 0; i < grid.SelectedRows(); ++i) {
        const QString key = m_grid.keywordText(grid.SelectedRow(i));
        // A row's key need not be the keyword's text, so the collection translates it. Without a
        // collection the key itself is exported. The lines follow the order of the selection.
        texts << (keywords ? keywords->textOf(key) : key);
    }
    clsFileController(m_context.messages).exportLines(texts);
}
