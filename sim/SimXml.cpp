/*
 * Reads XML requests and form bodies, and escapes text for replies. elements() flattens a document
 * into its start tags, without text or nesting, and element() searches that list.
 */
#include "SimXml.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace SimXml {

QList<SimXmlElement> elements(const QString& sDocument)
{
    QList<SimXmlElement> found;
    QXmlStreamReader reader(sDocument);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        SimXmlElement e;
        // The element loses its namespace prefix here, while attributes are stored with theirs.
        e.name = reader.name().toString();
        for (const QXmlStreamAttribute& a : reader.attributes())
            e.attributes.insert(a.qualifiedName().toString(), a.value().toString());
        found.append(e);
    }
    return found;
}

SimXmlElement element(const QList<SimXmlElement>& all, const QString& sName)
{
    for (const SimXmlElement& e : all) {
        if (e.name == sName)
            return e;
    }
    return SimXmlElement();
}

QString formItem(const QByteArray& body, const QString& sName)
{
    // The "=" keeps "id" from matching "id2=5".
    const QByteArray wanted = sName.toUtf8() + '=';
    for (QByteArray item : body.split('&')) {
        if (!item.startsWith(wanted))
            continue;
        item = item.mid(wanted.size());
        // Blanks come before percent decoding, so "a%2Bb+c" gives "a+b c".
        item.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(item));
    }
    return QString();
}

QByteArray escaped(const QString& sValue)
{
    QString text = sValue.toHtmlEscaped();
    text.replace(QLatin1Char('\''), QLatin1String("&apos;"));
    return text.toUtf8();
}

} // namespace SimXml
