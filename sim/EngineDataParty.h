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
    // The engine data file as a program that talks to this server needs it: the file, then the
    // extra sections, with every placeholder replaced by hostAndPort ("" when the file is unreadable).
    static QByteArray rendered(const QString& dataFile, const QString& hostAndPort,
                               const QByteArray& extraSections = QByteArray());

private:
    QString m_dataFile;
};
