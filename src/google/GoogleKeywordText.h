#pragma once

#include <QString>

// The keyword texts of "Google(CN)" accounts hold the UTF-8 bytes of their Chinese text, one byte per
// character (as the account pages were read): that stored text is the keyword's key and what goes
// back to the engine; what the user sees (the grid, the ranking list, the reports) is the decoded
// text.
namespace GoogleKeywordText {

// The stored text's characters taken as bytes and decoded as UTF-8; "" (and the line
// "CovertUnicodeToChinese: " with the reason in the error log) when a character is not one byte.
QString CovertUnicodeToChinese(const QString& sText);

// What a keyword of the engine shows: the decoded text for "Google(CN)" (whole name, any case), the
// stored text for every other engine.
QString display(const QString& sEngine, const QString& sKeyword);

// What a campaign or ad-group name of the engine shows: for "Google(CN)" the stored text decoded
// as the keywords are, when it is the UTF-8 bytes of a text; every other name as it is stored.
QString displayName(const QString& sEngine, const QString& sName);

} // namespace GoogleKeywordText
