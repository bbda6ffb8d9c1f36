#include "clsKeyword.h"

#include "KeywordResultsFile.h"
#include "NumberText.h"
#include "modCommon.h"
#include "modDSSock.h"

void clsKeyword::setListingId(const QVariant& value)
{
    m_ListingId = NumberText::scalarText(value);
    stamp(Values);
}

void clsKeyword::setWebsiteID(const QVariant& value)
{
    m_WebsiteID = NumberText::scalarText(value);
    stamp(Values);
}

void clsKeyword::takeEngineAnswer(const clsKeyword& before, const clsKeyword& answered)
{
    // What an engine reports of a keyword and what the runs compute from it; the other fields are
    // the user's strategy.
    static constexpr QString clsKeyword::*engineFields[] = {
        &clsKeyword::m_ListingId, &clsKeyword::m_WebsiteID, &clsKeyword::m_Count,           &clsKeyword::m_CurBid,
        &clsKeyword::m_OldBid,    &clsKeyword::m_FirstBid,  &clsKeyword::m_SecondBid,       &clsKeyword::m_ThirdBid,
        &clsKeyword::m_Status,    &clsKeyword::m_CurPos,    &clsKeyword::m_NextBid,         &clsKeyword::m_NewBid,
        &clsKeyword::m_FourthBid, &clsKeyword::m_FifthBid,  &clsKeyword::m_FirstUpdateTime, &clsKeyword::m_UpdateNumber,
        &clsKeyword::m_BidTo,     &clsKeyword::m_Range,     &clsKeyword::m_NewPos,          &clsKeyword::m_URL,
        &clsKeyword::m_BidType,   &clsKeyword::m_Category,  &clsKeyword::m_ConvRate,        &clsKeyword::m_CostConv,
        &clsKeyword::m_BidCost,
    };
    bool changed = false;
    for (QString clsKeyword::*field : engineFields) {
        if (answered.*field != before.*field) {
            this->*field = answered.*field;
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
    const QList<KeywordResultsFile::Listing> listings = KeywordResultsFile::read(sEngine, m_Keyword, &sError);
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
