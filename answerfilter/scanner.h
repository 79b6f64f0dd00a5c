// Scanner of solver output: cuts the input into the tokens of the line
// grammar, status keywords only at line start, reading as the parser asks
// for tokens. Its buffer is its own: the parser sees tokens, and the skim
// (the fast way over the atoms of a long answer set) is a call of it too.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "filter_set.h"
#include "reader.h"

// Token codes returned by yylex. The named tokens are numbered above the 256
// byte values, in the order the grammar declares them.
enum TokenCode : int {
    SCAN_FAILED = -1,  // reading failed or memory ran out; see Scanner::status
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
    WORD,  // an identifier, a string, #inf or #sup
};

enum class ScanStatus { ok, readFailed, bufferOverflow };

struct ScanBuffer;  // the bytes read and the place of the scan, private to the scanner

struct Scanner {
    std::unique_ptr<ScanBuffer> buffer;
    std::string_view yytext;  // text of the last WORD; valid until the next call of the scanner
    ScanStatus status = ScanStatus::ok;

    Scanner();
    Scanner(Scanner&&) noexcept;
    Scanner& operator=(Scanner&&) noexcept;
    ~Scanner();
};

// A scanner that reads through reader; nothing is read before the first yylex.
Scanner makeScanner(Reader reader);

// Returns the next token code, END_OF_INPUT once the input is exhausted, or
// SCAN_FAILED (with scanner.status set) when the input cannot be read.
// For WORD, scanner.yytext holds its text.
int yylex(Scanner& scanner);

// Right after yylex returned a WORD that is not the first token of its line:
// makes the scanner stand before that WORD again.
void giveBack(Scanner& scanner);

enum class Skim { listed, stopped };

// On an answer-set line, between two tokens where an atom may begin (right
// after an atom, or before a WORD given back): takes the atoms that follow
// while each is well formed and lies whole in the buffer, stopping at the
// first that is not (the token parser goes on there) or at the line end.
// When filter is not null, an atom it selects ends the call with listed and
// its text (the tokens without the bytes between them, no full stop) in
// atom, valid until the next call of the scanner; the scanner then stands
// right after it. Otherwise returns stopped, the scanner standing right
// after the last atom taken.
Skim skimAtoms(Scanner& scanner, const Filter* filter, std::string_view& atom);

// The fatal message of a status other than ok.
const char* scanMessage(ScanStatus status);

// What tests look at: the reader under the scanner (what is still unread),
// and the size of the buffer.
const Reader& scannerReader(const Scanner& scanner);
size_t bufferCapacity(const Scanner& scanner);
