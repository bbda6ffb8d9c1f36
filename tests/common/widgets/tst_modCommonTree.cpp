/*
 * Checks how modCommon::AddNewNode places a node under a parent found by key, and how it refuses a
 * key the tree already holds. Each run gets a fresh TestEnvironment from init, so the error log it
 * reads holds only its own entries.
 */
#include "TestEnvironment.h"
#include "TestMain.h"
#include "TreeNodes.h"
#include "modCommon_tree.h"

#include <QTreeWidget>

// The common routines that work on the account tree's nodes.
class tst_modCommonTree : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void addNewNode()
    {
        QTreeWidget tree;
        QVERIFY(TreeNodes::add(&tree, QString(), u"Root"_qs, u"Engines"_qs, u"Root"_qs));
        QTreeWidgetItem* engine =
            modCommon::AddNewNode(&tree, u"Root"_qs, u"EngineSprinks.com"_qs, u"Sprinks.com"_qs, u"EngineFolder"_qs);
        QVERIFY(engine);
        QVERIFY(engine->isExpanded());
        QCOMPARE(tree.currentItem(), engine);
        QCOMPARE(engine->data(0, TreeNodes::ImageRole).toString(), u"EngineFolder"_qs);
        // "zeta" goes in before "Alpha", so only a sort can bring Alpha to child(0).
        modCommon::AddNewNode(&tree, u"EngineSprinks.com"_qs, u"ChildSprinks.comzeta"_qs, u"zeta"_qs, QString());
        QTreeWidgetItem* alpha =
            modCommon::AddNewNode(&tree, u"EngineSprinks.com"_qs, u"ChildSprinks.comAlpha"_qs, u"Alpha"_qs, QString());
        QCOMPARE(engine->child(0), alpha); // children of a sorted node stay in order
        QVERIFY(env->errorLog().isEmpty());

        // The key differs from "ChildSprinks.comAlpha" in letter case alone and is still a
        // duplicate: null comes back and the node keeps two children.
        QVERIFY(
            !modCommon::AddNewNode(&tree, u"EngineSprinks.com"_qs, u"childsprinks.comALPHA"_qs, u"x"_qs, QString()));
        QCOMPARE(engine->childCount(), 2);
        QVERIFY(env->errorLog().startsWith("clsMain_AddNewNodeError: "));
        QCOMPARE(env->errorLog().count("\r\n"), 1);
    }
};

QUORLEN_TEST_MAIN(tst_modCommonTree)
#include "tst_modCommonTree.moc"
