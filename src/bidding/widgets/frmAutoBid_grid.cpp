// The account window's keyword grid and layout: filling, the splitter, and what the grid's events
// (KeywordGridEvents) ask of the window.
#include "frmAutoBid.h"

#include "FlexGrid.h"
#include "KeywordEditRules.h"
#include "KeywordPanes.h"
#include "ReportListView.h"
#include "ShellWindow.h"
#include "Twips.h"
#include "WaitCursor.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "modCommon.h"

#include <climits>
#include <optional>

// Runs the same parts as refillInSteps, but in one go and with redrawing off, so that the rows are
// not painted one by one. Returns false when a part failed.
bool frmAutoBid::PopulateKeywords(const KeywordGrid::RowAdded& rowAdded)
{
    Populating populating = populateParts(rowAdded);
    grdBidsManage->setRedraw(false);
    SteppedWork::runAll(populating.parts);
    grdBidsManage->setRedraw(true);
    return endPopulating(*populating.state);
}

// Splits the filling into a beginning, one step per keyword and an end: 250 keywords give parts of
// 1, 250 and 1 steps. The parts can run after this method has returned, so they share their state
// through a shared pointer. A failure, or an empty collection dealt with at the start, makes the
// later parts return at once.
frmAutoBid::Populating frmAutoBid::populateParts(const KeywordGrid::RowAdded& rowAdded)
{
    // Static because the parts keep its address beyond this call.
    static const KeywordCollection none;
    auto state = std::make_shared<PopulateState>();
    const QString label = QStringLiteral("frmAutoBid_PopulateKeywords error:  ");
    const KeywordCollection* const colKeywords = keywords() ? &keywords()->Keywords() : &none;
    const auto begin = [this, state, label, colKeywords](qsizetype, qsizetype) {
        state->bFailed = !m_runner.guard().step(label, [&] {
            lvwRanking->clear();
            if (colKeywords->isEmpty()) {
                // With no keywords the grid is filled here in full, and bDone tells the other
                // parts that nothing is left to do.
                m_grid.fill(*colKeywords, m_bShowAll);
                state->bDone = true;
                return;
            }
            m_bPopulating = true;
            if (!m_bSchedle)
                state->hourglass.emplace();
            m_context.setStatus(StatusSink::Description, QStringLiteral("Please wait while loading keywords ..."));
            m_grid.beginFill();
        });
    };
    const auto rows = [this, state, label, rowAdded, colKeywords](qsizetype from, qsizetype to) {
        if (state->bFailed || state->bDone)
            return;
        state->bFailed = !m_runner.guard().step(
            label, [&] { m_grid.fillRows(*colKeywords, int(from), int(to), m_bShowAll, {}, rowAdded); });
    };
    const auto end = [this, state, label](qsizetype, qsizetype) {
        if (state->bFailed || state->bDone)
            return;
        state->bFailed = !m_runner.guard().step(label, [&] { m_grid.endFill(); });
    };
    return {{{1, begin}, {colKeywords->Count(), rows}, {1, end}}, state};
}

// Has to follow the parts however they ended: the populating flag and the hourglass are cleared
// after a failure or an empty fill too. Only a complete fill selects the first data row, when none
// is selected, and clears the status text.
bool frmAutoBid::endPopulating(PopulateState& state)
{
    if (!state.bFailed && !state.bDone) {
        state.bFailed = !m_runner.guard().step(QStringLiteral("frmAutoBid_PopulateKeywords error:  "), [&] {
            if (grdBidsManage->SelectedRows() == 0 && grdBidsManage->Rows() > 1)
                grdBidsManage->SelectRow(1);
            m_context.setStatus(StatusSink::Description, QString());
        });
    }
    m_bPopulating = false;
    state.hourglass.reset();
    if (state.bFailed)
        m_context.setStatus(StatusSink::Description, QStringLiteral("Error occur while loading keywords"));
    return !state.bFailed;
}

