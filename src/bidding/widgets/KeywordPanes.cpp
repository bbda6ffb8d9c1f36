#include "KeywordPanes.h"

#include "FlexGrid.h"
#include "ReportListView.h"
#include "SplitterBar.h"
#include "Twips.h"

namespace {

constexpr int urlColumn = 2;

} // namespace

KeywordPanes::KeywordPanes(QWidget* window, const KeywordColumns::ColumnSet& columns,
                           const SplitterLayout::Margins& margins)
    : QObject(window), m_window(window), m_grid(new FlexGrid(window)), m_splitter(new SplitterBar(window)),
      m_list(new ReportListView(window)), m_keywordGrid(*m_grid, columns), m_margins(margins)
{
    m_grid->setObjectName(QStringLiteral("grdBidsManage"));
    m_splitter->setObjectName(QStringLiteral("picSpliterHorizon"));
    m_list->setObjectName(QStringLiteral("lvwRanking"));
    connect(m_splitter, &SplitterBar::dragged, this, &KeywordPanes::moveSplitter);
    connect(m_splitter, &SplitterBar::released, this, &KeywordPanes::layout);
}

KeywordPanes::~KeywordPanes() = default;

void KeywordPanes::layout()
{
    if (!m_bSplitterPlaced)
        m_splitter->move(m_splitter->x(), m_window->height() * 4 / 5);
    const double twipsPerPixel = Twips::perPixel(m_window);
    const SplitterLayout::Geometry now{m_grid->geometry(), m_splitter->geometry(), m_list->geometry()};
    const SplitterLayout::Geometry next = SplitterLayout::arrange(now, m_window->size(), twipsPerPixel, m_margins);
    m_grid->setGeometry(next.grid);
    m_splitter->setGeometry(next.splitter);
    m_list->setGeometry(next.list);
    m_keywordGrid.setColumnWidths(next.grid.width(), twipsPerPixel);
    m_splitter->restoreColour();
    Q_EMIT laidOut();
}

void KeywordPanes::moveSplitter(int dy)
{
    m_bSplitterPlaced = true;
    m_splitter->move(m_splitter->x(), SplitterLayout::barTop(m_splitter->y() + dy, m_window->height(),
                                                             Twips::perPixel(m_window), m_margins));
}

int KeywordPanes::rankingCount() const
{
    return m_list->topLevelItemCount();
}

QString KeywordPanes::rankingURL(int row) const
{
    const QTreeWidgetItem* item = m_list->topLevelItem(row - 1);
    return item ? item->text(urlColumn) : QString();
}

void KeywordPanes::selectRankingRow(int row)
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(row - 1))
        item->setSelected(true);
}

void KeywordPanes::refreshRanking()
{
    m_list->viewport()->update();
}
