/*
 * Posts the rows collected by the download back to the engine, one page at a time.
 * SentBidsToServer takes them out of formFields() and cuts them into batches by page number;
 * postBatch sends a batch and re-reads its page through GetPageKeywordBids, which fills
 * formFields() again. The first batch that fails ends the run, and UpdateBids turns the outcome
 * into the result.
 */
#include "frmConnect7Search.h"

#include "modCommon.h"

// The update run and the form post: the rows of the bid pages posted back page by page.

QCoro::Task<ConnectorResult> frmConnect7Search::UpdateBids()
{
    startUpdate(QStringLiteral("0"), QStringLiteral("18"));
    modCommon::WriteErrorLog(stamped(QStringLiteral("frm7Search_UpdateBids start ...")));
    const bool posted = co_await SentBidsToServer();
    modCommon::WriteErrorLog(stamped(QStringLiteral("frm7Search_UpdateBids completed at ")));
    co_return updateEnded(posted, QStringLiteral("Keyword bids have been updated successfully."), notChange());
}

QCoro::Task<bool> frmConnect7Search::SentBidsToServer()
{
    // The rows move into a local collection because the re-reads add to formFields() while the
    // loop is still posting.
    const FieldCollection rows = std::move(formFields());
    formFields() = FieldCollection();
    const int N = rows.Count();
    if (N == 0) {
        logError(QStringLiteral("frmConnect7Search_SentBidsToServer Error:  "),
                 QStringLiteral("There are no keyword rows to post."));
        co_return false;
    }
    QString page;
    QStringList headers;
    const QString current = HttpAutoBid.URL();
    // Keeps the address up to its first "&"; without one, indexOf gives -1 and left(-1) keeps it
    // whole.
    const QString listing = current.left(current.indexOf(QLatin1Char('&')));
    co_await GetPage(page, &headers, listing);

    // Rows count from 1, so the last one holds the highest page number; three pages give "+4".
    const int P = rows.at(N).sFieldValue5.toInt();
    if (P > 1)
        emit State(QStringLiteral("Notchange"), QStringLiteral("Notchange"),
                   QLatin1Char('+') + QString::number(2 * (P - 1)));

    QString start = scraper().FormValue(rows.keyAt(1));
    qint16 j = 1;
    FieldCollection batch;
    for (int i = 1; i <= N; ++i) {
        batch.Add(rows.at(i));
        // Rows on pages 1, 1, 2, 2, 2 make two batches: row 2 closes the first because row 3 is on
        // another page, and row 4 closes the second and takes row 5 along. The order of the tests
        // matters: i == N comes first, so at(i + 1) is not read past the end. j has to rise with
        // each batch to match the stored page numbers.
        const bool complete = i == N || i + 1 == N || rows.at(i + 1).sFieldValue5 != QString::number(j);
        if (!complete)
            continue;
        if (i + 1 == N)
            batch.Add(rows.at(i + 1));
        const bool posted = co_await postBatch(batch, start, j);
        if (!posted)
            co_return false;
        // The next page is asked for from the last row compared here, and GetPageKeywordBids drops
        // that repeated row when the page number is above 1.
        start = scraper().FormValue(rows.keyAt(i));
        batch = FieldCollection();
        ++j;
        if (i + 1 >= N)
            break;
    }
    emit State(QStringLiteral("Keyword bids have been successfully updated"), notChange(), notChange());
    co_return true;
}

// sStartKeyword goes into the addresses as it stands, so it has to be encoded already. batch is a
// reference used across the awaits and needs at least one row, since its first row supplies
// urlID_db.
QCoro::Task<bool> frmConnect7Search::postBatch(const FieldCollection& batch, QString sStartKeyword, qint16 j)
{
    // Counter is the number of rows plus 2, so a batch of three sends 5.
    const QString body = scraper().CreatePostStringFromCollection(batch) + QStringLiteral("&startkeyword=") +
                         sStartKeyword + QStringLiteral("&maxtoshow=") + maxToShow() + QStringLiteral("&urlID_db=") +
                         scraper().FormValue(batch.at(1).sFieldValue2) + QStringLiteral("&maxtoshow_var=") +
                         maxToShow() + QStringLiteral("&startkeyword_var=") + sStartKeyword +
                         QStringLiteral("&Counter=") + QString::number(batch.Count() + 2) + QStringLiteral("&View=All");
    const QString updatePage = QStringLiteral("AdvertiserKeywords_updatebids.asp");
    const QString reply = co_await PostToServer(updatePage, body);
    if (reply.isEmpty())
        co_return false;
    QString page;
    QStringList headers;
    const QString reread = QStringLiteral("AdvertiserAllKeywords.asp?urlID_db=none&maxtoshow=") + maxToShow() +
                           QStringLiteral("&startkeyword=") + sStartKeyword;
    const bool reached = co_await GetPage(page, &headers, reread);
    if (!reached || page.isEmpty())
        co_return false;
    GetPageKeywordBids(page, j); // refills the rows and merges the bids the engine now shows
    const QString link = scraper().getNextURL(page, nextPageImage());
    // The next page is only opened: neither its text nor a failure to reach it changes the result.
    if (!link.isEmpty() && mayFollowLink(link, QStringLiteral("frmConnect7Search_SentBidsToServer Error:  "))) {
        QString next;
        co_await GetPage(next, &headers, link);
    }
    co_return true;
}
