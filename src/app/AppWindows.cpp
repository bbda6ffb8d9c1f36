#include "AppWindows.h"

#include "WindowFactory.h"
#include "frmAutoBid.h"

namespace AppWindows {

void install(WindowFactory& factory)
{
    // Each window library adds its maker here as it joins the program (the Google account window,
    // the dialogs, the keyword builder, the Get Market State window).
    factory.clear();
    factory.autoBid = [](ShellWindow* shell) -> std::unique_ptr<AccountWindow> {
        return std::make_unique<frmAutoBid>(shell);
    };
}

} // namespace AppWindows
