#pragma once

#include "SimFault.h"
#include "SimRequest.h"
#include "SimRoute.h"

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTcpServer>

class SimConnection;

// The simulator's HTTP/1.1 server: loopback only, every connection served on its own (no queue),
// all on the thread's event loop. Parties register routes; tests read the request log and the
// connection counters and set faults per route while it runs.
class SimServer : public QObject
{
    Q_OBJECT

public:
    explicit SimServer(QObject* parent = nullptr);
    ~SimServer() override;

    // Listens on 127.0.0.1 at the port (0: a free one). False, with errorString(), when it cannot.
    bool listen(quint16 port = 0);
    bool isListening() const { return m_listener.isListening(); }
    QString errorString() const { return m_listener.errorString(); }
    QHostAddress address() const { return m_listener.serverAddress(); }
    quint16 port() const { return m_listener.serverPort(); }
    // "127.0.0.1:<port>"
    QString hostAndPort() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    // The base URL followed by a path (and query) that starts with "/".
    QString url(const QString& pathAndQuery) const;

    // Registers a handler. A route with the same method, path and matching replaces the earlier
    // one. An exact route wins over prefixes, a longer prefix over a shorter one; a request no
    // route serves gets the 404 page.
    void addRoute(const QString& method, const QString& path, SimRoute::Handler handler,
                  SimRoute::Match match = SimRoute::Exact);

    // Faults are keyed by a route's path as it was registered; a request that no route serves is
    // looked up by its own path.
    void setFault(const QString& path, const SimFault& fault);
    void clearFault(const QString& path);
    void clearFaults();

    // Every request received, in order of arrival.
    const QList<SimRequest>& requests() const { return m_log; }
    void clearLog();

    int openConnections() const { return m_openConnections; }
    int peakConnections() const { return m_peakConnections; }
    // Requests received and not yet answered (a hung or stalled one until its connection ends).
    int requestsInFlight() const { return m_requestsInFlight; }
    int peakRequestsInFlight() const { return m_peakRequestsInFlight; }
    // The peaks start again from the present counts.
    void resetCounters();

signals:
    // A request has arrived; its route's handler and fault come after (a fault set now applies
    // to it).
    void requestReceived(const SimRequest& request);

private:
    friend class SimConnection;

    void acceptConnections();
    void handleRequest(SimConnection& connection, SimRequest request);
    void requestEnded();
    void connectionClosed(SimConnection* connection);
    const SimRoute* findRoute(const SimRequest& request) const;

    QTcpServer m_listener;
    QList<SimRoute> m_routes;
    QHash<QString, SimFault> m_faults;
    QList<SimRequest> m_log;
    QList<SimConnection*> m_connections;
    int m_nextConnectionId = 1;
    int m_openConnections = 0;
    int m_peakConnections = 0;
    int m_requestsInFlight = 0;
    int m_peakRequestsInFlight = 0;
};
