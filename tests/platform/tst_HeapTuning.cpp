#include "FakeClock.h"
#include "HeapTuning.h"
#include "MemoryPool.h"
#include "ProcessMemory.h"
#include "TestMain.h"

#include <QCoreApplication>
#include <QTest>

#include <cstdlib>
#include <memory>
#include <vector>

// The GNU C library's own heap on Linux, the one the program tunes. Under AddressSanitizer its
// allocator stands in for the heap, which then has nothing to look at.
#if defined(__GLIBC__) && defined(__linux__) && !defined(__SANITIZE_ADDRESS__)
#define QUORLEN_GLIBC_HEAP 1
#include <malloc.h>
#else
#define QUORLEN_GLIBC_HEAP 0
#endif

namespace {

#if QUORLEN_GLIBC_HEAP
// The bytes of small freed blocks the heap keeps aside, after every other one of a few thousand
// small blocks was freed (so that none joins the heap's free end).
size_t smallBlocksKeptAside()
{
    std::vector<char*> blocks;
    for (int i = 0; i < 4000; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(size_t(16 + (i % 7) * 16))));
        blocks.back()[0] = char(i);
    }
    for (size_t i = 0; i < blocks.size(); i += 2)
        std::free(blocks[i]);
    const size_t kept = mallinfo2().fsmblks;
    for (size_t i = 1; i < blocks.size(); i += 2)
        std::free(blocks[i]);
    return kept;
}

// A block of 64 KB taken from the heap's free top and freed again: the heap looks at its free top
// then, and gives back what its limits say.
void freeAtTheTop()
{
    void* volatile block = std::malloc(64 * 1024);
    std::free(block);
}

constexpr qint64 megabyte = 1 << 20;

// A large account read and let go, as the heap keeps it: under a burst, 10 MB of the pool's blocks
// and 16 MB of texts on the heap, of which every 32nd is still held when the rest and the pool's
// blocks are let go (the account's close); the event loop turns then (the pool gives back its
// pages). The texts held.
std::vector<std::unique_ptr<char[]>> aLargeAccountLetGo()
{
    std::vector<void*> blocks;
    std::vector<std::unique_ptr<char[]>> texts;
    {
        const MemoryPool::Burst burst(size_t(40) << 20);
        for (int i = 0; i < 60000; ++i) {
            texts.push_back(std::make_unique<char[]>(256));
            if (i < 40000)
                blocks.push_back(MemoryPool::allocate(256));
        }
    }
    std::vector<std::unique_ptr<char[]>> held;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i % 32 == 31)
            held.push_back(std::move(texts[i]));
    }
    texts.clear();
    for (void* block : blocks)
        MemoryPool::release(block, 256);
    QCoreApplication::processEvents();
    return held;
}
#endif

} // namespace

// The program's tuning of the C library's heap: nothing until it is turned on, then small freed
// blocks go back at once, and the heap's free top that a large account's read kept goes back once
// the memory pool gives back an account's pages.
class tst_HeapTuning : public QObject
{
    Q_OBJECT

private slots:
    // A process that did not turn the tuning on (this suite's, before its first case) keeps the
    // heap's own settings: small freed blocks are kept aside, nothing is set aside.
    void initTestCase()
    {
#if QUORLEN_GLIBC_HEAP
        QVERIFY(!HeapTuning::isOn());
        const HeapTuning::Range off = HeapTuning::setAside(size_t(64) << 20);
        QVERIFY(off.to <= off.from);
        QVERIFY(smallBlocksKeptAside() > 0);
#endif
    }

    // Turned on (once is enough), what a slice of stepped work lets go of goes back to the heap at
    // once: no small freed block is kept aside for the next large allocation to sort out, in
    // whatever event makes it.
    void smallBlocksFreedGoBackAtOnce()
    {
#if QUORLEN_GLIBC_HEAP
        HeapTuning::turnOn();
        HeapTuning::turnOn();
        QVERIFY(HeapTuning::isOn());
        QCOMPARE(smallBlocksKeptAside(), size_t(0));
#else
        QSKIP("only the GNU C library's own heap on Linux is tuned");
#endif
    }

    // After a large account's read the heap keeps its free top (the window's fill makes its texts
    // there); once the pool gives back the pages of blocks let go, the heap gives its free top
    // back, at the next turn of the event loop.
    void theFreeTopGoesBackOnceAnAccountIsLetGo()
    {
#if QUORLEN_GLIBC_HEAP
        if (!MemoryPool::active())
            QSKIP("the pool is not used in this run");
        HeapTuning::turnOn();
        std::vector<void*> blocks;
        std::vector<std::unique_ptr<char[]>> texts;
        {
            const MemoryPool::Burst burst(size_t(32) << 20);
            for (int i = 0; i < 40000; ++i) { // 10 MB of the pool, 4 MB of the heap
                blocks.push_back(MemoryPool::allocate(256));
                texts.push_back(std::make_unique<char[]>(100));
            }
        }
        texts.clear();
        freeAtTheTop();
        QVERIFY2(mallinfo2().keepcost > (size_t(4) << 20), qPrintable(QString::number(mallinfo2().keepcost)));
        for (void* block : blocks)
            MemoryPool::release(block, 256);
        QCoreApplication::processEvents(); // the account's close is over
        freeAtTheTop();
        QVERIFY2(mallinfo2().keepcost < (size_t(1) << 20), qPrintable(QString::number(mallinfo2().keepcost)));
#else
        QSKIP("only the GNU C library's own heap on Linux is tuned");
#endif
    }

    // The free blocks an account let go leaves in the heap's midst go back to the system when a
    // small account is read next, or once no large account has been read for a while on the
    // program's clock; a large account read meanwhile makes its texts there, so nothing goes back.
    void theMidstGoesBackUnlessALargeAccountIsRead_data()
    {
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("givenBack");
        QTest::newRow("nothing for a while") << QStringLiteral("idle") << true;
        QTest::newRow("a small account read") << QStringLiteral("small") << true;
        QTest::newRow("a large account read") << QStringLiteral("large") << false;
    }
    void theMidstGoesBackUnlessALargeAccountIsRead()
    {
#if QUORLEN_GLIBC_HEAP
        QFETCH(QString, next);
        QFETCH(bool, givenBack);
        if (!MemoryPool::active())
            QSKIP("the pool is not used in this run");
        if (ProcessMemory::residentBytes() < 0)
            QSKIP("the system does not tell the resident size");
        FakeClock clock;
        Clock::setInstance(&clock);
        HeapTuning::turnOn();
        const auto held = aLargeAccountLetGo();
        const qint64 before = ProcessMemory::residentBytes();
        if (next == QLatin1String("idle")) {
            clock.advance(HeapTuning::midstGiveBackMs - 1);
            QVERIFY(ProcessMemory::residentBytes() > before - 2 * megabyte); // not yet
            clock.advance(1);
        } else if (next == QLatin1String("small")) {
            const MemoryPool::Burst small(size_t(1) << 20);
        } else {
            {
                const MemoryPool::Burst large(size_t(40) << 20);
            }
            clock.advance(HeapTuning::midstGiveBackMs);
        }
        const qint64 dropped = before - ProcessMemory::residentBytes();
        Clock::setInstance(nullptr);
        QVERIFY2(givenBack ? dropped >= 6 * megabyte : dropped < 2 * megabyte,
                 qPrintable(QString::number(double(dropped) / double(megabyte)) + QStringLiteral(" MB given back")));
#else
        QSKIP("only the GNU C library's own heap on Linux is tuned");
#endif
    }
};

QUORLEN_TEST_MAIN(tst_HeapTuning)
#include "tst_HeapTuning.moc"
