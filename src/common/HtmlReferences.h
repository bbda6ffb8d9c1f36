#pragma once

#include <QString>
#include <QStringView>

// The character references of HTML text. modCommon::DecodeHTML knows six texts only; a page that
// escapes what it shows ("a&amp;b &lt;c&gt;", "&#233;", "&#xE9;") is read back whole with this.
namespace HtmlReferences {

// The text with every character reference replaced by its character: the named references of
// HTML 4 (and "&apos;"), each with its ";" and in its own letter case ("&Eacute;" is not
// "&eacute;"; "&AMP;", "&LT;", "&GT;" and "&QUOT;" are known too); decimal ("&#233;") and
// hexadecimal ("&#xE9;", "&#XE9;") references, their ";" optional. A decimal reference of 128 to
// 159 is the character of that byte in Windows-1252 ("&#148;" is the closing double quote);
// references to 0, to a surrogate or beyond U+10FFFF give U+FFFD. "&nbsp;" is U+00A0. An "&" that
// begins no reference stays as it is, as does a name that is no reference ("&copy" without ";",
// "&bogus;").
QString decoded(QStringView sText);

} // namespace HtmlReferences
