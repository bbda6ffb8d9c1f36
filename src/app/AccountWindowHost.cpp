/*
 * Keeps the open account windows and the scheduled run from working on the same account at once.
 * There are two window slots, one for Google and one for the other engines, and a window is reused
 * for the next account of its kind. The slots are guarded pointers, because the document area owns
 * the windows and may destroy them, while the run is owned here. A run goes through startRun, its
 * Completed signal and finishRun, which reloads the windows showing its account; releaseAccount
 * refuses while a run or a working window holds the account.
 */
#include "AccountWindowHost.h"

#include "AccountWindow.h"
#include "EngineName.h"
#include "RunReport.h"
#include "ScheduledAccountRun.h"
#include "ShellWindow.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "modCommon.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Engine and name are compared without regard to case, and a missing account matches nothing, so
// callers can pass the result of get() unchecked.
bool sameAccount(const QString& sEngine, const QString& sName, const clsAccount* b)
{
    return b && sEngine.compare(b->Engine(), Qt::CaseInsensitive) == 0 &&
           sName.compare(b->name(), Qt::CaseInsensitive) == 0;
}

bool sameAccount(const clsAccount& a, const clsAccount& b)
{
    return sameAccount(a.Engine(), a.name(), &b);
}

bool shows(const AccountWindow* window, const QString& sEngine, const QString& sName)
{
    return window && sameAccount(sEngine, sName, window->Account().get());
}

// One maker shared by all hosts, created on first use; while it is empty, makeRun builds a
// ScheduledAccountRun.
AccountWindowHost::RunMaker& runMaker()
{
    static AccountWindowHost::RunMaker maker;
    return maker;
}

std::unique_ptr<ScheduledRun> makeRun(std::shared_ptr<clsAccount> account, std::shared_ptr<clsEngine> engine,
                                      ShellWindow& shell)
{
    if (const AccountWindowHost::RunMaker& maker = runMaker())
        return maker(std::move(account), std::move(engine), shell);
    return std::make_unique<ScheduledAccountRun>(std::move(account), std::move(engine), &shell);
}

} // namespace

void AccountWindowHost::setRunMaker(RunMaker maker)
{
    runMaker() = std::move(maker);
}

AccountWindowHost::AccountWindowHost(ShellWindow& shell, QMdiArea* documents, QObject* parent)
    : QObject(parent), m_shell(shell), m_documents(documents)
{
    setObjectName(QStringLiteral("accountWindows"));
}

// The interactive windows are left alone here, since the document area owns them.
AccountWindowHost::~AccountWindowHost()
{
    unloadScheduled();
}

QList<AccountWindow*> AccountWindowHost::interactiveWindows() const
{
    QList<AccountWindow*> windows;
    for (AccountWindow* window : {m_frmInteractivePPC.data(), m_frmInteractiveGoogle.data()}) {
        if (window)
            windows << window;
    }
    return windows;
}

bool AccountWindowHost::runHolds(const QString& sEngine, const QString& sName) const
{
    return m_run && sameAccount(sEngine, sName, m_run->Account().get());
}

QList<AccountWindow*> AccountWindowHost::showing(const QString& sEngine, const QString& sName) const
{
    QList<AccountWindow*> windows = interactiveWindows();
    windows.removeIf([&](const AccountWindow* window) { return !shows(window, sEngine, sName); });
    return windows;
}

