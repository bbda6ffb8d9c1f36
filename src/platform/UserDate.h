#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Dates and times as the user reads them: the locale's formats, but always with a four-digit year.
namespace UserDate {

// The user's short date form with a four-digit year.
QString shortDate(const QDate& date);

// The user's general date and time: the short date (four-digit year), a blank and the long time
// without its time zone.
QString generalDateTime(const QDateTime& when);

} // namespace UserDate
