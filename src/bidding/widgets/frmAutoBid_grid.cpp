// The account window's keyword grid and layout: filling, the splitter, and what the grid's events
// (KeywordGridEvents) ask of the window.
#include "frmAutoBid.h"

#include "FlexGrid.h"
#include "KeywordEditRules.h"
#include "ReportListView.h"
#include "ShellWindow.h"
#include "SplitterBar.h"
#include "SplitterLayout.h"
#include "Twips.h"
#include "WaitCursor.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "modCommon.h"

#include <optional>

bool frmAutoBid::PopulateKeywords()
{
    static const KeywordCollection none;
    bool bFilled = false;
    m_runner.guard().step(QStringLiteral("frmAutoBid_PopulateKeywords error:  "), [&] {
        lvwRanking->clear();
        const KeywordCollection& colKeywords = m_oKeywords ? m_oKeywords->Keywords() : none;
        if (colKeywords.isEmpty()) {
            m_grid.fill(colKeywords, m_bShowAll);
            bFilled = true;
            return;
        }
        m_bPopulating = true;
        std::optional<WaitCursor> wait;
        if (!m_bSchedle)
            wait.emplace();
        m_context.setStatus(StatusSink::Description, QStringLiteral("Please wait while loading keywords ..."));
        m_grid.fill(colKeywords, m_bShowAll);
        if (grdBidsManage->SelectedRows() == 0 && grdBidsManage->Rows() > 1)
            grdBidsManage->SelectRow(1);
        m_bPopulating = false;
        m_context.setStatus(StatusSink::Description, QString());
        bFilled = true;
    });
    if (!bFilled) {
        m_bPopulating = false;
        m_context.setStatus(StatusSink::Description, QStringLiteral("Error occur while loading keywords"));
    }
    return bFilled;
}

// --- Layout ---

void frmAutoBid::resizeEvent(QResizeEvent* event)
{
    AccountWindow::resizeEvent(event);
    ResizeControls();
}

void frmAutoBid::ResizeControls()
{
    if (!m_bSplitterPlaced)
        picSpliterHorizon->move(picSpliterHorizon->x(), height() * 4 / 5);
    const double twipsPerPixel = Twips::perPixel(this);
    const SplitterLayout::Geometry now{grdBidsManage->geometry(), picSpliterHorizon->geometry(),
                                       lvwRanking->geometry()};
    const SplitterLayout::Geometry next = SplitterLayout::arrange(now, size(), twipsPerPixel, {});
    grdBidsManage->setGeometry(next.grid);
    picSpliterHorizon->setGeometry(next.splitter);
    lvwRanking->setGeometry(next.list);
    m_grid.setColumnWidths(next.grid.width(), twipsPerPixel);
    picSpliterHorizon->restoreColour();
}

void frmAutoBid::moveSplitter(int dy)
{
    m_bSplitterPlaced = true;
    picSpliterHorizon->move(picSpliterHorizon->x(),
                            SplitterLayout::barTop(picSpliterHorizon->y() + dy, height(), Twips::perPixel(this), {}));
}

// --- What the grid's events ask of the window ---

QString frmAutoBid::logName() const
{
    return QStringLiteral("frmAutoBid");
}

const KeywordCollection* frmAutoBid::rowKeywords() const
{
    return m_oKeywords ? &m_oKeywords->Keywords() : nullptr;
}

bool frmAutoBid::editAllowed(int)
{
    return !refusedWhileRunHolds();
}

KeywordEditRules frmAutoBid::editRules() const
{
    return KeywordEditRules(KeywordEditRules::Kind::WithinRowLimits, m_iLastPosition, m_context, windowTitle());
}

KeywordEdit::Field frmAutoBid::editField(int column) const
{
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
    oKeyword.ChangeURL(sURL, m_Account ? m_Account->Engine() : QString());
}
