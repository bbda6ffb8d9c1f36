/*
 * Sets up a tree widget as a flat table and stores keys beside the texts: column keys in the
 * header item, item keys in column 0. Item lookup scans the top-level items in order, and addItem
 * relies on it to refuse a key already in use.
 */
#include "ReportListView.h"

#include <QHeaderView>

ReportListView::ReportListView(QWidget* parent) : QTreeWidget(parent)
{
    // A tree widget starts with one column; dropping it makes the first addColumn create column 0.
    setColumnCount(0);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(false);
}

void ReportListView::addColumn(const QString& key, const QString& caption, int width)
{
    const int column = columnCount();
    // The column must exist before its width can be set; the old count is the new column's index.
    setColumnCount(column + 1);
    QTreeWidgetItem* head = headerItem();
    head->setText(column, caption);
    head->setData(column, KeyRole, key);
    setColumnWidth(column, width);
}

QString ReportListView::columnKey(int column) const
{
    if (column < 0 || column >= columnCount())
        return QString();
    return headerItem()->data(column, KeyRole).toString();
}

bool ReportListView::addItem(const QString& key, const QString& text)
{
    if (key.isEmpty() || itemByKey(key))
        return false;
    // An item added before any addColumn still needs a column to show its text in.
    if (columnCount() == 0)
        setColumnCount(1);
    auto* item = new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setData(0, KeyRole, key);
    return true;
}

QTreeWidgetItem* ReportListView::itemByKey(const QString& k) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (key(topLevelItem(i)).compare(k, Qt::CaseInsensitive) == 0)
            return topLevelItem(i);
    }
    return nullptr;
}

QString ReportListView::key(const QTreeWidgetItem* item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}
