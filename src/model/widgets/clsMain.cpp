/*
 * Builds the account tree from the engine definitions and the tree file, keeps track of the
 * selected node, and writes the tree back after changes. loadProject must run before SaveAccount,
 * because it leaves behind what the tree cannot show: the names in m_unplaced and the flag
 * m_bNotUnderstood, both of which the save uses. Nodes are found by keys built from engine and
 * account names, while their data roles tell what they are. DeleteAccount and RenameAccount work
 * on this same tree and keep the selection's pointer and key in step.
 */
#include "clsMain.h"

#include "AccountChange.h"
#include "AccountFolder.h"
#include "AccountTreeFile.h"
#include "AtomicFile.h"
#include "DurableSteps.h"
#include "MessageService.h"
#include "MessageSink.h"
#include "TreeNodes.h"
#include "UnreadFiles.h"
#include "clsAccount.h"
#include "modCommon.h"
#include "modCommon_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTreeWidget>

namespace {

// setSelectNode swaps these two images. The header repeats the first literal as the default image
// of addAccountNode, so the two have to change together.
const QString closedImage = QStringLiteral("AccountFolder");
const QString openImage = QStringLiteral("AccountFolderOpen");

// Why a listed engine cannot have a node and a section of its own; "" when it can.
QString engineProblem(const QString& sEngine)
{
    const QString problem = AccountFolder::nameProblem(sEngine);
    if (!problem.isEmpty())
        return problem;
    // The name also stands between square brackets as a section name in the tree file, so a "]"
    // inside it would blur where the section name ends. Account names are no section names and are
    // checked with nameProblem alone.
    return sEngine.contains(QLatin1Char(']')) ? QStringLiteral("it holds \"]\"") : QString();
}

} // namespace

clsMain::clsMain(QTreeWidget* tvwAccount) : m_tree(tvwAccount) {}

QString clsMain::rootKey()
{
    return QStringLiteral("Root");
}

QString clsMain::engineKey(const QString& sEngine)
{
    return QStringLiteral("Engine") + sEngine;
}

QString clsMain::accountKey(const QString& sEngine, const QString& sAccount)
{
    return QStringLiteral("Child") + sEngine + QLatin1Char('\\') + sAccount;
}

// The three roles are written together so that a node never mixes the names of two accounts; the
// root gets two empty names, an engine node an empty account.
void clsMain::setNodeData(QTreeWidgetItem* node, NodeType type, const QString& sEngine, const QString& sAccount)
{
    node->setData(0, NodeTypeRole, int(type));
    node->setData(0, EngineRole, sEngine);
    node->setData(0, AccountRole, sAccount);
}

QTreeWidgetItem* clsMain::addEngineNode(QTreeWidget* oNodes, const QString& sEngine)
{
    QTreeWidgetItem* node = modCommon::AddNewNode(oNodes, rootKey(), engineKey(sEngine), sEngine, closedImage);
    // AddNewNode gives null when the key is taken or the parent is missing, and then there is
    // nothing to mark.
    if (node)
        setNodeData(node, EngineNode, sEngine, QString());
    return node;
}

QTreeWidgetItem* clsMain::addAccountNode(QTreeWidget* oNodes, const QString& sEngine, const QString& sAccount,
                                         const QString& sImage)
{
    QTreeWidgetItem* node =
        modCommon::AddNewNode(oNodes, engineKey(sEngine), accountKey(sEngine, sAccount), sAccount, sImage);
    if (node)
        setNodeData(node, AccountNode, sEngine, sAccount);
    return node;
}

QTreeWidgetItem* clsMain::findAccountNode(const QTreeWidget* oNodes, const QString& sEngine, const QString& sAccount)
{
    return TreeNodes::find(oNodes, accountKey(sEngine, sAccount));
}

std::shared_ptr<clsAccount> clsMain::nodeAccountSettings(const QTreeWidgetItem* node)
{
    if (!node || !node->parent() || nodeType(node) != AccountNode)
        return nullptr;
    // The names come from the texts here, not from the data roles, so the parent's text has to be
    // the plain engine name. The parent check above keeps a detached node from being followed to a
    // null parent.
    return clsAccount::withSettings(node->parent()->text(0), node->text(0));
}

clsMain::NodeType clsMain::nodeType(const QTreeWidgetItem* node)
{
    // A node whose data was not set reads as NoNode, since a missing value converts to 0.
    return node ? NodeType(node->data(0, NodeTypeRole).toInt()) : NoNode;
}

