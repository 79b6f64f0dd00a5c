// Growable byte buffer on realloc, or on a mapping of its own for huge
// pages. Kept identical in each program's folder.
#include "byte_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__) && defined(MREMAP_FIXED) && defined(MADV_HUGEPAGE)

constexpr size_t kHugePage = size_t{2} << 20;
// Below this a buffer stays on malloc, where it grows without a copy: the
// move onto a mapping copies what it holds and holds both for a moment,
// and a huge page is faulted in whole. A report of a megabyte keeps its
// peak; from here on the copy is small beside what is to come.
constexpr size_t kMappedFrom = size_t{4} << 20;

// A fresh range of size bytes (a multiple of kHugePage) that starts on a
// huge page, advised for huge pages; null when the system has no room.
// Taken one huge page larger and trimmed, since the system aligns a range
// only when it chooses to.
char* mapAligned(size_t size) {
    void* got = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) return nullptr;
    auto start = reinterpret_cast<uintptr_t>(got);
    uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(got, aligned - start);
    if (size_t tail = start + kHugePage - aligned; tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    // Before the first store: a range once faulted in on small pages stays
    // on them. Only advice: without it the buffer works the same.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

// The memory of a buffer that asked for huge pages, grown to at least
// capacity: in place where the range after it is free, else moved whole
// (its pages, not its bytes) onto a new aligned range, so that the huge
// pages it has stay whole. Where no aligned range can be had (a limit on
// the address space: the new range is taken before the old one is given
// back), it moves wherever the system finds room, as realloc would. False
// when the buffer is to stay on malloc for now.
bool growMapped(ByteBuffer& buffer, size_t capacity) {
    // A mapped buffer never goes back to malloc, which cannot free it.
    if (!buffer.mapped && capacity < kMappedFrom) return false;
    if (capacity > SIZE_MAX / 2) throw std::bad_alloc();
    size_t size = (capacity + kHugePage - 1) & ~(kHugePage - 1);
    void* grown = MAP_FAILED;
    if (buffer.mapped) {
        grown = mremap(buffer.data, buffer.capacity, size, 0);
        if (grown == MAP_FAILED) {
            if (char* aligned = mapAligned(size)) {
                grown = mremap(buffer.data, buffer.capacity, size, MREMAP_MAYMOVE | MREMAP_FIXED, aligned);
                if (grown == MAP_FAILED) munmap(aligned, size);
            }
        }
        if (grown == MAP_FAILED) grown = mremap(buffer.data, buffer.capacity, size, MREMAP_MAYMOVE);
        if (grown == MAP_FAILED) throw std::bad_alloc();
    } else {
        char* aligned = mapAligned(size);
        if (!aligned) return false;
        if (buffer.size > 0) std::memcpy(aligned, buffer.data, buffer.size);
        std::free(buffer.data);
        grown = aligned;
    }
    // A range moved onto the aligned one brings its own advice; one moved
    // elsewhere asks again (only advice, as above).
    madvise(grown, size, MADV_HUGEPAGE);
    buffer.data = static_cast<char*>(grown);
    buffer.capacity = size;
    buffer.mapped = true;
    return true;
}

void freeMemory(ByteBuffer& buffer) {
    if (buffer.mapped) munmap(buffer.data, buffer.capacity);
    else std::free(buffer.data);
}

#else

bool growMapped(ByteBuffer&, size_t) { return false; }
void freeMemory(ByteBuffer& buffer) { std::free(buffer.data); }

#endif

}  // namespace

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data(std::exchange(other.data, nullptr)),
      size(std::exchange(other.size, 0)),
      capacity(std::exchange(other.capacity, 0)),
      hugePages(std::exchange(other.hugePages, false)),
      mapped(std::exchange(other.mapped, false)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
    if (this != &other) {
        freeMemory(*this);
        data = std::exchange(other.data, nullptr);
        size = std::exchange(other.size, 0);
        capacity = std::exchange(other.capacity, 0);
        hugePages = std::exchange(other.hugePages, false);
        mapped = std::exchange(other.mapped, false);
    }
    return *this;
}

ByteBuffer::~ByteBuffer() { freeMemory(*this); }

void reserve(ByteBuffer& buffer, size_t capacity) {
    if (capacity <= buffer.capacity) return;
    if ((buffer.hugePages || buffer.mapped) && growMapped(buffer, capacity)) return;
    void* bigger = std::realloc(buffer.data, capacity);
    if (!bigger) throw std::bad_alloc();
    buffer.data = static_cast<char*>(bigger);
    buffer.capacity = capacity;
}

void append(ByteBuffer& buffer, std::string_view bytes) {
    if (bytes.size() > buffer.capacity - buffer.size) {
        size_t grown = buffer.capacity < 4096 ? 4096 : buffer.capacity * 2;
        while (grown - buffer.size < bytes.size()) grown *= 2;
        reserve(buffer, grown);
    }
    if (!bytes.empty()) std::memcpy(buffer.data + buffer.size, bytes.data(), bytes.size());
    buffer.size += bytes.size();
}

// The request for huge pages stays: it is the owner's, not the memory's.
void release(ByteBuffer& buffer) {
    bool hugePages = buffer.hugePages;
    buffer = ByteBuffer();
    buffer.hugePages = hugePages;
}
