// The 64-byte step of the atom skim: how far it goes over atoms that are not
// listed, and that it stops before line ends, syntax errors, selected names
// and the bytes of terms it leaves to the byte-by-byte skim; the same with
// every way of computing the masks this processor has.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "atom_blocks.h"
#include "block_sizes.h"
#include "filter_set.h"
#include "parse_results.h"
#include "parser.h"
#include "scanner.h"

namespace {

const BlockWidth kWidths[] = {BlockWidth::bytewise, BlockWidth::vector16, BlockWidth::vector32};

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
    std::vector<size_t> selected = {};  // offsets of the selected names passed
    // Each of them as handed back: "text/arity" when the step saw the whole
    // atom, "name..." when it leaves the arguments to the caller.
    std::vector<std::string> atoms = {};
};

TEST(SkipAtomBlocks, StopsAtTheLastSafeNameStart) {
    const BlockCase cases[] = {
        {"two clean blocks", atoms(10) + "\n", "sel", true, 117},
        {"line end", atoms(3) + "\n" + atoms(10), "sel", true, 26},
        {"carriage return", atoms(3) + "\r" + atoms(10), "sel", true, 26},
        {"selected name", atoms(4) + "sel(a) " + atoms(10), "sel", true, 124, {52}, {"sel(a)/1"}},
        {"selected name, query mode", atoms(4) + "sel(a) " + atoms(10), "sel", false, 124},
        {"first byte shared only", atoms(4) + "step(a) " + atoms(10), "sel", true, 125},
        {"selected name without arguments", atoms(4) + "sel " + atoms(10), "sel", true, 121, {52}, {"sel/0"}},
        {"selected name before a line end", atoms(4) + "sel\n" + atoms(10), "sel", true, 52},
        {"selected, blanks before the arguments", atoms(4) + "sel (a) " + atoms(10), "sel", true, 125, {52}, {"sel..."}},
        {"selected, blanks between the arguments", atoms(4) + "sel(a, b) " + atoms(10), "sel", true, 179, {52},
         {"sel..."}},
        {"selected, the arguments in the next block", atoms(4) + "s(aaaaaaaaaa,b) " + atoms(10), "s", true, 185, {52},
         {"s..."}},
        {"selected, the name ends in the next block", atoms(4) + "selectedname(a) " + atoms(10), "selectedname", true,
         185, {52}, {"selectedname..."}},
        {"selected, nothing after the name in the block", atoms(4) + "selected    (a) " + atoms(10), "selected", true,
         185, {52}, {"selected..."}},
        {"selected, three arguments", atoms(3) + "sel(a,bb,c) x " + atoms(10), "sel", true, 118, {39}, {"sel(a,bb,c)/3"}},
        {"selected names, the last not passed", atoms(4) + "sel sel(a,b) " + atoms(4) + "sel\n" + atoms(5), "sel", true,
         117,
         {52, 56},
         {"sel/0", "sel(a,b)/2"}},
        {"selected number before a parenthesis", atoms(4) + "7(a) " + atoms(10), "7", true, 122, {52}, {"7/0"}},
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
        {"nine first bytes", atoms(10), "a,b,c,d,e,f,g,i,j", true, 0},
        {"eight first bytes", atoms(10), "a,b,c,d,e,f,g,i", true, 117},
        {"names next to each other", atoms(4) + "a b c d e f g h i j k l m n o p q r s t " + atoms(6), "sel", true, 118},
        {"selected at one arity only", atoms(4) + "sel(a,b) " + atoms(10), "sel/1", true, 126, {52}, {"sel(a,b)/2"}},
        {"negative number", atoms(4) + "p(-1) " + atoms(10), "sel", true, 52},
        {"classical negation", atoms(4) + "-p(a) " + atoms(10), "sel", true, 39},
        {"prime", atoms(4) + "p'(a) " + atoms(10), "sel", true, 52},
        {"string", atoms(4) + "p(\"a b\") " + atoms(10), "sel", true, 52},
        {"inf", atoms(4) + "p(#inf) " + atoms(10), "sel", true, 52},
        {"tuple", atoms(4) + "p((a,b)) " + atoms(10), "sel", true, 52},
        {"backslash between atoms", atoms(4) + "\\ " + atoms(10), "sel", true, 119},
    };
    for (BlockWidth width : kWidths) {
        if (!canUseBlockWidth(width)) continue;
        for (const BlockCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / width " + std::to_string(static_cast<int>(width)));
            Filter filter = makeFilter(c.filter);
            const char* begin = c.text.data();  // std::string ends in the zero byte the scanner puts there
            SelectedStarts selected;
            const char* stop = skipAtomBlocksWith(width, begin, begin + c.text.size(), filter, c.listing, selected);
            EXPECT_EQ(static_cast<size_t>(stop - begin), c.stop);
            std::vector<size_t> offsets;
            std::vector<std::string> atoms;
            for (size_t i = 0; i < selected.count; ++i) {
                const SelectedName& name = selected.at[i];
                offsets.push_back(static_cast<size_t>(name.start - begin));
                atoms.push_back(name.stop ? std::string(name.start, name.stop) + "/" + std::to_string(name.arity)
                                          : std::string(name.start, name.end) + "...");
            }
            EXPECT_EQ(offsets, c.selected);
            if (c.listing) {
                EXPECT_EQ(atoms, c.atoms);
            }
        }
    }
}

