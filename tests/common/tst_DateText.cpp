/*
 * Checks how DateText writes dates in the user's format and reads typed text back. The functions
 * ending in _data fill rows, and Qt Test runs the function of the same name once for each row. The
 * expected texts depend on the process-wide default locale: some tests set it themselves, while
 * reading() sets none and counts on US English.
 */
#include "DateText.h"
#include "TestEnvironment.h"
#include "TestMain.h"

class tst_DateText : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // Without this, the de_DE that shortDate() ends with would still hold in the next test.
        // shortDate() itself expects "3/2/2026" before it sets a locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        env.reset();
    }

    // Written in the user's format with a four-digit year and no time zone; read back to the second.
    void writtenAndReadBack_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("text");
        const QDateTime afternoon(QDate(2026, 3, 2), QTime(14, 5, 9));
        const QDateTime midnight(QDate(2029, 12, 31), QTime(0, 0));
        QTest::newRow("en_US") << "en_US" << afternoon << "3/2/2026 2:05:09 PM";
        QTest::newRow("en_US midnight: the date alone") << "en_US" << midnight << "12/31/2029";
        QTest::newRow("de_DE") << "de_DE" << afternoon << "02.03.2026 14:05:09";
        QTest::newRow("en_GB") << "en_GB" << afternoon << "02/03/2026 14:05:09";
        QTest::newRow("ja_JP") << "ja_JP" << afternoon << "2026/03/02 14時05分09秒";
        QTest::newRow("the zero date") << "en_US" << QDateTime(QDate(1899, 12, 30), QTime(0, 0)) << "12/30/1899";
    }

    void writtenAndReadBack()
    {
        QFETCH(QString, locale);
        QFETCH(QDateTime, value);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(DateText::generalDate(value), text);
        // Wrapping the expected value in an optional makes a text that reads as nothing fail here
        // too.
        QCOMPARE(DateText::readDateTime(text), std::optional<QDateTime>(value));
    }

    void shortDate()
    {
        QCOMPARE(DateText::shortDate(QDate(2026, 3, 2)), u"3/2/2026"_qs);
        QLocale::setDefault(QLocale(u"de_DE"_qs));
        QCOMPARE(DateText::shortDate(QDate(2026, 3, 2)), u"02.03.2026"_qs);
    }

    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("value"); // invalid: nothing
        QTest::newRow("short time") << "3/2/2026 2:05 PM" << QDateTime(QDate(2026, 3, 2), QTime(14, 5));
        QTest::newRow("two-digit year 26") << "3/2/26 2:05:09 PM" << QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9));
        // This row and the next fix where two-digit years split: 29 becomes 2029, 30 becomes 1930.
        QTest::newRow("two-digit year 29") << "1/1/29" << QDateTime(QDate(2029, 1, 1), QTime(0, 0));
        QTest::newRow("two-digit year 30") << "1/1/30" << QDateTime(QDate(1930, 1, 1), QTime(0, 0));
        QTest::newRow("ISO 8601") << "2026-03-02T14:05:09" << QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9));
        QTest::newRow("ISO 8601 with a blank") << "2026-03-02 14:05" << QDateTime(QDate(2026, 3, 2), QTime(14, 5));
        QTest::newRow("ISO 8601 date") << "2026-03-02" << QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        QTest::newRow("blanks around") << "  3/2/2026  " << QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("not a date") << "yesterday" << QDateTime();
        // The day must not roll over: 30 February gives nothing, not 2 March.
        QTest::newRow("no such day") << "2/30/2026" << QDateTime();
    }

    void reading()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, value);
        // An invalid QDateTime in the row means an empty optional. It has to be turned into one,
        // because an optional that holds an invalid QDateTime does not equal an empty one.
        QCOMPARE(DateText::readDateTime(text),
                 value.isValid() ? std::optional<QDateTime>(value) : std::optional<QDateTime>());
    }
};

QUORLEN_TEST_MAIN(tst_DateText)
#include "tst_DateText.moc"
