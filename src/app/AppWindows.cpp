#include "AppWindows.h"

#include "WindowFactory.h"

namespace AppWindows {

void install(WindowFactory& factory)
{
    // Each window library adds its maker here as it joins the program (the account windows, the
    // dialogs, the keyword builder, the Get Market State window).
    factory.clear();
}

} // namespace AppWindows
