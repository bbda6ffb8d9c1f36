/*
 * Tests KeywordSettingForm as plain data, with no dialog open. A keyword built from a text spec is
 * filled into a Values, the Values is edited as a user would edit the boxes, and then it is either
 * checked or written back into a keyword. Both sides of most comparisons are text: apply() lays
 * short "name=value" changes over a known set of values and describe() turns the result into one
 * line, so a table row states only what differs from the base keyword. Since whole descriptions
 * and whole field maps are compared, a value that changes without being named in the row fails the
 * test too.
 */
#include "EngineName.h"
#include "GoogleKeywordRules.h"
#include "KeywordSettingForm.h"
#include "KeywordSpec.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsAllCampaigns.h"

#include <QMap>

#include <memory>

using Form = KeywordSettingForm;
using Values = KeywordSettingForm::Values;
using Field = KeywordSettingForm::Field;

namespace {

// The keyword the tables start from: a target with a fall-back range, a schedule and a step.
const QString baseKeyword = u"MaxBid=1.00; MinBid=0.10; Target=2; TargetRange=3-5; AutoBid=True; AutoBidDate=1234567; "
                            "StartTime=09:00; EndTime=18:00; BackTarget=4; PreserveBidValue=0.02; "
                            "URL=www.shop.example; WebsiteID=Brand Terms; ListingId=Shoes"_qs;

// The words are those apply() reads back, so the two must change together. StayCurrent leaves the
// switch for the return at the end, which also gives a value outside the enumeration a defined
// result.
QString strategyName(Form::Strategy strategy)
{
    switch (strategy) {
    case Form::Strategy::TargetPosition:
        return u"target"_qs;
    case Form::Strategy::BestValue:
        return u"best"_qs;
    case Form::Strategy::StayCurrent:
        break;
    }
    return u"stay"_qs;
}

// These words belong to the tests' notation and differ from what a keyword stores: "upper" stands
// for a TargetRange of UpperLimit, "lower" for a range such as 3-5.
QString fallbackName(Form::Fallback fallback)
{
    switch (fallback) {
    case Form::Fallback::UpperLimit:
        return u"upper"_qs;
    case Form::Fallback::BestLower:
        return u"lower"_qs;
    case Form::Fallback::StayCurrent:
        break;
    }
    return u"stay"_qs;
}

// The text members of the values by name.
QMap<QString, QString Values::*> textMembers()
{
    // Pointers to members let describe() and apply() share one list of names, so a text value
    // added here is both printed and settable. QMap iterates in key order, not in the order
    // written here, and the full line expected in theBaseKeywordFillsEveryValue() depends on that:
    // backPosition first, url last.
    return {{u"maxBid"_qs, &Values::maxBid},
            {u"minBid"_qs, &Values::minBid},
            {u"url"_qs, &Values::url},
            {u"targetPosition"_qs, &Values::targetPosition},
            {u"high"_qs, &Values::high},
            {u"low"_qs, &Values::low},
            {u"bestHigh"_qs, &Values::bestHigh},
            {u"bestLow"_qs, &Values::bestLow},
            {u"startTime"_qs, &Values::startTime},
            {u"endTime"_qs, &Values::endTime},
            {u"days"_qs, &Values::days},
            {u"backPosition"_qs, &Values::backPosition},
            {u"preserve"_qs, &Values::preserve}};
}

// The values as one line: "mode=n; maxBid=...; ...; strategy=...; fallback=...; autoBid=0|1; between=0|1".
QString describe(const Values& v)
{
    // The mode is printed as its number, so 0 (no change mode) and 1 (All Settings) show up in a
    // failed comparison as they are written in the tables.
    QStringList parts{u"mode="_qs + QString::number(v.mode)};
    const auto members = textMembers();
    // The call it.value() binds tighter than .* does, so the pointer is fetched first and then
    // applied to v.
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        parts << it.key() + u'=' + v.*it.value();
    parts << u"strategy="_qs + strategyName(v.strategy) << u"fallback="_qs + fallbackName(v.fallback)
          << u"autoBid="_qs + QString::number(int(v.autoBid)) << u"between="_qs + QString::number(int(v.between));
    return parts.join(u"; "_qs);
}

// Sets values as "name=value; ...", named as describe names them.
void apply(Values& v, const QString& changes)
{
    // Changes are applied from left to right on top of what v already holds, and names that are
    // not mentioned keep their value. "high=; low=" therefore empties two boxes, while an empty
    // string of changes does nothing.
    const auto members = textMembers();
    for (const QString& part : changes.split(u';', Qt::SkipEmptyParts)) {
        const QString name = part.section(u'=', 0, 0).trimmed();
        // Everything after the first '=' belongs to the value, so a URL may contain further '='
        // signs. A ';' cannot be part of a value because it separates the changes, and blanks
        // around a value are trimmed.
        const QString value = part.section(u'=', 1).trimmed();
        // Mode, the two enumerations and the two flags are not text members and need their own
        // branches before the lookup by name. Any word other than the two tested selects
        // StayCurrent, and a flag is true only for "1".
        if (name == u"mode"_qs)
            v.mode = value.toInt();
        else if (name == u"strategy"_qs)
            v.strategy = value == u"target"_qs ? Form::Strategy::TargetPosition
                         : value == u"best"_qs ? Form::Strategy::BestValue
                                               : Form::Strategy::StayCurrent;
        else if (name == u"fallback"_qs)
            v.fallback = value == u"upper"_qs   ? Form::Fallback::UpperLimit
                         : value == u"lower"_qs ? Form::Fallback::BestLower
                                                : Form::Fallback::StayCurrent;
        else if (name == u"autoBid"_qs)
            v.autoBid = value == u"1"_qs;
        else if (name == u"between"_qs)
            v.between = value == u"1"_qs;
        else if (members.contains(name))
            v.*members.value(name) = value;
        else
            qFatal("no value %s", qPrintable(name));
    }
}

// A description with the changes given over it.
QString describeWith(const Values& v, const QString& changes)
{
    // The changes go into a copy, so the caller's values remain usable as the base of another
    // description.
    Values changed = v;
    apply(changed, changes);
    return describe(changed);
}

QMap<QString, QString> fields(const clsKeyword& k)
{
    // The result maps field names such as MaxBid or BidTo to their texts, and write() compares it
    // as a whole before and after writing.
    return strategyFields(k);
}

} // namespace

