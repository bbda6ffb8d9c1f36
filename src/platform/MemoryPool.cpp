#include "MemoryPool.h"

#include "BackgroundJob.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define QUORLEN_MEMORY_MAPS 1
#endif

#if defined(__GLIBC__) && defined(QUORLEN_MEMORY_MAPS)
#include <malloc.h>
#include <unistd.h>
#define QUORLEN_GROWING_HEAP 1
#endif

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#endif

namespace {

constexpr std::size_t hugePage = MemoryPool::hugePage;

// An address or a size rounded up, or down, to a whole number of 2 MB pages.
constexpr std::uintptr_t pageUp(std::uintptr_t at)
{
    return (at + hugePage - 1) & ~(hugePage - 1);
}
constexpr std::uintptr_t pageDown(std::uintptr_t at)
{
    return at & ~(hugePage - 1);
}
// The addresses the pool keeps for itself: none of them is memory until blocks are cut there.
constexpr std::size_t reservedBytes = std::size_t(64) << 30;
// The part of the range made usable at a time, as blocks are cut.
constexpr std::size_t growthBytes = std::size_t(64) << 20;
constexpr std::size_t classCount = MemoryPool::largest / MemoryPool::grain;
// The bytes of the large blocks of 2 MB pages held.
std::atomic<std::size_t> s_largeBytes = 0;

bool checkedRun()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
#if defined(RUNNING_ON_VALGRIND)
    if (RUNNING_ON_VALGRIND)
        return true;
#endif
    return false;
}

#if defined(QUORLEN_MEMORY_MAPS)
// Large pages for a range where the system offers them; where it does not, the range keeps small
// ones.
void askForHugePages(std::uintptr_t base, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    madvise(reinterpret_cast<void*>(base), bytes, MADV_HUGEPAGE);
#else
    (void)base;
    (void)bytes;
#endif
}

// A range of addresses of `bytes` (a multiple of hugePage) on a hugePage boundary, usable or (with
// `reserveOnly`) kept without access and without memory committed for it; 0 when the system gives
// none. Large pages are asked for.
std::uintptr_t mapAligned(std::size_t bytes, bool reserveOnly)
{
    void* const raw = mmap(nullptr, bytes + hugePage, reserveOnly ? PROT_NONE : PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | (reserveOnly ? MAP_NORESERVE : 0), -1, 0);
    if (raw == MAP_FAILED)
        return 0;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t base = pageUp(start);
    if (base > start)
        munmap(raw, base - start);
    if (const std::uintptr_t end = start + bytes + hugePage; end > base + bytes)
        munmap(reinterpret_cast<void*>(base + bytes), end - (base + bytes));
    askForHugePages(base, bytes);
    return base;
}

// Makes a part of a range kept by mapAligned usable.
bool makeUsable(std::uintptr_t at, std::size_t bytes)
{
    return mprotect(reinterpret_cast<void*>(at), bytes, PROT_READ | PROT_WRITE) == 0;
}

void unmap(void* block, std::size_t bytes)
{
    munmap(block, bytes);
}

#if !defined(MADV_POPULATE_WRITE)
#define MADV_POPULATE_WRITE 23
#endif

// Has the system back the range with pages now, as a write to each would, keeping what it holds;
// false where it cannot.
bool populate(std::uintptr_t at, std::size_t bytes)
{
    return madvise(reinterpret_cast<void*>(at), bytes, MADV_POPULATE_WRITE) == 0;
}

// Gives the pages of the range back to the system; the range stays usable, as fresh memory.
void dropPages(std::uintptr_t at, std::size_t bytes)
{
    madvise(reinterpret_cast<void*>(at), bytes, MADV_DONTNEED);
}
#else
// A system without memory maps: the pool is not used, large blocks come from operator new.
std::uintptr_t mapAligned(std::size_t, bool)
{
    return 0;
}
bool makeUsable(std::uintptr_t, std::size_t)
{
    return false;
}
void unmap(void*, std::size_t) {}
bool populate(std::uintptr_t, std::size_t)
{
    return false;
}
void dropPages(std::uintptr_t, std::size_t) {}
#endif

constexpr std::size_t classOf(std::size_t bytes)
{
    return bytes == 0 ? 0 : (bytes - 1) / MemoryPool::grain;
}

class Pool
{
public:
    // The pool of the process; nullptr where it has none. Made at the first request and kept to the
    // end, so that blocks given back while the process ends still find it.
    static Pool* instance()
    {
        static Pool* const pool = make();
        return pool;
    }

    bool holds(const void* block) const
    {
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        return at >= m_base && at < m_end;
    }

