#include "HeapTuning.h"
#include "MemoryPool.h"
#include "ProcessMemory.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QTest>
#include <QVersionNumber>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr qint64 megabyte = 1 << 20;

} // namespace

class tst_MemoryPool : public QObject
{
    Q_OBJECT

private slots:
    // Every size gives a block on a 16-byte boundary that holds what is written into all of it,
    // apart from the blocks before it; the count of bytes in use follows.
    void blocksHoldTheirBytes_data()
    {
        QTest::addColumn<size_t>("bytes");
        QTest::newRow("nothing") << size_t(0);
        QTest::newRow("one byte") << size_t(1);
        QTest::newRow("one grain") << MemoryPool::grain;
        QTest::newRow("a grain and one") << MemoryPool::grain + 1;
        QTest::newRow("the largest") << MemoryPool::largest;
        QTest::newRow("beyond the largest") << MemoryPool::largest + 1;
        QTest::newRow("large") << (size_t(1) << 20);
    }
    void blocksHoldTheirBytes()
    {
        QFETCH(size_t, bytes);
        const size_t before = MemoryPool::usedBytes();
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < 64; ++i) {
            auto* block = static_cast<unsigned char*>(MemoryPool::allocate(bytes));
            QVERIFY(block);
            QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % MemoryPool::grain, 0u);
            std::memset(block, i, bytes);
            blocks.push_back(block);
        }
        if (MemoryPool::active() && bytes <= MemoryPool::largest) {
            const size_t rounded = (std::max<size_t>(bytes, 1) + MemoryPool::grain - 1) / MemoryPool::grain;
            QCOMPARE(MemoryPool::usedBytes() - before, 64 * rounded * MemoryPool::grain);
        }
        for (int i = 0; i < 64; ++i) {
            for (size_t b = 0; b < bytes; ++b)
                QCOMPARE(int(blocks[size_t(i)][b]), i);
            MemoryPool::release(blocks[size_t(i)], bytes);
        }
        QCOMPARE(MemoryPool::usedBytes(), before);
    }

    // A block given back is handed out again for its size, not for another.
    void givenBackIsTakenAgain()
    {
        if (!MemoryPool::active())
            QSKIP("the pool is not in use in this run");
        void* const block = MemoryPool::allocate(40);
        MemoryPool::release(block, 40);
        void* const other = MemoryPool::allocate(100);
        QVERIFY(other != block);
        void* const again = MemoryPool::allocate(48); // the same size class as 40
        QCOMPARE(again, block);
        MemoryPool::release(again, 48);
        MemoryPool::release(other, 100);
    }

    // Large blocks, below and above the size that takes pages of its own, on the alignment asked
    // for; a vector over them grows and keeps its values.
    void largeBlocks_data()
    {
        QTest::addColumn<size_t>("bytes");
        QTest::addColumn<size_t>("alignment");
        QTest::newRow("small") << size_t(4096) << size_t(64);
        QTest::newRow("just below") << MemoryPool::hugeFrom - 16 << size_t(16);
        QTest::newRow("pages of its own") << MemoryPool::hugeFrom << size_t(64);
        QTest::newRow("more than a page") << MemoryPool::hugePage + 100 << size_t(8);
    }
    void largeBlocks()
    {
        QFETCH(size_t, bytes);
        QFETCH(size_t, alignment);
        const size_t before = MemoryPool::usedBytes();
        auto* const block = static_cast<unsigned char*>(MemoryPool::allocateLarge(bytes, alignment));
        QCOMPARE(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
        std::memset(block, 0x5a, bytes);
        QCOMPARE(int(block[bytes - 1]), 0x5a);
        if (MemoryPool::active() && bytes >= MemoryPool::hugeFrom)
            QCOMPARE(MemoryPool::usedBytes() - before, bytes);
        MemoryPool::releaseLarge(block, bytes, alignment);
        QCOMPARE(MemoryPool::usedBytes(), before);

        std::vector<qint64, MemoryPool::LargeAllocator<qint64>> values;
        for (qint64 i = 0; i < qint64(bytes / sizeof(qint64)); ++i)
            values.push_back(i * 3);
        for (size_t i = 0; i < values.size(); ++i)
            QCOMPARE(values[i], qint64(i) * 3);
    }

    // Shared objects made through the allocator live and go as std::make_shared's.
    void servesSharedObjects()
    {
        struct Counted
        {
            explicit Counted(int* count) : m_count(count) { ++*m_count; }
            ~Counted() { --*m_count; }
            int* m_count;
        };
        int alive = 0;
        const size_t before = MemoryPool::usedBytes();
        {
            std::vector<std::shared_ptr<Counted>> held;
            for (int i = 0; i < 1000; ++i)
                held.push_back(std::allocate_shared<Counted>(MemoryPool::Allocator<Counted>(), &alive));
            const std::shared_ptr<Counted> kept = held[500];
            held.clear();
            QCOMPARE(alive, 1);
        }
        QCOMPARE(alive, 0);
        QCOMPARE(MemoryPool::usedBytes(), before);
    }

    // Threads take and give back blocks at once; none is handed out twice and none is lost.
    void threadsShareThePool()
    {
        const size_t before = MemoryPool::usedBytes();
        constexpr int threadCount = 4;
        constexpr int rounds = 20000;
        std::vector<std::thread> threads;
        std::vector<int> faults(threadCount, 0);
        for (int t = 0; t < threadCount; ++t) {
            threads.emplace_back([t, &faults] {
                std::vector<int*> held;
                for (int i = 0; i < rounds; ++i) {
                    int* const block = static_cast<int*>(MemoryPool::allocate(sizeof(int) * 8));
                    std::fill_n(block, 8, t * rounds + i);
                    held.push_back(block);
                    if (i % 3 == 2) { // some given back on the way, some at the end
                        int* const back = held[held.size() / 2];
                        held.erase(held.begin() + qsizetype(held.size() / 2));
                        MemoryPool::release(back, sizeof(int) * 8);
                    }
                }
                for (int* block : held) {
                    if (std::count(block, block + 8, block[0]) != 8 || block[0] / rounds != t)
                        ++faults[size_t(t)];
                    MemoryPool::release(block, sizeof(int) * 8);
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(faults, std::vector<int>(threadCount, 0));
        QCOMPARE(MemoryPool::usedBytes(), before);
    }

    // A burst has the pool's next pages backed ahead of the blocks cut, and gives back those it
    // readied and did not cut from when it is let go; blocks cut meanwhile, from the pool and from
    // the heap it set aside, hold what is written. Where the system cannot back pages ahead (before
    // Linux 5.14), the burst is an ordinary read: the same blocks, no more memory kept.
    void aBurstReadiesAheadAndGivesBackTheRest_data()
    {
        QTest::addColumn<bool>("populating");
        QTest::newRow("pages backed ahead") << true;
        QTest::newRow("the system backs no page ahead") << false;
    }
    void aBurstReadiesAheadAndGivesBackTheRest()
    {
        QFETCH(bool, populating);
        if (!MemoryPool::active())
            QSKIP("the pool is not used in this run");
        if (populating && QVersionNumber::fromString(QSysInfo::kernelVersion()) < QVersionNumber(5, 14))
            QSKIP("the system cannot populate memory ahead");
        const qint64 before = ProcessMemory::residentBytes();
        if (before < 0)
            QSKIP("the system does not tell the resident size");
        HeapTuning::turnOn(); // as the program does: a burst readies nothing otherwise
        MemoryPool::failPopulatingForTests(!populating);
        std::vector<char*> blocks;
        std::vector<std::unique_ptr<char[]>> texts;
        {
            const MemoryPool::Burst burst(64 * megabyte);
            if (populating)
                QTRY_VERIFY_WITH_TIMEOUT(ProcessMemory::residentBytes() - before >= 8 * megabyte, 10000);
            for (int i = 0; i < 40000; ++i) { // 10 MB of the pool, 4 MB of the heap
                blocks.push_back(static_cast<char*>(MemoryPool::allocate(256)));
                std::memset(blocks.back(), char(i), 256);
                texts.push_back(std::make_unique<char[]>(100));
                std::memset(texts.back().get(), char(i), 100);
            }
        }
        MemoryPool::failPopulatingForTests(false);
        const qint64 grown = ProcessMemory::residentBytes() - before;
        // 10 MB of blocks and 4 MB of texts, each in pages partly used, a spare page of the pool, the
        // heap's pages readied ahead (up to 4 MB); without the give-back it grows by 33 MB.
        QVERIFY2(grown <= 24 * megabyte, qPrintable(QString::number(grown / megabyte) + QStringLiteral(" MB")));
        for (size_t i = 0; i < blocks.size(); ++i) {
            QCOMPARE(blocks[i][255], char(i));
            QCOMPARE(texts[i][99], char(i));
            MemoryPool::release(blocks[i], 256);
        }
    }

    // An account let go gives back its memory: a page none of whose blocks is handed out any more
    // goes back to the system at the next turn of the event loop (one is kept), while a page that still holds a block
    // stays with what it holds; blocks taken again afterwards, on the pages given back, hold what is written.
    void pagesLetGoGoBackToTheSystem()
    {
        if (!MemoryPool::active())
            QSKIP("the pool is not used in this run");
        QCoreApplication::processEvents(); // what the cases before let go is given back
        const qint64 before = ProcessMemory::residentBytes();
        if (before < 0)
            QSKIP("the system does not tell the resident size");
        const size_t usedBefore = MemoryPool::usedBytes();
        constexpr size_t sizes[] = {48, 96, 256};
        constexpr int count = 240000; // about 30 MB
        std::vector<char*> blocks(count);
        const auto take = [&] {
            for (int i = 0; i < count; ++i) {
                blocks[size_t(i)] = static_cast<char*>(MemoryPool::allocate(sizes[i % 3]));
                std::memset(blocks[size_t(i)], char(i), sizes[i % 3]);
            }
        };
        take();
        QVERIFY(ProcessMemory::residentBytes() - before >= 24 * megabyte);
        // Every 80,000th block stays: its page keeps it and what it holds.
        for (int i = 0; i < count; ++i) {
            if (i % 80000 != 0)
                MemoryPool::release(blocks[size_t(i)], sizes[i % 3]);
        }
        QCoreApplication::processEvents(); // the pages go back once the work that let them go is over
        const qint64 kept = ProcessMemory::residentBytes() - before;
        QVERIFY2(kept <= 12 * megabyte, qPrintable(QString::number(kept / megabyte) + QStringLiteral(" MB kept")));
        for (int i = 0; i < count; i += 80000) {
            QCOMPARE(blocks[size_t(i)][sizes[i % 3] - 1], char(i));
            MemoryPool::release(blocks[size_t(i)], sizes[i % 3]);
        }
        QCoreApplication::processEvents();
        const qint64 left = ProcessMemory::residentBytes() - before;
        QVERIFY2(left <= 4 * megabyte, qPrintable(QString::number(left / megabyte) + QStringLiteral(" MB left")));
        QCOMPARE(MemoryPool::usedBytes(), usedBefore);

        take();
        for (int i = 0; i < count; ++i) {
            QCOMPARE(blocks[size_t(i)][sizes[i % 3] - 1], char(i));
            MemoryPool::release(blocks[size_t(i)], sizes[i % 3]);
        }
        QCOMPARE(MemoryPool::usedBytes(), usedBefore);
    }
};

QUORLEN_TEST_MAIN(tst_MemoryPool)
#include "tst_MemoryPool.moc"
