/*
 * Checks the conversion between QString text and Windows-1252 bytes, and the file form that keeps
 * text in Windows-1252 where it can and otherwise writes UTF-8 behind a three-byte mark. Cases
 * that end in _data fill a table, and the case of the same name runs once per row, fetching its
 * columns by name. Both directions are compared with literal bytes, so two matching mistakes in
 * encoding and decoding cannot hide each other there. File writing is also run through a callback
 * that receives the bytes piece by piece and can refuse one.
 */
#include "AnsiCodePage.h"
#include "TestMain.h"

class tst_AnsiCodePage : public QObject
{
    Q_OBJECT

private slots:
    void everyByteRoundTrips()
    {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = AnsiCodePage::decode(all);
        QCOMPARE(text.size(), 256);
        // Starts as the opposite of what is expected, so an encode that never sets the flag fails
        // the check below.
        bool lossless = false;
        QCOMPARE(AnsiCodePage::encode(text, &lossless), all);
        QVERIFY(lossless);
    }

    // Long texts are decoded and checked for the bytes 0x80..0x9F many at a time: such a byte is
    // found at every place (in the strides and in the bytes after the last), next to the bytes
    // closest to that range.
    void highByteFoundAnywhereInALongText()
    {
        // The length is given because the third byte is zero and would otherwise end the string.
        // The literal is split where a letter that is also a hex digit follows an escape: "\xFF"
        // and "ab" in one piece would read as a single escape.
        const QByteArray some("\x7F\xA0\x00\xE0\x60\xFF"
                              "ab\x7F\xA0\xC0\x20\xBF\xDF"
                              "cd\x01\x40z",
                              19);
        // 38 bytes: strides of 4, 8, 16 or 32 all leave some over (38 = 2 * 16 + 6), so both the
        // strides and the remainder are reached.
        const QByteArray plain = some + some;
        // Latin-1 and Windows-1252 differ only in 0x80..0x9F, and no byte here lies in that range,
        // so Latin-1 gives the expected text.
        const QString latin1 = QString::fromLatin1(plain);
        QCOMPARE(AnsiCodePage::decode(plain), latin1);
        for (qsizetype at = 0; at < plain.size(); ++at) {
            // The two ends of the range, whose neighbours 0x7F and 0xA0 are already in the plain
            // bytes.
            for (const char high : {'\x80', '\x9F'}) {
                QByteArray bytes = plain;
                bytes[at] = high;
                QString expected = latin1;
                expected[at] = high == '\x80' ? QChar(0x20AC) : QChar(0x0178);
                QCOMPARE(AnsiCodePage::decode(bytes), expected);
            }
        }
    }

