#pragma once

#include <QString>

// Process-wide values fixed at start-up and read everywhere after.
// Registry paths are relative to the current user's hive.
extern QString g_sRegPreference;  // Software\Orvo Tandell\Vantric Quorlen Pelmar V3\Preference
extern QString g_sRegVersion;     // ...\Version
extern QString g_sRegEngine;      // ...\Engine
extern QString g_sOldRegVersion;  // Software\Orvo Tandell\Vantric Tessarn\Version (the earlier product)
extern QString g_sEngineDataFile; // the Windows folder followed by "rovore.dat"

namespace Globals {

inline constexpr char16_t productRoot[] = u"Software\\Orvo Tandell\\";
inline constexpr char16_t productKey[] = u"Vantric Quorlen Pelmar V3";
inline constexpr char16_t oldProductKey[] = u"Vantric Tessarn";
inline constexpr char16_t engineDataFileName[] = u"rovore.dat";

// productRoot + product key + "\" + subkey.
QString registryPath(const QString& productKeyName, const QString& subkey);

// Sets the registry paths and the engine data file path from the product names and the current
// Windows folder.
void initialise();

// The application title: the default title of every message box that names none, the log header's
// first words, the tray icon's tip. Setting it also sets the message boxes' default title.
QString applicationTitle();
void setApplicationTitle(const QString& sTitle);

// The program's version as the registry keeps it: major, minor and revision as plain numbers
// joined by "." ("3.1.4").
QString versionText(int major = QUORLEN_VERSION_MAJOR, int minor = QUORLEN_VERSION_MINOR,
                    int revision = QUORLEN_VERSION_PATCH);
// The version as the log header and the About box show it: the revision with at least two digits
// ("3.1.04").
QString displayVersionText(int major = QUORLEN_VERSION_MAJOR, int minor = QUORLEN_VERSION_MINOR,
                           int revision = QUORLEN_VERSION_PATCH);

} // namespace Globals
