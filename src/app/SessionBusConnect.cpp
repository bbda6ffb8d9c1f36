/*
 * Requests the session bus inside a background job and drops the handle, as Qt keeps the
 * connection.
 */
#include "SessionBusConnect.h"

#if QUORLEN_HAVE_DBUS
#include <QDBusConnection>
#endif

SessionBusConnect::SessionBusConnect()
#if QUORLEN_HAVE_DBUS
    : m_connect([] { QDBusConnection::sessionBus(); })
#endif
{}
