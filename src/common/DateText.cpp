/*
 * Turns dates and times into text in the default locale's formats and reads such text back. The
 * writers and readDateTime take their formats from the same two helpers, dateFormat and
 * timeFormat, so a change to either alters both what is written and what is accepted. Nothing is
 * kept between calls: the locale is asked anew each time.
 */
#include "DateText.h"

#include <QLocale>

namespace {

// Blanks that some locales put into times (before "AM"/"PM") become plain blanks, so the text stays
// within Windows-1252 and reads back from a file edited by hand.
QString plainBlanks(QString text)
{
    text.replace(QChar(0x202F), QLatin1Char(' '));
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    return text;
}

// The locale's short date format with a four-digit year.
QString dateFormat(const QLocale& locale)
{
    QString format = plainBlanks(locale.dateFormat(QLocale::ShortFormat));
    // The test has to come first: "yyyy" itself contains "yy" twice and would grow to eight
    // letters. "M/d/yy" becomes "M/d/yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// A time format without its time zone ("t" outside quoted text) and the blanks before it.
QString withoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        // The quote itself is kept in the output. A doubled quote switches the flag twice and
        // leaves it as it was.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        // "h:mm:ss AP t" becomes "h:mm:ss AP": the blank already copied is taken off again.
        if (!quoted && c == QLatin1Char('t')) {
            while (out.endsWith(QLatin1Char(' ')))
                out.chop(1);
            continue;
        }
        out.append(c);
    }
    return out.trimmed();
}

QString timeFormat(const QLocale& locale, QLocale::FormatType type)
{
    return withoutTimeZone(plainBlanks(locale.timeFormat(type)));
}

// A year read through a two-digit "yy" (Qt gives 1900..1999) moved into 1930..2029.
QDateTime centuryWindow(QDateTime dateTime)
{
    // 1929 becomes 2029, while 1930 stays. Use it only on years read from two digits, since a real
    // 1925 would be moved too.
    if (dateTime.date().year() < 1930)
        dateTime = dateTime.addYears(100);
    return dateTime;
}

} // namespace

namespace DateText {

QString shortDate(const QDate& date)
{
    const QLocale locale;
    return plainBlanks(locale.toString(date, dateFormat(locale)));
}

QString generalDate(const QDateTime& dateTime)
{
    const QLocale locale;
    if (dateTime.time() == QTime(0, 0))
        return shortDate(dateTime.date());
    return shortDate(dateTime.date()) + QLatin1Char(' ') +
           plainBlanks(locale.toString(dateTime.time(), timeFormat(locale, QLocale::LongFormat)));
}

QString dayMonthYear(const QDate& date)
{
    return QLocale().toString(date, QStringLiteral("dd MMMM yyyy"));
}

QString dayMonthYearTime(const QDateTime& dateTime)
{
    const QLocale locale;
    QString separator = QStringLiteral("/");
    // The first character of the date format that is not a letter is the separator: "." for
    // "dd.MM.yyyy".
    for (const QChar c : dateFormat(locale)) {
        if (!c.isLetter()) {
            separator = c;
            break;
        }
    }
    const QString month = locale.toString(dateTime.date(), QStringLiteral("MMMM"));
    return locale.toString(dateTime.date(), QStringLiteral("dd")) + separator + month + separator +
           locale.toString(dateTime.date(), QStringLiteral("yyyy")) + QLatin1Char(' ') +
           plainBlanks(locale.toString(dateTime.time(), timeFormat(locale, QLocale::LongFormat)));
}

std::optional<QDateTime> readDateTime(QStringView text)
{
    const QString s = plainBlanks(text.toString()).simplified();
    if (s.isEmpty())
        return std::nullopt;

    const QLocale locale;
    const QString date4 = dateFormat(locale);
    const QString date2 = plainBlanks(locale.dateFormat(QLocale::ShortFormat));
    const bool twoDigitYears = !date2.contains(QLatin1String("yyyy")) && date2.contains(QLatin1String("yy"));
    const QStringList times = {timeFormat(locale, QLocale::LongFormat), timeFormat(locale, QLocale::ShortFormat)};

    // The four-digit format goes first, so a full year is taken as written. Only a match through
    // the locale's own "yy" format passes through centuryWindow: "3/2/26" reads as 1926 and
    // becomes 2026.
    for (const QString& date : twoDigitYears ? QStringList{date4, date2} : QStringList{date4}) {
        const bool shortYear = date != date4;
        for (const QString& time : times) {
            const QDateTime dt = locale.toDateTime(s, date + QLatin1Char(' ') + time);
            if (dt.isValid())
                return shortYear ? centuryWindow(dt) : dt;
        }
        const QDate d = locale.toDate(s, date);
        if (d.isValid())
            return shortYear ? centuryWindow(QDateTime(d, QTime(0, 0))) : QDateTime(d, QTime(0, 0));
    }

    QDateTime iso = QDateTime::fromString(s, Qt::ISODate);
    if (!iso.isValid())
        iso = QDateTime::fromString(QString(s).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODate);
    // A text with "Z" or an offset is converted to local time; one without is local already.
    if (iso.isValid())
        return iso.toLocalTime();
    const QDate isoDate = QDate::fromString(s, Qt::ISODate);
    if (isoDate.isValid())
        return QDateTime(isoDate, QTime(0, 0));
    return std::nullopt;
}

} // namespace DateText
