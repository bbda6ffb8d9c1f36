// The account window's keyword grid and layout: filling, the splitter, and what the grid's events
// (KeywordGridEvents) ask of the window.
#include "frmAutoBid.h"

#include "FlexGrid.h"
#include "KeywordEditRules.h"
#include "KeywordPanes.h"
#include "ReportListView.h"
#include "ShellWindow.h"
#include "Twips.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "modCommon.h"

bool frmAutoBid::PopulateKeywords(const KeywordGrid::RowAdded& rowAdded)
{
    // Without a rowAdded callback the rows are filled but no "NewBid" cell is coloured here;
    // fillHighlighted passes one that colours each row.
    return fillAtOnce(fillRules(rowAdded));
}

KeywordAccountWindow::FillRules frmAutoBid::fillRules(const KeywordGrid::RowAdded& rowAdded)
{
    return {QStringLiteral("frmAutoBid_PopulateKeywords error:  "), {}, rowAdded};
}

void frmAutoBid::fillStarting()
{
    accountState().context.setStatus(StatusSink::Description, QStringLiteral("Please wait while loading keywords ..."));
}

void frmAutoBid::fillEnded(const FillState& state)
{
    // Failure is tested first, so its text shows whatever bDone says; with bDone set and no
    // failure, the status text is left as it stands.
    if (state.bFailed)
        accountState().context.setStatus(StatusSink::Description, QStringLiteral("Error occur while loading keywords"));
    else if (!state.bDone)
        accountState().context.setStatus(StatusSink::Description, QString());
}

RunGuard& frmAutoBid::runGuard()
{
    // The window has no guard of its own: it shares the runner's.
    return m_runner.guard();
}

bool frmAutoBid::refillInSteps(bool bMergeLookupValues, const std::function<void()>& then)
{
    return refillCommand(bMergeLookupValues, fillRules(), then);
}

// --- Layout ---

void frmAutoBid::resizeEvent(QResizeEvent* event)
{
    KeywordAccountWindow::resizeEvent(event);
    panes()->layout();
}

// --- What the grid's events ask of the window ---

QString frmAutoBid::logName() const
{
    return QStringLiteral("frmAutoBid");
}

bool frmAutoBid::editAllowed(int)
{
    // The row plays no part: a scheduled run holding the account blocks edits in the whole grid.
    return !refusedWhileRunHolds();
}

KeywordEditRules frmAutoBid::editRules() const
{
    // Built afresh on each call, because re-targeting the window can change the last position and
    // the title.
    return KeywordEditRules(KeywordEditRules::Kind::WithinRowLimits, accountState().limits.iLastPosition,
                            accountState().context, windowTitle());
}

void frmAutoBid::applyURL(clsKeyword& oKeyword, const QString& sURL)
{
    // Without an account the keyword still gets the URL call, with an empty engine name.
    oKeyword.ChangeURL(sURL, accountState().account ? accountState().account->Engine() : QString());
}
