// The whole conversion against the plain reference converter: random fact
// files and vocabularies from a fixed seed, every one read at several block
// sizes, and shapes chosen to reach the deep paths of the store and the sort.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "convert.h"
#include "reference_convert.h"

namespace {

using namespace std::string_literals;

const size_t kBlockSizes[] = {1, 2, 7, 4093, kDefaultBlockSize};

// Bytes below 32 and above 126 as \xNN, so a failing input can be pasted back.
std::string printable(std::string_view text) {
    std::string s;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127 && c != '\\') {
            s += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            s += hex;
        }
    }
    return s;
}

std::string wordList(const std::vector<std::string>& words) {
    std::string s;
    for (const std::string& w : words) {
        s += '[';
        s += printable(w);
        s += "] ";
    }
    return s;
}

std::string lines(const std::vector<std::string>& warnings) {
    std::string s;
    for (const std::string& w : warnings) s += printable(w) + "\n";
    return s;
}

// Converts facts at every block size and compares each result with the
// reference, field by field. Returns false at the first difference.
bool matchesReference(const std::string& facts, const std::vector<std::string>& words,
                      std::initializer_list<size_t> blockSizes = {1, 2, 7, 4093, kDefaultBlockSize}) {
    ReferenceResult want = referenceConvert(facts, words);
    for (size_t block : blockSizes) {
        ConvertResult got = convertFacts(facts, words, block);
        if (got.status == want.status && got.error == want.error && got.structure == want.structure &&
            got.warnings == want.warnings)
            continue;
        ADD_FAILURE() << "block size " << block << "\nwords: " << wordList(words)
                      << "\nfacts: " << printable(facts) << "\nstatus " << got.status << ", reference "
                      << want.status << "\nerror   : " << got.error << "\nreference: " << want.error
                      << "\nwarnings :\n" << lines(got.warnings) << "reference:\n" << lines(want.warnings)
                      << "\nstructure:\n" << printable(got.structure) << "\nreference:\n"
                      << printable(want.structure);
        return false;
    }
    return true;
}

