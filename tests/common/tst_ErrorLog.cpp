#include "AtomicFile.h"
#include "Folders.h"
#include "PrivateFiles.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "modCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

class tst_ErrorLog : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void entriesAreTheTextFollowedByCrLf()
    {
        modCommon::WriteErrorLog(u"clsRanking_GetResult error: Time out"_qs);
        modCommon::WriteErrorLog(QString());
        modCommon::WriteErrorLog(u"first line\r\nsecond line"_qs);
        modCommon::WriteErrorLog(QStringLiteral("caf\u00E9"));
        // An entry Windows-1252 cannot hold whole is written as UTF-8: no letter of it is lost.
        modCommon::WriteErrorLog(QStringLiteral("caf\u00E9 \u4F60"));
        QCOMPARE(env->errorLog(), QByteArray("clsRanking_GetResult error: Time out\r\n"
                                             "\r\n"
                                             "first line\r\nsecond line\r\n"
                                             "caf\xE9\r\n"
                                             "caf\xC3\xA9 \xE4\xBD\xA0\r\n"));
    }

    // Text of a UTF-8 page read as Windows-1252 goes back out as the bytes it came as: the bytes of
    // UTF-8's own line breaks are written as blanks, so the entry stays one line.
    void theBytesOfUtf8LineBreaksAreBlanked()
    {
        modCommon::WriteErrorLog(QStringLiteral("a\u00E2\u20AC\u00A8b\u00E2\u20AC\u00A9c\u00C2\u2026d"));
        QCOMPARE(env->errorLog(), QByteArray("a b c d\r\n"));
    }

    void appendsToTheExistingLog()
    {
        TestEnvironment::writeFile(env->programPath(u"Error.log"_qs), "earlier run\r\n");
        modCommon::WriteErrorLog(u"this run"_qs);
        QCOMPARE(env->errorLog(), QByteArray("earlier run\r\nthis run\r\n"));
    }

    void anEntryThatCannotBeWrittenIsLostButLaterOnesArrive()
    {
        // Error.log is a folder: the log cannot be opened.
        const QString path = env->programPath(u"Error.log"_qs);
        QVERIFY(QDir().mkpath(path));
        modCommon::WriteErrorLog(u"lost"_qs);
        QVERIFY(QDir(path).removeRecursively());
        modCommon::WriteErrorLog(u"kept"_qs);
        QCOMPARE(env->errorLog(), QByteArray("kept\r\n"));
    }

    void excerptsOfOutsideText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QString>("excerpt");
        QTest::newRow("line breaks written out, controls as blanks")
            << u"one\r\ntwo\tthree\u0007\u202Efour  five\nsix\u2028seven"_qs << QStringList()
            << u"one\\r\\ntwo three four five\\nsix seven"_qs;
        QTest::newRow("a query goes") << u"<p>The URL /a/b.asp?login=x&key=B1E0 was not found</p>"_qs << QStringList()
                                      << u"<p>The URL /a/b.asp was not found</p>"_qs;
        QTest::newRow("nothing after password=")
            << u"login=acme&PASSWORD=s3cret&partnerid=9 and more"_qs << QStringList() << u"login=acme&PASSWORD="_qs;
        QTest::newRow("hidden texts are masked")
            << u"You asked for keyword=red&key=B1E05A3C, sorry"_qs
            << QStringList{u"keyword=red&key=B1E05A3C"_qs, QString()} << u"You asked for ********, sorry"_qs;
        // A login name inside the password: the password goes whole, whichever is named first.
        QTest::newRow("a login name inside the password")
            << u"Unknown user ACME with password acme2024, user acme"_qs << QStringList{u"acme"_qs, u"acme2024"_qs}
            << u"Unknown user ******** with password ********, user ********"_qs;
        QTest::newRow("a session value, encoded and escaped")
            << u"<input name=\"sid\" value=\"a&amp;b c\"> a%26b+c"_qs << QStringList{u"a&b c"_qs}
            << u"<input name=\"sid\" value=\"********\"> ********"_qs;
        // Inside a longer Base64 text the hidden text's first byte may take any place in a group of
        // three: the characters made of its bytes alone go.
        QTest::newRow("Base64, first in its group")
            << u"auth YWI6UzNjcmV0LXB3fHRhaWw= end"_qs << QStringList{u"S3cret-pw"_qs}
            << u"auth YWI6********fHRhaWw= end"_qs;
        QTest::newRow("Base64, second in its group")
            << u"auth YWJjZFMzY3JldC1wd3x0YWls end"_qs << QStringList{u"S3cret-pw"_qs}
            << u"auth YWJjZF********3x0YWls end"_qs;
        QTest::newRow("Base64, third in its group")
            << u"auth YTpTM2NyZXQtcHd8dGFpbA== end"_qs << QStringList{u"S3cret-pw"_qs}
            << u"auth YTp********d8dGFpbA== end"_qs;
        QTest::newRow("long text is cut") << QString(300, u'x') << QStringList() << QString(200, u'x') + u"..."_qs;
        // Only the start of a reply of megabytes is read; a hidden text cut at its end goes with it.
        QTest::newRow("megabytes") << u"start "_qs + QString(8 * 1024 * 1024, u'y') << QStringList()
                                   << u"start "_qs + QString(194, u'y') + u"..."_qs;
        QTest::newRow("hidden text cut at the end of the start")
            << u"a"_qs + QString(4092, u' ') + u"s3cret and more"_qs << QStringList{u"S3CRET"_qs} << u"a"_qs;
    }

    void excerptsOfOutsideText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, hidden);
        QFETCH(QString, excerpt);
        QCOMPARE(modCommon::logExcerpt(text, hidden), excerpt);
    }

    // What the program makes in its folder is its owner's only; elsewhere the system's rule holds.
    void theProgramsFilesAreTheOwnersOnly()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps the profile folder private by its access lists");
