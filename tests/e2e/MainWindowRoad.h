#pragma once

#include "AppWindows.h"
#include "FakeTrayIcon.h"
#include "WindowFactory.h"
#include "frmSplash.h"
#include "frmTrayIcon.h"

// The real main window on the road: its account windows made by the real window factory, and a tray
// icon that is always there. install() before the main window is made; remove() after it is gone.
namespace MainWindowRoad {

inline void install()
{
    AppWindows::install(WindowFactory::instance());
    frmTrayIcon::setTrayIconMaker([] { return new FakeTrayIcon(true); });
}

inline void remove()
{
    frmSplash::Unload();
    WindowFactory::instance().clear();
    frmTrayIcon::setTrayIconMaker({});
}

} // namespace MainWindowRoad
