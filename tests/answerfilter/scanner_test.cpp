// Scanner: tokens, words (signs, primes, strings, #inf and #sup), line-start
// keywords, the OPTIMUM FOUND fallback, tokens across read boundaries, long
// tokens, and read failures.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "block_sizes.h"
#include "scanner.h"
#include "token_names.h"

namespace {

// The integers as skipRestOfLine writes them: decimals, one blank between two.
std::string joined(const std::vector<int64_t>& numbers) {
    // Worked: {7, -2} gives "7 -2" and an empty list gives "", matching a line that yields no
    // integers.
    std::string text;
    for (int64_t n : numbers) text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

// tokens lists token names separated by single blanks, a WORD with its text in brackets, as
// scanAll renders them.
struct ScanCase {
    const char* name;
    std::string input;
    std::string tokens;
};

// Keywords are recognised only at line start. A CR yields NEWLINE but gives no new line start, so
// in "cr lf" the LF after it restores line start and UNKNOWN is a keyword, while in "cr-only
// lines" the second UNKNOWN is a word.
const std::vector<ScanCase> kScanCases = {
    {"empty input", "", ""},
    {"keyword without line end", "SATISFIABLE", "SAT"},
    {"every keyword at line start", "UNKNOWN\nUNSATISFIABLE\nSATISFIABLE\nOPTIMUM FOUND\n",
     "UNKNOWN NEWLINE UNSAT NEWLINE SAT NEWLINE OPTIMUM NEWLINE"},
    {"cr lf is two line ends, then line start", "SATISFIABLE\r\nUNKNOWN\n",
     "SAT NEWLINE NEWLINE UNKNOWN NEWLINE"},
    {"cr starts no line", "\rSATISFIABLE\n", "NEWLINE WORD[SATISFIABLE] NEWLINE"},
    {"cr-only lines keep keywords on the first", "UNKNOWN\rUNKNOWN\r",
     "UNKNOWN NEWLINE WORD[UNKNOWN] NEWLINE"},
    {"identifier characters after a keyword", "UNKNOWNS\nSATISFIABLE2\nUNSATISFIABLE_x\n",
     "WORD[UNKNOWNS] NEWLINE WORD[SATISFIABLE2] NEWLINE WORD[UNSATISFIABLE_x] NEWLINE"},
    {"a space takes line start away", " SATISFIABLE\n", "WORD[SATISFIABLE] NEWLINE"},
    {"keywords mid-line are identifiers", "x UNKNOWN OPTIMUM FOUND\n",
     "WORD[x] WORD[UNKNOWN] WORD[OPTIMUM] WORD[FOUND] NEWLINE"},
    {"skipped byte takes line start away", ":SATISFIABLE\n", "WORD[SATISFIABLE] NEWLINE"},
    {"other letter case", "satisfiable\n", "WORD[satisfiable] NEWLINE"},
    {"optimum found then blanks", "OPTIMUM FOUND  \t\n", "OPTIMUM NEWLINE"},
    {"optimum found swallows no identifier", "OPTIMUM FOUNDX\n", "OPTIMUM WORD[X] NEWLINE"},
    {"optimum fallback: two spaces", "OPTIMUM  FOUND\n", "WORD[OPTIMUM] WORD[FOUND] NEWLINE"},
    {"optimum fallback: tab", "OPTIMUM\tFOUND\n", "WORD[OPTIMUM] WORD[FOUND] NEWLINE"},
    {"optimum fallback: short word", "OPTIMUM FOUN\n", "WORD[OPTIMUM] WORD[FOUN] NEWLINE"},
    {"optimum fallback: end of input", "OPTIMUM FOU", "WORD[OPTIMUM] WORD[FOU]"},
    {"optimum fallback: gives back a line end", "OPTIMUM\nUNKNOWN\n",
     "WORD[OPTIMUM] NEWLINE UNKNOWN NEWLINE"},
    {"longer first word", "OPTIMUMS FOUND\n", "WORD[OPTIMUMS] WORD[FOUND] NEWLINE"},
    {"question marks", "??\n", "QUERY QUERY NEWLINE"},
    {"spaces inside an atom", "p ( a , b )\n",
     "WORD[p] LPAREN WORD[a] COMMA WORD[b] RPAREN NEWLINE"},
    {"skipped bytes split words", "a:b c.d e+f g/h\n",
     "WORD[a] WORD[b] WORD[c] WORD[d] WORD[e] WORD[f] WORD[g] WORD[h] NEWLINE"},
    {"byte 0 and high bytes split words", std::string("ab\0cd\xc3\xa9" "e\n", 9),
     "WORD[ab] WORD[cd] WORD[e] NEWLINE"},
    {"worked example: answer set", "Answer: 1\np(a) q(b,c) r\nSATISFIABLE\n",
     "WORD[Answer] WORD[1] NEWLINE WORD[p] LPAREN WORD[a] RPAREN WORD[q] LPAREN "
     "WORD[b] COMMA WORD[c] RPAREN WORD[r] NEWLINE SAT NEWLINE"},
    {"worked example: query", "? p(a) ?\nUNKNOWN \n",
     "QUERY WORD[p] LPAREN WORD[a] RPAREN QUERY NEWLINE UNKNOWN NEWLINE"},
};

// Words: an identifier with an optional sign and primes, a string, #inf or
// #sup; a byte that starts none of them is skipped.
const std::vector<ScanCase> kWordCases = {
    {"negative number", "p(-1)\n", "WORD[p] LPAREN WORD[-1] RPAREN NEWLINE"},
    {"classical negation", "-rain(rome)\n", "WORD[-rain] LPAREN WORD[rome] RPAREN NEWLINE"},
    {"minus between words", "a-b\n", "WORD[a] WORD[-b] NEWLINE"},
    {"lone minus is skipped", "- a --b -\n-", "WORD[a] WORD[-b] NEWLINE"},
    {"minus before a prime or underscore", "-'x -_y\n", "WORD[x] WORD[-_y] NEWLINE"},
    {"primes continue a word", "p'(x'',y'z)\n", "WORD[p'] LPAREN WORD[x''] COMMA WORD[y'z] RPAREN NEWLINE"},
    {"a prime starts no word", "'a ' '\n", "WORD[a] NEWLINE"},
    {"string with blanks", "name(\"Alice Smith\")\n", "WORD[name] LPAREN WORD[\"Alice Smith\"] RPAREN NEWLINE"},
    {"string with escapes", "\"a\\\"b\\\\\" \"\\n\"\n", "WORD[\"a\\\"b\\\\\"] WORD[\"\\n\"] NEWLINE"},
    {"string holds punctuation", "\"(,)?%\" \"\"\n", "WORD[\"(,)?%\"] WORD[\"\"] NEWLINE"},
    {"strings side by side", "\"a\"\"b\"x\n", "WORD[\"a\"] WORD[\"b\"] WORD[x] NEWLINE"},
    {"string with byte 0 and high bytes", std::string("\"a\0\xff\"\n", 6), std::string("WORD[\"a\0\xff\"] NEWLINE", 19)},
    {"unclosed string: the quote is skipped", "\"a b\nc\n", "WORD[a] WORD[b] NEWLINE WORD[c] NEWLINE"},
    {"carriage return ends no string", "\"a\rb\"\n", "WORD[a] NEWLINE WORD[b] NEWLINE"},
    {"unclosed string at the end of input", "x \"a", "WORD[x] WORD[a]"},
    {"escaped line end closes no string", "\"a\\\n\"\n", "WORD[a] NEWLINE NEWLINE"},
    {"backslash at the end of input", "\"a\\", "WORD[a]"},
    {"escaped quotes of an unclosed string", "\"\\\"\\\" x\n", "WORD[x] NEWLINE"},
    {"a later string after an unclosed one", "\"a\nb \"c\"\n", "WORD[a] NEWLINE WORD[b] WORD[\"c\"] NEWLINE"},
    {"inf and sup", "p(#inf,#sup)\n", "WORD[p] LPAREN WORD[#inf] COMMA WORD[#sup] RPAREN NEWLINE"},
    {"what follows #inf is scanned anew", "#infx #sup' #sup-1\n", "WORD[#inf] WORD[x] WORD[#sup] WORD[#sup] WORD[-1] NEWLINE"},
    {"other hashes are skipped", "#show p/1.\n#in #\n#su", "WORD[show] WORD[p] WORD[1] NEWLINE WORD[in] NEWLINE WORD[su]"},
    {"a primed keyword is a word", "UNKNOWN'\nSATISFIABLE'\n", "WORD[UNKNOWN'] NEWLINE WORD[SATISFIABLE'] NEWLINE"},
    {"optimum with a prime", "OPTIMUM'\nOPTIMUM FOUND'\n", "WORD[OPTIMUM'] NEWLINE OPTIMUM NEWLINE"},
    {"signed and quoted keywords are words", "-UNKNOWN\n\"SATISFIABLE\"\n#inf\n",
     "WORD[-UNKNOWN] NEWLINE WORD[\"SATISFIABLE\"] NEWLINE WORD[#inf] NEWLINE"},
    {"a word takes line start away", "\"a\"SATISFIABLE\n", "WORD[\"a\"] WORD[SATISFIABLE] NEWLINE"},
    {"skipped quote takes line start away", "\"SATISFIABLE\n", "WORD[SATISFIABLE] NEWLINE"},
    {"minus directly before a parenthesis", "q(-(1,2)) - (a) --(b)\n",
     "WORD[q] LPAREN NEG LPAREN WORD[1] COMMA WORD[2] RPAREN RPAREN LPAREN WORD[a] RPAREN NEG LPAREN WORD[b] RPAREN NEWLINE"},
    {"minus before a parenthesis at the end of input", "x -", "WORD[x]"},
};

// Pins each token code to its number, 258 to 268 in this order; reordering or inserting a token
// changes the numbers and fails here.
TEST(Scanner, TokenCodesFollowTheGrammarOrder) {
    EXPECT_EQ((std::vector<int>{UNSAT, SAT, OPTIMUM, UNKNOWN, RPAREN, LPAREN, COMMA, NEWLINE, QUERY,
                                WORD, NEG}),
              (std::vector<int>{258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 268}));
}

// Every case at every block size, so each token is also cut by a read.
TEST(Scanner, TokensAtEveryBlockSize) {
    // Both tables run through the same loop; the word cases follow the token cases.
    std::vector<ScanCase> cases = kScanCases;
    cases.insert(cases.end(), kWordCases.begin(), kWordCases.end());
    for (const ScanCase& c : cases) {
        for (size_t blockSize : kBlockSizes) {
            SCOPED_TRACE(std::string(c.name) + " / block " + std::to_string(blockSize));
            // With kBlockSizes, each token of these short inputs is also cut by a read somewhere.
            EXPECT_EQ(scanAll(memoryReader(c.input, blockSize)), c.tokens);
        }
    }
}

// The keyword and its fallback with a read boundary at every byte of it.
TEST(Scanner, OptimumFoundAcrossTheFirstBlockBoundary) {
    // Worked: with shift 3 the pad has 4089 blanks, the line end is byte 4089 and OPTIMUM starts
    // at 4090, so the first read ends after "OPT"; shifts 0 to 14 move the boundary over all 14
    // bytes of "OPTIMUM FOUNDx".
    const size_t block = 4093;
    for (size_t shift = 0; shift <= 14; ++shift) {
        // The line end after the pad gives the keyword line start.
        std::string pad(block - shift - 1, ' ');
        SCOPED_TRACE("keyword starts " + std::to_string(shift) + " bytes before the boundary");
        // The fallback case checks that a failed match across the boundary gives its bytes back as
        // two words.
        EXPECT_EQ(scanAll(memoryReader(pad + "\nOPTIMUM FOUNDx\n", block)), "NEWLINE OPTIMUM WORD[x] NEWLINE");
        EXPECT_EQ(scanAll(memoryReader(pad + "\nOPTIMUM FOUN\n", block)),
                  "NEWLINE WORD[OPTIMUM] WORD[FOUN] NEWLINE");
    }
}

// Block size 1 makes one refill per byte: a scan that rescanned or moved the
// partial token on every refill would not finish within the test timeout.
TEST(Scanner, IdentifierLongerThanAnyBufferInLinearTime) {
    // Four million bytes starting, at line start, with U as UNKNOWN and UNSATISFIABLE do, yet no
    // keyword; at block size 1 that means four million refills for one token.
    std::string word(4'000'000, 'w');
    word[0] = 'U';
    const std::string input = word + "(x)";
    for (size_t blockSize : {size_t{1}, size_t{4093}, kDefaultBlockSize}) {
        SCOPED_TRACE(blockSize);
        Scanner scanner = makeScanner(memoryReader(input, blockSize));
        ASSERT_EQ(yylex(scanner), WORD);
        // yytext holds the whole word, longer than any block.
        EXPECT_EQ(scanner.yytext, word);
        EXPECT_EQ(yylex(scanner), LPAREN);
        ASSERT_EQ(yylex(scanner), WORD);
        EXPECT_EQ(scanner.yytext, "x");
    }
}

// A string, and a quote that starts none, longer than any buffer.
TEST(Scanner, StringLongerThanAnyBuffer) {
    // The blank at 500000 and the backslash at 700000 lie inside the closed string; unclosed, the
    // quote is skipped and the blank ends the first word.
    std::string body(1'000'000, 'a');
    body[500'000] = ' ';
    body[700'000] = '\\';
    const std::string closed = "\"" + body + "\" x";
    const std::string unclosed = "\"" + body + "\n";
    for (size_t blockSize : {size_t{4093}, kDefaultBlockSize}) {
        SCOPED_TRACE(blockSize);
        Scanner scanner = makeScanner(memoryReader(closed, blockSize));
        ASSERT_EQ(yylex(scanner), WORD);
        // The token is the quoted string itself: the trailing " x" is cut off the input to get it.
        EXPECT_TRUE(scanner.yytext == closed.substr(0, closed.size() - 2));
        ASSERT_EQ(yylex(scanner), WORD);
        EXPECT_EQ(scanner.yytext, "x");
        scanner = makeScanner(memoryReader(unclosed, blockSize));
        ASSERT_EQ(yylex(scanner), WORD);
        // Only the bytes before the blank come back, checking that the failed string attempt gives
        // every byte back.
        EXPECT_TRUE(scanner.yytext == body.substr(0, 500'000));
    }
}

// Every quote of this line starts a string that runs to the line end and
// fails there; a scan that tried each one anew would be quadratic and not
// finish within the test timeout.
TEST(Scanner, UnclosedStringOfEscapedQuotesInLinearTime) {
    std::string line = "\"";
    for (int i = 0; i < 1'000'000; ++i) line += "\\\"";
    line += "x\n";
    // The backslashes and quotes start no word, so x is the only word left of two million bytes.
    EXPECT_EQ(scanAll(memoryReader(line, 4093)), "WORD[x] NEWLINE");
}

// Skipped bytes are dropped as they are passed: the buffer never holds more
// than a block and the token in progress.
TEST(Scanner, LongSkippedRunIsNotBuffered) {
    const size_t block = 4093;
    // Three million blanks with a million lone minus signs in the middle, all skipped; only "end"
    // is a word.
    std::string input(3'000'000, ' ');
    input.replace(1'000'000, 1'000'000, std::string(1'000'000, '-'));
    input += "end\n";
    Scanner scanner = makeScanner(memoryReader(input, block));
    ASSERT_EQ(yylex(scanner), WORD);
    EXPECT_EQ(scanner.yytext, "end");
    // The bound is twice a block plus one, against an input of three million bytes.
    EXPECT_LE(bufferCapacity(scanner), 2 * (block + 1));
}

// What a line's first word says of its line, and the rest of the line
// passed with its integers, at every block size.
TEST(Scanner, SolverLines) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct LineCase {
        const char* name;
        std::string input;
        LineKind kind;
        // NEWLINE or END_OF_INPUT, whichever ends the line.
        int skipped;                  // what skipRestOfLine returns
        std::vector<int64_t> numbers;  // the integers it finds
        std::string next;             // the tokens after the line
    };
    // "saturated": integers past the int64 range clamp to its maximum or minimum and leading zeros
    // drop. "no line end": without a line end, END_OF_INPUT comes back and the 5 is not reported.
    // A banner needs one blank on each side of "version" after a first word that is no number.
    const std::vector<LineCase> cases = {
        {"optimization", "Optimization: 7 -2\nSATISFIABLE\n", LineKind::information, NEWLINE, {7, -2}, "SAT NEWLINE"},
        {"blanks before the colon", "Models \t : 4\r\nx\n", LineKind::information, NEWLINE, {4}, "NEWLINE WORD[x] NEWLINE"},
        {"no blank after the colon", "Optimization:-3:4\n", LineKind::information, NEWLINE, {-3, 4}, ""},
        {"fields that are no integers", "Time : 0.02s (x: 1) -  - 5- 12\n", LineKind::information, NEWLINE, {12}, ""},
        {"saturated", "O: 9223372036854775807 9223372036854775808 -9223372036854775808 -99999999999999999999 "
                      "000000000000000000000000000012\n",
         LineKind::information, NEWLINE, {kMax, kMax, kMin, kMin, 12}, ""},
        {"no line end", "Optimization: 5", LineKind::information, END_OF_INPUT, {}, ""},
        {"banner", "clingo version 5.4.1\nAnswer: 1\n", LineKind::banner, NEWLINE, {}, "WORD[Answer] WORD[1] NEWLINE"},
        {"banner of any name", "x_2 version \n", LineKind::banner, NEWLINE, {}, ""},
        {"no banner: two blanks", "clingo  version 5\n", LineKind::plain, NEWLINE, {5}, ""},
        {"no banner: no blank after", "clingo version\n", LineKind::plain, NEWLINE, {}, ""},
        {"no banner: a number", "42 version 1\n", LineKind::plain, NEWLINE, {1}, ""},
        {"colon after a later word", "p q: r\n", LineKind::plain, NEWLINE, {}, ""},
        {"colon after arguments", "p(a): r\n", LineKind::plain, NEWLINE, {}, ""},
        {"a number then a colon", "12 : x\n", LineKind::information, NEWLINE, {}, ""},
        {"a line end first", "p\n:\n", LineKind::plain, NEWLINE, {}, "NEWLINE"},
        {"the word at the end of input", "p", LineKind::plain, END_OF_INPUT, {}, ""},
    };
    for (const LineCase& c : cases) {
        for (size_t blockSize : kBlockSizes) {
            SCOPED_TRACE(std::string(c.name) + " / block " + std::to_string(blockSize));
            Scanner scanner = makeScanner(memoryReader(c.input, blockSize));
            ASSERT_EQ(yylex(scanner), WORD);
            // Copied before lineKind reads ahead, so that yytext can be checked against it
            // afterwards.
            std::string word(scanner.yytext);
            EXPECT_EQ(lineKind(scanner), c.kind);
            EXPECT_EQ(scanner.yytext, word);  // still valid after reading ahead
            ByteBuffer numbers;
            EXPECT_EQ(skipRestOfLine(scanner, &numbers), c.skipped);
            EXPECT_EQ(numbers.view(), joined(c.numbers));
            std::string next;
            // Every token after the skipped line is listed, to show the line end was consumed and
            // nothing past it.
            for (int code; (code = yylex(scanner)) != END_OF_INPUT;) {
                if (!next.empty()) next += ' ';
                next += tokenName(code, scanner.yytext);
            }
            EXPECT_EQ(next, c.next);
        }
    }
}

// A skipped line is not held: a line of 20 MB costs a block of buffer.
TEST(Scanner, SkippedLineIsNotBuffered) {
    const size_t block = 4093;
    // Twenty million sevens saturate to the int64 maximum; the million blanks before the line end
    // must be passed too without being held.
    std::string input = "Optimization: " + std::string(20'000'000, '7') + " 3" + std::string(1'000'000, ' ') + "\nx\n";
    Scanner scanner = makeScanner(memoryReader(input, block));
    ASSERT_EQ(yylex(scanner), WORD);
    ASSERT_EQ(lineKind(scanner), LineKind::information);
    ByteBuffer numbers;
    EXPECT_EQ(skipRestOfLine(scanner, &numbers), NEWLINE);
    EXPECT_EQ(numbers.view(), joined({std::numeric_limits<int64_t>::max(), 3}));
    EXPECT_LE(bufferCapacity(scanner), 2 * (block + 1));
    ASSERT_EQ(yylex(scanner), WORD);
    EXPECT_EQ(scanner.yytext, "x");
}

// Under a word limit a long word is passed without being kept: its first
// bytes remain to tell a name from a number, and the buffer stays small.
TEST(Scanner, WordOverTheLimitIsNotKept) {
    const size_t block = 4093;
    // Letter and digit heads, with and without a minus sign, since the kept bytes must tell a name
    // from a number.
    for (const std::string head : {"n", "-n", "7", "-7"}) {
        SCOPED_TRACE(head);
        std::string input = "x " + head + std::string(10'000'000, 'w') + "(a) short\n";
        Scanner scanner = makeScanner(memoryReader(input, block));
        ASSERT_EQ(yylex(scanner), WORD);
        // The limit is set after the first word, so "x" is read whole and only later words are
        // subject to it.
        setWordLimit(scanner, 16);
        ASSERT_EQ(yylex(scanner), WORD);
        EXPECT_TRUE(scanner.wordCut);
        // Only two bytes are kept: "n" gives "nw", "-n" stays "-n", "7" gives "7w" and "-7" stays
        // "-7".
        EXPECT_EQ(scanner.yytext, (head + "ww").substr(0, 2));
        EXPECT_LE(bufferCapacity(scanner), 2 * (block + 1));
        EXPECT_EQ(yylex(scanner), LPAREN);
        ASSERT_EQ(yylex(scanner), WORD);
        // wordCut is set only for the word that was cut; the next word clears it.
        EXPECT_FALSE(scanner.wordCut);
        EXPECT_EQ(scanner.yytext, "a");
        EXPECT_EQ(yylex(scanner), RPAREN);
        ASSERT_EQ(yylex(scanner), WORD);
        EXPECT_EQ(scanner.yytext, "short");  // shorter than the limit: whole
    }
}

TEST(Scanner, ReadFailureIsFatal) {
    // read() on a directory descriptor fails on Linux, so the first refill meets a read error.
    int fd = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    Scanner scanner = makeScanner(fdReader(fd, 4096));
    EXPECT_EQ(yylex(scanner), SCAN_FAILED);
    EXPECT_STREQ(scanMessage(scanner.status), "input in flex scanner failed");
    // The failure stays: a second call returns SCAN_FAILED again instead of reading on.
    EXPECT_EQ(yylex(scanner), SCAN_FAILED);
    close(fd);
}

}  // namespace
