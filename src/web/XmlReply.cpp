#include "XmlReply.h"

#include "AnsiCodePage.h"
#include "ReplyCharset.h"

#include <QHash>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

struct XmlReplyData
{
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

    std::vector<Node> nodes;
    QStringList names;
    QList<int> localStart; // where each name's local part starts
    QStringList texts;

    QString localName(int nameIndex) const { return names.at(nameIndex).mid(localStart.at(nameIndex)); }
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
    const qsizetype end = head.indexOf(quote, i + 1);
    if (end < 0)
        return d;
    d.valueStart = i + 1;
    d.valueLength = end - i - 1;
    d.name = head.mid(d.valueStart, d.valueLength).trimmed().toLower();
    return d;
}

bool isUtf8(const QByteArray& name)
{
    return name.isEmpty() || ReplyCharset::isUtf8Name(name);
}

// The length of a sequence that a lead byte starts (0 for a byte that starts none).
qsizetype sequenceLength(uchar b)
{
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
        if (!m_started)
            return start();
        while (!m_ended) {
            const QByteArray piece = m_source();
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
        while (head.size() < 1024) {
            const QByteArray piece = m_source();
            if (piece.isEmpty()) {
                m_ended = true;
                break;
            }
            head += piece;
        }
        const Declared d = declaredEncoding(head);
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
        return out.isEmpty() && !m_ended ? next() : out;
    }

    QByteArray convert(const QByteArray& piece, bool last)
    {
        if (m_mode == Mode::Windows1252)
            return AnsiCodePage::decode(QByteArrayView(piece)).toUtf8();
        QByteArray data = m_carry.isEmpty() ? piece : m_carry + piece;
        m_carry.clear();
        if (!last) {
            // A sequence cut at the end of the piece waits for the rest of it.
            for (qsizetype k = 1; k <= 3 && k <= data.size(); ++k) {
                const qsizetype at = data.size() - k;
                const qsizetype n = sequenceLength(uchar(data.at(at)));
                if (n > k) {
                    m_carry = data.mid(at);
                    data.truncate(at);
                    break;
                }
                if (n > 0 || uchar(data.at(at)) < 0x80)
                    break;
            }
        }
        return ReplyCharset::utf8WithFallback(data, 0);
    }

    // A document in another encoding, read whole and converted.
    QByteArray whole(QByteArray bytes, const Declared& d)
    {
        while (!m_ended) {
            const QByteArray piece = m_source();
            m_ended = piece.isEmpty();
            bytes += piece;
        }
        QStringDecoder decoder(d.name.constData());
        if (!decoder.isValid())
            return ReplyCharset::utf8WithFallback(bytes, d.bomLength);
        const QString text =
            decoder.decode(QByteArrayView(bytes.constData() + d.bomLength, bytes.size() - d.bomLength));
        if (decoder.hasError())
            return AnsiCodePage::decode(QByteArrayView(bytes)).toUtf8();
        QByteArray out = text.toUtf8();
        // A UTF-16 document's declaration is found again in its text.
        const Declared again = declaredEncoding(out);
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

constexpr qsizetype pieceSize = 256 * 1024;

// A reply the HTTP client handed over as text, as the bytes it came as, one piece at a time.
std::function<QByteArray()> replyTextSource(const QString& sReply)
{
    return [&sReply, at = qsizetype(0)]() mutable {
        const QStringView piece = QStringView(sReply).mid(at, pieceSize);
        at += piece.size();
        return AnsiCodePage::encode(piece);
    };
}

// The local part of a name as written.
QStringView localPart(QStringView qualified)
{
    return qualified.mid(qualified.indexOf(QLatin1Char(':')) + 1);
}

// What a scan hands over: each element looked for with its attributes and its children's texts,
// gathered while the reply is read and handed over once it has proved valid. The views point into
// the reply's text or into strings held here (a string's characters never move while it lives).
struct Gathered
{
    struct Record
    {
        QStringView localName;
        qsizetype attributesFrom = 0;
        qsizetype attributesTo = 0;
    };
    struct Child
    {
        qsizetype record = 0; // whose child it is
        QStringView localName;
        QStringView text;     // while held < 0
        qsizetype held = -1;  // the text gathered in held, once it has more than one piece
        bool hasText = false; // whether a piece of text has been gathered
    };
    std::vector<XmlRecord::Attribute> attributes;
    std::vector<Record> records;
    // The children in document order: those of one record follow each other unless an element
    // looked for was found within another (nested).
    std::vector<Child> children;
    bool nested = false;
    QStringList held;

    // Adds a piece of a child's text; a piece that is not in the reply's text is held (stable: it is).
    void append(Child& child, QStringView piece, bool stable)
    {
        if (!child.hasText && stable) {
            child.text = piece;
            child.hasText = true;
            return;
        }
        if (child.held < 0) {
            child.held = held.size();
            held.append(child.text.toString());
        }
        held[child.held].append(piece);
        child.hasText = true;
    }

    void visitAll(const std::function<void(const XmlRecord&)>& visit)
    {
        if (nested)
            std::stable_sort(children.begin(), children.end(),
                             [](const Child& a, const Child& b) { return a.record < b.record; });
        const std::span<const XmlRecord::Attribute> all(attributes);
        QVarLengthArray<XmlRecord::Child, 8> handed;
        size_t next = 0;
        for (size_t r = 0; r < records.size(); ++r) {
            handed.clear();
            for (; next < children.size() && children[next].record == qsizetype(r); ++next) {
                const Child& c = children[next];
                handed.append({c.localName, c.held < 0 ? c.text : QStringView(held.at(c.held))});
            }
            const Record& record = records[r];
            visit(XmlRecord(
                record.localName,
                all.subspan(size_t(record.attributesFrom), size_t(record.attributesTo - record.attributesFrom)),
                std::span<const XmlRecord::Child>(handed.constData(), size_t(handed.size()))));
        }
    }
};

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The common plain form of a reply, read straight from the text the HTTP client handed over (each
// byte as its Windows-1252 character), with a moving offset and no copy of the reply: a declaration
// of version 1.0 in UTF-8 (also behind a byte-order mark) or Windows-1252, or none; elements and
// attributes with ASCII names and at most one prefix; the five predefined entities and character
// references; texts, comments and CDATA sections. Characters beyond ASCII are read as the declared
// encoding reads their bytes, as the streaming reader is fed them (Utf8Feed). It accepts only what
// is certainly a well-formed document within maxDepth levels: anything else (a document type, a
// processing instruction, white space an attribute value would have normalised, a fault, a depth
// beyond maxDepth, an element looked for within another one of its parents' name, a carriage return
// in a text gathered) ends it with nothing decided, and the streaming reader then reads the reply.
class PlainScan
{
public:
    PlainScan(QStringView text, const QStringList& localNames, XmlReply::Scan which, Gathered& gathered)
        : m_p(text.utf16()), m_n(text.size()), m_localNames(localNames), m_which(which), m_gathered(gathered)
    {}

    // Whether the reply was read whole and is well-formed; rootLocalName is then its document
    // element's name without its prefix, and every element looked for is gathered.
    bool read()
    {
        if (!prolog())
            return false;
        for (;;) {
            if (m_i >= m_n)
                return false;
            if (m_p[m_i] != u'<') {
                if (m_depth == 0 || !text())
                    return false;
                continue;
            }
            if (m_i + 1 >= m_n)
                return false;
            const char16_t next = m_p[m_i + 1];
            if (next == u'/') {
                if (m_depth == 0 || !endTag())
                    return false;
                if (m_depth == 0)
                    return epilogue();
            } else if (next == u'!') {
                if (startsWith(m_i, u"<!--")) {
                    if (!comment())
                        return false;
                } else if (m_depth > 0 && startsWith(m_i, u"<![CDATA[")) {
                    if (!cdata())
                        return false;
                } else {
                    return false;
                }
            } else {
                if (next == u'?' || m_depth >= XmlReply::maxDepth || !startTag())
                    return false;
                if (m_depth == 0)
                    return epilogue();
            }
        }
    }

    QStringView rootLocalName;
    bool rootHasChildNodes = false;

private:
    static bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }
    static bool isNameStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_'; }
    static bool isNameChar(char16_t c) { return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.'; }

    bool startsWith(qsizetype at, std::u16string_view s) const
    {
        return m_n - at >= qsizetype(s.size()) && std::equal(s.begin(), s.end(), m_p + at);
    }
    QStringView view(qsizetype from, qsizetype length) const { return QStringView(m_p + from, length); }
    void skipSpace(qsizetype& at) const
    {
        while (at < m_n && isSpace(m_p[at]))
            ++at;
    }

    // Blanks and comments before the document element, after the declaration if there is one.
    bool prolog()
    {
        // A UTF-8 byte-order mark as its Windows-1252 characters.
        const bool bom = startsWith(0, u"\u00EF\u00BB\u00BF");
        m_i = bom ? 3 : 0;
        if (startsWith(m_i, u"<?xml") && !declaration(bom))
            return false;
        for (;;) {
            skipSpace(m_i);
            if (!startsWith(m_i, u"<!--"))
                return m_i < m_n && m_p[m_i] == u'<';
            if (!comment())
                return false;
        }
    }

    // <?xml version="1.0" [encoding="..."] [standalone="yes|no"]?>, short, in an encoding read here.
    bool declaration(bool bom)
    {
        qsizetype at = m_i + 5;
        QStringView value;
        if (!pseudoAttribute(at, u"version", value) || value != u"1.0")
            return false;
        const qsizetype before = at;
        if (pseudoAttribute(at, u"encoding", value)) {
            if (value.isEmpty() || !isNameStart(value.front().unicode()))
                return false;
            const QByteArray name = value.toLatin1().toLower();
            if (ReplyCharset::isWindows1252Name(name) && !bom)
                m_utf8 = false;
            else if (!ReplyCharset::isUtf8Name(name))
                return false;
        } else {
            at = before;
        }
        const qsizetype beforeStandalone = at;
        if (pseudoAttribute(at, u"standalone", value)) {
            if (value != u"yes" && value != u"no")
                return false;
        } else {
            at = beforeStandalone;
        }
        skipSpace(at);
        if (!startsWith(at, u"?>") || at > 512)
            return false;
        m_i = at + 2;
        return true;
    }

    // What follows an attribute's name up to its value: blanks, "=", blanks and the opening quote.
    bool valueOpens(qsizetype& at, char16_t& quote) const
    {
        skipSpace(at);
        if (at >= m_n || m_p[at] != u'=')
            return false;
        ++at;
        skipSpace(at);
        if (at >= m_n || (m_p[at] != u'"' && m_p[at] != u'\''))
            return false;
        quote = m_p[at++];
        return true;
    }

    // Blanks, the name, = and a quoted value of letters, digits, "." and "-".
    bool pseudoAttribute(qsizetype& at, std::u16string_view name, QStringView& value) const
    {
        const qsizetype start = at;
        skipSpace(at);
        if (at == start || !startsWith(at, name))
            return false;
        at += qsizetype(name.size());
        char16_t quote = 0;
        if (!valueOpens(at, quote))
            return false;
        const qsizetype from = at;
        while (at < m_n && (isNameChar(m_p[at])))
            ++at;
        if (at >= m_n || m_p[at] != quote)
            return false;
        value = view(from, at - from);
        ++at;
        return true;
    }

    // A name of ASCII name characters with at most one prefix; *local: where its local part starts.
    bool name(qsizetype& at, qsizetype* local) const
    {
        if (at >= m_n || !isNameStart(m_p[at]))
            return false;
        *local = at;
        for (++at; at < m_n && isNameChar(m_p[at]);)
            ++at;
        if (at >= m_n || m_p[at] != u':')
            return true;
        if (++at >= m_n || !isNameStart(m_p[at]))
            return false;
        *local = at;
        for (++at; at < m_n && isNameChar(m_p[at]);)
            ++at;
        return at >= m_n || m_p[at] != u':';
    }

    bool isLookedFor(QStringView localName) const
    {
        return std::any_of(m_localNames.cbegin(), m_localNames.cend(),
                           [localName](const QString& n) { return localName == n; });
    }

    // A start tag, or an empty element's tag, and what opens or closes with it.
    bool startTag()
    {
        qsizetype at = m_i + 1;
        const qsizetype nameStart = at;
        qsizetype local = 0;
        if (!name(at, &local))
            return false;
        const QStringView qualified = view(nameStart, at - nameStart);
        const QStringView localName = view(local, at - local);
        if (m_depth == 0)
            rootLocalName = localName;
        if (m_depth == 1)
            rootHasChildNodes = true;
        // A parent of the elements looked for within another one would order them otherwise than
        // the tree reader does.
        const bool parent = m_which == XmlReply::Scan::ChildrenOfNamed && isLookedFor(localName);
        if (parent && m_parentsOpen > 0)
            return false;
        const bool wanted =
            m_which == XmlReply::Scan::Named ? isLookedFor(localName) : m_parentsOpen > 0 && m_open.back().parent;
        const qsizetype attributesFrom = qsizetype(m_gathered.attributes.size());
        // The qualified names of the element's attributes, to refuse one written twice.
        QVarLengthArray<QStringView, 16> names;
        bool empty = false;
        for (;;) {
            const qsizetype beforeSpace = at;
            skipSpace(at);
            if (at >= m_n)
                return false;
            if (m_p[at] == u'>') {
                ++at;
                break;
            }
            if (m_p[at] == u'/') {
                if (at + 1 >= m_n || m_p[at + 1] != u'>')
                    return false;
                empty = true;
                at += 2;
                break;
            }
            if (at == beforeSpace)
                return false;
            const qsizetype attributeStart = at;
            qsizetype attributeLocal = 0;
            if (!name(at, &attributeLocal))
                return false;
            const QStringView attribute = view(attributeStart, at - attributeStart);
            const QStringView attributeName = view(attributeLocal, at - attributeLocal);
            // Each is compared with those before it: a tag with very many is the streaming reader's.
            if (names.size() >= 64 || std::find(names.cbegin(), names.cend(), attribute) != names.cend())
                return false;
            names.append(attribute);
            char16_t quote = 0;
            if (!valueOpens(at, quote))
                return false;
            const qsizetype valueStart = at;
            bool plain = true;
            for (; at < m_n && m_p[at] != quote; ++at) {
                const char16_t c = m_p[at];
                // Blanks other than the space would be normalised; left to the streaming reader.
                if (c < 0x20 || c == u'<')
                    return false;
                if (c == u'&' || c >= 0x7F)
                    plain = false;
            }
            if (at >= m_n)
                return false;
            QStringView value = view(valueStart, at - valueStart);
            ++at;
            if (!plain) {
                QString read;
                if (!readText(value, &read))
                    return false;
                if (wanted) {
                    m_gathered.held.append(read);
                    value = m_gathered.held.constLast();
                }
            }
            if (wanted)
                m_gathered.attributes.push_back({attributeName, value});
        }
        m_i = at;
        // A child of an element looked for starts one of its texts.
        if (m_depth > 0 && m_open.back().record >= 0) {
            m_open.back().child = qsizetype(m_gathered.children.size());
            m_gathered.children.push_back({m_open.back().record, localName, QStringView(), -1, false});
        }
        qsizetype record = -1;
        if (wanted) {
            record = qsizetype(m_gathered.records.size());
            m_gathered.records.push_back({localName, attributesFrom, qsizetype(m_gathered.attributes.size())});
            m_gathered.nested = m_gathered.nested || m_recordsOpen > 0;
            ++m_recordsOpen;
        }
        m_open.push_back({qualified, record, -1, parent});
        m_parentsOpen += parent ? 1 : 0;
        ++m_depth;
        if (empty)
            close();
        return true;
    }

    // The innermost element closes.
    void close()
    {
        m_parentsOpen -= m_open.back().parent ? 1 : 0;
        m_recordsOpen -= m_open.back().record >= 0 ? 1 : 0;
        m_open.pop_back();
        --m_depth;
        if (m_depth > 0)
            m_open.back().child = -1;
    }

    // Whether a text read now belongs to a child of an element looked for.
    bool gathering() const
    {
        return m_recordsOpen > 0 &&
               std::any_of(m_open.cbegin(), m_open.cend(), [](const Open& o) { return o.child >= 0; });
    }

    // A piece of text goes to every child of an element looked for that it is in.
    void gather(QStringView piece, bool stable)
    {
        for (const Open& o : m_open) {
            if (o.child >= 0)
                m_gathered.append(m_gathered.children[size_t(o.child)], piece, stable);
        }
    }

    bool endTag()
    {
        qsizetype at = m_i + 2;
        const qsizetype nameStart = at;
        qsizetype local = 0;
        if (!name(at, &local) || view(nameStart, at - nameStart) != m_open.back().qualified)
            return false;
        skipSpace(at);
        if (at >= m_n || m_p[at] != u'>')
            return false;
        close();
        m_i = at + 1;
        return true;
    }

    // Character data up to the next "<".
    bool text()
    {
        const qsizetype from = m_i;
        qsizetype at = m_i;
        bool plain = true;
        bool blank = true;
        while (at < m_n && m_p[at] != u'<') {
            const char16_t c = m_p[at];
            if (c == u'>' && at - from >= 2 && m_p[at - 1] == u']' && m_p[at - 2] == u']')
                return false;
            // The streaming reader gives a text its line ends as line feeds.
            if (c == u'&' || c >= 0x7F || (c < 0x20 && c != u'\t' && c != u'\n'))
                plain = false;
            blank = blank && isSpace(c);
            ++at;
        }
        const QStringView run = view(from, at - from);
        if (m_depth == 1 && !blank) {
            // Whether a reference makes the document element's text white space is the streaming
            // reader's to say.
            if (run.contains(QLatin1Char('&')))
                return false;
            rootHasChildNodes = true;
        }
        m_i = at;
        return gatherText(run, plain, true);
    }

    // A text or a CDATA section's content (plain: nothing in it to replace), checked and gathered.
    bool gatherText(QStringView run, bool plain, bool references)
    {
        if (!gathering())
            return readText(run, nullptr, references);
        if (plain) {
            gather(run, true);
            return true;
        }
        QString read;
        if (run.contains(QLatin1Char('\r')) || !readText(run, &read, references))
            return false;
        gather(read, false);
        return true;
    }

    bool comment()
    {
        const qsizetype from = m_i + 4;
        qsizetype at = from;
        while (at + 1 < m_n && !(m_p[at] == u'-' && m_p[at + 1] == u'-'))
            ++at;
        if (at + 2 >= m_n || m_p[at + 2] != u'>' || !readText(view(from, at - from), nullptr, false))
            return false;
        m_i = at + 3;
        return true;
    }

    bool cdata()
    {
        const qsizetype from = m_i + 9;
        qsizetype at = from;
        bool plain = true;
        while (at < m_n && !startsWith(at, u"]]>")) {
            plain = plain && m_p[at] >= 0x20 && m_p[at] < 0x7F;
            ++at;
        }
        // Whether a section makes the document element's text white space is the streaming
        // reader's to say.
        if (at >= m_n || m_depth == 1 || !gatherText(view(from, at - from), plain, false))
            return false;
        m_i = at + 3;
        return true;
    }

    // Blanks and comments after the document element, to the end of the reply.
    bool epilogue()
    {
        for (;;) {
            skipSpace(m_i);
            if (m_i >= m_n)
                return true;
            if (!startsWith(m_i, u"<!--") || !comment())
                return false;
        }
    }

    // Reads a text or a value (references replaced when `references`, characters beyond ASCII
    // read in the declared encoding) into *out when given: false when it holds a character that
    // is not allowed, or a reference that is not one of the plain ones.
    bool readText(QStringView text, QString* out, bool references = true) const
    {
        qsizetype at = 0;
        while (at < text.size()) {
            const char16_t c = text[at].unicode();
            if (c >= 0x7F) {
                qsizetype end = at;
                while (end < text.size() && text[end].unicode() >= 0x80)
                    ++end;
                if (end == at || !beyondAscii(text.sliced(at, end - at), out))
                    return false;
                at = end;
            } else if (c == u'&' && references) {
                const qsizetype end = text.indexOf(QLatin1Char(';'), at);
                if (end < 0 || !reference(text.sliced(at + 1, end - at - 1), out))
                    return false;
                at = end + 1;
            } else if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') {
                return false;
            } else {
                if (out)
                    out->append(QChar(c));
                ++at;
            }
        }
        return true;
    }

    // Characters beyond ASCII: the bytes they stand for, read in the declared encoding. Control
    // characters, unpaired surrogates and the two non-characters are left to the streaming reader.
    bool beyondAscii(QStringView run, QString* out) const
    {
        const QByteArray bytes = AnsiCodePage::encode(run);
        const QString read =
            m_utf8 ? QString::fromUtf8(ReplyCharset::utf8WithFallback(bytes)) : AnsiCodePage::decode(bytes);
        for (qsizetype k = 0; k < read.size(); ++k) {
            const char16_t c = read.at(k).unicode();
            if (c < 0xA0 || c == 0xFFFE || c == 0xFFFF || QChar::isLowSurrogate(c))
                return false;
            if (QChar::isHighSurrogate(c)) {
                if (k + 1 >= read.size() || !QChar::isLowSurrogate(read.at(k + 1).unicode()))
                    return false;
                ++k;
            }
        }
        if (out)
            out->append(read);
        return true;
    }

    // The five predefined entities and character references of a character allowed in a value.
    static bool reference(QStringView name, QString* out)
    {
        static constexpr std::pair<std::u16string_view, char16_t> entities[] = {
            {u"lt", u'<'}, {u"gt", u'>'}, {u"amp", u'&'}, {u"apos", u'\''}, {u"quot", u'"'}};
        for (const auto& [entity, c] : entities) {
            if (name == entity) {
                if (out)
                    out->append(QChar(c));
                return true;
            }
        }
        if (name.size() < 2 || name.size() > 8 || name.front() != u'#')
            return false;
        const bool hex = name.at(1) == u'x';
        const QStringView digits = name.sliced(hex ? 2 : 1);
        const auto isDigit = [hex](QChar d) {
            const char16_t c = d.unicode();
            return (c >= u'0' && c <= u'9') || (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
        };
        if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
            return false;
        const char32_t code = digits.toUInt(nullptr, hex ? 16 : 10);
        if (code < 0x20 || (code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code < 0xE000) || code == 0xFFFE ||
            code == 0xFFFF || code > 0x10FFFF)
            return false;
        if (out)
            out->append(QString::fromUcs4(&code, 1));
        return true;
    }

    // An open element: its name as written; for an element looked for, its record and the child
    // it is in (-1 when none).
    struct Open
    {
        QStringView qualified;
        qsizetype record = -1;
        qsizetype child = -1;
        bool parent = false; // a parent of the elements looked for
    };

    const char16_t* m_p;
    qsizetype m_n;
    qsizetype m_i = 0;
    const QStringList& m_localNames;
    XmlReply::Scan m_which;
    Gathered& m_gathered;
    bool m_utf8 = true;
    int m_depth = 0;
    int m_parentsOpen = 0;
    int m_recordsOpen = 0;
    std::vector<Open> m_open;
};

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
    return read([&bytes, &at] {
        const QByteArray piece = bytes.mid(at, pieceSize);
        at += piece.size();
        return piece;
    });
}

XmlReply XmlReply::scanReplyText(const QString& sReply, const QStringList& localNames,
                                 const std::function<void(const XmlRecord&)>& visit, Scan which)
{
    if (isBlank(sReply))
        return XmlReply();
    {
        Gathered gathered;
        PlainScan plain(sReply, localNames, which, gathered);
        if (plain.read()) {
            XmlReply reply;
            reply.m_rootLocalName = plain.rootLocalName.toString();
            reply.m_rootHasChildNodes = plain.rootHasChildNodes;
            reply.m_error = NoError;
            reply.m_errorText.clear();
            gathered.visitAll(visit);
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
    const auto localName = [&](int nameIndex) {
        return QStringView(data.names.at(nameIndex)).mid(data.localStart.at(nameIndex));
    };
    std::vector<XmlRecord::Attribute> attributes;
    std::vector<XmlRecord::Child> children;
    QStringList texts;
    const auto handOver = [&](int node) {
        attributes.clear();
        children.clear();
        texts.clear();
        for (const auto& [name, value] : data.nodes[size_t(node)].attributes)
            attributes.push_back({localName(name), value});
        for (int c = data.nodes[size_t(node)].firstChild; c >= 0; c = data.nodes[size_t(c)].nextSibling)
            texts.append(XmlElement(tree.m_data, c).text());
        int k = 0;
        for (int c = data.nodes[size_t(node)].firstChild; c >= 0; c = data.nodes[size_t(c)].nextSibling)
            children.push_back({localName(data.nodes[size_t(c)].name), texts.at(k++)});
        visit(XmlRecord(localName(data.nodes[size_t(node)].name), attributes, children));
    };
    for (int node = 0; node < int(data.nodes.size()); ++node) {
        if (!isLookedFor(node))
            continue;
        if (which == Scan::Named) {
            handOver(node);
        } else {
            for (int c = data.nodes[size_t(node)].firstChild; c >= 0; c = data.nodes[size_t(c)].nextSibling)
                handOver(c);
        }
    }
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
        std::vector<int> open;

        int nameOf(QStringView qualified)
        {
            const auto found = nameIndex.constFind(qualified);
            if (found != nameIndex.cend())
                return *found;
            const int index = int(data->names.size());
            data->names.append(qualified.toString());
            data->localStart.append(int(qualified.indexOf(QLatin1Char(':')) + 1));
            nameIndex.insert(QStringView(data->names.constLast()), index);
            return index;
        }
        void start(const QXmlStreamReader& reader) override
        {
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
                XmlReplyData::Node& parent = data->nodes[size_t(node.parent)];
                if (parent.lastChild >= 0)
                    data->nodes[size_t(parent.lastChild)].nextSibling = index;
                else
                    parent.firstChild = index;
                parent.lastChild = index;
            }
            data->nodes.push_back(std::move(node));
            open.push_back(index);
        }
        void end() override
        {
            XmlReplyData::Node& node = data->nodes[size_t(open.back())];
            node.end = int(data->nodes.size());
            node.textEnd = int(data->texts.size());
            open.pop_back();
        }
        void text(const QXmlStreamReader& reader) override
        {
            if (!reader.isWhitespace())
                data->nodes[size_t(open.back())].hasText = true;
            data->texts.append(reader.text().toString());
        }
    } builder;
    XmlReply reply = read(source, builder);
    if (reply.isValid())
        reply.m_data = std::move(builder.data);
    return reply;
}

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
    return m_data ? XmlElement(m_data, 0) : XmlElement();
}

QList<XmlElement> XmlReply::elementsNamed(const QString& sLocalName, Qt::CaseSensitivity cs) const
{
    return root().elementsNamed(sLocalName, cs);
}

std::optional<QString> XmlReply::firstText(const QString& sLocalName, Qt::CaseSensitivity cs) const
{
    return root().firstText(sLocalName, cs);
}

bool XmlReply::rootIs(const QString& sName) const
{
    return isValid() && m_rootLocalName.compare(sName, Qt::CaseInsensitive) == 0;
}

bool XmlReply::rootHasChildNodes() const
{
    return m_data ? root().hasChildNodes() : m_rootHasChildNodes;
}

QString XmlRecord::value(QStringView sName, Qt::CaseSensitivity cs) const
{
    return valueView(sName, cs).toString();
}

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
    if (node.textEnd - node.textBegin == 1)
        return m_data->texts.at(node.textBegin);
    QString text;
    for (int i = node.textBegin; i < node.textEnd; ++i)
        text += m_data->texts.at(i);
    return text;
}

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
    return node.firstChild >= 0 || node.hasText;
}

QList<XmlElement> XmlElement::children() const
{
    QList<XmlElement> found;
    if (!m_data)
        return found;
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
    for (int i = m_index; i < end; ++i) {
        if (m_data->nameMatches(m_data->nodes[size_t(i)].name, sLocalName, cs))
            found.append(XmlElement(m_data, i));
    }
    return found;
}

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
