/*
 * Packs a text's bytes three at a time into four printable characters that carry six bits each.
 */
#include "uucode.h"

#include "AnsiCodePage.h"

namespace uucode {

QString Encode(const QString& sText)
{
    QByteArray bytes = AnsiCodePage::encode(sText);
    while (bytes.size() % 3 != 0)
        bytes.append(' ');
    QString out;
    out.reserve(bytes.size() / 3 * 4);
    auto put = [&out](int sixBits) { out.append(QLatin1Char(char(sixBits + 32))); };
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        // Without the unsigned cast, bytes from 128 up could turn negative and break the divisions
        // below.
        const int b1 = static_cast<unsigned char>(bytes[i]);
        const int b2 = static_cast<unsigned char>(bytes[i + 1]);
        const int b3 = static_cast<unsigned char>(bytes[i + 2]);
        // "Cat" (67, 97, 116) gives 16, 54, 5, 52, so "0V%T".
        put(b1 / 4);
        put((b1 % 4) * 16 + b2 / 16);
        put((b2 % 16) * 4 + b3 / 64);
        put(b3 % 64);
    }
    return out;
}

} // namespace uucode
