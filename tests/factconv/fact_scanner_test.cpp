// Longest-match rules of the fact scanner, at block sizes that cut every
// token, string, comment and nested term at every possible point.
#include "fact_scanner.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert.h"
#include "store_dump.h"

namespace {

using namespace std::string_literals;

const size_t kBlockSizes[] = {1, 2, 7, 4093, kDefaultBlockSize};

struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> words;  // the names whose tuples are kept
    std::string expected;
};

void expectScans(const Case* first, const Case* last) {
    for (const Case* c = first; c != last; ++c) {
        SCOPED_TRACE(c->name);
        for (size_t block : kBlockSizes) {
            SCOPED_TRACE("block size " + std::to_string(block));
            EXPECT_EQ(scanAndDump(c->input, c->words, block), c->expected);
        }
    }
}

// What the scanner did before signs, primes, strings and nested terms had
// a meaning, and still does on input that has none of them.
TEST(Scanner, PlainFacts) {
    const Case cases[] = {
        {"facts on lines", "edge(a,b).\nedge(b,d).\n", {"Edge"}, "Edge: (A, B), (B, D)\n"},
        {"duplicates kept", "edge(a,b). edge(a,b).\n", {"Edge"}, "Edge: (A, B), (A, B)\n"},
        {"range argument", "num(1..5).\n", {"Num"}, "Num: (1..5)\n"},
        {"empty parentheses", "p().\n", {"P"}, "P: ()\n"},
        {"blanks and line ends before the parenthesis", "p \n\r\t(a).\n", {"P"}, "P: (A)\n"},
        {"open atom at the end is dropped", "q(b). p(a", {"P", "Q"}, "Q: (B)\n"},
        {"names start at a small letter", "Xfoo(a).\n_bar(b).\n9baz(d).\n", {"Foo", "Bar", "Baz"},
         "Bar: (B)\nBaz: (D)\nFoo: (A)\n"},
        {"capital first letter is skipped", "Edge(a,b).\n", {"Dge"}, "Dge: (A, B)\n"},
        {"range fallbacks", "p(1.5, 1..x, 12a..3, 1..5abc).\n", {"P"},
         "P: (1, 5, 1, X, 12a, 3, 1..5, Abc)\n"},
        {"range at the end of the input", "p(1..", {"P"}, ""},
        {"digits then dots at the end", "p(7..)", {"P"}, "P: (7)\n"},
        {"only the first byte is capitalised", "p(aBc, Abc, _x, 1abc).\n", {"P"},
         "P: (ABc, Abc, _x, 1abc)\n"},
        {"comment line", "% note(b)\np(a).\n", {"P", "Note"}, "P: (A)\n"},
        {"comment after a fact", "p(a). % note(b)\n", {"P", "Note"}, "P: (A)\n"},
        {"percent inside an atom", "p(a, % note\nb).\n", {"P"}, "P: (A, Note, B)\n"},
        {"carriage returns", "p(a).\r\nq(b).\r\n", {"P", "Q"}, "P: (A)\nQ: (B)\n"},
        {"comment ending in carriage return", "% x(y)\r\np(a).\r\n", {"P", "X"}, "P: (A)\n"},
        {"NUL and high bytes are other bytes", "p(a\0b,\xc3\xa9z).\n"s, {"P"}, "P: (A, B, Z)\n"},
        {"names of one length and first letter", "ab(x). ac(y). ab(z).", {"Ab", "Ac"},
         "Ab: (X), (Z)\nAc: (Y)\n"},
        {"undeclared names leave nothing", "q(a). r(b,c). p(d).", {"P"}, "P: (D)\n"},
        {"empty input", "", {"P"}, ""},
    };
    expectScans(std::begin(cases), std::end(cases));
}

