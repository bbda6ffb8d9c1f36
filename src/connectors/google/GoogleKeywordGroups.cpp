#include "GoogleKeywordGroups.h"

#include "GoogleKeywordText.h"
#include "Prefetch.h"
#include "modCommon.h"

#include <QLocale>

#include <optional>
#include <vector>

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

// The cents of an amount text above 0 (amountOf), rounded as modCommon::FormatAmount rounds it
// (halves away from zero on the decimal text: "0.905" is 91 cents); nothing for any other text.
std::optional<qint64> centsIn(const QString& sAmount)
{
    // Most bids are digits with at most two decimals after one ".": their cents as they stand.
    const qsizetype point = sAmount.indexOf(QLatin1Char('.'));
    const qsizetype decimals = point < 0 ? 0 : sAmount.size() - point - 1;
    if (!sAmount.isEmpty() && sAmount.size() <= 12 && point != 0 && decimals <= 2 && (point < 0 || decimals > 0)) {
        qint64 cents = 0;
        bool digits = true;
        for (qsizetype i = 0; i < sAmount.size() && digits; ++i) {
            const QChar c = sAmount.at(i);
            if (i != point)
                digits = c >= QLatin1Char('0') && c <= QLatin1Char('9');
            if (digits && i != point)
                cents = cents * 10 + (c.unicode() - u'0');
        }
        if (digits) {
            for (qsizetype d = decimals; d < 2; ++d)
                cents *= 10;
            return cents > 0 ? std::optional<qint64>(cents) : std::nullopt;
        }
    }
    if (!(amountOf(sAmount) > 0))
        return std::nullopt;
    QString twoDecimals = modCommon::FormatAmount(sAmount, QStringLiteral("0.00"));
    twoDecimals.remove(QLocale().decimalPoint());
    bool ok = false;
    const qint64 cents = twoDecimals.toLongLong(&ok);
    return ok && cents > 0 ? std::optional<qint64>(cents) : std::nullopt;
}

// Whether two amount texts, the cents of each given, hold the same amount; texts that are no
// amounts are compared as texts.
bool sameAmount(const std::optional<qint64>& x, const QString& a, const std::optional<qint64>& y, const QString& b)
{
    if (x && y)
        return *x == *y;
    return sameText(a, b);
}

// How far ahead of the keyword at hand bulkText asks for a record, the block of its texts and the
// texts.
constexpr qsizetype recordsAhead = 6;
constexpr qsizetype textBlocksAhead = 4;
constexpr qsizetype textsAhead = 2;

// Asks for the records, blocks and texts of the keywords some places ahead of keyword i.
void prefetchAhead(const QList<clsKeyword*>& keywords, qsizetype i)
{
    if (i + recordsAhead < keywords.size())
        keywords.at(i + recordsAhead)->prefetchRecord();
    if (i + textBlocksAhead < keywords.size())
        keywords.at(i + textBlocksAhead)->prefetchTextBlock();
    if (i + textsAhead < keywords.size())
        keywords.at(i + textsAhead)->prefetchTexts();
}

// How far ahead of the keyword at hand the constructor asks for the line of its names' slots, their
// nodes and their characters.
constexpr size_t nameSlotsAhead = 12;
constexpr size_t nameNodesAhead = 8;
constexpr size_t nameCharactersAhead = 4;

} // namespace

