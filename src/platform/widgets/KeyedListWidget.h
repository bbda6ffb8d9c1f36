#pragma once

#include "KeyedListView.h"

#include <QListWidget>

// A list widget whose items carry unique text keys (matched without regard to case).
class KeyedListWidget : public QListWidget, public KeyedListView
{
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole + 1;

    explicit KeyedListWidget(QWidget* parent = nullptr);

    using QListWidget::addItem;
    bool addItem(const QString& key, const QString& text) override;

    // The item under a key, or nullptr.
    QListWidgetItem* itemByKey(const QString& key) const;
    static QString key(const QListWidgetItem* item);
};
