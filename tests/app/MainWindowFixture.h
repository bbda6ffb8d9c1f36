#pragma once

#include "AccountTreePane.h"
#include "AccountWindowHost.h"
#include "AppFixtures.h"
#include "ClockTimer.h"
#include "EngineName.h"
#include "FakeAccountWindow.h"
#include "FakeScheduledRun.h"
#include "FakeTrayIcon.h"
#include "ReportListView.h"
#include "Scheduler.h"
#include "TestEnvironment.h"
#include "TreeNodes.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "clsMain.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "frmTrayIcon.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <memory>

// What the main window's suites share: a test environment with the application fixtures (three
// engines, two Google accounts and one Espotting account), the main window, the fake tray icon and
// fake account windows that write what is asked of them into `log`.
class MainWindowFixture
{
protected:
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<frmMain> form;
    QStringList log;
    QPointer<FakeTrayIcon> tray;
    bool trayAvailable = true;
    // Account windows made through the window factory, in order, and the scheduled runs made.
    QList<QPointer<FakeAccountWindow>> made;
    QList<QPointer<FakeScheduledRun>> runs;

    // Call from the suite's init() and cleanup().
    void setUpMainWindow()
    {
        env = std::make_unique<TestEnvironment>();
        log.clear();
        made.clear();
        runs.clear();
        trayAvailable = true;
        frmTrayIcon::setTrayIconMaker([this] {
            auto* icon = new FakeTrayIcon(trayAvailable);
            tray = icon;
            return icon;
        });
        AppFixtures::install(*env);
    }

    void tearDownMainWindow()
    {
        form.reset();
        frmSplash::Unload();
        WindowFactory::instance().clear();
        AccountWindowHost::setRunMaker({});
        frmTrayIcon::setTrayIconMaker({});
        env.reset();
    }

    void load()
    {
        form = std::make_unique<frmMain>();
        form->Form_Load();
        env->clock.turnAndAdvance(1000); // the load's pause
    }

    void loadAndShow()
    {
        load();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    template <typename T> T* control(const char* name) const
    {
        T* widget = form->findChild<T*>(QLatin1String(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

    QTreeWidget* tree() const { return control<QTreeWidget>("tvwAccount"); }
    ReportListView* urlBox() const { return control<ReportListView>("lvwURLs"); }
    AccountTreePane* leftPane() const { return control<AccountTreePane>("picLeft"); }
    QMdiArea* documents() const { return control<QMdiArea>("MDIClient"); }
    QLabel* panel(const char* key) const
    {
        return control<QStatusBar>("stbStatus")->findChild<QLabel*>(QLatin1String(key), Qt::FindDirectChildrenOnly);
    }
    Scheduler* scheduler() const { return control<Scheduler>("scheduler"); }
    AccountWindowHost* accountWindows() const { return control<AccountWindowHost>("accountWindows"); }
    // A menu item by its array and index, a toolbar button by its key (any case).
    QAction* menuItem(const QString& arrayName, int index) const
    {
        return form->findChild<QAction*>(arrayName + QLatin1Char('_') + QString::number(index));
    }
    QAction* toolbarButton(const QString& key) const
    {
        for (QAction* button : control<QToolBar>("tlbToolbar")->actions()) {
            if (!button->isSeparator() && button->objectName().compare(key, Qt::CaseInsensitive) == 0)
                return button;
        }
        return nullptr;
    }
    // Moves the clock to the time a timer of the window is due, so that it fires (not at all when
    // the timer is off).
    void fire(const ClockTimer* timer) { env->clock.advance(env->clock.remainingMs(timer)); }
    void fire(const char* timerName) { fire(control<ClockTimer>(timerName)); }
    // The scheduler's timers (a scheduled run has a tmrScheduler of its own).
    ClockTimer* schedulerTimer(const char* name) const
    {
        ClockTimer* timer = scheduler()->findChild<ClockTimer*>(QLatin1String(name));
        if (!timer)
            qFatal("no scheduler timer %s", name);
        return timer;
    }
    // The scheduler's next tick, and the finishing step of a run that has ended.
    void schedulerTick() { fire(schedulerTimer("tmrScheduler")); }
    void finishingStep() { fire(schedulerTimer("tmrNext")); }
    QTreeWidgetItem* accountNode(const QString& engine, const QString& name) const
    {
        return clsMain::findAccountNode(tree(), engine, name);
    }
    QTreeWidgetItem* engineNode(const QString& engine) const
    {
        return TreeNodes::find(tree(), clsMain::engineKey(engine));
    }
    QTreeWidgetItem* rootNode() const { return TreeNodes::find(tree(), clsMain::rootKey()); }

    // Stores an account's settings with its login.
    static void storeAccount(const QString& engine, const QString& name, const QString& userName,
                             const QString& password = QString())
    {
        clsAccount account;
        account.setEngine(engine);
        account.setname(name);
        account.setUserName(userName);
        if (!password.isEmpty())
            account.setPassword(password);
        QVERIFY(account.SaveSettings());
    }

    // Loads the window and makes sure the tree holds the test accounts, in the order of the tree file.
    void loadAccounts()
    {
        load();
        const QList<QPair<QString, QString>> accounts = {{QStringLiteral("Google"), QStringLiteral("Brand Terms")},
                                                         {QStringLiteral("Google"), QStringLiteral("Spring Sale")},
                                                         {QStringLiteral("Espotting"), QStringLiteral("Garden Shop")}};
        for (const auto& [engine, name] : accounts) {
            if (accountNode(engine, name))
                continue;
            if (!engineNode(engine))
                clsMain::addEngineNode(tree(), engine);
            clsMain::addAccountNode(tree(), engine, name);
        }
        tree()->setCurrentItem(accountNode(QStringLiteral("Google"), QStringLiteral("Brand Terms")));
    }

    // Makes the window factory give fake account windows, and the scheduled runs fake ones, named by
    // their kind ("google", "ppc") and their number among the windows and runs made.
    void makeFakeAccountWindows()
    {
        AccountWindowHost::setRunMaker([this](std::shared_ptr<clsAccount> account, std::shared_ptr<clsEngine> engine,
                                              ShellWindow&) -> std::unique_ptr<ScheduledRun> {
            const QString kind =
                EngineName::isGoogle(account->Engine()) ? QStringLiteral("google") : QStringLiteral("ppc");
            auto run = std::make_unique<FakeScheduledRun>(kind + QString::number(made.size() + runs.size() + 1),
                                                          std::move(account), std::move(engine), &log);
            runs << run.get();
            return run;
        });
        auto maker = [this](const QString& kind) {
            return [this, kind](ShellWindow*) -> std::unique_ptr<AccountWindow> {
                auto window =
                    std::make_unique<FakeAccountWindow>(kind + QString::number(made.size() + runs.size() + 1), &log);
                made << window.get();
                return window;
            };
        };
        WindowFactory::instance().autoBidGoogle = maker(QStringLiteral("google"));
        WindowFactory::instance().autoBid = maker(QStringLiteral("ppc"));
    }
};
