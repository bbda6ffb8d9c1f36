// The main window's account tree: the node click and the tree's other events, and the account
// window of the chosen account.
#include "frmMain.h"

#include "AccountTreeFile.h"
#include "AccountTreePane.h"
#include "AccountWindow.h"
#include "AccountWindowHost.h"
#include "MainCommands.h"
#include "MainStatusBar.h"
#include "MessageService.h"
#include "TreeNodes.h"
#include "UnreadFiles.h"
#include "clsAccount.h"
#include "clsMain.h"
#include "frmTutorial.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>

// The accepted node is kept as a key and looked up at each call, so no pointer to a deleted node
// is left behind when the tree is rebuilt.
QTreeWidgetItem* frmMain::currentNode() const
{
    return m_sCurrentNodeKey.isEmpty() ? nullptr : TreeNodes::find(tree(), m_sCurrentNodeKey);
}

void frmMain::setCurrentNode(QTreeWidgetItem* node)
{
    m_sCurrentNodeKey = node ? TreeNodes::key(node) : QString();
}

// The tree's signals stay blocked until this returns, so a selection made by the program is not
// taken for the user's.
void frmMain::selectNodeQuietly(QTreeWidgetItem* node)
{
    if (!node)
        return;
    const QSignalBlocker quiet(tree());
    tree()->setCurrentItem(node);
    tree()->scrollToItem(node);
}

bool frmMain::closeTutorialInFront()
{
    QMdiSubWindow* front = MDIClient->activeSubWindow();
    if (!m_frmTutorial || !front || front->widget() != m_frmTutorial.data())
        return false;
    front->close();
    return true;
}

void frmMain::showKeywordCount(AccountWindow* window)
{
    stbStatus->panel(QStringLiteral("KeywordCount"))->setVisible(true);
    // The grid has one row more than there are keywords: 26 rows read "25 keywords".
    stbStatus->setText(QStringLiteral("KeywordCount"),
                       QString::number(window->gridRows() - 1) + QStringLiteral(" keywords"));
}

bool frmMain::rebuildAccountTree()
{
    if (!m_oAccountTree)
        return false;
    setCurrentNode(nullptr); // the rebuild makes every node anew: none is accepted yet
    tree()->clear();
    const bool loaded = m_oAccountTree->loadProject(tree());
    tellUnreadFiles({AccountTreeFile::path()});
    return loaded;
}

// Empty paths are skipped, and a file without a pending message passes silently, so callers may
// name a file whether or not its reading failed.
void frmMain::tellUnreadFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (const QString problem = path.isEmpty() ? QString() : UnreadFiles::takeMessage(path); !problem.isEmpty())
            MsgBox(problem, vbExclamation, windowTitle());
    }
}

AccountWindow* frmMain::activeAccountWindow() const
{
    return m_accountWindows->current();
}

void frmMain::tvwAccount_NodeClick(QTreeWidgetItem* Node)
{
    if (!Node)
        return;
    // While the active account is online the choice is refused: the selection goes back to the
    // node accepted before.
    if (AccountWindow* active = activeAccountWindow(); active && active->Online()) {
        selectNodeQuietly(currentNode());
        return;
    }
    if (QTreeWidgetItem* current = currentNode();
        current && TreeNodes::key(current).compare(TreeNodes::key(Node), Qt::CaseInsensitive) == 0) {
        // Clicked again while the tutorial stands in front of the account: the account comes back,
        // so that what the toolbar acts on is in sight.
        if (clsMain::nodeType(Node) == clsMain::AccountNode && closeTutorialInFront()) {
            MenuBid();
            UpdateUI();
        }
        return;
    }
    // The node is recorded and selected before the rest runs: MenuBid reads the recorded key,
    // while LoadURLsList and GetLoginDetails read the tree's selection.
    setCurrentNode(Node);
    if (m_oAccountTree)
        m_oAccountTree->setSelectNode(Node);
    selectNodeQuietly(Node);

    const clsMain::NodeType type = clsMain::nodeType(Node);
    if (type != clsMain::AccountNode) {
        // An engine node names itself as the selected engine; the other nodes handled here clear
        // the name, which disables the commands that open an engine's page.
        m_sSelectedEngine = type == clsMain::EngineNode ? Node->text(0) : QString();
    } else {
        closeTutorialInFront();
        m_sSelectedEngine = Node->parent() ? Node->parent()->text(0) : clsMain::nodeEngine(Node);
        ShowAutoRunState();
        LoadURLsList();
        MenuBid();
        tellUnreadFiles({clsAccount::AccountSettingsFile(m_sSelectedEngine, Node->text(0))});
    }
    UpdateUI();
    GetLoginDetails();
}

// Shows the accepted node's account in its window; a node without account settings changes
// nothing. The status bar is refreshed here only when the host reports that this account was
// already showing.
void frmMain::MenuBid()
{
    const std::shared_ptr<clsAccount> account = clsMain::nodeAccountSettings(currentNode());
    if (!account)
        return;
    if (m_accountWindows->showAccount(account) == AccountWindowHost::Shown::SameAccount) {
        showKeywordCount(activeAccountWindow());
        stbStatus->setText(QStringLiteral("Description"), QString());
    }
}

// Remembers the login under its engine for lookupLogin. Choosing a node without an account leaves
// the login remembered last in place.
void frmMain::GetLoginDetails()
{
    const std::shared_ptr<clsAccount> account = clsMain::nodeAccountSettings(tree()->currentItem());
    if (!account)
        return;
    m_chosenLogin.set(account->Engine(), LookupLogin{account->UserName(), account->Password()});
}

LookupLogin frmMain::lookupLogin(const QString& sEngine) const
{
    return m_chosenLogin.forEngine(sEngine);
}

// Delete goes through the File menu's handler, so key and menu share one path. The root cannot be
// deleted and answers with a beep.
void frmMain::tvwAccount_KeyDown(int KeyCode)
{
    if (KeyCode != Qt::Key_Delete)
        return;
    const QTreeWidgetItem* current = currentNode();
    if (!current)
        return; // nothing accepted yet: nothing to delete
    if (clsMain::nodeType(current) == clsMain::RootNode)
        QApplication::beep();
    else
        mnuFileItems_Click(3);
}

// A double click that closes the tutorial does nothing more. Otherwise an account is edited and a
// childless node starts a new account; a node with children gets no command.
void frmMain::tvwAccount_DblClick()
{
    if (closeTutorialInFront())
        return;
    const QTreeWidgetItem* selected = tree()->currentItem();
    if (!selected)
        return;
    if (clsMain::nodeType(selected) == clsMain::AccountNode)
        mnuFileItems_Click(2);
    else if (selected->childCount() == 0)
        mnuFileItems_Click(1);
}

void frmMain::tvwAccount_MouseUp(Qt::MouseButton Button, const QPoint& globalPos)
{
    if (Button == Qt::RightButton)
        m_commands->menu(QStringLiteral("mnuOpenPage"))->popup(globalPos);
}

// Puts the selection back on the account the host has selected, in case the tree was left on
// another node.
void frmMain::tvwAccount_LostFocus()
{
    if (const std::shared_ptr<clsAccount> shown = m_accountWindows->selectedAccount())
        selectNodeQuietly(clsMain::findAccountNode(tree(), shown->Engine(), shown->name()));
    UpdateUI();
}