    // A block of the class; nullptr once the range is used up.
    void* take(std::size_t cls)
    {
        lock();
        const std::size_t bytes = (cls + 1) * MemoryPool::grain;
        if (Free* block = m_free[cls]) {
            m_free[cls] = block->next;
            if (!m_free[cls])
                m_freeLast[cls] = nullptr;
            m_used += bytes;
            unlock();
            return block;
        }
        if (m_next + bytes > m_usable && !grow()) {
            unlock();
            return nullptr;
        }
        void* const block = reinterpret_cast<void*>(m_next);
        m_next += bytes;
        m_used += bytes;
        unlock();
        return block;
    }

    void give(void* block, std::size_t cls) noexcept
    {
        Free* const freed = static_cast<Free*>(block);
        lock();
        // Blocks are handed out again in the order they were given back: a collection let go item
        // after item and then made again lies in memory in the order it is read, as it did.
        freed->next = nullptr;
        if (Free* const last = m_freeLast[cls])
            last->next = freed;
        else
            m_free[cls] = freed;
        m_freeLast[cls] = freed;
        m_used -= (cls + 1) * MemoryPool::grain;
        unlock();
    }

    // Where the next new block is cut.
    std::uintptr_t cutAt()
    {
        lock();
        const std::uintptr_t at = m_next;
        unlock();
        return at;
    }

    // Makes the range usable up to `end`; false when it cannot be.
    bool usableTo(std::uintptr_t end)
    {
        lock();
        bool usable = true;
        while (usable && m_usable < end)
            usable = grow();
        unlock();
        return usable;
    }

    // Gives back to the system the pages from `from` to `to` that lie wholly past the last block cut.
    void giveBackPast(std::uintptr_t to)
    {
        lock();
        const std::uintptr_t from = pageUp(m_next);
        if (to > from)
            dropPages(from, to - from);
        unlock();
    }

    std::size_t used()
    {
        lock();
        const std::size_t bytes = m_used;
        unlock();
        return bytes;
    }

private:
    struct Free
    {
        Free* next;
    };

    explicit Pool(std::uintptr_t base) : m_base(base), m_end(base + reservedBytes), m_next(base), m_usable(base) {}

    static Pool* make()
    {
        if (checkedRun())
            return nullptr;
        // The range is kept without access (no memory is committed for it) and made usable a part at
        // a time; it starts on a 2 MB boundary, where the system can place its large pages.
        const std::uintptr_t base = mapAligned(reservedBytes, true);
        if (base == 0)
            return nullptr;
        return new Pool(base);
    }

    // Makes the next part of the range usable; false when it cannot be.
    bool grow()
    {
        if (m_usable + growthBytes > m_end || !makeUsable(m_usable, growthBytes))
            return false;
        m_usable += growthBytes;
        return true;
    }

    void lock() noexcept
    {
        while (m_busy.test_and_set(std::memory_order_acquire)) {
            while (m_busy.test(std::memory_order_relaxed))
                std::this_thread::yield();
        }
    }
    void unlock() noexcept { m_busy.clear(std::memory_order_release); }

    const std::uintptr_t m_base;
    const std::uintptr_t m_end;
    std::uintptr_t m_next;   // where the next new block is cut
    std::uintptr_t m_usable; // the end of the part made usable
    std::size_t m_used = 0;
    Free* m_free[classCount] = {};     // the first block of each class's free list
    Free* m_freeLast[classCount] = {}; // and its last
    std::atomic_flag m_busy;
};

} // namespace

void* MemoryPool::allocate(std::size_t bytes)
{
    if (bytes <= largest) {
        if (Pool* const pool = Pool::instance()) {
            if (void* const block = pool->take(classOf(bytes)))
                return block;
        }
    }
    return ::operator new(bytes);
}

void MemoryPool::release(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    Pool* const pool = Pool::instance();
    if (pool && pool->holds(block))
        pool->give(block, classOf(bytes));
    else
        ::operator delete(block, bytes);
}

bool MemoryPool::active()
{
    return Pool::instance() != nullptr;
}

std::size_t MemoryPool::usedBytes()
{
    Pool* const pool = Pool::instance();
    return (pool ? pool->used() : 0) + s_largeBytes.load(std::memory_order_relaxed);
}

void* MemoryPool::allocateLarge(std::size_t bytes, std::size_t alignment)
{
    if (bytes >= hugeFrom && active() && alignment <= hugePage) {
        const std::uintptr_t base = mapAligned(pageUp(bytes), false);
        if (base == 0)
            throw std::bad_alloc();
        s_largeBytes.fetch_add(bytes, std::memory_order_relaxed);
        return reinterpret_cast<void*>(base);
    }
    return ::operator new(bytes, std::align_val_t(alignment));
}

