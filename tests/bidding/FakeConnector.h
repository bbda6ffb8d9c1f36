#pragma once

#include "EngineConnector.h"

#include <QStringList>

// A connector that records the accounts it was given (their user names), the jobs it ran and the
// bids it posted, and whether it was asked to stop. Its jobs end as soon as they start: a download
// returns the keywords of `download` (each merged, whatever key it is held under, with source 2, its
// CurBid taken), or fails with getBidsCode; an update posts every keyword the common rule lets
// through (its CurBid becomes its NewBid), or fails with updateCode, or with the cancel code after
// Disconnect.
class FakeConnector : public EngineConnector
{
    Q_OBJECT

public:
    FakeConnector();

    QStringList accounts;
    QStringList jobs;                            // "GetBids", "Update"
    QStringList posted;                          // "<keyword>=<bid>"
    QList<std::pair<QString, QString>> download; // keyword text, CurBid
    qint32 getBidsCode = 0;
    qint32 updateCode = 0;

    static ConnectorProfile fakeProfile();

protected:
    void accountChanged() override { accounts << Account().UserName(); }
    QCoro::Task<bool> GetBids() override;
    QCoro::Task<ConnectorResult> UpdateBids() override;
};
