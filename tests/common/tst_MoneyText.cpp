/*
 * Checks the reading, testing and writing of numbers and money text in NumberText and modCommon,
 * together with modCommon's small validators for times, e-mail addresses and URLs. Most number
 * tests set the default locale from a row and then compare one or more functions with the expected
 * value. The same text can mean different amounts depending on who wrote it, so the user's typing,
 * the program's held text and an engine's page each have their own reader. Where a reader returns
 * an optional, the rows use -1 for no result.
 */
#include "NumberText.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "modCommon.h"

#include <cmath>
#include <limits>

namespace {

// "en": decimal point, "," thousands, "$". "de": decimal comma, "." thousands, the euro sign. "fr":
// decimal comma, a narrow no-break blank for thousands, the euro sign.
void useLocale(const QString& name)
{
    // "de" and "fr" are matched first, and a name with an underscore, such as "de_CH", goes to
    // QLocale as it is. Every other name gives US English, so a misspelt short name in a row does
    // not fail but runs under "en".
    if (name == u"de")
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    else if (name == u"fr")
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    else if (name.contains(u'_'))
        QLocale::setDefault(QLocale(name));
    else
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// These signs are built from their code points, so the tests do not depend on the encoding the
// source file is compiled in.
const QString euro = QString(QChar(0x20AC));
const QString pound = QString(QChar(0x00A3));
// The pound sign is the two bytes C2 A3 in UTF-8. Read as Windows-1252 they become this letter
// followed by a pound sign, which is the mis-decoded text several rows use.
const QString aCircumflex = QString(QChar(0x00C2));

} // namespace

class tst_MoneyText : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // The default locale outlives the test object's environment, so it is put back here.
        // parsedAmountIsSinglePrecision() sets no locale and expects "0.31" with a point.
        useLocale(u"en"_qs);
        env.reset();
    }

    void numericTest_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("blanks at the ends") << "en"
                                            << " 1.5 " << true;
        QTest::newRow("thousands and decimals") << "en"
                                                << "1,234.5" << true;
        // Under "de" the point is the thousands mark, and the test does not ask for three digits
        // after it. "1.5" therefore counts as numeric, just as "1,5" does under "en".
        QTest::newRow("point as thousands, de") << "de"
                                                << "1.5" << true;
        QTest::newRow("german thousands and decimals") << "de"
                                                       << "1.234,5" << true;
        QTest::newRow("comma as thousands, en") << "en"
                                                << "1,5" << true;
        // Thousands marks may stand loosely, but there can be one decimal mark at most, so the
        // second point makes the text not numeric.
        QTest::newRow("two decimal marks") << "en"
                                           << "1.2.3" << false;
        QTest::newRow("leading currency") << "en"
                                          << "$1.5" << true;
        QTest::newRow("trailing currency") << "en"
                                           << "1.5$" << true;
        QTest::newRow("sign and currency") << "en"
                                           << "-$1.5" << true;
        // The current locale's own currency sign is accepted. "$" passes under "en" before or
        // after the number and fails under "de", where the euro sign passes.
        QTest::newRow("other locale's currency") << "de"
                                                 << "$1.5" << false;
        QTest::newRow("euro in de") << "de" << QString("1,5 " + euro) << true;
        QTest::newRow("exponent") << "en"
                                  << "1e5" << true;
        QTest::newRow("exponent without digits") << "en"
                                                 << "1e" << false;
        // Too large and too small differ: 1e400 has no finite double and is refused, while 1e-400
        // comes out as zero and still counts as a number.
        QTest::newRow("beyond a double") << "en"
                                         << "1e400" << false;
        QTest::newRow("too small for a double") << "en"
                                                << "1e-400" << true;
        // Blanks at the ends pass, as in " 1.5 ", but a tab there does not. leadingValue() is more
        // lenient and skips tabs, line feeds and even blanks between digits.
        QTest::newRow("tab at an end") << "en"
                                       << "\t1.5" << false;
        QTest::newRow("tab after the number") << "en"
                                              << "1.5\t" << false;
        QTest::newRow("one digit") << "en"
                                   << "5" << true;
        QTest::newRow("one sign") << "en"
                                  << "+" << false;
        QTest::newRow("one point") << "en"
                                   << "." << false;
        QTest::newRow("leading point") << "en"
                                       << ".5" << true;
        QTest::newRow("letters") << "en"
                                 << "a1" << false;
        QTest::newRow("blank inside") << "en"
                                      << "1 000" << false;
        QTest::newRow("empty") << "en"
                               << "" << false;
        QTest::newRow("blank") << "en"
                               << " " << false;
    }

    void numericTest()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        useLocale(locale);
        QCOMPARE(NumberText::isNumeric(text), numeric);
    }

    void decimalReading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("ok");
        // The reading skips the blanks, takes -1.5e3 = -1500 and stops at the "x". What follows
        // the number is not an error.
        QTest::newRow("sign, exponent, stop") << "  -1.5e3x" << -1500.0 << true;
        QTest::newRow("blanks inside") << "1 2 3" << 123.0 << true;
        QTest::newRow("tab and line feed") << "\t\n7" << 7.0 << true;
        // A comma is not part of a number here, so "1,5" gives 1 and not 1.5. fileValue() reads it
        // as a decimal mark instead.
        QTest::newRow("thousands separator stops") << "1,5" << 1.0 << true;
        QTest::newRow("second point stops") << "1.2.3" << 1.2 << true;
        QTest::newRow("leading point") << ".5" << 0.5 << true;
        // The "e" counts as an exponent only with digits after it. Without them the number ends
        // before the "e", which leaves 1.
        QTest::newRow("exponent without digits") << "1e" << 1.0 << true;
        // Text without a number gives 0 and still reports true. In these rows the flag turns false
        // just for a value too large for a double, so it cannot tell "abc" from "0".
        QTest::newRow("no number") << "abc" << 0.0 << true;
        QTest::newRow("empty") << "" << 0.0 << true;
        QTest::newRow("beyond a double") << "1e400" << 0.0 << false;
        QTest::newRow("too small for a double") << "-1e-400" << 0.0 << true;
    }

    void decimalReading()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(bool, ok);
        useLocale(u"de"_qs); // the reading takes "." whatever the locale
        // Starts as the opposite of the expected answer, so the comparison below fails if
        // leadingValue() leaves the flag untouched.
        bool read = !ok;
        QCOMPARE(NumberText::leadingValue(text, &read), value);
        QCOMPARE(read, ok);
    }

    void plainText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        // 0.31 has no exact single-precision form: the stored value is about 0.3100000024. Writing
        // at most seven digits hides the difference and gives "0.31" again.
        QTest::newRow("seven digits at most") << "en" << 0.31f << "0.31";
        QTest::newRow("decimal comma") << "de" << 0.31f << "0,31";
        QTest::newRow("whole") << "en" << 2.0f << "2";
        // The value has eight digits and seven are written, so 1.2345678 rounds to 1.234568 and
        // the exponent form appears. Reading that back gives 12345680, as the exponent row of
        // fileNumbers_data() shows.
        QTest::newRow("large") << "en" << 12345678.0f << "1.234568E+07";
        QTest::newRow("negative") << "en" << -1.5f << "-1.5";
    }

    void plainText()
    {
        QFETCH(QString, locale);
        QFETCH(float, value);
        QFETCH(QString, text);
        useLocale(locale);
        QCOMPARE(NumberText::plainText(value), text);
    }

    // Numbers as the data files hold them: "." whatever the locale; an older decimal comma reads.
    void fileNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("point") << "0.5" << 0.5;
        // A comma between two digits, with no point before it, is taken as the decimal mark, so
        // "0,05" gives 0.05. In "1.5,2" the point has already filled that role, so the reading
        // stops at 1.5.
        QTest::newRow("older decimal comma") << "0,05" << 0.05;
        QTest::newRow("comma after a point stops") << "1.5,2" << 1.5;
        // With no digit after the comma it ends the number, leaving 1. In the next row no digit
        // stands before it, so nothing is read and the value is 0.
        QTest::newRow("comma not between digits") << "1,x" << 1.0;
        QTest::newRow("leading comma") << ",5" << 0.0;
        QTest::newRow("exponent") << "1.234568E+07" << 12345680.0;
    }

    void fileNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // German is set on purpose: plainText() would write 0.5 as "0,5" here, while the file form
        // must keep the point. Otherwise a data file would change its form with the user's locale.
        useLocale(u"de"_qs);
        QCOMPARE(NumberText::fileValue(text), value);
        QCOMPARE(NumberText::fileText(0.5f), u"0.5"_qs);
        QCOMPARE(NumberText::fileText(24.0f), u"24"_qs);
        QCOMPARE(NumberText::fileText(0.07f), u"0.07"_qs);
    }

    void wholeInt16_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("whole"); // 99999: nothing
        // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
        // Just above the half, 1.51 goes up to 2 as usual.
        QTest::newRow("half to even, down") << 2.5 << 2;
        QTest::newRow("half to even, up") << 3.5 << 4;
        QTest::newRow("negative half") << -2.5 << -2;
        QTest::newRow("above a half") << 1.51 << 2;
        QTest::newRow("lowest") << -32768.0 << -32768;
        // 32767.5 lies halfway between 32767 and 32768. The even one is 32768, which a qint16
        // cannot hold, so the answer is nothing instead of a wrapped -32768.
        QTest::newRow("too large") << 32767.5 << 99999;
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << 99999;
    }

    void wholeInt16()
    {
        QFETCH(double, value);
        QFETCH(int, whole);
        const std::optional<qint16> got = NumberText::wholeInt16(value);
        // 99999 is outside the range of a qint16, so it cannot be mistaken for a real result.
        QCOMPARE(got ? int(*got) : 99999, whole);
    }

    void parseAmount_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        // Qt Test checks the type of each value put into a row against its column. The amounts
        // therefore need the f suffix, since a plain 1.25 is a double and would stop the test.
        QTest::addColumn<float>("amount");
        // Each text is tried under all three locales with the same expected amount. ParseAmount
        // must work out the form of these texts from their marks and not from the user's settings.
        // The locale goes into the row name to keep the names distinct.
        for (const char* l : {"en", "de", "fr"}) {
            const QString locale = QString::fromLatin1(l);
            QTest::addRow("%s: dollar", l) << locale << "$1.25" << 1.25f;
            QTest::addRow("%s: pound", l) << locale << QString(pound + "0.50") << 0.5f;
            QTest::addRow("%s: EUR and comma", l) << locale << "EUR 1,20" << 1.2f;
            QTest::addRow("%s: eur in lower case", l) << locale << "eur1.5" << 1.5f;
            QTest::addRow("%s: euro sign after", l) << locale << QString("0,35" + euro) << 0.35f;
            QTest::addRow("%s: blanks around", l) << locale << "  $ 2.5 " << 2.5f;
            QTest::addRow("%s: negative", l) << locale << "-3.5" << -3.5f;
            QTest::addRow("%s: mis-decoded pound", l) << locale << QString(aCircumflex + pound + "0.5") << 0.5f;
            // When both marks appear, the last one is the decimal mark and the other groups
            // thousands. "1,234.56" and "1.234,56" are therefore both 1234.56.
            QTest::addRow("%s: thousands and decimals", l) << locale << "1,234.56" << 1234.56f;
            QTest::addRow("%s: german thousands and decimals", l) << locale << "1.234,56" << 1234.56f;
            QTest::addRow("%s: french thousands and decimals", l) << locale << u"1\u202F234,56"_qs << 1234.56f;
            // Two digits stand between the comma and the point where a group needs three. The
            // whole text is refused and gives 0, not a partial value such as 12.
            QTest::addRow("%s: thousands out of place", l) << locale << "12,34.56" << 0.0f;
            QTest::addRow("%s: several points", l) << locale << "1.2.3" << 0.0f;
            QTest::addRow("%s: letters", l) << locale << "abc" << 0.0f;
            // Unlike leadingValue(), which would stop at the letters and return 12, an amount must
            // use up the whole text.
            QTest::addRow("%s: number then letters", l) << locale << "12abc" << 0.0f;
            QTest::addRow("%s: empty", l) << locale << "" << 0.0f;
            // 1e39 fits a double but exceeds the largest float, about 3.4e38. It gives 0 instead
            // of infinity.
            QTest::addRow("%s: beyond single precision", l) << locale << "1e39" << 0.0f;
            QTest::addRow("%s: beyond a double", l) << locale << "1e400" << 0.0f;
        }
    }

    void parseAmount()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(float, amount);
        useLocale(locale);
        QCOMPARE(modCommon::ParseAmount(text), amount);
        // An unreadable text is an ordinary answer of 0, not an error, so it must leave nothing in
        // the log.
        QVERIFY(env->errorLog().isEmpty());
    }

    void plainAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("amount"); // -1: not an amount in the program's own form
        // The program's own form has a point, exactly two decimals, no sign, no blank and no
        // needless leading zero, in at most twelve characters. The rows with -1 each break one of
        // these rules.
        QTest::newRow("cents") << "0.05" << 0.05f;
        QTest::newRow("dollars and cents") << "12.50" << 12.5f;
        // Nine digits, the point and two decimals make exactly twelve characters, the longest text
        // accepted. Floats near this size lie 64 apart, so the expected value is in fact
        // 1000000000.
        QTest::newRow("twelve characters") << "999999999.99" << 999999999.99f;
        QTest::newRow("thirteen characters") << "9999999999.99" << -1.0f;
        QTest::newRow("a needless leading zero") << "012.50" << -1.0f;
        QTest::newRow("one decimal") << "12.5" << -1.0f;
        QTest::newRow("three decimals") << "1.255" << -1.0f;
        QTest::newRow("decimal comma") << "12,50" << -1.0f;
        QTest::newRow("a sign") << "-1.25" << -1.0f;
        QTest::newRow("a currency sign") << "$1.25" << -1.0f;
        QTest::newRow("a blank") << " 1.25" << -1.0f;
        QTest::newRow("empty") << "" << -1.0f;
    }

    void plainAmount()
    {
        QFETCH(QString, text);
        QFETCH(float, amount);
        const std::optional<float> value = NumberText::plainAmount(text);
        QCOMPARE(value.value_or(-1.0f), amount);
        // plainAmount() may refuse a text that ParseAmount() reads, such as "12.5". When it does
        // give a value, the two must agree, so either can be used for a text in the plain form.
        if (value)
            QCOMPARE(*value, modCommon::ParseAmount(text));
    }

    void parsedAmountIsSinglePrecision()
    {
        const float amount = modCommon::ParseAmount(u"$0.31"_qs);
        QCOMPARE(amount, 0.31f);
        // QCOMPARE allows floats a small relative difference, so the line above would accept a
        // value slightly off. The seven-digit text is a closer check that the amount is the float
        // nearest to 0.31.
        QCOMPARE(NumberText::plainText(amount), u"0.31"_qs);
    }

    void removeDollorSign_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // A text that can be read comes back as a bare amount with two decimals and the locale's
        // decimal mark, whatever mark it came with. "$1.5" becomes "1.50" under "en" and "1,50"
        // under "de".
        QTest::newRow("dollar") << "en"
                                << "$1.5"
                                << "1.50";
        QTest::newRow("dollar, decimal comma") << "de"
                                               << "$1.5"
                                               << "1,50";
        // The comma is read as the decimal mark even under "en". 0.125 is then rounded half up to
        // two places, giving "0.13".
        QTest::newRow("EUR and comma") << "en"
                                       << "EUR 0,125"
                                       << "0.13";
        QTest::newRow("euro, decimal comma") << "de" << QString("0,125 " + euro) << "0,13";
        // A text that is no amount comes back unchanged instead of turning into "0.00", so a note
        // such as "n/a" survives.
        QTest::newRow("no amount") << "en"
                                   << "n/a"
                                   << "n/a";
        // ParseAmount() reads this same text as 0.5. Here it is left as it stands, so the two
        // functions do not accept exactly the same texts.
        QTest::newRow("mis-decoded pound stays")
            << "en" << QString(aCircumflex + pound + "0.5") << QString(aCircumflex + pound + "0.5");
        QTest::newRow("thousands read, de") << "de"
                                            << "1.234,56"
                                            << "1234,56";
        QTest::newRow("thousands read, en") << "en"
                                            << "$1,000.00"
                                            << "1000.00";
        QTest::newRow("point form under french") << "fr"
                                                 << "$1.50"
                                                 << "1,50";
        // "1,000" could be a thousand or one with three decimals, so it is not touched.
        // "$1,000.00" has a second mark that settles the question and becomes "1000.00".
        QTest::newRow("a thousand or one, stays") << "en"
                                                  << "1,000"
                                                  << "1,000";
        QTest::newRow("several points stay") << "de"
                                             << "1.2.3"
                                             << "1.2.3";
        QTest::newRow("empty") << "en"
                               << ""
                               << "";
        QTest::newRow("plain amount") << "en"
                                      << "$12.50"
                                      << "12.50";
        QTest::newRow("plain amount, decimal comma") << "de"
                                                     << "$12.50"
                                                     << "12,50";
        // All eleven digits survive. A float would turn this amount into 1000000000, so the text
        // must not be produced by way of single precision.
        QTest::newRow("plain amount without a sign") << "en"
                                                     << "999999999.99"
                                                     << "999999999.99";
        // plainAmount() refuses "012.50" because of its leading zero. The result "12.50" shows
        // that such a text is still read by the general rules.
        QTest::newRow("a needless leading zero") << "en"
                                                 << "$012.50"
                                                 << "12.50";
        QTest::newRow("two signs") << "en"
                                   << "$$0.05"
                                   << "0.05";
        QTest::newRow("three decimals") << "en"
                                        << "$0.125"
                                        << "0.13";
    }

    void removeDollorSign()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, result);
        useLocale(locale);
        QCOMPARE(modCommon::RemoveDollorSign(text), result);
    }

    // An engine's amount is read in the form the engine writes, whatever the user's locale: where the
    // form is known a text in it reads one way ("1,000" is a thousand on a page that groups
    // thousands by ","), a text not in it is read as any written form reads it one way; where it is
    // not known a text that reads two ways is no amount. What the program holds of it is the amount
    // in the user's form, or "" (no text stands for an amount that was not read); the download's
    // reader answers the same. -1: no amount.
    void pageAmountInTheEnginesForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("form");
        QTest::addColumn<double>("value");
        // The expected values pass through double members, so whole numbers can be written as 1000
        // or -1. Put straight into the double column they would be ints and fail its type check.
        struct Case
        {
            const char* name;
            QString text;
            // The expected amount when the engine is known to write a decimal point, when it is
            // known to write a decimal comma, and when its form is not known. Just the texts that
            // read two ways differ between the three.
            double point, comma, unknown;
        };
        const QString nnbsp = u"\u202F"_qs;
        const QString nbsp = u"\u00A0"_qs;
        // "1,000" is 1000 in the point form, 1 in the comma form and no amount when the form is
        // unknown. "1.000" is the mirror image. "0.125" cannot be grouped thousands, since a group
        // does not follow a lone 0, and "1.234.567" cannot have two decimal marks, so both read
        // one way in any form.
        const Case cases[] = {
            {"plain", u"0.50"_qs, 0.5, 0.5, 0.5},
            {"a thousand or one, comma", u"1,000"_qs, 1000, 1, -1},
            {"a thousand or one, point", u"1.000"_qs, 1, 1000, -1},
            {"a dollar thousand", u"$1,000"_qs, 1000, 1, -1},
            {"a pound thousand", pound + u"1,000"_qs, 1000, 1, -1},
            {"grouped with decimals", u"1,234.56"_qs, 1234.56, 1234.56, 1234.56},
            {"german grouped", u"1.234,56 "_qs + euro, 1234.56, 1234.56, 1234.56},
            {"french blank", u"1 500,00"_qs, 1500, 1500, 1500},
            {"french no-break blank", u"1"_qs + nbsp + u"500,00 "_qs + euro, 1500, 1500, 1500},
            {"french narrow blank", u"1"_qs + nnbsp + u"500,00"_qs, 1500, 1500, 1500},
            {"french blank, whole", u"1 000"_qs, 1000, 1000, 1000},
            {"decimal comma", u"0,35"_qs, 0.35, 0.35, 0.35},
            {"three decimals after 0", u"0.125"_qs, 0.125, 0.125, 0.125},
            {"millions", u"1.234.567"_qs, 1234567, 1234567, 1234567},
            {"group out of place", u"12,34.5"_qs, -1, -1, -1},
            {"a word", u"n/a"_qs, -1, -1, -1},
            {"empty", QString(), -1, -1, -1},
        };
        for (const Case& c : cases) {
            // The expected value does not change with the locale. If a row passes under "en" and
            // fails under "de", the user's settings have leaked into the reading of a page.
            for (const char* locale : {"en", "de", "fr"}) {
                QTest::addRow("%s, point, %s", c.name, locale)
                    << QString::fromLatin1(locale) << c.text << u"point"_qs << c.point;
                QTest::addRow("%s, comma, %s", c.name, locale)
                    << QString::fromLatin1(locale) << c.text << u"comma"_qs << c.comma;
                QTest::addRow("%s, unknown, %s", c.name, locale)
                    << QString::fromLatin1(locale) << c.text << u"unknown"_qs << c.unknown;
            }
        }
    }

    void pageAmountInTheEnginesForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, form);
        QFETCH(double, value);
        useLocale(locale);
        // A default-constructed AmountForm is the unknown form. amountForms() gets the same one by
        // calling pageAmount() without a second argument.
        const modCommon::AmountForm written = form == u"point"_qs   ? modCommon::AmountForm::point()
                                              : form == u"comma"_qs ? modCommon::AmountForm::comma()
                                                                    : modCommon::AmountForm();
        QCOMPARE(modCommon::pageAmount(text, written).value_or(-1.0), value);
        // The number does not depend on the locale but the held text does: 1234.56 is held as
        // "1234.56" under "en" and "1234,56" under "de". Building the expected text with
        // formatPattern() lets one row serve every locale.
        const QString held = value < 0 ? QString() : NumberText::formatPattern(value, u"##0.00");
        QCOMPARE(modCommon::pageMoney(text, written), held);
        // PageMoney carries the form with it and is then called with the text alone. It has to
        // give the same answer as pageMoney() for both a QString and a QStringView.
        QCOMPARE(modCommon::PageMoney(written)(text), held);
        QCOMPARE(modCommon::PageMoney(written)(QStringView(text)), held);
        // The held text has two decimals, so reading it back gives the rounded amount: 0.125 is
        // held as "0.13" and std::round(12.5) / 100 is 0.13. Rows without an amount are skipped
        // because their held text is empty.
        if (value >= 0) // held to the cent
            QCOMPARE(modCommon::fileAmount(held).value_or(-1.0), std::round(value * 100) / 100);
    }

    // A count a page states is read whole, its thousands grouped by any mark a page writes.
    void leadingCount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("count");
        QTest::newRow("plain") << u"1100 keywords"_qs << qint64(1100);
        // A mark followed by exactly three digits groups thousands, so "1,100" is 1100 and not 1.
        // The rows below repeat this for the point, the apostrophe and three kinds of blank.
        QTest::newRow("comma") << u"1,100"_qs << qint64(1100);
        QTest::newRow("point") << u"1.100 ("_qs << qint64(1100);
        QTest::newRow("apostrophe") << u"1'100"_qs << qint64(1100);
        QTest::newRow("blank") << u" 1 100 ("_qs << qint64(1100);
        QTest::newRow("no-break blank") << u"1\u00A0100"_qs << qint64(1100);
        QTest::newRow("narrow no-break blank") << u"1\u202F100</b>"_qs << qint64(1100);
        QTest::newRow("millions") << u"1,234,567"_qs << qint64(1234567);
        // The first mark fixes which one groups the number. The point after "1,234" is a different
        // one, so the count ends there at 1234.
        QTest::newRow("marks of two kinds") << u"1,234.567"_qs << qint64(1234);
        // Two digits after the mark are not a group, and neither are the four in the next row. The
        // count ends before the mark and gives 1 in both cases.
        QTest::newRow("not a group of three") << u"1,10 of"_qs << qint64(1);
        QTest::newRow("four after the mark") << u"1,1000"_qs << qint64(1);
        // A first group has at most three digits. After "1234" the comma cannot be a grouping
        // mark, so the count is 1234.
        QTest::newRow("a first group of four") << u"1234,567"_qs << qint64(1234);
        QTest::newRow("a mark at the end") << u"12,"_qs << qint64(12);
        QTest::newRow("no digit") << u"of"_qs << qint64(-1);
        // These sixteen digits would fit a qint64, yet the answer is the largest qint64. The cap
        // follows from the number of digits, and the caller gets a huge count instead of nothing.
        QTest::newRow("too many digits") << u"1,234,567,890,123,456"_qs << std::numeric_limits<qint64>::max();
    }

    void leadingCount()
    {
        QFETCH(QString, text);
        QFETCH(qint64, count);
        QCOMPARE(NumberText::leadingCount(text).value_or(-1), count);
    }

    // Whether a number as amountDigits gives it has a value (digitsValue): one of up to 308 whole
    // digits without an exponent always has; a longer one or one with an exponent is read.
    void hasDigitsValue_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("value");
        QTest::newRow("an amount") << u"0.50"_qs << true;
        QTest::newRow("negative") << u"-12"_qs << true;
        // The largest double is about 1.8e308, so any number of 308 whole digits is below it. This
        // row sits right at the end of the range where the length alone gives the answer.
        QTest::newRow("308 whole digits") << QString(308, u'9') + u".99"_qs << true;
        // With 309 digits the length no longer decides: a 1 and 308 zeros is 1e308 and fits, while
        // 309 nines are almost 1e309 and do not.
        QTest::newRow("309 whole digits within range") << u"1"_qs + QString(308, u'0') << true;
        QTest::newRow("309 whole digits beyond range") << QString(309, u'9') << false;
        QTest::newRow("negative beyond range") << u"-"_qs + QString(309, u'9') << false;
        // Decimals do not make a number larger, so 400 of them change nothing. Only the digits
        // before the point count toward the limit.
        QTest::newRow("many decimals") << u"0."_qs + QString(400, u'5') << true;
        QTest::newRow("an exponent within range") << u"1e308"_qs << true;
        QTest::newRow("an exponent beyond range") << u"1E+309"_qs << false;
        // A value too small for a double reads as zero, which is still a value. Only the large end
        // of the range gives none.
        QTest::newRow("a small exponent") << u"1e-400"_qs << true;
    }

    void hasDigitsValue()
    {
        QFETCH(QString, digits);
        QFETCH(bool, value);
        // hasDigitsValue() must predict exactly whether digitsValue() gives a number. If they
        // differed, a caller that asks the first and then uses the second would take an empty
        // optional for a value.
        QCOMPARE(NumberText::hasDigitsValue(digits), value);
        QCOMPARE(NumberText::digitsValue(digits).has_value(), value);
    }

    void isCurrency_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("currency");
        QTest::newRow("number") << "en"
                                << "1.5" << true;
        // The word EUR, a currency sign, grouped thousands and either decimal mark all pass. The
        // locale changes from row to row, but the answers follow the same rules.
        QTest::newRow("EUR and comma") << "en"
                                       << "EUR1,5" << true;
        QTest::newRow("dollar") << "en"
                                << "$1.5" << true;
        QTest::newRow("thousands") << "en"
                                   << "1,234.56" << true;
        QTest::newRow("decimal comma") << "de"
                                       << "1,5" << true;
        QTest::newRow("dollar, decimal comma") << "de"
                                               << "$1.5" << true;
        QTest::newRow("euro sign, decimal comma") << "de" << QString(euro + "1,5") << true;
        QTest::newRow("letters") << "en"
                                 << "abc" << false;
        QTest::newRow("minus") << "en"
                               << "-" << false;
        QTest::newRow("empty") << "en"
                               << "" << false;
        // Dropping the first character leaves "b1", which is still no number. Letters before an
        // amount are not skipped until a digit turns up.
        QTest::newRow("only one leading character dropped") << "en"
                                                            << "ab1" << false;
    }

    void isCurrency()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, currency);
        useLocale(locale);
        QCOMPARE(modCommon::IsCurrency(text), currency);
    }

    void formatAmount_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("result");
        // In a pattern "0" is a digit that is written in any case and "#" one that is written when
        // needed. The comma in "1,5" cannot group thousands, so it is the decimal mark, and the
        // result has two places: "1.50".
        QTest::newRow("comma read as point") << "en"
                                             << "1,5"
                                             << "##0.00"
                                             << "1.50";
        QTest::newRow("decimal comma written") << "de"
                                               << "1,5"
                                               << "##0.00"
                                               << "1,50";
        // Unreadable text is formatted as zero. RemoveDollorSign() differs here, as it hands such
        // a text back unchanged.
        QTest::newRow("unreadable") << "en"
                                    << "x"
                                    << "#0.00#"
                                    << "0.00";
        QTest::newRow("half up, two places") << "en"
                                             << "0.125"
                                             << "##0.00"
                                             << "0.13";
        // The "#" at the end allows a third decimal, so 0.125 stays whole. Under "##0.00" in the
        // row above it is rounded to "0.13".
        QTest::newRow("third place shown") << "en"
                                           << "0.125"
                                           << "#0.00#"
                                           << "0.125";
        QTest::newRow("third place, decimal comma") << "de"
                                                    << "0.125"
                                                    << "#0.00#"
                                                    << "0,125";
        // As a double, 1.005 lies slightly below 1.005, and rounding that binary value would give
        // "1.00". The rounding must work on the decimal digits, where the 5 is an exact half and
        // goes up to "1.01".
        QTest::newRow("half on the decimal form") << "en"
                                                  << "1.005"
                                                  << "##0.00"
                                                  << "1.01";
        QTest::newRow("#0.00") << "en"
                               << "1.005"
                               << "#0.00"
                               << "1.01";
        // A third decimal that is zero is not written, but the two "0" places are. 2.5 becomes
        // "2.50", neither "2.500" nor "2.5".
        QTest::newRow("third place zero dropped") << "en"
                                                  << "2.5"
                                                  << "##0.00#"
                                                  << "2.50";
        QTest::newRow("###0.00#") << "en"
                                  << "0.1234"
                                  << "###0.00#"
                                  << "0.123";
        QTest::newRow("###0.00# half up") << "en"
                                          << "0.1235"
                                          << "###0.00#"
                                          << "0.124";
        QTest::newRow("carry into the integer") << "en"
                                                << "9.999"
                                                << "#0.00"
                                                << "10.00";
        // Rounding to three places carries 0.9995 up to 1.000. The optional zero has to be dropped
        // after the carry, not before, to give "1.00".
        QTest::newRow("carry drops the third place") << "en"
                                                     << "0.9995"
                                                     << "#0.00#"
                                                     << "1.00";
        // The "#" signs in front ask for no grouping, so 1234.5 is written without a thousands
        // mark.
        QTest::newRow("no thousands separator") << "en"
                                                << "1234.5"
                                                << "##0.00"
                                                << "1234.50";
        // Halves go away from zero on both sides: 0.125 gives 0.13 and -0.125 gives -0.13.
        // wholeInt16() follows another rule and rounds halves to the even number.
        QTest::newRow("negative half away from zero") << "en"
                                                      << "-0.125"
                                                      << "##0.00"
                                                      << "-0.13";
        // -0.001 rounds to zero, and the minus sign goes with it, so "-0.00" is not shown.
        QTest::newRow("negative rounded to zero") << "en"
                                                  << "-0.001"
                                                  << "##0.00"
                                                  << "0.00";
        QTest::newRow("small exponent") << "en"
                                        << "5e-3"
                                        << "##0.00"
                                        << "0.01";
        // Blanks are skipped, so " 1 000" is a thousand. isNumeric() refuses a blank inside a
        // number under the same locale.
        QTest::newRow("blanks skipped") << "en"
                                        << " 1 000"
                                        << "##0.00"
                                        << "1000.00";
        QTest::newRow("currency sign dropped") << "en"
                                               << "$5"
                                               << "##0.00"
                                               << "5.00";
        // Large values are written out in full digits. plainText() would switch to an exponent for
        // a number of this size.
        QTest::newRow("huge") << "en"
                              << "1e20"
                              << "##0.00"
                              << "100000000000000000000.00";
        // A value beyond a double is treated like unreadable text and shown as zero.
        QTest::newRow("beyond a double") << "en"
                                         << "1e400"
                                         << "##0.00"
                                         << "0.00";
        QTest::newRow("empty") << "en"
                               << ""
                               << "##0.00#"
                               << "0.00";
        // Money text shows the amount it holds, whatever sign or word stands with it.
        QTest::newRow("dollar sign") << "en"
                                     << "$0.80"
                                     << "##0.00"
                                     << "0.80";
        QTest::newRow("pound sign, third place") << "en" << pound + u"0.125"_qs << "#0.00#"
                                                 << "0.125";
        QTest::newRow("EUR and a decimal comma") << "de"
                                                 << "EUR 1,20"
                                                 << "##0.00"
                                                 << "1,20";
        QTest::newRow("euro sign after the amount") << "en" << u"0,35 "_qs + euro << "#0.00"
                                                    << "0.35";
        QTest::newRow("pound sign read in the wrong code page") << "en" << aCircumflex + pound + u"2.5"_qs << "###0.00#"
                                                                << "2.50";
    }

    void formatAmount()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(QString, result);
        useLocale(locale);
        QCOMPARE(modCommon::FormatAmount(text, pattern), result);
    }

    // A text that names no finite number ("nan", "inf" and their kin, a value beyond a double) is no
    // number to any reader: the numeric test, the C, plain and locale conversions, whole numbers,
    // amounts, truth values and the validators refuse it or read it as their neutral value.
    void nonFiniteRefused_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        for (const QString& locale : {u"en"_qs, u"de"_qs}) {
            // The list mixes upper and lower case, signs, surrounding blanks and currency marks,
            // because a reader might strip these first and then pass a bare "nan" to a conversion
            // that accepts it. "1e999" gets to infinity by overflow instead of by name.
            for (const QString& text : {u"nan"_qs, u"NaN"_qs, u"inf"_qs, u"-Infinity"_qs, u"1e999"_qs, u" -inf "_qs,
                                        u"+INF"_qs, u"$nan"_qs, u"EUR inf"_qs})
                QTest::addRow("%s %s", qPrintable(text), qPrintable(locale)) << locale << text;
        }
    }

    void nonFiniteRefused()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        useLocale(locale);

        QVERIFY(!NumberText::isNumeric(text));
        QVERIFY(!NumberText::cNumber(text));
        QVERIFY(!NumberText::plainNumber(text));
        QVERIFY(!NumberText::localeNumber(text));
        QVERIFY(!NumberText::localeValue(text));
        QCOMPARE(NumberText::leadingValue(text), 0.0);
        QCOMPARE(NumberText::fileValue(text), 0.0);
        // 7 is a value the reading would not produce. The check below it shows that a refused text
        // leaves the caller's number as it was.
        qint16 whole = 7;
        QString error;
        QVERIFY(!NumberText::toInt16(text, &whole, u"the value"_qs, &error));
        // The third argument of toInt16() names the value in the message, so the caller decides
        // what the user sees there.
        QCOMPARE(error, u"Type mismatch: the value is not a number"_qs);
        QCOMPARE(whole, qint16(7));

        QCOMPARE(modCommon::ParseAmount(text), 0.0f);
        QCOMPARE(modCommon::RemoveDollorSign(text), text);
        QVERIFY(!modCommon::IsCurrency(text));
        // The expected text is made with formatPattern(), because zero is "0.00" under "en" and
        // "0,00" under "de".
        QCOMPARE(modCommon::FormatAmount(text, u"##0.00#"_qs), NumberText::formatPattern(0.0, u"##0.00#"));
        QVERIFY(!modCommon::IsValidNumber(text));
        QVERIFY(!modCommon::truthValue(text));
        // The text is used once as the hours and once as the minutes, since IsValidTime() reads
        // both parts as numbers.
        QVERIFY(!modCommon::IsValidTime(text + u":30"_qs));
        QVERIFY(!modCommon::IsValidTime(u"12:"_qs + text));
    }

    void isValidNumber_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // This test is stricter than isNumeric(): it takes digits with the locale's own decimal
        // mark, or an exponent, but no sign, no thousands mark and no leading point. "1.5" is
        // valid under "en" and not under "de", where "1,5" is.
        QTest::newRow("point, en") << "en"
                                   << "1.5" << true;
        QTest::newRow("point, de") << "de"
                                   << "1.5" << false;
        QTest::newRow("comma, en") << "en"
                                   << "1,5" << false;
        QTest::newRow("comma, de") << "de"
                                   << "1,5" << true;
        QTest::newRow("leading point") << "en"
                                       << ".5" << false;
        QTest::newRow("negative") << "en"
                                  << "-1" << false;
        QTest::newRow("thousands, en") << "en"
                                       << "1,000" << false;
        QTest::newRow("thousands, de") << "de"
                                       << "1.000" << false;
        QTest::newRow("whole") << "en"
                               << "12" << true;
        QTest::newRow("exponent") << "en"
                                  << "1e5" << true;
        // Valid here does not mean usable as an amount: ParseAmount() returns 0 for "1e39" because
        // it does not fit a float.
        QTest::newRow("beyond single precision passes") << "en"
                                                        << "1e39" << true;
        QTest::newRow("trailing letters") << "en"
                                          << "1.5x" << false;
        QTest::newRow("empty") << "en"
                               << "" << false;
    }

    void isValidNumber()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(bool, valid);
        useLocale(locale);
        QCOMPARE(modCommon::IsValidNumber(text), valid);
    }

    // What the user types is read in the user's form; under a decimal comma a point is read as the
    // decimal mark where it cannot group thousands. -1: not an amount.
    void typedAmount_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("point, en") << "en"
                                   << "0.65" << 0.65;
        // Under "en" the comma groups thousands, and "65" is not a group of three. The text is
        // refused, not read as 0.65 or 65, so a user who types a foreign form gets no wrong
        // amount.
        QTest::newRow("comma, en") << "en"
                                   << "0,65" << -1.0;
        QTest::newRow("thousands, en") << "en"
                                       << "1,000" << 1000.0;
        QTest::newRow("comma, de") << "de"
                                   << "0,65" << 0.65;
        QTest::newRow("point, de") << "de"
                                   << "0.65" << 0.65;
        // One digit after the point cannot be a group of thousands, so even under "de" the point
        // must be the decimal mark.
        QTest::newRow("one decimal after a point, de") << "de"
                                                       << "1.5" << 1.5;
        QTest::newRow("two decimals after a point, de") << "de"
                                                        << "12.50" << 12.5;
        // Here the point could group thousands (1234) or mark decimals (1.234). Since the two
        // differ a thousandfold, the text is refused under "de".
        QTest::newRow("three digits after a point, de") << "de"
                                                        << "1.234" << -1.0;
        // Three digits follow the point, but a grouped number does not start with 0. Just one
        // reading is left, 0.125.
        QTest::newRow("three decimals after 0., de") << "de"
                                                     << "0.125" << 0.125;
        QTest::newRow("thousands and a comma, de") << "de"
                                                   << "1.234,5" << 1234.5;
        // The comma is the decimal mark under "de", so a point after it can neither group nor mark
        // decimals.
        QTest::newRow("a comma and a point, de") << "de"
                                                 << "1,234.5" << -1.0;
        QTest::newRow("two points, de") << "de"
                                        << "1.2.3" << -1.0;
        QTest::newRow("whole, de") << "de"
                                   << "2" << 2.0;
        QTest::newRow("letters, de") << "de"
                                     << "0.6x" << -1.0;
        QTest::newRow("empty, de") << "de"
                                   << "" << -1.0;
        // Each locale's own grouping: the apostrophe Swiss keyboards type besides the locale's own,
        // lakhs and crores under Hindi.
        QTest::newRow("typed apostrophe, de_CH") << "de_CH"
                                                 << "1'234.50" << 1234.5;
        // The locale's own mark is the curly apostrophe U+2019, while the row above uses the
        // straight one from the keyboard. Both must give 1234.5.
        QTest::newRow("the locale's apostrophe, de_CH") << "de_CH" << QString::fromUtf8("1\u2019234.50") << 1234.5;
        QTest::newRow("millions, de_CH") << "de_CH"
                                         << "1'234'567" << 1234567.0;
        QTest::newRow("a comma, de_CH") << "de_CH"
                                        << "1,234.50" << -1.0;
        // Hindi groups the last three digits and then pairs: 1,23,456 is 1 * 100000 + 23 * 1000 +
        // 456 = 123456. The crore row adds another pair, giving 12345678.
        QTest::newRow("lakhs, hi_IN") << "hi_IN"
                                      << "1,23,456.00" << 123456.0;
        QTest::newRow("crores, hi_IN") << "hi_IN"
                                       << "1,23,45,678" << 12345678.0;
        QTest::newRow("thousands only, hi_IN") << "hi_IN"
                                               << "12,345.5" << 12345.5;
        // Groups have to follow the locale's own sizes. "1,234,567" is refused under Hindi, where
        // a pair belongs in the middle, and "1,23,456" is refused under "en", where a group of
        // three does.
        QTest::newRow("groups of three above the last, hi_IN") << "hi_IN"
                                                               << "1,234,567.00" << -1.0;
        QTest::newRow("millions, en") << "en"
                                      << "1,234,567" << 1234567.0;
        QTest::newRow("lakhs, en") << "en"
                                   << "1,23,456" << -1.0;
    }

    void typedAmount()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, value);
        useLocale(locale);
        const std::optional<double> read = modCommon::typedAmount(text);
        QCOMPARE(read.value_or(-1.0), value);
    }

    // Every amount is read once, to its value, in the form it is written: what the user types in the
    // user's form, what the program holds and its files keep in the point form first, what an engine
    // writes, its form not known, in any form that reads one way. -1: no amount.
    void amountForms_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("held");
        QTest::addColumn<double>("page");
        struct Case
        {
            const char* name;
            QString text;
            // Each array holds the results of typedAmount(), fileAmount() and pageAmount() in that
            // order, and there is one array for each locale. Swapping two entries would still
            // compile, so new rows need care.
            double en[3], de[3], fr[3]; // typed, held, page
        };
        const QString nnbsp = u"\u202F"_qs;
        const QString nbsp = u"\u00A0"_qs;
        // "1.000" under "de" shows the difference between the readers. As typed text it is refused
        // as ambiguous, as held text it is 1 because the point form is tried first, and on a page
        // of unknown form it is no amount. "$1,000.00" is refused as typed text because of its
        // sign, but the other two readers take it as 1000.
        const Case cases[] = {
            {"decimal comma", u"0,75"_qs, {-1, 0.75, 0.75}, {0.75, 0.75, 0.75}, {0.75, 0.75, 0.75}},
            {"point form", u"1.50"_qs, {1.5, 1.5, 1.5}, {1.5, 1.5, 1.5}, {1.5, 1.5, 1.5}},
            {"german grouped", u"1.234,50"_qs, {-1, 1234.5, 1234.5}, {1234.5, 1234.5, 1234.5}, {-1, 1234.5, 1234.5}},
            {"french grouped, blank",
             u"1 234,50"_qs,
             {-1, 1234.5, 1234.5},
             {-1, 1234.5, 1234.5},
             {1234.5, 1234.5, 1234.5}},
            {"french grouped, narrow blank",
             u"1"_qs + nnbsp + u"234,50"_qs,
             {-1, 1234.5, 1234.5},
             {-1, 1234.5, 1234.5},
             {1234.5, 1234.5, 1234.5}},
            {"french grouped, no-break blank",
             u"1"_qs + nbsp + u"234,50"_qs,
             {-1, 1234.5, 1234.5},
             {-1, 1234.5, 1234.5},
             {1234.5, 1234.5, 1234.5}},
            {"english grouped", u"1,000.00"_qs, {1000, 1000, 1000}, {-1, 1000, 1000}, {-1, 1000, 1000}},
            {"millions",
             u"1,234,567.89"_qs,
             {1234567.89, 1234567.89, 1234567.89},
             {-1, 1234567.89, 1234567.89},
             {-1, 1234567.89, 1234567.89}},
            {"a thousand or one, comma", u"1,000"_qs, {1000, 1000, -1}, {1, 1, -1}, {1, 1, -1}},
            {"a thousand or one, point", u"1.000"_qs, {1, 1, -1}, {-1, 1, -1}, {1, 1, -1}},
            {"three decimals after 0", u"0,125"_qs, {-1, 0.125, 0.125}, {0.125, 0.125, 0.125}, {0.125, 0.125, 0.125}},
            {"a sign", u"$1,000.00"_qs, {-1, 1000, 1000}, {-1, 1000, 1000}, {-1, 1000, 1000}},
            {"euro after", u"1.234,50 \u20AC"_qs, {-1, 1234.5, 1234.5}, {-1, 1234.5, 1234.5}, {-1, 1234.5, 1234.5}},
            {"group out of place", u"12,34.5"_qs, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}},
            {"two marks of a kind", u"1.2.3"_qs, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}},
            {"mixed groups", u"1,234 567.5"_qs, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}},
            {"blank inside digits", u"12 34"_qs, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}},
            {"letters after", u"1,000.00x"_qs, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}},
            {"empty", u""_qs, {-1, -1, -1}, {-1, -1, -1}, {-1, -1, -1}},
        };
        // One case becomes three rows, so a text is seen under each locale with its own expected
        // values. The page value stays the same across the three, since pageAmount() does not look
        // at the user's locale.
        for (const Case& c : cases) {
            QTest::addRow("%s, en", c.name) << u"en"_qs << c.text << c.en[0] << c.en[1] << c.en[2];
            QTest::addRow("%s, de", c.name) << u"de"_qs << c.text << c.de[0] << c.de[1] << c.de[2];
            QTest::addRow("%s, fr", c.name) << u"fr"_qs << c.text << c.fr[0] << c.fr[1] << c.fr[2];
        }
    }

    void amountForms()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(double, typed);
        QFETCH(double, held);
        QFETCH(double, page);
        useLocale(locale);
        QCOMPARE(modCommon::typedAmount(text).value_or(-1.0), typed);
        QCOMPARE(modCommon::fileAmount(text).value_or(-1.0), held);
        QCOMPARE(modCommon::pageAmount(text).value_or(-1.0), page);
        // What the user typed reads the same when the program holds it.
        if (typed >= 0)
            QCOMPARE(modCommon::fileAmount(text).value_or(-1.0), typed);
        // ParseAmount() must match fileAmount() narrowed to a float, with 0 in place of nothing.
        // IsCurrency() must say yes exactly where fileAmount() finds an amount. A change to one of
        // the three rules has to be made in all of them.
        QCOMPARE(modCommon::ParseAmount(text), held >= 0 ? float(held) : 0.0f);
        QCOMPARE(modCommon::IsCurrency(text), held >= 0);
    }

    // Held money text goes to an engine with its digits as written, "." the decimal mark and
    // nothing grouped; a text that holds no amount gives "", so nothing stands in for it.
    void postedAmount_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("posted");
        for (const char* l : {"en", "de", "fr"}) {
            const QString locale = QString::fromLatin1(l);
            // An amount already in the point form goes out as it is. It is not padded to "0.50".
            QTest::addRow("%s: point form as it stands", l) << locale << u"0.5"_qs << u"0.5"_qs;
            // The sign and the thousands mark go, and the digits stay with both decimals. All
            // three grouped rows end up in the same form, whatever marks they came with.
            QTest::addRow("%s: grouped", l) << locale << u"$1,000.00"_qs << u"1000.00"_qs;
            QTest::addRow("%s: german grouped", l) << locale << u"1.234,50"_qs << u"1234.50"_qs;
            QTest::addRow("%s: french grouped", l) << locale << u"1\u202F234,50"_qs << u"1234.50"_qs;
            // An exponent cannot be sent with its digits as written, so the value is worked out
            // and written with two decimals.
            QTest::addRow("%s: exponent", l) << locale << u"1e3"_qs << u"1000.00"_qs;
            QTest::addRow("%s: no amount", l) << locale << u"n/a"_qs << QString();
        }
        QTest::newRow("user's form, de") << u"de"_qs << u"1000,00"_qs << u"1000.00"_qs;
        QTest::newRow("user's form, fr") << u"fr"_qs << u"0,75"_qs << u"0.75"_qs;
        // Under "en" the comma groups thousands, so it is removed and 1000 is sent without
        // decimals, since none were written. Under "de" the same text would be held as 1.
        QTest::newRow("user's form, en") << u"en"_qs << u"1,000"_qs << u"1000"_qs;
    }

    void postedAmount()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, posted);
        useLocale(locale);
        QCOMPARE(modCommon::postedAmount(text), posted);
    }

    // An amount as the pages give it is shown with the user's decimal mark; other texts stand.
    void userAmountForm_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("page amount, en") << "en"
                                         << "0.40"
                                         << "0.40";
        // Just the mark changes: "0.40" keeps its closing zero, and "1234.56" becomes "1234,56"
        // without a thousands mark.
        QTest::newRow("page amount, de") << "de"
                                         << "0.40"
                                         << "0,40";
        QTest::newRow("large page amount, de") << "de"
                                               << "1234.56"
                                               << "1234,56";
        QTest::newRow("whole, de") << "de"
                                   << "12"
                                   << "12";
        QTest::newRow("user's form, de") << "de"
                                         << "0,40"
                                         << "0,40";
        // A text with anything besides digits and the point, such as a currency or percent sign,
        // is shown as it came. Its point stays even under "de".
        QTest::newRow("with a sign, de") << "de"
                                         << "$0.40"
                                         << "$0.40";
        QTest::newRow("percent, de") << "de"
                                     << "2.5%"
                                     << "2.5%";
        QTest::newRow("empty, de") << "de"
                                   << ""
                                   << "";
    }

    void userAmountForm()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        useLocale(locale);
        QCOMPARE(modCommon::userAmountForm(text), shown);
    }

    void stripStringFromNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimalComma");
        QTest::addColumn<QString>("number");
        // With 0 the point is the decimal mark, and commas are dropped along with letters, signs
        // and blanks. With 1, as in the next row, points are dropped and the comma becomes a
        // point, so both rows give "1234.50".
        QTest::newRow("dollars") << "$1,234.50 USD" << 0 << "1234.50";
        QTest::newRow("decimal comma") << "EUR 1.234,50" << 1 << "1234.50";
        // The percent sign is kept, so the result is not certain to be a bare number.
        QTest::newRow("percent stays") << "12.5%" << 0 << "12.5%";
        // The minus sign is dropped like other marks, so a negative amount cannot be told from a
        // positive one in the result.
        QTest::newRow("sign lost") << "-5" << 0 << "5";
        // The colon, the brackets and the words around the number all go, while the point between
        // the digits stays.
        QTest::newRow("words around") << "Bid: 0.35 (max)" << 0 << "0.35";
        QTest::newRow("no digit") << "n/a" << 0 << "";
        QTest::newRow("empty") << "" << 1 << "";
    }

    void stripStringFromNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, decimalComma);
        QFETCH(QString, number);
        QCOMPARE(modCommon::StripStringFromNumber(text, decimalComma), number);
    }

    void isValidTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("9:30") << "9:30" << true;
        QTest::newRow("23:59") << "23:59" << true;
        QTest::newRow("0:00") << "0:00" << true;
        // Hours run from 0 to 23 and minutes from 0 to 59. This row and the next are the first
        // values past each limit, while "23:59" and "0:00" above are the last ones inside.
        QTest::newRow("24:00") << "24:00" << false;
        QTest::newRow("23:60") << "23:60" << false;
        QTest::newRow("no colon") << "0930" << false;
        QTest::newRow("no minutes") << "12:" << false;
        QTest::newRow("no hours") << ":30" << false;
        // With more than one colon the first part is tested as hours and the last as minutes. 12
        // and 30 pass, and the 99 between them is not looked at. In "12:30:ab" the last part
        // fails.
        QTest::newRow("first and last tested") << "12:99:30" << true;
        QTest::newRow("letters in the last part") << "12:30:ab" << false;
        QTest::newRow("letters as hours") << "a:30" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isValidTime()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(modCommon::IsValidTime(text), valid);
    }

    void validateEmail_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("reason");
        QTest::newRow("acceptable") << "ab@cd.com"
                                    << "";
        QTest::newRow("blanks and () dropped") << "  ab@cd.com() "
                                               << "";
        QTest::newRow("a tab is no blank") << "\tab@cd.com"
                                           << "Invalid character";
        QTest::newRow("a line break is no blank") << "ab@cd.com\r\n"
                                                  << "Invalid character";
        QTest::newRow("accented letter") << QString(u"jos\u00e9@cd.com"_qs) << "";
        // Eight characters are the minimum. "abcdefgh" in the next row has exactly eight, so it
        // gets past this check and fails on the @ instead.
        QTest::newRow("seven characters") << "a@b.com"
                                          << "Too short";
        QTest::newRow("no @") << "abcdefgh"
                              << "Missing the @";
        QTest::newRow("two @") << "ab@cd@ef.com"
                               << "Too many @";
        QTest::newRow("no period") << "abcd@efgh"
                                   << "Missing the period";
        QTest::newRow("@ first") << "@abcd.com"
                                 << "Invalid format";
        QTest::newRow("@ last") << "abcd.com@"
                                << "Invalid format";
        // The one period is the last character, which is a format error. With an earlier period,
        // as in "ab.cd@ef.", the address gets past that check and fails on its empty suffix
        // instead.
        QTest::newRow("only period last") << "abcd@efg."
                                          << "Invalid format";
        QTest::newRow("blank inside") << "ab cd@ef.com"
                                      << "Invalid character";
        QTest::newRow("plus sign") << "ab+cd@ef.com"
                                   << "Invalid character";
        // The suffix is what follows the last period. "museum" with its six letters is the longest
        // accepted, and one letter more is refused.
        QTest::newRow("six-letter suffix") << "ab@cd.museum"
                                           << "";
        QTest::newRow("seven-letter suffix") << "ab@cd.museums"
                                             << "Suffix too long";
        QTest::newRow("ends in period") << "ab.cd@ef."
                                        << "Suffix too short";
        // The last period stands before the @, so the suffix is taken to be "c@defghijk". At ten
        // characters it is too long.
        QTest::newRow("last period before @") << "ab.c@defghijk"
                                              << "Suffix too long";
    }

    void validateEmail()
    {
        QFETCH(QString, address);
        QFETCH(QString, reason);
        // Starts with text in it to show that ValidateEmail() empties the reason when the address
        // is accepted.
        QString said = u"stale"_qs;
        QCOMPARE(modCommon::ValidateEmail(address, said), reason.isEmpty());
        QCOMPARE(said, reason);
    }

    void isValidURL_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        // The rule is a period with at least two characters after it and no two periods side by
        // side. No scheme such as "http" is needed, so "a.bc" passes and "a.b" does not.
        QTest::newRow("two after the period") << "a.bc" << true;
        QTest::newRow("host") << "www.host.com" << true;
        QTest::newRow("one after the period") << "a.b" << false;
        QTest::newRow("no period") << "abc" << false;
        QTest::newRow("two periods together") << "a..bc" << false;
        QTest::newRow("empty") << "" << false;
    }

    void isValidURL()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(modCommon::IsValidURL(text), valid);
    }

    void trimComma_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        // At most one comma is taken from each end, so ",,a,," keeps its inner pair and becomes
        // ",a,".
        QTest::newRow("one at each end") << ",,a,,"
                                         << ",a,";
        // The same comma is both the first and the last character. It must be removed once, and
        // the second step has to cope with the empty text that is left.
        QTest::newRow("only a comma") << ","
                                      << "";
        QTest::newRow("none") << "a"
                              << "a";
        QTest::newRow("empty") << ""
                               << "";
    }

    void trimComma()
    {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(modCommon::TrimComma(text), trimmed);
    }
};

QUORLEN_TEST_MAIN(tst_MoneyText)
#include "tst_MoneyText.moc"
