/*
 * Checks the bids that GoogleBidComputation gives the keywords of a Google account, and the error
 * lines it logs on the way. A test sets up a Window, adds keywords from text specs, writes the
 * listings to the results file and calls ChangeNewBid with the keyword names; what came of it
 * shows both in the returned rows and on the keyword objects. Settings, keywords and results file
 * have to stand before that call. The test environment, with its clock and its error log, is made
 * anew for each data row, so a row can expect the log to hold its own lines only.
 */
#include "GoogleBidComputation.h"
#include "KeywordResultsFile.h"
#include "KeywordSpec.h"
#include "ScreenPointer.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QLocale>

#include <memory>

namespace {

const QString engine = QStringLiteral("Google");

// Writes a keyword's results file: "" writes none, a number that many listings, "file:<name>"
// tests/google/fixtures/<name> as it stands.
void writeResults(const QString& sKeyword, const QString& listings)
{
    // No file and a file without listings are two cases: "" leaves the keyword without a results
    // file, while "0" goes on to the Writer and closes a file that nothing was added to.
    if (listings.isEmpty())
        return;
    // The fixture goes in byte for byte, past the Writer, so that a file can hold line ends and
    // broken lines the Writer would not be asked for. mid(5) drops the five characters of "file:".
    if (listings.startsWith(QLatin1String("file:"))) {
        TestEnvironment::writeFile(KeywordResultsFile::path(engine, sKeyword),
                                   TestEnvironment::readFile(TestEnvironment::sourceDir() +
                                                             QStringLiteral("/tests/google/fixtures/") +
                                                             listings.mid(5)));
        return;
    }
    KeywordResultsFile::Writer file(engine, sKeyword);
    // Listing p is priced 31 - p, so the prices fall with the position: 30.00 for the first, 21.00
    // for the tenth. The largest count used here is 30, whose last price is 1.00; a 31st listing
    // would be priced 0.00.
    for (int p = 1; p <= listings.toInt(); ++p)
        file.add(QStringLiteral("http://www.site%1.example/").arg(p), QStringLiteral("Listing %1").arg(p),
                 QStringLiteral("%1.00").arg(31 - p));
    QVERIFY(file.close());
}

// The keyword's texts after a pass: "NewBid | BidTo | Range | AutoBid".
QString after(const clsKeyword& k)
{
    // The texts are joined as the keyword holds them, so the form of an amount is compared too:
    // "$1.15" and "1.15", or "0.1" and "0.10", are different results.
    return QStringList{k.NewBid(), k.BidTo(), k.Range(), k.AutoBid()}.join(QStringLiteral(" | "));
}

// What the pass did with a row: "not computed", "written" (the New Bid cell shows NewBid) or
// "not written" (computed, but Bidding took its error path).
QString outcome(const GoogleBidRow& row)
{
    // bComputed is asked first: a row that was not computed is told apart from one whose
    // computation failed, though neither has a bid written to its cell.
    if (!row.bComputed)
        return QStringLiteral("not computed");
    return row.bWritten ? QStringLiteral("written") : QStringLiteral("not written");
}

// A Google account window's state around the computation: its keywords and window values.
struct Window
{
    // Declared before the computation, which is built from it: members are initialised in the
    // order of their declaration. Keywords added after that are still seen by the pass.
    KeywordCollection keywords;
    GoogleBidComputation computation{keywords, engine};

    // "scheduled; at=2026-03-01T12:00:00; last=5; min=0"; anything not named keeps the default
    // (interactive, Monday 2 March 2026 9:00, last position 15, engine minimum bid 0.05).
    void configure(const QString& spec, FakeClock& clock)
    {
        // The parts are applied from left to right, and a part may stand without a value, as
        // "scheduled" does. Times can be written plainly, since only ";" and the first "=" divide
        // the text: "at=2026-03-01T12:00:00" gives the name "at" and the rest as its value. An
        // unknown name fails the test and leaves the function, so the parts after it are not
        // applied.
        for (const QString& part : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = part.section(QLatin1Char('='), 0, 0).trimmed();
            const QString value = part.section(QLatin1Char('='), 1).trimmed();
            if (name == QLatin1String("scheduled"))
                computation.setSchedle(true);
            else if (name == QLatin1String("at"))
                clock.setNow(QDateTime::fromString(value, Qt::ISODate));
            else if (name == QLatin1String("last"))
                computation.setLastPosition(value.toInt());
            else if (name == QLatin1String("min"))
                computation.setMinBid(value.toFloat());
            else
                QFAIL(qPrintable(QStringLiteral("unknown window setting ") + name));
        }
    }

    // The keyword returned is the object the collection holds, not a copy: the tests read the new
    // bid from it after the pass.
    std::shared_ptr<clsKeyword> add(const QString& sKeyword, const QString& spec)
    {
        auto k = keywordFromSpec(sKeyword, spec);
        keywords.Add(k, sKeyword);
        return k;
    }
};

// A keyword after the one under test: not listed, one step up from 0.50.
const QString nextKeyword = QStringLiteral("Target=1; CurBid=0.50; PreserveBidValue=0.05; MaxBid=1.00; MinBid=0.10");

} // namespace

