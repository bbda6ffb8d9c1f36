/*
 * Turns values into the text of an XML request: escaped and attributes build the markup, and
 * formValue wraps a finished document as the form field "xml".
 */
#include "XmlRequest.h"

#include "modDSSock.h"

namespace XmlRequest {

QString escaped(const QString& sValue)
{
    QString text;
    text.reserve(sValue.size());
    for (const QChar c : sValue) {
        // Each source character is handled once, so the ampersand of an inserted entity is not
        // escaped again: a<b becomes a&lt;b.
        switch (c.unicode()) {
        case '&':
            text += QLatin1String("&amp;");
            break;
        case '<':
            text += QLatin1String("&lt;");
            break;
        case '>':
            text += QLatin1String("&gt;");
            break;
        case '"':
            text += QLatin1String("&quot;");
            break;
        case '\'':
            text += QLatin1String("&apos;");
            break;
        default:
            text += c;
        }
    }
    return text;
}

QString attributes(const Attributes& pairs)
{
    QString text;
    // The leading space lets the result follow an element name directly; names are written
    // unescaped.
    for (const auto& [name, value] : pairs)
        text += QLatin1Char(' ') + name + QStringLiteral("=\"") + escaped(value) + QLatin1Char('"');
    return text;
}

QString formValue(const QString& sDocument)
{
    return QStringLiteral("xml=") + modDSSock::URLEncodeForm(sDocument);
}

} // namespace XmlRequest
