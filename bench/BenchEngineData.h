#pragma once

#include "EngineDataParty.h"
#include "Globals.h"
#include "IniFile.h"

#include <QFile>

// Writes the engine data file the program reads, its addresses leading to the simulator at host.
inline void writeBenchEngineData(const QString& dataFile, const QString& host)
{
    QFile out(g_sEngineDataFile);
    if (out.open(QIODevice::WriteOnly))
        out.write(EngineDataParty::rendered(dataFile, host));
    out.close();
    IniFile::clearCache();
}
