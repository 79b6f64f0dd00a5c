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

// One scanner input with the names that scanAndDump is told to keep and the exact dump expected
// back; name only labels a failure through SCOPED_TRACE.
struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> words;  // the names whose tuples are kept
    // As the cases show, the dump has one line per kept name, sorted by name, with tuples in input
    // order and duplicates kept; names that got no tuple have no line.
    std::string expected;
};

// Runs each case at each block size against the same expected text, so a result that depends on
// where a read boundary falls fails with both the case name and the block size in the trace.
void expectScans(const Case* first, const Case* last) {
    for (const Case* c = first; c != last; ++c) {
        SCOPED_TRACE(c->name);
        for (size_t block : kBlockSizes) {
            SCOPED_TRACE("block size " + std::to_string(block));
            // The whole dump is compared as one string, so an extra or missing tuple, a wrong
            // order or a wrong capital all fail the same check.
            EXPECT_EQ(scanAndDump(c->input, c->words, block), c->expected);
        }
    }
}

// What the scanner did before signs, primes, strings and nested terms had
// a meaning, and still does on input that has none of them.
TEST(FactScanner, PlainFacts) {
    // Worked example from "range fallbacks": "1.5" has a single dot and splits into 1 and 5,
    // "1..x" has no number after the dots and splits into 1 and X, while "1..5abc" keeps 1..5 and
    // reads abc as a word of its own.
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
        {"carriage returns", "p(a).\r\nq(b).\r\n", {"P", "Q"}, "P: (A)\nQ: (B)\n"},
        {"comment ending in carriage return", "% x(y)\r\np(a).\r\n", {"P", "X"}, "P: (A)\n"},
        {"high bytes are other bytes, a NUL is a byte of its word", "p(a\0b,\xc3\xa9z, \0c, d\0).\n"s, {"P"},
         "P: (A\0b, Z, C, D)\n"s},
        {"a pool's later alternatives read as its first", "p(a\0b,1..3; c\0d,\"x;y\" % ;z)\n; #inf,-e).\n"s, {"P"},
         "P: (A\0b, 1..3), (C\0d, \"x;y\"), (#inf, -E)\n"s},
        {"names of one length and first letter", "ab(x). ac(y). ab(z).", {"Ab", "Ac"},
         "Ab: (X), (Z)\nAc: (Y)\n"},
        {"undeclared names leave nothing", "q(a). r(b,c). p(d).", {"P"}, "P: (D)\n"},
        {"empty input", "", {"P"}, ""},
    };
    // The capital-letter case shows a skipped first byte changes the name: "Edge(a,b)" loses its E
    // and is stored under Dge, not Edge.
    expectScans(std::begin(cases), std::end(cases));
}

TEST(FactScanner, Terms) {
    // Worked example: in "t(-0, 3-4)" the integer difference 3-4 is stored as -1 and -0 keeps its
    // sign, while "p(a-b)" has no value and drops that fact, leaving only p(c).
    const Case cases[] = {
        {"negative numbers", "temp(berlin,-3). t(-0, 3-4).", {"Temp", "T"},
         "T: (-0, -1)\nTemp: (Berlin, -3)\n"},
        {"signed words", "p(-a, -Bc, -_x, - a, --3).", {"P"},
         "P: (-A, -Bc, -_x, -A, 3)\n"},
        {"a difference of symbols has no value", "p(a-b). p(c).", {"P"}, "P: (C)\n"},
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
    };
    // "all capitals" shows that a name with no small letter is skipped byte by byte, so the a and
    // b inside its parentheses come out as atoms without arguments.
    expectScans(std::begin(cases), std::end(cases));
}

