/*
 * Reads two addresses from the current user's preferences key afresh on each call, keeping nothing
 * cached. One helper trims the stored text, and each function then decides when that text is
 * unusable and the built-in default takes its place.
 */
#include "PublisherSettings.h"

#include "Globals.h"
#include "RegistryAPI.h"

#include <QUrl>

namespace {

const QString defaultSupportEmail = QStringLiteral("support@vantric.example");
const QString defaultKnowledgeBaseHost = QStringLiteral("kb.vantric.example");

QString setting(const QString& name, const QString& fallback)
{
    return RegistryAPI::GetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference, name, RegistryAPI::REG_SZ,
                                         fallback)
        .toString()
        .trimmed();
}

} // namespace

namespace PublisherSettings {

QString supportEmail()
{
    const QString address = setting(QStringLiteral("SupportEmail"), defaultSupportEmail);
    // A value of blanks only trims to empty and so yields the default too.
    return address.isEmpty() ? defaultSupportEmail : address;
}

QString tutorialPage()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(setting(QStringLiteral("KnowledgeBaseHost"), defaultKnowledgeBaseHost), QUrl::StrictMode);
    // A value such as "user@host" parses but is refused for its user info; the default then
    // replaces the whole value, port included.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        url = QUrl();
        url.setScheme(QStringLiteral("https"));
        url.setHost(defaultKnowledgeBaseHost);
    }
    url.setPath(QStringLiteral("/knowledgebase/quorlen/index.html"));
    return url.toString();
}

} // namespace PublisherSettings
