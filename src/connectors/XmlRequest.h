#pragma once

#include <QList>
#include <QString>

#include <utility>

// The request documents of the engines' XML partner interfaces: attributes written with their
// values escaped, a document sent as the percent-encoded value of "xml=". Their replies are read by
// XmlReply.
namespace XmlRequest {

using Attributes = QList<std::pair<QString, QString>>;

// The text as an attribute value holds it: "&", "<", ">", the double and the single quote as
// character references.
QString escaped(const QString& sValue);
// For each pair in order: a blank, the name, "=" and the escaped value in double quotes.
QString attributes(const Attributes& pairs);
// "xml=" followed by the document form-encoded in UTF-8 (modDSSock::URLEncodeForm).
QString formValue(const QString& sDocument);

} // namespace XmlRequest