TEST(FactScanner, CompoundArgumentsDropTheFact) {
    // Any argument holding a parenthesis drops the whole fact, and the inner names are never
    // stored either, even when declared, as F is here.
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
TEST(FactScanner, CompoundWarning) {
    // Unlike Case this checks only the warnings from convertFacts, with P the one declared name.
    struct WarningCase {
        const char* name;
        std::string input;
        std::string warning;  // the one line expected, or none
    };
    // 100 bytes push the fact past the 80-byte limit: "p(f(" is 4 bytes, so the first 80 bytes
    // keep 76 of the a's before "..." is added.
    std::string longArgs(100, 'a');
    // The 80-byte boundary case: 4 bytes of "p(f(", 74 a's and "))" make exactly 80, which is
    // quoted uncut.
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
        {"an atom open at the end is not counted", "p(f(a)",
         "line 1: atom without a closing parenthesis skipped, 6 bytes from its name to the end of the input"},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t block : kBlockSizes) {
            SCOPED_TRACE("block size " + std::to_string(block));
            // A skipped fact is a warning only: the status must still be kExitOk for every case.
            ConvertResult result = convertFacts(c.input, {"P"}, block);
            EXPECT_EQ(result.status, kExitOk);
            // The expected value is built as a vector so that the no-warning case compares against
            // an empty list rather than one empty line.
            EXPECT_EQ(result.warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector{c.warning});
        }
    }
}

// Pools, comments and statements that are not facts, read as the grounder
// reads them.
TEST(FactScanner, PoolsCommentsAndRules) {
    // Worked example from "pools in typed symbols fill the domains": E's tuples are (A, B) and (C,
    // D), and the expected dump puts the first arguments A and C under N and the second arguments
    // B and D under M.
    const Case cases[] = {
        {"pool of words", "city(berlin;rome;oslo).", {"City"}, "City: (Berlin), (Rome), (Oslo)\n"},
        {"pool of argument lists", "edge(a,b;c,d). e(a, b ; c).", {"Edge", "E"},
         "E: (A, B), (C)\nEdge: (A, B), (C, D)\n"},
        {"a range stays one argument", "p(1..3;7). p(-2..-1;x).", {"P"}, "P: (1..3), (7), (-2..-1), (X)\n"},
        {"empty alternatives", "p(a;). q(;). r(;a;).", {"P", "Q", "R"},
         "P: (A), ()\nQ: (), ()\nR: (), (A), ()\n"},
        {"strings keep their semicolon", R"(s("a;b";"c").)", {"S"}, "S: (\"a;b\"), (\"c\")\n"},
        // A pool that opens with a parenthesis may hold arithmetic: it is
        // stored once the scan has ended, behind the others.
        {"a compound alternative alone is dropped", "p((1,2);3;f(x)). p(g(a;b)). p(a).", {"P", "F", "G"},
         "P: (A), (3)\n"},
        {"pools in typed symbols fill the domains", "e(a,b;c,d).", {"E[2]", "N", "M", "N", "M"},
         "E: (A, B), (C, D)\nM: (B), (D)\nN: (A), (C)\n"},
        {"block comment", "%* edge(x,y)\nq. *% p(1). %**% p(2). %*%p(3).*%p(4).", {"Edge", "Q", "P"},
         "P: (1), (2), (4)\n"},
        {"block comments do not nest", "%* a %* b *% c(1). *% d(2).\ne(3).", {"C", "D", "E"}, "C: (1)\nE: (3)\n"},
        {"block comment open to the end", "p(1). %* q(2).\n r(3).", {"P", "Q", "R"}, "P: (1)\n"},
        {"line comment keeps its rule", "p(1). % *% q(2).\nr(3). %", {"P", "Q", "R"}, "P: (1)\nR: (3)\n"},
        {"comments between the tokens of an atom", "p(a, % note\nb). q(a %* x, *% , b %*) *%). r(%*)*%).",
         {"P", "Q", "R", "Note", "X"}, "P: (A, B)\nQ: (A, B)\nR: ()\n"},
        {"comments between a name and its parenthesis", "p % (x)\n(a). q %* c *% (b). r %* c *% s(c).",
         {"P", "Q", "R", "S", "X"}, "P: (A)\nQ: (B)\nR: ()\nS: (C)\n"},
        {"a comment in a pool", "p(a % ;\n;b %*;*%).", {"P"}, "P: (A), (B)\n"},
        {"a string of a pool before a quote that opens none", "p(a;\"s;t\";\"u\nb). q(c).", {"P", "Q"},
         "P: (A), (\"s;t\"), (U, B)\nQ: (C)\n"},
        {"pools of a rule, of one statement, side by side", "p(a;b;c) :- q. p(d;e), p(f;g). p(h;i) p(j).",
         {"P", "Q"}, "P: (D), (E), (F), (G), (H), (I), (J)\n"},
        {"rules and constraints", "x :- y(a). :-assign(b,red). :~ w(a). p(1). a:-b,c.", {"X", "Y", "Assign", "W", "P", "A"},
         "P: (1)\n"},
        {"choices, disjunctions and aggregates", "{a(1)}. 1{b;c}2. d;e. f|g. #count{X:h(X)} = 1. 2 #sum{1:i}. p(1).",
         {"A", "B", "C", "D", "E", "F", "G", "H", "I", "P"}, "P: (1)\n"},
        {"the weight of a weak constraint is its own", ":~a(1).[1@1,w]\n:~a(2). [2@0, \"]\"]\np(1).",
         {"A", "W", "P"}, "P: (1)\n"},
        {"a rule's words after #", "f:-3<=#sum{1:a(1)}. g :- #false, h. p(1).", {"F", "A", "False", "G", "H", "P"},
         "P: (1)\n"},
        {"directives run to their full stop", "#show p/1.\n#minimize{1:p}. q(1).\n#maximize{2:q}\nr(1).",
         {"P", "Q", "R"}, "Q: (1)\n"},
        {"the full stop ends the statement, not the line", "p(1). q :-\n  r(2).\ns(3).", {"P", "Q", "R", "S"},
         "P: (1)\nS: (3)\n"},
        {"no full stop in strings, comments, parentheses or ranges",
         "p(\"a.\", b. c) % .\n%* . *% :- q(1..2).\nr(1).", {"P", "Q", "R", "B", "C"}, "R: (1)\n"},
        {"several atoms in one fact statement", "a b(c) d. e(f) :- g.", {"A", "B", "D", "E", "G"},
         "A: ()\nB: (C)\nD: ()\n"},
        {"atoms side by side are statements of their own", "a(1) b(2) :- c. d(3)\ne :- f. g h, i :- j. k :- l m.",
         {"A", "B", "C", "D", "E", "G", "H", "I", "K", "L", "M"}, "A: (1)\nD: (3)\nG: ()\n"},
        {"a last statement needs no full stop", "p(1). q(2) :- r", {"P", "Q", "R"}, "P: (1)\n"},
        {"a last fact needs no full stop", "p(1). q(2)", {"P", "Q"}, "P: (1)\nQ: (2)\n"},
        {"lone full stops", ". . p(1). .. p(2)", {"P"}, "P: (1), (2)\n"},
        {"a colon alone is no rule", "p(1) : q(2). r(a:b).", {"P", "Q", "R"}, "P: (1)\nQ: (2)\nR: (A, B)\n"},
        {"minus before an underscore", "p(-_c). p(_c). p(- _d).", {"P"}, "P: (-_c), (_c), (-_d)\n"},
    };
    // The rule cases show that statements with ":-", ":~", braces, "|" or an atom followed by more
    // words outside a fact are dropped whole, along with all their atoms.
    expectScans(std::begin(cases), std::end(cases));
}

