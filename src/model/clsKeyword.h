#pragma once

#include <QString>
#include <QVariant>

// One keyword of one account on one engine: its text, the engine's ids for it, the account's
// current, next and new bid and position, the bids of the first five positions found by the market
// lookup, its own bid limits, its bidding strategy and schedule, and a short status. Values are
// held as text as the user or the engine gave them (money text may carry a currency sign or a
// decimal comma); an empty text is a missing value. The accessors store and return values
// unchanged.
class clsKeyword
{
public:
    // The keyword text; also its key in the keyword collection.
    const QString& Keyword() const { return m_Keyword; }
    void setKeyword(const QString& value) { m_Keyword = value; }
    // The engine's listing id; for Google accounts the keyword's ad group. Any scalar value is kept as its text.
    const QString& ListingId() const { return m_ListingId; }
    void setListingId(const QVariant& value);
    // The engine's site id; for Google accounts the keyword's campaign. Any scalar value is kept as its text.
    const QString& WebsiteID() const { return m_WebsiteID; }
    void setWebsiteID(const QVariant& value);
    // A figure the engine reports for the keyword (Google accounts).
    const QString& Count() const { return m_Count; }
    void setCount(const QString& value) { m_Count = value; }
    // The account's current bid on the engine (money text).
    const QString& CurBid() const { return m_CurBid; }
    void setCurBid(const QString& value) { m_CurBid = value; }
    // The bid before the last change (Google accounts).
    const QString& OldBid() const { return m_OldBid; }
    void setOldBid(const QString& value) { m_OldBid = value; }
    // The bid of the listing in position 1.
    const QString& FirstBid() const { return m_FirstBid; }
    void setFirstBid(const QString& value) { m_FirstBid = value; }
    // Position 2.
    const QString& SecondBid() const { return m_SecondBid; }
    void setSecondBid(const QString& value) { m_SecondBid = value; }
    // Position 3.
    const QString& ThirdBid() const { return m_ThirdBid; }
    void setThirdBid(const QString& value) { m_ThirdBid = value; }
    // The time of day of the last successful market lookup, or "Failed".
    const QString& Status() const { return m_Status; }
    void setStatus(const QString& value) { m_Status = value; }
    // The current position of the account's listing (1 = top).
    const QString& CurPos() const { return m_CurPos; }
    void setCurPos(const QString& value) { m_CurPos = value; }
    // The bid of the first listing below the account's own.
    const QString& NextBid() const { return m_NextBid; }
    void setNextBid(const QString& value) { m_NextBid = value; }
    // The bid to post.
    const QString& NewBid() const { return m_NewBid; }
    void setNewBid(const QString& value) { m_NewBid = value; }
    // Position 4.
    const QString& FourthBid() const { return m_FourthBid; }
    void setFourthBid(const QString& value) { m_FourthBid = value; }
    // Position 5.
    const QString& FifthBid() const { return m_FifthBid; }
    void setFifthBid(const QString& value) { m_FifthBid = value; }
    // The keyword's upper bid limit.
    const QString& MaxBid() const { return m_MaxBid; }
    void setMaxBid(const QString& value) { m_MaxBid = value; }
    // The keyword's lower bid limit.
    const QString& MinBid() const { return m_MinBid; }
    void setMinBid(const QString& value) { m_MinBid = value; }
    // Daily start of the bidding hours, "hh:mm"; empty = all day.
    const QString& StartTime() const { return m_StartTime; }
    void setStartTime(const QString& value) { m_StartTime = value; }
    // Daily end of the bidding hours.
    const QString& EndTime() const { return m_EndTime; }
    void setEndTime(const QString& value) { m_EndTime = value; }
    // Kept as read from the settings file.
    const QString& FirstUpdateTime() const { return m_FirstUpdateTime; }
    void setFirstUpdateTime(const QString& value) { m_FirstUpdateTime = value; }
    // The connector's update status; "0" or empty means none.
    const QString& UpdateNumber() const { return m_UpdateNumber; }
    void setUpdateNumber(const QString& value) { m_UpdateNumber = value; }
    // "True"/"False": the keyword takes part in scheduled bidding.
    const QString& AutoBid() const { return m_AutoBid; }
    void setAutoBid(const QString& value) { m_AutoBid = value; }
    // The target in force for the current bid computation (not stored).
    const QString& BidTo() const { return m_BidTo; }
    void setBidTo(const QString& value) { m_BidTo = value; }
    // The target range in force for the current bid computation (not stored).
    const QString& Range() const { return m_Range; }
    void setRange(const QString& value) { m_Range = value; }
    // The position expected for NewBid (not stored).
    const QString& NewPos() const { return m_NewPos; }
    void setNewPos(const QString& value) { m_NewPos = value; }
    // The keyword is optimised: the bid optimiser computes new bids only for such keywords.
    bool Show() const { return m_Show; }
    void setShow(bool value) { m_Show = value; }
    // The listing URL of the account's ad for this keyword.
    const QString& URL() const { return m_URL; }
    void setURL(const QString& value) { m_URL = value; }
    // Where the keyword comes from: 1 added locally and not yet on the engine, 2 returned by the
    // engine in the current download, 3 known from earlier (stored or confirmed), 0 from an older file.
    qint32 source() const { return m_source; }
    void setsource(qint32 value) { m_source = value; }
    // The weekdays of scheduled bidding, one digit each, 1 = Sunday to 7 = Saturday.
    const QString& AutoBidDate() const { return m_AutoBidDate; }
    void setAutoBidDate(const QString& value) { m_AutoBidDate = value; }
    // The keyword's bid type on the engine.
    const QString& BidType() const { return m_BidType; }
    void setBidType(const QString& value) { m_BidType = value; }
    // "True"/"False": competitor rule.
    const QString& Competitorkiller() const { return m_Competitorkiller; }
    void setCompetitorkiller(const QString& value) { m_Competitorkiller = value; }
    // "True"/"False": extended competitor rule.
    const QString& CompetitorAdvanced() const { return m_CompetitorAdvanced; }
    void setCompetitorAdvanced(const QString& value) { m_CompetitorAdvanced = value; }
    // The amount a computed bid keeps above the competitor's.
    const QString& PreserveBidValue() const { return m_PreserveBidValue; }
    void setPreserveBidValue(const QString& value) { m_PreserveBidValue = value; }
    // The keyword's category on Overture engines.
    const QString& Category() const { return m_Category; }
    void setCategory(const QString& value) { m_Category = value; }
    // Target position of the strategy.
    const QString& Target() const { return m_Target; }
    void setTarget(const QString& value) { m_Target = value; }
    // The target outside the bidding days and hours.
    const QString& BackTarget() const { return m_BackTarget; }
    void setBackTarget(const QString& value) { m_BackTarget = value; }
    // Target position range of the strategy.
    const QString& TargetRange() const { return m_TargetRange; }
    void setTargetRange(const QString& value) { m_TargetRange = value; }
    // Conversion rate (Google accounts).
    const QString& ConvRate() const { return m_ConvRate; }
    void setConvRate(const QString& value) { m_ConvRate = value; }
    // Cost per conversion (Google accounts).
    const QString& CostConv() const { return m_CostConv; }
    void setCostConv(const QString& value) { m_CostConv = value; }
    // The bid that would take the place below the account's own: the next bid plus 0.01.
    const QString& BidCost() const { return m_BidCost; }
    void setBidCost(const QString& value) { m_BidCost = value; }

