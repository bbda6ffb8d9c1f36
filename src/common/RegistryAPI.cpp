#include "RegistryAPI.h"

#include "RegistryStore.h"
#include "modCommon.h"

namespace {

constexpr qsizetype maxTextLength = 1023; // a 1024-byte buffer with its terminating NUL
constexpr qsizetype maxBinaryLength = 4096;
constexpr int handleNumber = 1; // the stand-in has no real key handles

} // namespace

namespace RegistryAPI {

bool CreateRegistryKey(HKEY hKey, const QString& sKeyName)
{
    if (hKey != HKEY_CURRENT_USER) {
        modCommon::WriteErrorLog(QStringLiteral("RegistryAPI_CreateRegistryKey:  Unsupported root key"));
        return false;
    }
    bool existed = false;
    if (!RegistryStore::createKey(sKeyName, &existed)) {
        modCommon::WriteErrorLog(QStringLiteral("RegistryAPI_CreateRegistryKey:  Cannot create the key ") + sKeyName);
        return false;
    }
    return existed;
}

QVariant GetRegistryValue(HKEY hKey, const QString& sKeyName, const QString& sValueName, int lValueType,
                          const QVariant& vDefault)
{
    if (hKey != HKEY_CURRENT_USER)
        return vDefault;
    if (lValueType != REG_SZ && lValueType != REG_BINARY && lValueType != REG_DWORD) {
        modCommon::WriteErrorLog(QStringLiteral("RegistryAPI_GetRegistryValue: Unsupported value type"));
        return vDefault;
    }
    const std::optional<QVariant> stored = RegistryStore::value(sKeyName, sValueName);
    if (!stored)
        return vDefault;
    switch (lValueType) {
    case REG_SZ: {
        const QString text = stored->toString();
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
    default: {
        bool ok = false;
        const qint64 number = stored->toLongLong(&ok);
        if (!ok)
            return vDefault;
        return QVariant::fromValue(qint32(quint32(number)));
    }
    }
}

void SetRegistryValue(HKEY hKey, const QString& sKeyName, const QString& sValueName, int lValueType,
                      const QVariant& vValue)
{
    if (hKey != HKEY_CURRENT_USER || !RegistryStore::keyExists(sKeyName))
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
        stored = qint32(vValue.toLongLong());
        break;
    default:
        return;
    }
    if (RegistryStore::setValue(sKeyName, sValueName, stored))
        return;

    const QString crlf = QStringLiteral("\r\n");
    const QString handle = QString::number(handleNumber);
    QString entry = QStringLiteral("RegistryAPI_SetRegistryValue:  Cannot write the registry") + crlf +
                    QStringLiteral("KeyName= ") + sKeyName + QStringLiteral("  ValueName=  ") + sValueName + crlf +
                    QStringLiteral("log1  handle=: ") + handle + QStringLiteral("  KeyName=: ") + sKeyName + crlf;
    if (lValueType == REG_SZ) {
        entry += QStringLiteral("log2  handle: ") + handle + QStringLiteral("  ValueName: ") + sValueName + crlf;
        entry += QStringLiteral("log3  handle: ") + handle + QStringLiteral("  ValueName: ") + sValueName + crlf;
    }
    entry += QStringLiteral("end fo procedure");
    modCommon::WriteErrorLog(entry);
}

bool DeleteRegistryValue(HKEY hKey, const QString& sKeyName, const QString& sValueName)
{
    if (hKey != HKEY_CURRENT_USER)
        return false;
    if (!RegistryStore::value(sKeyName, sValueName))
        return true;
    if (RegistryStore::removeValue(sKeyName, sValueName))
        return true;
    modCommon::WriteErrorLog(QStringLiteral("RegistryAPI_DeleteRegistryValue:  Cannot remove the value ") + sValueName +
                             QStringLiteral(" of ") + sKeyName);
    return false;
}

} // namespace RegistryAPI