bool frmAutoBid::refillInSteps(bool bMergeLookupValues, const std::function<void()>& then)
{
    // False means nothing was started and the callback will not be called: the window is
    // scheduled, has no keywords, or is busy with another command.
    if (m_bSchedle || !keywords() || commandRunning())
        return false;
    QList<SteppedWork::Part> parts;
    if (bMergeLookupValues) {
        // About one line of the values file per keyword; the last step reads what is left.
        const qsizetype lines = keywords()->Count();
        // The merge is created in the first step and needed in the later ones. The shared pointer
        // around it keeps the step copyable and lets its copies work on the same merge.
        auto merge = std::make_shared<std::unique_ptr<clsKeywords::LookupValuesMerge>>();
        parts << SteppedWork::Part{lines, [this, merge, lines](qsizetype from, qsizetype to) {
                                       if (from == 0)
                                           *merge = keywords()->mergeLookupValues(false);
                                       if (!*merge)
                                           return;
                                       const bool last = to == lines;
                                       // A step reads as many lines as it covers; the last one
                                       // goes on until next() returns false. With 100 keywords,
                                       // 130 lines and steps of 20, the first four read 80 lines
                                       // and the last reads 50.
                                       while ((*merge)->next(last ? INT_MAX : int(to - from)) && last) {
                                       }
                                   }};
    }
    // The merge changes values only: the rows to fill are known now.
    const Populating populating = populateParts();
    // The rows are filled after the merge, so they show the merged values.
    parts << populating.parts;
    return startCommand(parts, [this, state = populating.state, then] {
        // Closes the filling before the bids are computed, so that m_bPopulating is false while
        // they are written into the grid.
        endPopulating(*state);
        // The new bids of the rows now shown, then the refresh.
        startCommand(changeNewBidParts(false), [this, then] {
            UpdateMainUI();
            if (then)
                then();
        });
    });
}

// --- Layout ---

void frmAutoBid::resizeEvent(QResizeEvent* event)
{
    KeywordAccountWindow::resizeEvent(event);
    m_panes->layout();
}

// --- What the grid's events ask of the window ---

QString frmAutoBid::logName() const
{
    return QStringLiteral("frmAutoBid");
}

const KeywordCollection* frmAutoBid::rowKeywords() const
{
    return keywords() ? &keywords()->Keywords() : nullptr;
}

bool frmAutoBid::editAllowed(int)
{
    // The row does not matter, since a run holds the account as a whole. When the edit is refused,
    // the user has been told why.
    return !refusedWhileRunHolds();
}

KeywordEditRules frmAutoBid::editRules() const
{
    // Made for each request, so that the rules follow the last position read for the present
    // account.
    return KeywordEditRules(KeywordEditRules::Kind::WithinRowLimits, m_iLastPosition, m_context, windowTitle());
}

KeywordEdit::Field frmAutoBid::editField(int column) const
{
    // Takes the column's fixed number from KeywordColumns, not its place in the grid, which the
    // user can change.
    switch (column) {
    case KeywordColumns::Optimize:
        return KeywordEdit::Field::Optimize;
    case KeywordColumns::Target:
        return KeywordEdit::Field::Target;
    case KeywordColumns::BackPos:
        return KeywordEdit::Field::BackPos;
    case KeywordColumns::UpperLimit:
        return KeywordEdit::Field::UpperLimit;
    case KeywordColumns::LowerLimit:
        return KeywordEdit::Field::LowerLimit;
    case KeywordColumns::NewBid:
        return KeywordEdit::Field::NewBid;
    case KeywordColumns::DestinationURL:
        return KeywordEdit::Field::DestinationURL;
    default:
        return KeywordEdit::Field::Other;
    }
}

void frmAutoBid::applyURL(clsKeyword& oKeyword, const QString& sURL)
{
    // Without an account the engine's name is passed as an empty text.
    oKeyword.ChangeURL(sURL, m_Account ? m_Account->Engine() : QString());
}
