#pragma once

// The folders the program starts on in a benchmark (the demo's account tree and accounts, the
// shipped engine data file, a registry that has seen the first run) and its environment there.

#include "Folders.h"
#include "Globals.h"
#include "RegistryAPI.h"
#include "SourceDir.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

inline void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::exists(target) && !QFile::copy(file, target))
            qFatal("cannot copy %s", qPrintable(file));
    }
}

// The demo's account tree and accounts, the shipped engine data file (its addresses on a closed
// loopback port: nothing is fetched at start-up) and a registry that has seen the first run.
inline void prepareFolders(const QTemporaryDir& dir)
{
    Folders::setProgramDir(dir.filePath(QStringLiteral("program")));
    Folders::setWindowsDir(dir.filePath(QStringLiteral("windows")));
    Folders::setRegistryFile(dir.filePath(QStringLiteral("registry.ini")));
    Folders::setSecretFile(dir.filePath(QStringLiteral("secrets.json")));
    Globals::initialise();
    QDir().mkpath(Folders::programDir());
    QDir().mkpath(Folders::windowsDir());
    const QString demo = SourceDir::file(QStringLiteral("data/demo"));
    copyTree(demo, Folders::programDir());

    QFile shipped(SourceDir::file(QStringLiteral("data/rovore.dat")));
    QFile engineData(g_sEngineDataFile);
    if (!shipped.open(QIODevice::ReadOnly) || !engineData.open(QIODevice::WriteOnly) ||
        engineData.write(shipped.readAll().replace("%SIMHOST%", "127.0.0.1:9")) < 0)
        qFatal("cannot write the engine data file");

    using namespace RegistryAPI;
    CreateRegistryKey(HKEY_CURRENT_USER, g_sRegVersion);
    SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, QStringLiteral("Version"), REG_SZ, Globals::versionText());
    SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, QStringLiteral("Location"), REG_SZ,
                     QDir::toNativeSeparators(Folders::programDir()));
    CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference);
    SetRegistryValue(HKEY_CURRENT_USER, g_sRegPreference, QStringLiteral("EngineDataServer"), REG_SZ,
                     QStringLiteral("http://127.0.0.1:9"));
}

// Dates every file an hour back, as a user's files are when the program starts: a file written in
// the last moments is read again at every look, since its time may not yet show a change.
inline void settleFiles(const QTemporaryDir& dir)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-3600);
    QDirIterator it(dir.path(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(before, QFileDevice::FileModificationTime))
            qFatal("cannot date %s", qPrintable(file.fileName()));
    }
}

// The environment of the program started on the folders prepareFolders(dir) made.
inline QProcessEnvironment startEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORLEN_PROGRAM_DIR"), Folders::programDir());
    environment.insert(QStringLiteral("QUORLEN_WINDOWS_DIR"), Folders::windowsDir());
    environment.insert(QStringLiteral("QUORLEN_REGISTRY_FILE"), dir.filePath(QStringLiteral("registry.ini")));
    environment.insert(QStringLiteral("QUORLEN_SECRET_FILE"), dir.filePath(QStringLiteral("secrets.json")));
    environment.insert(QStringLiteral("QUORLEN_SECRET_STORE"), QStringLiteral("file"));
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    if (!QDir().mkpath(runtime) ||
        !QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        qFatal("no runtime folder");
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return environment;
}