// A pool, a block comment and a rule cut by a read at every one of their
// bytes: comments of growing length put them across the end of the first
// block of 4093 bytes.
TEST(FactScanner, ReadingRulesAcrossReads) {
    // The body mixes a pool, a block comment holding an atom, a constraint, a rule and a second
    // pool, so a cut inside any of them must still give the same two kept names.
    const std::string body = "p(a;b,c). %* x(1). *% :- q(1). r(1) :- s. t(2;3).\n";
    // The body starts at byte pad + 2, so the first 4093-byte boundary lands at body offset 4091 -
    // pad, which runs from body.size() + 2 (the whole input fits in one block) down to -1 (the
    // boundary falls in the padding).
    for (size_t pad = 4093 - body.size() - 4; pad < 4093; ++pad) {
        SCOPED_TRACE("pad " + std::to_string(pad));
        // The leading '%' makes the padding a line comment that the newline ends, so only its
        // length changes between runs.
        std::string input(1, '%');
        input.append(pad, ' ').append("\n").append(body);
        for (size_t block : {size_t{7}, size_t{4093}}) {
            SCOPED_TRACE("block size " + std::to_string(block));
            // X, Q, R and S are declared but must stay empty: x(1) sits in a block comment and q,
            // r and s belong to rules.
            EXPECT_EQ(scanAndDump(input, {"P", "Q", "R", "S", "T", "X"}, block), "P: (A), (B, C)\nT: (2), (3)\n");
        }
    }
}

