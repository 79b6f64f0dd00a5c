// The map from symbol ids to list indexes.
#include "id_map.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(IdMap, FindsWhatWasInsertedAndNothingElse) {
    IdMap map;
    EXPECT_EQ(findId(map, 0), kNoId);
    std::map<uint32_t, uint32_t> expected;
    // Ids far apart and close together, enough to grow the table many times.
    for (uint32_t k = 0; k < 5000; ++k) {
        uint32_t id = k % 2 == 0 ? k * 7919 : 4'000'000'000u - k;
        insertId(map, id, k);
        expected[id] = k;
    }
    for (const auto& [id, value] : expected) EXPECT_EQ(findId(map, id), value);
    EXPECT_EQ(findId(map, 1), kNoId);
    EXPECT_EQ(findId(map, 4'000'000'001u), kNoId);

    std::map<uint32_t, uint32_t> visited;
    forEachId(map, [&](uint32_t id, uint32_t value) { visited[id] = value; });
    EXPECT_EQ(visited, expected);
}

}  // namespace
