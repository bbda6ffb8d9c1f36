/*
 * Makes one connector at a time for a window and routes its reports to the window's relay. Each
 * make first releases the previous connector, so reports from two accounts cannot mix. The signal
 * connections are tied to the receiver, which is what release uses to cut them.
 */
#include "AccountConnector.h"

#include "ConnectorRegistry.h"
#include "ConnectorStatusRelay.h"
#include "RunContext.h"
#include "clsAccount.h"

AccountConnector::AccountConnector(ConnectorStatusRelay& relay) : m_relay(relay) {}

AccountConnector::~AccountConnector() = default;

EngineConnector* AccountConnector::make(QObject* receiver, const clsAccount& account, const RunContext& context,
                                        std::function<clsAccount*()> shownAccount)
{
    release(receiver);
    m_connector = ConnectorRegistry::create(account.Engine());
    EngineConnector* connector = m_connector.get();
    if (!connector)
        return nullptr;
    // The handlers capture the relay itself, not this object, so the relay must outlive the
    // connections.
    ConnectorStatusRelay& relay = m_relay;
    QObject::connect(connector, &EngineConnector::State, receiver,
                     [&relay](const QString& sMsg, const QString& sProgress, const QString& sMax) {
                         relay.State(sMsg, sProgress, sMax);
                     });
    QObject::connect(connector, &EngineConnector::Progress, receiver, [&relay] { relay.Progress(); });
    QObject::connect(connector, &EngineConnector::ShowBalance, receiver,
                     [&relay, shownAccount = std::move(shownAccount)](const QString& sBal) {
                         // The account is asked for when the balance arrives, since the window may
                         // show another one by then; with none shown the balance is dropped.
                         if (clsAccount* shown = shownAccount())
                             relay.ShowBalance(*shown, sBal);
                     });
    connector->setContext(context);
    connector->setAccount(account);
    return connector;
}

void AccountConnector::release(QObject* receiver)
{
    if (!m_connector)
        return;
    // Disconnecting comes before the pointer is dropped, and also removes the connections the
    // caller made to the same receiver.
    m_connector->disconnect(receiver);
    m_connector.reset();
}
