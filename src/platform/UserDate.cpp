/*
 * Formats dates and times from the default locale's own patterns, with one helper supplying the
 * date pattern to both functions.
 */
#include "UserDate.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString shortDateFormat(const QLocale& locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // dd.MM.yy becomes dd.MM.yyyy; without the test, an existing yyyy would be doubled to eight
    // letters.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

} // namespace

namespace UserDate {

QString shortDate(const QDate& date)
{
    const QLocale locale;
    return locale.toString(date, shortDateFormat(locale));
}

QString generalDateTime(const QDateTime& when)
{
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Matches the zone letters with the blanks before them: "HH:mm:ss t" becomes "HH:mm:ss".
    static const QRegularExpression timeZone(QStringLiteral("\\s*t+"));
    timeFormat.remove(timeZone);
    return locale.toString(when.date(), shortDateFormat(locale)) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormat);
}

} // namespace UserDate
