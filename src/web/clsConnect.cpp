/*
 * Turns scraped pages and their form rows into the body a browser would post back. ReadPage sets
 * the charset that FormValue and CreatePostStringFromCollection encode with, so the page that
 * carries a form has to be read before the form's body is built. AddToFieldCol gives keyword rows
 * unique keys, EditKeywordFields finds rows by those keys to put new bids into them, and
 * CreatePostStringFromCollection then writes the rows out. AddToFieldCol also remembers the
 * numbers it found taken, which spares repeated attempts on one collection.
 */
#include "clsConnect.h"

#include "clsKeywords.h"

#include "BidPostRules.h"
#include "EngineName.h"
#include "HttpClient.h"
#include "NumberText.h"
#include "PageCursor.h"
#include "ReplyCharset.h"
#include "clsAccount.h"
#include "modDSSock.h"

#include <QRegularExpression>

namespace {

// A text of a page (a scraped name or value) as the browser would post it.
QString pageText(const QString& sText)
{
    // A scraped "A&amp;B" has to become "A&B" first, so that it is posted as "A%26B"; encoded as
    // it stands, it would send the letters of the reference itself.
    return modDSSock::decodeCharacterReferences(sText);
}

QString formPair(const QString& sName, const QString& sValue, modDSSock::UrlCharset charset)
{
    // Name and value are encoded apart, so that only the "=" written here separates them: "a&b"
    // with "1=2" gives "a%26b=1%3D2".
    return modDSSock::URLEncodeForm(sName, charset) + QLatin1Char('=') + modDSSock::URLEncodeForm(sValue, charset);
}

} // namespace

clsConnect::clsConnect(const RunContext& context)
{
    m_preferences.GetSettings(context);
}

QString clsConnect::ReadPage(const QString& sReply, const QStringList& replyHeaders)
{
    // Set before the text is decoded, since the decoding uses it, and replaced on each call: a
    // page read between a form's page and its post changes the charset the post is encoded in.
    m_pageCharset =
        ReplyCharset::declaredPageCharset(sReply, replyHeaders).value_or(modDSSock::UrlCharset::Windows1252);
    return ReplyCharset::pageText(sReply, m_pageCharset);
}

QString clsConnect::FormValue(const QString& sText) const
{
    return modDSSock::URLEncodeForm(sText, m_pageCharset);
}

void clsConnect::SetHttpProperties(HttpClient& HttpAutoBid, const QString& sURL) const
{
    HttpAutoBid.setURL(sURL);
    HttpAutoBid.setTimeOut(m_timeOut);
    if (!m_preferences.Proxy().isEmpty() && m_preferences.AccessType() == 2) {
        HttpAutoBid.setProxy(modCommon::trimBlanks(m_preferences.Proxy()) + QLatin1Char(':') +
                             modCommon::trimBlanks(m_preferences.Port()));
        // A login goes to the proxy only when both halves of it are there; a user name without a
        // password is not sent.
        if (!m_preferences.HTTPPassword().isEmpty() && !m_preferences.HTTPUserName().isEmpty()) {
            HttpAutoBid.setProxyPassword(m_preferences.HTTPPassword());
            HttpAutoBid.setProxyUserName(m_preferences.HTTPUserName());
        }
    }
}

QString clsConnect::FormatURL(const QString& sURL, const QString& sHttpCtlURL) const
{
    // By the rules of URL resolution an empty reference means the base page itself, so a link that
    // was not found has to stop here to stay "".
    if (sURL.isEmpty())
        return QString();
    return modDSSock::ResolveURL(sURL, sHttpCtlURL);
}

