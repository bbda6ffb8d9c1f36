/*
 * Runs typed cell texts through the edit rules and compares both the text that comes back and the
 * message box shown on the way. Pairs of slots do most of the work: a _data slot fills a table and
 * the slot of the same name runs once for each row. Message boxes land in the shared test
 * environment, which also holds the answers queued for questions, so an answer has to be queued
 * before the rule is called. Two tests switch nothing but the keyword or the target range; the
 * locale test changes the process-wide default locale and puts it back.
 */
#include "KeywordEditRules.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsKeyword.h"

#include <memory>

using KeywordEdit::Field;
using Kind = KeywordEditRules::Kind;

// The checks of an edited keyword cell with their messages, for the money rule of each window, the
// position check and the target-range coupling, and what an accepted edit writes into the keyword.
class tst_KeywordEditRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    // Qt Test calls this before each data row, not just once for each slot, so boxes recorded and
    // answers left over from one row cannot reach the next.
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // Expected results for a last position of 10. The enum values travel as int because the column
    // is declared as int.
    void positionCheck_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("check");
        const int accepted = int(KeywordEdit::PositionCheck::Accepted);
        const int notARange = int(KeywordEdit::PositionCheck::NotARange);
        const int outOfRange = int(KeywordEdit::PositionCheck::OutOfRange);
        QTest::newRow("empty") << QString() << accepted;
        QTest::newRow("the first position") << u"1"_qs << accepted;
        QTest::newRow("the last position, blanks around") << u" 10 "_qs << accepted;
        // Both ends lie within 1-10, which is enough: a descending range passes, and validate()
        // commits it as typed.
        QTest::newRow("a range, ends not compared") << u"5-2"_qs << accepted;
        QTest::newRow("a range, blanks around it") << u" 2-5 "_qs << accepted;
        // Blanks are dropped at the two ends of the text only. One beside the dash makes the text
        // no range at all, which is a different result from a number that is too large.
        QTest::newRow("a range, blanks inside") << u"2 - 5"_qs << notARange;
        QTest::newRow("letters") << u"top"_qs << notARange;
        QTest::newRow("0") << u"0"_qs << outOfRange;
        QTest::newRow("past the last") << u"11"_qs << outOfRange;
        // 99999 fits neither a signed nor an unsigned 16-bit number; it still has to be reported
        // as out of range and not as text that is no number.
        QTest::newRow("beyond 16 bits") << u"99999"_qs << outOfRange;
        // A missing end counts as out of range, not as a malformed range, so the user gets the
        // message that names 1-10.
        QTest::newRow("upper end missing") << u"3-"_qs << outOfRange;
        QTest::newRow("lower end missing") << u"-3"_qs << outOfRange;
        QTest::newRow("two dashes") << u"3-5-7"_qs << outOfRange;
        QTest::newRow("upper end beyond 16 bits") << u"2-99999"_qs << outOfRange;
        QTest::newRow("upper end past the last") << u"2-11"_qs << outOfRange;
    }

    void positionCheck()
    {
        QFETCH(QString, typed);
        QFETCH(int, check);
        QCOMPARE(int(KeywordEdit::checkPosition(typed, 10)), check);
    }

    // Each row gives one edit: the rule set, the cell, the typed text and the row's current
    // limits, then the expected outcome. An empty message with 0 buttons means that no box may
    // appear.
    void validate_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("limits"); // "upper/lower"
        QTest::addColumn<int>("answer");     // to a question; 0 for none
        QTest::addColumn<QString>("result"); // the text committed, or "<refused>"
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons");

        // Stands for an empty optional, so that a refusal can sit in the same text column as a
        // committed value. It differs from an empty text, which is a valid commit for a target.
        const QString refused = u"<refused>"_qs;
        const QString range = u"The valid target position range should be 1-10. . Please enter a valid target "
                              "position range."_qs;
        const int critical = vbOKOnly + vbCritical;
        const int limits = int(Kind::WithinRowLimits);
        const int minimum = int(Kind::AtLeastEngineMinimum);
        for (const char* typed : {"0", "11", "0-5", "2-11", "-3", "3-", "3-5-7", "2-99999"}) {
            QTest::addRow("target %s", typed) << limits << int(Field::Target) << QString::fromLatin1(typed) << u"1/0"_qs
                                              << 0 << refused << range << critical;
        }
        // An empty target is accepted and committed as empty, so the user can clear the cell.
        // Accepted positions come back exactly as typed, without reformatting.
        for (const char* typed : {"", "10", "2-5", "5-2", "3"}) {
            QTest::addRow("target %s accepted", typed)
                << limits << int(Field::Target) << QString::fromLatin1(typed) << u"1/0"_qs << 0
                << QString::fromLatin1(typed) << QString() << 0;
        }
        // Text that is no position gets the short message without the 1-10 range, matching the
        // split between NotARange and OutOfRange in the position check.
        QTest::newRow("target with letters") << limits << int(Field::Target) << u"top"_qs << u"1/0"_qs << 0 << refused
                                             << u"Please enter a valid target position range."_qs << critical;
        QTest::newRow("back position") << limits << int(Field::BackPos) << u"11"_qs << u"1/0"_qs << 0 << refused
                                       << u"The valid back position range should be 1-10. . Please enter a valid "
                                          "target position range."_qs
                                       << critical;
        QTest::newRow("back position, engine minimum")
            << minimum << int(Field::BackPos) << u"abc"_qs << u"1/0"_qs << 0 << refused
            << u"Please enter a valid back position range."_qs << critical;
        // The typed value replaces the old upper limit of 1 and is not measured against it; only
        // the lower limit, 0.1, matters here. The commit has two decimals, so 1.5 becomes 1.50.
        QTest::newRow("upper limit 1.5") << limits << int(Field::UpperLimit) << u"1.5"_qs << u"1/0.1"_qs << 0
                                         << u"1.50"_qs << QString() << 0;
        // The question starts strictly above 3: 3 is committed at once, while 3.01 in the next
        // rows needs a Yes.
        QTest::newRow("upper limit 3 asks nothing")
            << limits << int(Field::UpperLimit) << u"3"_qs << u"1/0"_qs << 0 << u"3.00"_qs << QString() << 0;
        QTest::newRow("upper limit 3.01 asks, Yes")
            << limits << int(Field::UpperLimit) << u"3.01"_qs << u"1/0"_qs << int(vbYes) << u"3.01"_qs
            << u"Are you sure you want to set 'Upper Limit' to '3.01'."_qs << vbYesNo + vbCritical;
        QTest::newRow("upper limit 3.01 asks, No")
            << limits << int(Field::UpperLimit) << u"3.01"_qs << u"1/0"_qs << int(vbNo) << refused
            << u"Are you sure you want to set 'Upper Limit' to '3.01'."_qs << vbYesNo + vbCritical;
        // Equal limits are allowed in both directions; only an upper limit strictly below the
        // lower one is refused, as 0.4 against 0.5 in the next row.
        QTest::newRow("upper limit equal to the lower")
            << limits << int(Field::UpperLimit) << u"0.5"_qs << u"1/0.5"_qs << 0 << u"0.50"_qs << QString() << 0;
        QTest::newRow("upper limit below the lower")
            << limits << int(Field::UpperLimit) << u"0.4"_qs << u"1/0.5"_qs << 0 << refused
            << u"Invalid 'Upper Limit' value. 'Upper Limit' value cannot be smaller than 'Lower Limit' value."_qs
            << critical;
        QTest::newRow("upper limit with a sign")
            << limits << int(Field::UpperLimit) << u"$1"_qs << u"1/0"_qs << 0 << refused
            << u"Invalid 'Upper Limit' value. Please enter a valid Upper Limit bid value."_qs << critical;
        QTest::newRow("upper limit below the engine minimum")
            << minimum << int(Field::UpperLimit) << u"0.01"_qs << u"1/0"_qs << 0 << refused
            << u"The 'Upper Limit' value you have entered is smaller than the engine required for 0.05, you can not "
               "set a Upper Limit smaller then 0.05."_qs
            << vbOKOnly + vbInformation;
        // The typed amount must be compared in the same precision as the minimum: 0.05 as a float
        // is slightly larger than 0.05 as a double, so mixing the two would refuse this row. It
        // also shows that this rule set accepts an upper limit below the lower limit of 0.5.
        QTest::newRow("upper limit at the engine minimum, the lower limit not asked")
            << minimum << int(Field::UpperLimit) << u"0.05"_qs << u"1/0.5"_qs << 0 << u"0.05"_qs << QString() << 0;
        // The question about amounts above 3 belongs to both rule sets. The prompt quotes the
        // formatted amount, 4.00, and not the typed 4.
        QTest::newRow("upper limit 4 asks before the minimum, No")
            << minimum << int(Field::UpperLimit) << u"4"_qs << u"1/0"_qs << int(vbNo) << refused
            << u"Are you sure you want to set 'Upper Limit' to '4.00'."_qs << vbYesNo + vbCritical;
        QTest::newRow("lower limit equal to the upper")
            << limits << int(Field::LowerLimit) << u"1"_qs << u"1/0"_qs << 0 << u"1.00"_qs << QString() << 0;
        QTest::newRow("lower limit above the upper")
            << limits << int(Field::LowerLimit) << u"1.01"_qs << u"1/0"_qs << 0 << refused
            << u"Invalid 'Lower Limit' value. 'Lower Limit' value cannot be larger than 'Upper Limit' value."_qs
            << critical;
        // An amount needs a digit before the decimal point, so .5 is refused where 0.5 would be
        // read.
        QTest::newRow("lower limit not a number")
            << limits << int(Field::LowerLimit) << u".5"_qs << u"1/0"_qs << 0 << refused
            << u"Invalid 'Lower Limit' value. Please enter a valid Lower Limit bid value."_qs << critical;
        QTest::newRow("new bid equal to the upper")
            << limits << int(Field::NewBid) << u"1"_qs << u"1/0"_qs << 0 << u"1.00"_qs << QString() << 0;
        // Unlike a lower limit above the upper one, which is refused outright, a new bid above it
        // is only questioned, and Yes commits it.
        QTest::newRow("new bid above the upper, Yes")
            << limits << int(Field::NewBid) << u"1.5"_qs << u"1/0"_qs << int(vbYes) << u"1.50"_qs
            << u"Are you sure you want to set 'New Bid' to '1.50' which is bigger than your 'Upper Limit' value."_qs
            << vbYesNo + vbInformation;
        QTest::newRow("new bid above the upper, No")
            << limits << int(Field::NewBid) << u"1.5"_qs << u"1/0"_qs << int(vbNo) << refused
            << u"Are you sure you want to set 'New Bid' to '1.50' which is bigger than your 'Upper Limit' value."_qs
            << vbYesNo + vbInformation;
        QTest::newRow("new bid not a number")
            << limits << int(Field::NewBid) << u"high"_qs << u"1/0"_qs << 0 << refused
            << u"Invalid 'New Bid' value. Please enter a valid new bid value."_qs << critical;
        // This rule set asks the same question with "larger" in place of "bigger"; the prompts are
        // compared word for word, so the two texts cannot be merged without changing these rows.
        QTest::newRow("new bid above the upper, engine minimum, Yes")
            << minimum << int(Field::NewBid) << u"2"_qs << u"1.5/0"_qs << int(vbYes) << u"2.00"_qs
            << u"Are you sure you want to set 'New Bid' to '2.00' which is larger than your 'Upper Limit' value."_qs
            << vbYesNo + vbInformation;
        QTest::newRow("new bid below the engine minimum")
            << minimum << int(Field::NewBid) << u"0.04"_qs << u"1/0"_qs << 0 << refused
            << u"The 'New Bid' value you have entered is smaller than the engine required for 0.05, you can not set "
               "a new bid smaller then 0.05."_qs
            << vbOKOnly + vbInformation;
        QTest::newRow("url") << limits << int(Field::DestinationURL) << u"www.shop.com/a"_qs << u"1/0"_qs << 0
                             << u"www.shop.com/a"_qs << QString() << 0;
        QTest::newRow("url, engine minimum: a scheme put in front")
            << minimum << int(Field::DestinationURL) << u" www.shop.com/a"_qs << u"1/0"_qs << 0
            << u"http://www.shop.com/a"_qs << QString() << 0;
        QTest::newRow("url, engine minimum: https kept")
            << minimum << int(Field::DestinationURL) << u"https://shop.com"_qs << u"1/0"_qs << 0
            << u"https://shop.com"_qs << QString() << 0;
        QTest::newRow("empty url") << limits << int(Field::DestinationURL) << QString() << u"1/0"_qs << 0 << refused
                                   << u"Please enter a valid URL value."_qs << vbOKOnly + vbInformation;
        QTest::newRow("url with one letter after the dot")
            << minimum << int(Field::DestinationURL) << u"shop.c"_qs << u"1/0"_qs << 0 << refused
            << u"Please enter a valid URL value."_qs << vbOKOnly + vbInformation;
        QTest::newRow("optimize") << limits << int(Field::Optimize) << u"-1"_qs << u"1/0"_qs << 0 << u"-1"_qs
                                  << QString() << 0;
    }

    void validate()
    {
        QFETCH(int, kind);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, limits);
        QFETCH(int, answer);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QFETCH(int, buttons);

        // No queued answer is 0, so 0 can mean that the row expects no question.
        if (answer)
            env->messages.answers.enqueue(answer);
        const KeywordEditRules rules(Kind(kind), 10, RunContext::user(), u"Espotting - Shop"_qs, 0.05f);
        const QStringList bounds = limits.split(QLatin1Char('/'));
        // The upper limit goes in before the lower one, in the order of the "upper/lower" text:
        // 1/0.5 gives 1 and 0.5.
        const std::optional<QString> committed =
            rules.validate(Field(field), typed, bounds[0].toFloat(), bounds[1].toFloat());
        QCOMPARE(committed.value_or(u"<refused>"_qs), result);
        if (message.isEmpty()) {
            QVERIFY(env->messages.boxes.isEmpty());
            return;
        }
        // A failed QCOMPARE leaves the slot, so this size check also keeps the lines below from
        // indexing an empty list.
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, message);
        QCOMPARE(env->messages.boxes[0].buttons, buttons);
        QCOMPARE(env->messages.boxes[0].title, u"Espotting - Shop"_qs);
    }

    // An amount typed in a grid of either window is read in the user's form, thousands separators
    // included, and committed in the user's form; another locale's form is refused.
    void typedAmountsInTheUsersForm_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result"); // the text committed, or "<refused>"
        const QString refused = u"<refused>"_qs;
        // A German 0.75 is taken as a decimal, but 1.234 could mean 1234 or a little over one and
        // is refused; in 1.234,50 the comma settles it. French thousands may be parted by a plain
        // blank or by the narrow no-break space U+202F. Commits carry no thousands separator.
        const struct
        {
            const char* locale;
            QString typed;
            QString result;
        } cases[] = {
            {"en_US", u"1,234.50"_qs, u"1234.50"_qs},
            {"en_US", u"0.75"_qs, u"0.75"_qs},
            {"en_US", u"0,75"_qs, refused},
            {"de_DE", u"1.234,50"_qs, u"1234,50"_qs},
            {"de_DE", u"0,75"_qs, u"0,75"_qs},
            {"de_DE", u"0.75"_qs, u"0,75"_qs},
            {"de_DE", u"1.234"_qs, refused},
            {"fr_FR", u"1 234,50"_qs, u"1234,50"_qs},
            {"fr_FR", u"1\u202F234,50"_qs, u"1234,50"_qs},
            {"fr_FR", u"0,75"_qs, u"0,75"_qs},
            {"fr_FR", u"1.234,50"_qs, refused},
        };
        // Two rule sets, two fields and eleven cases make 44 rows. The upper limit is not among
        // the fields: 1234.50 is above 3 and would raise its question.
        for (const Kind kind : {Kind::WithinRowLimits, Kind::AtLeastEngineMinimum}) {
            for (const Field field : {Field::NewBid, Field::LowerLimit}) {
                for (const auto& c : cases) {
                    QTest::addRow("%s, %s, %s, %s", kind == Kind::WithinRowLimits ? "pay-per-click" : "Google",
                                  field == Field::NewBid ? "new bid" : "lower limit", c.locale, qPrintable(c.typed))
                        << int(kind) << int(field) << QString::fromLatin1(c.locale) << c.typed << c.result;
                }
            }
        }
    }

    void typedAmountsInTheUsersForm()
    {
        QFETCH(int, kind);
        QFETCH(int, field);
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, result);
        // A default-constructed QLocale takes the current default, so this copy has to be made
        // before setDefault().
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const KeywordEditRules rules(Kind(kind), 10, RunContext::user(), u"Shop"_qs, 0.05f);
        // Limits of 99999 and 0 keep 1234.50 inside the bounds, so a box can only come from
        // reading the amount.
        const std::optional<QString> committed = rules.validate(Field(field), typed, 99999.0f, 0.0f);
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave the foreign locale set for later rows.
        QLocale::setDefault(before);
        QCOMPARE(committed.value_or(u"<refused>"_qs), result);
        QCOMPARE(env->messages.boxes.size(), committed ? 0 : 1);
    }

    // Checks in a silent context ask nobody: the default button answers.
    void hiddenQuestionsTakeTheDefault()
    {
        const KeywordEditRules rules(Kind::WithinRowLimits, 10, RunContext::hidden(), QString());
        // 5 is above 3 and would raise the question. No answer is queued, yet the amount is
        // committed, so the default button here counts as Yes.
        QCOMPARE(rules.validate(Field::UpperLimit, u"5"_qs, 1, 0), u"5.00"_qs);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // The range left over once a single target position is taken, with 10 as the last position.
    void targetRange_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("after");
        // The range restarts one place after the target and keeps its upper end: 3 turns 2-5 into
        // 4-5.
        QTest::newRow("3 inside 2-5") << u"2-5"_qs << u"3"_qs << u"4-5"_qs;
        QTest::newRow("6 above 2-5") << u"2-5"_qs << u"6"_qs << u"7-10"_qs;
        // One place after 5 is 6, already past the old upper end, so the range runs on to the last
        // position: 6-10. A target of 10 leaves no place after it and gives an empty range.
        QTest::newRow("5 at the top of 2-5") << u"2-5"_qs << u"5"_qs << u"6-10"_qs;
        QTest::newRow("1 below 2-5") << u"2-5"_qs << u"1"_qs << u"2-5"_qs;
        QTest::newRow("the last position") << u"2-5"_qs << u"10"_qs << QString();
        QTest::newRow("a range") << u"2-5"_qs << u"2-4"_qs << QString();
        QTest::newRow("no target") << u"2-5"_qs << QString() << QString();
        // A range text that does not start with a number, be it a word or a leading dash, comes
        // back unchanged.
        QTest::newRow("UpperLimit") << u"UpperLimit"_qs << u"3"_qs << u"UpperLimit"_qs;
        QTest::newRow("no range") << QString() << u"3"_qs << QString();
        QTest::newRow("a dash first") << u"-5"_qs << u"3"_qs << u"-5"_qs;
    }

    void targetRange()
    {
        QFETCH(QString, range);
        QFETCH(QString, target);
        QFETCH(QString, after);
        QCOMPARE(KeywordEdit::targetRangeAfter(target, range, 10), after);
    }

    // Names and values are parallel lists split by blanks, so no expected value may contain a
    // blank itself.
    void applyWritesTheKeyword_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("names");
        QTest::addColumn<QString>("values");
        QTest::newRow("optimize off") << int(Field::Optimize) << u"0"_qs << u"Show"_qs << u"false"_qs;
        // One target edit writes four fields: Target and BidTo take the 3, while TargetRange and
        // Range both take 4-5, worked out from the 2-5 set in the test.
        QTest::newRow("target") << int(Field::Target) << u"3"_qs << u"Target BidTo TargetRange Range"_qs
                                << u"3 3 4-5 4-5"_qs;
        QTest::newRow("back position") << int(Field::BackPos) << u"6"_qs << u"BackTarget"_qs << u"6"_qs;
        QTest::newRow("upper limit") << int(Field::UpperLimit) << u"2"_qs << u"MaxBid"_qs << u"2.00"_qs;
        QTest::newRow("lower limit") << int(Field::LowerLimit) << u"0.1"_qs << u"MinBid"_qs << u"0.10"_qs;
        QTest::newRow("new bid") << int(Field::NewBid) << u"0.75"_qs << u"NewBid"_qs << u"0.75"_qs;
        // An edited URL is not written by apply(): the keyword keeps the address it had. The
        // keyword cell in the next row is left alone in the same way.
        QTest::newRow("url: the window's own")
            << int(Field::DestinationURL) << u"http://b.example"_qs << u"URL"_qs << u"http://a.example"_qs;
        QTest::newRow("keyword cell") << int(Field::Other) << u"other"_qs << u"Keyword"_qs << u"roses"_qs;
    }

    void applyWritesTheKeyword()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, names);
        QFETCH(QString, values);
        clsKeyword keyword;
        keyword.setKeyword(u"roses"_qs);
        keyword.setTargetRange(u"2-5"_qs);
        keyword.setURL(u"http://a.example"_qs);
        KeywordEditRules(Kind::WithinRowLimits, 10, RunContext::user(), QString()).apply(Field(field), text, keyword);
        // Filled after apply(), so it holds the values as written. A name missing here would read
        // as an empty text and fail the comparison, so a new field in the table needs an entry.
        const QHash<QString, QString> fields = {
            {u"Show"_qs, keyword.Show() ? u"true"_qs : u"false"_qs},
            {u"Target"_qs, keyword.Target()},
            {u"BidTo"_qs, keyword.BidTo()},
            {u"TargetRange"_qs, keyword.TargetRange()},
            {u"Range"_qs, keyword.Range()},
            {u"BackTarget"_qs, keyword.BackTarget()},
            {u"MaxBid"_qs, keyword.MaxBid()},
            {u"MinBid"_qs, keyword.MinBid()},
            {u"NewBid"_qs, keyword.NewBid()},
            {u"URL"_qs, keyword.URL()},
            {u"Keyword"_qs, keyword.Keyword()},
        };
        QStringList got;
        for (const QString& name : names.split(QLatin1Char(' ')))
            got << fields.value(name);
        QCOMPARE(got.join(QLatin1Char(' ')), values);
    }
};

QUORLEN_TEST_MAIN(tst_KeywordEditRules)
#include "tst_KeywordEditRules.moc"
