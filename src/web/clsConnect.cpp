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

QString leftTrimBlanks(const QString& sText)
{
    qsizetype begin = 0;
    while (begin < sText.size() && sText[begin] == QLatin1Char(' '))
        ++begin;
    return sText.mid(begin);
}

// The text without the blanks (spaces) at either end.
QStringView trimmedBlanks(QStringView sText)
{
    while (!sText.isEmpty() && sText.front() == QLatin1Char(' '))
        sText = sText.sliced(1);
    while (!sText.isEmpty() && sText.back() == QLatin1Char(' '))
        sText.chop(1);
    return sText;
}

// A character's case-folded form; ASCII without asking the Unicode tables.
char16_t foldedChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    return c.toCaseFolded().unicode();
}

// Whether a character has no letter case, so that it matches only itself.
bool caselessChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return !((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'));
    return c.toCaseFolded() == c && c.toUpper() == c && c.toLower() == c;
}

// Whether the text holds the marker at `start` in any letter case, as a case-insensitive compare
// finds it: compared here while the characters are ASCII, by the compare once one is not.
bool markerAt(QStringView sText, qsizetype start, QStringView sMarker)
{
    for (qsizetype i = 0; i < sMarker.size(); ++i) {
        const char16_t a = sText[start + i].unicode();
        const char16_t b = sMarker[i].unicode();
        if ((a | b) >= 0x80)
            return sText.sliced(start, sMarker.size()).compare(sMarker, Qt::CaseInsensitive) == 0;
        if (a != b && foldedChar(QChar(a)) != foldedChar(QChar(b)))
            return false;
    }
    return true;
}

// The next place of a character from `at` up to `last` (included), -1 when there is none. The
// characters a page parser looks for ("<", "=") stand close together: the first ones are looked
// at here, the search of the rest goes to the library's wide compare.
qsizetype nextOf(QStringView sText, QChar c, qsizetype at, qsizetype last)
{
    const char16_t* text = sText.utf16();
    const char16_t wanted = c.unicode();
    const qsizetype near = qMin(last, at + 32);
    for (; at <= near; ++at) {
        if (text[at] == wanted)
            return at;
    }
    if (at > last)
        return -1;
    return sText.first(last + 1).indexOf(c, at);
}

qsizetype skipBlanks(const QString& sText, qsizetype at)
{
    while (at < sText.size() && sText[at] == QLatin1Char(' '))
        ++at;
    return at;
}

// The link that starts at `at` (just after "href=" and its blanks): up to the closing quote when it
// is quoted (or, lacking one, up to the first ">"), otherwise up to the first blank or ">".
// *ended tells whether anything ended it; without an end the link runs to the end of the text.
QString readLink(const QString& sText, qsizetype at, bool* ended)
{
    qsizetype end = -1;
    if (at < sText.size() && (sText[at] == QLatin1Char('"') || sText[at] == QLatin1Char('\''))) {
        const QChar quote = sText[at++];
        end = sText.indexOf(quote, at);
        if (end < 0)
            end = sText.indexOf(QLatin1Char('>'), at);
    } else {
        const qsizetype blank = sText.indexOf(QLatin1Char(' '), at);
        const qsizetype close = sText.indexOf(QLatin1Char('>'), at);
        end = blank < 0 ? close : (close < 0 ? blank : qMin(blank, close));
    }
    *ended = end >= 0;
    return end < 0 ? sText.mid(at) : sText.mid(at, end - at);
}

// The link without ":80" where that is the whole port of its host.
QString withoutPort80(const QString& sLink)
{
    const qsizetype slashes = sLink.indexOf(QLatin1String("//"));
    if (slashes < 0)
        return sLink;
    const qsizetype hostStart = slashes + 2;
    const qsizetype hostEnd = hostStart + modCommon::hostEnd(sLink.mid(hostStart));
    if (hostEnd - hostStart > 3 && QStringView(sLink).mid(hostEnd - 3, 3) == QLatin1String(":80"))
        return sLink.left(hostEnd - 3) + sLink.mid(hostEnd);
    return sLink;
}

// A text of a page (a scraped name or value) as the browser would post it.
QString pageText(const QString& sText)
{
    return modDSSock::decodeCharacterReferences(sText);
}

QString formPair(const QString& sName, const QString& sValue, modDSSock::UrlCharset charset)
{
    return modDSSock::URLEncodeForm(sName, charset) + QLatin1Char('=') + modDSSock::URLEncodeForm(sValue, charset);
}

} // namespace

clsConnect::clsConnect(const RunContext& context)
{
    m_preferences.GetSettings(context);
}

