// makeFilter and split: which fields a filter list gives, empty ones included.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filter_set.h"

namespace {

// A collection that records every insert in order, duplicates included.
struct Fields {
    std::vector<std::string> items;
    void insert(const std::string& field) { items.push_back(field); }
};

TEST(FilterSet, FieldsInOrder) {
    struct Case {
        const char* text;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"p", {"p"}},
        {"p,q", {"p", "q"}},
        {",p", {"", "p"}},
        {"p,,q", {"p", "", "q"}},
        {"p,", {"p"}},
        {"p,,", {"p", ""}},
        {",", {""}},
        {",,", {"", ""}},
        {"p, q", {"p", " q"}},
        {"P,p,p", {"P", "p", "p"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        Fields fields;
        split(c.text, ',', fields);
        EXPECT_EQ(fields.items, c.fields);
    }
}

TEST(FilterSet, AddsToWhatTheSetHolds) {
    FilterSet names = {"q"};
    split("p,p,,r", ',', names);
    EXPECT_EQ(names, (FilterSet{"", "p", "q", "r"}));
}

// Membership is exact; the quick test on first byte and length must never
// reject a name that is in the set, however long. A field name/N selects the
// name at arity N only; a field without a count, every arity.
TEST(FilterSet, Membership) {
    std::string longName(100, 'x');
    struct Case {
        std::string filter;
        std::string name;
        size_t arity;
        bool selected;
    };
    const std::vector<Case> cases = {
        {"p,,node,Q_1," + longName, "p", 0, true},
        {"p,,node,Q_1," + longName, "node", 3, true},
        {"p,,node,Q_1," + longName, "Q_1", 1, true},
        {"p,,node,Q_1," + longName, longName, 2, true},
        {"p,,node,Q_1," + longName, "P", 0, false},
        {"p,,node,Q_1," + longName, "nod", 0, false},
        {"p,,node,Q_1," + longName, "nodes", 0, false},
        {"p,,node,Q_1," + longName, "q_1", 0, false},
        {"p,,node,Q_1," + longName, "", 0, false},
        {"p,,node,Q_1," + longName, longName + "x", 0, false},
        {"p/2", "p", 2, true},
        {"p/2", "p", 1, false},
        {"p/2", "p", 0, false},
        {"p/0", "p", 0, true},
        {"p/2,p/0", "p", 0, true},
        {"p/2,p/0", "p", 1, false},
        {"p/2,p", "p", 1, true},
        {"p/02", "p", 2, true},
        {"-p/1", "-p", 1, true},
        {"-p/1", "p", 1, false},
        {"p/", "p", 0, false},
        {"p/x", "p", 0, false},
        {"p/1x", "p", 1, false},
        {"p/ 1", "p", 1, false},
        {"p/1/2", "p/1", 2, true},
        {"p/1/2", "p", 1, false},
        {"p/99999999999999999999999", "p", 0, false},
        {"\"a/1\"", "\"a/1\"", 3, true},
        {"\"a,b\"", "\"a,b\"", 0, false},
        // Tuples: their name is empty, so only "/N" selects them.
        {"/1", "", 1, true},
        {"/2,p", "", 1, false},
        {"/0", "", 0, true},
        {"p,,q", "", 0, false},
        {"p,,q", "", 2, false},
        // Arities beyond the bit set, and many of them, are each found.
        {"p/64,p/1000,p/7", "p", 1000, true},
        {"p/64,p/1000,p/7", "p", 64, true},
        {"p/64,p/1000,p/7", "p", 7, true},
        {"p/64,p/1000,p/7", "p", 63, false},
        {"p/64,p/1000,p/7", "p", 999, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("filter " + c.filter + ", atom " + c.name + "/" + std::to_string(c.arity));
        EXPECT_EQ(isSelected(makeFilter(c.filter), c.name, c.arity), c.selected);
    }
}

// Names of up to 8 bytes are compared as one packed word, longer ones byte
// by byte: at every length around that border, a change of any one byte, one
// byte more or less, or a zero byte added, must not match; the name itself
// must, among many others of the same length in the table.
TEST(FilterSet, EveryByteOfANameCounts) {
    // Each look-up also through the one for names in a padded buffer, with
    // name bytes after the name that its mask must drop.
    auto isSelected = [](const Filter& filter, const std::string& name, size_t arity) {
        std::string padded = name + "abcdefgh";
        const Arities* inBuffer = selectionInBuffer(filter, std::string_view(padded).substr(0, name.size()));
        EXPECT_EQ(inBuffer, selection(filter, name)) << name;
        return inBuffer && selects(*inBuffer, arity);
    };
    for (size_t n = 1; n <= 17; ++n) {
        std::string name;
        for (size_t i = 0; i < n; ++i) name += static_cast<char>('a' + i);
        std::string list = name;
        for (char c = 'A'; c <= 'Z'; ++c) list.append(1, ',').append(n, c);
        Filter filter = makeFilter(list);
        SCOPED_TRACE(name);
        EXPECT_TRUE(isSelected(filter, name, 0));
        for (size_t i = 0; i < n; ++i) {
            std::string changed = name;
            changed[i] = 'z';
            EXPECT_FALSE(isSelected(filter, changed, 0)) << changed;
        }
        EXPECT_FALSE(isSelected(filter, name.substr(0, n - 1), 0));
        EXPECT_FALSE(isSelected(filter, name.substr(1), 0));
        EXPECT_FALSE(isSelected(filter, name + "a", 0));
        // Zero bytes added pack to the same word: in a small table that has
        // names of their lengths, some of them start their search at its slot.
        std::string few = name;
        for (size_t k = n + 1; k <= 12; ++k) few.append(1, ',').append(k, 'Q');
        Filter alone = makeFilter(few);
        for (std::string withZero = name + 'a'; withZero.size() <= 12;) {
            withZero.back() = '\0';
            EXPECT_FALSE(isSelected(filter, withZero, 0));
            EXPECT_FALSE(isSelected(alone, withZero, 0));
            withZero.push_back('a');
        }
        EXPECT_TRUE(isSelected(filter, std::string(n, 'Q'), 0));
    }
}

}  // namespace
