#include "KeywordAccountWindow.h"

#include "FlexGrid.h"
#include "KeywordGrid.h"
#include "KeywordPanes.h"
#include "ShellWindow.h"
#include "clsAccount.h"

KeywordAccountWindow::KeywordAccountWindow(ShellWindow* shell, const QString& sLogLabel,
                                           const KeywordColumns::ColumnSet& columns,
                                           const SplitterLayout::Margins& margins, QWidget* parent)
    : AccountWindow(parent), m_shell(shell), m_panes(new KeywordPanes(this, columns, margins)),
      m_relay(shell, sLogLabel), m_held(shell), m_connector(m_relay)
{}

void KeywordAccountWindow::setSchedle(bool bScheduled)
{
    m_bSchedle = bScheduled;
    m_relay.setScheduled(bScheduled);
    m_held.setScheduled(bScheduled);
    m_context =
        bScheduled ? RunContext::hidden() : RunContext{MessageSink::user(), m_shell ? m_shell->statusSink() : nullptr};
    m_held.setContext(m_context);
    if (EngineConnector* connector = m_connector.get())
        connector->setContext(m_context);
    contextChanged();
}

void KeywordAccountWindow::load()
{
    if (m_bLoaded || m_bUnloaded)
        return;
    m_bLoaded = true;
    Form_Load();
}

void KeywordAccountWindow::showEvent(QShowEvent* event)
{
    load();
    AccountWindow::showEvent(event);
}

bool KeywordAccountWindow::beginRefresh()
{
    if (!m_bLoaded) {
        load();
        return false;
    }
    const std::shared_ptr<clsAccount> account = Account();
    if (EngineConnector* connector = m_connector.get(); connector && account)
        connector->setAccount(*account);
    return account && !Online();
}

bool KeywordAccountWindow::refusedWhileRunHolds()
{
    return m_held.refusedWhileRunHolds(Account().get(), m_context, windowTitle());
}

void KeywordAccountWindow::UpdateMainUI()
{
    if (m_bSchedle || !m_shell)
        return;
    m_panes->grid()->setToolTipText(QString());
    m_shell->UpdateUI();
}

int KeywordAccountWindow::gridRows()
{
    load();
    return m_panes->grid()->Rows();
}

int KeywordAccountWindow::gridSelectedRows() const
{
    return m_panes->grid()->SelectedRows();
}

int KeywordAccountWindow::KeywordsCount() const
{
    return m_panes->grid()->Rows() - 1;
}

int KeywordAccountWindow::rankingCount() const
{
    return m_panes->rankingCount();
}

QString KeywordAccountWindow::rankingURL(int row) const
{
    return m_panes->rankingURL(row);
}

void KeywordAccountWindow::selectRankingRow(int row)
{
    m_panes->selectRankingRow(row);
}

void KeywordAccountWindow::refreshRanking()
{
    m_panes->refreshRanking();
}

QList<int> KeywordAccountWindow::passRows(bool bSelectedOnly) const
{
    const FlexGrid* grid = m_panes->grid();
    QList<int> rows;
    if (bSelectedOnly) {
        for (int i = 0; i < grid->SelectedRows(); ++i)
            rows.append(grid->SelectedRow(i));
    } else {
        for (int row = 1; row < grid->Rows(); ++row)
            rows.append(row);
    }
    return rows;
}

void KeywordAccountWindow::lookUpSelected(BidRunner& runner, int iURLColumn, int iOptimizeColumn)
{
    const FlexGrid* grid = m_panes->grid();
    KeywordGrid& keywordGrid = m_panes->keywordGrid();
    QList<BidRunner::SelectedRow> selected;
    for (int i = 0; i < grid->SelectedRows(); ++i) {
        const int row = grid->SelectedRow(i);
        selected.append({keywordGrid.keywordText(row), grid->TextMatrix(row, keywordGrid.col(iURLColumn)),
                         grid->TextMatrix(row, keywordGrid.col(iOptimizeColumn))});
    }
    runner.LookUpSelectedKeyword(grid->Rows() - 1, selected);
}
