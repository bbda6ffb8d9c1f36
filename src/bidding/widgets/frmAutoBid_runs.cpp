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
    lookUpSelected(m_runner, KeywordColumns::DestinationURL, KeywordColumns::Optimize);
}
