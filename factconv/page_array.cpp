// Blocks for PageArray: small ones from malloc, large ones mapped and grown
// with mremap, which moves page tables instead of bytes.
#include "page_array.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// From this size on a block is mapped; below it malloc wastes less.
constexpr size_t kMapped = kMappedBlock;
constexpr size_t kPage = 4096;
// From this size on a block is mapped 2 MiB aligned, so that huge pages fit
// and mremap moves whole page tables.
constexpr size_t kHuge = kHugePage;

size_t roundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

// The bytes actually mapped for a block of `bytes`.
size_t mappedSize(size_t bytes) { return roundUp(bytes, bytes >= kHuge ? kHuge : kPage); }

// Maps `bytes` (a mappedSize) of fresh memory, 2 MiB aligned when that large
// so that whole huge pages fit, and whole page tables move on mremap.
void* mapBlock(size_t bytes, size_t hugeFrom) {
    size_t slack = bytes >= kHuge ? kHuge : 0;
    void* raw = mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    if (slack == 0) return raw;
    auto start = reinterpret_cast<uintptr_t>(raw);
    uintptr_t aligned = roundUp(start, kHuge);
    if (aligned > start) munmap(raw, aligned - start);
    if (size_t tail = start + slack - aligned; tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    void* block = reinterpret_cast<void*>(aligned);
    if (bytes >= hugeFrom) madvise(block, bytes, MADV_HUGEPAGE);
    return block;
}

}  // namespace

void* growBlock(void* block, size_t used, size_t capacity, size_t wanted, size_t hugeFrom) {
    if (wanted < kMapped) {
        void* grown = std::realloc(block, wanted);
        if (!grown) throw std::bad_alloc();
        return grown;
    }
    size_t bytes = mappedSize(wanted);
    if (capacity < kMapped) {
        void* grown = mapBlock(bytes, hugeFrom);
        if (used > 0) std::memcpy(grown, block, used);
        std::free(block);
        return grown;
    }
    size_t had = mappedSize(capacity);
    void* grown;
    if (bytes < kHuge) {
        grown = mremap(block, had, bytes, MREMAP_MAYMOVE);
    } else {
        // Moved onto an aligned range of its own: the kernel's choice of
        // address would split the huge pages already there. That needs the
        // old range, the new one and, to the kernel's count, the growth once
        // more, 2.5 times the bytes held: under an address-space limit
        // (ulimit -v) where that does not fit, the block moves wherever the
        // kernel puts it, as realloc would, and needs only its new size.
        grown = MAP_FAILED;
        try {
            void* target = mapBlock(bytes, hugeFrom);
            grown = mremap(block, had, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
            if (grown == MAP_FAILED) munmap(target, bytes);
        } catch (const std::bad_alloc&) {
        }
        if (grown == MAP_FAILED) grown = mremap(block, had, bytes, MREMAP_MAYMOVE);
    }
    if (grown == MAP_FAILED) throw std::bad_alloc();
    // The moved mapping keeps the advice of the old one, which had none
    // while it was small.
    if (bytes >= hugeFrom) madvise(grown, bytes, MADV_HUGEPAGE);
    return grown;
}

void* zeroedBlock(size_t bytes, size_t hugeFrom) {
    if (bytes < kMapped) {
        void* block = std::calloc(1, bytes == 0 ? 1 : bytes);
        if (!block) throw std::bad_alloc();
        return block;
    }
    void* block = mapBlock(mappedSize(bytes), hugeFrom);
#ifdef MADV_POPULATE_WRITE
    // Only saves faults: without it the pages still read as zero.
    madvise(block, mappedSize(bytes), MADV_POPULATE_WRITE);
#endif
    return block;
}

void releaseBlockTail(void* block, size_t capacity, size_t keep) {
    if (!block || capacity < kMapped) return;
    size_t from = roundUp(keep, kPage), to = mappedSize(capacity);
    if (from < to) madvise(static_cast<char*>(block) + from, to - from, MADV_DONTNEED);
}

void freeBlock(void* block, size_t capacity) {
    if (!block) return;
    if (capacity < kMapped) {
        std::free(block);
    } else {
        munmap(block, mappedSize(capacity));
    }
}
