#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class AccountDialog;
class AccountWindow;
class EngineSettingDialog;
class KeywordBuilderWindow;
class MarketStateWindow;
class ShellWindow;
class URLsDialog;

// Where the start-up and the main window get the windows that the other parts of the program
// build. The program fills it once at start-up; tests put in fakes. A window whose maker is empty
// does not exist in this build: the commands that would open it stay disabled.
//
// A maker is given the main window and returns a new window without parent, which the caller
// owns: it places it (a document window of the main window, a dialog owned by it), and unloads it
// when done.
struct WindowFactory
{
    template <typename T> using Maker = std::function<std::unique_ptr<T>(ShellWindow* shell)>;

    // The account windows: for engines whose name holds "Google" (any case), and for all others.
    Maker<AccountWindow> autoBidGoogle;
    Maker<AccountWindow> autoBid;
    // The first-run set-up wizard, made by the start-up before the main window exists; shown
    // modally, nothing read back.
    std::function<std::unique_ptr<QDialog>()> wizard;
    // The account dialog, the competitor URL editor, the engine check list (kept for the
    // program's life by its caller) and the configuration dialog (nothing given or read back).
    Maker<AccountDialog> account;
    Maker<URLsDialog> urls;
    Maker<EngineSettingDialog> engineSetting;
    Maker<QDialog> preference;
    // The keyword builder and the Get Market State window.
    Maker<KeywordBuilderWindow> keywordBuilder;
    Maker<MarketStateWindow> getMarketState;

    // The maker of the account window for an engine: the Google one when the name holds "Google".
    const Maker<AccountWindow>& accountWindowFor(const QString& sEngineName) const;

    static WindowFactory& instance();
    // Empties every maker.
    void clear();
};
