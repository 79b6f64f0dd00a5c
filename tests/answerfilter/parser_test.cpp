// Parser: the results each input leaves behind, the error text and the return
// value, including inputs cut short by a syntax error.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "block_sizes.h"
#include "filter_set.h"
#include "parse_results.h"
#include "parser.h"
#include "scanner.h"

namespace {

// Names that select every atom of the cases below except those named z.
const Filter kFilter = makeFilter(
    "Answer,1,p,q,r,a,b,x,SATISFIABLE,Solving,edge,node,Models,Time,0,at,move,-rain,\"s t\",#inf,-3,n/2");

// The results in one line: each answer set of the listing in brackets, the
// first answer set as stored, then the flags and the query atom.
std::string describe(const ParseResults& r) {
    // The listing is shown only for runs with no query and no UNKNOWN line that counted an answer
    // set; each newline closes one set, so a listing of "\nq. " prints as "[][q. ] ".
    std::string text;
    if (!r.query && !r.isunknown && r.answerSets > 0) {
        text += '[';
        for (char c : r.listing.text.view()) text += c == '\n' ? std::string("][") : std::string(1, c);
        text += "] ";
    }
    text += "first=";
    // A newline in the stored first set prints as '.', so that atoms stay apart on one line.
    for (char c : r.firstSet.view()) text += c == '\n' ? '.' : c;
    if (r.query) {
        text += " query=";
        text += r.queryAtom.view();
        text += '.';
    }
    if (r.hassat) text += " hassat";
    if (r.hasunsat) text += " hasunsat";
    if (r.hasoptim) text += " hasoptim";
    if (r.isunknown) text += " isunknown";
    return text;
}

// One input run through yyparse at each block size; the results are compared as describe() text,
// so each expectation fits on one line.
struct ParseCase {
    const char* name;
    std::string input;
    std::string results;  // describe() of the results afterwards
    int returns;          // what yyparse returns; a syntax error also writes its message
};

// A case cut short by a syntax error still expects what was built before the error, as in "p ?
// q\n", which keeps "[p. ]"; 0 means accepted and 1 a syntax error.
const std::vector<ParseCase> kParseCases = {
    {"answer sets and a status", "Answer: 1\np(a) q(b,c) r\nSATISFIABLE\n",
     "[p(a). q(b,c). r. ] first=p(a).q(b,c).r. hassat", 0},
    {"query line, blanks after a keyword", "? p(a) ?\nSATISFIABLE   \n", "first= query=p(a). hassat", 0},
    {"all four status lines", "UNSATISFIABLE\nUNKNOWN\nSATISFIABLE\nOPTIMUM FOUND\n",
     "first= hassat hasunsat hasoptim isunknown", 0},
    {"blank lines", "\n\n", "[][] first=", 0},
    {"each carriage return an empty line", "a b\r\nSATISFIABLE\r\n", "[a. b. ][][] first=a.b. hassat", 0},
    {"keyword after a space", " SATISFIABLE\n", "[SATISFIABLE. ] first=SATISFIABLE.", 0},
    {"later query replaces earlier", "? p(a) ?\n? q ?\n", "first= query=q.", 0},
    {"spaces inside an atom", "p ( a , b )\n", "[p(a,b). ] first=p(a,b).", 0},
    {"unselected atoms are not listed but kept in the first set", "z p(1) z(q)\nz p(2)\n",
     "[p(1). ][p(2). ] first=z.p(1).z(q).", 0},
    {"a status line after answer sets", "p\nq\nOPTIMUM FOUND\n", "[p. ][q. ] first=p. hasoptim", 0},
    {"query line after answer sets", "p q\n? p ?\n", "first=p.q. query=p.", 0},
    {"empty input", "", "first=", PARSE_REFUSED},
    {"last line without line end", "a b", "[a. b. ] first=a.b.", 1},
    {"status without line end", "SATISFIABLE", "first=", 1},
    {"status followed by a word", "SATISFIABLE 3\n", "first=", 1},
    {"query without closing mark", "? p(a)\n", "first=", 1},
    {"query with two atoms", "? p q ?\n", "first=", 1},
    {"query mark inside an answer set", "p ? q\n", "[p. ] first=p.", 1},
    {"empty argument list", "p()\n", "[] first=", 1},
    {"two arguments without comma", "p(a b)\n", "[] first=", 1},
    {"comma between atoms", "a,b\n", "[a. ] first=a.", 1},
    {"tuple right after an atom with arguments", "p(a)(b)\n", "[p(a). ] first=p(a).(b).", 0},
    {"parenthesis after a number", "x 1(b)\n", "[x. 1. ] first=x.1.(b).", 0},
    {"parenthesis after a tuple's close in arguments", "x p((a)(b))\n", "[x. ] first=x.", 1},
    {"line begins with a parenthesis", ")\n", "[] first=", 1},
    {"line begins with a comma", "x\n,\n", "[x. ][] first=x.", 1},
    {"optimum found glued to a word", "x\nOPTIMUM FOUNDX\n", "[x. ] first=x.", 1},
    {"atom abandoned mid-argument list", "a p(b c)\n", "[a. ] first=a.", 1},
    // Terms: signs, primes, strings, nested terms and tuples.
    {"nested terms and tuples", "at(pos(0,0),-1) move((1,a),()) a((b,)) a((b)) z(((())))\n",
     "[at(pos(0,0),-1). move((1,a),()). a((b,)). a((b)). ] first=at(pos(0,0),-1).move((1,a),()).a((b,)).a((b)).z(((()))).", 0},
    {"blanks between tokens are dropped", "at ( pos ( 0 , \"s t\" ) ) \"s t\"\n",
     "[at(pos(0,\"s t\")). \"s t\". ] first=at(pos(0,\"s t\")).\"s t\".", 0},
    {"any word stands as an atom", "-3 #inf \"s t\" -rain(rome) rain(rome)\n",
     "[-3. #inf. \"s t\". -rain(rome). ] first=-3.#inf.\"s t\".-rain(rome).rain(rome).", 0},
    {"name/N selects one arity", "n n(a) n(a,b) n((a,b)) n(f(a,b),c)\n",
     "[n(a,b). n(f(a,b),c). ] first=n.n(a).n(a,b).n((a,b)).n(f(a,b),c).", 0},
    {"query atom with terms", "? at ( pos(0, 0) ) ?\n", "first= query=at(pos(0,0)).", 0},
    {"trailing comma in arguments", "a p(a,)\n", "[a. ] first=a.", 1},
    {"trailing comma in arguments, later set", "z\na p(a,) q\n", "[][a. ] first=z.", 1},
    {"trailing comma in a term, later set", "z\na p(f(a,)) q\n", "[][a. ] first=z.", 1},
    {"trailing comma in a longer tuple, later set", "z\na p((a,b,)) q\n", "[][a. ] first=z.", 1},
    {"one-element tuples, later set", "z\na p((a,),(b),()) q\n", "[][a. p((a,),(b),()). q. ] first=z.", 0},
    {"empty argument list of a term", "a p(f())\n", "[a. ] first=a.", 1},
    {"trailing comma in a longer tuple", "a p((a,b,))\n", "[a. ] first=a.", 1},
    {"comma opens a tuple", "a p((,))\n", "[a. ] first=a.", 1},
    {"comma opens an argument list", "a p(,a)\n", "[a. ] first=a.", 1},
    {"two commas", "a p(a,,b)\n", "[a. ] first=a.", 1},
    {"unclosed term at the line end", "a p(f(a)\nq\n", "[a. ] first=a.", 1},
    {"a blank before the parenthesis", "a (a,b)\n", "[a(a,b). ] first=a(a,b).", 0},
    {"a blank before the parenthesis, later set", "z\nz a (a,b) q (b) r\n", "[][a(a,b). q(b). r. ] first=z.", 0},
    {"terms in a later set", "z\nz -rain(rome) p'(x'') a(\"s t\",(1,),#inf) z r\n",
     "[][-rain(rome). a(\"s t\",(1,),#inf). r. ] first=z.", 0},
    {"tuple as an atom", "(a,b)\n", "[] first=(a,b).", 0},
    {"negated tuple as an atom and an argument", "-(a,b) p(-(1,2))\n", "[p(-(1,2)). ] first=-(a,b).p(-(1,2)).", 0},
    {"longer run stopping mid-line",
     "Solving...\nAnswer: 1\nedge(a,b) node(a) node(b)\nSATISFIABLE\n\nModels : 1\n"
     "Time : 0.02s (search: 0.01s)\nUNKNOWN\n",
     "first= hassat isunknown", 0},
};

TEST(Parser, ResultsErrorsAndReturnValue) {
    for (const ParseCase& c : kParseCases) {
        // Every block size must give the same outcome, so a token split between two reads is read
        // like one that arrives whole.
        for (size_t blockSize : kBlockSizes) {
            SCOPED_TRACE(std::string(c.name) + " / block " + std::to_string(blockSize));
            // A fresh scanner, results and error text for each run, so no state carries over from
            // the previous case.
            Scanner scanner = makeScanner(memoryReader(c.input, blockSize));
            ParseResults results;
            std::string errors;
            EXPECT_EQ(yyparse(scanner, kFilter, results, errors), c.returns);
            EXPECT_EQ(describe(results), c.results);
            // Only refused input gets the no-input message; any other run expects either the
            // syntax error line or no text at all.
            if (c.returns == PARSE_REFUSED) {
                EXPECT_EQ(errors, "answerfilter: no input (the solver printed nothing)\n");
            } else {
                EXPECT_EQ(errors, c.returns == PARSE_SYNTAX_ERROR ? "syntax error\n" : "");
            }
        }
    }
}

// The parse stops at the offending token: with one byte per read, what is
// left unread is exactly what follows it.
TEST(Parser, ReadsNothingAfterTheSyntaxError) {
    struct StopCase {
        const char* name;
        std::string input;
        std::string unread;
    };
    // The unread text starts just after the token the parser rejected. In "p()" the rejected token
    // is the ')', so "\nSATISFIABLE\n" is left; in "p(1(2))" it is the '(' after 1, so "2))..." is
    // left.
    const std::vector<StopCase> cases = {
        {"empty argument list", "p()\nSATISFIABLE\n", "\nSATISFIABLE\n"},
        {"trailing comma of a term", "p(f(a,))\nSATISFIABLE\n", ")\nSATISFIABLE\n"},
        {"query line cut short", "? p(a)\nUNKNOWN\n", "UNKNOWN\n"},
        {"a number takes no arguments", "p(1(2))\nSATISFIABLE\n", "2))\nSATISFIABLE\n"},
        {"after the solver's lines", "Time : 0.02s (search: 0.01s)\np(,)\nUNKNOWN\n", ")\nUNKNOWN\n"},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A block of one byte keeps the reader from holding bytes beyond the scanner's current
        // position.
        Scanner scanner = makeScanner(memoryReader(c.input, 1));
        ParseResults results;
        std::string errors;
        EXPECT_EQ(yyparse(scanner, kFilter, results, errors), PARSE_SYNTAX_ERROR);
        EXPECT_EQ(scannerReader(scanner).memory, c.unread);
    }
}

// Every quote of the second line opens no string; the skim must not follow
// each one to the line end again (that took minutes on a line of this size).
TEST(Parser, UnclosedQuotesInALaterAnswerSetInLinearTime) {
    // Each pair appends the five bytes "a", blank, backslash, quote, blank, so the second line
    // holds 100000 quotes.
    const int kPairs = 100'000;
    std::string line;
    for (int i = 0; i < kPairs; ++i) line += "a \\\" ";
    // 4093 does not divide the line's length, so quotes land at many places relative to the block
    // edges.
    for (size_t blockSize : {size_t{4093}, kDefaultBlockSize}) {
        SCOPED_TRACE(blockSize);
        const std::string input = "x\n" + line + "\nSATISFIABLE\n";
        Scanner scanner = makeScanner(memoryReader(input, blockSize));
        ParseResults results;
        std::string errors;
        EXPECT_EQ(yyparse(scanner, makeFilter("a"), results, errors), PARSE_ACCEPTED);
        // The unselected "x" leaves only its line end in the listing, and each pair adds "a. ",
        // giving 1 + 100000 * 3 = 300001 bytes.
        EXPECT_EQ(results.listing.text.size, 1 + kPairs * 3);
        EXPECT_TRUE(results.hassat);
    }
}

// A word of a later answer set that no field can select is passed without
// being kept, as an atom's name and as its argument; the buffer stays near
// one block, where keeping it would take the word's size.
TEST(Parser, UnselectedLongWordsAreNotKept) {
    const size_t block = 4093;
    // The word is 8 << 20 = 8388608 bytes, thousands of blocks long.
    std::string word(8 << 20, 'w');
    // The word is tried as a bare atom, as an argument, as a name with arguments, and after a
    // digit.
    for (const std::string& line : {"z " + word + " q", "z p(" + word + ") q", "z " + word + "(a) q", "z 7" + word + " q"}) {
        SCOPED_TRACE(line.substr(0, 8));
        const std::string input = "x\n" + line + "\nSATISFIABLE\n";
        Scanner scanner = makeScanner(memoryReader(input, block));
        ParseResults results;
        std::string errors;
        // The filter names q and zz; z is not selected, so only q appears in the listing.
        EXPECT_EQ(yyparse(scanner, makeFilter("q,zz"), results, errors), PARSE_ACCEPTED);
        EXPECT_EQ(results.listing.text.view(), "\nq. ");
        // 4 * (4093 + 1) = 16376 bytes, far below the word's size, so the buffer must never have
        // grown to hold the word.
        EXPECT_LE(bufferCapacity(scanner), 4 * (block + 1));
    }
}

TEST(Parser, ScannerFailureStopsTheParse) {
    // The reader's first read fails, so the scan fails before any token is read.
    Scanner scanner = makeScanner(fdReader(1000000, 4096));  // not an open descriptor
    ParseResults results;
    std::string errors;
    // A scan failure has its own return value and leaves the error text empty; the message can be
    // read from the scanner's status instead.
    EXPECT_EQ(yyparse(scanner, kFilter, results, errors), PARSE_SCAN_FAILED);
    EXPECT_STREQ(scanMessage(scanner.status), "input in flex scanner failed");
    EXPECT_EQ(errors, "");
}

}  // namespace
