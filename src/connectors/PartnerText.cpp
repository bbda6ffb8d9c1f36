/*
 * Joins form pairs into request text and reads the number at the start of a text.
 */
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

int leadingInteger(const QString& sText)
{
    const double value = NumberText::leadingValue(sText);
    // A magnitude of 2147483647 or more gives 0, so the rounded value fits an int; 2.5 becomes 3.
    return std::abs(value) < 2147483647.0 ? int(std::lround(value)) : 0;
}

} // namespace PartnerText
