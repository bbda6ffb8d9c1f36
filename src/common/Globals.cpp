/*
 * Builds the registry paths, keeps the application title and formats version numbers. The paths
 * are set during static initialisation and again by initialise, which also has to run before
 * g_sEngineDataFile holds anything.
 */
#include "Globals.h"

#include "MessageService.h"
#include "modCommon.h"

QString Globals::registryPath(const QString& productKeyName, const QString& subkey)
{
    return QString::fromUtf16(productRoot) + productKeyName + QLatin1Char('\\') + subkey;
}

// Initialisers in other source files must not read these strings: the order between files is not
// fixed.
QString g_sRegPreference = Globals::registryPath(QString::fromUtf16(Globals::productKey), QStringLiteral("Preference"));
QString g_sRegVersion = Globals::registryPath(QString::fromUtf16(Globals::productKey), QStringLiteral("Version"));
QString g_sRegEngine = Globals::registryPath(QString::fromUtf16(Globals::productKey), QStringLiteral("Engine"));
QString g_sOldRegVersion = Globals::registryPath(QString::fromUtf16(Globals::oldProductKey), QStringLiteral("Version"));
QString g_sEngineDataFile;

void Globals::initialise()
{
    const QString product = QString::fromUtf16(productKey);
    g_sRegPreference = registryPath(product, QStringLiteral("Preference"));
    g_sRegVersion = registryPath(product, QStringLiteral("Version"));
    g_sRegEngine = registryPath(product, QStringLiteral("Engine"));
    g_sOldRegVersion = registryPath(QString::fromUtf16(oldProductKey), QStringLiteral("Version"));
    // No separator is added here, so the folder has to end with one.
    g_sEngineDataFile = modCommon::GetWindowsDir() + QString::fromUtf16(engineDataFileName);
}

namespace {
QString& title()
{
    // Created on first use, so the title can be used even during static initialisation.
    static QString value;
    return value;
}
} // namespace

QString Globals::applicationTitle()
{
    return title();
}

void Globals::setApplicationTitle(const QString& sTitle)
{
    title() = sTitle;
    MessageService::setDefaultTitle(sTitle);
}

QString Globals::versionText(int major, int minor, int revision)
{
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.') +
           QString::number(revision);
}

QString Globals::displayVersionText(int major, int minor, int revision)
{
    // Pads to two digits without cutting: 4 gives "04", 123 stays "123".
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.') +
           QStringLiteral("%1").arg(revision, 2, 10, QLatin1Char('0'));
}
