/*
 * Checks the configuration dialog against the stored preferences: what it loads, what OK refuses
 * or writes, and what stays untouched when the user leaves another way. init makes a fresh
 * environment with three known preferences; a test stores what else it needs, calls open, works
 * the controls by object name and closes the dialog. Preferences that the dialog is to show must
 * be stored before open. Outcomes are read from preference(), from the recorded message boxes and,
 * for passwords, from the raw registry bytes and the secret store.
 */
#include "DialogTestSupport.h"
#include "Folders.h"
#include "SecretStore.h"
#include "TestMain.h"
#include "TestPreferences.h"
#include "clsPreference.h"
#include "frmPreference.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

using DialogTest::click;
using DialogTest::preference;

class tst_frmPreference : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after env, so that even without cleanup the dialog is destroyed first: members go
    // in reverse order.
    std::unique_ptr<frmPreference> form;

    // Looks in the dialog that open() made last; a pointer got before another open() is dangling
    // afterwards.
    template <typename T> T* control(const char* name) const { return DialogTest::control<T>(form.get(), name); }
    QLineEdit* box(const char* name) const { return control<QLineEdit>(name); }

    // A second call builds a new dialog and then destroys the old one, so whatever the new one
    // shows has come from storage.
    void open()
    {
        form = std::make_unique<frmPreference>();
        form->show();
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        // These three values differ from everything the tests type, so a preference left alone can
        // be told from one written again.
        setPreference(u"Proxy"_qs, u"stored.proxy"_qs);
        setPreference(u"Port"_qs, u"3128"_qs);
        setPreference(u"SMTPServer"_qs, u"old.mail"_qs);
    }

    void cleanup()
    {
        // The dialog goes before the environment it was opened in.
        form.reset();
        env.reset();
    }

    // What the dialog shows of the stored preferences, and what OK writes back without a change.
    void loadAndSaveUnchanged()
    {
        setPreference(u"AccessType"_qs, u"0"_qs);
        setPreference(u"SMTPAuthentication"_qs, u"0"_qs);
        setPreference(u"SMTPUsername"_qs, u"mailer"_qs);
        setPreference(u"LogoPosition"_qs, u"Middle"_qs);
        setPreference(u"LookUpXML"_qs, u"1"_qs);
        setPreference(u"ConfirmConnection"_qs, u"0"_qs);
        setPreference(u"UpdateEngineData"_qs, u"1"_qs);
        open();

        QCOMPARE(form->windowTitle(), u"Configuration"_qs);
        QCOMPARE(control<QTabWidget>("SSTab1")->currentIndex(), 0);
        QCOMPARE(control<QTabWidget>("SSTab1")->count(), 4);
        QVERIFY(control<QRadioButton>("optProxy_1")->isChecked()); // a stored 0 is direct access
        QVERIFY(control<QRadioButton>("optProxy_0")->isHidden());
        QVERIFY(!box("txtProxy")->isEnabled() && !box("txtPort")->isEnabled());
        // "stored.proxy" is in the preferences, but direct access leaves the box empty. OK must
        // not save that empty text over it, which is checked after the click.
        QCOMPARE(box("txtProxy")->text(), QString());
        QVERIFY(!control<QCheckBox>("chkSMTPAuth")->isChecked());
        QCOMPARE(box("txtSMTPUsername")->text(), QString()); // not filled without the login
        QVERIFY(!box("txtSMTPUsername")->isEnabled() && !box("txtSMTPPassword")->isEnabled());
        // The test stores neither a time-out nor a listing limit; 60 and 100 are what the dialog
        // shows then, and OK writes the 60 out as a real value.
        QCOMPARE(box("txtTimeOut")->text(), u"60"_qs);
        QCOMPARE(box("txtMaxListing")->text(), u"100"_qs);
        // The stored "Middle" ticks neither of these buttons, and OK has to keep the word although
        // no button stands for it.
        QVERIFY(!control<QRadioButton>("optPosition_1")->isChecked());
        QVERIFY(!control<QRadioButton>("optPosition_2")->isChecked());
        QVERIFY(!control<QCheckBox>("chkConfirmConnection")->isChecked());
        QVERIFY(control<QCheckBox>("chkUpdateEngineData")->isChecked());
        // The user can't see this box, yet the stored 1 behind it must survive OK.
        QVERIFY(control<QCheckBox>("chkLookUpXML")->isHidden());
        QVERIFY(box("txtSMTPPassword")->echoMode() == QLineEdit::Password);
        QVERIFY(box("txtHTTPPassword")->echoMode() == QLineEdit::Password);

        box("txtMaxListing")->setText(u"abc"_qs); // saved as typed
        click(form.get(), "cmdOK");
        QVERIFY(form->isHidden());
        QCOMPARE(form->result(), int(QDialog::Accepted));
        QCOMPARE(env->messages.boxes.size(), 0);
        // Loaded as 0 and written as 1: both values mean direct access, but OK writes the number
        // of the chosen button.
        QCOMPARE(preference(u"AccessType"_qs), u"1"_qs);
        QCOMPARE(preference(u"Proxy"_qs), u"stored.proxy"_qs);
        QCOMPARE(preference(u"Port"_qs), u"3128"_qs);
        QCOMPARE(preference(u"SMTPAuthentication"_qs), u"0"_qs);
        // Unlike the proxy, the user name is not kept. Its box stayed empty without the login, and
        // OK stores that empty text over "mailer".
        QCOMPARE(preference(u"SMTPUsername"_qs), QString());
        QCOMPARE(preference(u"LogoPosition"_qs), u"Middle"_qs);
        QCOMPARE(preference(u"LookUpXML"_qs), u"1"_qs);
        QCOMPARE(preference(u"ConfirmConnection"_qs), u"0"_qs);
        QCOMPARE(preference(u"UpdateEngineData"_qs), u"1"_qs);
        QCOMPARE(preference(u"MaxListing"_qs), u"abc"_qs);
        QCOMPARE(preference(u"TimeOut"_qs), u"60"_qs);
    }

    // The checks of OK in their order: a refused box shows its message on its tab with the focus in
    // it and saves nothing; an accepted one stores its value.
    void okChecks_data()
    {
        // An empty message marks a row that OK accepts; tab and focus are then not looked at. The
        // last two columns are compared for accepted and refused rows alike.
        QTest::addColumn<QString>("proxy");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("smtpPort");
        QTest::addColumn<QString>("timeOut");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("storedProxy");
        QTest::addColumn<QString>("storedSmtpPort");

        QTest::newRow("http:// and a host: the host") << u"http://host"_qs << u"8080"_qs << u"25"_qs << u"60"_qs
                                                      << QString() << 0 << QString() << u"host"_qs << u"25"_qs;
        QTest::newRow("http:// alone: an empty proxy") << u"http://"_qs << u"8080"_qs << u"25"_qs << u"60"_qs
                                                       << QString() << 0 << QString() << QString() << u"25"_qs;
        // The blanks around 30 do not make the time-out invalid, and they are stored with it:
        // okChecks expects " 30 " back, not "30".
        QTest::newRow("a plain host as typed") << u"proxy.lan"_qs << u"3129"_qs << u"587"_qs << u" 30 "_qs << QString()
                                               << 0 << QString() << u"proxy.lan"_qs << u"587"_qs;
        QTest::newRow("an empty SMTP port is 25") << u"proxy.lan"_qs << u"80"_qs << QString() << u"60"_qs << QString()
                                                  << 0 << QString() << u"proxy.lan"_qs << u"25"_qs;
        // Three boxes are wrong here: the proxy is empty, the SMTP port is "x" and the time-out is
        // empty. One message, about the proxy, shows that it is checked before those two and that
        // the checks stop at the first failure.
        QTest::newRow("an empty proxy") << QString() << u"8080"_qs << u"x"_qs << QString()
                                        << u"Invalid Proxy Server address."_qs << 0 << u"txtProxy"_qs
                                        << u"stored.proxy"_qs << u"(none)"_qs;
        // "80a" begins with a number, so this row fails if only the leading digits are checked.
        QTest::newRow("a port that is no number")
            << u"proxy.lan"_qs << u"80a"_qs << u"25"_qs << u"60"_qs << u"Invalid Proxy Port Number."_qs << 0
            << u"txtPort"_qs << u"stored.proxy"_qs << u"(none)"_qs;
        QTest::newRow("an SMTP port that is no number")
            << u"proxy.lan"_qs << u"80"_qs << u"x25"_qs << u"60"_qs << u"Invaid SMTP Port number."_qs << 0
            << u"txtSMTPPort"_qs << u"stored.proxy"_qs << u"(none)"_qs;
        // The time-out is on tab 1 while the dialog opens on tab 0, so the refusal has to switch
        // tabs before the user can see the box.
        QTest::newRow("an empty time-out")
            << u"proxy.lan"_qs << u"80"_qs << u"25"_qs << QString() << u"Invaid Time out value."_qs << 1
            << u"txtTimeOut"_qs << u"stored.proxy"_qs << u"(none)"_qs;
        QTest::newRow("a time-out that is no number")
            << u"proxy.lan"_qs << u"80"_qs << u"25"_qs << u"soon"_qs << u"Invaid Time out value."_qs << 1
            << u"txtTimeOut"_qs << u"stored.proxy"_qs << u"(none)"_qs;
    }

    void okChecks()
    {
        QFETCH(QString, proxy);
        QFETCH(QString, port);
        QFETCH(QString, smtpPort);
        QFETCH(QString, timeOut);
        QFETCH(QString, message);
        QFETCH(int, tab);
        QFETCH(QString, focus);
        QFETCH(QString, storedProxy);
        QFETCH(QString, storedSmtpPort);

        open();
        // Must be chosen before OK: with direct access the proxy boxes are not checked, and the
        // rows about proxy and port would prove nothing.
        control<QRadioButton>("optProxy_2")->click();
        QVERIFY(box("txtProxy")->isEnabled() && box("txtPort")->isEnabled());
        box("txtProxy")->setText(proxy);
        box("txtPort")->setText(port);
        box("txtSMTPPort")->setText(smtpPort);
        box("txtTimeOut")->setText(timeOut);
        // A good value in every row. Finding "old.mail" after a refusal shows that valid boxes are
        // not saved either when another one fails.
        box("txtMailServer")->setText(u"new.mail"_qs);
        click(form.get(), "cmdOK");

        if (message.isEmpty()) {
            QCOMPARE(env->messages.boxes.size(), 0);
            QVERIFY(form->isHidden());
            QCOMPARE(preference(u"AccessType"_qs), u"2"_qs);
            QCOMPARE(preference(u"Port"_qs), port);
            QCOMPARE(preference(u"SMTPServer"_qs), u"new.mail"_qs);
            QCOMPARE(preference(u"TimeOut"_qs), timeOut);
        } else {
            QCOMPARE(env->messages.boxes.size(), 1);
            QCOMPARE(env->messages.boxes[0].prompt, message);
            QCOMPARE(env->messages.boxes[0].title, u"Preference"_qs);
            QCOMPARE(env->messages.boxes[0].buttons, int(vbCritical));
            QVERIFY(form->isVisible());
            QCOMPARE(control<QTabWidget>("SSTab1")->currentIndex(), tab);
            // focusWidget() gives the child that holds the focus within the form, so the check
            // does not depend on the form being the active window.
            QCOMPARE(form->focusWidget(), box(qPrintable(focus)));
            QCOMPARE(preference(u"SMTPServer"_qs), u"old.mail"_qs);
            // "(none)" means that nothing was written at all: the checks have to be finished
            // before the first preference is stored.
            QCOMPARE(preference(u"AccessType"_qs), u"(none)"_qs);
        }
        QCOMPARE(preference(u"Proxy"_qs), storedProxy);
        QCOMPARE(preference(u"SMTPPort"_qs), storedSmtpPort);
    }

    // With direct access neither proxy box is read, whatever it holds.
    // Where the e-mail address is entered, the dialog says that the mailed reports need it.
    void theProfileSaysReportsNeedItsEmail()
    {
        open();
        auto* tabs = form->findChild<QTabWidget*>();
        QVERIFY(tabs);
        // The page has to be current before isVisible() is asked, since widgets on the other pages
        // of a tab widget count as hidden.
        tabs->setCurrentIndex(2);
        auto* note = control<QLabel>("lblReporterEmailNote");
        QCOMPARE(note->text(), u"Emailed reports need this address: they are sent from it."_qs);
        QCOMPARE(tabs->tabText(2), u"Profile"_qs);
        QVERIFY(tabs->widget(2)->isAncestorOf(note));
        QVERIFY(note->isVisible());
        QVERIFY(note->wordWrap());
        // Right under the address box.
        const QRect email = box("txtReporterEmail")->geometry();
        // Positions are relative to the parent widget, so comparing them means something only
        // while the note and the box share one parent.
        QCOMPARE(note->x(), email.x());
        QVERIFY(note->y() >= email.bottom());
    }

    void directAccessIgnoresTheProxyBoxes()
    {
        setPreference(u"AccessType"_qs, u"2"_qs);
        open();
        // With access type 2 stored, the box is filled at once; with direct access it would be
        // empty.
        QCOMPARE(box("txtProxy")->text(), u"stored.proxy"_qs);
        control<QRadioButton>("optProxy_1")->click();
        QVERIFY(!box("txtProxy")->isEnabled() && !box("txtPort")->isEnabled());
        // An empty proxy and a port that is no number would both be refused under access type 2.
        // Here OK must accept them and keep the stored pair.
        box("txtProxy")->clear();
        box("txtPort")->setText(u"not a port"_qs);
        click(form.get(), "cmdOK");
        QCOMPARE(env->messages.boxes.size(), 0);
        QCOMPARE(preference(u"AccessType"_qs), u"1"_qs);
        QCOMPARE(preference(u"Proxy"_qs), u"stored.proxy"_qs);
        QCOMPARE(preference(u"Port"_qs), u"3128"_qs);
    }

    // The two passwords go to the secret store only, and come back masked.
    void passwordsStayOutOfTheRegistry()
    {
        open();
        // Switching the login on enables the two boxes; without it the user name would not be
        // kept.
        control<QCheckBox>("chkSMTPAuth")->click();
        QVERIFY(box("txtSMTPUsername")->isEnabled() && box("txtSMTPPassword")->isEnabled());
        box("txtSMTPUsername")->setText(u"mailer"_qs);
        box("txtSMTPPassword")->setText(u"Mail-Secret-7"_qs);
        box("txtHTTPUsername")->setText(u"proxyuser"_qs);
        box("txtHTTPPassword")->setText(u"Proxy-Secret-8"_qs);
        click(form.get(), "cmdOK");
        QCOMPARE(env->messages.boxes.size(), 0);

        // The raw bytes are searched, so a password would be found under whatever name it had been
        // stored.
        const QByteArray registry = DialogTest::registryBytes(*env);
        QVERIFY(!registry.contains("Mail-Secret-7"));
        QVERIFY(!registry.contains("Proxy-Secret-8"));
        // Both passwords contain "Secret", so this one search covers the two of them.
        QVERIFY(!env->errorLog().contains("Secret"));
        QCOMPARE(SecretStore::read(clsPreference::smtpPasswordSecret()), std::optional<QString>(u"Mail-Secret-7"_qs));
        QCOMPARE(preference(u"SMTPAuthentication"_qs), u"1"_qs);
        QCOMPARE(preference(u"Auth_Username"_qs), u"proxyuser"_qs);

        // A new dialog, so the passwords below can't be left over from the old controls. The SMTP
        // box starts enabled because the login was stored as 1.
        open();
        QCOMPARE(box("txtSMTPPassword")->text(), u"Mail-Secret-7"_qs);
        QCOMPARE(box("txtHTTPPassword")->text(), u"Proxy-Secret-8"_qs);
        QVERIFY(box("txtSMTPPassword")->isEnabled());
    }

    // A password the secret store refuses: the dialog tells the user why, and closes.
    void aRefusedPasswordIsShown()
    {
        // A plain file where the path needs a folder: "secrets.json" can't be created below it,
        // whatever rights the test runs with.
        TestEnvironment::writeFile(env->root() + u"/blocker"_qs, "a file, not a folder");
        Folders::setSecretFile(env->root() + u"/blocker/secrets.json"_qs);
        open();
        box("txtHTTPPassword")->setText(u"Proxy-Secret-9"_qs);
        click(form.get(), "cmdOK");
        QCOMPARE(env->messages.boxes.size(), 1);
        // Only the start of the text is compared, as the reason for the failure follows the colon;
        // a failed check prints the whole text.
        QVERIFY2(env->messages.boxes[0].prompt.startsWith(
                     u"Cannot keep the password Auth_Password in the secret store: "_qs),
                 qPrintable(env->messages.boxes[0].prompt));
        QCOMPARE(env->messages.boxes[0].buttons, int(vbOKOnly));
        QCOMPARE(env->messages.boxes[0].title, u"SaveSetting Preference"_qs);
        QVERIFY(!form->isVisible());
    }

    // Cancel, Esc and the close box leave every preference as it was, the chosen access type too.
    void leavingWithoutOKWritesNothing_data()
    {
        // The numbers mean something only in the test below, where each value but 0 and 1 presses
        // Esc.
        QTest::addColumn<int>("way");
        QTest::newRow("Cancel") << 0;
        QTest::newRow("close box") << 1;
        QTest::newRow("Esc") << 2;
    }

    void leavingWithoutOKWritesNothing()
    {
        QFETCH(int, way);
        open();
        // Taken after open, so that anything written by opening the dialog is not blamed on the
        // way it was left.
        const QByteArray before = DialogTest::registryBytes(*env);
        control<QRadioButton>("optProxy_2")->click();
        box("txtProxy")->setText(u"changed.proxy"_qs);
        box("txtTimeOut")->setText(u"5"_qs);
        if (way == 0)
            click(form.get(), "cmdCancel");
        else if (way == 1)
            form->close();
        else
            QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(form->isHidden());
        QCOMPARE(form->result(), int(QDialog::Rejected));
        // Comparing all the bytes catches a preference added as well as one changed.
        QCOMPARE(DialogTest::registryBytes(*env), before);
    }
};

QUORLEN_TEST_MAIN(tst_frmPreference)
#include "tst_frmPreference.moc"