void MemoryPool::releaseLarge(void* block, std::size_t bytes, std::size_t alignment) noexcept
{
    if (!block)
        return;
    if (bytes >= hugeFrom && active() && alignment <= hugePage) {
        unmap(block, pageUp(bytes));
        s_largeBytes.fetch_sub(bytes, std::memory_order_relaxed);
    } else
        ::operator delete(block, bytes, std::align_val_t(alignment));
}

namespace {

// How far ahead of the blocks cut the pages are readied: in the pool, and on the heap.
constexpr std::size_t poolAhead = 8 * hugePage;
constexpr std::size_t heapAhead = 2 * hugePage;
// A burst whose heap part is smaller readies nothing.
constexpr std::size_t smallestBurst = 2 * hugePage;
// The heap's cut is looked up again each time the pool's moved this far.
constexpr std::size_t heapLookEvery = hugePage / 4;

// A range of addresses [from, to), empty when to <= from.
struct Range
{
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
};

#if defined(QUORLEN_GROWING_HEAP)
std::uintptr_t heapBreak()
{
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

// Where the heap cuts its next block: its free top ends at the break.
std::uintptr_t heapCutAt()
{
    return heapBreak() - mallinfo2().keepcost;
}

// Sets the heap's next `bytes` aside at once and asks for 2 MB pages there: the C library grows
// its heap by its top pad beyond what it needs, so with the pad at `bytes` one growth covers the
// burst. Blocks under the size it maps on its own are taken until the heap grows, then given back
// to its free top. The pad stays: a later growth then gets the same room, in small pages (only
// this range was asked for large ones). The range in 2 MB pages.
Range setHeapAside(std::size_t bytes)
{
    mallopt(M_TOP_PAD, int(std::min<std::size_t>(bytes, std::size_t(1) << 30)));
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
    const Range aside{pageUp(before), pageDown(after)};
    if (after <= before || aside.to <= aside.from)
        return {};
    askForHugePages(aside.from, aside.to - aside.from);
    return aside;
}
#else
std::uintptr_t heapCutAt()
{
    return 0;
}
#endif

} // namespace

// The thread that readies pages ahead of the blocks cut, until it is let go. The pages of the pool
// readied past its last block cut are given back then; those of the heap are not (the heap may cut
// there from any thread meanwhile), so they are readied only a little ahead of where it cuts.
class MemoryPool::Burst::Ahead
{
public:
    explicit Ahead(Range heap) : m_heap(heap), m_job([this] { readyAhead(); }) {}
    ~Ahead()
    {
        m_stop.store(true, std::memory_order_relaxed);
        m_job.wait();
    }

private:
    void readyAhead()
    {
        Pool* const pool = Pool::instance();
        std::uintptr_t poolReady = pageUp(pool->cutAt());
        std::uintptr_t heapReady = m_heap.from;
        std::uintptr_t heapCut = m_heap.from;
        std::uintptr_t poolLooked = 0;
        bool poolWorks = true;
        bool heapWorks = m_heap.to > m_heap.from;
        while ((poolWorks || heapWorks) && !m_stop.load(std::memory_order_relaxed)) {
            const std::uintptr_t poolCut = pool->cutAt();
            bool readied = false;
            if (poolWorks && poolReady < poolCut + poolAhead) {
                poolWorks = pool->usableTo(poolReady + hugePage) && populate(poolReady, hugePage);
                poolReady += hugePage;
                readied = true;
            }
            if (heapWorks && poolCut >= poolLooked + heapLookEvery) {
                heapCut = std::max(heapCut, heapCutAt());
                poolLooked = poolCut;
            }
            if (heapWorks && heapReady < heapCut + heapAhead) {
                heapWorks = populate(heapReady, hugePage);
                heapReady += hugePage;
                heapWorks = heapWorks && heapReady < m_heap.to;
                readied = true;
            }
            if (!readied)
                std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
        pool->giveBackPast(poolReady);
    }

    const Range m_heap;
    std::atomic<bool> m_stop = false;
    BackgroundJob<void> m_job; // after what it reads
};

MemoryPool::Burst::Burst(std::size_t heapBytes)
{
    // A small account's files are read before a thread would have readied anything.
    if (!active() || heapBytes < smallestBurst)
        return;
    Range heap;
#if defined(QUORLEN_GROWING_HEAP)
    heap = setHeapAside(heapBytes);
#endif
    m_ahead = std::make_unique<Ahead>(heap);
}

MemoryPool::Burst::~Burst() = default;