TEST(Scanner, Terms) {
    const Case cases[] = {
        {"negative numbers", "temp(berlin,-3). t(-0, 3-4).", {"Temp", "T"},
         "T: (-0, 3, -4)\nTemp: (Berlin, -3)\n"},
        {"signed words", "p(-a, -Bc, a-b, -_x, - a, --3).", {"P"},
         "P: (-A, -Bc, A, -B, _x, A, -3)\n"},
        {"signed ranges", "p(-3..5, -5..-1, 1..-2, -3..x, 1..-x).", {"P"},
         "P: (-3..5, -5..-1, 1..-2, -3, X, 1, -X)\n"},
        {"classical negation", "-rain(rome). rain(paris). -p. - q(a). -P(b).", {"-Rain", "Rain", "-P", "Q", "B"},
         "-P: ()\n-Rain: (Rome)\nB: ()\nQ: (A)\nRain: (Paris)\n"},
        {"primes", "p'(x'', a'b). p(1'). q('a).", {"P'", "P", "Q"},
         "P: (1')\nP': (X'', A'b)\nQ: (A)\n"},
        {"a prime after a range is skipped", "p(1..5').", {"P"}, "P: (1..5)\n"},
        {"atoms without arguments", "q.\np(1). r. s", {"Q", "P", "R", "S"},
         "P: (1)\nQ: ()\nR: ()\nS: ()\n"},
        {"a name never takes the next words", "a b c(d) e .", {"A", "B", "C", "E"},
         "A: ()\nB: ()\nC: (D)\nE: ()\n"},
        {"a comment is no parenthesis", "p % (x)\n(a). q(b).", {"P", "Q", "A"},
         "A: ()\nP: ()\nQ: (B)\n"},
        {"all capitals", "EDGE(a,b).\n", {"A", "B", "Edge"}, "A: ()\nB: ()\n"},
        {"strings", R"x(s("a b", "", "x\"y", "\\", "(", ")", "%", 'q').)x", {"S"},
         R"x(S: ("a b", "", "x\"y", "\\", "(", ")", "%", Q'))x" "\n"},
        {"a string ends before a line end", "s(\"a\nb\", c).", {"S"}, "S: (A, B, C)\n"},
        {"an escaped line end ends no string", "s(\"a\\\nb\").", {"S"}, "S: (A, B)\n"},
        {"a string right after a failed one", "s(\"a\n\"b\").", {"S"}, "S: (A, \"b\")\n"},
        {"a quote without its mate is skipped", "s(\"open).\nt(\"x\\\").", {"S", "T"},
         "S: (Open)\nT: (X)\n"},
        {"a NUL byte inside a string", "s(\"a\0b\").\n"s, {"S"}, "S: (\"a\0b\")\n"s},
        {"strings between atoms are skipped whole", "\"p(a). %\" q(b). \"r(c)", {"P", "Q", "R"},
         "Q: (B)\nR: (C)\n"},
        {"#inf and #sup", "p(#inf, #sup, #infinity, #x, #in).", {"P"},
         "P: (#inf, #sup, #inf, Inity, X, In)\n"},
        {"directives", "#show p/1.\n#const n=3.\np(a).\n#program base", {"P", "Show", "Const"},
         "P: (A)\n"},
        {"comment without a line end", "p(a).\n% last(b)", {"P", "Last"}, "P: (A)\n"},
        {"directive without a line end", "p(a). #show q(b)", {"P", "Q"}, "P: (A)\n"},
        {"rule syntax", "x :- y(a).\n", {"X", "Y"}, "X: ()\nY: (A)\n"},
    };
    expectScans(std::begin(cases), std::end(cases));
}

TEST(Scanner, CompoundArgumentsDropTheFact) {
    const Case cases[] = {
        {"function term", "p(f(a),b). p(c).", {"P", "F"}, "P: (C)\n"},
        {"tuples", "move((1,a)). move(()). move((2,),b). move(x).", {"Move"}, "Move: (X)\n"},
        {"deep nesting", "p(f(g(h(1)),(a,(b)))). q(1).", {"P", "Q"}, "Q: (1)\n"},
        {"parentheses inside strings", R"x(p(f(")"), b). q(")", "(").)x", {"P", "Q"},
         "Q: (\")\", \"(\")\n"},
        {"scanning goes on after the closing parenthesis", "p(f(a)) q(b) r.", {"P", "Q", "R"},
         "Q: (B)\nR: ()\n"},
        {"a nested term open at the end", "q(a). p(f(a)", {"P", "Q"}, "Q: (A)\n"},
    };
    expectScans(std::begin(cases), std::end(cases));
}

