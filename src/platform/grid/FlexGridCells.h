#pragma once

#include "SharedText.h"

#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <vector>

// The cell texts of a grid's data rows, `width` texts a row, kept in a few large blocks instead of
// a block of their own for every row.
//
// A block holds its rows in tiles of tileRows rows. A tile holds its rows' texts column after
// column, the texts of one column side by side: the tile's texts of a column fill one memory line.
// Rows made one after another lie one after another in their tiles, so a pass over one column of
// many rows (the Optimize cells of a whole account, the keys of a sort) reads one line for tileRows
// rows, not a line a row, and a row made or read whole touches one line a column, which the tile's
// next rows use too. A row's texts are its RowTexts: column c's text at first[c * tileRows].
//
// A row's place is taken when the row is made and given back when the row goes. The last place
// handed out, given back, is handed out next again as if never made: rows dropped from the end,
// last first, leave no places over, and rows made again take them in order. Such a place keeps
// its texts until it is handed out again (or the store goes): a grid emptied and filled again lets
// each old row's texts go just before a new row takes their place, so that the memory of the texts
// it made itself is taken again at once, instead of a great many small blocks let go together
// and all sorted out later by the allocator in one long step (tens of ms for 100,000 rows).
// Other places given back are emptied and taken again before new ones are made, the last given
// back first. When every place is back, the blocks stay and are handed out
// again from the first (a grid emptied and filled again makes no new ones, and its rows lie in
// order again); they go with the store. Places do not follow the rows' order: whoever moves rows
// around (a sort) moves their places with them.
class FlexGridCells
{
public:
    static constexpr int tileRows = 8;

    // The texts of one row, by column.
    class RowTexts
    {
    public:
        RowTexts() = default;
        RowTexts(SharedText* first, int width) : m_first(first), m_width(first ? width : 0) {}
        SharedText& operator[](size_t column) const { return m_first[column * tileRows]; }
        size_t size() const { return size_t(m_width); }
        // Every text null.
        void clear() const
        {
            for (size_t c = 0; c < size(); ++c)
                (*this)[c] = SharedText();
        }

    private:
        SharedText* m_first = nullptr;
        int m_width = 0;
    };

    explicit FlexGridCells(int width = 0) : m_width(width < 0 ? 0 : width) {}

    int width() const { return m_width; }
    // A place for a row: the place of its first text, every text null (no place, null, when the
    // width is 0). With bKeepTexts, the place handed out last before may still hold the texts of
    // the row it had, for a caller that writes every text of the new row: a text written over an
    // equal one of the same node changes no count of holders.
    SharedText* take(bool bKeepTexts = false);
    // Takes a row's place back, its texts let go (the last place handed out: when it is handed out
    // again); null is ignored.
    void give(SharedText* first);
    // Places taken and not given back; places given back and not taken again.
    qsizetype used() const { return m_used; }
    qsizetype spare() const { return qsizetype(m_spare.size()); }

private:
    // Blocks start on a memory line, so that each tile's column is one line.
    static constexpr std::size_t lineBytes = 64;
    static_assert(sizeof(SharedText) * tileRows == lineBytes);
    struct LetGo
    {
        std::size_t count = 0;
        void operator()(SharedText* texts) const;
    };
    struct Block
    {
        std::unique_ptr<SharedText[], LetGo> texts;
        quint32 rows = 0;
    };
    static constexpr quint32 firstBlockRows = 16;
    static_assert(firstBlockRows % tileRows == 0);
    // The rows of the block after one of `last` rows: twice as many, until a block takes a megabyte
    // or more; from then on the rows that fill a 2 MB page.
    quint32 nextBlockRows(quint32 last) const;

    // The first text of place `place` of a block.
    SharedText* placeIn(const Block& block, quint32 place) const
    {
        return block.texts.get() + std::size_t(place / tileRows) * tileRows * std::size_t(m_width) + place % tileRows;
    }
    // Takes back the last place handed out, when first is that place.
    bool unmakeLast(const SharedText* first);

    std::vector<Block> m_blocks;
    size_t m_block = 0; // the block places are handed out from
    quint32 m_made = 0; // places of that block handed out so far
    std::vector<SharedText*> m_spare;
    qsizetype m_used = 0;
    int m_width = 0;
};
