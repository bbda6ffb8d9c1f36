/*
 * Cleans text, takes URLs apart and checks file names and truth values, without keeping state. The
 * URL helpers build on each other: hostEnd finds where a host stops, urlWithoutScheme uses it to
 * recognise a leading scheme, and GetHostFromURL applies both in turn. File names have two
 * separate steps: RemoveInvalidFileChars changes a name, while windowsNameProblem only reports why
 * one is unfit.
 */
#include "modCommon.h"

#include "NumberText.h"

#include <algorithm>

namespace {

const QLatin1String invalidFileChars("\\/:*?<>|\"");

// The characters that change the direction of text (Bidi_Control): they can make a name show
// other than it is ("txt.exe" shown as "exe.txt").
bool isBidiControl(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9, in any case.
bool isDeviceName(QStringView name)
{
    for (const char* device : {"CON", "PRN", "AUX", "NUL"}) {
        if (name.compare(QLatin1String(device), Qt::CaseInsensitive) == 0)
            return true;
    }
    // The length test comes first, so name[3] exists when it is read; "COM0" and "COM10" are no
    // devices here.
    return name.size() == 4 &&
           (name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive) ||
            name.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive)) &&
           name[3] >= QLatin1Char('1') && name[3] <= QLatin1Char('9');
}

} // namespace

namespace modCommon {

QString CleanWhiteSpace(const QString& sText)
{
    QString text = sText;
    // Pairs go first, so a CR LF becomes one blank instead of two.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    // A no-break space is dropped, not turned into a blank: the words on its two sides join.
    text.remove(QChar(0x00A0));
    return text;
}

QString CleanHTMLText(const QString& sText)
{
    // Line breaks and tabs become blanks first, so that trimBlanks at the end also removes those
    // at the edges.
    QString text = CleanWhiteSpace(sText);
    text.remove(QLatin1String("&quot;"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    text.remove(QLatin1String("&nbsp;"), Qt::CaseInsensitive);
    return trimBlanks(text);
}

QString DecodeHTML(const QString& sText)
{
    // Every text replaced starts with "&" or "%"; most texts hold neither.
    if (!sText.contains(QLatin1Char('&')) && !sText.contains(QLatin1Char('%')))
        return sText;
    QString text = sText;
    // Decoded before the others, so a doubly encoded "&amp;nbsp;" also ends as a blank.
    text.replace(QLatin1String("&amp;"), QLatin1String("&"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&nbsp;"), QLatin1String(" "), Qt::CaseInsensitive);
    text.replace(QLatin1String("&apos;"), QLatin1String("'"), Qt::CaseInsensitive);
    text.replace(QLatin1String("&#148;"), QLatin1String("\""), Qt::CaseInsensitive);
    text.replace(QLatin1String("&#151;"), QLatin1String("_"), Qt::CaseInsensitive);
    text.replace(QLatin1String("%3A"), QLatin1String(":"), Qt::CaseInsensitive);
    return text;
}

QString urlWithoutQuery(const QString& sURL)
{
    for (qsizetype i = 0; i < sURL.size(); ++i) {
        if (sURL[i] == QLatin1Char('?') || sURL[i] == QLatin1Char('#'))
            return sURL.left(i);
    }
    return sURL;
}

QString urlWithoutScheme(const QString& sURL)
{
    // Only a "//" before the path, query or fragment starts the host: "host?u=http://x" is host's.
    const qsizetype end = hostEnd(sURL);
    return QStringView(sURL).mid(end, 2) == QLatin1String("//") ? sURL.mid(end + 2) : sURL;
}

qsizetype hostEnd(const QString& sURL)
{
    for (qsizetype i = 0; i < sURL.size(); ++i) {
        const QChar c = sURL[i];
        if (c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            return i;
    }
    return sURL.size();
}

QString GetHostFromURL(const QString& sURL)
{
    const QString rest = urlWithoutScheme(sURL);
    return rest.left(hostEnd(rest));
}

QString AddHTTPToURL(const QString& sURL)
{
    const QString url = trimBlanks(sURL);
    if (url.startsWith(QLatin1String("http"), Qt::CaseInsensitive))
        return url;
    return QStringLiteral("http://") + url;
}

QString RemoveInvalidFileChars(const QString& sText)
{
    QString name;
    name.reserve(sText.size());
    for (const QChar c : sText) {
        if (!invalidFileChars.contains(c) && c.unicode() >= 0x20)
            name.append(c);
    }
    // Tested after the filter, because ".?" turns into "." only there; both names stand for
    // folders. Callers must expect an empty result.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QString windowsNameProblem(const QString& sName)
{
    if (sName.endsWith(QLatin1Char('.')) || sName.endsWith(QLatin1Char(' ')))
        return QStringLiteral("it ends with a dot or a blank");
    if (std::any_of(sName.cbegin(), sName.cend(), isBidiControl))
        return QStringLiteral("it holds a character that changes the direction of text");
    // Windows takes "con", "con.txt" and "con .txt" alike for the device.
    QStringView base = QStringView(sName).left(sName.indexOf(QLatin1Char('.')));
    // Without a dot, left(-1) yields the whole name; "con.tar.gz" is cut at its first dot to
    // "con".
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    if (isDeviceName(base))
        return QStringLiteral("it is the name of a Windows device");
    return QString();
}

std::optional<bool> truthValue(const QString& sText)
{
    const QString value = sText.trimmed();
    if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any number but zero is true, so "-1" is true and "0" false; text that is neither word nor
    // number gives no value.
    if (const std::optional<double> d = NumberText::cNumber(value))
        return *d != 0.0;
    return std::nullopt;
}

QString trimBlanks(const QString& sText)
{
    qsizetype begin = 0;
    qsizetype end = sText.size();
    while (begin < end && sText[begin] == QLatin1Char(' '))
        ++begin;
    // Stopping at begin makes a text of blanks only come out empty. Tabs and line breaks stay,
    // unlike with trimmed().
    while (end > begin && sText[end - 1] == QLatin1Char(' '))
        --end;
    return sText.mid(begin, end - begin);
}

} // namespace modCommon
