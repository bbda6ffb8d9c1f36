/*
 * Drives one GetBidsLimit through three successful bid look-ups and an ended update under a fixed
 * clock, saves it, and reads the account's settings file back key by key; a second save under
 * another engine must leave no file.
 */
#include "GetBidsLimit.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "clsAccount.h"
#include "modCommon.h"

#include <QFileInfo>
#include <QTest>

// The Espotting bookkeeping of bid look-ups in the account's settings file.
class tst_GetBidsLimit : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // The section of an Espotting account (its folders made first); nothing for other engines.
    void saveLimitation()
    {
        // The fixed time makes the saved dates exact. Two successes stay below the limit and the
        // third reaches it.
        env->clock.setNow(QDateTime(QDate(2026, 3, 2), QTime(14, 5, 9)));
        GetBidsLimit limit;
        limit.getBidsSucceeded();
        limit.getBidsSucceeded();
        QVERIFY(!limit.limitReached());
        limit.getBidsSucceeded();
        QVERIFY(limit.limitReached());
        limit.updateEnded(env->clock.now());
        QVERIFY(limit.SaveLimitation(u"Espotting(FR)"_qs, u"Shop"_qs));
        const QString file = clsAccount::AccountSettingsFile(u"Espotting(FR)"_qs, u"Shop"_qs);
        const auto read = [&](const char* key) {
            return modCommon::ReadINI(file, u"GetBidsLimit"_qs, QString::fromLatin1(key));
        };
        // The update ended at 14:05:09, so the next one is due an hour later, 3:05:09 PM. No
        // look-up time was set, hence the zero date of 1899.
        QCOMPARE(read("GetBidsNumber"), u"3"_qs);
        QCOMPARE(read("GetbidsDate"), u"02 March 2026"_qs);
        QCOMPARE(read("NextLookUpTime"), u"30/December/1899 12:00:00 AM"_qs);
        QCOMPARE(read("NextUpdateTime"), u"02/March/2026 3:05:09 PM"_qs);

        // True here means only that nothing failed, not that anything was written.
        QVERIFY(limit.SaveLimitation(u"Kanoodle.com"_qs, u"Shop"_qs));
        QVERIFY(!QFileInfo::exists(clsAccount::AccountSettingsFile(u"Kanoodle.com"_qs, u"Shop"_qs)));
    }
};

QUORLEN_TEST_MAIN(tst_GetBidsLimit)
#include "tst_GetBidsLimit.moc"
