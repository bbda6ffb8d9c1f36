#pragma once

#include "modDSSock.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// The character encodings of the replies that come over HTTP: the names a reply may give them, the
// reading of UTF-8 that loses no byte, and the charset an HTML page declares.
namespace ReplyCharset {

// Whether a charset name (lower case) names UTF-8, or Windows-1252 (its aliases "iso-8859-1",
// "us-ascii" and the like, which a browser reads as Windows-1252 too).
bool isUtf8Name(QByteArrayView name);
bool isWindows1252Name(QByteArrayView name);

// The bytes from `from` on as UTF-8: valid sequences as they are, every other byte as the UTF-8 of
// its Windows-1252 character. Nothing is copied when `from` is 0 and every sequence is valid.
QByteArray utf8WithFallback(const QByteArray& bytes, qsizetype from = 0);

// The charset an HTML page declares, found as a browser finds it: a UTF-8 byte-order mark; else the
// charset parameter of the reply's Content-Type header (headerLines: "Name: value" lines); else a
// <meta charset="..."> or <meta http-equiv="Content-Type" content="...; charset=..."> within the
// page's first 1024 bytes. Nothing when the page declares none, or only a charset this program
// does not read (the page is then read as Windows-1252). replyText is the page as the HTTP client
// hands it over: each byte as its Windows-1252 character.
std::optional<modDSSock::UrlCharset> declaredPageCharset(QStringView replyText, const QStringList& headerLines);

// A page as the HTTP client handed it over, read in the charset given: Windows-1252 text as it is;
// UTF-8 from the bytes it came as (a byte-order mark dropped, a byte that is no UTF-8 read as its
// Windows-1252 character).
QString pageText(const QString& replyText, modDSSock::UrlCharset charset);

} // namespace ReplyCharset
