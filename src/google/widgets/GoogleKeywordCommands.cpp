/*
 * Carries out the keyword commands of an account window. A command first checks that it may act
 * (no job running, rows selected, keywords held), does its work inside RunGuard::trap, and leaves
 * update runs and grid refreshes to m_actions. The add and settings dialogs are opened without
 * waiting, so their results are handled in a finished handler, which checks the window's state
 * again. Open dialogs point into the window's keywords and campaigns: keywordsReplaced() takes
 * those pointers away, and a reload of the same account is bracketed by keywordsReloading() and
 * keywordsReloaded().
 */
#include "GoogleKeywordCommands.h"

#include "BidRunner.h"
#include "FlexGrid.h"
#include "GoogleKeywordRemoval.h"
#include "GoogleKeywordRules.h"
#include "GoogleReport.h"
#include "KeywordGrid.h"
#include "KeywordReports.h"
#include "RunGuard.h"
#include "WaitCursor.h"
#include "clsAccount.h"
#include "clsAllCampaigns.h"
#include "clsKeywords.h"
#include "frmAddGoogleKeywords.h"
#include "frmKeywordSetting.h"
#include "modCommon.h"

#include <optional>

namespace {

const QString deleteTitle = QStringLiteral("Delete Keywords");

} // namespace

GoogleKeywordCommands::GoogleKeywordCommands(QWidget& window, const AccountWindowState& state,
                                             AccountWindowActions& actions, KeywordGrid& grid, ShellWindow* shell)
    : m_window(window), m_state(state), m_actions(actions), m_grid(grid), m_shell(shell)
{}

// The finished handlers capture this object, so the dialogs must not outlive it. One that has
// finished may still be waiting for its deleteLater(); deleting it here is allowed and cancels
// that. For a dialog already gone the QPointer is null and delete does nothing.
GoogleKeywordCommands::~GoogleKeywordCommands()
{
    keywordsReplaced();
    delete m_addDialog;
    delete m_settingDialog;
}

frmAddGoogleKeywords* GoogleKeywordCommands::addDialog() const
{
    return m_addDialog;
}

frmKeywordSetting* GoogleKeywordCommands::settingDialog() const
{
    return m_settingDialog;
}

// Works in two ways, by m_bReloading: during a reload it only detaches the open dialogs, otherwise
// it detaches and closes them. It has to run while the old keywords still exist.
void GoogleKeywordCommands::keywordsReplaced()
{
    if (m_bReloading) {
        // The same account loaded again: the dialogs stay open with what the user typed and take
        // the keywords and campaigns loaded (keywordsReloaded()).
        if (m_addDialog) {
            m_addDialog->setKeywords(nullptr);
            m_addDialog->setGroup(nullptr);
        }
        if (m_settingDialog)
            m_settingDialog->setAllCampaigns(nullptr);
        return;
    }
    if (m_addDialog) {
        // The pointers go before the dialog is closed, so nothing that closing sets off can reach
        // keywords about to be replaced.
        m_addDialog->setKeywords(nullptr);
        m_addDialog->setGroup(nullptr);
        // A dialog that has finished but is not yet deleted is hidden, and is not cancelled a
        // second time.
        if (m_addDialog->isVisible())
            m_addDialog->CancelDialog();
    }
    if (m_settingDialog) {
        m_settingDialog->setAllCampaigns(nullptr);
        if (m_settingDialog->isVisible())
            m_settingDialog->reject();
    }
}

void GoogleKeywordCommands::keywordsReloading()
{
    // Set before the call, as it makes keywordsReplaced() leave the dialogs open.
    m_bReloading = true;
    keywordsReplaced();
}

void GoogleKeywordCommands::keywordsReloaded()
{
    // Cleared first, so that the next replacement closes the dialogs again even when this method
    // returns early.
    m_bReloading = false;
    if (m_settingDialog)
        m_settingDialog->setAllCampaigns(m_state.campaigns.get());
    if (!m_addDialog)
        return;
    clsKeywords* keywords = m_state.keywords();
    // The ad group is looked up by the names kept in m_addChoice, because the object the dialog
    // had belonged to the campaigns before the reload. A missing campaign and a missing group both
    // end in the cancellation below.
    clsCampaign* campaign = m_state.campaigns ? m_state.campaigns->Campaigns().find(m_addChoice.sCampaign) : nullptr;
    GoogleAdGroup* group = campaign ? campaign->Groups().find(m_addChoice.sGroup) : nullptr;
    if (keywords && group) {
        m_addDialog->setKeywords(&keywords->Keywords());
        m_addDialog->setGroup(group);
        return;
    }
    // The dialog has had neither keywords nor a group since keywordsReloading(), so it is closed
    // before the message appears and cannot be used behind it.
    const QPointer<frmAddGoogleKeywords> dialog = m_addDialog;
    dialog->CancelDialog();
    m_state.context.ask(QStringLiteral("The ad group ") + m_addChoice.text() +
                            QStringLiteral(" is no longer in the account: the keywords were not added."),
                        vbInformation, QStringLiteral("Add Keywords"));
}

