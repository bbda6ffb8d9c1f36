#include "EngineDataParty.h"

#include "Diagnostics.h"
#include "SimServer.h"

#include <QFile>

EngineDataParty::EngineDataParty(const QString& dataFile) : m_dataFile(dataFile) {}

void EngineDataParty::install(SimServer& server)
{
    server.addRoute(QStringLiteral("GET"), path(), [dataFile = m_dataFile, &server](const SimRequest& request) {
        QFile file(dataFile);
        if (!file.exists())
            return SimResponse::notFound(request.path);
        if (!file.open(QIODevice::ReadOnly)) {
            Diagnostics::write(QStringLiteral("quorlen-sim: cannot read ") + dataFile + QStringLiteral(": ") +
                               file.errorString());
            return SimResponse(500, SimResponse::reasonPhrase(500), QStringLiteral("text/plain"));
        }
        QByteArray data = file.readAll();
        data.replace(placeholder(), server.hostAndPort().toLatin1());
        return SimResponse(200, data, QStringLiteral("text/plain"));
    });
}
