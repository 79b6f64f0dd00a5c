// Whole reporter runs in-process: the report for each input and filter list,
// identical at every block size the input is read with.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "block_sizes.h"
#include "filter.h"
#include "random_output.h"

namespace {

struct RunCase {
    std::string name;
    std::string input;
    std::string filter;
    std::string out;
    std::string err;  // "syntax error\n" or nothing
};

const std::string kSyntax = "syntax error\n";

std::vector<RunCase> runCases() {
    std::vector<RunCase> cases = {
        // The examples every reader of the README sees.
        {"listing", "p(a,b) q r(x)\nSATISFIABLE\n", "p,r", "p(a,b). r(x). \nANSWER SET FOUND\n", ""},
        {"listing, optimum", "p(1) q\np(2)\nOPTIMUM FOUND\n", "p", "p(1). \np(2). \nOPTIMUM FOUND\n", ""},
        {"blank line is an empty answer set", "p q\n\nq\nSATISFIABLE\n", "q", "q. \n\nq. \nANSWER SET FOUND\n", ""},
        {"query holds", "? p(a) ?\np(a) q\np(b)\nSATISFIABLE\n", "q", "p(a).\n", ""},
        {"query only in a later set", "? p(b) ?\np(a) q\np(b)\nSATISFIABLE\n", "q", "\n", ""},
        {"query without satisfiable", "? p ?\np\nUNSATISFIABLE\n", "p", "INCONSISTENT\n", ""},
        {"two statuses in order", "SATISFIABLE\nUNSATISFIABLE\n", "p", "ANSWER SET FOUND\nINCONSISTENT\n", ""},
        {"unknown hides everything", "p\nUNKNOWN\nSATISFIABLE\n", "p", "UNKNOWN\n", ""},
        {"empty filter list", "p q\n", "", "\n", ""},
        // Filter list and selection.
        {"empty filter, several sets", "p q\n\nr\n", "", "\n\n\n", ""},
        {"blank after a comma selects nothing", "p q\n", "p, q", "p. \n", ""},
        {"repeated name", "p q\n", "p,p", "p. \n", ""},
        {"empty field", "p q r\n", "p,,q", "p. q. \n", ""},
        {"arguments play no part", "p p(a,b) q(p)\n", "p", "p. p(a,b). \n", ""},
        {"case matters", "P p\n", "p", "p. \n", ""},
        {"an atom twice is listed twice", "p p\n", "p", "p. p. \n", ""},
        // Status lines.
        {"status line twice", "SATISFIABLE\nSATISFIABLE\n", "p", "ANSWER SET FOUND\n", ""},
        {"three statuses in fixed order", "p\nOPTIMUM FOUND\nUNSATISFIABLE\nSATISFIABLE\n", "p",
         "p. \nANSWER SET FOUND\nINCONSISTENT\nOPTIMUM FOUND\n", ""},
        {"keyword after a space is an atom", " SATISFIABLE\n", "SATISFIABLE", "SATISFIABLE. \n", ""},
        // Query mode.
        {"later query line is answered", "? p ?\n? q ?\nq\nSATISFIABLE\n", "", "q.\n", ""},
        {"query line after the answer sets", "p(a) q\n? q ?\nSATISFIABLE\n", "p", "q.\n", ""},
        {"query atom twice in the first set", "? p ?\np p\nSATISFIABLE\n", "", "p.\n", ""},
        {"query arguments must match", "? p(a,b) ?\np(b,a) p(a)\nSATISFIABLE\n", "p", "\n", ""},
        {"query, no answer set", "? p ?\nSATISFIABLE\n", "p", "\n", ""},
        {"query, empty first set", "? p ?\n\np\nSATISFIABLE\n", "p", "\n", ""},
        {"query hidden by unknown", "? p ?\np\nSATISFIABLE\nUNKNOWN\n", "p", "UNKNOWN\n", ""},
        // Line ends.
        {"cr lf lines", "p\r\nq\r\nSATISFIABLE\r\n", "p,q", "p. \n\nq. \n\n\nANSWER SET FOUND\n", ""},
        // Stopped by a syntax error: the report covers what came before.
        {"empty input", "", "p", "", "answerfilter: no input (the solver printed nothing)\n"},
        {"last line without line end", "p q", "p", "p. \n", kSyntax},
        {"status without line end", "SATISFIABLE", "p", "", kSyntax},
        {"error before a status line", "p()\nSATISFIABLE\n", "p", "\n", kSyntax},
        {"query line cut short", "p\n? p\nSATISFIABLE\n", "p", "p. \n", kSyntax},
        {"colon line without its line end", "p\nOptimization: 3", "p", "p. \n", kSyntax},
        // The solver's own lines: a first word followed by a colon.
        {"solver lines without the banner",
         "Solving...\nAnswer: 1\nedge(a,b) node(a)\nSATISFIABLE\n\nModels : 1\n"
         "Time : 0.02s (search: 0.01s)\n",
         "edge,node,Time,Answer,Models,Solving", "Solving. \nedge(a,b). node(a). \nANSWER SET FOUND\n", ""},
        {"statistics after the status line, without the banner",
         "p\nOPTIMUM FOUND\n\nModels       : 5\n  Optimum    : yes\n\n============ Thread Stats ============\n"
         "[Thread 0]\np q\nq(\nSATISFIABLE\n\n",
         "p,q,Thread", "p. \nANSWER SET FOUND\nOPTIMUM FOUND\n", ""},
        {"an empty line after a status line, then a model", "p\nSATISFIABLE\n\nq\n\n", "p,q",
         "p. \n\nq. \n\nANSWER SET FOUND\n", ""},
        {"optimization lines are no answer sets", "\nOptimization: 0\ntake(c)\nOptimization: -3 7\nOPTIMUM FOUND\n",
         "take,Optimization", "\ntake(c). \nOPTIMUM FOUND\n", ""},
        {"consequences", "a b\nConsequences: [2;5]\na\nConsequences: [1;1]\nSATISFIABLE\n", "a,Consequences",
         "a. \na. \nANSWER SET FOUND\n", ""},
        {"colon after blanks, not after a later word", "x \t: y(\nx y:z\n  Optimum : yes\n", "x,y,z,Optimum",
         "x. y. z. \n", ""},
        {"colon after a term is no solver line", "p(a): b\n\"s\": c\n", "p,b,c", "p(a). b. \nc. \n", ""},
        // The full output: from the banner on, only the line after "Answer:" is an answer set.
        {"full output with an empty model and statistics",
         "clingo version 5.4.1\nReading from k.lp\nSolving...\nAnswer: 1\n\nOptimization: 0\n"
         "Answer: 2\ntake(c)\nOptimization: -3\nOPTIMUM FOUND\n\nModels       : 2\n  Optimum    : yes\n"
         "Optimization : -3\nCalls        : 1\nTime         : 0.005s (Solving: 0.00s 1st Model: 0.00s)\n"
         "Threads      : 2        (Winner: 0)\n  Binary     : 0        (Ratio:   0.00%)\n\n"
         "Rules        : 15      \n  Choice     : 3 p(\nTight        : Yes\n",
         "take,Reading,Solving,Models,Optimum,Calls,Time,Threads,Binary,Rules,Tight",
         "\ntake(c). \nOPTIMUM FOUND\n", ""},
        {"full output: other lines are skipped, however they look",
         "clasp version 3.3.5\np(1)\n(\n\nx y:\nAnswer: 1\np(2) SATISFIABLE\nq, r\nSATISFIABLE\n",
         "p,q,SATISFIABLE", "p(2). SATISFIABLE. \nANSWER SET FOUND\n", ""},
        {"full output: the model line holds no keyword", "clasp version 3\nAnswer: 1\nSATISFIABLE\nSATISFIABLE\n",
         "SATISFIABLE", "SATISFIABLE. \nANSWER SET FOUND\n", ""},
        {"full output: answer line at the end of the input", "clasp version 3\nAnswer: 1\n", "p", "", ""},
        {"full output: last line without line end",
         "clasp version 3\nAnswer: 1\np\nSATISFIABLE\n\nCPU Time : 0.1s", "p", "p. \nANSWER SET FOUND\n", kSyntax},
        {"full output: syntax error in a model line",
         "clasp version 3\nAnswer: 1\np q,r\nSATISFIABLE\n", "p,q", "p. q. \n", kSyntax},
        {"query before the banner", "? take(c) ?\nclingo version 5.4.1\nSolving...\nAnswer: 1\nx take(c)\nSATISFIABLE\n",
         "", "take(c).\n", ""},
        {"query after the banner", "clingo version 5.4.1\n? x ?\nAnswer: 1\nx take(c)\nSATISFIABLE\n", "", "x.\n", ""},
        {"no banner: blank first, two blanks, no blank after version; then a banner",
         " clingo version 5\nclingo  version 5\nclingo version\np version 1\n", "clingo,version,p",
         "clingo. version. \nclingo. version. \nclingo. version. \n", ""},
        {"banner of any solver name", "my_solver2 version 0.1 beta\nAnswer: 1\np\nSATISFIABLE\n", "p",
         "p. \nANSWER SET FOUND\n", ""},
        {"Answer: before the banner is skipped, the next line read as usual", "Answer: 1\np\n\nSATISFIABLE\n", "p",
         "p. \n\nANSWER SET FOUND\n", ""},
    };
    // Shown terms: any term at the place of an atom, each line read as the
    // first answer set (token by token) and as a later one after enough atoms
    // for the 64-byte step (the skim).
    const std::string padding = "holds(n1,t2) holds(n2,t3) holds(n3,t4) holds(n4,t5) holds(n5,t6) holds(n6,t7) ";
    const std::vector<std::array<std::string, 3>> terms = {
        // line, filter, listed
        {"sel(2) sel(3) (2,3) () (a,) (b)", "sel,/2", "sel(2). sel(3). (2,3). "},
        {"sel(2) sel(3) (2,3) () (a,) (b)", "/0,/1", "(). (a,). (b). "},
        {"( 2 , \"a b\" ) (x, y)", "/2", "(2,\"a b\"). (x,y). "},
        {"-2 (1,a) 3(b) \"s\"(c) #inf(d) #sup (e,f) p (a)", "/2,/1,-2,3,p,\"s\",#inf",
         "-2. (1,a). 3. (b). \"s\". (c). #inf. (d). (e,f). p(a). "},
        {"-2 (1,a) 3(b) \"s\"(c) #inf(d) #sup (e,f) p (a)", "/2", "(1,a). (e,f). "},
        {"q(-(1,2)) -(a,b) - (c) -(d)", "q,-/2,/1", "q(-(1,2)). -(a,b). (c). "},
        {"q(-(1,2)) -(a,b) - (c) -(d)", "-", "-(a,b). -(d). "},
        {"p(a)(b) p(a) (b,c)", "p/1,/1,/2", "p(a). (b). p(a). (b,c). "},
        {"f(x,(y,z),-(1,)) 12(3,4)", "f/3,12,/2", "f(x,(y,z),-(1,)). 12. (3,4). "},
        {"-()x -(()) (-(a),)", "-/0,-/1,x,/1", "-(). x. -(()). (-(a),). "},
    };
    for (const auto& [line, filter, listed] : terms) {
        cases.push_back({"terms: " + line + " / " + filter, line + "\n" + padding + line + "\nSATISFIABLE\n", filter,
                         listed + "\n" + listed + "\nANSWER SET FOUND\n", ""});
    }
    // Only a name takes arguments, in an argument list as at the top.
    for (const std::string bad : {"p(1(2))", "p(\"s\"(a))", "p(#inf(a))", "p(-(a)(b))", "p(-a(b)(c))"}) {
        cases.push_back({"terms: not a term " + bad, "z\n" + padding + bad + " q\n", "q,holds",
                         "\nholds(n1,t2). holds(n2,t3). holds(n3,t4). "
                         "holds(n4,t5). holds(n5,t6). holds(n6,t7). \n",
                         kSyntax});
    }
    // A name longer than the default block, in a later answer set, listed and not.
    std::string longName(kDefaultBlockSize * 2 + 3, 'n');
    cases.push_back({"identifier longer than a block", "a\nx " + longName + "(" + longName + ") y\nSATISFIABLE\n",
                     "x,y," + longName, "\nx. " + longName + "(" + longName + "). y. \nANSWER SET FOUND\n", ""});
    cases.push_back({"long identifier not selected", "a\nx " + longName + "(" + longName + ") y\nSATISFIABLE\n",
                     "x,y", "\nx. y. \nANSWER SET FOUND\n", ""});
    return cases;
}

TEST(AnswerFilter, SameReportAtEveryBlockSize) {
    for (const RunCase& c : runCases()) {
        for (size_t blockSize : kBlockSizes) {
            SCOPED_TRACE(c.name + " / block " + std::to_string(blockSize));
            FilterResult result = runAnswerFilter(c.input, c.filter, blockSize);
            EXPECT_EQ(result.out.view(), c.out);
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(result.status, c.err.empty() ? kExitOk : kExitSyntaxError);
        }
    }
}

// Separators put between atoms where the parser ends an atom without a
// blank, and byte sequences that break an answer-set line: brackets, line
// ends, keywords, quotes, escapes and signs left alone.
const std::vector<std::string> kSeparators = {" ", " ", "  ", "\t", ":", ".", "-", "'", "#", "\\", "%",
                                              std::string(1, '\0'), "\xff"};
const std::vector<std::string> kBreakers = {"(", ")", ",", "?", "\n", "\r", " FOUND", "()", "p(", ")(", "a b",
                                            "SATISFIABLE\n", "\"", "\\\n", "#in", "-", "'", ",)", "(,"};

// Draws an input of the given shape and a filter list made from its atoms.
std::pair<std::string, std::string> draw(Draw& d, Shape shape) {
    shape.separators = kSeparators;
    shape.breakers = kBreakers;
    std::string input = randomSolverOutput(d, shape);
    return {input, randomFilterList(d, shape.terms)};
}

// Atoms of later answer sets that lie whole in the buffer are read byte by
// byte, all others token by token. With one-byte reads the buffer seldom
// holds a whole atom, so the token parser does nearly all the work there;
// with the default block nearly none. Both must agree on every input.
TEST(AnswerFilter, ByteAndTokenReadingAgree) {
    Draw d(20240601);
    for (int i = 0; i < 4000; ++i) {
        auto [input, filter] = draw(d, Shape{.terms = false});
        FilterResult byToken = runAnswerFilter(input, filter, 1);
        FilterResult byLine = runAnswerFilter(input, filter, kDefaultBlockSize);
        SCOPED_TRACE("input: " + ::testing::PrintToString(input) + " filter: " + filter);
        ASSERT_EQ(byLine.out.view(), byToken.out.view());
        ASSERT_EQ(byLine.err, byToken.err);
    }
}

// Lines of many atoms are taken 64 bytes at a time where the whole block is
// buffered: the breakers then fall at every place of a block, and selected
// names (and names that only share a first byte with one) in its middle.
TEST(AnswerFilter, BlockAndTokenReadingAgreeOnLongLines) {
    Draw d(20261214);
    for (int i = 0; i < 1500; ++i) {
        auto [input, filter] = draw(d, Shape{.terms = false, .maxAtoms = 60});
        FilterResult byToken = runAnswerFilter(input, filter, 1);
        FilterResult byBlock = runAnswerFilter(input, filter, kDefaultBlockSize);
        SCOPED_TRACE("input: " + ::testing::PrintToString(input) + " filter: " + filter);
        ASSERT_EQ(byBlock.out.view(), byToken.out.view());
        ASSERT_EQ(byBlock.err, byToken.err);
    }
}

// The skim's ways over an atom (the usual tokens straight from their first
// byte, the others through the general tokenizer, the 64-byte step) against
// the token parser, which does nearly all the work when every read is one
// byte.
TEST(AnswerFilter, SkimAndTokenReadingAgreeOnTerms) {
    Draw d(20261215);
    for (int i = 0; i < 3000; ++i) {
        auto [input, filter] = draw(d, Shape{.terms = true, .maxAtoms = i % 2 ? size_t{60} : size_t{5}});
        FilterResult byToken = runAnswerFilter(input, filter, 1);
        SCOPED_TRACE("input: " + ::testing::PrintToString(input) + " filter: " + filter);
        for (size_t blockSize : {size_t{7}, size_t{4093}, kDefaultBlockSize}) {
            FilterResult bySkim = runAnswerFilter(input, filter, blockSize);
            ASSERT_EQ(bySkim.out.view(), byToken.out.view()) << "block " << blockSize;
            ASSERT_EQ(bySkim.err, byToken.err) << "block " << blockSize;
        }
    }
}

}  // namespace

