#pragma once

#include "AccountWindow.h"
#include "ScheduledRun.h"
#include "ScheduledRunLauncher.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class AccountWindow;
class QMdiArea;
class ShellWindow;
class clsAccount;
class clsEngine;

// The host of the account windows: one interactive window per kind (engines whose name holds
// "Google", and all others), made through the window factory when first needed and re-targeted to
// the account the user chooses, the active one among them, and the scheduled run, which it launches
// for the scheduler without a window (ScheduledAccountRun, made through the run maker). It also
// keeps the main window's current-account object: the account the active interactive window shows.
class AccountWindowHost : public QObject, public ScheduledRunLauncher
{
    Q_OBJECT

public:
    AccountWindowHost(ShellWindow& shell, QMdiArea* documents, QObject* parent = nullptr);
    ~AccountWindowHost() override;

    void setEngineObject(std::shared_ptr<clsEngine> oEngine) { m_oEngine = std::move(oEngine); }

    // The active interactive window (nullptr when none is shown) and the account it shows.
    AccountWindow* current() const { return m_frmCurrentAccount.data(); }
    std::shared_ptr<clsAccount> selectedAccount() const { return m_oSelectedAccount; }
    void setSelectedAccount(std::shared_ptr<clsAccount> oAccount) { m_oSelectedAccount = std::move(oAccount); }
    // Both interactive windows, those that exist.
    QList<AccountWindow*> interactiveWindows() const;
    // The scheduled run in progress (nullptr between runs).
    ScheduledRun* scheduledRun() const { return m_run.get(); }

    // What makes a scheduled run: the account, the engine definitions and the main window given;
    // nullptr when the run cannot be made. By default a ScheduledAccountRun; tests put in fakes
    // (an empty maker puts the default back).
    using RunMaker = std::function<std::unique_ptr<ScheduledRun>(std::shared_ptr<clsAccount>,
                                                                 std::shared_ptr<clsEngine>, ShellWindow&)>;
    static void setRunMaker(RunMaker maker);
    // Whether the scheduled run in progress works on the account (ShellWindow::runHoldsAccount).
    bool runHolds(const QString& sEngine, const QString& sName) const;

    enum class Shown {
        NoWindow,    // this build has no window for the account's engine
        SameAccount, // the window of its kind showed the account already
        Other,       // the window was re-targeted to the account, or keeps working on another
    };
    // Makes the account the current-account object and shows it in the interactive window of its
    // kind: made when there is none, re-targeted when it shows another account and is not working,
    // brought to the front.
    Shown showAccount(const std::shared_ptr<clsAccount>& oAccount);

    // Unloads the interactive windows that show the account (each saves its keywords as it goes),
    // so that the account's files can move. False, with nothing unloaded, while a scheduled run or
    // a working window has the account.
    bool releaseAccount(const QString& sEngine, const QString& sName);

    // Unloads the scheduled run first, then every account window: the interactive ones (a working
    // one is disconnected and saves its keywords as it goes).
    void unloadAll();

    // --- ScheduledRunLauncher ---
    // One account, one writer: an interactive window that shows the account and works (its own job
    // or lookup) makes the run pass the account over (logged, false); an idle one saves what changed
    // and is held while the run works (ShellWindow::runHoldsAccount). At the end every interactive
    // window that shows the account reads its settings and keywords again from the files the run
    // wrote; the run's account object is not handed on.
    bool startRun(const std::shared_ptr<clsAccount>& oAccount) override;
    void abandonRun() override;
    void finishRun(const std::shared_ptr<clsAccount>& oAccount) override;
    // The reason goes to the first status panel and, when the account asks for a mailed report,
    // to its report's recipient in the report's format.
    void runSkipped(const std::shared_ptr<clsAccount>& oAccount, const QString& sWhy) override;

signals:
    // The scheduled run raised Completed.
    void runCompleted();

private:
    // The status text while the run works on the account a window shows.
    static QString runningText();
    void unloadScheduled();
    static void unloadInteractive(QPointer<AccountWindow>& window);
    // The interactive windows that show the account.
    QList<AccountWindow*> showing(const QString& sEngine, const QString& sName) const;

    ShellWindow& m_shell;
    QMdiArea* const m_documents;
    std::shared_ptr<clsEngine> m_oEngine;
    std::shared_ptr<clsAccount> m_oSelectedAccount;
    QPointer<AccountWindow> m_frmCurrentAccount;
    QPointer<AccountWindow> m_frmInteractivePPC;
    QPointer<AccountWindow> m_frmInteractiveGoogle;
    // Set for the length of one scheduled run.
    std::unique_ptr<ScheduledRun> m_run;
};
