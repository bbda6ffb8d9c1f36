#pragma once

#include "SharedText.h"

#include <QtGlobal>

#include <memory>
#include <vector>

// The cell texts of a grid's data rows, `width` texts a row, kept in a few large blocks instead of
// a block of their own for every row: rows made one after another lie one after another, so a pass
// over a column of them reads (and writes) memory in order, at a row's width apart, with no
// pointer of its own to follow for each row.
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
    explicit FlexGridCells(int width = 0) : m_width(width < 0 ? 0 : width) {}

    int width() const { return m_width; }
    // A place for a row: its `width` texts, every one null (no place, null, when the width is 0).
    SharedText* take();
    // Takes a row's place back, its texts let go (the last place handed out: when it is handed out
    // again); null is ignored.
    void give(SharedText* texts);
    // Places taken and not given back; places given back and not taken again.
    qsizetype used() const { return m_used; }
    qsizetype spare() const { return qsizetype(m_spare.size()); }

private:
    // Takes back the last place handed out, when texts is that place.
    bool unmakeLast(const SharedText* texts);

    struct Block
    {
        std::unique_ptr<SharedText[]> texts;
        quint32 rows = 0;
    };
    static constexpr quint32 firstBlockRows = 16;
    static constexpr quint32 largestBlockRows = 2048;

    std::vector<Block> m_blocks;
    size_t m_block = 0; // the block places are handed out from
    quint32 m_made = 0; // places of that block handed out so far
    std::vector<SharedText*> m_spare;
    qsizetype m_used = 0;
    int m_width = 0;
};
