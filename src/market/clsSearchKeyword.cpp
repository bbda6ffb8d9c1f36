/*
 * Turns an engine's answer for one keyword into rows of that keyword's results file and, except in
 * the Lycos reader, into values in the keyword collection. GetResult picks a reader by the
 * engine's name. The page readers cut listings out of the text between the configured marker
 * strings, while the feed reader goes through the elements of an XML document. A reader opens a
 * writer, looks up the keyword's own URL, adds a row for a listing that qualifies and ends in
 * closeResults, which sets the flag behind resultsWritten. The collection, keyword and markers
 * have to be set before GetResult runs.
 */
#include "clsSearchKeyword.h"

#include "EngineName.h"
#include "KeywordResultsFile.h"
#include "NumberText.h"
#include "XmlReply.h"
#include "clsConnect.h"
#include "clsKeywords.h"
#include "modCommon.h"
#include "modDSSock.h"

#include <cmath>

namespace {

// Positions of the first ">" and the first "<", counted from 1 (0 when absent).
void tagPositions(const QString& sText, qsizetype& g, qsizetype& l)
{
    // indexOf gives -1 for a missing character, so adding 1 turns "absent" into 0 and lets callers
    // test with "> 0".
    g = sText.indexOf(QLatin1Char('>')) + 1;
    l = sText.indexOf(QLatin1Char('<')) + 1;
}

// A feed value as one line of a results file can hold it: line breaks and tabs as blanks (as the
// page parsers clean theirs), trimmed of blanks.
QString feedValue(const QString& sText)
{
    return modCommon::trimBlanks(modCommon::CleanWhiteSpace(sText));
}

// The value of the element's attribute or child element of that name (any case, no prefix),
// cleaned (feedValue); false when it has none.
bool attributeValue(const XmlElement& e, const QString& sName, QString& sValue)
{
    // On false, sValue is left as the caller passed it; getResultFeed depends on this when a
    // listing lacks a value.
    if (!e.hasAttribute(sName, Qt::CaseInsensitive))
        return false;
    sValue = feedValue(e.attribute(sName, Qt::CaseInsensitive));
    return true;
}

bool childValue(const XmlElement& e, const QString& sName, QString& sValue)
{
    // The first matching child in document order wins, and later ones of the same name are
    // ignored. As above, sValue stays unchanged when there is no match.
    for (const XmlElement& child : e.children()) {
        if (child.localName().compare(sName, Qt::CaseInsensitive) == 0) {
            sValue = feedValue(child.text());
            return true;
        }
    }
    return false;
}

// A position given by a feed as a whole number (halves to the even number); false when it is not
// numeric or outside the 16-bit range.
bool feedPosition(const QString& sText, int& nPosition)
{
    bool ok = false;
    const double value = modCommon::trimBlanks(sText).toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return false;
    // nearbyint follows the current rounding mode, by default half to even: "2.5" gives 2 and
    // "3.5" gives 4.
    const double rounded = std::nearbyint(value);
    // The range is tested after rounding: "32767.4" becomes 32767 and passes, "32767.5" becomes
    // 32768 and is refused.
    if (rounded < -32768 || rounded > 32767)
        return false;
    nPosition = int(rounded);
    return true;
}

// The characters whose percent escapes DecodeHTMLString decodes.
const QString decodedPunctuation = QStringLiteral("~.-!#$%^&()+={}|[]\\_:';<>?,/`");

} // namespace

clsSearchKeyword::clsSearchKeyword() = default;

// The engine name is copied here, once. A collection whose engine changes afterwards has to be set
// again, or GetResult goes on choosing the reader by the earlier name. Null clears the name as
// well.
void clsSearchKeyword::setKeywordsObject(clsKeywords* oKeywords)
{
    m_keywords = oKeywords;
    m_sEngineName = oKeywords ? oKeywords->Engine() : QString();
}

