#include "SteppedWork.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

// Work in slices from the event loop: the parts in order, a small work done at once, a large one
// in steps with its progress, the rest done at once on demand, no second start meanwhile.
class tst_SteppedWork : public QObject
{
    Q_OBJECT

    // Records "<part>:<from>-<to>" for every call of the parts made by parts().
    QStringList calls;

    QList<SteppedWork::Part> parts(const QList<qsizetype>& counts, qsizetype ownSlice = -1)
    {
        QList<SteppedWork::Part> list;
        for (qsizetype p = 0; p < counts.size(); ++p) {
            list.append({counts[p],
                         [this, p](qsizetype from, qsizetype to) {
                             calls << QString::number(p) + u':' + QString::number(from) + u'-' + QString::number(to);
                         },
                         p == ownSlice});
        }
        return list;
    }

private slots:
    void init() { calls.clear(); }
    void cleanup() { SteppedWork::resetSlicing(); }

    // A work that fits into one slice is done, and its end called, before start() returns.
    void smallWorkIsDoneAtOnce()
    {
        SteppedWork work;
        QSignalSpy progress(&work, &SteppedWork::progress);
        bool done = false;
        QVERIFY(work.start(parts({3, 1, 0}), [&] { done = true; }));
        QVERIFY(done);
        QVERIFY(!work.running());
        QCOMPARE(calls, (QStringList{u"0:0-3"_qs, u"1:0-1"_qs})); // a part of no items is not called
        QCOMPARE(work.doneCount(), 5);
        QCOMPARE(work.totalCount(), 5);
        QCOMPARE(progress.size(), 0);
    }

    // Slices of a look each: the first at once, the rest from the event loop, with the progress
    // after every slice but the last; the end follows the last part.
    void largeWorkGoesInSteps_data()
    {
        QTest::addColumn<int>("itemsPerLook");
        QTest::addColumn<QList<qsizetype>>("counts");
        QTest::addColumn<qsizetype>("ownSlice");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QList<qsizetype>>("progress");
        QTest::newRow("two per look") << 2 << QList<qsizetype>{5, 1} << qsizetype(-1)
                                      << QStringList{u"0:0-2"_qs, u"0:2-4"_qs, u"0:4-5"_qs, u"1:0-1"_qs}
                                      << QList<qsizetype>{2, 4, 5};
        QTest::newRow("a part ends a slice")
            << 4 << QList<qsizetype>{2, 1, 2} << qsizetype(1) << QStringList{u"0:0-2"_qs, u"1:0-1"_qs, u"2:0-2"_qs}
            << QList<qsizetype>{2, 3};
    }

    void largeWorkGoesInSteps()
    {
        QFETCH(int, itemsPerLook);
        QFETCH(QList<qsizetype>, counts);
        QFETCH(qsizetype, ownSlice);
        QFETCH(QStringList, expected);
        QFETCH(QList<qsizetype>, progress);
        SteppedWork::setSlicing(0, itemsPerLook);
        SteppedWork work;
        QList<qsizetype> told;
        connect(&work, &SteppedWork::progress, this, [&](qsizetype done, qsizetype total) {
            told << done;
            QCOMPARE(total, work.totalCount());
        });
        int ends = 0;
        QVERIFY(work.start(parts(counts, ownSlice), [&] { ++ends; }));
        QCOMPARE(calls, expected.mid(0, 1));
        QVERIFY(work.running());
        QVERIFY(!work.start(parts({1}), [&] { ++ends; })); // no second work meanwhile
        QTRY_VERIFY(!work.running());
        QCOMPARE(calls, expected);
        QCOMPARE(told, progress);
        QCOMPARE(ends, 1);
        QVERIFY(work.start(parts({1}), [&] { ++ends; })); // then another may start
        QCOMPARE(ends, 2);
    }

    // finishNow() does the rest at once, in order, and ends the work once; nothing follows from
    // the event loop.
    void theRestAtOnce()
    {
        SteppedWork::setSlicing(0, 1);
        SteppedWork work;
        int ends = 0;
        work.start(parts({3, 2}), [&] { ++ends; });
        QCOMPARE(calls.size(), 1);
        work.finishNow();
        QCOMPARE(calls, (QStringList{u"0:0-1"_qs, u"0:1-2"_qs, u"0:2-3"_qs, u"1:0-1"_qs, u"1:1-2"_qs}));
        QCOMPARE(ends, 1);
        QVERIFY(!work.running());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(calls.size(), 5);
        QCOMPARE(ends, 1);
        work.finishNow(); // nothing to do
        QCOMPARE(ends, 1);
    }

    // Work that its end starts again (a command in two halves) is finished at once too.
    void theRestAtOnceWithTheWorkItsEndStarts()
    {
        SteppedWork::setSlicing(0, 1);
        SteppedWork work;
        int ends = 0;
        work.start(parts({2}), [&] {
            ++ends;
            work.start(parts({2}), [&] { ++ends; });
        });
        work.finishNow();
        QVERIFY(!work.running());
        QCOMPARE(ends, 2);
        QCOMPARE(calls, (QStringList{u"0:0-1"_qs, u"0:1-2"_qs, u"0:0-1"_qs, u"0:1-2"_qs}));
    }

    // Work started while a slice runs (here by the end of another) goes on with what is left of
    // that slice: when the slice's time is spent, its first slice does one look and the rest follows
    // from the event loop; when time is left, it is done at once as any small work.
    void workStartedInASliceSharesItsTime_data()
    {
        QTest::addColumn<bool>("spent");
        QTest::addColumn<QStringList>("atOnce");
        QTest::newRow("the slice's time spent") << true << QStringList{u"0:0-1"_qs, u"0:0-1"_qs};
        QTest::newRow("time left") << false << QStringList{u"0:0-1"_qs, u"0:0-1"_qs, u"0:1-2"_qs, u"0:2-3"_qs};
    }

