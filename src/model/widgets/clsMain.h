#pragma once

#include "clsEngine.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QTreeWidget;
class clsAccount;
class QTreeWidgetItem;

// The user's accounts grouped by engine, in the main window's account tree and in Account.wkv.
//
// The tree has a root ("Account"), one node per enabled engine under it and one node per account
// under its engine; engine and account nodes keep their children sorted by text. Every node carries
// its type and its engine and account names as data (NodeTypeRole, EngineRole, AccountRole): read
// them, never the node's key or text, to tell what a node is. Besides the sorted order shown, the
// tree keeps the order in which the nodes were added (accountNodes), the order the scheduler and the
// start-up's choice of the first account walk.
//
// Saving writes the tree's engines and accounts in the order shown and keeps what the tree does not
// show: the sections of engines that are not enabled, the names of the file that cannot name a
// folder (logged when the tree was loaded, written back after the engine's other accounts), and the
// names that stand beyond a section's "Last" (written back beyond it, so they stay no accounts). A name
// listed twice (in any letter case) is one account: it is logged at load and saved once.
class clsMain
{
public:
    enum NodeType : int { NoNode = 0, RootNode, EngineNode, AccountNode };
    enum Role : int {
        NodeTypeRole = 0x0100 + 16, // Qt::UserRole + 16: a NodeType
        EngineRole,                 // the engine name of an engine or account node
        AccountRole,                // the account name of an account node
    };

    explicit clsMain(QTreeWidget* tvwAccount = nullptr);

    // The node last selected (root, engine or account); nullptr when none, or when it is no longer
    // in the tree.
    QTreeWidgetItem* SelectNode() const;
    // Gives the node selected before the image "AccountFolder" and the new node "AccountFolderOpen"
    // (the root keeps its image); a step whose node is gone is skipped.
    void setSelectNode(QTreeWidgetItem* node);

    // The engine definitions whose enabled engines make the engine nodes; set before loadProject.
    // They are shared with their owner (the main window), not copied: a tree rebuilt after the owner
    // reloaded them in place shows the engines enabled now. None (null) gives a tree of the root only.
    const std::shared_ptr<const clsEngine>& EngineObject() const { return m_EngineObject; }
    void setEngineObject(std::shared_ptr<const clsEngine> value) { m_EngineObject = std::move(value); }

    // Builds the tree anew from Account.wkv: the root, then each enabled engine in the order of the
    // engine data file with its accounts. Each node added is selected in turn (AddNewNode). An
    // engine or account name that cannot name a folder is logged and skipped. False, with a log
    // line, when there is no tree.
    bool loadProject(QTreeWidget* oNodes);

    // Writes Account.wkv from the tree (see the class). Nothing is written while the root has no
    // engine nodes, nor while the file could not be read (its last load found it unreadable, logged;
    // the tree then shows the engines without accounts): the accounts the tree lacks are not lost. A file the load read
    // but found no section in is kept as Account.wkv.bad before it is replaced. True when the file was written.
    bool SaveAccount();

    // Asks the user, then removes the node of the account of SelectNode and saves the tree file,
    // and only then deletes the account's settings file (and the stored password), its keyword
    // files, competitor list and campaigns (and its folder when nothing else is left in it), so
    // that the tree file never names an account whose files are gone; a file that cannot be
    // deleted is logged. SelectNode becomes the next sibling, else the previous one, else the engine
    // node (no image changes). True when the account was deleted. The caller selects SelectNode in
    // the tree.
    bool DeleteAccount();

    // Gives the account node of the engine and old name the new name: its key, text and data, in
    // its place among the engine's sorted accounts; a selected node stays SelectNode. False when
    // the tree has no such node or holds the new name already.
    bool RenameAccount(const QString& sEngine, const QString& sOldName, const QString& sNewName);

    QTreeWidget* tree() const { return m_tree; }

    // Node keys: "Root", "Engine" and the engine name, "Child", the engine name, "\" and the account
    // name (names cannot hold "\", so no two pairs share a key).
    static QString rootKey();
    static QString engineKey(const QString& sEngine);
    static QString accountKey(const QString& sEngine, const QString& sAccount);

    // Adds an engine node under the root, or an account node under its engine, with its data, through
    // AddNewNode (expanded, selected, sorted); nullptr (logged) when the key is taken or the parent
    // is missing.
    static QTreeWidgetItem* addEngineNode(QTreeWidget* oNodes, const QString& sEngine);
    static QTreeWidgetItem* addAccountNode(QTreeWidget* oNodes, const QString& sEngine, const QString& sAccount,
                                           const QString& sImage = QStringLiteral("AccountFolder"));

    static QTreeWidgetItem* findAccountNode(const QTreeWidget* oNodes, const QString& sEngine, const QString& sAccount);

    static NodeType nodeType(const QTreeWidgetItem* node);
    // The engine of an engine or account node; "" for the root.
    static QString nodeEngine(const QTreeWidgetItem* node);
    // The account of an account node; "" for other nodes.
    static QString nodeAccount(const QTreeWidgetItem* node);

    // The account of an account node (its engine is the parent node's text, its name the node's)
    // with its settings read; nullptr for any other node.
    static std::shared_ptr<clsAccount> nodeAccountSettings(const QTreeWidgetItem* node);
    // The account nodes in the order they were added to the tree.
    static QList<QTreeWidgetItem*> accountNodes(const QTreeWidget* oNodes);

private:
    static void setNodeData(QTreeWidgetItem* node, NodeType type, const QString& sEngine, const QString& sAccount);

    QPointer<QTreeWidget> m_tree;
    QTreeWidgetItem* m_SelectNode = nullptr; // only used after it is found in the tree again
    QString m_selectKey;
    std::shared_ptr<const clsEngine> m_EngineObject;
    // Folded engine name → the names of its section that cannot name a folder, as last loaded.
    QHash<QString, QStringList> m_unplaced;
    bool m_bNotUnderstood = false; // the file was read and held no section: a copy is kept at the save
};