// True means that the keyword was found, not that it has a URL: sURL can still be empty, which is
// why the readers test own.isEmpty() before they compare. A true result also proves that
// m_keywords is not null.
bool clsSearchKeyword::ownURL(QString& sURL) const
{
    if (!m_keywords)
        return false;
    const std::shared_ptr<clsKeyword>* keyword = m_keywords->Keywords().find(m_Keyword);
    if (!keyword)
        return false;
    sURL = (*keyword)->URL();
    return true;
}

// Without a collection the queued key itself serves as the text, so a file name can be formed even
// then.
QString clsSearchKeyword::keywordText() const
{
    return m_keywords ? m_keywords->textOf(m_Keyword) : m_Keyword;
}

void clsSearchKeyword::logPageError(const char* label, const QString& sError, const QString& sPath) const
{
    modCommon::WriteErrorLog(QLatin1String(label) + m_sEngineName + QStringLiteral(", Error= ") + sError +
                             QStringLiteral(",Path=") + sPath);
}

// --- Dispatch ---

void clsSearchKeyword::GetResult(const QString& sResult, int nXML)
{
    // Reset before any reader runs, so a reader that returns early, without opening a file, leaves
    // the flag false.
    m_bResultsWritten = false;
    const QString& name = m_sEngineName;
    auto has = [&](const QString& part) { return name.contains(part, Qt::CaseInsensitive); };
    // The names are matched as substrings and the first match wins, so the order of the tests
    // counts. Overture is the one feed that also needs nXML to be 1; otherwise its name goes
    // through the remaining tests and, if none matches, ends in getResultGeneric.
    if (nXML == 1 && has(EngineName::Overture))
        GetResultOverture(sResult);
    else if (has(EngineName::Kanoodle))
        GetResultKanoodle(sResult);
    else if (has(EngineName::Espotting))
        GetResultEspotting(sResult);
    else if (has(EngineName::Epilot))
        GetResultEpilot(sResult);
    else if (has(EngineName::SearchFeed))
        GetResultSearchFeed(sResult);
    else if (has(EngineName::BrainFox))
        GetResultBrainFox(sResult);
    else if (has(EngineName::Google))
        getResultGoogle(sResult);
    else if (has(EngineName::Lycos))
        getResultLycos(sResult);
    else
        getResultGeneric(sResult);
}

// --- Text functions ---

QString clsSearchKeyword::DecodeHTMLString(const QString& sText)
{
    // One pass from the left: an escape of a listed character becomes the character, any other
    // "%" and the (up to) two characters after it go. A decoded "%" is read again together with
    // the two characters that follow it, so "%252E" gives ".".
    QString work = sText;
    // The text is copied to work because the loop writes into it: a decoded "%" is put back there
    // to be read again.
    QString text;
    text.reserve(work.size());
    qsizetype i = 0;
    while (i < work.size()) {
        if (work[i] != QLatin1Char('%')) {
            text += work[i++];
            continue;
        }
        // Near the end of the text this view is shorter than three characters. Then ok stays false
        // and the remainder is dropped, so "50%" gives "50".
        const QStringView escape = QStringView(work).mid(i, 3);
        bool ok = false;
        const uint code = escape.size() == 3 ? escape.mid(1).toUInt(&ok, 16) : 0;
        // toUInt also takes a sign or a blank, as in "%+5". The test of both characters keeps such
        // text from counting as an escape.
        const bool hex = ok && escape[1].isLetterOrNumber() && escape[2].isLetterOrNumber();
        // For "%252E" the index moves from 0 to 2, onto the "5", which is overwritten with "%".
        // The next round then reads "%2E" and appends ".". The index still moves forward by two,
        // so the loop ends.
        if (hex && code == '%') {
            i += 2;
            work[i] = QLatin1Char('%');
            continue;
        }
        // Letters, digits and the blank are not in the list, so their escapes vanish rather than
        // decode: "a%20b" gives "ab".
        if (hex && code < 128 && decodedPunctuation.contains(QChar(code)))
            text += QChar(code);
        i += escape.size();
    }
    return text;
}

