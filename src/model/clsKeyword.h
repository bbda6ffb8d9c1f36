#pragma once

#include "MemoryPool.h"
#include "Prefetch.h"
#include "SharedText.h"

#include <QString>
#include <QVariant>

#include <array>
#include <memory>

// One keyword of one account on one engine: its text, the engine's ids for it, the account's
// current, next and new bid and position, the bids of the first five positions found by the market
// lookup, its own bid limits, its bidding strategy and schedule, and a short status. Values are
// held as text as the user or the engine gave them (money text may carry a currency sign or a
// decimal comma); an empty text is a missing value. The accessors store and return values
// unchanged.
//
// Memory: a large account holds a hundred thousand keywords, whose fields mostly repeat the same
// few texts (amounts, flags, times, the URL). Each text field is a SharedText, 8 bytes, so equal
// texts given through field()/setField() share one node; the named setters make a node of their
// own for a text that differs from the field's. The fields that most keywords leave empty (the
// Google figures, the category, the bidding hours, the first update time, the back target and the
// optimiser's NewPos and BidCost) live in a block made when the first of them gets a text. The
// texts are kept in a block of their own apart from the keyword's record (Show, the source, the
// stamps), and a copy of a keyword shares its block until either of them is given a text another
// than the one it holds: a copy a download makes of every keyword of an account is then a record
// each, not a second set of texts. A reference an accessor returns holds until that field is set
// again (it then refers to the text let go, not to the new one), and, while a copy shares the
// block, until any field of the keyword is given another text (the keyword then takes a block of
// its own): keep a copy of a value across a change of the keyword.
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
    // The text fields. Those before Count are held by every keyword; Count and the fields after it
    // are the rarely set ones.
    enum class Field : quint8 {
        Keyword,
        ListingId,
        WebsiteID,
        CurBid,
        FirstBid,
        SecondBid,
        ThirdBid,
        Status,
        CurPos,
        NextBid,
        NewBid,
        FourthBid,
        FifthBid,
        MaxBid,
        MinBid,
        UpdateNumber,
        AutoBid,
        BidTo,
        Range,
        URL,
        AutoBidDate,
        BidType,
        Competitorkiller,
        CompetitorAdvanced,
        PreserveBidValue,
        Target,
        TargetRange,
        // The rare ones.
        Count,
        OldBid,
        StartTime,
        EndTime,
        FirstUpdateTime,
        Category,
        BackTarget,
        ConvRate,
        CostConv,
        NewPos,
        BidCost,
    };
    static constexpr int fieldCount = int(Field::BidCost) + 1;

    // A keyword with the defaults: AutoBid "True", AutoBidDate "1234567", BidType "Fixed", both
    // competitor rules "False", PreserveBidValue "0.01", optimised, source 3; the rest empty.
    clsKeyword();
    // A copy shares the texts of the keyword it copies until either is given a text (see Texts).
    clsKeyword(const clsKeyword& other) noexcept;
    clsKeyword& operator=(const clsKeyword& other) noexcept;
    ~clsKeyword();

    // A text field, shared: copying it into another keyword's field (setField) costs no new text.
    const SharedText& field(Field field) const
    {
        const int i = int(field);
        if (i < commonCount)
            return m_texts->common[size_t(i)];
        const SharedText* rare = m_texts->rare.get(i - commonCount);
        return rare ? *rare : s_noText;
    }
    // Sets a text field, stamped as its setter stamps it.
    void setField(Field field, SharedText value)
    {
        put(field, std::move(value));
        stamp(filesOf(field));
    }
    // The same from a QString; a field that already holds an equal text keeps its own.
    void setField(Field field, const QString& value)
    {
        const SharedText& held = this->field(field);
        if (held.text() == value && held.isNull() == value.isNull())
            stamp(filesOf(field));
        else
            setField(field, SharedText(value));
    }
    // Asks the processor to fetch the nodes of the keyword's texts, for a copy or a release of the
    // keyword a little later (a pass over many keywords, which lie apart on the heap, asks a few
    // keywords ahead).
    void prefetchTexts() const
    {
        for (const SharedText& text : m_texts->common)
            text.prefetch();
    }
    // Asks the processor to fetch the keyword's own record (every line of it), for a pass over
    // keywords that lie apart on the heap: asked a few keywords ahead, before their texts.
    void prefetchRecord() const
    {
        const char* const bytes = reinterpret_cast<const char*>(this);
        for (size_t line = 0; line < sizeof(clsKeyword); line += 64)
            prefetchMemory(bytes + line);
    }
    // The same for the block of its texts, once the record is there (asked for some keywords after
    // prefetchRecord, before prefetchTexts).
    void prefetchTextBlock() const
    {
        const char* const bytes = reinterpret_cast<const char*>(m_texts);
        for (size_t line = 0; line < sizeof(Texts); line += 64)
            prefetchMemory(bytes + line);
    }
    // The same for the one line of the block that holds a common field's slot (its text's pointer),
    // once the record is there: a pass that only compares the keyword text need not fetch the rest.
    void prefetchFieldSlot(Field field) const
    {
        if (int(field) < commonCount)
            prefetchMemory(&m_texts->common[size_t(field)]);
    }
    // Whether the block of the rare fields has been made.
    bool holdsRareFields() const { return m_texts->rare.exists(); }

    // The keyword text; also its key in the keyword collection.
    const QString& Keyword() const { return field(Field::Keyword).text(); }
    void setKeyword(const QString& value) { setField(Field::Keyword, value); }
    // The engine's listing id; for Google accounts the keyword's ad group. Any scalar value is kept as its text.
    const QString& ListingId() const { return field(Field::ListingId).text(); }
    void setListingId(const QVariant& value);
    // The engine's site id; for Google accounts the keyword's campaign. Any scalar value is kept as its text.
    const QString& WebsiteID() const { return field(Field::WebsiteID).text(); }
    void setWebsiteID(const QVariant& value);
    // A figure the engine reports for the keyword (Google accounts).
    const QString& Count() const { return field(Field::Count).text(); }
    void setCount(const QString& value) { setField(Field::Count, value); }
    // The account's current bid on the engine (money text).
    const QString& CurBid() const { return field(Field::CurBid).text(); }
    void setCurBid(const QString& value) { setField(Field::CurBid, value); }
    // The bid before the last change (Google accounts).
    const QString& OldBid() const { return field(Field::OldBid).text(); }
    void setOldBid(const QString& value) { setField(Field::OldBid, value); }
    // The bid of the listing in position 1.
    const QString& FirstBid() const { return field(Field::FirstBid).text(); }
    void setFirstBid(const QString& value) { setField(Field::FirstBid, value); }
    // Position 2.
    const QString& SecondBid() const { return field(Field::SecondBid).text(); }
    void setSecondBid(const QString& value) { setField(Field::SecondBid, value); }
    // Position 3.
    const QString& ThirdBid() const { return field(Field::ThirdBid).text(); }
    void setThirdBid(const QString& value) { setField(Field::ThirdBid, value); }
    // The time of day of the last successful market lookup, or "Failed".
    const QString& Status() const { return field(Field::Status).text(); }
    void setStatus(const QString& value) { setField(Field::Status, value); }
    // The current position of the account's listing (1 = top).
    const QString& CurPos() const { return field(Field::CurPos).text(); }
    void setCurPos(const QString& value) { setField(Field::CurPos, value); }
    // The bid of the first listing below the account's own.
    const QString& NextBid() const { return field(Field::NextBid).text(); }
    void setNextBid(const QString& value) { setField(Field::NextBid, value); }
    // The bid to post.
    const QString& NewBid() const { return field(Field::NewBid).text(); }
    void setNewBid(const QString& value) { setField(Field::NewBid, value); }
    // The same with the current bid, whose text NewBid then shares instead of making one of its own
    // (as a download does for each keyword it reads); a NewBid equal to it keeps its own.
    void setNewBidToCurBid();
    // Position 4.
    const QString& FourthBid() const { return field(Field::FourthBid).text(); }
    void setFourthBid(const QString& value) { setField(Field::FourthBid, value); }
    // Position 5.
    const QString& FifthBid() const { return field(Field::FifthBid).text(); }
    void setFifthBid(const QString& value) { setField(Field::FifthBid, value); }
    // The keyword's upper bid limit.
    const QString& MaxBid() const { return field(Field::MaxBid).text(); }
    void setMaxBid(const QString& value) { setField(Field::MaxBid, value); }
    // The keyword's lower bid limit.
    const QString& MinBid() const { return field(Field::MinBid).text(); }
    void setMinBid(const QString& value) { setField(Field::MinBid, value); }
    // Daily start of the bidding hours, "hh:mm"; empty = all day.
    const QString& StartTime() const { return field(Field::StartTime).text(); }
    void setStartTime(const QString& value) { setField(Field::StartTime, value); }
    // Daily end of the bidding hours.
    const QString& EndTime() const { return field(Field::EndTime).text(); }
    void setEndTime(const QString& value) { setField(Field::EndTime, value); }
    // Kept as read from the settings file.
    const QString& FirstUpdateTime() const { return field(Field::FirstUpdateTime).text(); }
    void setFirstUpdateTime(const QString& value) { setField(Field::FirstUpdateTime, value); }
    // The connector's update status; "0" or empty means none.
    const QString& UpdateNumber() const { return field(Field::UpdateNumber).text(); }
    void setUpdateNumber(const QString& value) { setField(Field::UpdateNumber, value); }
    // "True"/"False": the keyword takes part in scheduled bidding.
    const QString& AutoBid() const { return field(Field::AutoBid).text(); }
    void setAutoBid(const QString& value) { setField(Field::AutoBid, value); }
    // The target in force for the current bid computation (not stored).
    const QString& BidTo() const { return field(Field::BidTo).text(); }
    void setBidTo(const QString& value) { setField(Field::BidTo, value); }
    // The target range in force for the current bid computation (not stored).
    const QString& Range() const { return field(Field::Range).text(); }
    void setRange(const QString& value) { setField(Field::Range, value); }
    // The position expected for NewBid (not stored).
    const QString& NewPos() const { return field(Field::NewPos).text(); }
    void setNewPos(const QString& value) { setField(Field::NewPos, value); }
    // The keyword is optimised: the bid optimiser computes new bids only for such keywords.
    bool Show() const { return m_Show; }
    void setShow(bool value) { set(m_Show, value, Settings); }
    // The listing URL of the account's ad for this keyword.
    const QString& URL() const { return field(Field::URL).text(); }
    void setURL(const QString& value) { setField(Field::URL, value); }
    // Where the keyword comes from: 1 added locally and not yet on the engine, 2 returned by the
    // engine in the current download, 3 known from earlier (stored or confirmed), 0 from an older file.
    qint32 source() const { return m_source; }
    void setsource(qint32 value)
    {
        if (value != m_source)
            m_changes.bits |= sourceChange;
        set(m_source, value, Settings);
    }
    // The weekdays of scheduled bidding, one digit each, 1 = Sunday to 7 = Saturday.
    const QString& AutoBidDate() const { return field(Field::AutoBidDate).text(); }
    void setAutoBidDate(const QString& value) { setField(Field::AutoBidDate, value); }
    // The keyword's bid type on the engine.
    const QString& BidType() const { return field(Field::BidType).text(); }
    void setBidType(const QString& value) { setField(Field::BidType, value); }
    // "True"/"False": competitor rule.
    const QString& Competitorkiller() const { return field(Field::Competitorkiller).text(); }
    void setCompetitorkiller(const QString& value) { setField(Field::Competitorkiller, value); }
    // "True"/"False": extended competitor rule.
    const QString& CompetitorAdvanced() const { return field(Field::CompetitorAdvanced).text(); }
    void setCompetitorAdvanced(const QString& value) { setField(Field::CompetitorAdvanced, value); }
    // The amount a computed bid keeps above the competitor's.
    const QString& PreserveBidValue() const { return field(Field::PreserveBidValue).text(); }
    void setPreserveBidValue(const QString& value) { setField(Field::PreserveBidValue, value); }
    // The keyword's category on Overture engines.
    const QString& Category() const { return field(Field::Category).text(); }
    void setCategory(const QString& value) { setField(Field::Category, value); }
    // Target position of the strategy.
    const QString& Target() const { return field(Field::Target).text(); }
    void setTarget(const QString& value) { setField(Field::Target, value); }
    // The target outside the bidding days and hours.
    const QString& BackTarget() const { return field(Field::BackTarget).text(); }
    void setBackTarget(const QString& value) { setField(Field::BackTarget, value); }
    // Target position range of the strategy.
    const QString& TargetRange() const { return field(Field::TargetRange).text(); }
    void setTargetRange(const QString& value) { setField(Field::TargetRange, value); }
    // Conversion rate (Google accounts).
    const QString& ConvRate() const { return field(Field::ConvRate).text(); }
    void setConvRate(const QString& value) { setField(Field::ConvRate, value); }
    // Cost per conversion (Google accounts).
    const QString& CostConv() const { return field(Field::CostConv).text(); }
    void setCostConv(const QString& value) { setField(Field::CostConv, value); }
    // The bid that would take the place below the account's own: the next bid plus 0.01.
    const QString& BidCost() const { return field(Field::BidCost).text(); }
    void setBidCost(const QString& value) { setField(Field::BidCost, value); }

    // Gives the keyword another listing URL and takes its current bid, position and next bid from
    // the keyword's last lookup result on the engine (resultsFilePath). An empty URL only empties
    // URL. The first listing of the new URL's site (modDSSock::URLFound: the same host, or one host
    // under the other) gives CurBid and CurPos; the first listing after it that does not match gives
    // NextBid. A listing without a host matches nothing. Values not found keep what they held.
    void ChangeURL(const QString& sURL, const QString& sEngine);

    // Takes what an engine's answer changed: every field of an engine's answer (engineFields), and
    // the source, that differs between `before` (this keyword as a download copied it) and
    // `answered` (the copy after the download) gets the answered value; the other fields keep what
    // they hold now, so an edit made meanwhile stays. The user's strategy (the limits, targets,
    // schedule, optimise and competitor rules) is never taken: an engine's answer does not change it.
    void takeEngineAnswer(const clsKeyword& before, const clsKeyword& answered);
    // The same when `answered` is a copy of this keyword made as a download began (or a keyword the
    // download made): what it changed is what it was given since it was made or copied. Each field
    // of an engine's answer, and the source, that it was given another value meanwhile
    // gets that value; a setter given the text a field holds changes nothing. So no copy of the
    // values as they were is needed; a field the download changed and changed back is taken too.
    void takeEngineChanges(const clsKeyword& answered);
    // Whether the keyword was given a field of an engine's answer, or a source, since it was made
    // or copied: when not, takeEngineChanges takes nothing of it.
    bool hasEngineChanges() const { return m_changes.bits != 0; }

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
    enum Files { None = 0, Settings = 1, Values = 2, Both = Settings | Values };
    static constexpr int commonCount = int(Field::Count);
    static constexpr int rareCount = fieldCount - commonCount;
    // The file that holds a field; none for the optimiser's working fields.
    static constexpr Files filesOf(Field field)
    {
        switch (field) {
        case Field::Keyword:
            return Both;
        case Field::OldBid:
        case Field::BidTo:
        case Field::Range:
        case Field::NewPos:
        case Field::BidCost:
            return None;
        case Field::NewBid:
        case Field::MaxBid:
        case Field::MinBid:
        case Field::StartTime:
        case Field::EndTime:
        case Field::FirstUpdateTime:
        case Field::UpdateNumber:
        case Field::AutoBid:
        case Field::URL:
        case Field::AutoBidDate:
        case Field::BidType:
        case Field::Competitorkiller:
        case Field::CompetitorAdvanced:
        case Field::PreserveBidValue:
        case Field::Target:
        case Field::BackTarget:
        case Field::TargetRange:
            return Settings;
        default:
            return Values;
        }
    }
    static quint64 nextStamp() { return ++s_lastStamp; }
    template <typename T> void set(T& field, const T& value, Files files)
    {
        field = value;
        stamp(files);
    }
    void stamp(Files files)
    {
        if (files == None)
            return;
        const quint64 now = nextStamp();
        if (files & Settings)
            m_stamps.settings = now;
        if (files & Values)
            m_stamps.values = now;
    }
    // Puts the text in the field's place, without a stamp; a rare field's block is made only for a
    // text that is not null.
    void put(Field field, SharedText&& value);

    // What a keyword holds of an engine's answer: the fields an engine reports or the runs compute
    // from it (with the source, kept apart); the other fields are the user's strategy.
    static constexpr Field engineFields[] = {
        Field::ListingId,    Field::WebsiteID, Field::Count,     Field::CurBid,   Field::OldBid,
        Field::FirstBid,     Field::SecondBid, Field::ThirdBid,  Field::Status,   Field::CurPos,
        Field::NextBid,      Field::NewBid,    Field::FourthBid, Field::FifthBid, Field::FirstUpdateTime,
        Field::UpdateNumber, Field::BidTo,     Field::Range,     Field::NewPos,   Field::URL,
        Field::BidType,      Field::Category,  Field::ConvRate,  Field::CostConv, Field::BidCost,
    };

    // The fields of an engine's answer, and the source, given a value since the keyword was made
    // (after its defaults) or copied: a bit each, in the order of engineFields, the source's after
    // them.
    struct AnswerChanges
    {
        AnswerChanges() = default;
        AnswerChanges(const AnswerChanges&) {}
        AnswerChanges& operator=(const AnswerChanges&)
        {
            bits = 0;
            return *this;
        }
        quint32 bits = 0;
    };
    static constexpr std::array<quint32, fieldCount> answerChange = [] {
        std::array<quint32, fieldCount> bits{};
        for (size_t i = 0; i < std::size(engineFields); ++i)
            bits[size_t(engineFields[i])] = quint32(1) << i;
        return bits;
    }();
    static constexpr quint32 sourceChange = quint32(1) << std::size(engineFields);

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

    // The rarely set fields, in a block made when the first of them is given a text; copied with
    // the keyword.
    class RareFields
    {
    public:
        RareFields() = default;
        RareFields(const RareFields& other) : m_texts(other.m_texts ? new Texts(*other.m_texts) : nullptr) {}
        RareFields& operator=(const RareFields& other)
        {
            if (this != &other)
                m_texts.reset(other.m_texts ? new Texts(*other.m_texts) : nullptr);
            return *this;
        }
        const SharedText* get(int i) const { return m_texts ? &(*m_texts)[size_t(i)] : nullptr; }
        SharedText& make(int i)
        {
            if (!m_texts)
                m_texts = std::make_unique<Texts>();
            return (*m_texts)[size_t(i)];
        }
        bool exists() const { return bool(m_texts); }

    private:
        struct Texts : std::array<SharedText, rareCount>
        {
            static void* operator new(std::size_t bytes) { return MemoryPool::allocate(bytes); }
            static void operator delete(void* texts, std::size_t bytes) noexcept { MemoryPool::release(texts, bytes); }
        };
        std::unique_ptr<Texts> m_texts;
    };

    // The texts of a keyword, shared by the keyword and its copies until one of them is given a
    // text: that one then takes a block of its own (copy on write). So a copy, as a download makes
    // of every keyword it reads into, costs its own record and one count, not the texts' block and
    // a count of each text.
    struct Texts
    {
        // Made for every keyword of an account as it is read: from the pool.
        static void* operator new(std::size_t bytes) { return MemoryPool::allocate(bytes); }
        static void operator delete(void* texts, std::size_t bytes) noexcept { MemoryPool::release(texts, bytes); }

        QAtomicInt refs = 1;
        std::array<SharedText, commonCount> common;
        RareFields rare;
    };
    // The block of texts to change: the keyword's own.
    Texts& ownTexts()
    {
        if (m_texts->refs.loadRelaxed() != 1)
            detachTexts();
        return *m_texts;
    }
    void detachTexts();
    static void release(Texts* texts) noexcept
    {
        if (!texts->refs.deref())
            delete texts;
    }

    static inline quint64 s_lastStamp = 0;
    static inline const SharedText s_noText;
    // Show and the source come first, the stamps (which every change writes) next, then the block
    // of the texts. Setting Show writes Show and the settings stamp: the keyword's first 16 bytes,
    // on the heap's 16-byte boundary, so always in one memory line: Enable or Disable Optimize on
    // a whole account waits on a line a keyword, not two.
    bool m_Show = true;
    qint32 m_source = 3;
    Stamps m_stamps;
    Texts* m_texts;
    AnswerChanges m_changes;
};
