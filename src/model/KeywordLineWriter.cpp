// Writing a keyword file: see KeywordLineWriter.h.

#include "KeywordLineWriter.h"

#include "AnsiCodePage.h"
#include "modCommon.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUORLEN_SSE2
#endif

namespace {

const QLatin1String crlf("\r\n");
constexpr QStringView separator = u"#|#";

} // namespace

KeywordLineWriter::KeywordLineWriter(const QString& path, bool utf8, const QString& sLabel, KeywordFileWrite when)
    : m_path(path), m_utf8(utf8), m_label(sLabel)
{
    m_bytes.reserve(pieceSize + 4096);
    if (utf8)
        m_bytes.append(AnsiCodePage::utf8Bom, 3);
    if (when == KeywordFileWrite::WhenChanged) {
        m_old.setFileName(path);
        m_comparing = m_old.open(QIODevice::ReadOnly);
    }
    if (!m_comparing)
        m_file.emplace(path);
}

void KeywordLineWriter::add(std::span<const QString* const> fields)
{
    if (m_needsUtf8)
        return;
    if (!m_utf8 && addInCodePage(fields))
        return;
    const qsizetype start = m_bytes.size();
    bool suspect = false;
    bool first = true;
    for (const QString* field : fields) {
        if (!first)
            m_bytes.append("#|#", 3);
        first = false;
        if (!append(*field, &suspect)) {
            m_needsUtf8 = true;
            return;
        }
    }
    if (suspect) {
        m_bytes.truncate(start);
        if (!append(cleanedLine(fields), nullptr)) {
            m_needsUtf8 = true;
            return;
        }
    }
    m_bytes.append("\r\n", 2);
    if (m_bytes.size() >= pieceSize)
        flush();
}

void KeywordLineWriter::prefetch(std::span<const QString* const> fields)
{
    for (const QString* field : fields)
        prefetch(field->constData());
}

bool KeywordLineWriter::end()
{
    if (!m_needsUtf8)
        flush();
    return !m_needsUtf8;
}

bool KeywordLineWriter::commit(QString& error)
{
    for (const QString& entry : std::as_const(m_cleaned))
        modCommon::WriteErrorLog(entry);
    if (m_comparing) {
        char extra = 0;
        if (m_old.read(&extra, 1) == 0)
            return true; // the file is what this write would make
        startWriting();
    }
    if (m_file->commit())
        return true;
    error = m_file->errorString();
    return false;
}

void KeywordLineWriter::flush()
{
    // A Windows-1252 file that would begin with the bytes of a byte-order mark would read back as
    // UTF-8: such a file is written in UTF-8 instead.
    if (!m_utf8 && !m_written && AnsiCodePage::hasUtf8Bom(m_bytes)) {
        m_needsUtf8 = true;
        return;
    }
    m_written = m_written || !m_bytes.isEmpty();
    if (m_comparing && m_old.read(m_bytes.size()) == m_bytes) {
        m_held.append(m_bytes);
    } else {
        startWriting();
        m_file->write(m_bytes);
    }
    m_bytes.truncate(0);
}

void KeywordLineWriter::startWriting()
{
    if (!m_comparing)
        return;
    m_comparing = false;
    m_old.close();
    m_file.emplace(m_path);
    m_file->write(m_held);
    m_held = QByteArray();
}

bool KeywordLineWriter::append(const QString& text, bool* suspect)
{
    if (m_utf8) {
        if (suspect)
            *suspect |= text.contains(u'|') || text.contains(u'\r');
        m_bytes.append(text.toUtf8());
        return true;
    }
    const qsizetype at = m_bytes.size();
    m_bytes.resize(at + text.size());
    bool marks = false;
    if (!encode(text, m_bytes.data() + at, marks))
        return false;
    if (suspect)
        *suspect |= marks;
    return true;
}

bool KeywordLineWriter::addInCodePage(std::span<const QString* const> fields)
{
    qsizetype length = 2 + 3 * (qsizetype(fields.size()) - 1);
    for (const QString* field : fields)
        length += field->size();
    const qsizetype start = m_bytes.size();
    m_bytes.resize(start + length);
    char* out = m_bytes.data() + start;
    bool marks = false;
    bool first = true;
    for (const QString* field : fields) {
        if (!first) {
            std::memcpy(out, "#|#", 3);
            out += 3;
        }
        first = false;
        if (!encode(*field, out, marks) || marks) {
            m_bytes.truncate(start);
            return false;
        }
        out += field->size();
    }
    std::memcpy(out, "\r\n", 2);
    if (m_bytes.size() >= pieceSize)
        flush();
    return true;
}

bool KeywordLineWriter::encode(const QString& text, char* out, bool& marks)
{
    // Locals: the writes through out may alias anything, so the size and the marks are kept in
    // registers rather than read and written at every letter.
    const auto* const in = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
    bool found = false;
    qsizetype i = 0;
#ifdef QUORLEN_SSE2
    // Sixteen letters at a time while they are all ASCII: packed into bytes, which are the
    // Windows-1252 bytes, and looked at for a "|" or a CR.
    const __m128i notAscii = _mm_set1_epi16(qint16(0xFF80));
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; i + 16 <= n; i += 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        const __m128i beyond = _mm_and_si128(_mm_or_si128(low, high), notAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF)
            break; // a letter beyond ASCII: the rest letter by letter
        const __m128i bytes = _mm_packus_epi16(low, high);
        found |= _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, bar), _mm_cmpeq_epi8(bytes, cr))) != 0;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
    }
#endif
    for (; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = char(c);
            found |= c == u'|' || c == u'\r';
            continue;
        }
        const int b = AnsiCodePage::byteOf(QChar(c));
        if (b < 0)
            return false;
        out[i] = char(b);
    }
    marks |= found;
    return true;
}

QString KeywordLineWriter::cleanedLine(std::span<const QString* const> fields)
{
    QStringList values;
    bool changed = false;
    for (const QString* field : fields) {
        QString value = *field;
        if (value.contains(crlf)) {
            value.replace(crlf, QLatin1String(" "));
            changed = true;
        }
        // A field splits wrongly when it holds the separator, or when it ends in "#|" and so
        // makes one with the "#" of the separator after it (the last field has none after it).
        const bool last = values.size() + 1 == qsizetype(fields.size());
        if (value.contains(separator) || (!last && value.endsWith(QLatin1String("#|")))) {
            value.replace(QLatin1Char('|'), QLatin1Char(' '));
            changed = true;
        }
        values.append(value);
    }
    const QString line = values.join(separator);
    if (changed) {
        m_cleaned.append(m_label + QStringLiteral("the keyword \"") + values.front() +
                         QStringLiteral("\" held a line break or the field separator; "
                                        "it is written with blanks in their place"));
    }
    return line;
}

bool writeKeywordFile(const QString& path, const QString& sLabel,
                      const std::function<void(KeywordLineWriter&)>& writeLines, KeywordFileWrite when, QString& error)
{
    for (const bool utf8 : {false, true}) {
        KeywordLineWriter out(path, utf8, sLabel, when);
        writeLines(out);
        if (out.end())
            return out.commit(error);
    }
    return false;
}
