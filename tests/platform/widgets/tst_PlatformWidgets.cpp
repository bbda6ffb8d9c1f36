/*
 * Checks helpers that address tree nodes and list rows by a string key instead of by position.
 * Each test fills its own widget through the helper and reads it back through the helper and plain
 * Qt accessors, so no test leans on another. Two rules recur: keys match without regard to case,
 * and an add that is refused returns a false value and leaves the widget as it was.
 */
#include "KeyedListWidget.h"
#include "ReportListView.h"
#include "TestMain.h"
#include "TreeNodes.h"

#include <QTreeWidget>

// The widget-side platform stand-ins: keyed tree nodes and the keyed list views.
class tst_PlatformWidgets : public QObject
{
    Q_OBJECT

private slots:
    void treeNodesKeepKeysAndSortedChildren()
    {
        QTreeWidget tree;
        QVERIFY(TreeNodes::add(&tree, QString(), u"Root"_qs, u"Engines"_qs, u"Root"_qs));
        QTreeWidgetItem* root = TreeNodes::find(&tree, u"root"_qs);
        QVERIFY(root);
        // Sorting is switched on before the children go in, and they go in as zed, Alpha, mid, so
        // the order checked below cannot come from insertion.
        TreeNodes::setSorted(root, true);
        TreeNodes::add(&tree, u"Root"_qs, u"EngineZed"_qs, u"zed"_qs, QString());
        TreeNodes::add(&tree, u"Root"_qs, u"EngineAlpha"_qs, u"Alpha"_qs, QString());
        TreeNodes::add(&tree, u"Root"_qs, u"EngineMid"_qs, u"mid"_qs, QString());
        QCOMPARE(root->child(0)->text(0), u"Alpha"_qs);
        QCOMPARE(root->child(1)->text(0), u"mid"_qs);
        QCOMPARE(root->child(2)->text(0), u"zed"_qs);
        QString error;
        // This key differs from EngineMid in case alone, which makes it a duplicate. The error
        // text is not cleared before the next add, so that one is judged by its return value.
        QVERIFY(!TreeNodes::add(&tree, u"Root"_qs, u"ENGINEMID"_qs, u"x"_qs, QString(), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!TreeNodes::add(&tree, u"Nope"_qs, u"New"_qs, u"x"_qs, QString(), &error));
        QCOMPARE(root->childCount(), 3);
    }

    void treeNodesWithCheckBoxes()
    {
        QTreeWidget tree;
        QTreeWidgetItem* before = TreeNodes::add(&tree, QString(), u"A"_qs, u"a"_qs, QString());
        TreeNodes::setChecked(before, true); // no boxes yet: nothing to check
        QVERIFY(!TreeNodes::checked(before));
        // checkState() reports Unchecked for a node without a box too, so the raw role is read: an
        // invalid value means there is no box at all.
        QVERIFY(!before->data(0, Qt::CheckStateRole).isValid());

        TreeNodes::setCheckboxes(&tree, true);
        QVERIFY(TreeNodes::checkboxes(&tree));
        QTreeWidgetItem* after = TreeNodes::add(&tree, QString(), u"B"_qs, u"b"_qs, QString());
        QCOMPARE(before->checkState(0), Qt::Unchecked);
        QCOMPARE(after->checkState(0), Qt::Unchecked);
        TreeNodes::setChecked(after, true);
        QVERIFY(TreeNodes::checked(after));
        QVERIFY(!TreeNodes::checked(before));

        TreeNodes::setCheckboxes(&tree, false);
        // The node was checked a moment ago; taking the boxes away drops that state together with
        // the role.
        QVERIFY(!TreeNodes::checked(after));
        QVERIFY(!after->data(0, Qt::CheckStateRole).isValid());
    }

    void reportListViewKeepsKeyedItemsUnderKeyedColumns()
    {
        ReportListView list;
        QCOMPARE(list.columnCount(), 0);
        list.addColumn(u"Key=URLs"_qs, u"URLS"_qs, 120);
        QCOMPARE(list.columnCount(), 1);
        QCOMPARE(list.columnKey(0), u"Key=URLs"_qs);
        QCOMPARE(list.headerItem()->text(0), u"URLS"_qs);
        QCOMPARE(list.columnWidth(0), 120);
        QCOMPARE(list.columnKey(1), QString());

        QVERIFY(list.addItem(u"Keya.com"_qs, u"a.com"_qs));
        QVERIFY(list.addItem(u"Keyb.com"_qs, u"b.com"_qs));
        QVERIFY(!list.addItem(u"KEYA.COM"_qs, u"again"_qs)); // keys ignore case
        QVERIFY(!list.addItem(QString(), u"no key"_qs));
        QCOMPARE(list.topLevelItemCount(), 2);
        // Lookup ignores case as adding does, while key() hands back the spelling the item was
        // added with.
        QCOMPARE(list.itemByKey(u"keyb.com"_qs)->text(0), u"b.com"_qs);
        QCOMPARE(ReportListView::key(list.topLevelItem(0)), u"Keya.com"_qs);
        QVERIFY(!list.itemByKey(u"Keyc.com"_qs));
    }

    void keyedListWidgetKeepsKeyedItems()
    {
        KeyedListWidget list;
        QVERIFY(list.addItem(u"Keya.com"_qs, u"a.com"_qs));
        QVERIFY(list.addItem(u"Keyb.com"_qs, u"b.com"_qs));
        QVERIFY(!list.addItem(u"KEYA.COM"_qs, u"again"_qs)); // keys ignore case
        QVERIFY(!list.addItem(QString(), u"no key"_qs));
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(0)->text(), u"a.com"_qs);
        QCOMPARE(KeyedListWidget::key(list.item(1)), u"Keyb.com"_qs);
        // Pointers are compared, so the lookup has to return the very item in the list.
        QCOMPARE(list.itemByKey(u"KEYA.COM"_qs), list.item(0));
    }
};

QUORLEN_TEST_MAIN(tst_PlatformWidgets)
#include "tst_PlatformWidgets.moc"
