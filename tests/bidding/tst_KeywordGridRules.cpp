#include "ColumnOrder.h"
#include "KeywordColumns.h"
#include "KeywordEditRules.h"
#include "SplitterLayout.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsKeyword.h"

#include <memory>

// The rules of the keyword grid without the window: the stored column order, the checks of an
// edited cell with their messages, the target-range coupling, what an accepted edit writes into
// the keyword, and the layout of grid, splitter and list.
Q_DECLARE_METATYPE(SplitterLayout::Margins)

class tst_KeywordGridRules : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    static QList<int> order(const QString& text)
    {
        QList<int> out;
        for (const QString& item : text.split(QLatin1Char(',')))
            out << item.toInt();
        return out;
    }

    static const QString& defaultOrder()
    {
        static const QString text = ColumnOrder::Format(ColumnOrder::DefaultOrder(KeywordColumns::Count));
        return text;
    }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void columnOrder_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("map");
        const QString moved = u"0,1,2,3,4,5,6,7,8,9,10,11,12,13,16,14,15"_qs;
        QTest::newRow("nothing stored") << QString() << defaultOrder();
        QTest::newRow("17 numbers") << moved << moved;
        QTest::newRow("blanks around the numbers")
            << u" 1,0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16 "_qs << u"1,0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs;
        QTest::newRow("18 numbers of the Google window")
            << u"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17"_qs << defaultOrder();
        QTest::newRow("16 numbers") << u"0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15"_qs << defaultOrder();
        QTest::newRow("a repeated number") << u"0,0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs << defaultOrder();
        QTest::newRow("no number") << u"0,x,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs << defaultOrder();
        QTest::newRow("a number out of range") << u"17,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs << defaultOrder();
        QTest::newRow("a negative number") << u"-1,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"_qs << defaultOrder();
    }

    // Parsing a stored text, and the value as the registry keeps it.
    void columnOrder()
    {
        QFETCH(QString, stored);
        QFETCH(QString, map);
        QCOMPARE(ColumnOrder::Parse(stored, KeywordColumns::Count), order(map));

        ColumnOrder::Write(order(map));
        QCOMPARE(ColumnOrder::Read(KeywordColumns::Count), order(map));
    }

    // After a move, each grid index takes the column its caption names (any case).
    void columnMapFromCaptions()
    {
        KeywordColumnMap map;
        QStringList captions;
        for (int column = 0; column < KeywordColumns::Count; ++column)
            captions << QString::fromUtf16(KeywordColumns::spec(column).caption);
        captions.move(KeywordColumns::DestinationURL, 1); // the URL dragged to the second place
        captions[0] = captions[0].toUpper();
        map.readCaptions(captions);
        QCOMPARE(map[KeywordColumns::DestinationURL], 1);
        QCOMPARE(map[KeywordColumns::Optimize], 2);
        QCOMPARE(map[KeywordColumns::Keyword], 0);
        QCOMPARE(map.columnAt(1), int(KeywordColumns::DestinationURL));
        QCOMPARE(ColumnOrder::Format(map.gridIndices()), u"0,2,3,4,5,6,7,8,9,10,11,12,13,14,15,1,16"_qs);
    }

    void validate_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("limits"); // "upper/lower"
        QTest::addColumn<int>("answer");     // to a question; 0 for none
        QTest::addColumn<QString>("result"); // the text committed, or "<refused>"
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons");

        const QString refused = u"<refused>"_qs;
        const QString range = u"The valid target position range should be 1-10. . Please enter a valid target "
                              "position range."_qs;
        const int critical = vbOKOnly + vbCritical;
        using namespace KeywordColumns;
        for (const char* typed : {"0", "11", "0-5", "2-11", "-3", "3-"})
            QTest::addRow("target %s", typed)
                << int(Target) << QString::fromLatin1(typed) << u"1/0"_qs << 0 << refused << range << critical;
        for (const char* typed : {"", "10", "2-5", "5-2", "3"})
            QTest::addRow("target %s accepted", typed) << int(Target) << QString::fromLatin1(typed) << u"1/0"_qs << 0
                                                       << QString::fromLatin1(typed) << QString() << 0;
        QTest::newRow("target with letters") << int(Target) << u"top"_qs << u"1/0"_qs << 0 << refused
                                             << u"Please enter a valid target position range."_qs << critical;
        QTest::newRow("back position") << int(BackPos) << u"11"_qs << u"1/0"_qs << 0 << refused
                                       << u"The valid back position range should be 1-10. . Please enter a valid "
                                          "target position range."_qs
                                       << critical;
        QTest::newRow("upper limit 1.5") << int(UpperLimit) << u"1.5"_qs << u"1/0.1"_qs << 0 << u"1.50"_qs << QString()
                                         << 0;
        QTest::newRow("upper limit 3 asks nothing")
            << int(UpperLimit) << u"3"_qs << u"1/0"_qs << 0 << u"3.00"_qs << QString() << 0;
        QTest::newRow("upper limit 3.01 asks, Yes")
            << int(UpperLimit) << u"3.01"_qs << u"1/0"_qs << int(vbYes) << u"3.01"_qs
            << u"Are you sure you want to set 'Upper Limit' to '3.01'."_qs << vbYesNo + vbCritical;
        QTest::newRow("upper limit 3.01 asks, No")
            << int(UpperLimit) << u"3.01"_qs << u"1/0"_qs << int(vbNo) << refused
            << u"Are you sure you want to set 'Upper Limit' to '3.01'."_qs << vbYesNo + vbCritical;
        QTest::newRow("upper limit equal to the lower")
            << int(UpperLimit) << u"0.5"_qs << u"1/0.5"_qs << 0 << u"0.50"_qs << QString() << 0;
        QTest::newRow("upper limit below the lower")
            << int(UpperLimit) << u"0.4"_qs << u"1/0.5"_qs << 0 << refused
            << u"Invalid 'Upper Limit' value. 'Upper Limit' value cannot be smaller than 'Lower Limit' value."_qs
            << critical;
        QTest::newRow("upper limit with a sign")
            << int(UpperLimit) << u"$1"_qs << u"1/0"_qs << 0 << refused
            << u"Invalid 'Upper Limit' value. Please enter a valid Upper Limit bid value."_qs << critical;
        QTest::newRow("lower limit equal to the upper")
            << int(LowerLimit) << u"1"_qs << u"1/0"_qs << 0 << u"1.00"_qs << QString() << 0;
        QTest::newRow("lower limit above the upper")
            << int(LowerLimit) << u"1.01"_qs << u"1/0"_qs << 0 << refused
            << u"Invalid 'Lower Limit' value. 'Lower Limit' value cannot be larger than 'Upper Limit' value."_qs
            << critical;
        QTest::newRow("lower limit not a number")
            << int(LowerLimit) << u".5"_qs << u"1/0"_qs << 0 << refused
            << u"Invalid 'Lower Limit' value. Please enter a valid Lower Limit bid value."_qs << critical;
        QTest::newRow("new bid equal to the upper")
            << int(NewBid) << u"1"_qs << u"1/0"_qs << 0 << u"1.00"_qs << QString() << 0;
        QTest::newRow("new bid above the upper, Yes")
            << int(NewBid) << u"1.5"_qs << u"1/0"_qs << int(vbYes) << u"1.50"_qs
            << u"Are you sure you want to set 'New Bid' to '1.50' which is bigger than your 'Upper Limit' value."_qs
            << vbYesNo + vbInformation;
        QTest::newRow("new bid above the upper, No")
            << int(NewBid) << u"1.5"_qs << u"1/0"_qs << int(vbNo) << refused
            << u"Are you sure you want to set 'New Bid' to '1.50' which is bigger than your 'Upper Limit' value."_qs
            << vbYesNo + vbInformation;
        QTest::newRow("new bid not a number")
            << int(NewBid) << u"high"_qs << u"1/0"_qs << 0 << refused
            << u"Invalid 'New Bid' value. Please enter a valid new bid value."_qs << critical;
        QTest::newRow("url") << int(DestinationURL) << u"www.shop.com/a"_qs << u"1/0"_qs << 0 << u"www.shop.com/a"_qs
                             << QString() << 0;
        QTest::newRow("empty url") << int(DestinationURL) << QString() << u"1/0"_qs << 0 << refused
                                   << u"Please enter a valid URL value."_qs << vbOKOnly + vbInformation;
        QTest::newRow("optimize") << int(Optimize) << u"-1"_qs << u"1/0"_qs << 0 << u"-1"_qs << QString() << 0;
    }

    void validate()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, limits);
        QFETCH(int, answer);
        QFETCH(QString, result);
        QFETCH(QString, message);
        QFETCH(int, buttons);

        if (answer)
            env->messages.answers.enqueue(answer);
        const KeywordEditRules rules(10, RunContext{}, u"Espotting - Shop"_qs);
        const QStringList bounds = limits.split(QLatin1Char('/'));
        const std::optional<QString> committed =
            rules.validate(column, typed, bounds[0].toFloat(), bounds[1].toFloat());
        QCOMPARE(committed.value_or(u"<refused>"_qs), result);
        if (message.isEmpty()) {
            QVERIFY(env->messages.boxes.isEmpty());
            return;
        }
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, message);
        QCOMPARE(env->messages.boxes[0].buttons, buttons);
        QCOMPARE(env->messages.boxes[0].title, u"Espotting - Shop"_qs);
    }

    // A scheduled window's checks ask nobody: the default button answers.
    void hiddenQuestionsTakeTheDefault()
    {
        const KeywordEditRules rules(10, RunContext::hidden(), QString());
        QCOMPARE(rules.validate(KeywordColumns::UpperLimit, u"5"_qs, 1, 0), u"5.00"_qs);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    void targetRange_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("after");
        QTest::newRow("3 inside 2-5") << u"2-5"_qs << u"3"_qs << u"4-5"_qs;
        QTest::newRow("6 above 2-5") << u"2-5"_qs << u"6"_qs << u"7-10"_qs;
        QTest::newRow("5 at the top of 2-5") << u"2-5"_qs << u"5"_qs << u"6-10"_qs;
        QTest::newRow("1 below 2-5") << u"2-5"_qs << u"1"_qs << u"2-5"_qs;
        QTest::newRow("the last position") << u"2-5"_qs << u"10"_qs << QString();
        QTest::newRow("a range") << u"2-5"_qs << u"2-4"_qs << QString();
        QTest::newRow("no target") << u"2-5"_qs << QString() << QString();
        QTest::newRow("UpperLimit") << u"UpperLimit"_qs << u"3"_qs << u"UpperLimit"_qs;
        QTest::newRow("no range") << QString() << u"3"_qs << QString();
        QTest::newRow("a dash first") << u"-5"_qs << u"3"_qs << u"-5"_qs;
    }

    void targetRange()
    {
        QFETCH(QString, range);
        QFETCH(QString, target);
        QFETCH(QString, after);
        QCOMPARE(KeywordEditRules(10, RunContext{}, QString()).targetRangeAfter(target, range), after);
    }

    void applyWritesTheKeyword_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        using namespace KeywordColumns;
        QTest::newRow("optimize off") << int(Optimize) << u"0"_qs << u"Show"_qs << u"false"_qs;
        QTest::newRow("target") << int(Target) << u"3"_qs << u"Target BidTo TargetRange Range"_qs << u"3 3 4-5 4-5"_qs;
        QTest::newRow("back position") << int(BackPos) << u"6"_qs << u"BackTarget"_qs << u"6"_qs;
        QTest::newRow("upper limit") << int(UpperLimit) << u"2"_qs << u"MaxBid"_qs << u"2.00"_qs;
        QTest::newRow("lower limit") << int(LowerLimit) << u"0.1"_qs << u"MinBid"_qs << u"0.10"_qs;
        QTest::newRow("new bid") << int(NewBid) << u"0.75"_qs << u"NewBid"_qs << u"0.75"_qs;
        QTest::newRow("url") << int(DestinationURL) << u"http://b.example"_qs << u"URL"_qs << u"http://b.example"_qs;
        QTest::newRow("keyword cell") << int(Keyword) << u"other"_qs << u"Keyword"_qs << u"roses"_qs;
    }

    void applyWritesTheKeyword()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QString, value);
        clsKeyword keyword;
        keyword.setKeyword(u"roses"_qs);
        keyword.setTargetRange(u"2-5"_qs);
        KeywordEditRules(10, RunContext{}, QString()).apply(column, text, keyword, u"Espotting"_qs);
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
        for (const QString& name : field.split(QLatin1Char(' ')))
            got << fields.value(name);
        QCOMPARE(got.join(QLatin1Char(' ')), value);
    }

    // Grid above the bar, list below it, both as wide as the window less 100 twips (15 twips to a
    // pixel here); a bar dragged out of the window comes back inside it with 8 pixels of the grid
    // above it and of the list (which ends 400 twips above the window's bottom) below it. With the
    // margins of a window that has a bar of selectors above its grid: the grid 458 twips down and
    // 120 narrower than the window, the list ending 480 twips above the bottom.
    void splitterLayout_data()
    {
        QTest::addColumn<SplitterLayout::Margins>("margins");
        QTest::addColumn<int>("splitterTop");
        QTest::addColumn<int>("windowHeight");
        QTest::addColumn<int>("barTop");
        QTest::addColumn<QRect>("grid");
        QTest::addColumn<QRect>("list");
        const SplitterLayout::Margins plain;
        QTest::newRow("in the middle") << plain << 300 << 600 << 300 << QRect(0, 0, 793, 299)
                                       << QRect(0, 302, 793, 271);
        QTest::newRow("highest place") << plain << 9 << 600 << 9 << QRect(0, 0, 793, 8) << QRect(0, 11, 793, 562);
        QTest::newRow("above the grid's top")
            << plain << 1 << 600 << 9 << QRect(0, 0, 793, 8) << QRect(0, 11, 793, 562);
        QTest::newRow("lowest place") << plain << 563 << 600 << 563 << QRect(0, 0, 793, 562) << QRect(0, 565, 793, 8);
        QTest::newRow("below the window")
            << plain << 700 << 600 << 563 << QRect(0, 0, 793, 562) << QRect(0, 565, 793, 8);
        QTest::newRow("the window shrank under the bar")
            << plain << 500 << 300 << 263 << QRect(0, 0, 793, 262) << QRect(0, 265, 793, 8);
        QTest::newRow("a window too low for both keeps the grid's pixels")
            << plain << 300 << 30 << 9 << QRect(0, 0, 793, 8) << QRect(0, 11, 793, 150);

        const SplitterLayout::Margins selectors{458, 120, 400, 480};
        QTest::newRow("below a bar of selectors")
            << selectors << 300 << 600 << 300 << QRect(0, 31, 792, 268) << QRect(0, 302, 792, 266);
        QTest::newRow("below a bar of selectors, lowest place")
            << selectors << 700 << 600 << 558 << QRect(0, 31, 792, 526) << QRect(0, 560, 792, 8);
        QTest::newRow("below a bar of selectors, above the grid's top")
            << selectors << 10 << 600 << 40 << QRect(0, 31, 792, 8) << QRect(0, 42, 792, 526);
        QTest::newRow("below a bar of selectors, a window too low")
            << selectors << 300 << 30 << 40 << QRect(0, 31, 792, 8) << QRect(0, 42, 792, 150);
    }

    void splitterLayout()
    {
        QFETCH(SplitterLayout::Margins, margins);
        QFETCH(int, splitterTop);
        QFETCH(int, windowHeight);
        QFETCH(int, barTop);
        QFETCH(QRect, grid);
        QFETCH(QRect, list);
        const SplitterLayout::Geometry before{QRect(4, 4, 500, 200), QRect(8, splitterTop, 400, 3),
                                              QRect(0, 400, 500, 150)};
        const SplitterLayout::Geometry after = SplitterLayout::arrange(before, QSize(800, windowHeight), 15.0, margins);
        QCOMPARE(after.grid, grid);
        QCOMPARE(after.list, list);
        QCOMPARE(after.splitter, QRect(0, barTop, after.grid.width(), 3));
    }

    // A column set of another window: its captions, its stored order of its own count, and its
    // map read back from moved captions.
    void columnSetOfAnotherWindow()
    {
        using KeywordColumns::Spec;
        static const Spec three[] = {{u"Keyword", nullptr, false, true, true, 2},
                                     {u"Optimize", nullptr, true, false, false, 1},
                                     {u"Max CPC", nullptr, false, true, false, 1}};
        const KeywordColumns::ColumnSet set{three, 4, 0, 1, -1, -1, &KeywordColumns::cellText};
        QCOMPARE(set.count(), 3);
        QCOMPARE(set.fromCaption(u"max cpc"_qs), 2);
        QCOMPARE(set.fromCaption(u"CurBid"_qs), -1);

        ColumnOrder::Write({2, 0, 1});
        QCOMPARE(ColumnOrder::Read(set.count()), (QList<int>{2, 0, 1}));
        QCOMPARE(ColumnOrder::Read(KeywordColumns::Count), ColumnOrder::DefaultOrder(KeywordColumns::Count));

        KeywordColumnMap map(set, ColumnOrder::Read(set.count()));
        QCOMPARE(map.columnAt(0), 1);
        map.readCaptions({u"Max CPC"_qs, u"Keyword"_qs, u"Optimize"_qs});
        QCOMPARE(map.gridIndices(), (QList<int>{1, 2, 0}));
        QCOMPARE(KeywordColumnMap(set, {0, 1}).gridIndices(), ColumnOrder::DefaultOrder(3));
    }
};

QUORLEN_TEST_MAIN(tst_KeywordGridRules)
#include "tst_KeywordGridRules.moc"
