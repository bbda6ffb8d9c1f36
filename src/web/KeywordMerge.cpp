#include "KeywordMerge.h"

#include "EngineName.h"
#include "clsAccount.h"
#include "clsKeywords.h"
#include "modCommon.h"

#include <QRegularExpression>

void KeywordMerge::AddKeywordValues(const std::shared_ptr<clsKeyword>& oKeyword, KeywordCollection& m_colKeywords,
                                    const QString& sEngine) const
{
    if (!oKeyword)
        return;
    const bool accountURL = m_account && m_account->URLFromServer() == 0;
    const bool engineURL = m_account && m_account->URLFromServer() == 1;
    if (oKeyword->Keyword().isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("clsConnect_AddKeywordValues error: ") +
                                 QStringLiteral("a keyword without text is not added"));
        return;
    }
    // The keyword files keep one keyword a line: a text holding a line break would come back from
    // them as another text, and the bids posted for it would name a keyword the engine does not hold.
    static const QRegularExpression lineBreak(QStringLiteral("[\\r\\n\\x{85}\\x{2028}\\x{2029}]"));
    if (oKeyword->Keyword().contains(lineBreak)) {
        modCommon::WriteErrorLog(QStringLiteral("clsConnect_AddKeywordValues error: the keyword \"") +
                                 modCommon::logExcerpt(oKeyword->Keyword()) +
                                 QStringLiteral("\" holds a line break, which the keyword files cannot keep; it is "
                                                "not added"));
        return;
    }
    // One lookup finds the held keyword or adds the new one. An engine lists the keywords in the
    // order of its last list, which is the order they are held in: the place after the keyword
    // merged last is looked at first.
    // A Google keyword is held under its ad group, a FindWhat listing under its web site (one text
    // can stand in several); one held under its text alone, placed nowhere yet, is the one read and
    // is held under its place now.
    // The place after the keyword merged last is looked at first here too: a keyword held where it
    // is looked for needs no lookup by its key.
    const KeywordCollection::Key key = clsKeywords::keyPartsOf(sEngine, *oKeyword);
    if (!key.head.isEmpty() && !m_colKeywords.findAt(m_mergeAt, key)) {
        using F = clsKeyword::Field;
        clsKeywords::place(m_colKeywords, oKeyword->Keyword(), oKeyword->field(F::WebsiteID),
                           EngineName::isGoogle(sEngine) ? oKeyword->field(F::ListingId) : SharedText());
    }
    const auto [held, added] = m_colKeywords.addOrFindAt(&m_mergeAt, key, oKeyword);
    if (added) {
        oKeyword->setsource(2);
        if (accountURL)
            oKeyword->setURL(m_account->URL());
        return;
    }
    if (!*held)
        return; // the key is taken by an empty entry

    // The engine's values go into the held keyword; a value equal to the held one changes nothing.
    clsKeyword& stored = **held;
    const clsKeyword& read = *oKeyword;
    // A value taken shares the read keyword's text.
    using F = clsKeyword::Field;
    const auto take = [&](F field) {
        if (stored.field(field) != read.field(field))
            stored.setField(field, read.field(field));
    };
    const MergeRules& rules = mergeRules(sEngine);
    if (stored.source() != 2)
        stored.setsource(2);
    take(F::NewBid);
    if (rules.curBid)
        take(F::CurBid);
    if (engineURL)
        take(F::URL);
    if (rules.position)
        take(F::CurPos);
    if (rules.nextBid && !read.NextBid().isEmpty())
        take(F::NextBid);

    // The bids of the first positions, in order: an engine that reports the first n takes the first n entries.
    const auto positionBids = [&](int count) {
        take(F::FirstBid);
        if (count > 1)
            take(F::SecondBid);
        if (count > 2)
            take(F::ThirdBid);
        if (count > 3) {
            take(F::FourthBid);
            take(F::FifthBid);
        }
    };
    switch (rules.values) {
    case EngineName::DownloadedValues::Overture:
        take(F::ListingId);
        take(F::BidType);
        take(F::NewPos);
        take(F::Category);
        break;
    case EngineName::DownloadedValues::FindWhat:
        take(F::ListingId);
        take(F::WebsiteID);
        break;
    case EngineName::DownloadedValues::EpilotLycos:
        positionBids(5);
        break;
    case EngineName::DownloadedValues::ListingId:
        take(F::ListingId);
        break;
    case EngineName::DownloadedValues::Sprinks:
        positionBids(3);
        break;
    case EngineName::DownloadedValues::FirstBid:
        positionBids(1);
        break;
    case EngineName::DownloadedValues::Google:
        positionBids(5);
        take(F::WebsiteID);
        take(F::ListingId);
        take(F::UpdateNumber);
        take(F::Count);
        take(F::ConvRate);
        take(F::CostConv);
        break;
    }
}

const KeywordMerge::MergeRules& KeywordMerge::mergeRules(const QString& sEngine) const
{
    if (!m_mergeRules.known || m_mergeRules.engine != sEngine) {
        m_mergeRules.engine = sEngine;
        m_mergeRules.known = true;
        m_mergeRules.curBid = !EngineName::isKanoodle(sEngine);
        m_mergeRules.position = !EngineName::downloadKeepsStoredPosition(sEngine);
        m_mergeRules.nextBid = EngineName::isLycos(sEngine);
        m_mergeRules.values = EngineName::downloadedValues(sEngine);
    }
    return m_mergeRules;
}
