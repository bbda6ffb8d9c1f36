#include "modCommon.h"

#include "AnsiCodePage.h"
#include "Folders.h"
#include "HtmlReferences.h"
#include "PrivateFiles.h"
#include "modDSSock.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {

struct LogState
{
    std::unique_ptr<QFile> file;
};

LogState& logState()
{
    static LogState state;
    return state;
}

// A text as a JSON string writes it: '"' and '\\' escaped, control characters as "\\u" and four
// hexadecimal digits, and (bAscii) every character beyond ASCII so too; "/" as "\\/" (bSlash).
QString jsonEscaped(const QString& sText, bool bAscii, bool bSlash)
{
    QString out;
    for (const QChar c : sText) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + QString(c);
        else if (bSlash && c == QLatin1Char('/'))
            out += QLatin1String("\\/");
        else if (c.unicode() < 0x20 || (bAscii && c.unicode() > 0x7E))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

// The forms a hidden text takes in a request or a reply: as it is, percent-encoded once or twice
// (UTF-8 and Windows-1252, a blank as "+" or "%20"), XML-escaped, JSON-escaped (with the letters
// beyond ASCII as they are or as "\\u" escapes, "/" as it is or as "\\/"), and a text beyond ASCII
// as its UTF-8 bytes read as Windows-1252 (a UTF-8 page taken for a Windows-1252 one). Character
// references, numeric and named, are read before these are looked for (Decoded).
QStringList hiddenForms(const QString& sSecret)
{
    if (sSecret.isEmpty())
        return {};
    QStringList forms{sSecret};
    for (const modDSSock::UrlCharset charset : {modDSSock::UrlCharset::Utf8, modDSSock::UrlCharset::Windows1252}) {
        const QString encoded = modDSSock::URLEncodeForm(sSecret, charset);
        const QString blanks = QString(encoded).replace(QLatin1Char('+'), QLatin1String("%20"));
        forms << encoded << blanks;
        for (const QString& once : {encoded, blanks}) {
            const QString twice = modDSSock::URLEncodeForm(once, modDSSock::UrlCharset::Utf8);
            forms << twice << QString(twice).replace(QLatin1Char('+'), QLatin1String("%20"));
        }
    }
    QString escaped = sSecret;
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"))
        .replace(QLatin1Char('"'), QLatin1String("&quot;"))
        .replace(QLatin1Char('\''), QLatin1String("&apos;"));
    forms << escaped;
    for (const bool ascii : {false, true}) {
        for (const bool slash : {false, true})
            forms << jsonEscaped(sSecret, ascii, slash);
    }
    const QByteArray utf8 = sSecret.toUtf8();
    if (utf8.size() != sSecret.size())
        forms << AnsiCodePage::decode(utf8);
    forms.removeDuplicates();
    return forms;
}

// The shortest run of Base64 characters a hidden text is known by inside a longer Base64 text.
constexpr qsizetype minBase64Run = 6;

// The forms a hidden text takes in Base64 (letter case counts): its bytes (UTF-8 and Windows-1252)
// encoded alone, with the closing "=" (and without, when that is minBase64Run long or more), in the
// standard and the URL alphabet; and, for
// the three places its first byte can take in a group of three inside a longer encoded text, the
// run of characters made of its bytes alone, when that run is minBase64Run long or more.
QStringList base64Forms(const QString& sSecret)
{
    if (sSecret.isEmpty())
        return {};
    QStringList forms;
    for (const QByteArray& bytes : {sSecret.toUtf8(), AnsiCodePage::encode(sSecret)}) {
        for (const auto alphabet : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
            const QString alone = QString::fromLatin1(bytes.toBase64(alphabet));
            forms << alone;
            const QString unpadded = QString(alone).remove(QLatin1Char('='));
            if (unpadded.size() >= minBase64Run)
                forms << unpadded;
            for (int before = 0; before < 3; ++before) {
                // Character j holds bits 6j to 6j+5; the text's bits run from 8*before.
                const QByteArray padded = QByteArray(before, '\0') + bytes + QByteArray(2, '\0');
                const QString encoded = QString::fromLatin1(padded.toBase64(alphabet | QByteArray::OmitTrailingEquals));
                const qsizetype first = (8 * before + 5) / 6;
                const qsizetype end = 8 * (before + bytes.size()) / 6;
                if (end - first >= minBase64Run)
                    forms << encoded.mid(first, end - first);
            }
        }
    }
    forms.removeDuplicates();
    return forms;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isAsciiHexLetter(QChar c)
{
    const QChar lower = c.toLower();
    return lower >= QLatin1Char('a') && lower <= QLatin1Char('f');
}

bool isAsciiHexDigit(QChar c)
{
    return isAsciiDigit(c) || isAsciiHexLetter(c);
}

// A text with its character references read (numeric: "&#83;", "&#x53;", the ";" optional; named:
// "&auml;", "&euro;", "&quot;"), and for each of its characters the stretch of the original text it
// stands for.
struct Decoded
{
    QString text;
    QList<qsizetype> from; // where each character's stretch begins
    QList<qsizetype> to;   // and ends

    Decoded() = default;

    explicit Decoded(const QString& sText)
    {
        text.reserve(sText.size());
        from.reserve(sText.size());
        to.reserve(sText.size());
        for (qsizetype at = 0; at < sText.size();) {
            const qsizetype end = reference(sText, at);
            if (end > at) {
                const bool hex = sText.at(at + 2).toLower() == QLatin1Char('x');
                const qsizetype digits = at + (hex ? 3 : 2);
                qsizetype stop = end;
                if (sText.at(stop - 1) == QLatin1Char(';'))
                    --stop;
                bool ok = false;
                const uint code = QStringView(sText).sliced(digits, stop - digits).toUInt(&ok, hex ? 16 : 10);
                if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
                    const char32_t c = code;
                    for (const QChar unit : QString::fromUcs4(&c, 1))
                        append(unit, at, end);
                    at = end;
                    continue;
                }
            }
            const qsizetype named = namedReference(sText, at);
            if (named > at) {
                const QString c = HtmlReferences::decoded(QStringView(sText).sliced(at, named - at));
                if (c.size() <= 2 && c != QStringView(sText).sliced(at, named - at)) {
                    for (const QChar unit : c)
                        append(unit, at, named);
                    at = named;
                    continue;
                }
            }
            append(sText.at(at), at, at + 1);
            ++at;
        }
    }

    // The end of the named reference at `at` ("&" letters and digits ";"), or `at` when none
    // begins there.
    static qsizetype namedReference(const QString& sText, qsizetype at)
    {
        if (sText.at(at) != QLatin1Char('&'))
            return at;
        qsizetype end = at + 1;
        while (end < sText.size() && end - at <= 10 && sText.at(end).isLetterOrNumber() &&
               sText.at(end).unicode() < 0x80)
            ++end;
        return end > at + 1 && end < sText.size() && sText.at(end) == QLatin1Char(';') ? end + 1 : at;
    }

    void append(QChar c, qsizetype start, qsizetype end)
    {
        text += c;
        from << start;
        to << end;
    }

    // The end of the numeric reference at `at`, or `at` when none begins there.
    static qsizetype reference(const QString& sText, qsizetype at)
    {
        if (at + 2 >= sText.size() || sText.at(at) != QLatin1Char('&') || sText.at(at + 1) != QLatin1Char('#'))
            return at;
        const bool hex = sText.at(at + 2).toLower() == QLatin1Char('x');
        qsizetype end = at + (hex ? 3 : 2);
        const qsizetype digits = end;
        while (end < sText.size() && end - digits < 8 &&
               (isAsciiDigit(sText.at(end)) || (hex && isAsciiHexLetter(sText.at(end)))))
            ++end;
        if (end == digits)
            return at;
        if (end < sText.size() && sText.at(end) == QLatin1Char(';'))
            ++end;
        return end;
    }
};

// The value of the percent escape ("%" and two hexadecimal digits, any case) at `at`; -1 when none
// stands there.
int escapeAt(const QString& sText, qsizetype at)
{
    if (at + 2 >= sText.size() || sText.at(at) != QLatin1Char('%'))
        return -1;
    bool ok = false;
    const int value = QStringView(sText).sliced(at + 1, 2).toInt(&ok, 16);
    return ok && isAsciiHexDigit(sText.at(at + 1)) && isAsciiHexDigit(sText.at(at + 2)) ? value : -1;
}

// A decoded text with its percent escapes read, as a server reads a query or a form whatever
// characters its encoder left as they are ("my_pa%24%24+w0rd", "%2a", "~"): a run of escapes gives
// its bytes, read as UTF-8 where a sequence of them is that, else each as Windows-1252; with bPlus
// a "+" is a blank. Each character keeps the stretch of the original text it stands for.
Decoded percentDecoded(const Decoded& in, bool bPlus)
{
    Decoded out;
    const QString& t = in.text;
    for (qsizetype at = 0; at < t.size();) {
        if (escapeAt(t, at) < 0) {
            const QChar c = bPlus && t.at(at) == QLatin1Char('+') ? QLatin1Char(' ') : t.at(at);
            out.append(c, in.from.at(at), in.to.at(at));
            ++at;
            continue;
        }
        QByteArray bytes;
        QList<qsizetype> starts;
        for (int value = escapeAt(t, at); value >= 0; value = escapeAt(t, at)) {
            bytes += char(value);
            starts << at;
            at += 3;
        }
        for (qsizetype i = 0; i < bytes.size();) {
            const uchar lead = uchar(bytes.at(i));
            const qsizetype n = lead >= 0xF0 && lead <= 0xF4  ? 4
                                : lead >= 0xE0                ? 3
                                : lead >= 0xC2 && lead < 0xE0 ? 2
                                                              : 1;
            QString chars;
            if (n > 1 && i + n <= bytes.size()) {
                chars = QString::fromUtf8(bytes.mid(i, n));
                if (chars.contains(QChar::ReplacementCharacter) || chars.toUtf8() != bytes.mid(i, n))
                    chars.clear();
            }
            const qsizetype used = chars.isEmpty() ? 1 : n;
            if (chars.isEmpty())
                chars = AnsiCodePage::decode(bytes.mid(i, 1));
            const qsizetype from = in.from.at(starts.at(i));
            const qsizetype to = in.to.at(starts.at(i + used - 1) + 2);
            for (const QChar c : std::as_const(chars))
                out.append(c, from, to);
            i += used;
        }
    }
    return out;
}

// Whether the character joins what stands beside it into one name: a letter, a digit or "_", or a
// "-", "." or "@" with a letter or digit on its far side (at the index given).
bool joinsName(const QString& sText, qsizetype at, qsizetype farSide)
{
    const QChar c = sText.at(at);
    if (c.isLetterOrNumber() || c == QLatin1Char('_'))
        return true;
    return (c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('@')) && farSide >= 0 &&
           farSide < sText.size() && sText.at(farSide).isLetterOrNumber();
}

// Whether the stretch [at, end) of the text stands whole and on its own, as a value does (a form
// field's, an input's, a cookie's, an element's): no letter, digit or joining mark next to it, and
// no word joined to it by a blank, as the words of a name or a sentence are ("Brand Terms").
bool standsAlone(const QString& sText, qsizetype at, qsizetype end)
{
    if (at > 0 && joinsName(sText, at - 1, at - 2))
        return false;
    if (end < sText.size() && joinsName(sText, end, end + 1))
        return false;
    if (at > 1 && sText.at(at - 1) == QLatin1Char(' ') && sText.at(at - 2).isLetterOrNumber())
        return false;
    return !(end + 1 < sText.size() && sText.at(end) == QLatin1Char(' ') && sText.at(end + 1).isLetterOrNumber());
}

// The longest form first: a shorter one (a login name) may lie inside a longer one (a password).
void longestFirst(QStringList& forms)
{
    forms.removeDuplicates();
    std::sort(forms.begin(), forms.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

// The text with the stretches given (from, to; in any order, overlapping) each shown as masked().
QString maskStretches(const QString& sText, QList<std::pair<qsizetype, qsizetype>> stretches)
{
    if (stretches.isEmpty())
        return sText;
    std::sort(stretches.begin(), stretches.end());
    QString out;
    out.reserve(sText.size());
    qsizetype at = 0;
    for (qsizetype i = 0; i < stretches.size();) {
        const qsizetype start = stretches.at(i).first;
        qsizetype end = stretches.at(i).second;
        for (++i; i < stretches.size() && stretches.at(i).first <= end; ++i)
            end = qMax(end, stretches.at(i).second);
        out += QStringView(sText).sliced(at, start - at);
        out += QStringLiteral("********");
        at = end;
    }
    out += QStringView(sText).sliced(at);
    return out;
}

} // namespace

namespace modCommon {

QString masked()
{
    return QStringLiteral("********");
}

QString errorLogPath()
{
    return Folders::programPath(QStringLiteral("Error.log"));
}

void LogFailure(const QString& sLabel, const std::exception& e)
{
    WriteErrorLog(sLabel + QString::fromLocal8Bit(e.what()));
}

void WriteErrorLog(const QString& sText)
{
    LogState& state = logState();
    const QString path = errorLogPath();
    if (state.file && state.file->fileName() != path)
        closeErrorLog(); // the program folder moved (tests)
    if (!state.file) {
        auto file = std::make_unique<QFile>(path);
        const bool created = !file->exists();
        if (!file->open(QIODevice::ReadWrite) || !file->seek(file->size()))
            return; // lost; the next entry tries again
        if (created)
            PrivateFiles::restrictNewFile(*file, path);
        state.file = std::move(file);
    }
    QByteArray bytes;
    if (AnsiCodePage::canEncode(sText)) {
        bytes = AnsiCodePage::encode(sText);
        // Text read from a UTF-8 page taken for a Windows-1252 one writes the bytes it came as: the
        // line breaks of UTF-8 (U+0085, U+2028, U+2029) would split the entry for a UTF-8 viewer.
        for (const char* lineBreak : {"\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"}) {
            const QByteArray sequence(lineBreak);
            bytes.replace(sequence, " ");
        }
    } else {
        bytes = sText.toUtf8();
    }
    bytes.append("\r\n", 2);
    if (state.file->write(bytes) != bytes.size() || !state.file->flush())
        closeErrorLog(); // a broken handle is reopened by the next entry
}

QString logExcerpt(const QString& sText, const QStringList& hidden, qsizetype nMax)
{
    return logExcerpt(sText, hidden, QStringList(), nMax);
}

QString logExcerpt(const QString& sText, const QStringList& hidden, const QStringList& hiddenValues, qsizetype nMax)
{
    QStringList forms;  // masked wherever they stand, letter case ignored
    QStringList base64; // masked wherever they stand, letter case kept
    QStringList values; // masked where they stand as values
    for (const QString& secret : hidden) {
        forms << hiddenForms(secret);
        base64 << base64Forms(secret);
    }
    for (const QString& secret : hiddenValues)
        values << hiddenForms(secret);
    longestFirst(forms);
    longestFirst(base64);
    longestFirst(values);

    // Only the start of a long text can reach the excerpt: a reply of megabytes is not copied whole.
    // A hidden text cut at the end of that start is dropped with it.
    const qsizetype window = qMax<qsizetype>(4096, 16 * nMax);
    QString text = sText.size() > window ? sText.left(window) : sText;
    if (sText.size() > window) {
        for (const QStringList* kind : {&forms, &values, &base64}) {
            for (const QString& form : *kind) {
                for (qsizetype n = qMin(form.size() - 1, text.size()); n > 0; --n) {
                    if (text.endsWith(QStringView(form).left(n),
                                      kind == &base64 ? Qt::CaseSensitive : Qt::CaseInsensitive)) {
                        text.chop(n);
                        break;
                    }
                }
            }
        }
    }

    // The hidden texts are looked for in the text with its numeric character references read, and
    // the stretches of the text they stand in are masked. Where the text holds percent escapes, they
    // are looked for in it with those read too (once, a "+" a blank or not, and twice): an encoder
    // may leave any character as it is ("_", "~", "*", "!", "'", "(", ")"), or write its hexadecimal
    // digits in small letters, which no list of encoded forms would foresee.
    const Decoded decoded(text);
    QList<std::pair<qsizetype, qsizetype>> stretches;
    const auto find = [&](const Decoded& in, const QStringList& kind, Qt::CaseSensitivity cs, bool bValuesOnly) {
        const QString& plain = in.text;
        for (const QString& form : kind) {
            for (qsizetype at = plain.indexOf(form, 0, cs); at >= 0; at = plain.indexOf(form, at + 1, cs)) {
                const qsizetype end = at + form.size();
                if (bValuesOnly && !standsAlone(plain, at, end))
                    continue;
                stretches.append({in.from.at(at), in.to.at(end - 1)});
            }
        }
    };
    find(decoded, forms, Qt::CaseInsensitive, false);
    find(decoded, base64, Qt::CaseSensitive, false);
    find(decoded, values, Qt::CaseInsensitive, true);
    if ((!forms.isEmpty() || !values.isEmpty()) &&
        (decoded.text.contains(QLatin1Char('%')) || decoded.text.contains(QLatin1Char('+')))) {
        const Decoded once = percentDecoded(decoded, false);
        for (const Decoded& in : {percentDecoded(decoded, true), once, percentDecoded(once, true)}) {
            find(in, forms, Qt::CaseInsensitive, false);
            find(in, values, Qt::CaseInsensitive, true);
        }
    }
    text = maskStretches(text, stretches);
    const qsizetype password = text.indexOf(QLatin1String("password="), 0, Qt::CaseInsensitive);
    if (password >= 0)
        text.truncate(password + 9);
    static const QRegularExpression query(QStringLiteral("\\?[^\\s\"'<>]+"));
    text.remove(query);
    QString line;
    line.reserve(text.size());
    for (const QChar c : std::as_const(text)) {
        if (c == QLatin1Char('\r'))
            line += QLatin1String("\\r");
        else if (c == QLatin1Char('\n'))
            line += QLatin1String("\\n");
        else if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
                 c.category() == QChar::Separator_Paragraph || c.category() == QChar::Other_Format)
            line += QLatin1Char(' ');
        else
            line += c;
    }
    text = line.simplified();
    if (text.size() > nMax) {
        text.truncate(nMax);
        text += QStringLiteral("...");
    }
    return text;
}

void closeErrorLog()
{
    LogState& state = logState();
    if (state.file) {
        state.file->close();
        state.file.reset();
    }
}

} // namespace modCommon
