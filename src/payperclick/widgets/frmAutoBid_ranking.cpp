// The account window's ranking list (the listings of the selected keyword, coloured) and the
// commands that act on the selected grid rows: the keyword property dialog and the refresh.
#include "frmAutoBid.h"

#include "FlexGrid.h"
#include "KeywordPasses.h"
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
    if (!keywordsObject() || grdBidsManage->SelectedRows() == 0 || refusedWhileRunHolds())
        return;
    QStringList settingKeywords;
    for (int i = 0; i < grdBidsManage->SelectedRows(); ++i)
        settingKeywords.append(m_grid.keywordText(grdBidsManage->SelectedRow(i)));
    // The keyword the dialog fills from: a scheduled run of the account may start while the dialog
    // is open, and the window's keywords may be loaded afresh (the run ended); the dialog's settings
    // then belong to keywords no longer shown: the user is told, and nothing is refreshed or saved.
    const std::optional<std::shared_ptr<clsKeyword>> first = keywordsObject()->Keywords().Item(settingKeywords.first());

    auto* dialog = new frmKeywordSetting(this);
    dialog->setWritesOnOK(false); // the window writes the keywords, in steps
    dialog->setLastPos(accountState().limits.iLastPosition);
    dialog->setEngineMin(accountState().limits.sMinBid);
    dialog->setKeywordObjects(*keywordsObject());
    dialog->setsettingKeywords(settingKeywords);
    connect(dialog, &QDialog::finished, this, [this, dialog, first, settingKeywords] {
        dialog->deleteLater();
        const QString& sFirst = settingKeywords.first();
        if (dialog->Cancelled() || !dialog->chosen() || !keywordsObject() || !accountState().held.account() ||
            commandRunning())
            return;
        if (refusedWhileRunHolds())
            return;
        if (keywordsObject()->Keywords().Item(sFirst) != first) {
            accountState().context.ask(
                QStringLiteral("The keywords were loaded again while the dialog was open: the keyword "
                               "properties were not changed. Please set them again."),
                vbInformation, windowTitle());
            return;
        }
        // OK's writes, the rows' refresh and the settings' save, in steps.
        writeSettingsInSteps(*dialog->chosen(), settingKeywords, nullptr, refreshSelectedParts());
    });
    dialog->open();
}

void frmAutoBid::RefreshSelectedKeywords()
{
    SteppedWork::runAll(refreshSelectedParts());
}

QList<SteppedWork::Part> frmAutoBid::refreshSelectedParts()
{
    if (!keywordsObject())
        return {};
    static const int rewritten[] = {KeywordColumns::CurBid,    KeywordColumns::CurPos,        KeywordColumns::NextBid,
                                    KeywordColumns::FirstBid,  KeywordColumns::SecondBid,     KeywordColumns::ThirdBid,
                                    KeywordColumns::FourthBid, KeywordColumns::FifthBid,      KeywordColumns::Target,
                                    KeywordColumns::BackPos,   KeywordColumns::DestinationURL};
    // The limits in their cell form, by their money text: limits repeat from row to row.
    auto limits = std::make_shared<QHash<QString, QString>>();
    const auto rewrite = [this, limits](int row) {
        const std::shared_ptr<clsKeyword> oKeyword = m_grid.keywordAt(row, keywordsObject()->Keywords());
        if (!oKeyword) {
            modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_RefreshSelectedKeywords error: no keyword ") +
                                     modCommon::logExcerpt(m_grid.keywordText(row)) +
                                     QStringLiteral(" in the keyword list"));
            return false;
        }
        const auto limit = [&](const QString& sMoney) {
            auto found = limits->constFind(sMoney);
            if (found == limits->cend())
                found = limits->insert(sMoney, modCommon::FormatAmount(sMoney, QStringLiteral("##0.00")));
            return *found;
        };
        for (int column : rewritten)
            grdBidsManage->setTextMatrix(row, m_grid.col(column), KeywordColumns::cellText(*oKeyword, column));
        grdBidsManage->setTextMatrix(row, m_grid.col(KeywordColumns::UpperLimit), limit(oKeyword->MaxBid()));
        grdBidsManage->setTextMatrix(row, m_grid.col(KeywordColumns::LowerLimit), limit(oKeyword->MinBid()));
        return true;
    };
    return KeywordPasses::refreshParts(
        m_grid, rewrite, [this] { m_events.reloadRanking(); }, changeNewBidParts(true));
}
