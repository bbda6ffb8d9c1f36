/*
 * Takes an empty version text in the registry as the sign of a first run, then stores the version
 * and the program folder. Asking thus ends the first run: once the version is stored, later calls
 * return false.
 */
#include "modCommon.h"

#include "Folders.h"
#include "Globals.h"
#include "RegistryAPI.h"

#include <QDir>

namespace modCommon {

bool FirstRun()
{
    using namespace RegistryAPI;
    const QString stored =
        GetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, QStringLiteral("Version"), REG_SZ, QString()).toString();
    if (!stored.isEmpty())
        return false;
    CreateRegistryKey(HKEY_CURRENT_USER, g_sRegVersion);
    SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, QStringLiteral("Version"), REG_SZ, Globals::versionText());
    SetRegistryValue(HKEY_CURRENT_USER, g_sRegVersion, QStringLiteral("Location"), REG_SZ,
                     QDir::toNativeSeparators(Folders::programDir()));
    return true;
}

} // namespace modCommon