    void knownCharacters_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("unicode");
        QTest::newRow("euro") << 0x80 << 0x20AC;
        // Windows-1252 assigns no character to 0x81. Keeping it as U+0081 is what lets all 256
        // bytes round trip without loss.
        QTest::newRow("undefined 81 keeps its value") << 0x81 << 0x0081;
        QTest::newRow("left double quote") << 0x93 << 0x201C;
        QTest::newRow("trade mark") << 0x99 << 0x2122;
        QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
        QTest::newRow("pound") << 0xA3 << 0x00A3;
        QTest::newRow("e acute") << 0xE9 << 0x00E9;
        QTest::newRow("ascii") << 0x41 << 0x41;
    }

    void knownCharacters()
    {
        QFETCH(int, byte);
        QFETCH(int, unicode);
        const QString decoded = AnsiCodePage::decode(QByteArray(1, char(byte)));
        QCOMPARE(int(decoded.at(0).unicode()), unicode);
        QCOMPARE(AnsiCodePage::byteOf(QChar(char16_t(unicode))), byte);
    }

    void unrepresentableBecomesQuestionMark_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("chinese") << QStringLiteral("a\u4F60b") << QByteArray("a?b");
        // U+1F600 takes two UTF-16 units in the QString, yet must give one question mark, not two.
        QTest::newRow("surrogate pair is one character") << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
        QTest::newRow("cyrillic") << QStringLiteral("\u0416") << QByteArray("?");
    }

    void unrepresentableBecomesQuestionMark()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // Starts true, so that encode itself has to report the loss.
        bool lossless = true;
        QCOMPARE(AnsiCodePage::encode(text, &lossless), bytes);
        QVERIFY(!lossless);
        QVERIFY(!AnsiCodePage::canEncode(text));
    }

    void filesKeepEveryCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("latin stays Windows-1252") << QStringLiteral("caf\u00E9 \u20AC5")
                                                  << QByteArray("caf\xE9 \x80"
                                                                "5");
        QTest::newRow("chinese becomes UTF-8 with a mark")
            << QStringLiteral("\u4F60\u597D") << QByteArray("\xEF\xBB\xBF\xE4\xBD\xA0\xE5\xA5\xBD");
        QTest::newRow("empty") << QString() << QByteArray();
        // All these characters exist in Windows-1252, but the bytes would begin with EF BB BF and
        // be read back as a mark, losing three characters. UTF-8 with a mark of its own keeps
        // them.
        QTest::newRow("text that looks like a mark in Windows-1252 becomes UTF-8")
            << QStringLiteral("\u00EF\u00BB\u00BFcaf\u00E9")
            << QByteArray("\xEF\xBB\xBF\xC3\xAF\xC2\xBB\xC2\xBF"
                          "caf\xC3\xA9");
        // The first EF BB BF is the file's mark and the second is the text's own U+FEFF, so
        // decoding may remove only one.
        QTest::newRow("a leading mark character is kept") << QStringLiteral("\uFEFFcaf\u00E9")
                                                          << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                        "caf\xC3\xA9");
        // The pairs begin at units 1 and 3, so cuts after every 1 or 2 units would fall inside a
        // pair, and halves encoded apart would not give F0 9F 98 80.
        QTest::newRow("surrogate pairs") << QStringLiteral("a\U0001F600\U0001F600b")
                                         << QByteArray("\xEF\xBB\xBF"
                                                       "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80"
                                                       "b");
        // With small pieces the first ones hold only ASCII. A choice made from them alone would
        // leave out the mark before the last character is met.
        QTest::newRow("the code page only after the first characters") << QStringLiteral("abcdef\u4F60")
                                                                       << QByteArray("\xEF\xBB\xBF"
                                                                                     "abcdef\xE4\xBD\xA0");
    }

    // Whole, and a piece at a time with pieces of any size: a surrogate pair is never cut, the
    // encoding is chosen for the whole text.
    void filesKeepEveryCharacter()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(AnsiCodePage::encodeFile(text), bytes);
        QCOMPARE(AnsiCodePage::decodeFile(bytes), text);
        for (const qsizetype piece : {1, 2, 3, 1000}) {
            QByteArray written;
            QVERIFY(AnsiCodePage::encodeFile(
                text,
                [&written](QByteArrayView b) {
                    written += b;
                    return true;
                },
                piece));
            QCOMPARE(written, bytes);
        }
    }

    void pieceRefusedStopsTheWriting()
    {
        int pieces = 0;
        QVERIFY(!AnsiCodePage::encodeFile(
            u"abcdef"_qs, [&pieces](QByteArrayView) { return ++pieces < 2; }, 2));
        // Six letters in pieces of two would make three calls. The second returns false, so a
        // count of 2 shows that the third piece was never offered.
        QCOMPARE(pieces, 2);
        QVERIFY(!AnsiCodePage::encodeFile(u"\u4F60"_qs, [](QByteArrayView) { return false; }));
    }

    void fileWithoutMarkIsWindows1252()
    {
        // UTF-8 bytes without a mark are taken as Windows-1252, as the Windows version did.
        QCOMPARE(AnsiCodePage::decodeFile(QByteArray("\xC3\xA9")), QStringLiteral("\u00C3\u00A9"));
    }
};

QUORLEN_TEST_MAIN(tst_AnsiCodePage)
#include "tst_AnsiCodePage.moc"
