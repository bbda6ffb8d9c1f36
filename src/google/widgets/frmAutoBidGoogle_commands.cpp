// The Google account window's keyword commands: the Add and Delete buttons (each then the update run
// in its mode), the Keywords menu's property dialog, Optimize, export and restore, and the Report
// menu (GoogleKeywordCommands, over the window's answers).
#include "frmAutoBidGoogle.h"

#include "FlexGrid.h"
#include "GoogleCategoryBar.h"
#include "GoogleKeywordCommands.h"
#include "KeywordGrid.h"
#include "RunGuard.h"

class frmAutoBidGoogle::CommandsHost : public GoogleKeywordCommands::Host
{
public:
    explicit CommandsHost(frmAutoBidGoogle& window) : m_window(window) {}

    std::shared_ptr<clsAccount> Account() const override { return m_window.m_Account; }
    bool Online() const override { return m_window.Online(); }
    clsKeywords* keywordsObject() const override { return m_window.keywordsObject(); }
    clsAllCampaigns* allCampaigns() const override { return m_window.allCampaigns(); }
    int lastPosition() const override { return m_window.m_iLastPosition; }
    const RunContext& context() const override { return m_window.m_context; }
    QString selectedGroup() const override { return m_window.selectedGroup(); }
    void setSettingsChanged() override { m_window.m_held.setSettingsChanged(); }
    void RefreshSelectedKeywords() override { m_window.refreshRows(); }
    void applySettings(const frmKeywordSetting::Chosen& chosen, const QStringList& keys) override
    {
        // The writes, the rows' refresh and their new bids, in steps.
        m_window.writeSettingsInSteps(chosen, keys, m_window.allCampaigns(), m_window.m_rows.refreshSelectedParts(),
                                      [this] { m_window.m_held.setSettingsChanged(); });
    }
    void showRestoredSettings() override
    {
        m_window.finishCommand();
        m_window.m_held.setSettingsChanged();
        m_window.fillGrid(true);
    }
    void backToIdle() override
    {
        m_window.setState(RunIdle);
        m_window.UpdateMainUI();
    }
    void UpdateBids(int iMode) override
    {
        m_window.m_runner.setUpdateMode(iMode);
        m_window.m_runner.UpdateBids();
    }

private:
    frmAutoBidGoogle& m_window;
};

void frmAutoBidGoogle::setUpCommands()
{
    m_commandsHost = std::make_unique<CommandsHost>(*this);
    m_commands = std::make_unique<GoogleKeywordCommands>(*this, *m_commandsHost, keywordGrid(), m_shell);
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
        m_held.setKeywordsChanged();
        m_held.setSettingsChanged();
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
