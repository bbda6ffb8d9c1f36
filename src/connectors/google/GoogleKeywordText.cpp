/*
 * Decides whether a keyword or URL can go into the list posted to an ad group, and turns stored
 * text into the text a user sees. Each function takes the engine name, because "Google(CN)" texts
 * are decoded from UTF-8 bytes while other texts are used as stored. postProblem passes plain
 * ASCII at once and puts the rest through its rules, returning the first reason that applies;
 * urlProblem runs it first and then looks at the scheme. Apart from error log lines, nothing is
 * kept between calls.
 */
#include "GoogleKeywordText.h"

#include "AnsiCodePage.h"
#include "EngineName.h"
#include "clsCodePage.h"
#include "modCommon.h"

#include <optional>

namespace {

QString engineShown(const QString& sEngine)
{
    return sEngine.isEmpty() ? QStringLiteral("Google") : sEngine;
}

// The character (a whole surrogate pair) that starts at i.
QString characterAt(const QString& sText, qsizetype i)
{
    // The bound is tested before i + 1 is read, so a high surrogate at the very end is returned
    // alone.
    const bool pair = sText.at(i).isHighSurrogate() && i + 1 < sText.size() && sText.at(i + 1).isLowSurrogate();
    return sText.mid(i, pair ? 2 : 1);
}

bool isControl(char16_t c)
{
    // Besides the ASCII controls this takes in DEL to 0x9F and the Unicode line and paragraph
    // separators.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Most texts are printable ASCII without "**" and not wrapped in double quotes: every edition
// carries them as they are, and no rule below refuses them. One look over the text says so.
bool isPlainPostable(QStringView sText)
{
    // Holds the previous character, so two asterisks in a row are noticed. This is stricter than
    // the separator rule: "a**b" leaves the quick path here but is still accepted by postProblem.
    char16_t before = 0;
    for (const QChar c : sText) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u > 0x7E || (u == u'*' && before == u'*'))
            return false;
        before = u;
    }
    // An empty text and a lone double quote both count as plain; the size test keeps one quote
    // from matching as both ends.
    return !(sText.size() >= 2 && sText.front() == u'"' && sText.back() == u'"');
}

QString cannotCarry(const QString& sEngine, const QString& sCharacter)
{
    return QStringLiteral("the pages of ") + engineShown(sEngine) + QStringLiteral(" cannot carry its character \"") +
           sCharacter + QLatin1Char('"');
}

bool isSchemeCharacter(QChar c)
{
    // A dot is not accepted, so a host name such as "shop.example" before the colon is never taken
    // for a scheme.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
}

// The scheme a URL names ("" when it names none: a host and a port, such as "shop.example:8080",
// are no scheme).
QString schemeOf(const QString& sURL)
{
    const QString url = sURL.trimmed();
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    // colon < 1 covers a missing colon (-1) and a leading one (0), and so also keeps at(0) off an
    // empty text.
    if (colon < 1 || !url.at(0).isLetter() || url.at(0).unicode() > 0x7F)
        return QString();
    for (qsizetype i = 0; i < colon; ++i) {
        if (!isSchemeCharacter(url.at(i)))
            return QString();
    }
    qsizetype end = colon + 1;
    while (end < url.size() && url.at(end) >= u'0' && url.at(end) <= u'9')
        ++end;
    // For "shop:8080/x" the colon is at 4 and end stops at 9, on "/", so it is a port. "shop:80x"
    // stops on "x" and "shop:" has no digits, so both name the scheme "shop".
    const bool port = end > colon + 1 && (end == url.size() || QStringView(u"/?#").contains(url.at(end)));
    return port ? QString() : url.left(colon);
}

} // namespace

namespace GoogleKeywordText {

QString CovertUnicodeToChinese(const QString& sText)
{
    bool ok = true;
    const QString text = clsCodePage().CovertToWideChar(sText, 65001, &ok);
    // An empty text is not logged, even when the conversion reports failure.
    if (!ok && !sText.isEmpty())
        modCommon::WriteErrorLog(QStringLiteral("CovertUnicodeToChinese: a character of the text is not one byte: ") +
                                 modCommon::logExcerpt(sText));
    return text;
}

QString display(const QString& sEngine, const QString& sKeyword)
{
    return EngineName::isGoogleChina(sEngine) ? CovertUnicodeToChinese(sKeyword) : sKeyword;
}

QString postProblem(const QString& sEngine, const QString& sText)
{
    if (isPlainPostable(sText))
        return QString();
    const bool utf8Pages = EngineName::isGoogleChina(sEngine);
    QString shown = sText;
    if (utf8Pages) {
        std::optional<QString> decoded = AnsiCodePage::utf8FromBytes(sText);
        if (!decoded) {
            // ASCII is always UTF-8: the first character past it is where the bytes went wrong.
            qsizetype i = 0;
            while (i < sText.size() && sText.at(i).unicode() < 0x80)
                ++i;
            return cannotCarry(sEngine, i < sText.size() ? characterAt(sText, i) : QString());
        }
        // The rules below must see the decoded text, since control characters and separators are
        // judged as the user sees them.
        shown = std::move(*decoded);
    }
    // A separator of the text's own, or one that the separators around it would make.
    if (shown.contains(QLatin1String(" ** ")) || shown.startsWith(QLatin1String("** ")) ||
        shown.endsWith(QLatin1String(" **")) || shown == QLatin1String("**"))
        return QStringLiteral(
                   "it holds \" ** \", which separates a keyword from its bid and URL in the list sent to ") +
               engineShown(sEngine);
    if (shown.size() >= 2 && shown.startsWith(QLatin1Char('"')) && shown.endsWith(QLatin1Char('"')))
        return QStringLiteral("a text in double quotes is the mark of a paused keyword in the list sent to ") +
               engineShown(sEngine);
    for (const QChar c : std::as_const(shown)) {
        if (isControl(c.unicode()))
            return QStringLiteral("it holds a line break, a tab or another control character");
    }
    if (!utf8Pages) {
        // Runs last, so a character without a byte is reported only when the shape of the text is
        // fine.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (AnsiCodePage::byteOf(shown.at(i)) < 0)
                return cannotCarry(sEngine, characterAt(shown, i));
        }
    }
    return QString();
}

QString urlProblem(const QString& sEngine, const QString& sURL)
{
    if (QString problem = postProblem(sEngine, sURL); !problem.isEmpty())
        return problem;
    const QString scheme = schemeOf(sURL);
    // A URL without a scheme passes, so "shop.example/x" is accepted as typed.
    if (!scheme.isEmpty() && scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 &&
        scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("its scheme \"") + scheme + QStringLiteral("\" is not http or https");
    return QString();
}

QString displayName(const QString& sEngine, const QString& sName)
{
    if (!EngineName::isGoogleChina(sEngine))
        return sName;
    // Bytes that are not UTF-8 leave the name as stored, and unlike display nothing is logged
    // here.
    return AnsiCodePage::utf8FromBytes(sName).value_or(sName);
}

} // namespace GoogleKeywordText
