#pragma once

#include <QString>

#include <array>

class clsAccount;

// The return-on-investment record of an account as the account dialog's grid grdROI shows it,
// without the grid: 13 rows by 6 columns of cell texts. Row 0 holds the headers ("Month",
// "Invest$", "Clicks", "CPC$", "Return$", "ROI"), rows 1 to 12 the months January to December
// with the money invested, the clicks bought, the cost per click, the money returned and the
// return on investment; the user types the invested, clicks and returned cells, the other two are
// worked out after every committed edit.
//
// A month travels as one text: its five cells in column order joined by ";" (for example
// "100;8;12.50;150;50.00%"), in the account's month properties (January ... December, August
// spelled Augest). A text that does not split into exactly five parts leaves its row empty and
// is stored back as ";;;;".
class RoiTable
{
public:
    enum Column : int { colMonth = 0, colInvest = 1, colClicks = 2, colCPC = 3, colReturn = 4, colROI = 5 };
    static constexpr int Rows = 13;
    static constexpr int Cols = 6;

    // A formatted table without figures.
    RoiTable();

    // The text of a cell; "" outside the table.
    QString TextMatrix(int row, int col) const;
    // Sets the text of a cell; nothing outside the table.
    void setTextMatrix(int row, int col, const QString& text);

    // Empties every cell and formats the table (FormatGrid), then fills the month rows from the
    // account's twelve month texts.
    void PopulateGrid(const clsAccount& oAccount);
    // Writes the headers and the month names.
    void FormatGrid();
    // Every month text of the table into the account's month properties.
    void FormToAccount(clsAccount& oAccount) const;

    // The text of month 1 to 12 as it is stored; fills a month's row from its text.
    QString monthText(int month) const;
    void setMonthText(int month, const QString& sText);

    // Whether the user may edit the cells of a column: not the month names and not the computed
    // columns.
    static bool canEdit(int col);
    static bool isComputed(int col);
    // Whether a text typed into a cell of the column may be committed: the empty text always;
    // money text (modCommon::IsCurrency) for the invested and returned money; a number that makes
    // a 32-bit whole number for the clicks, which is committed as that whole number (rounded
    // half to even). *sCommitted gets the text the cell takes.
    static bool acceptsEntry(int col, const QString& sText, QString* sCommitted = nullptr);
    // The message of a refused entry.
    static QString invalidEntryMessage();

    // Works out the row's cost per click ("####.00") when its invested money and clicks are both
    // given, then its return on investment ("#####.00%") when its returned and invested money are
    // both given, in the user's number format. Where the clicks or the invested money are 0, that
    // cell is emptied; a computed cell whose inputs are not both given keeps its text.
    void recompute(int row);

private:
    std::array<std::array<QString, Cols>, Rows> m_cells;
};
