/*
 * Reduces a selection to sorted, separate row ranges, each storing how many selected rows come
 * before it. The constructor does all the merging; the lookups then search the ranges either by
 * position in the list or by row number, and change nothing.
 */
#include "SelectedRowList.h"

#include <algorithm>

SelectedRowList::SelectedRowList(const QItemSelection& selection)
{
    std::vector<Range> ranges;
    ranges.reserve(size_t(selection.size()));
    // A selection may cover the same rows several times, once for each block of columns, so ranges
    // can overlap or repeat.
    for (const QItemSelectionRange& range : selection) {
        if (range.isValid() && !range.isEmpty())
            ranges.push_back({range.top(), range.bottom(), 0});
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.top < b.top; });
    for (const Range& range : ranges) {
        // Touching ranges are joined too. Rows 0-2, 2-5 and 9-9 give 0-5 with a count of 3 + 3 =
        // 6, then 9-9 with before = 6 and a final count of 7.
        if (!m_ranges.empty() && range.top <= m_ranges.back().bottom + 1) {
            Range& last = m_ranges.back();
            // A range lying wholly inside the last one adds no rows, hence the floor of 0.
            m_count += std::max(0, range.bottom - last.bottom);
            last.bottom = std::max(last.bottom, range.bottom);
            continue;
        }
        m_ranges.push_back({range.top, range.bottom, m_count});
        m_count += range.bottom - range.top + 1;
    }
}

int SelectedRowList::at(int i) const
{
    if (i < 0 || i >= m_count)
        return -1;
    const Range& range = *rangeOf(i);
    return range.top + (i - range.before);
}

std::vector<SelectedRowList::Range>::const_iterator SelectedRowList::rangeOf(int i) const
{
    // Finds the first range with before greater than i and steps back one. The first range has
    // before = 0, so a valid i never steps back past the beginning.
    return std::upper_bound(m_ranges.begin(), m_ranges.end(), i,
                            [](int index, const Range& range) { return index < range.before; }) -
           1;
}

void SelectedRowList::rowsFrom(int i, std::span<int> rows, int base) const
{
    size_t k = 0;
    for (; k < rows.size() && i < 0; ++k, ++i)
        rows[k] = -1;
    if (i < m_count) {
        auto range = rangeOf(i);
        int row = range->top + (i - range->before);
        for (; k < rows.size() && i < m_count; ++k, ++i) {
            // No range is empty and i is below the count, so one step always reaches a range
            // holding the next row.
            if (row > range->bottom) {
                ++range;
                row = range->top;
            }
            rows[k] = row++ + base;
        }
    }
    for (; k < rows.size(); ++k)
        rows[k] = -1;
}

bool SelectedRowList::contains(int row) const
{
    // Ranges do not overlap, so only the last one starting at or above the row can hold it.
    const auto next = std::upper_bound(m_ranges.begin(), m_ranges.end(), row,
                                       [](int r, const Range& range) { return r < range.top; });
    return next != m_ranges.begin() && row <= (next - 1)->bottom;
}