#else
        const mode_t previous = ::umask(022);
        modCommon::WriteErrorLog(u"entry"_qs);
        QVERIFY(PrivateFiles::makePath(env->programPath(u"Accounts/Espotting/Shop"_qs)));
        QVERIFY(AtomicFile::write(env->programPath(u"Accounts/Espotting/Shop/Shop.dat"_qs), "x"));
        QVERIFY(PrivateFiles::makePath(env->programPath(u"Results"_qs)));
        QVERIFY(AtomicFile::writeCache(env->programPath(u"Results/x.dat"_qs), "x"));
        QTemporaryDir elsewhere;
        QVERIFY(AtomicFile::write(elsewhere.filePath(u"export.txt"_qs), "x"));
        ::umask(previous);

        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::WriteOther | QFileDevice::ExeOther;
        for (const QString& relative : {u"Error.log"_qs, u"Accounts/Espotting/Shop/Shop.dat"_qs, u"Results/x.dat"_qs,
                                        u"Accounts"_qs, u"Accounts/Espotting"_qs, u"Accounts/Espotting/Shop"_qs}) {
            const QFileDevice::Permissions permissions = QFileInfo(env->programPath(relative)).permissions();
            QVERIFY2((permissions & others) == 0, qPrintable(relative));
            QVERIFY2(permissions.testFlags(PrivateFiles::ownerOnly), qPrintable(relative));
        }
        QVERIFY(QFileInfo(elsewhere.filePath(u"export.txt"_qs)).permissions().testFlag(QFileDevice::ReadOther));
#endif
    }

    void theLogStaysOpenAndIsReopenedAfterClosing()
    {
        modCommon::WriteErrorLog(u"one"_qs);
        modCommon::closeErrorLog();
        QVERIFY(QFile::remove(env->programPath(u"Error.log"_qs)));
        modCommon::WriteErrorLog(u"two"_qs);
        QCOMPARE(env->errorLog(), QByteArray("two\r\n"));
    }
};

QUORLEN_TEST_MAIN(tst_ErrorLog)
#include "tst_ErrorLog.moc"
