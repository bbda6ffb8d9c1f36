#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

// The current user's registry hive. On Windows it is the real registry (HKEY_CURRENT_USER);
// elsewhere one INI file (Folders::registryFile()) read and written through QSettings.
// Key paths are written with "\" as in the registry ("Software\Vendor\Product\Preference");
// key paths and value names match without regard to case, as in the registry. A key exists once
// it has been created; values are written only into keys that exist.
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
    static bool removeValue(const QString& keyPath, const QString& name);
    static QStringList valueNames(const QString& keyPath);

    // Drops the open store so that the next call opens Folders::registryFile() again.
    static void reset();
};
