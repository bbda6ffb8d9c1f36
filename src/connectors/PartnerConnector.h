#pragma once

#include "BidPostRules.h"
#include "EngineConnector.h"

// The update run the connectors of the engines' partner interfaces share: the keywords in the
// owner's order, each posted when its bid is one to post (BidPostRules::isBidToPost with the
// engine's minimum bid, or the connector's own test built on those rules), one request per keyword.
// Before each keyword the run tests the cancelled flag; a keyword not posted moves the progress bar
// on by "+2" (a posted one by the two Progress events of its request). The run ends with 0 and the
// profile's success description, also when single keywords were refused, or with 200201 once
// cancelled; when the step before the keywords fails, with the stored code (200300 "Error occured
// while update bids" when none).
//
// A connector writes what differs: the steps before the keywords (a login, the balance), the
// request of one keyword and what its reply means, and the steps of the progress bar. An update
// whose steps would not fit 16 bits (updateSteps above 32767) breaks off before its first request
// with 200300, its label (updateLabel) logged.
//
// The engines answer in XML, which every connector reads through XmlReply.
class PartnerConnector : public EngineConnector
{
    Q_OBJECT

protected:
    using EngineConnector::EngineConnector;

    QCoro::Task<ConnectorResult> UpdateBids() override;
    // The engines' partner interfaces answer in pages that the connectors hand to mergeRead.
    bool readsThroughMergeRead() const override { return true; }

    // The steps of the progress bar of an update of n keywords (two per keyword); the engine's own
    // limit on the size of an update.
    virtual qint64 updateSteps(int n) const { return 2 * qint64(n); }
    // The maximum the update's first State sets (by default its steps).
    virtual QString updateMaximum(int n) const { return QString::number(updateSteps(n)); }
    // The steps before the first keyword; false ends the update (after a setLastError, or not).
    virtual QCoro::Task<bool> beforeUpdateLoop() { co_return true; }
    // Whether the keyword is posted.
    virtual bool shouldPost(const clsKeyword& oKeyword) const
    {
        return BidPostRules::isBidToPost(oKeyword, MinBid(), profile().requireShow);
    }
    // Posts the keyword's NewBid; where the engine confirms it, sets its CurBid. A refused keyword
    // keeps its CurBid and does not end the run.
    virtual QCoro::Task<> postBid(std::shared_ptr<clsKeyword> oKeyword) = 0;
    // A keyword that is not posted: by default the progress bar moves on by "+2".
    virtual void notPosted(const clsKeyword& oKeyword);
    // After the last keyword (or the cancel).
    virtual void afterUpdateLoop(bool /*bCancelled*/) {}

    // The download of a keyword list the engine hands out in pages: pages are asked for by the
    // start index of their first keyword (from 1) and a count, the first with nPageSize, each
    // further one from the end of the last with the number of keywords the last page held. The
    // list ends with a page of fewer than nPageSize keywords. Each time the start index passes a
    // further thousand (from the second on), the progress maximum grows by "+20". False when a page
    // fails (readKeywordPage gives -1, after storing its code) or the run has been cancelled.
    QCoro::Task<bool> readKeywordPages(int nPageSize);
    // Reads one page of the list and merges its keywords into downloadTarget(): the number of
    // keywords it held, or -1 when the page failed.
    virtual QCoro::Task<int> readKeywordPage(int /*nStart*/, int /*nCount*/) { co_return -1; }
    // The requests after the last keyword (or the cancel), such as a logout; after a cancel each
    // returns at once without being sent.
    virtual QCoro::Task<> afterLastKeyword() { co_return; }

    // The State event of a posted keyword: the keyword in double quotes and " update successfully"
    // when the engine confirmed the change, " update failed." when not.
    void reportKeyword(const clsKeyword& oKeyword, bool bConfirmed);
    // The keyword in double quotes followed by " update successfully" or " update failed.".
    static QString keywordOutcome(const clsKeyword& oKeyword, bool bConfirmed);
    // The label of the update's own failures.
    virtual QString updateLabel() const { return QStringLiteral("frmConnectOverture_UpdateBidX error:  "); }

    // The engine's answer to the change of a keyword: when bDone its CurBid becomes its NewBid;
    // then reportKeyword. With bLog the outcome
    // is logged too ("Keyword "keyword" update successfully", or "... update failed." followed by
    // the reply).
    void reportBidChange(clsKeyword& oKeyword, bool bDone, bool bLog, const QString& sReply = QString());

    // The present date and time as the update's log lines write it.
    static QString logTime();
};