QString clsConnect::ReadPage(const QString& sReply, const QStringList& replyHeaders)
{
    m_pageCharset =
        ReplyCharset::declaredPageCharset(sReply, replyHeaders).value_or(modDSSock::UrlCharset::Windows1252);
    return ReplyCharset::pageText(sReply, m_pageCharset);
}

QString clsConnect::FormValue(const QString& sText) const
{
    return modDSSock::URLEncodeForm(sText, m_pageCharset);
}

void clsConnect::setFieldStart(const QString& sValue)
{
    m_fieldStart = sValue.isEmpty() ? QStringLiteral("<input") : sValue;
}

void clsConnect::setFieldEnd(const QString& sValue)
{
    m_fieldEnd = sValue.isEmpty() ? QStringLiteral(">") : sValue;
}

void clsConnect::setNameStart(const QString& sValue)
{
    m_nameStart = sValue.isEmpty() ? QStringLiteral("name=") : sValue;
}

void clsConnect::setValueStart(const QString& sValue)
{
    m_valueStart = sValue.isEmpty() ? QStringLiteral("value=") : sValue;
}

void clsConnect::SetHttpProperties(HttpClient& HttpAutoBid, const QString& sURL) const
{
    HttpAutoBid.setURL(sURL);
    HttpAutoBid.setTimeOut(m_timeOut);
    if (!m_preferences.Proxy().isEmpty() && m_preferences.AccessType() == 2) {
        HttpAutoBid.setProxy(modCommon::trimBlanks(m_preferences.Proxy()) + QLatin1Char(':') +
                             modCommon::trimBlanks(m_preferences.Port()));
        if (!m_preferences.HTTPPassword().isEmpty() && !m_preferences.HTTPUserName().isEmpty()) {
            HttpAutoBid.setProxyPassword(m_preferences.HTTPPassword());
            HttpAutoBid.setProxyUserName(m_preferences.HTTPUserName());
        }
    }
}

QString clsConnect::FormatURL(const QString& sURL, const QString& sHttpCtlURL) const
{
    if (sURL.isEmpty())
        return QString();
    return modDSSock::ResolveURL(sURL, sHttpCtlURL);
}

QString clsConnect::FindSection(QStringView sText, qsizetype& from, const QString& sSTART, const QString& sEnd)
{
    return cutSection(sText, from, sSTART, sEnd, false).toString();
}

QStringView clsConnect::sectionView(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd)
{
    return cutSection(sText, from, sSTART, sEnd, false);
}

QString clsConnect::FindSectionA(QStringView sText, qsizetype& from, const QString& sSTART, const QString& sEnd)
{
    return cutSection(sText, from, sSTART, sEnd, true).toString();
}

QStringView clsConnect::sectionView(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd,
                                    bool bToTheEnd, MissingEnd& missing)
{
    return cutSection(sText, from, sSTART, sEnd, bToTheEnd, &missing);
}

QStringView clsConnect::cutSection(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd,
                                   bool bToTheEnd, MissingEnd* missing)
{
    if (from >= sText.size())
        return QStringView();
    const qsizetype start = findMarker(sText, sSTART, from);
    if (start < 0)
        return QStringView();
    const qsizetype after = start + sSTART.size();
    const bool knownMissing = missing && missing->from >= 0 && after >= missing->from && sEnd == missing->marker;
    const qsizetype end = knownMissing ? -1 : findMarker(sText, sEnd, after);
    if (end < 0 && missing && !knownMissing && after <= sText.size()) {
        missing->marker = sEnd.toString();
        missing->from = after;
    }
    if (end >= 0) {
        from = end + sEnd.size();
        return trimmedBlanks(sText.sliced(start, end - start));
    }
    if (!bToTheEnd) {
        from = start + 1;
        return QStringView();
    }
    from = sText.size();
    return trimmedBlanks(sText.sliced(start));
}

