#pragma once

#include "EngineConnector.h"

// The update run the connectors of the engines' partner interfaces share: the keywords in the
// owner's order, each posted when its bid is one to post (isBidToPost with the engine's minimum
// bid, or the connector's own test), one request per keyword. Before each keyword the run tests
// the cancelled flag; a keyword not posted moves the progress bar on by "+2" (a posted one by the
// two Progress events of its request). The run ends with 0 and the profile's success description,
// also when single keywords were refused, or with 200201 once cancelled; when the step before the
// keywords fails, with the stored code (200300 "Error occured while update bids" when none).
//
// A connector writes what differs: the steps before the keywords (a login, the balance), the
// request of one keyword and what its reply means, and the maximum of the progress bar.
class PartnerConnector : public EngineConnector
{
    Q_OBJECT

protected:
    using EngineConnector::EngineConnector;

    QCoro::Task<ConnectorResult> UpdateBids() override;

    // The maximum of the progress bar for n keywords (two steps per keyword).
    virtual QString updateMaximum(int n) const { return QString::number(2 * n); }
    // The steps before the first keyword; false ends the update (after a setLastError, or not).
    virtual QCoro::Task<bool> beforeUpdateLoop() { co_return true; }
    // Whether the keyword is posted.
    virtual bool shouldPost(const clsKeyword& oKeyword) const
    {
        return isBidToPost(oKeyword, MinBid(), profile().requireShow);
    }
    // Posts the keyword's NewBid; where the engine confirms it, sets its CurBid. A refused keyword
    // keeps its CurBid and does not end the run.
    virtual QCoro::Task<> postBid(std::shared_ptr<clsKeyword> oKeyword) = 0;
    // After the last keyword (or the cancel).
    virtual void afterUpdateLoop(bool /*bCancelled*/) {}
};
