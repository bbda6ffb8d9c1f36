/*
 * Exercises the small helpers of modCommon: the engine switch in the registry, opening files,
 * collections, the campaign and group filter, and the timed pause. Every test row gets a fresh
 * TestEnvironment, whose registry, shell and clock stand in for the real ones, so nothing carries
 * over from one row to the next. The data functions list inputs with their expected results, and
 * the slots of the same name run them.
 */
#include "Globals.h"
#include "RegistryAPI.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "modCommon.h"

#include <QTimer>

namespace {

// The two fields of a Google keyword that the campaign filter reads.
struct GoogleKeyword
{
    QString campaign;
    QString group;
    // The filter accepts any keyword type with these two methods, so this small struct can take
    // the place of a full keyword: the campaign comes from WebsiteID and the group from ListingId.
    QString WebsiteID() const { return campaign; }
    QString ListingId() const { return group; }
};

} // namespace

class tst_CommonUtilities : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    void isEngineEnabled_data()
    {
        QTest::addColumn<QString>("stored"); // "<none>" for no value
        QTest::addColumn<bool>("enabled");
        // Whether the stored value could be read as a truth value, apart from what the answer is.
        QTest::addColumn<bool>("ok");
        QTest::newRow("no value") << "<none>" << true << true;
        QTest::newRow("0") << "0" << false << true;
        QTest::newRow("1") << "1" << true << true;
        QTest::newRow("other number") << "-1" << true << true;
        QTest::newRow("True") << "True" << true << true;
        QTest::newRow("false in lower case") << "false" << false << true;
        // An unreadable value counts as disabled, whereas a missing one counts as enabled.
        QTest::newRow("not a truth value") << "maybe" << false << false;
    }

    void isEngineEnabled()
    {
        QFETCH(QString, stored);
        QFETCH(bool, enabled);
        QFETCH(bool, ok);
        // Without a stored value the key is not created here either, so that row covers a registry
        // with no trace of the engine.
        if (stored != u"<none>"_qs) {
            RegistryAPI::CreateRegistryKey(RegistryAPI::HKEY_CURRENT_USER, g_sRegEngine);
            RegistryAPI::SetRegistryValue(RegistryAPI::HKEY_CURRENT_USER, g_sRegEngine, u"Espotting(UK)"_qs,
                                          RegistryAPI::REG_SZ, stored);
        }
        // Starts as the opposite of what is expected, so a call that leaves the flag untouched
        // fails the comparison.
        bool readable = !ok;
        QCOMPARE(modCommon::IsEngineEnabled(u"Espotting(UK)"_qs, &readable), enabled);
        QCOMPARE(readable, ok);
    }

    void canUpdateBids() { QVERIFY(modCommon::CanUpdateBids(u"Overture"_qs)); }

    void executeFileOpensThroughTheShell()
    {
        // The web address reaches the shell and the local path does not: two calls with different
        // results, but a single entry in the shell's list.
        QCOMPARE(modCommon::ExecuteFile(u"https://example.com/signup"_qs, 1), 42);
        QCOMPARE(modCommon::ExecuteFile(u"/usr/bin/env"_qs, 1), 0);
        QCOMPARE(env->shell.calls.size(), 1);
        QCOMPARE(env->shell.calls[0].target, u"https://example.com/signup"_qs);
    }

    void collections()
    {
        KeyedCollection<QString> target;
        target.Add(u"t"_qs, u"T"_qs);
        KeyedCollection<QString> source;
        source.Add(u"a"_qs, u"Key"_qs);
        source.Add(u"b"_qs);
        modCommon::AppendCollection(target, &source);
        // The new items follow the existing one in the order of the source, the one without a key
        // included.
        QCOMPARE(target.items(), (QStringList{u"t"_qs, u"a"_qs, u"b"_qs}));
        QVERIFY(!target.Exists(u"Key"_qs)); // added without keys
        // The items are copied, not moved.
        QCOMPARE(source.Count(), 2);
        KeyedCollection<QString> empty;
        modCommon::AppendCollection(target, &empty);
        // A null source is accepted and adds nothing, so the count stays at 1 + 2 = 3. The item
        // type is spelled out because it cannot be deduced from nullptr.
        modCommon::AppendCollection<QString>(target, nullptr);
        QCOMPARE(target.Count(), 3);

        // Keys are found in any letter case: the item was added under "Key".
        QVERIFY(modCommon::ExistsInCollection(&source, u"KEY"_qs));
        QVERIFY(!modCommon::ExistsInCollection(&source, u"other"_qs));
        QVERIFY(!modCommon::ExistsInCollection(&empty, u"Key"_qs));
        QVERIFY(!modCommon::ExistsInCollection<QString>(nullptr, u"Key"_qs));
    }

    void separateCampaignAndGroup_data()
    {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QString>("campaign");
        QTest::addColumn<QString>("group");
        QTest::newRow("both") << "Spring Sale -- Shoes"
                              << "Spring Sale"
                              << "Shoes";
        // The separator needs its blanks, so this selector does not split and both parts come back
        // empty.
        QTest::newRow("no blanks") << "A--B"
                                   << ""
                                   << "";
        QTest::newRow("all") << " ALL"
                             << ""
                             << "";
        QTest::newRow("trimmed") << "  A  --  B "
                                 << "A"
                                 << "B";
        // A separator with nothing behind it still splits: the campaign is kept and the group is
        // empty.
        QTest::newRow("empty group") << "A -- "
                                     << "A"
                                     << "";
    }

    void separateCampaignAndGroup()
    {
        QFETCH(QString, selector);
        QFETCH(QString, campaign);
        QFETCH(QString, group);
        // Filled beforehand to prove that both are overwritten, even when the selector does not
        // split.
        QString c = u"old"_qs;
        QString g = u"old"_qs;
        modCommon::GetSeparateCampGrp(selector, c, g);
        QCOMPARE(c, campaign);
        QCOMPARE(g, group);
    }

    void keywordBelongsToCampaignAndGroup_data()
    {
        QTest::addColumn<QString>("campaign");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("selector");
        QTest::addColumn<bool>("belongs");
        QTest::newRow("all in any case") << "A"
                                         << "B"
                                         << " all" << true;
        QTest::newRow("match in other case") << "Spring"
                                             << "Shoes"
                                             << "spring -- SHOES" << true;
        QTest::newRow("other group") << "Spring"
                                     << "Shoes"
                                     << "Spring -- Hats" << false;
        // The word for all campaigns counts only with its leading blank. Without it the selector
        // yields no names, so it fits a keyword whose campaign and group are both empty, as the
        // next row shows, and not this one.
        QTest::newRow("ALL without blank, keyword with names") << "A"
                                                               << "B"
                                                               << "ALL" << false;
        QTest::newRow("ALL without blank, keyword without names") << ""
                                                                  << ""
                                                                  << "ALL" << true;
    }

    void keywordBelongsToCampaignAndGroup()
    {
        QFETCH(QString, campaign);
        QFETCH(QString, group);
        QFETCH(QString, selector);
        QFETCH(bool, belongs);
        QCOMPARE(modCommon::IsKeywordBelongCampaignAndGroup(GoogleKeyword{campaign, group}, selector), belongs);
    }

    void pauseWaitsOnTheClockAndDeliversEvents()
    {
        bool ticked = false;
        QTimer::singleShot(0, [&ticked] { ticked = true; });
        // Two seconds before midnight, so that the pause of five seconds crosses into the next
        // day: 23:59:58 + 5 s = 00:00:03.
        env->clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 58)));
        QObject context;
        QDateTime resumed;
        modCommon::Pause(5, &context, [&] { resumed = env->clock.now(); });
        QVERIFY(resumed.isNull()); // nothing waits in here
        // One millisecond short of the 5000 ms, to show that the pause does not end early; the
        // single step after it completes the time.
        env->clock.turnAndAdvance(4999);
        QVERIFY(ticked); // the events go on during the pause
        QVERIFY(resumed.isNull());
        env->clock.advance(1);
        QCOMPARE(resumed, QDateTime(QDate(2026, 3, 3), QTime(0, 0, 3)));

        // No pause: at once. A context that has gone: never.
        bool atOnce = false;
        modCommon::Pause(0, &context, [&] { atOnce = true; });
        // Checked without advancing the clock or letting events in, so the callback must have run
        // inside the call.
        QVERIFY(atOnce);
        bool late = false;
        {
            // The context is destroyed at the end of the block, before the second has passed, and
            // the callback goes with it.
            QObject gone;
            modCommon::Pause(1, &gone, [&] { late = true; });
        }
        env->clock.advance(1000);
        QVERIFY(!late);
    }
};

QUORLEN_TEST_MAIN(tst_CommonUtilities)
#include "tst_CommonUtilities.moc"
