// The order of texts and tuples, on every sorting path: pairs of tuples
// compared one by one, random byte texts ranked at every number of key
// bytes, tuple lists sorted and made unique, and whole conversions large
// enough for the paths of large lists.
#include "tuple_order.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert.h"

namespace {

TEST(StructureWriter, TupleOrder) {
    StringTable table;
    auto tuple = [&](std::initializer_list<const char*> texts) {
        std::vector<uint32_t> ids;
        for (const char* t : texts) ids.push_back(intern(table, t));
        return ids;
    };
    struct Case {
        const char* name;
        std::vector<uint32_t> before, after;
    };
    // Built first so that every text is interned before the ranks are taken.
    const Case cases[] = {
        {"numbers as text", tuple({"10"}), tuple({"9"})},
        {"prefix tuple first", tuple({"A"}), tuple({"A", "B"})},
        {"prefix element first", tuple({"A"}), tuple({"Ab"})},
        {"digit before capital", tuple({"9"}), tuple({"A"})},
        {"capital before underscore", tuple({"Z"}), tuple({"_"})},
        {"underscore before small", tuple({"_"}), tuple({"a"})},
        {"bytes are unsigned", tuple({"z"}), tuple({"\xc3"})},
        {"first unequal element decides", tuple({"A", "Z"}), tuple({"B", "A"})},
        {"empty tuple first", tuple({}), tuple({""})},
    };
    TextOrder order = orderTexts(table);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LT(compareTuples(c.before, c.after, order.rank), 0);
        EXPECT_GT(compareTuples(c.after, c.before, order.rank), 0);
        EXPECT_EQ(compareTuples(c.before, c.before, order.rank), 0);
    }
}

// Large lists take other sorting paths than small ones (an in-place radix
// sort for pairs, a bitmap for single elements, a plain sort for a short
// list among many texts): random facts, with repeats,
// texts that are prefixes of others and long texts, must come out in the
// order and without the duplicates that a plain sort of string vectors gives.
TEST(StructureWriter, LargeListsSortLikeStringVectors) {
    std::mt19937 random(7);
    auto word = [&]() {
        static const char* stems[] = {"a", "ab", "abc", "b", "n", "x_", "zz", "a1", "longername_", "9", "10"};
        std::string w = stems[random() % std::size(stems)];
        if (random() % 3 != 0) w += std::to_string(random() % 3000);
        return w;
    };
    auto upper = [](std::string w) {
        if (w[0] >= 'a' && w[0] <= 'z') w[0] = static_cast<char>(w[0] - 32);
        return w;
    };
    std::map<std::string, std::set<std::vector<std::string>>> expected;
    std::string facts;
    for (int i = 0; i < 60000; ++i) {
        int arity = i % 7 == 0 ? 3 : 1 + static_cast<int>(random() % 2);
        std::string name = arity == 1 ? "one" : arity == 2 ? "two" : "three";
        if (i % 500 == 0) {  // a list too short for the bitmap
            arity = 1;
            name = "few";
        }
        std::vector<std::string> tuple;
        facts += name + "(";
        for (int k = 0; k < arity; ++k) {
            std::string w = word();
            facts += (k > 0 ? "," : "") + w;
            tuple.push_back(upper(w));
        }
        facts += ").\n";
        expected[upper(name)].insert(tuple);
    }
    std::string structure = "Data:\n";
    for (const char* name : {"One", "Two", "Three", "Few"}) {
        structure += std::string(name) + " = {";
        bool first = true;
        for (const std::vector<std::string>& tuple : expected[name]) {
            structure += first ? "" : "; ";
            first = false;
            for (size_t k = 0; k < tuple.size(); ++k) structure += (k > 0 ? "," : "") + tuple[k];
        }
        structure += "}\n";
    }
    ConvertResult result = convertFacts(facts, {"One", "Two", "Three", "Few"}, kDefaultBlockSize);
    EXPECT_EQ(result.status, kExitOk);
    EXPECT_EQ(result.structure, structure);
}

