/*
 * Stores each item's key in a data role and finds items by scanning the list, so adding a keyed
 * item takes longer as the list grows.
 */
#include "KeyedListWidget.h"

KeyedListWidget::KeyedListWidget(QWidget* parent) : QListWidget(parent) {}

bool KeyedListWidget::addItem(const QString& key, const QString& text)
{
    if (key.isEmpty() || itemByKey(key))
        return false;
    // Created without a parent so that the key is in place before the list takes ownership.
    auto* item = new QListWidgetItem(text);
    item->setData(KeyRole, key);
    QListWidget::addItem(item);
    return true;
}

QListWidgetItem* KeyedListWidget::itemByKey(const QString& key) const
{
    for (int i = 0; i < count(); ++i) {
        if (KeyedListWidget::key(item(i)).compare(key, Qt::CaseInsensitive) == 0)
            return item(i);
    }
    return nullptr;
}

QString KeyedListWidget::key(const QListWidgetItem* item)
{
    return item ? item->data(KeyRole).toString() : QString();
}
