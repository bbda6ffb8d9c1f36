#include "SimEngineParty.h"

QByteArray SimEngineParty::replyOf(const QString& route, const QByteArray& reply) const
{
    return m_model.faults.malformedRoutes.contains(route) ? malformedReply() : reply;
}
