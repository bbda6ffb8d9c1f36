/*
 * Checks that reading a file ahead in the background comes to an end for whatever stands at the
 * path, and that a regular file still holds the same bytes afterwards. Each row makes its kind of
 * path in a fresh environment, starts the read by constructing the object and polls until it is
 * ready. A last case destroys the object straight after starting it, over and over.
 */
#include "FileReadAhead.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

enum class Kind {
    Bytes,   // a regular file of the given size
    Missing, // no file at the path
    NoPath,  // an empty path
    Folder,  // a folder at the path
    Pipe,    // a named pipe with no writer
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class tst_FileReadAhead : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void aFileIsReadThroughAndLeftAsItWas_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("size");
        // The 17 extra bytes leave a short last piece for any piece size that is a larger power of
        // two.
        QTest::newRow("a file of many pieces") << Kind::Bytes << 3 * 1024 * 1024 + 17;
        QTest::newRow("a file of less than a piece") << Kind::Bytes << 100;
        QTest::newRow("an empty file") << Kind::Bytes << 0;
        QTest::newRow("no file") << Kind::Missing << 0;
        QTest::newRow("no path") << Kind::NoPath << 0;
        QTest::newRow("a folder") << Kind::Folder << 0;
        // A plain blocking open of a pipe for reading waits until a writer comes, which here would
        // keep ready() from ever turning true.
        QTest::newRow("a pipe nobody writes to") << Kind::Pipe << 0;
    }

    void aFileIsReadThroughAndLeftAsItWas()
    {
        QFETCH(Kind, kind);
        QFETCH(int, size);
        QString path = env->programPath(u"values.dat"_qs);
        QByteArray bytes;
        for (int i = 0; i < size; ++i)
            bytes.append(char('a' + i % 26));
        switch (kind) {
        case Kind::Bytes:
            TestEnvironment::writeFile(path, bytes);
            break;
        case Kind::Missing:
            break;
        case Kind::NoPath:
            path.clear();
            break;
        case Kind::Folder:
            QVERIFY(QDir().mkpath(path));
            break;
        case Kind::Pipe:
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        }

        const FileReadAhead ahead(path);
        // Polls with a time limit while events are processed, so a read that hangs fails the row
        // instead of stopping the whole run.
        QTRY_VERIFY(ahead.ready());
        if (kind == Kind::Bytes) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), bytes);
        }
    }

    void letGoWhileItReadsItStops()
    {
        const QString path = env->programPath(u"values.dat"_qs);
        TestEnvironment::writeFile(path, QByteArray(8 * 1024 * 1024, 'x'));
        // Repeated because the moment at which the destructor meets the read differs from run to
        // run. The 8 MB make it likely that reading is still under way.
        for (int i = 0; i < 20; ++i) {
            const FileReadAhead ahead(path); // let go at once, mostly while it reads
        }
        QVERIFY(QFile::exists(path));
    }
};

QUORLEN_TEST_MAIN(tst_FileReadAhead)
#include "tst_FileReadAhead.moc"
