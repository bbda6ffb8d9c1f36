/*
 * Checks the two Base64 encoders and the uuencoder against known results. Base64Encode works on
 * the Windows-1252 bytes of a text and reports through a flag when a character has no such byte,
 * while Base64EncodeUtf8 works on the UTF-8 bytes and takes such characters. Both are tried around
 * 54 bytes, where one piece ends and the next begins. The joined pieces must equal the Base64 form
 * of the whole.
 */
#include "TestEnvironment.h"
#include "TestMain.h"
#include "modBase64Encode.h"
#include "uucode.h"

class tst_Encoders : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void base64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("a") << "a"
                           << "YQ==";
        QTest::newRow("ab") << "ab"
                            << "YWI=";
        QTest::newRow("abc") << "abc"
                             << "YWJj";
        QTest::newRow("rfc foobar") << "foobar"
                                    << "Zm9vYmFy";
        QTest::newRow("user:password") << "user:p@ss w0rd"
                                       << "dXNlcjpwQHNzIHcwcmQ=";
        // In Windows-1252 this letter is the single byte E9, which gives "6Q==". Its UTF-8 bytes
        // C3 A9 would give "w6k=", the result base64OfUtf8Bytes_data() expects.
        QTest::newRow("Windows-1252 byte") << QStringLiteral("\u00E9") << "6Q==";
        const QString text54 = QString(54, u'x');
        QTest::newRow("54 characters") << text54 << QString::fromLatin1(text54.toLatin1().toBase64());
        const QString text55 = QString(55, u'y');
        QTest::newRow("55 characters") << text55 << QString::fromLatin1(text55.toLatin1().toBase64());
    }

    void base64()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(modBase64Encode::Base64Encode(text), encoded);
    }

    void base64PieceLengths()
    {
        // 54 is a multiple of three, so a full piece gives 54 / 3 * 4 = 72 characters without
        // padding. Padding there would end up in the middle of a longer text. The 55th byte stands
        // alone in its group and brings "==".
        QCOMPARE(modBase64Encode::Base64Encode(QString(54, u'x')).size(), 72);
        QVERIFY(!modBase64Encode::Base64Encode(QString(54, u'x')).contains(u'='));
        QVERIFY(modBase64Encode::Base64Encode(QString(55, u'x')).endsWith(u"=="_qs));
    }

    void base64OfACharacterThatIsNotOneByte()
    {
        // The piece that holds it adds nothing and the caller hears of it; no box is shown.
        const QString text = QString(54, u'a') + QStringLiteral("\u4F60b");
        bool ok = true;
        // The first 54 letters fill one piece. The Chinese character and the "b" share the second,
        // so the "b" is lost along with it.
        QCOMPARE(modBase64Encode::Base64Encode(text, &ok), modBase64Encode::Base64Encode(QString(54, u'a')));
        QVERIFY(!ok);
        QCOMPARE(modBase64Encode::Base64Encode(QString(54, u'a'), &ok),
                 modBase64Encode::Base64Encode(QString(54, u'a')));
        QVERIFY(!ok); // left as it was by a text that encodes
        // A text that encodes does not set the flag, so a caller has to start it at true to learn
        // anything from it.
        ok = true;
        modBase64Encode::Base64Encode(QStringLiteral("\u00E9"), &ok);
        QVERIFY(ok);
        QVERIFY(env->messages.boxes.isEmpty());
        // Its UTF-8 bytes hold it.
        QCOMPARE(modBase64Encode::Base64EncodeUtf8(text), QString::fromLatin1(text.toUtf8().toBase64()));
    }

    void base64OfUtf8Bytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("ASCII as Windows-1252") << "user:p@ss w0rd"
                                               << "dXNlcjpwQHNzIHcwcmQ=";
        QTest::newRow("a Windows-1252 letter takes two bytes") << QStringLiteral("\u00E9") << "w6k=";
        QTest::newRow("Cyrillic") << QStringLiteral("\u043F\u0430\u0440\u043E\u043B\u044C") << "0L/QsNGA0L7Qu9GM";
        // 19 three-byte characters are 57 bytes: the second piece of 54 bytes begins inside a
        // character, and the pieces still join to the Base64 form of the whole.
        QTest::newRow("a piece ends inside a character")
            << QString(19, QChar(0x4F60)) << QString::fromLatin1(QString(19, QChar(0x4F60)).toUtf8().toBase64());
    }

    void base64OfUtf8Bytes()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(modBase64Encode::Base64EncodeUtf8(text), encoded);
    }

    void uucode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("abc") << "abc"
                             << "86)C";
        // The "d" starts a second group of three, filled up with two blanks. The bytes 64 20 20
        // split into the six-bit values 25, 2, 0 and 32, and adding 32 to each gives 9, a double
        // quote, a blank and @.
        QTest::newRow("four characters are padded") << "abcd"
                                                    << "86)C9\" @";
        QTest::newRow("zero bytes become blanks") << QString(QChar(0)) + u"  "_qs << " \" @";
        QTest::newRow("high byte") << QStringLiteral("\u00FF\u00FF\u00FF") << "____";
    }

    void uucode()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(uucode::Encode(text), encoded);
        // Six bits hold 0 to 63, so with 32 added no character may leave the range 32 to 95.
        for (const QChar c : uucode::Encode(text))
            QVERIFY(c.unicode() >= 32 && c.unicode() <= 95);
    }
};

QUORLEN_TEST_MAIN(tst_Encoders)
#include "tst_Encoders.moc"