// The vector ways against the bytewise one, from every start in a block, on
// text that mixes atoms with every byte the masks tell apart.
TEST(SkipAtomBlocks, VectorMasksAgreeWithBytewise) {
    std::mt19937 random(7);
    const std::vector<std::string> pieces = {"holds(n1,t2) ", "sel(a) ", "step ", "p ( a , b ) ", " ", "\t",
                                             "-", "'", "\"", "#", "\\", "(", ")", ",", "?", "\n", "\r",
                                             "\xff", std::string(1, '\0'), "_x9 ", "Z(q) ", "s"};
    const char* filters[] = {"sel", "sel,step,holds", "", "a,b,c,d,e"};
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        while (text.size() < 300) text += pieces[random() % pieces.size()];
        const char* begin = text.data();
        const char* end = begin + text.size();
        Filter filter = makeFilter(filters[i % 4]);
        bool listing = i % 3 != 0;
        for (size_t start = 0; start < 64; start += 1 + random() % 8) {
            SelectedStarts expectedSelected;
            const char* expected =
                skipAtomBlocksWith(BlockWidth::bytewise, begin + start, end, filter, listing, expectedSelected);
            for (BlockWidth width : {BlockWidth::vector16, BlockWidth::vector32}) {
                if (!canUseBlockWidth(width)) continue;
                SCOPED_TRACE(::testing::PrintToString(text) + " from " + std::to_string(start));
                SelectedStarts selected;
                ASSERT_EQ(skipAtomBlocksWith(width, begin + start, end, filter, listing, selected), expected);
                ASSERT_EQ(selected.count, expectedSelected.count);
                for (size_t k = 0; k < selected.count; ++k) ASSERT_EQ(selected.at[k].start, expectedSelected.at[k].start);
            }
        }
    }
}

// The 64-byte step is only a pre-filter: whatever it passes, the skim byte by
// byte would pass too. Long lines of clean atoms with now and then a term it
// leaves to the skim (tuples, signs, strings, numbers before a parenthesis, a
// quote that opens no string, a selected name), parsed with the step and
// without it, at every block size, must give the same results.
TEST(SkipAtomBlocks, AgreesWithTheByteByBytePath) {
    std::mt19937 random(4242);
    const std::vector<std::string> clean = {"holds(n1,t2) ", "on(a,b) ", "x ", "step(12) ", "p(q,r,s) ",
                                            "goal(n77,t3) ", "sel(a,b) ", "sel ", "sel(a) ", "sel\t( a ,b\\) ",
                                            "7(a) ", "7 "};
    const std::vector<std::string> odd = {"(1,2) ", "-(a,b) ", "7(a) ", "\"s t\"(x) ", "sel ", "q(-(1,2)) ",
                                          "a \\\" b ", "p (a) ", "p(a)(b) ", "#inf ", "f((a,),()) ", "p() ",
                                          "s(a,)", "?", "z:", "sel(f(x)) ", "p(\"a) sel(b\") ", "p(\"x, sel \") ",
                                          "\" sel \" "};
    const char* filters[] = {"sel", "sel,/2", "x,q/1", "", "on,step,goal,holds", "sel/2,7,x,goal/0,p/3,h,o,q"};
    for (int i = 0; i < 300; ++i) {
        std::string input = "first\n";
        int lines = 1 + static_cast<int>(random() % 4);
        for (int l = 0; l < lines; ++l) {
            int atoms = 10 + static_cast<int>(random() % 60);
            for (int a = 0; a < atoms; ++a) {
                const auto& from = random() % 12 == 0 ? odd : clean;
                input += from[random() % from.size()];
            }
            input += "\n";
        }
        input += "SATISFIABLE\n";
        std::string filter = filters[i % 6];
        Filter f = makeFilter(filter);
        for (size_t blockSize : kBlockSizes) {
            SCOPED_TRACE("input " + input + " filter " + filter + " block " + std::to_string(blockSize));
            std::string results[2];
            for (int step = 0; step < 2; ++step) {
                Scanner scanner = makeScanner(memoryReader(input, blockSize));
                useBlockStep(scanner, step == 1);
                ParseResults r;
                std::string errors;
                int parsed = yyparse(scanner, f, r, errors);
                results[step] = std::to_string(parsed) + errors + std::string(r.listing.text.view()) +
                                (r.hassat ? " sat" : "");
            }
            ASSERT_EQ(results[1], results[0]);
        }
    }
}

}  // namespace