// Qt Test runs the private slots as tests, and a slot whose name ends in _data fills the table for
// the slot named before that ending. init and cleanup are called around each row of a table, not
// just once for each function.
class tst_GoogleBidComputation : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Destroys the environment before init makes the next one, so that two of them never exist
    // side by side; assigning in init alone would build the new one while the old one still stood.
    void cleanup() { env.reset(); }

    void pass_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("listings");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("after"); // NewBid | BidTo | Range | AutoBid
        QTest::addColumn<QString>("log");   // the label of the one error-log line, or "" for none
        // The arguments are not in the order of the columns: keyword, the second column, comes
        // last here because nearly all rows use "kw". A row that names its keyword but expects no
        // log line passes {} for log.
        auto row = [](const char* name, const QString& window, const QString& fields, const QString& listings,
                      const QString& outcome, const QString& after, const QString& log = QString(),
                      const QString& keyword = QStringLiteral("kw")) {
            QTest::newRow(name) << window << keyword << fields << listings << outcome << after << log;
        };
        const QString w = QStringLiteral("written");

        // Not listed: one step up from the current bid, within the upper limit.
        const QString unlisted = QStringLiteral("Target=1; CurBid=0.50; PreserveBidValue=0.05; MinBid=0.10; ");
        // 0.50 and one step of 0.05 make 0.55, under the limit of 1.00. In the next row the same
        // 0.55 is over the limit of 0.52, and the limit itself becomes the bid.
        row("not listed, one step up", {}, unlisted + u"MaxBid=1.00"_qs, {}, w, u"0.55 | 1 |  | True"_qs);
        row("not listed, the upper limit", {}, unlisted + u"MaxBid=0.52"_qs, {}, w, u"0.52 | 1 |  | True"_qs);
        // The results file has ten listings here, and still the keyword counts as not listed: its
        // own position decides that, not the file.
        row("position 0 is not listed", {}, unlisted + u"MaxBid=1.00; CurPos=0"_qs, u"10"_qs, w,
            u"0.55 | 1 |  | True"_qs);
        // The step lands exactly on the limit. The amounts have no exact binary form, so this row
        // guards the comparison and the rounding where 0.50 + 0.05 meets 0.55.
        row("not listed, a step and an upper limit that meet", {}, unlisted + u"MaxBid=0.55"_qs, {}, w,
            u"0.55 | 1 |  | True"_qs);

        // Listed at 3 of 10, target 1, current bid 1.00, step 0.10.
        const QString third =
            QStringLiteral("Target=1; CurPos=3; CurBid=1.00; PreserveBidValue=0.10; MinBid=0.10; MaxBid=");
        // A position is priced from the current bid, one step more for each place up: from 3 to 1
        // that is 1.00 + 2 x 0.10 = 1.20. The listings' own prices, 28.00 for the third, do not
        // show in the result; what the expected bids depend on is how many listings there are.
        row("target 1 from 3", {}, third + u"2.00"_qs, u"10"_qs, w, u"1.20 | 1 |  | True"_qs);
        // Position 1 costs 1.20 again, now over the limit of 1.15, so TargetRange decides:
        // UpperLimit bids the limit, 2-4 takes the best position within reach (position 2 at 1.00
        // + 0.10 = 1.10), and an empty one leaves the current bid of 1.00.
        row("target out of reach, upper limit", {}, third + u"1.15; TargetRange=UpperLimit"_qs, u"10"_qs, w,
            u"1.15 | 1 | UpperLimit | True"_qs);
        // The limit is taken over as its stored text, currency mark and all, not as a number
        // written out again; the word UpperLimit is known in small letters too.
        row("target out of reach, upper limit as stored", {}, third + u"$1.15; TargetRange=upperlimit"_qs, u"10"_qs, w,
            u"$1.15 | 1 | upperlimit | True"_qs);
        row("target out of reach, range 2-4", {}, third + u"1.15; TargetRange=2-4"_qs, u"10"_qs, w,
            u"1.10 | 1 | 2-4 | True"_qs);
        row("target out of reach, no fall-back", {}, third + u"1.15"_qs, u"10"_qs, w, u"1.00 | 1 |  | True"_qs);

        const QString deep = QStringLiteral("Target=8; CurPos=2; PreserveBidValue=0.10; MinBid=0.10; MaxBid=2.00; ");
        // With four listings a target of 8 is priced as position 5, the one just past the last:
        // three places down from 2, so 1.00 - 3 x 0.10 = 0.70. Counting all the way to 8 would
        // take off six steps and give 0.40.
        row("target deeper than the listings", {}, deep + u"CurBid=1.00"_qs, u"4"_qs, w, u"0.70 | 8 |  | True"_qs);
        // Three steps down from 0.02 would be -0.28. With an engine minimum of 0 the bid stops at
        // 0.01; with the default minimum, in the next row, it stops at 0.05.
        row("at least one cent", u"min=0"_qs, deep + u"CurBid=0.02"_qs, u"4"_qs, w, u"0.01 | 8 |  | True"_qs);
        row("at least the engine minimum", {}, deep + u"CurBid=0.02"_qs, u"4"_qs, w, u"0.05 | 8 |  | True"_qs);
        // The keyword is itself the last of the five listings, so it cannot be moved nearer to 7
        // by paying less, and the bid stays. It is still written out with two decimals: "0.8"
        // becomes "0.80".
        row("holding the last listing", {},
            u"Target=7; CurPos=5; CurBid=0.8; PreserveBidValue=0.10; MinBid=0.10; MaxBid=2.00"_qs, u"5"_qs, w,
            u"0.80 | 7 |  | True"_qs);
        row("the only listing, at the top", {},
            u"Target=3; CurPos=1; CurBid=0.5; PreserveBidValue=0.10; MinBid=0.10; MaxBid=2.00"_qs, u"1"_qs, w,
            u"0.50 | 3 |  | True"_qs);
        row("at its target", {}, u"Target=3; CurPos=3; CurBid=1; MinBid=0.10; MaxBid=2.00"_qs, u"10"_qs, w,
            u"1.00 | 3 |  | True"_qs);
        // Same keyword as in "target 1 from 3", but without a file there are no listings to aim
        // at: the bid stays at 1.00, and nothing is logged.
        row("listed without a results file", {}, third + u"2.00"_qs, {}, w, u"1.00 | 1 |  | True"_qs);

        const QString lastTarget = QStringLiteral("Target=5; CurPos=8; CurBid=0.50; PreserveBidValue=0.10; "
                                                  "MinBid=0.10; MaxBid=0.70; TargetRange=UpperLimit");
        // Position 5 from 8 costs 0.50 + 3 x 0.10 = 0.80, over the limit of 0.70. With the last
        // position set to 5 the target is not above it, and the current bid stays; with the
        // default of 15 the same keyword falls back to its upper limit.
        row("target at the last position takes no fall-back", u"last=5"_qs, lastTarget, u"10"_qs, w,
            u"0.50 | 5 | UpperLimit | True"_qs);
        row("target above the last position falls back", {}, lastTarget, u"10"_qs, w,
            u"0.70 | 5 | UpperLimit | True"_qs);

        // Ranges: the best (lowest-numbered) affordable position.
        const QString range = QStringLiteral("CurBid=1.00; PreserveBidValue=0.10; MinBid=0.10; ");
        // From position 6 at 1.00, position 4 costs 1.20, 3 costs 1.30 and 2 costs 1.40. The limit
        // of 1.35 rules out 2, so 3 is bid for. With a limit of 1.00, in the next row, none of
        // them can be paid and the current bid stays.
        row("range 2-4 from 6", {}, range + u"Target=2-4; CurPos=6; MaxBid=1.35"_qs, u"10"_qs, w,
            u"1.30 | 2-4 |  | True"_qs);
        row("range 2-4 from 6, nothing affordable", {}, range + u"Target=2-4; CurPos=6; MaxBid=1.00"_qs, u"10"_qs, w,
            u"1.00 | 2-4 |  | True"_qs);
        row("range 2-4 from inside", {}, range + u"Target=2-4; CurPos=3; MaxBid=2.00"_qs, u"10"_qs, w,
            u"1.10 | 2-4 |  | True"_qs);
        // The range ends at the fifth and last listing. Positions 3 to 5 cost 1.20, 1.10 and 1.00,
        // all over 0.75, so the current bid is kept and then cut to the limit. Without the cut at
        // the listings, position 8 would have come out at 1.00 - 3 x 0.10 = 0.70.
        row("range cut at the listings", {}, range + u"Target=3-8; CurPos=5; MaxBid=0.75"_qs, u"5"_qs, w,
            u"0.75 | 3-8 |  | True"_qs);
        row("range past the listings", {}, range + u"Target=5-8; CurPos=2; MaxBid=2.00"_qs, u"3"_qs, w,
            u"1.00 | 5-8 |  | True"_qs);
        row("range from 0", {}, range + u"Target=0-3; CurPos=5; MaxBid=2.00"_qs, u"10"_qs, w,
            u"1.00 | 0-3 |  | True"_qs);

        // Scheduled: days and hours, with the back target and no fall-back outside them.
        const QString sched = QStringLiteral("Target=1; TargetRange=UpperLimit; BackTarget=6; CurPos=3; CurBid=1.00; "
                                             "PreserveBidValue=0.10; MinBid=0.10; MaxBid=1.15; ");
        // Position 1 costs 1.20, over the limit of 1.15, and the fall-back UpperLimit bids the
        // limit.
        const QString target = QStringLiteral("1.15 | 1 | UpperLimit | True");
        // The back target 6 is three places down from 3: 1.00 - 3 x 0.10 = 0.70. The empty Range
        // shows that the keyword's fall-back was dropped along with its target.
        const QString back = QStringLiteral("0.70 | 6 |  | True");
        // The two dates are neighbours, a Sunday and a Monday: the digits 2 to 6 leave out the
        // first and take in the second.
        row("Sunday outside the days", u"scheduled; at=2026-03-01T12:00:00"_qs, sched + u"AutoBidDate=23456"_qs,
            u"10"_qs, w, back);
        row("Monday inside the days", u"scheduled; at=2026-03-02T12:00:00"_qs, sched + u"AutoBidDate=23456"_qs,
            u"10"_qs, w, target);
        const QString hours = sched + QStringLiteral("StartTime=09:00; EndTime=17:00");
        // Hours are compared by the minute, and both ends belong to them: 08:59:59 is still
        // outside, 17:00:59 still inside, and 17:01:00 is the first moment after.
        row("08:59 before the hours", u"scheduled; at=2026-03-02T08:59:59"_qs, hours, u"10"_qs, w, back);
        row("09:00 the first minute", u"scheduled; at=2026-03-02T09:00:00"_qs, hours, u"10"_qs, w, target);
        row("12:00 inside the hours", u"scheduled; at=2026-03-02T12:00:00"_qs, hours, u"10"_qs, w, target);
        row("17:00 the last minute", u"scheduled; at=2026-03-02T17:00:59"_qs, hours, u"10"_qs, w, target);
        row("17:01 after the hours", u"scheduled; at=2026-03-02T17:01:00"_qs, hours, u"10"_qs, w, back);
        row("interactive ignores the hours", u"at=2026-03-02T17:01:00"_qs, hours, u"10"_qs, w, target);
        // AutoBid counts in a scheduled pass only: "False" takes the keyword out there, while the
        // interactive row below computes it all the same.
        row("scheduled, AutoBid False", u"scheduled"_qs, sched + u"AutoBid=False"_qs, u"10"_qs, u"not computed"_qs,
            u" | 1 | UpperLimit | False"_qs);
        row("interactive, AutoBid False", {}, sched + u"AutoBid=False"_qs, u"10"_qs, w,
            u"1.15 | 1 | UpperLimit | False"_qs);
        // A scheduled pass writes "True" back to the keyword when AutoBid is empty; an interactive
        // one leaves the text empty.
        row("scheduled, empty AutoBid becomes True", u"scheduled"_qs, sched + u"AutoBid="_qs, u"10"_qs, w, target);
        row("interactive, empty AutoBid stays", {}, sched + u"AutoBid="_qs, u"10"_qs, w,
            u"1.15 | 1 | UpperLimit | "_qs);

        // The current bid stays, bounded by the upper limit and the engine minimum.
        const QString limits = QStringLiteral("CurPos=3; PreserveBidValue=0.10; MinBid=0.10; MaxBid=10.00; ");
        // No position is aimed at, so the listings do not matter. The bid is still written in its
        // usual form, "2.5" as "2.50", and bounded at both ends by the rows below.
        row("empty target", {}, limits + u"CurBid=2.5"_qs, u"10"_qs, w, u"2.50 |  |  | True"_qs);
        row("empty target above the upper limit", {}, limits + u"CurBid=12.00"_qs, u"10"_qs, w,
            u"10.00 |  |  | True"_qs);
        row("empty target below the engine minimum", {}, limits + u"CurBid=0.02"_qs, u"10"_qs, w,
            u"0.05 |  |  | True"_qs);
        // Where the engine minimum takes the bid's place it appears as "0.1", without the padding
        // to two decimals that the other amounts get.
        row("another engine minimum", u"min=0.1"_qs, limits + u"CurBid=0.02"_qs, u"10"_qs, w, u"0.1 |  |  | True"_qs);
        // An UpdateNumber of "Over Budget" holds the bid although there is a target: position 1
        // would call for more, but 12.00 is only cut to the limit of 10.00. Upper and lower case
        // make no difference.
        row("Over Budget", {}, limits + u"Target=1; UpdateNumber=Over Budget; CurBid=12.00"_qs, u"10"_qs, w,
            u"10.00 | 1 |  | True"_qs);
        row("over budget in any case", {}, limits + u"Target=1; UpdateNumber=over budget; CurBid=2.5"_qs, u"10"_qs, w,
            u"2.50 | 1 |  | True"_qs);
        row("current bid with a currency mark", {}, limits + u"CurBid=$0.80"_qs, u"10"_qs, w, u"0.80 |  |  | True"_qs);

        // Keywords that take no part keep their bid; BidTo and Range are set all the same.
        const QString apart = QStringLiteral("Target=2; TargetRange=UpperLimit; CurPos=3; CurBid=1.00; ");
        // The leading gap in the expected text is the empty New Bid: these specs set none, and the
        // pass must not put one there.
        row("negative keyword", {}, apart + u"MinBid=0.10; MaxBid=2.00"_qs, u"10"_qs, u"not computed"_qs,
            u" | 2 | UpperLimit | True"_qs, {}, u"-cheap shoes"_qs);
        row("not optimised", {}, apart + u"Show=0; MinBid=0.10; MaxBid=2.00"_qs, u"10"_qs, u"not computed"_qs,
            u" | 2 | UpperLimit | True"_qs);
        row("upper limit that is no amount", {}, apart + u"MinBid=0.10; MaxBid=abc"_qs, u"10"_qs, u"not computed"_qs,
            u" | 2 | UpperLimit | True"_qs, u"frmAutoBidGoogle_SetBidTo error: "_qs);
        row("no lower limit", {}, apart + u"MinBid=; MaxBid=2.00"_qs, u"10"_qs, u"not computed"_qs,
            u" | 2 | UpperLimit | True"_qs);
        // The name holds characters that cannot stand in every file name. The bid of 1.20 shows
        // that the listings were found; had the pass looked for another file than the one written,
        // the bid would have stayed at 1.00.
        row("keyword cleaned for its results file", {}, third + u"2.00"_qs, u"10"_qs, w, u"1.20 | 1 |  | True"_qs, {},
            u"shoes: \"cheap\""_qs);

        // Texts that are no number where they are read strictly: the bid of the first step stays.
        const QString bad = QStringLiteral("Target=1; CurBid=1.00; MinBid=0.10; MaxBid=2.00; ");
        // Where a bad text is read decides the outcome. A listed keyword's step is read in
        // FixedBidToTarget, which logs the error itself, and the kept bid is still written.
        // Without a listing Bidding reads the step, and its error path leaves the row unwritten.
        const QString notWritten = QStringLiteral("not written");
        const QString kept = QStringLiteral("1.00 | 1 |  | True");
        const QString bidding = QStringLiteral("frmAutoBidGoogle_Bidding error: ");
        const QString toTarget = QStringLiteral("frmAutoBidGoogle_FixedBidToTarget error:  ");
        row("step with letters, listed", {}, bad + u"CurPos=3; PreserveBidValue=abc"_qs, u"10"_qs, w, kept, toTarget);
        row("step with letters, not listed", {}, bad + u"PreserveBidValue=abc"_qs, {}, notWritten, kept, bidding);
        row("step nan, listed", {}, bad + u"CurPos=3; PreserveBidValue=nan"_qs, u"10"_qs, w, kept, toTarget);
        row("step nan, not listed", {}, bad + u"PreserveBidValue=nan"_qs, {}, notWritten, kept, bidding);
        row("step inf, listed", {}, bad + u"CurPos=3; PreserveBidValue=inf"_qs, u"10"_qs, w, kept, toTarget);
        row("step 1e999, listed", {}, bad + u"CurPos=3; PreserveBidValue=1e999"_qs, u"10"_qs, w, kept, toTarget);
        // 1e39 is over the largest single-precision number, about 3.4e38, so the step already
        // fails when it is read.
        row("step beyond single precision, listed", {}, bad + u"CurPos=3; PreserveBidValue=1e39"_qs, u"10"_qs, w, kept,
            toTarget);
        row("upper limit EUR2.00, not listed", {}, u"Target=1; CurBid=1.00; MinBid=0.10; MaxBid=EUR2.00"_qs, {},
            notWritten, kept, bidding);
        // The fall-back copies the limit's text to the keyword before that text is read as a
        // number. When the reading fails, the row is not written, but the keyword already holds
        // "EUR1.15".
        row("upper limit EUR1.15 as the fall-back", {}, third + u"EUR1.15; TargetRange=UpperLimit"_qs, u"10"_qs,
            notWritten, u"EUR1.15 | 1 | UpperLimit | True"_qs, bidding);
        row("range 3-", {}, u"Target=3-; CurPos=5; CurBid=1.00; MinBid=0.10; MaxBid=2.00"_qs, u"10"_qs, notWritten,
            u"1.00 | 3- |  | True"_qs, bidding);
        row("position that is no number", {}, bad + u"CurPos=3rd"_qs, u"10"_qs, notWritten, kept, bidding);
        row("position beyond the number range", {}, bad + u"CurPos=1e999; PreserveBidValue=0.10"_qs, u"10"_qs,
            notWritten, kept, bidding);
        // The step of 3e38 can be read by itself; it is the price that overflows, as two places up
        // add 6e38. The same happens in the range row below, where even position 4 is two places
        // from 6.
        row("price beyond single precision", {}, bad + u"CurPos=3; PreserveBidValue=3e38"_qs, u"10"_qs, w, kept,
            toTarget);
        row("range price beyond single precision", {},
            u"Target=2-4; CurPos=6; CurBid=1.00; MinBid=0.10; MaxBid=2.00; PreserveBidValue=3e38"_qs, u"10"_qs, w,
            u"1.00 | 2-4 |  | True"_qs, u"frmAutoBidGoogle_FixedBidToBest Error: "_qs);
        // The error is caught inside the fall-back, so the row is still written, with the current
        // bid of 1.00 in place of a position's price.
        row("fall-back range that is no range", {}, third + u"1.15; TargetRange=2-x"_qs, u"10"_qs, w,
            u"1.00 | 1 | 2-x | True"_qs, u"frmAutoBidGoogle_FixedBidToBest Error: "_qs);
        // AutoBid and the hours are read before any bid is worked out, so an error there ends in
        // "not computed" instead of "not written".
        row("AutoBid that is no truth value", u"scheduled"_qs, sched + u"AutoBid=maybe"_qs, u"10"_qs,
            u"not computed"_qs, u" | 1 | UpperLimit | maybe"_qs, u"frmAutoBidGoogle_SetBidTo error: "_qs);
        row("hours that are no times", u"scheduled"_qs, sched + u"StartTime=25:99; EndTime=17:00"_qs, u"10"_qs,
            u"not computed"_qs, u" | 1 | UpperLimit | True"_qs, u"frmAutoBidGoogle_SetBidTo error: "_qs);
    }

    // Every row is followed by another keyword, which is always computed.
    void pass()
    {
        QFETCH(QString, window);
        QFETCH(QString, keyword);
        QFETCH(QString, fields);
        QFETCH(QString, listings);
        QFETCH(QString, outcome);
        QFETCH(QString, after);
        QFETCH(QString, log);
        Window win;
        win.configure(window, env->clock);
        const auto k = win.add(keyword, fields);
        // The second keyword must come out at 0.50 + 0.05 = 0.55 whatever happened to the first:
        // an error in one row may neither stop the pass nor leave a state behind that changes the
        // next.
        const auto next = win.add(u"next"_qs, nextKeyword);
        writeResults(keyword, listings);

        const GoogleBidPass pass = win.computation.ChangeNewBid({keyword, u"next"_qs});
        QCOMPARE(pass.iFailedRow, -1);
        // Checked before the rows are indexed below; a failed comparison returns from the test, so
        // rows[0] and rows[1] are read only when both exist.
        QCOMPARE(pass.rows.size(), 2);
        // The leading :: is needed: the fetched columns outcome and after are local variables that
        // hide the helper functions of the same names.
        QCOMPARE(::outcome(pass.rows[0]), outcome);
        QCOMPARE(::after(*k), after);
        QCOMPARE(pass.rows[0].NewBid, k->NewBid());
        QCOMPARE(::outcome(pass.rows[1]), u"written"_qs);
        QCOMPARE(next->NewBid(), u"0.55"_qs);

        const QString errors = QString::fromLatin1(env->errorLog());
        if (log.isEmpty()) {
            QCOMPARE(errors, QString());
        } else {
            QVERIFY2(errors.startsWith(log), qPrintable(errors));
            // Each error line carries this prefix, so the count shows that one failure is logged
            // once, not again by each function it passes through.
            QCOMPARE(errors.count(u"frmAutoBidGoogle_"_qs), 1);
        }
    }

    // The error line names what could not be read.
    void errorLineSaysWhatWasNotANumber()
    {
        // pass() compares just the start of a line; here the whole text counts, with the offending
        // value in quotes and the CR LF at the end. The keyword has no position, so it is Bidding
        // that reads the step.
        Window win;
        win.add(u"kw"_qs, u"Target=1; CurBid=1.00; MinBid=0.10; MaxBid=2.00; PreserveBidValue=abc"_qs);
        win.computation.ChangeNewBid({u"kw"_qs});
        QCOMPARE(env->errorLog(),
                 QByteArray("frmAutoBidGoogle_Bidding error: Type mismatch: the bid step \"abc\" is not a number\r\n"));
    }

    void GetListNum_data()
    {
        QTest::addColumn<QString>("listings");
        QTest::addColumn<int>("count");
        // Counts 0 like the empty file two rows below, and GetListNum() expects an empty log for
        // both: a missing results file is no error.
        QTest::newRow("no file") << "" << 0;
        QTest::newRow("thirty listings") << "30" << 30;
        QTest::newRow("no listing") << "0" << 0;
        // Blank lines are passed over; a line of blanks and a line of two fields count.
        QTest::newRow("CR, LF and CR LF lines") << "file:mixed-lines.dat" << 6;
    }

    void GetListNum()
    {
        QFETCH(QString, listings);
        QFETCH(int, count);
        Window win;
        const auto k = win.add(u"kw"_qs, {});
        writeResults(u"kw"_qs, listings);
        QCOMPARE(win.computation.GetListNum(*k), count);
        QCOMPARE(env->errorLog(), QByteArray());
    }

    // A key the collection does not hold stops the pass there.
    void aMissingKeywordStopsThePass()
    {
        Window win;
        const auto first = win.add(u"alpha"_qs, nextKeyword);
        const auto last = win.add(u"omega"_qs, nextKeyword);
        const GoogleBidPass pass = win.computation.ChangeNewBid({u"alpha"_qs, u"ghost"_qs, u"omega"_qs});
        // iFailedRow is the index in the list given, counted from 0, and -1 when the pass ran
        // through. The rows hold what was computed before the stop: "alpha" has its bid, "omega"
        // was not reached and its New Bid is still empty.
        QCOMPARE(pass.iFailedRow, 1);
        QCOMPARE(pass.rows.size(), 1);
        QCOMPARE(first->NewBid(), u"0.55"_qs);
        QCOMPARE(last->NewBid(), QString());
        QCOMPARE(env->errorLog(), QByteArray("frmAutoBidGoogle_ChangeNewBid error: Invalid procedure call or argument: "
                                             "no keyword \"ghost\" in the collection\r\n"));
    }

    // The rows are computed in the order given (the selection's order), and an empty collection
    // visits none.
    void rowsInTheOrderGiven()
    {
        Window win;
        // The collection is still empty, so "alpha" is not looked up at all: no row comes back,
        // and the empty log at the end shows that it was not reported as a missing key either.
        QVERIFY(win.computation.ChangeNewBid({u"alpha"_qs}).rows.isEmpty());
        win.add(u"alpha"_qs, nextKeyword);
        win.add(u"omega"_qs, nextKeyword + u"; Show=0"_qs);
        // The names are given in the reverse of the order they were added in, so a pass that
        // followed the collection would return the rows the other way round.
        const GoogleBidPass pass = win.computation.ChangeNewBid({u"omega"_qs, u"alpha"_qs});
        QCOMPARE(pass.rows.size(), 2);
        QCOMPARE(pass.rows[0].sKeyword, u"omega"_qs);
        QCOMPARE(::outcome(pass.rows[0]), u"not computed"_qs);
        QCOMPARE(pass.rows[1].sKeyword, u"alpha"_qs);
        QCOMPARE(::outcome(pass.rows[1]), u"written"_qs);
        // The pass has to give the normal pointer back by the time it returns.
        QVERIFY(!ScreenPointer::isHourglass());
        QCOMPARE(env->errorLog(), QByteArray());
    }

    // Every amount is read in the form it was written: the current bid as a page gave it ("1.00"),
    // as the keyword files hold it (the user's form, "1,00" under a decimal comma) or as the user
    // typed it ("1" or "0,5"), the limits and the step in the user's form. Under either locale the
    // bid is the same, written in the user's form, and nothing is logged.
    void amountsInEitherForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("listings");
        QTest::addColumn<QString>("newBid");
        for (const QString& locale : {u"en_US"_qs, u"de_DE"_qs, u"fr_FR"_qs}) {
            const bool comma = locale != u"en_US"_qs;
            // The amount is taken by value because replace() changes the string in place; the
            // caller's text stays as it was. It fits amounts without group marks, where the point
            // is the only one.
            const auto form = [comma](QString amount) { return comma ? amount.replace(u'.', u',') : amount; };
            // Left open at its end, as is the text below: each row appends the amount that
            // completes the last field. MinBid is in the point form under every locale.
            const QString step = u"; PreserveBidValue="_qs + form(u"0.10"_qs) + u"; MinBid=0.05; MaxBid="_qs;
            const QString unlisted = u"Target=1; CurPos=0; PreserveBidValue="_qs + form(u"0.05"_qs) +
                                     u"; MinBid=0.05; MaxBid="_qs + form(u"1.00"_qs) + u"; CurBid="_qs;
            const struct
            {
                const char* source;
                QString curBid;
            } sources[] = {{"a page", u"0.50"_qs}, {"the files", form(u"0.50"_qs)}, {"typed", form(u"0.5"_qs)}};
            // From position 6 at 0.50 the range row prices 4, 3 and 2 at 0.70, 0.80 and 0.90, and
            // the limit of 0.85 leaves 0.80. The row with the single target needs two steps from 3
            // to 1, so 0.70, far below its limit of 2.00.
            for (const auto& [source, curBid] : sources) {
                QTest::addRow("not listed, current bid from %s, %s", source, qPrintable(locale))
                    << locale << unlisted + curBid << QString() << form(u"0.55"_qs);
                QTest::addRow("range, current bid from %s, %s", source, qPrintable(locale))
                    << locale << u"Target=2-4; CurPos=6; CurBid="_qs + curBid + step + form(u"0.85"_qs) << u"10"_qs
                    << form(u"0.80"_qs);
                QTest::addRow("target within the limit, current bid from %s, %s", source, qPrintable(locale))
                    << locale
                    << u"Target=1; TargetRange=UpperLimit; CurPos=3; CurBid="_qs + curBid + step + form(u"2.00"_qs)
                    << u"10"_qs << form(u"0.70"_qs);
            }
            // 1234.56 + 0.05 = 1234.61: the result has the locale's decimal mark but no mark
            // between the thousands.
            QTest::addRow("not listed, a large current bid from the files, %s", qPrintable(locale))
                << locale
                << u"Target=1; PreserveBidValue="_qs + form(u"0.05"_qs) + u"; MinBid=0.05; MaxBid="_qs +
                       form(u"2000.00"_qs) + u"; CurBid="_qs + form(u"1234.56"_qs)
                << QString() << form(u"1234.61"_qs);
            // Under de_DE the point is the mark between thousands, yet "0.05" has to be read as
            // five hundredths and "1.50" as one and a half: 0.45 + 0.05 = 0.50, written with the
            // locale's own mark.
            QTest::addRow("not listed, limits in the point form of the files, %s", qPrintable(locale))
                << locale << u"Target=1; CurPos=0; PreserveBidValue=0.05; MinBid=0.05; MaxBid=1.50; CurBid=0.45"_qs
                << QString() << form(u"0.50"_qs);
            QTest::addRow("the engine minimum, %s", qPrintable(locale))
                << locale << u"Target=; CurBid=0.01; MinBid=0.01; MaxBid="_qs + form(u"1.00"_qs) << QString()
                << form(u"0.05"_qs);
        }
    }

    void amountsInEitherForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, fields);
        QFETCH(QString, listings);
        QFETCH(QString, newBid);
        // A default-constructed QLocale is the default locale of the moment, kept here to be put
        // back.
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        Window win;
        const auto k = win.add(u"kw"_qs, fields);
        writeResults(u"kw"_qs, listings);
        const GoogleBidPass pass = win.computation.ChangeNewBid({u"kw"_qs});
        // Put back before the comparisons, not at the end: a failed QCOMPARE returns at once, and
        // the changed default holds for the whole process, so the tests after it would run under
        // the wrong locale.
        QLocale::setDefault(before);
        QCOMPARE(::outcome(pass.rows.value(0)), u"written"_qs);
        QCOMPARE(k->NewBid(), newBid);
        QCOMPARE(env->errorLog(), QByteArray());
    }

    // An optimised keyword whose limit holds no amount gets no new bid, and the log says which limit
    // and why; a keyword without a lower limit (one added without) is a keyword as any other, which
    // the log does not name at every pass.
    void aLimitThatIsNoAmountIsLogged_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("logged"); // "" for no line
        QTest::newRow("upper limit") << u"MaxBid=n/a; MinBid=0.05"_qs << u"the upper limit \"n/a\""_qs;
        QTest::newRow("lower limit") << u"MaxBid=1.50; MinBid=n/a"_qs << u"the lower limit \"n/a\""_qs;
        QTest::newRow("no upper limit") << u"MaxBid=; MinBid=0.05"_qs << u"the upper limit \"\""_qs;
        // The missing lower limit is the one quiet case: the keyword gets no new bid, as in the
        // other rows, but no line is expected.
        QTest::newRow("no lower limit") << u"MaxBid=1.50; MinBid="_qs << QString();
    }

    void aLimitThatIsNoAmountIsLogged()
    {
        QFETCH(QString, fields);
        QFETCH(QString, logged);
        Window win;
        // The keyword starts with a New Bid, so the check below can tell a bid left alone from one
        // emptied or computed: the step would have given 0.50.
        const auto k =
            win.add(u"kw"_qs, u"Target=1; CurPos=0; PreserveBidValue=0.05; CurBid=0.45; NewBid=0.45; "_qs + fields);
        const GoogleBidPass pass = win.computation.ChangeNewBid({u"kw"_qs});
        // value(0) gives a default-constructed row if the pass returned none, where rows[0] would
        // read past the end.
        QCOMPARE(::outcome(pass.rows.value(0)), u"not computed"_qs);
        QCOMPARE(k->NewBid(), u"0.45"_qs);
        QCOMPARE(QString::fromLatin1(env->errorLog()),
                 logged.isEmpty()
                     ? QString()
                     : u"frmAutoBidGoogle_SetBidTo error: kw gets no new bid: "_qs + logged + u" is no amount\r\n"_qs);
    }

    // A current bid that reads as nothing (no bid at all, letters, two decimal marks) takes the error
    // path before anything is written: the keyword keeps the bid it had, never one guessed from 0.
    void aCurrentBidThatReadsAsNothingKeepsTheBid_data()
    {
        QTest::addColumn<QString>("curBid");
        QTest::addColumn<QString>("position");
        // The two positions lead to different computations, one step up for 0 and the price of the
        // target for 3. The current bid must be refused ahead of both, with the same line.
        for (const QString& position : {u"0"_qs, u"3"_qs}) {
            const QByteArray where = position == u"0"_qs ? "not listed" : "listed";
            QTest::addRow("empty, %s", where.constData()) << QString() << position;
            QTest::addRow("letters, %s", where.constData()) << u"n/a"_qs << position;
            QTest::addRow("two decimal marks, %s", where.constData()) << u"1,234.56"_qs << position;
        }
    }

    void aCurrentBidThatReadsAsNothingKeepsTheBid()
    {
        QFETCH(QString, curBid);
        QFETCH(QString, position);
        const QLocale before;
        QLocale::setDefault(QLocale(u"de_DE"_qs));
        Window win;
        // The old bid 0,47 is no sum of the other amounts: a current bid taken as 0 would give
        // 0,05 after one step, which could not be mistaken for it.
        const auto k = win.add(u"kw"_qs, u"Target=1; PreserveBidValue=0,05; MinBid=0,05; MaxBid=1,00; NewBid=0,47; "
                                         u"CurPos="_qs +
                                             position + u"; CurBid="_qs + curBid);
        writeResults(u"kw"_qs, u"10"_qs);
        const GoogleBidPass pass = win.computation.ChangeNewBid({u"kw"_qs});
        QLocale::setDefault(before);
        QCOMPARE(::outcome(pass.rows.value(0)), u"not written"_qs);
        QCOMPARE(k->NewBid(), u"0,47"_qs);
        QCOMPARE(QString::fromLatin1(env->errorLog()),
                 u"frmAutoBidGoogle_Bidding error: Type mismatch: the current bid \""_qs + curBid +
                     u"\" is not a number\r\n"_qs);
    }

    // A keyword whose last lookup brought no market data keeps its current bid, within the upper
    // limit and the engine minimum every bid posted keeps (the window shows what is posted); the
    // others are computed as ever.
    void keywordsWithoutMarketDataKeepTheirBid_data()
    {
        QTest::addColumn<QString>("curBid");
        QTest::addColumn<QString>("kept");
        QTest::newRow("within the limits") << u"0.50"_qs << u"0.50"_qs;
        // Without market data no step is added, but the limits still hold: 3.00 is cut to 1.00
        // here, and 0.03 is raised to 0.05 below. The first row shows the missing step, as 0.50
        // would otherwise become 0.55.
        QTest::newRow("above the upper limit") << u"3.00"_qs << u"1.00"_qs;
        QTest::newRow("at the upper limit") << u"1.00"_qs << u"1.00"_qs;
        QTest::newRow("below the engine minimum") << u"0.03"_qs << u"0.05"_qs;
        // An empty bid stays empty and counts as written, unlike in a computed row, where the same
        // empty text takes the error path.
        QTest::newRow("no bid") << u""_qs << u""_qs;
    }

    void keywordsWithoutMarketDataKeepTheirBid()
    {
        QFETCH(QString, curBid);
        QFETCH(QString, kept);
        Window win;
        // The spec now names CurBid twice, and the expected bids rest on the later one replacing
        // the 0.50 of nextKeyword.
        const auto stale = win.add(u"alpha"_qs, nextKeyword + u"; CurBid="_qs + curBid);
        const auto fresh = win.add(u"omega"_qs, nextKeyword);
        win.computation.setWithoutMarket({u"alpha"_qs});
        const GoogleBidPass pass = win.computation.ChangeNewBid({u"alpha"_qs, u"omega"_qs});
        QCOMPARE(::outcome(pass.rows[0]), u"written"_qs);
        QCOMPARE(stale->NewBid(), kept);
        QCOMPARE(pass.rows[0].NewBid, kept);
        QCOMPARE(fresh->NewBid(), u"0.55"_qs);
    }

    void InTargeRange_data()
    {
        QTest::addColumn<bool>("keyword"); // false: no keyword at all
        QTest::addColumn<QString>("bidTo");
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("inRange");
        QTest::addColumn<QString>("log");
        QTest::newRow("range, start") << true << "2-4"
                                      << "2" << true << "";
        QTest::newRow("range, end") << true << "2-4"
                                    << "4" << true << "";
        QTest::newRow("range, below") << true << "2-4"
                                      << "5" << false << "";
        QTest::newRow("range, above") << true << "2-4"
                                      << "1" << false << "";
        QTest::newRow("single position") << true << "3"
                                         << "3" << true << "";
        QTest::newRow("another position") << true << "3"
                                          << "4" << false << "";
        QTest::newRow("empty position") << true << "3"
                                        << "" << false << "";
        QTest::newRow("position that is no number") << true << "2-4"
                                                    << "n/a" << false << "";
        QTest::newRow("empty goal") << true << ""
                                    << "3" << false << "";
        // A "-" at the very start does not make a range: the goal is then compared with the
        // position as text, so "-3" matches "-3" but not "3".
        QTest::newRow("\"-\" first, the same text") << true << "-3"
                                                    << "-3" << true << "";
        QTest::newRow("\"-\" first, another text") << true << "-3"
                                                   << "3" << false << "";
        // A goal that cannot be read is logged and counts as out of range, while an unreadable
        // position, as in "n/a" above, gives false without a line.
        QTest::newRow("range that is no range")
            << true << "2-x"
            << "3" << false
            << "frmAutoBidGoogle_InTargeRange error: Type mismatch: the position range \"x\" is not a "
               "number\r\n";
        QTest::newRow("no keyword") << false << ""
                                    << "" << false << "";
    }

    void InTargeRange()
    {
        QFETCH(bool, keyword);
        QFETCH(QString, bidTo);
        QFETCH(QString, position);
        QFETCH(bool, inRange);
        QFETCH(QString, log);
        clsKeyword k;
        k.setBidTo(bidTo);
        k.setCurPos(position);
        // The function is called on the class, without a computation or a collection; a null
        // keyword is a permitted argument and is in no range.
        QCOMPARE(GoogleBidComputation::InTargeRange(keyword ? &k : nullptr), inRange);
        QCOMPARE(QString::fromLatin1(env->errorLog()), log);
    }
};

// The include below this line has to stay: a class with Q_OBJECT that is defined in a .cpp file
// needs its generated moc code compiled into the same file, after the class.
QUORLEN_TEST_MAIN(tst_GoogleBidComputation)
#include "tst_GoogleBidComputation.moc"