// Text that cannot be read becomes a zero amount, not an empty string. A bid that was present but
// not understood therefore still counts as filled in where the feed reader tests
// nextBid.isEmpty().
QString clsSearchKeyword::RemoveDollorSignSK(const QString& sText, const modCommon::AmountForm& form)
{
    // Read once, as the engine wrote it ("$1,234.50", "1.234,50 EUR", "0,35"); 0 when it holds no
    // amount, or one that reads two ways where the engine's form does not say which.
    return NumberText::formatPattern(modCommon::pageAmount(sText, form).value_or(0.0), u"#0.00");
}

// --- Cleaning of titles and URLs ---

QString clsSearchKeyword::cleanTitle(const QString& sTitle, Area area) const
{
    qsizetype g = 0, l = 0;
    tagPositions(sTitle, g, l);
    QString title = sTitle;
    switch (area) {
    case Area::GenericArea:
        // Both brackets are required here, so a title with a lone "<" or ">" keeps it as ordinary
        // text.
        if (g > 0 && l > 0)
            title = modDSSock::StripHTML(title);
        return modCommon::trimBlanks(modCommon::CleanWhiteSpace(title));
    case Area::FirstArea:
        if (g > 0 || l > 0) {
            // A ">" ahead of any "<" means the cut began inside a tag, so its opening bracket is
            // restored for StripHTML. In "class=x>Shoes</a>" g is 8 and l is 14; with "<" in
            // front, "class=x" is removed as part of a tag instead of staying in the title.
            if (g < l || l == 0)
                title.prepend(QLatin1Char('<'));
            title = modDSSock::StripHTML(title);
        }
        return modCommon::CleanHTMLText(title);
    case Area::SecondArea:
        if (g > 0 && l > 0)
            title = modDSSock::StripHTML(title);
        return modCommon::CleanHTMLText(title);
    }
    return title;
}

QString clsSearchKeyword::cleanURL(const QString& sURL, Area area) const
{
    qsizetype g = 0, l = 0;
    tagPositions(sURL, g, l);
    QString url = sURL;
    // In the first area a single bracket is enough to strip; the other two areas need both, as in
    // cleanTitle.
    const bool strip = area == Area::FirstArea ? (g > 0 || l > 0) : (g > 0 && l > 0);
    if (strip) {
        // The same repair as for titles: a ">" in front of the first "<" belongs to a tag whose
        // beginning was cut off.
        if (g < l)
            url.prepend(QLatin1Char('<'));
        url = modDSSock::StripHTML(url);
    }
    if (area != Area::GenericArea)
        return modCommon::CleanHTMLText(url);
    url = modCommon::trimBlanks(modCommon::CleanWhiteSpace(url));
    // Percent escapes are decoded for this engine family alone, and after the white space is
    // cleaned. For other engines the escapes stay in the URL that is written and compared.
    if (EngineName::is7SearchFamily(m_sEngineName))
        url = DecodeHTMLString(url);
    return url;
}

bool clsSearchKeyword::isResultsPage(const QString& sResult, const char* label) const
{
    // Tells "no marker configured" from "none found". The first accepts any page, the second
    // refuses it.
    bool marked = false;
    // Start markers are enough here. A page that has one but no listings is accepted and counts as
    // an empty market.
    for (const QString* marker : {&m_ResultStartString, &m_ResultStartString2, &m_SectionStart, &m_SectionStart2}) {
        if (marker->isEmpty())
            continue;
        marked = true;
        if (sResult.contains(*marker, Qt::CaseInsensitive))
            return true;
    }
    if (!marked)
        return true;
    logPageError(label, QStringLiteral("the page holds none of the markers of the engine's results page"),
                 KeywordResultsFile::path(m_sEngineName, keywordText()));
    return false;
}

bool clsSearchKeyword::closeResults(KeywordResultsFile::Writer& file)
{
    // The readers' failure paths come through here too, so the flag says that the file was
    // written, not that reading went to its end. After a logged failure it can be true, with the
    // file holding the rows added up to then.
    m_bResultsWritten = file.close();
    return m_bResultsWritten;
}

// --- Results pages ---

