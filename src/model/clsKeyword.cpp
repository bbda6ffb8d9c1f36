#include "clsKeyword.h"

#include "AnsiCodePage.h"
#include "EngineName.h"
#include "Folders.h"
#include "NumberText.h"
#include "modCommon.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A listing of a results file belongs to the URL when either contains the other (any case); a
// listing without a URL belongs to nobody.
bool listingMatches(QStringView listingURL, const QString& sURL)
{
    return !listingURL.isEmpty() && (listingURL.contains(sURL, Qt::CaseInsensitive) ||
                                     QStringView(sURL).contains(listingURL, Qt::CaseInsensitive));
}

} // namespace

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
    const QString fileName = modCommon::RemoveInvalidFileChars(sKeyword);
    if (fileName.isEmpty() || !EngineName::isSafe(sEngine))
        return QString();
    return Folders::programPath(QStringLiteral("Results/") + sEngine + QLatin1Char('/') + fileName +
                                QStringLiteral(".dat"));
}

void clsKeyword::ChangeURL(const QString& sURL, const QString& sEngine)
{
    m_URL = sURL;
    if (sURL.isEmpty())
        return;
    const QString path = resultsFilePath(sEngine, m_Keyword);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;

    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        modCommon::WriteErrorLog(QStringLiteral("clsKeyword_ChangeURL error: ") + file.errorString() +
                                 QStringLiteral(" - URL: ") + modCommon::urlWithoutQuery(sURL));
        return;
    }
    file.close();

    const QString text = AnsiCodePage::decodeFile(bytes);
    const QStringView all(text);
    int position = 1;
    bool found = false;
    qsizetype begin = 0;
    while (begin < all.size()) {
        qsizetype end = begin;
        while (end < all.size() && all[end] != QLatin1Char('\r') && all[end] != QLatin1Char('\n'))
            ++end;
        const QStringView line = all.mid(begin, end - begin);
        begin = end +
                ((end + 1 < all.size() && all[end] == QLatin1Char('\r') && all[end + 1] == QLatin1Char('\n')) ? 2 : 1);

        if (line.isEmpty())
            continue;
        const QList<QStringView> listing = line.split(u";#");
        if (listing.size() != 3)
            continue;
        if (listingMatches(listing[0], sURL)) {
            if (!found) {
                m_CurBid = listing[2].toString();
                m_CurPos = QString::number(position);
                found = true;
            }
        } else if (found) {
            m_NextBid = listing[2].toString();
            return;
        }
        ++position;
    }
}
