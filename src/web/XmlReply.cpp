/*
 * Turns the bytes or text of an XML reply into a tree of elements that can be searched by local
 * name, or hands records of chosen elements to a callback. Utf8Feed draws pieces from a source
 * function and passes them on as UTF-8 to the central read loop, which drives a QXmlStreamReader
 * and reports to an Events object; the Builder there fills an XmlReplyData. XmlReply keeps that
 * data only after a complete, well-formed read. An XmlElement is then just that shared data and an
 * index into its nodes. scanReplyText tries the plain scanner first and builds a tree only if that
 * declines, and its successful replies carry no tree.
 */
#include "XmlReply.h"

#include "AnsiCodePage.h"
#include "ReplyCharset.h"
#include "XmlPlainScan.h"

#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

// The tree is flat: elements refer to each other, to their names and to their texts by index.
// Since nodes are stored in document order, the subtree of node i is the range [i, nodes[i].end),
// and searches are plain loops over it.
struct XmlReplyData
{
    // For <a><b>x</b><c/></a> the nodes are a=0, b=1, c=2. Then a.end is 3, b.end 2 and c.end 3;
    // the single text x lies in the ranges of a and b, both [0, 1), while c has the empty range
    // [1, 1).
    struct Node
    {
        int name = 0;         // index into names
        int parent = -1;      // -1 for the document element
        int firstChild = -1;  // the first child element
        int lastChild = -1;   // the last child element (while reading)
        int nextSibling = -1; // the next element of the same parent
        int end = 0;          // one past the last element under it (elements are kept in document order)
        int textBegin = 0;    // its texts and those under it: texts[textBegin, textEnd)
        int textEnd = 0;
        bool hasText = false; // holds text other than white space
        QList<std::pair<int, QString>> attributes;
    };

    // Node 0 is the document element, as it is the first one appended.
    std::vector<Node> nodes;
    QStringList names;
    // Runs parallel to names, so both must be appended to together. "s:Body" gives 2, and a name
    // without a prefix gives 0.
    QList<int> localStart; // where each name's local part starts
    QStringList texts;

    QString localName(int nameIndex) const { return names.at(nameIndex).mid(localStart.at(nameIndex)); }
    // Compares the local part alone, so a search for "Body" also matches "s:Body". It works on a
    // view, which spares a string for each node tested.
    bool nameMatches(int nameIndex, const QString& sLocalName, Qt::CaseSensitivity cs) const
    {
        const QStringView local = QStringView(names.at(nameIndex)).mid(localStart.at(nameIndex));
        return cs == Qt::CaseSensitive ? local == sLocalName : local.compare(sLocalName, cs) == 0;
    }
};

namespace {

// The encoding a document declares: a byte-order mark, else the encoding of its XML declaration.
// valueStart and valueLength locate the declared name in the bytes (-1 without one).
struct Declared
{
    QByteArray name; // lower case; "" for none
    qsizetype bomLength = 0;
    qsizetype valueStart = -1;
    qsizetype valueLength = 0;
};

// A byte-order mark wins over the declaration, which is then not looked at. A declaration that is
// missing, cut off or malformed yields an empty name, which isUtf8 accepts as UTF-8.
Declared declaredEncoding(const QByteArray& bytes)
{
    Declared d;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        d.name = "utf-8";
        d.bomLength = 3;
        return d;
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        d.name = bytes.startsWith("\xFF\xFE") ? "utf-16le" : "utf-16be";
        d.bomLength = 2;
        return d;
    }
    if (!bytes.startsWith("<?xml"))
        return d;
    const qsizetype close = bytes.indexOf("?>");
    if (close < 0 || close > 1024)
        return d;
    const QByteArray head = bytes.left(close);
    const qsizetype key = head.indexOf("encoding");
    if (key < 0)
        return d;
    // Skips the 8 letters of "encoding"; white space is allowed on both sides of the equals sign.
    qsizetype i = key + 8;
    while (i < head.size() && (head.at(i) == ' ' || head.at(i) == '\t' || head.at(i) == '\r' || head.at(i) == '\n'))
        ++i;
    if (i >= head.size() || head.at(i) != '=')
        return d;
    ++i;
    while (i < head.size() && (head.at(i) == ' ' || head.at(i) == '\t' || head.at(i) == '\r' || head.at(i) == '\n'))
        ++i;
    if (i >= head.size() || (head.at(i) != '"' && head.at(i) != '\''))
        return d;
    const char quote = head.at(i);
    // The value must close with the same quote character that opened it.
    const qsizetype end = head.indexOf(quote, i + 1);
    if (end < 0)
        return d;
    // In <?xml version="1.0" encoding="ISO-8859-1"?> the key is at 20 and the opening quote at 29,
    // so valueStart is 30 and valueLength 10. The extent is that of the untrimmed value, so a
    // replacement covers everything between the quotes.
    d.valueStart = i + 1;
    d.valueLength = end - i - 1;
    d.name = head.mid(d.valueStart, d.valueLength).trimmed().toLower();
    return d;
}

