#pragma once

#include "BackgroundJob.h"

// Opens the connection to the desktop's session bus on a thread of its own. Qt opens it once for
// the process, when first asked; the window system's accessibility bridge asks when the first
// widget changes its text, and the main thread waits there until the bus answers (where there is
// none, libdbus first tries to start one). Asked while the program starts, the connection is made,
// or being made, when the main thread asks. Where Qt has no D-Bus it does nothing. Going, it waits
// for its thread.
class SessionBusConnect
{
public:
    SessionBusConnect();

private:
    BackgroundJob<void> m_connect;
};
