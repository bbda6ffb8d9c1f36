#pragma once

#include "Folders.h"
#include "Globals.h"
#include "SecretStore.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtGlobal>

// Gives a benchmark folders, registry and secret file of its own inside the folder (a temporary
// one, or one a parent benchmark made for its child process), so it never reads or writes the
// user's settings, and makes the program folder and the folder of the engine data file.
inline void useBenchFolders(const QString& folder)
{
    const QDir dir(folder);
    Folders::setProgramDir(dir.filePath(QStringLiteral("program")));
    Folders::setWindowsDir(dir.filePath(QStringLiteral("windows")));
    Folders::setRegistryFile(dir.filePath(QStringLiteral("registry.ini")));
    Folders::setSecretFile(dir.filePath(QStringLiteral("secrets.json")));
    SecretStore::setSystemStoreEnabled(false);
    Globals::initialise();
    QDir().mkpath(Folders::programDir());
    QDir().mkpath(QFileInfo(g_sEngineDataFile).absolutePath());
}

// Windows of a benchmark draw offscreen unless the caller names a platform.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline void useBenchFolders(const QTemporaryDir& folder)
{
    useBenchFolders(folder.path());
}
