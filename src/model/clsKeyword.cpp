#include "clsKeyword.h"

#include "KeywordResultsFile.h"
#include "NumberText.h"
#include "modCommon.h"
#include "modDSSock.h"

void clsKeyword::setListingId(const QVariant& value)
{
    m_ListingId = NumberText::scalarText(value);
}

void clsKeyword::setWebsiteID(const QVariant& value)
{
    m_WebsiteID = NumberText::scalarText(value);
}

QString clsKeyword::resultsFilePath(const QString& sEngine, const QString& sKeyword)
{
    return KeywordResultsFile::path(sEngine, sKeyword);
}

void clsKeyword::ChangeURL(const QString& sURL, const QString& sEngine)
{
    m_URL = sURL;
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
                m_CurBid = listing.Bid;
                m_CurPos = QString::number(i + 1);
                found = true;
            }
        } else if (found) {
            m_NextBid = listing.Bid;
            return;
        }
    }
}
