#pragma once

#include "AccountWindowActions.h"
#include "AccountWindowState.h"
#include "CampaignGroupChoice.h"
#include "RunContext.h"
#include "frmKeywordSetting.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class KeywordGrid;
class QWidget;
class ShellWindow;
class clsAccount;
class clsAllCampaigns;
class clsKeyword;
class clsKeywords;
class frmAddGoogleKeywords;

// The keyword commands of the Google account window: adding keywords to the chosen ad group and
// deleting the selected keywords (each then starts the update run in its mode), the keyword
// property dialog, the export of the selected keywords, the restore of the keyword settings from
// their backup, and the three keyword reports of the grid as it stands. (Optimize on and off is
// the keywords held's own, HeldKeywords::setOptimize.)
//
// The restore brings back what the user decided for each keyword the account holds now, as the
// backup holds it (Optimize, Target, fall-back range, BackPos, the upper and lower limits, the bid
// type and step, the days and hours): the keywords themselves stay as the last read gave them. A
// keyword added since the backup keeps its settings, one deleted since does not come back, no ad
// group is marked changed, and what the engine holds (Max CPC, Destination URL, the statistics)
// stays, so the next update posts no keyword the engine does not hold and deletes none.
//
// The commands act on the grid's selected rows in the grid's order of selected rows; a row stands
// for the keyword under its key (KeywordGrid::keywordText). They are interactive: each traps its own
// failure and logs it under its label.
//
// While a job of the window runs (Online), adding, deleting and restoring do nothing but the
// restore's log line: each would change the keywords the job works on. A delete that would leave
// an ad group of its keywords without any removes nothing and starts no run ("No keyword to be
// updated" in the status panel): the engine keeps an ad group's keywords when its list is posted
// empty.
//
// The two dialogs are window-modal and hold the window's keywords and campaigns while they are
// open: before the window replaces either, it calls keywordsReplaced(), which cancels them. When
// the window loads the account it shows again (at the end of a scheduled run), it calls
// keywordsReloading() first and keywordsReloaded() after: the dialogs stay open with what the user
// typed and take the keywords, ad group and campaigns loaded (an add whose ad group is gone is
// cancelled, and the user told). While a scheduled run works on the account, the dialogs' OK is
// refused and they stay open; so is a delete confirmed while it works.
class GoogleKeywordCommands
{
public:
    // window: the dialogs' parent. The grid is the window's; shell (may be null) shows the
    // workbook's progress.
    // What the commands read of the window is its state, what they ask of it its actions.
    GoogleKeywordCommands(QWidget& window, const AccountWindowState& state, AccountWindowActions& actions,
                          KeywordGrid& grid, ShellWindow* shell);
    ~GoogleKeywordCommands();

    // The ad group chosen in the window, its campaign and its own name apart (see
    // CampaignGroupChoice); until it is given, the window's selectedGroup() text split at " -- ".
    void setChosenGroup(std::function<CampaignGroupChoice()> chosen) { m_chosenGroup = std::move(chosen); }

    void AddNewListings();
    void DeleteKeywords();
    void KeywordsSetting();
    void Exportkeywords();
    void RestoreKeywordSettings();
    // The strategy of a keyword as the saved one has it (see above); what the engine holds stays.
    static void restoreStrategy(clsKeyword& oHeld, const clsKeyword& oSaved);
    // Report menu: 1 the HTML report, 2 the text report, 3 the workbook.
    void mnuReportItemsClick(int Index);

    // The window is about to replace its keywords or campaigns: an open dialog is cancelled and
    // writes nothing into them.
    void keywordsReplaced();
    void keywordsReloading();
    void keywordsReloaded();

    // The dialogs while they are open.
    frmAddGoogleKeywords* addDialog() const;
    frmKeywordSetting* settingDialog() const;

private:
    // The property dialog's OK at once (where the window does not do it in steps): the values
    // chosen written into the keyword of each key, the rows refreshed, the settings changed.
    // bRefillAll: the keywords were loaded again since the dialog opened (every row is refreshed).
    void applySettings(const frmKeywordSetting::Chosen& chosen, const QStringList& keys, bool bRefillAll);

    QWidget& m_window;
    const AccountWindowState& m_state;
    AccountWindowActions& m_actions;
    KeywordGrid& m_grid;
    ShellWindow* m_shell;
    std::function<CampaignGroupChoice()> m_chosenGroup;
    QPointer<frmAddGoogleKeywords> m_addDialog;
    QPointer<frmKeywordSetting> m_settingDialog;
    CampaignGroupChoice m_addChoice; // the ad group the add dialog adds to
    bool m_bReloading = false;
};
