// The Google account window's keyword commands: the Add and Delete buttons (each then the update run
// in its mode), the Keywords menu's property dialog, Optimize, export and restore, and the Report
// menu (GoogleKeywordCommands, over the window's state and actions).
#include "frmAutoBidGoogle.h"

#include "FlexGrid.h"
#include "GoogleCategoryBar.h"
#include "GoogleKeywordCommands.h"
#include "KeywordGrid.h"
#include "RunGuard.h"

// --- What the window's parts ask of it ---

bool frmAutoBidGoogle::applySettingsInSteps(const frmKeywordSetting::Chosen& chosen, const QStringList& keys,
                                            bool bRefillAll)
{
    if (bRefillAll)
        writeSettingsInSteps(chosen, keys, accountState().campaigns.get(), {}, [this] { fillHighlighted(); });
    else
        writeSettingsInSteps(chosen, keys, accountState().campaigns.get(), m_rows.refreshSelectedParts());
    return true;
}

void frmAutoBidGoogle::setUpCommands()
{
    m_commands = std::make_unique<GoogleKeywordCommands>(*this, accountState(), *this, keywordGrid(), shell());
    m_commands->setChosenGroup([this] { return picCategory->selectedChoice(); });
    connect(picCategory, &GoogleCategoryBar::cmdAdd_Click, this, [this] {
        load();
        if (!refusedWhileRunHolds())
            m_commands->AddNewListings();
    });
    connect(picCategory, &GoogleCategoryBar::cmdDelete_Click, this, [this] {
        load();
        if (!refusedWhileRunHolds())
            m_commands->DeleteKeywords();
    });
}

void frmAutoBidGoogle::KeywordsSetting()
{
    m_commands->KeywordsSetting();
}

bool frmAutoBidGoogle::keywordCommand(int Index)
{
    switch (Index) {
    case 9:
        if (refusedWhileRunHolds())
            return true;
        m_commands->KeywordsSetting();
        // The next save writes both files, whatever the dialog's answer.
        setBothFilesChanged();
        return true;
    case 11:
        m_commands->Exportkeywords();
        return true;
    case 14:
    case 15:
        if (refusedWhileRunHolds() || grdBidsManage->SelectedRows() == 0)
            return true;
        setOptimizeInSteps(Index == 14);
        return true;
    case 18:
        if (!refusedWhileRunHolds())
            m_commands->RestoreKeywordSettings();
        return true;
    default:
        return false;
    }
}

void frmAutoBidGoogle::mnuReportItemsClick(int Index)
{
    load();
    finishCommand(); // the reports read the rows as the command leaves them
    m_commands->mnuReportItemsClick(Index);
}
