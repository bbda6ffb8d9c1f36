/*
 * Feeds one event at a time to ConnectorStateProtocol::apply() and checks the outcome it returns.
 * The rows pin down the order of work: status first, then the maximum, then the value against the
 * new maximum. An error stops the event at that point, so what was applied before it stays and the
 * rest is left as it was.
 */
#include "ConnectorStateProtocol.h"
#include "TestMain.h"

// The State protocol of the connectors as a table: a bar (value, maximum) and the three texts of
// one event give the status, the bar, and whether the event stopped with an error.
class tst_ConnectorStateProtocol : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the bar before, the three texts, then the expected status, bar and error; an
    // empty error means that the event was not stopped.
    void apply_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("sMsg");
        QTest::addColumn<QString>("sProgress");
        QTest::addColumn<QString>("sMax");
        QTest::addColumn<QString>("status"); // "<kept>" when the status stays
        QTest::addColumn<int>("valueAfter");
        QTest::addColumn<int>("maximumAfter");
        QTest::addColumn<QString>("error");

        const QString kept = QStringLiteral("<kept>");
        const QString none;
        const QString nc = QStringLiteral("NotChange");
        const QString overflow = QStringLiteral("Overflow");
        QTest::newRow("a job starts") << 4 << 10 << u"Connect to Espotting"_qs << u"0"_qs << u"6"_qs
                                      << u"Connect to Espotting"_qs << 0 << 6 << none;
        // 32765 + 5 = 32770 is cut to 32767: a result that grows too large is capped without an
        // error.
        QTest::newRow("+5 on 32765 is capped") << 0 << 32765 << nc << nc << u"+5"_qs << kept << 0 << 32767 << none;
        QTest::newRow("*2 on 20000 is capped") << 0 << 20000 << nc << nc << u"*2"_qs << kept << 0 << 32767 << none;
        QTest::newRow("*2 on 6") << 0 << 6 << nc << nc << u"*2"_qs << kept << 0 << 12 << none;
        QTest::newRow("+3 on 6") << 2 << 6 << nc << nc << u"+3"_qs << kept << 2 << 9 << none;
        // A number that is itself above 32767 is an error, not capped. The status is already
        // taken, but the progress "3" is not reached, so the value stays 2.
        QTest::newRow("40000 stops after the status")
            << 2 << 6 << u"Logged in"_qs << u"3"_qs << u"40000"_qs << u"Logged in"_qs << 2 << 6 << overflow;
        QTest::newRow("+40000 stops") << 2 << 6 << nc << u"3"_qs << u"+40000"_qs << kept << 2 << 6 << overflow;
        QTest::newRow("NotChange keeps the maximum") << 2 << 6 << nc << nc << nc << kept << 2 << 6 << none;
        QTest::newRow("letters keep the maximum") << 2 << 6 << nc << nc << u"many"_qs << kept << 2 << 6 << none;
        // A sign without a number is ignored in the maximum, while the same "+x" in the progress
        // is a type mismatch.
        QTest::newRow("a sign before letters keeps it") << 2 << 6 << nc << nc << u"+x"_qs << kept << 2 << 6 << none;
        QTest::newRow("NotChange in any case") << 2 << 6 << u"notchange"_qs << nc << nc << kept << 2 << 6 << none;
        QTest::newRow("+1 at the maximum") << 6 << 6 << nc << u"+1"_qs << nc << kept << 6 << 6 << none;
        QTest::newRow("+2 below the maximum") << 3 << 6 << nc << u"+2"_qs << nc << kept << 5 << 6 << none;
        // A value beyond the maximum is dropped, not cut down to it: the bar stays at 3 and does
        // not go to 6.
        QTest::newRow("7 above a maximum of 6") << 3 << 6 << nc << u"7"_qs << nc << kept << 3 << 6 << none;
        QTest::newRow("0 resets the value") << 3 << 6 << nc << u"0"_qs << nc << kept << 0 << 6 << none;
        // 6 would fit the old maximum of 10, but the maximum is already 5 when the value is
        // checked, so 3 stays.
        QTest::newRow("the new maximum bounds the value")
            << 3 << 10 << nc << u"6"_qs << u"5"_qs << kept << 3 << 5 << none;
        // A half rounds to the even neighbour: 2.5 gives 2 here and 3.5 gives 4 in the next row.
        QTest::newRow("halves go to the even number") << 0 << 10 << nc << u"2.5"_qs << nc << kept << 2 << 10 << none;
        QTest::newRow("3.5 rounds to 4") << 0 << 10 << nc << u"3.5"_qs << nc << kept << 4 << 10 << none;
        QTest::newRow("+ before letters in the progress")
            << 3 << 6 << nc << u"+x"_qs << nc << kept << 3 << 6 << u"Type mismatch"_qs;
        // "-1" is read as the number itself and not as a step back from 3 to 2.
        QTest::newRow("a negative value is refused")
            << 3 << 6 << nc << u"-1"_qs << nc << kept << 3 << 6 << u"Invalid property value"_qs;
        // 6 * -1 = -6 stops the event at the maximum, so the valid progress "1" is not applied
        // either.
        QTest::newRow("a negative maximum is refused")
            << 3 << 6 << nc << u"1"_qs << u"*-1"_qs << kept << 3 << 6 << u"Invalid property value"_qs;
        QTest::newRow("letters keep the value") << 3 << 6 << nc << u"abc"_qs << nc << kept << 3 << 6 << none;
    }

    void apply()
    {
        QFETCH(int, value);
        QFETCH(int, maximum);
        QFETCH(QString, sMsg);
        QFETCH(QString, sProgress);
        QFETCH(QString, sMax);
        QFETCH(QString, status);
        QFETCH(int, valueAfter);
        QFETCH(int, maximumAfter);
        QFETCH(QString, error);

        const ConnectorStateProtocol::Outcome outcome =
            ConnectorStateProtocol::apply({value, maximum}, sMsg, sProgress, sMax);
        // An unchanged status is mapped to the marker used in the table, so a row can tell "kept"
        // from a status set to some text.
        QCOMPARE(outcome.statusChanged ? outcome.status : u"<kept>"_qs, status);
        QCOMPARE(outcome.bar.value, valueAfter);
        // The bar is compared for stopped events too, which shows what an error leaves in place.
        QCOMPARE(outcome.bar.maximum, maximumAfter);
        QCOMPARE(outcome.error, error);
    }
};

QUORLEN_TEST_MAIN(tst_ConnectorStateProtocol)
#include "tst_ConnectorStateProtocol.moc"
