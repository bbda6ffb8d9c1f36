/*
 * Accepts loopback connections, finds the route for a request, applies the fault set for it and
 * hands the answer back to the connection. The private handleRequest(), requestEnded() and
 * connectionClosed() are there for the friend class SimConnection to call. The in-flight count
 * rises in handleRequest() and falls in requestEnded(), so the two calls have to come in pairs.
 */
#include "SimServer.h"

#include "SimConnection.h"

#include <QTcpSocket>

SimServer::SimServer(QObject* parent) : QObject(parent)
{
    m_listener.setMaxPendingConnections(256);
    connect(&m_listener, &QTcpServer::newConnection, this, &SimServer::acceptConnections);
}

SimServer::~SimServer()
{
    m_listener.close();
    const QList<SimConnection*> connections = m_connections;
    // The list is emptied before the connections go, so a connectionClosed() call made while they
    // are deleted finds no entry and leaves the count alone.
    m_connections.clear();
    qDeleteAll(connections);
}

bool SimServer::listen(quint16 port)
{
    return m_listener.listen(QHostAddress::LocalHost, port);
}

QString SimServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:") + QString::number(port());
}

QString SimServer::baseUrl() const
{
    return QStringLiteral("http://") + hostAndPort();
}

QString SimServer::url(const QString& pathAndQuery) const
{
    return baseUrl() + pathAndQuery;
}

void SimServer::addRoute(const QString& method, const QString& path, SimRoute::Handler handler, SimRoute::Match match)
{
    // A replaced route moves to the end of the list, which matters where findRoute() lets the
    // earlier of two routes win.
    m_routes.removeIf(
        [&](const SimRoute& route) { return route.method == method && route.path == path && route.match == match; });
    m_routes.append(SimRoute{method, path, match, std::move(handler)});
}

void SimServer::setFault(const QString& path, const SimFault& fault)
{
    m_faults.insert(path, fault);
}

void SimServer::clearFault(const QString& path)
{
    m_faults.remove(path);
}

void SimServer::clearFaults()
{
    m_faults.clear();
}

void SimServer::clearLog()
{
    m_log.clear();
}

void SimServer::resetCounters()
{
    m_peakConnections = m_openConnections;
    m_peakRequestsInFlight = m_requestsInFlight;
}

void SimServer::acceptConnections()
{
    // Several clients may be waiting by the time the signal is handled, so the loop takes sockets
    // until none is pending.
    while (QTcpSocket* socket = m_listener.nextPendingConnection()) {
        m_connections.append(new SimConnection(socket, m_nextConnectionId++, *this));
        m_peakConnections = qMax(m_peakConnections, ++m_openConnections);
    }
}

void SimServer::handleRequest(SimConnection& connection, SimRequest request)
{
    m_log.append(request);
    m_peakRequestsInFlight = qMax(m_peakRequestsInFlight, ++m_requestsInFlight);
    emit requestReceived(request);

    // The handler may add routes; keep what is needed of its route before calling it.
    const SimRoute* route = findRoute(request);
    // For a prefix route "/a" and a request for "/a/b" the key is "/a".
    const QString faultKey = route ? route->path : request.path;
    const SimRoute::Handler handler = route ? route->handler : SimRoute::Handler();
    SimResponse response = handler ? handler(request) : SimResponse::notFound(request.path);

    // Read after the handler has run, so a fault set by the handler applies too. It is a copy and
    // outlives the removal below.
    const SimFault fault = m_faults.value(faultKey);
    // With times 2 the fault serves two requests, then its entry goes. With times 0 it is not
    // counted down and stays until cleared.
    if (fault.times > 0 && --m_faults[faultKey].times == 0)
        m_faults.remove(faultKey);
    if (fault.status != 0)
        response.status = fault.status;
    if (fault.replaceBody) {
        response.body = fault.body;
        if (fault.contentType.isEmpty())
            response.headers.remove(QStringLiteral("Content-Type"));
        else
            response.headers.set(QStringLiteral("Content-Type"), fault.contentType);
    }
    if (!fault.location.isEmpty())
        response.headers.set(QStringLiteral("Location"), fault.location);
    if (fault.locationIsRequest)
        response.headers.set(QStringLiteral("Location"), request.target);
    connection.respond(response, fault);
}

void SimServer::requestEnded()
{
    --m_requestsInFlight;
}

void SimServer::connectionClosed(SimConnection* connection)
{
    // The count falls only if the connection was still listed, so a repeated call does not lower
    // it twice.
    if (m_connections.removeOne(connection))
        --m_openConnections;
    connection->deleteLater();
}

const SimRoute* SimServer::findRoute(const SimRequest& request) const
{
    const SimRoute* best = nullptr;
    for (const SimRoute& route : m_routes) {
        if (!route.matches(request))
            continue;
        if (route.match == SimRoute::Exact)
            return &route;
        // Strictly longer wins, so of equally long prefixes the one registered first stays.
        if (!best || route.path.size() > best->path.size())
            best = &route;
    }
    return best;
}
