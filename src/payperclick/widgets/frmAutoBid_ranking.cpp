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

#include <QHash>

#include <optional>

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
    const QString sEngine = accountState().account ? accountState().account->Engine() : QString();
    const RankingList::Loaded loaded = RankingList::show(*lvwRanking, rankingLayout, sEngine, sKeyword, sURL, [this] {
        return RankingList::competitorURLs(accountState().account->Engine(), accountState().account->name());
    });
    if (!loaded.error.isEmpty())
        modCommon::WriteErrorLog(QStringLiteral("FileReadyOpen: ") + KeywordResultsFile::path(sEngine, sKeyword));
}

void frmAutoBid::HightLightCompetitorsURL()
{
    if (accountState().account)
        RankingList::paintCompetitors(
            *lvwRanking, rankingLayout,
            RankingList::competitorURLs(accountState().account->Engine(), accountState().account->name()));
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
    dialog->setWritesOnOK(false); // the window writes the keywords, in steps
    dialog->setLastPos(accountState().limits.iLastPosition);
    dialog->setEngineMin(accountState().limits.sMinBid);
    dialog->setKeywordObjects(*keywords());
    dialog->setsettingKeywords(settingKeywords);
    connect(dialog, &QDialog::finished, this, [this, dialog, first, settingKeywords] {
        dialog->deleteLater();
        const QString& sFirst = settingKeywords.first();
        if (dialog->Cancelled() || !dialog->chosen() || !keywords() || !accountState().held.account() ||
            commandRunning())
            return;
        if (refusedWhileRunHolds())
            return;
        if (keywords()->Keywords().Item(sFirst) != first) {
            accountState().context.ask(
                QStringLiteral("The keywords were loaded again while the dialog was open: the keyword "
                               "properties were not changed. Please set them again."),
                vbInformation, windowTitle());
            return;
        }
        // OK's writes, the rows' refresh and the settings' save, in steps.
        QList<SteppedWork::Part> then = refreshSelectedParts();
        then << accountState().held.saveSettingsParts();
        writeSettingsInSteps(*dialog->chosen(), settingKeywords, nullptr, then);
    });
    dialog->open();
}

void frmAutoBid::RefreshSelectedKeywords()
{
    SteppedWork::runAll(refreshSelectedParts());
}

QList<SteppedWork::Part> frmAutoBid::refreshSelectedParts()
{
    if (!keywords() || grdBidsManage->SelectedRows() == 0)
        return {};
    struct Refresh
    {
        QList<int> rows;
        bool bFailed = false;
        // The limits in their cell form, by their money text: limits repeat from row to row.
        QHash<QString, QString> limits;
    };
    auto refresh = std::make_shared<Refresh>(Refresh{passRows(true), false, {}});
    const auto rewrite = [this, refresh](qsizetype from, qsizetype to) {
        static const int rewritten[] = {
            KeywordColumns::CurBid,    KeywordColumns::CurPos,        KeywordColumns::NextBid,
            KeywordColumns::FirstBid,  KeywordColumns::SecondBid,     KeywordColumns::ThirdBid,
            KeywordColumns::FourthBid, KeywordColumns::FifthBid,      KeywordColumns::Target,
            KeywordColumns::BackPos,   KeywordColumns::DestinationURL};
        const auto limit = [&](const QString& sMoney) {
            auto found = refresh->limits.constFind(sMoney);
            if (found == refresh->limits.cend())
                found = refresh->limits.insert(sMoney, modCommon::FormatAmount(sMoney, QStringLiteral("##0.00")));
            return *found;
        };
        onRows([&] {
            for (qsizetype i = from; i < to && !refresh->bFailed; ++i) {
                const int row = refresh->rows[i];
                const std::shared_ptr<clsKeyword> oKeyword = m_grid.keywordAt(row, keywords()->Keywords());
                if (!oKeyword) {
                    modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_RefreshSelectedKeywords error: no keyword ") +
                                             modCommon::logExcerpt(m_grid.keywordText(row)) +
                                             QStringLiteral(" in the keyword list"));
                    refresh->bFailed = true; // the rows rewritten stay so; nothing more is done
                    return;
                }
                for (int column : rewritten)
                    grdBidsManage->setTextMatrix(row, m_grid.col(column), KeywordColumns::cellText(*oKeyword, column));
                grdBidsManage->setTextMatrix(row, m_grid.col(KeywordColumns::UpperLimit), limit(oKeyword->MaxBid()));
                grdBidsManage->setTextMatrix(row, m_grid.col(KeywordColumns::LowerLimit), limit(oKeyword->MinBid()));
            }
        });
    };
    QList<SteppedWork::Part> after{{1, [this](qsizetype, qsizetype) { m_events.reloadRanking(); }}};
    after << changeNewBidParts(true);
    return QList<SteppedWork::Part>{{refresh->rows.size(), rewrite}} +
           SteppedWork::gated(after, [refresh] { return !refresh->bFailed; });
}
