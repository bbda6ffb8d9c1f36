#include "SharedText.h"
#include "TestMain.h"

#include <QTest>

#include <vector>

class tst_SharedText : public QObject
{
    Q_OBJECT

private slots:
    void givesBackWhatWasPut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QString();
        QTest::newRow("empty, not null") << u""_qs;
        QTest::newRow("a text") << u"0.05"_qs;
        QTest::newRow("not Latin") << u"\u043a\u0440\u0430\u0441\u043d\u044b\u0439"_qs;
    }

    void givesBackWhatWasPut()
    {
        QFETCH(QString, text);
        const SharedText shared(text);
        QCOMPARE(shared.text(), text);
        QCOMPARE(shared.text().isNull(), text.isNull());
        QCOMPARE(shared.isNull(), text.isNull());
        QCOMPARE(shared.isEmpty(), text.isEmpty());
        const SharedText moved(QString{text});
        QCOMPARE(moved.text(), text);
        QCOMPARE(moved.text().isNull(), text.isNull());
    }

    void copiesShareOneText()
    {
        SharedText a(u"http://www.example-shop.com/"_qs);
        SharedText b = a;
        QCOMPARE(&b.text(), &a.text());
        // The text lives while any copy holds it.
        a = SharedText(u"other"_qs);
        QCOMPARE(b.text(), u"http://www.example-shop.com/"_qs);
        SharedText c = std::move(b);
        QVERIFY(b.isNull());
        QCOMPARE(c.text(), u"http://www.example-shop.com/"_qs);
        c = c; // to itself
        QCOMPARE(c.text(), u"http://www.example-shop.com/"_qs);
    }

    void equalAsTheirTexts_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("same text, two nodes") << u"0.05"_qs << u"0.05"_qs << true;
        QTest::newRow("different") << u"0.05"_qs << u"0.5"_qs << false;
        QTest::newRow("null and empty, as QString compares them") << QString() << u""_qs << true;
        QTest::newRow("letter case counts") << u"Fixed"_qs << u"fixed"_qs << false;
    }

    void equalAsTheirTexts()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, equal);
        QCOMPARE(SharedText(a) == SharedText(b), equal);
        QCOMPARE(SharedText(a) != SharedText(b), !equal);
    }

    // An Assigner gives many places one text and settles the counts when it goes: each text is let
    // go exactly when its last holder is (its characters are then no longer shared), never before.
    // Places: "a", "b" other texts, "t" the text given already, "-" null; the text given is "t" or
    // null ("-").
    void anAssignerGivesManyPlacesOneText_data()
    {
        QTest::addColumn<QString>("places");
        QTest::addColumn<QString>("given");
        QTest::newRow("runs of other texts") << u"aaabbba"_qs << u"t"_qs;
        QTest::newRow("some hold it already") << u"tatb-t"_qs << u"t"_qs;
        QTest::newRow("null places") << u"--a--"_qs << u"t"_qs;
        QTest::newRow("a null text given") << u"ab-tab"_qs << u"-"_qs;
        QTest::newRow("no place") << QString() << u"t"_qs;
    }

    void anAssignerGivesManyPlacesOneText()
    {
        QFETCH(QString, places);
        QFETCH(QString, given);
        // Sources made apart (detached), so that whether a text is still held shows in them.
        QString a = u"first"_qs;
        QString b = u"second"_qs;
        QString t = u"given"_qs;
        a.detach();
        b.detach();
        t.detach();
        std::vector<SharedText> cells;
        {
            const SharedText sa(a);
            const SharedText sb(b);
            const SharedText st(t);
            for (const QChar c : places)
                cells.push_back(c == u'a' ? sa : c == u'b' ? sb : c == u't' ? st : SharedText());
            const SharedText text = given == u"t"_qs ? st : SharedText();
            {
                SharedText::Assigner give(text);
                for (SharedText& cell : cells)
                    give(cell);
            }
            for (const SharedText& cell : cells) {
                QCOMPARE(cell.isNull(), given != u"t"_qs);
                QVERIFY(given != u"t"_qs || cell.sharesWith(st));
            }
        }
        // The places hold nothing of the other texts any more; the text given lives while they do.
        QVERIFY(a.isDetached());
        QVERIFY(b.isDetached());
        QCOMPARE(t.isDetached(), given != u"t"_qs || cells.empty());
        cells.clear();
        QVERIFY(t.isDetached());
    }

    // A permanent text is never let go: its copies share it, and letting all of them go, or an
    // Assigner giving it to places and taking it from them, leaves it as it was. (Held by a static,
    // as the program holds its permanent texts.)
    void aPermanentTextIsNeverLetGo()
    {
        static const SharedText kept = SharedText::permanent(u"True"_qs);
        QString other = u"other"_qs;
        other.detach();
        for (int round = 0; round < 2; ++round) {
            std::vector<SharedText> places(3, kept);
            QVERIFY(places[2].sharesWith(kept));
            places.emplace_back();
            {
                SharedText::Assigner give(kept); // already held by three places, given to the fourth
                for (SharedText& place : places)
                    give(place);
            }
            QVERIFY(places[3].sharesWith(kept));
            {
                const SharedText text(other);
                SharedText::Assigner give(text); // taken from every place
                for (SharedText& place : places)
                    give(place);
            }
            QCOMPARE(places[0].text(), u"other"_qs);
            places.clear();
            QVERIFY(other.isDetached());
            QCOMPARE(kept.text(), u"True"_qs);
        }
        SharedText copy = kept;
        copy = SharedText(u"x"_qs);
        QCOMPARE(kept.text(), u"True"_qs);
        QVERIFY(SharedText(kept) == SharedText(u"True"_qs));
        // Its only holder gone, the text is still there.
        static const QString& left = SharedText::permanent(u"left"_qs).text();
        QCOMPARE(left, u"left"_qs);
    }

    // A pool makes each value's text once: values met again share it; a conversion is made once a
    // value. Values are read in order; "groups" gives each one a letter, equal letters sharing one
    // text and "-" sharing none (an empty value is made each time, null or not as given). The
    // conversion of "made" drops a leading "$".
    void aPoolMakesEachValueOnce_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<int>("conversions");
        QTest::newRow("equal values share one text")
            << QStringList{u"0.05"_qs, u"0.10"_qs, u"0.05"_qs, u"0.05"_qs} << false
            << QStringList{u"0.05"_qs, u"0.10"_qs, u"0.05"_qs, u"0.05"_qs} << u"abaa"_qs << 0;
        QTest::newRow("letter case counts") << QStringList{u"Fixed"_qs, u"fixed"_qs, u"Fixed"_qs} << false
                                            << QStringList{u"Fixed"_qs, u"fixed"_qs, u"Fixed"_qs} << u"aba"_qs << 0;
        QTest::newRow("empty values, null or not")
            << QStringList{QString(), u""_qs, u""_qs, QString()} << false
            << QStringList{QString(), u""_qs, u""_qs, QString()} << u"----"_qs << 0;
        QTest::newRow("a conversion made once a value")
            << QStringList{u"$0.05"_qs, u"$0.05"_qs, u"0.05"_qs, u"0.05"_qs, u"$0.05"_qs} << true
            << QStringList{u"0.05"_qs, u"0.05"_qs, u"0.05"_qs, u"0.05"_qs, u"0.05"_qs} << u"aabba"_qs << 2;
        QTest::newRow("an empty value converted each time")
            << QStringList{u""_qs, u""_qs} << true << QStringList{u""_qs, u""_qs} << u"--"_qs << 2;
    }

    void aPoolMakesEachValueOnce()
    {
        QFETCH(QStringList, values);
        QFETCH(bool, made);
        QFETCH(QStringList, texts);
        QFETCH(QString, groups);
        QFETCH(int, conversions);
        SharedTextPool pool;
        int converted = 0;
        const auto dropSign = [&converted](const QString& value) {
            ++converted;
            return value.startsWith(u'$') ? value.mid(1) : value;
        };
        std::vector<SharedText> read;
        for (const QString& value : values)
            read.push_back(made ? pool.made(value, dropSign) : pool(value));
        QCOMPARE(converted, conversions);
        for (size_t i = 0; i < read.size(); ++i) {
            QCOMPARE(read[i].text(), texts[qsizetype(i)]);
            QCOMPARE(read[i].isNull(), texts[qsizetype(i)].isNull());
            for (size_t j = 0; j < i; ++j) {
                const bool same = groups[qsizetype(i)] != u'-' && groups[qsizetype(i)] == groups[qsizetype(j)];
                QVERIFY2(read[i].sharesWith(read[j]) == same, qPrintable(u"values %1 and %2"_qs.arg(j).arg(i)));
            }
        }
        // The texts stay with their holders when the pool lets go of them.
        pool.clear();
        QCOMPARE(read[0].text(), texts[0]);
        QVERIFY(!pool(values[0]).sharesWith(read[0]) || values[0].isEmpty());
    }

    // A pool keeps up to maxHeld values; a value beyond them is made on its own each time, and the
    // values kept are still shared.
    void aFullPoolMakesFurtherValuesOnTheirOwn()
    {
        SharedTextPool pool;
        const SharedText first = pool(u"0"_qs);
        for (size_t i = 1; i < SharedTextPool::maxHeld; ++i)
            pool(QString::number(i));
        const QString beyond = QString::number(SharedTextPool::maxHeld);
        const SharedText once = pool(beyond);
        const SharedText again = pool(beyond);
        QCOMPARE(again.text(), beyond);
        QVERIFY(!again.sharesWith(once));
        QVERIFY(pool(u"0"_qs).sharesWith(first));
    }
};

QUORLEN_TEST_MAIN(tst_SharedText)
#include "tst_SharedText.moc"