// Each warning on a line of its own, in a fixed order: compound facts,
// rules, the atom open at the end.
TEST(FactScanner, RuleAndOpenAtomWarnings) {
    // Here every warning is listed, in the order compound facts, rules, open atom.
    struct WarningCase {
        const char* name;
        std::string input;
        std::vector<std::string> warnings;
    };
    // Worked example: "a :- " is 5 bytes, so the 80-byte quote keeps 75 of the b's before "...".
    std::string longBody(100, 'b');
    const WarningCase cases[] = {
        {"one rule", "p(1). :-assign(b,red). q.", {"1 rule skipped: :-assign(b,red)."}},
        {"several, the first shown", "a :- b.\n:- c.\n{d}.", {"3 rules skipped, the first: a :- b."}},
        {"a rule as written, control bytes as blanks", "\n  1 {a;\tb}\r\n 2 . p.", {"1 rule skipped: 1 {a; b}   2 ."}},
        {"a long rule cut after 80 bytes", "a :- " + longBody + ".",
         {"1 rule skipped: a :- " + longBody.substr(0, 75) + "..."}},
        {"a weak constraint with its weight", ":~a(1).[1@1]\n", {"1 rule skipped: :~a(1).[1@1]"}},
        {"a rule without a full stop at the end", "p. :- q", {"1 rule skipped: :- q"}},
        {"compound atoms of a rule are not counted", ":- p(f(a)). q((1,2)).",
         {"1 fact with compound arguments skipped: q((1,2))", "1 rule skipped: :- p(f(a))."}},
        {"a pool is quoted whole", "p(a;f(b)).", {"1 fact with compound arguments skipped: p(a;f(b))"}},
        {"each compound alternative counts", "p(a;f(b);c;(d,e)). q(g(h);i).",
         {"3 facts with compound arguments skipped, the first: p(a;f(b);c;(d,e))"}},
        {"open atom: its line and bytes", "p(1).\n% c\r\n%* x\n*% q(a,\nb. r(c).\n",
         {"line 4: atom without a closing parenthesis skipped, 14 bytes from its name to the end of the input"}},
        {"open atom of one byte", "p(", {"line 1: atom without a closing parenthesis skipped, 2 bytes from its name to the end of the input"}},
        {"an open atom in a rule", "a :- b(\nc. d.",
         {"1 rule skipped: a :- b( c. d.",
          "line 1: atom without a closing parenthesis skipped, 8 bytes from its name to the end of the input"}},
        {"all three", "p(f(a)). a :- b. q(\n",
         {"1 fact with compound arguments skipped: p(f(a))", "1 rule skipped: a :- b.",
          "line 1: atom without a closing parenthesis skipped, 3 bytes from its name to the end of the input"}},
        {"none for facts, comments and pools", "p(a;b). %* :- *% q.", {}},
    };
    for (const WarningCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t block : kBlockSizes) {
            SCOPED_TRACE("block size " + std::to_string(block));
            // Rules and open atoms, like compound facts, only add warnings and leave the status at
            // kExitOk.
            ConvertResult result = convertFacts(c.input, {"P"}, block);
            EXPECT_EQ(result.status, kExitOk);
            EXPECT_EQ(result.warnings, c.warnings);
        }
    }
}

// The line of an atom open at the end counts every line end before it,
// also those of bytes long dropped from the buffer.
TEST(FactScanner, OpenAtomLineAfterManyReads) {
    // 5000 one-line facts put the final atom far past the first reads, so its line number must
    // come from a running count.
    std::string input;
    for (int i = 0; i < 5000; ++i) input += "p(" + std::to_string(i) + ").\n";
    input += "%* \n\n *% q(a, b";
    for (size_t block : {size_t{1}, size_t{7}, size_t{4093}, kDefaultBlockSize}) {
        SCOPED_TRACE("block size " + std::to_string(block));
        ConvertResult result = convertFacts(input, {"P"}, block);
        // Only the warning is checked here; the P tuples of the 5000 facts are not compared.
        EXPECT_EQ(result.warnings,
                  std::vector<std::string>{"line 5003: atom without a closing parenthesis skipped, 6 bytes from its "
                                           "name to the end of the input"});
    }
}

