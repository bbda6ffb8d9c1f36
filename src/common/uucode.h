#pragma once

#include <QString>

// The uuencode character mapping of a text's Windows-1252 bytes (padded with blanks to a multiple
// of three): four characters between " " and "_" for every three bytes, nothing else.
// It is reversible: it hides nothing, and no password is ever logged through it.
namespace uucode {

QString Encode(const QString& sText);

} // namespace uucode
