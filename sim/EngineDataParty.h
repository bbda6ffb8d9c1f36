#pragma once

#include "SimParty.h"

#include <QByteArray>
#include <QString>

// The publisher's engine-data server: serves the engine data file at GET /enginedata/rovore.dat,
// read afresh for every request, with every "%SIMHOST%" replaced by the server's "127.0.0.1:<port>"
// so that the file's URLs lead back to the simulator. A missing file answers 404.
class EngineDataParty : public SimParty
{
public:
    explicit EngineDataParty(const QString& dataFile);

    void install(SimServer& server) override;

    QString dataFile() const { return m_dataFile; }

    static QString path() { return QStringLiteral("/enginedata/rovore.dat"); }
    static QByteArray placeholder() { return QByteArrayLiteral("%SIMHOST%"); }

private:
    QString m_dataFile;
};
