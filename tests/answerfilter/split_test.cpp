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
    FilterSet filter = {"q"};
    split("p,p,,r", ',', filter);
    EXPECT_EQ(filter, (FilterSet{"", "p", "q", "r"}));
    EXPECT_TRUE(isSelected(filter, "r"));
    EXPECT_FALSE(isSelected(filter, "R"));
    EXPECT_FALSE(isSelected(filter, "p "));
}

}  // namespace
