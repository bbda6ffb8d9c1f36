#pragma once

#include "FlexGridCells.h"
#include "MemoryPool.h"
#include "SharedText.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>

#include <array>
#include <climits>
#include <memory>
#include <span>
#include <vector>

// The store behind FlexGrid: the header texts, the data rows and the formats of the columns, in
// logical column order (the order in which the columns were made; FlexGrid maps screen positions
// to it). Model row r is grid row r + 1: the header row is not a model row but the header data.
//
// A data row is its place among the cell texts (FlexGridCells: a few large blocks) plus, only when
// something is set on it, a small list of cell colours: no object per cell, no block per row. Row
// data texts are kept apart, one a row once any row has one (a row data text shared with its
// source costs the row 24 bytes and no text of its own). The texts are SharedText, 8 bytes a cell: a row appended with
// texts shared with their source (appendRow) holds no text of its own. A colour given to a whole column
// is kept once on the column and holds for the data rows the column had when it was given (wherever
// a sort moves them), until a cell of it is given a colour of its own or the column another one (the
// later setting wins). A row appended afterwards, also after the grid was emptied, has none of it: a
// cell's colour is the colour given to that cell, or to a whole column while the cell was in it.
//
// Deferred row announcements: while they are on (FlexGrid turns them on while its drawing is
// suspended), rows appended and texts written are stored at once but the views hear of them only
// when announcements resume, as one insertion and one data change. rowCount() is what the views
// were told; dataRows() is what is stored. Anything that hands rows to the views (selection,
// sorting) announces the pending rows first (flushRows()).
class FlexGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class DataType { Text, Boolean };
    enum class ColourKind : quint8 { Fore, Back };

    explicit FlexGridModel(QObject* parent = nullptr);
    ~FlexGridModel() override;

    // Stored data rows (the header row not counted) and columns.
    int dataRows() const { return int(m_rowTexts.size()); }
    int columns() const { return int(m_columns.size()); }
    // Appends or drops data rows at the end; new rows are empty.
    void setDataRows(int rows);
    // Changes the number of logical columns; texts and formats of the dropped ones are lost.
    void setColumns(int columns);
    // Appends one data row holding the texts given by logical column (moved from them; texts beyond
    // the last column are left). Announced as setDataRows() announces rows.
    void appendRow(std::span<SharedText> texts);
    // The same in two steps, the texts written where the row will keep them: startRow() gives the
    // texts of the next row to append, by logical column, every one empty (a row started and not
    // appended is started again); appendStartedRow() appends it. Nothing else changes the model in
    // between. With bKeepTexts the texts may still be those of a row gone before (see
    // FlexGridCells::take), for a caller that writes every one.
    FlexGridCells::RowTexts startRow(bool bKeepTexts = false);
    void appendStartedRow();
    // Removes one data row; false when there is no such row.
    bool removeDataRow(int row);

    // Texts. An index out of range reads "" and writes nothing (false).
    QString headerText(int column) const;
    bool setHeaderText(int column, const QString& text);
    const QString& text(int row, int column) const;
    // The cell's text as it is held; a null text for a cell that is not there. Inline: a pass over
    // a column of many rows reads it once a row.
    const SharedText& cell(int row, int column) const
    {
        static const SharedText none;
        return validCell(row, column) ? cellAt(row, column) : none;
    }
    // A text made for the cell is moved into it, not copied (as its count of holders would be).
    bool setText(int row, int column, QString text);
    bool setText(int row, int column, const SharedText& text);
    // Gives the cells of one column in many rows the one text: the rows are rows[i] - rowBase (a
    // caller counting rows otherwise says how). Announced once, as one change over the rows from
    // the first to the last written. False when a row or the column is not there (the others are
    // written).
    bool setColumnText(std::span<const int> rows, int rowBase, int column, const SharedText& text);
    QString rowData(int row) const;
    // The same by reference, valid until the row data or the rows change: a pass over many rows
    // reads it without a copy.
    const QString& rowDataRef(int row) const
    {
        static const QString none;
        return row >= 0 && size_t(row) < m_rowData.size() ? m_rowData[size_t(row)] : none;
    }
    bool setRowData(int row, const QString& value);

    // Column formats.
    DataType dataType(int column) const;
    void setDataType(int column, DataType type);
    Qt::Alignment alignment(int column) const;
    void setAlignment(int column, Qt::Alignment alignment);
    QString comboList(int column) const;
    void setComboList(int column, const QString& list);
    void setEditable(bool editable);

    // Colours: a cell's own colour, else its column's, else none (an invalid colour, the view's
    // default). An invalid colour clears.
    QColor colour(ColourKind kind, int row, int column) const;
    void setCellColour(ColourKind kind, int row, int column, const QColor& colour);
    void setColumnColour(ColourKind kind, int column, const QColor& colour);

    // Deferred announcements (above).
    void setDeferred(bool deferred);
    void flushRows();

    // QAbstractItemModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Sorts the data rows by one column: empty texts first, then numbers by value, then other
    // texts without regard to case; rows that compare equal keep their order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    struct CellColour
    {
        quint16 column = 0;
        ColourKind kind = ColourKind::Fore;
        bool cleared = false; // "no colour", over the column's
        quint32 stamp = 0;    // 0: no colour here (stamps start at 1)
        QRgb rgb = 0;
    };
    struct RowExtra
    {
        std::vector<CellColour> colours;
    };
    // A row's first two cell colours are kept in the row itself (a keyword grid colours one or two
    // cells of every row, so that costs no block of its own to make, and to let go when the row
    // goes); further ones in the extra block.
    struct Row
    {
        std::unique_ptr<RowExtra> extra;
        std::array<CellColour, 2> colours;
        quint32 born = 0; // m_stamp when the row was made: a column's colour of a later stamp holds for it
    };
    struct ColumnColour
    {
        bool set = false;
        quint32 stamp = 0;
        QRgb rgb = 0;
    };
    struct Column
    {
        QString header;
        QString comboList;
        DataType type = DataType::Text;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        ColumnColour colours[2];
    };

    // What the model keeps a value of for every row: in large blocks of 2 MB pages once it is large
    // (MemoryPool::LargeAllocator), where a grid of a hundred thousand rows is made with a few
    // dozen fresh pages, not thousands.
    template <typename T> using ByRow = std::vector<T, MemoryPool::LargeAllocator<T>>;

    bool validCell(int row, int column) const
    {
        return row >= 0 && row < dataRows() && column >= 0 && column < columns();
    }
    bool isCell(const QModelIndex& index) const;
    SharedText& cellAt(int row, int column) { return textsOf(m_rowTexts[size_t(row)])[size_t(column)]; }
    const SharedText& cellAt(int row, int column) const { return textsOf(m_rowTexts[size_t(row)])[size_t(column)]; }
    FlexGridCells::RowTexts textsOf(SharedText* texts) const { return {texts, m_cells.width()}; }
    // Gives the places of rows [from, end) back, the last first (so that rows made again take them
    // in order), and drops the rows.
    void dropRows(int from);
    // Moves every row's texts to new places, in row order, `columns` a row (the texts of columns
    // beyond are let go).
    void relayCells(int columns);
    // Relays the cells once the places given back outnumber the rows, so that memory follows the
    // rows and a column pass stays in order.
    void compactCells();
    // Appends `count` empty rows (m_rows only), made now.
    void makeRows(size_t count);
    // The column's colour of the kind when it holds for the row (given after the row was made).
    const ColumnColour* columnColourOf(const Row& row, int column, ColourKind kind) const;
    // The cell's own colour of the kind, in the row or its extra block; null when it has none.
    static const CellColour* findColour(const Row& row, int column, ColourKind kind);
    static CellColour* findColour(Row& row, int column, ColourKind kind);
    void cellChanged(int row, int column);
    // Tells the views of a change in columns [first, last] of rows [firstRow, lastRow] now, or,
    // while deferred, when deferral ends.
    void columnsChanged(int firstRow, int lastRow, int first, int last);
    QVariant colourData(ColourKind kind, int row, int column) const;

    FlexGridCells m_cells;
    SharedText* m_started = nullptr; // the texts of the row started, in m_cells
    // Each data row's place in m_cells, and the rest of the row, by row: a pass over a column of
    // many rows reads 8 bytes a row of these, not the whole row.
    ByRow<SharedText*> m_rowTexts;
    ByRow<Row> m_rows;
    // The row data of each row, by row; empty while no row has any.
    ByRow<QString> m_rowData;
    std::vector<Column> m_columns;
    int m_announced = 0;
    bool m_deferred = false;
    // The columns changed while deferred (none: first > last). The view hears of them over every
    // row: rows may be added, dropped or sorted meanwhile, but columns stay where they are.
    int m_firstChanged = INT_MAX;
    int m_lastChanged = -1;
    bool m_editable = true;
    quint32 m_stamp = 0;
};
