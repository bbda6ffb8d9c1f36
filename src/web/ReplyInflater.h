#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <memory>

// Undoes the compression of an HTTP reply's body (Content-Encoding gzip or deflate) piece by piece
// as the body arrives, so that its reader counts the bytes the body really holds while they are
// made: a small body that unpacks into a huge one (a compression bomb) is stopped at the reader's
// limit, never unpacked whole first.
//
// A gzip body may be several gzip members one after the other; a deflate body is zlib data (as HTTP
// defines that coding). Bytes that are no such data fail the body, and so does a body whose
// compressed data ends before its end mark (cut short).
class ReplyInflater
{
public:
    // The codings named in the Accept-Encoding field of the client's requests: the ones it reads.
    static constexpr char acceptedCodings[] = "gzip, deflate";

    // The inflater for a Content-Encoding field: null for none or "identity" (the body is as sent);
    // *supported is false when the field names a coding (or several) the client does not read.
    static std::unique_ptr<ReplyInflater> forContentEncoding(const QByteArray& field, bool* supported);

    ~ReplyInflater();
    ReplyInflater(const ReplyInflater&) = delete;
    ReplyInflater& operator=(const ReplyInflater&) = delete;

    // Unpacks the next compressed bytes, handing the unpacked bytes to `out` in pieces of at most
    // pieceSize. Stops as soon as `out` returns false (then true is returned: the reader stopped)
    // or the bytes are no compressed data (false, with ErrorText()).
    static constexpr qsizetype pieceSize = 64 * 1024;
    bool feed(QByteArrayView compressed, const std::function<bool(QByteArrayView)>& out);

    // True when no compressed byte has come, or the data fed so far ends with an end mark.
    bool Complete() const { return m_fed == 0 || m_streamEnded; }
    QString ErrorText() const { return m_errorText; }

private:
    ReplyInflater();

    struct Stream;
    std::unique_ptr<Stream> m_stream;
    QByteArray m_out;
    qint64 m_fed = 0;
    bool m_streamEnded = false;
    bool m_failed = false;
    QString m_errorText;
};
