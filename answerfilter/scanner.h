// Scanner of solver output: cuts the input into the tokens of the line
// grammar, status keywords only at line start, reading as the parser asks
// for tokens. Its buffer is its own: the parser sees tokens, and the skim
// (the fast way over the atoms of a long answer set) is a call of it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "byte_buffer.h"
#include "filter_set.h"
#include "reader.h"
#include "scan_status.h"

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
    NEG,   // a "-" directly before "(": it negates the tuple that follows
};

// Where the parser stands when it asks for the next token. A quote may open
// a string, or, when that string reaches its line end unclosed, be a
// skipped byte before tokens of its own; which one shows only at the end.
// Where both readings can be followed side by side, a string longer than
// the word limit need not be kept until then:
enum class QuoteContext : unsigned char {
    inTerm,        // anywhere else: the string is kept until its end shows
    atomStart,     // between two atoms of a later answer set, right after a skim
    afterTopName,  // after a name outside parentheses on an answer-set line
    // The first token of a line that is either skipped whole or, read as an
    // answer set, a later one whose atoms after the first go to the skim.
    // A long string there may come back as a WORD cut to its quote whose
    // end is not known yet: the parser's next call is then skipRestOfLine,
    // or skimAtoms right after that word as the line's first atom.
    lineStart,
};

struct ScanBuffer;  // the bytes read and the place of the scan, private to the scanner

// The byte that begins a line when it begins no token, as far as the
// parser tells the solver's messages and other output formats by it.
enum class LineLead : unsigned char {
    none,    // the line's first byte begins a token (or nothing was read)
    blank,   // a space or tab: an indented line
    stars,   // "*** ", the solver's own messages
    percent, // "%", the comment lines of the competition format
    brace,   // "{", the start of the JSON format
    other,   // any other byte that begins no token
};

struct Scanner {
    std::unique_ptr<ScanBuffer> buffer;
    std::string_view yytext;  // text of the last WORD; valid until the next call of the scanner
    // The last WORD was longer than the word limit: yytext holds only its
    // first bytes (enough to tell a name from a number), the rest was dropped.
    bool wordCut = false;
    ScanStatus status = ScanStatus::ok;
    QuoteContext quoteContext = QuoteContext::inTerm;  // set by the parser before each yylex
    // Set by skimAtoms when a line's first string (see QuoteContext::lineStart)
    // did not close and no atom of its contents was taken: the atom that
    // begins next is the line's first.
    bool firstAtomAhead = false;
    // What stood before the first token of a line: the parser clears both
    // before it asks for that token, and the scanner sets them while it
    // passes bytes at the line's start, off the path of the atoms' bytes.
    LineLead lineLead = LineLead::none;
    bool quoteSkipped = false;  // a '"' that opens no string was passed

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

// Right after yylex returned a token that is not the first of its line:
// makes the scanner stand before that token again.
void giveBack(Scanner& scanner);

// Words longer than limit bytes are not kept whole from the next yylex on:
// their text is cut to its first bytes and wordCut is set. The parser lowers
// the limit where no field can select a longer word and nothing else needs
// its text, so that such a word costs no memory however long it is.
void setWordLimit(Scanner& scanner, size_t limit);

// The next line's first word is not a status keyword: the line after a
// solver's "Answer:" line is an answer set whatever it holds.
void noKeywordNext(Scanner& scanner);

// What the line whose first token was the WORD just read is, by what follows
// that word: the solver's banner (the word, at the very start of the line,
// followed by " version "), a line of solver information (blanks and then a
// colon after the word), or neither. Reads ahead without consuming; yytext
// stays valid.
// A line of the solver's messages (merged by 2>&1) shows by what follows its
// first word up to the first blank: "prog.lp:3:1-9: info: ...",
// "-:2:4: error: ...", "<cmd>: error: ..."; never where a quote was skipped
// before that word, so that a string's two readings agree.
enum class LineKind { plain, banner, information, message };
LineKind lineKind(Scanner& scanner);

// True when the input held no byte at all.
bool inputWasEmpty(const Scanner& scanner);

// The WORD just read is followed directly by " version " (a banner), or by a
// line end (a line of that one word); reads ahead without consuming.
bool followedByVersion(Scanner& scanner);
bool followedByLineEnd(Scanner& scanner);

// Passes every byte up to the next line end without keeping any of them
// (a long string left open by a line's first token included),
// then returns NEWLINE for that line end, or END_OF_INPUT or SCAN_FAILED.
// When numbers is not null, the integers among the fields of the bytes
// passed (cut at blanks, tabs and colons) are appended to it in order, each
// as the decimal of its value held within the 64-bit range, with one blank
// before each but the first of the buffer.
int skipRestOfLine(Scanner& scanner, ByteBuffer* numbers);

struct Listing;

// On an answer-set line, between two tokens where an atom may begin (right
// after an atom, or before a WORD given back): takes the atoms that follow
// while each is well formed and lies whole in the buffer, stopping at the
// first that is not (the token parser goes on there) or at the line end,
// the scanner standing right after the last atom taken. When filter is not
// null, each atom it selects is added to listing. After a line's first
// token read in QuoteContext::lineStart as a long string that may not close
// (a WORD cut to its quote), the skim first follows that string to its end:
// if it closes, the line goes on after it; if not, the atoms of its contents
// are taken as the line's.
void skimAtoms(Scanner& scanner, const Filter* filter, Listing& listing);

// Whether the skim tries the 64-byte step (on by default); off, it takes
// every atom byte by byte, for tests that hold the step against that path.
void useBlockStep(Scanner& scanner, bool use);

// True when no byte is left to read after the last token.
bool atEndOfInput(Scanner& scanner);

// What tests look at: the reader under the scanner (what is still unread),
// and the size of the buffer.
const Reader& scannerReader(const Scanner& scanner);
size_t bufferCapacity(const Scanner& scanner);
