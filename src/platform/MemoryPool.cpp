#include "MemoryPool.h"

#include "BackgroundJob.h"
#include "HeapTuning.h"
#include "Prefetch.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <thread>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#define QUORLEN_MEMORY_MAPS 1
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
constexpr std::uint32_t pageCount = std::uint32_t(reservedBytes / hugePage);
// The part of the range made usable at a time, as blocks are cut.
constexpr std::size_t growthBytes = std::size_t(64) << 20;
// The first pages of the range keep small pages: the blocks of a small account, and of the
// program's start, take the memory they use, not a 2 MB page.
constexpr std::size_t smallPagedBytes = hugePage;
// Pages whose blocks were all given back that are kept for the next blocks, not given back to the
// system: a block taken and given back again and again at the edge of a page costs no fresh page.
// Those beyond go back once the work that let them go is over: at the next turn of the event loop
// (at once where there is none), so that a collection let go and made again meanwhile is made in
// the same pages.
constexpr std::uint32_t sparePagesKept = 1;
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

// Whether populate() fails whatever the system offers (MemoryPool::failPopulatingForTests).
std::atomic<bool> s_populateFails = false;

#if defined(QUORLEN_MEMORY_MAPS)
// Large pages for a range where the system offers them, or (`small`) never; where the system has no
// say, the range keeps what it has.
void askForPages(std::uintptr_t base, std::size_t bytes, bool small = false)
{
#if defined(MADV_HUGEPAGE) && defined(MADV_NOHUGEPAGE)
    madvise(reinterpret_cast<void*>(base), bytes, small ? MADV_NOHUGEPAGE : MADV_HUGEPAGE);
#else
    (void)base;
    (void)bytes;
    (void)small;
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
    askForPages(base, bytes);
    return base;
}