QString clsConnect::CreatePostStringFromCollection(const FieldCollection& colField, const QString& sFieldName1,
                                                   const QString& sFieldValue1, const QString& sFieldname2,
                                                   const QString& sFieldValue2, const QString& sFieldname3,
                                                   const QString& sFieldValue3) const
{
    // An override is compared with the row's name as scraped, before its character references are
    // decoded, and letter case is ignored. The empty check keeps an unused override from matching.
    const auto overrides = [](const QString& sOverride, const QString& sName) {
        return !sOverride.isEmpty() && sOverride.compare(sName, Qt::CaseInsensitive) == 0;
    };
    const bool sprinks = EngineName::isSprinks(m_engineName);
    QStringList pairs;
    for (int i = 1; i <= colField.Count(); ++i) {
        const clsField& row = colField.at(i);
        if (!row.sFieldName.isEmpty()) {
            QString value = pageText(row.sFieldValue);
            // These are three separate tests rather than a chain, which is what lets a later
            // override win. An override's value takes the place of the decoded one and is not
            // decoded itself; an empty one posts the name with nothing after the "=".
            if (overrides(sFieldName1, row.sFieldName))
                value = sFieldValue1;
            if (overrides(sFieldname2, row.sFieldName))
                value = sFieldValue2;
            if (overrides(sFieldname3, row.sFieldName))
                value = sFieldValue3;
            pairs.append(formPair(pageText(row.sFieldName), value, m_pageCharset));
        }
        const QString* further[][2] = {{&row.sFieldname2, &row.sFieldValue2},
                                       {&row.sFieldname3, &row.sFieldValue3},
                                       {&row.sFieldname4, &row.sFieldValue4},
                                       {&row.sFieldName5, &row.sFieldValue5}};
        // These pairs stand apart from the main pair: they are written even when the row's main
        // name is empty, and the overrides do not reach them.
        for (const auto& pair : further) {
            if (!pair[0]->isEmpty())
                pairs.append(formPair(pageText(*pair[0]), pageText(*pair[1]), m_pageCharset));
        }
        if (!row.sBidName.isEmpty()) {
            // The bid as the engine wrote it or as EditKeywordFields put it, read once in the page's
            // form; one that reads as no amount goes back as it came.
            QString bid = pageText(row.sBidValue);
            // An amount of 0.5 is posted as "$0.50". Only the first bid pair is rewritten like
            // this; sBidValue2 goes out as the page held it.
            if (sprinks) {
                if (const std::optional<double> value =
                        modCommon::pageAmount(bid, EngineName::amountForm(m_engineName)))
                    bid = QLatin1Char('$') + NumberText::formatPointPattern(*value, u"#0.00");
            }
            pairs.append(formPair(pageText(row.sBidName), bid, m_pageCharset));
        }
        if (!row.sBidName2.isEmpty())
            pairs.append(formPair(pageText(row.sBidName2), pageText(row.sBidValue2), m_pageCharset));
    }
    return pairs.join(QLatin1Char('&'));
}

void clsConnect::EditKeywordFields(const KeywordCollection& colKeyword, FieldCollection& colField) const
{
    const bool xuppa = EngineName::isXuppa(m_engineName);
    // The keywords without a row and those whose new bid is no amount: one log line each, however
    // many they are, naming the first.
    int withoutRow = 0;
    int noAmount = 0;
    QString firstWithoutRow;
    QString firstNoAmount;
    const auto named = [](const clsKeyword& keyword) -> QString {
        return QStringLiteral("\r\nKeyword: ") + modCommon::logExcerpt(keyword.Keyword()) +
               QStringLiteral(" NewBid: ") + modCommon::logExcerpt(keyword.NewBid());
    };
    for (int i = 1; i <= colKeyword.Count(); ++i) {
        clsKeyword* keyword = colKeyword.at(i).get();
        if (!keyword)
            continue;
        // The lookup is by the keyword's text alone, so a row that AddToFieldCol stored under a
        // numbered key such as "shoes(1)" is found only by a keyword whose text carries that
        // number too.
        clsField* row = colField.find(keyword->Keyword());
        if (!row) {
            if (withoutRow++ == 0)
                firstWithoutRow = named(*keyword);
            continue;
        }
        // The new bid in the engine's form; one that holds no amount leaves the bid as the page
        // showed it. A row whose bid was not read posts no bid, whatever its keyword holds.
        const QString bid = modCommon::postedAmount(keyword->NewBid());
        if (bid.isEmpty()) {
            // The order of the tests matters: a row without a bid name fails the first one and is
            // not counted, as its bid would not be posted anyway. The text for the log is built
            // for the first such keyword only.
            if (!row->sBidName.isEmpty() && noAmount++ == 0)
                firstNoAmount = named(*keyword);
        } else {
            row->sBidValue = bid;
        }
        if (!xuppa)
            continue;
        // Written also when the new bid was no amount and sBidValue stayed as it was. The value is
        // set in both cases, so a "1" left from an earlier call is cleared.
        row->sFieldValue2 = BidPostRules::isXuppaRowChanged(*keyword) ? QStringLiteral("1") : QString();
    }
    const auto counted = [](int n) -> QString {
        return n == 1 ? QString()
                      : QStringLiteral(" (") + QString::number(n) + QStringLiteral(" keywords, the first named)");
    };
    if (withoutRow > 0)
        modCommon::WriteErrorLog(QStringLiteral("clsConnect_EditKeywordFields error: ") +
                                 QStringLiteral("the bid form has no row for the keyword") + counted(withoutRow) +
                                 firstWithoutRow);
    if (noAmount > 0)
        modCommon::WriteErrorLog(QStringLiteral("clsConnect_EditKeywordFields error: ") +
                                 QStringLiteral("the new bid is no amount; the bid stays as the engine shows it") +
                                 counted(noAmount) + firstNoAmount);
}

