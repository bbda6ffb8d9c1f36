#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>

// Dates and times in the user's format: the short date format of the user's locale (QLocale()),
// always with a four-digit year, and its long time format without a time zone. Files written this
// way read back on the same machine, and a year never reads back as 19xx.
namespace DateText {

// The date in the user's short date format with a four-digit year ("3/2/2026" in the US).
QString shortDate(const QDate& date);

// The date and time in the user's general format: the short date and the long time
// ("3/2/2026 2:05:09 PM"); only the date when the time is exactly midnight.
QString generalDate(const QDateTime& dateTime);

// The date with its day in two digits, the full month name and the year: "02 March 2026".
QString dayMonthYear(const QDate& date);

// The same parts joined by the locale's date separator, then a blank and the long time:
// "02/March/2026 2:05:09 PM" in the US.
QString dayMonthYearTime(const QDateTime& dateTime);

// The date and time of a text in the user's general format (with the long or the short time, or a
// date alone, at midnight) or in ISO 8601 ("2026-03-02T14:05:09", also with a blank before the
// time, or a date alone). A two-digit year, as older versions wrote, is taken as 1930..2029.
// Nothing when the text is none of these.
std::optional<QDateTime> readDateTime(QStringView text);

} // namespace DateText