// The warning names the count and the first dropped fact as written, on
// one line and at most 80 bytes of it.
TEST(Scanner, CompoundWarning) {
    struct WarningCase {
        const char* name;
        std::string input;
        std::string warning;
    };
    std::string longArgs(100, 'a');
    const WarningCase cases[] = {
        {"none", "p(a). q.", ""},
        {"one", "x. -p(f(a),\"b\"). q(a).", "1 fact with compound arguments skipped: -p(f(a),\"b\")"},
        {"several", "p(a). m((1,2)).\n n(f(x)). o(g).",
         "2 facts with compound arguments skipped, the first: m((1,2))"},
        {"control bytes become blanks", "p\n(\tf(a),\r\nb\x7f).", "1 fact with compound arguments skipped: p ( f(a),  b )"},
        {"long fact cut after 80 bytes", "p(f(" + longArgs + ")).",
         "1 fact with compound arguments skipped: p(f(" + longArgs.substr(0, 76) + "..."},
        {"exactly 80 bytes are not cut", "p(f(" + longArgs.substr(0, 74) + ")).",
         "1 fact with compound arguments skipped: p(f(" + longArgs.substr(0, 74) + "))"},
        {"an atom open at the end is not counted", "p(f(a)", ""},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t block : kBlockSizes) {
            SCOPED_TRACE("block size " + std::to_string(block));
            ConvertResult result = convertFacts(c.input, {"P"}, block);
            EXPECT_EQ(result.status, kExitOk);
            EXPECT_EQ(result.warning, c.warning);
        }
    }
}

// A token several times larger than the first buffer, and a comment that
// spans many blocks, must come through whole.
TEST(Scanner, MatchesLargerThanTheBuffer) {
    std::string tail(3 * kDefaultBlockSize, '7');
    std::string input = "% ";
    input.append(2 * kDefaultBlockSize, 'c').append(" z(z)\nx").append(tail);
    input.append("(a").append(tail).append(",\"").append(tail).append("\",b).\n");
    std::string name = "X" + tail;
    std::string expected = name + ": (A" + tail + ", \"" + tail + "\", B)\n";
    for (size_t block : {size_t{7}, size_t{4093}, kDefaultBlockSize}) {
        SCOPED_TRACE("block size " + std::to_string(block));
        EXPECT_EQ(scanAndDump(input, {name, "Z"}, block), expected);
    }
}

// Quotes that start no string, each followed by a long rest of the line:
// searching that rest again for every one would take hours.
TEST(Scanner, UnmatchedQuotesStayLinear) {
    std::string quotes;
    for (int i = 0; i < 1'000'000; ++i) quotes += "\\\"";
    for (const char* open : {"", "p("}) {
        SCOPED_TRACE(open);
        std::string input = "q(b).\n" + std::string(open) + "\"" + quotes + "x\n)";
        std::string expected = *open ? "P: (X)\nQ: (B)\n" : "Q: (B)\nX: ()\n";
        EXPECT_EQ(scanAndDump(input, {"P", "Q", "X"}, 4096), expected);
    }
}

// Hundreds of atoms of every arity, typed and untyped, repeated texts and
// new ones, land in the order of the input, and an atom left open at the
// end adds nothing.
TEST(Scanner, ManyAtomsLandInInputOrder) {
    std::string input;
    std::map<std::string, std::vector<std::string>> expected;
    const char* names[] = {"p", "q", "rel"};
    for (int i = 0; i < 700; ++i) {
        std::string name = names[i % 3];
        int arity = i % 5;
        input.append(name).append(i % 7 == 0 ? " (" : "(");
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
        EXPECT_EQ(scanAndDump(input, {"P[2]", "T", "U", "T", "U", "Q", "Rel"}, block), dump);
    }
}

}  // namespace
