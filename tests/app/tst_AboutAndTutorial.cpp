/*
 * Checks the about box and the tutorial window by clicking their child widgets and reading back
 * what happened. The test environment records help calls, message boxes and shell calls, so a test
 * compares those records with the topic, prompt or page it expects. Before each test function and
 * each data row, init makes a new environment and sets the title and help file, which are global
 * state. The tutorial tests then call showTutorial first, since the lookup helpers work on the
 * window it makes.
 */
#include "AccountDialog.h"
#include "Globals.h"
#include "HelpService.h"
#include "LinkLabel.h"
#include "RegistryAPI.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TestPreferences.h"
#include "frmAbout.h"
#include "frmTutorial.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {} // namespace

class tst_AboutAndTutorial : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Null until showTutorial runs. It is declared after env, so it is destroyed before env even
    // where cleanup has not reset it.
    std::unique_ptr<frmTutorial> tutorial;

    // Has to come before link() and help(), which use the window without a null check. Tests that
    // alter the environment or a preference do so before this call. A failed QVERIFY returns from
    // this helper alone, so the calling test carries on with the failure recorded.
    void showTutorial()
    {
        tutorial = std::make_unique<frmTutorial>();
        tutorial->resize(640, 480);
        tutorial->show();
        QVERIFY(QTest::qWaitForWindowExposed(tutorial.get()));
    }

    // A name that matches nothing ends the whole run through qFatal, which prints the name, so
    // callers can use the result without checking it.
    LinkLabel* link(const QString& name) const
    {
        auto* label = tutorial->findChild<LinkLabel*>(name);
        if (!label)
            qFatal("no link %s", qPrintable(name));
        return label;
    }

    QPushButton* help() const { return tutorial->findChild<QPushButton*>(u"cmdHelp"_qs); }

    // Lists the context ids in the order of the calls, so that one comparison checks how many
    // calls came, in which order and for which topics. A call for the whole help file shows up as
    // 0.
    QList<int> topics() const
    {
        QList<int> ids;
        for (const auto& call : std::as_const(env->help.calls))
            ids << call.contextId;
        return ids;
    }

