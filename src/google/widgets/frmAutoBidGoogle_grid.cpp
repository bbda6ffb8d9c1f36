// The Google account window's keyword grid and layout: filling it for the chosen campaign and ad
// group, the New Bid colours of every row, the row keys of "Google(CN)" keywords, and the layout under the bar.
#include "frmAutoBidGoogle.h"

#include "BidOptimiser.h"
#include "FlexGrid.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "KeywordPanes.h"
#include "ReportListView.h"
#include "ShellWindow.h"
#include "Twips.h"
#include "WaitCursor.h"
#include "clsKeywords.h"
#include "modCommon.h"

#include <optional>

bool frmAutoBidGoogle::fillGrid(bool bHighlight)
{
    bool bFilled = false;
    m_runner.guard().step(QStringLiteral("frmAutoBidGoogle_PopulateKeywords error:  "), [&] {
        lvwRanking->clear();
        KeywordGrid& grid = keywordGrid();
        const clsKeywords* oKeywords = keywordsObject();
        if (!oKeywords || oKeywords->Keywords().isEmpty()) {
            grid.fill(KeywordCollection(), m_bShowAll);
            bFilled = true;
            return;
        }
        m_bPopulating = true;
        std::optional<WaitCursor> wait;
        if (!m_bSchedle)
            wait.emplace();
        const modCommon::CampaignGroupFilter filter(picCategory->selectedGroup());
        KeywordGrid::Filter admits;
        if (!filter.all())
            admits = [&filter](const clsKeyword& k) { return filter.admits(k); };
        KeywordGrid::RowAdded coloured;
        const NewBidColours colours;
        const int newBid = grid.col(GoogleColumns::NewBid);
        if (bHighlight) {
            coloured = [&](int row, const clsKeyword& k) {
                if (const std::optional<QColor> colour = colours.of(k))
                    grdBidsManage->setCellForeColor(row, newBid, *colour);
            };
        }
        grid.fill(oKeywords->Keywords(), m_bShowAll, admits, coloured);
        if (grdBidsManage->SelectedRows() == 0 && grdBidsManage->Rows() > 1)
            grdBidsManage->SelectRow(1);
        if (!m_bSchedle && m_shell)
            m_shell->setPanelText(QStringLiteral("KeywordCount"),
                                  QString::number(KeywordsCount()) + QStringLiteral(" keywords"));
        bFilled = true;
    });
    m_bPopulating = false;
    return bFilled;
}

QString frmAutoBidGoogle::GetRowKeyword(int row) const
{
    return m_panes->keywordGrid().keywordText(row);
}

// --- Layout ---

void frmAutoBidGoogle::resizeEvent(QResizeEvent* event)
{
    KeywordAccountWindow::resizeEvent(event);
    RunGuard::trap(QStringLiteral("Resize_Error: "), [this] {
        picCategory->setGeometry(0, 0, width(), Twips::toPixels(this, GoogleCategoryBar::designHeight));
        m_panes->layout();
    });
}

void frmAutoBidGoogle::sizeRankingColumns()
{
    const int half = std::max(lvwRanking->width() - Twips::toPixels(this, 400), 0) / 2;
    for (int column = 1; column < lvwRanking->columnCount(); ++column)
        lvwRanking->setColumnWidth(column, half);
}
