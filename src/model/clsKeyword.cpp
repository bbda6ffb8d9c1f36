#include "clsKeyword.h"

#include "KeywordResultsFile.h"
#include "NumberText.h"
#include "modCommon.h"
#include "modDSSock.h"

clsKeyword::clsKeyword()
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
    m_changes.bits = 0;
}

void clsKeyword::put(Field field, SharedText&& value)
{
    const int i = int(field);
    m_changes.bits |= answerChange[size_t(i)];
    if (i < commonCount)
        m_common[size_t(i)] = std::move(value);
    else if (m_rare.exists() || !value.isNull())
        m_rare.make(i - commonCount) = std::move(value);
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