// The keyword property dialog's form without its widgets: how a keyword fills the values, the checks
// of each change mode in their order with their messages and the field each refusal points at, and
// what each mode writes into a keyword, for other engines and for Google (last position 10, engine
// minimum 0.05).
class tst_KeywordSettingForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // The form as the account window of the engine's kind makes it.
    static Form form(const QString& engine)
    {
        // Each call builds a new form, so nothing a form remembers can pass from one step to the
        // next. oneFormWritesSeveralKeywords() holds on to one form because it needs the opposite.
        // An engine that is not Google gets default-constructed rules.
        return Form(10, u"0.05"_qs, engine,
                    EngineName::isGoogle(engine) ? GoogleKeywordRules::of(engine) : KeywordKindRules());
    }

    // The values the base keyword fills for the engine, with the changes given over them.
    static Values filled(const QString& engine, const QString& changes = QString())
    {
        // A keyword count of 1 makes fill() choose mode 1, All Settings, so rows that name no mode
        // exercise that one. The changes come after the filling and can hold texts that fill()
        // itself would reject, such as a target position that is not offered.
        Values v;
        const std::optional<QString> failure = form(engine).fill(*keywordFromSpec(u"roses"_qs, baseKeyword), 1, v);
        // An empty optional means success. Otherwise every test built on these values would start
        // from half-filled ground, so the run stops here.
        if (failure)
            qFatal("the base keyword does not fill: %s", qPrintable(*failure));
        apply(v, changes);
        return v;
    }

