#pragma once

#include "Folders.h"
#include "Globals.h"
#include "SecretStore.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

// Gives a benchmark folders, registry and secret file of its own inside the temporary folder, so it
// never reads or writes the user's settings, and makes the program folder and the folder of the
// engine data file.
inline void useBenchFolders(const QTemporaryDir& folder)
{
    Folders::setProgramDir(folder.filePath(QStringLiteral("program")));
    Folders::setWindowsDir(folder.filePath(QStringLiteral("windows")));
    Folders::setRegistryFile(folder.filePath(QStringLiteral("registry.ini")));
    Folders::setSecretFile(folder.filePath(QStringLiteral("secrets.json")));
    SecretStore::setSystemStoreEnabled(false);
    Globals::initialise();
    QDir().mkpath(Folders::programDir());
    QDir().mkpath(QFileInfo(g_sEngineDataFile).absolutePath());
}
