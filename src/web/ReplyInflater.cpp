/*
 * Unpacks a compressed body with zlib, one arriving piece at a time, through a single output
 * buffer that is reused. forContentEncoding picks the coding and is the only way to get an
 * inflater; feed is then called with the pieces in order. The zlib state and the end-of-stream
 * flag last from one call to the next, so a member may be split anywhere between pieces, and
 * Complete is meaningful once the last piece is in.
 */
#include "ReplyInflater.h"

#include "AnsiCodePage.h"

#include <QList>

#include <zlib.h>

struct ReplyInflater::Stream
{
    z_stream z{};
    // Set only after inflateInit2 has succeeded, so the destructor ends no stream that was not set
    // up.
    bool open = false;
    ~Stream()
    {
        if (open)
            inflateEnd(&z);
    }
};

std::unique_ptr<ReplyInflater> ReplyInflater::forContentEncoding(const QByteArray& field, bool* supported)
{
    *supported = true;
    QByteArray coding;
    // Empty entries and "identity" do not count: "identity, gzip" is read as gzip.
    for (const QByteArray& part : field.split(',')) {
        const QByteArray name = part.trimmed().toLower();
        if (name.isEmpty() || name == "identity")
            continue;
        if (!coding.isEmpty()) {
            *supported = false; // compressed twice
            return nullptr;
        }
        coding = name;
    }
    if (coding.isEmpty())
        return nullptr;
    if (coding != "gzip" && coding != "x-gzip" && coding != "deflate") {
        *supported = false;
        return nullptr;
    }
    std::unique_ptr<ReplyInflater> inflater(new ReplyInflater);
    // 32 added to the window size: zlib reads the gzip or the zlib header, whichever comes.
    if (inflateInit2(&inflater->m_stream->z, MAX_WBITS + 32) != Z_OK) {
        *supported = false;
        return nullptr;
    }
    inflater->m_stream->open = true;
    return inflater;
}

ReplyInflater::ReplyInflater() : m_stream(std::make_unique<Stream>()) {}

ReplyInflater::~ReplyInflater() = default;

bool ReplyInflater::feed(QByteArrayView compressed, const std::function<bool(QByteArrayView)>& out)
{
    // A failure is final; later pieces are refused and the first error text stays.
    if (m_failed)
        return false;
    if (compressed.isEmpty())
        return true;
    z_stream& z = m_stream->z;
    // zlib takes the input as not const; it only reads it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    z.avail_in = uInt(compressed.size());
    m_fed += compressed.size();
    if (m_out.size() != pieceSize)
        m_out.resize(pieceSize);
    const auto fail = [this](const QString& why) {
        m_failed = true;
        m_errorText = why;
        return false;
    };
    while (true) {
        // The flag may come from an earlier call: a member that ended exactly with its piece is
        // followed by a reset only when more bytes come.
        if (m_streamEnded) {
            if (z.avail_in == 0)
                break;
            // Another member follows the one that ended.
            if (inflateReset(&z) != Z_OK)
                return fail(QStringLiteral("The reply's compressed body cannot be read"));
            m_streamEnded = false;
        }
        z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        z.avail_out = uInt(m_out.size());
        const int result = inflate(&z, Z_NO_FLUSH);
        // Z_BUF_ERROR only means that no progress was possible, as when the last round filled the
        // buffer and no input is left.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            return fail(QStringLiteral("The reply's compressed body is damaged") +
                        (z.msg ? QStringLiteral(": ") + AnsiCodePage::decode(QByteArray(z.msg)) : QString()));
        }
        const qsizetype made = m_out.size() - qsizetype(z.avail_out);
        // The view points into the reused buffer, so `out` must take what it needs before it
        // returns.
        if (made > 0 && !out(QByteArrayView(m_out.constData(), made)))
            return true;
        // A full buffer may mean that more output is waiting, so the loop goes round again even
        // without input. For instance, 150000 unpacked bytes can come as 65536, 65536 and 18928.
        if (result == Z_STREAM_END)
            m_streamEnded = true;
        else if (z.avail_out != 0)
            break; // all the input is taken, and all that it unpacks to
    }
    return true;
}
