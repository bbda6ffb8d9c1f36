#pragma once

#include "RunContext.h"
#include "clsKeywords.h"

#include <functional>
#include <memory>

class AccountShell;
class clsAccount;

// The keywords an account window holds: the account's keyword collection (clsKeywords) loaded from
// its two keyword files, the account they belong to (the one shown before a re-target, until the
// new account's keywords are loaded) and the window's two change flags, one per file.
//
// Saving. The keywords are written with the defaults of the account they belong to, never with
// those of the account the window turns to. Nothing is written for an account that is no longer in
// the main window's account tree (a deleted account's files are not made again), nor while a
// scheduled run works on the account (AccountShell::runHoldsAccount: the run writes the files and the
// window reads them again at its end). A change flag is cleared only when its file was written (or
// had nothing to write): a flag whose file could not be written stays set, so that the next save
// tries again and a reload does not drop the edit unnoticed.
class HeldKeywords
{
public:
    explicit HeldKeywords(AccountShell* shell);
    ~HeldKeywords();

    // A scheduled run's keywords: never held by a run (the run is their own).
    void setScheduled(bool bScheduled) { m_bScheduled = bScheduled; }
    // The context the collection works in (its messages and status texts).
    void setContext(const RunContext& context);

    // The collection held (nullptr before the first load) and the account it belongs to.
    clsKeywords* keywords() const { return m_oKeywords.get(); }
    const std::shared_ptr<clsAccount>& account() const { return m_oAccount; }
    // Counts the collections held so far: it changes each time the keywords are loaded or replaced,
    // so what kept it (an open dialog) knows whether the keywords it was opened on are still held.
    quint64 generation() const { return m_generation; }

    // Replaces the keywords held, unsaved, by the account's: its settings with the account's
    // defaults, then the looked-up values merged. The change flags are cleared.
    void load(const std::shared_ptr<clsAccount>& oAccount);
    // Replaces the keywords held, unsaved, by a collection made elsewhere, of the account given.
    // The change flags are cleared.
    void hold(std::unique_ptr<clsKeywords> oKeywords, const std::shared_ptr<clsAccount>& oAccount);
    // Lets the keywords go, unsaved.
    void release();

    bool keywordsChanged() const { return m_bKeywordsChanged; }
    bool settingsChanged() const { return m_bSettingsChanged; }
    void setKeywordsChanged() { m_bKeywordsChanged = true; }
    void setSettingsChanged() { m_bSettingsChanged = true; }
    // Both files count as changed, for the next save.
    void setBothChanged()
    {
        setKeywordsChanged();
        setSettingsChanged();
    }

    // Writes both files, or (bOnlyChanged) those whose change flag is set; with `files`, only the
    // values file or only the settings file (clsKeywords::saveKeywordFiles). sCallFrom, which the
    // settings' save does not use, is not passed on.
    enum class Files { Both, Values, Settings };
    void save(bool bOnlyChanged, KeywordFileWrite when = KeywordFileWrite::Always, const QString& sCallFrom = {},
              Files files = Files::Both);
    // Writes the settings file alone, or the values file alone, whatever its flag says.
    void saveSettings(const QString& sCallFrom = {});
    void saveValues();
    // saveSettings as parts of a command (clsKeywords::saveKeywordsSettingParts), for the keywords
    // held now: whether the file may be written is asked when the save begins, and it then counts
    // as unchanged; a save that fails sets its flag again, and a change made meanwhile keeps it
    // set. Nothing is written when the window has given these keywords up by then. A file that
    // already holds what the save would write is left as it is (KeywordFileWrite::WhenChanged), as
    // a leave leaves it: a command's save waits on the disk only for a file that changes.
    QList<SteppedWork::Part> saveSettingsParts();
    // save(true) as parts of a command, for the keywords held now: which files are written (those
    // whose flag is set), and whether any may be, is decided when the save begins, as save(true)
    // decides it; a file chosen then counts as unchanged, a save that fails sets its flag again,
    // and a change made meanwhile keeps it set. A file that already holds what the save would write
    // is left as it is, as saveSettingsParts leaves it.
    QList<SteppedWork::Part> saveChangedParts();
    // Copies the settings file to its backup; false when there is no keyword list or account to back up.
    bool backupSettings();

    // Whether the account of the keywords held is still in the main window's account tree.
    bool accountExists() const;
    // Whether a file of an account may be written now: the account is in the tree and no scheduled
    // run holds it.
    bool mayWrite(const QString& sEngine, const QString& sName) const;
    // Whether a scheduled run works on the account (never true in the scheduled run itself).
    bool runHolds(const clsAccount* account) const;
    // Refuses an action on the account shown while a run holds it, telling the user why.
    bool refusedWhileRunHolds(const clsAccount* shown, const RunContext& context, const QString& sTitle) const;

private:
    // Whether the files of the keywords held may be written now.
    bool writable() const;
    // The end of a save in parts of `keywords`' file whose change flag is `flag`: a save that failed
    // sets the flag again, while the window still holds those keywords.
    std::function<void(bool)> setAgainIfFailed(const clsKeywords* keywords, bool HeldKeywords::*flag);
    // After a save that left a change unsaved because a file of the pair is unreadable (or was not
    // understood): the user is told why, once for the keywords held (a scheduled run only logs).
    void tellIfUnsaved();
    static QString unsavedText(const QString& sWhy);

    AccountShell* m_shell;
    bool m_bScheduled = false;
    RunContext m_context = RunContext::user();
    std::unique_ptr<clsKeywords> m_oKeywords;
    std::shared_ptr<clsAccount> m_oAccount;
    bool m_bKeywordsChanged = false;
    bool m_bSettingsChanged = false;
    quint64 m_generation = 0;
    bool m_bToldUnsaved = false; // the user was told that changes of the keywords held were not saved
};
