#include "PartnerText.h"

#include "NumberText.h"
#include "modDSSock.h"

#include <cmath>

namespace PartnerText {

QString formPairs(const QList<QPair<QString, QString>>& pairs)
{
    QString text;
    for (const auto& [name, value] : pairs) {
        if (!text.isEmpty())
            text += QLatin1Char('&');
        text += name + QLatin1Char('=') + modDSSock::URLEncodeForm(value);
    }
    return text;
}

bool loadXml(const QString& sReply, QDomDocument& document)
{
    document = QDomDocument();
    return !sReply.isEmpty() && document.setContent(sReply);
}

QString localName(const QDomNode& node)
{
    const QString name = node.nodeName();
    return name.mid(name.indexOf(QLatin1Char(':')) + 1);
}

std::optional<QString> firstElementText(const QDomDocument& document, const QString& sName)
{
    const QDomNodeList found = document.elementsByTagName(sName);
    if (found.isEmpty())
        return std::nullopt;
    return found.at(0).toElement().text();
}

int leadingInteger(const QString& sText)
{
    const double value = NumberText::leadingValue(sText);
    return std::abs(value) < 2147483647.0 ? int(std::lround(value)) : 0;
}

} // namespace PartnerText
