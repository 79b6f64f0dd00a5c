// Longest-match rules of the fact scanner, at block sizes that cut every
// token, comment and range at every possible point.
#include "fact_scanner.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store_dump.h"

namespace {

using namespace std::string_literals;

const size_t kBlockSizes[] = {1, 2, 7, 4093, kDefaultBlockSize};

// Scans input at every block size and expects the same data each time.
void expectScan(const std::string& input, const std::string& expected) {
    for (size_t block : kBlockSizes) {
        SCOPED_TRACE("block size " + std::to_string(block));
        EXPECT_EQ(scanAndDump(input, {}, block), expected);
    }
}

TEST(Scanner, Rules) {
    struct Case {
        const char* name;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"facts on lines", "edge(a,b).\nedge(b,d).\n", "Edge: (A, B), (B, D)\n"},
        {"duplicates kept", "edge(a,b). edge(a,b).\n", "Edge: (A, B), (A, B)\n"},
        {"range argument", "num(1..5).\n", "Num: (1..5)\n"},
        {"atom without parentheses stays open", "p.\nq(a).\n", "P: (Q, A)\n"},
        {"empty parentheses", "p().\n", "P: ()\n"},
        {"open atom at the end is dropped", "p(a", ""},
        {"names start at a small letter", "Xfoo(a).\n_bar(b).\n9baz(d).\n",
         "Bar: (B)\nBaz: (D)\nFoo: (A)\n"},
        {"capital first letter is skipped", "Edge(a,b).\n", "Dge: (A, B)\n"},
        {"all capitals", "EDGE(a,b).\n", "A: (B)\n"},
        {"nesting is not known", "p(f(a),b).\n", "B: ()\nP: (F, A)\n"},
        {"signs and quotes are skipped", "p(-3,'Hello world').\n", "P: (3, Hello, World)\n"},
        {"range fallbacks", "p(1.5, 1..x, 12a..3, 1..5abc).\n",
         "P: (1, 5, 1, X, 12a, 3, 1..5, Abc)\n"},
        {"range at the end of the input", "p(1..", ""},
        {"digits then dots at the end", "p(7..)", "P: (7)\n"},
        {"only the first byte is capitalised", "p(aBc, Abc, _x, 1abc).\n",
         "P: (ABc, Abc, _x, 1abc)\n"},
        {"comment line", "% note(b)\np(a).\n", "P: (A)\n"},
        {"comment after a fact", "p(a). % note(b)\n", "P: (A)\n"},
        {"comment without newline is scanned", "p(a).\n% last(b)", "Last: (B)\nP: (A)\n"},
        {"percent inside an atom", "p(a, % note\nb).\n", "P: (A, Note, B)\n"},
        {"carriage returns", "p(a).\r\nq(b).\r\n", "P: (A)\nQ: (B)\n"},
        {"comment ending in carriage return", "% x(y)\r\np(a).\r\n", "P: (A)\n"},
        {"rule syntax", "x :- y(a).\n", "X: (Y, A)\n"},
        {"NUL and high bytes are other bytes", "p(a\0b,\xc3\xa9z).\n"s,
         "P: (A, B, Z)\n"},
        {"empty input", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectScan(c.input, c.expected);
    }
}

// A token several times larger than the first buffer, and a comment that
// spans many blocks, must come through whole.
TEST(Scanner, MatchesLargerThanTheBuffer) {
    std::string tail(3 * kDefaultBlockSize, '7');
    std::string input = "% ";
    input.append(2 * kDefaultBlockSize, 'c').append(" z(z)\nx").append(tail);
    input.append("(a").append(tail).append(",b).\n");
    std::string expected = "X";
    expected.append(tail).append(": (A").append(tail).append(", B)\n");
    for (size_t block : {size_t{7}, size_t{4093}, kDefaultBlockSize}) {
        SCOPED_TRACE("block size " + std::to_string(block));
        EXPECT_EQ(scanAndDump(input, {}, block), expected);
    }
}

// A long last line of "%" without a newline: each "%" falls back to one
// skipped byte. Searching to the end again for every one would take hours.
TEST(Scanner, UnterminatedPercentLineStaysLinear) {
    std::string input = "p(a).\n" + std::string(4'000'000, '%') + "q(b)%%";
    EXPECT_EQ(scanAndDump(input, {}, 4096), "P: (A)\nQ: (B)\n");
}

// Atoms are stored in batches: hundreds of atoms of every arity, typed and
// untyped, repeated texts and new ones, must land in the order of the input,
// and an atom left open at the end adds nothing.
TEST(Scanner, ManyAtomsLandInInputOrder) {
    std::string input;
    std::map<std::string, std::vector<std::string>> expected;
    const char* names[] = {"p", "q", "rel"};
    for (int i = 0; i < 700; ++i) {
        std::string name = names[i % 3];
        int arity = i % 5;
        input.append(name).append("(");
        std::string tuple = "(";
        for (int k = 0; k < arity; ++k) {
            std::string number = std::to_string((i * 7 + k) % 97);
            input.append(k > 0 ? ",v" : "v").append(number);
            tuple.append(k > 0 ? ", V" : "V").append(number);
            if (name == "p" && k < 2) expected[k == 0 ? "T" : "U"].push_back("(V" + number + ")");
        }
        input.append(").\n");
        name[0] = static_cast<char>(name[0] - 32);
        expected[name].push_back(tuple + ")");
    }
    input += "p(open, atom";
    std::string dump;
    for (const auto& [key, tuples] : expected) {
        dump += key + ": ";
        for (size_t t = 0; t < tuples.size(); ++t) dump.append(t > 0 ? ", " : "").append(tuples[t]);
        dump += "\n";
    }
    for (size_t block : kBlockSizes) {
        SCOPED_TRACE("block size " + std::to_string(block));
        EXPECT_EQ(scanAndDump(input, {"P[2]", "T", "U"}, block), dump);
    }
}

TEST(Scanner, UpperCaseChangesOnlyASmallFirstLetter) {
    const std::pair<std::string, std::string> cases[] = {
        {"aBc", "ABc"}, {"1abc", "1abc"}, {"_x", "_x"}, {"Abc", "Abc"},
        {"z", "Z"},     {"\xe1x", "\xe1x"}, {"", ""},
    };
    std::string scratch;
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(upperCase(in, scratch), out);
    }
}

}  // namespace
