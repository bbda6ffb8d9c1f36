/*
 * Keeps a year of investment figures as cell texts and converts them to and from the twelve month
 * texts of an account. PopulateGrid splits each month text into a row, and FormToAccount joins the
 * rows again. In between, an edit is expected to pass acceptsEntry, be written with setTextMatrix
 * and be followed by recompute, since setting a cell does not update the computed ones. Numbers
 * are parsed only for checking and calculating; the cells themselves stay text.
 */
#include "RoiTable.h"

#include "NumberText.h"
#include "clsAccount.h"
#include "modCommon.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

namespace {

using MonthGetter = QString (clsAccount::*)() const;
using MonthSetter = void (clsAccount::*)(const QString&);

// The month properties of the account, January first.
const std::array<std::pair<MonthGetter, MonthSetter>, 12> monthMembers = {{
    {&clsAccount::January, &clsAccount::setJanuary},
    {&clsAccount::February, &clsAccount::setFebruary},
    {&clsAccount::March, &clsAccount::setMarch},
    {&clsAccount::April, &clsAccount::setApril},
    {&clsAccount::May, &clsAccount::setMay},
    {&clsAccount::June, &clsAccount::setJune},
    {&clsAccount::July, &clsAccount::setJuly},
    {&clsAccount::Augest, &clsAccount::setAugest},
    {&clsAccount::September, &clsAccount::setSeptember},
    {&clsAccount::October, &clsAccount::setOctober},
    {&clsAccount::November, &clsAccount::setNovember},
    {&clsAccount::December, &clsAccount::setDecember},
}};

// FormatGrid picks these by column number, so their order must follow RoiTable::Column.
const char* const headers[RoiTable::Cols] = {"Month", "Invest$", "Clicks", "CPC$", "Return$", "ROI"};
const char* const monthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                    "July",    "August",   "September", "October", "November", "December"};

// Row 0 holds the headers, so this guard keeps month texts and calculations from touching it.
bool isMonth(int row)
{
    return row >= 1 && row <= 12;
}

// A figure of a cell: its amount read once, as the program holds money text (the point form, the
// user's form with its thousands separators, another currency sign or "EUR"); 0 for none.
double figure(const QString& sText)
{
    return modCommon::fileAmount(sText).value_or(0.0);
}

} // namespace

RoiTable::RoiTable()
{
    FormatGrid();
}

QString RoiTable::TextMatrix(int row, int col) const
{
    if (row < 0 || row >= Rows || col < 0 || col >= Cols)
        return QString();
    return m_cells[row][col];
}

void RoiTable::setTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || row >= Rows || col < 0 || col >= Cols)
        return;
    m_cells[row][col] = text;
}

void RoiTable::FormatGrid()
{
    for (int col = 0; col < Cols; ++col)
        m_cells[0][col] = QLatin1String(headers[col]);
    for (int month = 1; month <= 12; ++month)
        m_cells[month][colMonth] = QLatin1String(monthNames[month - 1]);
}

// The clearing must come first: setMonthText leaves a row alone when its text is malformed, and
// figures of the previous account would otherwise remain there.
void RoiTable::PopulateGrid(const clsAccount& oAccount)
{
    for (auto& row : m_cells)
        row.fill(QString());
    FormatGrid();
    for (int month = 1; month <= 12; ++month)
        setMonthText(month, (oAccount.*monthMembers[month - 1].first)());
}

void RoiTable::FormToAccount(clsAccount& oAccount) const
{
    for (int month = 1; month <= 12; ++month)
        (oAccount.*monthMembers[month - 1].second)(monthText(month));
}

// The month name is left out because the row number already implies it. A cell must not contain
// ";" itself, or the text would split into too many parts when read back.
QString RoiTable::monthText(int month) const
{
    if (!isMonth(month))
        return QString();
    QStringList cells;
    for (int col = colInvest; col < Cols; ++col)
        cells << m_cells[month][col];
    return cells.join(QLatin1Char(';'));
}

void RoiTable::setMonthText(int month, const QString& sText)
{
    if (!isMonth(month))
        return;
    // "100;8;12.50;150;50.00%" gives five parts, and parts[0], the 100, goes to column 1. An empty
    // text gives a single part and is ignored.
    const QStringList parts = sText.split(QLatin1Char(';'));
    if (parts.size() != Cols - 1)
        return;
    for (int col = colInvest; col < Cols; ++col)
        m_cells[month][col] = parts[col - colInvest];
}

bool RoiTable::canEdit(int col)
{
    return col == colInvest || col == colClicks || col == colReturn;
}

bool RoiTable::isComputed(int col)
{
    return col == colCPC || col == colROI;
}

bool RoiTable::acceptsEntry(int col, const QString& sText, QString* sCommitted)
{
    // Pairs the written text with the result true, so *sCommitted changes only when an entry is
    // accepted.
    auto commit = [sCommitted](const QString& text) {
        if (sCommitted)
            *sCommitted = text;
        return true;
    };
    if (sText.isEmpty())
        return commit(sText);
    if (col == colInvest || col == colReturn)
        return modCommon::IsCurrency(sText) && commit(sText);
    if (col != colClicks)
        return false;
    const std::optional<double> value = NumberText::localeNumber(sText);
    if (!value)
        return false;
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. The range is tested on the
    // rounded value and before the integer conversion, which is undefined for a double that does
    // not fit.
    const double whole = std::nearbyint(*value);
    if (whole < double(std::numeric_limits<qint32>::min()) || whole > double(std::numeric_limits<qint32>::max()))
        return false;
    return commit(QString::number(qint64(whole)));
}

QString RoiTable::invalidEntryMessage()
{
    return QStringLiteral("Invalid value, please enter a Numeric value.");
}

// With 100 invested, 8 clicks and 150 returned, the cost per click is 100 / 8 = 12.5 and the
// return is (150 - 100) / 100 * 100 = 50 percent. Text that figure cannot read counts as 0, so as
// a divisor it empties the cell instead of being divided by.
void RoiTable::recompute(int row)
{
    if (!isMonth(row))
        return;
    auto& cells = m_cells[row];
    if (!cells[colInvest].isEmpty() && !cells[colClicks].isEmpty()) {
        const double clicks = figure(cells[colClicks]);
        cells[colCPC] =
            clicks == 0 ? QString() : NumberText::formatPattern(figure(cells[colInvest]) / clicks, u"####.00");
    }
    if (!cells[colReturn].isEmpty() && !cells[colInvest].isEmpty()) {
        const double invest = figure(cells[colInvest]);
        const QString percent =
            invest == 0 ? QString()
                        : NumberText::formatPattern((figure(cells[colReturn]) - invest) / invest * 100, u"#####.00");
        cells[colROI] = percent.isEmpty() ? QString() : percent + QLatin1Char('%');
    }
}