// The account must not be null. It becomes the selected one even when no window can be made for
// its engine.
AccountWindowHost::Shown AccountWindowHost::showAccount(const std::shared_ptr<clsAccount>& oAccount)
{
    m_oSelectedAccount = oAccount;
    const bool bGoogle = EngineName::isGoogle(oAccount->Engine());
    QPointer<AccountWindow>& slot = bGoogle ? m_frmInteractiveGoogle : m_frmInteractivePPC;
    // The slot is also empty after its window was destroyed elsewhere, and a new window is then
    // made.
    if (!slot) {
        const WindowFactory::Maker<AccountWindow>& make =
            WindowFactory::instance().accountWindowFor(oAccount->Engine());
        std::unique_ptr<AccountWindow> made = make ? make(&m_shell) : nullptr;
        if (!made)
            return Shown::NoWindow;
        // The account is set before the window is added and shown, so the comparison below is made
        // against it.
        made->setAccount(oAccount);
        made->setEngineObject(m_oEngine);
        AccountWindow* window = made.release(); // from here the document area owns it
        QMdiSubWindow* sub = m_documents->addSubWindow(window, Qt::SubWindow | Qt::CustomizeWindowHint);
        sub->setObjectName(window->objectName() + QStringLiteral("Window"));
        slot = window;
    }
    m_frmCurrentAccount = slot;
    AccountWindow* window = slot.data();

    const std::shared_ptr<clsAccount> shown = window->Account();
    const bool bSameAccount = shown && sameAccount(*shown, *oAccount);
    // A window that is online keeps its account. The answer is then Other although the window has
    // not changed, so Other alone does not mean that it now shows oAccount.
    if (!bSameAccount && !window->Online()) {
        window->setAccount(oAccount);
        window->setEngineObject(m_oEngine);
        window->ResetForm();
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    // An already active window is left as it is, without being maximized or raised again.
    if (sub && m_documents->activeSubWindow() != sub) {
        sub->showMaximized();
        m_documents->setActiveSubWindow(sub);
        sub->raise();
    }
    return bSameAccount ? Shown::SameAccount : Shown::Other;
}

// The reason goes to the status panel in any case, and by mail only when the account asks for
// reports. It is escaped for the HTML form because it is put into markup there.
void AccountWindowHost::runSkipped(const std::shared_ptr<clsAccount>& oAccount, const QString& sWhy)
{
    m_shell.setPanelText(StatusSink::Description, sWhy);
    if (!oAccount->SentReport())
        return;
    QString body = sWhy + QStringLiteral("\r\n");
    if (oAccount->ReportFormat() != clsAccount::PlainText)
        body = QStringLiteral("<html><body><p>") + sWhy.toHtmlEscaped() + QStringLiteral("</p></body></html>");
    RunReport::SentEmail(*oAccount, body, QStringLiteral("frmMain_AutoBid error:  "), false);
}

// False means that no run was started. The first loop ends before anything is saved, so a refusal
// because of a working window leaves the others unsaved.
bool AccountWindowHost::startRun(const std::shared_ptr<clsAccount>& oAccount)
{
    const QList<AccountWindow*> interactive = showing(oAccount->Engine(), oAccount->name());
    for (AccountWindow* shown : interactive) {
        if (!shown->Online())
            continue;
        // The run and the window's job would work on the same files at once: no merge is safe.
        modCommon::WriteErrorLog(QStringLiteral("Scheduler: the account ") + oAccount->name() +
                                 QStringLiteral(" is at work in its window; it is passed over this time"));
        return false;
    }
    // Edits still held in a window are saved before the run is made, so that it does not start
    // from older keywords.
    for (AccountWindow* shown : interactive)
        shown->SaveKeywords();

    m_run = makeRun(oAccount, m_oEngine, m_shell);
    if (!m_run) {
        modCommon::WriteErrorLog(QStringLiteral("frmMain_AutoBid error:  the scheduled run of ") + oAccount->name() +
                                 QStringLiteral(" could not be made"));
        return false;
    }
    // Connected before start(), so a run that completes within that call is still heard. Nothing
    // after it touches m_run, which a completion may already have emptied.
    connect(m_run.get(), &ScheduledRun::Completed, this, &AccountWindowHost::runCompleted);
    m_run->start();
    // The notice concerns a window whose keywords are held, so it appears only when one shows the
    // account.
    if (!interactive.isEmpty())
        m_shell.setPanelText(StatusSink::Description, runningText());
    return true;
}

void AccountWindowHost::abandonRun()
{
    if (m_run) {
        // The signal is cut first, so that ending the run does not come out as a completion. The
        // run itself stays owned until unloadScheduled.
        disconnect(m_run.get(), &ScheduledRun::Completed, this, &AccountWindowHost::runCompleted);
        m_run->Disconnect();
    }
}

// Kept in one place because finishRun recognizes its own notice by comparing the panel with this
// text.
QString AccountWindowHost::runningText()
{
    return QStringLiteral(
        "AutoBid is running on this account: its keywords can be changed when the run has completed.");
}

void AccountWindowHost::finishRun(const std::shared_ptr<clsAccount>& oAccount)
{
    // The run goes first, so runHolds no longer reports the account while its windows are
    // refreshed.
    unloadScheduled();
    // The run no longer holds the account: what said so goes, unless something has been written since.
    if (m_shell.panelText(StatusSink::Description) == runningText())
        m_shell.setPanelText(StatusSink::Description, QString());
    for (AccountWindow* shown : showing(oAccount->Engine(), oAccount->name())) {
        if (const std::shared_ptr<clsAccount> account = shown->Account())
            account->GetSettings(); // the dialog's settings and the run's balance, as the file has them
        shown->refreshAfterRun();   // the batch goes on before any box of the reload is shown
    }
}

void AccountWindowHost::unloadScheduled()
{
    // Moving the run out empties m_run before unload() is called, so code reached from there finds
    // no run and a second call does nothing. The run is destroyed when the if ends.
    if (std::unique_ptr<ScheduledRun> run = std::move(m_run))
        run->unload();
}

void AccountWindowHost::unloadInteractive(QPointer<AccountWindow>& window)
{
    AccountWindow* w = window.data();
    // The slot is emptied before unload(), so nothing called from there can find the window
    // through it. Deletion waits for the event loop, and deleting the MDI frame takes the window
    // inside with it.
    window.clear();
    if (!w)
        return;
    w->unload();
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->deleteLater();
    else
        w->deleteLater();
}

bool AccountWindowHost::releaseAccount(const QString& sEngine, const QString& sName)
{
    if (runHolds(sEngine, sName))
        return false;
    // Pointers to the slots are gathered, not the windows, since unloadInteractive has to clear
    // the slot. Nothing is unloaded until both slots have been checked, so a refusal leaves both
    // windows as they were.
    QList<QPointer<AccountWindow>*> showing;
    for (QPointer<AccountWindow>* slot : {&m_frmInteractivePPC, &m_frmInteractiveGoogle}) {
        if (!shows(slot->data(), sEngine, sName))
            continue;
        if ((*slot)->Online())
            return false;
        showing << slot;
    }
    for (QPointer<AccountWindow>* slot : std::as_const(showing)) {
        if (m_frmCurrentAccount == *slot)
            m_frmCurrentAccount.clear();
        unloadInteractive(*slot);
    }
    // The selection is dropped even when no window showed the account, and the answer is true then
    // as well.
    if (sameAccount(sEngine, sName, m_oSelectedAccount.get()))
        m_oSelectedAccount.reset();
    return true;
}

// Unlike releaseAccount, this does not ask whether a window is online.
void AccountWindowHost::unloadAll()
{
    unloadScheduled();
    m_frmCurrentAccount.clear(); // one of the two interactive windows
    unloadInteractive(m_frmInteractivePPC);
    unloadInteractive(m_frmInteractiveGoogle);
}