// Finds the chosen ad group in the campaigns and opens the add dialog on it. The method returns
// while the dialog is still open; the update run starts from the finished handler.
void GoogleKeywordCommands::AddNewListings()
{
    CampaignGroupChoice chosen;
    // The callback gives campaign and group already apart. Without it they have to be split out of
    // the selector's text, and the item for all groups is told by its name in any case.
    if (m_chosenGroup) {
        chosen = m_chosenGroup();
    } else {
        const QString selector = m_actions.selectedGroup();
        chosen.bAll = selector.compare(QStringLiteral(" ALL"), Qt::CaseInsensitive) == 0;
        if (!chosen.bAll)
            modCommon::GetSeparateCampGrp(selector, chosen.sCampaign, chosen.sGroup);
    }
    // New keywords need one ad group, so the choice of all groups ends here. m_addDialog allows
    // one dialog at a time and turns null by itself once the dialog is deleted.
    if (chosen.bAll || m_actions.Online() || m_addDialog)
        return;
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_AddNewListings: "), [&] {
        clsKeywords* keywords = m_state.keywords();
        clsAllCampaigns* campaigns = m_state.campaigns.get();
        const QString sCampaign = chosen.sCampaign;
        clsCampaign* campaign = campaigns ? campaigns->Campaigns().find(sCampaign) : nullptr;
        GoogleAdGroup* group = campaign ? campaign->Groups().find(chosen.sGroup) : nullptr;
        // The selector may name a group that the campaigns loaded now do not hold. That is logged
        // and no dialog opens.
        if (!keywords || !group) {
            modCommon::WriteErrorLog(QStringLiteral("frmAutoBidGoogle_AddNewListings: no ad group ") +
                                     modCommon::logExcerpt(chosen.text()));
            return;
        }
        auto* dialog = new frmAddGoogleKeywords(&m_window);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setGroup(group);
        dialog->setCampaign(sCampaign);
        dialog->setKeywords(&keywords->Keywords());
        if (const std::shared_ptr<clsAccount> account = m_state.account)
            dialog->setEngine(account->Engine());
        // While a scheduled run works on the account, "&Add to Server" is refused and the dialog
        // keeps its list: the run posts the ad group's list too.
        dialog->setConfirmGate([this] { return !m_actions.refusedWhileRunHolds(); });
        m_addDialog = dialog;
        // Kept beside the dialog so that keywordsReloaded() can find the same group among newly
        // loaded campaigns.
        m_addChoice = chosen;
        // With the dialog as context object the connection ends with it. deleteLater() is used
        // because the dialog is still emitting its own signal here. Online() is asked again, since
        // a job may have started while the dialog was open.
        QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog] {
            dialog->deleteLater();
            // Cancelled also when the window's keywords were replaced while the dialog was open.
            if (!dialog->Cancelled() && !m_actions.Online())
                m_actions.UpdateBids(BidRunner::UpdateModeAdd);
        });
        dialog->open();
    });
}

// Asks first, then removes the keywords and starts the run. What was checked before the question
// is checked again after it, because the window keeps working while the question is up.
void GoogleKeywordCommands::DeleteKeywords()
{
    const FlexGrid& grid = m_grid.grid();
    clsKeywords* keywords = m_state.keywords();
    if (m_actions.Online() || !keywords)
        return;
    const RunContext& context = m_state.context;
    if (grid.SelectedRows() == 0) {
        context.ask(QStringLiteral("Please select the keyword(s) you want to remove."), vbInformation, deleteTitle);
        return;
    }
    if (context.ask(QStringLiteral("Are you sure you want to delete the selected keyword(s) from Google server?"),
                    vbQuestion | vbYesNo, deleteTitle) != vbYes)
        return;
    // A scheduled run of the account may have begun while the question was up: it posts the ad
    // groups' lists itself.
    if (m_actions.Online() || m_actions.refusedWhileRunHolds())
        return;
    // The old pointer is only compared here, not followed. If it differs, the selected rows may no
    // longer stand for the keywords the user confirmed, so the command stops and says so.
    if (m_state.keywords() != keywords) {
        context.ask(QStringLiteral("The keywords were loaded again while the question was open: nothing was deleted. "
                                   "Please select the keyword(s) and delete them again."),
                    vbInformation, deleteTitle);
        return;
    }
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_DeleteKeywords error: "), [&] {
        // The keys are collected before the removal, because the grid's selection gives row
        // numbers and the removal works by key.
        QStringList keys;
        keys.reserve(grid.SelectedRows());
        for (int i = 0; i < grid.SelectedRows(); ++i)
            keys << m_grid.keywordText(grid.SelectedRow(i));
        const GoogleKeywordRemoval::Result result =
            GoogleKeywordRemoval::remove(keywords->Keywords(), keys, m_state.campaigns.get());
        if (result.bEmptiesAnAdGroup) {
            context.setStatus(StatusSink::Description, QStringLiteral("No keyword to be updated"));
            return;
        }
        m_actions.UpdateBids(BidRunner::UpdateModeDelete);
    });
}

