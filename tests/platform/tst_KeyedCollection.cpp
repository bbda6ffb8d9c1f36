#include "KeyedCollection.h"
#include "TestMain.h"

#include <functional>

class tst_KeyedCollection : public QObject
{
    Q_OBJECT

    static QStringList items(const KeyedCollection<QString>& c) { return c.items(); }

private slots:
    void orderedFromOneWithUniqueKeys()
    {
        KeyedCollection<QString> c;
        QVERIFY(c.Add(u"a"_qs, u"Alpha"_qs));
        QVERIFY(c.Add(u"b"_qs));
        QVERIFY(c.Add(u"c"_qs, u"Gamma"_qs));
        QVERIFY(!c.Add(u"dup"_qs, u"ALPHA"_qs)); // keys ignore letter case
        QCOMPARE(c.Count(), 3);
        QCOMPARE(*c.Item(1), u"a"_qs);
        QVERIFY(!c.Item(0));
        QVERIFY(!c.Item(4));
        QCOMPARE(*c.Item(u"gamma"_qs), u"c"_qs);
        QVERIFY(!c.Item(u"missing"_qs));
        QVERIFY(!c.Item(QString()));
        QCOMPARE(c.indexOf(u"GAMMA"_qs), 3);
        QCOMPARE(c.keyAt(1), u"Alpha"_qs);
    }

