/*
 * Drives the main window through its own methods, menus and key events, then checks the tree, the
 * shown account, the stored files, the message boxes and the recorded calls. Qt Test runs init()
 * and cleanup() around each data row, so a row starts from a new main window and empty dialog
 * records. A test stores what it needs first, since loading the accounts opens Brand Terms and
 * fills the competitor box, and only then sets the dialogs' answers and issues the command. The
 * fakes and the scripted message boxes both answer the window and record what it asked.
 */
#include "AccountTreeFile.h"
#include "FakeAccountWindow.h"
#include "FakeDialogs.h"
#include "MainWindowFixture.h"
#include "MessageSink.h"
#include "ReportListView.h"
#include "ScreenPointer.h"
#include "TestMain.h"
#include "WindowFactory.h"
#include "clsAccount.h"
#include "clsMain.h"
#include "clsURL.h"
#include "frmMain.h"
#include "frmTutorial.h"

#include <QApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

namespace {

// Has to equal the name the fake account dialog enters when it is accepted: no test here passes it
// to the dialog, they only look for a node and a settings file of this name afterwards.
const QString newAccount = QStringLiteral("Holiday Deals");

// Asks the program itself for the path, so the checks that a file exists or is gone follow
// wherever accounts are kept.
QString settingsFile(const QString& engine, const QString& name)
{
    return clsAccount::AccountSettingsFile(engine, name);
}

// Call it before loadWithDialogs() or loadAccounts(): the box is filled when an account is
// selected, and loading already selects Brand Terms. The entries are stored as one text with a CR
// LF between them.
void storeCompetitors(const QString& engine, const QString& name, const QStringList& urls)
{
    // A failing QVERIFY in a helper records the failure but returns from the helper only; the
    // calling test runs on.
    QVERIFY(clsURL().SaveURL(engine, name, urls.join(QStringLiteral("\r\n")), MessageSink::user()));
}

} // namespace

// The main window's account commands (new, edit, delete, engine check list, configuration) and the
// competitor URL box, against fake dialogs and fake account windows.
class tst_frmMainAccounts : public QObject, MainWindowFixture
{
    Q_OBJECT

    FakeDialogs dialogs;

    // The test tree with the three accounts stored, the fake dialogs and account windows in place;
    // Brand Terms (Google) is selected and shown.
    void loadWithDialogs()
    {
        storeAccount(u"Google"_qs, u"Brand Terms"_qs, u"brand-user"_qs);
        storeAccount(u"Google"_qs, u"Spring Sale"_qs, u"sale-user"_qs);
        storeAccount(u"Espotting"_qs, u"Garden Shop"_qs, u"garden-user"_qs);
        // Both installs come before loadAccounts(), which already opens a window for Brand Terms.
        // Were that window made earlier, it would not be a fake and currentWindow() would return
        // null.
        makeFakeAccountWindows();
        dialogs.install();
        loadAccounts();
    }

    // A node named as the tables name it: "root", "engine:<engine>", "account:<engine>/<account>".
    QTreeWidgetItem* nodeAt(const QString& spec) const
    {
        // The root is the only name without a prefix; what is neither the root nor an engine is
        // read as an account.
        if (spec == u"root"_qs)
            return rootNode();
        if (spec.startsWith(u"engine:"_qs))
            return engineNode(spec.mid(7));
        // Skips the 8 characters of "account:" and splits the rest, so "account:Google/Spring
        // Sale" gives "Google" and "Spring Sale". value() yields an empty string for a missing
        // part instead of reading past the list. An account name holding a slash would be cut at
        // it.
        const QStringList names = spec.mid(8).split(QLatin1Char('/'));
        return accountNode(names.value(0), names.value(1));
    }

    // Selects a node as a click would.
    void select(QTreeWidgetItem* node)
    {
        // Stops a misspelt or missing node here, before the click handler is given a null pointer.
        QVERIFY(node);
        // Setting the current item sends no mouse click, so the click handler is called by hand
        // afterwards, when the tree already stands on the node as it would after a real click.
        tree()->setCurrentItem(node);
        form->tvwAccount_NodeClick(node);
    }

    // The account the active account window shows; "" when there is none.
    QString shownAccount() const
    {
        // Reads the window and not the tree, because the two may differ: with an engine node or
        // the root selected, the window goes on showing the last account.
        AccountWindow* window = accountWindows()->current();
        return window && window->Account() ? window->Account()->name() : QString();
    }

    // Null both when no account window is open and when the open one is not a fake, so tests check
    // it before they use its records.
    FakeAccountWindow* currentWindow() const { return qobject_cast<FakeAccountWindow*>(accountWindows()->current()); }

    ReportListView* box() const { return urlBox(); }

    QStringList boxTexts() const
    {
        // Reads the first column from top to bottom, so comparisons with the result check the
        // order of the entries as well as their texts.
        QStringList texts;
        for (int i = 0; i < box()->topLevelItemCount(); ++i)
            texts << box()->topLevelItem(i)->text(0);
        return texts;
    }

    void selectFirstEntry()
    {
        QVERIFY(box()->topLevelItemCount() > 0);
        box()->setCurrentItem(box()->topLevelItem(0));
        // In Qt the current item and the selected items are separate states. The tests that use
        // this depend on the selection, so it is checked and not taken for granted.
        QVERIFY(box()->topLevelItem(0)->isSelected());
    }

