/*
 * Checks how suggestion lists and the keyword history are stored as text files, and how engine and
 * keyword names become file paths. The tests save through the KeywordBuilderFiles functions and
 * compare exact bytes, or write a prepared file and read it back. Each test runs in its own
 * TestEnvironment, which init creates and cleanup drops, so that files left by one test cannot
 * satisfy the next.
 */
#include "KeywordBuilderFiles.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsFileController.h"

#include <QDir>
#include <QFileInfo>

using namespace KeywordBuilderFiles;

class tst_KeywordBuilderFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    clsFileController files{MessageSink::user()};

    // cleanPath settles separators and dot parts, because the result is compared with listPath as
    // plain text.
    QString folder() const { return QDir::cleanPath(env->programPath(QStringLiteral("KeywordBuilder"))); }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void listFileStaysInItsFolder_data()
    {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("relative"); // "" when no file is named
        QTest::newRow("plain") << "Overture"
                               << "red shoes"
                               << "Overture/red shoes.dat";
        // The slashes are dropped and the dots kept: "../../x" becomes "....x", an ordinary file
        // name.
        QTest::newRow("parent folders") << "Overture"
                                        << "../../x"
                                        << "Overture/....x.dat";
        QTest::newRow("separators") << "Google"
                                    << "a\\b/c:d"
                                    << "Google/abcd.dat";
        // Nothing is stripped from "..", so the whole name has to be refused.
        QTest::newRow("dot dot") << "Google"
                                 << ".."
                                 << "";
        QTest::newRow("only separators") << "Google"
                                         << "//"
                                         << "";
        // An engine name is not repaired as a keyword is: "../Google" is refused, not shortened to
        // "Google".
        QTest::newRow("engine with parent") << "../Google"
                                            << "x"
                                            << "";
        // Windows reserves "con" for a device, even with an extension such as ".dat".
        QTest::newRow("device name") << "Google"
                                     << "con"
                                     << "";
    }
    void listFileStaysInItsFolder()
    {
        QFETCH(QString, engine);
        QFETCH(QString, keyword);
        QFETCH(QString, relative);
        const QString path = listPath(engine, keyword);
        // QString compares null and empty as equal, so either counts as a refusal.
        QCOMPARE(path, relative.isEmpty() ? QString() : folder() + QLatin1Char('/') + relative);

        const bool saved = saveList(files, engine, keyword, {{QStringLiteral("a"), QStringLiteral("1")}});
        QCOMPARE(saved, !relative.isEmpty());
        if (saved)
            QVERIFY(QFileInfo(path).isFile());
        // Nothing was written outside the builder's folder.
        QStringList outside = QDir(env->programDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        // The builder's folder and the error log are the only entries allowed beside each other
        // here.
        outside.removeAll(QStringLiteral("KeywordBuilder"));
        outside.removeAll(QStringLiteral("Error.log"));
        QCOMPARE(outside, QStringList());
        QVERIFY(!QFileInfo::exists(env->root() + QStringLiteral("/x.dat")));
    }

    void listFileFormat()
    {
        QVERIFY(saveList(files, QStringLiteral("Overture"), QStringLiteral("shoes"),
                         {{QStringLiteral("red shoes"), QStringLiteral("12")},
                          {QString(), QStringLiteral("3")},
                          {QStringLiteral("blue shoes"), QString()}}));
        // The row without a keyword is dropped, the one without a count keeps its separator, and
        // an empty line ends the file.
        QCOMPARE(TestEnvironment::readFile(listPath(QStringLiteral("Overture"), QStringLiteral("shoes"))),
                 QByteArray("red shoes;12\r\nblue shoes;\r\n\r\n"));
        QVERIFY(!saveList(files, QString(), QStringLiteral("shoes"), {}));
        QVERIFY(!saveList(files, QStringLiteral("Overture"), QString(), {}));
    }

    void listFileReading()
    {
        // Only the first two fields count, so "a;1;extra" gives a=1. Lines without a separator or
        // keyword are skipped, and the blank line does not end the reading, since b and c follow
        // it.
        TestEnvironment::writeFile(listPath(QStringLiteral("Google"), QStringLiteral("shoes")),
                                   "a;1;extra\r\nno separator\r\n;2\r\n\r\nb;\r\nc;3\r\n");
        const QList<Suggestion> rows = readList(files, QStringLiteral("Google"), QStringLiteral("shoes"));
        QStringList flat;
        for (const Suggestion& row : rows)
            flat << row.Keyword + QLatin1Char('=') + row.Count;
        QCOMPARE(flat, (QStringList{"a=1", "b=", "c=3"}));
        QVERIFY(readList(files, QStringLiteral("Google"), QStringLiteral("other")).isEmpty());
    }

    void history()
    {
        QVERIFY(readHistory(files).isEmpty());
        QVERIFY(
            saveHistory(files, {QStringLiteral("shoes"), QString(), QStringLiteral("boots"), QStringLiteral("shoes")}));
        // Empty entries go, but order and repeats stay: "shoes" is stored twice.
        QCOMPARE(TestEnvironment::readFile(historyPath()), QByteArray("shoes\r\nboots\r\nshoes\r\n\r\n"));
        QCOMPARE(readHistory(files), (QStringList{"shoes", "boots", "shoes"}));
    }
};

QUORLEN_TEST_MAIN(tst_KeywordBuilderFiles)
#include "tst_KeywordBuilderFiles.moc"
