// Tuple: exact equality and the printed form.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tuple.h"

namespace {

// Each case is compared in both orders, so equality must hold symmetrically. The rows show that
// names and arguments compare as exact text: letter case counts, "1" differs from "01", a prefix
// is not a match, and the argument count and order both matter.
TEST(Tuple, Equality) {
    struct Case {
        const char* name;
        Tuple left, right;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"separately made p(a)", {"p", {"a"}}, {"p", {"a"}}, true},
        {"no arguments against one", {"p", {}}, {"p", {"a"}}, false},
        {"argument order", {"p", {"a", "b"}}, {"p", {"b", "a"}}, false},
        {"letter case of the name", {"P", {}}, {"p", {}}, false},
        {"numbers compare as text", {"p", {"1"}}, {"p", {"01"}}, false},
        {"an argument's prefix", {"p", {"ab"}}, {"p", {"a"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.left == c.right, c.equal);
        EXPECT_EQ(c.right == c.left, c.equal);
    }
}

// Each case shows the printed form: an atom without arguments has no parentheses, arguments are
// joined by commas without blanks, and a full stop ends it.
TEST(Tuple, PrintedForm) {
    struct Case {
        Tuple atom;
        const char* printed;
    };
    const std::vector<Case> cases = {
        {{"q", {}}, "q."},
        {{"p", {"a"}}, "p(a)."},
        {{"p", {"a", "b", "c"}}, "p(a,b,c)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        std::string out = "x ";  // appended to, never replaced
        appendPrinted(out, c.atom);
        EXPECT_EQ(out, std::string("x ") + c.printed);
    }
}

}  // namespace
