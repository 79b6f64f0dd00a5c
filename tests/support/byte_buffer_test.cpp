// The mapped byte buffer's address space, read from /proc/self/maps: the
// copies of byte_buffer.cpp in the two programs are identical, and this one
// file is built into each program's test binary against its own copy, under
// the suite name BYTE_BUFFER_SUITE that the binary gives it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "byte_buffer.h"
#include "limited_child.h"

#if defined(__linux__)

namespace {

constexpr size_t kMiB = size_t{1} << 20;
constexpr size_t kHugePage = 2 * kMiB;

struct Mapping {
    uintptr_t start = 0, end = 0;
    bool heapOrStack = false;  // grows on its own as the test allocates and calls
};

std::vector<Mapping> mappings() {
    std::vector<Mapping> all;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        Mapping m;
        if (std::sscanf(line.c_str(), "%lx-%lx", &m.start, &m.end) != 2) continue;
        m.heapOrStack = line.ends_with("[heap]") || line.ends_with("[stack]");
        all.push_back(m);
    }
    return all;
}

// The address space of every mapping but the heap and the stack.
size_t mappedBytes() {
    size_t bytes = 0;
    for (const Mapping& m : mappings()) {
        if (!m.heapOrStack) bytes += m.end - m.start;
    }
    return bytes;
}

// True when no mapping overlaps [from, to).
bool isFree(uintptr_t from, uintptr_t to) {
    for (const Mapping& m : mappings()) {
        if (m.start < to && from < m.end) return false;
    }
    return true;
}

size_t roundedToHugePages(size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage; }

// A buffer that asked for huge pages, grown again and again: its mapping
// starts on a huge page, takes exactly its capacity and nothing beside it
// (no trimmed end left over), grows where it is when the range after it is
// free, keeps its bytes through every move, and gives all back at the end.
TEST(BYTE_BUFFER_SUITE, MappingTakesItsCapacityAlignedAndGrowsInPlace) {
    const size_t asks[] = {4 * kMiB, 4 * kMiB + 1, 8 * kMiB, 13 * kMiB + 7, 16 * kMiB, 40 * kMiB, 64 * kMiB};
    const size_t before = mappedBytes();
    {
        ByteBuffer buffer;
        buffer.hugePages = true;
        for (size_t ask : asks) {
            SCOPED_TRACE("capacity asked " + std::to_string(ask));
            auto oldStart = reinterpret_cast<uintptr_t>(buffer.data);
            size_t oldCapacity = buffer.capacity;
            bool room = buffer.mapped && isFree(oldStart + oldCapacity, oldStart + roundedToHugePages(ask));
            reserve(buffer, ask);
            auto start = reinterpret_cast<uintptr_t>(buffer.data);
            ASSERT_TRUE(buffer.mapped);
            EXPECT_EQ(start % kHugePage, 0u);
            EXPECT_EQ(buffer.capacity, roundedToHugePages(ask));
            if (room) {
                EXPECT_EQ(start, oldStart) << "moved although the range after it was free";
            }
            if (!kUnderAddressSanitizer) {
                EXPECT_EQ(mappedBytes() - before, buffer.capacity) << "address space taken beside the buffer";
            }
            if (oldCapacity > 0) {
                EXPECT_EQ(buffer.data[0], 'a');
                EXPECT_EQ(buffer.data[oldCapacity - 1], 'z');
            }
            buffer.data[0] = 'a';
            buffer.data[buffer.capacity - 1] = 'z';
            buffer.size = buffer.capacity;
        }
    }
    if (!kUnderAddressSanitizer) {
        EXPECT_EQ(mappedBytes(), before) << "address space kept after the buffer was freed";
    }
}

}  // namespace

#endif
