// The account window's runs: the get-bids and update jobs of the connector, the market lookups, and
// what follows the end of each job. Every step traps its own failure through the run's guard.
#include "frmAutoBid.h"

#include "BidRunRules.h"
#include "Clock.h"
#include "DateText.h"
#include "EngineName.h"
#include "FlexGrid.h"
#include "NumberText.h"
#include "ShellWindow.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "clsRanking.h"
#include "modCommon.h"

namespace {

const QString crlf = QStringLiteral("\r\n");

void log(const QString& sText)
{
    modCommon::WriteErrorLog(sText);
}

} // namespace

bool frmAutoBid::isEngine(const QString& sName) const
{
    return m_Account && m_Account->Engine().compare(sName, Qt::CaseInsensitive) == 0;
}

bool frmAutoBid::refillAndRecompute()
{
    // An interactive window goes on after a failed fill, as it always has; a scheduled run has
    // ended with it.
    if (!PopulateKeywords() && m_bSchedle)
        return false;
    ChangeNewBid(false);
    return true;
}

void frmAutoBid::saveLookupValues()
{
    if (m_oKeywords && m_oKeywordsAccount && heldAccountExists())
        m_oKeywords->SaveKeywords();
    m_bKeywordsChanged = false;
}

// --- Get bids ---

void frmAutoBid::GetBids()
{
    const QString label = QStringLiteral("frmAutoBid_GetBids:  ");
    const bool ok = m_run.step(label, [&] {
        log(QStringLiteral("GetBids start ..."));
        if (m_Account && GetBidsLimit::appliesTo(m_Account->Engine()) && m_limit.limitReached())
            log(m_iGetBidsAction == 3 ? QStringLiteral("LookupInServerKeyword ...")
                                      : QStringLiteral("Espotting limits 'Get Bids' function 3 times per day. You have "
                                                       "exceeded the rate limit. Please try again tomorrow."));
        if (Online()) {
            endRun();
            return;
        }
        SaveKeywords();
        if (!m_frmConnector || !m_oKeywords) {
            // An engine without a connector: nothing is shown, the window stays idle.
            endRun();
            m_iState = Busy::Idle;
            log(label + (m_oKeywords
                             ? QStringLiteral("the engine ") + m_Account->Engine() + QStringLiteral(" has no connector")
                             : QStringLiteral("no account is loaded")));
            return;
        }
        m_iState = Busy::ConnectorJob;
        m_frmConnector->setKeywordsCollection(&m_oKeywords->Keywords());
        m_frmConnector->setAction(QStringLiteral("GetBids"));
        m_frmConnector->Prepare();
        RefreshMainWindow();
    });
    if (!ok)
        m_iState = Busy::Idle;
}

