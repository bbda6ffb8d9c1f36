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

// The grid columns of the report's cells, in the report's order.
constexpr int reportColumns[KeywordReport::CellCount] = {
    KeywordColumns::Keyword,   KeywordColumns::CurBid,   KeywordColumns::NextBid,       KeywordColumns::FirstBid,
    KeywordColumns::SecondBid, KeywordColumns::ThirdBid, KeywordColumns::FourthBid,     KeywordColumns::FifthBid,
    KeywordColumns::CurPos,    KeywordColumns::NewBid,   KeywordColumns::DestinationURL};

clsPreference freshPreference()
{
    clsPreference preference;
    preference.GetSettings();
    return preference;
}

} // namespace

KeywordReports::KeywordReports(KeywordGrid& grid, const clsAccount* account, const RunContext& context,
                               const QString& sCaption)
    : m_grid(grid), m_sEngine(account ? account->Engine() : QString()),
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
    rows.reserve(grid.Rows() - 1);
    for (int row = 1; row < grid.Rows(); ++row) {
        QStringList cells;
        for (const int column : reportColumns)
            cells << grid.TextMatrix(row, m_grid.col(column));
        rows << cells;
    }
    return KeywordReport(m_sAccount, m_sEngine, rows);
}

void KeywordReports::setStatus(const QString& sText) const
{
    m_context.setStatus(StatusSink::Description, sText);
}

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

void KeywordReports::writeAndOpen(const QString& sEnding, const QString& sText, const QString& sLabel)
{
    QString problem;
    const QString path = preparedPath(sEnding, &problem);
    if (path.isEmpty())
        modCommon::WriteErrorLog(sLabel + problem);
    else if (clsFileController(m_context.messages).SaveTextFile(path, sText))
        modCommon::ExecuteFile(path, modCommon::swShowMaximized);
}

void KeywordReports::HTMLReport()
{
    if (m_grid.grid().Rows() < 1)
        return;
    setStatus(pleaseWait);
    {
        WaitCursor wait;
        writeAndOpen(QStringLiteral(".html"), readGrid().html(freshPreference(), Clock::instance().now().date()),
                     QStringLiteral("frmAutoBid_HTMLReport error:  "));
    }
    setStatus(QString());
}

void KeywordReports::TextReport()
{
    if (m_grid.grid().Rows() < 1)
        return;
    setStatus(pleaseWait);
    {
        WaitCursor wait;
        writeAndOpen(QStringLiteral(".txt"), readGrid().text(freshPreference()),
                     QStringLiteral("frmAuto_TextReport error:  "));
    }
    setStatus(QString());
}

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
    m_context.ask(error.number == 70
                      ? text + ReportMarkup::crlf + ReportMarkup::crlf +
                            QStringLiteral("Report file is already opened in MS Excel. Please close your previoues "
                                           "excel report file in MS Excel and try again.")
                      : text,
                  vbCritical, m_sCaption);
    modCommon::WriteErrorLog(text);
}

void KeywordReports::ExcelReport()
{
    if (m_grid.grid().Rows() < 1)
        return;
    setStatus(pleaseWait);
    // The rows as they stand now: the wrapper lets window events run while it writes.
    const KeywordReport report = readGrid();
    auto excel = std::make_unique<clsVantricExcel>();
    const auto end = [&] {
        excel.reset();
        setStatus(QString());
    };
    if (!QFileInfo(Folders::programPath(templateName)).isFile()) {
        m_context.ask(QStringLiteral("Report template file is missing. Please reinstall the full version and try "
                                     "again."),
                      vbInformation, QStringLiteral("Excel Report"));
        return end();
    }
    QString problem;
    const QString copy = preparedPath(QStringLiteral(".xlt"), &problem);
    ExcelError error;
    if (copy.isEmpty())
        error = {75, problem};
    else
        copyTemplate(copy, &error);
    if (error.number != 0) {
        excelFailed(error);
        return end();
    }

    WaitCursor wait;
    if (!excel->ConnectExcel(copy))
        return end();
    report.fillWorkbook(*excel, freshPreference(), Clock::instance().now().date());
    excel->Enterxlautofit(KeywordReport::sheetName, QStringLiteral("A:K"));
    if (!excel->SaveXL()) {
        excelFailed(excel->lastError());
        return end();
    }
    if (!excel->ExcelPreview()) // opens the file just saved
        excelFailed(excel->lastError());
    end();
}

void KeywordReports::Exportkeywords()
{
    const FlexGrid& grid = m_grid.grid();
    if (grid.SelectedRows() == 0 || grid.Rows() < 2)
        return;
    QStringList keywords;
    for (int i = 0; i < grid.SelectedRows(); ++i)
        keywords << grid.TextMatrix(grid.SelectedRow(i), m_grid.col(KeywordColumns::Keyword));
    clsFileController(m_context.messages).exportLines(keywords);
}
