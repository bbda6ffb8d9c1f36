#include "BidSchedule.h"

#include "clsKeyword.h"
#include "modCommon.h"

#include <QDateTime>
#include <QLocale>
#include <QTime>

#include <optional>

namespace {

// The minute of the day of a time of day held as text ("hh:mm"); an empty text is midnight (the
// date alone). Nothing when the text is no time of day.
std::optional<int> minuteOfDay(const QString& sTime)
{
    const QString text = sTime.trimmed();
    if (text.isEmpty())
        return 0;
    // "hh:mm" read directly: a pass reads the same few times for many keywords.
    if (const qsizetype colon = text.indexOf(QLatin1Char(':')); colon == 1 || colon == 2) {
        const qsizetype minutes = text.size() - colon - 1;
        bool digits = minutes == 1 || minutes == 2;
        for (qsizetype i = 0; digits && i < text.size(); ++i)
            digits = i == colon || (text[i] >= u'0' && text[i] <= u'9');
        if (digits) {
            const int hour = text.left(colon).toInt();
            const int minute = text.mid(colon + 1).toInt();
            if (hour < 24 && minute < 60)
                return hour * 60 + minute;
        }
    }
    QTime time = QTime::fromString(text, QStringLiteral("H:m"));
    if (!time.isValid())
        time = QTime::fromString(text, QStringLiteral("H:m:s"));
    if (!time.isValid())
        time = QLocale().toTime(text, QLocale::ShortFormat);
    if (!time.isValid())
        time = QLocale().toTime(text, QLocale::LongFormat);
    if (!time.isValid())
        return std::nullopt;
    return time.hour() * 60 + time.minute();
}

void toBackTarget(clsKeyword& oKeyword)
{
    oKeyword.setBidTo(oKeyword.BackTarget());
    oKeyword.setRange(QString());
}

} // namespace

namespace BidSchedule {

bool apply(clsKeyword& oKeyword, const QDateTime& now, bool* bBid, QString* sError)
{
    if (oKeyword.AutoBid().isEmpty())
        oKeyword.setAutoBid(QStringLiteral("True"));
    const std::optional<bool> autoBid = modCommon::truthValue(oKeyword.AutoBid());
    if (!autoBid) {
        *sError = QStringLiteral("Type mismatch: AutoBid \"") + oKeyword.AutoBid() +
                  QStringLiteral("\" is not a truth value");
        return false;
    }
    *bBid = *autoBid;
    if (!*autoBid)
        return true;

    const int weekday = now.date().dayOfWeek() % 7 + 1; // 1 = Sunday .. 7 = Saturday
    if (!oKeyword.AutoBidDate().contains(QString::number(weekday))) {
        toBackTarget(oKeyword);
        return true;
    }
    if (oKeyword.StartTime().isEmpty())
        return true;
    const std::optional<int> start = minuteOfDay(oKeyword.StartTime());
    const std::optional<int> end = minuteOfDay(oKeyword.EndTime());
    if (!start || !end) {
        *sError = QStringLiteral("Type mismatch: the bidding hours \"") + oKeyword.StartTime() +
                  QStringLiteral("\" to \"") + oKeyword.EndTime() + QStringLiteral("\" are no times of day");
        return false;
    }
    // Minute boundaries from today at the start (end) time to now.
    const int minute = now.time().hour() * 60 + now.time().minute();
    if (minute - *start < 0 || minute - *end > 0)
        toBackTarget(oKeyword);
    return true;
}

} // namespace BidSchedule