// Random byte strings: a stem of zero bytes, of 0xff bytes or of neither,
// of fewer than longestStem bytes, up to and beyond the eight bytes of the
// sort keys, then a tail of a few byte values (zero and 0xff among them).
// Their numbers reach each way of sorting: a handful (compared one by one),
// hundreds and thousands (dealt into buckets by byte, with large buckets for
// byte 0 and byte 0xff at every depth, and groups that share all eight key
// bytes, and with long stems the next eight and the eight after).
std::vector<std::string> randomByteTexts(std::mt19937& random, size_t count, size_t longestStem = 11) {
    static const char bytes[] = {'\0', '\1', 'A', 'a', '\xfe', '\xff'};
    static const char stems[] = {'\0', '\xff', 'A'};
    std::set<std::string> texts;
    while (texts.size() < count) {
        std::string text(random() % longestStem, stems[random() % 3]);
        for (size_t tail = random() % 5; tail > 0; --tail) text += bytes[random() % 6];
        texts.insert(text);
    }
    std::vector<std::string> shuffled(texts.begin(), texts.end());
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    return shuffled;
}

TEST(StructureWriter, TextOrderIsTheComparatorsOrder) {
    std::mt19937 random(11);
    for (size_t longestStem : {size_t{11}, size_t{40}}) {
        for (size_t count : {size_t{0}, size_t{1}, size_t{20}, size_t{300}, size_t{5000}, size_t{20000}}) {
            StringTable table;
            std::vector<std::string> texts = randomByteTexts(random, count, longestStem);
            for (const std::string& text : texts) intern(table, text);
            std::vector<std::string_view> expected(texts.begin(), texts.end());
            std::sort(expected.begin(), expected.end(), textBefore);
            // 0: as many key bytes as fit beside the ids; fewer re-key the
            // records more often, as many texts do on large inputs.
            for (unsigned keyBytes : {0u, 1u, 3u, 5u}) {
                SCOPED_TRACE("texts: " + std::to_string(count) + ", stems below " + std::to_string(longestStem) +
                             ", key bytes " + std::to_string(keyBytes));
                TextOrder order = keyBytes == 0 ? orderTexts(table) : orderTexts(table, keyBytes);
                ASSERT_EQ(order.count, count);
                size_t wrong = 0;
                for (uint32_t r = 0; r < count; ++r) {
                    wrong += textOf(table, order.byRank[r]) != expected[r];
                    wrong += order.rank[order.byRank[r]] != r;
                }
                EXPECT_EQ(wrong, 0u);
            }
        }
    }
}

// Every list shape (one element, two, more, mixed), small and large beside
// many texts, with repeats: sorted and unique as a plain set of string
// vectors ordered by the same comparator.
TEST(StructureWriter, TupleListsSortUniqueLikeASet) {
    std::mt19937 random(5);
    StringTable table;
    std::vector<std::string> texts = randomByteTexts(random, 20000);
    std::vector<uint32_t> ids;
    for (const std::string& text : texts) ids.push_back(intern(table, text));
    TextOrder order = orderTexts(table);
    auto tupleBefore = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), textBefore);
    };
    struct Case {
        const char* name;
        size_t tuples;
        size_t pool;  // distinct texts drawn from, so that tuples repeat
        std::vector<uint32_t> arities;
    };
    const Case cases[] = {
        {"few singles among many texts", 40, 10, {1}},
        {"many singles", 30000, 20000, {1}},
        {"few pairs", 30, 4, {2}},
        {"many pairs", 200000, 600, {2}},
        {"triples", 5000, 20, {3}},
        {"mixed arities", 5000, 10, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TupleList list;
        std::set<std::vector<std::string>, decltype(tupleBefore)> expected(tupleBefore);
        bool mixed = c.arities.size() > 1;
        list.arity = c.arities[0];
        for (size_t k = 0; k < c.tuples; ++k) {
            uint32_t arity = c.arities[k % c.arities.size()];
            std::vector<std::string> tuple;
            for (uint32_t i = 0; i < arity; ++i) {
                size_t pick = random() % c.pool;
                list.elems.push_back(ids[pick]);
                tuple.push_back(texts[pick]);
            }
            if (mixed) list.ends.push_back(static_cast<uint32_t>(list.elems.size()));
            expected.insert(tuple);
        }
        list.count = static_cast<uint32_t>(c.tuples);
        sortUniqueTuples(list, order);
        ASSERT_EQ(list.count, expected.size());
        uint32_t k = 0;
        for (const std::vector<std::string>& tuple : expected) {
            std::span<const uint32_t> got = tupleAt(list, k++).ids;
            std::vector<std::string> gotTexts;
            for (uint32_t id : got) gotTexts.emplace_back(textOf(table, id));
            ASSERT_EQ(gotTexts, tuple) << "tuple " << k - 1;
        }
    }
}

}  // namespace
