// Growth of PageArray through its three kinds of block: malloc, mapped pages
// and 2 MiB-aligned mappings moved with mremap.
#include "page_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Whether the mapping that holds address is advised onto huge pages: its
// VmFlags in /proc/self/smaps hold "hg".
bool advisedHuge(const void* address) {
    auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return (line + " ").find(" hg ") != std::string::npos;
        }
    }
    ADD_FAILURE() << "no mapping holds the block";
    return false;
}

// Huge pages only pay on large blocks: a smaller one would take its last
// huge page whole, however little of it is used.
TEST(PageArray, OnlyLargeBlocksAreAdvisedOntoHugePages) {
    struct Case {
        const char* name;
        size_t bytes;
        bool huge;
    };
    const Case cases[] = {
        {"mapped, small pages", kMappedBlock * 4, false},
        {"2 MiB aligned, below the huge size", size_t{4} << 20, false},
        {"the last size below the huge size", kHugePagedBlock / 2, false},
        {"at the huge size", kHugePagedBlock, true},
        {"grown by remapping past it", 2 * kHugePagedBlock, true},
    };
    // Arrays double, so each size is one an array takes.
    PageArray<char> grown;  // one array through every size: the remap path
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grown.reserve(c.bytes);
        grown.setSize(1);
        grown[0] = 'x';  // only the first page is touched
        EXPECT_EQ(advisedHuge(grown.data()), c.huge);
        PageArray<char> fresh;  // mapped at once
        fresh.reserve(c.bytes);
        EXPECT_EQ(advisedHuge(fresh.data()), c.huge);
    }

    // An array read at random (the index of texts) takes them from the
    // size of one huge page on.
    PageArray<char, kHugePage> random;
    random.reserve(kHugePage / 2);
    EXPECT_FALSE(advisedHuge(random.data()));
    random.reserve(kHugePage);
    EXPECT_TRUE(advisedHuge(random.data()));
}

TEST(PageArray, KeepsEveryValueWhileGrowingPastEachKindOfBlock) {
    PageArray<uint32_t> array;
    constexpr uint32_t kCount = 3'000'000;  // 12 MB: several remaps of huge blocks
    for (uint32_t i = 0; i < kCount; ++i) array.push_back(i * 2654435761u);
    ASSERT_EQ(array.size(), kCount);
    uint32_t wrong = 0;
    for (uint32_t i = 0; i < kCount; ++i) wrong += array[i] != i * 2654435761u;
    EXPECT_EQ(wrong, 0u);

    PageArray<uint32_t> moved = std::move(array);
    EXPECT_TRUE(array.empty());
    EXPECT_EQ(moved[kCount - 1], (kCount - 1) * 2654435761u);
}

TEST(PageArray, AppendsBulkAcrossBlockKinds) {
    PageArray<char> bytes;
    std::string chunk(100'000, 'x');
    for (int i = 0; i < 40; ++i) {
        chunk[0] = static_cast<char>('a' + i % 26);
        bytes.append(chunk.data(), chunk.data() + chunk.size());
    }
    ASSERT_EQ(bytes.size(), 4'000'000u);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(bytes[static_cast<size_t>(i) * 100'000], 'a' + i % 26);
    EXPECT_EQ(bytes[3'999'999], 'x');
}

// growZeroed leaves the pages a mapped block gains untouched, since they
// come zeroed; what lay behind the size in the old block, from a malloc
// block and from a mapped one, is zeroed by hand. Every step is held
// against a plain vector grown with zeros.
TEST(PageArray, GrowsWithZerosFromEveryKindOfBlock) {
    PageArray<uint32_t> array;
    std::vector<uint32_t> plain;
    // Sizes that go from malloc to mapped, mapped to mapped, and to huge
    // blocks; before each growth the array is filled, then cut short, so
    // that old values lie behind its size.
    for (size_t size : {size_t{100}, size_t{10'000}, size_t{30'000}, size_t{200'000}, size_t{1'500'000}}) {
        SCOPED_TRACE(size);
        for (size_t i = 0; i < array.size(); ++i) array[i] = static_cast<uint32_t>(i) | 1u;
        for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint32_t>(i) | 1u;
        size_t cut = array.size() / 3;
        array.truncate(cut);
        plain.resize(cut);
        array.growZeroed(size);
        plain.resize(size, 0);
        ASSERT_EQ(array.size(), size);
        size_t wrong = 0;
        for (size_t i = 0; i < size; ++i) wrong += array[i] != plain[i];
        EXPECT_EQ(wrong, 0u);
    }
}

}  // namespace
