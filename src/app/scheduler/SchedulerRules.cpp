/*
 * Decides from clock values and account settings when an unattended run is due, whether the
 * account may run, and what the panel says. The due test and the panel text both start from
 * countedLastRun, which keeps a very old run time from distorting the count. Nothing is stored
 * between calls, and the caller passes in the current time.
 */
#include "SchedulerRules.h"

#include "DateText.h"
#include "clsAccount.h"

#include <QLocale>

namespace SchedulerRules {

namespace {

// An interval in hours as whole minutes, for adding to a time.
qint64 intervalMinutes(float hours)
{
    // Rounds to the nearest minute: 1.1 hours gives 66, and 0.01 hours (0.6 minutes) gives 1.
    return qRound64(double(hours) * 60.0);
}

// The interval in minutes as the due test compares it: hours times 60 in single precision, so 1.1
// hours is 66 minutes.
float intervalForDue(float hours)
{
    return hours * 60.0f;
}

} // namespace

qint64 minutesBetween(const QDateTime& from, const QDateTime& to)
{
    // Seconds are dropped, so 10:00:59 to 10:01:00 counts as one minute although one second
    // passed.
    const auto minuteOfDay = [](const QTime& t) { return qint64(t.hour()) * 60 + t.minute(); };
    return from.date().daysTo(to.date()) * 1440 + minuteOfDay(to.time()) - minuteOfDay(from.time());
}

qint64 hoursBetween(const QDateTime& from, const QDateTime& to)
{
    return from.date().daysTo(to.date()) * 24 + to.time().hour() - from.time().hour();
}

QDateTime countedLastRun(float hours, const QDateTime& lastLookup, const QDateTime& now)
{
    const double limitHours = qMax(24.0, double(hours));
    if (double(hoursBetween(lastLookup, now)) <= limitHours)
        return lastLookup;
    // With a 30-hour interval, a run 50 hours old counts as 1800 minutes ago and is due; with a
    // half-hour interval it counts as 1440.
    return now.addSecs(-qMax<qint64>(1440, intervalMinutes(hours)) * 60);
}

bool isDue(bool schedulerEnable, float hours, const QDateTime& lastLookup, const QDateTime& now)
{
    // Written as a negated comparison so that a NaN interval is refused along with zero and
    // negative ones.
    if (!schedulerEnable || !(hours > 0))
        return false;
    const qint64 minutes = minutesBetween(countedLastRun(hours, lastLookup, now), now);
    return float(minutes) >= intervalForDue(hours);
}

bool IsAccountReady(const clsAccount& oAccount)
{
    return whyNotReady(oAccount).isEmpty();
}

QString whyNotReady(const clsAccount& oAccount)
{
    if (oAccount.UserName().isEmpty())
        return QStringLiteral("it has no user name");
    if (oAccount.Password().isEmpty())
        return QStringLiteral("it has no password");
    // Two zero limits would pass the comparison below, so they need their own test.
    if (oAccount.MaxBid() == 0.0f && oAccount.MinBid() == 0.0f)
        return QStringLiteral("its maximum and minimum bid are both 0");
    if (oAccount.MaxBid() < oAccount.MinBid())
        return QStringLiteral("its maximum bid is below its minimum bid");
    return QString();
}

std::optional<QString> autoRunText(bool bSchedulerRunning, const clsAccount* account, const QDateTime& now)
{
    if (bSchedulerRunning)
        return QStringLiteral("AutoBid is running...");
    if (!account || !account->SchedulerEnable())
        return QStringLiteral("AutoBid is off");
    if (!(account->Hours() > 0))
        return std::nullopt;
    const QDateTime lastRun = countedLastRun(account->Hours(), account->LastLookup(), now);
    const qint64 interval = intervalMinutes(account->Hours());
    const qint64 late = minutesBetween(lastRun.addSecs(interval * 60), now);
    // With a one-hour interval and a last run at 09:00, 10:00 is 0 minutes late and still shows
    // the next time, 10:01; from 10:01 to 11:00 the account reads as queued.
    if (late > 0 && float(late) <= intervalForDue(account->Hours()))
        return QStringLiteral("AutoBid is in queue");
    // A run on another day than today (tomorrow's, or one gone by) names its day before the time.
    const QDateTime next = lastRun.addSecs((interval + 1) * 60);
    const QString day = next.date() == now.date() ? QString() : DateText::shortDate(next.date()) + QLatin1Char(' ');
    return QStringLiteral("Next AutoBid: ") + day + QLocale::c().toString(next.time(), QStringLiteral("hh:mm AP"));
}

} // namespace SchedulerRules
