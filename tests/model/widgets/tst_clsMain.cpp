/*
 * Loads account files into a tree of root, engine and account nodes through clsMain, changes the
 * tree, and checks what is shown, saved and logged. A test writes Account.wkv, gives clsMain a set
 * of engine definitions and calls loadProject; SaveAccount then writes the tree back, and the file
 * is compared byte for byte. Selection and deletion work on the node last passed to setSelectNode.
 * The engine flags must be set before the definitions are loaded, because a tree is built from the
 * definitions as they stand at loadProject.
 */
#include "Globals.h"
#include "MessageService.h"
#include "MessageSink.h"
#include "RegistryAPI.h"
#include "SecretStore.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TreeNodes.h"
#include "clsAccount.h"
#include "clsMain.h"

#include <QFileInfo>
#include <QTreeWidget>

using namespace RegistryAPI;

namespace {

// The engines of the data file in its order; Kanoodle.com is switched off.
const QByteArray engineData = "[Engines]\r\n1=Overture\r\n2=Google\r\n3=Google(CN)\r\n4=Kanoodle.com\r\n"
                              "5=Espotting\r\n6=Lycos\r\n";

void switchOff(const QString& engine)
{
    CreateRegistryKey(HKEY_CURRENT_USER, g_sRegEngine);
    SetRegistryValue(HKEY_CURRENT_USER, g_sRegEngine, engine, REG_SZ, u"0"_qs);
}

// The tree as shown: one line per node, indented by level.
QStringList shown(const QTreeWidget& tree)
{
    QStringList lines;
    // The lambda calls itself, so it needs a named std::function captured by reference; with auto
    // it could not refer to itself.
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* node, int level) {
        // One blank per level: the root has none, an engine one and an account two. So " Lycos" in
        // an expected list is an engine and "  Shop" an account.
        lines.append(QString(level, u' ') + node->text(0));
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), level + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

QString image(const QTreeWidgetItem* node)
{
    return node->data(0, TreeNodes::ImageRole).toString();
}

} // namespace

class tst_clsMain : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    QString treeFile() const { return env->programPath(u"Account.wkv"_qs); }

    // Makes a separate set of definitions at each call. A flag changed afterwards shows only once
    // loadEngineData runs again on that set.
    static std::shared_ptr<clsEngine> engines()
    {
        auto e = std::make_shared<clsEngine>();
        e->loadEngineData(*MessageSink::user());
        return e;
    }

    // A tree loaded from the given Account.wkv.
    void load(clsMain& main, QTreeWidget& tree, const QByteArray& file)
    {
        // The file and the engine definitions have to be in place before loadProject, which builds
        // the nodes from both.
        TestEnvironment::writeFile(treeFile(), file);
        main.setEngineObject(engines());
        QVERIFY(main.loadProject(&tree));
    }

