/*
 * Keeps a keyword grid and the ranking list in step with the account's keyword collection. A row's
 * keyword is looked up through the grid's row key, so keyRows decides how the other methods get
 * from a row to its clsKeyword. Bid computation and refresh are built as lists of SteppedWork
 * parts, and the plain methods run those same parts to their end at once. State, actions, grid and
 * list are held as references and have to outlive the object. Account and keyword collection are
 * read from the state anew on each call, because either may be absent.
 */
#include "GoogleKeywordRows.h"

#include "EngineName.h"
#include "FlexGrid.h"
#include "GoogleColumns.h"
#include "GoogleKeywordRules.h"
#include "GoogleRun.h"
#include "KeywordGrid.h"
#include "KeywordPasses.h"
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

// The key text goes through logExcerpt first, so the log line carries an excerpt.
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
    // The events object is the connection's context, so the connection ends with it and the lambda
    // cannot run on a destroyed owner.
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
    // The action answers true for "refused", hence the negation. It is asked only about rows that
    // passed the negative check above.
    return !m_actions.refusedWhileRunHolds();
}

KeywordEditRules GoogleKeywordRows::editRules() const
{
    // Built afresh on each call, so the current minimum bid, last position and account apply to
    // the next edit.
    KeywordEditRules rules(KeywordEditRules::Kind::AtLeastEngineMinimum, m_state.limits.iLastPosition, m_state.context,
                           m_window.windowTitle(), m_state.limits.sngMinBid);
    const std::shared_ptr<clsAccount> account = m_state.account;
    rules.setKindRules(GoogleKeywordRules::of(account ? account->Engine() : QString()));
    return rules;
}

// The new URL is stored even when no campaign lists are there; only the mark on the ad group is
// then left out. WebsiteID carries the campaign and ListingId the ad group, as
// frmAddGoogleKeywords fills them.
void GoogleKeywordRows::applyURL(clsKeyword& oKeyword, const QString& sURL)
{
    oKeyword.setURL(sURL);
    if (clsAllCampaigns* campaigns = m_state.campaigns.get())
        campaigns->markGroupChanged(oKeyword.WebsiteID(), oKeyword.ListingId());
}

void GoogleKeywordRows::keyRows(KeywordGrid& grid, const QString& sEngine)
{
    if (EngineName::isGoogleChina(sEngine)) {
        // The cell shows decoded text here, so the row carries the whole key. The engine name is
        // captured by copy because the grid keeps the function after this call.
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
    // Row 0 counts as no data row: with it, or with nothing selected, the list is emptied so that
    // no earlier keyword's listings stay.
    if (grid.SelectedRows() == 0 || grid.SelectedRow(0) <= 0) {
        m_list.clear();
        return;
    }
    const int row = grid.SelectedRow(0);
    const clsKeywords* keywords = m_state.keywords();
    const QString key = m_grid.keywordText(row);
    // With a collection the key's text is asked of it; without one the text is taken from the key
    // alone.
    const QString sKey = keywords ? keywords->textOf(key) : clsKeywords::textOfKey(key);
    const QString sURL = grid.TextMatrix(row, m_grid.col(GoogleColumns::DestinationURL));
    const std::shared_ptr<clsAccount> account = m_state.account;
    const QString sEngine = account ? account->Engine() : QString();
    const RankingList::Loaded loaded = RankingList::show(m_list, rankingLayout, sEngine, sKey, sURL, [&account] {
        return RankingList::competitorURLs(account->Engine(), account->name());
    });
    // The message is the same whatever the error says; the error text itself is not shown.
    if (!loaded.error.isEmpty())
        m_state.context.ask(QStringLiteral("The program is retrieving data from the internet. Please try again later."),
                            vbOKOnly + vbExclamation, m_window.windowTitle());
}

void GoogleKeywordRows::HightLightCompetitorsURL()
{
    // The local shared pointer keeps the account alive during the painting. Without an account the
    // list is left as it is.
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
    // A missing collection and a row without a keyword end the same way: one log line and an
    // untouched cell.
    const std::shared_ptr<clsKeyword> oKeyword = keywords ? m_grid.keywordAt(lRow, *keywords) : nullptr;
    if (!oKeyword) {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_HighLightNewBid error: ") +
                                 notInCollection(clsKeywords::textOfKey(m_grid.keywordText(lRow))));
        return;
    }
    // An empty optional means that no colour could be decided, and the cell keeps the one it has.
    if (const std::optional<QColor> colour = NewBidRules::HighLightNewBid(*oKeyword))
        m_grid.grid().setCellForeColor(lRow, m_grid.col(GoogleColumns::NewBid), *colour);
}

