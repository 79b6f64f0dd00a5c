// Tuples per symbol and the filling of argument type domains.
#include "relation_store.h"

#include <gtest/gtest.h>

#include "store_dump.h"

namespace {

TEST(RelationStore, DomainsFollowDeclaredTypes) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        std::string facts;
        std::string expected;
    };
    const Case cases[] = {
        {"worked example: domains mix with facts",
         {"Edge[2]", "Node", "Node", "Col[2]", "Node", "Colour"},
         "edge(a,b). edge(b,d). col(a,red). node(e).",
         "Col: (A, Red)\nColour: (Red)\nEdge: (A, B), (B, D)\n"
         "Node: (A), (B), (B), (D), (A), (E)\n"},
        {"empty tuple fills no domain", {"P[1]", "T"}, "p().", "P: ()\n"},
        {"fewer arguments than types", {"P[3]", "A", "B", "C"}, "p(x,y).",
         "A: (X)\nB: (Y)\nP: (X, Y)\n"},
        {"more arguments than types", {"P[1]", "A"}, "p(x,y,z).", "A: (X)\nP: (X, Y, Z)\n"},
        {"own type: tuple first, then domain", {"P[1]", "P"}, "p(a).", "P: (A), (A)\n"},
        {"untyped symbols fill nothing", {"P[1]", "T"}, "q(a). r(b,c).",
         "Q: (A)\nR: (B, C)\n"},
        {"mixed arities in one list", {}, "p(a). p(b,c). p(). p(d).",
         "P: (A), (B, C), (), (D)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanAndDump(c.facts, c.words), c.expected);
    }
}

TEST(RelationStore, DeclaredTypeWithoutFactsHasNoEntry) {
    RelationStore store;
    declareTypes(store, "P", {"T"});
    store.current = intern(store.strings, "Q");
    store.currel = {intern(store.strings, "A")};
    insertTuple(store);
    EXPECT_EQ(findData(store, "T"), kNoId);
    EXPECT_EQ(findData(store, "P"), kNoId);
    EXPECT_NE(findData(store, "Q"), kNoId);
    EXPECT_EQ(store.currel.size(), 1u);  // left for the scanner to clear
}

// After the scan the writer finds keys of data by name without the string
// index: a text that is only an argument, or a declared type without facts,
// is no key.
TEST(RelationStore, KeysFoundAfterTheScanEnds) {
    RelationStore store;
    declareTypes(store, "P", {"T", "U"});
    store.current = intern(store.strings, "P");
    store.currel = {intern(store.strings, "A"), intern(store.strings, "B")};
    insertTuple(store);
    uint32_t p = findData(store, "P"), t = findData(store, "T"), u = findData(store, "U");
    endScan(store);
    EXPECT_TRUE(store.strings.index.empty());
    EXPECT_EQ(findData(store, "P"), p);
    EXPECT_EQ(findData(store, "T"), t);
    EXPECT_EQ(findData(store, "U"), u);
    EXPECT_NE(p, t);
    EXPECT_EQ(findData(store, "A"), kNoId);
    EXPECT_EQ(findData(store, "Q"), kNoId);
    EXPECT_EQ(findData(store, "p"), kNoId);
}

}  // namespace