private slots:
    void init()
    {
        // The environment is made first, then the data file and the flag, so that they are there
        // when a test calls engines().
        env = std::make_unique<TestEnvironment>();
        TestEnvironment::writeFile(g_sEngineDataFile, engineData);
        switchOff(u"Kanoodle.com"_qs);
    }
    void cleanup() { env.reset(); }

    // The fixture holds gaps, names beyond "Last", names that hold "Child", "Engine" and "Root",
    // two engines whose names hold each other with accounts whose pairs concatenate alike, a repeated
    // name, a name that would leave the account folders, and the section of an engine that is
    // switched off.
    void loadAndSaveTheFixture()
    {
        QTreeWidget tree;
        clsMain main;
        load(main, tree,
             TestEnvironment::readFile(TestEnvironment::sourceDir() + u"/tests/model/fixtures/Account.wkv"_qs));

        // Siblings stand in alphabetical order, whatever order they were added in: Alpha comes
        // before Zeta although Zeta was added first. Kanoodle.com has no node because it is
        // switched off.
        QCOMPARE(shown(tree), (QStringList{u"Account"_qs, u" Espotting"_qs, u" Google"_qs, u"  Child Engine Root"_qs,
                                           u"  Shop"_qs, u" Google(CN)"_qs, u"  (CN)Shop"_qs, u"  Shop"_qs,
                                           u" Lycos"_qs, u" Overture"_qs, u"  Alpha"_qs, u"  Zeta"_qs}));
        QCOMPARE(tree.topLevelItem(0)->isExpanded(), false);
        QCOMPARE(image(tree.topLevelItem(0)), u"RootAccount"_qs);

        // The order of adding: the engines in the data file's order, each followed by its accounts.
        QStringList added;
        for (const QTreeWidgetItem* node : clsMain::accountNodes(&tree))
            added.append(clsMain::nodeEngine(node) + u"|"_qs + clsMain::nodeAccount(node));
        QCOMPARE(added,
                 (QStringList{u"Overture|Zeta"_qs, u"Overture|Alpha"_qs, u"Google|Shop"_qs,
                              u"Google|Child Engine Root"_qs, u"Google(CN)|(CN)Shop"_qs, u"Google(CN)|Shop"_qs}));

        // The account name holds the words Child, Engine and Root, so a node type guessed from
        // words in a name would go wrong here.
        const QTreeWidgetItem* odd = clsMain::findAccountNode(&tree, u"Google"_qs, u"Child Engine Root"_qs);
        QVERIFY(odd);
        QCOMPARE(clsMain::nodeType(odd), clsMain::AccountNode);
        QCOMPARE(clsMain::nodeType(odd->parent()), clsMain::EngineNode);
        QCOMPARE(clsMain::nodeType(odd->parent()->parent()), clsMain::RootNode);
        QVERIFY(odd->isExpanded());
        QCOMPARE(image(odd), u"AccountFolder"_qs);
        // "Google" with "(CN)Shop" and "Google(CN)" with "Shop" both join to "Google(CN)Shop". The
        // lookup has to keep engine and account apart, or the search under Google below would find
        // a node of the other engine.
        QCOMPARE(clsMain::nodeEngine(clsMain::findAccountNode(&tree, u"Google(CN)"_qs, u"(CN)Shop"_qs)),
                 u"Google(CN)"_qs);
        QVERIFY(!clsMain::findAccountNode(&tree, u"Google"_qs, u"(CN)Shop"_qs));

        // The node added last is the selected one.
        QCOMPARE(tree.currentItem()->text(0), u"Lycos"_qs);

        const QByteArray log = env->errorLog();
        QVERIFY(log.contains("clsMain_AddNewNodeError: ")); // "shop" repeats "Shop"
        QVERIFY(log.contains("clsMain_loadProject_Error: the account \"../escape\" of Google(CN) is skipped"));
        QVERIFY(log.contains("clsMain_loadProject_Error: 1 name(s) of [Overture]"));
        QVERIFY(log.contains("clsMain_loadProject_Error: 1 name(s) of [Espotting]"));

        QVERIFY(main.SaveAccount());
        // Sections follow the order of the tree, with accounts renumbered from 1, and the
        // switched-off Kanoodle.com keeps its section after them. The repeated "shop" is dropped.
        // The skipped "../escape" is kept as number 3 and counted in Last, while "Beyond Last"
        // stays after Last=2. Espotting and Lycos have names but no accounts, so they get no Last
        // line.
        QCOMPARE(TestEnvironment::readFile(treeFile()),
                 QByteArray("[Espotting]\r\n1=Ignored\r\n\r\n"
                            "[Google]\r\n1=Child Engine Root\r\n2=Shop\r\n"
                            "Last=2\r\n\r\n"
                            "[Google(CN)]\r\n1=(CN)Shop\r\n2=Shop\r\n"
                            "3=../escape\r\nLast=3\r\n\r\n"
                            "[Lycos]\r\n1=Bad Last\r\n\r\n"
                            "[Overture]\r\n1=Alpha\r\n2=Zeta\r\nLast=2\r\n3=Beyond Last\r\n\r\n"
                            "[Kanoodle.com]\r\n1=Switched Off\r\nLast=1\r\n\r\n"
                            "\r\n"));
    }

    // How one engine's section reads, and what a save writes of it: the names that name no account
    // (beyond "Last", or without a "Last" above 0) stay beyond "Last".
    void sectionReading_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QByteArray>("saved");
        // Without a Last above 0 no name is an account. The names are still saved, and no Last
        // line is written, so the next load reads them the same way.
        QTest::newRow("no Last") << QByteArray("1=a\r\n2=b") << QStringList{} << QByteArray("1=a\r\n2=b\r\n");
        QTest::newRow("empty Last") << QByteArray("1=a\r\nLast=") << QStringList{} << QByteArray("1=a\r\n");
        QTest::newRow("Last 0") << QByteArray("1=a\r\nLast=0") << QStringList{} << QByteArray("1=a\r\n");
        QTest::newRow("Last not a number") << QByteArray("1=a\r\nLast=two") << QStringList{} << QByteArray("1=a\r\n");
        // Number 2 is missing, so c moves up from 3 to 2 and Last shrinks to 2.
        QTest::newRow("gap") << QByteArray("1=a\r\n3=c\r\nLast=3") << QStringList{"a", "c"}
                             << QByteArray("1=a\r\n2=c\r\nLast=2\r\n");
        // 2.5 reads as 2, so a and b are accounts. c stays a mere name and is written after the
        // Last line as number 3.
        QTest::newRow("Last rounded") << QByteArray("1=a\r\n2=b\r\n3=c\r\nLast=2.5") << QStringList{"a", "b"}
                                      << QByteArray("1=a\r\n2=b\r\nLast=2\r\n3=c\r\n");
        // Names beyond Last are ordered by number, not by their place in the file: 5 comes before
        // 7, so e becomes 2 and g becomes 3.
        QTest::newRow("names beyond Last, after a gap") << QByteArray("1=a\r\n7=g\r\n5=e\r\nLast=1") << QStringList{"a"}
                                                        << QByteArray("1=a\r\nLast=1\r\n2=e\r\n3=g\r\n");
        // Last may be written as 1e9, and a huge value does no more than let each present key
        // count. The accounts again follow their numbers, a before b.
        QTest::newRow("Last far beyond the keys")
            << QByteArray("2=b\r\n1=a\r\nLast=1e9") << QStringList{"a", "b"} << QByteArray("1=a\r\n2=b\r\nLast=2\r\n");
        QTest::newRow("blanks trimmed, empty skipped")
            << QByteArray("1=  a  \r\n2=\r\n3=   \r\nLast=3") << QStringList{"a"} << QByteArray("1=a\r\nLast=1\r\n");
        // The keys 01 and +2 name neither an account nor a name to keep, so the save writes an
        // empty section.
        QTest::newRow("keys must be plain numbers")
            << QByteArray("01=a\r\n+2=b\r\nLast=2") << QStringList{} << QByteArray();
        // Only the first = of a line parts the key from the name, so 2=x=y gives x=y.
        QTest::newRow("names with ] and =") << QByteArray("1=a]b\r\n2=x=y\r\nLast=2") << QStringList{"a]b", "x=y"}
                                            << QByteArray("1=a]b\r\n2=x=y\r\nLast=2\r\n");
    }

    void sectionReading()
    {
        QFETCH(QByteArray, section);
        QFETCH(QStringList, accounts);
        QFETCH(QByteArray, saved);
        QTreeWidget tree;
        clsMain main;
        load(main, tree, "[Overture]\r\n" + section + "\r\n");
        QStringList names;
        for (const QTreeWidgetItem* node : clsMain::accountNodes(&tree))
            names.append(node->text(0));
        QCOMPARE(names, accounts);

        // Cuts off whatever stands before the Overture section but nothing after it, so the
        // comparison also fails on text that follows the section.
        auto overture = [this] {
            const QByteArray file = TestEnvironment::readFile(treeFile());
            return file.mid(file.indexOf("[Overture]"));
        };
        QVERIFY(main.SaveAccount());
        QCOMPARE(overture(), "[Overture]\r\n" + saved + "\r\n\r\n");
        // A second clsMain reads the saved file and saves it again: the accounts and the bytes
        // must stay the same, so a save may not change what the next load sees.
        clsMain again;
        QTreeWidget tree2;
        again.setEngineObject(engines());
        QVERIFY(again.loadProject(&tree2));
        names.clear();
        for (const QTreeWidgetItem* node : clsMain::accountNodes(&tree2))
            names.append(node->text(0));
        QCOMPARE(names, accounts);
        QVERIFY(again.SaveAccount());
        QCOMPARE(overture(), "[Overture]\r\n" + saved + "\r\n\r\n");
    }

    void namesBeyondLastStayBeyondWhenAnAccountIsAdded()
    {
        QTreeWidget tree;
        clsMain main;
        load(main, tree, "[Overture]\r\n1=a\r\n2=b\r\nLast=1\r\n[Lycos]\r\n1=c\r\n");
        QVERIFY(clsMain::addAccountNode(&tree, u"Overture"_qs, u"New"_qs));
        QVERIFY(clsMain::addAccountNode(&tree, u"Lycos"_qs, u"Other"_qs));
        QVERIFY(main.SaveAccount());
        const QByteArray file = TestEnvironment::readFile(treeFile());
        // The new accounts take the numbers after the existing ones and push the other names up.
        // With b left at 2 and Last raised to 2, b would turn into an account.
        QVERIFY(file.contains("[Lycos]\r\n1=Other\r\nLast=1\r\n2=c\r\n\r\n"));
        QVERIFY(file.contains("[Overture]\r\n1=a\r\n2=New\r\nLast=2\r\n3=b\r\n\r\n"));
    }

    void noEnabledEngineLeavesTheRootAlone()
    {
        // With Kanoodle.com switched off in init, none of the six engines is left.
        for (const char* engine : {"Overture", "Google", "Google(CN)", "Espotting", "Lycos"})
            switchOff(QString::fromLatin1(engine));
        const QByteArray file = "[Overture]\r\n1=a\r\nLast=1\r\n";
        QTreeWidget tree;
        clsMain main;
        load(main, tree, file);
        QCOMPARE(shown(tree), QStringList{u"Account"_qs});
        // The save is refused and the file stays as it was. Writing from a tree without engines
        // could lose the stored accounts.
        QVERIFY(!main.SaveAccount());
        QCOMPARE(TestEnvironment::readFile(treeFile()), file);
    }

    // The tree shares its owner's engine definitions: reloaded in place (after an import or an
    // engine-data update), a rebuilt tree shows the engines enabled now.
    void aRebuiltTreeShowsTheReloadedEngines()
    {
        const QByteArray file = "[Overture]\r\n1=a\r\nLast=1\r\n[Lycos]\r\n1=b\r\nLast=1\r\n";
        TestEnvironment::writeFile(treeFile(), file);
        const std::shared_ptr<clsEngine> shared = engines();
        QTreeWidget tree;
        clsMain main;
        main.setEngineObject(shared);
        QCOMPARE(main.EngineObject().get(), shared.get());
        QVERIFY(main.loadProject(&tree));
        QVERIFY(shown(tree).contains(u" Lycos"_qs));

        switchOff(u"Lycos"_qs);
        // The definitions are reloaded inside the shared object, so main needs no second
        // setEngineObject, only another loadProject.
        QVERIFY(shared->loadEngineData(*MessageSink::user()));
        QVERIFY(main.loadProject(&tree));
        QVERIFY(!shown(tree).contains(u" Lycos"_qs));
        QVERIFY(shown(tree).contains(u" Overture"_qs));
    }

    void withoutEngineDefinitionsTheTreeHasItsRootOnly()
    {
        QTreeWidget tree;
        clsMain main;
        // Neither an engine object nor an account file is given, and the load still succeeds.
        QVERIFY(main.loadProject(&tree));
        QCOMPARE(shown(tree), QStringList{u"Account"_qs});
    }

    void selectNodeSwapsTheFolderImages()
    {
        QTreeWidget tree;
        clsMain main;
        load(main, tree, "[Overture]\r\n1=a\r\n2=b\r\nLast=2\r\n");
        QTreeWidgetItem* root = TreeNodes::find(&tree, clsMain::rootKey());
        QTreeWidgetItem* a = clsMain::findAccountNode(&tree, u"Overture"_qs, u"a"_qs);
        QTreeWidgetItem* b = clsMain::findAccountNode(&tree, u"Overture"_qs, u"b"_qs);
        main.setSelectNode(a);
        QCOMPARE(image(a), u"AccountFolderOpen"_qs);
        // Leaving a closes its folder again. The root keeps its own image both when it is selected
        // and when it is left for b.
        main.setSelectNode(root);
        QCOMPARE(image(a), u"AccountFolder"_qs);
        QCOMPARE(image(root), u"RootAccount"_qs);
        main.setSelectNode(b);
        QCOMPARE(main.SelectNode(), b);
        QCOMPARE(image(root), u"RootAccount"_qs);

        // A reload removes every node: the node selected before is gone and is left alone.
        QVERIFY(main.loadProject(&tree));
        // The load deletes the nodes that a, b and root point to, so these pointers must not be
        // used from here on. SelectNode reads null until setSelectNode is called again.
        QCOMPARE(main.SelectNode(), nullptr);
        QTreeWidgetItem* newA = clsMain::findAccountNode(&tree, u"Overture"_qs, u"a"_qs);
        main.setSelectNode(newA);
        QCOMPARE(image(newA), u"AccountFolderOpen"_qs);
    }

    // Deleting an account asks first, removes its settings file and stored password (its other
    // files stay) and chooses the node to select next.
    void deleteAccount_data()
    {
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QString>("doomed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("selected"); // text of SelectNode afterwards
        QTest::addColumn<QStringList>("left");
        // The rows cover the order of choice for the next selection: the sibling after the deleted
        // account, else the one before it, else the engine node.
        QTest::newRow("the next sibling")
            << QStringList{"a", "b", "c"} << "b" << int(vbYes) << "c" << QStringList{"a", "c"};
        QTest::newRow("the previous sibling when last")
            << QStringList{"a", "b", "c"} << "c" << int(vbYes) << "b" << QStringList{"a", "b"};
        QTest::newRow("the engine when alone") << QStringList{"a"} << "a" << int(vbYes) << "Overture" << QStringList{};
        QTest::newRow("No leaves everything")
            << QStringList{"a", "b"} << "a" << int(vbNo) << "a" << QStringList{"a", "b"};
    }

    void deleteAccount()
    {
        QFETCH(QStringList, accounts);
        QFETCH(QString, doomed);
        QFETCH(int, answer);
        QFETCH(QString, selected);
        QFETCH(QStringList, left);
        for (const QString& name : accounts) {
            clsAccount a;
            a.setEngine(u"Overture"_qs);
            a.setname(name);
            a.setPassword(u"pw-"_qs + name);
            QVERIFY(a.SaveSettings());
        }
        const QString doomedFile = clsAccount::AccountSettingsFile(u"Overture"_qs, doomed);
        // An extra file beside the settings: after Yes it must be gone along with the folder,
        // after No it must still be there.
        TestEnvironment::writeFile(QFileInfo(doomedFile).absolutePath() + u"/URLs.dat"_qs, "x.com\r\n");
        QByteArray file = "[Overture]\r\n";
        for (int i = 0; i < accounts.size(); ++i)
            file += QByteArray::number(i + 1) + "=" + accounts[i].toLatin1() + "\r\n";
        file += "Last=" + QByteArray::number(accounts.size()) + "\r\n";

        QTreeWidget tree;
        clsMain main;
        load(main, tree, file);
        // Both refusals come before the question is asked, which is why no box has been recorded
        // by then.
        QVERIFY(!main.DeleteAccount()); // nothing selected
        main.setSelectNode(TreeNodes::find(&tree, clsMain::engineKey(u"Overture"_qs)));
        QVERIFY(!main.DeleteAccount()); // not an account
        QVERIFY(env->messages.boxes.isEmpty());

        QTreeWidgetItem* node = clsMain::findAccountNode(&tree, u"Overture"_qs, doomed);
        main.setSelectNode(node);
        // The answer is queued before the call, because DeleteAccount asks its question while it
        // runs.
        env->messages.answers.enqueue(answer);
        QCOMPARE(main.DeleteAccount(), answer == vbYes);
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, u"Are you sure you want to delete Account : "_qs + doomed + u" ?"_qs);
        QCOMPARE(env->messages.boxes[0].title, u"Delete Account"_qs);
        QCOMPARE(env->messages.boxes[0].buttons, int(vbQuestion + vbYesNo));

        QCOMPARE(main.SelectNode()->text(0), selected);
        QStringList names;
        for (const QTreeWidgetItem* n : clsMain::accountNodes(&tree))
            names.append(n->text(0));
        QCOMPARE(names, left);
        const bool deleted = answer == vbYes;
        QCOMPARE(QFileInfo::exists(doomedFile), !deleted);
        QCOMPARE(bool(SecretStore::read(clsAccount::passwordSecret(u"Overture"_qs, doomed))), !deleted);
        // Its other files went with it (a new account of the name starts empty), and so did its
        // folder.
        QCOMPARE(QFileInfo::exists(QFileInfo(doomedFile).absolutePath() + u"/URLs.dat"_qs), !deleted);
        QCOMPARE(QFileInfo::exists(QFileInfo(doomedFile).absolutePath()), !deleted);
        // After No the account is still selected with its open folder, so the closed image is
        // checked only for a deletion. In the row with a single account the node checked is the
        // engine.
        if (deleted) // the selection moved without changing any image
            QCOMPARE(image(main.SelectNode()), u"AccountFolder"_qs);
        QVERIFY(env->errorLog().isEmpty());
    }

    // A node whose names cannot name an account folder (added past the checks of the load) is not
    // removed; the failure is logged with the step it reached.
    void deleteFailureIsLoggedWithItsStep()
    {
        QTreeWidget tree;
        clsMain main;
        load(main, tree, "[Overture]\r\n1=a\r\nLast=1\r\n");
        QTreeWidgetItem* bad = clsMain::addAccountNode(&tree, u"Overture"_qs, u"x:y"_qs);
        QVERIFY(bad);
        main.setSelectNode(bad);
        env->messages.answers.enqueue(vbYes);
        // The question is answered with Yes and the deletion fails after it, so the node has to
        // stay in the tree although the user agreed.
        QVERIFY(!main.DeleteAccount());
        QVERIFY(clsMain::findAccountNode(&tree, u"Overture"_qs, u"x:y"_qs));
        QVERIFY(env->errorLog().startsWith("clsMain_DeleteAccount error: The account name \"x:y\" cannot name a "
                                           "folder: "));
        QVERIFY(env->errorLog().endsWith("\r\nDeleteAccount sMsg ...2\r\n"));
    }
};

QUORLEN_TEST_MAIN(tst_clsMain)
#include "tst_clsMain.moc"
