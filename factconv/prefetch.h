// A hint to start loading a cache line that will be read soon.
#pragma once

// GCC deletes __builtin_prefetch from loops it finds free of side effects,
// which undid the batched index lookups without a word; an asm statement
// stays where it is written.
inline void prefetchLine(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address);
#endif
}