void frmAutoBid::GetBidCompleted(qint32 lErrorCode, const QString& sErrorDescription)
{
    m_run.step(QStringLiteral("frmAutoBid_GetBidCompleted error: "), [&] {
        log(m_Account->name() + QStringLiteral(": Engine=") + m_Account->Engine() +
            QStringLiteral(" GetBidCompleted() "));
        m_iState = Busy::Idle;
        if (runOver() || !m_oKeywords)
            return;
        const QString sEngine = m_Account->Engine();

        if (lErrorCode != 0) {
            if (m_bSchedle) {
                if (BidRunRules::lookupAfterFailedGetBids(sEngine, lErrorCode)) {
                    m_iLookupType = 3;
                    LookupInServerKeyword();
                } else {
                    endRun();
                }
                return;
            }
            RemoveInActiveKeyword(true);
            if (!isEngine(EngineName::Lycos))
                m_oKeywords->FillKeywordsLookupValue(false);
            refillAndRecompute();
            RefreshMainWindow();
            m_context.setStatus(StatusSink::Description, sErrorDescription);
            return;
        }

        m_bKeywordsChanged = true;
        m_bSettingsChanged = true;
        RemoveInActiveKeyword(false);
        if (GetBidsLimit::appliesTo(sEngine)) {
            m_limit.getBidsSucceeded();
            SaveLimitation();
        }
        switch (m_iGetBidsAction) {
        case 3:
            m_iLookupType = 3;
            LookupInServerKeyword();
            break;
        case 1:
        case 2:
            m_context.setStatus(StatusSink::Description, m_iGetBidsAction == 1
                                                             ? QStringLiteral("Load keywords completed")
                                                             : QStringLiteral("Get bids completed"));
            if (isEngine(EngineName::Lycos)) {
                refillAndRecompute();
                RefreshMainWindow();
            } else if (m_context.ask(QStringLiteral("The keyword ranking results may be changed since you last look "
                                                    "up.") +
                                         crlf + QStringLiteral("Do you want to perform keyword look up again? "),
                                     vbQuestion + vbYesNo, windowTitle()) == vbYes) {
                m_iLookupType = 4;
                if (m_oKeywords->Count() > 0) {
                    LookupInServerKeyword();
                } else {
                    PopulateKeywords();
                    RefreshMainWindow();
                }
            } else {
                m_oKeywords->FillKeywordsLookupValue(false);
                refillAndRecompute();
                RefreshMainWindow();
            }
            break;
        default:
            endRun();
            break;
        }
    });
}

void frmAutoBid::RemoveInActiveKeyword(bool bKeepAll)
{
    RunGuard::trap(QStringLiteral("frmAutoBid_RemoveInActiveKeyword error: "), [&] {
        if (m_oKeywords && m_Account)
            BidRunRules::RemoveInActiveKeyword(m_oKeywords->Keywords(), *m_Account, bKeepAll);
    });
}

// --- Lookups ---

void frmAutoBid::LookupInServerKeyword()
{
    m_run.step(QStringLiteral("frmAutoBid_LookupInServerKeyword error:  "), [this] {
        if (!Online() && m_oKeywords && m_oKeywords->Count() > 0) {
            const QStringList colKeywords = BidRunRules::optimisedWithURL(m_oKeywords->Keywords());
            if (!colKeywords.isEmpty()) {
                CreateRanking(colKeywords);
                return;
            }
        }
        endRun();
    });
}

void frmAutoBid::LookupALLKeyword()
{
    m_run.step(QStringLiteral("frmAutoBid_LookupALLKeyword error:  "), [this] {
        if (!Online() && m_oKeywords && m_oKeywords->Count() > 0)
            CreateRanking(BidRunRules::withURL(m_oKeywords->Keywords()));
    });
}

void frmAutoBid::LookUpSelectedKeyword()
{
    m_run.step(QStringLiteral("frmAutoBid_LookUpSelectedKeyword error: "), [this] {
        const QString lookUp = QStringLiteral("Look Up");
        if (grdBidsManage->Rows() <= 1) {
            m_context.ask(QStringLiteral("There is no keyword in the Keyword list. Please clicking the 'Load Keyword' "
                                         "button on the Toolbar to retrieve keywords from your search engine "
                                         "account."),
                          vbExclamation, lookUp);
            return;
        }
        if (grdBidsManage->SelectedRows() == 0) {
            m_context.ask(QStringLiteral("Please select(or highlight) the keywords you want to look up in the keyword "
                                         "list"),
                          vbInformation, QStringLiteral("Keyword Look Up"));
            return;
        }
        QStringList colKeywords;
        for (int i = 0; i < grdBidsManage->SelectedRows(); ++i) {
            const int row = grdBidsManage->SelectedRow(i);
            const QString sKeyword = m_grid.keywordText(row);
            if (grdBidsManage->TextMatrix(row, m_grid.col(KeywordColumns::DestinationURL)).isEmpty()) {
                m_context.ask(QStringLiteral("There is no URL for '") + sKeyword +
                                  QStringLiteral("'. Please enter correspondence URL from your account."),
                              vbExclamation, lookUp);
                break;
            }
            const QString sOptimize = grdBidsManage->TextMatrix(row, m_grid.col(KeywordColumns::Optimize));
            if (NumberText::isNumeric(sOptimize) && NumberText::localeNumber(sOptimize).value_or(0) != 0)
                colKeywords.append(sKeyword);
        }
        CreateRanking(colKeywords);
    });
}

