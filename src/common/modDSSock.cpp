/*
 * Turns HTML fragments into plain text, resolves and compares URLs, and encodes or decodes
 * characters for queries and attribute values. StripHTML works in three passes: tags, then line
 * ends, then entities. ResolveURL splits page address and link with splitUri and joins the parts
 * again, passing paths through removeDotSegments. Both public encoders only choose bytes and
 * options for percentEncode. The routines share no changing state, so they may be called in any
 * order.
 */
#include "modDSSock.h"

#include "AnsiCodePage.h"
#include "NumberText.h"
#include "modCommon.h"

#include <QList>
#include <QPair>

#include <optional>

namespace {

const QLatin1String crlf("\r\n");

QString percentByte(unsigned char byte)
{
    // Padding keeps two digits for small bytes: 10 becomes "a", then "A", then "%0A".
    return QLatin1Char('%') + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString tagBreak(const QString& name)
{
    // The name must come in upper case, as StripHTML passes it. Headings break at their end tag,
    // paragraphs at their start tag, so "/P" and "H1" add nothing.
    static const QLatin1String paragraphs[] = {QLatin1String("P"),   QLatin1String("/H1"), QLatin1String("/H2"),
                                               QLatin1String("/H3"), QLatin1String("/H4"), QLatin1String("/H5"),
                                               QLatin1String("DL")};
    for (const QLatin1String& p : paragraphs) {
        if (name == p)
            return crlf + crlf;
    }
    if (name == QLatin1String("BR"))
        return crlf;
    if (name == QLatin1String("HR"))
        return crlf + QString(50, QLatin1Char('-')) + crlf;
    return QString();
}

} // namespace

namespace modDSSock {

QString StripHTML(const QString& sHTML)
{
    // Tags.
    QString text;
    text.reserve(sHTML.size());
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = sHTML.indexOf(QLatin1Char('<'), pos);
        if (open < 0)
            break;
        text += QStringView(sHTML).mid(pos, open - pos);
        pos = open + 1;
        const qsizetype close = sHTML.indexOf(QLatin1Char('>'), pos);
        // pos already stands behind the unmatched "<", so the append after the loop keeps the rest
        // of the text without it.
        if (close < 0)
            break;
        const QString tag = sHTML.mid(pos, close - pos).toUpper();
        // The first word is the tag name: "A HREF=X" gives "A", for which tagBreak adds nothing.
        text += tagBreak(ParseString(tag, QStringLiteral(" "), 1));
        pos = close + 1;
    }
    text += QStringView(sHTML).mid(pos);

    // Lines.
    text.remove(QLatin1Char('\r'));
    // With every CR gone, the breaks of the source and those from tagBreak split alike at LF; the
    // loop writes CR LF between the lines again.
    const QStringList lines = text.split(QLatin1Char('\n'));
    QString out;
    out.reserve(text.size() + lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The first line keeps its leading blanks; only lines after a break lose theirs.
        if (i == 0) {
            out += lines[i];
            continue;
        }
        QStringView line(lines[i]);
        while (!line.isEmpty() && line.front() == QLatin1Char(' '))
            line = line.sliced(1);
        out += crlf;
        out += line;
    }
    if (lines.size() > 1) {
        while (out.endsWith(QLatin1Char(' ')))
            out.chop(1);
    }

