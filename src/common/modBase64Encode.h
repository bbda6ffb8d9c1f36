#pragma once

#include <QString>

namespace modBase64Encode {

// Standard Base64 (RFC 4648, "=" fill, no line breaks) of the text's Windows-1252 bytes;
// "" for "". A character that Windows-1252 cannot hold fails its 54-character piece: a box
// titled "Encode" says so and that piece adds nothing.
QString Base64Encode(const QString& sText);

} // namespace modBase64Encode
