#include "FlexGridCells.h"

#include <algorithm>

SharedText* FlexGridCells::take()
{
    if (m_width == 0)
        return nullptr;
    ++m_used;
    if (!m_spare.empty()) {
        SharedText* const texts = m_spare.back();
        m_spare.pop_back();
        return texts;
    }
    if (m_blocks.empty() || (m_made == m_blocks[m_block].rows && m_block + 1 == m_blocks.size())) {
        // Blocks grow with the grid, so that a small grid stays small and a large one has few.
        const quint32 rows = m_blocks.empty() ? firstBlockRows : std::min(largestBlockRows, m_blocks.back().rows * 2);
        m_blocks.push_back({std::make_unique<SharedText[]>(size_t(rows) * size_t(m_width)), rows});
        m_block = m_blocks.size() - 1;
        m_made = 0;
    } else if (m_made == m_blocks[m_block].rows) {
        ++m_block;
        m_made = 0;
    }
    // A place handed out before may still hold the texts of the row it had (see give()).
    SharedText* const texts = m_blocks[m_block].texts.get() + size_t(m_made++) * size_t(m_width);
    std::fill(texts, texts + m_width, SharedText());
    return texts;
}

void FlexGridCells::give(SharedText* texts)
{
    if (!texts)
        return;
    if (--m_used > 0 && !unmakeLast(texts)) {
        std::fill(texts, texts + m_width, SharedText());
        m_spare.push_back(texts);
        return;
    }
    if (m_used > 0)
        return; // the last place handed out: its texts go when it is handed out again
    // Every place is back (the grid emptied, to be filled again, as a refill does): the blocks are
    // handed out again from the first, so that a refill makes no new ones and its rows lie in order.
    m_spare.clear();
    m_block = 0;
    m_made = 0;
}

bool FlexGridCells::unmakeLast(const SharedText* texts)
{
    if (m_blocks.empty())
        return false;
    if (m_made == 0) {
        // The last place handed out ends the block before.
        if (m_block == 0)
            return false;
        const Block& before = m_blocks[m_block - 1];
        if (texts != before.texts.get() + size_t(before.rows - 1) * size_t(m_width))
            return false;
        --m_block;
        m_made = before.rows - 1;
        return true;
    }
    if (texts != m_blocks[m_block].texts.get() + size_t(m_made - 1) * size_t(m_width))
        return false;
    --m_made;
    return true;
}
