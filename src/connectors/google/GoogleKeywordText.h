#pragma once

#include <QString>

// The keyword texts of "Google(CN)" accounts hold the UTF-8 bytes of their Chinese text, one byte per
// character (as the account pages were read): that stored text is the keyword's key and what goes
// back to the engine; what the user sees (the grid, the ranking list, the reports) is the decoded
// text.
//
// What an ad group's keyword list can carry: the list is posted as lines of "keyword ** bid ** URL"
// in the code page of the edition's pages (Windows-1252 on "Google" and the country editions, UTF-8
// on "Google(CN)"), so a text that would change the list's shape, or that the page's code page
// cannot hold, is refused where it enters, never altered on the way out.
namespace GoogleKeywordText {

// The stored text's characters taken as bytes and decoded as UTF-8; "" (and the line
// "CovertUnicodeToChinese: " with the reason in the error log) when a character is not one byte.
QString CovertUnicodeToChinese(const QString& sText);

// What a keyword of the engine shows: the decoded text for "Google(CN)" (whole name, any case), the
// stored text for every other engine.
QString display(const QString& sEngine, const QString& sKeyword);

// Why a text (a keyword or a destination URL, as stored for the engine) cannot go into the keyword
// list posted to an ad group of the engine as it stands; "" when it can. The reasons, as a clause
// that follows "cannot be ...: " in a message:
//  - it holds the list's separator " ** " (or "**" at its start or end, which the separators
//    around it would make one);
//  - it is enclosed in double quotes, the list's mark of a paused keyword;
//  - it holds a control character: a line break (CR, LF, and the Unicode line and paragraph
//    separators), a TAB or any other;
//  - a character the page's code page cannot carry: one Windows-1252 lacks on the Windows-1252
//    editions; on "Google(CN)", a stored text whose bytes are no UTF-8 (a character that is no
//    byte, or bytes that do not form UTF-8).
// The separator and control characters are looked for in the text the user sees (display), so the
// bytes of a "Google(CN)" text are never taken for them. An empty engine name is a Windows-1252
// edition.
QString postProblem(const QString& sEngine, const QString& sText);

// postProblem for a destination URL as typed (before "http://" is put in front of one without a
// scheme), and a URL whose scheme is not http or https ("javascript:...", "ftp://..."): a scheme is
// the ASCII letters, digits, "+" and "-" before the first ":", beginning with a letter and not
// followed by a port (digits up to "/", "?", "#" or the end: "shop:8080/x" names no scheme).
QString urlProblem(const QString& sEngine, const QString& sURL);

// What a campaign or ad-group name of the engine shows: for "Google(CN)" the stored text decoded
// as the keywords are, when it is the UTF-8 bytes of a text; every other name as it is stored.
QString displayName(const QString& sEngine, const QString& sName);

} // namespace GoogleKeywordText
