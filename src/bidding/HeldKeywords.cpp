/*
 * Owns the keywords of one account and writes them back to two files, one for values and one for
 * settings. Loading fills a new set and hands it to hold, which replaces the old one and clears
 * two changed flags; the flags then steer the saves that write only what changed. Saves run at
 * once or as a list of parts carried out later, and both kinds check that the account still exists
 * and that no scheduled run holds it. The context should be set before loading, since it decides
 * whether the user is told of problems.
 */
#include "HeldKeywords.h"

#include "UnreadFiles.h"

#include "AccountShell.h"
#include "MemoryPool.h"
#include "MessageService.h"
#include "clsAccount.h"

#include <QFileInfo>

#include <utility>

namespace {

// The size of a file; 0 for none.
std::size_t fileBytes(const QString& path)
{
    // The clamp keeps a negative size from turning into a huge unsigned one.
    return path.isEmpty() ? 0 : std::size_t(std::max<qint64>(QFileInfo(path).size(), 0));
}

} // namespace

HeldKeywords::HeldKeywords(AccountShell* shell) : m_shell(shell) {}

HeldKeywords::~HeldKeywords() = default;

void HeldKeywords::setContext(const RunContext& context)
{
    m_context = context;
    if (m_oKeywords)
        m_oKeywords->setContext(context);
}

void HeldKeywords::load(const std::shared_ptr<clsAccount>& oAccount)
{
    // The new set stays local until the end, so while the files are read and the message below is
    // open, the other methods still see the previous set and its flags.
    auto oKeywords = std::make_unique<clsKeywords>();
    oKeywords->setContext(m_context);
    oKeywords->setEngine(oAccount->Engine());
    oKeywords->setAccountName(oAccount->name());
    {
        // A large account's two files make a hundred thousand keywords at once: where the program
        // tuned its heap, the memory they take is readied as they are read (on the heap, twice the
        // files' size: room to spare).
        const MemoryPool::Burst burst(
            2 * (fileBytes(oKeywords->settingsFilePath()) + fileBytes(oKeywords->valuesFilePath())));
        oKeywords->LoadKeywordsetting(oAccount->MaxBid(), oAccount->MinBid(), oAccount->URL());
        oKeywords->FillKeywordsLookupValue(true);
    }
    // A keyword file that could not be read (or was not understood) is left alone by the saves (its
    // reader logged it), and so is its pair: the user hears why, and that the account's keyword
    // changes cannot be saved meanwhile; a scheduled run only logs it.
    if (!m_context.silent()) {
        QStringList told;
        // Each file may have its own message; those found are joined into one box, so the user
        // answers once per load.
        for (const QString& path : {oKeywords->settingsFilePath(), oKeywords->valuesFilePath()}) {
            if (const QString problem = path.isEmpty() ? QString() : UnreadFiles::takeMessage(path); !problem.isEmpty())
                told << problem;
        }
        // Said with the first word of an unreadable file, and at each load of a settings file not
        // understood (the window shows no keywords); a save refused later says it again.
        const QString why = oKeywords->unsavedReason();
        if (!why.isEmpty() && (!told.isEmpty() || oKeywords->settingsNotUnderstood()))
            told << unsavedText(why);
        if (!told.isEmpty())
            m_context.ask(told.join(QStringLiteral("\r\n\r\n")), vbExclamation);
    }
    hold(std::move(oKeywords), oAccount);
}

void HeldKeywords::hold(std::unique_ptr<clsKeywords> oKeywords, const std::shared_ptr<clsAccount>& oAccount)
{
    m_oKeywords = std::move(oKeywords);
    m_oAccount = oAccount;
    // Goes up with each set held, even for the same account; release leaves it alone.
    ++m_generation;
    m_bKeywordsChanged = false;
    m_bSettingsChanged = false;
    // Cleared so that the new set can give its own warning.
    m_bToldUnsaved = false;
}

QString HeldKeywords::unsavedText(const QString& sWhy)
{
    return QStringLiteral("The keyword changes of this account cannot be saved until the file can be read again: ") +
           sWhy + QStringLiteral(".");
}

