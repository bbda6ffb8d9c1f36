#pragma once

#include "BidAmounts.h"
#include "BidList.h"
#include "NewBidPass.h"
#include "NewBidRules.h"
#include "RunContext.h"
#include "clsKeywords.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

class WaitCursor;

// The outcome of one grid row of a pass.
struct BidRow
{
    QString sKeyword;       // the text of the row's "Keyword" cell
    bool bComputed = false; // false: the row was logged and skipped (see ChangeNewBid)
    BidCells cells;
};

// The bid optimiser of an account window: for every keyword that may be optimised now, a new bid
// (clsKeyword::NewBid) and the position it is expected to reach (NewPos), from the keyword's
// strategy (target position or best-value position range, the fall-back Range, limits, step, bid
// type, scheduled days and hours with a back target) and from the competing bids of its last
// lookup (FirstBid to FifthBid and its results file, see BidList). It writes the keyword's BidTo,
// Range, NewBid, NewPos (and an empty AutoBid in a scheduled pass); what the grid shows is handed
// back as BidCells, so the window only copies texts and colours into the row.
//
// The engine values are the window's: the engine's minimum bid text (MinBid of the engine's
// section of the engine data file), its LastPosition (10 when absent) and the engine name that
// names the results files. "Now" is the program's clock. Every operation logs its own failures
// (modCommon::WriteErrorLog, with the labels the account window has always used) and returns its
// neutral value. The colour and position rules it shares with the other account windows are
// NewBidRules.
class BidOptimiser
{
public:
    BidOptimiser(KeywordCollection& keywords, const QString& sEngine);

    void setMinBid(const QString& sMinBid) { m_sMinBid = sMinBid; }
    void setLastPosition(int iLastPosition) { m_iLastPosition = iLastPosition; }
    // True in a scheduled run: the keywords' days, hours and AutoBid count.
    void setSchedle(bool bSchedle) { m_bSchedle = bSchedle; }
    // Where an interactive pass says that it works (status panel "Description").
    void setContext(const RunContext& context) { m_context = context; }
    // The keywords whose last lookup brought no market data (see frmAutoBid): they are not
    // optimised, so they keep their current bid (NewBid = CurBid) and no update posts them.
    void setWithoutMarket(const QSet<QString>& keywords) { m_withoutMarket = keywords; }

    // The pass over grid rows, given by the texts of their "Keyword" cells in grid order (all data
    // rows, or the selected rows in selection order), between the log lines "======== ChangeNewBid
    // start at ..." and "======== ChangeNewBid end =========="; an interactive pass shows its
    // status text and the hourglass meanwhile. Nothing is visited when the collection is empty. A
    // row whose keyword is not held, or whose goal (BidTo) is not a number or a range of two whole
    // numbers, is logged ("frmAutoBid_ChangeNewBid error: ...") and skipped after what was done for
    // it, and the pass goes on with the next row. The window sets its m_bSettingsChanged after it.
    // The pass runs through without handing control to the event loop; a caller that serves events
    // between rows takes it in steps: beginPass(), computeRow() row by row (none when the collection
    // is empty), endPass().
    QList<BidRow> ChangeNewBid(const QStringList& rowKeywords);
    // The start of a pass in steps: its log line, the status text and hourglass of an interactive
    // pass; amounts read are kept until endPass() (BidAmounts::Memo).
    void beginPass();
    // One row of the pass. `place` is the 1-based place in the collection where the keyword likely
    // stands (the row of a grid filled in collection order), so that it is found without a look-up;
    // any other place, or 0, only costs the look-up.
    BidRow computeRow(const QString& sKeyword, int place = 0);
    // The end of a pass in steps: the status text cleared, the pointer restored, the end log line.
    void endPass();

    // The goal of this pass (BidTo, Range) and whether the keyword is optimised at all.
    bool SetBidTo(clsKeyword& oKeyword);
    // Lowers an over-paid bid to one step above the next bid, then applies the limits.
    void EliminateGap(clsKeyword& oKeyword, BidCells& cells);
    // One step above the competitor at the target position; False when the upper limit cannot reach it.
    bool FixedBidToTarget(clsKeyword& oKeyword, BidCells& cells);
    // Into the largest bid gap inside the position range iFrom..iTo (0, 0: the range from Range).
    // Where the rules give no bid (the best position past the last one considered), nothing changes.
    void FixedBidToBest(clsKeyword& oKeyword, BidCells& cells, int iFrom, int iTo);
    void MaxMinLimit(clsKeyword& oKeyword, BidCells& cells);
    void MaxLimit(clsKeyword& oKeyword, BidCells& cells);
    void MinLimit(clsKeyword& oKeyword, BidCells& cells);
    std::optional<QStringList> GetBidsCol(const clsKeyword& oKeyword) { return m_bids.GetBidsCol(oKeyword); }

    // The "NewBid" cell's colour of the held keyword sKeyword (NewBidRules::HighLightNewBid);
    // nothing, logged, when the keyword is not held.
    std::optional<QColor> HighLightNewBid(const QString& sKeyword) const;

private:
    // After EliminateGap: the target or range of BidTo, with the fall-back. False, with *sError,
    // when BidTo cannot be read.
    bool pursueGoal(clsKeyword& oKeyword, BidCells& cells, QString* sError);
    // The failure description of a row whose keyword the collection does not hold.
    static QString notHeld(const QString& sKeyword);

    KeywordCollection& m_keywords;
    BidList m_bids;
    QString m_sMinBid;
    int m_iLastPosition = 10;
    bool m_bSchedle = false;
    RunContext m_context = RunContext::hidden(); // silent until the window gives its own
    QSet<QString> m_withoutMarket;
    // While a pass in steps runs.
    std::shared_ptr<BidAmounts::Memo> m_memo;
    std::shared_ptr<WaitCursor> m_hourglass;
};

// The optimiser as the account window runs it over its grid's rows (NewBidPass): every row is
// visited unless the collection is empty, and none stops the pass.
class PayPerClickBidPass : public NewBidPass
{
public:
    PayPerClickBidPass(BidOptimiser optimiser, const KeywordCollection& keywords)
        : m_optimiser(std::move(optimiser)), m_keywords(keywords)
    {}

    bool beginPass() override;
    std::optional<BidCells> passRow(const QString& sKey, int row) override;
    void endPass() override { m_optimiser.endPass(); }

private:
    BidOptimiser m_optimiser;
    const KeywordCollection& m_keywords;
};
