#include "XmlRequest.h"

#include "modDSSock.h"

#include <QDomNamedNodeMap>

namespace XmlRequest {

QString escaped(const QString& sValue)
{
    QString text;
    text.reserve(sValue.size());
    for (const QChar c : sValue) {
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
    for (const auto& [name, value] : pairs)
        text += QLatin1Char(' ') + name + QStringLiteral("=\"") + escaped(value) + QLatin1Char('"');
    return text;
}

QString formValue(const QString& sDocument)
{
    return QStringLiteral("xml=") + modDSSock::URLEncodeForm(sDocument);
}

std::optional<QDomDocument> load(const QString& sReply)
{
    QDomDocument document;
    if (!document.setContent(sReply))
        return std::nullopt;
    return document;
}

bool rootHasChildren(const QDomDocument& document)
{
    return document.documentElement().hasChildNodes();
}

QString attribute(const QDomElement& element, const QString& sName, Qt::CaseSensitivity cs)
{
    const QDomNamedNodeMap all = element.attributes();
    for (int i = 0; i < all.length(); ++i) {
        const QDomNode node = all.item(i);
        const QString name = node.localName().isEmpty() ? node.nodeName() : node.localName();
        if (name.compare(sName, cs) == 0)
            return node.nodeValue();
    }
    return QString();
}

} // namespace XmlRequest
