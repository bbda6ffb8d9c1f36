#include "AtomicFile.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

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
    // that thread began; and a commit whose rename cannot be done (the folder went away). Having the
    // system write the bytes to disk as they come (startWriteBack) changes none of these ends.
    void writerEnds_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file yet
        QTest::addColumn<bool>("writeBack");
        QTest::addColumn<bool>("onThread");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<bool>("folderGone");
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QByteArray>("after"); // null: no file
        const QByteArray none;
        const QByteArray old("old");
        const QByteArray now("new");
        QTest::newRow("committed at once") << old << false << false << true << false << true << now;
        QTest::newRow("thread, new file") << none << false << true << true << false << true << now;
        QTest::newRow("thread, replaces") << old << false << true << true << false << true << now;
        QTest::newRow("let go unstarted") << old << false << false << false << false << false << old;
        QTest::newRow("let go, new file") << none << false << false << false << false << false << none;
        QTest::newRow("let go, thread started") << old << false << true << false << false << false << now;
        QTest::newRow("folder gone, thread") << none << false << true << true << true << false << none;
        QTest::newRow("folder gone, at once") << none << false << false << true << true << false << none;
        QTest::newRow("write-back, at once") << old << true << false << true << false << true << now;
        QTest::newRow("write-back, thread") << none << true << true << true << false << true << now;
        QTest::newRow("write-back, let go") << old << true << false << false << false << false << old;
        QTest::newRow("write-back, folder gone") << none << true << false << true << true << false << none;
    }

    void writerEnds()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, writeBack);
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
            if (writeBack)
                out.startWriteBack();
            QVERIFY(out.write("w"));
            if (writeBack) {
                out.startWriteBack();
                out.startWriteBack(); // nothing new to write back
            }
            QCOMPARE(contents(path), before); // nothing replaced while writing
            if (folderGone)
                QVERIFY(QDir(folder).removeRecursively());
            if (onThread) {
                std::atomic<int> told{0};
                out.startCommit([&told] { ++told; });
                QTRY_VERIFY(out.finished());
                QTRY_COMPARE(told.load(), 1);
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

    // A write in the background: ended from the event loop or by settle(), written again (held
    // behind it, the newest of those held written) before it ended, or not begun at all; done is
    // called once, in the order the writes began.
    void writeInBackground_data()
    {
        QTest::addColumn<QByteArray>("before"); // null: no file yet
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QStringList>("ends");
        QTest::addColumn<QByteArray>("after"); // null: no file
        const QByteArray none;
        QTest::newRow("new file, event loop")
            << none << "wait" << true << QStringList{u"new: ok"_qs} << QByteArray("new");
        QTest::newRow("replaces, event loop")
            << QByteArray("old") << "wait" << true << QStringList{u"new: ok"_qs} << QByteArray("new");
        QTest::newRow("settled") << QByteArray("old") << "settle" << true << QStringList{u"new: ok"_qs}
                                 << QByteArray("new");
        QTest::newRow("written again") << QByteArray("old") << "again" << true
                                       << QStringList{u"new: ok"_qs, u"newer: ok"_qs} << QByteArray("newer");
        QTest::newRow("written twice more")
            << QByteArray("old") << "twice" << true << QStringList{u"new: ok"_qs, u"newer: ok"_qs, u"newest: ok"_qs}
            << QByteArray("newest");
        QTest::newRow("written again, settled") << QByteArray("old") << "again, settle" << true
                                                << QStringList{u"new: ok"_qs, u"newer: ok"_qs} << QByteArray("newer");
        QTest::newRow("written at once after it")
            << QByteArray("old") << "write" << true << QStringList{u"new: ok"_qs} << QByteArray("newest");
        QTest::newRow("no folder") << none << "no folder" << false << QStringList() << none;
    }

    void writeInBackground()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, then);
        QFETCH(bool, started);
        QFETCH(QStringList, ends);
        QFETCH(QByteArray, after);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString path = root.filePath(u"Campaigns.dat"_qs);
        const QString target = then == u"no folder"_qs ? root.filePath(u"gone/Campaigns.dat"_qs) : path;
        if (!before.isNull())
            QVERIFY(AtomicFile::write(path, before));
        QStringList ended;
        const auto done = [&ended](const char* name) {
            return [&ended, name](bool ok, const QString& reason) {
                ended << QString::fromLatin1(name) + (ok ? u": ok"_qs : u": failed, "_qs + reason);
            };
        };
        QString error;
        QCOMPARE(AtomicFile::writeInBackground(target, "new", done("new"), &error), started);
        QCOMPARE(error.isEmpty(), started);
        if (then == u"settle"_qs) {
            AtomicFile::settle(path);
            QCOMPARE(ended, ends); // within settle
            QCOMPARE(contents(path), after);
        } else if (then.startsWith(u"again"_qs) || then == u"twice"_qs) {
            // Held behind the first, without waiting for it: nothing has ended yet.
            QVERIFY(AtomicFile::writeInBackground(path, "newer", done("newer")));
            if (then == u"twice"_qs)
                QVERIFY(AtomicFile::writeInBackground(path, "newest", done("newest")));
            QCOMPARE(ended, QStringList());
            if (then.endsWith(u"settle"_qs)) {
                AtomicFile::settle(path);
                QCOMPARE(ended, ends); // within settle, the held one written too
                QCOMPARE(contents(path), after);
            }
        } else if (then == u"write"_qs) {
            QVERIFY(AtomicFile::write(path, "newest"));
            QCOMPARE(ended, ends);
        }
        QTRY_COMPARE(ended, ends);
        QCoreApplication::processEvents();
        QCOMPARE(ended, ends); // once each
        QCOMPARE(contents(path), after);
        QCOMPARE(QDir(root.path()).entryList(QDir::Files),
                 after.isNull() ? QStringList() : QStringList{u"Campaigns.dat"_qs});
    }

    // A write held behind one under way when the program ends is written as it ends: a process
    // that saves twice in the background and exits at once leaves the newest bytes.
    void heldWriteAtExit()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString path = root.filePath(u"Campaigns.dat"_qs);
        QVERIFY(AtomicFile::write(path, "old"));
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            AtomicFile::writeInBackground(path, "new", {});
            AtomicFile::writeInBackground(path, "newest", {});
            std::exit(0); // the static objects' ends run, the event loop never does
        }
        // Its status is not asked: in a build with the leak checker, the child reports the blocks
        // of the threads it did not take over from this process and ends with a status of its own.
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(contents(path), QByteArray("newest"));
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList{u"Campaigns.dat"_qs});
    }
};

QUORLEN_TEST_MAIN(tst_AtomicFile)
#include "tst_AtomicFile.moc"
