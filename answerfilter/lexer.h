// Scanner of solver output: cuts the input into the tokens of the line grammar,
// status keywords only at line start, reading as the parser asks for tokens.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "reader.h"

// Token codes returned by yylex. The named tokens are numbered above the 256
// byte values, in the order the grammar declares them.
enum TokenCode : int {
    SCANNER_FATAL = -1,  // reading failed or memory ran out; see Scanner::fatal
    END_OF_INPUT = 0,
    UNSAT = 258,
    SAT,
    OPTIMUM,
    UNKNOWN,
    RPAREN,
    LPAREN,
    COMMA,
    NEWLINE,
    QUERY,
    STRING,
};

struct Scanner {
    Reader reader;
    std::unique_ptr<char[]> data;  // bytes read but not yet matched, then a sentinel 0
    size_t capacity = 0;           // size of data
    size_t mark = 0;               // start of the match in progress: kept across refills
    size_t pos = 0;                // next byte to look at
    size_t end = 0;                // end of the bytes read so far
    bool atLineStart = true;       // last match ended in a line feed (or nothing matched yet)
    bool atEof = false;            // the reader reported the end of its input
    const char* fatal = nullptr;   // message of the fatal error that stopped the scanner
    std::string_view yytext;       // text of the last STRING; valid until the next yylex call
};

// A scanner that reads through reader; nothing is read before the first yylex.
Scanner makeScanner(Reader reader);

// Returns the next token code, END_OF_INPUT once the input is exhausted, or
// SCANNER_FATAL (with scanner.fatal set) when the input cannot be read.
// For STRING, scanner.yytext holds the identifier.
int yylex(Scanner& scanner);
