#include "TestEnvironment.h"

#include "AtomicFile.h"
#include "Diagnostics.h"
#include "Folders.h"
#include "Globals.h"
#include "IniFile.h"
#include "ReadFailure.h"
#include "RegistryStore.h"
#include "SecretStore.h"
#include "UnreadFiles.h"
#include "modCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

TestEnvironment::TestEnvironment()
{
    // On failure the macro returns from the constructor, so none of the set-up below takes place.
    QVERIFY2(m_dir.isValid(), "no temporary folder");
    modCommon::closeErrorLog();
    IniFile::clearCache();
    RegistryStore::reset();
    ReadFailure::clear();
    UnreadFiles::clear();
    // Only these two folders are created here; the runtime and config paths below are merely
    // named.
    QDir(m_dir.path()).mkpath(QStringLiteral("program"));
    QDir(m_dir.path()).mkpath(QStringLiteral("windows"));
    Folders::setProgramDir(programDir());
    Folders::setWindowsDir(windowsDir());
    Folders::setRegistryFile(registryFile());
    Folders::setSecretFile(secretFile());
    Folders::setRuntimeDir(runtimeDir());
    SecretStore::setSystemStoreEnabled(false);
    SecretStore::forgetKept();
    Globals::initialise();
    Diagnostics::setSink(&modCommon::WriteErrorLog);
    MessageService::setInstance(&messages);
    FileDialogService::setInstance(&fileDialogs);
    ShellService::setInstance(&shell);
    HelpService::setInstance(&help);
    HelpService::setHelpFile(QString());
    Clock::setInstance(&clock);
}

TestEnvironment::~TestEnvironment()
{
    AtomicFile::settleAll(); // a file the test saved in the background is in place (or its failure logged) within it
    modCommon::closeErrorLog();
    IniFile::clearCache();
    RegistryStore::reset();
    ReadFailure::clear();
    UnreadFiles::clear();
    SecretStore::forgetKept();
    // The services were given pointers to this object's fakes, so they must let go of them before
    // the fakes are destroyed.
    Clock::setInstance(nullptr);
    ShellService::setInstance(nullptr);
    HelpService::setInstance(nullptr);
    MessageService::setInstance(nullptr);
    FileDialogService::setInstance(nullptr);
    Diagnostics::setSink(nullptr);
    Folders::setProgramDir(QString());
    Folders::setWindowsDir(QString());
    Folders::setRegistryFile(QString());
    Folders::setSecretFile(QString());
    Folders::setRuntimeDir(QString());
    SecretStore::setSystemStoreEnabled(true);
}

QString TestEnvironment::programDir() const
{
    return m_dir.path() + QStringLiteral("/program");
}

QString TestEnvironment::windowsDir() const
{
    return m_dir.path() + QStringLiteral("/windows");
}

QString TestEnvironment::registryFile() const
{
    return m_dir.path() + QStringLiteral("/registry.ini");
}

QString TestEnvironment::runtimeDir() const
{
    return m_dir.path() + QStringLiteral("/runtime");
}

QString TestEnvironment::secretFile() const
{
    return m_dir.path() + QStringLiteral("/config/secrets.json");
}

QString TestEnvironment::programPath(const QString& relative) const
{
    return programDir() + QLatin1Char('/') + relative;
}

QByteArray TestEnvironment::errorLog() const
{
    return readFile(programPath(QStringLiteral("Error.log")));
}

void TestEnvironment::writeFile(const QString& path, const QByteArray& bytes)
{
    // Creates missing parent folders, so a test can write straight to a nested path.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed check leaves only this function: the test is marked as failed, but the caller runs
    // on.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestEnvironment::readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so callers cannot tell a missing file from an
    // empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool TestEnvironment::leftAsItWas(const QString& path, bool folder, const QByteArray& before)
{
    ReadFailure::clear();
    // For a folder only its being there is checked, not its contents; a file is compared byte for
    // byte.
    return folder ? QFileInfo(path).isDir() : readFile(path) == before;
}

QDateTime TestEnvironment::ageFile(const QString& path)
{
    // A fixed time far in the past, returned so that a test can tell whether the file was written
    // again. UTC keeps it the same in every time zone.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    QFile file(path);
    // The file must be open for its time to be set, and ReadWrite opens it without truncating.
    // qFail is called directly because the checking macros return no value, which this function
    // needs.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(old, QFileDevice::FileModificationTime))
        QTest::qFail(qPrintable(u"cannot set the time of "_qs + path), __FILE__, __LINE__);
    return old;
}

QString TestEnvironment::sourceDir()
{
    // Empty when the variable is not set.
    return qEnvironmentVariable("QUORLEN_SOURCE_DIR");
}
