/*
 * Starts keyword lookups and shows the listings stored for the selected keyword. Both lookup
 * commands end in CreateRanking, which sets up a clsRanking, turns m_bBusy on and calls Connect;
 * the run reports back through the Progress, Completed and Cancelled handlers, and the last two
 * rebuild the grid and turn m_bBusy off. Showing listings is a separate path: a change of
 * selection goes through RefreshRanking to ShowRanking, which reads the stored results and colours
 * the rows. m_bPopulating mutes that path while the grid is rebuilt, and m_nLastRow remembers the
 * row last shown.
 */
#include "FlexGrid.h"
#include "KeywordResultsFile.h"
#include "MessageService.h"
#include "RankingListColours.h"
#include "ReportListView.h"
#include "clsRanking.h"
#include "frmGetMarketState.h"
#include "modCommon.h"

#include <QComboBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

const QString lookUpTitle = QStringLiteral("Keyword Look Up");
// The listing list's columns: number, title, URL, bid.
constexpr int urlColumn = 2;
constexpr int bidColumn = 3;

} // namespace

// The loop stops at the first selected row without a URL, but the keywords gathered before it are
// still looked up: with A, B and C selected and no URL for B, the message names B and only A goes
// to CreateRanking.
void frmGetMarketState::LookUpSelectedKeyword()
{
    if (!hasKeywordRows()) {
        MsgBox(QStringLiteral("There is no keyword in the list. Please clicking the 'Add' button on the toolbar to add "
                              "some search terms."),
               vbExclamation, lookUpTitle);
        return;
    }
    if (!hasSelectedRow()) {
        MsgBox(
            QStringLiteral("Please select(or highlight) the keywords you want to look up in the keyword list then try "
                           "again."),
            vbInformation, lookUpTitle);
        return;
    }
    QStringList selected;
    for (int i = 0; i < m_grdBidsManage->SelectedRows(); ++i) {
        const int row = m_grdBidsManage->SelectedRow(i);
        const QString keyword = m_grdBidsManage->TextMatrix(row, colKeyword);
        if (m_grdBidsManage->TextMatrix(row, colURL).isEmpty()) {
            MsgBox(QStringLiteral("There is no URL for '") + keyword +
                       QStringLiteral("'. Please specify a URL for this keyword, or delete it and re-enter again."),
                   vbExclamation, lookUpTitle);
            break;
        }
        selected.append(keyword);
    }
    if (!selected.isEmpty())
        CreateRanking(selected);
}

void frmGetMarketState::LookupALLKeyword()
{
    if (m_oKeywords.Keywords().isEmpty() || m_bBusy)
        return;
    QStringList all;
    const KeywordCollection& keywords = m_oKeywords.Keywords();
    // The collection counts from 1. Keywords without a URL are passed over without a message; if
    // none has a URL, CreateRanking gets an empty list and returns at once.
    for (int i = 1; i <= keywords.Count(); ++i)
        if (!keywords.at(i)->URL().isEmpty())
            all.append(keywords.at(i)->Keyword());
    CreateRanking(all);
}

void frmGetMarketState::CreateRanking(const QStringList& colSelectedKeyword)
{
    if (colSelectedKeyword.isEmpty() || m_bBusy)
        return;
    // One step more than there are keywords, so three keywords give a maximum of 4. The Progress
    // handler adds one step per signal and ignores signals once the bar is full.
    m_pbrSearch->setMaximum(int(colSelectedKeyword.size()) + 1);
    m_pbrSearch->setValue(0);
    // The previous ranking is cut off and destroyed first, so that a late signal from it cannot
    // reach the handlers during the new run.
    releaseRanking();
    const QString engine = m_cboEngine->currentText();
    m_oKeywords.setEngine(engine);
    m_oRanking = std::make_unique<clsRanking>(m_loginFor ? m_loginFor(engine) : LookupLogin{}, RunContext::user());
    connect(m_oRanking.get(), &clsRanking::Progress, this, &frmGetMarketState::m_oRanking_Progress);
    connect(m_oRanking.get(), &clsRanking::Completed, this, &frmGetMarketState::m_oRanking_Completed);
    connect(m_oRanking.get(), &clsRanking::Cancelled, this, &frmGetMarketState::m_oRanking_Cancelled);
    m_oRanking->setKeywordsObject(&m_oKeywords);
    m_oRanking->setEngineObject(m_oEngine.get());
    m_oRanking->SetVariable(colSelectedKeyword);
    // Set before Connect: if Completed or Cancelled were raised inside that call, setting the flag
    // afterwards would leave it on for good.
    m_bBusy = true;
    UpdateUI();
    m_oRanking->Connect();
}

void frmGetMarketState::releaseRanking()
{
    if (!m_oRanking)
        return;
    m_oRanking->disconnect(this);
    m_oRanking.reset();
}

