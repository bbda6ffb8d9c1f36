// The Google account window's side of its runs: what its runner (GoogleRun) asks of it and the
// commands that start a run.
#include "frmAutoBidGoogle.h"

#include "BidRunRules.h"
#include "FlexGrid.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "KeywordGrid.h"
#include "ShellWindow.h"
#include "clsAccount.h"
#include "clsKeywords.h"

void frmAutoBidGoogle::GetBids(int iAction)
{
    if (refusedWhileRunHolds())
        return;
    m_runner.setGetBidsAction(iAction);
    m_runner.GetBids();
}

void frmAutoBidGoogle::selectFirstCampaignGroup()
{
    picCategory->chooseGroup(BidRunRules::AllGroups);
}

void frmAutoBidGoogle::refreshRows()
{
    m_rows.RefreshSelectedKeywords();
}

void frmAutoBidGoogle::recompute()
{
    m_rows.ChangeNewBid(false);
}

void frmAutoBidGoogle::startUpdate()
{
    if (grdBidsManage->Rows() > 1) {
        m_runner.setUpdateMode(BidRunner::UpdateModeBids);
        m_runner.UpdateBids();
    }
}
