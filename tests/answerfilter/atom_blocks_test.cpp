// The 64-byte step of the atom skim: how far it goes over atoms that are not
// listed, and that it stops before line ends, syntax errors and selected names.
#include <string>

#include <gtest/gtest.h>

#include "atom_blocks.h"
#include "filter_set.h"

namespace {

// n atoms of 13 bytes each, a blank after every one.
std::string atoms(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "holds(n1,t2) ";
    return text;
}

struct BlockCase {
    const char* name;
    std::string text;
    std::string filter;
    bool listing;
    size_t stop;  // offset of the returned name start
};

TEST(SkipAtomBlocks, StopsAtTheLastSafeNameStart) {
    const BlockCase cases[] = {
        {"two clean blocks", atoms(10) + "\n", "sel", true, 117},
        {"line end", atoms(3) + "\n" + atoms(10), "sel", true, 26},
        {"carriage return", atoms(3) + "\r" + atoms(10), "sel", true, 26},
        {"selected name", atoms(4) + "sel(a) " + atoms(10), "sel", true, 52},
        {"selected name, query mode", atoms(4) + "sel(a) " + atoms(10), "sel", false, 124},
        {"first byte shared only", atoms(4) + "step(a) " + atoms(10), "sel", true, 125},
        {"selected name without arguments", atoms(4) + "sel " + atoms(10), "sel", true, 52},
        {"two arguments without comma", atoms(4) + "p(a b) " + atoms(10), "sel", true, 52},
        {"comma between atoms", atoms(4) + "p(a), q " + atoms(10), "sel", true, 52},
        {"nested atom", atoms(4) + "p(f(a)) " + atoms(10), "sel", true, 52},
        {"empty argument list", atoms(4) + "p() " + atoms(10), "sel", true, 52},
        {"parenthesis after an atom", atoms(4) + "p(a)(b) " + atoms(10), "sel", true, 52},
        {"question mark", atoms(2) + "?" + atoms(10), "sel", true, 13},
        {"line end inside an argument list", atoms(4) + "p(a,\nb) " + atoms(10), "sel", true, 52},
        {"less than a block", atoms(4), "sel", true, 0},
        {"atom across the block edge", atoms(4) + "edge(n12345,n67890) " + atoms(10), "sel", true, 189},
        {"blanks inside an atom", atoms(4) + "p (a ,b ) " + atoms(10), "sel", true, 179},
        {"zero byte between atoms", atoms(4) + std::string(1, '\0') + atoms(10), "sel", true, 118},
        {"five first bytes", atoms(10), "a,b,c,d,e", true, 0},
        {"names next to each other", atoms(4) + "a b c d e f g h i j k l m n o p q r s t " + atoms(6), "sel", true, 118},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        Filter filter = makeFilter(c.filter);
        const char* begin = c.text.data();  // std::string ends in the zero byte the scanner puts there
        const char* stop = skipAtomBlocks(begin, begin + c.text.size(), filter, c.listing);
        EXPECT_EQ(static_cast<size_t>(stop - begin), c.stop);
    }
}

}  // namespace
