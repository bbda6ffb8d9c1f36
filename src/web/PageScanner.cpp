/*
 * Cuts sections, links, form fields and amounts out of a web page's text by searching for literal
 * markers, without building a document tree. The section functions share cutSection, which finds
 * both markers with findMarker and moves the caller's position, so repeated calls walk down the
 * page. The views it returns point into the caller's text and last only as long as that text does.
 * A form is read in a fixed order: readFormFields cuts the form out, FindActionURL takes the
 * action off its front, and a PageCursor hands over the remaining fields one by one.
 */
#include "PageScanner.h"

#include "PageCursor.h"
#include "modCommon.h"
#include "modDSSock.h"

namespace {

// Only the space character is dropped; a tab or a line break at the front stops the trimming.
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
    // Only the bounds of the view move; the characters are neither copied nor changed.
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
    // All three forms are needed: "é" folds to itself and is its own lower case, and only its
    // upper case shows that it has another form to match.
    return c.toCaseFolded() == c && c.toUpper() == c && c.toLower() == c;
}

// Whether the text holds the marker at `start` in any letter case, as a case-insensitive compare
// finds it: compared here while the characters are ASCII, by the compare once one is not.
bool markerAt(QStringView sText, qsizetype start, QStringView sMarker)
{
    // The caller must make sure that the whole marker fits into the text from start on, as nothing
    // here checks it; findMarker does so through its last place.
    for (qsizetype i = 0; i < sMarker.size(); ++i) {
        const char16_t a = sText[start + i].unicode();
        const char16_t b = sMarker[i].unicode();
        // The OR of two units reaches 0x80 as soon as either is not ASCII. Such a pair may still
        // match, as the Kelvin sign (U+212A) folds to "k", so the full compare decides about the
        // whole marker.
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
    // The loop looks at up to 33 places: from 100 with last 500 it tries 100 to 132, and the
    // library search goes on at 133. With last before at, the loop does not run and the answer is
    // -1.
    const qsizetype near = qMin(last, at + 32);
    for (; at <= near; ++at) {
        if (text[at] == wanted)
            return at;
    }
    if (at > last)
        return -1;
    // Cutting the view after last keeps the search from finding a later place; the front stays the
    // same, so the index found is valid in the whole text.
    return sText.first(last + 1).indexOf(c, at);
}

// The result can be the size of the text, so a caller compares it with the size before reading a
// character there.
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
        // Only the same kind of quote closes the link, so an apostrophe inside a double-quoted
        // link belongs to it.
        const QChar quote = sText[at++];
        end = sText.indexOf(quote, at);
        if (end < 0)
            end = sText.indexOf(QLatin1Char('>'), at);
    } else {
        const qsizetype blank = sText.indexOf(QLatin1Char(' '), at);
        const qsizetype close = sText.indexOf(QLatin1Char('>'), at);
        // A missing end is -1 and must not win the minimum: blank -1 and ">" at 20 give 20, while
        // 12 and 20 give 12.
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
    // hostEnd is given the text after the slashes, so its answer is shifted by hostStart to become
    // a position in the whole link.
    const qsizetype hostEnd = hostStart + modCommon::hostEnd(sLink.mid(hostStart));
    // At least one character must stand before ":80". A host part "host:80" loses its port;
    // "host:8080" ends in "080" and stays as it is.
    if (hostEnd - hostStart > 3 && QStringView(sLink).mid(hostEnd - 3, 3) == QLatin1String(":80"))
        return sLink.left(hostEnd - 3) + sLink.mid(hostEnd);
    return sLink;
}

} // namespace

void PageScanner::setFieldStart(const QString& sValue)
{
    // An empty value brings back the default, here and in the three setters below: an empty marker
    // would match at every position instead of marking a field.
    m_fieldStart = sValue.isEmpty() ? QStringLiteral("<input") : sValue;
}

void PageScanner::setFieldEnd(const QString& sValue)
{
    m_fieldEnd = sValue.isEmpty() ? QStringLiteral(">") : sValue;
}

