/*
 * Tests how a keyword is turned into the name of its results file, and how the listings in that
 * file are written and read back. The name tests take a keyword through path(), write a listing
 * with a Writer and read it again, while the format tests put raw bytes on the disk and compare
 * what the readers return. init() gives each table row a new TestEnvironment, so no row sees the
 * files of another. The engine constant and the lines() helper are shared by the tests.
 */
#include "KeywordResultsFile.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString engine = u"7Search"_qs;

// The listings of a keyword's file as "URL;#title;#bid" lines.
QStringList lines(const QString& keyword)
{
    QStringList read;
    // The fields are joined with the separator the file itself uses, so an expected string looks
    // just like the line on the disk.
    for (const KeywordResultsFile::Listing& l : KeywordResultsFile::read(engine, keyword))
        read << l.URL + u";#"_qs + l.Title + u";#"_qs + l.Bid;
    return read;
}

} // namespace

// The names of the keywords' results files: one file per keyword, the names of plain keywords as
// they have always been.
class tst_KeywordResultsFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    // The test object lives on through all rows, so the environment is dropped here and not at the
    // end of the run.
    void cleanup() { env.reset(); }

    // "name" is the file name expected; one that ends in "~*" ends in "~", the keyword's digest
    // and ".dat", and starts with what comes before the "*".
    void names_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << u"red shoes"_qs << u"red shoes.dat"_qs;
        // A dot at the end of the keyword needs no cleaning: ".dat" follows it, so the file name
        // does not end in a dot.
        QTest::newRow("trailing dot") << u"shoes inc."_qs << u"shoes inc..dat"_qs;
        QTest::newRow("non-Latin") << u"обувь"_qs << u"обувь.dat"_qs;
        QTest::newRow("85 two-byte letters fit") << QString(85, u'ж') << QString(85, u'ж') + u".dat"_qs;
        // The longest plain name: 247 bytes and the 4 of ".dat" make 251, the limit that names()
        // checks.
        QTest::newRow("247 letters fit") << QString(247, u'a') << QString(247, u'a') + u".dat"_qs;
        // Without its slash this keyword becomes "..x", the very keyword of the next row. A name
        // that differs from its keyword therefore carries the digest, which keeps the two files
        // apart.
        QTest::newRow("path") << u"../x"_qs << u"..x~*"_qs;
        QTest::newRow("cleaned twin") << u"..x"_qs << u"..x.dat"_qs;
        QTest::newRow("question mark") << u"who?"_qs << u"who~*"_qs;
        QTest::newRow("slash") << u"24/7 x"_qs << u"247 x~*"_qs;
        // Dots alone would name the folder itself or its parent, so none of them is kept before
        // the "~".
        QTest::newRow("dot") << u"."_qs << u"~*"_qs;
        QTest::newRow("dot dot") << u".."_qs << u"~*"_qs;
        QTest::newRow("nothing left") << u"???"_qs << u"~*"_qs;
        QTest::newRow("line break") << u"red\nshoes"_qs << u"redshoes~*"_qs;
        // A name with a digest has 230 bytes left for the keyword: 230 + 1 for "~" + 16 digits + 4
        // for ".dat" = 251.
        QTest::newRow("248 letters") << QString(248, u'a') << QString(230, u'a') + u"~*"_qs;
        QTest::newRow("300 letters") << QString(300, u'a') << QString(230, u'a') + u"~*"_qs;
        // The cut counts UTF-8 bytes but falls between characters: 76 * 3 = 228 fits in 230, a
        // 77th letter would make 231.
        QTest::newRow("85 three-byte letters") << QString(85, u'語') << QString(76, u'語') + u"~*"_qs;
        QTest::newRow("long and cleaned") << u"?"_qs + QString(300, u'ж') << QString(115, u'ж') + u"~*"_qs;
        QTest::newRow("device") << u"con"_qs << u"con~*"_qs;
        QTest::newRow("device in capitals") << u"LPT1"_qs << u"LPT1~*"_qs;
        // Windows takes a device name with an extension for the device, so the part from the dot
        // on is dropped and the digest makes the rest an ordinary name.
        QTest::newRow("device before a dot") << u"nul.example"_qs << u"nul~*"_qs;
        QTest::newRow("device before a blank and a dot") << u"aux .x"_qs << u"aux ~*"_qs;
        QTest::newRow("device cleaned") << u"com1?"_qs << u"com1~*"_qs;
        QTest::newRow("no device") << u"con shoes"_qs << u"con shoes.dat"_qs;
        QTest::newRow("no device number") << u"com0"_qs << u"com0.dat"_qs;
        // Each of these is two QChars and 4 bytes in UTF-8: 57 * 4 = 228 fits in 230, 58 would
        // make 232, and the cut must not split a surrogate pair.
        QTest::newRow("letters beyond 16 bits") << u"😀"_qs.repeated(70) + u"?"_qs << u"😀"_qs.repeated(57) + u"~*"_qs;
    }

    void names()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, name);
        const QString path = KeywordResultsFile::path(engine, keyword);
        QVERIFY(!path.isEmpty());
        const QString fileName = QFileInfo(path).fileName();
        QCOMPARE(fileName, KeywordResultsFile::fileName(keyword));
        // The file has to sit directly in the engine's folder, so that a keyword such as "../x"
        // cannot climb out of it.
        QCOMPARE(QFileInfo(path).absolutePath(), QDir(env->programPath(u"Results/7Search"_qs)).absolutePath());
        if (name.endsWith(u"~*"_qs)) {
            const QString digest = KeywordResultsFile::digest(keyword);
            QVERIFY(QRegularExpression(u"^[0-9a-f]{16}$"_qs).match(digest).hasMatch());
            // chopped(1) takes off the "*" alone: "who~*" becomes "who~", and the 16 digits and
            // ".dat" follow.
            QCOMPARE(fileName, name.chopped(1) + digest + u".dat"_qs);
        } else {
            QCOMPARE(fileName, name);
        }
        // Its write goes through a temporary file whose name is 4 bytes longer.
        QVERIFY(fileName.toUtf8().size() <= 251);

        // The file is written and read back under that name.
        KeywordResultsFile::Writer file(engine, keyword);
        file.add(u"http://www.rival.example/"_qs, u"Rival"_qs, u"0.59"_qs);
        QVERIFY2(file.close(), qPrintable(file.errorString()));
        QVERIFY(QFileInfo(path).isFile());
        QCOMPARE(lines(keyword), QStringList{u"http://www.rival.example/;#Rival;#0.59"_qs});
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword");
        QTest::newRow("empty") << engine << QString();
        QTest::newRow("device engine") << u"NUL"_qs << u"shoes"_qs;
        QTest::newRow("direction override") << engine << u"a\u202Eb"_qs;
    }

    void refusedNames()
    {
        // This local hides the constant of the same name, so the row decides the engine.
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        QVERIFY(KeywordResultsFile::path(engine, keyword).isEmpty());
        KeywordResultsFile::Writer file(engine, keyword);
        // A Writer for a refused name still takes listings; the refusal shows in the result of
        // close(), which a caller therefore has to check.
        file.add(u"u"_qs, u"t"_qs, u"1.00"_qs);
        QVERIFY(!file.close());
    }

    // Keywords that clean to the same text each keep their own market.
    void keywordsThatCleanAlikeHaveFilesOfTheirOwn_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("../x and ..x") << u"../x"_qs << u"..x"_qs;
        QTest::newRow("who? and who") << u"who?"_qs << u"who"_qs;
        QTest::newRow("24/7 x and 247 x") << u"24/7 x"_qs << u"247 x"_qs;
        // Both clean to "ab" and both carry a digest, so the digest alone tells them apart.
        QTest::newRow("a?b and a*b") << u"a?b"_qs << u"a*b"_qs;
        QTest::newRow("300 letters and one more") << QString(300, u'a') << QString(301, u'a');
    }

    void keywordsThatCleanAlikeHaveFilesOfTheirOwn()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QVERIFY(KeywordResultsFile::path(engine, first) != KeywordResultsFile::path(engine, second));
        // Both files are written before either is read, and with different bids, so a shared file
        // would show as a wrong or an extra listing.
        for (const auto& [keyword, bid] : {std::pair{first, u"0.59"_qs}, std::pair{second, u"0.46"_qs}}) {
            KeywordResultsFile::Writer file(engine, keyword);
            file.add(u"http://www.rival.example/"_qs, u"Rival"_qs, bid);
            QVERIFY(file.close());
        }
        QCOMPARE(lines(first), QStringList{u"http://www.rival.example/;#Rival;#0.59"_qs});
        QCOMPARE(lines(second), QStringList{u"http://www.rival.example/;#Rival;#0.46"_qs});
        // Hidden files are counted too, because on Unix a name that starts with a dot, such as
        // "..x.dat", is hidden.
        QCOMPARE(QDir(env->programPath(u"Results/7Search"_qs)).entryList(QDir::Files | QDir::Hidden).size(), 2);
    }

    // A file written before under the name a plain keyword has always had is read as it is.
    void filesWrittenBeforeAreStillRead()
    {
        TestEnvironment::writeFile(
            env->programPath(u"Results/7Search/red shoes.dat"_qs),
            "http://www.rival.example/;#Rival;#0.80\r\nhttp://www.mysite.example/;#Own;#0.40\r\n");
        QCOMPARE(lines(u"red shoes"_qs), (QStringList{u"http://www.rival.example/;#Rival;#0.80"_qs,
                                                      u"http://www.mysite.example/;#Own;#0.40"_qs}));
    }

    // An empty line is passed over by read() and ends readToEmptyLine(), which says so; lines
    // without exactly three fields are skipped by both.
    void emptyLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("read");
        QTest::addColumn<QStringList>("toEmptyLine");
        QTest::addColumn<bool>("stopped");
        // The last field may be empty: "b;#B;#" still has three fields and is a listing, whereas
        // the "c" of the first row has one and is skipped without counting as an empty line.
        const QStringList ab{u"a;#A;#1"_qs, u"b;#B;#"_qs};
        QTest::newRow("three lines, the last without fields")
            << QByteArray("a;#A;#1\r\nb;#B;#\r\nc\r\n") << ab << ab << false;
        QTest::newRow("an empty second line of five")
            << QByteArray("a;#A;#1\r\n\r\nc;#C;#3\r\nd;#D;#4\r\ne;#E;#5\r\n")
            << QStringList{u"a;#A;#1"_qs, u"c;#C;#3"_qs, u"d;#D;#4"_qs, u"e;#E;#5"_qs} << QStringList{u"a;#A;#1"_qs}
            << true;
        QTest::newRow("line feeds alone")
            << QByteArray("a;#A;#1\n\nb;#B;#\n") << ab << QStringList{u"a;#A;#1"_qs} << true;
        QTest::newRow("no line break at the end") << QByteArray("a;#A;#1\r\nb;#B;#") << ab << ab << false;
        QTest::newRow("an empty first line")
            << QByteArray("\r\na;#A;#1\r\n") << QStringList{u"a;#A;#1"_qs} << QStringList() << true;
        QTest::newRow("an empty file") << QByteArray() << QStringList() << QStringList() << false;
    }

    void emptyLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, read);
        QFETCH(QStringList, toEmptyLine);
        QFETCH(bool, stopped);
        TestEnvironment::writeFile(env->programPath(u"Results/7Search/shoes.dat"_qs), bytes);
        QCOMPARE(lines(u"shoes"_qs), read);
        // Starting from the opposite value proves that the call sets the flag in both cases.
        bool bStopped = !stopped;
        QString sError;
        QStringList got;
        for (const KeywordResultsFile::Listing& l :
             KeywordResultsFile::readToEmptyLine(engine, u"shoes"_qs, &bStopped, &sError))
            got << l.URL + u";#"_qs + l.Title + u";#"_qs + l.Bid;
        QCOMPARE(got, toEmptyLine);
        QCOMPARE(bStopped, stopped);
        QVERIFY(sError.isEmpty());
    }

    // A missing file is no error and no stop.
    void aMissingFileReadsAsNothing()
    {
        bool bStopped = true;
        QString sError;
        QVERIFY(KeywordResultsFile::readToEmptyLine(engine, u"shoes"_qs, &bStopped, &sError).isEmpty());
        QVERIFY(!bStopped);
        QVERIFY(sError.isEmpty());
    }

    // The digest is the keyword's own: the same text gives the same name in every run.
    void theDigestIsStable()
    {
        // The digits are spelled out because they are part of names on the disk: with another
        // digest the program would look for a new name and miss the files it wrote before.
        QCOMPARE(KeywordResultsFile::digest(u"who?"_qs), u"8af81fa91d64a24b"_qs);
        QCOMPARE(KeywordResultsFile::fileName(u"who?"_qs), u"who~8af81fa91d64a24b.dat"_qs);
    }
};

// A class with Q_OBJECT in a .cpp file needs its moc output included in that file, hence the
// include after the macro.
QUORLEN_TEST_MAIN(tst_KeywordResultsFile)
#include "tst_KeywordResultsFile.moc"