// No declared name means UTF-8, the default of XML.
bool isUtf8(const QByteArray& name)
{
    return name.isEmpty() || ReplyCharset::isUtf8Name(name);
}

// The length of a sequence that a lead byte starts (0 for a byte that starts none).
qsizetype sequenceLength(uchar b)
{
    // Continuation bytes (0x80 to 0xBF) and ASCII give 0, and so do 0xC0, 0xC1 and 0xF5 upwards,
    // which cannot start a valid sequence.
    return b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
}

// The document handed to the reader as UTF-8, one piece at a time, so that neither the reply nor a
// copy of it is ever decoded whole: the encoding is read from the first bytes (a byte-order mark
// or the declaration, whose encoding is then written as UTF-8), UTF-8 pieces pass as they are
// with every invalid byte as its Windows-1252 character, Windows-1252 pieces are converted. Any
// other declared encoding is rare and converted whole.
class Utf8Feed
{
public:
    using Source = std::function<QByteArray()>; // the next piece of the reply; "" at its end

    explicit Utf8Feed(Source source) : m_source(std::move(source)) {}

    // The next piece of UTF-8; "" at the end.
    QByteArray next()
    {
        // The first call settles the mode, on which the conversion of all later pieces depends.
        if (!m_started)
            return start();
        // A piece can convert to nothing when all its bytes are carried over. Returning that would
        // look like the end to the caller, so the loop goes on until there is output or the source
        // is exhausted.
        while (!m_ended) {
            const QByteArray piece = m_source();
            // Set before converting, so that the final, empty piece still flushes whatever is left
            // in m_carry.
            m_ended = piece.isEmpty();
            const QByteArray out = convert(piece, m_ended);
            if (!out.isEmpty())
                return out;
        }
        return QByteArray();
    }

private:
    enum class Mode { Utf8, Windows1252 };

    QByteArray start()
    {
        m_started = true;
        QByteArray head;
        // A source may deliver short pieces, so they are joined until the declaration can be
        // looked for in one stretch.
        while (head.size() < 1024) {
            const QByteArray piece = m_source();
            if (piece.isEmpty()) {
                m_ended = true;
                break;
            }
            head += piece;
        }
        const Declared d = declaredEncoding(head);
        // The reader receives UTF-8 whatever the reply was in, so the declaration must say so, or
        // the reader would be told to decode the bytes by the old encoding.
        if (d.valueStart >= 0 && d.bomLength == 0)
            head.replace(d.valueStart, d.valueLength, "UTF-8"); // the declaration is ASCII
        if (isUtf8(d.name)) {
            m_mode = Mode::Utf8;
            head.remove(0, d.bomLength);
        } else if (ReplyCharset::isWindows1252Name(d.name)) {
            m_mode = Mode::Windows1252;
        } else {
            return whole(head, d);
        }
        const QByteArray out = convert(head, m_ended);
        // An empty result stands for the end, so it is passed on only if the source has really
        // ended.
        return out.isEmpty() && !m_ended ? next() : out;
    }

    QByteArray convert(const QByteArray& piece, bool last)
    {
        // One byte is one character here, so no character can be split between pieces and nothing
        // needs carrying.
        if (m_mode == Mode::Windows1252)
            return AnsiCodePage::decode(QByteArrayView(piece)).toUtf8();
        QByteArray data = m_carry.isEmpty() ? piece : m_carry + piece;
        m_carry.clear();
        if (!last) {
            // A sequence cut at the end of the piece waits for the rest of it.
            for (qsizetype k = 1; k <= 3 && k <= data.size(); ++k) {
                // Steps back over at most three bytes to find the lead byte. For a piece ending in
                // E2 82, k=1 sees a continuation byte and goes on; k=2 sees E2, which needs 3
                // bytes but has 2, so both are carried. A next piece starting with AC then
                // completes E2 82 AC.
                const qsizetype at = data.size() - k;
                const qsizetype n = sequenceLength(uchar(data.at(at)));
                if (n > k) {
                    m_carry = data.mid(at);
                    data.truncate(at);
                    break;
                }
                // An ASCII byte or the lead of a complete sequence means that nothing was cut.
                if (n > 0 || uchar(data.at(at)) < 0x80)
                    break;
            }
        }
        // On the last call nothing is held back, so an unfinished sequence goes through the
        // fallback for invalid bytes instead of being lost.
        return ReplyCharset::utf8WithFallback(data, 0);
    }

