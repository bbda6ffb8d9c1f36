#pragma once

#include "NewBidPass.h"
#include "clsKeywords.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

// What one grid row of a pass did.
struct GoogleBidRow
{
    QString sKeyword;       // the row's key (its keyword's key in the collection)
    bool bComputed = false; // SetBidTo took the keyword: Bidding ran (the window highlights the row)
    bool bWritten = false;  // Bidding reached its end: the row's "New Bid" cell shows NewBid
    QString NewBid;         // the keyword's NewBid after the row
};

// The outcome of a pass.
struct GoogleBidPass
{
    QList<GoogleBidRow> rows; // the rows visited, in the order given
    // The index (in the rows given) of the row whose key the collection does not hold, where the
    // pass stopped (logged); -1 when it went through. A scheduled run ends there.
    qsizetype iFailedRow = -1;
};

// The new maximum cost-per-click bid of the keywords of a Google account window. The price of a
// position is estimated, not looked up: moving up one position costs one bid step
// (PreserveBidValue), moving down saves one; only the number of listings n is taken from the
// keyword's results file (its non-empty lines). It writes the keyword's BidTo, Range, NewBid (and
// an empty AutoBid in a scheduled pass); the window copies NewBid into the rows handed back as
// written.
//
// Keyword texts are read three ways, and which one is part of the behaviour: an amount
// (modCommon::ParseAmount), a leading number ("." as decimal mark, 0 when there is none) and a
// strict number (a number as the pages give it, "1.00", which is the form the connector hands
// over, or else in the user's locale, "1,00" under a decimal comma; a text that is neither, or one
// beyond the range read, takes the operation's error path: one line in the error log under the
// operation's label, the operation's neutral result). Amounts are read in the form they were
// written: the current bid, the upper limit and the step strictly (the pages' form or the user's);
// a current bid that reads as nothing takes Bidding's error path before anything is written, so the
// keyword keeps its bid. Bids are written "#0.00#" in the user's form, except a bid bounded by the
// upper limit (MaxBid as stored) or the engine minimum (m_sngMinBid as plain text in the user's
// form).
// Positions are 16-bit whole numbers; the step and the estimated prices of positions are
// single-precision, as is NewBid where it is held against the engine minimum.
//
// ChangeNewBid runs through without handing control to the event loop. A window that serves its
// events between rows takes the pass in steps (beginPass, computeRow row by row, endPass) and keeps
// the keywords from changing meanwhile (its grid takes no input and it counts as busy).
class GoogleBidComputation
{
public:
    // The engine names the results folder.
    GoogleBidComputation(KeywordCollection& keywords, const QString& sEngine);

    // The deepest target position the window offers (default 15): a single target there that the
    // upper limit cannot reach takes no fall-back.
    void setLastPosition(int iLastPosition) { m_iLastPosition = iLastPosition; }
    // The engine's minimum bid (default 0.05).
    void setMinBid(float sngMinBid) { m_sngMinBid = sngMinBid; }
    // True in a scheduled run: the keywords' days, hours and AutoBid count (in a
    // pass, those of the moment the pass starts).
    void setSchedle(bool bSchedle) { m_bSchedle = bSchedle; }
    // The keywords whose last lookup in the window brought no market data (BidRunner::withoutMarket):
    // a pass keeps their current bid (NewBid = CurBid, in the user's form), so no update posts a bid
    // guessed without it; a current bid above the upper limit becomes the limit, one below the engine
    // minimum the minimum.
    void setWithoutMarket(const QSet<QString>& keywords) { m_withoutMarket = keywords; }

    // The pass over grid rows given by their keys (every data row in grid order, or the selected
    // rows in selection order): SetBidTo, and Bidding when it says so. Nothing when the collection
    // is empty. An interactive pass shows the hourglass meanwhile. A key that the collection does
    // not hold stops the pass ("frmAutoBidGoogle_ChangeNewBid error: ...").
    GoogleBidPass ChangeNewBid(const QStringList& rowKeys);
    // The start of a pass in steps: the hourglass of an interactive pass, the pass's moment, the
    // texts read kept until endPass().
    void beginPass();
    // One row of a pass in steps (none when the collection is empty); nothing, logged, when the
    // collection does not hold the key: the pass stops there. The keyword is looked for first at the
    // 1-based place given (where a pass in collection order finds it), then by its key. The keyword
    // computed is given in *keyword when asked for.
    std::optional<GoogleBidRow> computeRow(const QString& sKey, int place = 0, clsKeyword** keyword = nullptr);
    // The end of a pass in steps: the pointer put back, the texts read let go.
    void endPass();

    // Sets BidTo = Target and Range = TargetRange (or the back target outside the scheduled days and
    // hours); True when the keyword is to be computed now: not a negative keyword ("-" first),
    // optimised, both limits money text, and in a scheduled pass AutoBid true.
    bool SetBidTo(clsKeyword& oKeyword);
    // Computes NewBid. True when it ran to its end (the window writes the "New Bid" cell); False
    // after its error path, NewBid keeping what it had reached (all it had before when the current
    // bid reads as nothing).
    bool Bidding(clsKeyword& oKeyword);
    // The bid for the single target BidTo, n = iListNum; False when it would exceed the upper limit
    // (NewBid untouched) or after the error path.
    bool FixedBidToTarget(clsKeyword& oKeyword, int iListNum);
    // The bid for the best affordable position of the range iFrom-iTo (0, 0: the range of Range),
    // cut at n = iListNum; the upper limit when no position of the range is affordable.
    void FixedBidToBest(clsKeyword& oKeyword, int iListNum, int iFrom, int iTo);
    // The number of non-empty lines of the keyword's results file; 0 without the file.
    int GetListNum(const clsKeyword& oKeyword) const;

    // Whether the keyword's current position meets BidTo as the last SetBidTo left it: a position
    // inside the range "a-b", or the position text itself. False without a keyword.
    static bool InTargeRange(const clsKeyword* oKeyword);

private:
    KeywordCollection& m_keywords;
    QString m_sEngine;
    int m_iLastPosition = 15;
    float m_sngMinBid = 0.05f;
    bool m_bSchedle = false;
    QSet<QString> m_withoutMarket;
    QDateTime m_passNow; // the moment of the running pass
    struct PassHold;
    std::shared_ptr<PassHold> m_hold; // what a running pass keeps
};

// The computation as the account window runs it over its grid's rows (NewBidPass): a row whose key
// the collection does not hold stops the pass. A row written shows its NewBid in the user's form;
// a computed row's "New Bid" cell takes its colour (NewBidRules::HighLightNewBid). What each row
// did goes into *result when given, with the index of the row the pass stopped at.
class GoogleNewBidPass : public NewBidPass
{
public:
    GoogleNewBidPass(KeywordCollection& keywords, const QString& sEngine, std::shared_ptr<GoogleBidPass> result)
        : m_computation(keywords, sEngine), m_keywords(keywords), m_result(std::move(result))
    {}

    GoogleBidComputation& computation() { return m_computation; }

    bool beginPass() override;
    std::optional<BidCells> passRow(const QString& sKey, int row) override;
    void endPass() override { m_computation.endPass(); }

private:
    GoogleBidComputation m_computation;
    const KeywordCollection& m_keywords;
    std::shared_ptr<GoogleBidPass> m_result;
    qsizetype m_visited = 0; // the rows passed so far
};
