/*
 * Checks a store of registry-like keys and values that is kept in an INI file. Each test starts
 * with a fresh environment, in which a key must be created before it takes values. Where a test
 * has to prove what is on disk, it calls RegistryStore::reset() between writing and reading, so
 * that the next call opens the file again. File modification times serve as evidence too, of age
 * in one test and of a write in another.
 */
#include "Folders.h"
#include "RegistryStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

class tst_RegistryStore : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Several levels deep and absent at the start of each test, so creating it also has to create
    // its parents.
    const QString key = QStringLiteral("Software\\Orvo Tandell\\Vantric Quorlen Pelmar V3\\Preference");

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void keysMustBeCreatedBeforeValuesGoIn()
    {
        QVERIFY(!RegistryStore::keyExists(key));
        // Writing does not create the key on the way; it fails and leaves nothing behind.
        QVERIFY(!RegistryStore::setValue(key, u"TimeOut"_qs, u"25"_qs));
        QVERIFY(!RegistryStore::value(key, u"TimeOut"_qs));

        // Set to the opposite of the expected result, so the check below fails unless createKey
        // writes to it. The second call likewise has to turn false into true.
        bool existed = true;
        QVERIFY(RegistryStore::createKey(key, &existed));
        QVERIFY(!existed);
        QVERIFY(RegistryStore::keyExists(key));
        QVERIFY(RegistryStore::keyExists(u"Software\\Orvo Tandell"_qs)); // parents are created too
        QVERIFY(RegistryStore::createKey(key, &existed));
        QVERIFY(existed);

        QVERIFY(RegistryStore::setValue(key, u"TimeOut"_qs, u"25"_qs));
        QCOMPARE(RegistryStore::value(key, u"TimeOut"_qs)->toString(), u"25"_qs);
    }

    void namesMatchWithoutRegardToCase()
    {
        QVERIFY(RegistryStore::createKey(key));
        QVERIFY(RegistryStore::setValue(key, u"SMTPServer"_qs, u"a"_qs));
        QVERIFY(RegistryStore::setValue(key.toUpper(), u"smtpserver"_qs, u"b"_qs));
        QCOMPARE(RegistryStore::value(key.toLower(), u"SmtpServer"_qs)->toString(), u"b"_qs);
        // One entry, not two, and it keeps the spelling of the first write although the second
        // changed its value.
        QCOMPARE(RegistryStore::valueNames(key), QStringList{u"SMTPServer"_qs});
    }

    // The files of a save that did not end are removed when the store is next opened; a younger
    // one, which may be another program's save at work, and files of other names stay.
    void leftoversOfASaveThatDidNotEndAreRemoved()
    {
        QVERIFY(RegistryStore::createKey(key));
        RegistryStore::reset();
        const QString file = Folders::registryFile();
        // The names that count are .saving, digits, a or b, and perhaps .lock.
        const QStringList old = {u".saving3a"_qs, u".saving3a.lock"_qs, u".saving3b"_qs, u".saving12b.lock"_qs};
        const QStringList kept = {u".saving7a"_qs, u".saving3c"_qs, u".savingXa"_qs, u".bad"_qs};
        for (const QString& suffix : old + kept) {
            TestEnvironment::writeFile(file + suffix, "[General]\n");
            // Only .saving7a keeps its fresh time, so its age alone saves it. The other kept files
            // are ten minutes old as well and stay because of their names: c is not a or b, X is
            // not a digit.
            if (suffix != u".saving7a"_qs) {
                QFile f(file + suffix);
                // ReadWrite leaves the content in place, and setFileTime needs an open file.
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
            }
        }
        // The first call after reset() opens the store, and that is what clears the leftovers.
        QVERIFY(RegistryStore::keyExists(key));
        for (const QString& suffix : old)
            QVERIFY2(!QFileInfo::exists(file + suffix), qPrintable(suffix));
        for (const QString& suffix : kept)
            QVERIFY2(QFileInfo::exists(file + suffix), qPrintable(suffix));
    }

    void survivesReopeningAndKeepsAnEmptyKey()
    {
        QVERIFY(RegistryStore::createKey(key));
        QVERIFY(RegistryStore::setValue(key, u"Proxy"_qs, u"proxy.example:8080"_qs));
        // The key now has no values. QSettings does not keep an empty INI group by itself, so the
        // key must be recorded in some other way to be found after reopening.
        QVERIFY(RegistryStore::removeValue(key, u"proxy"_qs));
        RegistryStore::reset();
        QVERIFY(RegistryStore::keyExists(key));
        QVERIFY(!RegistryStore::value(key, u"Proxy"_qs));
        QVERIFY(RegistryStore::valueNames(key).isEmpty());
    }

    void aValueAlreadyHeldIsNotWrittenAgain()
    {
        QVERIFY(RegistryStore::createKey(key));
        QVERIFY(RegistryStore::setValue(key, u"TimeOut"_qs, u"25"_qs));
        const QString file = Folders::registryFile();
        // An hour back, so that any write shows as a changed modification time.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-3600);
        auto dateBack = [&] {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(before, QFileDevice::FileModificationTime));
        };
        dateBack();
        // Other spelling but the same value: the comparison has to ignore the case of names too.
        QVERIFY(RegistryStore::setValue(key.toLower(), u"timeout"_qs, u"25"_qs));
        QCOMPARE(QFileInfo(file).lastModified(), before);

        // Another process wrote another value meanwhile: the value is written.
        {
            // The inner scope matters: QSettings writes its change to the file at the latest when
            // it is destroyed, which must happen before the file is dated back.
            QSettings other(file, QSettings::IniFormat);
            const QString name = other.allKeys().filter(u"TimeOut"_qs).value(0);
            QVERIFY(!name.isEmpty());
            other.setValue(name, u"40"_qs);
        }
        dateBack();
        // The store itself last wrote 25, but the file now says 40. Comparing with a remembered
        // value alone would skip this write.
        QVERIFY(RegistryStore::setValue(key, u"TimeOut"_qs, u"25"_qs));
        QVERIFY(QFileInfo(file).lastModified() != before);
        RegistryStore::reset();
        QCOMPARE(RegistryStore::value(key, u"TimeOut"_qs)->toString(), u"25"_qs);
    }

    void textSurvivesAsWritten()
    {
        QVERIFY(RegistryStore::createKey(key));
        // Characters with a meaning in INI files (separator, comment, section, escape, quote) and
        // one outside Latin-1.
        const QString text = QStringLiteral("a=b; [c] \\d\\ \u4F60 \"q\"");
        QVERIFY(RegistryStore::setValue(key, u"Odd"_qs, text));
        RegistryStore::reset();
        QCOMPARE(RegistryStore::value(key, u"Odd"_qs)->toString(), text);
    }
};

QUORLEN_TEST_MAIN(tst_RegistryStore)
#include "tst_RegistryStore.moc"