void frmAutoBid::LookupUpdatedKeywords()
{
    CreateRanking(m_colUpdateKeywords);
}

void frmAutoBid::CreateRanking(const QStringList& colSelectedKeyword)
{
    m_run.step(
        QStringLiteral("CreateRanking_Error: "),
        [&] {
            if (colSelectedKeyword.isEmpty() || Online() || !m_oKeywords || !m_Account) {
                endRun();
                return;
            }
            SaveKeywords();
            if (!m_bSchedle && m_shell)
                m_shell->setProgress(0, int(colSelectedKeyword.size()) + 1);
            releaseRanking();
            m_oRanking = new clsRanking(LookupLogin{m_Account->UserName(), m_Account->Password()}, this, m_context);
            connect(m_oRanking, &clsRanking::Completed, this, &frmAutoBid::LookUpComplete);
            connect(m_oRanking, &clsRanking::Cancelled, this, &frmAutoBid::m_oRanking_Cancelled);
            connect(m_oRanking, &clsRanking::Progress, this, &frmAutoBid::m_oRanking_Progress);
            m_oRanking->setKeywordsObject(m_oKeywords.get());
            m_oRanking->setEngineObject(m_EngineObject.get());
            m_oRanking->SetVariable(colSelectedKeyword);
            Connect();
        },
        crlf);
}

void frmAutoBid::Connect()
{
    m_run.step(QStringLiteral("connect_Error: "), [this] {
        if (Online() || !m_oRanking) {
            log(QStringLiteral("connect_Error: m_oRanking is not setted or m_bInsearch is true"));
            endRun();
            return;
        }
        m_iState = Busy::Lookup;
        log(QStringLiteral("Loop up Start for Account: ") + m_Account->name());
        m_oRanking->Connect(); // a lookup without keywords completes inside
        RefreshMainWindow();
    });
}

void frmAutoBid::LookUpComplete()
{
    m_run.step(QStringLiteral("frmMain_LookUpComplete: "), [this] {
        const QDateTime now = Clock::instance().now();
        log(QStringLiteral("Lookup_completed: ") + m_Account->name() + QStringLiteral(" at ...") +
            DateText::generalDate(now));
        m_iState = Busy::Idle;
        if (runOver())
            return;
        noteLookupOutcome();
        saveLookupValues();
        if (GetBidsLimit::appliesTo(m_Account->Engine())) {
            m_limit.lookupEnded(now);
            SaveLimitation();
        }
        switch (m_iLookupType) {
        case 1:
            RefreshSelectedKeywords();
            RefreshMainWindow();
            break;
        case 3:
            if (!refillAndRecompute())
                return;
            LimitKeywordUpdate();
            break;
        case 4:
            if (!refillAndRecompute())
                return;
            endRun(); // the last step of a scheduled run
            RefreshMainWindow();
            break;
        default:
            endRun();
            break;
        }
        if (!m_bSchedle)
            m_context.setStatus(StatusSink::Description, QStringLiteral("Look up completed"));
    });
}

void frmAutoBid::m_oRanking_Cancelled()
{
    m_run.step(QStringLiteral("frmAutoBid_m_oRanking_Cancelled error: "), [this] {
        if (!runOver()) {
            noteLookupOutcome();
            if (m_iLookupType == 1)
                RefreshSelectedKeywords();
            else if (m_iLookupType == 3 || m_iLookupType == 4)
                refillAndRecompute();
        }
        m_context.setStatus(StatusSink::Description, QStringLiteral("stop"));
        m_iState = Busy::Idle;
        RefreshMainWindow();
        endRun(); // a stopped scheduled run ends here
    });
}