    // A document in another encoding, read whole and converted.
    QByteArray whole(QByteArray bytes, const Declared& d)
    {
        // The decoder below is given the document in one go, so the source is drained first.
        while (!m_ended) {
            const QByteArray piece = m_source();
            m_ended = piece.isEmpty();
            bytes += piece;
        }
        QStringDecoder decoder(d.name.constData());
        // An encoding name unknown to Qt is treated as UTF-8 with the fallback for invalid bytes.
        if (!decoder.isValid())
            return ReplyCharset::utf8WithFallback(bytes, d.bomLength);
        const QString text =
            decoder.decode(QByteArrayView(bytes.constData() + d.bomLength, bytes.size() - d.bomLength));
        if (decoder.hasError())
            return AnsiCodePage::decode(QByteArrayView(bytes)).toUtf8();
        QByteArray out = text.toUtf8();
        // A UTF-16 document's declaration is found again in its text.
        const Declared again = declaredEncoding(out);
        // With a byte-order mark the declaration was not read from the raw bytes, so it can still
        // name UTF-16 although the text is now UTF-8.
        if (again.valueStart >= 0)
            out.replace(again.valueStart, again.valueLength, "UTF-8");
        return out;
    }

    Source m_source;
    Mode m_mode = Mode::Utf8;
    QByteArray m_carry;
    bool m_started = false;
    bool m_ended = false;
};

// Counts bytes for a byte reply and UTF-16 units for a text reply.
constexpr qsizetype pieceSize = 256 * 1024;

// A reply the HTTP client handed over as text, as the bytes it came as, one piece at a time.
std::function<QByteArray()> replyTextSource(const QString& sReply)
{
    // The string is held by reference and must outlive the returned function. The position lives
    // inside the lambda, so each call continues where the last stopped, and past the end the piece
    // is empty, which signals the end.
    return [&sReply, at = qsizetype(0)]() mutable {
        const QStringView piece = QStringView(sReply).mid(at, pieceSize);
        at += piece.size();
        return AnsiCodePage::encode(piece);
    };
}

// The local part of a name as written.
QStringView localPart(QStringView qualified)
{
    // "soap:Body" has its colon at 4 and is cut from 5. Without a colon indexOf gives -1, so the
    // cut is at 0 and the whole name stays.
    return qualified.mid(qualified.indexOf(QLatin1Char(':')) + 1);
}

// An empty text counts as blank too.
bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

} // namespace

XmlReply XmlReply::fromReplyText(const QString& sReply)
{
    if (sReply.trimmed().isEmpty())
        return XmlReply();
    return read(replyTextSource(sReply));
}

XmlReply XmlReply::read(const QByteArray& bytes)
{
    if (bytes.trimmed().isEmpty())
        return XmlReply();
    qsizetype at = 0;
    // Capturing by reference is sound because the source is used up before read returns.
    return read([&bytes, &at] {
        const QByteArray piece = bytes.mid(at, pieceSize);
        at += piece.size();
        return piece;
    });
}

