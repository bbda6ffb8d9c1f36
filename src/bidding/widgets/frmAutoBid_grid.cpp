// The account window's keyword grid and layout: filling, the grid's events (pointer and tool tips,
// context menu, editing, column moves, scrolling) and the splitter.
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

namespace {

// The keyword field a column of the grid edits.
KeywordEdit::Field editField(int column)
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

} // namespace

bool frmAutoBid::PopulateKeywords()
{
    static const KeywordCollection none;
    bool bFilled = false;
    m_run.step(QStringLiteral("frmAutoBid_PopulateKeywords error:  "), [&] {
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

// --- Grid events ---

void frmAutoBid::grdBidsManage_MouseMove(const QPoint&)
{
    if (Online()) {
        grdBidsManage->setCursor(Qt::WaitCursor);
        return;
    }
    grdBidsManage->unsetCursor();
    if (grdBidsManage->MouseRow() != 0) {
        grdBidsManage->setToolTipText(QString());
        return;
    }
    if (const std::optional<QString> tip = m_grid.headerToolTip(grdBidsManage->MouseCol()))
        grdBidsManage->setToolTipText(*tip);
}

void frmAutoBid::grdBidsManage_MouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (button == Qt::RightButton && m_shell && !m_bSchedle)
        m_shell->showKeywordsMenu(grdBidsManage->mapToGlobal(pos));
}

void frmAutoBid::grdBidsManage_BeforeEdit(int row, int col, bool& cancel)
{
    if (row == 0 || !m_grid.editable(col))
        cancel = true;
    else if (refusedWhileRunHolds())
        cancel = true;
}

void frmAutoBid::grdBidsManage_ValidateEdit(int row, int col, bool& cancel)
{
    const float nUpperLimit =
        modCommon::ParseAmount(grdBidsManage->TextMatrix(row, m_grid.col(KeywordColumns::UpperLimit)));
    const float nLowerLimit =
        modCommon::ParseAmount(grdBidsManage->TextMatrix(row, m_grid.col(KeywordColumns::LowerLimit)));
    const QString typed = grdBidsManage->EditText();
    const std::optional<QString> accepted =
        editRules().validate(editField(m_grid.columnAt(col)), typed, nUpperLimit, nLowerLimit);
    if (!accepted)
        cancel = true;
    else if (*accepted != typed)
        grdBidsManage->setEditText(*accepted);
}

void frmAutoBid::grdBidsManage_AfterEdit(int row, int col)
{
    const std::shared_ptr<clsKeyword> oKeyword = m_oKeywords ? m_grid.keywordAt(row, m_oKeywords->Keywords()) : nullptr;
    if (!oKeyword || !m_Account) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_grdBidsManage_AfterEdit error: no keyword ") +
                                 modCommon::logExcerpt(m_grid.keywordText(row)) +
                                 QStringLiteral(" in the keyword list"));
        return;
    }
    const int column = m_grid.columnAt(col);
    const QString sText = grdBidsManage->TextMatrix(row, col);
    if (column == KeywordColumns::DestinationURL)
        oKeyword->ChangeURL(sText, m_Account->Engine());
    else
        editRules().apply(editField(column), sText, *oKeyword);
    m_bSettingsChanged = true;
    if (m_shell && !m_bSchedle)
        m_shell->setToolbarButtonEnabled(QStringLiteral("Save"), true);
    if (column == KeywordColumns::NewBid || column == KeywordColumns::Optimize || column == KeywordColumns::BackPos)
        HighLightNewBid(row);
    else
        RefreshSelectedKeywords();
}

KeywordEditRules frmAutoBid::editRules() const
{
    return KeywordEditRules(KeywordEditRules::Kind::WithinRowLimits, m_iLastPosition, m_context, windowTitle());
}

void frmAutoBid::grdBidsManage_AfterMoveColumn()
{
    m_grid.ReadColumnOrder();
}

void frmAutoBid::grdBidsManage_BeforeScroll(int oldTopRow, int newTopRow, bool& cancel)
{
    if (grdBidsManage->EditorOpen() && newTopRow != oldTopRow)
        cancel = true;
}

void frmAutoBid::grdBidsManage_BeforeScrollTip(int row)
{
    if (row <= 1)
        return;
    const QString sKeyword = m_grid.keywordText(row);
    if (!sKeyword.isEmpty())
        grdBidsManage->setScrollTipText(sKeyword.trimmed());
}
