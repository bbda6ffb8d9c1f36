#include "HeapTuning.h"

#include "ClockTimer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define QUORLEN_GLIBC_HEAP 1
#endif

namespace {

std::atomic<bool> s_on = false;

#if defined(QUORLEN_GLIBC_HEAP)
// The library's defaults of the heap's top pad and of the free top it keeps.
constexpr int defaultTopPad = 128 * 1024;
constexpr int defaultTrimThreshold = 128 * 1024;
// While the free top is kept after a burst: larger than any heap this program grows.
constexpr int keptTrimThreshold = 1 << 30;
// Whether the pad is raised (setAside() to asideOver()), and whether the free top is kept
// (asideOver() to poolGaveBack()).
std::atomic<bool> s_padRaised = false;
std::atomic<bool> s_topKept = false;

constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;

std::uintptr_t heapBreak()
{
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

// Whether the free blocks in the heap's midst are to go back when the timer ticks: from the pool's
// give-back until the next large account's read.
std::atomic<bool> s_midstPending = false;
QPointer<ClockTimer> s_midstTimer;

// The whole 4 KB pages of the free blocks in the heap's midst go back: a large account's texts were
// read into 2 MB pages, each of which one block still held would otherwise keep whole.
void giveBackMidst()
{
    if (s_midstPending.exchange(false, std::memory_order_relaxed))
        malloc_trim(defaultTopPad);
}
#endif

} // namespace

void HeapTuning::turnOn()
{
    if (s_on.exchange(true))
        return;
#if defined(QUORLEN_GLIBC_HEAP)
    mallopt(M_MXFAST, 0);
#endif
}

bool HeapTuning::isOn()
{
    return s_on.load(std::memory_order_relaxed);
}

HeapTuning::Range HeapTuning::setAside(std::size_t bytes)
{
#if defined(QUORLEN_GLIBC_HEAP)
    if (!isOn())
        return {};
    // The free blocks an account let go left in the heap's midst, if still held, take this one's
    // texts as they are.
    s_midstPending.store(false, std::memory_order_relaxed);
    // The library grows its heap by its top pad beyond what it needs: with the pad at `bytes`, one
    // growth covers the burst. Blocks under the size it maps on its own are taken until the heap
    // grows, then given back to its free top.
    mallopt(M_TOP_PAD, int(std::min<std::size_t>(bytes, std::size_t(1) << 30)));
    s_padRaised.store(true, std::memory_order_relaxed);
    const std::uintptr_t before = heapBreak();
    constexpr int most = 64;
    void* blocks[most];
    int taken = 0;
    while (taken < most && heapBreak() == before) {
        blocks[taken] = std::malloc(64 * 1024);
        if (!blocks[taken])
            break;
        ++taken;
    }
    const std::uintptr_t after = heapBreak();
    while (taken > 0)
        std::free(blocks[--taken]);
    const Range aside{(before + hugePage - 1) & ~(hugePage - 1), after & ~(hugePage - 1)};
    if (after <= before || aside.to <= aside.from)
        return {};
#if defined(MADV_HUGEPAGE)
    madvise(reinterpret_cast<void*>(aside.from), aside.to - aside.from, MADV_HUGEPAGE);
#endif
    return aside;
#else
    (void)bytes;
    return {};
#endif
}

std::uintptr_t HeapTuning::cutAt()
{
#if defined(QUORLEN_GLIBC_HEAP)
    // The free top ends at the break.
    return heapBreak() - mallinfo2().keepcost;
#else
    return 0;
#endif
}

void HeapTuning::asideOver()
{
#if defined(QUORLEN_GLIBC_HEAP)
    // Put back at once, the pad would have the heap give back its free top at the next block let go,
    // and the fill that follows the read grow it again in 4 KB pages: it is kept until an account's
    // memory is let go.
    if (!s_padRaised.exchange(false, std::memory_order_relaxed))
        return;
    mallopt(M_TRIM_THRESHOLD, keptTrimThreshold);
    mallopt(M_TOP_PAD, defaultTopPad);
    s_topKept.store(true, std::memory_order_relaxed);
#endif
}

void HeapTuning::smallRead()
{
#if defined(QUORLEN_GLIBC_HEAP)
    giveBackMidst();
#endif
}

void HeapTuning::poolGaveBack()
{
#if defined(QUORLEN_GLIBC_HEAP)
    if (!isOn())
        return;
    if (s_topKept.exchange(false, std::memory_order_relaxed)) {
        mallopt(M_TRIM_THRESHOLD, defaultTrimThreshold);
        // The heap looks at its free top when a block of 64 KB or more is freed: it goes back now.
        void* volatile block = std::malloc(64 * 1024);
        std::free(block);
    }
    s_midstPending.store(true, std::memory_order_relaxed);
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application || application->thread() != QThread::currentThread()) {
        giveBackMidst(); // no event loop to wait in
        return;
    }
    if (!s_midstTimer) {
        s_midstTimer = new ClockTimer(application);
        s_midstTimer->setSingleShot(true);
        QObject::connect(s_midstTimer, &ClockTimer::timeout, s_midstTimer, &giveBackMidst);
    }
    s_midstTimer->start(int(midstGiveBackMs));
#endif
}