void clsSearchKeyword::getResultGeneric(const QString& sResult)
{
    // This has to stay ahead of the writer and of CleanBids, because a refused page must not touch
    // the file or the bids of an earlier lookup.
    if (!isResultsPage(sResult, "clsRanking_GetResult: Engine Name = "))
        return;
    KeywordResultsFile::Writer file(m_sEngineName, keywordText());
    // The area is walked with a moving offset: what is left of it is never copied.
    QString area = sResult;
    qsizetype at = 0;
    // Narrows the page to its results area when both markers are set. If no such section is found,
    // the page itself is searched for listings.
    if (!m_ResultStartString.isEmpty() && !m_ResultEndString.isEmpty()) {
        const QString section = clsConnect::FindSection(area, at, m_ResultStartString, m_ResultEndString);
        if (!section.isEmpty()) {
            area = section;
            // The offset now counts within the cut-out area, no longer within the page, so it
            // starts again at 0.
            at = 0;
        }
    }
    // With neither listing marker configured there is nothing to read: an empty results file is
    // written and the collection is left alone.
    if (m_SectionStart.isEmpty() && m_SectionEnd.isEmpty()) {
        if (!closeResults(file))
            logPageError("clsRanking_GetResult: Engine Name = ", file.errorString(), file.filePath());
        return;
    }
    QString own;
    if (!ownURL(own)) {
        closeResults(file);
        logPageError("clsRanking_GetResult: Engine Name = ", QStringLiteral("the keyword is not in the collection"),
                     file.filePath());
        return;
    }
    // Safe to dereference only because ownURL succeeded, which rules out a null collection.
    m_keywords->CleanBids(m_Keyword);

    // With the end marker put back, a title, URL or price whose own closing marker lies within the
    // section's end marker can still be found.
    const bool appendSectionEnd = EngineName::isSprinksFamily(m_sEngineName);
    const modCommon::AmountForm amountForm = EngineName::amountForm(m_sEngineName);
    // Counts listings that have a title. If the second of three sections has none, the first and
    // third get positions 1 and 2, in step with the rows of the file.
    int i = 1;
    QString ownBid, ownPos, nextBid;
    bool found = false;
    // A rest without both markers gives no listing: the search for the next one is the only test.
    while (at < area.size()) {
        QString listing = clsConnect::FindSection(area, at, m_SectionStart, m_SectionEnd);
        if (listing.isEmpty())
            break;
        if (appendSectionEnd)
            listing += m_SectionEnd;
        const QString title = clsConnect::GetRankingElement(listing, m_beginTitle, m_endTitle);
        // Moves on instead of stopping: FindSection has already advanced the offset, so the next
        // round looks at the following section.
        if (title.isEmpty())
            continue;
        QString url = clsConnect::GetRankingElement(listing, m_beginURL, m_endURL);
        if (url.isEmpty())
            url = clsConnect::GetRankingElement(listing, m_beginURL2, m_endURL2);
        QString bid = clsConnect::GetRankingElement(listing, m_beginPrice, m_endPrice);
        if (!bid.isEmpty())
            bid = modCommon::FormatAmount(
                RemoveDollorSignSK(modCommon::trimBlanks(modDSSock::StripHTML(bid)), amountForm),
                QStringLiteral("##0.00#"));
        else
            bid = QStringLiteral("0.00");
        const QString cleanedTitle = cleanTitle(title, Area::GenericArea);
        url = cleanURL(url, Area::GenericArea);
        file.add(url, cleanedTitle, bid);
        // With bids 0.50, 0.40 and 0.30 and the own URL in second place, ownBid becomes 0.40,
        // ownPos 2 and nextBid 0.30. After the first match the next listing with a URL supplies
        // nextBid, even if it is the keyword's own again. Listings without a URL are passed over
        // here but still use up a position.
        if (!url.isEmpty() && !own.isEmpty()) {
            if (!found && modDSSock::URLFound(url, own)) {
                found = true;
                if (ownBid.isEmpty()) {
                    ownBid = bid;
                    ownPos = QString::number(i);
                }
            } else if (found && nextBid.isEmpty()) {
                nextBid = bid;
            }
        }
        // The bids of the first five places are stored under the names "1" to "5", whoever owns
        // the listing.
        if (i <= 5)
            m_keywords->UpdateObject(m_Keyword, QString::number(i), bid);
        ++i;
    }
    if (!ownBid.isEmpty())
        m_keywords->UpdateObject(m_Keyword, QStringLiteral("CurBid"), ownBid);
    if (!ownPos.isEmpty()) {
        m_keywords->UpdateObject(m_Keyword, QStringLiteral("CurPos"), ownPos);
        // The own listing was found but nothing with a URL and a bid came after it, so the next
        // bid is zero. If the own listing was not found at all, nextBid stays empty and is stored
        // that way below.
        if (nextBid.isEmpty())
            nextBid = QStringLiteral("0.00");
    }
    m_keywords->UpdateObject(m_Keyword, QStringLiteral("NextBid"), nextBid);
    if (!closeResults(file))
        logPageError("clsRanking_GetResult: Engine Name = ", file.errorString(), file.filePath());
}

