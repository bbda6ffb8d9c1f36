#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

// The current user's registry hive. On Windows it is the real registry (HKEY_CURRENT_USER);
// elsewhere one INI file (Folders::registryFile()) read and written through QSettings.
// Key paths are written with "\" as in the registry ("Software\Vendor\Product\Preference");
// key paths and value names match without regard to case, as in the registry. A key exists once
// it has been created; values are written only into keys that exist. The file the store creates is
// owner-only; a file that exists but cannot be read is neither read nor written (readError), and
// one that holds text but not one value is kept as "<file>.bad" before the first write replaces it
// (logged through Diagnostics).
class RegistryStore
{
public:
    static bool keyExists(const QString& keyPath);
    // Creates the key and every missing parent. *existed tells whether it was already there.
    static bool createKey(const QString& keyPath, bool* existed = nullptr);
    // The stored value, or nothing when the key or the value is missing.
    static std::optional<QVariant> value(const QString& keyPath, const QString& name);
    // False when the key does not exist (nothing is written then) or the store cannot be written.
    static bool setValue(const QString& keyPath, const QString& name, const QVariant& value);
    // Writes the values (a value without one is removed) into an existing key in one write of the
    // store: it then holds all of them or, when the write fails, none. False when the key does not
    // exist or the store cannot be written.
    static bool setValues(const QString& keyPath, const QList<std::pair<QString, std::optional<QVariant>>>& values);
    static bool removeValue(const QString& keyPath, const QString& name);

    // Why the store's file exists but could not be read when it was opened (nothing is then read
    // from it, and nothing written over it until it is opened again); "" when it was read or is
    // missing, and on Windows.
    static QString readError();
    static QStringList valueNames(const QString& keyPath);

    // Drops the open store so that the next call opens Folders::registryFile() again.
    static void reset();
};
