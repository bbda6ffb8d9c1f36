/*
 * Keeps a keyword's texts in a counted block that copies share, notes what changed, and merges
 * engine results back. The text setters store through put(), which records a change bit and
 * detaches a shared block only when another text must go in; stamping is left to its callers. A
 * copy starts without change bits, so those it gathers during a download tell takeEngineChanges()
 * what to carry back.
 */
#include "clsKeyword.h"

#include "KeywordResultsFile.h"
#include "NumberText.h"
#include "modCommon.h"
#include "modDSSock.h"

clsKeyword::clsKeyword() : m_texts(new Texts)
{
    // Texts every keyword starts with, shared by all of them and never let go: a keyword made,
    // copied or let go changes no count of their holders.
    struct Defaults
    {
        const SharedText autoBid = SharedText::permanent(QStringLiteral("True"));
        const SharedText autoBidDate = SharedText::permanent(QStringLiteral("1234567"));
        const SharedText bidType = SharedText::permanent(QStringLiteral("Fixed"));
        const SharedText no = SharedText::permanent(QStringLiteral("False"));
        const SharedText preserveBidValue = SharedText::permanent(QStringLiteral("0.01"));
    };
    static const Defaults defaults;
    put(Field::AutoBid, SharedText(defaults.autoBid));
    put(Field::AutoBidDate, SharedText(defaults.autoBidDate));
    put(Field::BidType, SharedText(defaults.bidType));
    put(Field::Competitorkiller, SharedText(defaults.no));
    put(Field::CompetitorAdvanced, SharedText(defaults.no));
    put(Field::PreserveBidValue, SharedText(defaults.preserveBidValue));
    // put() has set the bit of BidType, an engine field; without this reset hasEngineChanges()
    // would be true for a keyword holding only its defaults.
    m_changes.bits = 0;
}

// m_stamps and m_changes are not listed, so they start afresh: new stamps, no change bits.
clsKeyword::clsKeyword(const clsKeyword& other) noexcept
    : m_Show(other.m_Show), m_source(other.m_source), m_texts(other.m_texts)
{
    m_texts->refs.ref();
}

clsKeyword& clsKeyword::operator=(const clsKeyword& other) noexcept
{
    if (this == &other)
        return *this;
    other.m_texts->refs.ref();
    release(m_texts);
    m_texts = other.m_texts;
    m_Show = other.m_Show;
    m_source = other.m_source;
    // Neither this assignment nor the next copies: the stamps take a new number and the change
    // bits become 0.
    m_stamps = other.m_stamps;
    m_changes = other.m_changes;
    return *this;
}

clsKeyword::~clsKeyword()
{
    release(m_texts);
}

void clsKeyword::detachTexts()
{
    Texts* const own = new Texts{1, m_texts->common, m_texts->rare};
    release(m_texts);
    m_texts = own;
}

namespace {

// Whether a field that holds `held` holds `value` already (the same node, or no text).
bool holdsAlready(const SharedText& held, const SharedText& value)
{
    // Compares nodes, not characters: put() takes over an equal text from another node, so that
    // fields can come to share it.
    return held.sharesWith(value) || (held.isNull() && value.isNull());
}

} // namespace

void clsKeyword::put(Field field, SharedText&& value)
{
    const int i = int(field);
    // Set even when the text proves to be the one held; 0 for a strategy field. CurBid, entry 3 of
    // engineFields, gives 8.
    m_changes.bits |= answerChange[size_t(i)];
    if (i < commonCount) {
        // The text the field holds already leaves a shared block shared.
        if (!holdsAlready(m_texts->common[size_t(i)], value))
            ownTexts().common[size_t(i)] = std::move(value);
    } else if (m_texts->rare.exists() || !value.isNull()) {
        // OldBid is field 28 and commonCount 27, so it has slot 1 here. The pointer is null while
        // the keyword has no rare block.
        const SharedText* held = m_texts->rare.get(i - commonCount);
        if (!held || !holdsAlready(*held, value))
            ownTexts().rare.make(i - commonCount) = std::move(value);
    }
}

void clsKeyword::setNewBidToCurBid()
{
    const SharedText& bid = field(Field::CurBid);
    const SharedText& held = field(Field::NewBid);
    if (held.text() == bid.text() && held.isNull() == bid.isNull())
        stamp(filesOf(Field::NewBid));
    else
        setField(Field::NewBid, bid);
}

void clsKeyword::setListingId(const QVariant& value)
{
    setField(Field::ListingId, NumberText::scalarText(value));
}

void clsKeyword::setWebsiteID(const QVariant& value)
{
    setField(Field::WebsiteID, NumberText::scalarText(value));
}

void clsKeyword::takeEngineAnswer(const clsKeyword& before, const clsKeyword& answered)
{
    bool changed = false;
    for (const Field field : engineFields) {
        const SharedText& value = answered.field(field);
        // Measured against before, not this keyword: a value the download changed replaces an edit
        // of the same field made meanwhile.
        if (value != before.field(field)) {
            put(field, SharedText(value));
            changed = true;
        }
    }
    if (answered.m_source != before.m_source) {
        m_source = answered.m_source;
        changed = true;
    }
    if (changed)
        stamp(Both);
}

void clsKeyword::takeEngineChanges(const clsKeyword& answered)
{
    const quint32 bits = answered.m_changes.bits;
    if (bits == 0)
        return;
    bool changed = false;
    for (size_t i = 0; i < std::size(engineFields); ++i) {
        // NewBid has bit 11: if the download never set it, an edit from 0.20 to 0.25 made
        // meanwhile stays.
        if (!(bits & (quint32(1) << i)))
            continue;
        const Field field = engineFields[i];
        const SharedText& value = answered.field(field);
        if (value != this->field(field)) {
            put(field, SharedText(value));
            changed = true;
        }
    }
    if ((bits & sourceChange) && answered.m_source != m_source) {
        m_source = answered.m_source;
        changed = true;
    }
    if (changed)
        stamp(Both);
}

QString clsKeyword::resultsFilePath(const QString& sEngine, const QString& sKeyword)
{
    return KeywordResultsFile::path(sEngine, sKeyword);
}

void clsKeyword::ChangeURL(const QString& sURL, const QString& sEngine)
{
    // Done before the results are read, so the new URL stays even when reading fails.
    setURL(sURL);
    if (sURL.isEmpty())
        return;
    QString sError;
    const QList<KeywordResultsFile::Listing> listings = KeywordResultsFile::read(sEngine, Keyword(), &sError);
    if (!sError.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("clsKeyword_ChangeURL error: ") + sError + QStringLiteral(" - URL: ") +
                                 modCommon::urlWithoutQuery(sURL));
        return;
    }
    bool found = false;
    // With bids 0.50 (other site), 0.40 and 0.35 (both this site) and 0.30 (other site), CurBid
    // becomes 0.40, CurPos 2 and NextBid 0.30; the second match is passed over.
    for (qsizetype i = 0; i < listings.size(); ++i) {
        const KeywordResultsFile::Listing& listing = listings[i];
        if (modDSSock::URLFound(listing.URL, sURL)) {
            if (!found) {
                setCurBid(listing.Bid);
                setCurPos(QString::number(i + 1));
                found = true;
            }
        } else if (found) {
            setNextBid(listing.Bid);
            return;
        }
    }
}
