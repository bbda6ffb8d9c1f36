#pragma once

#include "Globals.h"
#include "IniFile.h"
#include "RegistryAPI.h"
#include "TestEnvironment.h"

#include <QByteArray>
#include <QString>

// The engine data file and the engines' enabled flags, as the engine suites set them up.
namespace EngineDataFixture {

// The box the program shows when the engine data file cannot be read.
inline const QString missingFileText =
    u"Engine data file is corrupted or missing, you need to download the new engine data file from our web site by "
    u"click on the 'File/Update Engine Data' menu item from the main menu bar and following the instruction on the "
    u"screen."_qs;

inline void writeEngineData(const QByteArray& ini)
{
    TestEnvironment::writeFile(g_sEngineDataFile, ini);
    IniFile::clearCache();
}

inline void setFlag(const QString& engine, const QString& value)
{
    using namespace RegistryAPI;
    CreateRegistryKey(HKEY_CURRENT_USER, g_sRegEngine);
    SetRegistryValue(HKEY_CURRENT_USER, g_sRegEngine, engine, REG_SZ, value);
}

// The stored flag of an engine, "(none)" when none is stored.
inline QString flag(const QString& engine)
{
    using namespace RegistryAPI;
    return GetRegistryValue(HKEY_CURRENT_USER, g_sRegEngine, engine, REG_SZ, u"(none)"_qs).toString();
}

} // namespace EngineDataFixture
