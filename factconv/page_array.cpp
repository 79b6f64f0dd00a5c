// Blocks for PageArray: small ones from malloc, large ones mapped and grown
// with mremap, which moves page tables instead of bytes.
#include "page_array.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {

// From this size on a block is mapped; below it malloc wastes less.
constexpr size_t kMapped = size_t{1} << 16;
constexpr size_t kPage = 4096;

size_t pages(size_t bytes) { return (bytes + kPage - 1) / kPage * kPage; }

void* mapBlock(size_t bytes) {
    void* block = mmap(nullptr, pages(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return block;
}

}  // namespace

void* growBlock(void* block, size_t used, size_t capacity, size_t wanted) {
    if (wanted < kMapped) {
        void* grown = std::realloc(block, wanted);
        if (!grown) throw std::bad_alloc();
        return grown;
    }
    if (capacity < kMapped) {
        void* grown = mapBlock(wanted);
        if (used > 0) std::memcpy(grown, block, used);
        std::free(block);
        return grown;
    }
    void* grown = mremap(block, pages(capacity), pages(wanted), MREMAP_MAYMOVE);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    return grown;
}

void freeBlock(void* block, size_t capacity) {
    if (!block) return;
    if (capacity < kMapped) {
        std::free(block);
    } else {
        munmap(block, pages(capacity));
    }
}
