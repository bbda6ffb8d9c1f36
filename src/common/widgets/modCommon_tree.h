#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace modCommon {

// Adds a node under the node with key sRelative, then marks it expanded, selected and sorted.
// Nothing (and one log entry) when the key is taken or the parent is missing.
QTreeWidgetItem* AddNewNode(QTreeWidget* oNodes, const QString& sRelative, const QString& sKey, const QString& sText,
                            const QString& sImage);

} // namespace modCommon
