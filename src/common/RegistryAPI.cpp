/*
 * Offers registry calls in the Windows manner on top of RegistryStore, for the root
 * HKEY_CURRENT_USER only. The functions ask storeRead before they touch the store, so while the
 * registry file cannot be read, reads give the caller's default and nothing is written or removed.
 * A key must exist before values are set in it: CreateRegistryKey comes first, since the setters
 * leave a missing key alone without a log entry.
 */
#include "RegistryAPI.h"

#include "Folders.h"
#include "RegistryStore.h"
#include "UnreadFiles.h"
#include "modCommon.h"

namespace {

constexpr qsizetype maxTextLength = 1023; // a 1024-byte buffer with its terminating NUL
constexpr qsizetype maxBinaryLength = 4096;
constexpr int handleNumber = 1; // the stand-in has no real key handles

// Notes the registry file unread (logged once) when it could not be read; true when it was read.
bool storeRead(const char* sLabel)
{
    const QString error = RegistryStore::readError();
    if (error.isEmpty())
        return true;
    UnreadFiles::noteFailed(QLatin1String(sLabel), Folders::registryFile(), error);
    return false;
}

// Writes one log entry of several lines; the log2 and log3 lines are added for text values only.
void logWriteFailure(const QString& sKeyName, const QString& sValueName, bool bText)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString handle = QString::number(handleNumber);
    QString entry = QStringLiteral("RegistryAPI_SetRegistryValue:  Cannot write the registry") + crlf +
                    QStringLiteral("KeyName= ") + sKeyName + QStringLiteral("  ValueName=  ") + sValueName + crlf +
                    QStringLiteral("log1  handle=: ") + handle + QStringLiteral("  KeyName=: ") + sKeyName + crlf;
    if (bText) {
        entry += QStringLiteral("log2  handle: ") + handle + QStringLiteral("  ValueName: ") + sValueName + crlf;
        entry += QStringLiteral("log3  handle: ") + handle + QStringLiteral("  ValueName: ") + sValueName + crlf;
    }
    entry += QStringLiteral("end fo procedure");
    modCommon::WriteErrorLog(entry);
}

} // namespace

namespace RegistryAPI {

// The result tells whether the key was there before, not whether the call succeeded: false stands
// for a newly created key as well as for a failure, which only the log tells apart.
bool CreateRegistryKey(HKEY hKey, const QString& sKeyName)
{
    if (hKey != HKEY_CURRENT_USER) {
        modCommon::WriteErrorLog(QStringLiteral("RegistryAPI_CreateRegistryKey:  Unsupported root key"));
        return false;
    }
    bool existed = false;
    if (!storeRead("RegistryAPI_CreateRegistryKey:  "))
        return false;
    if (!RegistryStore::createKey(sKeyName, &existed)) {
        modCommon::WriteErrorLog(QStringLiteral("RegistryAPI_CreateRegistryKey:  Cannot create the key ") + sKeyName);
        return false;
    }
    return existed;
}

// Every refusal and failure gives vDefault, so a caller cannot tell a missing value from one that
// is unreadable, too long or of an unfit type.
QVariant GetRegistryValue(HKEY hKey, const QString& sKeyName, const QString& sValueName, int lValueType,
                          const QVariant& vDefault)
{
    if (hKey != HKEY_CURRENT_USER)
        return vDefault;
    if (lValueType != REG_SZ && lValueType != REG_BINARY && lValueType != REG_DWORD) {
        modCommon::WriteErrorLog(QStringLiteral("RegistryAPI_GetRegistryValue: Unsupported value type"));
        return vDefault;
    }
    if (!storeRead("RegistryAPI_GetRegistryValue: "))
        return vDefault;
    const std::optional<QVariant> stored = RegistryStore::value(sKeyName, sValueName);
    if (!stored)
        return vDefault;
    switch (lValueType) {
    case REG_SZ: {
        const QString text = stored->toString();
        // A text that is too long is not cut but replaced by the default, and so is an empty one.
        // Empty binary data, below, is returned as it is.
        if (text.isEmpty() || text.size() > maxTextLength)
            return vDefault;
        return text;
    }
    case REG_BINARY: {
        const QByteArray bytes = stored->toByteArray();
        if (bytes.size() > maxBinaryLength)
            return vDefault;
        return bytes;
    }
    // Only REG_DWORD gets here, as the other types were refused above.
    default: {
        bool ok = false;
        const qint64 number = stored->toLongLong(&ok);
        if (!ok)
            return vDefault;
        // Keeps the low 32 bits and reads them as signed: 4294967295 becomes -1.
        return QVariant::fromValue(qint32(quint32(number)));
    }
    }
}

void SetRegistryValue(HKEY hKey, const QString& sKeyName, const QString& sValueName, int lValueType,
                      const QVariant& vValue)
{
    // storeRead stands first, so an unread file is noted even when another condition would end the
    // call.
    if (!storeRead("RegistryAPI_SetRegistryValue: ") || hKey != HKEY_CURRENT_USER ||
        !RegistryStore::keyExists(sKeyName))
        return;
    QVariant stored;
    switch (lValueType) {
    case REG_SZ:
        stored = vValue.toString();
        break;
    case REG_BINARY:
        stored = vValue.toByteArray();
        break;
    case REG_DWORD:
        // Stored in the signed form that GetRegistryValue returns. A value that is no number is
        // stored as 0, the result of a failed toLongLong.
        stored = qint32(vValue.toLongLong());
        break;
    default:
        return;
    }
    if (RegistryStore::setValue(sKeyName, sValueName, stored))
        return;
    logWriteFailure(sKeyName, sValueName, lValueType == REG_SZ);
}

void SetRegistryValues(HKEY hKey, const QString& sKeyName,
                       const QList<std::pair<QString, std::optional<QString>>>& values)
{
    if (values.isEmpty() || !storeRead("RegistryAPI_SetRegistryValue: ") || hKey != HKEY_CURRENT_USER ||
        !RegistryStore::keyExists(sKeyName))
        return;
    // Names without a value stay in the list as nullopt, and the whole list goes to the store in
    // one call.
    QList<std::pair<QString, std::optional<QVariant>>> stored;
    for (const auto& [name, value] : values)
        stored.append({name, value ? std::optional<QVariant>(*value) : std::nullopt});
    if (!RegistryStore::setValues(sKeyName, stored))
        logWriteFailure(sKeyName, values.front().first, true);
}

bool DeleteRegistryValue(HKEY hKey, const QString& sKeyName, const QString& sValueName)
{
    if (hKey != HKEY_CURRENT_USER || !storeRead("RegistryAPI_DeleteRegistryValue:  "))
        return false;
    // A value that does not exist counts as deleted, so a repeated call returns true without
    // asking the store to remove anything.
    if (!RegistryStore::value(sKeyName, sValueName))
        return true;
    if (RegistryStore::removeValue(sKeyName, sValueName))
        return true;
    modCommon::WriteErrorLog(QStringLiteral("RegistryAPI_DeleteRegistryValue:  Cannot remove the value ") + sValueName +
                             QStringLiteral(" of ") + sKeyName);
    return false;
}

} // namespace RegistryAPI