void PageScanner::setNameStart(const QString& sValue)
{
    m_nameStart = sValue.isEmpty() ? QStringLiteral("name=") : sValue;
}

void PageScanner::setValueStart(const QString& sValue)
{
    m_valueStart = sValue.isEmpty() ? QStringLiteral("value=") : sValue;
}

QString PageScanner::FindSection(QStringView sText, qsizetype& from, const QString& sSTART, const QString& sEnd)
{
    return cutSection(sText, from, sSTART, sEnd, false).toString();
}

// Nothing is copied here, so the text behind sText must outlive the view; FindSection returns a
// copy for callers that cannot promise that.
QStringView PageScanner::sectionView(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd)
{
    return cutSection(sText, from, sSTART, sEnd, false);
}

QString PageScanner::FindSectionA(QStringView sText, qsizetype& from, const QString& sSTART, const QString& sEnd)
{
    return cutSection(sText, from, sSTART, sEnd, true).toString();
}

// The memory in missing holds for one text only: a caller keeps one object per text, as PageCursor
// does, and starts with a fresh one for another text.
QStringView PageScanner::sectionView(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd,
                                     bool bToTheEnd, MissingEnd& missing)
{
    return cutSection(sText, from, sSTART, sEnd, bToTheEnd, &missing);
}

// The section keeps its start marker and loses its end marker. In "a<b>c</b>d" with "<b>" and
// "</b>" the start is 1 and the end 5: the result is "<b>c" and from becomes 9, the place of "d".
QStringView PageScanner::cutSection(QStringView sText, qsizetype& from, QStringView sSTART, QStringView sEnd,
                                    bool bToTheEnd, MissingEnd* missing)
{
    if (from >= sText.size())
        return QStringView();
    const qsizetype start = findMarker(sText, sSTART, from);
    if (start < 0)
        return QStringView();
    const qsizetype after = start + sSTART.size();
    // An end marker not found from one place on cannot turn up from a later one, so the search is
    // skipped. Without this, each start marker in a page lacking the end marker would cost a
    // search through the whole rest.
    const bool knownMissing = missing && missing->from >= 0 && after >= missing->from && sEnd == missing->marker;
    const qsizetype end = knownMissing ? -1 : findMarker(sText, sEnd, after);
    // Only a search really made is recorded; a skipped one leaves the earlier place standing,
    // which covers more of the text.
    if (end < 0 && missing && !knownMissing && after <= sText.size()) {
        missing->marker = sEnd.toString();
        missing->from = after;
    }
    if (end >= 0) {
        from = end + sEnd.size();
        return trimmedBlanks(sText.sliced(start, end - start));
    }
    if (!bToTheEnd) {
        // One step past the start keeps the next call from finding the same start marker again, so
        // a caller's loop moves on even though it got nothing.
        from = start + 1;
        return QStringView();
    }
    from = sText.size();
    return trimmedBlanks(sText.sliced(start));
}

qsizetype PageScanner::findMarker(QStringView sText, QStringView sMarker, qsizetype from)
{
    // These cases go to the library search, which has its own rules for them (a negative from
    // counts from the end); the scan below needs a non-empty marker and a position inside the
    // text.
    if (sMarker.isEmpty() || from < 0 || from > sText.size())
        return sText.indexOf(sMarker, from, Qt::CaseInsensitive);
    // A character without letter case ("<", "=", a quote, a digit) matches only itself: the plain
    // search for such a character of the marker finds the places where the marker can stand. The
    // first one that is no blank (blanks are everywhere in a page), else the first blank.
    qsizetype pivot = -1;
    // In " name=" the blank at 0 is held only until the "=" at 5 replaces it; in "<input" the "<"
    // at 0 ends the loop at once.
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
    // A marker made of letters alone has no such character.
    if (pivot < 0)
        return sText.indexOf(sMarker, from, Qt::CaseInsensitive);
    const QChar anchor = sMarker.at(pivot);
    // The character after the anchor, compared first: most places of the anchor end there.
    const bool next = pivot + 1 < sMarker.size();
    const char16_t after = next ? foldedChar(sMarker.at(pivot + 1)) : 0;
    const char16_t* text = sText.utf16();
    // With 100 characters, a marker of 6 and the anchor at 0, last is 94. This bound keeps text[at
    // + 1] and markerAt inside the text; a marker longer than what is left puts last before the
    // first place tried, so nothing is found.
    const qsizetype last = sText.size() - sMarker.size() + pivot; // the last place the anchor can stand
    for (qsizetype at = nextOf(sText, anchor, from + pivot, last); at >= 0; at = nextOf(sText, anchor, at + 1, last)) {
        if (next && foldedChar(QChar(text[at + 1])) != after)
            continue;
        if (markerAt(sText, at - pivot, sMarker))
            return at - pivot;
    }
    return -1;
}