    // Entities.
    out.replace(QLatin1String("&quot;"), QLatin1String("\""), Qt::CaseInsensitive);
    // Quotes are done by now, so "&amp;quot;" ends as "&quot;", while "&amp;nbsp;" becomes
    // "&nbsp;" here and is removed by the next step.
    out.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    out.remove(QLatin1String("&nbsp;"), Qt::CaseInsensitive);
    return out;
}

QString RightTrimDigitChar(const QString& sText)
{
    if (NumberText::isNumeric(sText))
        return sText;
    // Only "0" to "9" count: "12 bids" gives "12", and "bids 12" gives "".
    qsizetype n = 0;
    while (n < sText.size() && sText[n] >= u'0' && sText[n] <= u'9')
        ++n;
    return sText.left(n);
}

QString ParseString(const QString& sText, const QString& sDelimiter, int n)
{
    // An empty delimiter would be found at position 0 on every search, so the loop would eat one
    // character a pass.
    if (sDelimiter.isEmpty())
        return QString();
    QStringView rest(sText);
    // Each pass drops one leading piece: for "a,b,c", "," and 2, one pass leaves "b,c", and the
    // cut at the next delimiter gives "b".
    for (int i = 1; i < n; ++i) {
        const qsizetype at = rest.indexOf(sDelimiter, 0, Qt::CaseInsensitive);
        if (at < 0)
            return QString();
        rest = rest.sliced(at + 1);
    }
    const qsizetype end = rest.indexOf(sDelimiter, 0, Qt::CaseInsensitive);
    return (end < 0 ? rest : rest.left(end)).toString();
}

QString GetURLDirectory(const QString& sURL)
{
    QString url = sURL;
    const qsizetype query = url.indexOf(QLatin1Char('?'));
    if (query >= 0)
        url = url.left(query) + QLatin1Char('.');
    url = modCommon::urlWithoutScheme(url);
    const qsizetype lastSlash = url.lastIndexOf(QLatin1Char('/'));
    if (lastSlash < 0)
        return url;
    QString directory = url.left(lastSlash + 1);
    const QString segment = url.mid(lastSlash + 1);
    // A last segment without a dot counts as a folder and stays. After a final "/" the segment is
    // empty, and only that slash is removed.
    if (!segment.contains(QLatin1Char('.')))
        directory += segment;
    if (directory.endsWith(QLatin1Char('/')))
        directory.chop(1);
    return directory;
}

namespace {

// The five parts of a URI reference (RFC 3986, appendix B); a part that is absent is null, an
// empty one is "".
struct UriParts
{
    // The parts are views, mostly into the text given to splitUri, which must stay alive and
    // unchanged while they are used.
    QStringView scheme;
    QStringView authority;
    QStringView path;
    QStringView query;
    QStringView fragment;
};

// What follows the delimiter at `at`: "" (not null) when nothing does.
QStringView partAfter(QStringView sText, qsizetype at)
{
    const QStringView part = sText.sliced(at + 1);
    return part.isNull() ? QStringView(u"") : part;
}

UriParts splitUri(QStringView sText)
{
    UriParts parts;
    QStringView rest = sText;
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        parts.fragment = partAfter(rest, hash);
        rest = rest.left(hash);
    }
    // A scheme is a letter followed by letters, digits, "+", "-" or ".", ended by ":".
    qsizetype colon = 0;
    while (colon < rest.size()) {
        const char16_t c = rest[colon].unicode();
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!(letter || (colon > 0 && ((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.'))))
            break;
        ++colon;
    }
    // Without the ":" the scanned letters belong to the path. "shop.com:8080/x" does pass as a
    // scheme "shop.com", which ResolveURL allows for in page addresses.
    if (colon > 0 && colon < rest.size() && rest[colon] == QLatin1Char(':')) {
        parts.scheme = rest.left(colon);
        rest = rest.sliced(colon + 1);
    }
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        parts.query = partAfter(rest, question);
        rest = rest.left(question);
    }
    if (rest.startsWith(QLatin1String("//"))) {
        rest = rest.sliced(2);
        const qsizetype slash = rest.indexOf(QLatin1Char('/'));
        parts.authority = slash < 0 ? rest : rest.left(slash);
        if (parts.authority.isNull())
            parts.authority = QStringView(u"");
        rest = slash < 0 ? QStringView() : rest.sliced(slash);
    }
    parts.path = rest.isNull() ? QStringView(u"") : rest;
    return parts;
}

// The path without its "." and ".." segments (RFC 3986, section 5.2.4).
QString removeDotSegments(QStringView sPath)
{
    QString output;
    output.reserve(sPath.size());
    QStringView input = sPath;
    // Each pass shortens input, so the loop ends; finished segments move to output with their
    // leading "/".
    while (!input.isEmpty()) {
        if (input.startsWith(QLatin1String("../")))
            input = input.sliced(3);
        else if (input.startsWith(QLatin1String("./")))
            input = input.sliced(2);
        else if (input.startsWith(QLatin1String("/./")))
            input = input.sliced(2);
        else if (input == QLatin1String("/."))
            input = QStringView(u"/");
        else if (input.startsWith(QLatin1String("/../")) || input == QLatin1String("/..")) {
            input = input.size() == 3 ? QStringView(u"/") : input.sliced(3);
            // The last segment leaves output together with its slash. For "/a/b/../c", output
            // "/a/b" shrinks to "/a" and "/c" follows, giving "/a/c". With nothing left to remove,
            // output stays empty, so ".." cannot climb above the root.
            const qsizetype last = output.lastIndexOf(QLatin1Char('/'));
            output.truncate(last < 0 ? 0 : last);
        } else if (input == QLatin1String(".") || input == QLatin1String(".."))
            input = QStringView();
        else {
            // The search starts at 1 to skip the segment's own leading "/"; from 0 it would find
            // that slash, move nothing and loop forever.
            const qsizetype next = input.indexOf(QLatin1Char('/'), 1);
            const qsizetype end = next < 0 ? input.size() : next;
            output += input.left(end);
            input = input.sliced(end);
        }
    }
    return output;
}

} // namespace

QString ResolveURL(const QString& sLink, const QString& sPageURL)
{
    QString base = sPageURL;
    if (splitUri(base).scheme.isNull() || !base.contains(QLatin1String("://")))
        base = QStringLiteral("https://") + sPageURL;
    // page points into base and link into sLink, so base must not change from here on.
    const UriParts page = splitUri(base);
    const UriParts link = splitUri(sLink);
    QString result;
    result.reserve(base.size() + sLink.size());
    // A null authority adds nothing, an empty one still adds "//".
    auto addAuthority = [&result](QStringView authority) {
        if (!authority.isNull())
            result += QLatin1String("//") + authority;
    };
    if (!link.scheme.isNull()) {
        result += link.scheme + QLatin1Char(':');
        addAuthority(link.authority);
        result += removeDotSegments(link.path);
    } else {
        result += page.scheme + QLatin1Char(':');
        if (!link.authority.isNull()) {
            addAuthority(link.authority);
            result += removeDotSegments(link.path);
        } else {
            addAuthority(page.authority);
            if (link.path.isEmpty()) {
                result += page.path;
                if (link.query.isNull() && !page.query.isNull())
                    result += QLatin1Char('?') + page.query;
            } else if (link.path.startsWith(QLatin1Char('/'))) {
                result += removeDotSegments(link.path);
            } else if (!page.authority.isNull() && page.path.isEmpty()) {
                result += removeDotSegments(QString(QLatin1Char('/') + link.path));
            } else {
                // On the page path "/shop/list", "../x" becomes "/shop/../x" and then "/x".
                // Without a slash, lastSlash + 1 is 0 and the link's path stands alone.
                const qsizetype lastSlash = page.path.lastIndexOf(QLatin1Char('/'));
                result += removeDotSegments(QString(page.path.left(lastSlash + 1) + link.path));
            }
        }
    }
    // Query and fragment of the link come last in every case; the page's fragment is never carried
    // over.
    if (!link.query.isNull())
        result += QLatin1Char('?') + link.query;
    if (!link.fragment.isNull())
        result += QLatin1Char('#') + link.fragment;
    return result;
}

QString GetPathFromURLX(const QString& sURL)
{
    const qsizetype slashes = sURL.indexOf(QLatin1String("//"));
    if (slashes >= 0)
        return sURL.mid(slashes);
    const qsizetype end = modCommon::hostEnd(sURL);
    // "shop.com/a?b=1" gives "/a?b=1"; "shop.com" has nothing after its host and comes back whole.
    return end < sURL.size() ? sURL.mid(end) : sURL;
}

bool URLFound(const QString& sListingURL, const QString& sOwnURL)
{
    const QString listingHost = modCommon::GetHostFromURL(sListingURL);
    const QString ownHost = modCommon::GetHostFromURL(sOwnURL);
    // Two missing hosts would otherwise compare as equal and count as a match.
    if (listingHost.isEmpty() || ownHost.isEmpty())
        return false;
    // True when sub is a host under host: it ends in "." and host.
    auto under = [](const QString& sub, const QString& host) {
        return sub.size() > host.size() && sub.endsWith(host, Qt::CaseInsensitive) &&
               sub[sub.size() - host.size() - 1] == QLatin1Char('.');
    };
    // Tried both ways, since either side may be the longer host. Two hosts under the same parent,
    // such as "a.shop.com" and "b.shop.com", do not match.
    return listingHost.compare(ownHost, Qt::CaseInsensitive) == 0 || under(listingHost, ownHost) ||
           under(ownHost, listingHost);
}

namespace {

// The bytes of the text, each as it is when it is an ASCII letter, a digit, "-" or "." (and "_"
// and "~" when keepUnderscoreTilde), a blank as "+" or "%20", any other byte as "%" and two
// upper-case hexadecimal digits.
QString percentEncode(const QByteArray& bytes, bool keepUnderscoreTilde, bool blankAsPlus)
{
    QString out;
    // Three characters a byte is the most the loop can write, so out need not grow.
    out.reserve(bytes.size() * 3);
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        // A "+" in the text itself becomes "%2B", so it cannot be mistaken for a blank.
        if (u == ' ' && blankAsPlus)
            out += QLatin1Char('+');
        else if (u == '-' || u == '.' || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                 (keepUnderscoreTilde && (u == '_' || u == '~')))
            out += QLatin1Char(char(u));
        else
            out += percentByte(u);
    }
    return out;
}

} // namespace

QString URLEncodeForm(const QString& sText, UrlCharset charset)
{
    // "é" goes out as "%C3%A9" in UTF-8 and as "%E9" in Windows-1252. "_" and "~" are encoded
    // here: "a b_c" gives "a+b%5Fc".
    return percentEncode(charset == UrlCharset::Utf8 ? sText.toUtf8() : AnsiCodePage::encode(sText), false, true);
}

QString URLEncodeQuery(const QString& sText, QueryBlank blank)
{
    // Keeps "_" and "~": "a b_c" gives "a%20b_c" by default.
    return percentEncode(sText.toUtf8(), true, blank == QueryBlank::Plus);
}

QString decodeCharacterReferences(const QString& sText)
{
    static const QList<QPair<QLatin1String, QChar>> named = {
        {QLatin1String("amp"), QLatin1Char('&')},   {QLatin1String("lt"), QLatin1Char('<')},
        {QLatin1String("gt"), QLatin1Char('>')},    {QLatin1String("quot"), QLatin1Char('"')},
        {QLatin1String("apos"), QLatin1Char('\'')}, {QLatin1String("nbsp"), QChar(0x00A0)},
    };
    if (!sText.contains(QLatin1Char('&')))
        return sText;
    QString out;
    out.reserve(sText.size());
    qsizetype i = 0;
    while (i < sText.size()) {
        const qsizetype amp = sText.indexOf(QLatin1Char('&'), i);
        if (amp < 0)
            break;
        out += QStringView(sText).mid(i, amp - i);
        i = amp + 1;
        // A reference is at most 8 characters before its ";": the search looks no further, so a
        // text of many "&" without a ";" is read in one pass.
        const qsizetype found = QStringView(sText).mid(i, 9).indexOf(QLatin1Char(';'));
        if (found < 0) {
            // Only the "&" is written and reading goes on right behind it, so a reference further
            // along is still found.
            out += QLatin1Char('&');
            continue;
        }
        const qsizetype semi = i + found;
        const QStringView name = QStringView(sText).mid(i, semi - i);
        std::optional<char32_t> decoded;
        if (name.startsWith(QLatin1Char('#'))) {
            const bool hex = name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X'));
            bool ok = false;
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Zero, surrogates and codes beyond Unicode are no characters; decoded stays empty and
            // the reference passes through as text.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF))
                decoded = code;
        } else {
            for (const auto& entity : named) {
                if (name.compare(entity.first, Qt::CaseInsensitive) == 0)
                    decoded = entity.second.unicode();
            }
        }
        if (!decoded) {
            // Going back to just after the "&" matters when the name spans another one: in
            // "&x&lt;" the name "x&lt" is unknown, yet the next pass decodes "&lt;" and the result
            // is "&x<".
            out += QLatin1Char('&');
            continue;
        }
        // Unicode has control characters at these codes, so the number is read as one byte of the
        // code page instead. "&nbsp;", at 160, lies just outside the range.
        if (*decoded >= 128 && *decoded <= 159) {
            const char byte = char(*decoded);
            out += AnsiCodePage::decode(QByteArrayView(&byte, 1));
        } else {
            // A code above 0xFFFF takes two UTF-16 units, which fromUcs4 supplies.
            out += QStringView(QChar::fromUcs4(*decoded));
        }
        // Decoded text is not read again, so "&amp;lt;" gives "&lt;" and not "<".
        i = semi + 1;
    }
    out += QStringView(sText).mid(i);
    return out;
}

} // namespace modDSSock
