#pragma once

#include "KeywordColumns.h"
#include "clsKeywords.h"

class FlexGrid;

// The keyword grid of an account window (grdBidsManage) as the window, its runs and its reports use
// it: one row per keyword under the header row, the 17 keyword columns at the grid indices of the
// column map (restored from ColumOrder at set-up, read again from the captions after the user moves
// a column), filled from the keyword collection. A row's keyword is the collection's item under the
// text of the row's Keyword cell: rows may be sorted, so nothing else ties a row to a keyword.
class KeywordGrid
{
public:
    explicit KeywordGrid(FlexGrid& grid);

    FlexGrid& grid() const { return m_grid; }
    const KeywordColumnMap& columns() const { return m_columns; }
    // The grid index of a logical column (KeywordColumns).
    int col(int column) const { return m_columns[column]; }

    // Set-up, once: the column map from the stored order, 17 columns and the header row alone,
    // editing, header sorting, column moves, whole-row selection of several rows and scroll tips;
    // the captions (FormatGridFixRow) and the column formats (FormatColum).
    void InitializeGridControl();
    void FormatGridFixRow();
    void FormatColum();
    // The position lists of Target and BackPos for positions 1..nLastPosition (none for 0).
    void FillTargetCombo(int nLastPosition);
    // After the user moved a column: the column map from the captions, then the shading.
    void ReadColumnOrder();
    // The fixed-cell colour behind the data cells of Keyword, CurBid, NextBid and 1Bid to 5Bid, the
    // normal background behind all others.
    void ShadeReadOnlyColumns();

    // Refills the grid with drawing suspended: every keyword of the collection in order, or only
    // those whose Show is set, then the shading.
    void fill(const KeywordCollection& colKeywords, bool bShowAll);
    // Appends the row of one keyword.
    void AddNewRow(const clsKeyword& oKeyword);

    // The Keyword text of a row, and its keyword in the collection (nullptr when it holds none).
    QString keywordText(int row) const;
    std::shared_ptr<clsKeyword> keywordAt(int row, const KeywordCollection& colKeywords) const;
    // Sets Show and the Optimize cell of every selected row.
    void SetOptimize(bool vNewValue, const KeywordCollection& colKeywords);

    // The widths of the columns in shares of the grid's width less 250 twips (Status hidden), each
    // at least as wide as its caption, all within the grid where they fit (FlexGrid::
    // setColWidthsToFit); nothing when the grid is narrower than that.
    void setColumnWidths(int gridWidth, double twipsPerPixel);
    // The tool tip of the header of a grid column; nothing for Status and for no column.
    std::optional<QString> headerToolTip(int gridIndex) const;
    bool editable(int gridIndex) const;
    int columnAt(int gridIndex) const { return m_columns.columnAt(gridIndex); }

private:
    FlexGrid& m_grid;
    KeywordColumnMap m_columns;
};
