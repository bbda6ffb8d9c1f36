/*
 * Walks frmWizard through its steps by clicking its own buttons, with a local server behind the
 * download, and checks what the steps show, store and refuse. The tests reach a step through open,
 * next and openAtDownload, so a later step appears only after the earlier ones have accepted their
 * input. Results are mostly read from outside the wizard: from files, stored settings, the secret
 * store and the message boxes that the environment collects. startAndFinishDownload returns after
 * a good or a bad end alike, and the caller checks which one it was.
 */
#include "DialogTestSupport.h"
#include "EngineDataDownload.h"
#include "EngineDataServer.h"
#include "Folders.h"
#include "SecretStore.h"
#include "TestMain.h"
#include "TreeNodes.h"
#include "clsPreference.h"
#include "frmHTTP.h"
#include "frmWizard.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

// Lets a QVariant carry a SimFault, which is how a data table hands its fault column to QFETCH.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SimFault)

using DialogTest::control;
using DialogTest::preference;

namespace {

const QByteArray oldFile = "[Engines]\r\n1=Former\r\n\r\n[Former]\r\nEngineURL=http://former.example/\r\n";
// Compared as a whole with both the message box and lblMsg, so the space and the two CRLF pairs at
// the end count as well.
const QString failureText = u"Error occur when updating the Engine Data. If you are connected to the internet through "
                            u"a proxy server, please click the 'Back' button. Then enter your correct 'Proxy Server' "
                            u"address and try again. \r\n\r\n"_qs;
// Message boxes carry this title as it stands, while the window adds the step to it, as in " -
// Step 1".
const QString wizardTitle = u"Initialize Setting Wizard"_qs;

enum Way { ByCancel, ByEsc };

} // namespace

