// Costs as they are held: their order, and the kept answer sets that tell a
// model printed again from a new one.
#include <functional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "cost.h"
#include "kept_sets.h"

namespace {

TEST(Costs, OrderLevelByLevel) {
    struct Case {
        std::string_view a, b;
        int order;  // the sign of compareCosts(a, b)
    };
    const Case cases[] = {
        {"3", "3", 0},
        {"2 9", "3 0", -1},                                  // the first level decides
        {"10", "9", 1},                                      // by value, not by bytes
        {"1 10", "1 9", 1},
        {"-5", "3", -1},
        {"-10", "-9", -1},
        {"2", "2 0", -1},                                    // a prefix first
        {"-9223372036854775808", "9223372036854775807", -1}, // the ends of the range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " against " + std::string(c.b));
        auto sign = [](int x) { return (x > 0) - (x < 0); };
        EXPECT_EQ(sign(compareCosts(c.a, c.b)), c.order);
        EXPECT_EQ(sign(compareCosts(c.b, c.a)), -c.order);
    }
}

// A repeat is told by the bytes, not by the hash alone: an answer set whose
// hash finds another's stays apart.
TEST(Costs, KeptSetsCompareBytesOnAHashMatch) {
    KeptSets kept;
    EXPECT_TRUE(keepUnlessRepeated(kept, "p(1)\nq\n"));
    EXPECT_FALSE(keepUnlessRepeated(kept, "p(1)\nq\n"));
    EXPECT_TRUE(keepUnlessRepeated(kept, "p(1)\n"));
    // Another text under the hash of "r\n", as a collision would put it.
    size_t hash = std::hash<std::string_view>{}("r\n");
    kept.byHash.emplace(hash, KeptSets::Place{0, 2});  // "p("
    EXPECT_TRUE(keepUnlessRepeated(kept, "r\n"));
    EXPECT_FALSE(keepUnlessRepeated(kept, "r\n"));
    release(kept);
    EXPECT_TRUE(keepUnlessRepeated(kept, "p(1)\nq\n"));  // forgotten with a better cost
}

}  // namespace
