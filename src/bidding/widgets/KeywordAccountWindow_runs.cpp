// The account windows' side of their runs: the runner and the account's connector, what every
// runner asks of its window and the Run menus.
#include "KeywordAccountWindow.h"

#include "BidRunRules.h"
#include "FlexGrid.h"
#include "KeywordPanes.h"
#include "ShellWindow.h"
#include "clsAccount.h"

void KeywordAccountWindow::attachRunner(BidRunner& runner)
{
    m_runs = &runner;
    runner.setWindow(this);
    m_state.setContext(RunContext::user(m_shell ? m_shell->statusSink() : nullptr));
}

void KeywordAccountWindow::releaseRuns()
{
    m_panes->grid()->disconnect(this);
    m_runs->releaseConnector();
    m_runs->releaseRanking();
    m_runs->setWindow(nullptr);
}

void KeywordAccountWindow::Disconnect()
{
    m_runs->Disconnect(); // the job or the lookup ends with its completion or cancel event
}

// --- What the runner asks of the window ---

void KeywordAccountWindow::SaveKeywords()
{
    finishCommand(); // the files get the command's whole result
    m_state.held.save(true);
}

void KeywordAccountWindow::showProgress(int nMaximum)
{
    if (m_shell)
        m_shell->setProgress(0, nMaximum);
}

// --- Run menus ---

void KeywordAccountWindow::mnuRunItemsClick(int Index)
{
    if (commandRunning())
        return;
    if (Index == 5) {
        Disconnect();
        return;
    }
    if (Index != 1)
        return;
    load();
    if (!refusedWhileRunHolds())
        m_runs->AutoBid();
}

void KeywordAccountWindow::mnuRunMenuBidsItemsClick(int Index)
{
    load();
    if (commandRunning() || Index < 1 || Index > 4 || refusedWhileRunHolds())
        return;
    switch (Index) {
    case 1:
        m_runs->setGetBidsAction(BidRunner::GetBidsManual);
        m_runs->GetBids();
        break;
    case 2:
        m_runs->setLookupType(BidRunner::LookupSelected);
        LookUpSelectedKeyword();
        break;
    case 3:
        m_runs->setLookupType(BidRunner::LookupAll);
        m_runs->LookupALLKeyword();
        break;
    default:
        startUpdate();
        break;
    }
}

// --- What the window's parts ask of it ---

void KeywordAccountWindow::refillRestored()
{
    finishCommand();
    m_state.held.setSettingsChanged();
    fillHighlighted();
}

void KeywordAccountWindow::backToIdle()
{
    m_runs->setState(BidRunner::RunIdle);
    UpdateMainUI();
}

void KeywordAccountWindow::UpdateBids(int iMode)
{
    if (refusedWhileRunHolds())
        return; // the run posts the account's changes; a second post beside it would undo them
    m_runs->setUpdateMode(iMode);
    m_runs->UpdateBids();
}

QString KeywordAccountWindow::selectedGroup() const
{
    return BidRunRules::AllGroups;
}

QSet<QString> KeywordAccountWindow::withoutMarket() const
{
    return m_runs->withoutMarket();
}
