#include "TextFileLines.h"

#include "ReadFailure.h"

#include "AnsiCodePage.h"
#include "CharScan.h"

#include <cstring>

namespace {

constexpr qsizetype pieceSize = 256 * 1024;

} // namespace

TextFileLines::TextFileLines(const QString& path) : m_file(path) {}

bool TextFileLines::open()
{
    if (const std::optional<QString> reason = ReadFailure::beforeOpen(m_file.fileName())) {
        m_error = *reason;
        return false;
    }
    if (m_file.open(QIODevice::ReadOnly))
        return true;
    m_error = m_file.errorString();
    return false;
}

bool TextFileLines::next(QStringView& line)
{
    for (;;) {
        if (m_pos < m_text.size()) {
            const QStringView rest = QStringView(m_text).sliced(m_pos);
            if (m_lineFeeds) {
                const qsizetype lf = rest.indexOf(u'\n');
                line = lf < 0 ? rest : rest.first(lf);
                m_unended = m_unended || lf < 0;
                m_pos = lf < 0 ? m_text.size() : m_pos + lf + 1;
                return true;
            }
            const char16_t* const c = rest.utf16();
            const qsizetype n = rest.size();
            qsizetype from = 0;
            for (;;) {
                const qsizetype cr = findChar(c, from, n, u'\r');
                if (cr == n) {
                    // Only the end of the file has a line without CR LF.
                    line = rest;
                    m_pos = m_text.size();
                    m_unended = true;
                    return true;
                }
                if (cr + 1 < n && c[cr + 1] == u'\n') {
                    line = rest.first(cr);
                    m_pos += cr + 2;
                    return true;
                }
                from = cr + 1;
            }
        }
        if (m_end || failed() || !fill())
            return false;
    }
}

// Reads on until the bytes hold a whole line (or the end of the file) and decodes the whole lines.
bool TextFileLines::fill()
{
    m_text.truncate(0);
    m_pos = 0;
    for (;;) {
        const qsizetype had = m_bytes.size();
        m_bytes.resize(had + pieceSize);
        const qint64 n = m_file.read(m_bytes.data() + had, pieceSize);
        m_bytes.resize(had + qMax<qint64>(n, 0));
        if (n < 0) {
            m_error = m_file.errorString();
            return false;
        }
        m_end = n == 0 || m_file.atEnd();
        if (!m_started) {
            if (m_bytes.size() < 3 && !m_end)
                continue;
            m_started = true;
            m_utf8 = AnsiCodePage::hasUtf8Bom(m_bytes);
            if (m_utf8)
                m_bytes.remove(0, 3);
        }
        qsizetype upTo = m_end ? m_bytes.size() : m_bytes.lastIndexOf("\r\n");
        if (upTo < 0)
            continue;
        if (!m_end)
            upTo += 2;
        const QByteArrayView whole(m_bytes.constData(), upTo);
        // Without a CR LF before the end, the whole file is read now: it may have LF line ends.
        m_sawCrLf = m_sawCrLf || !m_end || whole.contains("\r\n");
        m_lineFeeds = !m_sawCrLf && whole.contains('\n');
        if (m_utf8)
            m_text = AnsiCodePage::decodeUtf8(whole);
        else
            AnsiCodePage::decode(whole, m_text);
        // The start of the next line moves to the front of the same storage, which the next piece
        // is read into: a large file is read through a few hundred kilobytes of memory, used again.
        const qsizetype rest = m_bytes.size() - upTo;
        std::memmove(m_bytes.data(), m_bytes.constData() + upTo, size_t(rest));
        m_bytes.resize(rest);
        return true;
    }
}
