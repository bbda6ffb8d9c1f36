// The account window's ranking list (the listings of the selected keyword, coloured) and the
// commands that act on the selected grid rows: the keyword property dialog and the refresh.
#include "frmAutoBid.h"

#include "FlexGrid.h"
#include "KeywordResultsFile.h"
#include "RankingList.h"
#include "ReportListView.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "frmKeywordSetting.h"
#include "modCommon.h"

namespace {

constexpr int urlColumn = 2;
// Number, title, URL and bid; entry i keyed "Key" + i; empty lines of a results file passed over.
const RankingList::Layout rankingLayout{urlColumn, 3, false, false};

} // namespace

// --- The ranking list ---

void frmAutoBid::ShowRankingResults()
{
    if (grdBidsManage->SelectedRows() == 0)
        return;
    const int row = grdBidsManage->SelectedRow(0);
    const QString sKeyword = grdBidsManage->TextMatrix(row, m_grid.col(KeywordColumns::Keyword));
    const QString sURL = grdBidsManage->TextMatrix(row, m_grid.col(KeywordColumns::DestinationURL));
    const QString sEngine = m_Account ? m_Account->Engine() : QString();
    const RankingList::Loaded loaded = RankingList::show(*lvwRanking, rankingLayout, sEngine, sKeyword, sURL, [this] {
        return RankingList::competitorURLs(m_Account->Engine(), m_Account->name());
    });
    if (!loaded.error.isEmpty())
        modCommon::WriteErrorLog(QStringLiteral("FileReadyOpen: ") + KeywordResultsFile::path(sEngine, sKeyword));
}

void frmAutoBid::HightLightCompetitorsURL()
{
    if (m_Account)
        RankingList::paintCompetitors(*lvwRanking, rankingLayout,
                                      RankingList::competitorURLs(m_Account->Engine(), m_Account->name()));
}

void frmAutoBid::lvwRanking_DblClick()
{
    RankingList::openSelected(*lvwRanking, rankingLayout, QStringLiteral("frmAutoBid_lvwRanking_DblClick"),
                              QStringLiteral("frmAutoBid_lvwRanking_DblClick error :  "));
}

// --- Commands on the selected rows ---

void frmAutoBid::KeywordsSetting()
{
    if (!keywords() || grdBidsManage->SelectedRows() == 0 || refusedWhileRunHolds())
        return;
    QStringList settingKeywords;
    for (int i = 0; i < grdBidsManage->SelectedRows(); ++i)
        settingKeywords.append(m_grid.keywordText(grdBidsManage->SelectedRow(i)));
    // The keyword the dialog fills from: a scheduled run of the account may start while the dialog
    // is open, and the window's keywords may be loaded afresh (the run ended); the dialog's settings
    // then belong to keywords no longer shown: the user is told, and nothing is refreshed or saved.
    const std::optional<std::shared_ptr<clsKeyword>> first = keywords()->Keywords().Item(settingKeywords.first());

    auto* dialog = new frmKeywordSetting(this);
    dialog->setLastPos(m_iLastPosition);
    dialog->setEngineMin(m_sMinBid);
    dialog->setKeywordObjects(*keywords());
    dialog->setsettingKeywords(settingKeywords);
    connect(dialog, &QDialog::finished, this, [this, dialog, first, sFirst = settingKeywords.first()] {
        dialog->deleteLater();
        if (dialog->Cancelled() || !keywords() || !m_held.account())
            return;
        if (refusedWhileRunHolds())
            return;
        if (keywords()->Keywords().Item(sFirst) != first) {
            m_context.ask(QStringLiteral("The keywords were loaded again while the dialog was open: the keyword "
                                         "properties were not changed. Please set them again."),
                          vbInformation, windowTitle());
            return;
        }
        RefreshSelectedKeywords();
        m_held.saveSettings(QStringLiteral("Unknow"));
    });
    dialog->open();
}

void frmAutoBid::RefreshSelectedKeywords()
{
    if (!keywords() || grdBidsManage->SelectedRows() == 0)
        return;
    static const int rewritten[] = {KeywordColumns::CurBid,    KeywordColumns::CurPos,        KeywordColumns::NextBid,
                                    KeywordColumns::FirstBid,  KeywordColumns::SecondBid,     KeywordColumns::ThirdBid,
                                    KeywordColumns::FourthBid, KeywordColumns::FifthBid,      KeywordColumns::Target,
                                    KeywordColumns::BackPos,   KeywordColumns::DestinationURL};
    const QString twoDecimals = QStringLiteral("##0.00");
    for (int i = 0; i < grdBidsManage->SelectedRows(); ++i) {
        const int row = grdBidsManage->SelectedRow(i);
        const std::shared_ptr<clsKeyword> oKeyword = m_grid.keywordAt(row, keywords()->Keywords());
        if (!oKeyword) {
            modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_RefreshSelectedKeywords error: no keyword ") +
                                     modCommon::logExcerpt(m_grid.keywordText(row)) +
                                     QStringLiteral(" in the keyword list"));
            return;
        }
        for (int column : rewritten)
            grdBidsManage->setTextMatrix(row, m_grid.col(column), KeywordColumns::cellText(*oKeyword, column));
        grdBidsManage->setTextMatrix(row, m_grid.col(KeywordColumns::UpperLimit),
                                     modCommon::FormatAmount(oKeyword->MaxBid(), twoDecimals));
        grdBidsManage->setTextMatrix(row, m_grid.col(KeywordColumns::LowerLimit),
                                     modCommon::FormatAmount(oKeyword->MinBid(), twoDecimals));
    }
    m_events.reloadRanking();
    ChangeNewBid(true);
}
