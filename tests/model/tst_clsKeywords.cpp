/*
 * Checks the clsKeywords collection: which keywords it accepts and in what order, how their keys
 * are formed, how a named field is updated, how bids are cleared and how the mail report is laid
 * out. Keywords are held by shared pointer, so the tests keep a pointer to an item, call the
 * collection and read the outcome from the keyword itself. An item's key depends on the engine
 * and, for Google, on the keyword's ids, so setEngine() and the ids come before AddKeyword(). The
 * tests of minimum bids also write the engine data file into the environment that init() makes.
 */
#include "Globals.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsKeywords.h"

namespace {

// Positions run from 1 to Count(). GetKeyword() gives an empty text outside that range instead of
// failing, so a wrong bound here would show up as a missing or an extra empty entry.
QStringList textsOf(const clsKeywords& col)
{
    QStringList texts;
    for (int i = 1; i <= col.Count(); ++i)
        texts.append(col.GetKeyword(i));
    return texts;
}

// The keyword belongs to no collection yet, so a caller can still set its ids before AddKeyword()
// forms the key from them.
std::shared_ptr<clsKeyword> keyword(const QString& text)
{
    auto k = std::make_shared<clsKeyword>();
    k->setKeyword(text);
    return k;
}

} // namespace

class tst_clsKeywords : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void addKeepsOrderAndUniqueKeys()
    {
        // Traced through: shoes, boots; then first goes before position 1; then sandals goes
        // before position 3, which boots holds at that time. That gives first, shoes, sandals,
        // boots. The other calls are refused without an error and leave the order alone.
        clsKeywords col;
        col.Add(u"shoes"_qs, u"shoes"_qs);
        col.Add(u"boots"_qs, u"boots"_qs);
        col.Add(u"SHOES"_qs, u"SHOES"_qs);    // key taken (any case)
        col.Add(u"first"_qs, u"first"_qs, 1); // before position 1
        col.Add(u"bad"_qs, u"bad"_qs, 9);     // no such position
        col.Add(u"zero"_qs, u"zero"_qs, 0);   // no such position
        col.Add(QString(), u"no key"_qs);     // a keyword needs a key
        col.AddKeyword(keyword(u"sandals"_qs), 3);
        col.AddKeyword(keyword(u"Boots"_qs)); // text already there
        col.AddKeyword(keyword(QString()));
        col.AddKeyword(nullptr);
        QCOMPARE(textsOf(col), (QStringList{"first", "shoes", "sandals", "boots"}));
        QCOMPARE(col.Count(), 4);
        QCOMPARE(col.GetKeyword(0), QString());
        QCOMPARE(col.GetKeyword(5), QString());

        // Keys are matched in any case when removing too. The positions close up afterwards: once
        // sandals and first are gone only two items remain, so position 3 no longer exists and
        // Remove(3) returns false.
        QVERIFY(col.Remove(u"SANDALS"_qs));
        QVERIFY(!col.Remove(u"sandals"_qs));
        QVERIFY(col.Remove(1));
        QVERIFY(!col.Remove(3));
        QCOMPARE(textsOf(col), (QStringList{"shoes", "boots"}));
        col.RemoveAll();
        QCOMPARE(col.Count(), 0);
    }

    void itemsAreShared()
    {
        clsKeywords col;
        // The test changes the keyword once through this pointer and once through the collection,
        // and each side has to see the other's change. AddKeyword() therefore must not store a
        // copy.
        auto k = keyword(u"shoes"_qs);
        col.AddKeyword(k);
        k->setMaxBid(u"2.00"_qs);
        (*col.Keywords().Item(u"Shoes"_qs))->setCurPos(u"4"_qs);
        QCOMPARE((*col.Keywords().Item(1))->MaxBid(), u"2.00"_qs);
        QCOMPARE(k->CurPos(), u"4"_qs);
    }

    // A Google keyword is held under its campaign, ad group and text: each place is a key of its
    // own whatever its names hold, and the text a key names is the keyword's text. On another
    // engine the key is the text, whatever characters it holds.
    void keysOfPlaces_data()
    {
        QTest::addColumn<QStringList>("first"); // campaign, ad group, text
        QTest::addColumn<QStringList>("second");
        const QChar mark(0x1f);
        const QChar escape(0x1e);
        // In each row, joining the three names with the bare mark would give one and the same key
        // for both places. Here both would read Hats, Caps, Straw, straw hat with a mark between
        // each, so marks inside a name have to be escaped.
        QTest::newRow("the mark in the campaign or in the ad group")
            << QStringList{u"Hats"_qs + mark + u"Caps"_qs, u"Straw"_qs, u"straw hat"_qs}
            << QStringList{u"Hats"_qs, u"Caps"_qs + mark + u"Straw"_qs, u"straw hat"_qs};
        QTest::newRow("the mark in the ad group or in the text")
            << QStringList{u"Hats"_qs, u"Caps"_qs + mark + u"Straw"_qs, u"hat"_qs}
            << QStringList{u"Hats"_qs, u"Caps"_qs, u"Straw"_qs + mark + u"hat"_qs};
        // Escaping the mark alone is not enough: a name may end in the escape character, which
        // then stands right before a separating mark. The escape character has to be written in a
        // distinguishable way as well.
        QTest::newRow("the escape and the mark") << QStringList{u"a"_qs + escape + mark + u"b"_qs, u"c"_qs, u"t"_qs}
                                                 << QStringList{u"a"_qs + escape, u"b"_qs + mark + u"c"_qs, u"t"_qs};
        // The first campaign holds the escape character as plain data, the second a mark that
        // needs escaping. What one name contains must not look like what escaping makes of the
        // other.
        QTest::newRow("an escape written out or made") << QStringList{u"a"_qs + escape + QChar(0x1d), u"b"_qs, u"t"_qs}
                                                       << QStringList{u"a"_qs + mark, u"b"_qs, u"t"_qs};
    }

    // The head of a place is made once and given again for the same names, found by where their
    // texts lie: names in one buffer changed between two calls still give each its own head.
    void headOfAPlaceMetAgain()
    {
        const QString campaign = u"Summer"_qs;
        const QString group = u"Hats"_qs;
        const QString head = clsKeywords::placeHead(campaign, group);
        // Compares the addresses of the characters, so it shows that the same head is handed out
        // again, not just an equal one. The variable head keeps the buffer alive, so its address
        // cannot be reused by another string meanwhile.
        QCOMPARE(clsKeywords::placeHead(campaign, group).constData(), head.constData());
        // The campaign is put together at run time and lies in another buffer. Only equal content
        // is asked for here, not the same address.
        QCOMPARE(clsKeywords::placeHead(u"Summ"_qs + u"er"_qs, u"Hats"_qs), head);

        char16_t names[] = u"Summer";
        // fromRawData() does not copy, so the string reads straight from the array, and the array
        // has to outlive it. The length 6 leaves out the terminating null.
        const QString inPlace = QString::fromRawData(reinterpret_cast<const QChar*>(names), 6);
        QCOMPARE(clsKeywords::placeHead(inPlace, group), head);
        // Overwriting four letters turns Summer into Winter at the same address and with the same
        // length. A lookup that trusted address and length alone would still give Summer's head.
        names[0] = u'W';
        names[1] = u'i';
        names[2] = u'n';
        names[3] = u't';
        QCOMPARE(clsKeywords::placeHead(inPlace, group), clsKeywords::placeHead(u"Winter"_qs, group));
        QVERIFY(clsKeywords::placeHead(inPlace, group) != head);
    }

    void keysOfPlaces()
    {
        QFETCH(QStringList, first);
        QFETCH(QStringList, second);
        clsKeywords col;
        col.setEngine(u"Google"_qs);
        for (const QStringList& place : {first, second}) {
            auto k = keyword(place.at(2));
            // The campaign is kept in WebsiteID and the ad group in ListingId. Both must be set
            // before AddKeyword(), which derives the key from them.
            k->setWebsiteID(place.at(0));
            k->setListingId(place.at(1));
            col.AddKeyword(k);
            const QString key = clsKeywords::googleKey(place.at(0), place.at(1), place.at(2));
            QCOMPARE(clsKeywords::textOfKey(key), place.at(2));
            QVERIFY(clsKeywords::isPlacedKey(key));
            QCOMPARE(col.textOf(key), place.at(2));
        }
        QCOMPARE(col.Count(), 2);
        // The collection treats keys that differ only in case as equal, so the two keys have to
        // differ even when case is ignored.
        QVERIFY(col.Keywords().keyAt(1).compare(col.Keywords().keyAt(2), Qt::CaseInsensitive) != 0);

        clsKeywords other;
        other.setEngine(u"Espotting"_qs);
        // On an engine other than Google the marks are ordinary characters. The whole text is the
        // key and textOf() gives it back uncut, whether or not the keyword is held.
        const QString text = u"two"_qs + QChar(0x1f) + u"marks"_qs + QChar(0x1f) + u"after"_qs;
        other.AddKeyword(keyword(text));
        QCOMPARE(other.Keywords().keyAt(1), text);
        QCOMPARE(other.textOf(text), text);
        QCOMPARE(other.textOf(u"not held"_qs + QChar(0x1f) + u"x"_qs + QChar(0x1f) + u"y"_qs),
                 u"not held"_qs + QChar(0x1f) + u"x"_qs + QChar(0x1f) + u"y"_qs);
    }

    // A Google keyword held under its text alone (placed in no ad group yet, as an older file holds
    // it) whose text holds the keys' mark twice has a key of its own: it names the whole text and no
    // place, and it is not the key of the place its parts would name.
    void aTextAloneHoldingTheKeysMark()
    {
        const QChar mark(0x1f);
        const QString text = u"a"_qs + mark + u"b"_qs + mark + u"c"_qs;
        clsKeywords col;
        col.setEngine(u"Google"_qs);
        col.AddKeyword(keyword(text));
        // This place is a, b, c, the very parts of the text above. Without an escape both would
        // have the key made of a, b and c with marks between, and the second keyword would be
        // refused as a duplicate.
        auto placed = keyword(u"c"_qs);
        placed->setWebsiteID(u"a"_qs);
        placed->setListingId(u"b"_qs);
        col.AddKeyword(placed);
        QCOMPARE(col.Count(), 2);
        const QString key = col.Keywords().keyAt(1);
        // The stored key must equal the one worked out afresh from the keyword, so that code which
        // computes a key on its own finds the item.
        QCOMPARE(key, clsKeywords::keyOf(u"Google"_qs, *col.Keywords().at(1)));
        QCOMPARE(clsKeywords::textOfKey(key), text);
        QVERIFY(!clsKeywords::isPlacedKey(key));
        QCOMPARE(col.textOf(key), text);
        QVERIFY(clsKeywords::unplaced(col.Keywords(), text));
        // Placing gives the keyword a campaign and an ad group while it stays at position 1. The
        // key is read again afterwards because it now has to name a place, yet still yield the
        // whole text with its marks.
        QVERIFY(clsKeywords::place(col.Keywords(), text, SharedText(u"Hats"_qs), SharedText(u"Caps"_qs)));
        QCOMPARE(clsKeywords::textOfKey(col.Keywords().keyAt(1)), text);
        QCOMPARE(col.Keywords().at(1)->WebsiteID(), u"Hats"_qs);
    }

    void updateObject_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("result");
        // Count, CurBid, NextBid, FirstBid..FifthBid, CurPos, Status, BidCost afterwards; the keyword
        // starts with FirstBid 0.50 and every other value empty.
        QTest::addColumn<QStringList>("values");

        // Lets the rows use plain literals. The values list follows the order described above, so
        // its fourth entry is FirstBid and its last BidCost.
        const auto row = [](const char* name, const char* key, const char* field, const char* value, bool result,
                            QStringList values) {
            QTest::newRow(name) << QString::fromUtf8(key) << QString::fromUtf8(field) << QString::fromUtf8(value)
                                << result << values;
        };
        const QStringList unchanged{"", "", "", "0.50", "", "", "", "", "", "", ""};
        row("field and keyword in any case", "shoes", "cUrBiD", "0.45", true,
            {"", "0.45", "", "0.50", "", "", "", "", "", "", ""});
        // The result only tells whether the keyword is held: an unknown field changes nothing and
        // still returns true, while a keyword that is not held returns false.
        row("unknown field", "Shoes", "Title", "x", true, unchanged);
        row("keyword not held", "boots", "CurBid", "0.45", false, unchanged);
        row("Count", "Shoes", "count", "17", true, {"17", "", "", "0.50", "", "", "", "", "", "", ""});
        row("1 with an amount", "Shoes", "1", "$0.70", true, {"", "", "", "$0.70", "", "", "", "", "", "", ""});
        // The first bid is replaced only by a text that holds an amount other than zero; otherwise
        // 0.50 stays. An accepted text is stored as written, as "$0.70" in the row above shows.
        row("1 with 0", "Shoes", "1", "0", true, unchanged);
        row("1 with no amount", "Shoes", "1", "n/a", true, unchanged);
        // The first bid may not be below the second: 0.90 is more than the 0.50 held, so both
        // become 0.90. In the next row 0.40 is less, and the first bid stays at 0.50.
        row("2 higher raises the first", "Shoes", "2", "0.90", true,
            {"", "", "", "0.90", "0.90", "", "", "", "", "", ""});
        row("2 lower", "Shoes", "2", "0.40", true, {"", "", "", "0.50", "0.40", "", "", "", "", "", ""});
        // The third bid is taken as it comes, without a look at whether it is an amount.
        row("3", "Shoes", "3", "x", true, {"", "", "", "0.50", "", "x", "", "", "", "", ""});
        row("4", "Shoes", "4", "0.30", true, {"", "", "", "0.50", "", "", "0.30", "", "", "", ""});
        row("5", "Shoes", "5", "0.20", true, {"", "", "", "0.50", "", "", "", "0.20", "", "", ""});
        row("CurPos", "Shoes", "CURPOS", "3", true, {"", "", "", "0.50", "", "", "", "", "3", "", ""});
        row("Status", "Shoes", "status", "Failed", true, {"", "", "", "0.50", "", "", "", "", "", "Failed", ""});
        // The bid cost is the next bid plus 0.01, so 0.30 gives 0.31. The rows below add that
        // "$1,50" is read as 1.50, with the comma as decimal point, and that 0.125 gives 0.135
        // without rounding to two decimals.
        row("NextBid sets the bid cost", "Shoes", "NextBid", "0.30", true,
            {"", "", "0.30", "0.50", "", "", "", "", "", "", "0.31"});
        row("NextBid money text", "Shoes", "NextBid", "$1,50", true,
            {"", "", "$1,50", "0.50", "", "", "", "", "", "", "1.51"});
        row("NextBid of three decimals", "Shoes", "NextBid", "0.125", true,
            {"", "", "0.125", "0.50", "", "", "", "", "", "", "0.135"});
        // With nobody below, one cent more than zero would be less than the engine accepts. The
        // cost is then the MinBid that updateObject() writes to the engine data file, $0.10, shown
        // as 0.1.
        row("NextBid 0: the engine's minimum bid", "Shoes", "NextBid", "0", true,
            {"", "", "0", "0.50", "", "", "", "", "", "", "0.1"});
        row("NextBid empty keeps the bid cost", "Shoes", "NextBid", "", true,
            {"", "", "", "0.50", "", "", "", "", "", "", "old cost"});
    }

    void updateObject()
    {
        QFETCH(QString, key);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, result);
        QFETCH(QStringList, values);
        // Written before the engine is set, so that the minimum bid is there whenever the
        // collection comes to read it.
        TestEnvironment::writeFile(g_sEngineDataFile, "[Espotting]\r\nMinBid=$0.10\r\n");
        clsKeywords col;
        col.setEngine(u"Espotting"_qs);
        col.Add(u"Shoes"_qs, u"Shoes"_qs);
        const std::shared_ptr<clsKeyword> k = *col.Keywords().Item(1);
        k->setFirstBid(u"0.50"_qs);
        // The expected list doubles as a switch for the starting state: only the row that expects
        // "old cost" at the end starts with it. All other rows start with an empty bid cost.
        if (values.last() == u"old cost"_qs)
            k->setBidCost(u"old cost"_qs);
        QCOMPARE(col.UpdateObject(key, field, value), result);
        const QStringList after{k->Count(),     k->CurBid(),   k->NextBid(),   k->FirstBid(),
                                k->SecondBid(), k->ThirdBid(), k->FourthBid(), k->FifthBid(),
                                k->CurPos(),    k->Status(),   k->BidCost()};
        QCOMPARE(after, values);
    }

    void engineMinimumBidFromTheEngineDataFile_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<float>("minBid");
        QTest::newRow("money text") << QByteArray("[Kanoodle.com]\r\nMinBid=$0.10\r\n") << 0.10f;
        QTest::newRow("section in another case") << QByteArray("[kanoodle.COM]\r\nMinBid=0.05\r\n") << 0.05f;
        // A missing key and a missing file both give 0 instead of an error, so a caller cannot
        // tell an engine without a minimum from one that is not described.
        QTest::newRow("no key") << QByteArray("[Kanoodle.com]\r\nLastPosition=10\r\n") << 0.0f;
        QTest::newRow("no file") << QByteArray() << 0.0f;
    }

    void engineMinimumBidFromTheEngineDataFile()
    {
        QFETCH(QByteArray, data);
        QFETCH(float, minBid);
        if (!data.isEmpty())
            TestEnvironment::writeFile(g_sEngineDataFile, data);
        // With empty data no file was written at all, which is the "no file" row; an existing but
        // empty file is not covered.
        clsKeywords col;
        col.setEngine(u"Kanoodle.com"_qs);
        QCOMPARE(col.Engine(), u"Kanoodle.com"_qs);
        QCOMPARE(col.engineMinBid(), minBid);
    }

    void cleanBids_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("firstBid");
        QTest::newRow("Epilot keeps the first bid") << u"Epilot"_qs << u"0.90"_qs;
        QTest::newRow("any case") << u"EPILOT"_qs << u"0.90"_qs;
        // The exception for the first bid applies to the full engine name only, in any case. A
        // regional name that merely begins with it has its first bid cleared like the rest.
        QTest::newRow("whole name only") << u"Epilot(UK)"_qs << QString();
        QTest::newRow("Espotting") << u"Espotting"_qs << QString();
    }

    void cleanBids()
    {
        QFETCH(QString, engine);
        QFETCH(QString, firstBid);
        clsKeywords col;
        col.setEngine(engine);
        auto k = keyword(u"shoes"_qs);
        // CurBid is filled along with the five ranked bids as a check: CleanBids() must leave it
        // at 0.90 on every engine.
        for (auto set : {&clsKeyword::setFirstBid, &clsKeyword::setSecondBid, &clsKeyword::setThirdBid,
                         &clsKeyword::setFourthBid, &clsKeyword::setFifthBid, &clsKeyword::setCurBid})
            ((*k).*set)(u"0.90"_qs);
        col.AddKeyword(k);
        col.CleanBids(u"boots"_qs); // not held: nothing happens
        col.CleanBids(u"SHOES"_qs);
        QCOMPARE(
            (QStringList{k->FirstBid(), k->SecondBid(), k->ThirdBid(), k->FourthBid(), k->FifthBid(), k->CurBid()}),
            (QStringList{firstBid, "", "", "", "", "0.90"}));
    }

    void emailMsg()
    {
        clsKeywords col;
        // A collection without keywords gives no report at all, not one with headings and no rows.
        QCOMPARE(col.EmailMsg(), QString());

        col.setEngine(u"Espotting(UK)"_qs);
        col.setAccountName(u"Shop"_qs);
        // The bids below and the position are the same for each keyword, so the rows differ just
        // in what is tested: the length of the text, the current bid and the URL.
        const auto add = [&col](const QString& text, const QString& curBid, const QString& url) {
            auto k = keyword(text);
            k->setCurBid(curBid);
            k->setNextBid(u"0.45"_qs);
            k->setFirstBid(u"1.00"_qs);
            k->setSecondBid(u"0.90"_qs);
            k->setThirdBid(u"0.80"_qs);
            k->setCurPos(u"2"_qs);
            k->setStatus(u"9:00:00 AM"_qs);
            k->setURL(url);
            col.AddKeyword(k);
        };
        add(u"exactly thirty characters long"_qs, u"0.50"_qs, u"http://shop.example/shoes"_qs);
        // A keyword without a current bid is left out, and the numbers close up: the report counts
        // 1 to 3 although four keywords were added.
        add(u"no current bid"_qs, QString(), u"http://shop.example"_qs);
        // One character more than the column holds: the text is not cut but followed by two
        // spaces, which shifts the rest of the row. The missing URL is shown as "-".
        add(u"thirty-one characters long here"_qs, u"$1.25"_qs, QString());
        // The bid has 15 characters, the full width of its column, so the next bid follows without
        // a gap, like the text of 30 characters in the first row. The URL is longer than its 30
        // and again gets two spaces.
        add(u"short"_qs, u"0.1234567890123"_qs, u"http://a-very-long-landing-page.example/path"_qs);

        // Spaces count here, also those at the line ends. Columns are padded to a fixed width, and
        // the closing rule is longer than the one under the headings.
        const QString expected = u"Time:  3/2/2026 9:00:00 AM\r\n"
                                 "Account Name:  Shop\r\n"
                                 "Engine Name:  Espotting(UK)\r\n"
                                 "\r\n"
                                 "#    Keywords                      Cur_Bid        Next_Bid 1st_Bid  2nd_Bid  3rd_Bid "
                                 " CurPos    Status      URL                        \r\n"
                                 "====================================================================================="
                                 "=================================\r\n"
                                 "1    exactly thirty characters long0.50           0.45     1.00     0.90     0.80    "
                                 " 2         9:00:00 AM  http://shop.example/shoes     \r\n"
                                 "2    thirty-one characters long here  $1.25          0.45     1.00     0.90     0.80 "
                                 "    2         9:00:00 AM  -                             \r\n"
                                 "3    short                         0.12345678901230.45     1.00     0.90     0.80    "
                                 " 2         9:00:00 AM  http://a-very-long-landing-page.example/path  \r\n"
                                 "====================================================================================="
                                 "=============================================\r\n"
                                 "\r\n"_qs;
        QCOMPARE(col.EmailMsg(), expected);
    }
};

// As the class is defined in this source file, its moc output has to be included after it.
QUORLEN_TEST_MAIN(tst_clsKeywords)
#include "tst_clsKeywords.moc"
