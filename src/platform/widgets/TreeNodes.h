#pragma once

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Keyed nodes on a QTreeWidget, as the tree view and list view controls keep them: every node has a
// unique key (matched without regard to case), a text and an image key; a node marked sorted keeps
// its children in alphabetical order of their texts. Besides the order shown, the tree keeps the order
// in which its nodes were added (the node collection's order). A tree switched to check boxes gives every node
// a check box.
namespace TreeNodes {

enum Role : int {
    KeyRole = 0x0100 + 1, // Qt::UserRole + 1
    ImageRole,
    SortedRole,
    OrderRole, // the node's place in the order of adding
};

QString key(const QTreeWidgetItem* node);
QTreeWidgetItem* find(const QTreeWidget* tree, const QString& key);

// Adds a node under the node with the given key (at the top level when the key is empty).
// Nothing is added, and *error says why, when the key is empty or taken or the parent is missing.
QTreeWidgetItem* add(QTreeWidget* tree, const QString& parentKey, const QString& key, const QString& text,
                     const QString& imageKey, QString* error = nullptr);

// Every node of the tree in the order in which add() added them (nodes made otherwise follow, in the
// order shown).
QList<QTreeWidgetItem*> nodes(const QTreeWidget* tree);

void setImage(QTreeWidgetItem* node, const QString& imageKey);
void setSorted(QTreeWidgetItem* node, bool sorted);

// The control's check-box setting: switching it on gives every node (also those added later) an
// unchecked box; switching it off removes the boxes.
void setCheckboxes(QTreeWidget* tree, bool on);
bool checkboxes(const QTreeWidget* tree);
void setChecked(QTreeWidgetItem* node, bool checked);
bool checked(const QTreeWidgetItem* node);

} // namespace TreeNodes