// Also shortens sResult: after a success it begins at the character that ended the URL. Without
// the start marker it is unchanged; without a terminator it has already lost everything up to the
// URL, and the result is empty.
QString PageScanner::FindActionURL(QString& sResult) const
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
    // A blank before the terminator ends the URL earlier, which leaves out the attributes
    // following an unquoted one.
    const qsizetype blank = sResult.indexOf(QLatin1Char(' '));
    if (blank >= 0 && blank < end)
        end = blank;
    const QString url = modCommon::trimBlanks(sResult.left(end));
    sResult = sResult.mid(end);
    return url;
}

// Returns only what stands between the markers, unlike FindSection, which keeps the start marker.
// An empty result can mean a missing marker or nothing but blanks between them.
QString PageScanner::GetRankingElement(const QString& sSection, const QString& sSTART, const QString& sEnd)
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

QString PageScanner::findMarkedValue(const QString& sSection, const QString& sMarker) const
{
    const qsizetype marker = sSection.indexOf(sMarker, 0, Qt::CaseInsensitive);
    if (marker < 0)
        return QString();
    qsizetype start = skipBlanks(sSection, marker + sMarker.size());
    QChar delimiter = QLatin1Char(' ');
    if (start < sSection.size() && (sSection[start] == QLatin1Char('"') || sSection[start] == QLatin1Char('\'')))
        delimiter = sSection[start++];
    const qsizetype end = sSection.indexOf(delimiter, start);
    // A section from FindSection no longer has its end marker, so an unquoted value standing last
    // has no blank after it and runs to the end of the section. In <input name=user value="a b"
    // the name ends at a blank and the value at its quote.
    return end < 0 ? sSection.mid(start) : sSection.mid(start, end - start);
}

QString PageScanner::FindName(const QString& sSection) const
{
    return findMarkedValue(sSection, m_nameStart);
}

QString PageScanner::FindValue(const QString& sSection) const
{
    return findMarkedValue(sSection, m_valueStart);
}