qsizetype clsConnect::findMarker(QStringView sText, QStringView sMarker, qsizetype from)
{
    if (sMarker.isEmpty() || from < 0 || from > sText.size())
        return sText.indexOf(sMarker, from, Qt::CaseInsensitive);
    // A character without letter case ("<", "=", a quote, a digit) matches only itself: the plain
    // search for such a character of the marker finds the places where the marker can stand. The
    // first one that is no blank (blanks are everywhere in a page), else the first blank.
    qsizetype pivot = -1;
    for (qsizetype i = 0; i < sMarker.size(); ++i) {
        if (!caselessChar(sMarker.at(i)))
            continue;
        if (pivot < 0)
            pivot = i;
        if (sMarker.at(i) != QLatin1Char(' ')) {
            pivot = i;
            break;
        }
    }
    if (pivot < 0)
        return sText.indexOf(sMarker, from, Qt::CaseInsensitive);
    const QChar anchor = sMarker.at(pivot);
    // The character after the anchor, compared first: most places of the anchor end there.
    const bool next = pivot + 1 < sMarker.size();
    const char16_t after = next ? foldedChar(sMarker.at(pivot + 1)) : 0;
    const char16_t* text = sText.utf16();
    const qsizetype last = sText.size() - sMarker.size() + pivot; // the last place the anchor can stand
    for (qsizetype at = nextOf(sText, anchor, from + pivot, last); at >= 0; at = nextOf(sText, anchor, at + 1, last)) {
        if (next && foldedChar(QChar(text[at + 1])) != after)
            continue;
        if (markerAt(sText, at - pivot, sMarker))
            return at - pivot;
    }
    return -1;
}

QString clsConnect::FindActionURL(QString& sResult) const
{
    const qsizetype marker = sResult.indexOf(m_actionStart, 0, Qt::CaseInsensitive);
    if (marker < 0)
        return QString();
    sResult = leftTrimBlanks(sResult.mid(marker + m_actionStart.size()));
    QString terminator = m_actionEnd;
    if (sResult.startsWith(QLatin1Char('"'))) {
        sResult.remove(0, 1);
        terminator = QStringLiteral("\"");
    }
    qsizetype end = sResult.indexOf(terminator, 0, Qt::CaseInsensitive);
    if (end < 0) {
        modCommon::WriteErrorLog(QStringLiteral("clsConnect_FindActionURL Error:  ") +
                                 QStringLiteral("the action URL has no terminator"));
        return QString();
    }
    const qsizetype blank = sResult.indexOf(QLatin1Char(' '));
    if (blank >= 0 && blank < end)
        end = blank;
    const QString url = modCommon::trimBlanks(sResult.left(end));
    sResult = sResult.mid(end);
    return url;
}

QString clsConnect::GetRankingElement(const QString& sSection, const QString& sSTART, const QString& sEnd)
{
    const qsizetype start = sSection.indexOf(sSTART, 0, Qt::CaseInsensitive);
    if (start < 0)
        return QString();
    const qsizetype from = start + sSTART.size();
    const qsizetype end = sSection.indexOf(sEnd, from, Qt::CaseInsensitive);
    if (end < 0)
        return QString();
    return modCommon::trimBlanks(sSection.mid(from, end - from));
}

QString clsConnect::findMarkedValue(const QString& sSection, const QString& sMarker) const
{
    const qsizetype marker = sSection.indexOf(sMarker, 0, Qt::CaseInsensitive);
    if (marker < 0)
        return QString();
    qsizetype start = skipBlanks(sSection, marker + sMarker.size());
    QChar delimiter = QLatin1Char(' ');
    if (start < sSection.size() && (sSection[start] == QLatin1Char('"') || sSection[start] == QLatin1Char('\'')))
        delimiter = sSection[start++];
    const qsizetype end = sSection.indexOf(delimiter, start);
    return end < 0 ? sSection.mid(start) : sSection.mid(start, end - start);
}

QString clsConnect::FindName(const QString& sSection) const
{
    return findMarkedValue(sSection, m_nameStart);
}

QString clsConnect::FindValue(const QString& sSection) const
{
    return findMarkedValue(sSection, m_valueStart);
}

bool clsConnect::IsWholeField(QStringView sSection)
{
    const auto isBlank = [](QChar c) { return c.isSpace() || c == QLatin1Char('/'); };
    QStringList names;
    qsizetype at = 0;
    const qsizetype n = sSection.size();
    // A section that begins inside its tag's name ("<input" taken off, or not) starts with it.
    if (at < n && sSection[at] == QLatin1Char('<'))
        ++at;
    while (at < n && !isBlank(sSection[at]) && sSection[at] != QLatin1Char('>'))
        ++at;
    while (at < n) {
        while (at < n && isBlank(sSection[at]))
            ++at;
        if (at >= n || sSection[at] == QLatin1Char('>'))
            break;
        const qsizetype nameStart = at;
        while (at < n && !isBlank(sSection[at]) && sSection[at] != QLatin1Char('=') && sSection[at] != QLatin1Char('>'))
            ++at;
        const QString name = sSection.sliced(nameStart, at - nameStart).toString().toCaseFolded();
        if (names.contains(name))
            return false;
        names.append(name);
        qsizetype look = at;
        while (look < n && sSection[look].isSpace())
            ++look;
        if (look >= n || sSection[look] != QLatin1Char('='))
            continue;
        at = look + 1;
        while (at < n && sSection[at].isSpace())
            ++at;
        if (at < n && (sSection[at] == QLatin1Char('"') || sSection[at] == QLatin1Char('\''))) {
            const qsizetype close = sSection.indexOf(sSection[at], at + 1);
            if (close < 0)
                return false;
            at = close + 1;
        } else {
            while (at < n && !sSection[at].isSpace() && sSection[at] != QLatin1Char('>'))
                ++at;
        }
    }
    return true;
}