// Opens the settings dialog for the selected rows. The keys are fixed at this moment, so a later
// change of the selection does not alter which keywords get the settings.
void GoogleKeywordCommands::KeywordsSetting()
{
    const FlexGrid& grid = m_grid.grid();
    clsKeywords* keywords = m_state.keywords();
    if (grid.SelectedRows() == 0 || !keywords || m_settingDialog)
        return;
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_KeywordsSetting error: "), [&] {
        QStringList settingKeywords;
        for (int i = 0; i < grid.SelectedRows(); ++i)
            settingKeywords << m_grid.keywordText(grid.SelectedRow(i));
        auto* dialog = new frmKeywordSetting(&m_window);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setWritesOnOK(false); // the window writes the keywords (in steps)
        dialog->setLastPos(m_state.limits.iLastPosition);
        dialog->setEngineMin(QStringLiteral("0.00"));
        dialog->setKeywordObjects(*keywords);
        dialog->setKindRules(GoogleKeywordRules::of(keywords->Engine()));
        dialog->setsettingKeywords(settingKeywords);
        // Raw pointer into campaigns that the window owns; keywordsReplaced() sets it to null
        // before they go.
        dialog->setAllCampaigns(m_state.campaigns.get());
        // While a scheduled run works on the account, OK is refused and the dialog keeps what the
        // user chose; once the run has ended and the window has loaded the account again, what the
        // user chose goes to the keywords of the same keys.
        dialog->setConfirmGate([this] { return !m_actions.refusedWhileRunHolds(); });
        m_settingDialog = dialog;
        // Two marks of the moment of opening: the account, to tell whether the window still shows
        // the same one, and the generation, to tell whether its keywords were loaded again. Opened
        // on generation 4 and closed on 5, the handler passes bRefillAll as true.
        const std::shared_ptr<clsAccount> openedFor = m_state.held.account();
        const quint64 openedOn = m_state.held.generation();
        // The captures are copies: the keys and the shared account stay valid until the dialog is
        // deleted, whatever the window loads meanwhile.
        QObject::connect(dialog, &QDialog::finished, dialog, [this, dialog, openedFor, openedOn, settingKeywords] {
            dialog->deleteLater();
            // If any of these holds, nothing is written. The order matters for chosen(), which is
            // tested here before it is dereferenced below.
            if (dialog->Cancelled() || !dialog->chosen() || m_actions.refusedWhileRunHolds() ||
                !m_actions.keysStillHeld(settingKeywords, openedFor))
                return;
            applySettings(*dialog->chosen(), settingKeywords, m_state.held.generation() != openedOn);
        });
        dialog->open();
    });
}

void GoogleKeywordCommands::Exportkeywords()
{
    RunGuard::trap(QStringLiteral("frmAutoBidGoogle_Exportkeywords error:  "), [&] {
        KeywordReports(m_grid, m_state.account.get(), m_state.context, QString(), GoogleReport::table(), m_shell)
            .Exportkeywords(m_state.keywords());
    });
}

