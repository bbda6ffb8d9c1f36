#include "FlexGridCells.h"

#include "MemoryPool.h"

#include <algorithm>
#include <new>

void FlexGridCells::LetGo::operator()(SharedText* texts) const
{
    std::destroy_n(texts, count);
    MemoryPool::releaseLarge(texts, count * sizeof(SharedText), lineBytes);
}

SharedText* FlexGridCells::take(bool bKeepTexts)
{
    if (m_width == 0)
        return nullptr;
    ++m_used;
    if (!m_spare.empty()) {
        SharedText* const first = m_spare.back();
        m_spare.pop_back();
        return first;
    }
    if (m_blocks.empty() || (m_made == m_blocks[m_block].rows && m_block + 1 == m_blocks.size())) {
        // Blocks grow with the grid, so that a small grid stays small and a large one has few.
        const quint32 rows = m_blocks.empty() ? firstBlockRows : nextBlockRows(m_blocks.back().rows);
        const std::size_t count = std::size_t(rows) * std::size_t(m_width);
        auto* const texts = static_cast<SharedText*>(MemoryPool::allocateLarge(count * sizeof(SharedText), lineBytes));
        std::uninitialized_value_construct_n(texts, count);
        m_blocks.push_back({std::unique_ptr<SharedText[], LetGo>(texts, LetGo{count}), rows});
        m_block = m_blocks.size() - 1;
        m_made = 0;
    } else if (m_made == m_blocks[m_block].rows) {
        ++m_block;
        m_made = 0;
    }
    // A place handed out before may still hold the texts of the row it had (see give()).
    SharedText* const first = placeIn(m_blocks[m_block], m_made++);
    if (!bKeepTexts)
        RowTexts(first, m_width).clear();
    return first;
}

quint32 FlexGridCells::nextBlockRows(quint32 last) const
{
    const std::size_t rowBytes = std::size_t(m_width) * sizeof(SharedText);
    const quint32 doubled = last * 2;
    if (doubled * rowBytes < MemoryPool::hugeFrom)
        return doubled;
    // A large block fills one 2 MB page of its own (MemoryPool::allocateLarge) with whole tiles.
    const std::size_t pageRows = MemoryPool::hugePage / rowBytes / tileRows * tileRows;
    return quint32(std::max<std::size_t>({pageRows, last, tileRows}));
}

void FlexGridCells::give(SharedText* first)
{
    if (!first)
        return;
    if (--m_used > 0 && !unmakeLast(first)) {
        RowTexts(first, m_width).clear();
        m_spare.push_back(first);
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

bool FlexGridCells::unmakeLast(const SharedText* first)
{
    if (m_blocks.empty())
        return false;
    if (m_made == 0) {
        // The last place handed out ends the block before.
        if (m_block == 0)
            return false;
        const Block& before = m_blocks[m_block - 1];
        if (first != placeIn(before, before.rows - 1))
            return false;
        --m_block;
        m_made = before.rows - 1;
        return true;
    }
    if (first != placeIn(m_blocks[m_block], m_made - 1))
        return false;
    --m_made;
    return true;
}