std::optional<FieldCollection> clsConnect::readFormFields(const QString& sContent, QString& sActionURL,
                                                          const QString& sFormStart, const QString& sFormEnd,
                                                          bool bLoginForm, const QString& sLabel) const
{
    const qsizetype start = sContent.indexOf(sFormStart, 0, Qt::CaseInsensitive);
    const qsizetype end = sContent.indexOf(sFormEnd, qMax<qsizetype>(start, 0), Qt::CaseInsensitive);
    if (start < 0 || end <= start)
        return std::nullopt;
    QString formText = sContent.mid(start, end - start);
    sActionURL = FindActionURL(formText);

    FieldCollection fields;
    PageCursor form(formText);
    while (!form.atEnd() && form.contains(m_fieldStart)) {
        const QString section = form.FindSection(m_fieldStart, m_fieldEnd);
        if (section.isEmpty())
            break;
        const QString name = FindName(section);
        if (name.isEmpty())
            break;
        const QString value = FindValue(section);
        if (bLoginForm && value.contains(QLatin1String("E-mail my password"), Qt::CaseInsensitive))
            continue;
        clsField field;
        field.sFieldName = name;
        field.sFieldValue = value;
        if (!fields.Add(field, bLoginForm ? QString() : name)) {
            modCommon::WriteErrorLog(sLabel + QStringLiteral("the form has two fields named ") +
                                     modCommon::logExcerpt(name));
            return std::nullopt;
        }
    }
    return fields;
}

std::optional<FieldCollection> clsConnect::GetLoginFormFields(const QString& sLoginContent, QString& sActionURL) const
{
    return readFormFields(sLoginContent, sActionURL, m_loginFormStart, m_loginFormEnd, true,
                          QStringLiteral("clsConnect_GetLoginFormFields: "));
}

std::optional<FieldCollection> clsConnect::GetFormFields(const QString& sLoginContent, QString& sActionURL,
                                                         const QString& sFormStart, const QString& sFormEnd) const
{
    return readFormFields(sLoginContent, sActionURL, sFormStart, sFormEnd, false,
                          QStringLiteral("clsConnect_GetFormFields: "));
}

