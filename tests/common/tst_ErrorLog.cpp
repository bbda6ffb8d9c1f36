#include "Folders.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "modCommon.h"

#include <QDir>
#include <QFile>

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
        modCommon::WriteErrorLog(QStringLiteral("caf\u00E9 \u4F60"));
        QCOMPARE(env->errorLog(), QByteArray("clsRanking_GetResult error: Time out\r\n"
                                             "\r\n"
                                             "first line\r\nsecond line\r\n"
                                             "caf\xE9 ?\r\n"));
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
