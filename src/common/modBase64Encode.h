#pragma once

#include <QString>

namespace modBase64Encode {

// Standard Base64 (RFC 4648, "=" fill, no line breaks) of the text's Windows-1252 bytes;
// "" for "". A character that Windows-1252 cannot hold fails its 54-character piece: that piece
// adds nothing, and *pOk (when given) is set to false; it is left alone otherwise. Nothing is
// shown: the caller decides what the failure means.
QString Base64Encode(const QString& sText, bool* pOk = nullptr);

// The same encoding of the text's UTF-8 bytes, which hold every character: the form of a login
// that a mail server expects.
QString Base64EncodeUtf8(const QString& sText);

} // namespace modBase64Encode
