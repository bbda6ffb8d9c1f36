#pragma once

#include <QList>
#include <QString>

// The stored order of a keyword grid's columns: the registry value ColumOrder under the key
// Preference. It holds, for each logical column of the window in the window's own order, the grid
// index at which that column stands, as decimal numbers joined by "," ("0,1,2,...,16"). The account
// windows share the value: whichever closed last has its order stored, so a window reading an order
// written for another number of columns takes its default order.
namespace ColumnOrder {

// The column map in a stored text: nColumns grid indices, one per logical column. A text that is
// not exactly nColumns whole numbers (blanks around each allowed) that are each of 0 to
// nColumns - 1 once gives the default order 0, 1, ..., nColumns - 1; so does an empty text.
QList<int> Parse(const QString& sText, int nColumns);
QString Format(const QList<int>& columnMap);
QList<int> DefaultOrder(int nColumns);

// The stored column map (the default order when none is stored or it does not fit), and storing one.
QList<int> Read(int nColumns);
void Write(const QList<int>& columnMap);

} // namespace ColumnOrder