// A fixed generator whose draws do not depend on the library's
// distributions, so every platform tests the same files.
struct Draw {
    std::mt19937_64 engine;
    explicit Draw(uint64_t seed) : engine(seed) {}
    size_t below(size_t n) { return static_cast<size_t>(engine() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <class T, size_t N>
    const T& pick(const T (&pool)[N]) {
        return pool[below(N)];
    }
};

// Pieces of fact files. The old style uses only names, plain words, ranges,
// commas, full stops, blanks and line-ended comments; the term style adds
// every byte the term rules give a meaning.
const char* const kOldNames[] = {"p", "q", "ab", "ac", "edge", "node", "a_b", "x1", "col", "t", "big", "n"};
const char* const kTermNames[] = {"p", "q", "ab", "ac", "-p", "-q", "p'", "-ab", "q''", "edge", "t", "big", "n"};
const char* const kOldArgs[] = {"a", "b", "ab", "ac", "3", "007", "10", "9", "_x", "X", "Abc", "aBc",
                                "1..5", "1..x", "12a..3", "1..5x", "1.5", "b_", "2147483648", "z9"};
const char* const kTermArgs[] = {
    "-a", "-3", "-007", "a'", "x''", "-b'", "-3..5", "-5..-1", "1..-2", "1..5'", "-", "'", "- a", "--3",
    "-_x", "\"a b\"", "\"x\\\"y\"", "\"\\\\\"", "\"\"", "\"a)b\"", "\"(\"", "\"%\"", "\"\\n\"", "\"a\\",
    "\"open", "#inf", "#sup", "#infx", "#sup'", "#", "#in", "f(a)", "(1,2)", "()", "(a,)", "g(h(\"x)\"))",
    "f(-1,\"a b\")", "(((a)))", "%", "% x", "'a", "a-b", "\"\x01\x7f\"", "\"é\"", "-\"s\"", "(\"\n\")",
    // Pools, comments between the tokens, a minus before an underscore.
    ";", "a;b", "a ; b,c", ";;", "\"x;y\"", "f(a;b)", "%* c *%", "%*)*%", "%* ;x\n*%", "% ;)\n", "%*", "-_c", "1..2;3"};
const char* const kOldBetween[] = {", ", ",", ",\n", " , ", ",\r\n", "\t,"};
const char* const kOldAfter[] = {".\n", ". ", ".", ".\r\n", "\n", ".  \n"};
const std::string kOldNoise[] = {"% comment p(a) q(b)\n", "%\n", "% x\r\n", "Xfoo(a).\n", "_bar(b). ", "9baz(d).\n",
                                 "Edge(a,b).\n", ". ", "\n", "\r\n", ")", "\x80\xff", "\0"s, "A\0B "s};
// Single bytes of the old style: none that starts a name, a comment or a term.
const std::string kOldBytes = "ABXZ019_.,;:!?&*+/=<>[]{}|~` \t\n\r\x01\x7f\x80\xc3\xff\0"s;
const char* const kTermNoise[] = {"#show p/1.\n", "#const n=3.\n", "#show.", "#inf", "\"skipped (x) \" ", "\"open\n",
                                  "q", "q.", "q\n", "r ", "-r.", "- p(a)", "--s(b)", "'", "\"", "(", "p'.\n",
                                  "% no line end", "#directive without end", "a'b(c). ", "\\", "\x7f", "\t\r\n", "x :- y(a).\n",
                                  // Statements that are no facts, block comments, stray full stops.
                                  ":-assign(b,red).\n", "a:-b,c(d).\n", ":~ w(x). [1@1,y]\n", ":~w(x).\n[\"]\"]", "{c(1)}.\n",
                                  "1{d;e}2.\n", "f;g.\n", "h|i(j).\n", "#count{X:k(X)}=1.\n", "m:-2<=#sum{1:n}.\n",
                                  "q :- #false, r.", "p(a) :- ", ":", ":-", ";", "|", "{", "%* p(x). *%", "%*\n:- q(y).\n*%",
                                  "%* open", "%**%", "*%", ". ", "..", "#minimize{1:p}.\n"};
const char* const kSpaceBeforeParen[] = {"", "", "", " ", "\n", "\r\n", "\t ", "  \n "};

// Words, strings and compound arguments longer than the short cuts of the
// store, and a compound fact past the 80 bytes the warning shows.
std::string longArgument(Draw& d, bool terms) {
    std::string body(8 + d.below(30), static_cast<char>('a' + d.below(3)));
    body.back() = static_cast<char>('a' + d.below(26));
    if (!terms) return body;
    switch (d.below(4)) {
        case 0: return "\"" + body + " \\\" x\"";
        case 1: return "-" + body + "'";
        case 2: return "f(" + body + ", \"\x01\t\") " + std::string(60, ' ') + body + ")";
        default: return body + "..3";
    }
}

std::string atom(Draw& d, bool terms) {
    std::string s = terms && d.chance(60) ? d.pick(kTermNames) : d.pick(kOldNames);
    if (terms && d.chance(15)) return s + (d.chance(50) ? ". " : "\n");  // no arguments
    s += terms ? d.pick(kSpaceBeforeParen) : "";
    s += "(";
    size_t args = d.below(5);
    for (size_t i = 0; i < args; ++i) {
        if (i > 0) s += d.pick(kOldBetween);
        if (d.chance(10)) {
            s += longArgument(d, terms);
        } else {
            s += terms && d.chance(40) ? d.pick(kTermArgs) : d.pick(kOldArgs);
        }
    }
    s += ")";
    s += d.pick(kOldAfter);
    return s;
}

std::string factFile(Draw& d, bool terms) {
    std::string s;
    // Now and then a file long enough to cross reads of 4093 bytes.
    size_t pieces = d.chance(5) ? 300 + d.below(300) : d.below(12);
    for (size_t i = 0; i < pieces; ++i) {
        if (d.chance(75)) {
            s += atom(d, terms);
        } else if (terms && d.chance(50)) {
            s += d.pick(kTermNoise);
        } else if (d.chance(90)) {
            s += d.pick(kOldNoise);
        } else if (terms) {
            s += static_cast<char>(d.below(256));  // any byte at all
        } else {
            s += kOldBytes[d.below(kOldBytes.size())];
        }
    }
    // Cut anywhere now and then: an atom, string, range or comment open at the end.
    if (terms && !s.empty() && d.chance(20)) s.resize(d.below(s.size()));
    return s;
}

// Declaration words: names that the facts give and names they do not,
// both flags, typed declarations, ranges over numbers and over symbols.
const char* const kNames[] = {"P", "Q", "Ab", "Ac", "Edge", "Node", "A_b", "X1", "Col", "T", "Big", "N",
                              "-P", "-Q", "P'", "-Ab", "Q''", "Zz", "p", "Foo", "Y", "R"};
const char* const kTypeNames[] = {"T", "U", "Node", "P", "Q", "A", "-P", "f"};
const char* const kBounds[] = {"1", "-3", "0", "007", "99999999999", "P", "Q", "Big", "T", "N", "-P", "Zz", "x", ""};
const char* const kOdd[] = {"P[0]", "P[]", "P[x]", "P[-1]", "Q[1", "a..b", "Num[1..10]", "F", "fp", "-f"};

std::vector<std::string> vocabulary(Draw& d) {
    std::vector<std::string> words;
    size_t count = d.below(9);
    for (size_t i = 0; i < count; ++i) {
        size_t kind = d.below(20);
        if (kind < 2) {
            words.emplace_back(kind == 0 ? "f" : "p");
        } else if (kind < 11) {
            words.emplace_back(d.pick(kNames));
        } else if (kind < 15) {
            size_t n = 1 + d.below(3);
            words.push_back(std::string(d.pick(kNames)) + "[" + std::to_string(n) + "]");
            for (size_t k = 0; k < n; ++k) words.emplace_back(d.pick(kTypeNames));
        } else if (kind < 18) {
            words.push_back(std::string(d.pick(kNames)) + "[" + d.pick(kBounds) + "]..[" + d.pick(kBounds) + "]");
        } else {
            words.emplace_back(d.pick(kOdd));
        }
    }
    // Now and then a typed declaration short of its type names: a usage error.
    if (d.chance(3)) words.emplace_back("P[2]");
    return words;
}

// Inputs at the edges of the term rules, each read at every block size.
TEST(FactconvReference, EdgesOfTheTermRules) {
    const std::string inputs[] = {
        "p\r\n(a).", "#inf p(a).\nq(b).", "\"p(a)\" q(b).", "\"p(a)\nq(b).", "-'a(b). p(-'a).",
        "p(1..5..7). p(--3). p(-3..). p(3..-). p(-). p(-3..-x).", "p'1(a). a-b(c). p(a-b).",
        "p(#infinity, #sup', #su, #).", "p(\"a\\\"b\", \"a\\\\\", \"a\\\\\\\"\").", "p(\"a\\", "p(a, \"b",
        "p(f(\"(\"), b). p(\"a)b\").", "p(()", "q  ", "q\"x\" r%c(d)\ns#show(e)\nt",
        "p(" + std::string(73, 'a') + ",(b))", "p(" + std::string(74, 'a') + ",(b))", "p'(a). p''(b). -p'(c).",
        "-p\n\t(x). -q. -\nr(y).", "p(1..2x, 1.., ..2, 1...2, 1..2..3).", "p(\"\\\n\").", "p(\"\"\"\").",
        "p(a)q(b)r", "P(a). _p(b). 9p(c). \xc3\x84(d).", "p(A'b, 'a, a'', _', -_a, -A).",
        "p(\x7f\"\x01\", (\r\n)).", "p(a) % p(b)", "p(a). # p(b)", "q\n\n\n", "-", "-p", "p(", "\"",
        "p(a;b;). q(;). p((1,2);3). p(f(a;b)).", "p %*x*% (a). q % x\n(b). r %* open", "p(a %*\n;*% ;b % ;\n)",
        "%*%p(1).*% %*%*% q. %* *%% r.\ns.", ":~ p(1). [1@1]\nq(2). :~ r. \n [\"]\", s] t. :~ u. [", "a :- b(\n",
        "#count{p(1)}. #sum+{1}. #min. #max:p. #counter p. #countx. p :- #sup. q", "1{p(a)}. p(b). {. }. p(c)|. p(d);",
        "p(-_c, - _c, -_, _). p(1..2;3..4).", "p. q ..: r.. s... t.", "\n\n  p(1\r\n\n", std::string(5000, '\n') + "p(",
    };
    const std::vector<std::string> words = {"P", "Q", "R", "S", "T", "A", "-A", "B", "-B", "P'",
                                            "P''", "-P'", "P'1", "-P", "-Q", "-R", "Ab", "Ab[1]..[P]"};
    for (const std::string& facts : inputs) {
        SCOPED_TRACE(printable(facts));
        matchesReference(facts, words);
    }
}

// The reference's own reading of constants, arithmetic and directives,
// held to what the grounder makes of each input (`gringo --text` printed
// these facts, where it accepts the file), apart from the converter.
TEST(FactconvReference, ReadsAsTheGrounder) {
    struct Case {
        std::string facts;
        std::string structure;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {"#const n=3.\nnode(1..n).\n", "Node = {1..3}\n", {}},
        {"step(0..h-1).\n#const h=3.\n", "Step = {0..2}\n", {}},
        {"#const n=2. p(2*n..3*n). q(1 .. 3). q(1..\n3).", "P = {4..6}\nQ = {1..3}\n", {}},
        {"w(1+2). w(-7/2,-7\\2,7\\-2). w(2147483647+1). w(-2**2).", "W = {-2147483648; -3,-1,1; 3; 4}\n", {}},
        {"p(a). p(5). #const a=5.", "P = {5}\n", {}},
        {"#const c=foo. #const s=\"x\". p(c,s,-c).", "P = {Foo,\"x\",-Foo}\n", {}},
        {"#const n=3. #const n=4. p(n).", "P = {3}\n", {"line 1: #const n defined again, the first definition is kept"}},
        {"p(k+1). p(3/0). p(1).", "P = {1}\n", {"2 facts with compound arguments skipped, the first: p(k+1)"}},
        {"#show (X,Y) :\n edge(X,Y).\nedge(1,2).\n", "Edge = {1,2}\n", {}},
        {"#minimize {\n C,X : cost(X,C)\n}.\ncost(a,1).\n", "Cost = {A,1}\n", {}},
        {"#script (python)\ndef f(x): return x.\n#end.\np(1).\n#heuristic a. [1,level]\nq(2).", "P = {1}\nQ = {2}\n", {}},
        {"#include \"x.lp\".\np(1).", "P = {1}\n", {"1 #include not followed, its file is not read: #include \"x.lp\"."}},
        {"q :- (a.b). p(x).", "P = {X}\n", {"1 rule skipped: q :- (a.b)."}},
        {":~ p(1). [1\np(2). p(3).", "P = {3}\n", {"1 rule skipped: :~ p(1). [1 p(2)."}},
        {"p(X). p(Y,a). p(_c).", "P = {X; Y,A; _c}\n",
         {"2 facts with variables kept, which the grounder rejects as unsafe, the first: p(X)"}},
        {"p(1).\n#const n\n", "P = {1}\n",
         {"line 2: atom without a closing parenthesis skipped, 9 bytes from its name to the end of the input"}},
        {"p(a\0b)."s, "P = {A\0b}\n"s, {}},
    };
    const std::vector<std::string> words = {"P", "Q", "W", "Node", "Step", "Edge", "Cost"};
    for (const Case& c : cases) {
        SCOPED_TRACE(printable(c.facts));
        ReferenceResult r = referenceConvert(c.facts, words);
        // Only the symbols that the case fills are compared.
        std::string structure = r.structure;
        for (const std::string& w : words) {
            size_t at = structure.find("\n" + w + " = { }\n");
            if (at != std::string::npos) structure.erase(at + 1, w.size() + 7);
        }
        EXPECT_EQ(printable(structure), printable("Data:\n" + c.structure));
        EXPECT_EQ(r.warnings, c.warnings);
    }
}

// Atoms of so many arguments that the scanner asks the store whether it
// reads them, and drops them where it does not: for names that nothing
// sees, with pools before and after the point of asking, a compound
// argument and a rule; for names that the output does see, as a symbol or
// a range bound, the arguments must all arrive.
TEST(FactconvReference, AtomsOfManyArguments) {
    std::string many;
    for (int i = 0; i < 5000; ++i) {
        if (i > 0) many += ',';
        many += std::to_string(7000 - i);
    }
    const std::string inputs[] = {
        "z(" + many + "). p(x).",
        "z(a;" + many + ";b). z(c). p(x).",
        "p(a;" + many + ";b). p(c).",
        "z(" + many + ",f(1)). p(x). q(" + many + ",(2)).",
        "z(" + many + ") :- p(x). p(y).",
        "r(" + many + "). r(5).",
        "z(" + many,
    };
    const std::vector<std::string> words = {"P", "Q", "Rg[R]..[R]"};
    for (const std::string& facts : inputs) {
        SCOPED_TRACE(facts.substr(0, 12));
        matchesReference(facts, words, {7, 4093, kDefaultBlockSize});
    }
}

// Long atoms of names that the output reads have their arguments interned
// while they are scanned, so that a statement that turns out to be dropped
// after all has left texts behind, and their tuples are held in ids of one,
// two or four bytes. Neither may change the output: dropped statements
// (a rule, a compound argument, an atom open at the end), pools of long and
// short alternatives, long tuples that equal, extend or precede others,
// domains filled from a long atom's first positions, a function, a bound,
// and texts enough to widen the ids twice within one tuple.
TEST(FactconvReference, LongAtomsThatAreRead) {
    auto list = [](const std::string& prefix, int from, int to) {
        std::string s;
        for (int i = from; i < to; ++i) s += (s.empty() ? "" : ",") + prefix + std::to_string(i);
        return s;
    };
    std::string ones;
    for (int i = 0; i < 5000; ++i) ones += i == 0 ? "a" : (i % 997 == 0 ? ",b" : ",a");
    // Over many lines, with quotes that start no string, strings and comments:
    // the bytes of those read are cut out of the scanner's buffer, and the
    // line and the size of an atom left open must still count them.
    std::string lined;
    for (int i = 0; i < 9000; ++i) {
        if (i > 0) lined += i % 300 == 0 ? ",\n" : ",";
        lined += i % 700 == 0 ? "\"s" + std::to_string(i) : i % 800 == 0 ? "\"t;u\"" : i % 2 ? "a" : "b";
        if (i % 900 == 0) lined += " %* c,d\n *% ";
        if (i % 1100 == 0) lined += " % e,f\n";
    }
    // Just over the long atoms' threshold: 8,201 bytes in all.
    std::string justOver = "a";
    for (int i = 1; i < 4097; ++i) justOver += ",a";
    const std::string distinct = list("x", 0, 70000);
    const std::string numbers = list("", 0, 4500);
    struct Case {
        const char* name;
        std::string facts;
    };
    const Case cases[] = {
        {"kept", "p(" + ones + "). p(c)."},
        {"a rule after it", "p(" + ones + ",zz) :- q(y). p(c). p(" + ones + ")."},
        {"a compound argument", "p(" + ones + ",f(zz)). p(c)."},
        {"a compound argument in one alternative", "p(" + ones + ";" + ones + ",(zz,y))."},
        {"open at the end", "p(c). p(" + ones + ",zz"},
        {"over lines", "q(y).\np(" + lined + ").\np(c)."},
        {"open at the end, over lines", "q(y).\n\np(" + lined},
        {"open behind a long atom", "p(" + lined + "),\np(c,\nd"},
        {"pools of long and short alternatives", "p(c;" + ones + ";d,e;" + ones + ",q;;f). p(g)."},
        {"a short alternative behind a long one, typed", "t(c;" + justOver + ";b)."},
        {"equal, extended and shorter tuples", "p(" + ones + "). p(" + ones + "). p(" + ones + ",a). p(a,a). p(" +
                                                   ones + ",b). p(a,a,a,a,a,a)."},
        {"ids widened twice", "p(" + distinct + "). p(x3,x1). p(" + distinct + ",x9)."},
        {"a function", "f(" + ones + ",zz). f(y)."},
        {"domains of the first positions", "t(" + ones + "). u(zz," + ones + ",yy). t(c)."},
        {"a bound", "r(" + numbers + "). r(9999," + numbers + "). r(-3)."},
        {"more types than texts are held", "w(" + ones + ",zz). w(c)."},
    };
    std::vector<std::string> words = {"P", "f", "F", "T[3]", "U", "U", "U", "U", "Rg[R]..[R]", "W[5000]"};
    words.insert(words.end(), 5000, "U");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        matchesReference(c.facts, words, {7, 4093, kDefaultBlockSize});
    }
}

TEST(FactconvReference, OldStyleFiles) {
    Draw d(20261214);
    for (int i = 0; i < 1500; ++i) {
        std::string facts = factFile(d, false);
        std::vector<std::string> words = vocabulary(d);
        if (!matchesReference(facts, words)) return;
    }
}

TEST(FactconvReference, TermFiles) {
    Draw d(71);
    int failures = 0;
    // What the files reached, so that a change of the generator cannot
    // quietly stop covering a rule.
    int warnings = 0, cutWarnings = 0, usageErrors = 0, negated = 0, strings = 0, rules = 0, openAtoms = 0;
    for (int i = 0; i < 4000 && failures < 5; ++i) {
        std::string facts = factFile(d, true);
        std::vector<std::string> words = vocabulary(d);
        if (!matchesReference(facts, words)) ++failures;
        ReferenceResult r = referenceConvert(facts, words);
        for (const std::string& w : r.warnings) {
            warnings += w.find("compound") != std::string::npos;
            cutWarnings += w.ends_with("...");
            rules += w.find(" rule") != std::string::npos;
            openAtoms += w.starts_with("line ");
        }
        usageErrors += r.status == 1;
        negated += r.structure.find("\n-P = {") != std::string::npos;
        strings += r.structure.find('"') != std::string::npos;
    }
    EXPECT_GT(warnings, 100);
    EXPECT_GT(rules, 100);
    EXPECT_GT(openAtoms, 100);
    EXPECT_GT(cutWarnings, 10);
    EXPECT_GT(usageErrors, 10);
    EXPECT_GT(negated, 10);
    EXPECT_GT(strings, 100);
}

}  // namespace

// Long lists of 1-tuples that name the same texts again and again, as a
// type's domain and as a symbol of its own, with tuples of another arity
// arriving once the lists are long: each text is written once, and none is
// lost, whichever list sees it first.
TEST(FactconvReference, LongListsOfRepeatedOneTuples) {
    Draw d(5);
    const std::vector<std::string> words = {"Link[2]", "Node", "Node", "Item", "Node", "Mark"};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        std::string facts;
        int distinct = 200 + 400 * round;
        for (int i = 0; i < 6000; ++i) {
            int a = static_cast<int>(d.below(static_cast<uint64_t>(distinct)));
            int b = static_cast<int>(d.below(static_cast<uint64_t>(distinct) * 3));
            facts += "link(n" + std::to_string(a) + ",n" + std::to_string(b) + "). item(x" +
                     std::to_string(b % 700) + "). mark(n" + std::to_string(b) + ").\n";
            if (i == 4000 + round) facts += "item(a,b). node(q,r,s). mark.\n";
        }
        matchesReference(facts, words, {4093, kDefaultBlockSize});
    }
}
