/*
 * Checks how INI files are read, written, listed and cleaned of keys, by putting exact bytes on
 * disk, calling the static functions of IniFile or a Snapshot, and comparing the answer or the
 * bytes left behind. The larger tests are tables: a _data function fills the rows, and the
 * function of the same name fetches one row and runs it. The tests work on files named under a
 * TestEnvironment that is made anew for every run, so no test needs another to go first. The later
 * tests turn to timing: changes made after a read, reading ahead, saving in the background, and
 * writes that fail part way.
 */
#include "FileSizeLimit.h"
#include "IniFile.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using OptionalText = std::optional<QString>;
// Makes the optional known to Qt's type system, through which QTest stores and fetches data
// columns. A row can then tell "no such key" (an optional without a value) from "key with an empty
// value" (an optional holding an empty string).
Q_DECLARE_METATYPE(OptionalText)

namespace {

// The text as a UTF-16LE file with its byte-order mark.
QByteArray utf16(const QString& text)
{
    // Neither byte of the mark is zero, so building from a C string takes both of them.
    QByteArray bytes("\xFF\xFE");
    // Low byte first: U+4F60 becomes 60 4F, and "k" becomes 6B 00. The bytes are appended as
    // single chars, so the zero high bytes are kept. A character outside the basic plane is two
    // QChars and comes out as its surrogate pair, which is what UTF-16 wants.
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

} // namespace

class tst_IniFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Asks env each time, so it works only between init() and cleanup(). QTest calls the _data
    // functions before init(), so a row must not use it.
    QString path() const { return env->programPath(QStringLiteral("test.ini")); }

private slots:
    // QTest runs this before every test function and again before every data row. The rows of
    // write() that start without a file rely on it, since they count on nothing being left from
    // the row before.
    void init() { env = std::make_unique<TestEnvironment>(); }
    // Ends the old environment before the next one is built. Assigning in init() alone would build
    // the new one while the old one still existed.
    void cleanup() { env.reset(); }

    // Each row is a file, a section and key to ask for, and the expected answer. OptionalText()
    // expects nothing found, while OptionalText(QString()) expects a key that is there with an
    // empty value.
    void read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<OptionalText>("expected");

