// split: which fields a filter list gives, empty ones included.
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

TEST(Split, FieldsInOrder) {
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

TEST(Split, AddsToWhatTheSetHolds) {
    FilterSet names = {"q"};
    split("p,p,,r", ',', names);
    EXPECT_EQ(names, (FilterSet{"", "p", "q", "r"}));
}

// Membership is exact; the quick test on first byte and length must never
// reject a name that is in the set, however long.
TEST(Split, Membership) {
    std::string longName(100, 'x');
    Filter filter = makeFilter("p,,node,Q_1," + longName);
    for (std::string name : {"p", "node", "Q_1", longName.c_str()}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isSelected(filter, name));
    }
    std::string longer = longName + "x";
    for (std::string name : {"P", "nod", "nodes", "q_1", "", "x", longer.c_str()}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(isSelected(filter, name));
    }
}

}  // namespace
