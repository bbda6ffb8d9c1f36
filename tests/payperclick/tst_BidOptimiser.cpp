/*
 * Runs BidOptimiser over keywords written as short "Name=value" texts and compares the new bid,
 * the new position, the cell texts and the colours with expected rows. Window holds the keyword
 * collection and the optimiser that works on it; ChangeNewBid writes its results into the keywords
 * and returns a BidRow for each name it visits. Bids beyond the keyword's own five come from a
 * results file, which a test writes before the pass. Failures are read from the error log of the
 * TestEnvironment, whose clock also decides the schedule rows.
 */
#include "BidOptimiser.h"
#include "KeywordResultsFile.h"
#include "KeywordSpec.h"
#include "ScreenPointer.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "modCommon.h"

#include <QFile>

#include <memory>

namespace {

// Used for the optimiser and for the path of the results files; with two different names the
// optimiser would not find the files a test writes.
const QString engine = QStringLiteral("Espotting");

// The fore colour of a cell as a table names it; "-" when the optimiser left the cell alone.
QString colourName(const std::optional<QColor>& colour)
{
    // An unset colour is kept apart from black: "-" means that no rule touched the cell, "black"
    // that one set it.
    if (!colour)
        return QStringLiteral("-");
    if (*colour == BidColours::black)
        return QStringLiteral("black");
    if (*colour == BidColours::blue)
        return QStringLiteral("blue");
    if (*colour == BidColours::red)
        return QStringLiteral("red");
    // A colour outside the three names shows as its #rrggbb text, so a failed comparison tells
    // which one it was.
    return colour->name();
}

// A row as the tables write it: "NewBid | NewPos | NewBid cell | CurBid colour | NewBid colour",
// "-" for a cell left alone.
QString rendered(const BidRow& row, const clsKeyword& k)
{
    // The keyword's NewBid and the cell text both appear because they can differ in form, as in
    // "0.5 | 3 | 0.50". An empty NewPos leaves a blank between the bars, which is not the "-" of
    // an unset cell.
    return QStringList{k.NewBid(), k.NewPos(), row.cells.NewBid.value_or(QStringLiteral("-")),
                       colourName(row.cells.CurBidColour), colourName(row.cells.NewBidColour)}
        .join(QStringLiteral(" | "));
}

// Writes a keyword's results file: "file:<name>" copies tests/payperclick/fixtures/<name>, any other
// text is its lines joined by "\n" (written with CR LF).
void writeResults(const QString& sKeyword, const QString& results)
{
    // mid(5) drops the five characters of "file:", and a fixture is copied byte for byte. Other
    // text gets CR LF after each line, the last one included.
    QByteArray bytes;
    if (results.startsWith(QLatin1String("file:")))
        bytes = TestEnvironment::readFile(TestEnvironment::sourceDir() +
                                          QStringLiteral("/tests/payperclick/fixtures/") + results.mid(5));
    else
        bytes = results.toLatin1().replace("\n", "\r\n") + "\r\n";
    TestEnvironment::writeFile(KeywordResultsFile::path(engine, sKeyword), bytes);
}

// Keeps the status texts in the order they arrive, so that a test can compare the whole sequence,
// including the final empty text.
class RecordingStatus : public StatusSink
{
public:
    void setPanelText(const QString& sKey, const QString& sText) override
    {
        texts.append(sKey + QLatin1Char('=') + sText);
    }
    QStringList texts;
};

// An account window's state around the optimiser: its keyword collection and engine values.
struct Window
{
    // Declared before the optimiser, because members are initialised in the order of their
    // declaration and the optimiser is built from this collection.
    KeywordCollection keywords;
    BidOptimiser optimiser{keywords, engine};

    Window() { optimiser.setMinBid(QStringLiteral("0.05")); }

    // "scheduled; at=2026-03-02T09:00:59; min=0.60; last=3; without market" (the keyword "kw" had no
    // market data from its last lookup); anything not named keeps the default (interactive, Monday
    // 2 March 2026 9:00, engine minimum bid 0.05, last position 10, market data for every keyword).
    void configure(const QString& spec, FakeClock& clock)
    {
        // The name is what stands before the first = and the value what follows it, both trimmed:
        // " last=3" gives last and 3. "scheduled" and "without market" have no value, and blank
        // parts are passed over.
        for (const QString& part : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = part.section(QLatin1Char('='), 0, 0).trimmed();
            if (name.isEmpty())
                continue;
            const QString value = part.section(QLatin1Char('='), 1).trimmed();
            if (name == QLatin1String("scheduled"))
                optimiser.setSchedle(true);
            else if (name == QLatin1String("at"))
                clock.setNow(QDateTime::fromString(value, Qt::ISODate));
            else if (name == QLatin1String("min"))
                optimiser.setMinBid(value);
            else if (name == QLatin1String("last"))
                optimiser.setLastPosition(value.toInt());
            else if (name == QLatin1String("without market"))
                optimiser.setWithoutMarket({QStringLiteral("kw")});
            else
                QFAIL(qPrintable(QStringLiteral("unknown window setting ") + name));
        }
    }

