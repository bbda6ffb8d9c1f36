/*
 * Checks the modCommon functions that read and write INI files, cut text at a NUL and give the
 * Windows folder. Tests that need a file write it as raw bytes into the program folder of a new
 * TestEnvironment, then compare what modCommon returns, the bytes on disk and the error log.
 * Reading something absent is quiet and gives empty text, while a failed write returns "0".
 */
#include "Folders.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "modCommon.h"

#include <QDir>

class tst_IniAccess : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Gives the path without creating the file. readINIOfMissingFileIsEmptyAndQuiet() and the last
    // check of writeINIFailureIsZeroAndOneLogEntry() rely on nothing being there yet.
    QString path() const { return env->programPath(u"settings.dat"_qs); }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void readINI_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blanks around") << QByteArray("[Login Detail]\r\nUserName  =  ann  \r\n") << "login detail"
                                       << "USERNAME"
                                       << "ann";
        QTest::newRow("600 characters give the first 559")
            << QByteArray("[S]\r\nk=" + QByteArray(559, 'a') + QByteArray(41, 'b') + "\r\n") << "S"
            << "k" << QString(559, u'a');
        // 550 letters and 9 blanks make up the 559 characters kept, so "tail" is cut off and the
        // blanks become trailing ones. Trimming before the cut would leave those 9 blanks in the
        // result.
        QTest::newRow("cut before blanks then trimmed")
            << QByteArray("[S]\r\nk=" + QByteArray(550, 'a') + QByteArray(9, ' ') + "tail\r\n") << "S"
            << "k" << QString(550, u'a');
        QTest::newRow("quoted value keeps inner trailing blanks dropped") << QByteArray("[S]\r\nk=\"v  \"\r\n") << "S"
                                                                          << "k"
                                                                          << "v";
        // The length 14 has to be given, because a QByteArray built from the literal alone would
        // end at the NUL.
        QTest::newRow("cut at NUL") << QByteArray("[S]\r\nk=ab\0cd\r\n", 14) << "S"
                                    << "k"
                                    << "ab";
        QTest::newRow("missing section") << QByteArray("[S]\r\nk=v\r\n") << "T"
                                         << "k"
                                         << "";
        QTest::newRow("missing key") << QByteArray("[S]\r\nk=v\r\n") << "S"
                                     << "x"
                                     << "";
    }

    void readINI()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        TestEnvironment::writeFile(path(), file);
        QCOMPARE(modCommon::ReadINI(path(), section, key), expected);
        QVERIFY(env->errorLog().isEmpty());
    }

    // The whole read keeps every rule of ReadINI but the 559-character cut.
    void readINIWholeIsNotCut()
    {
        // The two blanks after the last "b" must still be trimmed, and the value of "n" must still
        // end at its NUL. The length 9 counts that NUL and the bytes after it.
        TestEnvironment::writeFile(path(), "[S]\r\nk=" + QByteArray(559, 'a') + QByteArray(41, 'b') + "  \r\n" +
                                               QByteArray("n=ab\0cd\r\n", 9));
        QCOMPARE(modCommon::ReadINIWhole(path(), u"s"_qs, u"K"_qs), QString(559, u'a') + QString(41, u'b'));
        QCOMPARE(modCommon::ReadINIWhole(path(), u"S"_qs, u"n"_qs), u"ab"_qs);
        QCOMPARE(modCommon::ReadINIWhole(path(), u"S"_qs, u"x"_qs), QString());
    }

    void readINIOfMissingFileIsEmptyAndQuiet()
    {
        QCOMPARE(modCommon::ReadINI(path(), u"S"_qs, u"k"_qs), QString());
        QVERIFY(env->errorLog().isEmpty());
    }

    void writeINI()
    {
        QCOMPARE(modCommon::WriteINI(path(), u"Login Detail"_qs, u"UserName"_qs, u"ann"_qs), u"1"_qs);
        QCOMPARE(modCommon::WriteINI(path(), u"ROL"_qs, u"MaxBid"_qs, u"1.5"_qs), u"1"_qs);
        // The section is found whatever its case, so Password joins [Login Detail] ahead of [ROL]
        // instead of opening a second section. An empty value is written as "Password=" and does
        // not remove the key.
        QCOMPARE(modCommon::WriteINI(path(), u"login detail"_qs, u"Password"_qs, QString()), u"1"_qs);
        QCOMPARE(TestEnvironment::readFile(path()),
                 QByteArray("[Login Detail]\r\nUserName=ann\r\nPassword=\r\n[ROL]\r\nMaxBid=1.5\r\n"));
    }

    void writeINIFailureIsZeroAndOneLogEntry()
    {
        // The folder Accounts/none does not exist, so the file cannot be created.
        const QString missing = env->programPath(u"Accounts/none/x.dat"_qs);
        QCOMPARE(modCommon::WriteINI(missing, u"S"_qs, u"k"_qs, u"v"_qs), u"0"_qs);
        QCOMPARE(env->errorLog().count("\r\n"), 1);
        QVERIFY(env->errorLog().startsWith("modCommon_WriteINI error: "));
        // A line break in a value would put "lines" on a line of its own in the file. The write is
        // refused before any file is made.
        QCOMPARE(modCommon::WriteINI(path(), u"S"_qs, u"k"_qs, u"two\r\nlines"_qs), u"0"_qs);
        QVERIFY(!QFile::exists(path()));
    }

    void trimNull_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("NUL in the middle") << QString(u"abc" + QString(QChar(0)) + u"def") << "abc";
        QTest::newRow("no NUL") << "abc"
                                << "abc";
        QTest::newRow("leading NUL") << QString(QChar(0)) << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void trimNull()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(modCommon::TrimNull(text), expected);
    }

    void windowsDirEndsInOneSeparator()
    {
        QCOMPARE(modCommon::GetWindowsDir(), env->windowsDir() + u"/"_qs);
        // The folder is set once without and once with a closing separator, and the result must be
        // the same, never "//".
        Folders::setWindowsDir(env->windowsDir() + u"/"_qs);
        QCOMPARE(modCommon::GetWindowsDir(), env->windowsDir() + u"/"_qs);
    }
};

QUORLEN_TEST_MAIN(tst_IniAccess)
#include "tst_IniAccess.moc"