GoogleKeywordGroups::GoogleKeywordGroups(const KeywordCollection& keywords, QString sEngine,
                                         const QSet<const clsKeyword*>& leaving)
    : m_sEngine(std::move(sEngine))
{
    // The keywords in order, each with its list once that is found; the walk fetches their records
    // some places ahead.
    std::vector<std::pair<clsKeyword*, qsizetype>> placed;
    placed.reserve(size_t(keywords.Count()));
    keywords.forEach(
        [&](const std::shared_ptr<clsKeyword>& keyword) {
            if (keyword && (leaving.isEmpty() || !leaving.contains(keyword.get())))
                placed.emplace_back(keyword.get(), -1);
        },
        [](const std::shared_ptr<clsKeyword>& keyword) { prefetchMemory(keyword.get()); });

    // The names as the keywords spell them lead to their ad group's list: the campaign's spelling
    // to the spellings of its ad groups, each of those to its list; a spelling seen for the first
    // time is folded once. The names are read where the keywords hold them, never copied (the
    // keywords live while this runs). The keywords of a campaign mostly share its name's
    // characters, and characters at the same place with the same length are the same text: a
    // campaign name where the keyword before had its own is known without a look at it. Every
    // empty name, null or not, is at the place nullptr.
    QHash<QStringView, qsizetype> campaigns;
    std::vector<QHash<QStringView, qsizetype>> groupsOf;
    const QChar* campaignPlace = nullptr;
    qsizetype campaignSize = -1;
    qsizetype campaign = -1;
    std::vector<qsizetype> sizes;
    const size_t count = placed.size();
    for (size_t i = 0; i < count; ++i) {
        // The keywords lie apart on the heap: the line of each one's name slots is asked for some
        // places ahead, their nodes once that is there, and their characters once those are there.
        if (i + nameSlotsAhead < count) {
            const clsKeyword* k = placed[i + nameSlotsAhead].first;
            k->prefetchFieldSlot(clsKeyword::Field::WebsiteID);
            k->prefetchFieldSlot(clsKeyword::Field::ListingId);
        }
        if (i + nameNodesAhead < count) {
            const clsKeyword* k = placed[i + nameNodesAhead].first;
            k->field(clsKeyword::Field::WebsiteID).prefetch();
            k->field(clsKeyword::Field::ListingId).prefetch();
        }
        if (i + nameCharactersAhead < count) {
            const clsKeyword* k = placed[i + nameCharactersAhead].first;
            prefetchMemory(k->WebsiteID().constData());
            prefetchMemory(k->ListingId().constData());
        }
        const QString& sCampaign = placed[i].first->WebsiteID();
        const QString& sGroup = placed[i].first->ListingId();
        const QChar* place = sCampaign.isEmpty() ? nullptr : sCampaign.constData();
        if (campaign < 0 || place != campaignPlace || sCampaign.size() != campaignSize) {
            auto known = campaigns.constFind(QStringView(sCampaign));
            if (known == campaigns.cend()) {
                known = campaigns.insert(QStringView(sCampaign), qsizetype(groupsOf.size()));
                groupsOf.emplace_back();
            }
            campaign = *known;
            campaignPlace = place;
            campaignSize = sCampaign.size();
        }
        QHash<QStringView, qsizetype>& groups = groupsOf[size_t(campaign)];
        auto found = groups.constFind(QStringView(sGroup));
        if (found == groups.cend()) {
            const QString key = keyOf(sCampaign, sGroup);
            auto list = m_index.constFind(key);
            if (list == m_index.cend()) {
                list = m_index.insert(key, qsizetype(sizes.size()));
                sizes.push_back(0);
            }
            found = groups.insert(QStringView(sGroup), *list);
        }
        placed[i].second = *found;
        ++sizes[size_t(*found)];
    }

    // The lists, each made once at its size.
    m_lists.resize(qsizetype(sizes.size()));
    for (size_t list = 0; list < sizes.size(); ++list)
        m_lists[qsizetype(list)].reserve(sizes[list]);
    for (const auto& [keyword, list] : placed)
        m_lists[list].append(keyword);
}

QString GoogleKeywordGroups::keyOf(const QString& sCampaign, const QString& sGroup)
{
    // A line break stands in no name of a campaign or an ad group read from a page cell.
    return sCampaign.toCaseFolded() + QLatin1Char('\n') + sGroup.toCaseFolded();
}

QString GoogleKeywordGroups::wireAmount(qint64 nCents, bool bDecimalComma)
{
    const qint64 cents = nCents % 100;
    return QString::number(nCents / 100) + (bDecimalComma ? QLatin1Char(',') : QLatin1Char('.')) +
           QLatin1Char(char('0' + cents / 10)) + QLatin1Char(char('0' + cents % 10));
}

QList<clsKeyword*> GoogleKeywordGroups::of(const QString& sCampaign, const QString& sGroup) const
{
    const auto list = m_index.constFind(keyOf(sCampaign, sGroup));
    return list == m_index.cend() ? QList<clsKeyword*>() : m_lists.at(*list);
}

GoogleKeywordGroups::Choice GoogleKeywordGroups::choose(const clsCampaign& campaign, const GoogleAdGroup& group,
                                                        QString* sReason)
{
    bool changed = group.bChanged;
    const QList<clsKeyword*> keywords = of(campaign.name(), group.sName);
    // The first keyword whose line cannot be sent, and why.
    QString problem;
    QString what;
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        // An account interleaves its ad groups, so an ad group's keywords lie apart on the heap:
        // each record is asked for a few keywords ahead, the block of its texts once it is there,
        // and its texts once that is there.
        prefetchAhead(keywords, i);
        clsKeyword* keyword = keywords.at(i);
        // An add or a delete posts the ad groups it changed, whatever bids are pending.
        const bool bidMoved = examine(*keyword);
        changed = (m_bids == Bids::New && bidMoved) || changed;
        if (problem.isEmpty())
            problem = lineProblem(*keyword, group, &what);
    }
    if (!changed)
        return Choice::Nothing;
    if (problem.isEmpty() && group.bHeld) {
        setStatus(campaign, group, QStringLiteral("Not posted"));
        if (sReason)
            *sReason = QStringLiteral("its last read did not show all its keyword pages, or what the engine took of "
                                      "its last post is not known");
        return Choice::NotWhole;
    }
    if (problem.isEmpty())
        return Choice::Post;
    // Posting the list without that line would delete the keyword on the engine.
    setStatus(campaign, group, QStringLiteral("Not posted"));
    if (sReason)
        *sReason = what + QStringLiteral(" cannot be posted: ") + problem;
    modCommon::WriteErrorLog(QStringLiteral("CreateUpdatePostString: the ad group \"") +
                             modCommon::logExcerpt(campaign.name() + QStringLiteral(" -- ") + group.sName) +
                             QStringLiteral("\" is not posted, as ") + what + QStringLiteral(" cannot be posted: ") +
                             problem);
    return Choice::HeldBack;
}

