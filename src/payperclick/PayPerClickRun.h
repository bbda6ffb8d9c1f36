#pragma once

#include "BidOptimiser.h"
#include "BidRunner.h"
#include "GetBidsLimit.h"

// The runs of the account window of every pay-per-click engine but Google. What sets them apart:
// - a lookup's end writes the looked-up values (Keywords.dat) of an account still in the tree;
// - the Espotting engines count their downloads (GetBidsLimit, written to the account's settings
//   file after each download, lookup and update) and log the daily limit from the third on;
//   "Espotting" itself goes on to the lookup after its code 200102 in a scheduled run;
// - "Lycos" asks no look-again question and merges no stored lookup values after a failure;
// - the e-mailed report of a scheduled run goes out before the update (LimitKeywordUpdate);
// - the update posts the optimised keywords whose new bid differs; after it the Espotting engines
//   and "Lycos" look nothing up again, the others in an interactive window always and in a
//   scheduled run when the account asks for it;
// - a failed job in an interactive window keeps the keywords held, with the stored lookup values
//   merged back, and shows the job's description.
class PayPerClickRun : public BidRunner
{
    Q_OBJECT

public:
    explicit PayPerClickRun(AccountRunState& state, QObject* parent = nullptr);

    // The engine data file's "MinBid" text and "LastPosition" (its leading whole number; 10 for
    // none or 0) of the engine.
    AccountRunState::Limits engineLimits(const QString& sEngine) const override;
    // BidOptimiser::ChangeNewBid over every keyword held; the keyword settings then count as changed.
    void passKeywords() override;
    // The optimiser of the new bids over the keywords a run holds (there must be some), by the
    // kind's rules: the engine's minimum bid and last position, the run's scheduled mark (a
    // scheduled run bids by the keywords' days and hours) and context, and the keywords whose last
    // lookup brought no market data (BidRunner::withoutMarket). A run's pass and its window's both
    // take it.
    static BidOptimiser optimiser(const AccountRunState& state, const QSet<QString>& withoutMarket);

    // The entry of an update: the e-mailed report of a scheduled run, then UpdateBids.
    void LimitKeywordUpdate();
    void UpdateBids() override;
    void SaveLimitation();

protected:
    void beforeGetBids() override;
    void prepareJob(EngineConnector& connector, Job job) override;
    QString getBidsCompletedLine(qint32 lErrorCode, const QString& sErrorDescription) const override;
    void getBidsEnded(qint32 lErrorCode, const QString& sErrorDescription) override;
    QString updateCompletedLine(qint32 lErrorCode, const QString& sErrorDescription) const override;
    void updateEnded(qint32 lErrorCode, const QString& sErrorDescription) override;
    void lookupStarting() override;
    void lookupEnded(const QDateTime& now) override;
    void autoBidLookupEnded() override;

private:
    bool isEngine(const QString& sName) const;
    void RemoveInActiveKeyword(bool bKeepAll);
    // An interactive window after a failed job: the keywords held stay, with the stored lookup
    // values merged back (but on "Lycos"), refilled and recomputed; the status shows the description.
    void keepAfterFailure(const QString& sErrorDescription);

    GetBidsLimit m_limit;
};
