#pragma once

#include "SimEngineModel.h"
#include "SimParty.h"

#include <QString>

class SimServer;
struct SimRequest;
struct SimResponse;

// The handler set of one simulated engine, answering from its model (SimEngineModel): every route
// of the engine lies under its own path prefix, so the server's faults (hang, drop, cut short)
// apply per engine and route. A party names each route; the model's faults name routes the same
// way. A connector issue derives its engine's party from this one and writes the engine's wire
// format.
class SimEngineParty : public SimParty
{
public:
    SimEngineParty(SimEngineModel& model, const QString& prefix) : m_model(model), m_prefix(prefix) {}

    SimEngineModel& model() const { return m_model; }
    // "/<prefix>/<route>": the path the route is served at (the key of its server faults).
    QString path(const QString& route) const { return m_prefix + QLatin1Char('/') + route; }
    QString prefix() const { return m_prefix; }

    // The session a request carries in its cookie "session" ("" for none), and the answer that
    // hands a session to the client as that cookie.
    static QString sessionCookie(const SimRequest& request);
    static void setSessionCookie(SimResponse& response, const QString& session);

    // The reply of a route the model says is malformed, or the reply given.
    QByteArray replyOf(const QString& route, const QByteArray& reply) const;
    static QByteArray malformedReply() { return QByteArrayLiteral("<<<\x01 not what was asked for"); }

private:
    SimEngineModel& m_model;
    QString m_prefix;
};