    void workStartedInASliceSharesItsTime()
    {
        QFETCH(bool, spent);
        QFETCH(QStringList, atOnce);
        constexpr int sliceMs = 50;
        SteppedWork::setSlicing(sliceMs, 1);
        QList<SteppedWork::Part> first = parts({1});
        first[0].work = [&, work = first[0].work](qsizetype from, qsizetype to) {
            work(from, to);
            // An item that works until the slice's time is up (no wait: it keeps the thread busy).
            QElapsedTimer busy;
            busy.start();
            while (spent && busy.elapsed() <= sliceMs) {
            }
        };
        SteppedWork one;
        SteppedWork two;
        bool done = false;
        QVERIFY(one.start(first, [&] { two.start(parts({3}), [&] { done = true; }); }));
        QCOMPARE(calls, atOnce);
        QCOMPARE(two.running(), spent);
        QTRY_VERIFY(done);
        QCOMPARE(calls.size(), 4);
        QVERIFY(two.start(parts({3}))); // work started afresh has a slice of its own
        QCOMPARE(calls.size(), 7);
    }

    // A block of work (an event's handling) that ends by starting stepped work shares one slice
    // with it: when the block has used the slice's time, the work does one look at once and goes on
    // at the next turn.
    void aBlockSharesItsSliceWithTheWorkItStarts_data()
    {
        QTest::addColumn<bool>("spent");
        QTest::addColumn<QStringList>("atOnce");
        QTest::newRow("the block used the slice's time") << true << QStringList{u"0:0-1"_qs};
        QTest::newRow("time left") << false << QStringList{u"0:0-1"_qs, u"0:1-2"_qs, u"0:2-3"_qs};
    }

    void aBlockSharesItsSliceWithTheWorkItStarts()
    {
        QFETCH(bool, spent);
        QFETCH(QStringList, atOnce);
        constexpr int sliceMs = 50;
        SteppedWork::setSlicing(sliceMs, 1);
        SteppedWork work;
        bool done = false;
        {
            const SteppedWork::SharedSlice block;
            QElapsedTimer busy;
            busy.start();
            while (spent && busy.elapsed() <= sliceMs) {
            }
            QVERIFY(work.start(parts({3}), [&] { done = true; }));
            QCOMPARE(calls, atOnce);
            QCOMPARE(work.running(), spent);
        }
        QTRY_VERIFY(done);
        QCOMPARE(calls.size(), 3);
        QVERIFY(work.start(parts({3}))); // once the block is over, work has a slice of its own
        QCOMPARE(calls.size(), 6);
    }

    // A part that is not ready waits, the event loop turning meanwhile, and the work goes on once it
    // is; the progress is told for work done only. finishNow() does not wait for it.
    void aPartWaitsUntilItIsReady_data()
    {
        QTest::addColumn<bool>("finishNow");
        QTest::newRow("from the event loop") << false;
        QTest::newRow("the rest at once") << true;
    }

    void aPartWaitsUntilItIsReady()
    {
        QFETCH(bool, finishNow);
        SteppedWork::setSlicing(0, 2);
        QList<SteppedWork::Part> list = parts({2, 1, 1});
        bool ready = false;
        int asked = 0;
        list[1].ready = [&] {
            ++asked;
            return ready;
        };
        SteppedWork work;
        QList<qsizetype> told;
        connect(&work, &SteppedWork::progress, this, [&](qsizetype done, qsizetype) { told << done; });
        bool done = false;
        QVERIFY(work.start(list, [&] { done = true; }));
        QCOMPARE(calls, QStringList{u"0:0-2"_qs});
        if (finishNow) {
            work.finishNow();
        } else {
            QTRY_VERIFY(asked >= 3); // it looks again, and again
            QCOMPARE(calls, QStringList{u"0:0-2"_qs});
            QVERIFY(work.running());
            ready = true;
            QTRY_VERIFY(done);
        }
        QVERIFY(done);
        QVERIFY(!work.running());
        QCOMPARE(calls, (QStringList{u"0:0-2"_qs, u"1:0-1"_qs, u"2:0-1"_qs}));
        QCOMPARE(told, finishNow ? QList<qsizetype>{2} : (QList<qsizetype>{2, 3}));
    }

    // runAll() does every part whole, at once.
    void runAll()
    {
        SteppedWork::setSlicing(0, 1);
        SteppedWork::runAll(parts({3, 0, 2}));
        QCOMPARE(calls, (QStringList{u"0:0-3"_qs, u"2:0-2"_qs}));
    }

    // Gated parts work only while their gate holds: what follows a part that failed is passed over,
    // still counted as done.
    void gatedPartsStopWhenTheGateCloses()
    {
        SteppedWork::setSlicing(0, 2);
        bool failed = false;
        QList<SteppedWork::Part> list = parts({3, 2});
        list[0].work = [&, work = list[0].work](qsizetype from, qsizetype to) {
            work(from, to);
            failed = to >= 2;
        };
        SteppedWork work;
        bool done = false;
        QVERIFY(work.start(SteppedWork::gated(list, [&] { return !failed; }), [&] { done = true; }));
        QTRY_VERIFY(done);
        QCOMPARE(calls, QStringList{u"0:0-2"_qs});
        QCOMPARE(work.doneCount(), 5);
    }
};

QUORLEN_TEST_MAIN(tst_SteppedWork)
#include "tst_SteppedWork.moc"
