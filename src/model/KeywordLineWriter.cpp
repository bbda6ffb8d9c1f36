// Writing a keyword file: see KeywordLineWriter.h.

#include "KeywordLineWriter.h"

#include "AnsiCodePage.h"
#include "EscapedText.h"
#include "modCommon.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUORLEN_SSE2
#endif

namespace {

const QLatin1String crlf("\r\n");
constexpr QStringView separator = u"#|#";

// Whether a field may not read back as itself: it holds a "|", a CR or the escape mark.
bool mayNotReadBack(const QString& text)
{
    return text.contains(u'|') || text.contains(u'\r') || text.contains(EscapedText::escapeMark);
}

} // namespace

// The file's side of a writer: the file there, compared while it may be kept, and the new file,
// each piece compared or written in the order the pieces are given. From the first piece on this
// happens on a thread of its own (on the caller's, when no thread is to be had); before it, only
// takeLines reads the file, on the caller's thread.
class KeywordLineWriter::FileSide
{
public:
    FileSide(const QString& path, KeywordFileWrite when) : m_path(path)
    {
        if (when == KeywordFileWrite::WhenChanged) {
            m_old.setFileName(path);
            m_comparing = m_old.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        }
        if (!m_comparing)
            m_file.emplace(path);
    }

    // Waits for the side's thread: the commit's work, or the end of a drop.
    ~FileSide()
    {
        drop();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Before its commit was asked for, has the side's thread drop the pieces not yet compared or
    // written and let its files go (the new file goes, the file there stays) without waiting for
    // it: letting a file go may wait on a busy disk (its blocks freed). False, with nothing done,
    // when no thread works for the side or its commit was asked for.
    bool drop()
    {
        if (!m_thread.joinable() || m_commitAsked)
            return false;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            if (m_end != End::None)
                return false;
            m_end = End::Drop;
        }
        m_wake.notify_one();
        return true;
    }

    // Keeps a dropped side until its thread has let its files go: it is let go at a later drop
    // once its thread is done, or when the process ends, which waits for those still at work.
    static void keepWhileDropping(std::unique_ptr<FileSide> side)
    {
        struct Dropped
        {
            std::mutex lock;
            std::vector<std::unique_ptr<FileSide>> sides;
        };
        static Dropped dropped;
        std::vector<std::unique_ptr<FileSide>> ended; // let go after the lock
        const std::lock_guard<std::mutex> hold(dropped.lock);
        for (std::unique_ptr<FileSide>& held : dropped.sides) {
            if (held->m_done.load(std::memory_order_acquire))
                ended.push_back(std::move(held));
        }
        std::erase(dropped.sides, nullptr);
        dropped.sides.push_back(std::move(side));
    }

    FileSide(const FileSide&) = delete;
    FileSide& operator=(const FileSide&) = delete;

    bool takeLines(qsizetype lines, qsizetype fileLines);
    bool takeLastLines(qsizetype lines, qsizetype fileLines);

    void give(QByteArray piece)
    {
        if (!startThread())
            return put(piece);
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_pieces.push_back(std::move(piece));
        }
        m_wake.notify_one();
    }

    // forced: the file is forced to disk and then renamed as Writer::startCommit would (on the
    // side's thread: Writer::commitForced), not by the save file's own commit.
    void startCommit(bool forced)
    {
        if (m_commitAsked)
            return;
        m_commitAsked = true;
        if (!startThread()) {
            m_committed = commitHere(forced, m_commitError);
            m_done.store(true, std::memory_order_release);
            return;
        }
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            m_end = forced ? End::CommitForced : End::Commit;
        }
        m_wake.notify_one();
    }

    bool finished() const { return !m_commitAsked || m_done.load(std::memory_order_acquire); }

    bool commit(QString& error)
    {
        startCommit(false);
        if (m_thread.joinable())
            m_thread.join();
        error = m_commitError;
        return m_committed;
    }

