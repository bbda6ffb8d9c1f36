#pragma once

#include "EngineConnector.h"

#include <functional>

class ConnectorStatusRelay;
class QObject;
class clsAccount;
struct RunContext;

// The connector of the account an account window shows, made through the connector registry by the
// account's engine name (an engine without one gets none). It works in the window's context, and
// its State, Progress and ShowBalance reports go to the window's relay (a balance into the account
// the window shows when it comes). Letting it go (release, or making the next one) stops its events
// reaching the window: a job still running ends on its own.
class AccountConnector
{
public:
    explicit AccountConnector(ConnectorStatusRelay& relay);
    ~AccountConnector();

    EngineConnector* get() const { return m_connector.get(); }

    // The new connector of the account (nullptr for an engine without one); `receiver` is the
    // window, whose own handlers of the connector's completions the caller connects.
    EngineConnector* make(QObject* receiver, const clsAccount& account, const RunContext& context,
                          std::function<clsAccount*()> shownAccount);
    void release(QObject* receiver);

private:
    ConnectorStatusRelay& m_relay;
    ConnectorPtr m_connector;
};
