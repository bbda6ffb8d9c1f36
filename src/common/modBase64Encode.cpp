/*
 * Turns text into Base64 by taking it in pieces, encoding each to four characters per three bytes
 * and joining the results. The Windows-1252 path converts each piece to bytes separately, so a
 * failure costs only that piece; the UTF-8 path converts the whole text first and cuts the bytes.
 */
#include "modBase64Encode.h"

#include "AnsiCodePage.h"

#include <algorithm>
#include <array>

namespace {

// Must stay a multiple of 3: each full piece then gives 72 characters without fill, so "=" can
// appear only at the end of the joined result.
constexpr qsizetype chunkLength = 54;

std::array<char, 65> InitBase64Table()
{
    std::array<char, 65> table{};
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
    for (int i = 0; i < 65; ++i)
        table[i] = alphabet[i];
    return table;
}

QString EncodeBytes(const std::array<char, 65>& table, QByteArrayView bytes)
{
    QString out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        // The cast keeps bytes from 128 up positive where char is signed; a negative value would
        // index outside the table.
        const int b1 = static_cast<unsigned char>(bytes[i]);
        const int b2 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const int b3 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        out.append(QLatin1Char(table[b1 / 4]));
        out.append(QLatin1Char(table[(b1 % 4) * 16 + b2 / 16]));
        out.append(QLatin1Char(table[(b2 % 16) * 4 + b3 / 64]));
        out.append(QLatin1Char(table[b3 % 64]));
    }
    const qsizetype rest = bytes.size() % 3;
    // The zeros standing in for absent bytes were encoded as "A"; they become fill here. One byte
    // 77 gives "TQAA", then "TQ==".
    if (rest != 0)
        out.replace(out.size() - (3 - rest), 3 - rest, QString(3 - rest, QLatin1Char(table[64])));
    return out;
}

// One piece of the text as its Windows-1252 bytes; "" and false when a character is not one of
// them.
QString EncodeChunk(const std::array<char, 65>& table, QStringView piece, bool* pOk)
{
    bool lossless = true;
    const QByteArray bytes = AnsiCodePage::encode(piece, &lossless);
    if (!lossless) {
        *pOk = false;
        return QString();
    }
    return EncodeBytes(table, bytes);
}

} // namespace

namespace modBase64Encode {

QString Base64Encode(const QString& sText, bool* pOk)
{
    if (sText.isEmpty())
        return QString();
    const auto table = InitBase64Table();
    bool ok = true;
    QString result;
    for (qsizetype at = 0; at < sText.size(); at += chunkLength)
        result += EncodeChunk(table, QStringView(sText).mid(at, chunkLength), &ok);
    if (!ok && pOk)
        *pOk = false;
    return result;
}

QString Base64EncodeUtf8(const QString& sText)
{
    const QByteArray bytes = sText.toUtf8();
    const auto table = InitBase64Table();
    QString result;
    // A cut may split a multi-byte character harmlessly, since only bytes are encoded. sliced
    // needs a length within range, hence the min.
    for (qsizetype at = 0; at < bytes.size(); at += chunkLength)
        result += EncodeBytes(table, QByteArrayView(bytes).sliced(at, std::min(chunkLength, bytes.size() - at)));
    return result;
}

} // namespace modBase64Encode
