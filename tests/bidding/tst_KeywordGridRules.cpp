#include "ColumnOrder.h"
#include "KeywordColumns.h"
#include "SplitterLayout.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsKeyword.h"

#include <algorithm>
#include <memory>

// The rules of the keyword grid without the window: the stored column order and the layout of grid,
// splitter and list (the checks of an edited cell: tests/bidding/tst_KeywordEditRules).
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
        KeywordColumnMap map(KeywordColumns::payPerClick());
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
        QTest::addColumn<int>("barHeight");
        const SplitterLayout::Margins plain;
        QTest::newRow("in the middle") << plain << 300 << 600 << 300 << QRect(0, 0, 793, 299) << QRect(0, 302, 793, 271)
                                       << 2;
        QTest::newRow("highest place") << plain << 9 << 600 << 9 << QRect(0, 0, 793, 8) << QRect(0, 11, 793, 562) << 2;
        QTest::newRow("above the grid's top")
            << plain << 1 << 600 << 9 << QRect(0, 0, 793, 8) << QRect(0, 11, 793, 562) << 2;
        QTest::newRow("lowest place") << plain << 563 << 600 << 563 << QRect(0, 0, 793, 562) << QRect(0, 565, 793, 8)
                                      << 2;
        QTest::newRow("below the window")
            << plain << 700 << 600 << 563 << QRect(0, 0, 793, 562) << QRect(0, 565, 793, 8) << 2;
        QTest::newRow("the window shrank under the bar")
            << plain << 500 << 300 << 263 << QRect(0, 0, 793, 262) << QRect(0, 265, 793, 8) << 2;
        QTest::newRow("a window too low for both keeps the grid's pixels")
            << plain << 300 << 30 << 9 << QRect(0, 0, 793, 8) << QRect(0, 11, 793, 150) << 2;

        const SplitterLayout::Margins selectors{458, 120, 400, 480};
        QTest::newRow("below a bar of selectors")
            << selectors << 300 << 600 << 300 << QRect(0, 31, 792, 268) << QRect(0, 302, 792, 266) << 2;
        QTest::newRow("below a bar of selectors, lowest place")
            << selectors << 700 << 600 << 558 << QRect(0, 31, 792, 526) << QRect(0, 560, 792, 8) << 2;
        QTest::newRow("below a bar of selectors, above the grid's top")
            << selectors << 10 << 600 << 40 << QRect(0, 31, 792, 8) << QRect(0, 42, 792, 526) << 2;
        QTest::newRow("below a bar of selectors, a window too low")
            << selectors << 300 << 30 << 40 << QRect(0, 31, 792, 8) << QRect(0, 42, 792, 150) << 2;
        // A bar higher than 30 twips (one the hand can take hold of): the list starts under it.
        QTest::newRow("a high bar in the middle")
            << plain << 300 << 600 << 300 << QRect(0, 0, 793, 299) << QRect(0, 306, 793, 267) << 6;
        QTest::newRow("a high bar at the lowest place")
            << plain << 700 << 600 << 559 << QRect(0, 0, 793, 558) << QRect(0, 565, 793, 8) << 6;
    }

    void splitterLayout()
    {
        QFETCH(SplitterLayout::Margins, margins);
        QFETCH(int, splitterTop);
        QFETCH(int, windowHeight);
        QFETCH(int, barTop);
        QFETCH(QRect, grid);
        QFETCH(QRect, list);
        QFETCH(int, barHeight);
        const SplitterLayout::Geometry before{QRect(4, 4, 500, 200), QRect(8, splitterTop, 400, barHeight),
                                              QRect(0, 400, 500, 150)};
        const SplitterLayout::Geometry after = SplitterLayout::arrange(before, QSize(800, windowHeight), 15.0, margins);
        QCOMPARE(after.grid, grid);
        QCOMPARE(after.list, list);
        QCOMPARE(after.splitter, QRect(0, barTop, after.grid.width(), barHeight));
    }

    // A column set of another window: its captions, its stored order of its own count, and its
    // map read back from moved captions.
    void columnSetOfAnotherWindow()
    {
        using KeywordColumns::Spec;
        static const Spec three[] = {{u"Keyword", nullptr, false, true, true, 2},
                                     {u"Optimize", nullptr, true, false, false, 1},
                                     {u"Max CPC", nullptr, false, true, false, 1}};
        const KeywordColumns::ColumnSet set{three, 4, 0, 1, -1, -1, &KeywordColumns::cellText, nullptr};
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

    void cellTexts_data()
    {
        // The column, the keyword's update number and next bid, the cell's text, and whether the cell
        // is the keyword's own text (shared, not copied).
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("updateNumber");
        QTest::addColumn<QString>("nextBid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shared");
        using namespace KeywordColumns;
        QTest::newRow("Keyword") << int(Keyword) << u"0"_qs << u"0.40"_qs << u"red shoes"_qs << true;
        QTest::newRow("CurBid") << int(CurBid) << u"0"_qs << u"0.40"_qs << u"0.45"_qs << true;
        QTest::newRow("BackPos") << int(BackPos) << u"0"_qs << u"0.40"_qs << u"4"_qs << true;
        QTest::newRow("URL") << int(DestinationURL) << u"0"_qs << u"0.40"_qs << u"http://shop.example/"_qs << true;
        QTest::newRow("NextBid") << int(NextBid) << u"0"_qs << u"0.40"_qs << u"0.40"_qs << true;
        QTest::newRow("NextBid of no amount") << int(NextBid) << u"0"_qs << u"0.00"_qs << QString() << false;
        QTest::newRow("Optimize") << int(Optimize) << u"0"_qs << u"0.40"_qs << u"-1"_qs << false;
        QTest::newRow("Status, none") << int(Status) << u"0"_qs << u"0.40"_qs << u"AutoBid: On"_qs << false;
        QTest::newRow("Status, a number") << int(Status) << u"7"_qs << u"0.40"_qs << u"AutoBid: 7"_qs << false;
    }

    void cellTexts()
    {
        QFETCH(int, column);
        QFETCH(QString, updateNumber);
        QFETCH(QString, nextBid);
        QFETCH(QString, text);
        QFETCH(bool, shared);
        clsKeyword k;
        k.setKeyword(u"red shoes"_qs);
        k.setCurBid(u"0.45"_qs);
        k.setBackTarget(u"4"_qs);
        k.setURL(u"http://shop.example/"_qs);
        k.setNextBid(nextBid);
        k.setUpdateNumber(updateNumber);
        const SharedText cell = KeywordColumns::cellText(k, column);
        QCOMPARE(cell.text(), text);
        const QString* fields[] = {&k.Keyword(), &k.CurBid(), &k.BackTarget(), &k.URL(), &k.NextBid()};
        QCOMPARE(std::find(std::begin(fields), std::end(fields), &cell.text()) != std::end(fields), shared);
    }
};

QUORLEN_TEST_MAIN(tst_KeywordGridRules)
#include "tst_KeywordGridRules.moc"