    // Types a text into the account tree as a keyboard sends it, the events of each key handled
    // before the next comes: a capital letter after a press of the shift key.
    void typeIntoTheTree(const QString& text)
    {
        for (const QChar c : text) {
            // QTest takes the key as a plain char, so only names in ASCII letters and spaces can
            // be typed this way; a character outside Latin-1 would turn into 0.
            const char key = c.toLatin1();
            if (c.isUpper()) {
                QTest::keyPress(tree(), Qt::Key_Shift);
                // Lets the window handle the shift press as an event of its own before the letter
                // comes, which is where a handler could take it for the end of the typing.
                QCoreApplication::processEvents();
                QTest::keyClick(tree(), key, Qt::ShiftModifier);
                QTest::keyRelease(tree(), Qt::Key_Shift);
            } else {
                QTest::keyClick(tree(), key);
            }
            QCoreApplication::processEvents();
        }
    }

    bool tutorialShown() const
    {
        // The area has no active subwindow when nothing is open, so the pointer is tested before
        // its widget is asked for.
        return documents()->activeSubWindow() &&
               qobject_cast<frmTutorial*>(documents()->activeSubWindow()->widget()) != nullptr;
    }

private slots:
    void init()
    {
        setUpMainWindow();
        // One test object serves all the tests and rows, so the showings, given accounts and
        // preset answers of the row before would otherwise still be counted. The reset comes
        // before loadWithDialogs() installs the object.
        dialogs = FakeDialogs();
    }
    void cleanup() { tearDownMainWindow(); }

    // --- The menu bar ---

    // The menu bar's menu takes the focus from the tree while it is open: File, New Account and
    // Delete Account still act on the node the user selected (an engine node here), not on the
    // account the window shows.
    void theMenuBarActsOnTheSelectedNode_data()
    {
        // The index in the File menu's items: 1 is New Account, 3 is Delete Account.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("dialogFor"); // the engine of the new account's dialog; "": none
        QTest::newRow("New Account") << 1 << u"Espotting"_qs;
        QTest::newRow("Delete Account: off for an engine node") << 3 << QString();
    }

    void theMenuBarActsOnTheSelectedNode()
    {
        QFETCH(int, item);
        QFETCH(QString, dialogFor);
        loadWithDialogs();
        form->show();
        // A widget has the keyboard focus only in the active window, so without this wait the
        // hasFocus() check below could fail before the menu is even touched.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        select(accountNode(u"Google"_qs, u"Brand Terms"_qs));
        QCOMPARE(shownAccount(), u"Brand Terms"_qs);
        // The user clicks the engine node.
        QTreeWidgetItem* engine = engineNode(u"Espotting"_qs);
        // The click goes to the centre of the item's rectangle, which lies outside the viewport
        // while the item is scrolled out of view.
        tree()->scrollToItem(engine);
        // Sent to the viewport, since the viewport receives a tree's mouse events and
        // visualItemRect() is in its coordinates.
        QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, tree()->visualItemRect(engine).center());
        QCOMPARE(tree()->currentItem(), engine);
        QVERIFY(tree()->hasFocus());
        // Queued before the click because the question is asked while the command is still
        // running. In the New Account row it declines the download of keywords.
        env->messages.answers.enqueue(vbNo); // the question that follows, if any