        const QByteArray basic = "[Sec]\r\nKey  =  value  \r\n";
        QTest::newRow("blanks around the equals sign") << basic << "Sec"
                                                       << "Key" << OptionalText(u"value"_qs);
        QTest::newRow("other letter case") << basic << "sEC"
                                           << "KEY" << OptionalText(u"value"_qs);
        // The file has no mark, so C4 and C9 are Windows-1252 for the capital letters. They match
        // the small letters asked for only if case is folded on the decoded text, not on the
        // bytes.
        QTest::newRow("other letter case beyond ASCII")
            << QByteArray("[\xC4rger]\r\nK\xC9Y=v\r\n") << u"\u00E4RGER"_qs << u"k\u00E9y"_qs << OptionalText(u"v"_qs);
        // U+212A, the Kelvin sign, folds to a plain k. A name with characters beyond ASCII can
        // therefore match a line that is all ASCII, and must not be ruled out early.
        QTest::newRow("a sign that folds to an ASCII letter")
            << QByteArray("[S]\r\nkelvin=v\r\n") << "s" << u"\u212Aelvin"_qs << OptionalText(u"v"_qs);
        QTest::newRow("requested key with blanks") << QByteArray("[G]\r\nALLCampaignsURL=http://x\r\n") << "G"
                                                   << "ALLCampaignsURL " << OptionalText(u"http://x"_qs);
        QTest::newRow("blanks in the file's names") << QByteArray("[ Sec ]\r\n  Key = v\r\n") << "Sec"
                                                    << "Key" << OptionalText(u"v"_qs);
        // The order matters: blanks outside the quotes go first, then the pair of quotes. Quotes
        // looked for first would not be found at the ends of the text.
        QTest::newRow("double quotes dropped") << QByteArray("[S]\r\nk= \"a b\" \r\n") << "S"
                                               << "k" << OptionalText(u"a b"_qs);
        QTest::newRow("single quotes dropped") << QByteArray("[S]\r\nk='a'\r\n") << "S"
                                               << "k" << OptionalText(u"a"_qs);
        // Quotes are dropped only as a matching pair around the value. A single one, or a double
        // one closed by a single one as in the next row, belongs to the text.
        QTest::newRow("one quote kept") << QByteArray("[S]\r\nk=\"a\r\n") << "S"
                                        << "k" << OptionalText(u"\"a"_qs);
        QTest::newRow("mixed quotes kept") << QByteArray("[S]\r\nk=\"a'\r\n") << "S"
                                           << "k" << OptionalText(u"\"a'"_qs);
        QTest::newRow("first equals sign splits") << QByteArray("[S]\r\nk=a=b\r\n") << "S"
                                                  << "k" << OptionalText(u"a=b"_qs);
        QTest::newRow("empty value") << QByteArray("[S]\r\nk=\r\n") << "S"
                                     << "k" << OptionalText(QString());
        QTest::newRow("first key wins") << QByteArray("[S]\r\nk=1\r\nK=2\r\n") << "S"
                                        << "k" << OptionalText(u"1"_qs);
        // [S] and [s] are the same name, and the search ends with the first of them. The key b
        // stands only in the second, so it is not found.
        QTest::newRow("first section wins") << QByteArray("[S]\r\na=1\r\n[s]\r\nb=2\r\n") << "S"
                                            << "b" << OptionalText();
        QTest::newRow("line feeds only") << QByteArray("[S]\nk=v\n") << "S"
                                         << "k" << OptionalText(u"v"_qs);
        QTest::newRow("no final line break") << QByteArray("[S]\r\nk=v") << "S"
                                             << "k" << OptionalText(u"v"_qs);
        QTest::newRow("keys before any section are nobody's") << QByteArray("k=v\r\n[S]\r\n") << "S"
                                                              << "k" << OptionalText();
        QTest::newRow("tabs around names and value") << QByteArray("[S]\r\n\tk\t=\tv\t\r\n") << "S"
                                                     << "k" << OptionalText(u"v"_qs);
        // Only some white space is trimmed. QString::trimmed() would also take off U+00A0, so it
        // cannot stand in for the trimming expected here and in the next two rows.
        QTest::newRow("a no-break space stays in the value") << QByteArray("[S]\r\nk= v\xA0\r\n") << "S"
                                                             << "k" << OptionalText(u"v\u00A0"_qs);
        QTest::newRow("a no-break space is part of the key") << QByteArray("[S]\r\nk\xA0=v\r\n") << "S"
                                                             << "k" << OptionalText();
        QTest::newRow("a no-break space is part of the section") << QByteArray("[S\xA0]\r\nk=v\r\n") << "S"
                                                                 << "k" << OptionalText();
        // A line starting with a semicolon still answers when its whole name, semicolon included,
        // is asked for. keyNames() leaves such lines out, as sectionAndKeyNames() checks.
        QTest::newRow("a key named like a comment") << QByteArray("[S]\r\n;k=v\r\nk=w\r\n") << "S"
                                                    << ";k" << OptionalText(u"v"_qs);
        QTest::newRow("vertical tabs and form feeds around the value")
            << QByteArray("[S]\r\nk=\x0b\x0c v \x0c\x0b\r\n") << "S"
            << "k" << OptionalText(u"v"_qs);
        // With no line feed in the file, each CR ends a line, giving the three lines [S], k=v and
        // j=w. If CR did not count, the whole file would be one line.
        QTest::newRow("a lone CR ends a line") << QByteArray("[S]\rk=v\rj=w") << "S"
                                               << "k" << OptionalText(u"v"_qs);
        QTest::newRow("the line after a lone CR") << QByteArray("[S]\rk=v\rj=w") << "S"
                                                  << "j" << OptionalText(u"w"_qs);
        // The closing 1A byte is not part of the value, even with no line break in front of it.
        QTest::newRow("Ctrl-Z at the end of the file") << QByteArray("[S]\r\nk=v\x1A") << "S"
                                                       << "k" << OptionalText(u"v"_qs);
        QTest::newRow("UTF-16LE file") << utf16(u"[S]\r\nk=caf\u00E9 \u4F60\r\n"_qs) << "s"
                                       << "K" << OptionalText(u"caf\u00E9 \u4F60"_qs);
        QTest::newRow("missing section") << basic << "Other"
                                         << "Key" << OptionalText();
        QTest::newRow("missing key") << basic << "Sec"
                                     << "Other" << OptionalText();
        // Without a byte-order mark the bytes are read as Windows-1252, so E9 is one letter. The
        // next row has the UTF-8 mark, and there three bytes make one character.
        QTest::newRow("Windows-1252 value") << QByteArray("[S]\r\nk=caf\xE9\r\n") << "S"
                                            << "k" << OptionalText(u"caf\u00E9"_qs);
        QTest::newRow("UTF-8 file with a mark") << QByteArray("\xEF\xBB\xBF[S]\r\nk=\xE4\xBD\xA0\r\n") << "S"
                                                << "k" << OptionalText(u"\u4F60"_qs);
        // Guards against a value being cut to the size of a fixed buffer.
        QTest::newRow("600 characters come back whole")
            << QByteArray("[S]\r\nk=" + QByteArray(600, 'x') + "\r\n") << "S"
            << "k" << OptionalText(QString(600, u'x'));
    }

    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(OptionalText, expected);
        TestEnvironment::writeFile(path(), file);
        QCOMPARE(IniFile::read(path(), section, key), expected);
    }

    // A missing file answers like a missing key: no value.
    void readMissingFile() { QCOMPARE(IniFile::read(path(), u"S"_qs, u"k"_qs), OptionalText()); }

    // "after" is the whole file, byte for byte, so a row also checks that the encoding, the line
    // breaks and the untouched lines stay as they were.
    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // An empty "before" means that write() makes no file first, so this row covers creating
        // one.
        QTest::newRow("new file") << QByteArray() << "Sec"
                                  << "Key"
                                  << "v" << QByteArray("[Sec]\r\nKey=v\r\n");
        // Only the line of the key changes. It keeps the file's spelling "k" although "K" was
        // asked for, and its own line feed, but loses the blanks around the sign and at its end.
        // "x = 1" in the other section keeps its blanks.
        QTest::newRow("value replaced in its line, every other line kept")
            << QByteArray("; note\r\n[A]\r\nx = 1\r\n\r\n[B]\nk = old \ny=2\n") << "b"
            << "K"
            << "new" << QByteArray("; note\r\n[A]\r\nx = 1\r\n\r\n[B]\nk=new\ny=2\n");
        QTest::newRow("a key named like a comment is written in its line")
            << QByteArray("[A]\r\n;k=1\r\nx=2\r\n") << "A"
            << ";k"
            << "3" << QByteArray("[A]\r\n;k=3\r\nx=2\r\n");
        // The new line follows x=1, the last line with text, and not the blank line, so the gap in
        // front of [B] stays.
        QTest::newRow("new key after the last line of its section")
            << QByteArray("[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n") << "A"
            << "z"
            << "3" << QByteArray("[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
        QTest::newRow("new key in an empty section") << QByteArray("[A]\r\n[B]\r\n") << "A"
                                                     << "k"
                                                     << "v" << QByteArray("[A]\r\nk=v\r\n[B]\r\n");
        // The last line is given its missing line break first. Otherwise the result would be the
        // single line "x=1y=2".
        QTest::newRow("new key after a last line without line break") << QByteArray("[A]\r\nx=1") << "A"
                                                                      << "y"
                                                                      << "2" << QByteArray("[A]\r\nx=1\r\ny=2\r\n");
        QTest::newRow("new section at the end") << QByteArray("[A]\r\nx=1") << "C"
                                                << "c"
                                                << "1" << QByteArray("[A]\r\nx=1\r\n[C]\r\nc=1\r\n");
        QTest::newRow("600-character value")
            << QByteArray("[A]\r\n") << "A"
            << "k" << QString(600, u'y') << QByteArray("[A]\r\nk=" + QByteArray(600, 'y') + "\r\n");
        QTest::newRow("Windows-1252 value") << QByteArray() << "A"
                                            << "k" << QStringLiteral("\u00A3 5") << QByteArray("[A]\r\nk=\xA3 5\r\n");
        // The encoding holds for the file as a whole, so the letter already there has to be
        // converted too: E9 becomes C3 A9, and the mark goes in front. Adding only the new line as
        // UTF-8 would leave a file in two encodings.
        QTest::newRow("non-Latin value turns the file into UTF-8")
            << QByteArray("[A]\r\nx=caf\xE9\r\n") << "A"
            << "k" << QStringLiteral("\u4F60\u597D")
            << QByteArray("\xEF\xBB\xBF[A]\r\nx=caf\xC3\xA9\r\nk=\xE4\xBD\xA0\xE5\xA5\xBD\r\n");
        // This letter would fit Windows-1252, but a file that has the mark keeps its encoding, so
        // it is written as C3 A9 and not as E9.
        QTest::newRow("UTF-8 file stays UTF-8")
            << QByteArray("\xEF\xBB\xBF[A]\r\n") << "A"
            << "k" << QStringLiteral("\u00E9") << QByteArray("\xEF\xBB\xBF[A]\r\nk=\xC3\xA9\r\n");
        // The value already reads as "v", so the line is not tidied to "k=v" and keeps its two
        // blanks.
        QTest::newRow("same value leaves the file alone") << QByteArray("[A]\r\nk =  v\r\n") << "A"
                                                          << "k"
                                                          << "v" << QByteArray("[A]\r\nk =  v\r\n");
        // This line also reads as "v", yet it is rewritten without its quotes. Comparing with what
        // read() returns is therefore not enough to decide that nothing has to change.
        QTest::newRow("quoted value is rewritten") << QByteArray("[A]\r\nk=\"v\"\r\n") << "A"
                                                   << "k"
                                                   << "v" << QByteArray("[A]\r\nk=v\r\n");
        QTest::newRow("UTF-16LE: value replaced") << utf16(u"[A]\r\nk=old\r\nx=\u4F60\r\n"_qs) << "A"
                                                  << "k"
                                                  << "n\u00E9w" << utf16(u"[A]\r\nk=n\u00E9w\r\nx=\u4F60\r\n"_qs);
        QTest::newRow("UTF-16LE: new key") << utf16(u"[A]\r\nx=1\r\n"_qs) << "A"
                                           << "k"
                                           << "\u4F60" << utf16(u"[A]\r\nx=1\r\nk=\u4F60\r\n"_qs);
        QTest::newRow("UTF-16LE: new section") << utf16(u"[A]\r\nx=1"_qs) << "B"
                                               << "k"
                                               << "v" << utf16(u"[A]\r\nx=1\r\n[B]\r\nk=v\r\n"_qs);
        // The 1A byte has to stay last. The new line goes in front of it, after the line break
        // that x=1 lacked; text placed behind the byte would follow the end mark.
        QTest::newRow("new key before a Ctrl-Z at the end") << QByteArray("[A]\r\nx=1\x1A") << "A"
                                                            << "y"
                                                            << "2" << QByteArray("[A]\r\nx=1\r\ny=2\r\n\x1A");
        QTest::newRow("new section before a Ctrl-Z at the end")
            << QByteArray("[A]\r\nx=1\r\n\x1A") << "C"
            << "c"
            << "1" << QByteArray("[A]\r\nx=1\r\n[C]\r\nc=1\r\n\x1A");
        // Replacing a value adds no line break, and the end mark is neither taken for part of the
        // old value nor lost with it.
        QTest::newRow("value replaced before a Ctrl-Z at the end") << QByteArray("[A]\r\nx=1\x1A") << "A"
                                                                   << "x"
                                                                   << "2" << QByteArray("[A]\r\nx=2\x1A");
        // The added line ends in CR LF even here, while the lines already in the file keep their
        // lone CR.
        QTest::newRow("lines ended by a lone CR") << QByteArray("[A]\rx=1\r[B]\ry=2") << "A"
                                                  << "z"
                                                  << "3" << QByteArray("[A]\rx=1\rz=3\r\n[B]\ry=2");
        QTest::newRow("value replaced in a line ended by a lone CR") << QByteArray("[A]\rk=old\r[B]\r") << "a"
                                                                     << "k"
                                                                     << "new" << QByteArray("[A]\rk=new\r[B]\r");
    }

    // Checks the result twice: as bytes on disk, and by reading the value back under the same
    // names, which also shows that read() does not answer with the state before the write.
    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        if (!before.isEmpty())
            TestEnvironment::writeFile(path(), before);
        QVERIFY(IniFile::write(path(), section, key, value));
        QCOMPARE(TestEnvironment::readFile(path()), after);
        QCOMPARE(IniFile::read(path(), section, key), OptionalText(value));
    }

    // Names and values that would read back as something else once they stood in the file. Each
    // row breaks one rule, and its other parts are valid.
    void refusedNames_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The header would be [A]B], where the name could end at the first bracket.
        QTest::newRow("bracket in section") << "A]B"
                                            << "k"
                                            << "v";
        QTest::newRow("line feed in section") << "A\nB"
                                              << "k"
                                              << "v";
        QTest::newRow("carriage return in key") << "A"
                                                << "k\r"
                                                << "v";
        // The line would be "k=x=v", and since the first equals sign splits, it would read as key
        // "k" with the value "x=v".
        QTest::newRow("equals sign in key") << "A"
                                            << "k=x"
                                            << "v";
        // Blanks around a key do not count, so a single blank is an empty key.
        QTest::newRow("empty key") << "A"
                                   << " "
                                   << "v";
        QTest::newRow("key read as a section header") << "A"
                                                      << "[x"
                                                      << "v";
        // The blank does not hide the bracket: with blanks trimmed, the line would begin like a
        // section header.
        QTest::newRow("key with a blank before its bracket") << "A"
                                                             << " [x]"
                                                             << "v";
        // Written as it is, this value would end its line and start a section of its own.
        QTest::newRow("line break in value") << "A"
                                             << "k"
                                             << "v\r\n[Evil]";
    }

    void refusedNames()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        // Section A and key k are really there, so the value row would change this line if it were
        // let through, and the comparison of the bytes would show it.
        const QByteArray before("[A]\r\nk=1\r\n");
        TestEnvironment::writeFile(path(), before);
        QString error;
        QVERIFY(!IniFile::write(path(), section, key, value, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(TestEnvironment::readFile(path()), before);
    }

    void failedWriteReportsAndCreatesNothing()
    {
        // The folder of the file is missing: nothing is written, and nothing is created.
        const QString missing = env->programPath(QStringLiteral("no/such/folder/x.ini"));
        QString error;
        QVERIFY(!IniFile::write(missing, u"A"_qs, u"k"_qs, u"v"_qs, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(missing));
    }

    // The first read may fill a cache. The rewrite comes right behind it with the same number of
    // bytes, so size and time stamp need not differ, and a cache that went by them alone could
    // still answer 1. Once the file is removed, the old content must not answer either.
    void seesChangesMadeBehindItsBack()
    {
        TestEnvironment::writeFile(path(), "[A]\r\nk=1\r\n");
        QCOMPARE(IniFile::read(path(), u"A"_qs, u"k"_qs), OptionalText(u"1"_qs));
        TestEnvironment::writeFile(path(), "[A]\r\nk=2\r\n"); // same size, same moment
        QCOMPARE(IniFile::read(path(), u"A"_qs, u"k"_qs), OptionalText(u"2"_qs));
        QFile::remove(path());
        QCOMPARE(IniFile::read(path(), u"A"_qs, u"k"_qs), OptionalText());
    }

    void aFileReadAheadIsReadAsItIsWhenAsked_data()
    {
        QTest::addColumn<QByteArray>("ahead"); // the file when read ahead; "-": none
        QTest::addColumn<QByteArray>("asked"); // the file when asked; "=": as it was, "-": none
        QTest::addColumn<OptionalText>("expected");
        const QByteArray one = "[A]\r\nk=1\r\n";
        QTest::newRow("unchanged") << one << QByteArray("=") << OptionalText(u"1"_qs);
        QTest::newRow("rewritten: same size, same moment")
            << one << QByteArray("[A]\r\nk=2\r\n") << OptionalText(u"2"_qs);
        QTest::newRow("rewritten longer") << one << QByteArray("[A]\r\nk=22\r\n") << OptionalText(u"22"_qs);
        QTest::newRow("removed") << one << QByteArray("-") << OptionalText();
        // That the file was missing when read ahead must not be remembered as the answer.
        QTest::newRow("missing, then made") << QByteArray("-") << QByteArray("[A]\r\nk=3\r\n") << OptionalText(u"3"_qs);
    }

    void aFileReadAheadIsReadAsItIsWhenAsked()
    {
        QFETCH(QByteArray, ahead);
        QFETCH(QByteArray, asked);
        QFETCH(OptionalText, expected);
        if (ahead != "-")
            TestEnvironment::writeFile(path(), ahead);
        // Whatever the read-ahead has taken in, the change made next has to win.
        IniFile::readAhead(path());
        if (asked == "-")
            QFile::remove(path());
        else if (asked != "=")
            TestEnvironment::writeFile(path(), asked);
        QCOMPARE(IniFile::read(path(), u"A"_qs, u"k"_qs), expected);
        // A snapshot built now must agree with the static read, so that neither way in returns
        // what was read ahead and is out of date.
        QCOMPARE(IniFile::Snapshot(path()).read(u"A"_qs, u"k"_qs), expected);
    }

    void aReadAheadWaitsForItsFileOnly()
    {
        const QString other = env->programPath(u"other.ini"_qs);
        TestEnvironment::writeFile(path(), "[A]\r\nk=1\r\n");
        TestEnvironment::writeFile(other, "[A]\r\nk=o\r\n");
        IniFile::readAhead(path());
        IniFile::readAhead(other); // one file at a time: this one is read when asked
        // The file asked for last is read first. It must get its own content, and not what was
        // read ahead for the other path, which has the same section and key.
        QCOMPARE(IniFile::read(other, u"A"_qs, u"k"_qs), OptionalText(u"o"_qs));
        QCOMPARE(IniFile::read(path(), u"A"_qs, u"k"_qs), OptionalText(u"1"_qs));
        // Forgotten with the cache: a later change is seen.
        IniFile::readAhead(path());
        // The file changes only after the cache is cleared, so an answer of 1 would mean that the
        // read-ahead had outlived the clearing.
        IniFile::clearCache();
        TestEnvironment::writeFile(path(), "[A]\r\nk=9\r\n");
        QCOMPARE(IniFile::read(path(), u"A"_qs, u"k"_qs), OptionalText(u"9"_qs));
    }

    void aSnapshotReadsTheFileAsItsOneLookFoundIt()
    {
        TestEnvironment::writeFile(path(), "[A]\r\nk=1\r\n[B]\r\nK = ' two '\r\n");
        // The content is fixed here. The rewrite below drops section B altogether, yet the
        // snapshot goes on answering from it.
        const IniFile::Snapshot file(path());
        TestEnvironment::writeFile(path(), "[A]\r\nk=3\r\n");
        QCOMPARE(file.read(u"a"_qs, u"K"_qs), OptionalText(u"1"_qs));
        // Names are matched without their outer blanks and in any letter case, as in read(). The
        // blanks inside the quotes belong to the value, so " two " keeps both.
        QCOMPARE(file.read(u" B "_qs, u"k"_qs), OptionalText(u" two "_qs));
        QCOMPARE(file.read(u"B"_qs, u"missing"_qs), OptionalText());
        QCOMPARE(file.read(u"C"_qs, u"k"_qs), OptionalText());
        // A section or key that is not there is an answer, not an error. The same holds below for
        // a file that does not exist.
        QVERIFY(file.error().isEmpty());
        QCOMPARE(IniFile::read(path(), u"A"_qs, u"k"_qs), OptionalText(u"3"_qs));

        const IniFile::Snapshot missing(env->programPath(u"missing.ini"_qs));
        QCOMPARE(missing.read(u"A"_qs, u"k"_qs), OptionalText());
        QVERIFY(missing.error().isEmpty());
    }

    void sectionAndKeyNames()
    {
        // Comment lines and key lines without "=" name no key.
        TestEnvironment::writeFile(path(),
                                   "; [Comment]\r\n[Zeta]\r\nb=1\r\n a =2\r\n;c=5\r\n  ; note\r\nB=3\r\nflag\r\n"
                                   "\td=6\r\n[ Alpha ]\r\n[zeta]\r\nc=4\r\n[Empty]\r\n");
        // Names come in file order and without their blanks. The second header, [zeta], repeats
        // the first in other letters and is not listed again.
        QCOMPARE(IniFile::sectionNames(path()), (QStringList{u"Zeta"_qs, u"Alpha"_qs, u"Empty"_qs}));
        // Of the first Zeta section, B=3 repeats b, two lines are comments and "flag" has no
        // equals sign, which leaves b, a and d. The c=4 under the second [zeta] is not listed,
        // just as read() looks only in the first section of a name.
        QCOMPARE(IniFile::keyNames(path(), u"ZETA"_qs), (QStringList{u"b"_qs, u"a"_qs, u"d"_qs}));
        QVERIFY(IniFile::keyNames(path(), u"Empty"_qs).isEmpty());
        QVERIFY(IniFile::keyNames(path(), u"None"_qs).isEmpty());
        QVERIFY(IniFile::sectionNames(env->programPath(u"missing.ini"_qs)).isEmpty());
    }

    void removeKey_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("after");
        // All spellings of the key go, not just the first. read() returns the first match, so
        // removing that one alone would bring the second value to light. The same key in [B]
        // stays.
        QTest::newRow("every line of the key in its section")
            << QByteArray("[A]\r\nPassWord=x\r\nk=1\r\npassword = y\r\n[B]\r\npassword=z\r\n") << "Password"
            << QByteArray("[A]\r\nk=1\r\n[B]\r\npassword=z\r\n");
        // Only the text of the last line goes. The line break before it belongs to k=1 and stays.
        QTest::newRow("last line without a line break")
            << QByteArray("[A]\r\nk=1\r\nx=2") << "x" << QByteArray("[A]\r\nk=1\r\n");
        QTest::newRow("absent key: file untouched")
            << QByteArray("[A]\r\nk=1\r\n") << "x" << QByteArray("[A]\r\nk=1\r\n");
    }

    void removeKey()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, key);
        QFETCH(QByteArray, after);
        TestEnvironment::writeFile(path(), before);
        QVERIFY(IniFile::removeKey(path(), u"a"_qs, key));
        QCOMPARE(TestEnvironment::readFile(path()), after);
        QCOMPARE(IniFile::read(path(), u"A"_qs, key), OptionalText());
        // Nothing to remove counts as success, and the missing file is not created on the way.
        QVERIFY(IniFile::removeKey(env->programPath(u"missing.ini"_qs), u"A"_qs, key));
        QVERIFY(!QFile::exists(env->programPath(u"missing.ini"_qs)));
    }

    void writeAll()
    {
        const QList<IniFile::Section> sections{{u"A"_qs, {{u"1"_qs, u"x"_qs}, {u"Last"_qs, u"1"_qs}}}, {u"B"_qs, {}}};
        QVERIFY(IniFile::writeAll(path(), sections));
        // Each section is followed by a blank line, the last one and the empty one included.
        QCOMPARE(TestEnvironment::readFile(path()), QByteArray("[A]\r\n1=x\r\nLast=1\r\n\r\n[B]\r\n\r\n"));
        QCOMPARE(IniFile::read(path(), u"a"_qs, u"last"_qs), OptionalText(u"1"_qs));

        // Text that Windows-1252 cannot hold makes the file UTF-8 behind a byte-order mark.
        QVERIFY(IniFile::writeAll(path(), {{u"K"_qs, {{u"1"_qs, u"東京"_qs}}}}));
        QVERIFY(TestEnvironment::readFile(path()).startsWith("\xEF\xBB\xBF[K]\r\n"));
        QCOMPARE(IniFile::read(path(), u"K"_qs, u"1"_qs), OptionalText(u"東京"_qs));

        // What cannot be written leaves the file as it was.
        const QByteArray before = TestEnvironment::readFile(path());
        QString error;
        // One bad item for each rule: a bracket in the section name, an equals sign in the key, a
        // key that starts like a header, and a line break in the value.
        for (const IniFile::Section& bad :
             {IniFile::Section{u"a]b"_qs, {}}, IniFile::Section{u"A"_qs, {{u"k=1"_qs, u"v"_qs}}},
              IniFile::Section{u"A"_qs, {{u"[k"_qs, u"v"_qs}}}, IniFile::Section{u"A"_qs, {{u"k"_qs, u"v\nw"_qs}}}}) {
            // Without this, the message of the previous round would satisfy the check on its own.
            error.clear();
            QVERIFY(!IniFile::writeAll(path(), {bad}, &error));
            QVERIFY(!error.isEmpty());
        }
        // Compared once after all four refusals: the file must still be the UTF-8 one written
        // above.
        QCOMPARE(TestEnvironment::readFile(path()), before);
    }

    // A file saved in the background is read as saved at once: the read waits for the save, which
    // then ends (once); what cannot be written is refused at once.
    void writeAllInBackgroundIsReadAsSaved()
    {
        TestEnvironment::writeFile(path(), "[A]\r\nk=old\r\n");
        QCOMPARE(IniFile::read(path(), u"A"_qs, u"k"_qs), OptionalText(u"old"_qs)); // now in the cache
        QStringList ends;
        // Adds one entry per call, so the length of the list shows how often the save reported its
        // end. It holds ends by reference, so the list has to outlive the save.
        const auto done = [&ends](bool ok, const QString& reason) { ends << (ok ? u"ok"_qs : reason); };
        QVERIFY(IniFile::writeAllInBackground(path(), {{u"A"_qs, {{u"k"_qs, u"new"_qs}}}}, done));
        QCOMPARE(IniFile::read(path(), u"A"_qs, u"k"_qs), OptionalText(u"new"_qs));
        // The event loop has not been run yet, so the report must have come by the time read()
        // returned.
        QCOMPARE(ends, QStringList{u"ok"_qs});
        // Gives a second, queued report the chance to arrive. The list must still hold one entry.
        QCoreApplication::processEvents();
        QCOMPARE(ends, QStringList{u"ok"_qs});
        QCOMPARE(TestEnvironment::readFile(path()), QByteArray("[A]\r\nk=new\r\n\r\n"));

        QString error;
        QVERIFY(!IniFile::writeAllInBackground(path(), {{u"a]b"_qs, {}}}, done, &error));
        QVERIFY(!error.isEmpty());
        QCoreApplication::processEvents();
        // A save refused at once tells so by its return value and error text. The callback is not
        // called, so the list is unchanged.
        QCOMPARE(ends, QStringList{u"ok"_qs});
        QCOMPARE(TestEnvironment::readFile(path()), QByteArray("[A]\r\nk=new\r\n\r\n"));
    }

    // A write that fails part way (a full disk; here a file-size limit) leaves the previous file
    // whole: nothing half written is put in its place.
    void failedWriteKeepsThePreviousFile()
    {
        TestEnvironment::writeFile(path(), "[A]\r\nk=old\r\n");
        // 8000 characters are well over the limit of 4096 bytes set below, while the file already
        // there is far under it.
        const QString big(8000, u'x');
        bool written = true;
        {
            // The limit object lives only in this block, so the checks of the file run after it is
            // gone.
            const FileSizeLimit limit(4096);
            if (!limit.active())
                QSKIP("no file-size limit on this system");
            // Each call runs only if the one before it returned false. A false result therefore
            // means that all three ways of writing were tried and all three reported failure, the
            // background one from the call itself.
            written = IniFile::writeAll(path(), {{u"A"_qs, {{u"k"_qs, big}}}}) ||
                      IniFile::write(path(), u"A"_qs, u"k"_qs, big) ||
                      IniFile::writeAllInBackground(path(), {{u"A"_qs, {{u"k"_qs, big}}}}, {});
        }
        QVERIFY(!written);
        QCOMPARE(TestEnvironment::readFile(path()), QByteArray("[A]\r\nk=old\r\n"));
        // Besides the old content, the folder must hold no second file, such as a half-written one
        // left beside it.
        QCOMPARE(QDir(env->programDir()).entryList(QDir::Files), QStringList{u"test.ini"_qs});
    }
};

QUORLEN_TEST_MAIN(tst_IniFile)
#include "tst_IniFile.moc"
