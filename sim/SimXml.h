#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// One start tag of a request document: the element's name and its attributes (values decoded).
struct SimXmlElement
{
    QString name;
    QHash<QString, QString> attributes;

    QString attribute(const QString& key) const { return attributes.value(key); }
};

// What the engines with XML partner interfaces need to read their requests and write replies.
namespace SimXml {

// The start tags of a document in order, read up to its end or up to the first point where it
// stops being well-formed (an element closed twice, a start tag left open), as a lenient engine
// reads it.
QList<SimXmlElement> elements(const QString& sDocument);
// The first start tag of that name, or nothing (an element without a name).
SimXmlElement element(const QList<SimXmlElement>& all, const QString& sName);
// The value of a form body's item ("+" as a blank, %XX decoded) as UTF-8 text.
QString formItem(const QByteArray& body, const QString& sName);
// The text as an attribute value, in double or single quotes: & < > " ' as references.
QByteArray escaped(const QString& sValue);

} // namespace SimXml
