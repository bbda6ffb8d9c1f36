/*
 * Tests the import of settings from an earlier installation, whose folder ConvertSettingFiles
 * finds through a registry value. Before each row a fixture tree is copied into the test's own
 * root and the registry is pointed at that copy, so a test may delete parts of it freely. The
 * tests then change the earlier folder, the program folder or the registered location, run the
 * import, and compare the files, the returned list of missing items, the message boxes and the
 * error log.
 */
#include "Globals.h"
#include "RegistryAPI.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "modCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Writes the value again on each call, so a test can replace the location that init registered. An
// empty location is stored as an empty value, not removed.
void setOldLocation(const QString& location)
{
    RegistryAPI::CreateRegistryKey(RegistryAPI::HKEY_CURRENT_USER, g_sOldRegVersion);
    RegistryAPI::SetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sOldRegVersion, QStringLiteral("Location"),
                                  RegistryAPI::REG_SZ, location);
}

// Copies a tree of the checked-in fixture into a folder of the test.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    // Leaving out "." and ".." keeps the recursion from running in circles. Hidden files are not
    // listed by this filter and so would not be copied. QFile::copy does not overwrite, so the
    // target folder must not hold the files yet.
    for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir())
            copyTree(entry.filePath(), target);
        else
            QVERIFY(QFile::copy(entry.filePath(), target));
    }
}

} // namespace

class tst_ConvertSettingFiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    QString earlier; // the earlier version's folder, a copy of the fixture

    QString fixture() const { return TestEnvironment::sourceDir() + u"/tests/common/fixtures/earlier"_qs; }

