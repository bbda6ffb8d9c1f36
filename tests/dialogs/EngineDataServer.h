#pragma once

#include "EngineDataParty.h"
#include "EngineDataUpdate.h"
#include "SimServer.h"
#include "TestEnvironment.h"
#include "TestPreferences.h"

#include <memory>

// The publisher's engine-data server, played by the simulator: it serves the shipped engine data
// file, and the preferences name it as the server the program downloads from. False when it cannot
// listen.
inline bool startEngineDataServer(std::unique_ptr<SimServer>& server)
{
    server = std::make_unique<SimServer>();
    EngineDataParty(TestEnvironment::sourceDir() + QStringLiteral("/data/rovore.dat")).install(*server);
    if (!server->listen())
        return false;
    setPreference(QString::fromUtf16(EngineDataUpdate::serverSetting), server->baseUrl());
    return true;
}
