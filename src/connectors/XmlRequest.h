#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The request documents and replies of the engines' XML partner interfaces: attributes written
// with their values escaped, a document sent as the percent-encoded value of "xml=", and replies
// read with the DOM.
namespace XmlRequest {

using Attributes = QList<std::pair<QString, QString>>;

// The text as an attribute value holds it: "&", "<", ">", the double and the single quote as
// character references.
QString escaped(const QString& sValue);
// For each pair in order: a blank, the name, "=" and the escaped value in double quotes.
QString attributes(const Attributes& pairs);
// "xml=" followed by the document form-encoded in UTF-8 (modDSSock::URLEncodeForm).
QString formValue(const QString& sDocument);

// The reply as a document; nothing when it is not well-formed XML.
std::optional<QDomDocument> load(const QString& sReply);
// Whether the document's root element has child nodes.
bool rootHasChildren(const QDomDocument& document);
// The value of the element's attribute of that local name ("" when it has none); with
// Qt::CaseInsensitive the first attribute whose name matches in any case.
QString attribute(const QDomElement& element, const QString& sName, Qt::CaseSensitivity cs);

} // namespace XmlRequest
