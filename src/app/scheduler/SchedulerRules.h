#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class clsAccount;

// The scheduler's rules as functions of their values alone: when an account is due, whether it may
// run unattended, and what the "AutoRun" panel says of it.
//
// Times are counted on the wall clock in calendar units: the minutes or hours between two times
// are the clock-minute or clock-hour boundaries passed from the first to the second (negative when
// the second is the earlier).
namespace SchedulerRules {

qint64 minutesBetween(const QDateTime& from, const QDateTime& to);
qint64 hoursBetween(const QDateTime& from, const QDateTime& to);

// The last run time the scheduler counts from: a run longer ago than a day, or than the interval
// when that is longer, counts as that long ago, so an old or missing time makes the account due at
// once and an interval above a day still comes due.
QDateTime countedLastRun(float hours, const QDateTime& lastLookup, const QDateTime& now);

// Whether an account is due: its scheduler on, an interval above 0, and at least the interval (in
// single precision, hours times 60) in whole minutes since its counted last run.
bool isDue(bool schedulerEnable, float hours, const QDateTime& lastLookup, const QDateTime& now);

// Whether the account may run unattended: a user name, a password, bid limits not both 0 and the
// upper limit at least the lower one; checked in that order.
bool IsAccountReady(const clsAccount& oAccount);
// Why the account may not run unattended, the first test that fails in IsAccountReady's order
// ("it has no password"); "" when it may.
QString whyNotReady(const clsAccount& oAccount);

// The "AutoRun" panel's text: "AutoBid is running..." during a batch; for the account of the
// current node "AutoBid is off", "AutoBid is in queue" (overdue by at most its interval) or
// "Next AutoBid: hh:mm AM/PM" (the time of a run on another day than today after its date in the
// user's short format: "Next AutoBid: 3/3/2026 05:30 PM"); nothing (the panel stays as it is) for a scheduler on with
// no interval. No account (no account node chosen) reads as off.
std::optional<QString> autoRunText(bool bSchedulerRunning, const clsAccount* account, const QDateTime& now);

} // namespace SchedulerRules
