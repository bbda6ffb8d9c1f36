#pragma once

#include <QDomDocument>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// What the connectors of the engines' partner interfaces share in building requests and reading
// their XML replies.
namespace PartnerText {

// "name=value" pairs joined by "&", each value form-encoded in UTF-8 (modDSSock::URLEncodeForm), so
// that no value can split the query or body it is put into. The names are written as they are.
QString formPairs(const QList<QPair<QString, QString>>& pairs);

// Loads a reply into a new document; false when it is not well-formed XML (also for "").
bool loadXml(const QString& sReply, QDomDocument& document);

// The name of an element without its prefix.
QString localName(const QDomNode& node);

// The text of the first element of that name (compared exactly) in document order; nothing when
// the document has none.
std::optional<QString> firstElementText(const QDomDocument& document, const QString& sName);

// The number a text begins with, rounded to an integer (0 for a text without one).
int leadingInteger(const QString& sText);

} // namespace PartnerText
