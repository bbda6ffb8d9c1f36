#include "AccountChange.h"
#include "AccountTreeFile.h"
#include "AppFixtures.h"
#include "AppWindows.h"
#include "DurableSteps.h"
#include "FakeAccountWindow.h"
#include "FakeTrayIcon.h"
#include "Folders.h"
#include "Globals.h"
#include "IniFile.h"
#include "SecretStore.h"
#include "TestEnvironment.h"
#include "TreeNodes.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "clsMain.h"
#include "frmAccount.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "frmTrayIcon.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

const QString espotting = QStringLiteral("Espotting");
const QString gardenShop = QStringLiteral("Garden Shop");
const QString shopTwo = QStringLiteral("Shop Two");
const QString holidayDeals = QStringLiteral("Holiday Deals");

// What the helper process is told: the test's folders, the command and the point to stop at.
const char* const rootVariable = "QUORLEN_KILL_ROOT";
const char* const commandVariable = "QUORLEN_KILL_COMMAND";
const char* const stepVariable = "QUORLEN_KILL_STEP";
const QString afterOK = QStringLiteral("after OK");

// The helper: the real main window and account dialog on the test's folders. It runs the command
// (File, New Account; Edit Account with a new name; Delete Account) as the user would and, at the
// point named, says so on its output and waits to be killed. Returns 3 when the point never came.
int runUntilKilled()
{
    TestEnvironment env;
    const QString root = qEnvironmentVariable(rootVariable);
    Folders::setProgramDir(root + QStringLiteral("/program"));
    Folders::setWindowsDir(root + QStringLiteral("/windows"));
    Folders::setRegistryFile(root + QStringLiteral("/registry.ini"));
    Folders::setSecretFile(root + QStringLiteral("/config/secrets.json"));
    Globals::initialise();
    const QString command = qEnvironmentVariable(commandVariable);
    const QString step = qEnvironmentVariable(stepVariable);
    const auto stop = [](const QString& reached) {
        std::printf("reached %s\n", qPrintable(reached));
        std::fflush(stdout);
        for (;;)
            QThread::sleep(1);
    };
    DurableSteps::setWatcher([&](const QString& passed) {
        if (passed == step)
            stop(passed);
    });

    AppWindows::install(WindowFactory::instance());
    QStringList calls;
    const auto fake = [&calls](ShellWindow*) -> std::unique_ptr<AccountWindow> {
        return std::make_unique<FakeAccountWindow>(QStringLiteral("window"), &calls);
    };
    WindowFactory::instance().autoBid = fake;
    WindowFactory::instance().autoBidGoogle = fake;
    frmTrayIcon::setTrayIconMaker([] { return new FakeTrayIcon(true); });
    frmMain form;
    form.Form_Load();
    env.clock.turnAndAdvance(1000); // the load's pause
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("tvwAccount"));
    QTreeWidgetItem* account = clsMain::findAccountNode(tree, espotting, gardenShop);
    tree->setCurrentItem(account);
    form.tvwAccount_NodeClick(account);

    bool answered = command == QLatin1String("delete");
    if (command == QLatin1String("delete")) {
        env.messages.answers.enqueue(vbYes);
        form.mnuFileItems_Click(3);
    } else {
        env.messages.answers.enqueue(vbNo); // no keywords download for the new account
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmAccount*>(QApplication::activeModalWidget());
            const auto set = [dialog](const char* name, const QString& text) {
                dialog->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
            };
            if (command == QLatin1String("new")) {
                set("txtAccountName", holidayDeals);
                set("txtUserID", QStringLiteral("holiday-user"));
                set("txtPassword", QStringLiteral("holiday-pw"));
                set("txtMaxBid", QStringLiteral("1.00"));
                set("txtMinBid", QStringLiteral("0.50"));
                set("txtURL", QStringLiteral("www.holiday.example"));
            } else {
                set("txtAccountName", shopTwo);
            }
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            answered = true;
        });
        form.mnuFileItems_Click(command == QLatin1String("new") ? 1 : 2);
    }
    const QDeadlineTimer deadline(10000);
    while (!answered && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    if (answered && step == afterOK)
        stop(afterOK);
    return 3;
}

} // namespace

