#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>

struct XmlReplyData;
class QXmlStreamReader;

// One element of an XmlReply: a small handle that stays valid as long as any handle of its reply
// lives. A null element (isNull) answers every question with nothing.
class XmlElement
{
public:
    XmlElement() = default;

    bool isNull() const { return !m_data; }
    // The name as written, its prefix included, and without it.
    QString name() const;
    QString localName() const;
    // The text of the element and of everything under it, in document order.
    QString text() const;
    // The value of the first attribute whose name without its prefix is sName ("" when none).
    QString attribute(const QString& sName, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    bool hasAttribute(const QString& sName, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // Whether the element holds a child element or text other than white space.
    bool hasChildNodes() const;
    // The child elements in order.
    QList<XmlElement> children() const;
    // The element itself and every element under it whose name without its prefix is sLocalName,
    // in document order.
    QList<XmlElement> elementsNamed(const QString& sLocalName, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // The text of the first of elementsNamed; nothing when there is none.
    std::optional<QString> firstText(const QString& sLocalName, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

private:
    friend class XmlReply;
    XmlElement(std::shared_ptr<const XmlReplyData> data, int index) : m_data(std::move(data)), m_index(index) {}

    std::shared_ptr<const XmlReplyData> m_data;
    int m_index = 0;
};

// An element that XmlReply::scanReplyText hands over: its name without its prefix, its attributes
// and its child elements with their texts. It lives only as long as the call that hands it over.
class XmlRecord
{
public:
    // One attribute: its name without its prefix and its value, as read (entities replaced).
    struct Attribute
    {
        QStringView localName;
        QStringView value;
    };
    // One child element: its name without its prefix and its text (as XmlElement::text).
    struct Child
    {
        QStringView localName;
        QStringView text;
    };

    XmlRecord(QStringView localName, std::span<const Attribute> attributes, std::span<const Child> children)
        : m_localName(localName), m_attributes(attributes), m_children(children)
    {}

    QStringView localName() const { return m_localName; }
    // As XmlElement::attribute: the value of the first attribute whose name without its prefix is
    // sName ("" when none).
    QString value(QStringView sName, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // The same without a copy.
    QStringView valueView(QStringView sName, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // The child elements in order.
    std::span<const Child> children() const { return m_children; }

private:
    QStringView m_localName;
    std::span<const Attribute> m_attributes;
    std::span<const Child> m_children;
};

// The one reader of the XML replies that come over HTTP (the engine connectors, the market feeds).
// It reads the reply's bytes, so the encoding the document declares holds: a byte-order mark or
// the declaration names it, UTF-8 when neither does. A byte that is not valid in that encoding is
// read as the Windows-1252 character of that byte (a server that writes its code page under a
// UTF-8 declaration loses no letter). The reading is linear in the reply's size, holds no more
// than the reply's elements, attributes and texts, and never recurses over its depth: a document
// nested deeper than maxDepth elements is refused as malformed, as is one that is not well-formed.
class XmlReply
{
public:
    enum Error {
        NoError = 0,
        EmptyReply,    // no bytes, or only white space
        NotWellFormed, // not a well-formed XML document
        TooDeep        // elements nested deeper than maxDepth
    };
    static constexpr int maxDepth = 64;

    XmlReply() = default;

    // Reads a reply body.
    static XmlReply read(const QByteArray& bytes);
    // Reads a reply that the HTTP client handed over as text (each byte as its Windows-1252
    // character), from the bytes it came as.
    static XmlReply fromReplyText(const QString& sReply);
    // Which elements a scan hands over: those of the names looked for, or the child elements of
    // those.
    enum class Scan { Named, ChildrenOfNamed };
    // Reads a reply as fromReplyText does without keeping its elements: once the whole reply has
    // been read and found valid, each element whose name without its prefix is one of localNames
    // (or, by ChildrenOfNamed, each child element of one) is handed to visit as an XmlRecord, in
    // the order in which the tree's queries (elementsNamed, then children) would give it. A reply
    // that is refused hands over nothing. The outcome (error, errorText, rootIs, rootHasChildNodes)
    // is fromReplyText's; the element queries of the outcome find nothing. The common plain form of
    // a reply (UTF-8 or Windows-1252, ASCII names, no document type) is read straight from the
    // text; any other reply is read by fromReplyText and handed over from its tree.
    static XmlReply scanReplyText(const QString& sReply, const QStringList& localNames,
                                  const std::function<void(const XmlRecord&)>& visit, Scan which = Scan::Named);

    bool isValid() const { return m_error == NoError; }
    Error error() const { return m_error; }
    // Why the reply was refused ("" for a valid one).
    QString errorText() const { return m_errorText; }

    // The document element (null for a reply that was refused).
    XmlElement root() const;
    // Every element of that local name in the document, in document order.
    QList<XmlElement> elementsNamed(const QString& sLocalName, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    std::optional<QString> firstText(const QString& sLocalName, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
    // Whether the document element's local name is sName (letter case ignored).
    bool rootIs(const QString& sName) const;
    // Whether the document element holds a child element or text other than white space (false
    // for a reply that was refused).
    bool rootHasChildNodes() const;

private:
    // What the reading of a document does with each of its elements and texts (the document's
    // checks are the reading's own).
    struct Events
    {
        virtual ~Events() = default;
        virtual void start(const QXmlStreamReader& reader) = 0;
        virtual void end() = 0;
        virtual void text(const QXmlStreamReader& reader) = 0;
    };

    // Reads the pieces the source gives until it gives "", keeping every element.
    static XmlReply read(const std::function<QByteArray()>& source);
    // Reads the pieces the source gives until it gives "", each element and text going to events.
    static XmlReply read(const std::function<QByteArray()>& source, Events& events);

    std::shared_ptr<const XmlReplyData> m_data;
    QString m_rootLocalName;
    bool m_rootHasChildNodes = false;
    Error m_error = EmptyReply;
    QString m_errorText = QStringLiteral("The reply is empty");
};