    std::shared_ptr<clsKeyword> add(const QString& sKeyword, const QString& spec)
    {
        // The returned pointer is the object held in the collection, so after a pass the test
        // reads the new bid and position from it.
        auto k = keywordFromSpec(sKeyword, spec);
        keywords.Add(k, sKeyword);
        return k;
    }
};

} // namespace

class tst_BidOptimiser : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void workedExamples_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("row");
        // Position 2 costs 0.80 and the step is 0.05, so the target needs 0.85. The gap of 0.05
        // between 0.45 and 0.40 equals the step, so the current bid is not over-paid and stays
        // black.
        const QString target = QStringLiteral("Target=2; CurPos=4; CurBid=0.45; NextBid=0.40; "
                                              "bids=1.00,0.80,0.60,0.45,0.40; PreserveBidValue=0.05; MinBid=0.10; ");
        // One step above the next bid is enough to hold the position: 0.30 + 0.01 = 0.31. The
        // current bid turns red because it pays 0.20 more than the next one, the new bid blue
        // because it differs.
        QTest::newRow("gap") << "CurBid=0.50; NextBid=0.30; CurPos=2; MinBid=0.10; MaxBid=2.00"
                             << "0.31 | 2 | 0.31 | red | blue";
        // 0.31 is already one step above 0.30, so nothing changes and both colours are black.
        QTest::newRow("gap equal to the step") << "CurBid=0.31; NextBid=0.30; CurPos=2; MinBid=0.10; MaxBid=2.00"
                                               << "0.31 | 2 | 0.31 | black | black";
        QTest::newRow("target") << target + u"MaxBid=2.00"_qs << "0.85 | 2 | 0.85 | black | blue";
        // The 0.85 needed is above the limit of 0.84, and no fall-back range is given, so bid and
        // position stay.
        QTest::newRow("target beyond the upper limit")
            << target + u"MaxBid=0.84"_qs << "0.45 | 4 | 0.45 | black | black";
        // Removing the gap would give 0.81, still above the limit of 0.75. The highest competing
        // bid below the limit is 0.50, which makes 0.51.
        QTest::newRow("upper limit") << "CurPos=1; CurBid=0.90; NextBid=0.80; bids=0.90,0.80,0.50,0.30,0.20; "
                                        "MinBid=0.10; MaxBid=0.75; BidType=Fixed"
                                     << "0.51 | 2 | 0.51 | red | blue";
        // The largest drop between neighbouring bids is from 1.10 to 0.60, so 0.61 buys position 3
        // where position 2 would cost 1.11. The drop from 0.55 to 0.20 is smaller, and 0.21 would
        // lie below the lower limit of 0.25.
        QTest::newRow("best value") << "Target=1-5; CurBid=0.30; bids=1.20,1.10,0.60,0.55,0.20; MinBid=0.25; "
                                       "MaxBid=1.00"
                                    << "0.61 | 3 | 0.61 | black | blue";
        // The bids fall by 0.20 each time, and on a tie the last position wins: 0.40 + 0.01 = 0.41
        // at position 4.
        QTest::newRow("ties") << "Target=1-4; CurBid=0.30; bids=1.00,0.80,0.60,0.40; MinBid=0.10; MaxBid=2.00"
                              << "0.41 | 4 | 0.41 | black | blue";
    }

    void workedExamples()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, row);
        Window w;
        const auto k = w.add(u"kw"_qs, keyword);
        const QList<BidRow> rows = w.optimiser.ChangeNewBid({u"kw"_qs});
        QCOMPARE(rows.size(), 1);
        // bComputed is checked first, since a row that failed still carries whatever was done
        // before the failure.
        QVERIFY(rows[0].bComputed);
        QCOMPARE(rendered(rows[0], *k), row);
    }

    // The target rule alone answers whether the upper limit lets it reach the target.
    void targetRuleAnswersWhetherItIsReached()
    {
        Window w;
        const auto k = w.add(u"kw"_qs, u"Target=2; CurPos=4; CurBid=0.45; bids=1.00,0.80,0.60,0.45,0.40; "
                                       u"PreserveBidValue=0.05; MinBid=0.10; MaxBid=0.84"_qs);
        // SetBidTo runs before the rule, as it settles from target and schedule what the keyword
        // is to bid for.
        QVERIFY(w.optimiser.SetBidTo(*k));
        BidCells cells;
        // 0.80 + 0.05 = 0.85 is one cent above the limit of 0.84. The rule answers false and
        // leaves the cell unset.
        QVERIFY(!w.optimiser.FixedBidToTarget(*k, cells));
        QVERIFY(!cells.NewBid);
        k->setMaxBid(u"0.85"_qs); // one step above the competitor equal to the limit is reached
        QVERIFY(w.optimiser.FixedBidToTarget(*k, cells));
        QCOMPARE(cells.NewBid, u"0.85"_qs);
        QCOMPARE(k->NewPos(), u"2"_qs);
    }

    void edgeCases_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("field"); // "Field=value" the keyword holds after the pass, or ""
        QTest::addColumn<QString>("log");   // a text the error log holds after the pass, or ""

        // Target 1 from position 3; outside the schedule the back target 4.
        const QString sched = QStringLiteral("CurBid=0.50; NextBid=0.30; CurPos=3; bids=1.00,0.80,0.50,0.30,0.20; "
                                             "MinBid=0.10; MaxBid=2.00; Target=1; BackTarget=4; ");
        // Target 1 costs 1.00 + 0.01. The current bid is red because 0.50 lies more than a step
        // above the next bid of 0.30.
        const QString normal = QStringLiteral("1.01 | 1 | 1.01 | red | blue");
        // The own listing at position 3 is left out of the count, so the fourth competitor is the
        // one at 0.20 and the back target costs 0.21. Counting the own 0.50 would give 0.31.
        const QString back = QStringLiteral("0.21 | 4 | 0.21 | red | blue");
        // The row as it looks when the rules do not act: bid and position are copied from the
        // current ones, and just the colour of the new bid is set.
        const QString unchanged = QStringLiteral("0.50 | 3 | - | - | black");
        // Field and log default to empty, which edgeCases takes as nothing to check.
        auto row = [](const char* name, const QString& window, const QString& keyword, const QString& results,
                      const QString& expected, const QString& field = QString(), const QString& log = QString()) {
            QTest::newRow(name) << window << keyword << results << expected << field << log;
        };

        row("scheduled, every day, all day", u"scheduled"_qs, sched, {}, normal);
        // 2 March 2026 is a Monday, day 2 when Sunday is day 1. The list 134567 lacks the 2, so
        // the back target applies.
        row("scheduled, day not listed", u"scheduled"_qs, sched + u"AutoBidDate=134567"_qs, {}, back);
        row("Sunday is day 1", u"scheduled; at=2026-03-08T09:00:00"_qs, sched + u"AutoBidDate=234567"_qs, {}, back);
        // The day is missing from the list and 9:00 is before the start, yet a pass that is not
        // scheduled bids for the normal target.
        row("interactive ignores the schedule", {}, sched + u"AutoBidDate=134567; StartTime=17:00"_qs, {}, normal);
        row("start minute", u"scheduled; at=2026-03-02T09:00:00"_qs, sched + u"StartTime=09:00; EndTime=17:00"_qs, {},
            normal);
        // The hours are compared by minute: 09:00:59 still counts as 09:00 and lies before 09:01.
        row("before the start minute", u"scheduled; at=2026-03-02T09:00:59"_qs,
            sched + u"StartTime=09:01; EndTime=17:00"_qs, {}, back);
        // The end minute belongs to the hours as a whole, so 59 seconds into 09:00 is still
        // inside.
        row("end minute", u"scheduled; at=2026-03-02T09:00:59"_qs, sched + u"StartTime=08:00; EndTime=09:00"_qs, {},
            normal);
        row("after the end minute", u"scheduled; at=2026-03-02T09:00:00"_qs,
            sched + u"StartTime=08:00; EndTime=08:59"_qs, {}, back);
        row("end before start, morning", u"scheduled; at=2026-03-02T09:00:00"_qs,
            sched + u"StartTime=17:00; EndTime=08:00"_qs, {}, back);
        // Hours that end before they start do not run over midnight: 18:00 is after 17:00 and
        // still counts as outside.
        row("end before start, evening", u"scheduled; at=2026-03-02T18:00:00"_qs,
            sched + u"StartTime=17:00; EndTime=08:00"_qs, {}, back);
        // AutoBidDate=1 is Sunday, so this Monday is outside the schedule. With no back target
        // there is just the gap to remove, 0.30 + 0.01, and the keyword's UpperLimit range is
        // emptied as well.
        row("empty back target only removes the gap", u"scheduled"_qs,
            sched + u"AutoBidDate=1; BackTarget=; TargetRange=UpperLimit"_qs, {}, u"0.31 | 3 | 0.31 | red | blue"_qs,
            u"Range="_qs);
        row("AutoBid False", u"scheduled"_qs, sched + u"AutoBid=False"_qs, {}, unchanged);
        // The True is stored in the keyword itself and not merely assumed for this pass.
        row("empty AutoBid becomes True", u"scheduled"_qs, sched + u"AutoBid="_qs, {}, normal, u"AutoBid=True"_qs);
        // The failure is logged in SetBidTo and the bid stays as it is, the same outcome as for
        // AutoBid False.
        row("AutoBid not a truth value", u"scheduled"_qs, sched + u"AutoBid=maybe"_qs, {}, unchanged, {},
            u"frmAutoBid_SetBidTo error: Type mismatch: AutoBid \"maybe\" is not a truth value\r\n\r\n"_qs);
        row("hours that are no time", u"scheduled"_qs, sched + u"StartTime=25:99; EndTime=17:00"_qs, {}, unchanged, {},
            u"frmAutoBid_SetBidTo error: Type mismatch: the bidding hours \"25:99\" to \"17:00\""_qs);

        const QString five = QStringLiteral("CurBid=0.50; bids=0.90,0.80,0.70,0.60,0.40; MaxBid=2.00; Target=6; ");
        // Five competitors and target 6: the place after the last one is had for the lower limit,
        // 0.10.
        row("target beyond the list", {}, five + u"MinBid=0.10"_qs, {}, u"0.10 | 6 | 0.10 | black | blue"_qs);
        // The lower limit of 0.45 already beats the last bid of 0.40, so the keyword lands at
        // position 5 and not at 6.
        row("target beyond the list, last bid below the lower limit", {}, five + u"MinBid=0.45"_qs, {},
            u"0.45 | 5 | 0.45 | black | blue"_qs);
        // The first five lines of the file stand for the five bids the keyword already has, so the
        // list does not grow.
        row("results file of five lines adds nothing", {}, five + u"MinBid=0.10"_qs,
            u"a;#1;#0.90\nb;#2;#0.80\nc;#3;#0.70\nd;#4;#0.60\ne;#5;#0.40"_qs, u"0.10 | 6 | 0.10 | black | blue"_qs);
        // The first five lines that are not blank are passed over, even the one that is no
        // listing. After them the blank and malformed lines are dropped, so 0.40 is sixth and 0.30
        // seventh, and target 7 costs 0.31.
        row("results file continues the list", {},
            u"CurBid=0.25; bids=1.00,0.90,0.80,0.70,0.60; MinBid=0.10; MaxBid=2.00; Target=7"_qs,
            u"a;#1;#1.00\nnot a listing\nc;#3;#0.80\nd;#4;#0.70\ne;#5;#0.60\n\nf;#6;#0.40\nmalformed;#x\n"
            u"g;#7;#0.30\nh;#8;#0.20"_qs,
            u"0.31 | 7 | 0.31 | black | blue"_qs);
        // Position 20 lies far beyond the keyword's five bids, so its price can come only from the
        // fixture.
        row("thirty listings, target 20", {},
            u"CurBid=0.50; bids=3.00,2.90,2.80,2.70,2.60; MinBid=0.05; MaxBid=5.00; Target=20"_qs,
            u"file:thirty-listings.dat"_qs, u"1.11 | 20 | 1.11 | black | blue"_qs);
        row("thirty listings, range 15-30", {},
            u"CurBid=0.50; bids=3.00,2.90,2.80,2.70,2.60; MinBid=0.30; MaxBid=1.00; Target=15-30"_qs,
            u"file:thirty-listings.dat"_qs, u"0.31 | 28 | 0.31 | black | blue"_qs);
        // Target 7 lies beyond the six bids, so the last bid is read as a number and "n/a" fails.
        // The new bid falls back to the current one, and the position is empty because no current
        // position was given.
        row("last bid of the list not a number", {},
            u"CurBid=0.25; bids=1.00,0.90,0.80,0.70,0.60; MinBid=0.10; MaxBid=2.00; Target=7"_qs,
            u"a;#1;#1.00\nb;#2;#0.90\nc;#3;#0.80\nd;#4;#0.70\ne;#5;#0.60\nf;#6;#n/a"_qs,
            u"0.25 |  | 0.25 | black | black"_qs, {},
            u"frmAutoBid FixedBidToTarget error:  Type mismatch: the bid \"n/a\" is not a number"_qs);

        // The one bid in the list is the keyword's own. Without competitors the lower limit is
        // enough for position 1.
        const QString alone = QStringLiteral("CurBid=0.50; CurPos=1; bids=0.50; MinBid=0.10; MaxBid=2.00; ");
        row("own listing alone, target", {}, alone + u"Target=2"_qs, {}, u"0.10 | 1 | 0.10 | black | blue"_qs);
        // The currency mark is read past, and the new bid is written without it.
        row("own listing alone, lower limit with a currency mark", {},
            u"CurBid=0.50; CurPos=1; bids=0.50; MinBid=$0.10; MaxBid=2.00; Target=2"_qs, {},
            u"0.10 | 1 | 0.10 | black | blue"_qs);
        row("own listing alone, range from 1", {}, alone + u"Target=1-3"_qs, {}, u"0.10 | 1 | 0.10 | black | blue"_qs);
        // A range from 2 cannot be met by a listing that stands alone at position 1, so the bid is
        // left at 0.50, unlike the range from 1 above.
        row("own listing alone, range from 2", {}, alone + u"Target=2-3"_qs, {}, u"0.50 | 1 | 0.50 | black | black"_qs);

        // Target 3 costs 0.81 against a limit of 0.50, and all five bids are above that limit as
        // well. What is left is the fall-back range, which the next two rows allow or refuse.
        const QString deep = QStringLiteral(
            "CurBid=0.40; bids=1.00,0.90,0.80,0.70,0.60; MinBid=0.10; MaxBid=0.50; Target=3; TargetRange=UpperLimit");
        // The target equals the last position of 3, so the UpperLimit range is not tried and the
        // bid stays at 0.40.
        row("LastPosition target never falls back", u"last=3"_qs, deep, {}, u"0.40 |  | 0.40 | black | black"_qs);
        // No competitor bids below 0.50, so the new bid is the limit itself and no position is
        // known for it.
        row("other target falls back to the upper limit", u"last=10"_qs, deep, {}, u"0.5 |  | 0.50 | black | blue"_qs);

        row("every bid of the range at or above the upper limit", {},
            u"CurBid=0.40; bids=1.00,0.90,0.80,0.70,0.60; MinBid=0.10; MaxBid=0.50; Target=1-5"_qs, {},
            u"0.40 |  | 0.40 | black | black"_qs);
        row("best position past the last one considered", {},
            u"CurBid=0.55; bids=0.50,0.45,0.10; MinBid=0.50; MaxBid=0.40; Target=1-3"_qs, {},
            u"0.11 | 2 | 0.11 | black | blue"_qs);

        // Without a bid list the target rule has nothing to aim at, and the 0.31 from the gap
        // removal before it remains.
        row("empty FirstBid: target keeps the gap removal", {},
            u"CurBid=0.50; NextBid=0.30; CurPos=3; MinBid=0.10; MaxBid=2.00; Target=1"_qs, {},
            u"0.31 | 3 | 0.31 | red | blue"_qs);
        // The current bid of 3.00 is cut to the limit of 2.00 although there are no bids to
        // compare with. The keyword holds it as 2, the cell as 2.00.
        row("empty FirstBid: upper limit without a position", {}, u"CurBid=3.00; CurPos=2; MinBid=0.10; MaxBid=2.00"_qs,
            {}, u"2 | 2 | 2.00 | black | blue"_qs);

        // The current bid of 0.50 is below the 0.60 the engine accepts, and such a keyword is left
        // as it is.
        row("engine minimum bid above the current bid", u"min=0.60"_qs, sched, {}, unchanged);
        // An empty current bid passes an engine minimum of 0, so the target rule gives 0.80 +
        // 0.01. There is no current amount to compare with, so neither cell is coloured.
        row("no current bid, engine minimum 0", u"min=0"_qs,
            u"CurBid=; bids=1.00,0.80,0.60,0.40,0.20; MinBid=0.10; MaxBid=2.00; Target=2"_qs, {},
            u"0.81 | 2 | 0.81 | - | -"_qs);
        // The default engine minimum of 0.05 is above an empty bid, so the row is not optimised
        // and nothing is written to it.
        row("no current bid, engine minimum above 0", {},
            u"CurBid=; bids=1.00,0.80,0.60,0.40,0.20; MinBid=0.10; MaxBid=2.00; Target=2"_qs, {},
            u" |  | - | - | -"_qs);
        // One step above the next bid would be 0.31, below the lower limit, so the limit of 0.60
        // is bid. The current 0.50 is under that, hence not over-paid and not red.
        row("next bid below the lower limit raises the bid", {},
            u"CurBid=0.50; NextBid=0.30; CurPos=3; MinBid=0.60; MaxBid=2.00"_qs, {},
            u"0.6 | 3 | 0.60 | black | blue"_qs);
        // Here the limit of 0.40 is below the current 0.50, so the same rule lowers the bid and
        // marks the current one red.
        row("next bid below the lower limit, over-paid", {},
            u"CurBid=0.50; NextBid=0.30; CurPos=3; MinBid=0.40; MaxBid=2.00"_qs, {}, u"0.4 | 3 | 0.40 | red | blue"_qs);

        // 0.74 + 0.01 gives exactly the limit, and the limit itself may be bid.
        row("upper limit met exactly", {}, u"CurBid=0.80; NextBid=0.74; CurPos=2; MinBid=0.10; MaxBid=0.75"_qs, {},
            u"0.75 | 2 | 0.75 | red | blue"_qs);
        row("lower limit met exactly", {}, u"CurBid=0.11; NextBid=0.05; CurPos=3; MinBid=0.11; MaxBid=2.00"_qs, {},
            u"0.11 | 3 | 0.11 | black | black"_qs);
        // The target rule treats its limit as inclusive too. The sum 0.74 + 0.01 must not come out
        // a shade above 0.75 through rounding, or the target would be refused.
        row("target one step below the upper limit", {},
            u"CurBid=0.30; bids=1.00,0.74,0.60,0.40,0.20; MinBid=0.10; MaxBid=0.75; Target=2"_qs, {},
            u"0.75 | 2 | 0.75 | black | blue"_qs);

        // Target 1 costs 1.01 against a limit of 0.70, so the outcome depends on the fall-back
        // range added to this text.
        const QString upper = QStringLiteral(
            "CurBid=0.30; bids=1.00,0.80,0.60,0.40,0.20; MinBid=0.10; MaxBid=0.70; Target=1; TargetRange=");
        row("upper-limit range", {}, upper + u"UpperLimit"_qs, {}, u"0.61 | 2 | 0.61 | black | blue"_qs);
        // With the auto bid type the limit of 0.70 itself is bid, not one step above the
        // competitor at 0.60. The type is accepted here in small letters.
        row("upper-limit range, auto bid type", {}, upper + u"UpperLimit; BidType=auto"_qs, {},
            u"0.7 | 3 | 0.70 | black | blue"_qs);
        // The bids fall by 0.20 each time, so the tie goes to the last position of the range: 0.20
        // + 0.01 at position 5.
        row("best-value range as the fall-back", {}, upper + u"2-5"_qs, {}, u"0.21 | 5 | 0.21 | black | blue"_qs);
        row("no fall-back", {}, upper, {}, u"0.30 |  | 0.30 | black | black"_qs);
        // The log keeps the keyword, its positions, the range and the step number reached, so the
        // three lines are compared together.
        row("fall-back range that is not two numbers", {}, upper + u"2-x"_qs, {}, u"0.30 |  | 0.30 | black | black"_qs,
            {},
            u"frmAotoBid_FixedBidToBest Error: Type mismatch: the position range \"2-x\" is not a number\r\n"
            u"Keyword=kw, NewPos=, CurPos=, BitTo=1, Range=2-x\r\n"
            u"3: iStart=0, iEnd=0, iBidGapPosition=0, colBids.Count=0\r\n"_qs);

        // Target 4 would cost 0.21, the bid of 0.20 plus a step, which is under the lower limit of
        // 0.35.
        const QString low = QStringLiteral("CurBid=0.50; NextBid=0.30; CurPos=3; bids=1.00,0.80,0.50,0.30,0.20; "
                                           "MinBid=0.35; MaxBid=2.00; Target=4; ");
        row("target below the lower limit", {}, low + u"BidType=Fixed"_qs, {}, u"0.35 | 4 | 0.35 | red | blue"_qs);
        // The auto type keeps the current bid and position where Fixed goes down to the limit. The
        // red colour remains from the gap check, and the new bid is black because it equals the
        // current one.
        row("target below the lower limit, auto bid type", {}, low + u"BidType=Auto"_qs, {},
            u"0.5 | 3 | 0.50 | red | black"_qs);

        row("not optimised", {}, u"Show=0; CurBid=0.50; NextBid=0.30; CurPos=3; MinBid=0.10; MaxBid=2.00"_qs, {},
            unchanged);
        // A later entry replaces an earlier one, so the appended Target=3 overrides the 1 in the
        // shared text. The keyword is already at position 3, so there is just the gap to close.
        row("at its target", {}, sched + u"Target=3"_qs, {}, u"0.31 | 3 | 0.31 | red | blue"_qs);
        // Its last lookup brought no market data: the bid of the market before is not acted on.
        row("no market data from its lookup", u"without market"_qs, sched, {}, unchanged);
        row("no market data, scheduled", u"scheduled; without market"_qs, sched, {}, unchanged);
        // Both rules read the step, and each fails and logs by itself: the failure of the gap rule
        // does not keep the target rule from running.
        row("step that is not a number", {}, sched + u"PreserveBidValue=abc"_qs, {}, unchanged, {},
            u"frmAutoBid_EliminateGap error:  Type mismatch: the bid step \"abc\" is not a number\r\n"
            u"frmAutoBid FixedBidToTarget error:  Type mismatch: the bid step \"abc\" is not a number\r\n"_qs);

        // A step, last bid or AutoBid that names no finite number is no number: the rule that reads
        // it fails through its failure path. A target with the currency symbol is the position the
        // numeric test reads in it.
        for (const QString& step : {u"nan"_qs, u"NaN"_qs, u"-inf"_qs, u"-Infinity"_qs, u"1e999"_qs}) {
            QTest::addRow("step %s", qPrintable(step))
                << QString() << sched + u"PreserveBidValue="_qs + step << QString() << unchanged << QString()
                << u"frmAutoBid_EliminateGap error:  Type mismatch: the bid step \""_qs + step +
                       u"\" is not a number\r\n"_qs;
        }
        for (const QString& autoBid : {u"nan"_qs, u"inf"_qs}) {
            QTest::addRow("AutoBid %s", qPrintable(autoBid))
                << u"scheduled"_qs << sched + u"AutoBid="_qs + autoBid << QString() << unchanged << QString()
                << u"frmAutoBid_SetBidTo error: Type mismatch: AutoBid \""_qs + autoBid +
                       u"\" is not a truth value\r\n"_qs;
        }
        row("last bid nan", {}, u"CurBid=0.50; bids=0.90,0.80,0.70,0.60,nan; MaxBid=2.00; Target=6; MinBid=0.10"_qs, {},
            u"0.50 |  | 0.50 | black | black"_qs, {},
            u"frmAutoBid FixedBidToTarget error:  Type mismatch: the bid \"nan\" is not a number\r\n"_qs);
        // Same numbers as the worked target example, so "$2" has to lead to the same 0.85.
        row("target with a dollar sign", {},
            u"CurPos=4; CurBid=0.45; NextBid=0.40; bids=1.00,0.80,0.60,0.45,0.40; PreserveBidValue=0.05; "
            u"MinBid=0.10; MaxBid=2.00; Target=$2"_qs,
            {}, u"0.85 | 2 | 0.85 | black | blue"_qs);
        row("target with a dollar sign, beyond the list", {},
            u"CurBid=0.50; bids=0.90,0.80,0.70,0.60,0.40; MaxBid=2.00; Target=$6; MinBid=0.10"_qs, {},
            u"0.10 | 6 | 0.10 | black | blue"_qs);
    }

    void edgeCases()
    {
        QFETCH(QString, window);
        QFETCH(QString, keyword);
        QFETCH(QString, results);
        QFETCH(QString, row);
        QFETCH(QString, field);
        QFETCH(QString, log);
        Window w;
        // Has to come before the pass: the clock, the schedule switch and the limits set here are
        // what the rules read.
        w.configure(window, env->clock);
        const auto k = w.add(u"kw"_qs, keyword);
        if (!results.isEmpty())
            writeResults(u"kw"_qs, results);

        const QList<BidRow> rows = w.optimiser.ChangeNewBid({u"kw"_qs});
        QCOMPARE(rows.size(), 1);
        // A failure inside one rule is logged by that rule and the row still counts as computed,
        // also in the rows that expect an error text.
        QVERIFY(rows[0].bComputed);
        QCOMPARE(rendered(rows[0], *k), row);
        // These are the two field texts the rows use; a new one needs its own branch here to be
        // checked.
        if (field == u"Range="_qs)
            QCOMPARE(k->Range(), QString());
        else if (field == u"AutoBid=True"_qs)
            QCOMPARE(k->AutoBid(), u"True"_qs);
        // A part of the log is enough, because the pass also writes its start and end lines. On a
        // failure the whole log is shown.
        if (!log.isEmpty())
            QVERIFY2(QString::fromLatin1(env->errorLog()).contains(log), env->errorLog().constData());
    }

    void bidListFromKeywordAndResultsFile_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("results");
        QTest::addColumn<QString>("list"); // the bids joined by ",", or "nothing"
        // An empty first bid means no list, even when later bids are filled.
        QTest::newRow("no first bid") << "bids=,0.80"
                                      << ""
                                      << "nothing";
        // The empty third bid ends the list, and with fewer than five bids the file is not used:
        // its 0.10 does not appear.
        QTest::newRow("up to the first empty bid") << "bids=1.00,0.80,,0.40,0.20"
                                                   << "a;#1;#1\nb;#2;#1\nc;#3;#1\nd;#4;#1\ne;#5;#1\nf;#6;#0.10"
                                                   << "1.00,0.80";
        QTest::newRow("five bids, no file") << "bids=1.00,0.80,0.60,0.40,0.20"
                                            << ""
                                            << "1.00,0.80,0.60,0.40,0.20";
        // Blank lines do not count towards the five, but the short line "d;#4" does, so f is the
        // first one added. The bid of g is empty and still joins the list, hence the closing
        // comma. The dollar sign is kept, as the bids stay text.
        QTest::newRow("file after its first five lines")
            << "bids=$1.00,0.80,0.60,0.40,0.20"
            << "\na;#1;#1\nb;#2;#1\n\nc;#3;#1\nd;#4\ne;#5;#1\nf;#6;#0.10\ng;#7;#"
            << "$1.00,0.80,0.60,0.40,0.20,0.10,";
    }

    void bidListFromKeywordAndResultsFile()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, results);
        QFETCH(QString, list);
        Window w;
        const auto k = w.add(u"kw"_qs, keyword);
        if (!results.isEmpty())
            writeResults(u"kw"_qs, results);
        // The optional tells no list at all from a list, which a joined text alone would not show.
        const std::optional<QStringList> bids = w.optimiser.GetBidsCol(*k);
        QCOMPARE(bids ? bids->join(QLatin1Char(',')) : u"nothing"_qs, list);
    }

    // A row that cannot be computed is logged and skipped; the rows after it are still computed.
    void aBadRowIsLoggedAndThePassGoesOn()
    {
        Window w;
        const QString limits = QStringLiteral("MinBid=0.10; MaxBid=2.00; ");
        const auto first = w.add(u"alpha"_qs, limits + u"CurBid=0.50; NextBid=0.30; CurPos=2"_qs);
        const auto notNumber = w.add(u"beta"_qs, limits + u"CurBid=0.50; NextBid=0.30; CurPos=2; Target=abc"_qs);
        const auto badRange = w.add(u"delta"_qs, limits + u"CurBid=0.40; CurPos=2; Target=2-"_qs);
        const auto last = w.add(u"omega"_qs, limits + u"Target=2; CurPos=4; CurBid=0.45; NextBid=0.40; "
                                                      u"bids=1.00,0.80,0.60,0.45,0.40; PreserveBidValue=0.05"_qs);

        // "ghost" was not added to the collection, and the good "omega" comes last to show that
        // the failures before it do not end the pass.
        const QList<BidRow> rows =
            w.optimiser.ChangeNewBid({u"alpha"_qs, u"beta"_qs, u"ghost"_qs, u"delta"_qs, u"omega"_qs});
        QCOMPARE(rows.size(), 5);
        QList<bool> computed;
        for (const BidRow& row : rows)
            computed.append(row.bComputed);
        // One row for each name asked for, in the same order, so the results can be matched to the
        // names even where a row failed.
        QCOMPARE(computed, QList<bool>({true, false, false, false, true}));
        QCOMPARE(rendered(rows[0], *first), u"0.31 | 2 | 0.31 | red | blue"_qs);
        // What was done before the failure stays, and the cell shows it in its colour.
        QCOMPARE(rendered(rows[1], *notNumber), u"0.31 | 2 | 0.31 | red | blue"_qs);
        QCOMPARE(rows[2].sKeyword, u"ghost"_qs);
        // There is no keyword to read, so a fresh one stands in for it, with its empty bid and
        // position.
        QCOMPARE(rendered(rows[2], clsKeyword()), u" |  | - | - | -"_qs);
        // The range fails after the bid was set to the current one, so the cell shows 0.40 and not
        // "-".
        QCOMPARE(rendered(rows[3], *badRange), u"0.40 | 2 | 0.40 | black | black"_qs);
        QCOMPARE(rendered(rows[4], *last), u"0.85 | 2 | 0.85 | black | blue"_qs);

        const QString log = QString::fromLatin1(env->errorLog());
        // One entry for each of the three rows that failed: beta, ghost and delta.
        QCOMPARE(log.count(u"frmAutoBid_ChangeNewBid error: "_qs), 3);
        QVERIFY(
            log.contains(u"frmAutoBid_ChangeNewBid error: Type mismatch: the target position is not a number\r\n"_qs));
        QVERIFY(log.contains(u"frmAutoBid_ChangeNewBid error: Invalid procedure call or argument: no keyword "
                             u"\"ghost\" in the collection\r\n"_qs));
        QVERIFY(log.contains(u"frmAutoBid_ChangeNewBid error: Type mismatch: the position range \"2-\" is not a "
                             u"number\r\n"_qs));
        // The end line is written after failed rows too, so the log still marks where the pass
        // finished.
        QVERIFY(log.endsWith(u"======== ChangeNewBid end ==========\r\n"_qs));
    }

    void passLogsItsStartAndEndAndShowsItsWork_data()
    {
        QTest::addColumn<bool>("scheduled");
        QTest::addColumn<QStringList>("status");
        // The second text is empty: it clears the panel at the end of the pass. A scheduled pass
        // shows nothing.
        QTest::newRow("interactive") << false
                                     << QStringList{u"Description=Please wait while optimizing keyword bids ...."_qs,
                                                    u"Description="_qs};
        QTest::newRow("scheduled") << true << QStringList();
    }

    void passLogsItsStartAndEndAndShowsItsWork()
    {
        QFETCH(bool, scheduled);
        QFETCH(QStringList, status);
        Window w;
        auto sink = std::make_shared<RecordingStatus>();
        // The sink goes in before the pass, so that the texts land in the recorder and can be
        // compared.
        w.optimiser.setContext(RunContext::hidden(sink));
        w.optimiser.setSchedle(scheduled);
        const QList<BidRow> none = w.optimiser.ChangeNewBid({u"kw"_qs}); // an empty collection visits no row
        QVERIFY(none.isEmpty());
        // The time is that of the test clock, 2 March 2026 9:00, which makes an exact comparison
        // of the log possible.
        QCOMPARE(env->errorLog(), QByteArray("======== ChangeNewBid start at 3/2/2026 9:00:00 AM ==========\r\n"
                                             "======== ChangeNewBid end ==========\r\n"));
        QCOMPARE(sink->texts, status);
        // The pointer must be back to normal afterwards, even though the pass had no row to visit.
        QVERIFY(!ScreenPointer::isHourglass());
    }

    void HighLightNewBid_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("colour");
        // Amounts are compared, not texts: "$0.50" and "0,5", with a decimal comma, are both 0.50.
        QTest::newRow("equal amounts") << "CurBid=$0.50; NewBid=0,5"
                                       << "black";
        QTest::newRow("different amounts") << "CurBid=0.50; NewBid=0.51"
                                           << "blue";
        // When either side cannot be read as money there is nothing to compare, so no colour is
        // given, not even black.
        QTest::newRow("no money text") << "CurBid=0.50; NewBid="
                                       << "-";
        QTest::newRow("no money text as the bid") << "CurBid=abc; NewBid=0.50"
                                                  << "-";
    }

    void HighLightNewBid()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, colour);
        Window w;
        w.add(u"kw"_qs, keyword);
        QCOMPARE(colourName(w.optimiser.HighLightNewBid(u"kw"_qs)), colour);
        // A name that is not in the collection gives no colour and an entry in the log, and the
        // call returns normally.
        QCOMPARE(colourName(w.optimiser.HighLightNewBid(u"missing"_qs)), u"-"_qs);
        QVERIFY(env->errorLog().startsWith("frmAutoBid_HighLightNewBid error: "));
    }
};

// The moc file included below is needed because the Q_OBJECT class is defined in a source file;
// without it the meta-object code would be missing at link time.
QUORLEN_TEST_MAIN(tst_BidOptimiser)
#include "tst_BidOptimiser.moc"