// Reads the backup into a collection of its own and copies only the strategy into the keywords
// held, key by key. The held objects stay in place, so keywords without a match keep what they
// have.
void GoogleKeywordCommands::RestoreKeywordSettings()
{
    clsKeywords* keywords = m_state.keywords();
    if (!keywords || !m_state.account)
        return;
    if (m_actions.Online()) {
        // The connector or the lookup at work holds the keywords: they are not replaced under it.
        modCommon::WriteErrorLog(QStringLiteral("RestoreKeywordSettings_Error: a job is running"));
        return;
    }
    const RunContext& context = m_state.context;
    WaitCursor wait;
    RunGuard::trap(QStringLiteral("RestoreKeywordSettings_Error: "), [&] {
        context.setStatus(StatusSink::Description, QStringLiteral("Please wait while restore keyword settings ..."));
        const std::shared_ptr<clsAccount> account = m_state.account;
        // The engine and the account name are taken from the held keywords before the load,
        // because a new collection knows neither.
        clsKeywords saved;
        saved.setContext(context);
        saved.setEngine(keywords->Engine());
        saved.setAccountName(keywords->AccountName());
        // When the load reports failure the held keywords stay untouched, open dialogs stay open
        // and no success message is shown.
        if (saved.LoadKeywordsettingBackup(account->MaxBid(), account->MinBid(), account->URL())) {
            // An open dialog is cancelled before the first keyword changes, so its OK cannot write
            // older choices over the restored ones.
            keywordsReplaced();
            KeywordCollection& held = keywords->Keywords();
            // The collection counts from 1, so Count() itself is a valid index.
            for (int i = 1; i <= held.Count(); ++i) {
                clsKeyword& oHeld = *held.at(i);
                // A backup of an earlier version names a keyword by its text alone: it holds the
                // settings of each ad group's keyword of that text.
                const QString key = keywords->keyOf(oHeld);
                // Null when the backup has no such key. The shared pointer found may itself be
                // empty, which is why both are tested before the copy.
                const std::shared_ptr<clsKeyword>* oSaved = saved.Keywords().find(key);
                if (!oSaved && clsKeywords::isPlacedKey(key))
                    oSaved = clsKeywords::unplaced(saved.Keywords(), oHeld.Keyword());
                if (oSaved && *oSaved)
                    restoreStrategy(oHeld, **oSaved);
            }
            m_actions.refillRestored();
            m_actions.backToIdle();
            context.ask(QStringLiteral("Restore keyword settings successfully."), vbInformation,
                        QStringLiteral("Restore Keyword Settings"));
        }
    });
    // Stands outside the trap, so the "Please wait" text also goes away after a failure that the
    // trap has caught.
    context.setStatus(StatusSink::Description, QString());
}

void GoogleKeywordCommands::restoreStrategy(clsKeyword& oHeld, const clsKeyword& oSaved)
{
    oHeld.setShow(oSaved.Show());
    oHeld.setTarget(oSaved.Target());
    // BidTo and Range are set from the saved Target and TargetRange, not from the saved BidTo and
    // Range. A backup with Target 3 and TargetRange 5 gives BidTo 3 and Range 5, whatever the
    // keyword had before.
    oHeld.setBidTo(oSaved.Target());
    oHeld.setTargetRange(oSaved.TargetRange());
    oHeld.setRange(oSaved.TargetRange());
    oHeld.setBackTarget(oSaved.BackTarget());
    oHeld.setMaxBid(oSaved.MaxBid());
    oHeld.setMinBid(oSaved.MinBid());
    oHeld.setBidType(oSaved.BidType());
    oHeld.setPreserveBidValue(oSaved.PreserveBidValue());
    oHeld.setCompetitorkiller(oSaved.Competitorkiller());
    oHeld.setCompetitorAdvanced(oSaved.CompetitorAdvanced());
    oHeld.setAutoBid(oSaved.AutoBid());
    oHeld.setAutoBidDate(oSaved.AutoBidDate());
    oHeld.setStartTime(oSaved.StartTime());
    oHeld.setEndTime(oSaved.EndTime());
}

void GoogleKeywordCommands::mnuReportItemsClick(int Index)
{
    // Boxes that name no title carry the application's.
    KeywordReports reports(m_grid, m_state.account.get(), m_state.context, QString(), GoogleReport::table(), m_shell);
    // The reports object lives for this one call. An index other than 1, 2 or 3 does nothing.
    switch (Index) {
    case 1:
        reports.HTMLReport();
        break;
    case 2:
        reports.TextReport();
        break;
    case 3:
        RunGuard::trap(QStringLiteral("ExcelReport_Error: "), [&] { reports.ExcelReport(); });
        break;
    default:
        break;
    }
}

// Called from the settings dialog's finished handler, after it has checked that the keys are still
// held.
void GoogleKeywordCommands::applySettings(const frmKeywordSetting::Chosen& chosen, const QStringList& keys,
                                          bool bRefillAll)
{
    // True means that the window has taken over the writing and the refresh, so nothing more may
    // be done here.
    if (m_actions.applySettingsInSteps(chosen, keys, bRefillAll))
        return;
    // The keywords are fetched now, not when the dialog opened, so after a reload the settings go
    // to the new objects under the same keys.
    if (clsKeywords* keywords = m_state.keywords()) {
        WaitCursor wait;
        for (const QString& sKey : keys)
            frmKeywordSetting::writeSetting(chosen, keywords->Keywords(), sKey, m_state.campaigns.get());
    }
    // After a reload the grid is refilled as it is after a restore; otherwise refreshing the rows
    // is enough and the settings are marked as changed.
    if (bRefillAll) {
        m_actions.refillRestored();
        return;
    }
    m_actions.refreshRows();
    m_actions.setSettingsChanged();
}
