#pragma once

#include "Globals.h"
#include "RegistryAPI.h"

#include <QString>

// Stores one preference (a text value under the Preference key), creating the key when needed.
inline void setPreference(const QString& name, const QString& value)
{
    RegistryAPI::CreateRegistryKey(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference);
    RegistryAPI::SetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegPreference, name, RegistryAPI::REG_SZ, value);
}
