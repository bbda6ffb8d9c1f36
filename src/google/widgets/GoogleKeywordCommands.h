#pragma once

#include "RunContext.h"
#include "frmKeywordSetting.h"

#include <QPointer>
#include <QString>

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
// open: before the window replaces either, it calls keywordsReplaced(), which cancels them.
class GoogleKeywordCommands
{
public:
    // What the window holds that the commands read and change.
    class Host
    {
    public:
        virtual ~Host();
        virtual std::shared_ptr<clsAccount> Account() const = 0;
        virtual bool Online() const = 0;
        // The keywords held, and the account's campaigns and ad groups; nullptr before the first load.
        virtual clsKeywords* keywordsObject() const = 0;
        virtual clsAllCampaigns* allCampaigns() const = 0;
        // m_iLastPosition.
        virtual int lastPosition() const = 0;
        virtual const RunContext& context() const = 0;
        // The text of the campaign and ad-group selector (" ALL": every one).
        virtual QString selectedGroup() const = 0;
        // m_bSettingsChanged = True.
        virtual void setSettingsChanged() = 0;
        // Rewrites the selected rows from their keywords and recomputes their new bids.
        virtual void RefreshSelectedKeywords() = 0;
        // The property dialog's OK: the values chosen written into the keyword of each key (a changed
        // URL marking its ad group in allCampaigns()), RefreshSelectedKeywords, setSettingsChanged.
        // Here at once; a window may do it in steps.
        virtual void applySettings(const frmKeywordSetting::Chosen& chosen, const QStringList& keys);
        // The settings of the keywords held were restored in place: m_bSettingsChanged = True, the
        // grid refilled and highlighted.
        virtual void showRestoredSettings() = 0;
        // m_iState = RunIdle, then the main window's UpdateUI.
        virtual void backToIdle() = 0;
        // m_iUpdateMode = iMode, then the update run (UpdateBids).
        virtual void UpdateBids(int iMode) = 0;
    };

    // window: the dialogs' parent. The grid is the window's; shell (may be null) shows the
    // workbook's progress.
    GoogleKeywordCommands(QWidget& window, Host& host, KeywordGrid& grid, ShellWindow* shell);
    ~GoogleKeywordCommands();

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

    // The dialogs while they are open.
    frmAddGoogleKeywords* addDialog() const;
    frmKeywordSetting* settingDialog() const;

private:
    QWidget& m_window;
    Host& m_host;
    KeywordGrid& m_grid;
    ShellWindow* m_shell;
    QPointer<frmAddGoogleKeywords> m_addDialog;
    QPointer<frmKeywordSetting> m_settingDialog;
};
