#pragma once

#include "KeyedListView.h"

#include <QTreeWidget>

// A list view in report view: a flat list of keyed items (keys unique, matched without regard to
// case) under keyed column headers.
class ReportListView : public QTreeWidget, public KeyedListView
{
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit ReportListView(QWidget* parent = nullptr);

    // Adds a column header at the end: its key, caption and width in pixels.
    void addColumn(const QString& key, const QString& caption, int width);
    // The key of a column header; "" when there is no such column.
    QString columnKey(int column) const;

    bool addItem(const QString& key, const QString& text) override;

    // The item under a key, or nullptr.
    QTreeWidgetItem* itemByKey(const QString& key) const;
    static QString key(const QTreeWidgetItem* item);
};
