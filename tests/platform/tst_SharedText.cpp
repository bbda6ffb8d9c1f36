#include "SharedText.h"
#include "TestMain.h"

#include <QTest>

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
};

QUORLEN_TEST_MAIN(tst_SharedText)
#include "tst_SharedText.moc"
