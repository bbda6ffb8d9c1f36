/*
 * Adds a node to a tree through TreeNodes::add and prepares it for display; a failure ends as
 * nullptr, which callers have to test for.
 */
#include "modCommon_tree.h"

#include "TreeNodes.h"
#include "modCommon.h"

#include <QTreeWidget>

namespace modCommon {

QTreeWidgetItem* AddNewNode(QTreeWidget* oNodes, const QString& sRelative, const QString& sKey, const QString& sText,
                            const QString& sImage)
{
    QString error;
    QTreeWidgetItem* node = TreeNodes::add(oNodes, sRelative, sKey, sText, sImage, &error);
    if (!node) {
        WriteErrorLog(QStringLiteral("clsMain_AddNewNodeError: ") + error);
        return nullptr;
    }
    node->setExpanded(true);
    // Directly connected slots of currentItemChanged run inside this call, before the node is
    // marked as sorted.
    oNodes->setCurrentItem(node);
    TreeNodes::setSorted(node, true);
    return node;
}

} // namespace modCommon
