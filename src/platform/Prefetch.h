#pragma once

// Asks the processor to fetch the memory at an address into its caches, for a read a little later.
// It never faults, whatever the address; where the compiler offers no way to ask, it does nothing.
inline void prefetchMemory(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}