private slots:
    // QtTest calls init() and cleanup() around every data row, so each row starts with its own
    // environment and the counts of message boxes do not add up from row to row.
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Destroying the environment here keeps two from existing at once: the assignment in init()
    // would otherwise construct the new one before it releases the old one.
    void cleanup() { env.reset(); }

    // QtTest pairs a test with the function of the same name ending in _data and runs the test
    // once per row. The mixed-case row shows that the engine's kind is recognised whatever the
    // case of its name.
    void google_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("google");
        QTest::newRow("Espotting") << u"Espotting"_qs << false;
        QTest::newRow("Google") << u"Google"_qs << true;
        QTest::newRow("Google(UK), any case") << u"gOOGLE(UK)"_qs << true;
    }

    void google()
    {
        QFETCH(QString, engine);
        QFETCH(bool, google);
        // A Google form is told apart by having no lower limit, so the column holds the opposite
        // of hasLowerLimit().
        QCOMPARE(!form(engine).hasLowerLimit(), google);
    }

    // The position is matched as text against the list entries 1 to 10, both ends included. "03"
    // and " 3" would read as the number 3 but are refused, as is a range, whose two ends are
    // offered one by one.
    void offered_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<bool>("offered");
        QTest::newRow("first") << u"1"_qs << true;
        QTest::newRow("last") << u"10"_qs << true;
        QTest::newRow("0") << u"0"_qs << false;
        QTest::newRow("past the last") << u"11"_qs << false;
        QTest::newRow("leading zero") << u"03"_qs << false;
        QTest::newRow("blank around") << u" 3"_qs << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("a range") << u"2-5"_qs << false;
    }

    void offered()
    {
        QFETCH(QString, position);
        QFETCH(bool, offered);
        QCOMPARE(form(u"Espotting"_qs).offered(position), offered);
    }

    // How a keyword fills the values; a stored position the lists do not offer, or a step that is no
    // amount, stops the filling there and is the failure.
    void fill_data()
    {
        // The expected values are stated relative to what the base keyword fills for Espotting,
        // even in the Google row, which is why that row has to name minBid= as its difference.
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword"); // over the base keyword
        QTest::addColumn<int>("keywords");
        QTest::addColumn<QString>("values"); // over those the base keyword fills for Espotting
        QTest::addColumn<QString>("failure");
        const QString espotting = u"Espotting"_qs;
        QTest::newRow("one keyword: All Settings") << espotting << QString() << 1 << QString() << QString();
        // With several keywords no mode is preselected, yet the other values are still filled from
        // the keyword passed in.
        QTest::newRow("several keywords: no mode") << espotting << QString() << 3 << u"mode=0"_qs << QString();
        QTest::newRow("Google: no lower limit") << u"Google"_qs << QString() << 1 << u"minBid="_qs << QString();
        // The currency sign and the trailing zeros go, so $1.00 fills as 1. A limit that cannot be
        // read leaves its box empty and is no failure, unlike a step that cannot be read.
        QTest::newRow("a limit with a currency sign, and one that is no amount")
            << espotting << u"MaxBid=$1.00; MinBid=abc"_qs << 1 << u"maxBid=1; minBid="_qs << QString();
        // The stored word is recognised in lower case as well, although write() stores it as
        // UpperLimit. With this fall-back the two range boxes stay empty.
        QTest::newRow("target, upper limit fall-back")
            << espotting << u"Target=3; TargetRange=upperlimit"_qs << 1
            << u"targetPosition=3; fallback=upper; high=; low="_qs << QString();
        QTest::newRow("target, no fall-back")
            << espotting << u"TargetRange="_qs << 1 << u"fallback=stay; high=; low="_qs << QString();
        // The keyword still carries TargetRange=3-5 from the base, but a fall-back range counts
        // only beside a single target position. With 2-5 as the target, the fall-back is therefore
        // stay and both of its boxes are empty.
        QTest::newRow("best value") << espotting << u"Target=2-5"_qs << 1
                                    << u"strategy=best; bestHigh=2; bestLow=5; targetPosition=; fallback=stay; "
                                       "high=; low="_qs
                                    << QString();
        QTest::newRow("stay") << espotting << u"Target=; TargetRange="_qs << 1
                              << u"strategy=stay; targetPosition=; fallback=stay; high=; low="_qs << QString();
        // Only the digits of the stored days are kept, and they are sorted: 7x31 becomes 137.
        // Empty start and end times also clear the Between flag.
        QTest::newRow("no schedule") << espotting << u"AutoBid=False; StartTime=; EndTime=; AutoBidDate=7x31"_qs << 1
                                     << u"autoBid=0; between=0; startTime=; endTime=; days=137"_qs << QString();
        QTest::newRow("step 0.1") << espotting << u"PreserveBidValue=0.1"_qs << 1 << u"preserve=0.10"_qs << QString();
        // Stopped: the values after the failure keep what they were (the defaults here).
        QTest::newRow("a target beyond the lists")
            << espotting << u"Target=12"_qs << 1
            << u"targetPosition=; fallback=stay; high=; low=; autoBid=0; between=0; startTime=; endTime=; days=; "
               "backPosition=; preserve=0.01"_qs
            << u"the position lists offer no position \"12\""_qs;
        // The two ends are taken one after the other: strategy and bestHigh=2 are already set when
        // 11 is refused, and bestLow remains empty.
        QTest::newRow("a best-value end beyond the lists")
            << espotting << u"Target=2-11"_qs << 1
            << u"strategy=best; bestHigh=2; targetPosition=; fallback=stay; high=; low=; autoBid=0; between=0; "
               "startTime=; endTime=; days=; backPosition=; preserve=0.01"_qs
            << u"the position lists offer no position \"11\""_qs;
        // The target position and the best-lower fall-back are in place by now. The higher end, 0,
        // is refused first, so the 5 does not reach its box either.
        QTest::newRow("a fall-back end beyond the lists")
            << espotting << u"TargetRange=0-5"_qs << 1
            << u"high=; low=; autoBid=0; between=0; startTime=; endTime=; days=; backPosition=; preserve=0.01"_qs
            << u"the position lists offer no position \"0\""_qs;
        // The step is filled last, so all other values are complete and only preserve keeps its
        // default.
        QTest::newRow("a step that is no amount") << espotting << u"PreserveBidValue=abc"_qs << 1 << u"preserve=0.01"_qs
                                                  << u"the step \"abc\" is no amount"_qs;
    }

    void fill()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        QFETCH(int, keywords);
        QFETCH(QString, values);
        QFETCH(QString, failure);
        Values v;
        // The row's spec is appended to the base, and for a field named twice the later entry
        // counts. "Target=3" at the end thus replaces the "Target=2" of the base.
        const std::optional<QString> got =
            form(engine).fill(*keywordFromSpec(u"roses"_qs, baseKeyword + u';' + keyword), keywords, v);
        QCOMPARE(got.value_or(QString()), failure);
        QCOMPARE(describe(v), describeWith(filled(u"Espotting"_qs), values));
        // fill() hands its failure back to the caller as text and shows no box itself.
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // The base keyword's values in full, so that the table above stands on known ground.
    void theBaseKeywordFillsEveryValue()
    {
        // Amounts lose their trailing zeros when they are filled (1.00 gives 1, 0.10 gives 0.1),
        // but the step keeps two decimals. The range 3-5 becomes the lower fall-back with high=3
        // and low=5, and the stored hours switch Between on.
        QCOMPARE(describe(filled(u"Espotting"_qs)),
                 u"mode=1; backPosition=4; bestHigh=; bestLow=; days=1234567; endTime=18:00; high=3; low=5; "
                 "maxBid=1; minBid=0.1; preserve=0.02; startTime=09:00; targetPosition=2; url=www.shop.example; "
                 "strategy=target; fallback=lower; autoBid=1; between=1"_qs);
    }

    // The checks of the mode in their order: the first that fails is told (information icon; the
    // back position the error icon, as the grid tells it) and its field returned.
    void check_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("changes"); // over the base keyword's values
        QTest::addColumn<QString>("message"); // "": the values may be saved
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("icon");
        const QString espotting = u"Espotting"_qs;
        const QString google = u"Google"_qs;
        const int info = vbInformation;
        const auto row = [](const char* name, const QString& engine, const QString& changes, const QString& message,
                            Field field,
                            int icon) { QTest::newRow(name) << engine << changes << message << int(field) << icon; };
        // The field -1 stands for "not refused" and has to agree with the -1 that check() puts in
        // for an empty optional. The icon of such a row is not looked at.
        const auto passes = [](const char* name, const QString& engine, const QString& changes) {
            QTest::newRow(name) << engine << changes << QString() << -1 << 0;
        };
        const QString order = u"The Higher position can not be lower than Lower position. Please specify a valid "
                              "position range."_qs;

        passes("the base keyword", espotting, QString());
        passes("no change mode checks nothing", espotting, u"mode=0; url=x; maxBid=x; preserve=x"_qs);
        // Two values are wrong here. Only the URL is told, which fixes that it is checked before
        // the upper limit.
        row("the URL first", espotting, u"url=shop; maxBid=x"_qs, u"Please enter valid URL for keywords."_qs,
            Field::URL, info);
        row("Google: a javascript: URL", google, u"mode=4; url=javascript:alert(document.cookie)"_qs,
            u"The URL 'javascript:alert(document.cookie)' cannot be used: its scheme \"javascript\" is not http or https."_qs,
            Field::URL, info);
        passes("Espotting: the URL is no Google list's", espotting, u"mode=4; url=www.shop.example/x ** 9.99"_qs);
        // The check is stricter than the filling: fill() reads $1.00 as 1, but a limit box holding
        // $1 is refused. The step is treated differently and may carry the sign.
        row("upper limit not a number", espotting, u"mode=2; maxBid=$1"_qs,
            u"Please specify your Upper limit bid amount."_qs, Field::MaxBid, info);
        row("Google: upper limit 0.004 posts as 0.00", google, u"mode=2; maxBid=0.004"_qs,
            u"'Upper Limit' value must be bigger than 0."_qs, Field::MaxBid, info);
        row("Google: upper limit 1e39", google, u"mode=2; maxBid=1e39"_qs,
            u"'1e39' is not a valid amount. Please specify your Upper limit bid amount."_qs, Field::MaxBid, info);
        // The upper limit of 0.01 lies under the engine minimum of 0.05 and still passes, since
        // that minimum is applied to the lower limit, which Google does not have.
        passes("Google: no lower limit checked", google, u"minBid=x; maxBid=0.01"_qs);
        row("lower limit not a number", espotting, u"mode=3; minBid="_qs,
            u"Please specify your Lower limit bid amount."_qs, Field::MinBid, info);
        // The minimum itself is allowed: 0.04 is refused here and 0.05 passes in the next row but
        // one's boundary case.
        row("lower limit below the engine minimum", espotting, u"mode=3; minBid=0.04"_qs,
            u"The Lower Limit bid you have entered is smaller than the engine required. please enter a value bigger "
            "than 0.05."_qs,
            Field::MinBid, info);
        passes("lower limit at the engine minimum", espotting, u"mode=3; minBid=0.05"_qs);
        // Mode 3 edits only the lower limit, yet it is compared with the upper one held in the
        // values, here 1.50 against 1. The refusal points at the upper limit's field.
        row("lower limit above the upper limit", espotting, u"mode=3; minBid=1.50"_qs,
            u"The Upper Limit Bid can not be samll than Lower Limit Bid."_qs, Field::MaxBid, info);
        row("no target position", espotting, u"mode=5; targetPosition="_qs, u"Invalid Target Position."_qs,
            Field::TargetPosition, info);
        // Nothing lies below position 10, so falling back to a lower one is impossible. This is
        // told before the range 3-5 from the base is compared with the target.
        row("the last position with the best-lower fall-back", espotting, u"mode=5; targetPosition=10"_qs,
            u"You can not select option 'Bid to best lower position'.Your targe position is 10. This program can not "
            "bid to the position lower than 10."_qs,
            Field::BestLowerOption, info);
        // The range boxes still hold 3-5, but they are looked at only when the best-lower
        // fall-back is selected.
        passes("the last position with the upper-limit fall-back", espotting,
               u"mode=5; targetPosition=10; fallback=upper"_qs);
        row("no higher fall-back position", espotting, u"mode=5; high="_qs,
            u"Please specify a Higher Positon value."_qs, Field::High, info);
        row("no lower fall-back position", espotting, u"mode=5; low="_qs, u"Please specify a Lower Position value."_qs,
            Field::Low, info);
        // A higher position is a smaller number, so the higher end must not exceed the lower one:
        // 6 to 4 is refused, 3 to 5 is valid.
        row("fall-back 6 to 4", espotting, u"mode=5; high=6; low=4"_qs, order, Field::High, info);
        // The range 2 to 6 is in order by itself, but the target is 2 and the fall-back has to
        // begin below it, at 3 or later.
        row("fall-back from the target", espotting, u"mode=5; high=2; low=6"_qs,
            u"The Higher position can not be higher or equal to Target Positon. Please specify a valid position "
            "range."_qs,
            Field::High, info);
        row("no higher best-value position", espotting, u"mode=5; strategy=best; bestHigh=; bestLow=5"_qs,
            u"Please specify a Higher Positon value."_qs, Field::BestHigh, info);
        row("no lower best-value position", espotting, u"mode=5; strategy=best; bestHigh=2; bestLow="_qs,
            u"Please specify a Lower Position value."_qs, Field::BestLow, info);
        // The best-value message differs from the fall-back one by a leading blank, and the
        // comparison is exact.
        row("best value 5 to 2", espotting, u"mode=5; strategy=best; bestHigh=5; bestLow=2"_qs, u' ' + order,
            Field::BestHigh, info);
        row("start 24:00", espotting, u"mode=6; startTime=24:00"_qs,
            u"Invalid Start Time value. Please enter a valid time format as 'hh:mm'."_qs, Field::StartTime, info);
        row("end 930", espotting, u"mode=6; endTime=930"_qs,
            u"Invalid End Time value. Please enter a valid time format as 'hh:mm'."_qs, Field::EndTime, info);
        passes("times not checked without Between", espotting, u"mode=6; between=0; startTime=x"_qs);
        // The back position is checked only while Auto Bid is on, as it is in the base values. The
        // row after this one switches it off and passes with abc.
        row("back position 11", espotting, u"mode=6; backPosition=11"_qs,
            u"The valid back position range should be 1-10. . Please enter a valid target position range."_qs,
            Field::BackPosition, vbCritical);
        passes("back position not checked without Auto Bid", espotting, u"mode=6; autoBid=0; backPosition=abc"_qs);
        row("step abc", espotting, u"mode=7; preserve=abc"_qs, u"Please specify your Preserve Bid Value."_qs,
            Field::Preserve, info);
        row("step 0.005", espotting, u"mode=7; preserve=0.005"_qs, u"The preserve bid value must bigger then 0.01."_qs,
            Field::Preserve, info);
        // A mode checks only its own fields.
        passes("Change URL does not check the limits", espotting, u"mode=4; maxBid=x; minBid=x"_qs);
        passes("Upper Limit does not check the positions", espotting, u"mode=2; targetPosition=; preserve=x"_qs);
    }

    void check()
    {
        QFETCH(QString, engine);
        QFETCH(QString, changes);
        QFETCH(QString, message);
        QFETCH(int, field);
        QFETCH(int, icon);
        // check() takes the values by reference and may rewrite the step, so a copy is kept to
        // compare with after a refusal.
        Values v = filled(engine, changes);
        const Values before = v;
        const std::optional<Field> refused = form(engine).check(v, RunContext::user(), u"Keyword Property"_qs);
        QCOMPARE(refused ? int(*refused) : -1, field);
        // A passing row ends here without comparing the values, because a passed check is allowed
        // to reformat the step.
        if (message.isEmpty()) {
            QVERIFY(env->messages.boxes.isEmpty());
            return;
        }
        // A failed QCOMPARE returns from the function, so the accesses to boxes[0] below are not
        // reached with an empty list. The count of 1 also shows that checking stops at the first
        // refusal.
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, message);
        QCOMPARE(env->messages.boxes[0].buttons, vbOKOnly + icon);
        QCOMPARE(env->messages.boxes[0].title, u"Keyword Property"_qs);
        QCOMPARE(describe(v), describe(before)); // a refusal changes no value
    }

    // The upper limit is typed in the user's form, its thousands separators included, and held in the
    // user's form; another locale's form is refused. A limit the files hold in the point form fills
    // its box in the user's form under every locale.
    void limitsInTheUsersForm_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("held"); // MaxBid written; "" when the box is refused
        // Grouping must fit the locale: 0,75 is refused under en_US. Under de_DE, 0.75 is taken in
        // the point form and held as 0,75, but 1.234 could mean 1234 or 1.234 and is refused.
        // French grouping may be a plain or a narrow no-break space, and held amounts have two
        // decimals without grouping.
        const struct
        {
            const char* locale;
            QString typed;
            QString held;
        } cases[] = {
            {"en_US", u"1,234.50"_qs, u"1234.50"_qs},
            {"en_US", u"0,75"_qs, QString()},
            {"de_DE", u"1.234,50"_qs, u"1234,50"_qs},
            {"de_DE", u"0.75"_qs, u"0,75"_qs},
            {"de_DE", u"1.234"_qs, QString()},
            {"fr_FR", u"1 234,50"_qs, u"1234,50"_qs},
            {"fr_FR", u"1\u202F234,5"_qs, u"1234,50"_qs},
            {"fr_FR", u"0,75"_qs, u"0,75"_qs},
        };
        // Each case runs for both kinds of engine, since the upper limit has to be read the same
        // way with and without the Google rules.
        for (const char* engine : {"Espotting", "Google"}) {
            for (const auto& c : cases) {
                QTest::addRow("%s, %s, %s", engine, c.locale, qPrintable(c.typed))
                    << QString::fromLatin1(engine) << QString::fromLatin1(c.locale) << c.typed << c.held;
            }
        }
    }

    void limitsInTheUsersForm()
    {
        QFETCH(QString, engine);
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, held);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        // The limit is stored in the point form whatever the locale, and the later MaxBid replaces
        // the base's 1.00.
        const std::shared_ptr<clsKeyword> keyword = keywordFromSpec(u"roses"_qs, baseKeyword + u"; MaxBid=1.50"_qs);
        Values v;
        QVERIFY(!form(engine).fill(*keyword, 1, v));
        // The text filled is saved now because the typed one replaces it in the same member two
        // lines on.
        const QString shown = v.maxBid;
        // Mode 2 confines both the check and the write to the upper limit, so no other value can
        // cause a refusal. The URL is not written either, so no campaigns are needed.
        v.mode = Form::UpperLimitOnly;
        v.maxBid = typed;
        const std::optional<Field> refused = form(engine).check(v, RunContext::user(), u"Keyword Property"_qs);
        if (!refused)
            form(engine).write(v, false, *keyword, nullptr);
        // The default locale is shared by the whole process. It is put back before the comparisons
        // below, since a failing one would return and leave it to the following rows.
        QLocale::setDefault(before);
        QCOMPARE(shown, locale == u"en_US"_qs ? u"1.5"_qs : u"1,5"_qs);
        QCOMPARE(refused.has_value(), held.isEmpty());
        if (!held.isEmpty())
            QCOMPARE(keyword->MaxBid(), held);
    }

    // A passed check leaves the step as its amount with two decimals, in the modes that check it.
    void aPassedCheckWritesTheStepWithTwoDecimals_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("preserve");
        QTest::newRow("All Settings") << int(Form::AllSettings) << u"0.10"_qs;
        QTest::newRow("Advanced") << int(Form::AdvancedSetting) << u"0.10"_qs;
        // This mode does not look at the step, so the text stays exactly as typed, sign included.
        QTest::newRow("Upper Limit leaves it") << int(Form::UpperLimitOnly) << u"$0.1"_qs;
    }

    void aPassedCheckWritesTheStepWithTwoDecimals()
    {
        QFETCH(int, mode);
        QFETCH(QString, preserve);
        Values v = filled(u"Espotting"_qs, u"preserve=$0.1"_qs);
        // The mode is set after the filling, which has chosen All Settings for a single keyword.
        v.mode = mode;
        QVERIFY(!form(u"Espotting"_qs).check(v, RunContext::user(), u"Keyword Property"_qs));
        QCOMPARE(v.preserve, preserve);
    }

    // A hidden scheduled run's context: the refusal is the same, and no box is shown.
    void aSilentContextRefusesWithoutABox()
    {
        Values v = filled(u"Espotting"_qs, u"url=shop"_qs);
        QCOMPARE(form(u"Espotting"_qs).check(v, RunContext::hidden(), u"Keyword Property"_qs), Field::URL);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // What each mode writes: only its own fields change.
    void write_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("values");  // over the base keyword's
        QTest::addColumn<bool>("urlChanged"); // the URL box was edited
        QTest::addColumn<QString>("changes"); // of the keyword's fields
        QTest::addColumn<bool>("groupMarked");
        const QString espotting = u"Espotting"_qs;
        const QString google = u"Google"_qs;
        QTest::newRow("no change mode") << espotting << u"mode=0; maxBid=3"_qs << true << QString() << false;
        // The minBid given here is ignored: a mode writes its own fields even when other values
        // were edited. The amount is padded to two decimals, 1.5 to 1.50.
        QTest::newRow("upper limit") << espotting << u"mode=2; maxBid=1.5; minBid=0.2"_qs << false << u"MaxBid=1.50"_qs
                                     << false;
        // Two decimals are the least that is written, not a rounding: 0.125 keeps its third one.
        QTest::newRow("lower limit, three decimals")
            << espotting << u"mode=3; minBid=0.125"_qs << false << u"MinBid=0.125"_qs << false;
        // MinBid keeps the base's 0.10 despite the 0.50 in the values. Target and TargetRange are
        // written too but with what they already held, so only their counterparts BidTo and Range
        // show as changes.
        QTest::newRow("Google: no lower limit, the rest of All Settings")
            << google << u"maxBid=2; minBid=0.50"_qs << false << u"MaxBid=2.00; BidTo=2; Range=3-5"_qs << false;
        QTest::newRow("URL not edited") << espotting << u"mode=4; url=www.other.example"_qs << false << QString()
                                        << false;
        QTest::newRow("URL") << espotting << u"mode=4; url=www.other.example"_qs << true << u"URL=www.other.example"_qs
                             << false;
        QTest::newRow("Google: URL with its scheme, its group marked")
            << google << u"mode=4; url=www.other.example"_qs << true << u"URL=http://www.other.example"_qs << true;
        QTest::newRow("Google: URL with a scheme of its own") << google << u"mode=4; url=https://www.other.example"_qs
                                                              << true << u"URL=https://www.other.example"_qs << true;
        QTest::newRow("target, upper limit")
            << espotting << u"mode=5; targetPosition=3; fallback=upper"_qs << false
            << u"Target=3; TargetRange=UpperLimit; BidTo=3; Range=UpperLimit"_qs << false;
        QTest::newRow("target, best lower") << espotting << u"mode=5; targetPosition=3; high=4; low=6"_qs << false
                                            << u"Target=3; TargetRange=4-6; BidTo=3; Range=4-6"_qs << false;
        // The best-value range goes into Target as 2-5. TargetRange is emptied, so the old
        // fall-back 3-5 does not linger beside it.
        QTest::newRow("best value") << espotting << u"mode=5; strategy=best; bestHigh=2; bestLow=5"_qs << false
                                    << u"Target=2-5; TargetRange=; BidTo=2-5; Range="_qs << false;
        QTest::newRow("stay") << espotting << u"mode=5; strategy=stay"_qs << false
                              << u"Target=; TargetRange=; BidTo=; Range="_qs << false;
        // The days are sorted on writing, 642 to 246. Hours and back position are stored even with
        // Auto Bid off.
        QTest::newRow("schedule, days in order, without Auto Bid")
            << espotting << u"mode=6; autoBid=0; startTime=08:00; endTime=17:00; days=642; backPosition=2-5"_qs << false
            << u"AutoBid=False; StartTime=08:00; EndTime=17:00; AutoBidDate=246; BackTarget=2-5"_qs << false;
        // The values still hold 09:00 and 18:00, but without Between both times are written empty.
        QTest::newRow("schedule without hours") << espotting << u"mode=6; between=0; days="_qs << false
                                                << u"StartTime=; EndTime=; AutoBidDate="_qs << false;
        QTest::newRow("step") << espotting << u"mode=7; preserve=0.05"_qs << false << u"PreserveBidValue=0.05"_qs
                              << false;
        QTest::newRow("all settings")
            << espotting << u"maxBid=2; minBid=0.2; strategy=best; bestHigh=1; bestLow=3; preserve=0.03"_qs << false
            << u"MaxBid=2.00; MinBid=0.20; Target=1-3; TargetRange=; BidTo=1-3; Range=; PreserveBidValue=0.03"_qs
            << false;
    }

    void write()
    {
        QFETCH(QString, engine);
        QFETCH(QString, values);
        QFETCH(bool, urlChanged);
        QFETCH(QString, changes);
        QFETCH(bool, groupMarked);
        clsAllCampaigns campaigns;
        clsCampaign campaign;
        // The campaign and group names repeat the base keyword's WebsiteID and ListingId, by which
        // the group to mark is found.
        campaign.setname(u"Brand Terms"_qs);
        GoogleAdGroup group;
        group.sName = u"Shoes"_qs;
        group.bChanged = false;
        campaign.Groups().Add(group, group.sName);
        campaigns.Campaigns().Add(campaign, campaign.name());

        const std::shared_ptr<clsKeyword> keyword = keywordFromSpec(u"roses"_qs, baseKeyword);
        // The expectation starts from the keyword's own fields, read before the write, so any
        // field the row does not name has to come out unchanged.
        QMap<QString, QString> expected = fields(*keyword);
        for (const QString& part : changes.split(u';', Qt::SkipEmptyParts))
            expected[part.section(u'=', 0, 0).trimmed()] = part.section(u'=', 1).trimmed();

        // The values go to write() without passing check(), so each row tests the writing alone.
        form(engine).write(filled(engine, values), urlChanged, *keyword, &campaigns);
        QCOMPARE(fields(*keyword), expected);
        QCOMPARE(campaigns.Campaigns().find(u"Brand Terms"_qs)->Groups().find(u"Shoes"_qs)->bChanged, groupMarked);
    }

    // The limits' texts are formatted once for keywords written one after the other, and anew when
    // the values change; a Google URL without campaigns given marks nothing and still writes.
    void oneFormWritesSeveralKeywords()
    {
        // The same form serves all three writes. Equal values for the first two and different ones
        // for the third would expose a text kept too long: the third keyword would then show 1.50
        // instead of 2.125.
        const Form google = form(u"Google"_qs);
        const std::shared_ptr<clsKeyword> first = keywordFromSpec(u"roses"_qs, baseKeyword);
        const std::shared_ptr<clsKeyword> second = keywordFromSpec(u"tulips"_qs, baseKeyword);
        const std::shared_ptr<clsKeyword> third = keywordFromSpec(u"lilies"_qs, baseKeyword);
        google.write(filled(u"Google"_qs, u"maxBid=1.5; url=www.a.example"_qs), true, *first, nullptr);
        google.write(filled(u"Google"_qs, u"maxBid=1.5; url=www.a.example"_qs), true, *second, nullptr);
        google.write(filled(u"Google"_qs, u"maxBid=2.125; url=www.b.example"_qs), true, *third, nullptr);
        QCOMPARE(first->MaxBid(), u"1.50"_qs);
        QCOMPARE(second->MaxBid(), u"1.50"_qs);
        QCOMPARE(third->MaxBid(), u"2.125"_qs);
        QCOMPARE(second->URL(), u"http://www.a.example"_qs);
        QCOMPARE(third->URL(), u"http://www.b.example"_qs);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the code moc generates for it has to be
// included below, after the definition.
QUORLEN_TEST_MAIN(tst_KeywordSettingForm)
#include "tst_KeywordSettingForm.moc"
