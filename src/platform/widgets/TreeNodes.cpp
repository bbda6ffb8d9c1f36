/*
 * Keeps everything about keyed nodes on the tree itself: key, image key, sorted mark and adding
 * order in data roles of column 0, the check box setting and the next order number in properties
 * of the widget. add() uses find() to check keys, then numbers and places the node; nodes() sorts
 * by those numbers to recover the order of adding.
 */
#include "TreeNodes.h"

#include "ImageList.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <limits>

namespace {

const char checkboxesProperty[] = "Checkboxes";
const char nextOrderProperty[] = "NextNodeOrder";

// A node shows a check box while it holds a check state.
bool hasCheckbox(const QTreeWidgetItem* node)
{
    return node->data(0, Qt::CheckStateRole).isValid();
}

// Turning the box on always starts it unchecked; an invalid variant removes the state and with it
// the box.
void showCheckbox(QTreeWidgetItem* node, bool on)
{
    if (on)
        node->setCheckState(0, Qt::Unchecked);
    else
        node->setData(0, Qt::CheckStateRole, QVariant());
}

} // namespace

namespace TreeNodes {

QString key(const QTreeWidgetItem* node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

QTreeWidgetItem* find(const QTreeWidget* tree, const QString& k)
{
    // Nodes made without add() have an empty key, so an empty search key would match one of them.
    if (!tree || k.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it) {
        if (key(*it).compare(k, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

QList<QTreeWidgetItem*> nodes(const QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> all;
    if (!tree)
        return all;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        all.append(*it);
    auto order = [](const QTreeWidgetItem* node) {
        const QVariant v = node->data(0, OrderRole);
        // A node without a number gets the largest value and sorts last; the stable sort keeps
        // such nodes in the order shown.
        return v.isValid() ? v.toULongLong() : std::numeric_limits<qulonglong>::max();
    };
    std::stable_sort(all.begin(), all.end(),
                     [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) { return order(a) < order(b); });
    return all;
}

void setImage(QTreeWidgetItem* node, const QString& imageKey)
{
    node->setData(0, ImageRole, imageKey);
    node->setIcon(0, ImageList::icon(imageKey));
}

void setSorted(QTreeWidgetItem* node, bool sorted)
{
    node->setData(0, SortedRole, sorted);
    // Sorts the present children once; add() puts later ones in place. Clearing the mark leaves
    // the current order as it is.
    if (sorted)
        node->sortChildren(0, Qt::AscendingOrder);
}

void setCheckboxes(QTreeWidget* tree, bool on)
{
    // Setting the same value again must do nothing, since showCheckbox would clear every tick.
    if (!tree || checkboxes(tree) == on)
        return;
    tree->setProperty(checkboxesProperty, on);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        showCheckbox(*it, on);
}

bool checkboxes(const QTreeWidget* tree)
{
    return tree && tree->property(checkboxesProperty).toBool();
}

void setChecked(QTreeWidgetItem* node, bool on)
{
    // Setting a check state on a node without one would make a box appear, so such nodes are
    // skipped.
    if (node && hasCheckbox(node))
        node->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

bool checked(const QTreeWidgetItem* node)
{
    return node && hasCheckbox(node) && node->checkState(0) == Qt::Checked;
}

QTreeWidgetItem* add(QTreeWidget* tree, const QString& parentKey, const QString& k, const QString& text,
                     const QString& imageKey, QString* error)
{
    auto fail = [error](const QString& why) -> QTreeWidgetItem* {
        if (error)
            *error = why;
        return nullptr;
    };
    if (!tree)
        return fail(QStringLiteral("No tree"));
    if (k.isEmpty())
        return fail(QStringLiteral("Invalid key"));
    if (find(tree, k))
        return fail(QStringLiteral("Key is not unique in collection"));
    // The checks all come before the node is created, so a failed call leaves the tree unchanged
    // and uses up no order number.
    QTreeWidgetItem* parent = nullptr;
    if (!parentKey.isEmpty()) {
        parent = find(tree, parentKey);
        if (!parent)
            return fail(QStringLiteral("Element not found"));
    }

    auto* node = new QTreeWidgetItem;
    node->setText(0, text);
    node->setData(0, KeyRole, k);
    // An unset property reads as 0, so the first node gets 0. The counter only goes up, so a
    // removed node's number is not given out again.
    const qulonglong order = tree->property(nextOrderProperty).toULongLong();
    node->setData(0, OrderRole, order);
    tree->setProperty(nextOrderProperty, order + 1);
    setImage(node, imageKey);
    if (checkboxes(tree))
        showCheckbox(node, true);

    // Only a parent node can carry the sorted mark; top-level nodes are appended.
    const bool sortedParent = parent && parent->data(0, SortedRole).toBool();
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    int at = count;
    if (sortedParent) {
        at = 0;
        // Equal texts are passed over, so a new node follows its equals: adding "Bee" to "Ant",
        // "bee", "Cat" stops at index 2, before "Cat".
        while (at < count && parent->child(at)->text(0).compare(text, Qt::CaseInsensitive) <= 0)
            ++at;
    }
    // Inserting hands ownership of the node to the tree; the returned pointer is valid only while
    // the node stays there.
    if (parent)
        parent->insertChild(at, node);
    else
        tree->insertTopLevelItem(at, node);
    return node;
}

} // namespace TreeNodes
