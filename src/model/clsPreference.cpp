/*
 * Carries the user's preferences between the registry, the secret store and the members of
 * clsPreference. GetSettings reads the values one after another and can stop at a number that does
 * not convert. SaveSettings gathers the values in a list and hands the list over in one call, each
 * password having gone to the secret store before its registry entry is queued. Both spell out the
 * same value names, so a name changed in one must be changed in the other. Load before saving,
 * since a save writes the members as they stand, empty ones included.
 */
#include "clsPreference.h"

#include "Clock.h"
#include "DateText.h"
#include "Folders.h"
#include "Globals.h"
#include "MessageService.h"
#include "NumberText.h"
#include "RegistryAPI.h"
#include "SecretStore.h"
#include "modCommon.h"

#include <QDir>
#include <QLocale>

using namespace RegistryAPI;

namespace {

const QString crlf = QStringLiteral("\r\n");

QString readText(const QString& sKeyName, const QString& sValueName, const QString& sDefault)
{
    return GetRegistryValue(HKEY_CURRENT_USER, sKeyName, sValueName, REG_SZ, sDefault).toString();
}

void writeText(const QString& sKeyName, const QString& sValueName, const QString& sValue)
{
    SetRegistryValue(HKEY_CURRENT_USER, sKeyName, sValueName, REG_SZ, sValue);
}

// True becomes -1 and False 0. The listed number types go through double, which is exact far
// beyond 16 bits, so one conversion serves them all; anything else is converted from its text.
bool toInt16(const QVariant& value, qint16* out, const QString& what, QString* error)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        *out = value.toBool() ? -1 : 0;
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText::toInt16(value.toDouble(), out, what, error);
    default:
        return NumberText::toInt16(value.toString(), out, what, error);
    }
}

// A password: from the secret store, or else as an older version left it in the clear in the
// registry (moved to the store by the next SaveSettings).
QString readPassword(const QString& sSecretName, const QString& sValueName)
{
    QString error;
    const std::optional<QString> stored = SecretStore::read(sSecretName, &error);
    // A failed read is logged and does not end the lookup: with nothing returned from the store,
    // the registry value is tried next.
    if (!error.isEmpty())
        modCommon::WriteErrorLog(QStringLiteral("clsPreference_Getsetting: the secret store cannot be read: ") + error);
    // This tests whether an entry exists, not whether it has text: a password stored as empty is
    // returned as empty and the registry is not consulted.
    if (stored)
        return *stored;
    return readText(g_sRegPreference, sValueName, QString());
}

} // namespace

QString clsPreference::smtpPasswordSecret()
{
    return QStringLiteral("Preference/SMTPPassword");
}

QString clsPreference::proxyPasswordSecret()
{
    return QStringLiteral("Preference/Auth_Password");
}

QString clsPreference::storedHTTPUserName()
{
    return readText(g_sRegPreference, QStringLiteral("Auth_Username"), QString());
}

QString clsPreference::storedHTTPPassword()
{
    return readPassword(proxyPasswordSecret(), QStringLiteral("Auth_Password"));
}

bool clsPreference::setNumber(const QVariant& value, qint16& member, const char* name)
{
    QString error;
    if (toInt16(value, &member, QLatin1String(name), &error))
        return true;
    modCommon::WriteErrorLog(QStringLiteral("clsPreference_") + QLatin1String(name) + QStringLiteral(" error: ") +
                             error);
    return false;
}

bool clsPreference::setSMTPAuthentication(const QVariant& value)
{
    return setNumber(value, m_SMTPAuthentication, "SMTPAuthentication");
}

bool clsPreference::setUpdateEngineData(const QVariant& value)
{
    return setNumber(value, m_UpdateEngineData, "UpdateEngineData");
}

void clsPreference::GetSettings(const RunContext& context)
{
    const QString own = Globals::versionText();
    // The version is written only when it differs from the running program's, whereas the location
    // below is written at each load.
    if (readText(g_sRegVersion, QStringLiteral("Version"), QString()) != own)
        writeText(g_sRegVersion, QStringLiteral("Version"), own);
    writeText(g_sRegVersion, QStringLiteral("Location"), QDir::toNativeSeparators(Folders::programDir()));

    QString error;
    auto text = [](const char* name, const char* sDefault) {
        return readText(g_sRegPreference, QLatin1String(name), QLatin1String(sDefault));
    };
    // Converts into a local first, so that a number that fails leaves the member alone. With "abc"
    // stored for AccessType, a silent context sets the member to 1 and returns true; otherwise the
    // result is false, the member keeps its value and the reason waits in error for fail.
    auto number = [&](const char* name, const char* sDefault, qint16& member) {
        qint16 value = 0;
        if (NumberText::toInt16(text(name, sDefault), &value, QStringLiteral("the preference ") + QLatin1String(name),
                                &error)) {
            member = value;
            return true;
        }
        if (!context.silent())
            return false;
        // A hidden run waits on no one: it goes on with the default.
        modCommon::WriteErrorLog(QStringLiteral("clsPreference_Getsetting") + error + QStringLiteral("; the default ") +
                                 QLatin1String(sDefault) + QStringLiteral(" is used"));
        // toShort gives 0 for text that is not a number, so each default passed to this lambda
        // must be a plain 16-bit integer.
        member = qint16(QByteArray(sDefault).toShort());
        return true;
    };
    auto fail = [&]() {
        context.ask(error, vbOKOnly, QStringLiteral("GetSetting Preference"));
        modCommon::WriteErrorLog(QStringLiteral("clsPreference_Getsetting") + error);
    };

    if (!number("AccessType", "1", m_AccessType))
        return fail();
    m_Proxy = text("Proxy", "");
    // Port, timeout and listing limit stay text and are not checked here, so an odd value in them
    // does not stop the load.
    m_Port = text("Port", "8080");
    m_TimeOut = text("TimeOut", "60");
    m_SMTPServer = text("SMTPServer", "");
    m_SMTPPort = text("SMTPPort", "25");
    // The order of the reads decides what a stopped load leaves behind: if this number fails, the
    // members from AccessType to SMTPPort are already new, while this one and those below keep
    // their earlier values.
    if (!number("SMTPAuthentication", "0", m_SMTPAuthentication))
        return fail();
    m_SMTPUsername = text("SMTPUsername", "");
    m_SMTPPassword = readPassword(smtpPasswordSecret(), QStringLiteral("SMTPPassword"));
    m_ConfirmConnection = text("ConfirmConnection", "1");
    m_MaxListing = text("MaxListing", "100");
    if (!number("Authentication", "0", m_Authentication))
        return fail();
    m_HTTPUserName = storedHTTPUserName();
    m_HTTPPassword = storedHTTPPassword();
    m_ReporterName = text("ReporterName", "");
    m_CompanyName = text("CompanyName", "");
    m_Email = text("Email", "");
    m_WebSite = text("WebSite", "");
    m_LogoURL = text("LogoURL", "");
    m_LogoPosition = text("LogoPosition", "Top");
    if (!number("UpdateEngineData", "0", m_UpdateEngineData))
        return fail();
    m_LastUpdate = text("LastUpdate", "");
    if (!number("LookUpXML", "0", m_LookUpXML))
        return fail();

    // Reached only when no number stopped the load. The date is written at once rather than left
    // to SaveSettings, so the next load finds it even if nobody saves.
    if (m_LastUpdate.isEmpty()) {
        m_LastUpdate = DateText::shortDate(Clock::instance().now().date());
        writeText(g_sRegPreference, QStringLiteral("LastUpdate"), m_LastUpdate);
    }
}

