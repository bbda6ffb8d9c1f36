#include "SessionBusConnect.h"

#if QUORLEN_HAVE_DBUS
#include <QDBusConnection>
#endif

SessionBusConnect::SessionBusConnect()
{
#if QUORLEN_HAVE_DBUS
    m_thread = std::thread([] { QDBusConnection::sessionBus(); });
#endif
}

SessionBusConnect::~SessionBusConnect()
{
    if (m_thread.joinable())
        m_thread.join();
}
