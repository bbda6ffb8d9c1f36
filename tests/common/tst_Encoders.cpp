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
        QCOMPARE(modBase64Encode::Base64Encode(QString(54, u'x')).size(), 72);
        QVERIFY(!modBase64Encode::Base64Encode(QString(54, u'x')).contains(u'='));
        QVERIFY(modBase64Encode::Base64Encode(QString(55, u'x')).endsWith(u"=="_qs));
    }

    void base64OfACharacterThatIsNotOneByte()
    {
        // The piece that holds it adds nothing, and a box titled "Encode" says so.
        const QString text = QString(54, u'a') + QStringLiteral("\u4F60b");
        QCOMPARE(modBase64Encode::Base64Encode(text), modBase64Encode::Base64Encode(QString(54, u'a')));
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].title, u"Encode"_qs);
    }

    void uucode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("abc") << "abc"
                             << "86)C";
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
        for (const QChar c : uucode::Encode(text))
            QVERIFY(c.unicode() >= 32 && c.unicode() <= 95);
    }
};

QUORLEN_TEST_MAIN(tst_Encoders)
#include "tst_Encoders.moc"