private:
    enum class End { None, Commit, CommitForced, Drop };

    // False when no thread is to be had: the work is then done on the caller's thread.
    bool startThread()
    {
        if (m_threadTried)
            return m_thread.joinable();
        m_threadTried = true;
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
        }
        return m_thread.joinable();
    }

    void run()
    {
        for (;;) {
            QByteArray piece;
            End end = End::None;
            {
                std::unique_lock<std::mutex> hold(m_lock);
                m_wake.wait(hold, [this] { return !m_pieces.empty() || m_end != End::None; });
                if (m_end == End::Drop) {
                    m_pieces.clear();
                    break;
                }
                if (!m_pieces.empty()) {
                    piece = std::move(m_pieces.front());
                    m_pieces.pop_front();
                } else {
                    end = m_end;
                }
            }
            if (end == End::None) {
                put(piece);
                continue;
            }
            m_committed = commitHere(end == End::CommitForced, m_commitError);
            m_done.store(true, std::memory_order_release);
            return;
        }
        m_file.reset();
        m_old.close();
        m_done.store(true, std::memory_order_release);
    }

    void put(QByteArrayView bytes)
    {
        if (m_comparing && sameAsFile(bytes)) {
            m_equal += bytes.size();
            return;
        }
        startWriting();
        m_file->write(bytes);
        m_notWrittenBack += bytes.size();
        if (m_notWrittenBack >= writeBackSize) {
            m_file->startWriteBack();
            m_notWrittenBack = 0;
        }
    }

    // The offset after the file's `lines` first lines: counted forward from its start, or, when
    // it holds fileLines lines in all, back from its end. -1 when the file holds fewer lines, does
    // not end at a line end (counted back) or could not be read.
    qint64 endOfLinesFromStart(qsizetype lines);
    qint64 endOfLinesFromEnd(qsizetype lines, qsizetype fileLines);

    // Whether the file holds these bytes next; reads them.
    bool sameAsFile(QByteArrayView bytes)
    {
        m_oldPiece.resize(bytes.size());
        return m_old.read(m_oldPiece.data(), bytes.size()) == bytes.size() &&
               std::memcmp(m_oldPiece.constData(), bytes.data(), size_t(bytes.size())) == 0;
    }

    // Ends the comparing: the file is written anew from its first byte, the bytes found equal so
    // far copied from the file.
    void startWriting();

    // After the last bytes: whether the file stays as it is (it holds what was written and no more
    // bytes, or, with its last lines taken, what was written just before them); when it does not,
    // the writing starts.
    bool keepsFile()
    {
        if (!m_comparing)
            return false;
        char extra = 0;
        if (m_tailFrom >= 0 ? m_equal == m_tailFrom : m_old.read(&extra, 1) == 0)
            return true; // the file is what this write would make
        startWriting();
        return false;
    }

    // Appends the last lines taken from the file, as they stand there.
    void copyTail()
    {
        const qint64 bytes = m_old.size() - m_tailFrom;
        const bool copied =
            m_old.seek(m_tailFrom) && (m_file->copy(m_old, bytes) == bytes || !m_file->errorString().isEmpty());
        if (!copied) {
            m_error = m_old.error() == QFileDevice::NoError ? QStringLiteral("the file changed while it was saved")
                                                            : m_old.errorString();
        }
        m_old.close();
    }

    bool commitHere(bool forced, QString& error)
    {
        if (keepsFile())
            return true;
        if (m_tailFrom >= 0 && m_error.isEmpty())
            copyTail();
        if (m_error.isEmpty() && (forced ? m_file->commitForced() : m_file->commit()))
            return true;
        error = m_error.isEmpty() ? m_file->errorString() : m_error;
        return false;
    }

    static constexpr qint64 writeBackSize = 1024 * 1024;

    // The file's work, on its thread once that runs.
    const QString m_path;
    std::optional<AtomicFile::Writer> m_file;
    QFile m_old;            // the file as it is, while it is compared
    QByteArray m_oldPiece;  // a piece of it
    qint64 m_equal = 0;     // the number of its first bytes found equal so far
    qint64 m_tailFrom = -1; // where the last lines taken from it begin (-1: none are)
    bool m_comparing = false;
    QString m_error;             // the file could not be copied
    qint64 m_notWrittenBack = 0; // bytes written since the system was last asked to write them to disk
    bool m_committed = false;    // read once the work is done
    QString m_commitError;

    // The caller's side of the thread.
    std::thread m_thread;
    bool m_threadTried = false;
    bool m_commitAsked = false;
    std::atomic<bool> m_done{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<QByteArray> m_pieces; // given, not yet compared or written
    End m_end = End::None;
};

