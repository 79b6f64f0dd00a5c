// Tuples per name, the filling of argument type domains, and which names
// the store keeps at all.
#include "relation_store.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_map>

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
         {"Edge[2]", "Node", "Node", "Col[2]", "Node", "Colour", "Node", "Colour"},
         "edge(a,b). edge(b,d). col(a,red). node(e).",
         "Col: (A, Red)\nColour: (Red)\nEdge: (A, B), (B, D)\n"
         "Node: (A), (B), (B), (D), (A), (E)\n"},
        {"empty tuple fills no domain", {"P[1]", "T", "T"}, "p().", "P: ()\n"},
        {"fewer arguments than types", {"P[3]", "A", "B", "C", "A", "B", "C"}, "p(x,y).",
         "A: (X)\nB: (Y)\nP: (X, Y)\n"},
        {"more arguments than types", {"P[1]", "A", "A"}, "p(x,y,z).", "A: (X)\nP: (X, Y, Z)\n"},
        {"own type: tuple first, then domain", {"P[1]", "P"}, "p(a).", "P: (A), (A)\n"},
        {"a type that is not declared is not kept", {"P[2]", "T", "U", "U"}, "p(a,b).",
         "P: (A, B)\nU: (B)\n"},
        {"untyped symbols fill nothing", {"P[1]", "T", "Q", "T"}, "q(a). r(b,c).", "Q: (A)\n"},
        {"mixed arities in one list", {"P"}, "p(a). p(b,c). p(). p(d).",
         "P: (A), (B, C), (), (D)\n"},
        {"bound texts keep the least and greatest first value",
         {"R[Lo]..[Hi]", "P[2]", "T", "Hi"}, "lo(7). lo(-3,x). lo(). hi(2). p(a,9). p(1,12).",
         "Hi: 2..12\nLo: -3..7\nP: (A, 9), (1, 12)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanAndDump(c.facts, c.words), c.expected);
    }
}

// An atom of thousands of arguments is stored apart from the atoms around
// it, which must keep their order on both sides, in its own list and in the
// domains of its positions, at every read size.
TEST(RelationStore, HugeAtomKeepsItsPlace) {
    for (size_t args : {size_t{10}, size_t{5000}, size_t{70000}}) {
        std::string facts = "p(x). q(y). p(";
        std::string tuple;
        for (size_t i = 0; i < args; ++i) {
            std::string word = std::string("w").append(std::to_string(i % 3000));
            facts += (i > 0 ? "," : "") + word;
            tuple += (i > 0 ? ", " : "") + std::string("W") + word.substr(1);
        }
        facts += "). p(z). q(y).";
        for (size_t block : {size_t{7}, kDefaultBlockSize}) {
            SCOPED_TRACE(std::to_string(args).append(" arguments, block size ").append(std::to_string(block)));
            EXPECT_EQ(scanAndDump(facts, {"P[2]", "T", "Q", "Q", "T"}, block),
                      "P: (X), (" + tuple + "), (Z)\nQ: (Y), (W1), (Y)\nT: (X), (W0), (Z)\n");
        }
    }
}

// A name is a key of the facts once a tuple reached it, and only names the
// output can see are found at all.
TEST(RelationStore, KeysOfTheFacts) {
    Declarations decl;
    ASSERT_EQ(readDeclarations({"P[2]", "T", "U", "T", "R[Q]..[V]"}, decl), "");
    RelationStore store = makeStore(decl);
    const std::string_view args[] = {"A", "B"};
    addAtom(store, "P", args);
    addAtom(store, "Z", args);
    finishAtoms(store);
    ASSERT_NE(findRelation(store, "P"), nullptr);
    EXPECT_TRUE(findRelation(store, "P")->exists);
    EXPECT_TRUE(findRelation(store, "T")->exists);
    ASSERT_NE(findRelation(store, "Q"), nullptr);
    EXPECT_FALSE(findRelation(store, "Q")->exists);
    EXPECT_EQ(findRelation(store, "U"), nullptr);
    EXPECT_EQ(findRelation(store, "Z"), nullptr);
    EXPECT_EQ(findRelation(store, "A"), nullptr);
    EXPECT_EQ(findRelation(store, "p"), nullptr);
    EXPECT_EQ(textCount(store.texts), 2u);  // A and B; nothing of Z
}

