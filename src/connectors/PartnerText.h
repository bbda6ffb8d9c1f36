#pragma once

#include <QList>
#include <QPair>
#include <QString>

// What the connectors of the engines' partner interfaces share in building requests and reading
// their replies (the XML replies are read by XmlReply).
namespace PartnerText {

// "name=value" pairs joined by "&", each value form-encoded in UTF-8 (modDSSock::URLEncodeForm), so
// that no value can split the query or body it is put into. The names are written as they are.
QString formPairs(const QList<QPair<QString, QString>>& pairs);

// The number a text begins with, rounded to an integer (0 for a text without one).
int leadingInteger(const QString& sText);

} // namespace PartnerText