void clsSearchKeyword::getResultGoogle(const QString& sResult)
{
    if (!isResultsPage(sResult, "clsRanking_GetResultGoogle: Engine Name = "))
        return;
    KeywordResultsFile::Writer file(m_sEngineName, keywordText());
    // The text is walked with a moving offset: what is left of it is never copied.
    const QString& text = sResult;
    qsizetype at = 0;
    // indexOf gives -1 when the marker is missing; qMax turns that into 0, and the page is read
    // from its beginning.
    if (!m_ResultStartString.isEmpty())
        at = qMax<qsizetype>(0, text.indexOf(m_ResultStartString, 0, Qt::CaseInsensitive));
    QString own;
    if (!ownURL(own)) {
        closeResults(file);
        logPageError("clsRanking_GetResultGoogle: Engine Name = ",
                     QStringLiteral("the keyword is not in the collection"), file.filePath());
        return;
    }
    int i = 1;
    QString ownPos;
    // Shared by both areas, so positions run on: after three listings in the first area, the first
    // of the second is number 4. It has to run once per row added, URL or not, to keep positions
    // in step with the file. The first match stays the own position.
    auto book = [&](const QString& url) {
        if (ownPos.isEmpty() && !url.isEmpty() && !own.isEmpty() && modDSSock::URLFound(url, own))
            ownPos = QString::number(i);
        ++i;
    };
    if (!m_SectionStart.isEmpty() && !m_SectionEnd.isEmpty()) {
        while (at < text.size()) {
            const QString listing = clsConnect::FindSection(text, at, m_SectionStart, m_SectionEnd);
            if (listing.isEmpty())
                break;
            const QString title = clsConnect::GetRankingElement(listing, m_beginTitle, m_endTitle);
            if (title.isEmpty())
                continue;
            const QString url = cleanURL(clsConnect::GetRankingElement(listing, m_beginURL, m_endURL), Area::FirstArea);
            // No price is read from these pages, so the bid is passed as an empty string.
            file.add(url, cleanTitle(title, Area::FirstArea), QString());
            book(url);
        }
    }
    // Continues from where the first loop left the offset. The second area is read only when its
    // four markers are all set; if the area is not found, area is empty and the inner loop does
    // not run.
    if (at < text.size() && !m_SectionStart2.isEmpty() && !m_SectionEnd2.isEmpty() && !m_ResultStartString2.isEmpty() &&
        !m_ResultEndString.isEmpty()) {
        const QString area = clsConnect::FindSection(text, at, m_ResultStartString2, m_ResultEndString);
        qsizetype areaAt = 0;
        while (areaAt < area.size()) {
            const QString listing = clsConnect::FindSectionA(area, areaAt, m_SectionStart2, m_SectionEnd2);
            if (listing.isEmpty())
                break;
            const QString title = clsConnect::GetRankingElement(listing, m_beginTitle2, m_endTitle2);
            if (title.isEmpty())
                continue;
            const QString url =
                cleanURL(clsConnect::GetRankingElement(listing, m_beginURL2, m_endURL2), Area::SecondArea);
            file.add(url, cleanTitle(title, Area::SecondArea), QString());
            book(url);
        }
    }
    // Written even when empty, unlike in getResultGeneric, so a keyword that is no longer listed
    // does not keep an old position.
    m_keywords->UpdateObject(m_Keyword, QStringLiteral("CurPos"), ownPos);
    if (!closeResults(file))
        logPageError("clsRanking_GetResultGoogle: Engine Name = ", file.errorString(), file.filePath());
}