QString clsMain::nodeEngine(const QTreeWidgetItem* node)
{
    return node ? node->data(0, EngineRole).toString() : QString();
}

QString clsMain::nodeAccount(const QTreeWidgetItem* node)
{
    return node ? node->data(0, AccountRole).toString() : QString();
}

QList<QTreeWidgetItem*> clsMain::accountNodes(const QTreeWidget* oNodes)
{
    QList<QTreeWidgetItem*> accounts;
    for (QTreeWidgetItem* node : TreeNodes::nodes(oNodes)) {
        if (nodeType(node) == AccountNode)
            accounts.append(node);
    }
    return accounts;
}

QTreeWidgetItem* clsMain::SelectNode() const
{
    if (!m_SelectNode || !m_tree)
        return nullptr;
    // The stored pointer is only compared, never followed, until the tree shows it is still there.
    QTreeWidgetItem* found = TreeNodes::find(m_tree, m_selectKey);
    // Key and address must both match: after a rebuild, a different node under the same key is not
    // taken for the old selection. Code that changes the selected node's key must therefore update
    // m_selectKey too, or the selection is lost.
    return found == m_SelectNode ? found : nullptr;
}

void clsMain::setSelectNode(QTreeWidgetItem* node)
{
    // Looked up before the members are overwritten, since SelectNode works from the old pointer
    // and key.
    QTreeWidgetItem* previous = SelectNode();
    // Closing comes before opening, so selecting the same node again still ends with the open
    // image.
    if (previous && nodeType(previous) != RootNode)
        TreeNodes::setImage(previous, closedImage);
    m_SelectNode = node;
    m_selectKey = TreeNodes::key(node);
    if (!node)
        return;
    // SelectNode answers null without a tree, so an object made without one takes over the tree of
    // the first node selected.
    if (!m_tree)
        m_tree = node->treeWidget();
    if (nodeType(node) != RootNode)
        TreeNodes::setImage(node, openImage);
}

bool clsMain::RenameAccount(const QString& sEngine, const QString& sOldName, const QString& sNewName)
{
    QTreeWidgetItem* node = m_tree ? findAccountNode(m_tree, sEngine, sOldName) : nullptr;
    if (!node)
        return false;
    const QString newKey = accountKey(sEngine, sNewName);
    const QTreeWidgetItem* taken = TreeNodes::find(m_tree, newKey);
    // Finding the node itself under the new key is no clash, so a rename to the name it already
    // has goes through.
    if (taken && taken != node)
        return false;
    // Must be asked before the key changes: SelectNode searches by the old key and would no longer
    // find the node.
    const bool bSelected = SelectNode() == node;
    node->setData(0, TreeNodes::KeyRole, newKey);
    node->setText(0, sNewName);
    setNodeData(node, AccountNode, nodeEngine(node), sNewName);
    // The new text may belong at another place among its siblings, so a sorted parent is told to
    // sort again.
    if (QTreeWidgetItem* parent = node->parent(); parent && parent->data(0, TreeNodes::SortedRole).toBool())
        TreeNodes::setSorted(parent, true);
    if (bSelected)
        m_selectKey = newKey;
    return true;
}