// Memory of `bytes` that is none until written: the pool's table of its pages.
void* mapTable(std::size_t bytes)
{
    void* const table =
        mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return table == MAP_FAILED ? nullptr : table;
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

// Has the system back the range with pages now, as a write to each would, keeping what it holds
// (Linux 5.14 and later); false where it cannot.
bool populate(std::uintptr_t at, std::size_t bytes)
{
#if defined(__linux__)
#if !defined(MADV_POPULATE_WRITE)
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    return !s_populateFails.load(std::memory_order_relaxed) &&
           madvise(reinterpret_cast<void*>(at), bytes, MADV_POPULATE_WRITE) == 0;
#else
    (void)at;
    (void)bytes;
    return false;
#endif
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
void* mapTable(std::size_t)
{
    return nullptr;
}
void askForPages(std::uintptr_t, std::size_t, bool = false) {}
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

// The pool cuts its blocks from one 2 MB page at a time. Each page keeps its own lists of the blocks
// given back, and a page whose blocks have all been given back goes back to the system (beyond a
// spare page kept), so that an account let go gives back the memory it took: blocks are handed
// out again from the pages that hold free ones (in the order those pages first held one), so the
// pages still in use fill up before a new page is taken.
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
        const std::size_t bytes = (cls + 1) * MemoryPool::grain;
        lock();
        while (const std::uint32_t first = m_withFree[cls].first) {
            Page& page = m_pages[first - 1];
            if (Free* const block = page.free[cls]) {
                page.free[cls] = block->next;
                // The next block handed out is read then: it is fetched meanwhile.
                prefetchMemory(page.free[cls]);
                page.used += std::uint32_t(bytes);
                m_used += bytes;
                unlock();
                return block;
            }
            // A page whose free blocks of the class were all taken (or that went back) leaves the list.
            m_withFree[cls].first = page.nextWithFree[cls];
            if (!m_withFree[cls].first)
                m_withFree[cls].last = 0;
            page.listed &= std::uint16_t(~(1u << cls));
        }
        if (m_next + bytes > m_cutEnd && !cutNextPage()) {
            unlock();
            return nullptr;
        }
        void* const block = reinterpret_cast<void*>(m_next);
        m_next += bytes;
        m_pages[m_cutting].used += std::uint32_t(bytes);
        m_used += bytes;
        unlock();
        return block;
    }

    // Gives a block back; true when its page has no block handed out any more and more spare pages
    // are kept than are to be (giveBackSpares()).
    bool give(void* block, std::size_t cls) noexcept
    {
        const std::size_t bytes = (cls + 1) * MemoryPool::grain;
        Free* const freed = static_cast<Free*>(block);
        const std::uint32_t index = pageOf(reinterpret_cast<std::uintptr_t>(block));
        lock();
        Page& page = m_pages[index];
        freed->next = page.free[cls];
        page.free[cls] = freed;
        if (!(page.listed & (1u << cls))) {
            page.listed |= std::uint16_t(1u << cls);
            page.nextWithFree[cls] = 0;
            if (m_withFree[cls].last)
                m_pages[m_withFree[cls].last - 1].nextWithFree[cls] = index + 1;
            else
                m_withFree[cls].first = index + 1;
            m_withFree[cls].last = index + 1;
        }
        page.used -= std::uint32_t(bytes);
        m_used -= bytes;
        const bool tooMany = page.used == 0 && index != m_cutting && letGo(index);
        unlock();
        return tooMany;
    }

    // For a burst: has the system back the page that blocks will be cut from after those readied
    // already (populate), unless `ahead` pages are readied. Whether a page was readied, none needed
    // it, or the system could not back it (the page is then used all the same, backed as it is cut).
    enum class Readied {
        Page,
        NoneNeeded,
        Failed,
    };
    Readied readyNext(std::uint32_t ahead)
    {
        lock();
        const std::uint32_t index = m_spares.count + m_readying >= ahead ? noPage : freshPage();
        if (index == noPage) {
            unlock();
            return Readied::NoneNeeded;
        }
        m_pages[index].state = State::Readying;
        ++m_readying;
        unlock();
        const bool backed = populate(addressOf(index), hugePage);
        lock();
        --m_readying;
        m_pages[index].state = State::Spare;
        m_spares.push(m_pages, index);
        unlock();
        return backed ? Readied::Page : Readied::Failed;
    }

    // Gives back to the system the spare pages beyond those kept: those of an account let go, a
    // burst's pages readied and not used. Whether any went back.
    bool giveBackSpares()
    {
        lock();
        const bool any = m_spares.count > sparePagesKept;
        while (m_spares.count > sparePagesKept)
            giveBackPage(m_spares.pop(m_pages));
        unlock();
        return any;
    }

    // Where the next new block is cut.
    std::uintptr_t cutAt()
    {
        lock();
        const std::uintptr_t at = m_next;
        unlock();
        return at;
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
    enum class State : std::uint8_t {
        Fresh,    // never used, or given back to the system: no memory
        Cut,      // blocks are cut from it
        Used,     // some of its blocks are handed out
        Spare,    // none of its blocks is handed out; its memory is kept
        Readying, // a burst's thread is having the system back it
    };
    // A page of the range, as the pool keeps it (in a table of its own, whose memory is only
    // that of the pages used).
    struct Page
    {
        Free* free[classCount];                 // the blocks of each class given back
        std::uint32_t nextWithFree[classCount]; // the next page (index + 1) in the class's list
        std::uint32_t used;                     // the bytes of the blocks handed out
        std::uint32_t nextSpare;                // the next spare page (index + 1)
        std::uint16_t listed;                   // the classes whose list holds the page
        State state;
    };
    static_assert(classCount <= 16);
    static constexpr std::uint32_t noPage = ~std::uint32_t(0);

    // The pages (index + 1) with free blocks of a class, in the order each first had one.
    struct PageList
    {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
    };
    // The spare pages, in the order they were kept.
    struct SpareList
    {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::uint32_t count = 0;
        void push(Page* pages, std::uint32_t index)
        {
            pages[index].nextSpare = 0;
            if (last)
                pages[last - 1].nextSpare = index + 1;
            else
                first = index + 1;
            last = index + 1;
            ++count;
        }
        std::uint32_t pop(Page* pages)
        {
            const std::uint32_t index = first - 1;
            first = pages[index].nextSpare;
            if (!first)
                last = 0;
            --count;
            return index;
        }
    };

    Pool(std::uintptr_t base, Page* pages) : m_base(base), m_end(base + reservedBytes), m_pages(pages) {}

    static Pool* make()
    {
        if (checkedRun())
            return nullptr;
        // The range is kept without access (no memory is committed for it) and made usable a part at
        // a time; it starts on a 2 MB boundary, where the system can place its large pages.
        const std::uintptr_t base = mapAligned(reservedBytes, true);
        if (base == 0)
            return nullptr;
        askForPages(base, smallPagedBytes, true);
        auto* const pages = static_cast<Page*>(mapTable(pageCount * sizeof(Page)));
        if (!pages) {
            unmap(reinterpret_cast<void*>(base), reservedBytes);
            return nullptr;
        }
        return new Pool(base, pages);
    }

    std::uintptr_t addressOf(std::uint32_t index) const { return m_base + std::uintptr_t(index) * hugePage; }
    std::uint32_t pageOf(std::uintptr_t at) const { return std::uint32_t((at - m_base) / hugePage); }

    // A page no block was cut from yet: the lowest of those given back, or the next of the range;
    // noPage once the range is used up.
    std::uint32_t freshPage()
    {
        for (std::uint32_t word = m_lowestBack / 64; m_backCount > 0 && word < pageCount / 64; ++word) {
            if (const std::uint64_t bits = m_back[word]) {
                const std::uint32_t index = word * 64 + std::uint32_t(std::countr_zero(bits));
                m_back[word] &= bits - 1;
                --m_backCount;
                m_lowestBack = index;
                return index;
            }
        }
        if (m_high == pageCount)
            return noPage;
        const std::uintptr_t end = addressOf(m_high) + hugePage;
        while (m_usable < end) {
            if (m_usable + growthBytes > m_end || !makeUsable(m_usable, growthBytes))
                return noPage;
            m_usable += growthBytes;
        }
        return m_high++;
    }

    // Blocks are cut from the next page: a spare one first. False once the range is used up.
    bool cutNextPage()
    {
        const std::uint32_t index = m_spares.count ? m_spares.pop(m_pages) : freshPage();
        if (index == noPage)
            return false;
        if (m_cutting != noPage) {
            const std::uint32_t was = m_cutting;
            m_cutting = noPage;
            m_pages[was].state = State::Used;
            if (m_pages[was].used == 0)
                letGo(was);
        }
        m_cutting = index;
        m_pages[index].state = State::Cut;
        m_next = addressOf(index);
        m_cutEnd = m_next + hugePage;
        return true;
    }

    // A page none of whose blocks is handed out becomes a spare, the first cut from again; true when
    // more are spare than are kept.
    bool letGo(std::uint32_t index)
    {
        Page& page = m_pages[index];
        // Its free blocks are forgotten; the lists that hold the page pass it by.
        std::fill(std::begin(page.free), std::end(page.free), nullptr);
        page.state = State::Spare;
        m_spares.push(m_pages, index);
        return m_spares.count > sparePagesKept;
    }

    void giveBackPage(std::uint32_t index)
    {
        dropPages(addressOf(index), hugePage);
        m_pages[index].state = State::Fresh;
        m_back[index / 64] |= std::uint64_t(1) << (index % 64);
        ++m_backCount;
        m_lowestBack = std::min(m_lowestBack, index);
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
    Page* const m_pages;
    std::uint32_t m_high = 0;         // the pages of the range taken so far
    std::uintptr_t m_usable = m_base; // the end of the part of the range made usable
    std::uint32_t m_cutting = noPage; // the page blocks are cut from
    std::uintptr_t m_next = 0;        // where its next block is cut
    std::uintptr_t m_cutEnd = 0;      // and its end
    std::size_t m_used = 0;
    PageList m_withFree[classCount];
    SpareList m_spares;
    std::uint32_t m_readying = 0;
    std::uint64_t m_back[pageCount / 64] = {}; // the pages given back to the system
    std::uint32_t m_backCount = 0;
    std::uint32_t m_lowestBack = pageCount; // none given back lies below it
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

namespace {

// Whether the spare pages are to go back at the next turn of the event loop.
std::atomic<bool> s_givingBack = false;

void giveBackSpares()
{
    s_givingBack.store(false);
    if (Pool::instance()->giveBackSpares())
        HeapTuning::poolGaveBack();
}

} // namespace

void MemoryPool::release(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    Pool* const pool = Pool::instance();
    if (!pool || !pool->holds(block)) {
        ::operator delete(block, bytes);
        return;
    }
    if (!pool->give(block, classOf(bytes)) || s_givingBack.exchange(true))
        return;
    if (QCoreApplication* const application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, &giveBackSpares, Qt::QueuedConnection);
    else
        giveBackSpares();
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

void MemoryPool::failPopulatingForTests(bool fail)
{
    s_populateFails.store(fail, std::memory_order_relaxed);
}

namespace {

// How many of the pool's pages are readied ahead of the blocks cut, and how far ahead of where the
// heap cuts its pages are readied.
constexpr std::uint32_t poolAhead = 8;
constexpr std::size_t heapAhead = 2 * hugePage;
// A burst whose heap part is smaller readies nothing.
constexpr std::size_t smallestBurst = 2 * hugePage;
// The heap's cut is looked up again each time the pool's moved this far.
constexpr std::size_t heapLookEvery = hugePage / 4;

} // namespace

// The thread that readies pages ahead of the blocks cut, until it is let go. The pool's pages
// readied and not cut from are given back then; those of the heap are not (the heap may cut there
// from any thread meanwhile), so they are readied only a little ahead of where it cuts.
class MemoryPool::Burst::Ahead
{
public:
    explicit Ahead(HeapTuning::Range heap) : m_heap(heap), m_job([this] { readyAhead(); }) {}
    ~Ahead()
    {
        m_stop.store(true, std::memory_order_relaxed);
        m_job.wait();
        Pool::instance()->giveBackSpares();
        HeapTuning::asideOver();
    }

private:
    void readyAhead()
    {
        Pool* const pool = Pool::instance();
        std::uintptr_t heapReady = m_heap.from;
        std::uintptr_t heapCut = m_heap.from;
        std::uintptr_t poolLooked = 0;
        bool poolWorks = true;
        bool heapWorks = m_heap.to > m_heap.from;
        while ((poolWorks || heapWorks) && !m_stop.load(std::memory_order_relaxed)) {
            bool readied = false;
            if (poolWorks) {
                const Pool::Readied pages = pool->readyNext(poolAhead);
                poolWorks = pages != Pool::Readied::Failed;
                readied = pages == Pool::Readied::Page;
            }
            if (heapWorks) {
                const std::uintptr_t poolCut = pool->cutAt();
                if (poolCut >= poolLooked + heapLookEvery || poolCut < poolLooked) {
                    heapCut = std::max(heapCut, HeapTuning::cutAt());
                    poolLooked = poolCut;
                }
                if (heapReady < heapCut + heapAhead) {
                    heapWorks = populate(heapReady, hugePage);
                    heapReady += hugePage;
                    heapWorks = heapWorks && heapReady < m_heap.to;
                    readied = true;
                }
            }
            if (!readied)
                std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    }

    const HeapTuning::Range m_heap;
    std::atomic<bool> m_stop = false;
    BackgroundJob<void> m_job; // after what it reads
};

MemoryPool::Burst::Burst(std::size_t heapBytes)
{
    // A small account's files are read before a thread would have readied anything; and without the
    // program's tuning a burst is an ordinary read.
    if (!HeapTuning::isOn() || !active())
        return;
    if (heapBytes < smallestBurst) {
        HeapTuning::smallRead();
        return;
    }
    m_ahead = std::make_unique<Ahead>(HeapTuning::setAside(heapBytes));
}

MemoryPool::Burst::~Burst() = default;
