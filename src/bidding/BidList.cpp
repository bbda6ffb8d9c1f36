/*
 * Builds a keyword's bid list from its five bid fields followed by the bids in its results file,
 * and remembers that file's bids, by the keyword's address, for the one row held.
 */
#include "BidList.h"

#include "KeywordResultsFile.h"
#include "clsKeyword.h"
#include "modCommon.h"

std::optional<QStringList> BidList::GetBidsCol(const clsKeyword& oKeyword)
{
    if (oKeyword.FirstBid().isEmpty())
        return std::nullopt;
    QStringList colBids{oKeyword.FirstBid()};
    for (const QString* bid :
         {&oKeyword.SecondBid(), &oKeyword.ThirdBid(), &oKeyword.FourthBid(), &oKeyword.FifthBid()}) {
        // The first empty field ends the list without reading the file: bids of 0.50 and 0.40 with
        // an empty third give just those two.
        if (bid->isEmpty())
            return colBids;
        colBids.append(*bid);
    }
    const std::optional<QStringList> later = fileBids(oKeyword);
    if (!later)
        return std::nullopt;
    colBids.append(*later);
    return colBids;
}

std::optional<QStringList> BidList::fileBids(const clsKeyword& oKeyword)
{
    if (m_held == &oKeyword && m_bHeldRead)
        return m_heldBids;
    QString error;
    const QList<KeywordResultsFile::Listing> listings =
        KeywordResultsFile::readAfter(m_sEngine, oKeyword.Keyword(), 5, &error);
    std::optional<QStringList> bids;
    if (error.isEmpty()) {
        bids.emplace();
        bids->reserve(listings.size());
        for (const KeywordResultsFile::Listing& listing : listings)
            bids->append(listing.Bid);
    } else {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_GetBidsCol error ") + error);
    }
    // A failed read is remembered too, as no value with m_bHeldRead set, so a held row reads the
    // file and logs its error only once.
    if (m_held == &oKeyword) {
        m_bHeldRead = true;
        m_heldBids = bids;
    }
    return bids;
}

void BidList::holdRow(const clsKeyword& oKeyword)
{
    m_held = &oKeyword;
    m_bHeldRead = false;
    m_heldBids.reset();
}

void BidList::releaseRow()
{
    m_held = nullptr;
    m_bHeldRead = false;
    m_heldBids.reset();
}
