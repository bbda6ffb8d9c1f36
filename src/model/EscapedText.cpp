/*
 * Turns a text into a form free of one chosen character and back again, and applies this with "|"
 * to a line's field only when the field would otherwise not read back.
 */
#include "EscapedText.h"

namespace EscapedText {

QString escaped(const QString& sText, QChar mark)
{
    if (!sText.contains(mark) && !sText.contains(escapeMark))
        return sText;
    QString out;
    out.reserve(sText.size() + 4);
    for (const QChar c : sText) {
        if (c == escapeMark || c == mark) {
            out += escapeMark;
            out += c == mark ? escapedCharacter : escapeMark;
        } else {
            out += c;
        }
    }
    return out;
}

QString unescaped(QStringView sText, QChar mark)
{
    if (!sText.contains(escapeMark))
        return sText.toString();
    QString out;
    out.reserve(sText.size());
    for (qsizetype i = 0; i < sText.size(); ++i) {
        const QChar c = sText[i];
        const QChar next = i + 1 < sText.size() ? sText[i + 1] : QChar();
        // Each pair is consumed whole, so U+001E U+001E U+001D gives the mark and then a plain
        // U+001D, not the separator's character.
        if (c == escapeMark && (next == escapeMark || next == escapedCharacter)) {
            out += next == escapeMark ? escapeMark : mark;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

bool fieldNeedsEscape(QStringView sField, bool bLast)
{
    // A first field "a#|" before "b" would give "a#|#|#b", which splits into "a" and "|#b".
    return sField.contains(u"#|#") || (!bLast && sField.endsWith(u"#|")) || sField.contains(escapeMark);
}

QString fieldInLine(const QString& sField, bool bLast)
{
    return fieldNeedsEscape(sField, bLast) ? escaped(sField, QLatin1Char('|')) : sField;
}

} // namespace EscapedText
