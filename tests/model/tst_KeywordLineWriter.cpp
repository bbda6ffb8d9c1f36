// Writing a keyword file line by line: the bytes of every field, whatever its length and wherever a
// letter that needs care stands in it; and a write that may keep the file, which compares it piece
// by piece and replaces it only when it differs.

#include "AnsiCodePage.h"
#include "KeywordLineWriter.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

using Lines = QList<QStringList>;

// Writes the lines, each a list of fields; the error, "" when the file was written.
QString write(const QString& path, const Lines& lines, KeywordFileWrite when)
{
    const auto writeLines = [&](KeywordLineWriter& out) {
        for (const QStringList& line : lines) {
            std::vector<const QString*> fields;
            for (const QString& field : line)
                fields.push_back(&field);
            out.add(fields);
        }
    };
    QString error;
    if (writeKeywordFile(path, u"test: "_qs, writeLines, when, error))
        return QString();
    return error.isEmpty() ? u"failed without a reason"_qs : error;
}

// The file of the lines as they read back: fields joined by "#|#", a CR LF after each line.
QByteArray fileOf(const Lines& lines, bool utf8)
{
    QString text;
    for (const QStringList& line : lines)
        text += line.join(u"#|#"_qs) + u"\r\n"_qs;
    return utf8 ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : AnsiCodePage::encode(text);
}

// n letters from the alphabet, starting at its from-th letter.
QString letters(qsizetype n, qsizetype from)
{
    QString text;
    for (qsizetype i = 0; i < n; ++i)
        text += QChar(char16_t(u'a' + (from + i) % 26));
    return text;
}

// The line of a keyword in the tests: its text and its current bid.
class TwoFields
{
public:
    explicit TwoFields(const clsKeyword& k) : m_fields{&k.Keyword(), &k.CurBid()} {}
    std::span<const QString* const> fields() const { return m_fields; }

private:
    std::array<const QString*, 2> m_fields;
};

using Keywords = std::vector<std::shared_ptr<clsKeyword>>;

} // namespace