bool clsPreference::SaveSettings(QString* sUserMessage)
{
    // Cleared first, so that after a successful save the caller does not find the text of an
    // earlier failure.
    if (sUserMessage)
        sUserMessage->clear();
    QString trail = QStringLiteral("Begin") + crlf;
    QString error;
    // The values are written in one write of the registry (its file elsewhere than on Windows), so
    // that a save cut short never leaves old values beside new ones; a password is written to the
    // secret store first and its copy in the clear removed in the same write.
    QList<std::pair<QString, std::optional<QString>>> values;
    // Only queues the value; nothing reaches the registry until the list is passed to
    // SetRegistryValues.
    auto write = [&values](const char* name, const QString& value) { values.append({QLatin1String(name), value}); };
    auto password = [&](const QString& sSecretName, const char* name, const QString& sPassword) {
        QString why;
        // Unlike the queued values, the secret is stored immediately. The nullopt entry, which
        // removes the registry copy, is queued only once the store has accepted the password, so a
        // refusal does not lose the only copy.
        if (SecretStore::write(sSecretName, sPassword, &why)) {
            values.append({QLatin1String(name), std::nullopt});
            return true;
        }
        error = QStringLiteral("Cannot keep the password ") + QLatin1String(name) +
                QStringLiteral(" in the secret store: ") + why;
        return false;
    };
    // Writes what was queued so far, then logs and reports. If the proxy password is refused, the
    // eight values from AccessType to Auth_Username are written, and Authentication and those
    // after it keep their old registry values.
    auto fail = [&]() {
        SetRegistryValues(HKEY_CURRENT_USER, g_sRegPreference, values); // the values before the failure
        modCommon::WriteErrorLog(QStringLiteral("clsPreference_SaveSettings: ") + error + crlf + trail + crlf +
                                 QStringLiteral("SaveSettings End"));
        if (sUserMessage)
            *sUserMessage = error;
        return false;
    };

    CreateRegistryKey(HKEY_CURRENT_USER, g_sRegPreference);
    trail += QStringLiteral("after CreateRegistryKey") + crlf;
    write("AccessType", QString::number(m_AccessType));
    write("Proxy", m_Proxy);
    write("Port", m_Port);
    write("TimeOut", m_TimeOut);
    trail += QStringLiteral("Log1") + crlf;
    write("ConfirmConnection", m_ConfirmConnection);
    write("SMTPServer", m_SMTPServer);
    write("SMTPPort", m_SMTPPort);
    write("Auth_Username", m_HTTPUserName);
    if (!password(proxyPasswordSecret(), "Auth_Password", m_HTTPPassword))
        return fail();
    write("Authentication", QString::number(m_Authentication));
    write("SMTPAuthentication", QString::number(m_SMTPAuthentication));
    write("SMTPUsername", m_SMTPUsername);
    // By now the proxy password is in the store and the removal of its registry copy is queued, so
    // a refusal here still carries out that removal.
    if (!password(smtpPasswordSecret(), "SMTPPassword", m_SMTPPassword))
        return fail();
    trail += QStringLiteral("Log2") + crlf;
    write("MaxListing", m_MaxListing);
    write("ReporterName", m_ReporterName);
    write("CompanyName", m_CompanyName);
    write("Email", m_Email);
    trail += QStringLiteral("Log3") + crlf;
    write("WebSite", m_WebSite);
    write("LogoURL", m_LogoURL);
    write("LogoPosition", m_LogoPosition);
    // Numbers are saved as decimal text: after setUpdateEngineData(true) the member holds -1 and
    // "-1" is written.
    write("UpdateEngineData", QString::number(m_UpdateEngineData));
    write("LastUpdate", m_LastUpdate);
    write("LookUpXML", QString::number(m_LookUpXML));
    SetRegistryValues(HKEY_CURRENT_USER, g_sRegPreference, values);
    return true;
}