GoogleBidPass GoogleKeywordRows::ChangeNewBid(bool bSelectedOnly)
{
    // The parts share ownership of the result. It is read after runAll has run them all; without a
    // keyword collection there are no parts and it comes back in its initial state.
    auto result = std::make_shared<GoogleBidPass>();
    SteppedWork::runAll(changeNewBidParts(bSelectedOnly, result));
    return *result;
}

QList<SteppedWork::Part> GoogleKeywordRows::changeNewBidParts(bool bSelectedOnly, std::shared_ptr<GoogleBidPass> result)
{
    clsKeywords* oKeywords = m_state.keywords();
    if (!oKeywords)
        return {};
    const std::shared_ptr<clsAccount> account = m_state.account;
    // Held by shared pointer because the parts run after this method has returned and need the
    // pass until the last of them is done.
    auto pass = std::make_shared<GoogleNewBidPass>(oKeywords->Keywords(), account ? account->Engine() : QString(),
                                                   std::move(result));
    // The computation has to be set up before the pass is handed to the parts. That happens while
    // the list of parts is built, not when its first part runs.
    GoogleRun::setUpComputation(pass->computation(), m_state, m_actions.withoutMarket());
    return KeywordPasses::newBidParts(m_grid, m_grid.passRows(bSelectedOnly), pass, {GoogleColumns::NewBid});
}

void GoogleKeywordRows::RefreshSelectedKeywords()
{
    SteppedWork::runAll(refreshSelectedParts());
}

QList<SteppedWork::Part> GoogleKeywordRows::refreshSelectedParts()
{
    const KeywordCollection* keywords = m_state.rowKeywords();
    if (!keywords)
        return {};
    // Rewrites one row and answers whether its keyword was found. The collection is captured as a
    // plain pointer, so it has to stay alive until the last part has run.
    const auto rewrite = [this, keywords](int row) {
        const std::shared_ptr<clsKeyword> oKeyword = m_grid.keywordAt(row, *keywords);
        if (!oKeyword) {
            modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_RefreshSelectedKeywords error: ") +
                                     notInCollection(clsKeywords::textOfKey(m_grid.keywordText(row))));
            // A row without a keyword is logged and reported as not rewritten; its cells stay as
            // they are.
            return false;
        }
        FlexGrid& grid = m_grid.grid();
        const auto write = [&](int column, const auto& sText) { // a QString or a keyword's SharedText
            grid.setTextMatrix(row, m_grid.col(column), sText);
        };
        if (GoogleColumns::isNegative(oKeyword->Keyword())) {
            write(GoogleColumns::MaxCPC, QString());
        } else {
            // The bid is shown with two decimals, so 0.5 appears as 0.50.
            write(GoogleColumns::MaxCPC, modCommon::FormatAmount(oKeyword->CurBid(), QStringLiteral("##0.00")));
            for (int column : strategyAndStatistics)
                write(column, GoogleColumns::cellText(*oKeyword, column));
        }
        // Position and URL are written for negative keywords too, unlike the statistics above.
        write(GoogleColumns::CurPos, oKeyword->CurPos());
        write(GoogleColumns::DestinationURL, oKeyword->URL());
        return true;
    };
    // The bid parts are built here, before a row is rewritten, but their work comes after the
    // rewriting and the reloaded list.
    return KeywordPasses::refreshParts(
        m_grid, rewrite, [this] { m_events->reloadRanking(); }, changeNewBidParts(true));
}