void HeldKeywords::tellIfUnsaved()
{
    // Warns once per held set, and only while a change is pending. A silent context leaves before
    // the flag below is set, so it does not use up that one warning.
    if (m_bToldUnsaved || m_context.silent() || !m_oKeywords || (!m_bKeywordsChanged && !m_bSettingsChanged))
        return;
    const QString why = m_oKeywords->unsavedReason();
    if (why.isEmpty())
        return;
    // Set before the message opens, so that a save made while it is showing does not bring up a
    // second one.
    m_bToldUnsaved = true;
    m_context.ask(QStringLiteral("Your keyword changes were not saved. ") + unsavedText(why) +
                      QStringLiteral(" Until then they are kept in this window only, and are lost when the account "
                                     "is loaded again or the program closes."),
                  vbExclamation);
}

// The changed flags are not reset here: the saves do nothing without a set, and hold clears the
// flags for the next one. A stepped save whose first part has not run yet finds another pointer
// and skips its work.
void HeldKeywords::release()
{
    m_oKeywords.reset();
    m_oAccount.reset();
}

bool HeldKeywords::accountExists() const
{
    // Without a shell there is no tree to ask, so the account counts as existing; with one,
    // holding no account gives false.
    return !m_shell || (m_oAccount && m_shell->hasAccount(m_oAccount->Engine(), m_oAccount->name()));
}

bool HeldKeywords::runHolds(const clsAccount* account) const
{
    // False for a scheduled holder, so that the run is not stopped by its own hold on the account.
    return !m_bScheduled && m_shell && account && m_shell->runHoldsAccount(account->Engine(), account->name());
}

bool HeldKeywords::refusedWhileRunHolds(const clsAccount* shown, const RunContext& context, const QString& sTitle) const
{
    // Takes the account shown as an argument, which need not be the one held here; null is never
    // refused.
    if (!runHolds(shown))
        return false;
    context.ask(QStringLiteral("A scheduled run is working on this account. Its keywords can be changed when the run "
                               "has completed."),
                vbInformation, sTitle);
    return true;
}

bool HeldKeywords::mayWrite(const QString& sEngine, const QString& sName) const
{
    // An account missing from the tree is refused even to a scheduled run; only the hold is waived
    // for it.
    return !m_shell ||
           (m_shell->hasAccount(sEngine, sName) && (m_bScheduled || !m_shell->runHoldsAccount(sEngine, sName)));
}

bool HeldKeywords::writable() const
{
    return m_oKeywords && m_oAccount && mayWrite(m_oAccount->Engine(), m_oAccount->name());
}

// Both the files argument and the flags choose what is written: with Files::Settings, bOnlyChanged
// true and both flags set, only the settings are asked for and m_bKeywordsChanged stays set.
// Without bOnlyChanged the flags do not matter. A flag is cleared only when its own file is
// reported saved, so a failed one is tried again by the next save.
void HeldKeywords::save(bool bOnlyChanged, KeywordFileWrite when, const QString& sCallFrom, Files files)
{
    if (!m_oKeywords || !m_oAccount)
        return;
    if (runHolds(m_oAccount.get()))
        return; // the run writes the files; the window reads them again at its end
    if (!accountExists()) {
        m_bKeywordsChanged = false; // nothing is kept for an account gone from the tree
        m_bSettingsChanged = false;
        return;
    }
    Q_UNUSED(sCallFrom);
    const clsKeywords::SavedFiles saved =
        m_oKeywords->saveKeywordFiles(files != Files::Settings && (!bOnlyChanged || m_bKeywordsChanged),
                                      files != Files::Values && (!bOnlyChanged || m_bSettingsChanged),
                                      m_oAccount->MaxBid(), m_oAccount->MinBid(), m_oAccount->URL(), when);
    if (saved.values)
        m_bKeywordsChanged = false;
    if (saved.settings)
        m_bSettingsChanged = false;
    tellIfUnsaved();
}

void HeldKeywords::saveSettings(const QString& sCallFrom)
{
    if (writable() &&
        m_oKeywords->SaveKeywordsSetting(m_oAccount->MaxBid(), m_oAccount->MinBid(), m_oAccount->URL(), sCallFrom))
        m_bSettingsChanged = false;
    tellIfUnsaved();
}

