/*
 * Each grid signal is tied here to a handler, and a cell edit is carried from veto through check
 * to the stored keyword. BeforeEdit and ValidateEdit answer through a cancel flag; AfterEdit then
 * reads the committed cell and changes the keyword found under the row's key. AfterSelChange and
 * reloadRanking share the remembered row and key, which decide whether a selection change loads
 * the ranking list again. Decisions that differ between windows are asked of Rows. The grid,
 * state, actions and rows are held by reference, so they must outlive this object.
 */
#include "KeywordGridEvents.h"

#include "FlexGrid.h"
#include "KeywordGrid.h"
#include "ShellWindow.h"
#include "clsKeyword.h"
#include "modCommon.h"

using KeywordEdit::Field;

KeywordGridEvents::Rows::~Rows() = default;

KeywordGridEvents::KeywordGridEvents(KeywordGrid& grid, const AccountWindowState& state, AccountWindowActions& actions,
                                     Rows& rows, ShellWindow* shell)
    : m_grid(grid), m_state(state), m_actions(actions), m_rows(rows), m_shell(shell)
{
    FlexGrid* g = &grid.grid();
    // The handlers of the events that carry a cancel flag run directly, as the grid requires.
    connect(g, &FlexGrid::BeforeEdit, this, &KeywordGridEvents::BeforeEdit, Qt::DirectConnection);
    connect(g, &FlexGrid::ValidateEdit, this, &KeywordGridEvents::ValidateEdit, Qt::DirectConnection);
    connect(g, &FlexGrid::AfterEdit, this, &KeywordGridEvents::AfterEdit);
    connect(g, &FlexGrid::AfterMoveColumn, this, [this] { m_grid.ReadColumnOrder(); });
    connect(
        g, &FlexGrid::BeforeScroll, this,
        [this](int oldTopRow, int, int newTopRow, int, bool& cancel) { BeforeScroll(oldTopRow, newTopRow, cancel); },
        Qt::DirectConnection);
    connect(g, &FlexGrid::BeforeScrollTip, this, &KeywordGridEvents::BeforeScrollTip, Qt::DirectConnection);
    connect(g, &FlexGrid::AfterSelChange, this, &KeywordGridEvents::AfterSelChange);
    connect(g, &FlexGrid::DblClick, this, &KeywordGridEvents::DblClick);
    connect(g, &FlexGrid::MouseMove, this, [this] { MouseMove(); });
    connect(g, &FlexGrid::MouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint& pos) { MouseUp(button, pos); });
}

// An editor still open commits when the closing window takes its focus: by then the window is gone,
// and so are these handlers (a receiver's connections end with it).
KeywordGridEvents::~KeywordGridEvents() = default;

// The amount is parsed from the cell's text, so ValidateEdit checks a bid against the limits the
// row shows, not against those stored in the keyword.
float KeywordGridEvents::rowAmount(int row, Field field) const
{
    const int column = m_grid.columnSet().editing(field);
    return column < 0 ? 0 : modCommon::ParseAmount(m_grid.grid().TextMatrix(row, m_grid.col(column)));
}

void KeywordGridEvents::BeforeEdit(int row, int col, bool& cancel)
{
    // The order matters: editAllowed may tell the user of a refusal, so it is asked last, only for
    // a data row and an editable column.
    if (row == 0 || !m_grid.editable(col) || !m_rows.editAllowed(row))
        cancel = true;
}

void KeywordGridEvents::ValidateEdit(int row, int col, bool& cancel)
{
    // An editor opened before a scheduled run took the account: its commit is refused while the run
    // works, and the editor keeps what the user typed.
    if (m_actions.refusedWhileRunHolds()) {
        cancel = true;
        return;
    }
    FlexGrid& grid = m_grid.grid();
    const QString typed = grid.EditText();
    // No value refuses the commit. A value that differs from the typed text replaces it in the
    // editor, so the accepted form is what gets committed and what AfterEdit later reads from the
    // cell.
    const std::optional<QString> accepted =
        m_rows.editRules().validate(m_grid.columnSet().editField(m_grid.columnAt(col)), typed,
                                    rowAmount(row, Field::UpperLimit), rowAmount(row, Field::LowerLimit));
    if (!accepted)
        cancel = true;
    else if (*accepted != typed)
        grid.setEditText(*accepted);
}