QString clsConnect::CreatePostStringFromCollection(const FieldCollection& colField, const QString& sFieldName1,
                                                   const QString& sFieldValue1, const QString& sFieldname2,
                                                   const QString& sFieldValue2, const QString& sFieldname3,
                                                   const QString& sFieldValue3) const
{
    const auto overrides = [](const QString& sOverride, const QString& sName) {
        return !sOverride.isEmpty() && sOverride.compare(sName, Qt::CaseInsensitive) == 0;
    };
    const bool sprinks = EngineName::isSprinks(m_engineName);
    QStringList pairs;
    for (int i = 1; i <= colField.Count(); ++i) {
        const clsField& row = colField.at(i);
        if (!row.sFieldName.isEmpty()) {
            QString value = pageText(row.sFieldValue);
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
        for (const auto& pair : further) {
            if (!pair[0]->isEmpty())
                pairs.append(formPair(pageText(*pair[0]), pageText(*pair[1]), m_pageCharset));
        }
        if (!row.sBidName.isEmpty()) {
            // The bid as the engine wrote it or as EditKeywordFields put it, read once in the page's
            // form; one that reads as no amount goes back as it came.
            QString bid = pageText(row.sBidValue);
            if (sprinks) {
                if (const std::optional<double> value = modCommon::pageAmount(bid))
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
    for (int i = 1; i <= colKeyword.Count(); ++i) {
        clsKeyword* keyword = colKeyword.at(i).get();
        if (!keyword)
            continue;
        clsField* row = colField.find(keyword->Keyword());
        if (!row) {
            modCommon::WriteErrorLog(QStringLiteral("clsConnect_EditKeywordFields error: ") +
                                     QStringLiteral("the bid form has no row for the keyword") +
                                     QStringLiteral("\r\nKeyword: ") + modCommon::logExcerpt(keyword->Keyword()) +
                                     QStringLiteral(" NewBid: ") + modCommon::logExcerpt(keyword->NewBid()));
            continue;
        }
        // The new bid in the engine's form; one that holds no amount leaves the bid as the page
        // showed it.
        const QString bid = modCommon::postedAmount(keyword->NewBid());
        if (bid.isEmpty()) {
            modCommon::WriteErrorLog(QStringLiteral("clsConnect_EditKeywordFields error: ") +
                                     QStringLiteral("the new bid is no amount; the bid stays as the engine shows it") +
                                     QStringLiteral("\r\nKeyword: ") + modCommon::logExcerpt(keyword->Keyword()) +
                                     QStringLiteral(" NewBid: ") + modCommon::logExcerpt(keyword->NewBid()));
        } else {
            row->sBidValue = bid;
        }
        if (!xuppa)
            continue;
        row->sFieldValue2 = BidPostRules::isXuppaRowChanged(*keyword) ? QStringLiteral("1") : QString();
    }
}

void clsConnect::AddToFieldCol(const clsField& oField, FieldCollection& colField, QString& sKeyword) const
{
    static const QRegularExpression numbered(QStringLiteral("\\((\\d{1,9})\\)$"));
    // The largest number a numbered key's pattern reads back; a key numbered beyond it is numbered
    // anew with "(1)".
    constexpr qint64 largestRead = 999999999;
    Numbering& memo = m_numbering;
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
        if (match.hasMatch()) {
            stem = key.left(match.capturedStart());
            n = match.captured(1).toLongLong() + 1;
        }
        for (;;) {
            std::map<qint64, qint64>& runs = memo.taken[stem.toCaseFolded()];
            bool added = false;
            for (;; ++n) {
                // Past the numbers known taken.
                auto after = runs.upper_bound(n);
                if (after != runs.begin() && std::prev(after)->second >= n) {
                    n = std::prev(after)->second + 1;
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
            stem = key;
            n = 1;
        }
    }
    memo.count = colField.Count();
    memo.lastKey = key;
    sKeyword = key;
}

void clsConnect::AddKeywordValues(const std::shared_ptr<clsKeyword>& oKeyword, KeywordCollection& m_colKeywords,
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

const clsConnect::MergeRules& clsConnect::mergeRules(const QString& sEngine) const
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

QString clsConnect::FindhrefURL(const QString& sSection) const
{
    const qsizetype href = sSection.indexOf(QLatin1String("href="), 0, Qt::CaseInsensitive);
    if (href < 0)
        return QString();
    bool ended = false;
    const QString link = readLink(sSection, skipBlanks(sSection, href + 5), &ended);
    if (!ended) {
        modCommon::WriteErrorLog(QStringLiteral("clsConnect_FindhrefURL error:  ") +
                                 QStringLiteral("nothing ends the link"));
        return QString();
    }
    return link;
}

QString clsConnect::getNextURL(const QString& sResult, const QString& sNextPage1) const
{
    if (sNextPage1.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("getNextURL_Error:") + QStringLiteral("the next-page marker is empty"));
        return QString();
    }
    QString link;
    const qsizetype marker = sResult.indexOf(sNextPage1, sNextPage1.size() - 1, Qt::CaseInsensitive);
    if (marker >= 0) {
        const QString head = sResult.left(marker);
        const qsizetype href = head.lastIndexOf(QLatin1String("href="), -1, Qt::CaseInsensitive);
        if (href >= 0) {
            bool ended = false;
            link = readLink(head, skipBlanks(head, href + 5), &ended);
        }
    }
    link = withoutPort80(link);
    link.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    for (const QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u'\b'), QChar(u'\t')})
        link.remove(c);
    return link;
}

QString clsConnect::GetBalance(QString& sResult, const QString& sSTART, const QString& sEnd) const
{
    qsizetype from = 0;
    QString text = FindSection(sResult, from, sSTART, sEnd);
    sResult = sResult.mid(from);
    const qsizetype start = text.indexOf(sSTART, 0, Qt::CaseInsensitive);
    if (start >= 0)
        text = text.mid(start + sSTART.size());
    const qsizetype dollar = text.indexOf(QLatin1Char('$'));
    if (dollar >= 0)
        text = text.mid(dollar + 1);
    text.remove(QLatin1String("&nbsp;"), Qt::CaseInsensitive);
    text = modDSSock::StripHTML(text);
    text.remove(QLatin1Char('('));
    text.remove(QLatin1Char(')'));
    return modCommon::trimBlanks(modCommon::CleanWhiteSpace(text));
}