// Many one-element lists that each hold a share of the early texts and then
// see a few of the many later ones: a bitmap of all ids for each list would
// grow as lists x texts. A list's bitmap stays within a small multiple of
// the list itself, and the repeats it keeps out still stay out.
TEST(RelationStore, DomainBitmapsGrowWithTheirLists) {
    constexpr int kLists = 40, kEarly = 1100, kRounds = 400, kNewPerRound = 1500;
    auto named = [](const char* stem, int n) { return std::string(stem).append(std::to_string(n)); };
    std::vector<std::string> words = {"Q"};
    for (int j = 0; j < kLists; ++j) words.push_back(named("T", j));
    Declarations decl;
    ASSERT_EQ(readDeclarations(words, decl), "");
    RelationStore store = makeStore(decl);
    auto add = [&](const std::string& name, const std::string& text) {
        const std::string_view args[] = {text};
        addAtom(store, name, args);
    };
    for (int repeat = 0; repeat < 2; ++repeat) {
        for (int j = 0; j < kLists; ++j) {
            for (int v = 0; v < kEarly; ++v) add(named("T", j), named("S", v));
        }
    }
    size_t mostBits = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kNewPerRound; ++i) add("Q", named("N", round).append("_").append(std::to_string(i)));
        for (int j = 0; j < kLists; ++j) {
            add(named("T", j), named("M", round));
            add(named("T", j), "S1");  // a repeat
        }
        for (const Relation& relation : store.relations) {
            const TupleList& list = relation.tuples;
            mostBits = std::max(mostBits, list.seen.size() * 64);
            ASSERT_LE(list.seen.size() * 64, 2 * 64 * size_t{list.count} + 64) << relation.name << " round " << round;
        }
    }
    finishAtoms(store);
    // The bitmaps were used (else this tests nothing) and kept repeats out
    // while they were.
    EXPECT_GE(mostBits, size_t{kEarly});
    for (int j = 0; j < kLists; ++j) {
        const Relation* list = findRelation(store, named("T", j));
        ASSERT_NE(list, nullptr);
        EXPECT_LT(list->tuples.count, uint32_t{2 * kEarly + 2 * kRounds});
        EXPECT_GE(list->tuples.count, uint32_t{kEarly + kRounds});
    }
}

// The texts of atoms wait in batches and are interned in one pass that
// looks each text up some texts ahead of interning it, guessing from the
// index which stored copy it will be compared with. Whatever the guesses,
// the tuples must come out in order with one id per distinct text: with a
// repeat at every distance from its first sight, in the same batch or the
// next; with the index doubling while a batch is interned; with batches
// cut after any atom, also by the bytes of long texts; and with texts whose
// hashes share the tag that the index keeps, where the guess names a copy
// of other bytes.
TEST(RelationStore, BatchedInterningKeepsOrderAndOneIdPerText) {
    // Two texts of one tag, with the store's key set to a known one.
    const HashKey key{0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull};
    std::vector<std::string> sameTag;
    std::unordered_map<uint32_t, std::string> byTag;
    for (int i = 0; sameTag.empty(); ++i) {
        std::string text = "c" + std::to_string(i);
        auto [at, added] = byTag.emplace(static_cast<uint32_t>(keyedHash(key, text)), text);
        if (!added) sameTag = {at->second, text};
    }
    byTag.clear();
    auto numbered = [](const char* stem, size_t n) { return std::string(stem).append(std::to_string(n)); };
    struct Case {
        const char* name;
        std::vector<std::string> texts;  // cut into atoms of 1 to 5 arguments in turn
    };
    std::vector<Case> cases;
    {
        Case c{"a repeat at every distance from its first sight", {}};
        for (size_t d = 1; d <= 80; ++d) {
            c.texts.push_back(numbered("R", d));
            for (size_t k = 1; k < d; ++k) c.texts.push_back(numbered("F", d * 100 + k));
            c.texts.push_back(numbered("R", d));
        }
        cases.push_back(std::move(c));
    }
    {
        Case c{"the index doubles while texts repeat", {}};
        for (size_t i = 0; i < 20000; ++i) c.texts.push_back(numbered(i % 3 ? "N" : "M", i % 7 ? i : i - 150));
        cases.push_back(std::move(c));
    }
    {
        Case c{"long texts among short ones, many batches", {}};
        for (size_t i = 0; i < 60000; ++i)
            c.texts.push_back(i % 97 == 0 ? std::string(900 + i % 13, 'L').append(std::to_string(i % 5))
                                          : numbered("S", (i * 7919) % 4000));
        cases.push_back(std::move(c));
    }
    {
        Case c{"texts of one tag at every distance", {}};
        for (size_t d = 0; d <= 40; ++d) {
            c.texts.push_back(sameTag[d % 2]);
            for (size_t k = 0; k < d; ++k) c.texts.push_back(numbered("G", d * 100 + k));
            c.texts.push_back(sameTag[1 - d % 2]);
            c.texts.push_back(sameTag[d % 2]);
        }
        cases.push_back(std::move(c));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Declarations decl;
        ASSERT_EQ(readDeclarations({"P"}, decl), "");
        RelationStore store = makeStore(decl);
        store.texts = tableWithHashKey(key);
        std::string expected = "P:";
        std::vector<std::string_view> args;
        for (size_t at = 0, arity = 1; at < c.texts.size(); at += arity, arity = arity % 5 + 1) {
            args.assign(c.texts.begin() + at, c.texts.begin() + std::min(at + arity, c.texts.size()));
            addAtom(store, "P", args);
            expected += at == 0 ? " (" : ", (";
            for (size_t i = 0; i < args.size(); ++i) expected.append(i > 0 ? ", " : "").append(args[i]);
            expected += ")";
        }
        finishAtoms(store);
        EXPECT_EQ(dumpStore(store), expected + "\n");
        EXPECT_EQ(textCount(store.texts), std::set<std::string>(c.texts.begin(), c.texts.end()).size());
    }
}

}  // namespace