// The account tree file and the account folders after the program was killed while the user's
// command changed them: a new account made, an account renamed, an account deleted. The real main
// window and account dialog run in a helper process, which is killed at each point the files pass
// (and after OK); at the next start the tree names each account whose folder is there whole, with
// its settings and password, and names the account by the name of that folder; the start then
// finishes or undoes the change, so that no other folder and no password of an account gone stays.
class tst_AccountsAfterAKill : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        AppFixtures::install(*env);
        TestEnvironment::writeFile(
            env->programPath(QStringLiteral("Account.wkv")),
            "[Google]\r\n1=Brand Terms\r\nLast=1\r\n\r\n[Espotting]\r\n1=Garden Shop\r\nLast=1\r\n");
        clsAccount account;
        account.setEngine(espotting);
        account.setname(gardenShop);
        account.setUserName(QStringLiteral("gardener"));
        account.setPassword(QStringLiteral("garden-pw"));
        account.setMaxBid(1.5f);
        account.setMinBid(0.2f);
        account.setURL(QStringLiteral("www.garden.example"));
        QVERIFY(account.SaveSettings());
        TestEnvironment::writeFile(env->programPath(QStringLiteral("Accounts/Espotting/Garden Shop/Keywords.dat")),
                                   "garden hose#|#0.45\r\n");
    }

    void cleanup()
    {
        frmSplash::Unload();
        WindowFactory::instance().clear();
        frmTrayIcon::setTrayIconMaker({});
        env.reset();
    }

    void theTreeNamesWholeAccounts_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("named"); // the Espotting accounts of the tree file
        QTest::addColumn<bool>("recovered");    // the next start finishes or undoes the change
        const QStringList garden{gardenShop};
        const QStringList both{gardenShop, holidayDeals};
        const QStringList renamed{shopTwo};
        QTest::newRow("new, change noted") << u"new"_qs << u"account change noted"_qs << garden << true;
        QTest::newRow("new, settings saved") << u"new"_qs << u"account settings saved"_qs << garden << true;
        QTest::newRow("new, tree saved") << u"new"_qs << u"account tree saved"_qs << both << true;
        QTest::newRow("new, after OK") << u"new"_qs << afterOK << both << false;
        QTest::newRow("rename, change noted") << u"rename"_qs << u"account change noted"_qs << garden << true;
        QTest::newRow("rename, folder copied") << u"rename"_qs << u"account folder copied"_qs << garden << true;
        QTest::newRow("rename, settings saved") << u"rename"_qs << u"account settings saved"_qs << garden << true;
        QTest::newRow("rename, tree saved") << u"rename"_qs << u"account tree saved"_qs << renamed << true;
        QTest::newRow("rename, old password forgotten")
            << u"rename"_qs << u"old password forgotten"_qs << renamed << true;
        QTest::newRow("rename, old folder removed")
            << u"rename"_qs << u"old account folder removed"_qs << renamed << true;
        QTest::newRow("rename, after OK") << u"rename"_qs << afterOK << renamed << false;
        QTest::newRow("delete, change noted") << u"delete"_qs << u"account change noted"_qs << garden << true;
        QTest::newRow("delete, tree saved") << u"delete"_qs << u"account tree saved"_qs << QStringList() << true;
        QTest::newRow("delete, password forgotten")
            << u"delete"_qs << u"account password forgotten"_qs << QStringList() << true;
        QTest::newRow("delete, files removed") << u"delete"_qs << u"account files removed"_qs << QStringList() << true;
        QTest::newRow("delete, after OK") << u"delete"_qs << afterOK << QStringList() << false;
    }

    void theTreeNamesWholeAccounts()
    {
        QFETCH(QString, command);
        QFETCH(QString, step);
        QFETCH(QStringList, named);
        QFETCH(bool, recovered);

        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(rootVariable), env->root());
        environment.insert(QString::fromLatin1(commandVariable), command);
        environment.insert(QString::fromLatin1(stepVariable), step);
        helper.setProcessEnvironment(environment);
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(helper.waitForStarted());
        QByteArray output;
        while (!output.contains("reached ") && helper.state() == QProcess::Running && helper.waitForReadyRead(30000))
            output += helper.readAllStandardOutput();
        const QByteArray reached = "reached " + step.toUtf8();
        QVERIFY2(output.contains(reached), output.constData());
        helper.kill();
        QVERIFY(helper.waitForFinished());
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        // The next start: the tree file names whole accounts.
        IniFile::clearCache();
        QCOMPARE(AccountTreeFile::accounts(espotting), named);
        const QHash<QString, QPair<QString, QString>> logins = {{gardenShop, {u"gardener"_qs, u"garden-pw"_qs}},
                                                                {shopTwo, {u"gardener"_qs, u"garden-pw"_qs}},
                                                                {holidayDeals, {u"holiday-user"_qs, u"holiday-pw"_qs}}};
        for (const QString& name : named) {
            QVERIFY2(QFileInfo(clsAccount::AccountSettingsFile(espotting, name)).isFile(), qPrintable(name));
            const std::shared_ptr<clsAccount> account = clsAccount::withSettings(espotting, name);
            QCOMPARE(account->UserName(), logins[name].first);
            QCOMPARE(account->Password(), logins[name].second);
            if (name != holidayDeals)
                QCOMPARE(
                    TestEnvironment::readFile(env->programPath(u"Accounts/Espotting/"_qs + name + u"/Keywords.dat"_qs)),
                    QByteArray("garden hose#|#0.45\r\n"));
        }
        frmTrayIcon::setTrayIconMaker([] { return new FakeTrayIcon(true); });
        frmMain form;
        form.Form_Load();
        env->clock.turnAndAdvance(1000); // the load's pause
        const auto* tree = form.findChild<QTreeWidget*>(u"tvwAccount"_qs);
        QStringList shown;
        for (const QTreeWidgetItem* node : clsMain::accountNodes(tree)) {
            if (clsMain::nodeEngine(node) == espotting)
                shown << clsMain::nodeAccount(node);
        }
        QCOMPARE(shown, named);

        // The tree and the folders agree: no folder of an account the tree does not name, no copy
        // cut short, no password of an account that is gone; the log says what the start did.
        const QDir engineFolder(env->programPath(u"Accounts/Espotting"_qs));
        QCOMPARE(engineFolder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), named);
        QVERIFY(!QFileInfo::exists(AccountChange::path()));
        SecretStore::forgetKept();
        for (const QString& name : {gardenShop, shopTwo, holidayDeals}) {
            if (!named.contains(name))
                QVERIFY2(!SecretStore::read(clsAccount::passwordSecret(espotting, name)), qPrintable(name));
        }
        QCOMPARE(env->errorLog().contains("AccountChange: the "), recovered);
    }

    // A new account never starts on files it did not write: a folder of its name that no account
    // of the tree names (an older version's, or one copied there) refuses the name.
    void aNewAccountRefusesAFolderItDidNotWrite()
    {
        TestEnvironment::writeFile(env->programPath(u"Accounts/Espotting/Holiday Deals/KeywordsSetting.dat"_qs),
                                   "old keyword#|#9.99\r\n");
        frmTrayIcon::setTrayIconMaker([] { return new FakeTrayIcon(true); });
        AppWindows::install(WindowFactory::instance());
        frmMain form;
        form.Form_Load();
        env->clock.turnAndAdvance(1000); // the load's pause
        auto* tree = form.findChild<QTreeWidget*>(u"tvwAccount"_qs);
        QTreeWidgetItem* account = clsMain::findAccountNode(tree, espotting, gardenShop);
        tree->setCurrentItem(account);
        bool tried = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmAccount*>(QApplication::activeModalWidget());
            const auto set = [dialog](const char* name, const QString& text) {
                dialog->findChild<QLineEdit*>(QLatin1String(name))->setText(text);
            };
            set("txtAccountName", holidayDeals);
            set("txtUserID", u"holiday-user"_qs);
            set("txtPassword", u"holiday-pw"_qs);
            set("txtMaxBid", u"1.00"_qs);
            set("txtMinBid", u"0.50"_qs);
            set("txtURL", u"www.holiday.example"_qs);
            dialog->findChild<QPushButton*>(u"cmdOK"_qs)->click();
            QVERIFY(dialog->isVisible()); // refused: the dialog stays
            dialog->reject();
            tried = true;
        });
        form.mnuFileItems_Click(1);
        QTRY_VERIFY(tried);
        QCOMPARE(env->messages.boxes.size(), 1);
        QVERIFY2(env->messages.boxes[0].prompt.startsWith(u"A folder of the name Holiday Deals is already"_qs),
                 qPrintable(env->messages.boxes[0].prompt));
        QCOMPARE(AccountTreeFile::accounts(espotting), QStringList{gardenShop});
        QVERIFY(!QFileInfo::exists(clsAccount::AccountSettingsFile(espotting, holidayDeals)));
        QCOMPARE(
            TestEnvironment::readFile(env->programPath(u"Accounts/Espotting/Holiday Deals/KeywordsSetting.dat"_qs)),
            QByteArray("old keyword#|#9.99\r\n"));
    }
};

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    if (!qEnvironmentVariableIsEmpty(rootVariable))
        return runUntilKilled();
    tst_AccountsAfterAKill tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_AccountsAfterAKill.moc"
