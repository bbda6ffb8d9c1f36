/*
 * Posts the new bids page by page and then reads the same pages again. SendBidToServer cuts the
 * shared row collection into one batch per page by the counts kept in m_pages. GetBidsAfterUpdate
 * then rebuilds both the rows and m_pages through GetPageKeywordBids, so it must run after the
 * last post.
 */
#include "frmConnectLycos.h"

#include "modCommon.h"

// The update run: every keyword page's form posted with the new bids, then every page read back.

namespace {

// Each page's form holds its keyword rows and then this many add-keyword rows.
constexpr int addKeywordRows = 5;

} // namespace

QCoro::Task<ConnectorResult> frmConnectLycos::UpdateBids()
{
    startUpdate(QStringLiteral("0"), QStringLiteral("18"));
    modCommon::WriteErrorLog(QStringLiteral("frmLycos_UpdateBids start ..."));
    ConnectorResult result;
    const bool posted = co_await SendBidToServer();
    if (posted) {
        emit State(QStringLiteral("Update suceessfully. Retrieving new bid details..."), notChange(), notChange());
        const bool readBack = co_await GetBidsAfterUpdate();
        if (readBack) {
            emit State(QStringLiteral("Keyword bids have been updated successfully."), QStringLiteral("0"),
                       notChange());
        } else {
            result = updateFailed(200205, QStringLiteral("Unable to retrieve new bid."));
        }
    } else {
        // SendBidToServer has already set error 200204 with the page's address, so none is given
        // here.
        result = updateFailed();
    }
    modCommon::WriteErrorLog(QStringLiteral("frmLycos_UpdateBids completed."));
    co_return result;
}

QCoro::Task<bool> frmConnectLycos::SendBidToServer()
{
    emit State(QStringLiteral("Updating bids ..."), notChange(), notChange());
    const FieldCollection& rows = formFields();
    int p = 0;
    // The loop is suspended at each request while it walks m_pages, so nothing may change that
    // list until it ends.
    for (const clsPage& page : std::as_const(m_pages)) {
        const QString pageURL = page.PageURL();
        QString reply;
        const bool fetched = co_await GetPage(reply, nullptr, pageURL);
        if (!fetched) {
            setLastError(200204, QStringLiteral("Unable go to web page: ") + pageURL);
            co_return false;
        }
        FieldCollection batch;
        // Rows are numbered from 1 and p is the last one used. With 3 keywords on the first page
        // and 2 on the second, the first takes rows 1 to 8 and the second rows 9 to 15.
        const int count = page.KeywordCount() + addKeywordRows;
        for (int i = p + 1; i <= p + count; ++i) {
            if (i <= rows.Count())
                batch.Add(rows.at(i));
            else
                modCommon::WriteErrorLog(
                    QStringLiteral("frmConnectLycos_SendBidToServer: Number of fields don't match."));
        }
        batch.Add(m_firstHiddenField);
        batch.Add(page.TermCount());
        const QString body = scraper().CreatePostStringFromCollection(batch);
        const QString postURL = page.PostURL();
        co_await PostToServer(postURL, body); // the reply is not read: the pages read back show what was taken
        p += count;
    }
    emit State(QStringLiteral("Keyword bids have been successfully updated"), notChange(), notChange());
    co_return true;
}

QCoro::Task<bool> frmConnectLycos::GetBidsAfterUpdate()
{
    emit State(notChange(), QStringLiteral("0"), QString::number(2 * m_pages.size()));
    // GetPageKeywordBids appends to m_pages, so the old list is moved out and walked separately.
    // The rows are emptied too, so that numbering starts at 1 again and fits the new pages.
    const QList<clsPage> toRead = std::move(m_pages);
    m_pages.clear();
    formFields() = FieldCollection();
    emit State(QStringLiteral("Retrieve new bid data from the server"), notChange(), notChange());
    for (const clsPage& page : toRead) {
        // A successful parse clears this flag. Setting it for each page makes each one supply the
        // hidden field anew, and the last page's field is the one that stays.
        m_firstPage = true;
        const QString pageURL = page.PageURL();
        QString reply;
        const bool fetched = co_await GetPage(reply, nullptr, pageURL);
        if (!fetched) {
            setLastError(200202, QStringLiteral("Unable to get page ") + pageURL);
            co_return false;
        }
        if (!GetPageKeywordBids(reply)) {
            setLastError(200203, QStringLiteral("Unable to retrieve new bid from ") + pageURL);
            co_return false;
        }
    }
    co_return true;
}
