#include "ConnectorStatusRelay.h"
#include "TestMain.h"

// The balance an engine gives is read once, as the engine wrote it, whatever the user's locale, and
// shown in the user's form; a text that holds no amount shows nothing.
class tst_ConnectorStatusRelay : public QObject
{
    Q_OBJECT

private slots:
    void balanceText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("shown");
        for (const char* locale : {"en_US", "de_DE", "fr_FR"}) {
            const QString l = QString::fromLatin1(locale);
            const QString mark = QLocale(l).decimalPoint();
            QTest::addRow("plain, %s", locale) << l << u"125.40"_qs << u"Balance: 125"_qs + mark + u"40"_qs;
            QTest::addRow("a sign and thousands, %s", locale)
                << l << u"$1,234.56"_qs << u"Balance: 1234"_qs + mark + u"56"_qs;
            QTest::addRow("a thousand or one, %s", locale) << l << u"1,000"_qs << QString();
            QTest::addRow("a word after it, %s", locale) << l << u"25.00 USD"_qs << QString();
            QTest::addRow("empty, %s", locale) << l << QString() << QString();
        }
    }

    void balanceText()
    {
        QFETCH(QString, locale);
        QFETCH(QString, balance);
        QFETCH(QString, shown);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const QString text = ConnectorStatusRelay::balanceText(balance);
        QLocale::setDefault(before);
        QCOMPARE(text, shown);
    }
};

QUORLEN_TEST_MAIN(tst_ConnectorStatusRelay)
#include "tst_ConnectorStatusRelay.moc"