class tst_frmWizard : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<SimServer> server;
    // Declared last, so that it is also destroyed first if the test object goes away: the wizard
    // may still have a download running against the server.
    std::unique_ptr<frmWizard> wizard;

    // Looks the control up by object name in the current wizard at each call. Do not keep the
    // pointer across open, which replaces the wizard, and do not call this before open.
    template <typename T> T* find(const char* name) const { return control<T>(wizard.get(), name); }
    QPushButton* button(const char* name) const { return find<QPushButton>(name); }
    EngineDataDownload* download() const { return wizard->downloadStep(); }
    QTreeWidget* engines() const { return find<QTreeWidget>("lvwEngine"); }

    QByteArray servedBytes() const
    {
        QByteArray bytes = TestEnvironment::readFile(TestEnvironment::sourceDir() + u"/data/rovore.dat"_qs);
        return bytes.replace(EngineDataParty::placeholder(), server->hostAndPort().toLatin1());
    }

    // A second call in the same test destroys the previous wizard and starts a fresh one, while
    // the environment, the server and the settings saved so far stay.
    // cancelAsksOnlyBeforeTheDownload depends on this.
    void open()
    {
        wizard = std::make_unique<frmWizard>();
        wizard->show();
    }

    void next() { button("cmdNext")->click(); }

    // Opens the wizard and goes on, with direct access, to the download step.
    void openAtDownload()
    {
        // The first Next leaves the introduction, the second accepts the connection step with the
        // choice it opens with. A QCOMPARE that fails here returns from this helper alone; the
        // calling test is marked as failed but runs on.
        open();
        next();
        next();
        QCOMPARE(wizard->currentFrame(), 3);
    }

    void startAndFinishDownload()
    {
        button("cmdStart")->click();
        // Waits for the end of the download, not for its success: Downloading also turns false
        // after a fault.
        QTRY_VERIFY(!download()->Downloading());
    }

    // The download step at rest: the button offers the download again and the wizard's buttons work.
    void verifyIdle()
    {
        QCOMPARE(button("cmdStart")->text(), u"&Download"_qs);
        QVERIFY(button("cmdStart")->isEnabled());
        // isHidden asks for the label's own state. isVisible would also be false if just a parent
        // were hidden, and the check would then prove less.
        QVERIFY(find<QLabel>("lblConnectStatus")->isHidden());
        QVERIFY(button("cmdCancel")->isEnabled() && button("cmdBack")->isEnabled() && button("cmdNext")->isEnabled());
        QCOMPARE(find<QProgressBar>("pbrEngineData")->value(), 0);
    }

    // Has to run before open, because the list of steps is already checked right after the wizard
    // is shown. The key is created first, so that the value has a place to go.
    void setEarlierLocation(const QString& folder)
    {
        RegistryAPI::CreateRegistryKey(RegistryAPI::HKEY_CURRENT_USER, g_sOldRegVersion);
        RegistryAPI::SetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sOldRegVersion, u"Location"_qs,
                                      RegistryAPI::REG_SZ, QDir::toNativeSeparators(folder));
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        QVERIFY2(startEngineDataServer(server), qPrintable(server->errorString()));
        TestEnvironment::writeFile(g_sEngineDataFile, oldFile);
    }

    // The wizard goes first because it is the client of the server, then the server, then the
    // environment that both were created in.
    void cleanup()
    {
        wizard.reset();
        server.reset();
        env.reset();
    }

    // Five steps, or six when the earlier version is installed in another existing folder.
    void stepsFollowTheEarlierInstallation_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QList<int>>("steps");
        // The entries are frame numbers, not positions. Without an earlier version frame 5, the
        // import, drops out and Next leads from frame 4 straight to frame 6.
        const QList<int> five{1, 2, 3, 4, 6};
        QTest::newRow("none registered") << QString() << five;
        QTest::newRow("a folder that does not exist") << u"/no/such/folder"_qs << five;
        QTest::newRow("the program's own folder") << u"program"_qs << five;
        QTest::newRow("another existing folder") << u"earlier"_qs << QList<int>{1, 2, 3, 4, 5, 6};
    }

    void stepsFollowTheEarlierInstallation()
    {
        QFETCH(QString, location);
        QFETCH(QList<int>, steps);
        // The words "program" and "earlier" are markers that are turned into real folders here.
        // The table cannot hold the program folder itself, since Qt Test calls the data function
        // before init, when env is still empty.
        if (location == u"program"_qs)
            setEarlierLocation(env->programDir());
        else if (location == u"earlier"_qs)
            setEarlierLocation(TestEnvironment::sourceDir() + u"/tests/common/fixtures/earlier"_qs);
        else if (!location.isEmpty())
            setEarlierLocation(location);
        open();

        QCOMPARE(wizard->steps(), steps);
        QCOMPARE(wizard->windowTitle(), u"Initialize Setting Wizard - Step 1"_qs);
        QCOMPARE(find<QLabel>("lblTitle")->text(), u"Intruction"_qs);
        QVERIFY(!button("cmdBack")->isEnabled());
        QCOMPARE(button("cmdNext")->text(), u"&Next >"_qs);
        // The step labels count positions, not frames: with five steps it is the sixth label that
        // disappears, although frame 6 is still in use.
        QCOMPARE(find<QLabel>("lblStep_6")->isHidden(), steps.size() == 5);
        // Red marks the label of the current step, which is why step 1 must lose the colour after
        // Next.
        QCOMPARE(find<QLabel>("lblStep_1")->palette().color(QPalette::WindowText), QColor(Qt::red));

        next();
        QCOMPARE(wizard->windowTitle(), u"Initialize Setting Wizard - Step 2"_qs);
        QCOMPARE(find<QLabel>("lblTitle")->text(), u"Set up your Internet Connection"_qs);
        QVERIFY(find<QLabel>("lblStep_1")->palette().color(QPalette::WindowText) != QColor(Qt::red));
        QVERIFY(button("cmdBack")->isEnabled());
        button("cmdBack")->click();
        QCOMPARE(wizard->currentStep(), 1);
    }

    // The download writes the served file (the previous one kept as backup) and the next step lists
    // its engines, all checked on a first run; Next stores the ticks as the engines' flags.
    void theDownloadWritesTheFileAndListsItsEngines()
    {
        openAtDownload();
        QCOMPARE(find<QLabel>("lblTitle")->text(), u"Download engine file"_qs);
        // Holds the answer back for 200 ms, so that the checks after the click see the step while
        // the download is still running.
        server->setFault(EngineDataParty::path(), SimFault::delay(200));
        button("cmdStart")->click();
        QCOMPARE(button("cmdStart")->text(), u"&Stop"_qs);
        QCOMPARE(find<QLabel>("lblConnectStatus")->text(), u"Connecting to web server ....."_qs);
        QVERIFY(!find<QLabel>("lblConnectStatus")->isHidden());
        // The bar moves from 0 to 1 as soon as the download starts, before an answer has come;
        // verifyIdle expects it back at 0 after a failure.
        QCOMPARE(find<QProgressBar>("pbrEngineData")->value(), 1);
        QVERIFY(!button("cmdCancel")->isEnabled() && !button("cmdBack")->isEnabled() &&
                !button("cmdNext")->isEnabled());
        QTRY_VERIFY(download()->Downloaded());

        QCOMPARE(TestEnvironment::readFile(g_sEngineDataFile), servedBytes() + "\r\n");
        QCOMPARE(TestEnvironment::readFile(EngineDataUpdate::backupPath()), oldFile);
        QCOMPARE(server->requests().size(), 1);
        QCOMPARE(server->requests().at(0).method, u"GET"_qs);
        QCOMPARE(find<QLabel>("lblMsg")->text(), u"Engine Data file has been updated successfully. Please click the "
                                                 u"'Next' button to continue ..."_qs);
        QVERIFY(!button("cmdStart")->isEnabled());
        QVERIFY(button("cmdNext")->isEnabled());
        QCOMPARE(env->messages.boxes.size(), 0);

        next();
        QCOMPARE(wizard->currentFrame(), 4);
        // The count of 32 and the name in row 29, counted from 0, come from data/rovore.dat. A
        // change to the engines in that file must be followed here.
        QCOMPARE(engines()->topLevelItemCount(), 32);
        QCOMPARE(engines()->topLevelItem(29)->text(0), u"Enhance"_qs);
        for (int i = 0; i < engines()->topLevelItemCount(); ++i)
            QVERIFY(TreeNodes::checked(engines()->topLevelItem(i)));

        // Back and forth: the download stays done, unsaved ticks are dropped.
        TreeNodes::setChecked(engines()->topLevelItem(0), false);
        // Nothing was saved by Back, so the list is filled anew on the next entry and row 0 is
        // ticked again. The finished download is remembered, which keeps the Download button
        // disabled.
        button("cmdBack")->click();
        QVERIFY(!button("cmdStart")->isEnabled());
        next();
        QVERIFY(TreeNodes::checked(engines()->topLevelItem(0)));

        TreeNodes::setChecked(engines()->topLevelItem(0), false);
        next();
        // Row 0 is Overture, the one engine unticked above, so its flag is 0 while ticked engines
        // get 1.
        QCOMPARE(DialogTest::stored(g_sRegEngine, u"Overture"_qs), u"0"_qs);
        QCOMPARE(DialogTest::stored(g_sRegEngine, u"Google"_qs), u"1"_qs);
        QCOMPARE(DialogTest::stored(g_sRegEngine, u"Enhance"_qs), u"1"_qs);
        QCOMPARE(wizard->currentFrame(), 6);
        QCOMPARE(find<QLabel>("lblTitle")->text(), u"Finish"_qs);
        QCOMPARE(button("cmdNext")->text(), u"Finish"_qs);
        // Back leads from frame 6 to frame 4, and the caption changes back with it. The two calls
        // of next that follow go to frame 6 again and then finish the wizard.
        button("cmdBack")->click();
        QCOMPARE(button("cmdNext")->text(), u"&Next >"_qs);
        next();
        next();
        QVERIFY(wizard->isHidden());
        QCOMPARE(wizard->result(), int(QDialog::Accepted));
    }

    // Whatever the server gives but a whole engine data file with status 200 fails with the
    // message, and the previous file stays; the step cannot be left until a download worked.
    void aFailedDownloadKeepsThePreviousFile_data()
    {
        QTest::addColumn<SimFault>("fault");
        QTest::newRow("404") << SimFault::statusOverride(404);
        QTest::newRow("an empty body") << SimFault::page(200, QByteArray(), QString());
        QTest::newRow("a page that is no engine data") << SimFault::page(200, "<html><body>Busy</body></html>");
        // The body looks like engine data here, so it is the status 302 alone that must make the
        // download fail.
        QTest::newRow("a redirect with a body") << SimFault::page(302, "[Engines]\r\n1=Moved\r\n");
        QTest::newRow("a dropped connection") << SimFault::closeWithoutAnswer();
    }

    void aFailedDownloadKeepsThePreviousFile()
    {
        QFETCH(SimFault, fault);
        server->setFault(EngineDataParty::path(), fault);
        openAtDownload();
        startAndFinishDownload();

        QVERIFY(!download()->Downloaded());
        QCOMPARE(TestEnvironment::readFile(g_sEngineDataFile), oldFile);
        // A backup is expected only together with a replaced file, so its absence shows that
        // saving never got that far.
        QVERIFY(!QFileInfo::exists(EngineDataUpdate::backupPath()));
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, failureText);
        QCOMPARE(env->messages.boxes[0].title, wizardTitle);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbCritical));
        QCOMPARE(find<QLabel>("lblMsg")->text(), failureText);
        verifyIdle();

        // Next is refused as long as no download has worked: the frame stays at 3 and a second box
        // joins the failure message, which makes two. This box has the default title instead of
        // the wizard's own.
        next();
        QCOMPARE(wizard->currentFrame(), 3);
        QCOMPARE(env->messages.boxes.size(), 2);
        QCOMPARE(env->messages.boxes[1].prompt,
                 u"Please click \"Download\" button to down load the engine data file."_qs);
        QCOMPARE(env->messages.boxes[1].buttons, int(vbInformation));
        QCOMPARE(env->messages.boxes[1].title, MessageService::defaultTitle());
    }

    // Stop aborts the request: the failure message, and the step is idle again; while the download
    // runs Esc does nothing.
    void stopReturnsToIdle()
    {
        server->setFault(EngineDataParty::path(), SimFault::hang());
        openAtDownload();
        button("cmdStart")->click();
        // Makes sure the request has reached the server, so that both Esc and Stop act on a
        // running download.
        QTRY_COMPARE(server->requestsInFlight(), 1);
        download()->httpPool()->tmrCancel()->setInterval(20);
        // Esc would normally ask whether to leave the wizard. During a download it must neither
        // close the window nor bring up that question, hence the count of 0.
        QTest::keyClick(wizard.get(), Qt::Key_Escape);
        QVERIFY(wizard->isVisible());
        QCOMPARE(env->messages.boxes.size(), 0);

        // The button that started the download now stops it. The end is reported like a failed
        // download, with the same message and an unchanged file.
        button("cmdStart")->click();
        QTRY_VERIFY(!download()->Downloading());
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, failureText);
        verifyIdle();
        QCOMPARE(TestEnvironment::readFile(g_sEngineDataFile), oldFile);
    }

    void everyEngineUncheckedBlocksTheStep()
    {
        openAtDownload();
        startAndFinishDownload();
        next();
        for (int i = 0; i < engines()->topLevelItemCount(); ++i)
            TreeNodes::setChecked(engines()->topLevelItem(i), false);
        next();
        QCOMPARE(wizard->currentFrame(), 4);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, u"Please check the box beside the engines you what to use"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbOKOnly));
        // The text "(none)" shows that no value was stored. The refusal comes before saving, so
        // the flags are not even written as 0.
        QCOMPARE(DialogTest::stored(g_sRegEngine, u"Google"_qs), u"(none)"_qs);
    }

    // Next on the connection step saves the connection preferences, or refuses a box and saves
    // nothing; direct access reads neither proxy box.
    void theConnectionStep_data()
    {
        QTest::addColumn<bool>("proxy");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedProxy");

        // The prefix is cut off before saving, so the stored proxy is the bare host name. In the
        // last column an empty string means that an empty value was stored, while "(none)" means
        // that nothing was written.
        QTest::newRow("proxy with http://")
            << true << u"http://proxy.lan"_qs << u"3128"_qs << QString() << u"proxy.lan"_qs;
        QTest::newRow("proxy without address")
            << true << QString() << u"3128"_qs << u"Invalid Proxy Server address."_qs << u"(none)"_qs;
        QTest::newRow("proxy port no number")
            << true << u"proxy.lan"_qs << u"x"_qs << u"Invalid Proxy Port Number."_qs << u"(none)"_qs;
        // The port x is refused in the row above. Here it has to pass, because direct access does
        // not look at the proxy boxes.
        QTest::newRow("direct access, any proxy boxes") << false << QString() << u"x"_qs << QString() << QString();
    }

    void theConnectionStep()
    {
        QFETCH(bool, proxy);
        QFETCH(QString, address);
        QFETCH(QString, port);
        QFETCH(QString, message);
        QFETCH(QString, storedProxy);
        open();
        next();
        // The number in the button's name is also the value stored as AccessType: 2 for a proxy, 1
        // for direct access.
        find<QRadioButton>(proxy ? "optProxy_2" : "optProxy_1")->click();
        find<QLineEdit>("txtProxy")->setText(address);
        find<QLineEdit>("txtPort")->setText(port);
        find<QLineEdit>("txtHTTPUsername")->setText(u"proxy-user"_qs);
        find<QLineEdit>("txtHTTPPassword")->setText(u"Proxy-Secret-9"_qs);
        next();

        if (message.isEmpty()) {
            QCOMPARE(wizard->currentFrame(), 3);
            QCOMPARE(env->messages.boxes.size(), 0);
            QCOMPARE(preference(u"AccessType"_qs), proxy ? u"2"_qs : u"1"_qs);
            QCOMPARE(preference(u"Auth_Username"_qs), u"proxy-user"_qs);
            QCOMPARE(preference(u"TimeOut"_qs), u"60"_qs); // the preferences the wizard does not show
            QCOMPARE(SecretStore::read(clsPreference::proxyPasswordSecret()),
                     std::optional<QString>(u"Proxy-Secret-9"_qs));
            // The password may reach the secret store only. Searching the raw registry bytes also
            // finds it under a value name that no other check here reads.
            QVERIFY(!DialogTest::registryBytes(*env).contains("Proxy-Secret-9"));
        } else {
            QCOMPARE(wizard->currentFrame(), 2);
            QCOMPARE(env->messages.boxes.size(), 1);
            QCOMPARE(env->messages.boxes[0].prompt, message);
            QCOMPARE(env->messages.boxes[0].title, wizardTitle);
            QCOMPARE(env->messages.boxes[0].buttons, int(vbCritical));
            // The focus must land on the box that was refused: with an empty address that is
            // txtProxy, otherwise the port is at fault. focusWidget works within the wizard and
            // does not need the window to be active.
            QCOMPARE(wizard->focusWidget(), find<QLineEdit>(address.isEmpty() ? "txtProxy" : "txtPort"));
            QCOMPARE(preference(u"AccessType"_qs), u"(none)"_qs);
        }
        QCOMPARE(preference(u"Proxy"_qs), storedProxy);
    }

    // A connection that cannot be saved keeps the step; its log line leaves the proxy login out.
    void anUnsavedConnectionKeepsTheStep()
    {
        // A plain file takes the name of the folder that the secret file would need. No
        // secrets.json can be created below it, so saving the password fails while the input
        // itself is valid.
        TestEnvironment::writeFile(env->root() + u"/blocker"_qs, "a file, not a folder");
        Folders::setSecretFile(env->root() + u"/blocker/secrets.json"_qs);
        open();
        next();
        find<QRadioButton>("optProxy_2")->click();
        find<QLineEdit>("txtProxy")->setText(u"proxy.lan"_qs);
        find<QLineEdit>("txtPort")->setText(u"3128"_qs);
        find<QLineEdit>("txtHTTPUsername")->setText(u"login-name-10"_qs);
        find<QLineEdit>("txtHTTPPassword")->setText(u"Proxy-Secret-11"_qs);
        next();

        QCOMPARE(wizard->currentFrame(), 2);
        const QByteArray log = env->errorLog();
        // The log names the proxy address, which helps to find the cause, but the checks below
        // keep the user name and the password out of it.
        QVERIFY2(
            log.contains("frmWizard_SaveHTTPData: the connection settings were not saved\r\nProxy= proxy.lan  End"),
            log.constData());
        QVERIFY(!log.contains("login-name-10"));
        QVERIFY(!log.contains("Proxy-Secret-11"));
    }

    // Cancel asks while the engine data is not downloaded (No stays on the step), not after it.
    void cancelAsksOnlyBeforeTheDownload_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("Cancel") << int(ByCancel);
        QTest::newRow("Esc") << int(ByEsc);
    }

    void cancelAsksOnlyBeforeTheDownload()
    {
        QFETCH(int, way);
        // Captures by reference and reads the wizard at the time of the call, so it also works on
        // the second wizard that openAtDownload creates further down.
        auto cancel = [&] {
            if (way == ByCancel)
                button("cmdCancel")->click();
            else
                QTest::keyClick(wizard.get(), Qt::Key_Escape);
        };
        open();
        next();
        // The answers are used up in order, one for each question: the first cancel gets No and
        // stays on step 2, the second gets Yes and closes the wizard.
        env->messages.answers.enqueue(vbNo);
        env->messages.answers.enqueue(vbYes);
        cancel();
        QVERIFY(wizard->isVisible());
        QCOMPARE(wizard->currentStep(), 2);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"The Engine Data has not been updated yet. Do you still want to exit the wizard? "_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbYesNo | vbQuestion));
        QCOMPARE(env->messages.boxes[0].title, wizardTitle);
        cancel();
        QVERIFY(wizard->isHidden());
        QCOMPARE(wizard->result(), int(QDialog::Rejected));

        openAtDownload();
        startAndFinishDownload();
        QVERIFY(download()->Downloaded());
        cancel();
        QVERIFY(wizard->isHidden());
        // Still two boxes, both from the first wizard: once the download has worked, cancelling
        // closes the wizard without a question.
        QCOMPARE(env->messages.boxes.size(), 2);
    }

    // The import step copies the earlier version's account tree, accounts and reports, once.
    void theImportStepCopiesTheEarlierVersionOnce()
    {
        const QString earlier = TestEnvironment::sourceDir() + u"/tests/common/fixtures/earlier"_qs;
        // Comes before the wizard is opened, since the registered folder is what adds the import
        // step.
        setEarlierLocation(earlier);
        openAtDownload();
        startAndFinishDownload();
        // The first Next goes to the engine list, the second accepts it with its ticks and reaches
        // the import.
        next();
        next();
        QCOMPARE(wizard->currentFrame(), 5);
        QCOMPARE(find<QLabel>("lblTitle")->text(), u"Import Previous account setting"_qs);
        // Shows that nothing was copied on arrival, so the files found after the click come from
        // the Import button.
        QVERIFY(!QFileInfo::exists(env->programPath(u"Account.wkv"_qs)));

        button("cmdImport")->click();
        // Disabling the button is what limits the import to one run.
        QVERIFY(!button("cmdImport")->isEnabled());
        QCOMPARE(TestEnvironment::readFile(env->programPath(u"Account.wkv"_qs)),
                 TestEnvironment::readFile(earlier + u"/Account.wkv"_qs));
        QCOMPARE(TestEnvironment::readFile(env->programPath(u"Accounts/Acme/Acme.ini"_qs)),
                 TestEnvironment::readFile(earlier + u"/Accounts/Acme/Acme.ini"_qs));
        QCOMPARE(TestEnvironment::readFile(env->programPath(u"Reports/Acme/bids.html"_qs)),
                 TestEnvironment::readFile(earlier + u"/reports/Acme/bids.html"_qs));
        QCOMPARE(find<QProgressBar>("pbrEngineData")->value(), 0);
        QCOMPARE(env->messages.boxes.size(), 0);

        next();
        // With six steps, position and frame number agree, so both are 6 at the end.
        QCOMPARE(wizard->currentStep(), 6);
        QCOMPARE(wizard->currentFrame(), 6);
        QCOMPARE(button("cmdNext")->text(), u"Finish"_qs);
    }
};

// The class with Q_OBJECT lives in this .cpp file, so its .moc file has to be included after the
// class.
QUORLEN_TEST_MAIN(tst_frmWizard)
#include "tst_frmWizard.moc"
