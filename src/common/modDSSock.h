#pragma once

#include <QString>

// Text, HTML and URL routines that the engine connectors and the market lookup use on the pieces
// they cut out of engine pages and partner replies. Searches and replacements ignore letter case;
// character codes are those of the ANSI code page. None keeps state.
namespace modDSSock {

// Plain text of an HTML fragment: paragraph, heading-end and "DL" tags become a blank line, "BR"
// a line break, "HR" a line of 50 "-"; every other tag is dropped, and an unmatched "<" too (the
// text after it stays). Line breaks become CR LF, the blanks that start a line are dropped, and so
// are the blanks at the end when the text has a line break. "&quot;", "&amp;" and "&nbsp;" are
// decoded (the last to nothing), each once.
QString StripHTML(const QString& sHTML);

// The text when it is a number in the user's locale, otherwise the digits at its start.
QString RightTrimDigitChar(const QString& sText);

// The n-th piece of the text between delimiters (the first for an n of 1 or less); "" when the
// text has fewer pieces or the delimiter is empty.
QString ParseString(const QString& sText, const QString& sDelimiter, int n);

// Host and directory path of a URL, without scheme, file name, query or trailing "/".
QString GetURLDirectory(const QString& sURL);

// A link as a browser follows it: the reference resolved against the address of the page it stands
// on (the final address of that page, after its redirections), by the rules of RFC 3986: a link
// with a scheme is taken as it is, "//host/..." keeps the page's scheme, "/..." the page's scheme
// and host, "?..." the page's path, and any other link replaces the last segment of the page's path
// (a path without a final "/" ends in a file name, not a folder); "." and ".." segments are
// removed. Characters, letter case and percent-escapes pass unchanged. A page address without
// "://" counts as "https://" and that address.
QString ResolveURL(const QString& sLink, const QString& sPageURL);

// The URL from its "//" on; without "//", its path and query (from the end of the host on), or
// the whole text when it has neither.
QString GetPathFromURLX(const QString& sURL);

// True when a listing belongs to the own site: both hosts (GetHostFromURL, with their ports) are
// the same (any case), or one is a host under the other on a label boundary ("www.shop.com" and
// "shop.com"). A host inside another host, a path or a query is no match ("shoes.com" is not
// "bestshoes.com"). A listing without a host belongs to nobody.
bool URLFound(const QString& sListingURL, const QString& sOwnURL);

// The character encoding whose bytes a value is percent-encoded in.
enum class UrlCharset {
    Utf8,
    // The bytes of a page that was read as Windows-1252 go back as they came (a character the code
    // page cannot hold becomes "?").
    Windows1252,
};

// How the query variant sends a blank.
enum class QueryBlank {
    Percent20, // "%20"
    Plus,      // "+"
};

// The one percent-encoder of every value put into a query or a form body, in two named variants
// over one routine. Both write every byte they do not keep as "%" and two upper-case hexadecimal
// digits.
//
// URLEncodeForm, form encoding: a blank as "+", "-", ".", digits and ASCII letters as they are,
// every other byte of the text in the charset encoded.
QString URLEncodeForm(const QString& sText, UrlCharset charset = UrlCharset::Utf8);

// URLEncodeQuery, query encoding, for the addresses of the engines' lookups, the keyword
// suggestions and the statistics login: the bytes of the text in UTF-8, the unreserved characters
// of a URI (ASCII letters, digits, "-", ".", "_" and "~") as they are, a blank as "%20" or "+".
QString URLEncodeQuery(const QString& sText, QueryBlank blank = QueryBlank::Percent20);

// The text of an HTML attribute value as a browser reads it: the character references "&amp;",
// "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" (any case) and "&#NNN;" / "&#xHH;" decoded (codes
// 128 to 159 as the ANSI code page's characters); any other "&" stays as it is.
QString decodeCharacterReferences(const QString& sText);

} // namespace modDSSock
