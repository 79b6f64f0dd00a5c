// Scanner: tokens, line-start keywords, the OPTIMUM FOUND fallback, tokens
// across read boundaries, long tokens, and read failures.
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "block_sizes.h"
#include "lexer.h"
#include "token_names.h"

namespace {

// One scanner case: the input and the tokens that scanAll is expected to print for it.
struct ScanCase {
    const char* name;
    std::string input;
    // Token names separated by single spaces, each STRING carrying its text in brackets; an empty
    // string means the input yields no tokens.
    std::string tokens;
};

// Keywords are taken only at a line start, meaning the input's start or just after a line feed. A
// carriage return ends a line without starting one. OPTIMUM FOUND needs exactly one space between
// its words; otherwise both words come back as identifiers, so "OPTIMUM  FOUND\n" gives
// STRING[OPTIMUM] STRING[FOUND] NEWLINE.
const std::vector<ScanCase> kScanCases = {
    {"empty input", "", ""},
    {"keyword without line end", "SATISFIABLE", "SAT"},
    {"every keyword at line start", "UNKNOWN\nUNSATISFIABLE\nSATISFIABLE\nOPTIMUM FOUND\n",
     "UNKNOWN NEWLINE UNSAT NEWLINE SAT NEWLINE OPTIMUM NEWLINE"},
    {"cr lf is two line ends, then line start", "SATISFIABLE\r\nUNKNOWN\n",
     "SAT NEWLINE NEWLINE UNKNOWN NEWLINE"},
    {"cr starts no line", "\rSATISFIABLE\n", "NEWLINE STRING[SATISFIABLE] NEWLINE"},
    {"cr-only lines keep keywords on the first", "UNKNOWN\rUNKNOWN\r",
     "UNKNOWN NEWLINE STRING[UNKNOWN] NEWLINE"},
    {"identifier characters after a keyword", "UNKNOWNS\nSATISFIABLE2\nUNSATISFIABLE_x\n",
     "STRING[UNKNOWNS] NEWLINE STRING[SATISFIABLE2] NEWLINE STRING[UNSATISFIABLE_x] NEWLINE"},
    {"a space takes line start away", " SATISFIABLE\n", "STRING[SATISFIABLE] NEWLINE"},
    {"keywords mid-line are identifiers", "x UNKNOWN OPTIMUM FOUND\n",
     "STRING[x] STRING[UNKNOWN] STRING[OPTIMUM] STRING[FOUND] NEWLINE"},
    {"skipped byte takes line start away", ":SATISFIABLE\n", "STRING[SATISFIABLE] NEWLINE"},
    {"other letter case", "satisfiable\n", "STRING[satisfiable] NEWLINE"},
    {"optimum found then blanks", "OPTIMUM FOUND  \t\n", "OPTIMUM NEWLINE"},
    {"optimum found swallows no identifier", "OPTIMUM FOUNDX\n", "OPTIMUM STRING[X] NEWLINE"},
    {"optimum fallback: two spaces", "OPTIMUM  FOUND\n", "STRING[OPTIMUM] STRING[FOUND] NEWLINE"},
    {"optimum fallback: tab", "OPTIMUM\tFOUND\n", "STRING[OPTIMUM] STRING[FOUND] NEWLINE"},
    {"optimum fallback: short word", "OPTIMUM FOUN\n", "STRING[OPTIMUM] STRING[FOUN] NEWLINE"},
    {"optimum fallback: end of input", "OPTIMUM FOU", "STRING[OPTIMUM] STRING[FOU]"},
    {"optimum fallback: gives back a line end", "OPTIMUM\nUNKNOWN\n",
     "STRING[OPTIMUM] NEWLINE UNKNOWN NEWLINE"},
    {"longer first word", "OPTIMUMS FOUND\n", "STRING[OPTIMUMS] STRING[FOUND] NEWLINE"},
    {"question marks", "??\n", "QUERY QUERY NEWLINE"},
    {"spaces inside an atom", "p ( a , b )\n",
     "STRING[p] LPAREN STRING[a] COMMA STRING[b] RPAREN NEWLINE"},
    {"skipped bytes split words", "a-b p(-1) \"x y\" c.d\n",
     "STRING[a] STRING[b] STRING[p] LPAREN STRING[1] RPAREN STRING[x] STRING[y] STRING[c] "
     "STRING[d] NEWLINE"},
    {"byte 0 and high bytes split words", std::string("ab\0cd\xc3\xa9" "e\n", 9),
     "STRING[ab] STRING[cd] STRING[e] NEWLINE"},
    {"worked example: answer set", "Answer: 1\np(a) q(b,c) r\nSATISFIABLE\n",
     "STRING[Answer] STRING[1] NEWLINE STRING[p] LPAREN STRING[a] RPAREN STRING[q] LPAREN "
     "STRING[b] COMMA STRING[c] RPAREN STRING[r] NEWLINE SAT NEWLINE"},
    {"worked example: query", "? p(a) ?\nUNKNOWN \n",
     "QUERY STRING[p] LPAREN STRING[a] RPAREN QUERY NEWLINE UNKNOWN NEWLINE"},
};

TEST(Lexer, TokenCodesFollowTheGrammarOrder) {
    // Pins the token codes to 258 through 267 in this order, so the scanner and the grammar that
    // reads its codes must declare them the same way.
    EXPECT_EQ((std::vector<int>{UNSAT, SAT, OPTIMUM, UNKNOWN, RPAREN, LPAREN, COMMA, NEWLINE, QUERY,
                                STRING}),
              (std::vector<int>{258, 259, 260, 261, 262, 263, 264, 265, 266, 267}));
}

// Every case at every block size, so each token is also cut by a read.
TEST(Lexer, TokensAtEveryBlockSize) {
    // Each case runs at each size in kBlockSizes, so the tokens must not depend on where the reads
    // split the input.
    for (const ScanCase& c : kScanCases) {
        for (size_t blockSize : kBlockSizes) {
            SCOPED_TRACE(std::string(c.name) + " / block " + std::to_string(blockSize));
            EXPECT_EQ(scanAll(memoryReader(c.input, blockSize)), c.tokens);
        }
    }
}

// The keyword and its fallback with a read boundary at every byte of it.
TEST(Lexer, OptimumFoundAcrossTheFirstBlockBoundary) {
    // The pad plus its line feed fill block - shift bytes, so the keyword starts shift bytes
    // before the first boundary. With shift 0 it starts right at the boundary; with shift 14 the
    // whole keyword and the byte after it fall before the boundary.
    const size_t block = 4093;
    for (size_t shift = 0; shift <= 14; ++shift) {
        std::string pad(block - shift - 1, ' ');
        SCOPED_TRACE("keyword starts " + std::to_string(shift) + " bytes before the boundary");
        // The x must come back as its own token and must not be swallowed by FOUND, while FOUN
        // must give back both words as identifiers.
        EXPECT_EQ(scanAll(memoryReader(pad + "\nOPTIMUM FOUNDx\n", block)), "NEWLINE OPTIMUM STRING[x] NEWLINE");
        EXPECT_EQ(scanAll(memoryReader(pad + "\nOPTIMUM FOUN\n", block)),
                  "NEWLINE STRING[OPTIMUM] STRING[FOUN] NEWLINE");
    }
}

// Block size 1 makes one refill per byte: a scan that rescanned or moved the
// partial token on every refill would not finish within the test timeout.
TEST(Lexer, IdentifierLongerThanAnyBufferInLinearTime) {
    // The word starts with U at the input's start, a line start, where keywords are tried. It must
    // still come back as one identifier of four million bytes.
    std::string word(4'000'000, 'w');
    word[0] = 'U';
    const std::string input = word + "(x)";
    // A block size of 1 makes the partial token cross a read boundary at every byte.
    for (size_t blockSize : {size_t{1}, size_t{4093}, kDefaultBlockSize}) {
        SCOPED_TRACE(blockSize);
        Scanner scanner = makeScanner(memoryReader(input, blockSize));
        ASSERT_EQ(yylex(scanner), STRING);
        // yytext holds the whole token, not just the part left from the last read.
        EXPECT_EQ(scanner.yytext, word);
        EXPECT_EQ(yylex(scanner), LPAREN);
        ASSERT_EQ(yylex(scanner), STRING);
        EXPECT_EQ(scanner.yytext, "x");
    }
}

// Skipped bytes are dropped as they are passed: the buffer never holds more
// than a block and the token in progress.
TEST(Lexer, LongSkippedRunIsNotBuffered) {
    const size_t block = 4093;
    std::string input(3'000'000, ' ');
    // The middle million spaces become '-', which is also skipped, so three million skipped bytes
    // come before "end".
    input.replace(1'000'000, 1'000'000, std::string(1'000'000, '-'));
    input += "end\n";
    Scanner scanner = makeScanner(memoryReader(input, block));
    ASSERT_EQ(yylex(scanner), STRING);
    EXPECT_EQ(scanner.yytext, "end");
    // With a block of 4093 this allows at most 8188 bytes, far below the three million bytes
    // passed.
    EXPECT_LE(scanner.capacity, 2 * (block + 1));
}

TEST(Lexer, ReadFailureIsFatal) {
    // Opening a directory succeeds, but a read from it fails, which gives a read failure without a
    // special reader.
    int fd = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    Scanner scanner = makeScanner(fdReader(fd, 4096));
    EXPECT_EQ(yylex(scanner), SCANNER_FATAL);
    EXPECT_STREQ(scanner.fatal, "input in flex scanner failed");
    // The fatal result sticks, so a second call reports the same failure and reads nothing more.
    EXPECT_EQ(yylex(scanner), SCANNER_FATAL);
    close(fd);
}

}  // namespace
