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
    // The account the dialog was opened for: a scheduled run of the account may start while the
    // dialog is open. Its OK is refused while the run works (the dialog stays open with what the
    // user chose); once the run has ended and the window has loaded the keywords again, what the user
    // chose goes to the keywords of the same keys.
    const std::shared_ptr<clsAccount> openedFor = accountState().held.account();
    const quint64 openedOn = accountState().held.generation();

    auto* dialog = new frmKeywordSetting(this);
    dialog->setWritesOnOK(false); // the window writes the keywords, in steps
    dialog->setLastPos(accountState().limits.iLastPosition);
    dialog->setEngineMin(accountState().limits.sMinBid);
    dialog->setKeywordObjects(*keywordsObject());
    dialog->setsettingKeywords(settingKeywords);
    dialog->setConfirmGate([this] { return !refusedWhileRunHolds(); });
    connect(dialog, &QDialog::finished, this, [this, dialog, openedFor, openedOn, settingKeywords] {
        dialog->deleteLater();
        if (dialog->Cancelled() || !dialog->chosen() || refusedWhileRunHolds() ||
            !keysStillHeld(settingKeywords, openedFor))
            return;
        // OK's writes, the rows' refresh and the settings' save, in steps; the keywords loaded again
        // meanwhile stand in other rows: every row is refilled.
        if (accountState().held.generation() == openedOn)
            writeSettingsInSteps(*dialog->chosen(), settingKeywords, nullptr, refreshSelectedParts());
        else
            writeSettingsInSteps(*dialog->chosen(), settingKeywords, nullptr, {}, [this] { fillHighlighted(); });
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
