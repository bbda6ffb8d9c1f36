#include "AnsiCodePage.h"

#include <QStringDecoder>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Bytes 0x80..0x9F of Windows-1252. The undefined bytes keep their own value.
constexpr std::array<char16_t, 32> highTable = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// True when every character is Latin-1 outside 0x80..0x9F: such text is its own Windows-1252.
bool isPlainLatin1(QStringView text)
{
    // Written without a condition per character, so that the compiler looks at several at once.
    const char16_t* const characters = text.utf16();
    char16_t other = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = characters[i];
        other |= char16_t((u & 0xFF00) | ((u & 0xFFE0) == 0x80));
    }
    return other == 0;
}

// Writes each byte as its Latin-1 character; true when a byte lies in 0x80..0x9F. Sixteen bytes at
// a time where the processor offers it.
bool widenLatin1(const unsigned char* src, qsizetype n, char16_t* dst)
{
    qsizetype i = 0;
    bool high = false;
#if defined(__SSE2__) || defined(_M_X64)
    const __m128i zero = _mm_setzero_si128();
    const __m128i topThree = _mm_set1_epi8(char(0xE0));
    const __m128i c1 = _mm_set1_epi8(char(0x80));
    __m128i seen = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(v, zero));
        seen = _mm_or_si128(seen, _mm_cmpeq_epi8(_mm_and_si128(v, topThree), c1));
    }
    high = _mm_movemask_epi8(seen) != 0;
#endif
    for (; i < n; ++i) {
        dst[i] = src[i];
        high |= (src[i] & 0xE0) == 0x80;
    }
    return high;
}

} // namespace

namespace AnsiCodePage {

QString decode(QByteArrayView bytes)
{
    QString out;
    decode(bytes, out);
    return out;
}

void decode(QByteArrayView bytes, QString& out)
{
    if (bytes.isEmpty()) {
        out = QString::fromLatin1(bytes);
        return;
    }
    // One pass: every byte as its Latin-1 character, into the storage out holds already, and
    // whether any lies in 0x80..0x9F; only then a second pass over those (rare in practice).
    out.resize(bytes.size());
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!widenLatin1(src, bytes.size(), dst))
        return;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (src[i] >= 0x80 && src[i] < 0xA0)
            dst[i] = highTable[src[i] - 0x80];
    }
}

int byteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (std::size_t i = 0; i < highTable.size(); ++i) {
        if (highTable[i] == u)
            return int(0x80 + i);
    }
    return -1;
}

QByteArray encode(QStringView text, bool* lossless)
{
    if (isPlainLatin1(text)) {
        if (lossless)
            *lossless = true;
        return text.toLatin1();
    }

    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    qsizetype n = 0;
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const int b = byteOf(c);
        if (b >= 0) {
            dst[n++] = char(b);
            continue;
        }
        all = false;
        // A surrogate pair is one character: one "?" for both halves.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        dst[n++] = '?';
    }
    out.truncate(n);
    if (lossless)
        *lossless = all;
    return out;
}

bool canEncode(QStringView text)
{
    if (isPlainLatin1(text))
        return true;
    for (const QChar c : text) {
        if (byteOf(c) < 0)
            return false;
    }
    return true;
}

bool hasUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(utf8Bom, 3));
}

QString decodeUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

std::optional<QString> utf8FromBytes(QStringView text)
{
    bool lossless = true;
    const QByteArray bytes = encode(text, &lossless);
    if (!lossless)
        return std::nullopt;
    // Stateless: bytes that end inside a character are no UTF-8.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QString decodeFile(QByteArrayView bytes)
{
    if (hasUtf8Bom(bytes))
        return decodeUtf8(bytes.sliced(3));
    return decode(bytes);
}

QByteArray encodeFile(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    encodeFile(text, [&bytes](QByteArrayView piece) {
        bytes += piece;
        return true;
    });
    return bytes;
}

bool encodeFile(QStringView text, const std::function<bool(QByteArrayView)>& write, qsizetype nPiece)
{
    // Windows-1252 text that begins with the bytes of the mark ("\u00EF\u00BB\u00BF") would read
    // back as UTF-8: such a text is written as UTF-8 behind a mark as well.
    const bool plain = isPlainLatin1(text); // its own Windows-1252, as the common text is
    const bool inCodePage = (plain || canEncode(text)) && !text.startsWith(QStringView(u"\u00EF\u00BB\u00BF"));
    if (!inCodePage && !write(QByteArrayView(utf8Bom, 3)))
        return false;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype n = std::min(std::max<qsizetype>(nPiece, 1), text.size() - at);
        if (text[at + n - 1].isHighSurrogate() && at + n < text.size())
            ++n; // its low half with it
        const QStringView piece = text.sliced(at, n);
        if (!write(!inCodePage ? piece.toUtf8() : plain ? piece.toLatin1() : encode(piece)))
            return false;
        at += n;
    }
    return true;
}

} // namespace AnsiCodePage