void frmAutoBid::noteLookupOutcome()
{
    if (!m_oRanking || !m_Account)
        return;
    for (int i = 0; i < m_oRanking->queuedCount(); ++i) {
        const clsSearchKeyword& lookup = m_oRanking->queued(i);
        const QString& sKeyword = lookup.Keyword();
        if (lookup.resultsWritten()) {
            m_withoutMarket.remove(sKeyword);
            continue;
        }
        m_withoutMarket.insert(sKeyword);
        log(m_Account->name() + QStringLiteral(": Keyword '") + modCommon::logExcerpt(sKeyword) +
            QStringLiteral("' not optimised: no market data from this run's lookup"));
    }
}

void frmAutoBid::m_oRanking_Progress()
{
    m_relay.rankingProgress();
}

void frmAutoBid::releaseRanking()
{
    if (!m_oRanking)
        return;
    m_oRanking->disconnect(this);
    m_oRanking->deleteLater(); // its own event may be what got here
    m_oRanking = nullptr;
}

// --- Update ---

void frmAutoBid::UpdateBids()
{
    const QString label = QStringLiteral("frmAutoBid_UpdateBids error:  ");
    const bool ok = m_run.step(label, [&] {
        log(QStringLiteral("get to UpdateBids ..."));
        SaveKeywords();
        m_colUpdateKeywords = m_oKeywords ? BidRunRules::toUpdate(m_oKeywords->Keywords()) : QStringList();
        if (m_colUpdateKeywords.isEmpty()) {
            endRun();
            m_context.setStatus(StatusSink::Description, QStringLiteral("No keyword to be updated"));
            RefreshMainWindow();
            return;
        }
        if (!m_frmConnector) {
            log(label + QStringLiteral("the engine ") + m_Account->Engine() + QStringLiteral(" has no connector"));
            endRun();
            RefreshMainWindow();
            return;
        }
        m_frmConnector->setKeywordsCollection(&m_oKeywords->Keywords());
        m_iState = Busy::ConnectorJob;
        m_frmConnector->setAction(QStringLiteral("Update"));
        log(QStringLiteral("frmAutoBid_UpdateBids start ..."));
        m_frmConnector->Prepare();
        RefreshMainWindow();
    });
    if (!ok)
        RefreshMainWindow();
}

void frmAutoBid::UpdateBidCompleted(qint32 lErrorCode, const QString& sErrorDescription)
{
    m_run.step(QStringLiteral("frmAutoBid_UpdateBidCompleted error: "), [&] {
        log(QStringLiteral("UpdateBidCompleted: Account= ") + m_Account->name());
        m_iState = Busy::Idle;
        if (runOver() || !m_oKeywords)
            return;
        const QString sEngine = m_Account->Engine();

        if (lErrorCode != 0) {
            if (m_bSchedle) {
                endRun();
                return;
            }
            if (!isEngine(EngineName::Lycos))
                m_oKeywords->FillKeywordsLookupValue(false);
            refillAndRecompute();
            RefreshMainWindow();
            m_context.setStatus(StatusSink::Description, sErrorDescription);
            return;
        }

        if (GetBidsLimit::appliesTo(sEngine)) {
            const QDateTime now = Clock::instance().now();
            m_limit.updateEnded(now);
            log(QStringLiteral("Last Update time is ") + DateText::dayMonthYearTime(now));
            SaveLimitation();
        }
        m_bKeywordsChanged = true;
        m_bSettingsChanged = true;
        RefreshMainWindow();
        if (BidRunRules::lookupAfterUpdate(sEngine, m_Account->LookupAfterUpdate() != 0, m_bSchedle)) {
            m_iLookupType = 4;
            LookupUpdatedKeywords();
            return;
        }
        if (!refillAndRecompute())
            return;
        endRun();
    });
}
