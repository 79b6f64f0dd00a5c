// What the grounder does with the terms of a fact that factconv keeps as
// they are: variables, which make the grounder reject the file as unsafe.
// Checked at read sizes that cut every word.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert.h"
#include "store_dump.h"

namespace {

const size_t kBlockSizes[] = {1, 2, 7, 4093, kDefaultBlockSize};

// Facts with a variable are kept, and one warning line counts them and
// shows the first; "_c" and "__x" are constants to the grounder.
TEST(FactTerms, VariablesAreKeptAndCounted) {
    struct Case {
        const char* name;
        std::string input;
        std::string dump;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"one", "p(X,Y). p(a,b).", "P: (X, Y), (A, B)\n",
         {"1 fact with a variable kept, which the grounder rejects as unsafe: p(X,Y)"}},
        {"constants that begin with underscores", "p(_c). p(__x, -_y). p(a'B).", "P: (_c), (__x, -_y), (A'B)\n", {}},
        {"every form of variable", "q. p(_). p(__X). p(-X). p(a,_X).", "P: (_), (__X), (-X), (A, _X)\n",
         {"4 facts with variables kept, which the grounder rejects as unsafe, the first: p(_)"}},
        {"one alternative of a pool", "p(a;X).", "P: (A), (X)\n",
         {"1 fact with a variable kept, which the grounder rejects as unsafe: p(a;X)"}},
        {"variables in rules and compound facts are not counted", "p(f(X)). q(X) :- p(X). p(1).", "P: (1)\n",
         {"1 fact with compound arguments skipped: p(f(X))", "1 rule skipped: q(X) :- p(X)."}},
        {"a string or a range is no variable", "p(\"X\", 1..3).", "P: (\"X\", 1..3)\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t block : kBlockSizes) {
            SCOPED_TRACE("block size " + std::to_string(block));
            EXPECT_EQ(scanAndDump(c.input, {"P"}, block), c.dump);
            EXPECT_EQ(convertFacts(c.input, {"P"}, block).warnings, c.warnings);
        }
    }
}

}  // namespace
