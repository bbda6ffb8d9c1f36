// The account window's side of its runs: what its runner (PayPerClickRun) asks of it, and the
// scheduled run's start.
#include "frmAutoBid.h"

#include "FlexGrid.h"
#include "ShellWindow.h"
#include "clsKeywords.h"

void frmAutoBid::tmrScheduler_Timer()
{
    m_runner.tmrScheduler_Timer();
}

void frmAutoBid::keywordsChanged(bool bSettings)
{
    m_held.setKeywordsChanged();
    if (bSettings)
        m_held.setSettingsChanged();
}

void frmAutoBid::showProgress(int nMaximum)
{
    if (m_shell)
        m_shell->setProgress(0, nMaximum);
}

void frmAutoBid::saveLookupValues()
{
    m_held.saveValues();
}

void frmAutoBid::LookUpSelectedKeyword()
{
    QList<BidRunner::SelectedRow> selected;
    for (int i = 0; i < grdBidsManage->SelectedRows(); ++i) {
        const int row = grdBidsManage->SelectedRow(i);
        selected.append({m_grid.keywordText(row),
                         grdBidsManage->TextMatrix(row, m_grid.col(KeywordColumns::DestinationURL)),
                         grdBidsManage->TextMatrix(row, m_grid.col(KeywordColumns::Optimize))});
    }
    m_runner.LookUpSelectedKeyword(grdBidsManage->Rows() - 1, selected);
}
