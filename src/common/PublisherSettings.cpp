/*
 * Builds the addresses the program shows or opens, each from a value of the preferences key or a
 * built-in default. Pages on a configurable host pass through address, which reads the host with
 * setting and adds a fixed path; the e-mail address and the sign-up page are plain settings.
 * Nothing is kept here: each call asks RegistryAPI again.
 */
#include "PublisherSettings.h"

#include "Globals.h"
#include "RegistryAPI.h"
#include "modCommon.h"

namespace {

const QString defaultSupportEmail = QStringLiteral("support@vantric.example");
const QString defaultKnowledgeBaseHost = QStringLiteral("kb.vantric.example");
const QString defaultWebSiteHost = QStringLiteral("www.vantric.example");

QString onWebSite(const QString& sPath)
{
    return PublisherSettings::address(QStringLiteral("WebSiteHost"), defaultWebSiteHost, sPath,
                                      QStringLiteral("PublisherSettings"))
        .toString();
}

} // namespace

namespace PublisherSettings {

QString setting(const QString& sName, const QString& sFallback)
{
    const QString value = RegistryAPI::GetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference, sName,
                                                        RegistryAPI::REG_SZ, sFallback)
                              .toString()
                              .trimmed();
    // Tested again after trimming: a value of blanks only is not empty to GetRegistryValue.
    return value.isEmpty() ? sFallback : value;
}

QUrl address(const QString& sSettingName, const QString& sDefaultHost, const QString& sPath, const QString& sLabel)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // The authority is set, not the host, so that a port in the setting is kept ("host:8443").
    url.setAuthority(setting(sSettingName, sDefaultHost), QUrl::StrictMode);
    // A setting such as "name@host" parses well, so user information is refused by its own test.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        modCommon::WriteErrorLog(sLabel + QStringLiteral(": the setting ") + sSettingName +
                                 QStringLiteral(" is no host name; ") + sDefaultHost + QStringLiteral(" is used"));
        // Starts from a new QUrl, which drops the port and user information of the refused
        // setting.
        url = QUrl();
        url.setScheme(QStringLiteral("https"));
        url.setHost(sDefaultHost);
    }
    // The path must begin with "/", or the URL is invalid beside a host.
    url.setPath(sPath);
    return url;
}

QString supportEmail()
{
    return setting(QStringLiteral("SupportEmail"), defaultSupportEmail);
}

QString tutorialPage()
{
    return address(QStringLiteral("KnowledgeBaseHost"), defaultKnowledgeBaseHost,
                   QStringLiteral("/knowledgebase/quorlen/index.html"), QStringLiteral("frmTutorial"))
        .toString();
}

QString webSite()
{
    return onWebSite(QStringLiteral("/"));
}

QString enginesPage()
{
    return onWebSite(QStringLiteral("/ppcengines.html"));
}

QString supportPage()
{
    return onWebSite(QStringLiteral("/support.html"));
}

QString userGuide()
{
    return onWebSite(QStringLiteral("/quorlen/userguide.pdf"));
}

QString signUpPage()
{
    return setting(QStringLiteral("SignUpPage"), QString());
}

} // namespace PublisherSettings
