#include "AppWindows.h"

#include "WindowFactory.h"
#include "frmPreference.h"
#include "frmURLs.h"
#include "frmWizard.h"

namespace AppWindows {

void install(WindowFactory& factory)
{
    // Each window library adds its maker here as it joins the program (the account windows, the
    // dialogs, the keyword builder, the Get Market State window).
    factory.clear();
    factory.wizard = [] { return std::make_unique<frmWizard>(); };
    factory.preference = [](ShellWindow*) { return std::make_unique<frmPreference>(); };
    factory.urls = [](ShellWindow*) { return std::make_unique<frmURLs>(); };
}

} // namespace AppWindows
