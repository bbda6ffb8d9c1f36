#pragma once

#include <QString>
#include <QVariant>

// One keyword of one account on one engine: its text, the engine's ids for it, the account's
// current, next and new bid and position, the bids of the first five positions found by the market
// lookup, its own bid limits, its bidding strategy and schedule, and a short status. Values are
// held as text as the user or the engine gave them (money text may carry a currency sign or a
// decimal comma); an empty text is a missing value. The accessors store and return values
// unchanged.
//
// Every change of a field that a keyword file holds is stamped: the setter (and ChangeURL,
// takeEngineAnswer) gives the keyword the next number of one count shared by all keywords, kept
// apart for the two files (settingsStamp: KeywordsSetting.dat; valuesStamp: Keywords.dat). A
// keyword made or copied gets new stamps. So a keyword whose stamp is not above a number taken
// from lastStamp() has not changed since. The fields no file holds (OldBid, BidTo, Range, NewPos,
// BidCost) are not stamped. One thread only, as the whole model.
class clsKeyword
{
public:
    // The keyword text; also its key in the keyword collection.
    const QString& Keyword() const { return m_Keyword; }
    void setKeyword(const QString& value) { set(m_Keyword, value, Both); }
    // The engine's listing id; for Google accounts the keyword's ad group. Any scalar value is kept as its text.
    const QString& ListingId() const { return m_ListingId; }
    void setListingId(const QVariant& value);
    // The engine's site id; for Google accounts the keyword's campaign. Any scalar value is kept as its text.
    const QString& WebsiteID() const { return m_WebsiteID; }
    void setWebsiteID(const QVariant& value);
    // A figure the engine reports for the keyword (Google accounts).
    const QString& Count() const { return m_Count; }
    void setCount(const QString& value) { set(m_Count, value, Values); }
    // The account's current bid on the engine (money text).
    const QString& CurBid() const { return m_CurBid; }
    void setCurBid(const QString& value) { set(m_CurBid, value, Values); }
    // The bid before the last change (Google accounts).
    const QString& OldBid() const { return m_OldBid; }
    void setOldBid(const QString& value) { m_OldBid = value; }
    // The bid of the listing in position 1.
    const QString& FirstBid() const { return m_FirstBid; }
    void setFirstBid(const QString& value) { set(m_FirstBid, value, Values); }
    // Position 2.
    const QString& SecondBid() const { return m_SecondBid; }
    void setSecondBid(const QString& value) { set(m_SecondBid, value, Values); }
    // Position 3.
    const QString& ThirdBid() const { return m_ThirdBid; }
    void setThirdBid(const QString& value) { set(m_ThirdBid, value, Values); }
    // The time of day of the last successful market lookup, or "Failed".
    const QString& Status() const { return m_Status; }
    void setStatus(const QString& value) { set(m_Status, value, Values); }
    // The current position of the account's listing (1 = top).
    const QString& CurPos() const { return m_CurPos; }
    void setCurPos(const QString& value) { set(m_CurPos, value, Values); }
    // The bid of the first listing below the account's own.
    const QString& NextBid() const { return m_NextBid; }
    void setNextBid(const QString& value) { set(m_NextBid, value, Values); }
    // The bid to post.
    const QString& NewBid() const { return m_NewBid; }
    void setNewBid(const QString& value) { set(m_NewBid, value, Settings); }
    // Position 4.
    const QString& FourthBid() const { return m_FourthBid; }
    void setFourthBid(const QString& value) { set(m_FourthBid, value, Values); }
    // Position 5.
    const QString& FifthBid() const { return m_FifthBid; }
    void setFifthBid(const QString& value) { set(m_FifthBid, value, Values); }
    // The keyword's upper bid limit.
    const QString& MaxBid() const { return m_MaxBid; }
    void setMaxBid(const QString& value) { set(m_MaxBid, value, Settings); }
    // The keyword's lower bid limit.
    const QString& MinBid() const { return m_MinBid; }
    void setMinBid(const QString& value) { set(m_MinBid, value, Settings); }
    // Daily start of the bidding hours, "hh:mm"; empty = all day.
    const QString& StartTime() const { return m_StartTime; }
    void setStartTime(const QString& value) { set(m_StartTime, value, Settings); }
    // Daily end of the bidding hours.
    const QString& EndTime() const { return m_EndTime; }
    void setEndTime(const QString& value) { set(m_EndTime, value, Settings); }
    // Kept as read from the settings file.
    const QString& FirstUpdateTime() const { return m_FirstUpdateTime; }
    void setFirstUpdateTime(const QString& value) { set(m_FirstUpdateTime, value, Settings); }
    // The connector's update status; "0" or empty means none.
    const QString& UpdateNumber() const { return m_UpdateNumber; }
    void setUpdateNumber(const QString& value) { set(m_UpdateNumber, value, Settings); }
    // "True"/"False": the keyword takes part in scheduled bidding.
    const QString& AutoBid() const { return m_AutoBid; }
    void setAutoBid(const QString& value) { set(m_AutoBid, value, Settings); }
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
    void setShow(bool value) { set(m_Show, value, Settings); }
    // The listing URL of the account's ad for this keyword.
    const QString& URL() const { return m_URL; }
    void setURL(const QString& value) { set(m_URL, value, Settings); }
    // Where the keyword comes from: 1 added locally and not yet on the engine, 2 returned by the
    // engine in the current download, 3 known from earlier (stored or confirmed), 0 from an older file.
    qint32 source() const { return m_source; }
    void setsource(qint32 value) { set(m_source, value, Settings); }
    // The weekdays of scheduled bidding, one digit each, 1 = Sunday to 7 = Saturday.
    const QString& AutoBidDate() const { return m_AutoBidDate; }
    void setAutoBidDate(const QString& value) { set(m_AutoBidDate, value, Settings); }
    // The keyword's bid type on the engine.
    const QString& BidType() const { return m_BidType; }
    void setBidType(const QString& value) { set(m_BidType, value, Settings); }
    // "True"/"False": competitor rule.
    const QString& Competitorkiller() const { return m_Competitorkiller; }
    void setCompetitorkiller(const QString& value) { set(m_Competitorkiller, value, Settings); }
    // "True"/"False": extended competitor rule.
    const QString& CompetitorAdvanced() const { return m_CompetitorAdvanced; }
    void setCompetitorAdvanced(const QString& value) { set(m_CompetitorAdvanced, value, Settings); }
    // The amount a computed bid keeps above the competitor's.
    const QString& PreserveBidValue() const { return m_PreserveBidValue; }
    void setPreserveBidValue(const QString& value) { set(m_PreserveBidValue, value, Settings); }
    // The keyword's category on Overture engines.
    const QString& Category() const { return m_Category; }
    void setCategory(const QString& value) { set(m_Category, value, Values); }
    // Target position of the strategy.
    const QString& Target() const { return m_Target; }
    void setTarget(const QString& value) { set(m_Target, value, Settings); }
    // The target outside the bidding days and hours.
    const QString& BackTarget() const { return m_BackTarget; }
    void setBackTarget(const QString& value) { set(m_BackTarget, value, Settings); }
    // Target position range of the strategy.
    const QString& TargetRange() const { return m_TargetRange; }
    void setTargetRange(const QString& value) { set(m_TargetRange, value, Settings); }
    // Conversion rate (Google accounts).
    const QString& ConvRate() const { return m_ConvRate; }
    void setConvRate(const QString& value) { set(m_ConvRate, value, Values); }
    // Cost per conversion (Google accounts).
    const QString& CostConv() const { return m_CostConv; }
    void setCostConv(const QString& value) { set(m_CostConv, value, Values); }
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

