/*
 * Exercises reading, splitting, listing and saving the URLs of an account. A read turns the
 * account's text file into a collection without blank lines or duplicates, and a save writes the
 * caller's text to that same file, so the save test can read back its own result. A file that is
 * missing, empty or refused gives no collection at all, which the tests keep apart from a
 * collection without items. Each test works in its own TestEnvironment, which also records the
 * error log and the message boxes.
 */
#include "KeyedListView.h"
#include "MessageSink.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsURL.h"

#include <QDir>

namespace {

// Makes a result comparable with a plain list. The marker "<nothing>" keeps an absent collection
// from looking like an empty one.
QStringList urlsOf(const std::optional<URLCollection>& col)
{
    return col ? col->items() : QStringList{u"<nothing>"_qs};
}

// A list view that records the items it is given as "key=text".
struct RecordingListView : KeyedListView
{
    QStringList items;
    bool addItem(const QString& key, const QString& text) override
    {
        items << key + u'=' + text;
        return true;
    }
};

} // namespace

class tst_clsURL : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    // The path expected for the engine Espotting(UK) and the account Shop; the parentheses stay in
    // the folder name.
    QString accountFile() const { return env->programPath(u"Accounts/Espotting(UK)/Shop/URLs.dat"_qs); }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void getURLCollection_data()
    {
        QTest::addColumn<QByteArray>("bytes"); // "<none>": no file
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("no file") << QByteArray("<none>") << QStringList{"<nothing>"};
        // A file of no bytes counts as no collection, while one that holds only line breaks gives
        // a collection with no items.
        QTest::newRow("empty file") << QByteArray() << QStringList{"<nothing>"};
        QTest::newRow("only empty lines") << QByteArray("\r\n\r\n") << QStringList{};
        QTest::newRow("lines") << QByteArray("a.com\r\nb.com/x?q=1\r\n") << QStringList{"a.com", "b.com/x?q=1"};
        QTest::newRow("no final line break") << QByteArray("a.com\r\nb.com") << QStringList{"a.com", "b.com"};
        QTest::newRow("blanks trimmed, blank line dropped")
            << QByteArray("  a.com \r\n   \r\nb.com") << QStringList{"a.com", "b.com"};
        QTest::newRow("duplicates in any case, first kept")
            << QByteArray("A.com\r\nb.com\r\na.COM\r\nb.com") << QStringList{"A.com", "b.com"};
        // Lines end at CR LF only, and trimming takes off blanks only, so this text stays one item
        // with both of its line feeds.
        QTest::newRow("LF alone is no separator") << QByteArray("a.com\nb.com\n") << QStringList{"a.com\nb.com\n"};
        QTest::newRow("tabs are not trimmed") << QByteArray("\ta.com") << QStringList{"\ta.com"};
    }

    void getURLCollection()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, urls);
        if (bytes != "<none>")
            TestEnvironment::writeFile(accountFile(), bytes);
        QCOMPARE(urlsOf(clsURL().GetURLCollection(u"Espotting(UK)"_qs, u"Shop"_qs)), urls);
        QVERIFY(env->errorLog().isEmpty());
        QVERIFY(env->messages.boxes.isEmpty());
    }

    void unusableAccountNameIsRefused()
    {
        // With ".." as the account, the path Accounts/Overture/../URLs.dat would name this file. A
        // read that let the name through could return outside.com, and a save could overwrite it.
        TestEnvironment::writeFile(env->programPath(u"Accounts/URLs.dat"_qs), "outside.com\r\n");
        QVERIFY(!clsURL().GetURLCollection(u"Overture"_qs, u".."_qs));
        QVERIFY(QString::fromLatin1(env->errorLog()).startsWith(u"modCommon_GetURLCollection: "_qs));
        QVERIFY(!clsURL().SaveURL(u"Overture"_qs, u".."_qs, u"x.com\r\n"_qs, MessageSink::user()));
        QCOMPARE(TestEnvironment::readFile(env->programPath(u"Accounts/URLs.dat"_qs)), QByteArray("outside.com\r\n"));
    }

    void loadURLsOfTheMasterList()
    {
        // LoadURLs takes a full path instead of engine and account, but keeps the same rule: no
        // file, no collection.
        const QString master = env->windowsDir() + u"/tqxULs.dat"_qs;
        QVERIFY(!clsURL().LoadURLs(master));
        TestEnvironment::writeFile(master, "x.com\r\ny.com\r\n");
        QCOMPARE(urlsOf(clsURL().LoadURLs(master)), (QStringList{u"x.com"_qs, u"y.com"_qs}));
    }

    void converStrToCol_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("parts");
        // The text splits into " a ", "b", "", "a" and " ". After trimming, the two empty parts
        // and the second a are dropped, which leaves a and b.
        QTest::newRow("semicolons") << " a ;b;;a; "
                                    << ";" << QStringList{"a", "b"};
        QTest::newRow("separator in exact case") << "aXbxc"
                                                 << "X" << QStringList{"a", "bxc"};
        QTest::newRow("empty text") << ""
                                    << ";" << QStringList{};
        // An empty separator splits nothing: the whole text is one part, not one part for each
        // character.
        QTest::newRow("empty separator") << "a b"
                                         << "" << QStringList{"a b"};
    }

    void converStrToCol()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, parts);
        const URLCollection col = clsURL().ConverStrToCol(text, separator);
        QCOMPARE(col.items(), parts);
        // Positions in the collection start at 1 and run up to and including Count(). Each part
        // serves as its own key.
        for (int i = 1; i <= col.Count(); ++i)
            QCOMPARE(col.keyAt(i), col.at(i));
    }

    void addURLList()
    {
        URLCollection col;
        col.Add(u"a.com"_qs, u"a.com"_qs);
        col.Add(u"b.com"_qs, u"b.com"_qs);
        RecordingListView list;
        clsURL url;
        // The key in the list view is the URL with "Key" in front, so a.com is added under
        // Keya.com. Passing no collection adds nothing, so a caller can hand on the result of a
        // read unchecked.
        url.AddURLList(col, &list);
        url.AddURLList(std::nullopt, &list);
        QCOMPARE(list.items, (QStringList{u"Keya.com=a.com"_qs, u"Keyb.com=b.com"_qs}));
    }

    void saveURL()
    {
        clsURL url;
        QVERIFY(url.SaveURL(u"Espotting(UK)"_qs, u"Shop"_qs, u"a.com\r\nb.com\r\n"_qs, MessageSink::user()));
        // SaveURL puts a line break of its own after the text, even after an empty one. An account
        // saved without URLs therefore has a file of two bytes and reads back as an empty
        // collection, not as nothing.
        QCOMPARE(TestEnvironment::readFile(accountFile()), QByteArray("a.com\r\nb.com\r\n\r\n"));
        QCOMPARE(urlsOf(url.GetURLCollection(u"Espotting(UK)"_qs, u"Shop"_qs)),
                 (QStringList{u"a.com"_qs, u"b.com"_qs}));

        QVERIFY(url.SaveURL(u"Espotting(UK)"_qs, u"Shop"_qs, QString(), MessageSink::user()));
        QCOMPARE(TestEnvironment::readFile(accountFile()), QByteArray("\r\n"));
        QCOMPARE(urlsOf(url.GetURLCollection(u"Espotting(UK)"_qs, u"Shop"_qs)), QStringList{});
    }

    // The account's folder is the one its settings live in: a name is never cleaned into another
    // account's folder.
    void saveURLRefusesNamesThatCannotNameAFolder()
    {
        // Stripped of the slash and the colon, both names would become abc and share one folder,
        // so they are refused instead.
        QVERIFY(!clsURL().SaveURL(u"Xuppa(Bay9)"_qs, u"a/b:c"_qs, u"x.com\r\n"_qs, MessageSink::user()));
        QVERIFY(!clsURL().SaveURL(u"Xuppa(Bay9)"_qs, u"ab:c"_qs, u"x.com\r\n"_qs, MessageSink::user()));
        // The refusal comes before any folder is made; not even Accounts may exist afterwards.
        QVERIFY(!QDir(env->programPath(u"Accounts"_qs)).exists());
        QVERIFY(!clsURL().GetURLCollection(u"Xuppa(Bay9)"_qs, u"ab:c"_qs));
        // The refused read logs under a different name, so only the two saves are counted.
        QCOMPARE(env->errorLog().count("clsURL_SaveURL: "), 2);
    }

    void saveURLIntoAFileNamedLikeTheFolderFails()
    {
        // The names are valid here, but a file stands where the engine's folder should be, so the
        // account's folder cannot be made below it. The failure is shown to the user in one box
        // and also logged.
        TestEnvironment::writeFile(env->programPath(u"Accounts/Overture"_qs), "a file");
        QVERIFY(!clsURL().SaveURL(u"Overture"_qs, u"Shop"_qs, u"x.com\r\n"_qs, MessageSink::user()));
        QCOMPARE(env->messages.boxes.size(), 1);
        QVERIFY(QString::fromLatin1(env->errorLog()).startsWith(u"saveTextFile_Error: "_qs));
    }
};

QUORLEN_TEST_MAIN(tst_clsURL)
#include "tst_clsURL.moc"
