// The Google account window's keyword grid and layout: filling it for the chosen campaign and ad
// group, the New Bid colours of every row, the row keys of "Google(CN)" keywords, and the layout under the bar.
#include "frmAutoBidGoogle.h"

#include "FlexGrid.h"
#include "GoogleCategoryBar.h"
#include "GoogleColumns.h"
#include "KeywordPanes.h"
#include "NewBidRules.h"
#include "ReportListView.h"
#include "ShellWindow.h"
#include "Twips.h"
#include "clsKeywords.h"
#include "modCommon.h"

#include <optional>

KeywordAccountWindow::FillRules frmAutoBidGoogle::fillRules(bool bHighlight)
{
    FillRules rules{QStringLiteral("frmAutoBidGoogle_PopulateKeywords error:  "), {}, {}};
    const CampaignGroupChoice chosen = picCategory->selectedChoice();
    if (!chosen.bAll)
        rules.filter = [chosen](const clsKeyword& k) { return chosen.admits(k); };
    if (bHighlight) {
        auto colours = std::make_shared<const NewBidColours>();
        rules.rowAdded = [this, colours, newBid = keywordGrid().col(GoogleColumns::NewBid)](int row,
                                                                                            const clsKeyword& k) {
            if (const std::optional<QColor> colour = colours->of(k))
                grdBidsManage->setCellForeColor(row, newBid, *colour);
        };
    }
    return rules;
}

void frmAutoBidGoogle::fillEnded(const FillState& state)
{
    // An account without keywords leaves the panel as it was.
    if (!state.bFailed && !state.bDone && shell())
        shell()->setPanelText(QStringLiteral("KeywordCount"),
                              QString::number(KeywordsCount()) + QStringLiteral(" keywords"));
}

QString frmAutoBidGoogle::GetRowKeyword(int row) const
{
    const QString key = panes()->keywordGrid().keywordText(row);
    const clsKeywords* keywords = keywordsObject();
    return keywords ? keywords->textOf(key) : clsKeywords::textOfKey(key);
}

// --- Layout ---

void frmAutoBidGoogle::resizeEvent(QResizeEvent* event)
{
    KeywordAccountWindow::resizeEvent(event);
    RunGuard::trap(QStringLiteral("Resize_Error: "), [this] {
        // The bar of selectors may need more rows at this width; the grid stands 38 twips under it.
        const int bar = picCategory->heightForWidth(width());
        picCategory->setGeometry(0, 0, width(), bar);
        panes()->setGridTop(Twips::fromPixels(this, bar) + 38);
        panes()->layout();
    });
}

void frmAutoBidGoogle::sizeRankingColumns()
{
    const int half = std::max(lvwRanking->width() - Twips::toPixels(this, 400), 0) / 2;
    for (int column = 1; column < lvwRanking->columnCount(); ++column)
        lvwRanking->setColumnWidth(column, half);
}
