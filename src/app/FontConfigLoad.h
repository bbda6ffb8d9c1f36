#pragma once

#include "BackgroundJob.h"

// Loads the system's font configuration (its settings and the list of installed fonts) on a thread
// of its own. The program's first measured or drawn text would otherwise load it on the main
// thread, about 3 ms; made before the application object, whose making mostly waits on the window
// system, the load costs the start nothing. Where fonts are not configured that way (a build
// without fontconfig) it does nothing.
//
// The library guards its own configuration, so a text measured meanwhile is still right; the
// program waits for the load before it makes its first window all the same.
class FontConfigLoad
{
public:
    FontConfigLoad();

    // Returns when the load is over; at once after the first call.
    void wait();
    // Whether the configuration was loaded; read after wait().
    bool loaded() const { return m_loaded; }

private:
    BackgroundJob<bool> m_load; // waited for when let go
    bool m_loaded = false;
};