// Elements are handed over by just one of the two routes: the plain scan has handed over nothing
// when it answers false, so the fallback cannot deliver an element twice. On either route nothing
// is visited unless the whole reply is well-formed.
XmlReply XmlReply::scanReplyText(const QString& sReply, const QStringList& localNames,
                                 const std::function<void(const XmlRecord&)>& visit, Scan which)
{
    if (isBlank(sReply))
        return XmlReply();
    {
        // This reply is dropped if the scan declines, so nothing it may have written to the root
        // fields leaks into the fallback's result.
        XmlReply reply;
        if (scanPlainReply(sReply, localNames, which, visit, &reply.m_rootLocalName, &reply.m_rootHasChildNodes)) {
            reply.m_error = NoError;
            reply.m_errorText.clear();
            return reply;
        }
    }
    // Any other reply is read whole by the streaming reader, and its elements handed over from
    // the tree.
    XmlReply tree = read(replyTextSource(sReply));
    if (!tree.isValid())
        return tree;
    const XmlReplyData& data = *tree.m_data;
    const auto isLookedFor = [&](int node) {
        return std::any_of(localNames.cbegin(), localNames.cend(), [&](const QString& n) {
            return data.nameMatches(data.nodes[size_t(node)].name, n, Qt::CaseSensitive);
        });
    };
    // Gives a view into data.names, which stays valid as long as tree does.
    const auto localName = [&](int nameIndex) {
        return QStringView(data.names.at(nameIndex)).mid(data.localStart.at(nameIndex));
    };
    // These buffers are reused from record to record, so a visitor must not keep views from a
    // record after it returns.
    std::vector<XmlRecord::Attribute> attributes;
    std::vector<XmlRecord::Child> children;
    QStringList texts;
    const auto handOver = [&](int node) {
        attributes.clear();
        children.clear();
        texts.clear();
        for (const auto& [name, value] : data.nodes[size_t(node)].attributes)
            attributes.push_back({localName(name), value});
        // The texts are collected in full before the children are listed, and texts keeps the
        // strings alive until visit has returned.
        for (int c = data.nodes[size_t(node)].firstChild; c >= 0; c = data.nodes[size_t(c)].nextSibling)
            texts.append(XmlElement(tree.m_data, c).text());
        int k = 0;
        for (int c = data.nodes[size_t(node)].firstChild; c >= 0; c = data.nodes[size_t(c)].nextSibling)
            children.push_back({localName(data.nodes[size_t(c)].name), texts.at(k++)});
        visit(XmlRecord(localName(data.nodes[size_t(node)].name), attributes, children));
    };
    // Goes through the nodes in document order, so nested matches are visited as well, an outer
    // one before those inside it.
    for (int node = 0; node < int(data.nodes.size()); ++node) {
        if (!isLookedFor(node))
            continue;
        if (which == Scan::Named) {
            handOver(node);
        } else {
            // Here the matching element is only the container: its child elements are handed over,
            // whatever their names.
            for (int c = data.nodes[size_t(node)].firstChild; c >= 0; c = data.nodes[size_t(c)].nextSibling)
                handOver(c);
        }
    }
    // The result carries no tree, just as after the plain scan, so the root's facts are copied
    // before tree goes away.
    XmlReply reply;
    reply.m_rootLocalName = tree.m_rootLocalName;
    reply.m_rootHasChildNodes = tree.root().hasChildNodes();
    reply.m_error = NoError;
    reply.m_errorText.clear();
    return reply;
}

XmlReply XmlReply::read(const std::function<QByteArray()>& source)
{
    // Keeps every element, its attributes and its texts.
    struct Builder : Events
    {
        std::shared_ptr<XmlReplyData> data = std::make_shared<XmlReplyData>();
        // The names held, by their text in data->names (whose texts never move).
        QHash<QStringView, int> nameIndex;
        // Indices of the elements not yet closed, outermost first; the back is the parent of
        // whatever comes next.
        std::vector<int> open;

        // Stores each distinct qualified name once and returns its index, for elements and
        // attributes alike.
        int nameOf(QStringView qualified)
        {
            const auto found = nameIndex.constFind(qualified);
            if (found != nameIndex.cend())
                return *found;
            const int index = int(data->names.size());
            data->names.append(qualified.toString());
            data->localStart.append(int(qualified.indexOf(QLatin1Char(':')) + 1));
            // The key must view the stored string, not the argument, which belongs to the reader
            // and does not last.
            nameIndex.insert(QStringView(data->names.constLast()), index);
            return index;
        }
        void start(const QXmlStreamReader& reader) override
        {
            // The index the node will get when it is appended below; nothing may be added to nodes
            // in between.
            const int index = int(data->nodes.size());
            XmlReplyData::Node node;
            node.name = nameOf(reader.qualifiedName());
            node.parent = open.empty() ? -1 : open.back();
            node.textBegin = int(data->texts.size());
            const QXmlStreamAttributes attributes = reader.attributes();
            node.attributes.reserve(attributes.size());
            for (const QXmlStreamAttribute& a : attributes)
                node.attributes.append({nameOf(a.qualifiedName()), a.value().toString()});
            if (node.parent >= 0) {
                // This reference is valid only until the push_back below, which may move the
                // nodes.
                XmlReplyData::Node& parent = data->nodes[size_t(node.parent)];
                if (parent.lastChild >= 0)
                    data->nodes[size_t(parent.lastChild)].nextSibling = index;
                else
                    parent.firstChild = index;
                // Remembering the last child lets the next sibling be linked without walking the
                // chain.
                parent.lastChild = index;
            }
            data->nodes.push_back(std::move(node));
            open.push_back(index);
        }
        void end() override
        {
            // Closing the element fixes its ranges: every node and text added since its start
            // belongs to it.
            XmlReplyData::Node& node = data->nodes[size_t(open.back())];
            node.end = int(data->nodes.size());
            node.textEnd = int(data->texts.size());
            open.pop_back();
        }
        void text(const QXmlStreamReader& reader) override
        {
            // Marks the innermost open element only; its ancestors already have a child element to
            // count.
            if (!reader.isWhitespace())
                data->nodes[size_t(open.back())].hasText = true;
            data->texts.append(reader.text().toString());
        }
    } builder;
    XmlReply reply = read(source, builder);
    // After an error the half-built data is dropped with the builder, so a tree is always
    // complete.
    if (reply.isValid())
        reply.m_data = std::move(builder.data);
    return reply;
}