// False when an attribute name comes twice or a quoted value is never closed. The latter shows a
// tag cut at a ">" inside a value: <input value="a>b"> cut there leaves <input value="a with an
// open quote.
bool PageScanner::IsWholeField(QStringView sSection)
{
    // The slash parts names, so the one in "/>" is not read as an attribute. Unquoted values end
    // at white space or ">" only, so a path in them stays whole.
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
        // An attribute without a value, such as "checked": at still stands right behind the name,
        // and the outer loop skips the blanks to the next one.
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

std::optional<FieldCollection> PageScanner::readFormFields(const QString& sContent, QString& sActionURL,
                                                           const QString& sFormStart, const QString& sFormEnd,
                                                           bool bLoginForm, const QString& sLabel) const
{
    const qsizetype start = sContent.indexOf(sFormStart, 0, Qt::CaseInsensitive);
    // Searching from the form's start passes over end markers of earlier forms; qMax keeps a
    // missing start (-1) from being taken as a position counted from the end.
    const qsizetype end = sContent.indexOf(sFormEnd, qMax<qsizetype>(start, 0), Qt::CaseInsensitive);
    if (start < 0 || end <= start)
        return std::nullopt;
    QString formText = sContent.mid(start, end - start);
    // FindActionURL cuts formText, so the fields are looked for only after the action URL.
    sActionURL = FindActionURL(formText);

    FieldCollection fields;
    PageCursor form(formText);
    while (!form.atEnd() && form.contains(m_fieldStart)) {
        const QString section = form.FindSection(m_fieldStart, m_fieldEnd);
        // The start marker is known to be there, so an empty section means that its end marker is
        // missing. This and a field without a name end the reading, and the fields read so far are
        // returned.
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
        // A refused field gives up the whole form: the caller gets nullopt instead of a part of
        // the fields, although sActionURL is already set.
        if (!fields.Add(field, bLoginForm ? QString() : name)) {
            modCommon::WriteErrorLog(sLabel + QStringLiteral("the form has two fields named ") +
                                     modCommon::logExcerpt(name));
            return std::nullopt;
        }
    }
    return fields;
}

std::optional<FieldCollection> PageScanner::GetLoginFormFields(const QString& sLoginContent, QString& sActionURL) const
{
    return readFormFields(sLoginContent, sActionURL, m_loginFormStart, m_loginFormEnd, true,
                          QStringLiteral("clsConnect_GetLoginFormFields: "));
}

std::optional<FieldCollection> PageScanner::GetFormFields(const QString& sLoginContent, QString& sActionURL,
                                                          const QString& sFormStart, const QString& sFormEnd) const
{
    return readFormFields(sLoginContent, sActionURL, sFormStart, sFormEnd, false,
                          QStringLiteral("clsConnect_GetFormFields: "));
}

QString PageScanner::FindhrefURL(const QString& sSection) const
{
    const qsizetype href = sSection.indexOf(QLatin1String("href="), 0, Qt::CaseInsensitive);
    if (href < 0)
        return QString();
    bool ended = false;
    const QString link = readLink(sSection, skipBlanks(sSection, href + 5), &ended);
    // A link that runs to the end of the section may be cut short, so it is logged and not
    // returned; getNextURL does keep such a link.
    if (!ended) {
        modCommon::WriteErrorLog(QStringLiteral("clsConnect_FindhrefURL error:  ") +
                                 QStringLiteral("nothing ends the link"));
        return QString();
    }
    return link;
}

QString PageScanner::getNextURL(const QString& sResult, const QString& sNextPage1) const
{
    // An empty marker would make the search below start at -1, which counts from the end of the
    // text.
    if (sNextPage1.isEmpty()) {
        modCommon::WriteErrorLog(QStringLiteral("getNextURL_Error:") + QStringLiteral("the next-page marker is empty"));
        return QString();
    }
    QString link;
    const qsizetype marker = sResult.indexOf(sNextPage1, sNextPage1.size() - 1, Qt::CaseInsensitive);
    if (marker >= 0) {
        const QString head = sResult.left(marker);
        // The last "href=" before the marker belongs to the link nearest to it: in <a
        // href=p1>1</a> <a href=p2>Next the marker "Next" gives p2.
        const qsizetype href = head.lastIndexOf(QLatin1String("href="), -1, Qt::CaseInsensitive);
        if (href >= 0) {
            bool ended = false;
            link = readLink(head, skipBlanks(head, href + 5), &ended);
        }
    }
    link = withoutPort80(link);
    // In a page "&" is written as "&amp;" inside a link; a request needs the plain character, so
    // "p?a=1&amp;b=2" becomes "p?a=1&b=2".
    link.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    for (const QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u'\b'), QChar(u'\t')})
        link.remove(c);
    return link;
}

// Also takes the part read off sResult, so a second call finds the next amount. Without the start
// marker sResult stays whole and the result is empty.
QString PageScanner::GetBalance(QString& sResult, const QString& sSTART, const QString& sEnd) const
{
    qsizetype from = 0;
    QString text = FindSection(sResult, from, sSTART, sEnd);
    sResult = sResult.mid(from);
    const qsizetype start = text.indexOf(sSTART, 0, Qt::CaseInsensitive);
    // FindSection leaves the start marker in the section, so it is taken off here. With the marker
    // "Balance:" the section "Balance: $1,250.00&nbsp;" is then cut after the "$" and loses its
    // "&nbsp;", which leaves "1,250.00" for StripHTML.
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
