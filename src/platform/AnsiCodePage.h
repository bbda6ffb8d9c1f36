#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

// The system's ANSI code page: Windows-1252 on every platform, from our own table, so that files
// written by the Windows version read unchanged. All 256 bytes round-trip (the five bytes that
// Windows-1252 leaves undefined map to the C1 control characters of the same value).
namespace AnsiCodePage {

// Decodes Windows-1252 bytes.
QString decode(QByteArrayView bytes);
// The same into out, whose storage is reused when it is large enough.
void decode(QByteArrayView bytes, QString& out);

// Encodes as Windows-1252; a character the code page cannot hold becomes "?".
// *lossless (when given) tells whether every character could be held.
QByteArray encode(QStringView text, bool* lossless = nullptr);

// True when every character of the text has a Windows-1252 byte.
bool canEncode(QStringView text);

// The byte of one character, or -1 when Windows-1252 cannot hold it.
int byteOf(QChar c);

// UTF-8 bytes as text; a byte-order mark at their start is a character of the text (U+FEFF), not
// dropped as QString::fromUtf8 drops it.
QString decodeUtf8(QByteArrayView bytes);
// A text whose characters stand for bytes (text read as Windows-1252 that held UTF-8), decoded as
// decodeUtf8 decodes those bytes; nothing when a character has no byte or the bytes are no UTF-8.
std::optional<QString> utf8FromBytes(QStringView text);

// Text files of the program: a file that starts with a UTF-8 byte-order mark is UTF-8,
// anything else is Windows-1252.
QString decodeFile(QByteArrayView bytes);
bool hasUtf8Bom(QByteArrayView bytes);

// Bytes of a text file: Windows-1252 when the code page holds the whole text, otherwise UTF-8
// behind a byte-order mark, so that no character is ever lost. A text whose Windows-1252 bytes
// would begin with the mark is written as UTF-8 behind a mark too, so that it reads back as it was.
QByteArray encodeFile(QStringView text);
// The same bytes handed to write a piece at a time (a piece's bytes hold only during the call), so
// that a long text is never held a second time as a whole: nPiece characters each, a surrogate
// pair kept in one piece. Stops at the first piece that write refuses, and returns false then.
bool encodeFile(QStringView text, const std::function<bool(QByteArrayView)>& write, qsizetype nPiece = 64 * 1024);

inline constexpr char utf8Bom[] = "\xEF\xBB\xBF";

} // namespace AnsiCodePage
