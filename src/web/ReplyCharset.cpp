/*
 * Works out which encoding a page was sent in and decodes it accordingly. The text comes in with
 * one character per byte, so both the search for a declared charset and the UTF-8 decoding first
 * turn it back into bytes with AnsiCodePage::encode. declaredPageCharset looks for a name in the
 * byte-order mark, the header lines and the head's <meta> tags, in that order, and maps it through
 * the label lists; its result is what pageText takes as its charset. The parsing helpers keep no
 * state: they work on lower-cased copies and pass an offset along by reference.
 */
#include "ReplyCharset.h"

#include "AnsiCodePage.h"

#include <QByteArrayView>
#include <QHash>

namespace {

// Writes at most three bytes, which is enough because the caller passes a single UTF-16 unit or
// U+FFFD. For example, U+20AC becomes E2 82 AC.
void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

// The length of the valid UTF-8 sequence at i, or 0 when the byte there does not start one.
qsizetype utf8Sequence(const QByteArray& bytes, qsizetype i)
{
    const auto at = [&bytes](qsizetype k) { return uchar(bytes.at(k)); };
    const uchar b = at(i);
    if (b < 0x80)
        return 1;
    qsizetype n = 0;
    char32_t c = 0;
    // The smallest code point that needs a sequence of this length. A smaller result is an
    // overlong form: E0 80 80 gives 0, below 0x800, and is refused.
    char32_t min = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        c = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        c = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        c = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data counts as invalid, so at() below stays within the
    // bytes.
    if (i + n > bytes.size())
        return 0;
    for (qsizetype k = 1; k < n; ++k) {
        const uchar t = at(i + k);
        if ((t & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (t & 0x3F);
    }
    // Surrogates and values above the Unicode range pass the bit tests above but are no
    // characters: ED A0 80 gives D800, and F4 90 80 80 gives 110000.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The value that starts at `at` (blanks before it skipped): up to its closing quote when it is
// quoted, else up to a blank or one of `stops`; `at` moves past it.
QByteArray readValue(QByteArrayView text, qsizetype& at, QByteArrayView stops)
{
    while (at < text.size() && isSpace(text.at(at)))
        ++at;
    const bool quoted = at < text.size() && (text.at(at) == '"' || text.at(at) == '\'');
    const char quote = quoted ? text.at(at++) : ' ';
    const qsizetype start = at;
    // Within quotes only the same quote ends the value, so blanks and stops belong to it; a quote
    // that is not closed takes the rest of the text.
    while (at < text.size() && (quoted ? text.at(at) != quote : !isSpace(text.at(at)) && !stops.contains(text.at(at))))
        ++at;
    const QByteArray value = text.sliced(start, at - start).toByteArray().trimmed();
    if (quoted && at < text.size())
        ++at;
    return value;
}

// The charset named after "charset=" in a Content-Type value ("" when none).
QByteArray contentTypeCharset(QByteArrayView value)
{
    // Lower-casing here also makes the returned name fit the label lists, which are compared
    // exactly.
    const QByteArray lower = value.toByteArray().toLower();
    // A "charset" without "=" after it is passed over and the search goes on behind it.
    for (qsizetype at = lower.indexOf("charset"); at >= 0; at = lower.indexOf("charset", at + 7)) {
        qsizetype i = at + 7;
        while (i < lower.size() && (lower.at(i) == ' ' || lower.at(i) == '\t'))
            ++i;
        if (i < lower.size() && lower.at(i) == '=') {
            ++i;
            return readValue(lower, i, ";\"'>/");
        }
    }
    return QByteArray();
}

// The attributes of a tag's text (lower case, after its name, up to its ">") as name and value.
QHash<QByteArray, QByteArray> attributes(QByteArrayView tag)
{
    QHash<QByteArray, QByteArray> found;
    qsizetype i = 0;
    while (i < tag.size()) {
        while (i < tag.size() && (isSpace(tag.at(i)) || tag.at(i) == '/'))
            ++i;
        const qsizetype name = i;
        // A stray "=" where a name should start gives an empty key; it is still consumed with its
        // value below, so the loop moves on.
        while (i < tag.size() && !isSpace(tag.at(i)) && tag.at(i) != '=' && tag.at(i) != '/')
            ++i;
        const QByteArray key = tag.sliced(name, i - name).toByteArray();
        while (i < tag.size() && isSpace(tag.at(i)))
            ++i;
        QByteArray value;
        if (i < tag.size() && tag.at(i) == '=') {
            ++i;
            // Without stops an unquoted value keeps its slashes and semicolons, as in
            // content=text/html;charset=utf-8.
            value = readValue(tag, i, QByteArrayView());
        }
        // The first of two attributes with the same name wins.
        if (!key.isEmpty() && !found.contains(key))
            found.insert(key, value);
    }
    return found;
}

// The charset the <meta> tags of the page's head declare ("" when none does).
QByteArray metaCharset(const QByteArray& head)
{
    const QByteArray lower = head.toLower();
    for (qsizetype at = lower.indexOf("<meta"); at >= 0; at = lower.indexOf("<meta", at + 5)) {
        const qsizetype close = lower.indexOf('>', at);
        // The tag is cut off by the end of the head, so no later one can be complete either.
        if (close < 0)
            break;
        // Position at + 5 exists, because the ">" found lies at or after it.
        if (!isSpace(lower.at(at + 5)) && lower.at(at + 5) != '/')
            continue; // another tag whose name begins so
        const QHash<QByteArray, QByteArray> tag = attributes(QByteArrayView(lower).sliced(at + 5, close - at - 5));
        if (tag.contains("charset"))
            return tag.value("charset");
        if (tag.value("http-equiv") == "content-type") {
            const QByteArray charset = contentTypeCharset(tag.value("content"));
            if (!charset.isEmpty())
                return charset;
        }
    }
    return QByteArray();
}

// An unknown name gives the same result as no declaration.
std::optional<modDSSock::UrlCharset> knownCharset(QByteArrayView name)
{
    if (ReplyCharset::isUtf8Name(name))
        return modDSSock::UrlCharset::Utf8;
    if (ReplyCharset::isWindows1252Name(name))
        return modDSSock::UrlCharset::Windows1252;
    return std::nullopt;
}

} // namespace

bool ReplyCharset::isUtf8Name(QByteArrayView name)
{
    for (const char* label :
         {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8"}) {
        if (name == label)
            return true;
    }
    return false;
}

bool ReplyCharset::isWindows1252Name(QByteArrayView name)
{
    for (const char* label : {"windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1", "iso88591", "iso_8859-1",
                              "iso_8859-1:1987", "iso-ir-100", "latin1", "latin-1", "l1", "cp819", "ibm819",
                              "csisolatin1", "us-ascii", "ascii", "ansi_x3.4-1968"}) {
        if (name == label)
            return true;
    }
    return false;
}

std::optional<modDSSock::UrlCharset> ReplyCharset::declaredPageCharset(QStringView replyText,
                                                                       const QStringList& headerLines)
{
    if (replyText.startsWith(AnsiCodePage::decode(QByteArrayView(AnsiCodePage::utf8Bom))))
        return modDSSock::UrlCharset::Utf8;
    for (const QString& line : headerLines) {
        if (!line.startsWith(QLatin1String("Content-Type:"), Qt::CaseInsensitive))
            continue;
        // 13 is the length of "Content-Type:".
        const QByteArray charset = contentTypeCharset(AnsiCodePage::encode(QStringView(line).sliced(13)));
        // A charset named in the header settles the matter even when it is not one read here; the
        // <meta> tags are then not consulted.
        if (!charset.isEmpty())
            return knownCharset(charset);
    }
    const QByteArray charset =
        metaCharset(AnsiCodePage::encode(replyText.first(qMin<qsizetype>(replyText.size(), 1024))));
    if (charset.isEmpty())
        return std::nullopt;
    return knownCharset(charset);
}

QString ReplyCharset::pageText(const QString& replyText, modDSSock::UrlCharset charset)
{
    if (charset != modDSSock::UrlCharset::Utf8)
        return replyText;
    const QByteArray bytes = AnsiCodePage::encode(replyText);
    const qsizetype bom = AnsiCodePage::hasUtf8Bom(bytes) ? 3 : 0;
    return QString::fromUtf8(utf8WithFallback(bytes, bom));
}

QByteArray ReplyCharset::utf8WithFallback(const QByteArray& bytes, qsizetype from)
{
    // The first pass only looks for an invalid byte, so that valid input needs no rebuilding.
    qsizetype i = from;
    while (i < bytes.size()) {
        const qsizetype n = utf8Sequence(bytes, i);
        if (n == 0)
            break;
        i += n;
    }
    if (i == bytes.size())
        return from == 0 ? bytes : bytes.mid(from);
    QByteArray out;
    // The spare room is for replaced bytes, which grow from one byte to two or three; append
    // enlarges the buffer if that is not enough.
    out.reserve(bytes.size() - from + 64);
    out.append(bytes.constData() + from, i - from);
    while (i < bytes.size()) {
        const qsizetype n = utf8Sequence(bytes, i);
        if (n > 0) {
            out.append(bytes.constData() + i, n);
            i += n;
            continue;
        }
        // Only this one byte is replaced, and the check starts afresh at the next. In 61 E9 62 the
        // E9 announces three bytes that are not there, so it becomes C3 A9 and the 62 after it is
        // kept.
        const QString c = AnsiCodePage::decode(QByteArrayView(bytes.constData() + i, 1));
        appendUtf8(out, c.isEmpty() ? char32_t(0xFFFD) : char32_t(c.at(0).unicode()));
        ++i;
    }
    return out;
}
