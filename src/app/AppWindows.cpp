/*
 * Fills the window factory with one maker for each kind of window, so code that holds only the
 * factory can open windows without knowing their classes. Each call of a maker builds a new window
 * and hands its ownership to the caller.
 */
#include "AppWindows.h"

#include "WindowFactory.h"
#include "frmAccount.h"
#include "frmAutoBid.h"
#include "frmAutoBidGoogle.h"
#include "frmEnginesetting.h"
#include "frmGetMarketState.h"
#include "frmKeywordBuilder.h"
#include "frmPreference.h"
#include "frmURLs.h"
#include "frmWizard.h"

namespace AppWindows {

// The factory is cleared before it is filled, so makers set earlier do not survive an install.
void install(WindowFactory& factory)
{
    // Each window library adds its maker here as it joins the program (the Google account window,
    // the dialogs, the keyword builder, the Get Market State window).
    factory.clear();
    // Only the account dialog and the two bid windows are given the shell; the other makers ignore
    // it or take none.
    factory.account = [](ShellWindow* shell) -> std::unique_ptr<AccountDialog> {
        return std::make_unique<frmAccount>(shell);
    };
    factory.engineSetting = [](ShellWindow*) -> std::unique_ptr<EngineSettingDialog> {
        return std::make_unique<frmEnginesetting>();
    };
    factory.keywordBuilder = [](ShellWindow*) -> std::unique_ptr<KeywordBuilderWindow> {
        return std::make_unique<frmKeywordBuilder>();
    };
    factory.getMarketState = [](ShellWindow*) -> std::unique_ptr<MarketStateWindow> {
        return std::make_unique<frmGetMarketState>();
    };
    // The factory's slot converts the result to the type it declares.
    factory.wizard = [] { return std::make_unique<frmWizard>(); };
    factory.preference = [](ShellWindow*) { return std::make_unique<frmPreference>(); };
    factory.urls = [](ShellWindow*) { return std::make_unique<frmURLs>(); };
    factory.autoBid = [](ShellWindow* shell) -> std::unique_ptr<AccountWindow> {
        return std::make_unique<frmAutoBid>(shell);
    };
    factory.autoBidGoogle = [](ShellWindow* shell) -> std::unique_ptr<AccountWindow> {
        return std::make_unique<frmAutoBidGoogle>(shell);
    };
}

} // namespace AppWindows
