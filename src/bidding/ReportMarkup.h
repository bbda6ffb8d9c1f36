#pragma once

#include <QString>

#include <optional>

class clsPreference;

// The pieces the program's keyword reports share: the account rows and the branding footer of the
// HTML reports, the footer of the text reports, and the escaping that every text put into an HTML
// report goes through.
namespace ReportMarkup {

inline const QString crlf = QStringLiteral("\r\n");

// A text as HTML shows it: "&", "<", ">" and the double quote written as character references.
QString html(const QString& sText);
// The same appended to a text.
void appendHtml(QString& out, QStringView sText);
// Whether the text holds a character that HTML shows by its reference.
bool hasHtmlSpecials(QStringView sText);

// A value of an attribute that the report writes without quotes (or inside double quotes): besides
// the HTML characters, blanks, quotes and "=" are written as character references, so the value
// cannot end early.
QString htmlAttribute(const QString& sText);

// The black title bar: a table of one cell with the title in bold white, a line break after it.
QString titleBar(const QString& sTitle);

// The rows "Account name:", the engine row (labelled sEngineLabel, as each report writes it) and
// "Date search:" of the account table, each ending with CR LF.
QString accountRows(const QString& sAccount, const QString& sEngineLabel, const QString& sEngine, const QString& sDate);

// A column header cell of a keyword table, CR LF after it; without a width the cell takes what is
// left of the table.
QString headerCell(const QString& sCaption, std::optional<int> nWidthPercent);

// The logo image when the preferences put it at this place ("Top" or "Bottom", any case) and name
// one; "" otherwise.
QString logo(const clsPreference& preference, const QString& sPosition);

// The centred footer: the logo when it goes at the bottom, then who generated the report, the
// company linked to its web site and the e-mail address.
QString htmlFooter(const clsPreference& preference);

// The footer of a text report: the reporter, the company and the web site, each after five TABs,
// the last without a line break.
QString textFooter(const clsPreference& preference);

} // namespace ReportMarkup
