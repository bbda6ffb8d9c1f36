#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

// The one place the program touches the registry of the current user. Where the registry is a file
// (RegistryStore) that exists but could not be read, the first access notes it unread (logged once,
// UnreadFiles): nothing is read from it or written over it.
namespace RegistryAPI {

using HKEY = quintptr;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;

enum ValueType : int {
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

// Creates the key (and every missing parent) or opens it. True when it already existed; False
// when it was created or the call failed.
bool CreateRegistryKey(HKEY hKey, const QString& sKeyName);

// The stored value as the requested type (text, byte array or 32-bit number), or the default when
// the key or the value is missing, the value cannot be read or the text is empty. A text of more
// than 1023 characters or binary data of more than 4096 bytes does not fit and gives the default.
QVariant GetRegistryValue(HKEY hKey, const QString& sKeyName, const QString& sValueName, int lValueType,
                          const QVariant& vDefault);

// Writes the value into an existing key; a key that does not exist is skipped without a word.
void SetRegistryValue(HKEY hKey, const QString& sKeyName, const QString& sValueName, int lValueType,
                      const QVariant& vValue);

// Writes several REG_SZ values into an existing key in one write (a value without text is removed):
// the registry then holds all of them or, when the write fails, none (logged as SetRegistryValue
// logs, with the first value's name). A key that does not exist is skipped without a word.
void SetRegistryValues(HKEY hKey, const QString& sKeyName,
                       const QList<std::pair<QString, std::optional<QString>>>& values);

// Removes a value of the key (a password moved to the secret store). A missing key or value is
// skipped without a word; a value that cannot be removed is logged. True when the value is gone.
bool DeleteRegistryValue(HKEY hKey, const QString& sKeyName, const QString& sValueName);

} // namespace RegistryAPI