// Calls start and end in balanced pairs and text only between them, so a handler may rely on an
// open element in end and text. Events are sent while reading, so a handler may have received some
// before an error turns up; the result must be checked before they are used.
XmlReply XmlReply::read(const std::function<QByteArray()>& source, Events& events)
{
    XmlReply reply;
    QXmlStreamReader reader;
    // Prefixes are read as part of the names, as the engines' replies use them (declared or not).
    reader.setNamespaceProcessing(false);
    Utf8Feed feed(source);
    bool more = true;
    const auto feedMore = [&] {
        const QByteArray piece = feed.next();
        more = !piece.isEmpty();
        if (more)
            reader.addData(piece);
        return more;
    };
    feedMore();
    int depth = 0;
    bool rootSeen = false;
    QString rootLocalName;
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        // Must be tested before the token: running out of input also gives Invalid, but the reader
        // can recover from it once more data is added. If there is none, the error stays set and
        // the reply ends up as not well-formed.
        if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
            if (more && feedMore())
                continue;
            break;
        }
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        if (token == QXmlStreamReader::StartElement) {
            if (depth == 0 && rootSeen) {
                reader.raiseError(QStringLiteral("A second document element"));
                break;
            }
            // depth counts the elements already open, so exactly maxDepth levels are accepted.
            // Returning at once keeps TooDeep from being replaced by the general error below.
            if (depth >= maxDepth) {
                reply.m_error = TooDeep;
                reply.m_errorText = QStringLiteral("The reply nests its elements deeper than %1 levels").arg(maxDepth);
                return reply;
            }
            if (depth == 0)
                rootLocalName = localPart(reader.qualifiedName()).toString();
            events.start(reader);
            ++depth;
            rootSeen = true;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 0)
                break;
            events.end();
            --depth;
        } else if (token == QXmlStreamReader::Characters) {
            // Character data outside the document element has no element to belong to and is
            // skipped.
            if (depth > 0)
                events.text(reader);
        }
    }
    if (reader.hasError() || !rootSeen || depth > 0) {
        reply.m_error = NotWellFormed;
        reply.m_errorText =
            reader.hasError()
                ? reader.errorString() +
                      QStringLiteral(" (line %1, column %2)").arg(reader.lineNumber()).arg(reader.columnNumber())
                : QStringLiteral("The reply has no document element");
        return reply;
    }
    reply.m_rootLocalName = rootLocalName;
    reply.m_error = NoError;
    reply.m_errorText.clear();
    return reply;
}

XmlElement XmlReply::root() const
{
    // Without a tree, as after an error or scanReplyText, this is an empty element, whose queries
    // give empty results.
    return m_data ? XmlElement(m_data, 0) : XmlElement();
}

QList<XmlElement> XmlReply::elementsNamed(const QString& sLocalName, Qt::CaseSensitivity cs) const
{
    // The search includes the document element itself.
    return root().elementsNamed(sLocalName, cs);
}

std::optional<QString> XmlReply::firstText(const QString& sLocalName, Qt::CaseSensitivity cs) const
{
    return root().firstText(sLocalName, cs);
}

bool XmlReply::rootIs(const QString& sName) const
{
    // Compares the local name regardless of case, and is false for a reply that could not be read.
    return isValid() && m_rootLocalName.compare(sName, Qt::CaseInsensitive) == 0;
}

