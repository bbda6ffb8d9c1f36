/*
 * Checks the competitor address dialog over two files on disk, the master list and the list of one
 * account. init writes both, open names the engine and the account and shows the dialog, and the
 * tests then type, tick, delete or press OK. Edits live only in the tree until OK, so the tests
 * compare the tree during the work and the bytes of the files at the end. A Yes/No answer has to
 * be queued before the click that asks for it. The last test makes one of the files unreadable and
 * follows it through two dialogs.
 */
#include "DialogTestSupport.h"
#include "ReadFailure.h"
#include "TestMain.h"
#include "frmURLs.h"

#include <QDir>
#include <QFileInfo>

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

using DialogTest::control;

namespace {

// The lists overlap in one address, written with different capitals, and the account has one that
// the master lacks. Their five lines therefore make four entries, which the expected lists and
// counts below rely on.
const QByteArray masterFile = "rival.com\r\nShop.example.org\r\nbargain.net\r\n";
const QByteArray accountFile = "shop.example.org\r\nonly-mine.com\r\n";

} // namespace

class tst_frmURLs : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<frmURLs> form;

    QString masterPath() const { return env->windowsDir() + u"/tqxULs.dat"_qs; }
    QString accountPath() const { return env->programPath(u"Accounts/Google/Acme/URLs.dat"_qs); }
    QTreeWidget* list() const { return control<QTreeWidget>(form.get(), "lvwURLs"); }
    QPushButton* button(const char* name) const { return control<QPushButton>(form.get(), name); }
    QPlainTextEdit* typing() const { return control<QPlainTextEdit>(form.get(), "txtURLs"); }

    void open()
    {
        form = std::make_unique<frmURLs>();
        // The engine and account names have to match the folders in accountPath(), and are set
        // before show so that the right account's list is ticked.
        form->setEngineName(u"Google"_qs);
        form->setAccountName(u"Acme"_qs);
        form->show();
    }

    // The entries in list order, a ticked one marked with "+".
    QStringList entries() const
    {
        QStringList shown;
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* entry = list()->topLevelItem(i);
            shown.append((entry->checkState(0) == Qt::Checked ? u"+"_qs : QString()) + entry->text(0));
        }
        return shown;
    }

    // The match is exact, so the address has to be given in the letters the list shows:
    // "Shop.example.org", not "shop.example.org". Null when nothing matches.
    QTreeWidgetItem* entry(const QString& address) const
    {
        const QList<QTreeWidgetItem*> found = list()->findItems(address, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnvironment>();
        TestEnvironment::writeFile(masterPath(), masterFile);
        TestEnvironment::writeFile(accountPath(), accountFile);
    }

    void cleanup()
    {
        // The dialog goes before the environment whose files it works on.
        form.reset();
        env.reset();
    }

    // The master list, sorted, with the account's addresses ticked whatever their letter case; an
    // address of the account that the master list lacks is listed and ticked too.
    void opensWithTheMasterListAndTheAccountTicked()
    {
        open();
        QCOMPARE(form->windowTitle(), u" Competitors URL"_qs);
        QCOMPARE(list()->headerItem()->text(0), u"URLs"_qs);
        // The order ignores letter case, or the capital S would come first. The shared address
        // appears once, in the master's spelling.
        QCOMPARE(entries(),
                 QStringList({u"bargain.net"_qs, u"+only-mine.com"_qs, u"rival.com"_qs, u"+Shop.example.org"_qs}));
        // Nothing is typed and nothing selected yet, so Add and Delete are off; Delete All needs
        // only a list that is not empty.
        QVERIFY(!button("cmdAdd")->isEnabled());
        QVERIFY(!button("cmdDelete")->isEnabled());
        QVERIFY(button("cmdDeleteAll")->isEnabled());
        QCOMPARE(button("cmdAdd")->toolTip(), u"Add URL to the list"_qs);
        QVERIFY(button("cmdAdd")->isDefault());

        // A click on the column header sorts ascending again.
        list()->sortByColumn(0, Qt::DescendingOrder);
        // Emitting the header's own signal takes the place of a mouse click. The descending sort
        // just before put "Shop.example.org" on top, so finding "bargain.net" there shows that the
        // list was sorted again.
        emit list()->header()->sectionClicked(0);
        QCOMPARE(list()->topLevelItem(0)->text(0), u"bargain.net"_qs);
    }

    void withoutFilesTheListIsEmpty()
    {
        QFile::remove(masterPath());
        QFile::remove(accountPath());
        open();
        QCOMPARE(list()->topLevelItemCount(), 0);
        QVERIFY(!button("cmdAdd")->isEnabled());
        QVERIFY(!button("cmdDelete")->isEnabled());
        QVERIFY(!button("cmdDeleteAll")->isEnabled());
        // A single letter is enough to enable Add; whether the text is an address is checked only
        // at the click.
        typing()->setPlainText(u"x"_qs);
        QVERIFY(button("cmdAdd")->isEnabled());
    }

    // Add takes every typed line or none: the first line that is no address is named.
    void add_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("shown");

        // What the list looks like when Add changes nothing: the expected result of the refused
        // rows and of blank input.
        const QStringList before{u"bargain.net"_qs, u"+only-mine.com"_qs, u"rival.com"_qs, u"+Shop.example.org"_qs};
        QTest::newRow("several lines, schemes dropped")
            << u"new-one.com\nhttps://www.two.org/path\r\nftp://three.net\n"_qs << QString()
            << QStringList{u"bargain.net"_qs,       u"+new-one.com"_qs, u"+only-mine.com"_qs,   u"rival.com"_qs,
                           u"+Shop.example.org"_qs, u"+three.net"_qs,   u"+www.two.org/path"_qs};
        // No second row is made: "RIVAL.COM" only ticks the listed "rival.com", which keeps its
        // own letters.
        QTest::newRow("a listed address in other letters is ticked")
            << u"RIVAL.COM"_qs << QString()
            << QStringList{u"bargain.net"_qs, u"+only-mine.com"_qs, u"+rival.com"_qs, u"+Shop.example.org"_qs};
        // "good.com" is valid but is not added, because "bad" follows it. "worse..com" is wrong
        // too, yet goes unnamed: there is one message, for the first bad line.
        QTest::newRow("a line without a dot") << u"good.com\nbad\nworse..com"_qs << u"Invalid URL: bad."_qs << before;
        QTest::newRow("two dots in a row") << u"good.com\nworse..com"_qs << u"Invalid URL: worse..com."_qs << before;
        QTest::newRow("one character after the dot") << u"site.c"_qs << u"Invalid URL: site.c."_qs << before;
        // Blanks enable the button, but the click gives neither an entry nor a message and empties
        // the box as after a success.
        QTest::newRow("blanks only") << u"   "_qs << QString() << before;
    }

    void add()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QStringList, shown);
        open();
        typing()->setPlainText(typed);
        QVERIFY(button("cmdAdd")->isEnabled());
        button("cmdAdd")->click();

        QCOMPARE(entries(), shown);
        if (message.isEmpty()) {
            QCOMPARE(env->messages.boxes.size(), 0);
            QCOMPARE(typing()->toPlainText(), QString());
            // Emptying the box has to switch Add off again.
            QVERIFY(!button("cmdAdd")->isEnabled());
        } else {
            QCOMPARE(env->messages.boxes.size(), 1);
            QCOMPARE(env->messages.boxes[0].prompt, message);
            QCOMPARE(env->messages.boxes[0].title, u" Competitors URL"_qs);
            QCOMPARE(env->messages.boxes[0].buttons, int(vbCritical));
            QCOMPARE(typing()->toPlainText(), typed); // kept for correction
        }
    }

    // Delete and Delete All ask first; after Delete (Yes or No) the first entry is selected.
    void deleteAndDeleteAll()
    {
        open();
        entry(u"rival.com"_qs)->setSelected(true);
        entry(u"only-mine.com"_qs)->setSelected(true);
        QVERIFY(button("cmdDelete")->isEnabled());

        // The question is answered during click(), so the answer must be waiting in the queue
        // beforehand.
        env->messages.answers.enqueue(vbNo);
        button("cmdDelete")->click();
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, u"Are you sure you want to remove selected URLs?"_qs);
        QCOMPARE(env->messages.boxes[0].title, u"URLs"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbYesNo | vbQuestion));
        QCOMPARE(list()->topLevelItemCount(), 4);
        // Even after No the user's selection is gone and the first entry is selected instead,
        // which matters for the next step.
        QCOMPARE(list()->selectedItems(), QList<QTreeWidgetItem*>{list()->topLevelItem(0)});

        // This adds to the selection: "bargain.net" is still selected from the No before. Yes
        // therefore removes two of the four entries, "bargain.net" and "rival.com".
        entry(u"rival.com"_qs)->setSelected(true);
        env->messages.answers.enqueue(vbYes);
        button("cmdDelete")->click();
        QCOMPARE(entries(), QStringList({u"+only-mine.com"_qs, u"+Shop.example.org"_qs}));
        QCOMPARE(list()->selectedItems(), QList<QTreeWidgetItem*>{list()->topLevelItem(0)});

        env->messages.answers.enqueue(vbNo);
        button("cmdDeleteAll")->click();
        // The boxes of the earlier questions are still in the list, so the newest is the last one.
        QCOMPARE(env->messages.boxes.last().prompt, u"Are you sure you want to remove all URLs?"_qs);
        QCOMPARE(list()->topLevelItemCount(), 2);
        env->messages.answers.enqueue(vbYes);
        button("cmdDeleteAll")->click();
        QCOMPARE(list()->topLevelItemCount(), 0);
        QVERIFY(!button("cmdDelete")->isEnabled());
        QVERIFY(!button("cmdDeleteAll")->isEnabled());
        QCOMPARE(TestEnvironment::readFile(masterPath()), masterFile); // nothing written before OK
    }

    // OK writes every entry to the master list and the ticked ones to the account's list, and gives
    // the ticked ones back.
    void okWritesBothFiles_data()
    {
        QTest::addColumn<bool>("untickAll");
        QTest::addColumn<QByteArray>("accountBytes");
        QTest::addColumn<QStringList>("collection");
        // The ticked entries in list order, each with a line end, and one more line end after
        // them. The shared address is written in the spelling shown, so the account's
        // "shop.example.org" becomes "Shop.example.org".
        QTest::newRow("as loaded, plus a new one")
            << false << QByteArray("new.org\r\nonly-mine.com\r\nShop.example.org\r\n\r\n")
            << QStringList{u"new.org"_qs, u"only-mine.com"_qs, u"Shop.example.org"_qs};
        // With no entries only the closing line end is left, so the file holds "\r\n" and is not
        // empty.
        QTest::newRow("nothing ticked") << true << QByteArray("\r\n") << QStringList();
    }

    void okWritesBothFiles()
    {
        QFETCH(bool, untickAll);
        QFETCH(QByteArray, accountBytes);
        QFETCH(QStringList, collection);
        open();
        typing()->setPlainText(u"http://new.org"_qs);
        button("cmdAdd")->click();
        if (untickAll) {
            // Runs after the Add, so that the new entry, ticked on arrival, is unticked too.
            for (int i = 0; i < list()->topLevelItemCount(); ++i)
                list()->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        }
        button("cmdOK")->click();

        QVERIFY(form->isHidden());
        QVERIFY(!form->Cancelled());
        // The collection has the same order as the account's file, but no empty string for its
        // closing line end.
        QCOMPARE(form->URLCollection(), collection);
        // The same bytes in both rows: ticks have no effect on the master list.
        QCOMPARE(TestEnvironment::readFile(masterPath()),
                 QByteArray("bargain.net\r\nnew.org\r\nonly-mine.com\r\nrival.com\r\nShop.example.org\r\n\r\n"));
        QCOMPARE(TestEnvironment::readFile(accountPath()), accountBytes);
    }

    void leavingWithoutOKWritesNothing_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }

    void leavingWithoutOKWritesNothing()
    {
        QFETCH(bool, closeBox);
        open();
        // One addition and then a full deletion, so that saving at any point would show in the
        // files.
        typing()->setPlainText(u"another.com"_qs);
        button("cmdAdd")->click();
        env->messages.answers.enqueue(vbYes);
        button("cmdDeleteAll")->click();
        if (closeBox)
            form->close();
        else
            button("cmdCancel")->click();
        QVERIFY(form->isHidden());
        // The close box has to count as cancelled just as the button does, so that a caller need
        // not tell them apart.
        QVERIFY(form->Cancelled());
        QCOMPARE(TestEnvironment::readFile(masterPath()), masterFile);
        QCOMPARE(TestEnvironment::readFile(accountPath()), accountFile);
    }

    // A list the dialog could not read is not written at OK: the user is told once, naming the
    // file, and the log says why it stayed. The other list is written as ever.
    void okLeavesAListItCouldNotRead_data()
    {
        // The first column picks the file that can't be read, the second how: a folder in its
        // place, or a refused read of a file that is there.
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("folder");
        QTest::newRow("the account's list, read refused") << false << false;
        QTest::newRow("the account's list, a folder in its place") << false << true;
        QTest::newRow("the master list, read refused") << true << false;
    }

    void okLeavesAListItCouldNotRead()
    {
        QFETCH(bool, master);
        QFETCH(bool, folder);
        const QString path = master ? masterPath() : accountPath();
        if (folder) {
            // The file has to go first, as a folder can't be made under a name that a file holds.
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path));
        } else {
            // Set before open, because the lists are read as the dialog opens. No call here lifts
            // the refusal; the last steps count on its being over when the second dialog reads.
            ReadFailure::inject(path);
        }
        open();
        // The box is already there after opening, before the user has edited anything.
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt,
                 u"The file "_qs + path + u" could not be read ("_qs +
                     (folder ? u"it is not a file"_qs : u"Permission denied"_qs) +
                     u"). The program leaves it as it is and saves nothing over it until it can be read."_qs);
        QCOMPARE(env->messages.boxes[0].title, u" Competitors URL"_qs);

        typing()->setPlainText(u"another.com"_qs);
        button("cmdAdd")->click();
        button("cmdOK")->click();
        // Holding one file back does not turn OK into a cancel.
        QVERIFY(!form->Cancelled());
        QCOMPARE(env->messages.boxes.size(), 1); // no box about a failed save
        QVERIFY(TestEnvironment::leftAsItWas(path, folder, master ? masterFile : accountFile));
        // The list it could read is written with the new address.
        QVERIFY(TestEnvironment::readFile(master ? accountPath() : masterPath()).contains("another.com\r\n"));
        const QString log = QString::fromLatin1(env->errorLog());
        // Two entries are expected in the log: one from loading, that the file could not be read,
        // and one from saving, that it was left out for that reason.
        QVERIFY2(log.contains(u"clsURL_LoadURLs: cannot read "_qs + path), qPrintable(log));
        QVERIFY2(log.contains(u"frmURLs_SaveForm error:  "_qs + path +
                              u" is not saved: it could not be read when it was loaded"_qs),
                 qPrintable(log));

        // A second dialog tells no more; once the file reads again, OK writes it.
        form.reset();
        open();
        // The boxes are not cleared between the two dialogs, so a count still at 1 means that the
        // second one added none.
        QCOMPARE(env->messages.boxes.size(), 1);
        // The folder is still in the way, so there is no file to save to; only the refused reads
        // go on to a successful save.
        if (folder)
            return;
        typing()->setPlainText(u"another.com"_qs);
        button("cmdAdd")->click();
        button("cmdOK")->click();
        QVERIFY(TestEnvironment::readFile(path).contains("another.com\r\n"));
    }
};

QUORLEN_TEST_MAIN(tst_frmURLs)
#include "tst_frmURLs.moc"