class tst_KeywordLineWriter : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // One line for every field length up to 40 and every place of the piece in it: the field
    // first, then a short one. Letters are taken in blocks whose sizes depend on the length, the
    // last block overlapping the one before it, so each place is a different case. In a file that
    // a first line puts in UTF-8, every line is written in UTF-8 as well.
    void everyLetterOfAFieldIsWritten_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("firstLine"); // a line before the others, when given
        QTest::newRow("ASCII only") << QString() << QString() << false << QString();
        QTest::newRow("é: Windows-1252 beyond ASCII") << u"é"_qs << u"é"_qs << false << QString();
        QTest::newRow("€: Windows-1252 from its table") << u"€"_qs << u"€"_qs << false << QString();
        QTest::newRow("a bar that splits nothing") << u"|"_qs << u"|"_qs << false << QString();
        QTest::newRow("a carriage return alone") << u"\r"_qs << u"\r"_qs << false << QString();
        QTest::newRow("CR LF: a blank") << u"\r\n"_qs << u" "_qs << false << QString();
        // A field that would split the line is escaped: its bar as U+001E U+001D, an escape mark doubled.
        QTest::newRow("the separator: its bar escaped") << u"#|#"_qs << u"#\x1e\x1d#"_qs << false << QString();
        QTest::newRow("the escape mark: doubled") << u"\x1e"_qs << u"\x1e\x1e"_qs << false << QString();
        QTest::newRow("Ω: the file in UTF-8") << u"Ω"_qs << u"Ω"_qs << true << QString();
        const QString omega = u"Ω"_qs;
        QTest::newRow("UTF-8: ASCII only") << QString() << QString() << true << omega;
        QTest::newRow("UTF-8: é in two bytes") << u"é"_qs << u"é"_qs << true << omega;
        QTest::newRow("UTF-8: € in three bytes") << u"€"_qs << u"€"_qs << true << omega;
        QTest::newRow("UTF-8: a letter beyond the first 65,536 in four bytes")
            << u"\U0001F600"_qs << u"\U0001F600"_qs << true << omega;
        QTest::newRow("UTF-8: half a letter alone: a question mark")
            << QString(QChar(0xD800)) << u"?"_qs << true << omega;
        QTest::newRow("UTF-8: a bar that splits nothing") << u"|"_qs << u"|"_qs << true << omega;
        QTest::newRow("UTF-8: a carriage return alone") << u"\r"_qs << u"\r"_qs << true << omega;
        QTest::newRow("UTF-8: the separator: its bar escaped") << u"#|#"_qs << u"#\x1e\x1d#"_qs << true << omega;
    }

    void everyLetterOfAFieldIsWritten()
    {
        QFETCH(QString, piece);
        QFETCH(QString, written);
        QFETCH(bool, utf8);
        QFETCH(QString, firstLine);
        Lines lines;
        Lines expected;
        if (!firstLine.isEmpty()) {
            lines.append({firstLine, u"x"_qs});
            expected.append({firstLine, u"x"_qs});
        }
        for (qsizetype n = piece.size(); n <= 40; ++n) {
            for (qsizetype at = 0; at + piece.size() <= n; ++at) {
                const QString before = letters(at, n);
                const QString after = letters(n - at - piece.size(), n + at);
                lines.append({before + piece + after, u"x"_qs});
                expected.append({before + written + after, u"x"_qs});
            }
        }
        const QString path = env->programPath(u"lines.dat"_qs);
        QCOMPARE(write(path, lines, KeywordFileWrite::Always), QString());
        QCOMPARE(TestEnvironment::readFile(path), fileOf(expected, utf8));
    }

    // A file of some 15,000 lines (several pieces) that may be kept: only a change anywhere in it,
    // a line more or a line less replaces it, and then with exactly the bytes written.
    void aFileIsReplacedOnlyWhenItDiffers_data()
    {
        using Edit = std::function<void(Lines&)>;
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("nothing") << Edit([](Lines&) {}) << false;
        QTest::newRow("the first line") << Edit([](Lines& l) { l[0][1] = u"9.99"_qs; }) << true;
        QTest::newRow("a line in the second piece") << Edit([](Lines& l) { l[6000][1] = u"9.99"_qs; }) << true;
        QTest::newRow("a line made longer in the middle") << Edit([](Lines& l) { l[7000][2] += u"/more"_qs; }) << true;
        QTest::newRow("the last line") << Edit([](Lines& l) { l.last()[2] = u"x"_qs; }) << true;
        QTest::newRow("a line more") << Edit([](Lines& l) {
            l.append({u"one more"_qs, u"0.05"_qs, QString()});
        }) << true;
        QTest::newRow("the last line gone") << Edit([](Lines& l) { l.removeLast(); }) << true;
        QTest::newRow("no line") << Edit([](Lines& l) { l.clear(); }) << true;
    }

    void aFileIsReplacedOnlyWhenItDiffers()
    {
        QFETCH(std::function<void(Lines&)>, edit);
        QFETCH(bool, replaced);
        Lines lines;
        for (int i = 0; i < 15000; ++i) {
            lines.append({u"keyword number "_qs + QString::number(i), u"0."_qs + QString::number(10 + i % 90),
                          u"http://shop.example/item"_qs + QString::number(i)});
        }
        const QString path = env->programPath(u"lines.dat"_qs);
        QCOMPARE(write(path, lines, KeywordFileWrite::Always), QString());
        QVERIFY(QFileInfo(path).size() > 3 * 256 * 1024);
        const QDateTime old = TestEnvironment::ageFile(path);

        edit(lines);
        QCOMPARE(write(path, lines, KeywordFileWrite::WhenChanged), QString());
        QCOMPARE(TestEnvironment::readFile(path), fileOf(lines, false));
        QCOMPARE(QFileInfo(path).lastModified() != old, replaced);
    }

    // A write that may keep the file takes the lines the file is known to hold from it, without
    // making or comparing them: found by their CR LFs, counted from the file's start or, when fewer
    // lines follow them, back from its end; also a CR LF that lies across two pieces (either way)
    // and past lone CRs and LFs inside fields; the lines added follow them. A file that holds fewer
    // lines, or begins with a byte-order mark, is compared from its first byte instead.
    void linesTheFileHoldsAreTakenFromIt_data()
    {
        using Edit = std::function<void(Lines&)>;
        QTest::addColumn<int>("held"); // the lines the file is known to hold, less the lines it holds
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("replaced");
        const Edit none = [](Lines&) {};
        QTest::newRow("the last line changed")
            << -1 << Edit([](Lines& l) { l.last()[1] = u"9.99"_qs; }) << false << true << true;
        QTest::newRow("nothing changed") << -1 << none << false << true << false;
        QTest::newRow("lines added") << 0 << Edit([](Lines& l) {
            l.append({u"one more"_qs, u"0.05"_qs});
        }) << false << true << true;
        QTest::newRow("a line near the start changed")
            << -14000 << Edit([](Lines& l) { l[1200][1] = u"9.99"_qs; }) << false << true << true;
        QTest::newRow("a line before the last piece changed")
            << -5 << Edit([](Lines& l) { l[l.size() - 5][1] = u"9.99"_qs; }) << false << true << true;
        QTest::newRow("more lines than the file holds") << 5 << none << false << false << false;
        QTest::newRow("a file in UTF-8") << -1 << Edit([](Lines& l) { l.last()[1] = u"9.99"_qs; }) << true << false
                                         << true;
    }

    void linesTheFileHoldsAreTakenFromIt()
    {
        QFETCH(int, held);
        QFETCH(std::function<void(Lines&)>, edit);
        QFETCH(bool, utf8);
        QFETCH(bool, taken);
        QFETCH(bool, replaced);
        Lines lines;
        for (int i = 0; i < 15000; ++i) {
            lines.append({u"keyword number "_qs + QString::number(i),
                          i % 97 == 1 ? QString(u"\r"_qs + QString::number(i) + u"\r"_qs)
                                      : QString(u"\n"_qs + QString::number(i))});
        }
        if (utf8)
            lines[3][0] = u"\u03A9 shoes"_qs;
        // A line that ends across the first two pieces of 256 KB: its CR the first piece's last byte.
        const qsizetype piece = 256 * 1024;
        const auto length = [&](int i) { return fileOf(lines.mid(i, 1), false).size(); };
        qsizetype at = 0; // where the line `across` begins
        int across = 0;
        while (at + length(across) + length(across + 1) - 2 < piece - 1)
            at += length(across++);
        lines[across][0] += QString(piece - 1 - (at + length(across) - 2), u'x');
        // Counted from the end: the line end of the fourth line from the end across the last two
        // pieces, its LF the last piece's first byte (the last line made longer to put it there).
        const qsizetype tail = fileOf(lines.mid(lines.size() - 3), false).size();
        lines.last()[0] += QString(piece - tail - 1, u'x');
        const QString path = env->programPath(u"lines.dat"_qs);
        QCOMPARE(write(path, lines, KeywordFileWrite::Always), QString());
        if (!utf8) {
            const QByteArray stored = TestEnvironment::readFile(path);
            QCOMPARE(stored.mid(piece - 1, 2), QByteArray("\r\n"));
            QCOMPARE(stored.mid(stored.size() - piece - 1, 2), QByteArray("\r\n"));
        }
        const QDateTime old = TestEnvironment::ageFile(path);

        const qsizetype fileLines = lines.size();
        const qsizetype count = fileLines + held;
        edit(lines);
        std::optional<bool> took;
        const auto writeLines = [&](KeywordLineWriter& out) {
            const bool now = out.takeLinesFromFile(count, fileLines);
            took = took.value_or(now);
            for (qsizetype i = now ? count : 0; i < lines.size(); ++i) {
                std::vector<const QString*> fields;
                for (const QString& field : lines[i])
                    fields.push_back(&field);
                out.add(fields);
            }
        };
        QString error;
        QVERIFY(writeKeywordFile(path, u"test: "_qs, writeLines, KeywordFileWrite::WhenChanged, error));
        QCOMPARE(took, taken);
        QCOMPARE(TestEnvironment::readFile(path), fileOf(lines, utf8));
        QCOMPARE(QFileInfo(path).lastModified() != old, replaced);
    }

    // A write that may keep the file takes the last lines the file is known to hold as well: the
    // lines added come before them, and when the file is replaced they are copied from it byte for
    // byte, found by their CR LFs counted from the nearer end of the file, also with lines taken at
    // its start. Lines between that changed nothing keep the file. A file in UTF-8, one that does
    // not end at a line end, or a count that leaves no line between, takes nothing and is written
    // whole as before.
    void lastLinesTheFileHoldsAreCopiedFromIt_data()
    {
        using Edit = std::function<void(Lines&)>;
        QTest::addColumn<int>("first"); // the lines taken at the start
        QTest::addColumn<int>("last");  // the lines taken at the end
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QByteArray>("stored"); // how the file's last line ends
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("replaced");
        const auto change = [](int at, QString bid) { return Edit([=](Lines& l) { l[at][1] = bid; }); };
        const QByteArray crlf("\r\n");
        QTest::newRow("the first line changed") << 0 << 14999 << change(0, u"9.99"_qs) << crlf << false << true << true;
        QTest::newRow("a line near the start changed")
            << 1200 << 13799 << change(1200, u"9.99"_qs) << crlf << false << true << true;
        QTest::newRow("a line near the start made longer")
            << 1200 << 13799 << change(1200, u"10.995"_qs) << crlf << false << true << true;
        QTest::newRow("a line near the start made shorter")
            << 1200 << 13799 << change(1200, u"1"_qs) << crlf << false << true << true;
        QTest::newRow("two lines apart changed") << 1200 << 10000 << Edit([](Lines& l) {
            l[1200][1] = u"9.99"_qs;
            l[4999][0] = u"other keyword"_qs;
        }) << crlf << false << true << true;
        QTest::newRow("a line near the end changed")
            << 14990 << 5 << change(14994, u"9.99"_qs) << crlf << false << true << true;
        QTest::newRow("the lines between as they were")
            << 1200 << 13799 << Edit([](Lines&) {}) << crlf << false << true << false;
        QTest::newRow("the file's last line without its line end")
            << 1200 << 13799 << change(1200, u"9.99"_qs) << QByteArray() << false << false << true;
        QTest::newRow("no line between") << 0 << 15000 << change(0, u"9.99"_qs) << crlf << false << false << true;
        QTest::newRow("a file in UTF-8") << 1200 << 13799 << change(1200, u"9.99"_qs) << crlf << true << false << true;
    }

    void lastLinesTheFileHoldsAreCopiedFromIt()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(std::function<void(Lines&)>, edit);
        QFETCH(QByteArray, stored);
        QFETCH(bool, utf8);
        QFETCH(bool, taken);
        QFETCH(bool, replaced);
        Lines lines;
        for (int i = 0; i < 15000; ++i)
            lines.append({u"keyword number "_qs + QString::number(i), u"0."_qs + QString::number(10 + i % 90)});
        if (utf8)
            lines[3][0] = u"\u03A9 shoes"_qs;
        const QString path = env->programPath(u"lines.dat"_qs);
        QCOMPARE(write(path, lines, KeywordFileWrite::Always), QString());
        if (stored != "\r\n")
            TestEnvironment::writeFile(path, TestEnvironment::readFile(path).chopped(2) + stored);
        const QByteArray before = TestEnvironment::readFile(path);
        const QDateTime old = TestEnvironment::ageFile(path);

        const qsizetype fileLines = lines.size();
        edit(lines);
        std::optional<bool> took;
        const auto writeLines = [&](KeywordLineWriter& out) {
            const bool head = out.takeLinesFromFile(first, fileLines);
            const bool tail = out.takeLastLinesFromFile(last, fileLines);
            took = took.value_or(tail);
            for (qsizetype i = head ? first : 0; i < (tail ? lines.size() - last : lines.size()); ++i) {
                std::vector<const QString*> fields;
                for (const QString& field : lines[i])
                    fields.push_back(&field);
                out.add(fields);
            }
        };
        QString error;
        QVERIFY(writeKeywordFile(path, u"test: "_qs, writeLines, KeywordFileWrite::WhenChanged, error));
        QCOMPARE(took, taken);
        QCOMPARE(QFileInfo(path).lastModified() != old, replaced);
        const QByteArray left = TestEnvironment::readFile(path);
        QCOMPARE(left, replaced ? fileOf(lines, utf8) : before);
    }

    // The last lines taken are the file's own bytes, not made again: shown by lines the caller holds
    // otherwise, which the file keeps.
    void lastLinesTakenAreTheFilesOwn()
    {
        Lines lines;
        for (int i = 0; i < 3000; ++i)
            lines.append({u"keyword number "_qs + QString::number(i), u"0.50"_qs});
        const QString path = env->programPath(u"lines.dat"_qs);
        QCOMPARE(write(path, lines, KeywordFileWrite::Always), QString());
        const QByteArray before = TestEnvironment::readFile(path);
        Lines now = lines;
        now[10][1] = u"0.75"_qs;
        for (qsizetype i = 11; i < now.size(); ++i)
            now[i][1] = u"9.99"_qs; // not what the file holds: never added
        const auto writeLines = [&](KeywordLineWriter& out) {
            QVERIFY(out.takeLastLinesFromFile(now.size() - 11, now.size()));
            for (qsizetype i = 0; i < 11; ++i) {
                std::vector<const QString*> fields;
                for (const QString& field : now[i])
                    fields.push_back(&field);
                out.add(fields);
            }
        };
        QString error;
        QVERIFY(writeKeywordFile(path, u"test: "_qs, writeLines, KeywordFileWrite::WhenChanged, error));
        lines[10][1] = u"0.75"_qs;
        QCOMPARE(TestEnvironment::readFile(path), fileOf(lines, false));
        QVERIFY(TestEnvironment::readFile(path) != before);
    }

    // The file is read and written on the writer's own thread while the lines are made: a writer
    // let go before its commit was started leaves the file as it was and no other file beside it,
    // wherever it stood (comparing, writing, its lines ended); once its commit was started, the
    // file is replaced as commit() would replace it, or kept when it holds what was written.
    void aWriterLetGoEndsItsFileWork_data()
    {
        QTest::addColumn<KeywordFileWrite>("when");
        QTest::addColumn<int>("changedLine"); // -1: none
        QTest::addColumn<bool>("ended");
        QTest::addColumn<bool>("commitStarted");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("comparing, nothing different yet")
            << KeywordFileWrite::WhenChanged << 14000 << false << false << false;
        QTest::newRow("writing after a difference") << KeywordFileWrite::WhenChanged << 10 << false << false << false;
        QTest::newRow("writing anew") << KeywordFileWrite::Always << -1 << false << false << false;
        QTest::newRow("its lines ended") << KeywordFileWrite::Always << 10 << true << false << false;
        QTest::newRow("its commit started") << KeywordFileWrite::Always << 10 << true << true << true;
        QTest::newRow("its commit started, the file the same")
            << KeywordFileWrite::WhenChanged << -1 << true << true << false;
    }

    void aWriterLetGoEndsItsFileWork()
    {
        QFETCH(KeywordFileWrite, when);
        QFETCH(int, changedLine);
        QFETCH(bool, ended);
        QFETCH(bool, commitStarted);
        QFETCH(bool, replaced);
        Lines lines;
        for (int i = 0; i < 15000; ++i)
            lines.append({u"keyword number "_qs + QString::number(i), u"0."_qs + QString::number(10 + i % 90)});
        const QString path = env->programPath(u"lines.dat"_qs);
        QCOMPARE(write(path, lines, KeywordFileWrite::Always), QString());
        const QByteArray before = TestEnvironment::readFile(path);
        const QDateTime old = TestEnvironment::ageFile(path);

        if (changedLine >= 0)
            lines[changedLine][1] = u"9.99"_qs;
        {
            KeywordLineWriter out(path, false, u"test: "_qs, when);
            for (const QStringList& line : std::as_const(lines)) {
                const std::array<const QString*, 2> fields{&line[0], &line[1]};
                out.add(fields);
            }
            if (ended)
                QVERIFY(out.end());
            if (commitStarted)
                out.startCommit();
        }
        QCOMPARE(TestEnvironment::readFile(path), replaced ? fileOf(lines, false) : before);
        QCOMPARE(QFileInfo(path).lastModified() != old, replaced);
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({u"lines.dat*"_qs}, QDir::Files | QDir::Hidden),
                 QStringList{u"lines.dat"_qs});
    }

    // Many keywords are written in chunks at once, on threads of their own and on the calling one,
    // into the file one writer would write: the lines in order; a keyword to be prepared is
    // prepared just before its line on the calling thread, in whatever chunk it stands; a keyword
    // only UTF-8 holds makes the whole file UTF-8; cleaned lines are logged in the order of the
    // lines. Written again with nothing changed, the file is kept.
    void manyKeywordsAreWrittenInParts_data()
    {
        using Edit = std::function<void(Keywords&)>;
        QTest::addColumn<int>("count");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<int>("toPrepare");
        QTest::addColumn<bool>("utf8");
        const Edit none = [](Keywords&) {};
        QTest::newRow("a few keywords: one part") << 100 << none << 0 << false;
        QTest::newRow("many keywords") << 40000 << none << 0 << false;
        QTest::newRow("keywords to prepare in the first and the last part") << 40000 << Edit([](Keywords& k) {
            k[10]->setCurBid(QString());
            k[39990]->setCurBid(QString());
        }) << 2 << false;
        QTest::newRow("a keyword to prepare in every chunk") << 40000 << Edit([](Keywords& k) {
            for (int i = 7; i < 40000; i += 1500)
                k[i]->setCurBid(QString());
        }) << 27 << false;
        QTest::newRow("a keyword only UTF-8 holds in the last part")
            << 40000 << Edit([](Keywords& k) { k[39000]->setKeyword(u"последний"_qs); }) << 0 << true;
        QTest::newRow("a line to clean in the first part, one to escape in the last") << 40000 << Edit([](Keywords& k) {
            k[5]->setKeyword(u"first\r\nline"_qs);
            k[39000]->setKeyword(u"last#|#line"_qs);
        }) << 0 << false;
    }

    void manyKeywordsAreWrittenInParts()
    {
        QFETCH(int, count);
        QFETCH(std::function<void(Keywords&)>, edit);
        QFETCH(int, toPrepare);
        QFETCH(bool, utf8);
        Keywords owned;
        std::vector<clsKeyword*> keywords;
        for (int i = 0; i < count; ++i) {
            owned.push_back(std::make_shared<clsKeyword>());
            owned.back()->setKeyword(u"keyword number "_qs + QString::number(i));
            owned.back()->setCurBid(u"0."_qs + QString::number(10 + i % 90));
            keywords.push_back(owned.back().get());
        }
        edit(owned);
        QThread* const caller = QThread::currentThread();
        int prepared = 0;
        bool preparedElsewhere = false;
        const auto prepare = [&](clsKeyword& k) {
            preparedElsewhere = preparedElsewhere || QThread::currentThread() != caller;
            if (k.CurBid().isEmpty()) {
                k.setCurBid(u"0.01"_qs);
                ++prepared;
            }
        };
        const auto ready = [](const clsKeyword& k) { return !k.CurBid().isEmpty(); };
        const auto writeLines = [&](KeywordLineWriter& out) {
            addKeywordLines(out, keywords, prepare, ready, [](const clsKeyword& k) { return TwoFields(k); });
        };
        const QString path = env->programPath(u"lines.dat"_qs);
        QString error;
        QVERIFY(writeKeywordFile(path, u"test: "_qs, writeLines, KeywordFileWrite::Always, error));

        Lines expected;
        QStringList cleaned;
        for (const clsKeyword* k : keywords) {
            QString text = k->Keyword();
            if (text.contains(u"\r\n"_qs))
                text.replace(u"\r\n"_qs, u" "_qs);
            if (text != k->Keyword())
                cleaned.append(u"\""_qs + text + u"\""_qs);
            if (text.contains(u"#|#"_qs)) // escaped, not logged
                text.replace(u"|"_qs, u"\x1e\x1d"_qs);
            expected.append({text, k->CurBid()});
        }
        const QByteArray bytes = fileOf(expected, utf8);
        QCOMPARE(TestEnvironment::readFile(path), bytes);
        QCOMPARE(prepared, toPrepare);
        QVERIFY(!preparedElsewhere);
        const QString log = QString::fromLatin1(env->errorLog());
        qsizetype at = 0;
        for (const QString& text : std::as_const(cleaned)) {
            const qsizetype found = log.indexOf(text, at);
            QVERIFY2(found >= 0, qPrintable(text));
            at = found + 1;
        }

        const QDateTime old = TestEnvironment::ageFile(path);
        QVERIFY(writeKeywordFile(path, u"test: "_qs, writeLines, KeywordFileWrite::WhenChanged, error));
        QCOMPARE(QFileInfo(path).lastModified(), old);
        QCOMPARE(TestEnvironment::readFile(path), bytes);
    }
};

QUORLEN_TEST_MAIN(tst_KeywordLineWriter)
#include "tst_KeywordLineWriter.moc"
