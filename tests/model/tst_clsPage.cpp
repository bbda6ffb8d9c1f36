/*
 * Tests clsPage as a plain holder of values: what a new page returns, how loosely typed values
 * come back as text, and how the term count row can be edited in place or replaced whole. Each
 * test builds its own page, so the tests share no state and need no order.
 */
#include "TestMain.h"
#include "clsPage.h"

class tst_clsPage : public QObject
{
    Q_OBJECT

private slots:
    void newPageIsEmpty()
    {
        const clsPage page;
        QCOMPARE(page.CurrentListing(), QString());
        QCOMPARE(page.PostURL(), QString());
        QCOMPARE(page.KeywordCount(), qint16(0));
        QCOMPARE(page.TermCount().sFieldName, QString());
        QCOMPARE(page.TermCount().sFieldValue5, QString());
    }

    void generalValuesAreKeptAsText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << QVariant(5) << "5";
        // The float has to come back in its short form. Widened to a double and printed in full,
        // 0.31f would read 0.3100000023 and so on.
        QTest::newRow("single") << QVariant(0.31f) << "0.31";
        QTest::newRow("text") << QVariant(u"next"_qs) << "next";
        QTest::newRow("nothing") << QVariant() << "";
    }

    void generalValuesAreKeptAsText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        clsPage page;
        page.setCurrentListing(value);
        page.setCurrentPageCount(value);
        QCOMPARE(page.CurrentListing(), text);
        QCOMPARE(page.CurrentPageCount(), text);
    }

    void termCountRow()
    {
        clsPage page;
        // These writes must land in the row the page holds. If TermCount() gave a copy here, the
        // comparison below would find an empty value.
        page.TermCount().sFieldName = u"termCount"_qs;
        page.TermCount().sFieldValue = u"25"_qs;
        QCOMPARE(page.TermCount().sFieldValue, u"25"_qs);
        // The new row leaves sFieldValue unset, so the last check proves that the 25 from above
        // does not survive the replacement.
        clsField other;
        other.sFieldName = u"end"_qs;
        page.setTermCount(other);
        QCOMPARE(page.TermCount().sFieldName, u"end"_qs);
        QCOMPARE(page.TermCount().sFieldValue, QString());
    }

    void pageAddresses()
    {
        clsPage page;
        page.setPageURL(u"https://engine.test/bids?page=2"_qs);
        page.setPostURL(u"https://engine.test/bids/update"_qs);
        page.setKeywordCount(25);
        QCOMPARE(page.PageURL(), u"https://engine.test/bids?page=2"_qs);
        QCOMPARE(page.PostURL(), u"https://engine.test/bids/update"_qs);
        QCOMPARE(page.KeywordCount(), qint16(25));
    }
};

QUORLEN_TEST_MAIN(tst_clsPage)
#include "tst_clsPage.moc"
