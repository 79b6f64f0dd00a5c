// Growth of PageArray through its three kinds of block: malloc, mapped pages
// and 2 MiB-aligned mappings moved with mremap.
#include "page_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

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