bool XmlReply::rootHasChildNodes() const
{
    // Replies from scanReplyText have no tree, so the stored flag answers for them.
    return m_data ? root().hasChildNodes() : m_rootHasChildNodes;
}

QString XmlRecord::value(QStringView sName, Qt::CaseSensitivity cs) const
{
    return valueView(sName, cs).toString();
}

// The first matching attribute wins, and a missing one gives a null view. The view refers to the
// record's data and must not outlive it.
QStringView XmlRecord::valueView(QStringView sName, Qt::CaseSensitivity cs) const
{
    for (const Attribute& a : m_attributes) {
        if (cs == Qt::CaseSensitive ? a.localName == sName : a.localName.compare(sName, cs) == 0)
            return a.value;
    }
    return QStringView();
}

QString XmlElement::name() const
{
    return m_data ? m_data->names.at(m_data->nodes[size_t(m_index)].name) : QString();
}

QString XmlElement::localName() const
{
    return m_data ? m_data->localName(m_data->nodes[size_t(m_index)].name) : QString();
}

QString XmlElement::text() const
{
    if (!m_data)
        return QString();
    const XmlReplyData::Node& node = m_data->nodes[size_t(m_index)];
    // The common case of a single text needs no joining.
    if (node.textEnd - node.textBegin == 1)
        return m_data->texts.at(node.textBegin);
    QString text;
    // Joins the element's own texts and those of its descendants in document order: for
    // <a>x<b>y</b>z</a>, a gives "xyz" and b, with the range [1, 2), gives "y".
    for (int i = node.textBegin; i < node.textEnd; ++i)
        text += m_data->texts.at(i);
    return text;
}

// Matches by local name, so "x:id" answers to "id", and the first match wins. A missing attribute
// also gives an empty string; hasAttribute tells the two apart.
QString XmlElement::attribute(const QString& sName, Qt::CaseSensitivity cs) const
{
    if (!m_data)
        return QString();
    for (const auto& [name, value] : m_data->nodes[size_t(m_index)].attributes) {
        if (m_data->nameMatches(name, sName, cs))
            return value;
    }
    return QString();
}

bool XmlElement::hasAttribute(const QString& sName, Qt::CaseSensitivity cs) const
{
    if (!m_data)
        return false;
    const auto& attributes = m_data->nodes[size_t(m_index)].attributes;
    return std::any_of(attributes.cbegin(), attributes.cend(),
                       [&](const auto& a) { return m_data->nameMatches(a.first, sName, cs); });
}

bool XmlElement::hasChildNodes() const
{
    if (!m_data)
        return false;
    const XmlReplyData::Node& node = m_data->nodes[size_t(m_index)];
    // White space alone does not count as a child node, so an element holding just a line break
    // has none.
    return node.firstChild >= 0 || node.hasText;
}

QList<XmlElement> XmlElement::children() const
{
    QList<XmlElement> found;
    if (!m_data)
        return found;
    // Follows the sibling links, which skip over the descendants of each child; the list is in
    // document order.
    for (int i = m_data->nodes[size_t(m_index)].firstChild; i >= 0; i = m_data->nodes[size_t(i)].nextSibling)
        found.append(XmlElement(m_data, i));
    return found;
}

QList<XmlElement> XmlElement::elementsNamed(const QString& sLocalName, Qt::CaseSensitivity cs) const
{
    QList<XmlElement> found;
    if (!m_data)
        return found;
    const int end = m_data->nodes[size_t(m_index)].end;
    // Starts at the element itself, so it can be among its own results, and stops at the end of
    // its subtree.
    for (int i = m_index; i < end; ++i) {
        if (m_data->nameMatches(m_data->nodes[size_t(i)].name, sLocalName, cs))
            found.append(XmlElement(m_data, i));
    }
    return found;
}

// Returns nullopt when no element matches, and an empty string when the first match has no text.
// Later matches are not looked at, even if the first one is empty.
std::optional<QString> XmlElement::firstText(const QString& sLocalName, Qt::CaseSensitivity cs) const
{
    if (!m_data)
        return std::nullopt;
    const int end = m_data->nodes[size_t(m_index)].end;
    for (int i = m_index; i < end; ++i) {
        if (m_data->nameMatches(m_data->nodes[size_t(i)].name, sLocalName, cs))
            return XmlElement(m_data, i).text();
    }
    return std::nullopt;
}