private slots:
    void init()
    {
        // The environment comes first, because both the folder for the copy and the registry
        // belong to it.
        env = std::make_unique<TestEnvironment>();
        earlier = env->root() + u"/earlier"_qs;
        copyTree(fixture(), earlier);
        setOldLocation(QDir::toNativeSeparators(earlier));
    }

    void cleanup() { env.reset(); }

    // Everything is copied; existing files are overwritten, files only in the program folder stay,
    // and the earlier "reports" goes into the existing folder whatever its letter case.
    void copiesIntoTheProgramFolder_data()
    {
        QTest::addColumn<QString>("reportsFolder");
        QTest::newRow("no reports folder yet") << QString();
        QTest::newRow("Reports exists") << u"Reports"_qs;
        QTest::newRow("reports exists") << u"reports"_qs;
    }

    void copiesIntoTheProgramFolder()
    {
        QFETCH(QString, reportsFolder);
        // These contents differ from the fixture's, so a file that was not overwritten shows up in
        // the comparisons below. Only.here has no counterpart to overwrite it and must survive.
        TestEnvironment::writeFile(env->programPath(u"Account.wkv"_qs), "current tree");
        TestEnvironment::writeFile(env->programPath(u"Accounts/Acme/Google.kwd"_qs), "current keywords");
        TestEnvironment::writeFile(env->programPath(u"Accounts/Acme/Only.here"_qs), "kept");
        if (!reportsFolder.isEmpty())
            TestEnvironment::writeFile(env->programPath(reportsFolder + u"/kept.html"_qs), "kept");

        // Filled beforehand, so that the check for an empty text proves the import clears it when
        // nothing is missing.
        QString missing = u"left from before"_qs;
        QVERIFY(modCommon::ConvertSettingFiles(&missing));
        QCOMPARE(missing, QString());
        QVERIFY(env->messages.boxes.isEmpty());
        const auto same = [this](const QString& from, const QString& to) {
            return TestEnvironment::readFile(earlier + u'/' + from) == TestEnvironment::readFile(env->programPath(to));
        };
        QVERIFY(same(u"Account.wkv"_qs, u"Account.wkv"_qs));
        QVERIFY(same(u"Accounts/Acme/Acme.ini"_qs, u"Accounts/Acme/Acme.ini"_qs));
        QVERIFY(same(u"Accounts/Acme/Google.kwd"_qs, u"Accounts/Acme/Google.kwd"_qs));
        QCOMPARE(TestEnvironment::readFile(env->programPath(u"Accounts/Acme/Only.here"_qs)), QByteArray("kept"));
        // Without a folder the import creates "Reports"; otherwise the existing spelling is kept.
        const QString reports = reportsFolder.isEmpty() ? u"Reports"_qs : reportsFolder;
        QVERIFY(same(u"reports/Acme/bids.html"_qs, reports + u"/Acme/bids.html"_qs));
        const QStringList folders = QDir(env->programDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Where file names are case sensitive, "reports" and "Reports" could stand side by side,
        // so the folders are counted in any letter case.
        QCOMPARE(folders.filter(u"reports"_qs, Qt::CaseInsensitive).size(), 1);
        if (!reportsFolder.isEmpty())
            QCOMPARE(TestEnvironment::readFile(env->programPath(reportsFolder + u"/kept.html"_qs)), QByteArray("kept"));
    }

    void missingItemsAreListed_data()
    {
        QTest::addColumn<QStringList>("remove");
        QTest::addColumn<QStringList>("listed");
        // The empty entry stands for the blank line that precedes the list when Account.wkv is
        // present. Joined, it gives a line break followed by the path of Accounts; the reports
        // folder, present too, leaves no blank line behind.
        QTest::newRow("only Accounts") << QStringList{u"Accounts"_qs} << QStringList{QString(), u"Accounts"_qs};
        QTest::newRow("all three") << QStringList{u"Account.wkv"_qs, u"Accounts"_qs, u"reports"_qs}
                                   << QStringList{u"Account.wkv"_qs, u"Accounts"_qs, u"reports"_qs};
    }

    // The list goes to the caller, the window that asked: the import shows no box itself.
    void missingItemsAreListed()
    {
        QFETCH(QStringList, remove);
        QFETCH(QStringList, listed);
        for (const QString& name : remove) {
            const QString path = earlier + u'/' + name;
            QVERIFY(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path));
        }

        QString missing;
        // Missing items do not make the import fail: it returns true and reports them in the text.
        QVERIFY(modCommon::ConvertSettingFiles(&missing));
        QStringList lines;
        // The empty entry must stay empty; with the folder put in front it would become a path.
        for (const QString& name : listed)
            lines.append(name.isEmpty() ? name : QDir::toNativeSeparators(earlier + u'/' + name));
        QCOMPARE(missing,
                 u"Following files or folders are missing and can not be copied: \r\n"_qs + lines.join(u"\r\n"_qs));
        QVERIFY(env->messages.boxes.isEmpty());
        // What is still there is copied although other items are missing, and what was removed
        // does not appear in the program folder.
        QCOMPARE(QFileInfo::exists(env->programPath(u"Account.wkv"_qs)), !remove.contains(u"Account.wkv"_qs));
        QCOMPARE(QFileInfo::exists(env->programPath(u"Reports/Acme/bids.html"_qs)), !remove.contains(u"reports"_qs));
    }

    void nothingIsCopied_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("result");
        // No earlier installation counts as success with nothing to do, while a location that
        // cannot be used gives false.
        QTest::newRow("no earlier installation") << QString() << true;
        QTest::newRow("folder gone") << u"/no/such/folder"_qs << false;
        QTest::newRow("the program folder") << u"<program>"_qs << false;
    }

    void nothingIsCopied()
    {
        QFETCH(QString, location);
        QFETCH(bool, result);
        // The placeholder is resolved here because the data function runs before init has made the
        // environment. The slash at the end makes the location differ in spelling from the program
        // folder, which must be recognised all the same.
        if (location == u"<program>"_qs) {
            location = env->programDir() + u"/"_qs;
            TestEnvironment::writeFile(env->programPath(u"Account.wkv"_qs), "current tree");
        }
        setOldLocation(location);

        QCOMPARE(modCommon::ConvertSettingFiles(), result);
        QVERIFY(env->messages.boxes.isEmpty());
        QVERIFY(!QFileInfo::exists(env->programPath(u"Accounts"_qs)));
        QVERIFY(!QFileInfo::exists(env->programPath(u"Reports"_qs)));
        // Even where the result is false, these cases are not logged as errors, unlike the failed
        // copy below.
        QVERIFY(env->errorLog().isEmpty());
    }

    // A copy that fails stops the import; what was copied before stays.
    void failedCopyIsLogged()
    {
        // A file of this name keeps the folder Accounts from being created, so the import fails in
        // the middle: Account.wkv has been copied by then, and the reports are not reached.
        TestEnvironment::writeFile(env->programPath(u"Accounts"_qs), "a file where the folder should be");

        QVERIFY(!modCommon::ConvertSettingFiles());
        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(TestEnvironment::readFile(env->programPath(u"Account.wkv"_qs)),
                 TestEnvironment::readFile(earlier + u"/Account.wkv"_qs));
        QVERIFY(!QFileInfo::exists(env->programPath(u"Reports"_qs)));
        // The entry has to name the earlier folder in native form, the same form in which it was
        // registered.
        const QByteArray log = env->errorLog();
        QVERIFY2(log.startsWith("modStartUp_ConvertSettingFiles_error: "), log.constData());
        QVERIFY(
            log.contains(QByteArray(QByteArray("OldLocation: ") + QDir::toNativeSeparators(earlier).toLocal8Bit())));
    }
};

QUORLEN_TEST_MAIN(tst_ConvertSettingFiles)
#include "tst_ConvertSettingFiles.moc"
