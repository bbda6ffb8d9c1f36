#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class clsKeyword;

// The bid list of a keyword (GetBidsCol): the competitor bid texts by position, index 0 being
// position 1. Positions 1 to 5 are the keyword's FirstBid to FifthBid, up to the first empty one;
// when all five are there, the bids of the later listings of the keyword's results file
// (KeywordResultsFile) follow: its first five non-empty lines are skipped whatever they hold, and
// every later line of exactly three fields gives its bid. A missing results file adds nothing.
//
// A file is read again at every call, except while a row is being computed (holdRow): the row
// reads its file and the amounts of its bids once, however many rules ask for its list.
class BidList
{
public:
    // One bid of the list: its text and its amount (modCommon::ParseAmount).
    struct Bid
    {
        QString text;
        float amount;
    };

    explicit BidList(const QString& sEngine) : m_sEngine(sEngine) {}

    // Nothing when FirstBid is empty, or when the results file is there but cannot be read
    // (logged "frmAutoBid_GetBidsCol error ").
    std::optional<QList<Bid>> bids(const clsKeyword& oKeyword);
    // The texts alone.
    std::optional<QStringList> GetBidsCol(const clsKeyword& oKeyword);

    // Keeps the file's bids of this keyword until releaseRow().
    void holdRow(const clsKeyword& oKeyword);
    void releaseRow();

private:
    std::optional<QList<Bid>> fileBids(const clsKeyword& oKeyword);

    QString m_sEngine;
    const clsKeyword* m_held = nullptr;
    bool m_bHeldRead = false;
    std::optional<QList<Bid>> m_heldBids;
};
