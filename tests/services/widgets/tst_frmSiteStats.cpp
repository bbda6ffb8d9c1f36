/*
 * Checks frmSiteStats, which hands the statistics service's pages to the user's browser. The
 * addresses and the login page are tested through static functions without a window; the other
 * tests show the form, work its controls by object name and look at what it did. TestEnvironment
 * stands between the form and the desktop: it records calls to the shell and message boxes and
 * holds the clock, so a test can read the last opened target and let a minute pass at once. Each
 * test run gets a new environment, and the form is destroyed before it.
 */
#include "Globals.h"
#include "RegistryAPI.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TestPreferences.h"
#include "frmSiteStats.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>

#include <memory>

namespace {

// Twips at the tests' 96 dots per inch.
int px(int twips)
{
    // An inch has 1440 twips, and 1440 / 96 = 15 twips make a pixel. The result is rounded to the
    // nearest pixel: px(100) is 6.67 and gives 7.
    return qRound(twips / 15.0);
}

} // namespace

class tst_frmSiteStats : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<frmSiteStats> form;

    // Finds a control by its object name; showForm() must have run. A wrong name or type ends the
    // whole test program with a message, so callers can use the pointer without a check.
    template <typename T> T* control(const char* name)
    {
        T* widget = form->findChild<T*>(QString::fromLatin1(name));
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }

    void showForm()
    {
        form = std::make_unique<frmSiteStats>();
        // The unique_ptr owns the form. If closing deleted it as well, it would be deleted twice.
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // The last thing handed to the shell, or an empty string if nothing was, so a comparison fails
    // cleanly instead of reading from an empty list.
    QString shellTarget() const { return env->shell.calls.isEmpty() ? QString() : env->shell.calls.last().target; }

    // The description shows its whole text at the label's width (at least as high as designed), and
    // the picture stands 100 twips under it.
    void verifyDescriptionWhole(int designed)
    {
        auto* description = control<QLabel>("lblDescription");
        // The height of wrapped text depends on the font of the machine, so the label is asked for
        // it and no fixed number is expected.
        QCOMPARE(description->height(), std::max(designed, description->heightForWidth(description->width())));
        // QRect::bottom() is the last row inside the rectangle, so the row under the label is one
        // further down.
        QCOMPARE(control<QLabel>("imgSiteStats")->y(), description->geometry().bottom() + 1 + px(100));
    }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup()
    {
        // The form goes first, while the environment it works with still exists.
        form.reset();
        env.reset();
    }

    // The login goes as a form the browser posts: every value of it HTML-escaped, none in the address.
    void theLoginPagePostsEveryValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("nameField");
        QTest::addColumn<QString>("passwordField");
        QTest::newRow("plain") << u"shop"_qs << u"secret"_qs << u"shop"_qs << u"secret"_qs;
        QTest::newRow("a name of blanks is sent as it is") << u"   "_qs << u"pw"_qs << u"   "_qs << u"pw"_qs;
        // The characters &, ", < and > would break out of the attribute and are escaped. The plus,
        // blank, #, ?, % and the single quote stay as they are, since the value stands in a form
        // between double quotes and not in an address.
        QTest::newRow("characters of the page")
            << u"a&b\"<c>"_qs << u"p+w d#?%'"_qs << u"a&amp;b&quot;&lt;c&gt;"_qs << u"p+w d#?%'"_qs;
        QTest::newRow("beyond ASCII") << u"m\u00fcller"_qs << u"x"_qs << u"m\u00fcller"_qs << u"x"_qs;
    }

    void theLoginPagePostsEveryValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, nameField);
        QFETCH(QString, passwordField);
        // With no setting stored, the built-in host is used.
        QCOMPARE(frmSiteStats::loginAddress(), u"https://stats.vantric.example/action/Login"_qs);
        const QString page = frmSiteStats::loginPage(name, password);
        QVERIFY(page.contains(u"<body onload=\"document.forms[0].submit()\">\r\n"
                              u"<form method=\"post\" action=\"https://stats.vantric.example/action/Login\">\r\n"
                              u"<input type=\"hidden\" name=\"userid\" value=\""_qs +
                              nameField + u"\">\r\n<input type=\"hidden\" name=\"password\" value=\""_qs +
                              passwordField +
                              u"\">\r\n<input type=\"hidden\" name=\"bspid\" value=\"1000\">\r\n"
                              u"<input type=\"hidden\" name=\"resid\" value=\"574038162\">\r\n"
                              u"<input type=\"hidden\" name=\"eventSubmit_doLogin\" value=\"Login\">\r\n"_qs));
    }

    void theServiceIsFoundThroughTheSettings()
    {
        // A host may carry a port, and it has to appear both in the address and in the page's
        // form.
        setPreference(u"StatsServerHost"_qs, u"127.0.0.1:8443"_qs);
        setPreference(u"StatsWebSiteHost"_qs, u"www.stats.test"_qs);
        setPreference(u"StatsResellerID"_qs, u"123456789"_qs);
        QCOMPARE(frmSiteStats::loginAddress(), u"https://127.0.0.1:8443/action/Login"_qs);
        const QString page = frmSiteStats::loginPage(u"a"_qs, u"b"_qs);
        QVERIFY(page.contains(u"action=\"https://127.0.0.1:8443/action/Login\""_qs));
        QVERIFY(page.contains(u"name=\"resid\" value=\"123456789\""_qs));
        QCOMPARE(frmSiteStats::homeAddress(), u"https://www.stats.test/"_qs);
        QCOMPARE(frmSiteStats::featureAddress(),
                 u"https://www.stats.test/products/features/emailcampaigntracking.html"_qs);

        // A value with a user part is no host name. The login then goes to the built-in host, and
        // the log names the setting that was passed over.
        setPreference(u"StatsServerHost"_qs, u"user@evil.test"_qs);
        QVERIFY(frmSiteStats::loginAddress().startsWith(u"https://stats.vantric.example/"_qs));
        QVERIFY(env->errorLog().contains("frmSiteStats: the setting StatsServerHost is no host name"));
    }

    void theLoginNeedsANameAndAPassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row leaves one field empty and starts the login in a different way, by the button
        // or by Enter in the name box.
        QTest::newRow("no name, button") << QString() << u"pw"_qs << u"cmdLogin"_qs
                                         << u"Please enter your user name."_qs << u"txtUsername"_qs;
        QTest::newRow("no password, Enter in the name box")
            << u"shop"_qs << QString() << u"txtUsername"_qs << u"Please enter your password."_qs << u"txtPassword"_qs;
    }

    void theLoginNeedsANameAndAPassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, trigger);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        showForm();
        control<QLineEdit>("txtUsername")->setText(name);
        control<QLineEdit>("txtPassword")->setText(password);
        if (trigger == u"cmdLogin")
            control<QPushButton>("cmdLogin")->click();
        else
            QTest::keyClick(control<QLineEdit>("txtUsername"), Qt::Key_Return);

        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes.first().prompt, message);
        QCOMPARE(env->messages.boxes.first().buttons, int(vbInformation));
        // The focus moves to the field that is missing. Nothing was opened, and the description is
        // still there, so the form is in the same state as before the attempt.
        QCOMPARE(form->focusWidget(), form->findChild<QWidget*>(focus));
        QVERIFY(env->shell.calls.isEmpty());
        QVERIFY(control<QGroupBox>("fraDescription")->isVisible());
    }

    // The browser is given a page only the user can read, in the user's runtime folder (never backed
    // up), never an address or a command line with the password; the page goes a minute later.
    void theLoginOpensTheStatisticsPageInTheBrowser()
    {
        showForm();
        QVERIFY(!control<QToolButton>("imgHome")->isVisible());
        // Three blanks count as a name here; just an empty box is refused. They must reach the
        // page untrimmed, as the comparison with loginPage() shows.
        control<QLineEdit>("txtUsername")->setText(u"   "_qs);
        control<QLineEdit>("txtPassword")->setText(u"pw&x-7q"_qs);
        QTest::keyClick(control<QLineEdit>("txtPassword"), Qt::Key_Enter);

        QCOMPARE(env->shell.calls.size(), 1);
        const QString page = shellTarget();
        QVERIFY2(!page.contains(u"pw"_qs), qPrintable(page));
        QVERIFY(QFileInfo(page).isFile());
        QVERIFY2(page.startsWith(env->runtimeDir() + u"/StatsLogin-"_qs), qPrintable(page));
        // The mask leaves the rights of the group and of all others; the result must be empty, so
        // none of them is set.
        QCOMPARE(QFile(page).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteGroup | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QCOMPARE(QString::fromUtf8(TestEnvironment::readFile(page)), frmSiteStats::loginPage(u"   "_qs, u"pw&x-7q"_qs));
        QVERIFY(!control<QGroupBox>("fraDescription")->isVisible());
        for (const char* image : {"imgBack", "imgHome", "imgForward"})
            QVERIFY(control<QToolButton>(image)->isVisible());
        // The form itself shows where the login goes, but without the password.
        const QString shown = control<QLabel>("wbsSiteStats")->text();
        QVERIFY(shown.contains(u"https://stats.vantric.example/action/Login"_qs));
        QVERIFY(!shown.contains(u"pw"_qs));
        QVERIFY(!env->errorLog().contains("pw&x"));

        // The browser keeps the history: back does nothing here.
        QTest::mouseClick(control<QToolButton>("imgBack"), Qt::LeftButton);
        // The count is still 1: the click opened nothing.
        QCOMPARE(env->shell.calls.size(), 1);
        control<QToolButton>("imgHome")->click();
        QCOMPARE(shellTarget(), frmSiteStats::homeAddress());

        // The page stays while the window closes; a minute after it was opened it is gone.
        form.reset();
        // One tick before the end of its life the page must still exist; the next tick ends it.
        // QTRY_ leaves the event loop time to do the removal.
        env->clock.advance(frmSiteStats::loginPageLife - 1);
        QVERIFY(QFileInfo::exists(page));
        env->clock.advance(1);
        QTRY_VERIFY(!QFileInfo::exists(page));
    }

    void theSignUpAndFeaturePagesOpenInTheBrowser_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::newRow("free trial") << u"cmdSignup"_qs << u"https://www.vantric.example/"_qs;
        QTest::newRow("more info") << u"cmdMoreInfo"_qs
                                   << u"https://www.vantric.example/products/features/emailcampaigntracking.html"_qs;
    }

    void theSignUpAndFeaturePagesOpenInTheBrowser()
    {
        QFETCH(QString, button);
        QFETCH(QString, address);
        showForm();
        form->findChild<QPushButton*>(button)->click();
        QCOMPARE(shellTarget(), address);
        // These pages switch the form the same way as the login does: the description goes and the
        // browser buttons appear.
        QVERIFY(!control<QGroupBox>("fraDescription")->isVisible());
        QVERIFY(control<QToolButton>("imgForward")->isVisible());
    }

    void theLayoutFollowsTheWindowSize()
    {
        showForm();
        QCOMPARE(form->windowTitle(), u"PPC Campaign Statistic Analytics"_qs);
        QVERIFY(control<QLabel>("lblDescription")
                    ->text()
                    .startsWith(u"To run a successful PPC marketing campaign, you need to know... \r\n\r\n"_qs));
        QVERIFY(!control<QWidget>("chkAutoLogin")->isVisible());
        auto* panel = control<QGroupBox>("fraDescription");
        auto* browser = control<QLabel>("wbsSiteStats");
        // The designed place and size in twips, which the panel keeps until the window is wide
        // enough.
        const QRect designed(px(60), px(720), px(7875), px(6555));
        QCOMPARE(panel->geometry(), designed);

        verifyDescriptionWhole(px(2175));

        form->resize(px(8000), px(6000)); // narrower than 8115 twips: no change
        QCOMPARE(panel->geometry(), designed);
        QCOMPARE(browser->geometry(), QRect(px(60), px(840), px(7875), px(5112)));

        form->resize(px(9000), px(6000));
        // In a window of 9000 by 6000 twips the panel is 8720 wide, 280 less than the window, and
        // 6000 - 400 - 720 - 150 = 4730 high. In pixels that is 581 by 315.
        const QRect panelNow(px(60), px(720), px(8720), px(6000 - 400 - 720 - 150));
        QCOMPARE(panel->geometry(), panelNow);
        QCOMPARE(browser->geometry(), panelNow);
        // The text is 300 twips narrower than the panel. A new width wraps it differently, so its
        // height and the picture under it are checked again.
        QCOMPARE(control<QLabel>("lblDescription")->width(), px(8720 - 300));
        verifyDescriptionWhole(px(2175));
        // The buttons are placed from the panel's right edge: the first at 8720 - 1320 = 7400
        // twips, each further one 330 + 150 = 480 to the right, which gives 493, 525 and 557
        // pixels.
        QCOMPARE(control<QToolButton>("imgBack")->x(), px(8720 - 4 * 330));
        QCOMPARE(control<QToolButton>("imgHome")->x(), px(8720 - 4 * 330 + 330 + 150));
        QCOMPARE(control<QToolButton>("imgForward")->x(), px(8720 - 4 * 330 + 2 * (330 + 150)));
    }
};

QUORLEN_TEST_MAIN(tst_frmSiteStats)
#include "tst_frmSiteStats.moc"
