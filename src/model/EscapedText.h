#pragma once

#include <QString>
#include <QStringView>

// The one escape of the texts this program joins with a separator of its own: a keyword's key (its
// campaign and ad group joined by U+001F) and the fields of a line of the keyword files and of the
// campaigns file (joined by "#|#"). In an escaped text the escape mark U+001E stands doubled and the
// separator's character as U+001E U+001D, so the escaped text never holds that character and
// unescaped() gives the text back as it was. A text that holds neither is its own escaped form, so
// every file written before the escape reads as it did.
namespace EscapedText {

constexpr QChar escapeMark(u'\x1e');
constexpr QChar escapedCharacter(u'\x1d');

// The text with the escape mark doubled and every `mark` as U+001E U+001D.
QString escaped(const QString& sText, QChar mark);
// The text an escaped text stands for; an escape mark followed by neither of its two letters
// stays as it is.
QString unescaped(QStringView sText, QChar mark);

// A field of a line joined by "#|#" as it is written: escaped (its "|" and its escape marks) when
// it would not read back as the same field, that is, when it holds the separator, ends in "#|" (which
// makes a separator with the "#" after it; the last field has none after it) or holds the escape
// mark; else as it stands.
QString fieldInLine(const QString& sField, bool bLast);
// Whether fieldInLine changes the field.
bool fieldNeedsEscape(QStringView sField, bool bLast);
// A field read from such a line.
inline QString fieldOfLine(QStringView sField)
{
    return unescaped(sField, QLatin1Char('|'));
}

} // namespace EscapedText
