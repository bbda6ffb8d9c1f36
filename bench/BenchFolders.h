#pragma once

#include "Folders.h"
#include "Globals.h"
#include "SecretStore.h"

#include <QTemporaryDir>

// Gives a benchmark folders, registry and secret file of its own inside the temporary folder, so it
// never reads or writes the user's settings.
inline void useBenchFolders(const QTemporaryDir& folder)
{
    Folders::setProgramDir(folder.filePath(QStringLiteral("program")));
    Folders::setWindowsDir(folder.filePath(QStringLiteral("windows")));
    Folders::setRegistryFile(folder.filePath(QStringLiteral("registry.ini")));
    Folders::setSecretFile(folder.filePath(QStringLiteral("secrets.json")));
    SecretStore::setSystemStoreEnabled(false);
    Globals::initialise();
}