    // Gives the keyword another listing URL and takes its current bid, position and next bid from
    // the keyword's last lookup result on the engine (resultsFilePath). An empty URL only empties
    // URL. The first listing of the new URL's site (modDSSock::URLFound: the same host, or one host
    // under the other) gives CurBid and CurPos; the first listing after it that does not match gives
    // NextBid. A listing without a host matches nothing. Values not found keep what they held.
    void ChangeURL(const QString& sURL, const QString& sEngine);

    // Takes what an engine's answer changed: every field that differs between `before` (this
    // keyword as a download copied it) and `answered` (the copy after the download) gets the
    // answered value; the other fields keep what they hold now, so an edit made meanwhile stays.
    // The user's strategy (the limits, targets, schedule, optimise and competitor rules) is never
    // taken: an engine's answer does not change it.
    void takeEngineAnswer(const clsKeyword& before, const clsKeyword& answered);

    // The file of a keyword's last lookup result on an engine: Results/<engine>/<keyword>.dat in the
    // program folder, the keyword without the characters a file name cannot hold; "" when the
    // names cannot name a file.
    static QString resultsFilePath(const QString& sEngine, const QString& sKeyword);

private:
    QString m_Keyword;
    QString m_ListingId;
    QString m_WebsiteID;
    QString m_Count;
    QString m_CurBid;
    QString m_OldBid;
    QString m_FirstBid;
    QString m_SecondBid;
    QString m_ThirdBid;
    QString m_Status;
    QString m_CurPos;
    QString m_NextBid;
    QString m_NewBid;
    QString m_FourthBid;
    QString m_FifthBid;
    QString m_MaxBid;
    QString m_MinBid;
    QString m_StartTime;
    QString m_EndTime;
    QString m_FirstUpdateTime;
    QString m_UpdateNumber;
    QString m_AutoBid = QStringLiteral("True");
    QString m_BidTo;
    QString m_Range;
    QString m_NewPos;
    bool m_Show = true;
    QString m_URL;
    qint32 m_source = 3;
    QString m_AutoBidDate = QStringLiteral("1234567");
    QString m_BidType = QStringLiteral("Fixed");
    QString m_Competitorkiller = QStringLiteral("False");
    QString m_CompetitorAdvanced = QStringLiteral("False");
    QString m_PreserveBidValue = QStringLiteral("0.01");
    QString m_Category;
    QString m_Target;
    QString m_BackTarget;
    QString m_TargetRange;
    QString m_ConvRate;
    QString m_CostConv;
    QString m_BidCost;
};