// A listing of several megabytes, its atoms added by the skim and (where an
// atom crosses a read, or is written with blanks) by the token parser, in
// turn: the listing's memory is made ready ahead of its text in steps, and
// every atom must land whole whichever way it came.
TEST(AnswerFilter, ListingOfSeveralMegabytes) {
    std::string line;
    std::string listed;
    for (int i = 0; i < 400'000; ++i) {
        std::string n = std::to_string(i);
        line += i % 7 == 3 ? "p (" + n + ", x) " : "p(" + n + ",x) ";
        line += "q(" + n + ") ";
        listed += "p(" + n + ",x). ";
    }
    std::string input = "a\n" + line + "\n" + line + "\nSATISFIABLE\n";
    std::string expected = "\n" + listed + "\n" + listed + "\nANSWER SET FOUND\n";
    for (size_t blockSize : {size_t{4093}, size_t{65536}, kDefaultBlockSize}) {
        SCOPED_TRACE(blockSize);
        FilterResult result = runAnswerFilter(input, "p", blockSize);
        ASSERT_EQ(result.out.view().size(), expected.size());
        EXPECT_TRUE(result.out.view() == expected);
        EXPECT_EQ(result.err, "");
    }
}

// A later line that begins with a quote that may not close is read two ways
// at once while the quote stays open; read as the line itself, its first
// word is cut at the word limit (the filter's longest name) only when it is
// longer. Every length around that limit, against a read that ends at every
// byte, must keep the word that a field selects.
TEST(AnswerFilter, FirstWordInAnOpenQuoteAtTheWordLimit) {
    const size_t limit = 17;
    for (size_t length = limit - 2; length <= limit + 2; ++length) {
        std::string wordOfLength(length, 'a');
        std::string filter = std::string(limit, 'a') + ",b";
        std::string input = "x\n\"" + wordOfLength + " b c c c c c c c c c c c c\nSATISFIABLE\n";
        std::string listed = length == limit ? wordOfLength + ". b. " : "b. ";
        std::string wanted = "\n" + listed + "\nANSWER SET FOUND\n";
        for (size_t blockSize = 1; blockSize <= input.size(); ++blockSize) {
            SCOPED_TRACE("word of " + std::to_string(length) + " bytes / block " + std::to_string(blockSize));
            FilterResult result = runAnswerFilter(input, filter, blockSize);
            EXPECT_EQ(result.out.view(), wanted);
            EXPECT_EQ(result.err, "");
        }
    }
}