KeywordLineWriter::KeywordLineWriter(const QString& path, bool utf8, const QString& sLabel, KeywordFileWrite when)
    : m_file(std::make_unique<FileSide>(path, when)), m_utf8(utf8), m_label(sLabel)
{
    m_bytes.reserve(pieceSize + 4096);
    if (utf8)
        m_bytes.append(AnsiCodePage::utf8Bom, 3);
}

KeywordLineWriter::KeywordLineWriter(bool utf8, const QString& sLabel) : m_utf8(utf8), m_label(sLabel), m_apart(true)
{
    m_bytes.reserve(pieceSize + 4096);
}

KeywordLineWriter::~KeywordLineWriter()
{
    if (m_file && m_file->drop())
        FileSide::keepWhileDropping(std::move(m_file));
}

void KeywordLineWriter::addLines(size_t count, const RenderLines& render)
{
    // Chunks of some thousands of lines, made on no more threads than the processor runs at once.
    const size_t chunks = (count + linesPerPart - 1) / linesPerPart;
    const size_t threads = std::min({chunks, size_t(std::max(1, QThread::idealThreadCount())), maxParts});
    if (threads <= 1 || m_apart) {
        render(*this, 0, count, false);
        return;
    }
    const auto bound = [&](size_t chunk) { return std::min(count, chunk * linesPerPart); };

    // Each chunk is claimed in order, by a helper (made apart, held) or here (straight into the
    // file's bytes when every chunk before it was added, else held); the held ones are added in order
    // here. No chunk is claimed more than `window` chunks past the next one to be added, so that the
    // bytes held at once stay a few chunks' worth, written from memory used again and again.
    struct Chunk
    {
        std::unique_ptr<KeywordLineWriter> bytes;
        bool made = false;
        bool rendered = false; // false: it met a keyword to prepare, and is made here again
    };
    std::vector<Chunk> made(chunks);
    std::mutex lock;
    std::condition_variable changed;
    size_t claimed = 0;
    size_t added = 0;
    bool stop = false; // the file needs UTF-8: no more chunks
    const size_t window = 2 * threads;
    const auto makeApart = [&](size_t chunk, bool apart) {
        std::unique_ptr<KeywordLineWriter> part(new KeywordLineWriter(m_utf8, m_label));
        const bool rendered = render(*part, bound(chunk), bound(chunk + 1), apart);
        const std::lock_guard<std::mutex> hold(lock);
        made[chunk] = {std::move(part), true, rendered};
        changed.notify_all();
    };
    const auto help = [&] {
        std::unique_lock<std::mutex> hold(lock);
        for (;;) {
            changed.wait(hold, [&] { return stop || claimed == chunks || claimed < added + window; });
            if (stop || claimed == chunks)
                return;
            const size_t chunk = claimed++;
            hold.unlock();
            makeApart(chunk, true);
            hold.lock();
        }
    };
    std::vector<std::thread> helpers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(help);
        } catch (const std::system_error&) {
            break; // the chunks are made by the threads there are
        }
    }

    std::unique_lock<std::mutex> hold(lock);
    while (added < chunks && !m_needsUtf8) {
        Chunk& next = made[added];
        if (next.made || claimed == added) {
            const bool here = !next.made;
            if (here)
                ++claimed;
            std::unique_ptr<KeywordLineWriter> part = std::move(next.bytes);
            const bool rendered = next.rendered;
            hold.unlock();
            if (here || !rendered)
                render(*this, bound(added), bound(added + 1), false);
            else
                take(*part);
            part.reset();
            hold.lock();
            ++added;
            changed.notify_all();
        } else if (claimed < chunks && claimed < added + window) {
            const size_t chunk = claimed++; // a later chunk, while a helper makes the next one
            hold.unlock();
            makeApart(chunk, false);
            hold.lock();
        } else {
            changed.wait(hold);
        }
    }
    stop = true;
    changed.notify_all();
    hold.unlock();
    for (std::thread& helper : helpers)
        helper.join();
}

void KeywordLineWriter::take(KeywordLineWriter& part)
{
    m_needsUtf8 = m_needsUtf8 || part.m_needsUtf8;
    if (m_needsUtf8)
        return;
    m_cleaned.append(part.m_cleaned);
    flush();
    put(std::move(part.m_bytes));
}

