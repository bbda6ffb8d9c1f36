#include "AtomicFile.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// What the file holds, or a null array when there is none.
QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

class tst_AtomicFile : public QObject
{
    Q_OBJECT

private slots:
    // A writer's ends: committed at once, committed on its own thread, or let go before or after
    // that thread began; and a commit whose rename cannot be done (the folder went away).
    void writerEnds_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file yet
        QTest::addColumn<bool>("onThread");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<bool>("folderGone");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QByteArray>("after"); // null: no file
        const QByteArray none;
        QTest::newRow("committed at once") << QByteArray("old") << false << true << false << true << QByteArray("new");
        QTest::newRow("thread, new file") << none << true << true << false << true << QByteArray("new");
        QTest::newRow("thread, replaces") << QByteArray("old") << true << true << false << true << QByteArray("new");
        QTest::newRow("let go unstarted") << QByteArray("old") << false << false << false << false << QByteArray("old");
        QTest::newRow("let go, new file") << none << false << false << false << false << none;
        QTest::newRow("let go, thread started")
            << QByteArray("old") << true << false << false << false << QByteArray("new");
        QTest::newRow("folder gone, thread") << none << true << true << true << false << none;
        QTest::newRow("folder gone, at once") << none << false << true << true << false << none;
    }

    void writerEnds()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, onThread);
        QFETCH(bool, commit);
        QFETCH(bool, folderGone);
        QFETCH(bool, committed);
        QFETCH(QByteArray, after);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString folder = root.filePath(u"files"_qs);
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + u"/Keywords.dat"_qs;
        if (!before.isNull())
            QVERIFY(AtomicFile::write(path, before));
        {
            AtomicFile::Writer out(path);
            QVERIFY(out.write("ne"));
            QVERIFY(out.write("w"));
            QCOMPARE(contents(path), before); // nothing replaced while writing
            if (folderGone)
                QVERIFY(QDir(folder).removeRecursively());
            if (onThread) {
                out.startCommit();
                QTRY_VERIFY(out.finished());
            }
            if (commit) {
                QCOMPARE(out.commit(), committed);
                QCOMPARE(out.errorString().isEmpty(), committed);
            }
        }
        QCOMPARE(contents(path), after);
        if (!folderGone)
            QCOMPARE(QDir(folder).entryList(QDir::Files),
                     after.isNull() ? QStringList() : QStringList{u"Keywords.dat"_qs});
    }
};

QUORLEN_TEST_MAIN(tst_AtomicFile)
#include "tst_AtomicFile.moc"
