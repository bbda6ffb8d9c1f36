/*
 * Runs GoogleKeywordText over tables of keyword texts and URLs and compares the refusal reason it
 * returns, an empty string meaning accepted. Each slot whose name ends in _data fills a table, and
 * Qt Test runs the slot of the matching name once per row, which fetches its columns by name.
 * Texts for the Google(CN) edition first go through stored(), because that edition is checked on
 * bytes held as characters.
 */
#include "AnsiCodePage.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "google/GoogleKeywordText.h"

#include <QTest>

namespace {

// A "Google(CN)" text as the account stores it: its UTF-8 bytes, one character each.
QString stored(const QString& sText)
{
    // One shown character can become several stored ones: U+9774 turns into three, for E9 9D B4.
    return AnsiCodePage::decode(sText.toUtf8());
}

} // namespace

// What an ad group's keyword list can carry, by edition: the reason a keyword or a URL is refused,
// or none.
class tst_GoogleKeywordText : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    // Qt Test calls this before every data row, so no row sees the environment of the one before.
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void postProblem_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem"); // "" when the list carries it

        // Ends just before the engine name, which each row appends exactly as it passed it in.
        const QString separator =
            u"it holds \" ** \", which separates a keyword from its bid and URL in the list sent to "_qs;
        const QString control = u"it holds a line break, a tab or another control character"_qs;
        QTest::newRow("plain") << u"Google"_qs << u"red shoes"_qs << QString();
        // The reason still names Google although the engine passed is empty.
        QTest::newRow("an empty engine is Windows-1252")
            << QString() << u"\u0431"_qs << u"the pages of Google cannot carry its character \"\u0431\""_qs;
        QTest::newRow("the separator") << u"Google"_qs << u"x ** 9.99"_qs << separator + u"Google"_qs;
        // Refused without blanks of its own, so searching the text for " ** " is not enough.
        QTest::newRow("the separator alone") << u"Google"_qs << u"**"_qs << separator + u"Google"_qs;
        QTest::newRow("asterisks without blanks") << u"Google"_qs << u"a**b *"_qs << QString();
        QTest::newRow("CR") << u"Google"_qs << u"a\rb"_qs << control;
        QTest::newRow("LF") << u"Google"_qs << u"a\nb"_qs << control;
        QTest::newRow("TAB") << u"Google"_qs << u"a\tb"_qs << control;
        QTest::newRow("DEL") << u"Google"_qs << u"a\u007fb"_qs << control;
        // Stored as E2 80 A8, none of them a line break; the separator shows only once the bytes
        // are read as UTF-8 again.
        QTest::newRow("line separator") << u"Google(CN)"_qs << stored(u"a\u2028b"_qs) << control;
        QTest::newRow("in double quotes")
            << u"Google"_qs << u"\"x\""_qs
            << u"a text in double quotes is the mark of a paused keyword in the list sent to Google"_qs;
        QTest::newRow("one double quote") << u"Google"_qs << u"\"x"_qs << QString();
        // The euro sign is in Windows-1252 but not in Latin-1, so a Latin-1 check would fail this
        // row.
        QTest::newRow("Windows-1252 letters")
            << u"Google(FR)"_qs << u"cr\u00e8me br\u00fbl\u00e9e \u20ac"_qs << QString();
        // None of the four letters can be carried; the reason names the first.
        QTest::newRow("a Cyrillic letter") << u"Google"_qs << u"\u0437\u0438\u043c\u0430"_qs
                                           << u"the pages of Google cannot carry its character \"\u0437\""_qs;
        // "\u9774" is the bytes E9 9D B4: the byte 9D is no control character of the text.
        QTest::newRow("CN: Chinese stored as bytes") << u"Google(CN)"_qs << stored(u"\u9774 \u8d64"_qs) << QString();
        QTest::newRow("CN: the separator in the text shown")
            << u"google(cn)"_qs << stored(u"\u9774 ** \u8d64"_qs) << separator + u"google(cn)"_qs;
        QTest::newRow("CN: a character that is no byte")
            << u"Google(CN)"_qs << u"http://\u4f8b.example"_qs
            << u"the pages of Google(CN) cannot carry its character \"\u4f8b\""_qs;
        // E9 opens a three-byte UTF-8 sequence, and here the text ends right after it.
        QTest::newRow("CN: bytes that are no UTF-8")
            << u"Google(CN)"_qs << u"caf\u00e9"_qs
            << u"the pages of Google(CN) cannot carry its character \"\u00e9\""_qs;
        // The "s" cannot continue the sequence E9 opens, yet the reason must name the E9 character
        // and not the "s".
        QTest::newRow("CN: a byte that is no UTF-8 amid others")
            << u"Google(CN)"_qs << u"caf\u00e9s"_qs
            << u"the pages of Google(CN) cannot carry its character \"\u00e9\""_qs;
    }

    void postProblem()
    {
        QFETCH(QString, engine);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        // Compares the whole sentence, so rewording a reason means changing these rows too.
        QCOMPARE(GoogleKeywordText::postProblem(engine, text), problem);
    }

    void urlProblem_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("problem");
        QTest::newRow("http") << u"http://www.shop.example/a?b=c#d"_qs << QString();
        QTest::newRow("HTTPS") << u"HTTPS://www.shop.example"_qs << QString();
        QTest::newRow("no scheme") << u"www.shop.example/x"_qs << QString();
        QTest::newRow("a host and a port") << u"www.shop.example:8080/x"_qs << QString();
        // With no dot in the name, only the digits after the colon tell a port from a scheme.
        QTest::newRow("a name and a port") << u"shop:8080"_qs << QString();
        QTest::newRow("javascript") << u"javascript:alert(document.cookie)"_qs
                                    << u"its scheme \"javascript\" is not http or https"_qs;
        // Leading blanks do not hide the scheme, and the reason quotes it in the letter case
        // given.
        QTest::newRow("JavaScript after blanks")
            << u"  JavaScript:alert(1).x"_qs << u"its scheme \"JavaScript\" is not http or https"_qs;
        QTest::newRow("ftp") << u"ftp://files.example"_qs << u"its scheme \"ftp\" is not http or https"_qs;
        // The dot stands after the colon, so it does not make "data" a host name.
        QTest::newRow("data") << u"data:text/html,x.example"_qs << u"its scheme \"data\" is not http or https"_qs;
        // Both reasons apply here; the separator is the one reported.
        QTest::newRow("the separator first") << u"javascript:x ** 1.00"_qs
                                             << u"it holds \" ** \", which separates a keyword from its bid and URL "
                                                "in the list sent to Google"_qs;
    }

    void urlProblem()
    {
        QFETCH(QString, url);
        QFETCH(QString, problem);
        QCOMPARE(GoogleKeywordText::urlProblem(u"Google"_qs, url), problem);
    }
};

QUORLEN_TEST_MAIN(tst_GoogleKeywordText)
#include "tst_GoogleKeywordText.moc"
