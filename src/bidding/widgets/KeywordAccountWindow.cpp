#include "KeywordAccountWindow.h"

#include "FlexGrid.h"
#include "KeywordGrid.h"
#include "KeywordPanes.h"
#include "RunGuard.h"
#include "ShellWindow.h"
#include "WaitCursor.h"
#include "clsAccount.h"
#include "clsKeywords.h"

#include <QEvent>
#include <QHeaderView>

#include <optional>

KeywordAccountWindow::KeywordAccountWindow(ShellWindow* shell, const QString& sLogLabel,
                                           const KeywordColumns::ColumnSet& columns,
                                           const SplitterLayout::Margins& margins, QWidget* parent)
    : AccountWindow(parent), m_shell(shell), m_panes(new KeywordPanes(this, columns, margins)),
      m_relay(shell, sLogLabel), m_held(shell), m_connector(m_relay)
{
    FlexGrid* grid = m_panes->grid();
    for (QObject* target : std::initializer_list<QObject*>{grid, grid->viewport(), grid->horizontalHeader(),
                                                           grid->horizontalHeader()->viewport()})
        target->installEventFilter(this);
    connect(&m_command, &SteppedWork::progress, this, &KeywordAccountWindow::commandProgress);
}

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
    return m_panes->keywordGrid().passRows(bSelectedOnly);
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

// --- Whole-account commands in steps ---

bool KeywordAccountWindow::startCommand(QList<SteppedWork::Part> parts, std::function<void()> done)
{
    if (m_command.running())
        return false;
    FlexGrid* grid = m_panes->grid();
    grid->holdChanges(true);
    const bool started = m_command.start(std::move(parts), [this, grid, done = std::move(done)] {
        grid->holdChanges(false);
        if (done)
            done();
        UpdateMainUI();
    });
    if (started && m_command.running()) {
        UpdateMainUI(); // the main window disables its commands and shows the progress bar
        commandProgress(m_command.doneCount(), m_command.totalCount());
    }
    return started;
}

void KeywordAccountWindow::commandProgress(qsizetype done, qsizetype total)
{
    if (m_bSchedle || !m_shell || total <= 0)
        return;
    // The bar counts to 10,000 at most, whatever the command's items.
    const qsizetype maximum = std::min<qsizetype>(total, 10000);
    m_shell->setProgress(int(done * maximum / total), int(maximum));
}

void KeywordAccountWindow::onRows(const std::function<void()>& work)
{
    FlexGrid* grid = m_panes->grid();
    const bool suspend = grid->Redraw() && !grid->changesHeld();
    if (suspend)
        grid->setRedraw(false);
    work();
    if (suspend)
        grid->setRedraw(true);
}

void KeywordAccountWindow::setOptimizeInSteps(bool bShow)
{
    clsKeywords* keywords = m_held.keywords();
    if (!keywords)
        return;
    auto rows = std::make_shared<const QList<int>>(passRows(true));
    KeywordGrid& grid = m_panes->keywordGrid();
    SteppedWork::Part part{rows->size(), [this, rows, bShow, keywords, &grid](qsizetype from, qsizetype to) {
                               RunGuard::trap(QStringLiteral("SetOptimize_Error: "), [&] {
                                   onRows([&] {
                                       grid.SetOptimize(
                                           bShow, keywords->Keywords(),
                                           std::span<const int>(rows->constData() + from, size_t(to - from)));
                                   });
                               });
                           }};
    startCommand({part}, [this] {
        m_held.setKeywordsChanged();
        m_held.setSettingsChanged();
    });
}

bool KeywordAccountWindow::writeSettingsInSteps(const frmKeywordSetting::Chosen& chosen, const QStringList& keys,
                                                clsAllCampaigns* campaigns, QList<SteppedWork::Part> then,
                                                std::function<void()> done)
{
    clsKeywords* keywords = m_held.keywords();
    if (!keywords)
        return false;
    auto values = std::make_shared<const frmKeywordSetting::Chosen>(chosen);
    auto hourglass = std::make_shared<std::optional<WaitCursor>>();
    const auto write = [keywords, values, keys, campaigns, hourglass](qsizetype from, qsizetype to) {
        if (from == 0)
            hourglass->emplace();
        for (qsizetype i = from; i < to; ++i)
            frmKeywordSetting::writeSetting(*values, keywords->Keywords(), keys[i], campaigns);
        if (to == keys.size())
            hourglass->reset();
    };
    return startCommand(QList<SteppedWork::Part>{{keys.size(), write}} + then, std::move(done));
}

bool KeywordAccountWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_command.running()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true; // the rows the command works on stay where they are, as they are
        default:
            break;
        }
    }
    return AccountWindow::eventFilter(watched, event);
}