void KeywordLineWriter::add(std::span<const QString* const> fields)
{
    if (m_needsUtf8)
        return;
    if (addCommonLine(fields))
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
    lineAdded();
}

bool KeywordLineWriter::takeLinesFromFile(qsizetype lines, qsizetype fileLines)
{
    if (!m_file || m_utf8 || m_written || !m_bytes.isEmpty() || lines <= 0 || !m_file->takeLines(lines, fileLines))
        return false;
    m_written = true; // the file's first bytes are its own
    return true;
}

bool KeywordLineWriter::FileSide::takeLines(qsizetype lines, qsizetype fileLines)
{
    if (!m_comparing || m_threadTried)
        return false;
    char start[3] = {};
    const qint64 n = m_old.read(start, sizeof start);
    qint64 end = -1;
    if (n >= 0 && !AnsiCodePage::hasUtf8Bom(QByteArrayView(start, n))) {
        end = lines < fileLines && fileLines - lines < lines ? endOfLinesFromEnd(lines, fileLines)
                                                             : endOfLinesFromStart(lines);
    }
    if (end >= 0 && m_old.seek(end)) {
        m_equal = end;
        return true;
    }
    m_comparing = m_old.seek(0); // compared from the first byte, as without it
    if (!m_comparing)
        m_file.emplace(m_path);
    return false;
}

bool KeywordLineWriter::takeLastLinesFromFile(qsizetype lines, qsizetype fileLines)
{
    return m_file && !m_utf8 && m_bytes.isEmpty() && lines > 0 && lines < fileLines &&
           m_file->takeLastLines(lines, fileLines);
}

bool KeywordLineWriter::FileSide::takeLastLines(qsizetype lines, qsizetype fileLines)
{
    if (!m_comparing || m_threadTried || m_tailFrom >= 0)
        return false;
    const qint64 at = m_equal; // where the comparing goes on
    const qint64 size = m_old.size();
    char start[3] = {};
    char last[2] = {};
    const qint64 n = m_old.seek(0) ? m_old.read(start, sizeof start) : -1;
    qint64 from = -1;
    if (n >= 0 && !AnsiCodePage::hasUtf8Bom(QByteArrayView(start, n)) && size >= 2 && m_old.seek(size - 2) &&
        m_old.read(last, 2) == 2 && last[0] == '\r' && last[1] == '\n') {
        const qsizetype before = fileLines - lines;
        from = before <= lines ? endOfLinesFromStart(before) : endOfLinesFromEnd(before, fileLines);
    }
    if (from >= at && from < size && m_old.seek(at)) {
        m_tailFrom = from;
        return true;
    }
    m_comparing = m_old.seek(at); // compared to its end, as without it
    if (!m_comparing)
        m_file.emplace(m_path);
    return false;
}

qint64 KeywordLineWriter::FileSide::endOfLinesFromStart(qsizetype lines)
{
    if (!m_old.seek(0))
        return -1;
    qint64 at = 0;
    qsizetype found = 0;
    char before = 0; // the byte before the piece
    m_oldPiece.resize(pieceSize);
    for (;;) {
        const qint64 n = m_old.read(m_oldPiece.data(), pieceSize);
        if (n <= 0)
            return -1;
        const char* const piece = m_oldPiece.constData();
        for (const char* p = piece; p < piece + n;) {
            const auto* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(piece + n - p)));
            if (!lf)
                break;
            if ((lf > piece ? lf[-1] : before) == '\r' && ++found == lines)
                return at + (lf + 1 - piece);
            p = lf + 1;
        }
        before = piece[n - 1];
        at += n;
    }
}

qint64 KeywordLineWriter::FileSide::endOfLinesFromEnd(qsizetype lines, qsizetype fileLines)
{
    // The line ends from the file's end: the first is the last line's, and the one after the
    // fileLines - lines lines that follow is the end sought. Each piece is read with the byte
    // before it, so that a line end's CR is always in the piece of its LF.
    const qsizetype wanted = fileLines - lines + 1;
    const qint64 size = m_old.size();
    qsizetype found = 0;
    m_oldPiece.resize(pieceSize + 1);
    for (qint64 at = size; at > 0;) {
        const qint64 from = std::max<qint64>(0, at - pieceSize);
        const qint64 first = from > 0 ? from - 1 : 0; // the byte before the piece, when there is one
        const qint64 n = at - first;
        if (!m_old.seek(first) || m_old.read(m_oldPiece.data(), n) != n)
            return -1;
        const char* const piece = m_oldPiece.constData();
        for (qint64 i = at - first - 1; i >= from - first; --i) {
            if (piece[i] != '\n' || i == 0 || piece[i - 1] != '\r')
                continue;
            if (found == 0 && first + i + 1 != size)
                return -1; // the file does not end at a line end
            if (++found == wanted)
                return first + i + 1;
        }
        at = from;
    }
    return -1;
}

