/*
 * Checks how a job run in the background is started, waited for, emptied of its result and let go,
 * with and without a returned value. A latch holds the job until the test has looked at its
 * running state, and an atomic flag tells afterwards whether its body ran. The job borrows both by
 * reference, so it has to be over before they go out of scope.
 */
#include "BackgroundJob.h"
#include "TestMain.h"

#include <atomic>
#include <latch>
#include <memory>
#include <stdexcept>

namespace {

enum class Kind {
    None,   // no job started
    Value,  // hands back 7
    Throws, // throws before it hands back anything
};

} // namespace

// Lets the enum travel through the test table's columns. It has to stand at global scope, before
// the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(Kind)

class tst_BackgroundJob : public QObject
{
    Q_OBJECT

private slots:
    void aResultIsHandedOverOnce_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("steps"); // "w": wait, "t": take, then the job is let go
        QTest::addColumn<QList<int>>("taken");
        QTest::newRow("taken") << Kind::Value << u"t"_qs << QList<int>{7};
        // An empty result shows as 0, the value of a default int, which is why the job hands back
        // 7.
        QTest::newRow("taken twice: the second is empty") << Kind::Value << u"tt"_qs << QList<int>{7, 0};
        QTest::newRow("waited for, then taken") << Kind::Value << u"wwt"_qs << QList<int>{7};
        QTest::newRow("waited for, never taken") << Kind::Value << u"w"_qs << QList<int>{};
        QTest::newRow("let go unasked") << Kind::Value << u""_qs << QList<int>{};
        // The exception does not come out of take(): both calls return 0, as they do where there
        // is no job.
        QTest::newRow("a job that throws is empty") << Kind::Throws << u"tt"_qs << QList<int>{0, 0};
        QTest::newRow("a job that throws, let go unasked") << Kind::Throws << u""_qs << QList<int>{};
        QTest::newRow("no job: empty at once") << Kind::None << u"wtt"_qs << QList<int>{0, 0};
    }

    void aResultIsHandedOverOnce()
    {
        QFETCH(Kind, kind);
        QFETCH(QString, steps);
        QFETCH(QList<int>, taken);

        // The job holds until the test lets it end, so every step below finds it running; it uses
        // what the test holds to the end, as a job uses what its owner holds.
        std::latch release(1);
        std::atomic<bool> ended = false;
        auto job = kind == Kind::None ? std::make_unique<BackgroundJob<int>>()
                                      : std::make_unique<BackgroundJob<int>>([&release, &ended, kind] {
                                            release.wait();
                                            ended = true;
                                            if (kind == Kind::Throws)
                                                throw std::runtime_error("failed");
                                            return 7;
                                        });
        QCOMPARE(job->pending(), kind != Kind::None);
        QCOMPARE(job->done(), kind == Kind::None);
        QVERIFY(!ended);
        // Has to come before the steps: wait() or take() on a job still held by the latch would
        // never return.
        release.count_down();

        QList<int> results;
        for (const QChar step : steps) {
            if (step == u'w')
                job->wait();
            else
                results << job->take();
        }
        QCOMPARE(results, taken);
        // Waiting alone leaves the result pending; taking it ends that. So "w" still expects true
        // here, while "wwt" expects false.
        QCOMPARE(job->pending(), kind != Kind::None && !steps.contains(u't'));
        // With no steps nothing has waited for the job, so whether it is done yet depends on
        // timing and is not asked.
        if (!steps.isEmpty())
            QVERIFY(job->done());
        // Letting go must wait for the job to end, even when no step did. Otherwise the job could
        // touch the latch and the flag after this method has returned, and the check below could
        // find the flag unset.
        job.reset();
        QCOMPARE(ended.load(), kind != Kind::None);
    }

    void aJobThatHandsBackNothingIsWaitedFor_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::newRow("ends") << false;
        QTest::newRow("throws") << true;
    }

    void aJobThatHandsBackNothingIsWaitedFor()
    {
        QFETCH(bool, throws);
        std::latch release(1);
        std::atomic<bool> ended = false;
        auto job = std::make_unique<BackgroundJob<void>>([&release, &ended, throws] {
            release.wait();
            ended = true;
            if (throws)
                throw std::runtime_error("failed");
        });
        QVERIFY(job->pending());
        release.count_down();
        job.reset(); // let go while it may still run
        QVERIFY(ended);

        // No latch here, so take() may find this job running or already over; the outcome must be
        // the same.
        BackgroundJob<void> taken([throws] {
            if (throws)
                throw std::runtime_error("failed");
        });
        taken.take(); // throws nothing
        QVERIFY(!taken.pending());
    }
};

QUORLEN_TEST_MAIN(tst_BackgroundJob)
#include "tst_BackgroundJob.moc"