void KeywordGridEvents::AfterEdit(int row, int col)
{
    const KeywordCollection* keywords = m_state.rowKeywords();
    const std::shared_ptr<clsKeyword> oKeyword = keywords ? m_grid.keywordAt(row, *keywords) : nullptr;
    // The collection may be absent or lack the row's key. The edit is then logged and left before
    // anything is marked as changed or Save is enabled.
    if (!oKeyword) {
        modCommon::WriteErrorLog(m_rows.logName() + QStringLiteral("_grdBidsManage_AfterEdit error: no keyword ") +
                                 modCommon::logExcerpt(m_grid.keywordText(row)) +
                                 QStringLiteral(" in the keyword list"));
        return;
    }
    const Field field = m_grid.columnSet().editField(m_grid.columnAt(col));
    const QString sText = m_grid.grid().TextMatrix(row, col);
    if (field == Field::DestinationURL)
        m_rows.applyURL(*oKeyword, sText);
    else
        m_rows.editRules().apply(field, sText, *oKeyword);
    m_actions.setSettingsChanged();
    if (m_shell)
        m_shell->setToolbarButtonEnabled(QStringLiteral("Save"), true);
    // An edit of one of these three fields is followed up on its own row; any other field goes
    // through the window's refresh of rows.
    if (field == Field::NewBid || field == Field::Optimize || field == Field::BackPos)
        m_rows.HighLightNewBid(row);
    else
        m_actions.refreshRows();
}

// The list is loaded even when no row is selected; the remembered row and key then stay as they
// were. Otherwise both are renewed, so a later selection change to the same keyword does not load
// it again.
void KeywordGridEvents::reloadRanking()
{
    m_rows.showRanking();
    const FlexGrid& grid = m_grid.grid();
    if (grid.SelectedRows() == 0)
        return;
    m_lSelectedRow = grid.SelectedRow(0);
    m_sShownKey = m_grid.keywordText(m_lSelectedRow);
}

void KeywordGridEvents::AfterSelChange()
{
    const FlexGrid& grid = m_grid.grid();
    if (grid.SelectedRows() == 0)
        return;
    const int row = grid.SelectedRow(0);
    if (row <= 0)
        return;
    const QString sKey = m_grid.keywordText(row);
    // The key is compared, not the row: if the shown keyword moves from row 5 to row 9 by a sort,
    // nothing is loaded and only the remembered row becomes 9. Row 0 forces the first load even
    // for an empty key, which would equal the initial m_sShownKey.
    if (m_lSelectedRow == 0 || m_state.bPopulating || sKey != m_sShownKey) {
        m_rows.showRanking();
        m_sShownKey = sKey;
    }
    m_lSelectedRow = row;
}

void KeywordGridEvents::DblClick()
{
    const FlexGrid& grid = m_grid.grid();
    // The grid column is translated to its logical column first, so the test still holds after the
    // user has moved columns.
    if (grid.Row() > 0 && m_grid.columnAt(grid.Col()) == m_grid.columnSet().keyword)
        m_actions.KeywordsSetting();
}

void KeywordGridEvents::MouseMove()
{
    FlexGrid& grid = m_grid.grid();
    if (m_actions.Online()) {
        grid.setCursor(Qt::WaitCursor);
        return;
    }
    grid.unsetCursor();
    // Over the data rows the tip is emptied, otherwise the last header's tip would stay up there.
    if (grid.MouseRow() != 0) {
        grid.setToolTipText(QString());
        return;
    }
    if (const std::optional<QString> tip = m_grid.headerToolTip(grid.MouseCol()))
        grid.setToolTipText(*tip);
}

void KeywordGridEvents::MouseUp(Qt::MouseButton button, const QPoint& pos)
{
    if (button == Qt::RightButton && m_shell)
        m_shell->showKeywordsMenu(m_grid.grid().mapToGlobal(pos));
}

void KeywordGridEvents::BeforeScroll(int oldTopRow, int newTopRow, bool& cancel)
{
    // Only a change of the top row is refused; a sideways scroll keeps the same top row and passes
    // with the editor open.
    if (m_grid.grid().EditorOpen() && newTopRow != oldTopRow)
        cancel = true;
}

void KeywordGridEvents::BeforeScrollTip(int row)
{
    if (row <= 1)
        return;
    const QString sKeyword = m_grid.grid().TextMatrix(row, m_grid.col(m_grid.columnSet().keyword));
    if (!sKeyword.isEmpty())
        m_grid.grid().setScrollTipText(sKeyword.trimmed());
}
