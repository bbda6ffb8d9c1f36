#pragma once

class clsKeyword;
class QDateTime;
class QString;

// The scheduled days and hours of a keyword, as the runs of both kinds apply them in a scheduled
// run: an empty AutoBid becomes "True"; AutoBid false leaves the keyword out; on a day whose digit
// (1 = Sunday .. 7 = Saturday) is not in AutoBidDate, or with a StartTime before the start minute or
// after the end minute of today (whole minutes from `now`, the program's clock; both minutes inside;
// a window that ends before it starts is never inside), the keyword bids to its BackTarget with no
// fall-back (BidTo = BackTarget, Range = ""). *bBid says whether the keyword is bid on in this run.
// False, with *sError, when AutoBid is no truth value or the hours are no times of day.
namespace BidSchedule {

bool apply(clsKeyword& oKeyword, const QDateTime& now, bool* bBid, QString* sError);

} // namespace BidSchedule