        QMenuBar* bar = form->menuBar();
        auto* file = control<QMenu>("mnuFile");
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(file->menuAction()).center());
        QTRY_VERIFY(file->isVisible());
        // Opening the menu moves the focus only; the command to come still finds the engine node
        // as the current one.
        QCOMPARE(tree()->currentItem(), engine);
        QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(menuItem(u"mnuFileItems"_qs, item)).center());

        // An empty engine marks the row in which the item must be disabled: the click then gives
        // no dialog and no box, and the account shown in the window is still in the tree.
        if (dialogFor.isEmpty()) {
            // A disabled item leaves the menu open.
            QVERIFY(!menuItem(u"mnuFileItems"_qs, item)->isEnabled());
            file->close();
            QTRY_VERIFY(!file->isVisible());
            QVERIFY(dialogs.made.isEmpty());
            // value(0) gives a default box when the list is empty. The message may be built even
            // though the check holds, and indexing an empty list would then fail.
            QVERIFY2(env->messages.boxes.isEmpty(), qPrintable(env->messages.boxes.value(0).prompt));
            QVERIFY(accountNode(u"Google"_qs, u"Brand Terms"_qs));
        } else {
            QTRY_COMPARE(dialogs.accountsGiven.size(), 1);
            QCOMPARE(dialogs.accountsGiven[0].engine, dialogFor);
        }
    }

    // With the tutorial in front of the account's window, a click on the account already chosen
    // brings its window back to the front.
    void aClickOnTheChosenAccountBringsItBackFromBehindTheTutorial()
    {
        loadWithDialogs();
        select(accountNode(u"Google"_qs, u"Brand Terms"_qs));
        form->showTutorial();
        QVERIFY(tutorialShown());
        // The node is still the tree's current item, so nothing changes in the selection; the
        // click alone has to bring the window forward.
        form->tvwAccount_NodeClick(accountNode(u"Google"_qs, u"Brand Terms"_qs));
        QVERIFY(!tutorialShown());
        QCOMPARE(shownAccount(), u"Brand Terms"_qs);
        QVERIFY(documents()->activeSubWindow());
        QCOMPARE(documents()->activeSubWindow()->widget(), currentWindow());
    }

    // --- Typing into the tree ---

    // A name typed into the tree (a capital letter with the shift key pressed first, as a keyboard
    // sends it) opens the account the name ends on once the typing pauses: not before, and not the
    // accounts the tree's search passes on the way ("Spring Sale" on the way to "Spring Fair").
    void aTypedNameOpensTheAccountItEndsOn_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("opened");
        // The names come from the fakes' log. Loading has made google1 for Brand Terms, so Spring
        // Sale, also a Google account, re-targets it, while an Espotting account needs a window of
        // the other kind, which is the second made: ppc2.
        QTest::addColumn<QString>("window"); // the window that shows it, made now or re-targeted
        // "Spring Fair" and "Spring Sale" share their first seven characters, space included, so
        // the search can settle only at the eighth, F or S.
        QTest::newRow("past an account of the same beginning") << u"Spring Fair"_qs << u"Spring Fair"_qs << u"ppc2"_qs;
        QTest::newRow("the first of its beginning") << u"Spring S"_qs << u"Spring Sale"_qs << u"google1"_qs;
        QTest::newRow("in small letters") << u"garden"_qs << u"Garden Shop"_qs << u"ppc2"_qs;
    }

    void aTypedNameOpensTheAccountItEndsOn()
    {
        QFETCH(QString, typed);
        QFETCH(QString, opened);
        QFETCH(QString, window);
        // The settings are stored before loading, and the node is added by hand after it, as the
        // test tree does not hold this account.
        storeAccount(u"Espotting"_qs, u"Spring Fair"_qs, u"fair-user"_qs);
        loadWithDialogs();
        clsMain::addAccountNode(tree(), u"Espotting"_qs, u"Spring Fair"_qs);
        // Starts the search from the root, away from any account, while the window goes on showing
        // Brand Terms. The log is cleared next so that the setAccount calls of the loading are not
        // counted.
        select(rootNode());
        log.clear();

        typeIntoTheTree(typed);
        QCOMPARE(shownAccount(), u"Brand Terms"_qs); // still typing
        QVERIFY(log.filter(u".setAccount"_qs).isEmpty());
        // The tree's selection has already reached the account although the window has not
        // followed. This difference is what the pause is for.
        QCOMPARE(tree()->currentItem()->text(0), opened);

        // Moves the test's own clock on by the interval after which Qt takes a key as the start of
        // a new search, so the pause takes no real time.
        env->clock.advance(QApplication::keyboardInputInterval());
        QCOMPARE(shownAccount(), opened);
        // Compares the whole list of setAccount calls: exactly one is allowed, so an account
        // opened on the way and left again would show up even though the right one is shown at the
        // end.
        QCOMPARE(log.filter(u".setAccount"_qs), QStringList{window + u".setAccount"_qs});
    }

    // A key that moves the selection opens the account at once; the shift key alone opens nothing.
    void aKeyThatMovesTheSelectionOpensAtOnce()
    {
        loadWithDialogs();
        select(accountNode(u"Google"_qs, u"Brand Terms"_qs));
        QTest::keyClick(tree(), Qt::Key_Shift);
        QCoreApplication::processEvents();
        QCOMPARE(shownAccount(), u"Brand Terms"_qs);
        // The clock is not advanced after this key, so the account can only have been opened
        // directly and not by the pause that typing waits for.
        QTest::keyClick(tree(), Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(tree()->currentItem()->text(0), u"Spring Sale"_qs);
        QCOMPARE(shownAccount(), u"Spring Sale"_qs);
    }

    // --- New account ---

    void newAccountGoesUnderTheSelectedEngine_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("engine"); // "": refused

        // The root belongs to no engine, so it is the one selection for which a new account is
        // refused. An account node stands for the engine above it.
        QTest::newRow("root") << u"root"_qs << QString();
        QTest::newRow("engine without accounts") << u"engine:Overture"_qs << u"Overture"_qs;
        QTest::newRow("engine with accounts") << u"engine:Google"_qs << u"Google"_qs;
        QTest::newRow("account: its engine") << u"account:Espotting/Garden Shop"_qs << u"Espotting"_qs;
    }

    void newAccountGoesUnderTheSelectedEngine()
    {
        QFETCH(QString, selected);
        QFETCH(QString, engine);
        loadWithDialogs();
        select(nodeAt(selected));
        env->messages.answers.enqueue(vbNo);

        form->AddAccount();

        // A refusal is one information box and no dialog at all; the rest of the checks need a
        // dialog that was shown.
        if (engine.isEmpty()) {
            QCOMPARE(env->messages.boxes.size(), 1);
            QCOMPARE(env->messages.boxes[0].prompt, u"Please select an engine."_qs);
            QCOMPARE(env->messages.boxes[0].buttons, int(vbInformation));
            QCOMPARE(env->messages.boxes[0].title, u"Add Account"_qs);
            QVERIFY(dialogs.made.isEmpty());
            return;
        }
        QCOMPARE(dialogs.accountsGiven.size(), 1);
        QCOMPARE(dialogs.accountsGiven[0].engine, engine);
        // For a new account the dialog is handed the engine with the name still empty; an edit
        // hands it the stored account instead.
        QCOMPARE(dialogs.accountsGiven[0].name, QString());
        QCOMPARE(dialogs.accountShowings[0].owner, form.get());
        QVERIFY(dialogs.accountShowings[0].window);
        QVERIFY(dialogs.accountShowings[0].windowModal);
        // The entry turns null when the dialog is destroyed. It is polled because the deletion may
        // wait for the event loop.
        QTRY_VERIFY(!dialogs.made[0]); // deleted after use

        QTreeWidgetItem* node = accountNode(engine, newAccount);
        QVERIFY(node);
        QCOMPARE(node->parent(), engineNode(engine));
        // The node has to be under the right engine and also be the current one, so that the
        // commands that follow act on the new account.
        QCOMPARE(tree()->currentItem(), node);
        QVERIFY(QFileInfo::exists(settingsFile(engine, newAccount)));
        // The node click opened the new account's window.
        QCOMPARE(shownAccount(), newAccount);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, u"Do you want to download keywords from your accont?"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbQuestion + vbYesNo));
        QCOMPARE(env->messages.boxes[0].title, u"Add New Account"_qs);
    }

    // An answer of 0 means that no question may come: after a cancelled dialog nothing is queued
    // and no box is expected.
    void newAccountFollowUp_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("keywordsLoaded");

        QTest::newRow("cancel") << false << 0 << false;
        QTest::newRow("ok, download") << true << int(vbYes) << true;
        QTest::newRow("ok, no download") << true << int(vbNo) << false;
    }

    void newAccountFollowUp()
    {
        QFETCH(bool, ok);
        QFETCH(int, answer);
        QFETCH(bool, keywordsLoaded);
        loadWithDialogs();
        select(engineNode(u"Google"_qs));
        dialogs.accountOK = ok;
        if (answer)
            env->messages.answers.enqueue(answer);
        // Drops the entries written while loading, so the log holds only what AddAccount() causes
        // and its last entry can be checked below.
        log.clear();

        form->AddAccount();

        QCOMPARE(dialogs.accountShowings.size(), 1);
        QTRY_VERIFY(!dialogs.made[0]);
        // Comparing with ok checks both ways at once: node and settings file exist after OK, and
        // neither is left behind after a cancel.
        QCOMPARE(accountNode(u"Google"_qs, newAccount) != nullptr, ok);
        QCOMPARE(QFileInfo::exists(settingsFile(u"Google"_qs, newAccount)), ok);
        QCOMPARE(env->messages.boxes.size(), ok ? 1 : 0);
        QCOMPARE(shownAccount(), ok ? newAccount : u"Brand Terms"_qs);
        // The download is the window's keyword command 8. It is logged by google1 because the new
        // Google account re-targets the window that showed Brand Terms.
        QCOMPARE(log.contains(u"google1.mnuKeywordsItemClick(8)"_qs), keywordsLoaded);
        if (keywordsLoaded)
            QCOMPARE(log.last(), u"google1.mnuKeywordsItemClick(8)"_qs); // after the window shows the account
    }

    // --- Edit account ---

    void editAccount_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("userName"); // of the account the window shows, afterwards

        // With the root or an engine selected the edit does nothing, even with the dialog set to
        // accept: no dialog, no message, and the window's account stays as it was.
        QTest::newRow("root") << u"root"_qs << true << false << u"brand-user"_qs;
        QTest::newRow("engine") << u"engine:Google"_qs << true << false << u"brand-user"_qs;
        QTest::newRow("account, ok") << u"account:Google/Brand Terms"_qs << true << true << u"edited-user"_qs;
        QTest::newRow("account, cancel") << u"account:Google/Brand Terms"_qs << false << true << u"brand-user"_qs;
    }

    void editAccount()
    {
        QFETCH(QString, selected);
        QFETCH(bool, ok);
        QFETCH(bool, shown);
        QFETCH(QString, userName);
        loadWithDialogs();
        select(nodeAt(selected));
        dialogs.accountOK = ok;

        form->EditAccount();

        QCOMPARE(dialogs.accountShowings.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(dialogs.accountShowings[0].owner, form.get());
            QVERIFY(dialogs.accountShowings[0].windowModal);
            // The dialog gets the account with its settings read.
            QCOMPARE(dialogs.accountsGiven[0].engine, u"Google"_qs);
            QCOMPARE(dialogs.accountsGiven[0].name, u"Brand Terms"_qs);
            QCOMPARE(dialogs.accountsGiven[0].userName, u"brand-user"_qs);
            QTRY_VERIFY(!dialogs.made[0]);
        }
        QCOMPARE(shownAccount(), u"Brand Terms"_qs);
        // The window is looked up after the edit and not kept from before, since an edit may put
        // another window in its place.
        QVERIFY(currentWindow());
        QCOMPARE(currentWindow()->account->UserName(), userName);
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // --- Delete account ---

    void deleteAccount_data()
    {
        // After a delete the selection goes to the next account of the engine, else to the
        // previous one, else to the engine node. Brand Terms stands before Spring Sale, so
        // deleting the first selects the second and the other way round; Garden Shop has no
        // neighbour, and the tutorial takes the window's place.
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("answer"); // 0: no question expected
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("after"); // the node selected afterwards
        QTest::addColumn<bool>("tutorial");

        QTest::newRow("root") << u"root"_qs << 0 << false << u"root"_qs << false;
        QTest::newRow("engine") << u"engine:Google"_qs << 0 << false << u"engine:Google"_qs << false;
        QTest::newRow("yes: the next account")
            << u"account:Google/Brand Terms"_qs << int(vbYes) << true << u"account:Google/Spring Sale"_qs << false;
        QTest::newRow("yes: the previous account")
            << u"account:Google/Spring Sale"_qs << int(vbYes) << true << u"account:Google/Brand Terms"_qs << false;
        QTest::newRow("no") << u"account:Google/Brand Terms"_qs << int(vbNo) << false
                            << u"account:Google/Brand Terms"_qs << false;
        QTest::newRow("yes: the only account of its engine")
            << u"account:Espotting/Garden Shop"_qs << int(vbYes) << true << u"engine:Espotting"_qs << true;
    }

    void deleteAccount()
    {
        QFETCH(QString, selected);
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        QFETCH(QString, after);
        QFETCH(bool, tutorial);
        loadWithDialogs();
        QTreeWidgetItem* node = nodeAt(selected);
        // Engine and name are copied out first: a confirmed delete removes the node, and neither
        // the pointer nor its texts may be used after that.
        const QString engine = clsMain::nodeEngine(node);
        const QString name = clsMain::nodeAccount(node);
        select(node);
        if (answer)
            env->messages.answers.enqueue(answer);

        form->mnuFileItems_Click(3);

        // Either way there is exactly one box, the request to select an account or the question; a
        // second one after the delete would fail here.
        QCOMPARE(env->messages.boxes.size(), 1);
        if (!answer) {
            QCOMPARE(env->messages.boxes[0].prompt, u"Please select an account to delete."_qs);
            QCOMPARE(env->messages.boxes[0].buttons, int(vbInformation));
            QCOMPARE(env->messages.boxes[0].title, u"Delete Account"_qs);
            QCOMPARE(tree()->currentItem(), nodeAt(after));
            return;
        }
        QCOMPARE(env->messages.boxes[0].prompt, u"Are you sure you want to delete Account : "_qs + name + u" ?"_qs);
        QCOMPARE(accountNode(engine, name) == nullptr, deleted);
        // The account must go from the tree, the disk and the tree file together, or stay in all
        // three when the answer is No.
        QCOMPARE(QFileInfo::exists(settingsFile(engine, name)), !deleted);
        QCOMPARE(AccountTreeFile::accounts(engine).contains(name), !deleted);
        // Looked up only now, so that the pointer belongs to the tree as it stands after the
        // delete.
        QTreeWidgetItem* selectedAfter = nodeAt(after);
        QVERIFY(selectedAfter);
        QCOMPARE(tree()->currentItem(), selectedAfter);
        // Only an account node has an account to show, so for the other rows the tutorial check
        // below decides.
        if (clsMain::nodeType(selectedAfter) == clsMain::AccountNode)
            QCOMPARE(shownAccount(), selectedAfter->text(0));
        QCOMPARE(tutorialShown(), tutorial);
    }

    // --- The tree's keys and double-click, the toolbar's account entries ---

    void theTreeAndTheToolbarReachTheAccountCommands_data()
    {
        QTest::addColumn<QString>("selected");
        // For the toolbar entries the last character is the entry's number, read out below with
        // right(1): "entry 2" calls the handler with 2, Edit Account.
        QTest::addColumn<QString>("gesture"); // "delete", "double-click", "entry 1", "entry 2"
        QTest::addColumn<QString>("outcome"); // the dialog given an account, a message, or nothing

        QTest::newRow("delete on an account") << u"account:Espotting/Garden Shop"_qs << u"delete"_qs
                                              << u"Are you sure you want to delete Account : Garden Shop ?"_qs;
        QTest::newRow("delete on an engine")
            << u"engine:Google"_qs << u"delete"_qs << u"Please select an account to delete."_qs;
        QTest::newRow("double-click on an account")
            << u"account:Google/Spring Sale"_qs << u"double-click"_qs << u"dialog Google/Spring Sale"_qs;
        // A double-click on an engine offers a new account only while the engine has none:
        // Overture gives a dialog with an empty name, "dialog Overture/", but Google gives
        // nothing.
        QTest::newRow("double-click on an engine without accounts")
            << u"engine:Overture"_qs << u"double-click"_qs << u"dialog Overture/"_qs;
        QTest::newRow("double-click on an engine with accounts")
            << u"engine:Google"_qs << u"double-click"_qs << QString();
        QTest::newRow("New Account entry on an engine") << u"engine:Google"_qs << u"entry 1"_qs << u"dialog Google/"_qs;
        QTest::newRow("Edit Account entry on an engine") << u"engine:Google"_qs << u"entry 2"_qs << QString();
        QTest::newRow("Edit Account entry on an account")
            << u"account:Espotting/Garden Shop"_qs << u"entry 2"_qs << u"dialog Espotting/Garden Shop"_qs;
    }

    void theTreeAndTheToolbarReachTheAccountCommands()
    {
        QFETCH(QString, selected);
        QFETCH(QString, gesture);
        QFETCH(QString, outcome);
        loadWithDialogs();
        select(nodeAt(selected));
        // Dialogs are cancelled and the delete question is answered No, so each row shows only
        // which command was reached and the tree must still hold its three accounts at the end.
        dialogs.accountOK = false;
        env->messages.answers.enqueue(vbNo);
        if (gesture == u"delete"_qs)
            QTest::keyClick(tree(), Qt::Key_Delete);
        else if (gesture == u"double-click"_qs)
            form->tvwAccount_DblClick();
        else
            form->tlbToolbar_ButtonMenuClick(u"NewAccount"_qs, gesture.right(1).toInt());

        // Dialogs and boxes go into one list, so a single comparison finds the expected outcome
        // and also rules out anything beside it. An empty outcome stands for an empty list.
        QStringList seen;
        for (const FakeDialogs::AccountGiven& given : std::as_const(dialogs.accountsGiven))
            seen << u"dialog "_qs + given.engine + u'/' + given.name;
        for (const ScriptedMessages::Box& box : std::as_const(env->messages.boxes))
            seen << box.prompt;
        QCOMPARE(seen, outcome.isEmpty() ? QStringList() : QStringList{outcome});
        QCOMPARE(clsMain::accountNodes(tree()).size(), 3); // nothing deleted, nothing added
    }

    // --- Engine check list ---

    void engineSetting_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("enginesOff");
        QTest::addColumn<QStringList>("engines"); // engine nodes afterwards
        QTest::addColumn<QString>("chosen");

        const QStringList all{u"Espotting"_qs, u"Google"_qs, u"Overture"_qs};
        // The dialog switches all engines off but is cancelled, so the row shows that its choices
        // are dropped and both tree and selection stay.
        QTest::newRow("cancel") << false << all << all << u"account:Google/Brand Terms"_qs;
        // Brand Terms is chosen before the dialog, so this row shows the selection moving to the
        // first account of the first engine still on, not staying where it was.
        QTest::newRow("all on: the first engine's first account")
            << true << QStringList() << all << u"account:Espotting/Garden Shop"_qs;
        QTest::newRow("first engine off")
            << true << QStringList{u"Espotting"_qs} << QStringList{u"Google"_qs, u"Overture"_qs}
            << u"account:Google/Brand Terms"_qs;
        // The selection stays with the first engine left, even if that engine has no account and
        // the engine node itself must be chosen.
        QTest::newRow("first engine without accounts") << true << QStringList{u"Espotting"_qs, u"Google"_qs}
                                                       << QStringList{u"Overture"_qs} << u"engine:Overture"_qs;
        QTest::newRow("all off: the root") << true << all << QStringList() << u"root"_qs;
    }

    void engineSetting()
    {
        QFETCH(bool, ok);
        QFETCH(QStringList, enginesOff);
        QFETCH(QStringList, engines);
        QFETCH(QString, chosen);
        loadWithDialogs();
        select(accountNode(u"Google"_qs, u"Spring Sale"_qs));
        select(accountNode(u"Google"_qs, u"Brand Terms"_qs));
        // Keeping a shared pointer also keeps the old object alive, so a new one could not have
        // the same address and pass the comparison below by chance.
        const std::shared_ptr<clsEngine> engineBefore = form->engineObject();
        dialogs.engineSettingOK = ok;
        dialogs.enginesOff = enginesOff;

        form->mnuFileItems_Click(5); // the engine setting, then the tree file is saved

        QCOMPARE(dialogs.engineSettingPrepared, 1);
        QCOMPARE(dialogs.engineSettingShowings.size(), 1);
        QCOMPARE(dialogs.engineSettingShowings[0].owner, form.get());
        QVERIFY(dialogs.engineSettingShowings[0].windowModal);
        QCOMPARE(form->engineObject(), engineBefore); // the windows' definitions, reloaded in place
        // Read from the root's children in their order, so the check covers the sequence of the
        // engines as well as which are present.
        QStringList shownEngines;
        for (int i = 0; i < rootNode()->childCount(); ++i)
            shownEngines << rootNode()->child(i)->text(0);
        QCOMPARE(shownEngines, engines);
        QTreeWidgetItem* chosenNode = nodeAt(chosen);
        QVERIFY(chosenNode);
        QCOMPARE(tree()->currentItem(), chosenNode);
        // The form and the tree must agree on the chosen node after engine nodes have been taken
        // out or put in, because commands act on it.
        QCOMPARE(form->currentNode(), chosenNode);
        if (clsMain::nodeType(chosenNode) == clsMain::AccountNode)
            QCOMPARE(shownAccount(), chosenNode->text(0));
        // The accounts of engines switched off stay in the tree file.
        QCOMPARE(AccountTreeFile::accounts(u"Google"_qs), (QStringList{u"Brand Terms"_qs, u"Spring Sale"_qs}));
        QVERIFY(env->messages.boxes.isEmpty());
    }

    // The opposite of the account dialogs: one dialog is made, stays alive as a child of the main
    // window and is only prepared again, so two showings give one object and two preparations.
    void engineCheckListIsKeptAndPreparedForEachShowing()
    {
        loadWithDialogs();
        dialogs.engineSettingOK = false;

        form->Engingsetting();
        form->Engingsetting();

        QCOMPARE(dialogs.made.size(), 1);
        QVERIFY(dialogs.made[0]);
        QCOMPARE(dialogs.made[0]->parentWidget(), form.get());
        QCOMPARE(dialogs.engineSettingPrepared, 2);
        QCOMPARE(dialogs.engineSettingShowings.size(), 2);
    }

    // --- Configuration ---

    void configurationIsMadeForEachShowing()
    {
        loadWithDialogs();

        form->ShowConfiguration();
        form->ShowConfiguration();

        QCOMPARE(dialogs.preferenceShowings.size(), 2);
        QCOMPARE(dialogs.preferenceShowings[0].owner, form.get());
        QVERIFY(dialogs.preferenceShowings[0].window);
        QVERIFY(dialogs.preferenceShowings[0].windowModal);
        QCOMPARE(dialogs.made.size(), 2);
        // Unlike the engine check list, both configuration dialogs must be gone after use; two
        // showings make two objects.
        QTRY_VERIFY(!dialogs.made[0] && !dialogs.made[1]);
    }

    void commandsWithoutTheirDialogDoNothing_data()
    {
        // The numbers only pick a branch of the switch in the test; they are not passed to a menu
        // handler.
        QTest::addColumn<int>("command");
        QTest::newRow("new account") << 1;
        QTest::newRow("edit account") << 2;
        QTest::newRow("engine setting") << 5;
        QTest::newRow("configuration") << 9;
        QTest::newRow("edit competitors") << 101;
    }

    void commandsWithoutTheirDialogDoNothing()
    {
        QFETCH(int, command);
        // The fake dialogs are not installed here, only the account windows, so a command that
        // asks for its dialog gets none.
        makeFakeAccountWindows();
        loadAccounts();
        select(accountNode(u"Google"_qs, u"Brand Terms"_qs));
        // Taken after loading and compared as a whole, so the test does not depend on the log
        // being empty at this point.
        const QByteArray logBefore = env->errorLog();
        const int nodes = clsMain::accountNodes(tree()).size();

        switch (command) {
        case 1:
            form->AddAccount();
            break;
        case 2:
            form->EditAccount();
            break;
        case 5:
            form->Engingsetting();
            break;
        case 9:
            form->ShowConfiguration();
            break;
        default:
            form->EditURLs();
            break;
        }

        QVERIFY(env->messages.boxes.isEmpty());
        QCOMPARE(env->errorLog(), logBefore);
        QCOMPARE(clsMain::accountNodes(tree()).size(), nodes);
        QCOMPARE(tree()->currentItem(), accountNode(u"Google"_qs, u"Brand Terms"_qs));
    }

    // --- Competitor URL box ---

    void theBoxShowsTheListOfTheAccountSelectedLast()
    {
        // The list must be on disk before the accounts are loaded, as the first check reads the
        // box without selecting anything.
        storeCompetitors(u"Google"_qs, u"Brand Terms"_qs, {u"www.rival.example"_qs, u"shop.other.example"_qs});
        loadWithDialogs();
        const QStringList brandTerms{u"www.rival.example"_qs, u"shop.other.example"_qs};
        QCOMPARE(boxTexts(), brandTerms);
        // An entry's key is its text with "Key" in front.
        QCOMPARE(ReportListView::key(box()->topLevelItem(0)), u"Keywww.rival.example"_qs);

        // Engine and root nodes have no list of their own and leave the box as it is. An account
        // without a list empties it, so entries of another account never stay beside it.
        select(engineNode(u"Google"_qs));
        QCOMPARE(boxTexts(), brandTerms);
        select(rootNode());
        QCOMPARE(boxTexts(), brandTerms);
        select(accountNode(u"Google"_qs, u"Spring Sale"_qs)); // no list
        QCOMPARE(boxTexts(), QStringList());
        select(accountNode(u"Google"_qs, u"Brand Terms"_qs));
        QCOMPARE(boxTexts(), brandTerms);
    }

    void editCompetitors_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QStringList>("box");

        const QStringList before{u"www.rival.example"_qs};
        const QStringList checked{u"new.example"_qs, u"second.example/shop"_qs};
        QTest::newRow("root") << u"root"_qs << true << false << before;
        QTest::newRow("engine") << u"engine:Google"_qs << true << false << before;
        QTest::newRow("account, ok") << u"account:Google/Brand Terms"_qs << true << true << checked;
        QTest::newRow("account, cancel") << u"account:Google/Brand Terms"_qs << false << true << before;
    }

    void editCompetitors()
    {
        QFETCH(QString, selected);
        QFETCH(bool, ok);
        QFETCH(bool, shown);
        QFETCH(QStringList, box);
        storeCompetitors(u"Google"_qs, u"Brand Terms"_qs, {u"www.rival.example"_qs});
        loadWithDialogs();
        select(nodeAt(selected));
        dialogs.urlsOK = ok;
        // These are the addresses the fake dialog hands back when it is accepted. They are set in
        // the cancel row too, where they must not reach the box.
        dialogs.checkedURLs = {u"new.example"_qs, u"second.example/shop"_qs};
        QVERIFY(currentWindow());
        // Loading may have made calls on the window already; only those caused by the edit may
        // count.
        currentWindow()->calls.clear();

        form->mnuURLItems_Click(1);

        QCOMPARE(dialogs.urlsShowings.size(), shown ? 1 : 0);
        if (shown) {
            QCOMPARE(dialogs.urlsGiven[0], qMakePair(u"Google"_qs, u"Brand Terms"_qs));
            QCOMPARE(dialogs.urlsShowings[0].owner, form.get());
            QVERIFY(dialogs.urlsShowings[0].windowModal);
            QTRY_VERIFY(!dialogs.made[0]);
        }
        QCOMPARE(boxTexts(), box);
        // The window marks the competitors anew only after an accepted edit; a cancel or a refused
        // command must not set it off.
        QCOMPARE(currentWindow()->calls.contains(u"HightLightCompetitorsURL"_qs), shown && ok);
    }

    void competitorPosition_data()
    {
        QTest::addColumn<QString>("competitor");
        QTest::addColumn<bool>("entrySelected");
        QTest::addColumn<QStringList>("ranking");
        QTest::addColumn<QStringList>("calls");

        const QString refresh = u"refreshRanking"_qs;
        auto selectRow = [](int row) { return u"selectRankingRow(%1)"_qs.arg(row); };
        QTest::newRow("a host in a row with a path")
            << u"rival.example"_qs << true << QStringList{u"other.example"_qs, u"www.rival.example/shop"_qs}
            << QStringList{selectRow(2), refresh};
        QTest::newRow("a row that is part of the competitor")
            << u"www.rival.example/shop/sale"_qs << true << QStringList{u"rival.example"_qs, u"other.example"_qs}
            << QStringList{selectRow(1), refresh};
        QTest::newRow("every matching row")
            << u"rival.example"_qs << true << QStringList{u"rival.example"_qs, u"x.example"_qs, u"rival.example/a"_qs}
            << QStringList{selectRow(1), selectRow(3), refresh};
        QTest::newRow("row in capitals") << u"rival.example"_qs << true << QStringList{u"WWW.RIVAL.EXAMPLE"_qs}
                                         << QStringList{selectRow(1), refresh};
        QTest::newRow("competitor in capitals")
            << u"WWW.Rival.Example/Shop"_qs << true << QStringList{u"rival.example"_qs}
            << QStringList{selectRow(1), refresh};
        // An empty text is contained in every text, so matching in both directions would take the
        // empty row unless it is left out. Only row 3 may be selected.
        QTest::newRow("empty and blank rows match nothing")
            << u"rival.example"_qs << true << QStringList{QString(), u"   "_qs, u"rival.example"_qs}
            << QStringList{selectRow(3), refresh};
        // A ranking without a match is still refreshed, whereas an empty ranking or a missing
        // selection leads to no call at all.
        QTest::newRow("no match") << u"rival.example"_qs << true << QStringList{u"other.example"_qs}
                                  << QStringList{refresh};
        QTest::newRow("no listings") << u"rival.example"_qs << true << QStringList() << QStringList();
        QTest::newRow("no entry selected")
            << u"rival.example"_qs << false << QStringList{u"rival.example"_qs} << QStringList();
    }

    void competitorPosition()
    {
        QFETCH(QString, competitor);
        QFETCH(bool, entrySelected);
        QFETCH(QStringList, ranking);
        QFETCH(QStringList, calls);
        storeCompetitors(u"Google"_qs, u"Brand Terms"_qs, {competitor});
        loadWithDialogs();
        if (entrySelected)
            selectFirstEntry();
        FakeAccountWindow* window = currentWindow();
        QVERIFY(window);
        // The ranking is given to the window directly, after loading, and the calls are cleared so
        // that only the command's own are compared.
        window->ranking = ranking;
        window->calls.clear();

        form->mnuURLItems_Click(2);

        // With matches in rows 1 and 3 at most selectRankingRow(1) may be there when the command
        // returns. Row 3 and the refresh follow while QTRY_COMPARE runs the event loop, and their
        // order is checked too.
        QVERIFY(window->calls.size() <= 1); // the first row now, the others in later turns of the loop
        QTRY_COMPARE(window->calls, calls);
    }

    void openCompetitor_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("entrySelected");
        QTest::addColumn<QString>("opened"); // "": nothing opened

        QTest::newRow("no scheme") << u"www.rival.example/shop"_qs << true << u"http://www.rival.example/shop"_qs;
        QTest::newRow("host and port") << u"rival.example:8080/shop"_qs << true << u"http://rival.example:8080/shop"_qs;
        QTest::newRow("http in capitals") << u"HTTP://X.EXAMPLE"_qs << true << u"HTTP://X.EXAMPLE"_qs;
        QTest::newRow("https") << u"https://x.example"_qs << true << u"https://x.example"_qs;
        // Only web addresses are opened. These entries do appear in the box, as the check before
        // the loop shows, but opening them must make no call to the shell.
        QTest::newRow("file refused") << u"file:///etc/passwd"_qs << true << QString();
        QTest::newRow("script refused") << u"javascript:alert(1)"_qs << true << QString();
        QTest::newRow("nothing selected") << u"www.rival.example"_qs << false << QString();
    }

    void openCompetitor()
    {
        QFETCH(QString, entry);
        QFETCH(bool, entrySelected);
        QFETCH(QString, opened);
        storeCompetitors(u"Google"_qs, u"Brand Terms"_qs, {entry});
        loadWithDialogs();
        QCOMPARE(boxTexts(), QStringList{entry});
        if (entrySelected)
            selectFirstEntry();

        // Double-click and menu item 3 must lead to the same result, so both run on the same
        // entry, with the recorded calls cleared in between.
        for (const bool doubleClick : {true, false}) {
            env->shell.calls.clear();
            if (doubleClick)
                form->lvwURLs_DblClick();
            else
                form->mnuURLItems_Click(3);
            QCOMPARE(env->shell.calls.size(), opened.isEmpty() ? 0 : 1);
            if (!opened.isEmpty()) {
                QCOMPARE(env->shell.calls[0].target, opened);
                QCOMPARE(env->shell.calls[0].showCode, 1);
            }
            // The pointer has to be back to normal on each way out, also when nothing was selected
            // or the address was refused.
            QVERIFY(!ScreenPointer::isHourglass());
        }
    }

    void theRightButtonPopsUpTheURLMenu_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("popup");
        QTest::newRow("right") << int(Qt::RightButton) << true;
        QTest::newRow("left") << int(Qt::LeftButton) << false;
    }

    void theRightButtonPopsUpTheURLMenu()
    {
        QFETCH(int, button);
        QFETCH(bool, popup);
        loadWithDialogs();
        auto* menu = form->findChild<QMenu*>(u"mnuURL"_qs);
        QVERIFY(menu);

        form->lvwURLs_MouseUp(Qt::MouseButton(button), QPoint(40, 50));

        // The handler has already returned while the menu is still on the screen, so the menu must
        // be popped up without waiting for a choice; a blocking one would hold the test here.
        QCOMPARE(menu->isVisible(), popup);
        // Closes the popup so that it is not still open when cleanup() takes the main window down.
        menu->hide();
    }
};

// The moc file is included after the class because a Q_OBJECT class defined in a .cpp file has its
// meta-object code generated there; the code needs the full class definition above it.
QUORLEN_TEST_MAIN(tst_frmMainAccounts)
#include "tst_frmMainAccounts.moc"
