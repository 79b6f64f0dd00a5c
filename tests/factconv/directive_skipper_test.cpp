// Directives read to their full stop across lines, parentheses of rules and
// weights without their ']', at read sizes that cut every token. Where the
// grounder accepts the input, the expected facts are those that
// `gringo --text` prints for it.
#include "directive_skipper.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert.h"
#include "store_dump.h"

namespace {

const size_t kBlockSizes[] = {1, 2, 7, 4093, kDefaultBlockSize};

struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> words;
    std::string expected;  // the store's dump
    std::vector<std::string> warnings;
};

void expectConverts(const Case* first, const Case* last) {
    for (const Case* c = first; c != last; ++c) {
        SCOPED_TRACE(c->name);
        for (size_t block : kBlockSizes) {
            SCOPED_TRACE("block size " + std::to_string(block));
            EXPECT_EQ(scanAndDump(c->input, c->words, block), c->expected);
            EXPECT_EQ(convertFacts(c->input, c->words, block).warnings, c->warnings);
        }
    }
}

// Each directive over several lines: its body gives no facts, and what
// follows its full stop is read again.
TEST(DirectiveSkipper, EveryDirectiveOverSeveralLines) {
    const Case cases[] = {
        {"#const", "#const n = 3\n  .\np(1).", {"P", "N"}, "P: (1)\n", {}},
        {"#show with a condition", "#show (X,Y) :\n  edge(X,Y).\nedge(a,b).", {"Edge"}, "Edge: (A, B)\n", {}},
        {"#minimize", "#minimize {\n C,X : cost(X,C)\n}.\ncost(a,1).", {"Cost"}, "Cost: (A, 1)\n", {}},
        {"#maximize", "#maximize { 1@2,X :\n p(X) }.\np(1).", {"P"}, "P: (1)\n", {}},
        {"#heuristic and its weight", "#heuristic p(X) :\n q(X). [1@1,\n sign]\nq(1).", {"P", "Q", "Sign"},
         "Q: (1)\n", {}},
        {"#external", "#external e(1..\n 2).\ne(3).", {"E"}, "E: (3)\n", {}},
        {"#program", "#program\n base.\np(1).", {"P", "Base"}, "P: (1)\n", {}},
        {"#defined", "#defined\n d/1.\nd(2).", {"D"}, "D: (2)\n", {}},
        {"#project", "#project\n p/1.\np(1).", {"P"}, "P: (1)\n", {}},
        {"#edge", "#edge (a,\n b) : c.\nc.", {"A", "B", "C"}, "C: ()\n", {}},
        {"#script to its #end", "#script (python)\ndef f():\n  return 1.5 # p(9).\n#end.\np(1).", {"P"},
         "P: (1)\n", {}},
        {"no full stop in strings, comments, parentheses or ranges",
         "#show p(\"a.\", 1..2, (3.4)) % .\n%* . *% : q(1).\np(1).", {"P", "Q"}, "P: (1)\n", {}},
        {"a range's dots", "#show q(X) : X = 1..\n 2, r(X).\np(1).", {"P", "R"}, "P: (1)\n", {}},
        {"a # of no directive keeps its line", "#foo q(1).\nr(2).", {"Q", "R"}, "R: (2)\n", {}},
        {"#include is not followed", "#include\n \"other.lp\".\np(1).", {"P"}, "P: (1)\n",
         {"1 #include not followed, its file is not read: #include  \"other.lp\"."}},
        {"#include with a comment", "#include % the file\n \"x.lp\".", {"P"}, "",
         {"1 #include not followed, its file is not read: #include % the file  \"x.lp\"."}},
        {"several #include", "#include \"a.lp\". #include \"b.lp\".", {"P"}, "",
         {"2 #include directives not followed, their files are not read, the first: #include \"a.lp\"."}},
        {"a directive open at the end", "p(1).\n#show q(2)\n", {"P", "Q"}, "P: (1)\n",
         {"line 2: atom without a closing parenthesis skipped, 11 bytes from its name to the end of the input"}},
        {"a script without #end", "#script (lua) x = 1. p(1).", {"P"}, "",
         {"line 1: atom without a closing parenthesis skipped, 26 bytes from its name to the end of the input"}},
    };
    expectConverts(std::begin(cases), std::end(cases));
}

// A full stop in a rule's parentheses ends nothing, and a weak constraint
// whose weight has no ']' ends at the next full stop instead of taking the
// rest of the input. The grounder rejects both; the facts around them stay.
TEST(DirectiveSkipper, RulesEndAtTheirOwnFullStop) {
    const Case cases[] = {
        {"a full stop in parentheses", "q :- (a.b).\np(1).", {"P", "B"}, "P: (1)\n",
         {"1 rule skipped: q :- (a.b)."}},
        {"nested parentheses", "q :- ((a.b).c). p(1).", {"P", "C"}, "P: (1)\n", {"1 rule skipped: q :- ((a.b).c)."}},
        {"a weight without ']'", ":~ p(1). [1\np(2).\np(3).", {"P"}, "P: (3)\n",
         {"1 rule skipped: :~ p(1). [1 p(2)."}},
        {"a range in a weight", ":~ p(1). [1..2@1]\np(3).", {"P"}, "P: (3)\n", {"1 rule skipped: :~ p(1). [1..2@1]"}},
    };
    expectConverts(std::begin(cases), std::end(cases));
}

}  // namespace
