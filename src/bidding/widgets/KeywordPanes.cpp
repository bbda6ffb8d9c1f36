/*
 * The grid, the bar and the list are created as children of the window and placed from one stored
 * number, the bar's distance from the window's bottom. layout() turns that distance into a bar
 * position, has SplitterLayout arrange the three panes around it, sizes the columns and emits
 * laidOut(). While the bar is dragged only the bar moves and the distance is renewed; its release
 * runs layout(), which brings the grid and the list after it.
 */
#include "KeywordPanes.h"

#include "FlexGrid.h"
#include "ReportListView.h"
#include "SplitterBar.h"
#include "Twips.h"

#include <QHeaderView>
#include <QStyle>
#include <QTreeWidgetItem>

#include <memory>

#include <cmath>

namespace {

constexpr int urlColumn = 2;

} // namespace

// The window owns the three widgets as their parent. m_keywordGrid takes a reference to the grid,
// so m_grid must stay declared before it.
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

int KeywordPanes::firstSplitterTop(double twipsPerPixel) const
{
    // The list's height for its header and listingsShown rows of one line, a row measured as the
    // list shows one (a row of its own while it has none).
    std::unique_ptr<QTreeWidgetItem> probe;
    // An empty list has no row to measure, so a temporary one is added. It is taken out again
    // below before the pointer frees it, which leaves the list as it was.
    if (m_list->topLevelItemCount() == 0) {
        probe = std::make_unique<QTreeWidgetItem>(QStringList{QStringLiteral("8"), QStringLiteral("Title")});
        m_list->addTopLevelItem(probe.get());
    }
    const int row = std::max(m_list->sizeHintForRow(0), m_list->fontMetrics().height());
    if (probe)
        m_list->takeTopLevelItem(m_list->indexOfTopLevelItem(probe.get()));
    // With room for a scroll bar under the rows, where the columns are wider than the list.
    const int list = m_list->header()->sizeHint().height() + listingsShown * row + 2 * m_list->frameWidth() +
                     m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_list);
    const int below = int(std::lround(m_margins.listBottom / twipsPerPixel)) +
                      SplitterLayout::listGap(m_splitter->height(), twipsPerPixel);
    // The smaller top wins. With 20 pixels below and a list of 200, a window 600 high gives
    // min(480, 380) = 380, and one 1200 high gives min(960, 980) = 960.
    return std::min(m_window->height() * 4 / 5, m_window->height() - below - list);
}

void KeywordPanes::layout()
{
    const double twipsPerPixel = Twips::perPixel(m_window);
    if (!m_bSplitterPlaced) {
        m_bSplitterPlaced = true;
        m_splitterFromBottom = m_window->height() - firstSplitterTop(twipsPerPixel);
    }
    // The bar is moved before the geometries are read, since arrange() works from where the bar
    // stands. At a distance of 220, a window growing from 600 to 700 moves the bar from 380 to
    // 480.
    m_splitter->move(m_splitter->x(), m_window->height() - m_splitterFromBottom);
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
    // A drag counts as placing the bar, so the next layout does not put it back at its default.
    // The distance below is read after the move and so includes any limit barTop() set.
    m_bSplitterPlaced = true;
    m_splitter->move(m_splitter->x(),
                     SplitterLayout::barTop(m_splitter->y() + dy, m_window->height(), Twips::perPixel(m_window),
                                            m_margins, m_splitter->height()));
    m_splitterFromBottom = m_window->height() - m_splitter->y();
}

int KeywordPanes::rankingCount() const
{
    return m_list->topLevelItemCount();
}

QString KeywordPanes::rankingURL(int row) const
{
    // Rows count from 1 and the list's items from 0. A row outside the list has no item and gives
    // an empty text.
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
