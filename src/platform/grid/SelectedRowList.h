#pragma once

#include <QItemSelection>

#include <span>
#include <vector>

// The selected rows of a grid, in ascending order, read from a selection without expanding it:
// the selection's row ranges merged once, then the count, the i-th row and a row's membership
// from the ranges (a binary search), however many rows a range covers.
class SelectedRowList
{
public:
    SelectedRowList() = default;
    explicit SelectedRowList(const QItemSelection& selection);

    int count() const { return m_count; }
    // The i-th selected row (from 0), or -1 when there is none.
    int at(int i) const;
    bool contains(int row) const;
    // The selected rows at(i), at(i + 1), ... into `rows` (as many as it holds), each plus `base`;
    // -1 past the last one. A walk through the ranges, not a search a row.
    void rowsFrom(int i, std::span<int> rows, int base = 0) const;

private:
    struct Range
    {
        int top;
        int bottom;
        int before; // selected rows in the ranges before this one
    };
    // The range that holds the i-th selected row (0 <= i < count()).
    std::vector<Range>::const_iterator rangeOf(int i) const;

    std::vector<Range> m_ranges;
    int m_count = 0;
};