// True means that the tree was built, not that accounts were read: without engine definitions it
// holds the root only, and with an unreadable file it has engines without accounts.
bool clsMain::loadProject(QTreeWidget* oNodes)
{
    if (!oNodes) {
        modCommon::WriteErrorLog(QStringLiteral("clsMain_loadProject_Error: there is no account tree"));
        return false;
    }
    m_tree = oNodes;
    oNodes->clear();
    // Clearing the widget deletes its nodes, so the stored pointer is dropped. The unplaced names
    // go too, otherwise each reload would append them again and the next save would write them
    // several times.
    m_SelectNode = nullptr;
    m_selectKey.clear();
    m_unplaced.clear();

    QString error;
    QTreeWidgetItem* root =
        TreeNodes::add(oNodes, QString(), rootKey(), QStringLiteral("Account"), QStringLiteral("RootAccount"), &error);
    if (!root) {
        modCommon::WriteErrorLog(QStringLiteral("clsMain_loadProject_Error: ") + error);
        return false;
    }
    setNodeData(root, RootNode, QString(), QString());
    TreeNodes::setSorted(root, true);
    oNodes->scrollToItem(root);

    const QString file = AccountTreeFile::path();
    const UnreadFiles::Look look = UnreadFiles::lookAtIni(QStringLiteral("clsMain_loadProject_Error: "), file);
    // This flag outlives the load because SaveAccount needs it to keep a copy. The unreadable
    // state is needed only below, as SaveAccount asks UnreadFiles itself.
    m_bNotUnderstood = look.kind == UnreadFiles::Look::NotUnderstood;
    const bool bUnreadable = look.kind == UnreadFiles::Look::Unreadable;

    const std::optional<KeyedCollection<QString>> engines =
        m_EngineObject ? m_EngineObject->GetEngineNameCol() : std::nullopt;
    if (!engines)
        return true;
    for (const QString& listed : engines->items()) {
        const QString engine = modCommon::trimBlanks(listed);
        const QString problem = engineProblem(engine);
        if (!problem.isEmpty()) {
            modCommon::WriteErrorLog(QStringLiteral("clsMain_loadProject_Error: the engine \"") + engine +
                                     QStringLiteral("\" is skipped: ") + problem);
            continue;
        }
        // The engine node is added first and stays even when the file is unreadable; only its
        // accounts are left out.
        if (!addEngineNode(oNodes, engine) || bUnreadable)
            continue;
        const AccountTreeFile::EngineAccounts names = AccountTreeFile::read(engine);
        // These names are only counted and logged here; SaveAccount reads them from the file again
        // to write them back.
        if (!names.unlisted.isEmpty())
            modCommon::WriteErrorLog(QStringLiteral("clsMain_loadProject_Error: ") +
                                     QString::number(names.unlisted.size()) + QStringLiteral(" name(s) of [") + engine +
                                     QStringLiteral("] stand beyond its \"Last\" and are no accounts"));
        for (const QString& account : names.accounts) {
            const QString why = AccountFolder::nameProblem(account);
            if (why.isEmpty()) {
                addAccountNode(oNodes, engine, account); // a repeated name is logged and dropped
                continue;
            }
            modCommon::WriteErrorLog(QStringLiteral("clsMain_loadProject_Error: the account \"") + account +
                                     QStringLiteral("\" of ") + engine + QStringLiteral(" is skipped: ") + why);
            // Stored under the folded engine name, so the save finds them whatever letter case the
            // engine has there.
            m_unplaced[engine.toCaseFolded()].append(account);
        }
    }
    return true;
}

bool clsMain::SaveAccount()
{
    const QTreeWidgetItem* root = m_tree ? TreeNodes::find(m_tree, rootKey()) : nullptr;
    if (!root || root->childCount() == 0)
        return false;
    const QString label = QStringLiteral("SaveAccount_Error: ");
    // Asked before anything is read: sections gathered from an unreadable file would be incomplete
    // and would then replace it.
    if (!UnreadFiles::maySave(label, AccountTreeFile::path()))
        return false;

    // Every section is gathered before the file is written, because the names beyond "Last" and
    // the sections of engines not shown come from the file that the save replaces.
    QList<AccountTreeFile::EngineAccounts> sections;
    QSet<QString> shown;
    for (int i = 0; i < root->childCount(); ++i) {
        // A node made without its data (not through addEngineNode or addAccountNode) is saved by its
        // text.
        auto nameOf = [](const QString& name, const QTreeWidgetItem* node) {
            return name.isEmpty() ? node->text(0) : name;
        };
        const QTreeWidgetItem* engineNode = root->child(i);
        AccountTreeFile::EngineAccounts section{nameOf(nodeEngine(engineNode), engineNode), {}, {}};
        for (int j = 0; j < engineNode->childCount(); ++j)
            section.accounts.append(nameOf(nodeAccount(engineNode->child(j)), engineNode->child(j)));
        // Names without a node follow those with one: nodes A and B with an unplaced C are saved
        // as A, B, C. An engine without such names adds an empty list.
        section.accounts += m_unplaced.value(section.sEngine.toCaseFolded());
        section.unlisted = AccountTreeFile::read(section.sEngine).unlisted;
        shown.insert(section.sEngine.toCaseFolded());
        sections.append(section);
    }
    // Sections of engines the tree does not show (switched off, or no longer listed) stay.
    for (const QString& engine : AccountTreeFile::engines()) {
        // Compared folded, so a section differing from a shown engine only in letter case is not
        // written a second time.
        if (!shown.contains(engine.toCaseFolded()))
            sections.append(AccountTreeFile::read(engine));
    }

    if (m_bNotUnderstood && QFileInfo(AccountTreeFile::path()).isFile()) {
        // When the copy cannot be made the save stops, so the content that was not understood is
        // not overwritten while it is the only one.
        if (!UnreadFiles::keepBadCopy(label, AccountTreeFile::path()))
            return false;
    }
    // Cleared once the copy is made or the file is gone, so later saves do not replace that copy
    // with a file written here.
    m_bNotUnderstood = false;
    QString error;
    if (AccountTreeFile::save(sections, MessageSink::user(), &error))
        return true;
    if (!error.isEmpty())
        modCommon::WriteErrorLog(QStringLiteral("SaveAccount_Error: ") + error);
    return false;
}