    // The stamp of the keyword's last change of a field of KeywordsSetting.dat (its text, strategy,
    // limits, schedule, URL, the bid to post, the update status; see clsKeywords).
    quint64 settingsStamp() const { return m_stamps.settings; }
    // The stamp of its last change of a field of Keywords.dat (its text, the engine's and the
    // market's values).
    quint64 valuesStamp() const { return m_stamps.values; }
    // The latest stamp given to any keyword.
    static quint64 lastStamp() { return s_lastStamp; }

private:
    enum Files { Settings = 1, Values = 2, Both = Settings | Values };
    static quint64 nextStamp() { return ++s_lastStamp; }
    template <typename T> void set(T& field, const T& value, Files files)
    {
        field = value;
        stamp(files);
    }
    void stamp(Files files)
    {
        const quint64 now = nextStamp();
        if (files & Settings)
            m_stamps.settings = now;
        if (files & Values)
            m_stamps.values = now;
    }

    // New stamps for a keyword made, copied or copied over.
    struct Stamps
    {
        Stamps() : settings(nextStamp()), values(settings) {}
        Stamps(const Stamps&) : Stamps() {}
        Stamps& operator=(const Stamps&)
        {
            settings = values = nextStamp();
            return *this;
        }
        quint64 settings;
        quint64 values;
    };

    static inline quint64 s_lastStamp = 0;
    Stamps m_stamps;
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
