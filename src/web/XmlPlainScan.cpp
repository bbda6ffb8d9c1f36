#include "XmlPlainScan.h"

#include "AnsiCodePage.h"
#include "ReplyCharset.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <span>
#include <vector>

namespace {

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
        // A U+FEFF at the start of the run is a character of the text, as the streaming reader
        // keeps it, not a byte-order mark to drop.
        QString read;
        if (m_utf8) {
            QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
            read = utf8(ReplyCharset::utf8WithFallback(bytes));
        } else {
            read = AnsiCodePage::decode(bytes);
        }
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

bool scanPlainReply(QStringView text, const QStringList& localNames, XmlReply::Scan which,
                    const std::function<void(const XmlRecord&)>& visit, QString* rootLocalName, bool* rootHasChildNodes)
{
    Gathered gathered;
    PlainScan plain(text, localNames, which, gathered);
    if (!plain.read())
        return false;
    *rootLocalName = plain.rootLocalName.toString();
    *rootHasChildNodes = plain.rootHasChildNodes;
    gathered.visitAll(visit);
    return true;
}