// A token several times larger than the first buffer, and a comment that
// spans many blocks, must come through whole.
TEST(FactScanner, MatchesLargerThanTheBuffer) {
    // A run of digits three default blocks long, used to lengthen a name, a word and a string past
    // any one read.
    std::string tail(3 * kDefaultBlockSize, '7');
    std::string input = "% ";
    // The comment runs two default blocks and hides z(z), so Z must stay empty; the x after its
    // line end starts the long name.
    input.append(2 * kDefaultBlockSize, 'c').append(" z(z)\nx").append(tail);
    // The long tail appears in a word after "a" and inside a string, so both token kinds must grow
    // past the buffer.
    input.append("(a").append(tail).append(",\"").append(tail).append("\",b).\n");
    // Only the first byte is capitalised, so the kept name is X followed by the digits.
    std::string name = "X" + tail;
    std::string expected = name + ": (A" + tail + ", \"" + tail + "\", B)\n";
    for (size_t block : {size_t{7}, size_t{4093}, kDefaultBlockSize}) {
        SCOPED_TRACE("block size " + std::to_string(block));
        EXPECT_EQ(scanAndDump(input, {name, "Z"}, block), expected);
    }
}

// Quotes that start no string, each followed by a long rest of the line:
// searching that rest again for every one would take hours.
TEST(FactScanner, UnmatchedQuotesStayLinear) {
    std::string quotes;
    // Each backslash-quote pair is an escaped quote, so the opening quote reaches the line end
    // without a mate and each of the million quotes after it is tried as a string start over the
    // rest of the line.
    for (int i = 0; i < 1'000'000; ++i) quotes += "\\\"";
    for (const char* open : {"", "p("}) {
        SCOPED_TRACE(open);
        std::string input = "q(b).\n" + std::string(open) + "\"" + quotes + "x\n)";
        // With "p(" open, x is an argument of p that the ")" on the next line closes; without it,
        // x is an atom without arguments.
        std::string expected = *open ? "P: (X)\nQ: (B)\n" : "Q: (B)\nX: ()\n";
        // A single block size is used: with 1 or 7 the two-megabyte input would only slow the run.
        EXPECT_EQ(scanAndDump(input, {"P", "Q", "X"}, 4096), expected);
    }
}

// Hundreds of atoms of every arity, typed and untyped, repeated texts and
// new ones, land in the order of the input, and an atom left open at the
// end adds nothing.
TEST(FactScanner, ManyAtomsLandInInputOrder) {
    std::string input;
    std::map<std::string, std::vector<std::string>> expected;
    const char* names[] = {"p", "q", "rel"};
    // 700 atoms cycle through the three names; arity is i % 5 and every seventh atom puts a blank
    // before its parenthesis.
    for (int i = 0; i < 700; ++i) {
        std::string name = names[i % 3];
        int arity = i % 5;
        input.append(name).append(i % 7 == 0 ? " (" : "(");
        std::string tuple = "(";
        for (int k = 0; k < arity; ++k) {
            // Values are taken modulo 97, so many argument texts repeat across atoms.
            std::string number = std::to_string((i * 7 + k) % 97);
            input.append(k > 0 ? ",v" : "v").append(number);
            tuple.append(k > 0 ? ", V" : "V").append(number);
            // As "P[2]" with T and U after it declares, the first two arguments of each p atom are
            // also expected under T and U, in input order.
            if (name == "p" && k < 2) expected[k == 0 ? "T" : "U"].push_back("(V" + number + ")");
        }
        input.append(").\n");
        // Subtracting 32 turns the small first letter of p, q or rel into its capital, matching
        // the scanner's one-byte capitalisation.
        name[0] = static_cast<char>(name[0] - 32);
        expected[name].push_back(tuple + ")");
    }
    // The unfinished atom at the end must add no tuple to P, T or U.
    input += "p(open, atom";
    std::string dump;
    // std::map iterates keys in sorted order, which gives the dump its sorted name lines.
    for (const auto& [key, tuples] : expected) {
        dump += key + ": ";
        for (size_t t = 0; t < tuples.size(); ++t) dump.append(t > 0 ? ", " : "").append(tuples[t]);
        dump += "\n";
    }
    for (size_t block : kBlockSizes) {
        SCOPED_TRACE("block size " + std::to_string(block));
        // Rel is declared untyped and Q likewise, so their tuples appear only under their own
        // names.
        EXPECT_EQ(scanAndDump(input, {"P[2]", "T", "U", "T", "U", "Q", "Rel"}, block), dump);
    }
}

}  // namespace