void clsSearchKeyword::getResultLycos(const QString& sResult)
{
    if (!isResultsPage(sResult, "clsRanking_GetResultLycos: Engine Name = "))
        return;
    KeywordResultsFile::Writer file(m_sEngineName, keywordText());
    // The answer and the areas are walked with moving offsets: what is left is never copied. The
    // rest of the answer is sResult from restAt on; an area is its text from its offset on.
    qsizetype restAt = 0;
    QString area;
    qsizetype areaAt = 0;
    // FindSection advances restAt as it cuts out the first area, so the search for the second one
    // further down goes on from there.
    if (!m_ResultStartString.isEmpty() && !m_ResultEndString.isEmpty())
        area = clsConnect::FindSection(sResult, restAt, m_ResultStartString, m_ResultEndString);
    if (area.isEmpty()) {
        // No separate area was found, so the answer itself is read, from restAt on.
        area = sResult;
        areaAt = restAt;
    }
    // The URL is not compared with the listings here. The lookup merely checks that the keyword is
    // in the collection, and this reader stores no position or bid.
    QString own;
    if (!ownURL(own)) {
        closeResults(file);
        logPageError("clsRanking_GetResultLycos: Engine Name = ",
                     QStringLiteral("the keyword is not in the collection"), file.filePath());
        return;
    }
    if (!m_SectionStart.isEmpty() && !m_SectionEnd.isEmpty()) {
        while (areaAt < area.size()) {
            const QString listing = clsConnect::FindSection(area, areaAt, m_SectionStart, m_SectionEnd);
            if (listing.isEmpty())
                break;
            const QString title = clsConnect::GetRankingElement(listing, m_beginTitle, m_endTitle);
            if (title.isEmpty())
                continue;
            const QString url = clsConnect::GetRankingElement(listing, m_beginURL, m_endURL);
            file.add(cleanURL(url, Area::FirstArea), cleanTitle(title, Area::FirstArea), QString());
        }
    }
    QString area2;
    qsizetype area2At = 0;
    if (!m_ResultStartString2.isEmpty() && !m_ResultEndString2.isEmpty())
        area2 = clsConnect::FindSection(sResult, restAt, m_ResultStartString2, m_ResultEndString2);
    // The same fallback as for the first area: without a second area of its own, the rest of the
    // answer from restAt is searched with the second set of listing markers.
    if (area2.isEmpty()) {
        area2 = sResult;
        area2At = restAt;
    }
    while (area2At < area2.size()) {
        const QString listing = clsConnect::FindSectionA(area2, area2At, m_SectionStart2, m_SectionEnd2);
        if (listing.isEmpty())
            break;
        const QString title = clsConnect::GetRankingElement(listing, m_beginTitle2, m_endTitle2);
        if (title.isEmpty())
            continue;
        const QString url = clsConnect::GetRankingElement(listing, m_beginURL2, m_endURL2);
        file.add(cleanURL(url, Area::SecondArea), cleanTitle(title, Area::SecondArea), QString());
    }
    if (!closeResults(file))
        logPageError("clsRanking_GetResultLycos: Engine Name = ", file.errorString(), file.filePath());
}

// --- Partner feeds ---

void clsSearchKeyword::GetResultOverture(const QString& sResult)
{
    getResultFeed(sResult, Feed::Overture);
}

void clsSearchKeyword::GetResultKanoodle(const QString& sResult)
{
    getResultFeed(sResult, Feed::Kanoodle);
}