bool KeywordLineWriter::end()
{
    if (!m_needsUtf8)
        flush();
    return !m_needsUtf8;
}

void KeywordLineWriter::startCommit()
{
    if (m_file)
        m_file->startCommit(true);
}

bool KeywordLineWriter::finished() const
{
    return !m_file || m_file->finished();
}

bool KeywordLineWriter::commit(QString& error)
{
    for (const QString& entry : std::as_const(m_cleaned))
        modCommon::WriteErrorLog(entry);
    return m_file->commit(error);
}

void KeywordLineWriter::flush()
{
    if (m_bytes.isEmpty())
        return;
    put(std::exchange(m_bytes, QByteArray()));
    m_bytes.reserve(pieceSize + 4096);
}

void KeywordLineWriter::put(QByteArray bytes)
{
    // A Windows-1252 file that would begin with the bytes of a byte-order mark would read back as
    // UTF-8: such a file is written in UTF-8 instead.
    if (m_needsUtf8 || (!m_utf8 && !m_written && AnsiCodePage::hasUtf8Bom(bytes))) {
        m_needsUtf8 = true;
        return;
    }
    if (bytes.isEmpty())
        return;
    m_written = true;
    m_file->give(std::move(bytes));
}

void KeywordLineWriter::FileSide::startWriting()
{
    if (!m_comparing)
        return;
    m_comparing = false;
    m_file.emplace(m_path);
    // The bytes found equal are the file's first ones: copied from it, they need not be held. A
    // failed write shows at commit().
    const bool copied = m_old.seek(0) && (m_file->copy(m_old, m_equal) == m_equal || !m_file->errorString().isEmpty());
    if (!copied) {
        m_error = m_old.error() == QFileDevice::NoError ? QStringLiteral("the file changed while it was saved")
                                                        : m_old.errorString();
    }
    if (m_tailFrom < 0) { // else kept for its last lines
        m_old.close();
        m_oldPiece = QByteArray();
    }
}

bool KeywordLineWriter::append(const QString& text, bool* suspect)
{
    if (m_utf8) {
        if (suspect)
            *suspect |= mayNotReadBack(text);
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

bool KeywordLineWriter::addCommonLine(std::span<const QString* const> fields)
{
    // Windows-1252 has one byte a letter; UTF-8 three at most (a letter beyond the 65,536 first
    // takes two and is written in four).
    const qsizetype bytesPerLetter = m_utf8 ? 3 : 1;
    qsizetype length = 2 + 3 * (qsizetype(fields.size()) - 1);
    for (const QString* field : fields)
        length += bytesPerLetter * field->size();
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
        if (m_utf8) {
            out = encodeUtf8(*field, out, marks);
        } else if (encode(*field, out, marks)) {
            out += field->size();
        } else {
            m_bytes.truncate(start);
            return false; // a letter the code page cannot hold
        }
        if (marks) {
            m_bytes.truncate(start);
            return false;
        }
    }
    std::memcpy(out, "\r\n", 2);
    m_bytes.truncate(out + 2 - m_bytes.constData());
    lineAdded();
    return true;
}

#ifdef QUORLEN_SSE2
namespace {

// Writes the letters' bytes at out while they are all ASCII, which are then their Windows-1252
// bytes, and tells in marks whether one is a "|" or a CR. False when a letter lies beyond ASCII:
// what was written is then to be written again. Needs four letters at least: every letter is read
// and written in blocks of 16, 8 or 4 that lie inside the text, the last block of a text ending at
// its last letter (and so overlapping the one before it).
inline bool encodeAscii(const char16_t* in, qsizetype n, char* out, bool& marks)
{
    __m128i letters = _mm_setzero_si128(); // every letter or'ed: beyond ASCII when a high bit is set
    __m128i found = _mm_setzero_si128();   // a "|" or a CR among the bytes
    const __m128i bar = _mm_set1_epi8('|');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i escape = _mm_set1_epi8('\x1e');
    // The bytes of two blocks of eight letters (or of four, in their low halves), looked at.
    const auto bytesOf = [&](__m128i first, __m128i second) {
        letters = _mm_or_si128(letters, _mm_or_si128(first, second));
        const __m128i bytes = _mm_packus_epi16(first, second);
        found = _mm_or_si128(found, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, bar), _mm_cmpeq_epi8(bytes, cr)),
                                                 _mm_cmpeq_epi8(bytes, escape)));
        return bytes;
    };
    const auto load = [&](qsizetype at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at)); };
    const auto sixteen = [&](qsizetype at) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), bytesOf(load(at), load(at + 8)));
    };
    const auto eight = [&](qsizetype at) {
        const __m128i block = load(at);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at), bytesOf(block, block));
    };
    const auto four = [&](qsizetype at) {
        const __m128i block = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + at));
        const qint32 word = _mm_cvtsi128_si32(bytesOf(block, block));
        std::memcpy(out + at, &word, 4);
    };
    if (n >= 16) {
        qsizetype i = 0;
        for (; i + 16 <= n; i += 16)
            sixteen(i);
        if (i < n)
            sixteen(n - 16);
    } else if (n >= 8) {
        eight(0);
        eight(n - 8);
    } else {
        four(0);
        four(n - 4);
    }
    const __m128i beyond = _mm_and_si128(letters, _mm_set1_epi16(qint16(0xFF80)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF)
        return false;
    marks |= _mm_movemask_epi8(found) != 0;
    return true;
}

} // namespace
#endif