void clsConnect::AddToFieldCol(const clsField& oField, FieldCollection& colField, QString& sKeyword) const
{
    // At most nine digits are read, so the number fits its type and n starts at 1000000000 at the
    // highest.
    static const QRegularExpression numbered(QStringLiteral("\\((\\d{1,9})\\)$"));
    // The largest number a numbered key's pattern reads back; a key numbered beyond it is numbered
    // anew with "(1)".
    constexpr qint64 largestRead = 999999999;
    Numbering& memo = m_numbering;
    // The same address alone would not prove that the memo still fits, because the collection may
    // have been refilled or changed elsewhere; hence the count and the last key are compared too.
    // Keys are counted from 1, so keyAt(count) is the last one.
    if (memo.collection != &colField || memo.count != colField.Count() ||
        (memo.count > 0 && colField.keyAt(memo.count) != memo.lastKey)) {
        memo.collection = &colField;
        memo.taken.clear();
    }
    QString key = sKeyword;
    if (!colField.Add(oField, key)) {
        // The first numbered key after the taken one: its stem and number.
        QString stem = key;
        qint64 n = 1;
        const QRegularExpressionMatch match = numbered.match(key);
        // A taken "shoes(3)" gives the stem "shoes" and starts at 4; a taken "shoes" keeps itself
        // as the stem and starts at 1.
        if (match.hasMatch()) {
            stem = key.left(match.capturedStart());
            n = match.captured(1).toLongLong() + 1;
        }
        for (;;) {
            // The stem is case-folded so that "Shoes" and "shoes" share their runs. The reference
            // is fetched anew for each stem, because adding a stem to the hash can move its
            // entries.
            std::map<qint64, qint64>& runs = memo.taken[stem.toCaseFolded()];
            bool added = false;
            for (;; ++n) {
                // Past the numbers known taken.
                auto after = runs.upper_bound(n);
                // The run before the first one that starts after n is the only one that can hold
                // n. With the run 1 -> 3 and n = 2, it ends at 3, so n becomes 4.
                if (after != runs.begin() && std::prev(after)->second >= n) {
                    n = std::prev(after)->second + 1;
                    // The run reaches beyond the readable numbers. The key is set to the last
                    // taken one, so that the outer loop can use it as its next stem.
                    if (n > largestRead + 1) {
                        key = stem + QLatin1Char('(') + QString::number(n - 1) + QLatin1Char(')');
                        break;
                    }
                }
                key = stem + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
                added = colField.Add(oField, key);
                // n is taken now: it joins the run that ends before it and the one that starts after.
                auto next = runs.upper_bound(n);
                qint64 first = n;
                qint64 last = n;
                // With the runs 1 -> 3 and 5 -> 6 and n = 4, the run 5 -> 6 is erased and its end
                // 6 kept, and below 1 -> 3 is stretched to 1 -> 6. Keeping runs joined lets a
                // single lookup skip all of them.
                if (next != runs.end() && next->first == n + 1) {
                    last = next->second;
                    next = runs.erase(next);
                }
                if (next != runs.begin() && std::prev(next)->second == n - 1)
                    std::prev(next)->second = last;
                else
                    runs.emplace(first, last);
                if (added || n > largestRead)
                    break;
            }
            if (added)
                break;
            // The stem's numbers are used up, so the whole key becomes the stem: after
            // "shoes(1000000000)" comes "shoes(1000000000)(1)".
            stem = key;
            n = 1;
        }
    }
    // Recorded also when the first Add succeeded; otherwise the next call would see a changed
    // count and throw the runs away.
    memo.count = colField.Count();
    memo.lastKey = key;
    sKeyword = key;
}