bool clsMain::DeleteAccount()
{
    QString step = QStringLiteral("DeleteAccount ...");
    // Captures step by reference, so the log names the step reached when the failure happens, not
    // the one set at the start.
    auto fail = [&step](const QString& description) {
        modCommon::WriteErrorLog(QStringLiteral("clsMain_DeleteAccount error: ") + description +
                                 QStringLiteral("\r\n") + step);
        return false;
    };

    QTreeWidgetItem* node = SelectNode();
    // Covers an empty selection as well, since nodeType gives NoNode for null.
    if (nodeType(node) != AccountNode)
        return false;
    step = QStringLiteral("DeleteAccount sMsg ...1");
    if (MsgBox(QStringLiteral("Are you sure you want to delete Account : ") + node->text(0) + QStringLiteral(" ?"),
               vbQuestion + vbYesNo, QStringLiteral("Delete Account")) != vbYes)
        return false;

    QTreeWidgetItem* parent = node->parent();
    // The neighbour is chosen while the node still has its place. With accounts A, B and C,
    // deleting B selects C, deleting C selects B, and deleting an only account selects its engine.
    // An index outside the children gives null, which leads on to the next choice.
    QTreeWidgetItem* next = nullptr;
    if (parent) {
        const int at = parent->indexOfChild(node);
        next = parent->child(at + 1);
        if (!next)
            next = parent->child(at - 1);
        if (!next)
            next = parent;
    } else {
        next = TreeNodes::find(m_tree, rootKey());
    }

    step = QStringLiteral("DeleteAccount sMsg ...2");
    // Copied out now, because the node is deleted before the password and the files are dealt
    // with.
    const QString engine = nodeEngine(node);
    const QString account = nodeAccount(node);
    QString problem;
    const QString path = clsAccount::AccountSettingsFile(engine, account, &problem);
    // A name without a settings path ends the deletion here, while the node, the tree file and the
    // account's files are still untouched.
    if (path.isEmpty())
        return fail(problem);
    // Noted first, so that the next start finishes what a program that ended left of it. The node
    // and the tree file go next: wherever the program ends from here on, the tree names no folder
    // that is gone.
    if (!AccountChange::begin(AccountChange::Kind::Delete, engine, account))
        return false;
    DurableSteps::passed(QStringLiteral("account change noted"));
    step = QStringLiteral("frmMain.tvwAccount.Nodes.Remove ...");
    // Deleting the item also takes it out of its parent and the tree, so the save below no longer
    // sees it.
    delete node;
    m_SelectNode = next;
    m_selectKey = TreeNodes::key(next);
    if (SaveAccount())
        DurableSteps::passed(QStringLiteral("account tree saved"));

    clsAccount::forgetPassword(engine, account);
    DurableSteps::passed(QStringLiteral("account password forgotten"));
    // The settings file and the account's other files go: a new account of the same name starts
    // empty instead of taking over the deleted one's keywords, competitors and campaigns. A file of
    // another kind keeps the folder.
    step = QStringLiteral("DeleteAccount sPath ...2") + path;
    // A failure here is logged but the deletion still counts as done, since the node is already
    // gone; the result of fail is therefore not returned.
    if (!AccountFolder::removeFiles(engine, account, &problem))
        fail(problem);
    DurableSteps::passed(QStringLiteral("account files removed"));
    // Comes last, because the note has to stand for as long as a step is left to finish.
    AccountChange::end();
    return true;
}
