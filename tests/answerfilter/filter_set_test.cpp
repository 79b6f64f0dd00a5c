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

}  // namespace
