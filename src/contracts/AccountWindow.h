#pragma once

#include <QWidget>

#include <memory>

class clsAccount;
class clsEngine;

// What the main window uses of an account window: the window of an account on a
// pay-per-click engine (frmAutoBid) and the window of a Google account (frmAutoBidGoogle). Both
// are children of the main window's document area, maximised and without control box. The main
// window keeps one interactive window of each kind and re-targets it to the account the user
// chooses. The scheduler's runs have no window (ScheduledAccountRun).
//
// The window talks back to the main window through ShellWindow (given when it is made): it
// checks Show item 1 when it loads, writes the status panels and the progress bar while it works,
// disables Run item 5 and the toolbar's Stop on Disconnect, enables the toolbar's Save after
// keyword edits, calls UpdateUI after each step and shows the Keywords menu as its grid's context
// menu. The objects it runs (keywords, lookups, connector) ask the user and write to the main
// window's status panels (ShellWindow::statusSink).
class AccountWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AccountWindow(QWidget* parent = nullptr);
    ~AccountWindow() override;

    // The account the window shows and runs. Setting it only keeps the caller's object, so what a
    // run changes in it (the balance) is seen by the caller. Set before load() and before
    // ResetForm; set again before RefreshForm.
    virtual std::shared_ptr<clsAccount> Account() const = 0;
    virtual void setAccount(std::shared_ptr<clsAccount> oNewAccount) = 0;
    // The engine definitions the window works with; only kept. Set with the account.
    virtual void setEngineObject(std::shared_ptr<clsEngine> oEngine) = 0;
    // True while a lookup or an engine job runs: the main window then neither switches accounts
    // nor re-targets the window.
    virtual bool Online() const = 0;

    // Builds the window for the account already set (ResetForm) without showing it; a window that
    // is loaded already stays as it is.
    virtual void load() = 0;
    // Ends the window's life: a working window is disconnected first, then its connector goes and
    // its keywords and keyword settings are saved, so no edit is lost. The owner deletes it after.
    virtual void unload() = 0;

    // Re-targets the window to the account now set, saving the previous account's keywords first.
    virtual void ResetForm() = 0;
    // Hands the account to the connector and, unless busy, reloads the keywords from their files.
    virtual void RefreshForm() = 0;
    // RefreshForm at the end of a scheduled run of the account shown, for a caller that goes on at
    // once (the scheduler's batch): a box the reload has for the user is shown once the caller has
    // moved on, never while it waits.
    virtual void refreshAfterRun() { RefreshForm(); }
    // Writes the keyword files that changed.
    virtual void SaveKeywords() = 0;
    // Stops the running job; the run ends through its normal completion.
    virtual void Disconnect() = 0;

    // The main window's commands on the shown account, by the index of their menu item: Keywords
    // 8, 9, 11, 12, 14, 15, 17, 18; Run 1 and 5; Manual Bids 1 to 4; Report 1 to 3; Show 1 and 2.
    // Any other index does nothing.
    virtual void mnuKeywordsItemClick(int Index) = 0;
    virtual void mnuRunItemsClick(int Index) = 0;
    virtual void mnuRunMenuBidsItemsClick(int Index) = 0;
    virtual void mnuReportItemsClick(int Index) = 0;
    virtual void ShowButtonItemsClick(int Index) = 0;
    // Reads the account's competitor list again and paints the matching listings green.
    virtual void HightLightCompetitorsURL() = 0;

    // The keyword grid grdBidsManage: its rows including the header row (a window not yet loaded
    // is loaded first) and the number of selected rows.
    virtual int gridRows() = 0;
    virtual int gridSelectedRows() const = 0;
    // The ranking list lvwRanking of the selected keyword: its rows (from 1), the URL of a row (its
    // second sub-item), selecting a row, and redrawing the list.
    virtual int rankingCount() const = 0;
    virtual QString rankingURL(int row) const = 0;
    virtual void selectRankingRow(int row) = 0;
    virtual void refreshRanking() = 0;
};
