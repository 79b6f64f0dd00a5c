// The state of one scan: the read buffer and the statement in progress,
// shared by the scanner's files. Everything here belongs to fact_scanner.cpp
// and the skippers beside it; the store and the driver see only Scanner's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fact_scanner.h"
#include "narrow_ids.h"
#include "page_array.h"
#include "reader.h"
#include "relation_store.h"

// One complete atom of the statement in progress, in offsets from mark. A
// pool gives one for its first alternative and one for all the rest
// (interned == kPoolRest), both with the same name and end. The rest holds
// no arguments: its firstArg is the offset of its first alternative, its
// lastArg the count of its alternatives with a nested term, and
// restVariables the count of the others with a variable argument.
struct StatementAtom {
    size_t begin;      // first byte of the name
    size_t nameEnd;
    size_t end;        // behind its ")"
    size_t firstArg;   // its arguments: args[firstArg, lastArg)
    size_t lastArg;
    bool compound;     // it has a nested term or tuple
    uint32_t interned; // its ids in Scanner::longArgs, kPoolRest, or kNoId: its arguments are views
    bool variable = false;  // an argument is a variable, which the grounder finds unsafe in a fact
    uint64_t restVariables = 0;
    bool evaluate = false;  // an argument holds arithmetic: held until the constants are known
};

inline constexpr uint32_t kPoolRest = kNoId - 1;

struct Scanner {
    Reader reader;
    // The bytes read so far; buffer[end] is a zero byte, whose class stops
    // every run of bytes, so only there is a refill checked for.
    PageArray<char> buffer;
    size_t pos = 0;    // next byte to match
    size_t end = 0;    // end of the bytes read so far
    size_t mark = 0;   // first byte still needed: the statement or token in progress
    // The input offset of buffer[0], and the line ends of the input before
    // it, each with those of the bytes cut out of the buffer behind it: right
    // for every byte behind the cuts, as the bytes still to scan are.
    uint64_t base = 0;
    uint64_t linesBefore = 0;
    // No '"' before this input offset starts a string: a string that found
    // no closing quote before its line ended fails for every '"' it passed
    // too, so none of them searches again.
    uint64_t noStringBefore = 0;
    bool atEof = false;
    // The statement in progress: begun at mark once a byte of it (not a
    // blank, line end or comment) was seen.
    bool begun = false;
    bool rule = false;  // it holds a mark of something that is not a fact
    bool weak = false;  // it holds ":~", whose weight follows the full stop
    bool compound = false;  // one of its atoms has a nested term or tuple
    bool variables = false;  // one of its atoms has a variable argument
    bool variable = false;   // the alternative being read has one
    bool termsKnown = false;  // a text whose terms are computed: nothing is held
    // The names of the constants defined so far, for the look-up of every
    // argument once a file has one.
    std::set<std::string, std::less<>> constantNames;
    bool evaluates = false;  // one of its atoms has an argument with arithmetic
    bool evaluate = false;   // the alternative being read has one
    size_t depth = 0;       // the parentheses of a rule open at pos, where no atom opened them
    std::vector<StatementAtom> atoms;
    // The argument texts of the statement's atoms, in the buffer: they move
    // with its bytes (rebaseArgs). Views rather than offsets, so that an
    // atom's arguments go to addAtom as they lie, without a copy: one huge
    // atom holds 16 bytes for each argument, not twice that.
    PageArray<std::string_view> args;
    // The arguments of the atom being read are not held: it is long, and
    // nothing sees its name (see scanArgs).
    bool argsUnread = false;
    // The arguments of the atom being read are interned as they come: it is
    // long, and its name is read. Only the texts of the first kLongTuple
    // arguments of each alternative are held, for what the store notes of
    // them; the ids of all go to internedIds, one byte or two each for few
    // distinct texts, where a view took 16.
    bool argsInterned = false;
    // The atom being read is a pool past its first alternative: nothing of
    // it is held but its counts of compound alternatives and of those with
    // a variable. Held, each alternative took an atom and a view of 16
    // bytes for each argument, 30 to 70 times the input; read again from
    // the statement's bytes, which the buffer holds anyway, it costs what
    // its facts cost written out.
    bool poolRest = false;
    // The rest of a pool is being read again: each alternative goes to the
    // store as it ends.
    bool replaying = false;
    const NameEntry* internedEntry = nullptr;  // the store's, of the atom's name
    std::string internedText;  // the argument being interned, capitalised
    NarrowIds internedIds;     // of the alternative being read
    std::vector<NarrowIds> longArgs;  // of the statement's interned atoms
    // The bytes of arguments that were interned and are not held as texts
    // are not needed either: they are cut out of the buffer once they add up
    // to a block, so that a long atom does not hold its whole text. The run
    // of such bytes begins at deadFrom (from mark; kNoDead when none); the
    // atom being read has lost cutBytes bytes and cutLines line ends so far.
    size_t deadFrom = 0;
    uint64_t cutBytes = 0;
    uint64_t cutLines = 0;
    // Where lineOf counted the line ends up to: a buffer offset, the lines
    // before it, and the base they hold for.
    size_t countedTo = 0;
    uint64_t countedLines = 0;
    uint64_t countedBase = UINT64_MAX;
    RelationStore* store = nullptr;
    ScanSummary summary;
};

// The primitives of the scan that the skippers beside it use too.
// Reads one more block behind end; false at the end of the input or on a failure.
bool refill(Scanner& s);
// The byte k places after pos, reading more when needed; -1 past the end.
int peek(Scanner& s, size_t k);
// A string at pos: moves pos behind it and returns true, or returns false.
bool scanString(Scanner& s);
// A comment at pos, on its "%": moves pos behind it.
void skipComment(Scanner& s);
// Moves pos to the end of the bytes read and reads on; false at the end.
bool skipBlock(Scanner& s);
// The atom or directive beginning at begin (from mark) is open at the end
// of the input: notes where it began and its bytes, for the warning.
void noteOpenAtom(Scanner& s, size_t begin);
// The line, from 1, of the byte at buffer offset at.
uint64_t lineOf(Scanner& s, size_t at);
// The line ends among size bytes.
uint64_t countLineEnds(const char* bytes, size_t size);
