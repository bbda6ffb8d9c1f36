/*
 * Fills a tree widget from an engine data file through EngineCheckList, compares its rows with the
 * stored flags, and saves changed checks back as flags. The tests write the data file and flags
 * first, since PopulateAllEngine reads them, then look at the rows, the recorded message boxes and
 * the error log. A new TestEnvironment for each test keeps boxes and log entries from carrying
 * over.
 */
#include "EngineCheckList.h"
#include "EngineDataFixture.h"
#include "TestMain.h"
#include "TreeNodes.h"

#include <QTreeWidget>

using namespace EngineDataFixture;

// The engine check list: every engine of the engine data file with its enabled flag.
class tst_clsEngineCheckList : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    QString errorLog() const { return QString::fromLatin1(env->errorLog()); }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void checkListShowsEveryEngine()
    {
        writeEngineData("[Engines]\r\n1=Google\r\n2=Lycos\r\n3=Ah-ha\r\n");
        setFlag(u"Lycos"_qs, u"0"_qs);
        QTreeWidget lvwEngine;
        TreeNodes::setCheckboxes(&lvwEngine, true);
        // A row from an earlier fill: the count of 3 below shows that it is removed before the
        // engines are added.
        TreeNodes::add(&lvwEngine, QString(), u"old"_qs, u"Old"_qs, QString());
        EngineCheckList::PopulateAllEngine(&lvwEngine);
        QCOMPARE(lvwEngine.topLevelItemCount(), 3);
        // Ah-ha in the file is shown as Enhance, and its key follows the shown name, KeyEnhance.
        // Google and Enhance have no flag set here and still come up checked.
        const QStringList texts = {u"Google"_qs, u"Lycos"_qs, u"Enhance"_qs};
        const QList<bool> checks = {true, false, true};
        for (int i = 0; i < 3; ++i) {
            const QTreeWidgetItem* item = lvwEngine.topLevelItem(i);
            QCOMPARE(item->text(0), texts[i]);
            QCOMPARE(TreeNodes::key(item), u"Key"_qs + texts[i]);
            QCOMPARE(TreeNodes::checked(item), checks[i]);
        }
        QVERIFY(env->messages.boxes.isEmpty());
    }

    void checkListStoresTheFlags()
    {
        writeEngineData("[Engines]\r\n1=Google\r\n2=Lycos\r\n3=Ah-ha\r\n");
        setFlag(u"Epilot"_qs, u"0"_qs); // not listed: left alone
        QTreeWidget lvwEngine;

        EngineCheckList::PopulateAllEngine(&lvwEngine); // no check boxes: nothing is checked, nothing stored
        QCOMPARE(lvwEngine.topLevelItemCount(), 3);
        QVERIFY(!lvwEngine.topLevelItem(0)->data(0, Qt::CheckStateRole).isValid());
        EngineCheckList::Savesetting(&lvwEngine);
        QCOMPARE(flag(u"Google"_qs), u"(none)"_qs);

        TreeNodes::setCheckboxes(&lvwEngine, true);
        EngineCheckList::PopulateAllEngine(&lvwEngine);
        TreeNodes::setChecked(lvwEngine.topLevelItem(1), false);
        EngineCheckList::Savesetting(&lvwEngine);
        QCOMPARE(flag(u"Google"_qs), u"1"_qs);
        QCOMPARE(flag(u"Lycos"_qs), u"0"_qs);
        QCOMPARE(flag(u"Enhance"_qs), u"1"_qs);
        // The flag went under the shown name Enhance, so nothing is stored under the file's name
        // Ah-ha.
        QCOMPARE(flag(u"Ah-ha"_qs), u"(none)"_qs);
        QCOMPARE(flag(u"Epilot"_qs), u"0"_qs);
        QCOMPARE(errorLog(), QString());
    }

    void checkListFailures()
    {
        QTreeWidget lvwEngine;
        TreeNodes::setCheckboxes(&lvwEngine, true);
        TreeNodes::add(&lvwEngine, QString(), u"old"_qs, u"Old"_qs, QString());
        EngineCheckList::PopulateAllEngine(&lvwEngine); // no file: the list stays as it was
        QCOMPARE(env->messages.boxes.size(), 1);
        QCOMPARE(env->messages.boxes[0].prompt, missingFileText);
        QCOMPARE(lvwEngine.topLevelItemCount(), 1);

        writeEngineData("[Engines]\r\n1=Google\r\n2=Lycos\r\n3=Google\r\n4=Epilot\r\n");
        EngineCheckList::PopulateAllEngine(&lvwEngine); // listed twice: the box at the second one
        QCOMPARE(env->messages.boxes.size(), 2);
        // Google and Lycos were added before the second Google stopped the fill, so the old row is
        // gone and Epilot is not reached: 2 rows.
        QCOMPARE(lvwEngine.topLevelItemCount(), 2);

        writeEngineData("[Engines]\r\n1=Google\r\n2=Lycos\r\n");
        setFlag(u"Lycos"_qs, u"yes"_qs); // not a truth value
        EngineCheckList::PopulateAllEngine(&lvwEngine);
        // The boxes add up over the three fills, so the count rises by one for each failure.
        QCOMPARE(env->messages.boxes.size(), 3);
        QVERIFY(errorLog().contains(u"clsEngine_PopulateAllEngine error: the enabled flag of Lycos"_qs));
    }
};

QUORLEN_TEST_MAIN(tst_clsEngineCheckList)
#include "tst_clsEngineCheckList.moc"
