#include "NewBidRules.h"
#include "TestMain.h"
#include "modCommon.h"

#include <QLocale>
#include <QTest>

// The new-bid rules both account windows show their keywords by, and the amounts they read.
class tst_NewBidRules : public QObject
{
    Q_OBJECT

private slots:
    // While a memo lives (a pass, a grid being filled) amounts are read as without one, in any
    // locale: the program's own form ("12.50") on the spot, any other text by the money routines;
    // the amount of money text (moneyAmount) is the two together, with a memo or without.
    void amountsReadTheSameWithAMemo_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        for (const char* locale : {"en_US", "de_DE"}) {
            for (const char* text : {"12.50", "0.05", "1234.99", "999999999.99", "0.5", "012.50", "$1.25", "1,20",
                                     "1.2.3", "-1.25", "", "abc", "1e3"})
                QTest::addRow("%s: \"%s\"", locale, text) << QString::fromLatin1(locale) << QString::fromLatin1(text);
        }
    }

    void amountsReadTheSameWithAMemo()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const float amount = modCommon::ParseAmount(text);
        const bool currency = modCommon::IsCurrency(text);
        const std::optional<float> money = currency ? std::optional<float>(amount) : std::nullopt;
        QCOMPARE(BidAmounts::moneyAmount(text), money);
        {
            const BidAmounts::Memo memo;
            for (int twice = 0; twice < 2; ++twice) {
                QCOMPARE(BidAmounts::amount(text), amount);
                QCOMPARE(BidAmounts::isCurrency(text), currency);
                QCOMPARE(BidAmounts::moneyAmount(text), money);
            }
        }
        QLocale::setDefault(before);
    }

    void IsPositionInRange_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("range");
        QTest::addColumn<bool>("inRange");
        QTest::newRow("inside") << "3"
                                << "1-5" << true;
        QTest::newRow("above the range") << "1"
                                         << "3-5" << true;
        QTest::newRow("below the range") << "6"
                                         << "1-5" << false;
        QTest::newRow("below a single position") << "4"
                                                 << "3" << false;
        QTest::newRow("blanks around the parts") << "4"
                                                 << " 2 - 4 " << true;
        QTest::newRow("no number in the position") << "n/a"
                                                   << "1-5" << true;
        QTest::newRow("a position beyond the number range") << "1e999"
                                                            << "2-5" << false;
        QTest::newRow("a range beyond the number range") << "3"
                                                         << "2-1e999" << false;
    }

    void IsPositionInRange()
    {
        QFETCH(QString, position);
        QFETCH(QString, range);
        QFETCH(bool, inRange);
        QCOMPARE(NewBidRules::IsPositionInRange(position, range), inRange);
    }
};

QUORLEN_TEST_MAIN(tst_NewBidRules)
#include "tst_NewBidRules.moc"
