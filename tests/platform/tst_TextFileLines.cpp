/*
 * Checks how a text file is split into lines and decoded. Most tests hand bytes to one helper,
 * which writes them to a file, reads it back to the end and returns the lines, leaving what the
 * reader found out about the file in member flags. The tests compare the lines first and then
 * those flags, which describe the most recent read only.
 */
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TextFileLines.h"

class tst_TextFileLines : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // What the last file read was: split at LF, read as UTF-8, its last line without a line end.
    bool m_lineFeeds = false;
    bool m_utf8 = false;
    bool m_unended = false;

    // A file that does not open gives the single line "<not opened>", which no test expects, so
    // the comparison fails visibly. The flags then keep their values from the read before.
    QStringList linesOf(const QByteArray& bytes)
    {
        const QString path = env->programPath(u"lines.txt"_qs);
        TestEnvironment::writeFile(path, bytes);
        TextFileLines file(path);
        QStringList lines;
        if (!file.open())
            return {u"<not opened>"_qs};
        // The view does not own its characters, so each line is copied to outlast the reader,
        // which is local to this call.
        QStringView line;
        while (file.next(line))
            lines.append(line.toString());
        m_lineFeeds = file.splitAtLineFeeds();
        m_utf8 = file.isUtf8();
        m_unended = file.lastLineUnended();
        return lines;
    }

private slots:
    // QtTest runs init() and cleanup() around each data row, so every row gets an environment of
    // its own.
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("CR LF ends lines") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("last line without CR LF") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("empty lines") << QByteArray("\r\n\r\na\r\n") << QStringList{"", "", "a"};
        // Of the "\r\r\n" at the end only the last CR belongs to the line end; the one before it
        // stays, giving "\nd\r".
        QTest::newRow("lone CR and LF stay in their line")
            << QByteArray("a\rb\nc\r\n\nd\r\r\n") << QStringList{"a\rb\nc", "\nd\r"};
        QTest::newRow("one CR LF at the end keeps LF in the lines") << QByteArray("a\nb\r\n") << QStringList{"a\nb"};
        QTest::newRow("no CR LF: LF ends lines") << QByteArray("a\nb\n\nc") << QStringList{"a", "b", "", "c"};
        QTest::newRow("no CR LF: a lone CR stays in its line") << QByteArray("a\rb\nc\n") << QStringList{"a\rb", "c"};
        // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this
        // row tells the two apart.
        QTest::newRow("Windows-1252") << QByteArray("caf\xE9 \x80\r\n") << QStringList{u"café €"_qs};
        QTest::newRow("UTF-8 behind a byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + u"обувь\r\n运动鞋"_qs.toUtf8() << QStringList{u"обувь"_qs, u"运动鞋"_qs};
        QTest::newRow("a byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QStringList{};
        QTest::newRow("two bytes") << QByteArray("ab") << QStringList{"ab"};
        // Line ends are looked for many characters at a time: lines of every length around such a
        // stride, and a lone CR at every place in one.
        QByteArray strides;
        QStringList strideLines;
        // For n = 3 this adds "aaa" and then "bbb", a CR and 16 c's: the second line is always 20
        // characters long, with its CR at index n. At n = 19 that CR stands right before the CR
        // LF.
        for (int n = 0; n < 20; ++n) {
            strideLines << QString(n, u'a') << QString(n, u'b') + u"\r"_qs + QString(19 - n, u'c');
            strides += QByteArray(n, 'a') + "\r\n" + QByteArray(n, 'b') + "\r" + QByteArray(19 - n, 'c') + "\r\n";
        }
        QTest::newRow("lines around the stride") << strides << strideLines;
    }

    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        QCOMPARE(linesOf(bytes), lines);
        // One CR LF anywhere rules out splitting at LF: "a\nb\r\n" expects false, "a\nb\n\nc"
        // true.
        QCOMPARE(m_lineFeeds, !bytes.contains("\r\n") && bytes.contains('\n'));
        QCOMPARE(m_utf8, bytes.startsWith("\xEF\xBB\xBF"));
        // A file without lines, such as a byte-order mark alone, does not count as unended,
        // whereas "ab" does.
        QCOMPARE(m_unended, !lines.isEmpty() && !bytes.endsWith(m_lineFeeds ? "\n" : "\r\n"));
    }

    void lineFeedFileAcrossThePieces()
    {
        QStringList expected;
        QString text;
        for (int i = 0; i < 40000; ++i) {
            // The number makes each line unique, so a lost, doubled or misplaced line shows; i =
            // 31 gives "k31".
            expected.append(QString(i % 30, u'k') + QString::number(i));
            text += expected.last() + u"\n"_qs;
        }
        QCOMPARE(linesOf(text.toLatin1()), expected);
        QVERIFY(m_lineFeeds);
    }

    void linesAcrossThePiecesReadAtATime()
    {
        // Lines of every length around the size of the pieces, one of them longer than a piece, and
        // multibyte characters everywhere.
        QStringList expected;
        QString text;
        for (int i = 0; i < 3000; ++i) {
            // Each ж takes two bytes in UTF-8 and each digit one, so the characters begin at both
            // odd and even offsets.
            expected.append(QString(i % 400, u'ж') + QString::number(i));
            text += expected.last() + u"\r\n"_qs;
        }
        expected.append(QString(700000, u'x'));
        text += expected.last();
        QCOMPARE(linesOf(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), expected);
    }

    void missingFileDoesNotOpen()
    {
        TextFileLines file(env->programPath(u"none.txt"_qs));
        QVERIFY(!file.open());
        QVERIFY(file.failed());
        QVERIFY(!file.errorString().isEmpty());
        QStringView line;
        // Reading on after a failed open reports no line, so a read loop ends at once.
        QVERIFY(!file.next(line));
    }
};

QUORLEN_TEST_MAIN(tst_TextFileLines)
#include "tst_TextFileLines.moc"
