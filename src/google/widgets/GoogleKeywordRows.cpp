#include "GoogleKeywordRows.h"

#include "EngineName.h"
#include "FlexGrid.h"
#include "GoogleColumns.h"
#include "GoogleKeywordRules.h"
#include "KeywordGrid.h"
#include "NewBidRules.h"
#include "RankingList.h"
#include "ReportListView.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "google/GoogleKeywordText.h"
#include "modCommon.h"

#include <QWidget>

namespace {

// Number, title and display URL; entry i keyed i + "Key"; an empty line ends a results file.
const RankingList::Layout rankingLayout{2, -1, true, true};

// The cells RefreshSelectedKeywords writes of a keyword that is no negative one, besides Max CPC.
constexpr GoogleColumns::Column strategyAndStatistics[] = {
    GoogleColumns::Click,  GoogleColumns::Impr,    GoogleColumns::CTR,       GoogleColumns::AvgCPC,
    GoogleColumns::Cost,   GoogleColumns::AvgPos,  GoogleColumns::ConvRate,  GoogleColumns::CostConv,
    GoogleColumns::Target, GoogleColumns::BackPos, GoogleColumns::UpperLimit};

QString notInCollection(const QString& sKey)
{
    return QStringLiteral("no keyword \"") + modCommon::logExcerpt(sKey) + QStringLiteral("\" in the keyword list");
}

} // namespace

GoogleKeywordRows::GoogleKeywordRows(QWidget& window, const AccountWindowState& state, AccountWindowActions& actions,
                                     KeywordGrid& grid, ReportListView& list, ShellWindow* shell)
    : m_window(window), m_state(state), m_actions(actions), m_grid(grid), m_list(list),
      m_events(std::make_unique<KeywordGridEvents>(grid, state, actions, *this, shell))
{
    QObject::connect(&list, &QTreeWidget::itemDoubleClicked, m_events.get(), [this] { lvwRanking_DblClick(); });
}

GoogleKeywordRows::~GoogleKeywordRows() = default;

// --- What the grid's events ask ---

QString GoogleKeywordRows::logName() const
{
    return QStringLiteral("frmAutoBidGoogle");
}

bool GoogleKeywordRows::editAllowed(int row)
{
    // A negative keyword's row is refused without a message.
    if (GoogleColumns::isNegative(m_grid.grid().TextMatrix(row, m_grid.col(GoogleColumns::Keyword))))
        return false;
    return !m_actions.refusedWhileRunHolds();
}

KeywordEditRules GoogleKeywordRows::editRules() const
{
    KeywordEditRules rules(KeywordEditRules::Kind::AtLeastEngineMinimum, m_state.limits.iLastPosition, m_state.context,
                           m_window.windowTitle(), m_state.limits.sngMinBid);
    const std::shared_ptr<clsAccount> account = m_state.account;
    rules.setKindRules(GoogleKeywordRules::of(account ? account->Engine() : QString()));
    return rules;
}

void GoogleKeywordRows::applyURL(clsKeyword& oKeyword, const QString& sURL)
{
    oKeyword.setURL(sURL);
    if (clsAllCampaigns* campaigns = m_state.campaigns.get())
        campaigns->markGroupChanged(oKeyword.WebsiteID(), oKeyword.ListingId());
}

void GoogleKeywordRows::keyRows(KeywordGrid& grid, const QString& sEngine)
{
    if (EngineName::isGoogleChina(sEngine)) {
        grid.setRowKey(KeywordGrid::RowKey::RowData, &GoogleKeywordText::CovertUnicodeToChinese,
                       [sEngine](const clsKeyword& k) { return clsKeywords::keyOf(sEngine, k); });
    } else {
        grid.setRowKey(KeywordGrid::RowKey::KeyHead, {},
                       [sEngine](const clsKeyword& k) { return clsKeywords::keyPartsOf(sEngine, k).head; });
    }
}

// --- The ranking list ---

void GoogleKeywordRows::ShowKeywordRanking()
{
    const FlexGrid& grid = m_grid.grid();
    if (grid.SelectedRows() == 0 || grid.SelectedRow(0) <= 0) {
        m_list.clear();
        return;
    }
    const int row = grid.SelectedRow(0);
    const clsKeywords* keywords = m_state.keywords();
    const QString key = m_grid.keywordText(row);
    const QString sKey = keywords ? keywords->textOf(key) : clsKeywords::textOfKey(key);
    const QString sURL = grid.TextMatrix(row, m_grid.col(GoogleColumns::DestinationURL));
    const std::shared_ptr<clsAccount> account = m_state.account;
    const QString sEngine = account ? account->Engine() : QString();
    const RankingList::Loaded loaded = RankingList::show(m_list, rankingLayout, sEngine, sKey, sURL, [&account] {
        return RankingList::competitorURLs(account->Engine(), account->name());
    });
    if (!loaded.error.isEmpty())
        m_state.context.ask(QStringLiteral("The program is retrieving data from the internet. Please try again later."),
                            vbOKOnly + vbExclamation, m_window.windowTitle());
}

void GoogleKeywordRows::HightLightCompetitorsURL()
{
    if (const std::shared_ptr<clsAccount> account = m_state.account)
        RankingList::paintCompetitors(m_list, rankingLayout,
                                      RankingList::competitorURLs(account->Engine(), account->name()));
}

void GoogleKeywordRows::lvwRanking_DblClick()
{
    RankingList::openSelected(m_list, rankingLayout, QStringLiteral("frmAutoBidGoogle_lvwRanking_DblClick"),
                              QStringLiteral("frmAutoBidGoogle_lvwRanking_DblClick error: "));
}

