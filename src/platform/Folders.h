#pragma once

#include <QString>

// The folders the program keeps its files in.
//  - the program folder: the program's own data files (settings, keywords, results, reports, logs);
//  - the Windows folder: the engine data file and the master competitor URL list;
//  - the registry file: the stand-in of the current user's registry hive (not used on Windows);
//  - the secret file: where secrets are kept, owner-only, when no credential store answers;
//  - the runtime folder: short-lived private files (a page handed to the browser), in the user's
//    runtime folder (XDG_RUNTIME_DIR: in memory, never backed up or synced) where there is one,
//    else the program folder.
// Each comes from, in order: a setter (tests), an environment variable (QUORLEN_PROGRAM_DIR,
// QUORLEN_WINDOWS_DIR, QUORLEN_REGISTRY_FILE, QUORLEN_SECRET_FILE, QUORLEN_RUNTIME_DIR), a per-user
// default from QStandardPaths.
// Folders are returned as absolute paths without a trailing separator and are created on demand,
// owner-only (PrivateFiles).
class Folders
{
public:
    static QString programDir();
    static QString windowsDir();
    static QString registryFile();
    static QString secretFile();
    static QString runtimeDir();

    // An empty path removes the override.
    static void setProgramDir(const QString& path);
    static void setWindowsDir(const QString& path);
    static void setRegistryFile(const QString& path);
    static void setSecretFile(const QString& path);
    static void setRuntimeDir(const QString& path);

    // A path inside the program folder ("Accounts/x/y.dat" → "<program folder>/Accounts/x/y.dat").
    static QString programPath(const QString& relative);
};