    void rekeyKeepsThePlaceAndRefusesATakenKey_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("a free key") << u"B"_qs << u"x|B"_qs << true << QStringList{u"A"_qs, u"x|B"_qs, u"C"_qs};
        QTest::newRow("only the case") << u"b"_qs << u"b"_qs << true << QStringList{u"A"_qs, u"b"_qs, u"C"_qs};
        QTest::newRow("a key held by another") << u"B"_qs << u"c"_qs << false << QStringList{u"A"_qs, u"B"_qs, u"C"_qs};
        QTest::newRow("no item under it") << u"Z"_qs << u"z"_qs << false << QStringList{u"A"_qs, u"B"_qs, u"C"_qs};
        QTest::newRow("an empty key") << u"B"_qs << QString() << false << QStringList{u"A"_qs, u"B"_qs, u"C"_qs};
    }

    void rekeyKeepsThePlaceAndRefusesATakenKey()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, done);
        QFETCH(QStringList, keys);
        KeyedCollection<QString> c;
        for (const QString& k : {u"A"_qs, u"B"_qs, u"C"_qs})
            c.Add(k.toLower(), k);
        c.Remove(u"A"_qs); // a removed entry in front, not yet let go of
        c.Add(u"a"_qs, u"A"_qs, 1);
        const auto before = c.snapshot();
        QCOMPARE(c.rekey(from, to), done);
        QStringList held;
        for (int i = 1; i <= c.Count(); ++i)
            held << c.keyAt(i);
        QCOMPARE(held, keys);
        QCOMPARE(items(c), (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
        for (const QString& k : keys)
            QCOMPARE(*c.Item(k), k.right(1).toLower());
        if (done && from.compare(to, Qt::CaseInsensitive) != 0) {
            QVERIFY(!c.Exists(from));
            QCOMPARE(before.keyAt(2), u"B"_qs); // the snapshot keeps the former key
        }
        QCOMPARE(c.indexOf(keys[1]), 2);
    }

    void insertBeforeAndAfter_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("added");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("end") << 0 << 0 << true << QStringList{u"a"_qs, u"b"_qs, u"x"_qs};
        QTest::newRow("before 1") << 1 << 0 << true << QStringList{u"x"_qs, u"a"_qs, u"b"_qs};
        QTest::newRow("after 1") << 0 << 1 << true << QStringList{u"a"_qs, u"x"_qs, u"b"_qs};
        QTest::newRow("after last") << 0 << 2 << true << QStringList{u"a"_qs, u"b"_qs, u"x"_qs};
        QTest::newRow("before a missing position") << 3 << 0 << false << QStringList{u"a"_qs, u"b"_qs};
        QTest::newRow("both") << 1 << 1 << false << QStringList{u"a"_qs, u"b"_qs};
    }

    void insertBeforeAndAfter()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, added);
        QFETCH(QStringList, order);
        KeyedCollection<QString> c;
        c.Add(u"a"_qs, u"A"_qs);
        c.Add(u"b"_qs, u"B"_qs);
        QCOMPARE(c.Add(u"x"_qs, u"X"_qs, before, after), added);
        QCOMPARE(items(c), order);
        if (added)
            QCOMPARE(*c.Item(u"x"_qs), u"x"_qs);
    }

    void removeKeepsKeysInStep()
    {
        KeyedCollection<QString> c;
        c.Add(u"a"_qs, u"A"_qs);
        c.Add(u"b"_qs, u"B"_qs);
        c.Add(u"c"_qs, u"C"_qs);
        QVERIFY(c.Remove(u"b"_qs));
        QVERIFY(!c.Exists(u"B"_qs));
        QCOMPARE(c.indexOf(u"C"_qs), 2);
        QVERIFY(c.Remove(1));
        QVERIFY(!c.Remove(5));
        QCOMPARE(items(c), QStringList{u"c"_qs});
        QVERIFY(c.Add(u"b2"_qs, u"b"_qs)); // a removed key can be used again
    }

    // Steps on a collection of the keys A to F: "-X" removes by key, "-n" by position, "+X@n"
    // adds X before position n, "+X" adds X at the end, "?n" reads position n. The steps run one
    // after the other; then the order and every key's position are checked against the items.
    void positionsFollowChanges_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("remove by key") << QStringList{u"-B"_qs, u"-E"_qs}
                                       << QStringList{u"A"_qs, u"C"_qs, u"D"_qs, u"F"_qs};
        QTest::newRow("remove every key")
            << QStringList{u"-F"_qs, u"-A"_qs, u"-C"_qs, u"-B"_qs, u"-E"_qs, u"-D"_qs} << QStringList{};
        QTest::newRow("remove from the end by position")
            << QStringList{u"-6"_qs, u"-4"_qs, u"-2"_qs} << QStringList{u"A"_qs, u"C"_qs, u"E"_qs};
        QTest::newRow("remove, then read a later position")
            << QStringList{u"-B"_qs, u"?4"_qs, u"-A"_qs, u"?1"_qs} << QStringList{u"C"_qs, u"D"_qs, u"E"_qs, u"F"_qs};
        QTest::newRow("insert in front, then remove behind")
            << QStringList{u"+X@1"_qs, u"-D"_qs, u"+Y@3"_qs}
            << QStringList{u"X"_qs, u"A"_qs, u"Y"_qs, u"B"_qs, u"C"_qs, u"E"_qs, u"F"_qs};
        QTest::newRow("add at the end after removals")
            << QStringList{u"-A"_qs, u"+X"_qs, u"-C"_qs, u"+Y"_qs}
            << QStringList{u"B"_qs, u"D"_qs, u"E"_qs, u"F"_qs, u"X"_qs, u"Y"_qs};
        QTest::newRow("a removed key added again") << QStringList{u"-C"_qs, u"+C@1"_qs, u"-1"_qs, u"+C"_qs}
                                                   << QStringList{u"A"_qs, u"B"_qs, u"D"_qs, u"E"_qs, u"F"_qs, u"C"_qs};
    }

    void positionsFollowChanges()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, order);
        KeyedCollection<QString> c;
        for (const QString& k : {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs, u"F"_qs})
            c.Add(k, k);
        for (const QString& step : steps) {
            const QString arg = step.mid(1);
            bool number = false;
            const int n = arg.toInt(&number);
            if (step.startsWith(u'-'))
                QVERIFY(number ? c.Remove(n) : c.Remove(arg));
            else if (step.startsWith(u'?'))
                QVERIFY(c.Item(n));
            else if (arg.contains(u'@'))
                QVERIFY(c.Add(arg.section(u'@', 0, 0), arg.section(u'@', 0, 0), arg.section(u'@', 1).toInt()));
            else
                QVERIFY(c.Add(arg, arg));
        }
        QCOMPARE(c.Count(), int(order.size()));
        for (const QString& k : {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs, u"E"_qs, u"F"_qs})
            QCOMPARE(c.indexOf(k), int(order.indexOf(k)) + 1);
        QCOMPARE(items(c), order);
        for (int i = 1; i <= c.Count(); ++i) {
            QCOMPARE(c.indexOf(c.at(i)), i);
            QCOMPARE(c.keyAt(i), c.at(i));
        }
    }

    void removedItemsAreGoneForEveryReader()
    {
        KeyedCollection<QString> c;
        for (int i = 1; i <= 100; ++i)
            c.Add(QString::number(i), u"k"_qs + QString::number(i));
        for (int i = 2; i <= 100; i += 2) // every other, by key, without reading in between
            QVERIFY(c.Remove(u"K"_qs + QString::number(i)));
        QVERIFY(!c.Remove(u"k2"_qs));
        QStringList walked; // the first reader after the removals
        c.forEach([&](const QString& item) { walked.append(item); });
        QStringList odd;
        for (int i = 1; i <= 100; i += 2)
            odd.append(QString::number(i));
        QCOMPARE(walked, odd);
        QCOMPARE(c.Count(), 50);
        QVERIFY(!c.Exists(u"k50"_qs));
        QVERIFY(!c.find(u"k50"_qs));
        QCOMPARE(c.indexOf(u"k50"_qs), 0);
        QCOMPARE(c.indexOf(u"k99"_qs), 50);
        QCOMPARE(*c.Item(50), u"99"_qs);
        QVERIFY(!c.Item(51));
        const KeyedCollection<QString> copy = c;
        QCOMPARE(copy.Count(), 50);
        QCOMPARE(copy.at(2), u"3"_qs);
        KeyedCollection<QString> moved = std::move(c);
        QCOMPARE(moved.Count(), 50);
        QCOMPARE(c.Count(), 0); // NOLINT(bugprone-use-after-move): a moved-from collection is empty
        QVERIFY(c.Add(u"again"_qs, u"k1"_qs));
        QCOMPARE(c.indexOf(u"k1"_qs), 1);
    }

    // A walk over a part of the collection, right after removals none has read yet: the items at
    // the part's places in order, and what it asks ahead for lies within the part.
    void partWalkGivesThePartsItems_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("all") << 0 << 40;
        QTest::newRow("middle, longer than the look-ahead") << 5 << 31;
        QTest::newRow("shorter than the look-ahead") << 36 << 40;
        QTest::newRow("one") << 12 << 13;
        QTest::newRow("none") << 20 << 20;
    }
    void partWalkGivesThePartsItems()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        KeyedCollection<QString> c;
        for (int i = 1; i <= 60; ++i)
            c.Add(QString::number(i), u"k"_qs + QString::number(i));
        for (int i = 3; i <= 60; i += 3) // 40 left
            QVERIFY(c.Remove(u"k"_qs + QString::number(i)));
        QStringList walked;
        QStringList asked;
        c.forEach(
            from, to, [&](const QString& item) { walked.append(item); },
            [&](const QString& item) { asked.append(item); });
        QCOMPARE(c.Count(), 40);
        QStringList expected;
        for (int i = from + 1; i <= to; ++i)
            expected.append(c.at(i));
        QCOMPARE(walked, expected);
        for (const QString& item : asked)
            QVERIFY2(expected.contains(item), qPrintable(item));
    }

    void removeIfTakesEveryMatchInOnePass()
    {
        KeyedCollection<QString> c;
        for (int i = 1; i <= 10; ++i)
            c.Add(QString::number(i), u"K"_qs + QString::number(i));
        c.Add(u"11"_qs);             // unkeyed
        QVERIFY(c.Remove(u"k2"_qs)); // a removal still pending when the pass starts
        QStringList seen;
        const int n = c.RemoveIf([&](const QString& item) {
            seen.append(item);
            return item.toInt() % 2 == 1 && item != u"5"_qs;
        });
        QCOMPARE(n, 5);
        QCOMPARE(seen, (QStringList{u"1"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs, u"9"_qs, u"10"_qs,
                                    u"11"_qs}));
        QCOMPARE(items(c), (QStringList{u"4"_qs, u"5"_qs, u"6"_qs, u"8"_qs, u"10"_qs}));
        QCOMPARE(c.Count(), 5);
        QVERIFY(!c.Exists(u"k3"_qs));
        QCOMPARE(c.indexOf(u"k10"_qs), 5);
        QCOMPARE(c.RemoveIf([](const QString&) { return false; }), 0);
        QVERIFY(c.Add(u"again"_qs, u"k1"_qs)); // a removed key can be taken again
        QCOMPARE(c.indexOf(u"K1"_qs), 6);
    }

    // A snapshot keeps the items and keys in the order they stood, whatever the collection does
    // afterwards; an item given a new value in place shows it. The collection goes on as before.
    void aSnapshotKeepsTheOrderItWasTakenIn()
    {
        KeyedCollection<QString> c;
        for (const QString& key : {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs})
            c.Add(key.toLower(), key);
        QVERIFY(c.Remove(u"c"_qs)); // a removal still pending is not in the snapshot
        const KeyedCollection<QString>::Snapshot before = c.snapshot();
        QVERIFY(c.Remove(u"a"_qs));
        QVERIFY(c.Add(u"x"_qs, u"X"_qs, 1));
        QVERIFY(c.Add(u"e"_qs, u"E"_qs));
        c.at(2) = u"B2"_qs; // x, b, d, e: the item under B
        QCOMPARE(before.Count(), 3);
        QStringList seen;
        for (int i = 1; i <= before.Count(); ++i)
            seen << before.keyAt(i) + u'=' + before.at(i);
        QCOMPARE(seen, (QStringList{u"A=a"_qs, u"B=B2"_qs, u"D=d"_qs}));
        QCOMPARE(items(c), (QStringList{u"x"_qs, u"B2"_qs, u"d"_qs, u"e"_qs}));
        QCOMPARE(c.indexOf(u"d"_qs), 3);
        QVERIFY(!c.Exists(u"a"_qs));
    }

    // Removing from either end keeps keys and places in step, whether the index of the keys is
    // made or put off, and more items than there are removes them all.
    void removeFromEitherEnd_data()
    {
        QTest::addColumn<bool>("first");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("indexLater");
        QTest::addColumn<QStringList>("left");
        const QStringList none;
        QTest::newRow("first 2") << true << 2 << false << QStringList{u"c"_qs, u"d"_qs};
        QTest::newRow("first 2, index put off") << true << 2 << true << QStringList{u"c"_qs, u"d"_qs};
        QTest::newRow("first 0") << true << 0 << false << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
        QTest::newRow("first, more than there are") << true << 9 << false << none;
        QTest::newRow("last 3") << false << 3 << false << QStringList{u"a"_qs};
        QTest::newRow("last 3, index put off") << false << 3 << true << QStringList{u"a"_qs};
        QTest::newRow("last, more than there are") << false << 9 << true << none;
    }

    void removeFromEitherEnd()
    {
        QFETCH(bool, first);
        QFETCH(int, n);
        QFETCH(bool, indexLater);
        QFETCH(QStringList, left);
        KeyedCollection<QString> c;
        if (indexLater)
            c.putIndexOff();
        for (const QString& key : {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs})
            c.Add(key.toLower(), key);
        QCOMPARE(c.indexOf(u"d"_qs), 4); // the places counted before the removal
        if (first)
            c.removeFirst(n);
        else
            c.removeLast(n);
        QCOMPARE(items(c), left);
        for (const QString& key : {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}) {
            QCOMPARE(c.Exists(key), left.contains(key));
            QCOMPARE(c.indexOf(key), int(left.indexOf(key)) + 1);
        }
        const bool aLeft = left.contains(u"a"_qs);
        QCOMPARE(c.Add(u"a2"_qs, u"A"_qs), !aLeft); // a key removed is free again, at the end
        if (!aLeft)
            QCOMPARE(c.indexOf(u"a"_qs), c.Count());
    }

    void changesThroughAtAreSeenByKey()
    {
        KeyedCollection<QString> c;
        c.Add(u"old"_qs, u"k"_qs);
        c.at(1) = u"new"_qs;
        QCOMPARE(*c.Item(u"K"_qs), u"new"_qs);
        KeyedCollection<QString> copy = c; // a copy is independent
        copy.at(1) = u"copy"_qs;
        QCOMPARE(*c.Item(u"k"_qs), u"new"_qs);
    }

    void findChangesInPlace()
    {
        KeyedCollection<QString> c;
        c.Add(u"a"_qs, u"A"_qs);
        c.Add(u"unkeyed"_qs);
        QString* item = c.find(u"a"_qs);
        QVERIFY(item);
        *item = u"changed"_qs;
        QCOMPARE(*c.Item(1), u"changed"_qs);
        c.Add(u"b"_qs, u"B"_qs, 1); // inserting before it leaves the pointer good
        QCOMPARE(*c.find(u"A"_qs), u"changed"_qs);
        QCOMPARE(item, c.find(u"A"_qs));
        QVERIFY(!c.find(u"missing"_qs));
        QVERIFY(!c.find(QString()));
        const KeyedCollection<QString>& constant = c;
        QCOMPARE(*constant.find(u"b"_qs), u"b"_qs);
    }

    void addOrFindTakesAFreeKeyAndFindsATakenOne()
    {
        KeyedCollection<QString> c;
        c.Add(u"a"_qs, u"A"_qs);
        c.Add(u"b"_qs, u"B"_qs);
        c.Add(u"c"_qs, u"C"_qs);
        QVERIFY(c.Remove(u"b"_qs)); // a removal still pending: the new item's place is counted again

        const auto [found, foundAdded] = c.addOrFind(u"a"_qs, u"other"_qs); // keys ignore letter case
        QVERIFY(!foundAdded);
        QCOMPARE(found, c.find(u"A"_qs));
        *found = u"changed"_qs;

        const auto [added, addedNew] = c.addOrFind(u"New"_qs, u"n"_qs);
        QVERIFY(addedNew);
        QCOMPARE(*added, u"n"_qs);
        QCOMPARE(c.keyAt(3), u"New"_qs);
        QCOMPARE(c.indexOf(u"NEW"_qs), 3);
        QCOMPARE(items(c), (QStringList{u"changed"_qs, u"c"_qs, u"n"_qs}));
        QVERIFY(!c.Add(u"x"_qs, u"new"_qs));

        const auto [none, noneAdded] = c.addOrFind(QString(), u"unkeyed"_qs);
        QVERIFY(!none);
        QVERIFY(!noneAdded);
        QCOMPARE(c.Count(), 3);
        QVERIFY(c.addOrFind(u"b"_qs, u"again"_qs).second); // a removed key is free again
        QCOMPARE(c.indexOf(u"B"_qs), 4);
    }

    void copiedKeepsKeysAndOrderAndMakesTheItems()
    {
        KeyedCollection<QString> c;
        c.Add(u"a"_qs, u"Alpha"_qs);
        c.Add(u"b"_qs);
        c.Add(u"c"_qs, u"Gamma"_qs);
        c.Add(u"d"_qs, u"Delta"_qs);
        QVERIFY(c.Remove(u"gamma"_qs)); // a removal still pending is not copied
        const KeyedCollection<QString> copy = c.copied([](const QString& item) { return item.toUpper(); });
        QCOMPARE(items(copy), (QStringList{u"A"_qs, u"B"_qs, u"D"_qs}));
        QCOMPARE(copy.keyAt(1), u"Alpha"_qs);
        QCOMPARE(copy.keyAt(2), QString());
        QCOMPARE(*copy.Item(u"DELTA"_qs), u"D"_qs);
        QCOMPARE(copy.indexOf(u"delta"_qs), 3);
        QVERIFY(!copy.Exists(u"gamma"_qs));
        QCOMPARE(items(c), (QStringList{u"a"_qs, u"b"_qs, u"d"_qs})); // the original is left as it was
        KeyedCollection<QString> grown = copy;
        QVERIFY(!grown.Add(u"x"_qs, u"alpha"_qs));
        QVERIFY(grown.Add(u"g"_qs, u"Gamma"_qs));
        QCOMPARE(grown.indexOf(u"GAMMA"_qs), 4);
        QVERIFY(grown.Remove(u"ALPHA"_qs));
        QCOMPARE(items(grown), (QStringList{u"B"_qs, u"D"_qs, u"g"_qs}));
        QCOMPARE(copy.Count(), 3);
    }

    // A copy that puts its index off reads by place as any copy, and whatever first needs the index
    // (a lookup, a removal by key, an addition) finds it made, with the keys of the copy only.
    void copyWithItsIndexLaterAnswersAsACopy_data()
    {
        QTest::addColumn<QString>("first");
        QTest::newRow("find") << u"find"_qs;
        QTest::newRow("exists") << u"exists"_qs;
        QTest::newRow("add a taken key") << u"add"_qs;
        QTest::newRow("add or find") << u"addOrFind"_qs;
        QTest::newRow("add or find out of order") << u"addOrFindAt"_qs;
        QTest::newRow("remove by key") << u"remove"_qs;
        QTest::newRow("remove where") << u"removeIf"_qs;
        QTest::newRow("add before") << u"insert"_qs;
    }

    void copyWithItsIndexLaterAnswersAsACopy()
    {
        QFETCH(QString, first);
        KeyedCollection<QString> c;
        for (const QString& key : {u"Alpha"_qs, u"Beta"_qs, u"Gamma"_qs, u"Delta"_qs})
            c.Add(key.toLower(), key);
        QVERIFY(c.Remove(u"gamma"_qs)); // a removal still pending is not copied
        KeyedCollection<QString> copy = c.copiedIndexLater([](const QString& item) { return item.toUpper(); });
        QCOMPARE(items(copy), (QStringList{u"ALPHA"_qs, u"BETA"_qs, u"DELTA"_qs}));
        QCOMPARE(copy.keyAt(2), u"Beta"_qs);
        int at = 1;
        QCOMPARE(*copy.addOrFindAt(&at, u"Alpha"_qs, u"x"_qs).first, u"ALPHA"_qs); // found at its place
        if (first == u"find"_qs) {
            QCOMPARE(*copy.find(u"DELTA"_qs), u"DELTA"_qs);
            QVERIFY(!copy.find(u"gamma"_qs));
        } else if (first == u"exists"_qs) {
            QVERIFY(copy.Exists(u"beta"_qs));
            QVERIFY(!copy.Exists(u"gamma"_qs));
        } else if (first == u"add"_qs) {
            QVERIFY(!copy.Add(u"x"_qs, u"BETA"_qs));
            QVERIFY(copy.Add(u"g"_qs, u"Gamma"_qs));
        } else if (first == u"addOrFind"_qs) {
            QVERIFY(!copy.addOrFind(u"delta"_qs, u"x"_qs).second);
            QVERIFY(copy.addOrFind(u"Gamma"_qs, u"g"_qs).second);
        } else if (first == u"addOrFindAt"_qs) {
            at = 1;
            QCOMPARE(*copy.addOrFindAt(&at, u"delta"_qs, u"x"_qs).first, u"DELTA"_qs);
            QCOMPARE(at, 4);
        } else if (first == u"remove"_qs) {
            QVERIFY(copy.Remove(u"ALPHA"_qs));
            QVERIFY(!copy.Remove(u"gamma"_qs));
        } else if (first == u"removeIf"_qs) {
            QCOMPARE(copy.RemoveIf([](const QString& item) { return item == u"ALPHA"_qs; }), 1);
            QVERIFY(!copy.Exists(u"alpha"_qs));
        } else {
            QVERIFY(!copy.Add(u"x"_qs, u"delta"_qs, 1));
            QVERIFY(copy.Add(u"g"_qs, u"Gamma"_qs, 1));
        }
        // Every key of the copy is found, and no other.
        for (const QString& key : {u"alpha"_qs, u"beta"_qs, u"delta"_qs, u"gamma"_qs}) {
            const int place = copy.indexOf(key);
            if (place != 0)
                QCOMPARE(copy.keyAt(place).toLower(), key);
            QCOMPARE(place != 0, copy.Exists(key));
        }
        QCOMPARE(copy.indexOf(u"delta"_qs), items(copy).indexOf(u"DELTA"_qs) + 1);
        QCOMPARE(items(c), (QStringList{u"alpha"_qs, u"beta"_qs, u"delta"_qs})); // the original as it was
    }

    // A copy made in the order of a snapshot that looks its keys up in the index of the collection
    // it was copied from answers as a copy that makes its own index, whatever either does meanwhile.
    void aCopyLooksItsKeysUpWhereItWasCopiedFrom_data()
    {
        QTest::addColumn<QString>("between");
        QTest::newRow("nothing") << u"nothing"_qs;
        QTest::newRow("part copied") << u"part"_qs;
        QTest::newRow("copied in another order") << u"reordered"_qs;
        QTest::newRow("the original adds") << u"originalAdds"_qs;
        QTest::newRow("the original removes") << u"originalRemoves"_qs;
        QTest::newRow("the original adds before") << u"originalInserts"_qs;
        QTest::newRow("the copy adds") << u"copyAdds"_qs;
        QTest::newRow("the copy removes by key") << u"copyRemoves"_qs;
        QTest::newRow("the copy lets its first go") << u"copyRemovesFirst"_qs;
        QTest::newRow("the copy lets its last go") << u"copyRemovesLast"_qs;
        QTest::newRow("the copy puts its index off") << u"copyPutsOff"_qs;
    }

    void aCopyLooksItsKeysUpWhereItWasCopiedFrom()
    {
        QFETCH(QString, between);
        KeyedCollection<QString> c;
        for (const QString& key : {u"Alpha"_qs, u"Beta"_qs, u"Gamma"_qs, u"Delta"_qs})
            c.Add(key.toLower(), key);
        QVERIFY(c.Remove(u"gamma"_qs)); // a removal still pending is not copied
        const KeyedCollection<QString>::Snapshot from = c.snapshot();
        // `plain` makes an index of its own when it needs one: what the copy must answer.
        KeyedCollection<QString> copy;
        KeyedCollection<QString> plain;
        copy.putIndexOff();
        copy.lookUpIn(c);
        plain.putIndexOff();
        const auto upper = [](const QString& item) { return item.toUpper(); };
        const auto copyBoth = [&](std::initializer_list<int> places) {
            for (const int i : places) {
                copy.appendCopied(from, i, upper);
                plain.appendCopied(from, i, upper);
            }
        };
        const bool part = between == u"part"_qs;
        if (part)
            copyBoth({1, 2});
        else if (between == u"reordered"_qs)
            copyBoth({2, 1, 3});
        else
            copyBoth({1, 2, 3});
        const auto both = [&](const std::function<void(KeyedCollection<QString>&)>& change) {
            change(copy);
            change(plain);
        };
        if (between == u"originalAdds"_qs) {
            QVERIFY(c.Add(u"epsilon"_qs, u"Epsilon"_qs));
        } else if (between == u"originalRemoves"_qs) {
            QVERIFY(c.Remove(u"ALPHA"_qs));
            QVERIFY(c.Add(u"alpha again"_qs, u"Alpha"_qs)); // the key at another place
        } else if (between == u"originalInserts"_qs) {
            QVERIFY(c.Add(u"zeta"_qs, u"Zeta"_qs, 1));
            QCOMPARE(c.indexOf(u"delta"_qs), 4); // the places counted again
        } else if (between == u"copyAdds"_qs) {
            both([](KeyedCollection<QString>& k) {
                QVERIFY(!k.Add(u"x"_qs, u"beta"_qs));
                QVERIFY(k.Add(u"EPSILON"_qs, u"Epsilon"_qs));
            });
        } else if (between == u"copyRemoves"_qs) {
            both([](KeyedCollection<QString>& k) { QVERIFY(k.Remove(u"Alpha"_qs)); });
        } else if (between == u"copyRemovesFirst"_qs) {
            both([](KeyedCollection<QString>& k) { k.removeFirst(1); });
        } else if (between == u"copyRemovesLast"_qs) {
            both([](KeyedCollection<QString>& k) { k.removeLast(1); });
        } else if (between == u"copyPutsOff"_qs) {
            both([](KeyedCollection<QString>& k) { k.putIndexOff(); });
        }
        const QStringList keys{u"alpha"_qs, u"BETA"_qs, u"Delta"_qs, u"gamma"_qs, u"epsilon"_qs, u"zeta"_qs};
        const auto sameAnswers = [&] {
            QCOMPARE(items(copy), items(plain));
            for (const QString& key : keys) {
                const QString* found = copy.find(key);
                const QString* expected = plain.find(key);
                QCOMPARE(found ? *found : QString(), expected ? *expected : QString());
                QCOMPARE(copy.Exists(key), plain.Exists(key));
                QCOMPARE(copy.indexOf(key), plain.indexOf(key));
                QCOMPARE(copy.addOrFind(key, u"new"_qs).second, plain.addOrFind(key, u"new"_qs).second);
            }
        };
        if (part) {
            QVERIFY(!copy.find(u"delta"_qs)); // not copied yet
            QCOMPARE(*copy.find(u"beta"_qs), u"BETA"_qs);
            copyBoth({3});
        }
        sameAnswers();
        if (between == u"nothing"_qs)
            QCOMPARE(items(copy), (QStringList{u"ALPHA"_qs, u"BETA"_qs, u"DELTA"_qs, u"new"_qs, u"new"_qs, u"new"_qs}));
        QCOMPARE(c.Exists(u"zeta"_qs), between == u"originalInserts"_qs); // its own keys
        QVERIFY(!c.Exists(u"gamma"_qs));
    }

    // A list read in the order held finds each key at the place looked at; a key out of order is
    // found by the index and the places go on after it; a new key is added at the end.
    void addOrFindAtFollowsTheOrderHeld()
    {
        KeyedCollection<QString> c;
        for (const QString& key : {u"A"_qs, u"B"_qs, u"C"_qs, u"D"_qs})
            c.Add(key.toLower(), key);
        int at = 1;
        QCOMPARE(c.addOrFindAt(&at, u"A"_qs, u"x"_qs), std::make_pair(c.find(u"a"_qs), false));
        QCOMPARE(at, 2);
        QCOMPARE(*c.addOrFindAt(&at, u"B"_qs, u"x"_qs).first, u"b"_qs);
        QCOMPARE(at, 3);
        QCOMPARE(*c.addOrFindAt(&at, u"d"_qs, u"x"_qs).first, u"d"_qs); // other letters: found by the index
        QCOMPARE(at, 5);
        QCOMPARE(*c.addOrFindAt(&at, u"C"_qs, u"x"_qs).first, u"c"_qs);
        QCOMPARE(at, 4);
        QCOMPARE(*c.addOrFindAt(&at, u"D"_qs, u"x"_qs).first, u"d"_qs);
        QCOMPARE(at, 5);
        const auto [added, isNew] = c.addOrFindAt(&at, u"E"_qs, u"e"_qs);
        QVERIFY(isNew);
        QCOMPARE(*added, u"e"_qs);
        QCOMPARE(at, 6);
        QCOMPARE(c.indexOf(u"e"_qs), 5);

        QVERIFY(c.Remove(u"a"_qs)); // the places behind it are counted again when looked at
        at = 1;
        QCOMPARE(*c.addOrFindAt(&at, u"B"_qs, u"x"_qs).first, u"b"_qs);
        QCOMPARE(at, 2);
        QVERIFY(c.Remove(u"b"_qs));
        at = 9;
        QCOMPARE(*c.addOrFindAt(&at, u"D"_qs, u"x"_qs).first, u"d"_qs); // its place not counted yet
        QCOMPARE(at, 9);
        QCOMPARE(c.addOrFindAt(&at, QString(), u"x"_qs), std::make_pair(static_cast<QString*>(nullptr), false));
        QCOMPARE(items(c), (QStringList{u"c"_qs, u"d"_qs, u"e"_qs}));
    }

    void aKeyInTwoPartsMatchesAsOneText_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("lookedFor");
        QTest::addColumn<bool>("found");
        QTest::newRow("the joined text") << u"Camp|Group|"_qs << u"red shoes"_qs << u"Camp|Group|red shoes"_qs << true;
        QTest::newRow("another case") << u"Camp|Group|"_qs << u"red shoes"_qs << u"CAMP|group|Red Shoes"_qs << true;
        QTest::newRow("beyond ASCII") << u"\u00c4rger|G|"_qs << u"\u00dcber"_qs << u"\u00e4rger|g|\u00fcBER"_qs << true;
        QTest::newRow("the text alone") << u"Camp|Group|"_qs << u"red shoes"_qs << u"red shoes"_qs << false;
        QTest::newRow("another head") << u"Camp|Group|"_qs << u"red shoes"_qs << u"Camp|Other|red shoes"_qs << false;
        QTest::newRow("no head") << QString() << u"red shoes"_qs << u"RED shoes"_qs << true;
    }

    // A key given as a head and a tail is one text to every reader: found by that text (in any
    // case, and when given in parts split elsewhere), read back as it, refusing it to another item.
    void aKeyInTwoPartsMatchesAsOneText()
    {
        QFETCH(QString, head);
        QFETCH(QString, tail);
        QFETCH(QString, lookedFor);
        QFETCH(bool, found);
        using Key = KeyedCollection<QString>::Key;
        KeyedCollection<QString> c;
        QVERIFY(c.Add(u"first"_qs, u"other"_qs));
        QVERIFY(c.Add(u"item"_qs, Key(head, tail)));
        QCOMPARE(c.keyAt(2), head + tail);
        QCOMPARE(c.Exists(lookedFor), found);
        QCOMPARE(c.indexOf(lookedFor), found ? 2 : 0);
        // The same text split after its first character, and as its tail alone.
        const Key elsewhere(lookedFor.left(1), lookedFor.mid(1));
        QCOMPARE(c.find(elsewhere) != nullptr, found);
        QCOMPARE(c.findAt(2, Key(QString(), lookedFor)) != nullptr, found);
        QCOMPARE(c.Add(u"again"_qs, lookedFor), !found);
        QCOMPARE(c.Add(u"again in parts"_qs, elsewhere), false); // taken by the line before or the item
        QVERIFY(c.rekey(head + tail, u"plain"_qs));
        QVERIFY(!c.Exists(QString(head + tail)));
        QCOMPARE(*c.Item(u"PLAIN"_qs), u"item"_qs);
    }

    // The heads of many keys are held once: each key shares the text of the first head given.
    void aHeadIsHeldOnce()
    {
        using Key = KeyedCollection<int>::Key;
        KeyedCollection<int> c;
        for (int i = 0; i < 3; ++i)
            QVERIFY(c.Add(i, Key(u"Campaign|Group|"_qs, QString::number(i))));
        QVERIFY(c.addOrFind(Key(u"Campaign|Group|"_qs, u"3"_qs), 3).second);
        const QString& first = c.keyPartsAt(1).head;
        for (int i = 2; i <= 4; ++i)
            QCOMPARE(QStringView(c.keyPartsAt(i).head).data(), QStringView(first).data());
        const KeyedCollection<int> copy = c.copied([](int i) { return i * 10; });
        QCOMPARE(QStringView(copy.keyPartsAt(4).head).data(), QStringView(first).data());
        QCOMPARE(*copy.Item(u"campaign|group|2"_qs), 20);
    }

    // Keys of several places given in turn (a file lists its keywords so) still hold each head
    // once, whether each key brings the head's text of its own or one text given again; a key in
    // parts that shares the held head is found at its place, another head of the same length is not.
    void headsGivenInTurnAreHeldOnceEach()
    {
        using Key = KeyedCollection<int>::Key;
        KeyedCollection<int> c;
        const QStringList heads{u"North|Hats|"_qs, u"South|Caps|"_qs, u"North|Caps|"_qs};
        for (int i = 0; i < 30; ++i) {
            const QString& given = heads[i % 3];
            const QString head = i % 2 ? given : QString(given.constData(), given.size()); // a copy of its own
            QVERIFY(c.Add(i, Key(head, QString::number(i))));
        }
        for (int i = 4; i <= 30; ++i)
            QCOMPARE(QStringView(c.keyPartsAt(i).head).data(),
                     QStringView(c.keyPartsAt(i % 3 ? i % 3 : 3).head).data());
        const Key& held = c.keyPartsAt(5);
        QCOMPARE(*c.findAt(5, Key(held.head, held.tail)), 4);
        QCOMPARE(*c.findAt(5, Key(QString(held.head.constData(), held.head.size()), u"4"_qs)), 4);
        QVERIFY(!c.findAt(5, Key(u"South|Hats|"_qs, u"4"_qs)));
        QCOMPARE(*c.findAt(1, Key(u"SOUTH|caps|"_qs, u"4"_qs)), 4); // not at the place given: by its key
    }
};

QUORLEN_TEST_MAIN(tst_KeyedCollection)
#include "tst_KeyedCollection.moc"
