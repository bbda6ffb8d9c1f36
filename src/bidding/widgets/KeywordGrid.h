#pragma once

#include "FlexGrid.h"
#include "KeywordColumns.h"
#include "clsKeywords.h"

#include <functional>
#include <span>

// The keyword grid of an account window (grdBidsManage) as the window, its runs and its reports use
// it: one row per keyword under the header row, the columns of a column set at the grid indices of
// the column map (restored from ColumOrder at set-up, read again from the captions after the user
// moves a column), filled from the keyword collection. A row's keyword is the collection's item
// under the row's key: the text of its Keyword cell; or (RowKey::RowData, for a Keyword cell that
// shows the keyword converted for the screen) the row data, which holds the keyword's key in the
// collection; or (RowKey::KeyHead, for keywords held under their place and text) the row data
// followed by the Keyword cell's text, the row data holding the head of the keyword's key (its
// place), shared with the collection's. Rows may be sorted, so nothing else ties a row to a keyword.
class KeywordGrid
{
public:
    enum class RowKey { CellText, RowData, KeyHead };
    // The text a Keyword cell shows for a stored keyword; none shows it as it is.
    using KeywordDisplay = std::function<QString(const QString& sKeyword)>;
    // The key a keyword is held under in the collection (RowKey::RowData; none: its text), or the
    // head of that key (RowKey::KeyHead, for a row added on its own, not by a fill).
    using KeyOf = std::function<QString(const clsKeyword& oKeyword)>;

    KeywordGrid(FlexGrid& grid, const KeywordColumns::ColumnSet& columns);

    FlexGrid& grid() const { return m_grid; }
    const KeywordColumns::ColumnSet& columnSet() const { return m_set; }
    const KeywordColumnMap& columns() const { return m_columns; }
    // The grid index of a logical column of the set.
    int col(int column) const { return m_columns[column]; }

    // How rows are tied to keywords and how the Keyword cell shows them (for the next fill).
    void setRowKey(RowKey key, KeywordDisplay display = {}, KeyOf keyOf = {});

    // Set-up, once: the column map from the stored order, the set's columns and the header row
    // alone, editing, header sorting, column moves, whole-row selection of several rows and scroll
    // tips; the captions (FormatGridFixRow) and the column formats (FormatColum).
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
    // those whose Show is set, and of those only the ones the filter admits (none admits all), then
    // the shading. Each row added is handed to rowAdded, when given, with its keyword.
    using Filter = std::function<bool(const clsKeyword& oKeyword)>;
    using RowAdded = std::function<void(int row, const clsKeyword& oKeyword)>;
    void fill(const KeywordCollection& colKeywords, bool bShowAll, const Filter& filter = {},
              const RowAdded& rowAdded = {});
    // The same fill in steps (drawing left to the caller): the grid emptied, the keywords at
    // positions [from, to) of the collection (from 0) added as fill() adds them, the shading.
    void beginFill();
    // The last `count` rows dropped (the header row stays): a fill in steps may empty the grid
    // before it begins.
    void dropRows(int count);
    void fillRows(const KeywordCollection& colKeywords, int from, int to, bool bShowAll, const Filter& filter = {},
                  const RowAdded& rowAdded = {});
    void endFill() { ShadeReadOnlyColumns(); }
    // Appends the row of one keyword.
    void AddNewRow(const clsKeyword& oKeyword);

    // The key of a row (see RowKey), and its keyword in the collection (nullptr when it holds none).
    QString keywordText(int row) const;
    std::shared_ptr<clsKeyword> keywordAt(int row, const KeywordCollection& colKeywords) const;
    // The rows of a pass over the grid: every data row in grid order, or the selected rows in
    // selection order.
    QList<int> passRows(bool bSelectedOnly) const;
    // The work on rows of a pass with the grid's drawing suspended for it (the view hears of the
    // changes at once at its end); inside a suspension already held, the work alone.
    void onRows(const std::function<void()>& work);
    // Sets Show and the Optimize cell of the rows given.
    void SetOptimize(bool vNewValue, const KeywordCollection& colKeywords, std::span<const int> rows);

    // The widths of the columns in shares of the grid's width less 250 twips (a share of 0 hides), each
    // at least as wide as its caption, all within the grid where they fit (FlexGrid::
    // setColWidthsToFit) but the Keyword column, which keeps at least its share: where the columns
    // need more room, the grid scrolls sideways. The centred columns (figures, check boxes, statuses)
    // show their texts whole, a status column at least its widest status
    // (KeywordColumns::Spec::widestText); the left-aligned ones may cut theirs. A column the user
    // sized keeps the user's width.
    // Nothing when the grid is narrower than 250 twips.
    void setColumnWidths(int gridWidth, double twipsPerPixel);
    // The tool tip of the header of a grid column; nothing for a column without one and for none.
    std::optional<QString> headerToolTip(int gridIndex) const;
    bool editable(int gridIndex) const;
    int columnAt(int gridIndex) const { return m_columns.columnAt(gridIndex); }

private:
    // Where the columns of the set go in the appender's rows, the same for every row of a fill.
    struct RowSlots
    {
        // The slot of each column of the set (-1 where the grid has none).
        QVarLengthArray<int, 32> slotOf;
        // Every cell's text is one held already and the row has a text for every slot: a row may
        // take over the texts of the row that had its place before (FlexGrid::RowAppender::
        // rowToOverwrite).
        bool overwrite = false;
    };
    RowSlots slotsOf(const FlexGrid::RowAppender& rows) const;
    // heldUnder: the key the keyword is held under in the collection, for RowKey::KeyHead (none:
    // the head m_keyOf gives).
    int appendRow(FlexGrid::RowAppender& rows, const RowSlots& layout, const clsKeyword& oKeyword,
                  const KeywordCollection::Key* heldUnder = nullptr);

    FlexGrid& m_grid;
    const KeywordColumns::ColumnSet& m_set;
    KeywordColumnMap m_columns;
    RowKey m_rowKey = RowKey::CellText;
    KeywordDisplay m_display;
    KeyOf m_keyOf;
};
