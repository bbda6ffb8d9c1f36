// The main window's account commands: new, edit and delete account, the engine check list and the
// configuration dialog.
#include "frmMain.h"

#include "AccountDialog.h"
#include "AccountWindow.h"
#include "EngineSettingDialog.h"
#include "MessageService.h"
#include "OwnedDialog.h"
#include "Scheduler.h"
#include "TreeNodes.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "clsEngine.h"
#include "clsMain.h"
#include "modCommon.h"

#include <QTreeWidget>

namespace {

// The node the engine-setting flow selects in the rebuilt tree: the root when it is alone, else the
// first engine node, or that engine's first account when it has one.
QTreeWidgetItem* firstNodeAfterRebuild(QTreeWidget* tree)
{
    QTreeWidgetItem* root = TreeNodes::find(tree, clsMain::rootKey());
    if (!root || root->childCount() == 0)
        return root;
    QTreeWidgetItem* engine = root->child(0);
    return engine->childCount() > 0 ? engine->child(0) : engine;
}

} // namespace

void frmMain::AddAccount()
{
    QTreeWidgetItem* selected = tree()->currentItem();
    const clsMain::NodeType type = clsMain::nodeType(selected);
    if (type != clsMain::EngineNode && type != clsMain::AccountNode) {
        MsgBox(QStringLiteral("Please select an engine."), vbInformation, QStringLiteral("Add Account"));
        return;
    }
    QTreeWidgetItem* engineNode = type == clsMain::EngineNode ? selected : selected->parent();
    if (!engineNode)
        return;

    AccountDialog* frmAccount = makeOwnedDialog(WindowFactory::instance().account, this).release();
    if (!frmAccount)
        return;
    auto oAccount = std::make_shared<clsAccount>();
    oAccount->setEngine(engineNode->text(0));
    frmAccount->setAccount(oAccount);
    connect(frmAccount, &QDialog::finished, this, [this, frmAccount] {
        frmAccount->deleteLater();
        if (frmAccount->Cancelled())
            return;
        // The dialog has added the new account's node and selected it.
        tvwAccount_NodeClick(tree()->currentItem());
        ShowAutoRunState();
        if (MsgBox(QStringLiteral("Do you want to download keywords from your accont?"), vbQuestion + vbYesNo,
                   QStringLiteral("Add New Account")) == vbYes)
            mnuKeywordsItem_Click(8);
    });
    frmAccount->open();
}

void frmMain::EditAccount()
{
    if (clsMain::nodeType(tree()->currentItem()) != clsMain::AccountNode)
        return;
    std::unique_ptr<AccountDialog> made = makeOwnedDialog(WindowFactory::instance().account, this);
    if (!made)
        return;
    const std::shared_ptr<clsAccount> oAccount = clsMain::nodeAccountSettings(tree()->currentItem());
    if (!oAccount)
        return;
    AccountDialog* frmAccount = made.release();
    frmAccount->setAccount(oAccount);
    const bool bChosen = currentNode() != nullptr;
    connect(frmAccount, &QDialog::finished, this, [this, frmAccount, bChosen] {
        frmAccount->deleteLater();
        // A rename lets go of the account's windows (releaseAccount): it opens anew, under its new
        // name when the rename went through.
        if (bChosen && !currentNode())
            tvwAccount_NodeClick(tree()->currentItem());
        if (frmAccount->Cancelled())
            return;
        // The dialog has saved the settings: the window's account reads them again.
        if (AccountWindow* window = activeAccountWindow()) {
            if (const std::shared_ptr<clsAccount> shown = window->Account())
                shown->GetSettings();
        }
        ShowAutoRunState();
    });
    frmAccount->open();
}

void frmMain::DeleteAccount()
{
    QTreeWidgetItem* selected = tree()->currentItem();
    if (clsMain::nodeType(selected) != clsMain::AccountNode) {
        MsgBox(QStringLiteral("Please select an account to delete."), vbInformation, QStringLiteral("Delete Account"));
        return;
    }
    if (!m_oAccountTree)
        return;
    if (m_scheduler->isRunning()) {
        // A run of the batch would write the deleted account's files again (its balance, its stamp).
        MsgBox(QStringLiteral("The account can not be deleted while the scheduler is running. Please try again when "
                              "the runs have completed."),
               vbInformation, QStringLiteral("Delete Account"));
        return;
    }

    m_oAccountTree->setSelectNode(selected);
    if (!m_oAccountTree->DeleteAccount()) // deleted, it has saved the tree file
        return;

    QTreeWidgetItem* next = m_oAccountTree->SelectNode();
    if (next) {
        tree()->setCurrentItem(next);
        if (clsMain::nodeType(next) == clsMain::AccountNode)
            tvwAccount_NodeClick(next);
        else
            showTutorial();
    }
}

void frmMain::Engingsetting()
{
    if (!m_frmEnginesetting) {
        std::unique_ptr<EngineSettingDialog> made = makeOwnedDialog(WindowFactory::instance().engineSetting, this);
        if (!made)
            return;
        m_frmEnginesetting = made.release(); // kept, hidden between showings, until the program ends
        connect(m_frmEnginesetting, &QDialog::finished, this, &frmMain::engineSettingFinished);
    }
    if (m_frmEnginesetting->isVisible())
        return;
    m_frmEnginesetting->Prepare();
    m_frmEnginesetting->open();
}

void frmMain::engineSettingFinished()
{
    if (!m_frmEnginesetting || m_frmEnginesetting->Cancelled() || !m_oAccountTree)
        return;

    m_oAccountTree->SaveAccount();
    reloadEngineData();
    m_oAccountTree->setEngineObject(m_oEngine);
    if (!rebuildAccountTree())
        return;

    QTreeWidgetItem* chosen = firstNodeAfterRebuild(tree());
    if (!chosen)
        return;
    tree()->setCurrentItem(chosen);
    tvwAccount_NodeClick(chosen);
}

void frmMain::ShowConfiguration()
{
    QDialog* frmPreference = makeOwnedDialog(WindowFactory::instance().preference, this).release();
    if (!frmPreference)
        return;
    connect(frmPreference, &QDialog::finished, frmPreference, &QObject::deleteLater);
    frmPreference->open();
}
