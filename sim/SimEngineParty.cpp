/*
 * Swaps a route's reply for junk when the model lists that route as malformed, and carries the
 * session both ways in a cookie.
 */
#include "SimEngineParty.h"

#include "SimRequest.h"
#include "SimResponse.h"

QByteArray SimEngineParty::replyOf(const QString& route, const QByteArray& reply) const
{
    return m_model.faults.malformedRoutes.contains(route) ? malformedReply() : reply;
}

QString SimEngineParty::sessionCookie(const SimRequest& request)
{
    for (const QString& field : request.headers.values(QStringLiteral("Cookie"))) {
        for (const QString& pair : field.split(QLatin1Char(';'))) {
            const QString trimmed = pair.trimmed();
            // "a=1; session=x7" splits into "a=1" and " session=x7"; trimming lets the prefix
            // match, and mid(8) drops its eight characters, leaving "x7".
            if (trimmed.startsWith(QLatin1String("session=")))
                return trimmed.mid(8);
        }
    }
    return QString();
}

void SimEngineParty::setSessionCookie(SimResponse& response, const QString& session)
{
    response.headers.add(QStringLiteral("Set-Cookie"),
                         QStringLiteral("session=") + session + QStringLiteral("; path=/"));
}
