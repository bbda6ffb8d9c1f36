#pragma once

#include <cstddef>
#include <memory>
#include <new>

// Small blocks of memory for the objects a large account is made of: a keyword's record and the
// blocks of its texts, the nodes of the texts, the entries of a collection. An account of a hundred
// thousand keywords makes some of each, all at once as it is opened.
//
// The blocks are cut one after another from one range of addresses that the pool keeps for itself,
// in sizes of 16 bytes up to `largest`, without the bookkeeping a general allocator keeps beside
// each block; a block given back is handed out again for the next request of its size. What this
// is: the range is marked madvise(MADV_HUGEPAGE), so that where the system has transparent huge
// pages (also in their "madvise" mode) it backs the range with 2 MB pages. Memory comes into use a
// page at a time as blocks are cut, so filling 100 MB takes fifty faults of fresh pages instead of
// twenty-five thousand, each of which is dear (most of all in a virtual machine); the resident size
// stays what the blocks cut take, within one page. The first 2 MB page keeps small pages, so that a
// small account (and the program's start) takes only the memory its blocks use. Blocks are cut
// from one 2 MB page at a time; a page none of whose blocks is handed out any more goes back to the
// system at the next turn of the event loop (one such page is kept for the next blocks), so an
// account let go gives back its memory.
// Where the range cannot be had, in a build with AddressSanitizer or under valgrind (so that their
// checks see every block), and for sizes above `largest`, requests go to the ordinary operator new.
//
// Any thread may take and give back blocks (a short lock keeps the lists). A block is given back
// with the size it was asked for.
class MemoryPool
{
public:
    static constexpr std::size_t grain = 16;
    static constexpr std::size_t largest = 256;

    // A block of at least `bytes` bytes on a 16-byte boundary. Throws std::bad_alloc as operator new
    // does.
    static void* allocate(std::size_t bytes);
    // Gives back a block from allocate() of that size.
    static void release(void* block, std::size_t bytes) noexcept;

    // Whether blocks come from the pool's range (not in a sanitizer's or valgrind's run, nor where
    // the system gave no range).
    static bool active();

    // Large blocks (the arrays of a grid of many thousands of rows), each in 2 MB pages of its own
    // on a 2 MB boundary where the system offers such pages, and given back to the system when
    // released; a block smaller than hugeFrom bytes (or in a sanitizer's or valgrind's run) comes
    // from the ordinary operator new. A block is released with the size and alignment it was asked
    // for.
    static constexpr std::size_t hugePage = std::size_t(2) << 20;
    static constexpr std::size_t hugeFrom = std::size_t(1) << 20;
    static void* allocateLarge(std::size_t bytes, std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    static void releaseLarge(void* block, std::size_t bytes,
                             std::size_t alignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__) noexcept;

    // Memory readied for a burst of blocks cut on one thread: an account's keyword files read into
    // a hundred thousand keywords. It does nothing unless the program turned its heap tuning on
    // (HeapTuning, which says what is done to the heap), nor where the pool is not active (a
    // sanitizer's or valgrind's run). A burst of under 4 MB `heapBytes` (a small account) readies
    // nothing either, but has the heap give back what an account let go left free in its midst
    // (HeapTuning::smallRead). Otherwise, while it lives, a thread of its own has the system back
    // the pool's next pages (2 MB at a time, a few pages ahead of the blocks cut) and the heap's
    // next pages (a little ahead of where it cuts), so that the reading thread seldom meets a fresh
    // page; the heap's next `heapBytes` are set aside at once for the texts the string classes
    // make. Let go, it stops and gives back to the system the pool's pages readied and not cut
    // from. Where the system cannot back pages ahead, the burst is an ordinary read.
    class Burst
    {
    public:
        explicit Burst(std::size_t heapBytes);
        ~Burst();
        Burst(const Burst&) = delete;
        Burst& operator=(const Burst&) = delete;

    private:
        class Ahead;
        std::unique_ptr<Ahead> m_ahead;
    };

    // Has the system refuse to back pages ahead (as before Linux 5.14), for the tests of a burst
    // there.
    static void failPopulatingForTests(bool fail);

    // The bytes handed out and not given back, of the pool's blocks (each rounded up to 16 bytes)
    // and of the large blocks in 2 MB pages (as asked for).
    static std::size_t usedBytes();

    // An allocator over the large blocks, for the arrays that grow with a grid's rows.
    template <typename T> struct LargeAllocator
    {
        using value_type = T;
        LargeAllocator() = default;
        template <typename U> LargeAllocator(const LargeAllocator<U>&) noexcept {} // NOLINT: rebinding
        T* allocate(std::size_t n) { return static_cast<T*>(MemoryPool::allocateLarge(n * sizeof(T), alignof(T))); }
        void deallocate(T* p, std::size_t n) noexcept { MemoryPool::releaseLarge(p, n * sizeof(T), alignof(T)); }
        template <typename U> friend bool operator==(const LargeAllocator&, const LargeAllocator<U>&) noexcept
        {
            return true;
        }
    };

    // An allocator over the pool, for std::allocate_shared and the containers.
    template <typename T> struct Allocator
    {
        using value_type = T;
        Allocator() = default;
        template <typename U> Allocator(const Allocator<U>&) noexcept {} // NOLINT: rebinding
        T* allocate(std::size_t n)
        {
            static_assert(alignof(T) <= grain);
            return static_cast<T*>(MemoryPool::allocate(n * sizeof(T)));
        }
        void deallocate(T* p, std::size_t n) noexcept { MemoryPool::release(p, n * sizeof(T)); }
        template <typename U> friend bool operator==(const Allocator&, const Allocator<U>&) noexcept { return true; }
    };
};
