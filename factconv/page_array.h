// A growable array of plain values whose large blocks come straight from the
// system and grow by remapping their pages: growth copies nothing, the old
// and the new block never coexist, and capacity not yet written takes no
// memory. The relation store keeps nearly everything it holds in these.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

// From this size on a block is mapped from the system (and so grown with
// zeroed pages); below it, it comes from malloc.
inline constexpr size_t kMappedBlock = size_t{1} << 16;

// From this size on a block sits on 2 MiB pages where the system offers
// them: a first touch then costs one fault per 2 MiB instead of 512, and
// faults are what large inputs spent most of their system time on. Below
// it the last, partly used huge page of each of the store's arrays took up
// to 2 MiB more than the array held: on 20 MB inputs 3 MB of the peak.
inline constexpr size_t kHugePagedBlock = size_t{16} << 20;
// The smallest size at which a block can sit on 2 MiB pages: for an array
// read at random, whose lookups would otherwise miss the TLB as well as
// the cache (the index of texts: 6 to 10% of the time on 20 MB inputs).
inline constexpr size_t kHugePage = size_t{2} << 20;

// Grows block (capacity bytes, of which the first used hold data) to wanted
// bytes; returns it, moved or not, with the used bytes kept. A block of at
// least hugeFrom bytes is put on huge pages. Throws std::bad_alloc.
void* growBlock(void* block, size_t used, size_t capacity, size_t wanted, size_t hugeFrom);

// Releases a block that growBlock returned for `capacity` bytes.
void freeBlock(void* block, size_t capacity);

// A new block of `bytes` zero bytes with its pages present: a large one
// comes zeroed from the system and is faulted in by one call, not page by
// page. Released with freeBlock(block, bytes).
void* zeroedBlock(size_t bytes, size_t hugeFrom);

// Gives the whole pages of block beyond its first `keep` bytes back to the
// system (they read as zero if touched again); a small block stays as is.
void releaseBlockTail(void* block, size_t capacity, size_t keep);

// HugeFrom: the size from which its block sits on huge pages.
template <typename T, size_t HugeFrom = kHugePagedBlock>
struct PageArray {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(HugeFrom >= kHugePage);

    T* ptr = nullptr;
    size_t count = 0;
    size_t room = 0;  // capacity in elements

    PageArray() = default;
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;
    PageArray(PageArray&& other) noexcept
        : ptr(std::exchange(other.ptr, nullptr)), count(std::exchange(other.count, 0)),
          room(std::exchange(other.room, 0)) {}
    PageArray& operator=(PageArray&& other) noexcept {
        if (this != &other) {
            freeBlock(ptr, room * sizeof(T));
            ptr = std::exchange(other.ptr, nullptr);
            count = std::exchange(other.count, 0);
            room = std::exchange(other.room, 0);
        }
        return *this;
    }
    ~PageArray() { freeBlock(ptr, room * sizeof(T)); }

    T* data() { return ptr; }
    const T* data() const { return ptr; }
    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    T* begin() { return ptr; }
    T* end() { return ptr + count; }
    const T* begin() const { return ptr; }
    const T* end() const { return ptr + count; }
    T& operator[](size_t i) { return ptr[i]; }
    const T& operator[](size_t i) const { return ptr[i]; }

    void reserve(size_t wanted) {
        if (wanted <= room) return;
        size_t grown = room < 8 ? 8 : room * 2;
        while (grown < wanted) grown *= 2;
        ptr = static_cast<T*>(growBlock(ptr, count * sizeof(T), room * sizeof(T), grown * sizeof(T), HugeFrom));
        room = grown;
    }
    void push_back(T value) {
        if (count == room) reserve(count + 1);
        ptr[count++] = value;
    }
    void append(const T* first, const T* last) {
        size_t n = static_cast<size_t>(last - first);
        reserve(count + n);
        if (n > 0) std::memcpy(ptr + count, first, n * sizeof(T));
        count += n;
    }
    // Grows to n elements (n >= size()), the new ones zero. The pages that a
    // mapped block gains come zeroed from the system and are left untouched,
    // so that what is never written never takes memory.
    void growZeroed(size_t n) {
        size_t had = room;
        reserve(n);
        // Old bytes may lie behind the size up to the old capacity; a block
        // from malloc holds them anywhere.
        size_t dirtyEnd = count;
        if (room * sizeof(T) < kMappedBlock) {
            dirtyEnd = n;
        } else if (had * sizeof(T) >= kMappedBlock) {
            dirtyEnd = std::min(had, n);
        }
        if (dirtyEnd > count) std::memset(static_cast<void*>(ptr + count), 0, (dirtyEnd - count) * sizeof(T));
        count = n;
    }
    // Shrinks to n elements (n <= size()); the capacity stays.
    void truncate(size_t n) { count = n; }
    // Replaces the contents by n zero-valued elements.
    void assignZeroed(size_t n) {
        freeBlock(ptr, room * sizeof(T));
        ptr = nullptr;
        count = room = 0;
        ptr = static_cast<T*>(zeroedBlock(n * sizeof(T), HugeFrom));
        count = room = n;
    }
    // Shrinks to n elements and returns the memory of the rest.
    void shrinkTo(size_t n) {
        count = n;
        releaseBlockTail(ptr, room * sizeof(T), n * sizeof(T));
    }
    // Sets the size to n within the capacity, after the elements up to n
    // were written through data().
    void setSize(size_t n) { count = n; }
    void clear() { count = 0; }
};
