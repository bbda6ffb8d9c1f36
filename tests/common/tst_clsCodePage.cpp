/*
 * Table-driven tests feed code-page conversions in both directions and compare exact bytes,
 * characters and charset numbers. Input bytes travel as text, one Windows-1252 character per byte,
 * because that is the form CovertToWideChar takes; WToA and AToW work on real byte arrays. The ok
 * flag is checked apart from the text, since an empty result alone does not tell failure from
 * success. The last test hands text to a control through its text property and counts the update
 * calls that follow.
 */
#include "AnsiCodePage.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsCodePage.h"

// A control as TextEx sees it: a text property and an update slot.
class TextControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString text MEMBER text)

public:
    // Starts non-empty so that a call which writes nothing to the property shows up in the
    // comparison.
    QString text = u"old"_qs;
    int updates = 0;

public slots:
    void update() { ++updates; }
};

class tst_clsCodePage : public QObject
{
    Q_OBJECT

    // A text whose characters stand for the given bytes (each its Windows-1252 character).
    static QString asAnsi(const QByteArray& bytes) { return AnsiCodePage::decode(bytes); }

private slots:
    void covertToWideChar_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("cpg");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTF-8 e acute") << QByteArray("\xC3\xA9") << 65001 << QStringLiteral("\u00E9");
        QTest::newRow("UTF-8 chinese") << QByteArray("\xE4\xBD\xA0\xE5\xA5\xBD") << 65001
                                       << QStringLiteral("\u4F60\u597D");
        QTest::newRow("GB2312") << QByteArray("\xC4\xE3\xBA\xC3") << 936 << QStringLiteral("\u4F60\u597D");
        QTest::newRow("Shift_JIS") << QByteArray("\x82\xA0") << 932 << QStringLiteral("\u3042");
        QTest::newRow("Big5") << QByteArray("\xA7\x41") << 950 << QStringLiteral("\u4F60");
        QTest::newRow("EUC-KR") << QByteArray("\xC7\xD1") << 949 << QStringLiteral("\uD55C");
        QTest::newRow("Cyrillic") << QByteArray("\xC4") << 1251 << QStringLiteral("\u0414");
        // The explicit length keeps the zero byte; built from the literal alone, the array would
        // end after the A.
        QTest::newRow("UTF-16 bytes") << QByteArray("A\0", 2) << 1200 << QStringLiteral("A");
        // Bytes 41 00 42 00 give U+0041 U+0042, so 1201 is read low byte first, just like 1200.
        QTest::newRow("UTF-16 big-endian is not swapped") << QByteArray("A\0B\0", 4) << 1201 << QStringLiteral("AB");
        QTest::newRow("unknown code page falls back to Windows-1252")
            << QByteArray("\xE9") << 12345 << QStringLiteral("\u00E9");
        QTest::newRow("stops at NUL") << QByteArray("ab\0cd", 5) << 65001 << QStringLiteral("ab");
    }

    void covertToWideChar()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, cpg);
        QFETCH(QString, expected);
        bool ok = false;
        QCOMPARE(clsCodePage().CovertToWideChar(asAnsi(bytes), cpg, &ok), expected);
        QVERIFY(ok);
    }

    void covertToWideCharFailures()
    {
        // Preset to true, the opposite of the expected outcome, so the test proves the call writes
        // the flag itself.
        bool ok = true;
        QCOMPARE(clsCodePage().CovertToWideChar(QString(), 65001, &ok), QString());
        QVERIFY(!ok);
        ok = true;
        // This character has no Windows-1252 byte, so the text cannot stand for bytes and the
        // conversion fails as a whole.
        QCOMPARE(clsCodePage().CovertToWideChar(QStringLiteral("\u4F60"), 65001, &ok), QString());
        QVERIFY(!ok);
    }

    void wToA_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cpg");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QString() << 936 << QByteArray();
        QTest::newRow("GB2312") << QStringLiteral("\u4F60\u597D") << 936 << QByteArray("\xC4\xE3\xBA\xC3");
        QTest::newRow("UTF-8") << QStringLiteral("\u00E9") << 65001 << QByteArray("\xC3\xA9");
        QTest::newRow("Windows-1252") << QStringLiteral("\u20AC") << 1252 << QByteArray("\x80");
        // Unlike the decoding direction, encoding has no fallback: an unknown code page gives no
        // bytes.
        QTest::newRow("unknown code page") << u"x"_qs << 12345 << QByteArray();
    }

    void wToA()
    {
        QFETCH(QString, text);
        QFETCH(int, cpg);
        QFETCH(QByteArray, bytes);
        QCOMPARE(clsCodePage().WToA(text, cpg, 0), bytes);
    }

    void aToWRoundTrip()
    {
        const clsCodePage cp;
        // Mixes double-byte characters with a single-byte space, so a slip in the byte count would
        // garble the second half.
        const QString text = QStringLiteral("\u4F60\u597D \u4E16\u754C");
        QCOMPARE(cp.AToW(cp.WToA(text, 936), 936), text);
        QCOMPARE(cp.AToW(QByteArray(), 936), QString());
    }

    void chsFromCpg_data()
    {
        QTest::addColumn<int>("cpg");
        QTest::addColumn<int>("charset");
        QTest::newRow("936") << 936 << 134;
        QTest::newRow("1252") << 1252 << 0;
        QTest::newRow("932") << 932 << 128;
        QTest::newRow("950") << 950 << 136;
        QTest::newRow("1251") << 1251 << 204;
        QTest::newRow("unknown") << 4242 << 0;
    }

    void chsFromCpg()
    {
        QFETCH(int, cpg);
        QFETCH(int, charset);
        QCOMPARE(clsCodePage().ChsFromCpg(cpg), charset);
    }

    void textExShowsTheText()
    {
        TextControl edit;
        clsCodePage().TextEx(&edit, QStringLiteral("\u4F60\u597D"), 936);
        QCOMPARE(edit.text, QStringLiteral("\u4F60\u597D"));
        QCOMPARE(edit.updates, 1);
        // An empty text must still replace the earlier one, and the null control below must be
        // tolerated.
        clsCodePage().TextEx(&edit, QString(), 936);
        QCOMPARE(edit.text, QString());
        clsCodePage().TextEx(nullptr, u"x"_qs, 936);
    }
};

QUORLEN_TEST_MAIN(tst_clsCodePage)
#include "tst_clsCodePage.moc"
