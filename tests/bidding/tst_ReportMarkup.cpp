/*
 * Compares, character for character, what the report writer leaves in a QString with results
 * written out by hand. The table-driven test sends each row's texts through one HtmlWriter,
 * varying what the string already holds and the room asked for. The last test turns to the free
 * functions that append to a QString directly or return a new one.
 */
#include "ReportMarkup.h"
#include "TestMain.h"

// The writer every HTML report is written through: texts escaped where they hold markup and
// copied as they are otherwise, room made once and grown when escaping needs more, the text's
// length set to what was written.
class tst_ReportMarkup : public QObject
{
    Q_OBJECT

private slots:
    void writer_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("room");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("written");
        // The room counts the bars as well: 3 + 2 + 0 characters and three bars make exactly 8.
        QTest::newRow("plain texts, room for exactly them")
            << QString() << 8 << QStringList{u"abc"_qs, u"de"_qs, QString()} << u"abc|de||"_qs;
        QTest::newRow("every escaped character, no room")
            << QString() << 0 << QStringList{u"a&b<c>d\"e"_qs} << u"a&amp;b&lt;c&gt;d&quot;e|"_qs;
        QTest::newRow("escaped at both ends and alone")
            << QString() << 0 << QStringList{u"&x<"_qs, u">"_qs, u"\""_qs} << u"&amp;x&lt;|&gt;|&quot;|"_qs;
        // Counted from 0, the escaped characters stand at 3, 4, 2 and 1, so each remainder of a
        // division by four occurs once; the last text has none.
        QTest::newRow("escaped at each place of four characters")
            << QString() << 0 << QStringList{u"abc&"_qs, u"abcd<"_qs, u"ab>defgh"_qs, u"a\"cdefg"_qs, u"abcdefgh"_qs}
            << u"abc&amp;|abcd&lt;|ab&gt;defgh|a&quot;cdefg|abcdefgh|"_qs;
        // U+0122 shares its low byte with the double quote, U+0126 and U+2026 with the ampersand,
        // U+013C and U+013E with the angle brackets, so a test of half a character would escape
        // them wrongly.
        QTest::newRow("neighbours of the escaped characters stay")
            << QString() << 0 << QStringList{u"!#$%'*:;=?@\u0122\u0126\u013C\u013E\u2026\u00E9\U0001F600"_qs}
            << u"!#$%'*:;=?@\u0122\u0126\u013C\u013E\u2026\u00E9\U0001F600|"_qs;
        QTest::newRow("more room than written") << QString() << 1000 << QStringList{u"a<b"_qs} << u"a&lt;b|"_qs;
        QTest::newRow("after what the text held") << u"<p>"_qs << 2 << QStringList{u"x&"_qs} << u"<p>x&amp;|"_qs;
        // The 3000 ampersands become 15000 characters, against room for 10.
        QTest::newRow("growing many times") << QString() << 10 << QStringList{QString(3000, u'&'), u"end"_qs}
                                            << u"&amp;"_qs.repeated(3000) + u"|end|"_qs;
    }

    void writer()
    {
        QFETCH(QString, before);
        QFETCH(int, room);
        QFETCH(QStringList, texts);
        QFETCH(QString, written);
        QString out = before;
        {
            // The writer lives only in this block, so the string is read after the writer is gone.
            ReportMarkup::HtmlWriter writer(out, room);
            for (const QString& text : texts) {
                writer.appendHtml(text);
                // The bar shows where each text ended, which makes an empty text visible too.
                writer.append(u"|");
            }
        }
        QCOMPARE(out, written);
        QCOMPARE(out.size(), written.size());
    }

    // A text that shares its characters with another is written to without changing the other.
    void sharedTextStaysUnchanged()
    {
        const QString original = u"row "_qs;
        // Copying a QString shares its buffer until one side is changed, so both names stand for
        // the same characters here.
        QString out = original;
        ReportMarkup::appendCell(out, u"<b>"_qs, ReportMarkup::centredCellOpening);
        ReportMarkup::appendHtml(out, u"&"_qs);
        QCOMPARE(original, u"row "_qs);
        QCOMPARE(out, u"row <td align=center><font face=arial size=2>&lt;b&gt;</font></td>&amp;"_qs);
        QCOMPARE(ReportMarkup::html(u"\"quoted\""_qs), u"&quot;quoted&quot;"_qs);
    }
};

QUORLEN_TEST_MAIN(tst_ReportMarkup)
#include "tst_ReportMarkup.moc"