void clsSearchKeyword::GetResultEspotting(const QString& sResult)
{
    getResultFeed(sResult, Feed::Espotting);
}

void clsSearchKeyword::GetResultBrainFox(const QString& sResult)
{
    getResultFeed(sResult, Feed::BrainFox);
}

void clsSearchKeyword::GetResultSearchFeed(const QString& sResult)
{
    getResultFeed(sResult, Feed::SearchFeed);
}

void clsSearchKeyword::GetResultEpilot(const QString& sResult)
{
    getResultFeed(sResult, Feed::Epilot);
}

// One loop serves the six feeds, and three switches adapt it: the log label, the elements that
// count as listings and the names their values are read from. A new Feed value needs a case in
// each; without one in the second switch it yields no listings.
void clsSearchKeyword::getResultFeed(const QString& sResult, Feed feed)
{
    // The feed's bytes, so the encoding it declares holds; a feed that is no well-formed document
    // (or nests deeper than any feed does) is not read.
    const XmlReply document = XmlReply::fromReplyText(sResult);
    // Returns before the writer exists and before CleanBids, so an unreadable feed leaves the
    // earlier file and bids in place and the written flag unset by this reader.
    if (!document.isValid() || !document.root().hasChildNodes())
        return;

    const char* label = "";
    // When set, CurBid is stored even if the own listing was not found, which empties it; for the
    // other feeds it is left out in that case.
    bool clearsCurBid = false;
    switch (feed) {
    case Feed::Overture:
        label = "clsRanking_GetResultOverture: Engine Name = ";
        break;
    case Feed::Kanoodle:
        label = "clsRanking_GetResultKanoodle: Engine Name = ";
        clearsCurBid = true;
        break;
    case Feed::Espotting:
        label = "clsRanking_GetResultEspotting: Engine Name = ";
        clearsCurBid = true;
        break;
    case Feed::BrainFox:
        label = "clsRanking_GetResultBrainFox: Engine Name = ";
        break;
    case Feed::SearchFeed:
        label = "clsRanking_GetResultSearchFeed: Engine Name = ";
        break;
    case Feed::Epilot:
        label = "clsRanking_GetResultEspotting: Engine Name = ";
        clearsCurBid = true;
        break;
    }
    KeywordResultsFile::Writer file(m_sEngineName, keywordText());
    // Closes the file first, so the rows added so far are written, then logs the error. It does
    // not leave the method: the caller has to return after it.
    auto fail = [&](const QString& sError) {
        closeResults(file);
        modCommon::WriteErrorLog(QLatin1String(label) + m_sEngineName + QStringLiteral("Error= ") + sError);
    };
    // Needed here because CleanBids is called ahead of ownURL, which is where the page readers
    // catch a null collection.
    if (!m_keywords) {
        fail(QStringLiteral("no keyword collection"));
        return;
    }
    m_keywords->CleanBids(m_Keyword);
    QString own;
    if (!ownURL(own)) {
        fail(QStringLiteral("the keyword is not in the collection"));
        return;
    }

    const modCommon::AmountForm amountForm = EngineName::amountForm(m_sEngineName);
    // The listing elements in document order.
    QList<XmlElement> listings;
    auto elements = [&](const QString& tag) { listings = document.elementsNamed(tag); };
    switch (feed) {
    case Feed::Overture:
        elements(QStringLiteral("Listing"));
        break;
    case Feed::Kanoodle:
    case Feed::SearchFeed:
        elements(QStringLiteral("Position"));
        break;
    case Feed::Espotting:
        elements(QStringLiteral("RESULT"));
        break;
    case Feed::Epilot:
        elements(QStringLiteral("row"));
        break;
    case Feed::BrainFox: {
        // This feed is not searched by a listing name: any child element of a "results" element
        // counts as a listing.
        for (const XmlElement& results : document.elementsNamed(QStringLiteral("results")))
            listings += results.children();
        break;
    }
    }

    // These outlive one round of the loop. The lookups write only on success, so a listing that
    // lacks one of the values keeps that of the listing before it.
    QString url, title, bid;
    // Counted up for Overture, Kanoodle, SearchFeed and BrainFox, but taken from the feed for
    // Espotting and Epilot, where it need not match the row's place in the file.
    int position = 0;
    QString ownBid, ownPos, nextBid;
    bool found = false;
    for (const XmlElement& listing : listings) {
        QString value;
        switch (feed) {
        case Feed::Overture:
        case Feed::Kanoodle:
        case Feed::SearchFeed:
            attributeValue(listing, feed == Feed::Overture ? QStringLiteral("siteHost") : QStringLiteral("url"), url);
            // For SearchFeed the title is not read and stays empty in the rows, and its bid is
            // kept as the cleaned text without conversion to an amount.
            if (feed != Feed::SearchFeed)
                attributeValue(listing, QStringLiteral("title"), title);
            if (attributeValue(listing, QStringLiteral("bid"), value))
                bid = feed == Feed::SearchFeed ? value : RemoveDollorSignSK(value, amountForm);
            ++position;
            break;
        case Feed::Espotting:
            childValue(listing, QStringLiteral("URL"), url);
            childValue(listing, QStringLiteral("TITLE"), title);
            if (childValue(listing, QStringLiteral("COST"), value))
                bid = RemoveDollorSignSK(value, amountForm);
            // The position is mandatory in this feed: one listing without it, or with an unusable
            // one, ends the reading. Rows and bids stored before that stay.
            if (!attributeValue(listing, QStringLiteral("POS"), value)) {
                fail(QStringLiteral("a listing has no position"));
                return;
            }
            if (!feedPosition(value, position)) {
                fail(QStringLiteral("the position '") + value + QStringLiteral("' is not a number"));
                return;
            }
            break;
        case Feed::BrainFox:
            childValue(listing, QStringLiteral("url"), url);
            childValue(listing, QStringLiteral("title"), title);
            if (childValue(listing, QStringLiteral("bid"), value))
                bid = RemoveDollorSignSK(value, amountForm);
            ++position;
            break;
        case Feed::Epilot:
            childValue(listing, QStringLiteral("advertiserurl"), url);
            childValue(listing, QStringLiteral("title"), title);
            if (childValue(listing, QStringLiteral("bid"), value))
                bid = modCommon::FormatAmount(RemoveDollorSignSK(value, amountForm), QStringLiteral("##0.00#"));
            // Here the position may be missing, and then the previous number stays in force.
            // Before any was given it is 0, which the range test below keeps out of the stored
            // bids. A value that is present but unusable ends the reading.
            if (childValue(listing, QStringLiteral("pos"), value) && !feedPosition(value, position)) {
                fail(QStringLiteral("the position '") + value + QStringLiteral("' is not a number"));
                return;
            }
            break;
        }
        file.add(url, title, bid);
        if (!url.isEmpty() && !own.isEmpty()) {
            if (!found && modDSSock::URLFound(url, own)) {
                found = true;
                ownBid = bid;
                ownPos = QString::number(position);
            } else if (found && nextBid.isEmpty()) {
                nextBid = bid;
            }
        }
        // The lower bound matters for positions given by the feed, as feedPosition lets zero and
        // negative numbers through.
        if (position >= 1 && position <= 5)
            m_keywords->UpdateObject(m_Keyword, QString::number(position), bid);
    }
    ownBid = modCommon::TrimComma(ownBid);
    ownPos = modCommon::TrimComma(ownPos);
    if (clearsCurBid || !ownBid.isEmpty())
        m_keywords->UpdateObject(m_Keyword, QStringLiteral("CurBid"), ownBid);
    if (!ownPos.isEmpty()) {
        m_keywords->UpdateObject(m_Keyword, QStringLiteral("CurPos"), ownPos);
        if (nextBid.isEmpty())
            nextBid = QStringLiteral("0.00");
    }
    m_keywords->UpdateObject(m_Keyword, QStringLiteral("NextBid"), nextBid);
    if (!closeResults(file))
        modCommon::WriteErrorLog(QLatin1String(label) + m_sEngineName + QStringLiteral("Error= ") + file.errorString());
}