private slots:
    // Qt Test calls this again for every data row, so the recorded lists start empty and index 0
    // means the row's own first call.
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        Globals::setApplicationTitle(u"Quorlen Pelmar"_qs);
        // The path comes from the environment, which therefore has to exist already. The tests
        // build their expected path with the same call.
        HelpService::setHelpFile(env->programPath(u"quorlen.chm"_qs));
    }

    // The window goes first, while the environment it was made in still stands. The title is
    // global and would outlast the environment, so it is emptied by hand.
    void cleanup()
    {
        tutorial.reset();
        Globals::setApplicationTitle(QString());
        env.reset();
    }

    // --- About ---

    void theAboutBoxNamesTitleAndVersion_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("caption");
        QTest::newRow("the product's title") << u"Quorlen Pelmar"_qs << u"About Vantric Quorlen Pelmar"_qs;
        QTest::newRow("a title of app.dat") << u"Acme Bids"_qs << u"About Vantric Acme Bids"_qs;
    }

    void theAboutBoxNamesTitleAndVersion()
    {
        QFETCH(QString, title);
        QFETCH(QString, caption);
        // Replaces the title set by init, and has to come before the dialog is constructed because
        // the caption is compared straight afterwards. The title label is expected to read the
        // same in both rows: only the caption follows the title.
        Globals::setApplicationTitle(title);
        frmAbout about;
        QCOMPARE(about.windowTitle(), caption);
        QCOMPARE(about.findChild<QLabel*>(u"lblTitle"_qs)->text(), u"Pelmar"_qs);
        QCOMPARE(about.findChild<QLabel*>(u"lblVersion"_qs)->text(), u"Version: "_qs + Globals::displayVersionText());
        QCOMPARE(about.findChild<QLabel*>(u"lblPlatform"_qs)->text(), u"For Windows 95/98/2000/XP/NT"_qs);
        QVERIFY(about.findChild<QLabel*>(u"lblWarning"_qs)->text().contains(u"Unauthorized reproduction"_qs));
        auto* ok = about.findChild<QPushButton*>(u"cmdOK"_qs);
        QVERIFY(ok->isDefault());
        // Using show() instead of exec() starts no nested event loop, so the test itself can click
        // the button and look at the result.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::mouseClick(ok, Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));
    }

    // --- Tutorial ---

    void everyTopicLinkOpensItsHelpTopic_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("topic");
        QTest::newRow("lblStartUp_0") << u"lblStartUp_0"_qs << u"Overview"_qs << 30;
        QTest::newRow("lblStartUp_1") << u"lblStartUp_1"_qs << u"About Pay-Per-Click(PPC) search engines"_qs << 110;
        QTest::newRow("lblStartUp_2") << u"lblStartUp_2"_qs << u"How to manage Google AdWords with Quorlen"_qs << 1040;
        QTest::newRow("lblStartUp_3") << u"lblStartUp_3"_qs << u"Understanding AutoBid"_qs << 840;
        QTest::newRow("lblStartUp_4") << u"lblStartUp_4"_qs << u"Getting Started"_qs << 50;
        QTest::newRow("lblProfile_0") << u"lblProfile_0"_qs << u"Create a new Account"_qs << 140;
        QTest::newRow("lblProfile_1") << u"lblProfile_1"_qs << u"Download Keywords from your account"_qs << 860;
        QTest::newRow("lblProfile_2") << u"lblProfile_2"_qs << u"Set Keyword Bids(Keyword Property Setting)"_qs << 880;
        // Shares topic 840 with lblStartUp_3; the help button test below relies on that pair.
        QTest::newRow("lblProfile_3") << u"lblProfile_3"_qs << u"Update Keyword Bids"_qs << 840;
        QTest::newRow("lblProfile_4") << u"lblProfile_4"_qs << u"Schedule Auto Bid Update"_qs << 900;
        QTest::newRow("lblSetup_0") << u"lblSetup_0"_qs << u"Configure your internet connection"_qs << 100;
        QTest::newRow("lblSetup_1") << u"lblSetup_1"_qs << u"Download Engine Data File"_qs << 340;
        QTest::newRow("lblSetup_2") << u"lblSetup_2"_qs << u"Setup Search Engine Selection"_qs << 120;
    }

    void everyTopicLinkOpensItsHelpTopic()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(int, topic);
        showTutorial();
        QVERIFY(help()->isVisible());
        QCOMPARE(link(name)->text(), caption);
        // Checks the lookup apart from the click, so a failure tells a wrong topic number from a
        // click that does not work.
        QCOMPARE(frmTutorial::contextId(name), topic);
        QTest::mouseClick(link(name), Qt::LeftButton);
        // A list of exactly one entry also fails when a single click opens the topic twice.
        QCOMPARE(topics(), QList<int>{topic});
        QCOMPARE(env->help.calls[0].path, env->programPath(u"quorlen.chm"_qs));
        // The link hands the focus to the help button, so that Return or Space can open the chosen
        // topic again.
        QVERIFY(help()->hasFocus());
    }

    void theHelpButtonOpensTheTopicFromTheKeyboardAndTheFileFromTheMouse()
    {
        showTutorial();
        QTest::mouseClick(help(), Qt::LeftButton); // nothing chosen yet: the whole file
        QTest::mouseClick(link(u"lblProfile_3"_qs), Qt::LeftButton);
        QTest::mouseClick(link(u"lblStartUp_3"_qs), Qt::LeftButton); // another link to the same topic
        QTest::mouseClick(help(), Qt::LeftButton);                   // the mouse: the whole file
        QTest::keyClick(help(), Qt::Key_Return);                     // the keyboard: the topic again
        QTest::keyClick(help(), Qt::Key_Space);
        // In order: the mouse on the button gives 0, the two links give 840 each, the mouse gives
        // 0 again, then Return and Space give 840 each. The fourth call does not make the window
        // forget the chosen topic.
        QCOMPARE(topics(), (QList<int>{0, 840, 840, 0, 840, 840}));
    }

    void withoutAHelpViewerTheUserIsTold()
    {
        env->help.available = false;
        showTutorial();
        QTest::mouseClick(link(u"lblSetup_1"_qs), Qt::LeftButton);
        QCOMPARE(env->messages.boxes.size(), 1);
        // The expected prompt comes from the function that words it, so this checks the path and
        // the use of that message, not its exact text.
        QCOMPARE(env->messages.boxes[0].prompt, HelpService::notAvailableMessage(env->programPath(u"quorlen.chm"_qs)));
        QCOMPARE(env->messages.boxes[0].title, u"Help"_qs);
    }

    void theOnlineTutorialOpensInTheBrowser_data()
    {
        QTest::addColumn<QString>("host"); // "-": no setting
        QTest::addColumn<QString>("page");
        QTest::newRow("the publisher's site")
            << u"-"_qs << u"https://kb.vantric.example/knowledgebase/quorlen/index.html"_qs;
        QTest::newRow("a site of the settings")
            << u"help.example.org:8443"_qs << u"https://help.example.org:8443/knowledgebase/quorlen/index.html"_qs;
        // The slash and question mark keep this value from being taken as a host, so the page is
        // the same as with no setting. The row above shows that a port is kept.
        QTest::newRow("a setting that is no host")
            << u"a/b?c"_qs << u"https://kb.vantric.example/knowledgebase/quorlen/index.html"_qs;
    }

    void theOnlineTutorialOpensInTheBrowser()
    {
        QFETCH(QString, host);
        QFETCH(QString, page);
        // For "-" nothing is written at all, which tests a missing preference and not an empty
        // one.
        if (host != u"-"_qs)
            setPreference(u"KnowledgeBaseHost"_qs, host);
        showTutorial();
        QTest::mouseClick(link(u"lblTutorial"_qs), Qt::LeftButton);
        QCOMPARE(env->shell.calls.size(), 1);
        QCOMPARE(env->shell.calls[0].target, page);
        QCOMPARE(env->shell.calls[0].showCode, 1);
    }

    void theNewAccountLinkNeedsTheAccountDialog()
    {
        showTutorial();
        QSignalSpy create(tutorial.get(), &frmTutorial::CreateAccount);
        // The link starts disabled and a click on it emits nothing;
        // setCreateAccountAvailable(true) is what opens it.
        QVERIFY(!link(u"lblCreateAccount"_qs)->isEnabled());
        QTest::mouseClick(link(u"lblCreateAccount"_qs), Qt::LeftButton);
        QCOMPARE(create.count(), 0);

        tutorial->setCreateAccountAvailable(true);
        QCOMPARE(link(u"lblCreateAccount"_qs)->text(), u"Click here to create a new account."_qs);
        QTest::mouseClick(link(u"lblCreateAccount"_qs), Qt::LeftButton);
        QCOMPARE(create.count(), 1);
        // Unlike the topic links, this one only emits its signal and leaves the help alone.
        QVERIFY(env->help.calls.isEmpty());
    }
};

QUORLEN_TEST_MAIN(tst_AboutAndTutorial)
#include "tst_AboutAndTutorial.moc"