bool KeywordLineWriter::encode(const QString& text, char* out, bool& marks)
{
    const auto* const in = reinterpret_cast<const char16_t*>(text.constData());
    const qsizetype n = text.size();
#ifdef QUORLEN_SSE2
    if (n >= 4 && encodeAscii(in, n, out, marks))
        return true;
#endif
    // Letter by letter: short texts, and texts with letters beyond ASCII. The marks are kept in a
    // local: the writes through out may alias anything.
    bool found = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out[i] = char(c);
            found |= c == u'|' || c == u'\r' || c == u'\x1e';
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

namespace {

// Writes the letters' bytes at out while they are all ASCII, and tells in marks whether one is a
// "|" or a CR. False when a letter lies beyond ASCII: what was written is then to be written again.
bool encodeAsciiText(const char16_t* in, qsizetype n, char* out, bool& marks)
{
#ifdef QUORLEN_SSE2
    if (n >= 4)
        return encodeAscii(in, n, out, marks);
#endif
    bool found = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (in[i] >= 0x80)
            return false;
        out[i] = char(in[i]);
        found |= in[i] == u'|' || in[i] == u'\r' || in[i] == u'\x1e';
    }
    marks |= found;
    return true;
}

} // namespace

char* KeywordLineWriter::encodeUtf8(const QString& text, char* out, bool& marks)
{
    if (encodeAsciiText(reinterpret_cast<const char16_t*>(text.constData()), text.size(), out, marks))
        return out + text.size();
    // Beyond ASCII: as the text's own conversion writes it.
    marks |= mayNotReadBack(text);
    const QByteArray bytes = text.toUtf8();
    std::memcpy(out, bytes.constData(), size_t(bytes.size()));
    return out + bytes.size();
}

QString KeywordLineWriter::cleanedLine(std::span<const QString* const> fields)
{
    QStringList values;
    bool changed = false;
    QString keyword; // the first field as written, but for its escape
    for (const QString* field : fields) {
        QString value = *field;
        if (value.contains(crlf)) {
            value.replace(crlf, QLatin1String(" "));
            changed = true;
        }
        if (values.isEmpty())
            keyword = value;
        // A field that would split the line wrongly is escaped: it reads back as it was.
        const bool last = values.size() + 1 == qsizetype(fields.size());
        values.append(EscapedText::fieldInLine(value, last));
    }
    const QString line = values.join(separator);
    if (changed) {
        m_cleaned.append(m_label + QStringLiteral("the keyword \"") + keyword +
                         QStringLiteral("\" held a line break; it is written with a blank in its place"));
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
