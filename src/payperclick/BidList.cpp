/*
 * Joins the five bids held by a keyword with the later ones from its results file into one list by
 * position. bids does the joining, GetBidsCol strips its result to the texts, and fileBids reads
 * the file or answers from the row being held.
 */
#include "BidList.h"

#include "BidAmounts.h"

#include "KeywordResultsFile.h"
#include "clsKeyword.h"
#include "modCommon.h"

std::optional<QList<BidList::Bid>> BidList::bids(const clsKeyword& oKeyword)
{
    if (oKeyword.FirstBid().isEmpty())
        return std::nullopt;
    QList<Bid> colBids;
    colBids.reserve(8);
    for (const QString* bid : {&oKeyword.FirstBid(), &oKeyword.SecondBid(), &oKeyword.ThirdBid(), &oKeyword.FourthBid(),
                               &oKeyword.FifthBid()}) {
        // A gap ends the list before the file is looked at: with a third bid but no fourth, the
        // result has three entries even if a fifth is set.
        if (bid->isEmpty())
            return colBids;
        colBids.append({*bid, BidAmounts::amount(*bid)});
    }
    const std::optional<QList<Bid>> later = fileBids(oKeyword);
    if (!later)
        return std::nullopt;
    colBids.append(*later);
    return colBids;
}

std::optional<QStringList> BidList::GetBidsCol(const clsKeyword& oKeyword)
{
    const std::optional<QList<Bid>> colBids = bids(oKeyword);
    if (!colBids)
        return std::nullopt;
    QStringList texts;
    texts.reserve(colBids->size());
    for (const Bid& bid : *colBids)
        texts.append(bid.text);
    return texts;
}

std::optional<QList<BidList::Bid>> BidList::fileBids(const clsKeyword& oKeyword)
{
    // Rows are told apart by the keyword's address, so releaseRow has to come before the held
    // keyword goes away.
    if (m_held == &oKeyword && m_bHeldRead)
        return m_heldBids;
    QString error;
    const QList<KeywordResultsFile::Listing> listings =
        KeywordResultsFile::readAfter(m_sEngine, oKeyword.Keyword(), 5, &error);
    std::optional<QList<Bid>> later;
    if (error.isEmpty()) {
        // An empty list means that nothing follows the fifth bid; nothing at all means that the
        // read failed.
        later.emplace();
        later->reserve(listings.size());
        for (const KeywordResultsFile::Listing& listing : listings)
            later->append({listing.Bid, BidAmounts::amount(listing.Bid)});
    } else {
        modCommon::WriteErrorLog(QStringLiteral("frmAutoBid_GetBidsCol error ") + error);
    }
    // A failed read is held too, so one row neither retries it nor logs it twice.
    if (m_held == &oKeyword) {
        m_bHeldRead = true;
        m_heldBids = later;
    }
    return later;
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