bool GoogleKeywordGroups::examine(clsKeyword& keyword)
{
    // "Over Budget", which the read gave the keyword (its bid is kept), stays: the update does not
    // change that; every other status is cleared.
    if (!keyword.UpdateNumber().isEmpty() &&
        keyword.UpdateNumber().compare(QLatin1String("Over Budget"), Qt::CaseInsensitive) != 0)
        keyword.setUpdateNumber(QString());
    if (!keyword.Show())
        return false; // its line is quoted, whatever its bid
    if (!keyword.Keyword().startsWith(QLatin1Char('-'))) {
        const float limit = amountOf(keyword.MaxBid());
        if (limit > 0 && limit < amountOf(keyword.NewBid()))
            keyword.setNewBid(keyword.MaxBid());
    }
    return !sameAmount(centsIn(keyword.NewBid()), keyword.NewBid(), centsIn(keyword.CurBid()), keyword.CurBid());
}

std::optional<qint64> GoogleKeywordGroups::centsOf(const QString& sAmount)
{
    return centsIn(sAmount);
}

std::optional<qint64> GoogleKeywordGroups::lineBid(const clsKeyword& keyword) const
{
    if (!keyword.Show() || keyword.Keyword().startsWith(QLatin1Char('-')))
        return std::nullopt;
    const auto enough = [this](const std::optional<qint64>& cents) { return cents && *cents >= m_minimumCents; };
    if (m_bids == Bids::New || keyword.source() == 1) {
        const std::optional<qint64> bid = centsIn(keyword.NewBid());
        if (enough(bid))
            return bid;
    }
    const std::optional<qint64> held = centsIn(keyword.CurBid());
    return enough(held) ? held : std::nullopt;
}

QString GoogleKeywordGroups::bulkText(const clsCampaign& campaign, const GoogleAdGroup& group) const
{
    const std::optional<qint64> defaultBid = centsIn(group.sDefaultBid);
    const QList<clsKeyword*> keywords = of(campaign.name(), group.sName);
    QString text;
    text.reserve(keywords.size() * 48);
    const QLatin1String separator(" ** ");
    for (qsizetype i = 0; i < keywords.size(); ++i) {
        prefetchAhead(keywords, i);
        const clsKeyword& keyword = *keywords.at(i);
        if (i > 0)
            text += QLatin1String("\r\n");
        if (!keyword.Show()) {
            text += QLatin1Char('"') + keyword.Keyword() + QLatin1Char('"');
        } else if (keyword.Keyword().startsWith(QLatin1Char('-'))) {
            text += keyword.Keyword();
        } else {
            text += keyword.Keyword();
            const std::optional<qint64> bid = lineBid(keyword);
            if (bid ? !(defaultBid && *bid == *defaultBid) : !sameText(keyword.NewBid(), group.sDefaultBid))
                text += separator + (bid ? wireAmount(*bid, m_bDecimalComma) : keyword.NewBid());
            if (!sameText(keyword.URL(), group.sDefaultURL))
                text += separator + keyword.URL();
        }
    }
    return text;
}

QString GoogleKeywordGroups::lineProblem(const clsKeyword& keyword, const GoogleAdGroup& group, QString* what) const
{
    const QString& sKeyword = keyword.Keyword();
    const auto named = [&sKeyword]() -> QString {
        return QStringLiteral("its keyword \"") + modCommon::logExcerpt(sKeyword) + QLatin1Char('"');
    };
    if (QString problem = GoogleKeywordText::postProblem(m_sEngine, sKeyword); !problem.isEmpty()) {
        *what = named();
        return problem;
    }
    if (!keyword.Show() || sKeyword.startsWith(QLatin1Char('-')))
        return QString();
    if (!lineBid(keyword)) {
        *what = named();
        const bool held = m_bids == Bids::Held && keyword.source() != 1;
        return (held ? QString()
                     : QStringLiteral("its bid \"") + modCommon::logExcerpt(keyword.NewBid()) +
                           QStringLiteral("\" is no amount of at least ") + wireAmount(m_minimumCents, false) +
                           QStringLiteral(", nor is ")) +
               QStringLiteral("the bid the engine holds for it (\"") + modCommon::logExcerpt(keyword.CurBid()) +
               (held ? QStringLiteral("\") is no amount of at least ") + wireAmount(m_minimumCents, false)
                     : QStringLiteral("\")"));
    }
    // A URL goes into the line of a shown keyword only where it is not the ad group's default.
    if (sameText(keyword.URL(), group.sDefaultURL))
        return QString();
    QString problem = GoogleKeywordText::postProblem(m_sEngine, keyword.URL());
    if (!problem.isEmpty())
        *what =
            QStringLiteral("the URL \"") + modCommon::logExcerpt(keyword.URL()) + QStringLiteral("\" of ") + named();
    return problem;
}

void GoogleKeywordGroups::setStatus(const clsCampaign& campaign, const GoogleAdGroup& group, const QString& sStatus)
{
    for (clsKeyword* keyword : of(campaign.name(), group.sName))
        keyword->setUpdateNumber(sStatus);
}
