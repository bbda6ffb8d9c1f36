#include "GoogleKeywordGroups.h"

#include "modCommon.h"

namespace {

bool sameText(const QString& a, const QString& b)
{
    // Texts of other lengths never compare equal, in any letter case.
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// An amount as modCommon::ParseAmount reads it. Bids are mostly plain digits with one "." (no sign,
// currency or separator to weigh): those are read here, as the exact quotient of two integers
// below 2^53 (the same correctly rounded value the number reader gives).
float amountOf(const QString& sAmount)
{
    if (sAmount.isEmpty() || sAmount.size() > 12)
        return modCommon::ParseAmount(sAmount);
    qint64 digits = 0;
    qint64 scale = 1;
    bool point = false;
    for (qsizetype i = 0; i < sAmount.size(); ++i) {
        const QChar c = sAmount.at(i);
        if (c == QLatin1Char('.') && !point && i > 0 && i + 1 < sAmount.size()) {
            point = true;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = digits * 10 + (c.unicode() - u'0');
            if (point)
                scale *= 10;
        } else {
            return modCommon::ParseAmount(sAmount);
        }
    }
    return float(double(digits) / double(scale));
}

// How far ahead of the keyword at hand bulkText asks for a record, the block of its texts and the
// texts.
constexpr qsizetype recordsAhead = 6;
constexpr qsizetype textBlocksAhead = 4;
constexpr qsizetype textsAhead = 2;

} // namespace

GoogleKeywordGroups::GoogleKeywordGroups(const KeywordCollection& keywords)
{
    // The names as the keywords spell them lead to their ad group's list; a spelling seen for the
    // first time is folded once.
    QHash<std::pair<QString, QString>, qsizetype> spelled;
    for (int i = 1; i <= keywords.Count(); ++i) {
        clsKeyword* keyword = keywords.at(i).get();
        if (!keyword)
            continue;
        const std::pair<QString, QString> names{keyword->WebsiteID(), keyword->ListingId()};
        auto found = spelled.constFind(names);
        if (found == spelled.cend()) {
            const QString key = keyOf(names.first, names.second);
            auto list = m_index.constFind(key);
            if (list == m_index.cend()) {
                list = m_index.insert(key, m_lists.size());
                m_lists.append(QList<clsKeyword*>());
            }
            found = spelled.insert(names, *list);
        }
        m_lists[*found].append(keyword);
    }
}

QString GoogleKeywordGroups::keyOf(const QString& sCampaign, const QString& sGroup)
{
    // A line break stands in no name of a campaign or an ad group read from a page cell.
    return sCampaign.toCaseFolded() + QLatin1Char('\n') + sGroup.toCaseFolded();
}

QList<clsKeyword*> GoogleKeywordGroups::of(const QString& sCampaign, const QString& sGroup) const
{
    const auto list = m_index.constFind(keyOf(sCampaign, sGroup));
    return list == m_index.cend() ? QList<clsKeyword*>() : m_lists.at(*list);
}

QString GoogleKeywordGroups::bulkText(const clsCampaign& campaign, const clsField& group) const
{
    bool changed = modCommon::truthValue(group.sFieldValue4).value_or(false);
    const QList<clsKeyword*> keywords = of(campaign.name(), group.sFieldName);
    QString text;
    text.reserve(keywords.size() * 48);
    const QLatin1String separator(" ** ");
    bool first = true;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        // An account interleaves its ad groups, so an ad group's keywords lie apart on the heap:
        // each record is asked for a few keywords ahead, the block of its texts once it is there,
        // and its texts once that is there.
        if (i + recordsAhead < keywords.size())
            keywords.at(i + recordsAhead)->prefetchRecord();
        if (i + textBlocksAhead < keywords.size())
            keywords.at(i + textBlocksAhead)->prefetchTextBlock();
        if (i + textsAhead < keywords.size())
            keywords.at(i + textsAhead)->prefetchTexts();
        clsKeyword* keyword = keywords.at(i);
        keyword->setUpdateNumber(QString());
        if (!first)
            text += QLatin1String("\r\n");
        first = false;
        if (!keyword->Show()) {
            text += QLatin1Char('"') + keyword->Keyword() + QLatin1Char('"');
            continue;
        }
        if (keyword->Keyword().startsWith(QLatin1Char('-'))) {
            text += keyword->Keyword();
        } else {
            const float limit = amountOf(keyword->MaxBid());
            if (limit > 0 && limit < amountOf(keyword->NewBid()))
                keyword->setNewBid(keyword->MaxBid());
            text += keyword->Keyword();
            if (!sameText(keyword->NewBid(), group.sFieldValue2))
                text += separator + keyword->NewBid();
            if (!sameText(keyword->URL(), group.sFieldValue3))
                text += separator + keyword->URL();
        }
        if (!sameText(keyword->NewBid(), keyword->CurBid()))
            changed = true;
    }
    return changed ? text : QString();
}

void GoogleKeywordGroups::setStatus(const clsCampaign& campaign, const clsField& group, const QString& sStatus) const
{
    for (clsKeyword* keyword : of(campaign.name(), group.sFieldName))
        keyword->setUpdateNumber(sStatus);
}
