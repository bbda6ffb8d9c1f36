#include "KeyedCollection.h"
#include "TestMain.h"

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
};

QUORLEN_TEST_MAIN(tst_KeyedCollection)
#include "tst_KeyedCollection.moc"
