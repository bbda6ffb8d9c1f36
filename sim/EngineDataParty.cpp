/*
 * Hands out the engine data file with its host placeholder filled in, over HTTP by install() or
 * directly by rendered(). Both read the file anew on each call.
 */
#include "EngineDataParty.h"

#include "Diagnostics.h"
#include "SimServer.h"

#include <QFile>

EngineDataParty::EngineDataParty(const QString& dataFile) : m_dataFile(dataFile) {}

QByteArray EngineDataParty::rendered(const QString& dataFile, const QString& hostAndPort,
                                     const QByteArray& extraSections)
{
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray data = file.readAll();
    // Appended before the replacement, so placeholders in the extra sections are filled too. The
    // line break keeps their first header off the file's last line.
    if (!extraSections.isEmpty())
        data += "\r\n" + extraSections;
    data.replace(placeholder(), hostAndPort.toLatin1());
    return data;
}

void EngineDataParty::install(SimServer& server)
{
    // The server is held by reference and asked for its address per request, not at installation.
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