// Builds the parts now but decides when the first one runs whether the rest do any work, since the
// set, the account or a run's hold may have changed by then. The bid limits and the URL are those
// of the moment of building.
QList<SteppedWork::Part> HeldKeywords::saveSettingsParts()
{
    clsKeywords* const keywords = m_oKeywords.get();
    if (!keywords || !m_oAccount)
        return {};
    // Shared because both lambdas outlive this call: the first part writes the answer and the gate
    // reads it before the later parts.
    const auto go = std::make_shared<bool>(false);
    const auto begin = [this, keywords, go](qsizetype, qsizetype) {
        *go = m_oKeywords.get() == keywords && writable();
        // Cleared at the start, not at the end, so that a change made between two parts sets it
        // again and is not lost. A failed save sets it back through setAgainIfFailed.
        if (*go)
            m_bSettingsChanged = false;
    };
    return QList<SteppedWork::Part>{{1, begin}} +
           SteppedWork::gated(
               keywords->saveKeywordsSettingParts(m_oAccount->MaxBid(), m_oAccount->MinBid(), m_oAccount->URL(),
                                                  KeywordFileWrite::WhenChanged,
                                                  setAgainIfFailed(keywords, &HeldKeywords::m_bSettingsChanged)),
               [go] { return *go; });
}

// Like saveSettingsParts, but for both files, each gated by its own flag as it stood when the
// first part ran. If only values had changed, chosen is {true, false} and the settings parts are
// skipped.
QList<SteppedWork::Part> HeldKeywords::saveChangedParts()
{
    clsKeywords* const keywords = m_oKeywords.get();
    if (!keywords || !m_oAccount)
        return {};
    struct Chosen
    {
        bool values = false;
        bool settings = false;
    };
    const auto chosen = std::make_shared<Chosen>();
    const auto begin = [this, keywords, chosen](qsizetype, qsizetype) {
        *chosen = {};
        // Leaving here keeps both changed flags, so the changes are still pending after a run's
        // hold ends.
        if (m_oKeywords.get() != keywords || !m_oAccount || runHolds(m_oAccount.get()))
            return;
        if (!accountExists()) {
            m_bKeywordsChanged = false; // nothing is kept for an account gone from the tree
            m_bSettingsChanged = false;
            return;
        }
        // Reads and clears in one step; from here on a set flag means a change made after this
        // save began, or a failure.
        chosen->values = std::exchange(m_bKeywordsChanged, false);
        chosen->settings = std::exchange(m_bSettingsChanged, false);
    };
    return QList<SteppedWork::Part>{{1, begin}} +
           SteppedWork::gated(
               keywords->saveKeywordsParts(KeywordFileWrite::WhenChanged,
                                           setAgainIfFailed(keywords, &HeldKeywords::m_bKeywordsChanged)),
               [chosen] { return chosen->values; }) +
           SteppedWork::gated(
               keywords->saveKeywordsSettingParts(m_oAccount->MaxBid(), m_oAccount->MinBid(), m_oAccount->URL(),
                                                  KeywordFileWrite::WhenChanged,
                                                  setAgainIfFailed(keywords, &HeldKeywords::m_bSettingsChanged)),
               [chosen] { return chosen->settings; });
}

// Makes the callback that a stepped save calls with its result; the member pointer lets one
// function serve both flags. Comparing the sets keeps a late failure of a replaced set from
// marking the new one as changed.
std::function<void(bool)> HeldKeywords::setAgainIfFailed(const clsKeywords* keywords, bool HeldKeywords::*flag)
{
    return [this, keywords, flag](bool bSaved) {
        if (bSaved || m_oKeywords.get() != keywords)
            return;
        this->*flag = true;
        tellIfUnsaved();
    };
}

void HeldKeywords::saveValues()
{
    // A refused or failed write keeps the flag set, but unlike the other saves this one does not
    // tell the user.
    if (writable() && m_oKeywords->SaveKeywords())
        m_bKeywordsChanged = false;
}

bool HeldKeywords::backupSettings()
{
    // False covers both a write that is not allowed and a backup that failed.
    return writable() && m_oKeywords->BackupKeywordsSetting();
}