void frmGetMarketState::m_oRanking_Progress()
{
    if (m_pbrSearch->value() >= m_pbrSearch->maximum())
        return;
    setDescription(QStringLiteral("Please wait while retrieving search results from the internet ..."));
    m_pbrSearch->setValue(m_pbrSearch->value() + 1);
}

void frmGetMarketState::m_oRanking_Completed()
{
    m_bBusy = false;
    PopulateKeywords();
    UpdateUI();
    setDescription(QStringLiteral("Look up completed"));
}

void frmGetMarketState::m_oRanking_Cancelled()
{
    PopulateKeywords();
    m_bBusy = false;
    UpdateUI();
    setDescription(QStringLiteral("Stop"));
}

// Only asks the ranking to stop. m_bBusy stays on until the Completed or Cancelled handler runs,
// so CreateRanking refuses a new lookup until then.
void frmGetMarketState::Disconnect()
{
    if (!m_bBusy || !m_oRanking)
        return;
    setButtonEnabled(QStringLiteral("Stop"), false);
    m_oRanking->Disconnect();
}

void frmGetMarketState::PopulateKeywords()
{
    m_bPopulating = true;
    m_lvwRanking->clear();
    // Leaves just the header row, row 0; keywords take the rows from 1 on.
    m_grdBidsManage->setRows(1);
    if (!m_oKeywords.Keywords().isEmpty()) {
        m_grdBidsManage->setRedraw(false);
        const KeywordCollection& keywords = m_oKeywords.Keywords();
        for (int i = 1; i <= keywords.Count(); ++i)
            AddNewRow(*keywords.at(i));
        m_grdBidsManage->setRedraw(true);
        ColorGridColumns();
        // Goes back to the row shown before the rebuild if it still exists. With Rows() at 4, a
        // remembered row 3 is selected again, while 5 or 0 falls back to row 1.
        if (m_grdBidsManage->SelectedRows() == 0)
            m_grdBidsManage->SelectRow(m_nLastRow >= 1 && m_nLastRow < m_grdBidsManage->Rows() ? m_nLastRow : 1);
        // Zero makes RefreshRanking reload the listings even if the same row is selected, since
        // the results may have changed. The call is made directly because the selection handler is
        // muted here.
        m_nLastRow = 0;
        RefreshRanking();
    }
    m_bPopulating = false;
}

void frmGetMarketState::grdBidsManage_AfterSelChange()
{
    if (m_bPopulating)
        return;
    RefreshRanking();
}

void frmGetMarketState::RefreshRanking()
{
    if (m_grdBidsManage->Rows() <= 1) {
        m_lvwRanking->clear();
        return;
    }
    if (m_grdBidsManage->SelectedRows() == 0)
        return;
    // With several rows selected, the first one decides whose listings are shown.
    const int r = m_grdBidsManage->SelectedRow(0);
    if (r <= 0)
        return;
    if (r != m_nLastRow || m_nLastRow == 0)
        ShowRanking();
    m_nLastRow = r;
}

void frmGetMarketState::ShowRanking()
{
    m_lvwRanking->clear();
    if (m_grdBidsManage->SelectedRows() == 0 || m_grdBidsManage->SelectedRow(0) <= 0)
        return;
    const int row = m_grdBidsManage->SelectedRow(0);
    const QString keyword = m_grdBidsManage->TextMatrix(row, colKeyword);
    const QString url = m_grdBidsManage->TextMatrix(row, colURL);
    const QString engine = m_cboEngine->currentText();
    if (engine.isEmpty())
        return;
    int n = 1;
    for (const KeywordResultsFile::Listing& listing : KeywordResultsFile::read(engine, keyword)) {
        const QString key = QStringLiteral("Key") + QString::number(n);
        m_lvwRanking->addItem(key, QString::number(n));
        QTreeWidgetItem* item = m_lvwRanking->itemByKey(key);
        item->setText(1, listing.Title);
        item->setText(2, listing.URL);
        item->setText(3, listing.Bid);
        ++n;
    }
    if (m_lvwRanking->topLevelItemCount() > 0) {
        // Both passes read the rows back from the widget, so they must run after the loop has
        // filled in the URL and bid columns.
        HightLightResult();
        HightLightMatchURL(url);
    }
}

void frmGetMarketState::HightLightResult()
{
    QList<ListingColours::Listing> listings = RankingListColours::read(*m_lvwRanking, urlColumn, bidColumn);
    ListingColours::markBidGaps(listings);
    RankingListColours::paint(*m_lvwRanking, listings, bidColumn);
}

void frmGetMarketState::HightLightMatchURL(const QString& sURL)
{
    if (sURL.isEmpty())
        return;
    // The own listing is the first of the own site (by host); every other is plain.
    QList<ListingColours::Listing> listings = RankingListColours::read(*m_lvwRanking, urlColumn, bidColumn);
    ListingColours::markOwnListing(listings, sURL);
    RankingListColours::paint(*m_lvwRanking, listings, bidColumn);
}
