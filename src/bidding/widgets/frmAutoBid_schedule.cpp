// The account window's scheduled run: its start, the entry of its update with the e-mailed report,
// and the Espotting bookkeeping the runs keep in the account's settings file.
#include "frmAutoBid.h"

#include "RunReport.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "modCommon.h"

void frmAutoBid::tmrScheduler_Timer()
{
    m_run.begin();
    m_run.step(QStringLiteral("frmAutoBid_tmrScheduler timer event error:  "), [this] {
        if (Online() || !m_Account) {
            endRun();
            return;
        }
        if (m_Account->GetBidBeforeUpdate()) {
            m_iGetBidsAction = 3;
            GetBids();
        } else {
            m_iLookupType = 3;
            LookupInServerKeyword();
        }
    });
}

void frmAutoBid::LimitKeywordUpdate()
{
    m_run.step(QStringLiteral("frmAutoBid_LimitKeywordUpdate error: "), [this] {
        modCommon::WriteErrorLog(QStringLiteral("LimitKeywordUpdate ..."));
        if (Online()) {
            endRun();
            return;
        }
        if (m_bSchedle && m_Account && m_Account->SentReport() && m_oKeywords) {
            RunReport report(*m_Account, m_oKeywords->Keywords());
            report.SentEmail(report.BuildEmailReport());
        }
        UpdateBids();
    });
}

void frmAutoBid::SaveLimitation()
{
    if (m_Account)
        m_limit.SaveLimitation(m_Account->Engine(), m_Account->name());
}
