#pragma once

#include <cstddef>
#include <cstdint>

#include <QtGlobal>

// How the program tunes the C library's heap, all in this one place. The program turns it on once,
// first thing in main(); the benchmarks that time what the program does turn it on as it does.
// Nothing else does: a library, a suite or a benchmark that does not turn it on runs on the heap's
// own settings, whatever it loads. Only the GNU C library's heap on Linux is tuned; elsewhere, and
// in a run under AddressSanitizer or valgrind (where the memory pool is off too), nothing changes.
//
// Turned on:
// - Small freed blocks go back into the heap at once (the heap keeps no "fast" blocks aside,
//   M_MXFAST 0), so that the slices of stepped work stay short: the heap otherwise sorts all the
//   blocks kept aside out at the next large allocation, in whatever event makes it; after a
//   download that let go of a few hundred thousand field texts over many slices, that one
//   allocation took 45-60 ms.
// - A large account's keyword files are read into memory readied ahead (MemoryPool::Burst): the
//   pool's next pages, and the heap's, whose texts the string classes make. For the heap, its next
//   bytes are set aside in one growth (its top pad raised for the burst), asked for 2 MB pages, and
//   backed a little ahead of where the heap cuts. When the burst ends the pad goes back to the
//   library's default, and the heap keeps its free top (where the window's fill that follows the
//   read makes its texts) until the pool gives back the pages of an account let go (at the next
//   turn of the event loop after the account is let go). From then on the heap gives back its free
//   top as the library's defaults say. (Setting any of these limits fixes the library's others,
//   which it otherwise moves as blocks come and go, at their defaults.)
// - The free blocks in the heap's midst that an account let go leaves (a block still held keeps
//   the rest of its page, and a 2 MB page whole) go back to the system in whole 4 KB pages
//   (malloc_trim) when a small account's files are read next, or once no large account has been
//   read for midstGiveBackMs after the pool's give-back. A large account read meanwhile makes its
//   texts in those blocks as they are: given back as soon as the account was let go, they had the
//   next open of a large account meet a fresh 4 KB page at every few texts, its 2 MB pages split,
//   and take up to twice as long as a fresh process's open.
namespace HeapTuning {

// Turns the tuning on for the rest of the process; once is enough, again changes nothing.
void turnOn();
bool isOn();

// For MemoryPool::Burst. A range of addresses [from, to); empty when to <= from.
struct Range
{
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
};
// Sets the heap's next `bytes` aside at once, in 2 MB pages where the system offers them: the range
// of those pages. Empty when the tuning is off or the heap is not the GNU library's one range
// growing upwards.
Range setAside(std::size_t bytes);
// Where the heap cuts its next block (the start of its free top); 0 where that cannot be told.
std::uintptr_t cutAt();
// The burst that set the heap aside is over: the pad back to the default, the free top kept.
void asideOver();
// The memory pool gave back the pages of blocks let go (at the turn of the event loop after the
// work that let them go): the heap gives back its free top from now on, and the free blocks in its
// midst once no large account has been read for midstGiveBackMs on the program's clock (at once
// where this thread runs no event loop of the application).
void poolGaveBack();
inline constexpr qint64 midstGiveBackMs = 5000;
// For MemoryPool::Burst: a small account's files are being read; the free blocks in the heap's
// midst go back now if they are still to go back.
void smallRead();

} // namespace HeapTuning