// --- New bids and the rows ---

void GoogleKeywordRows::HighLightNewBid(int lRow)
{
    const KeywordCollection* keywords = m_state.rowKeywords();
    const std::shared_ptr<clsKeyword> oKeyword = keywords ? m_grid.keywordAt(lRow, *keywords) : nullptr;
    if (!oKeyword) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_HighLightNewBid error: ") +
                                 notInCollection(clsKeywords::textOfKey(m_grid.keywordText(lRow))));
        return;
    }
    if (const std::optional<QColor> colour = NewBidRules::HighLightNewBid(*oKeyword))
        m_grid.grid().setCellForeColor(lRow, m_grid.col(GoogleColumns::NewBid), *colour);
}

GoogleBidPass GoogleKeywordRows::ChangeNewBid(bool bSelectedOnly)
{
    auto result = std::make_shared<GoogleBidPass>();
    SteppedWork::runAll(changeNewBidParts(bSelectedOnly, result));
    return *result;
}

QList<SteppedWork::Part> GoogleKeywordRows::changeNewBidParts(bool bSelectedOnly, std::shared_ptr<GoogleBidPass> result)
{
    clsKeywords* oKeywords = m_state.keywords();
    if (!oKeywords)
        return {};
    struct Pass
    {
        Pass(KeywordCollection& keywords, const QString& sEngine) : computation(keywords, sEngine) {}
        GoogleBidComputation computation;
        QList<int> rows;
        bool bVisit = false;
        bool bStopped = false; // at a row whose key the collection does not hold
    };
    const std::shared_ptr<clsAccount> account = m_state.account;
    auto pass = std::make_shared<Pass>(oKeywords->Keywords(), account ? account->Engine() : QString());
    pass->rows = m_grid.passRows(bSelectedOnly);
    pass->computation.setLastPosition(m_state.limits.iLastPosition);
    pass->computation.setMinBid(m_state.limits.sngMinBid);
    pass->computation.setSchedle(m_state.bSchedle);
    pass->computation.setWithoutMarket(m_actions.withoutMarket());
    const auto begin = [pass, oKeywords](qsizetype, qsizetype) {
        pass->computation.beginPass();
        pass->bVisit = oKeywords->Count() != 0;
    };
    const auto rows = [this, pass, result](qsizetype from, qsizetype to) {
        if (!pass->bVisit || pass->bStopped)
            return;
        FlexGrid& grid = m_grid.grid();
        const int newBidColumn = m_grid.col(GoogleColumns::NewBid);
        for (qsizetype i = from; i < to; ++i) {
            const int row = pass->rows[i];
            std::optional<GoogleBidRow> done = pass->computation.computeRow(m_grid.keywordText(row));
            if (!done) {
                pass->bStopped = true;
                if (result)
                    result->iFailedRow = i;
                return;
            }
            if (done->bWritten)
                grid.setTextMatrix(row, newBidColumn, modCommon::userAmountForm(done->NewBid));
            if (done->bComputed)
                HighLightNewBid(row);
            if (result)
                result->rows.append(std::move(*done));
        }
    };
    const auto end = [pass](qsizetype, qsizetype) { pass->computation.endPass(); };
    return {{1, begin}, {pass->rows.size(), rows}, {1, end}};
}

void GoogleKeywordRows::RefreshSelectedKeywords()
{
    SteppedWork::runAll(refreshSelectedParts());
}

QList<SteppedWork::Part> GoogleKeywordRows::refreshSelectedParts()
{
    const KeywordCollection* keywords = m_state.rowKeywords();
    if (!keywords || m_grid.grid().SelectedRows() == 0)
        return {};
    struct Refresh
    {
        QList<int> rows;
        bool bFailed = false;
    };
    auto refresh = std::make_shared<Refresh>(Refresh{m_grid.passRows(true), false});
    const auto rewrite = [this, refresh, keywords](qsizetype from, qsizetype to) {
        FlexGrid& grid = m_grid.grid();
        for (qsizetype i = from; i < to; ++i) {
            const int row = refresh->rows[i];
            const std::shared_ptr<clsKeyword> oKeyword = m_grid.keywordAt(row, *keywords);
            if (!oKeyword) {
                modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_RefreshSelectedKeywords error: ") +
                                         notInCollection(clsKeywords::textOfKey(m_grid.keywordText(row))));
                refresh->bFailed = true; // the rows rewritten stay so; nothing more is done
                return;
            }
            const auto write = [&](int column, const auto& sText) { // a QString or a keyword's SharedText
                grid.setTextMatrix(row, m_grid.col(column), sText);
            };
            if (GoogleColumns::isNegative(oKeyword->Keyword())) {
                write(GoogleColumns::MaxCPC, QString());
            } else {
                write(GoogleColumns::MaxCPC, modCommon::FormatAmount(oKeyword->CurBid(), QStringLiteral("##0.00")));
                for (int column : strategyAndStatistics)
                    write(column, GoogleColumns::cellText(*oKeyword, column));
            }
            write(GoogleColumns::CurPos, oKeyword->CurPos());
            write(GoogleColumns::DestinationURL, oKeyword->URL());
        }
    };
    QList<SteppedWork::Part> after{{1, [this](qsizetype, qsizetype) { m_events->reloadRanking(); }}};
    after << changeNewBidParts(true);
    return QList<SteppedWork::Part>{{refresh->rows.size(), rewrite}} +
           SteppedWork::gated(after, [refresh] { return !refresh->bFailed; });
}
