#pragma once

#include <QString>
#include <QtGlobal>

// The completion codes of a connector run (GetBidsCompleted, UpdateBidsCompleted) with the texts
// every connector raises with them. 2001xx are outcomes of getting bids, 2002xx of updating,
// 200300 an update that broke off, 20400 a connector that could not start. A connector's own steps
// add their codes (200102 to 200108, 200202 to 200205) with texts of their own.
namespace ConnectorErrorCode {

inline constexpr qint32 Success = 0;
inline constexpr qint32 GetBidsCancelled = 200101;
inline constexpr qint32 GetBidsFailed = 200200;
inline constexpr qint32 UpdateCancelled = 200201;
inline constexpr qint32 UpdateFailed = 200300;
inline constexpr qint32 PrepareFailed = 20400;

inline QString cancelledText()
{
    return QStringLiteral("Connection Cancelled");
}
inline QString getBidsFailedText()
{
    return QStringLiteral("Get Bid failed");
}
// 200300 when the dispatcher itself failed (or an update had no keywords to work on).
inline QString updateFailedText()
{
    return QStringLiteral("Update Bid failed");
}
// 200300 when the update routine broke off without a code of its own.
inline QString updateBrokeOffText()
{
    return QStringLiteral("Error occured while update bids");
}
inline QString prepareFailedText()
{
    return QStringLiteral("Error occured while initialize connect.");
}

} // namespace ConnectorErrorCode

// What a run ends with: the code and text of its one completion event.
struct ConnectorResult
{
    qint32 lErrorCode = ConnectorErrorCode::Success;
    QString sErrorDescription;
};
