// What the grammar gathers from the solver output: the answer sets (held only
// as far as the report can print them), the query atom and the status flags.
// Every atom is held as its text: its tokens as written, without the bytes
// between them and without the full stop of its printed form.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "byte_buffer.h"
#include "listing.h"

struct ParseResults {
    size_t answerSets = 0;  // answer sets opened so far
    Listing listing;        // the selected atoms, while a listing can still be printed
    // The text of every atom of the first answer set, each followed by a line
    // feed: no atom text holds one, so the entries split uniquely.
    ByteBuffer firstSet;
    bool query = false;    // a query line was read to its line end
    ByteBuffer queryAtom;  // the text of the atom of the last such query line
    bool hassat = false;
    bool hasunsat = false;
    bool hasoptim = false;
    bool isunknown = false;
};

// Appends a new, empty answer set.
void openAnswerSet(ParseResults& results);

// Ends the answer set opened last: the line end of its line has been read.
void closeAnswerSet(ParseResults& results);

// Takes back the answer set opened last, which holds no atom: a stop cut
// its line before its first atom was complete, so it may have been a status
// line and is no answer set.
void dropAnswerSet(ParseResults& results);

// Records the cost of the answer set read last, from the solver's
// "Optimization:" line that follows it: its integers in the solver's
// priority order, each held within the 64-bit range.
void setCost(ParseResults& results, const std::vector<int64_t>& cost);

// True while listed atoms can still reach the report (no query line and no
// UNKNOWN line read so far).
bool listingWanted(const ParseResults& results);

// True while the atoms being read belong to the first answer set and may
// still answer a query line.
bool keepsFirstSet(const ParseResults& results);

// Ends the atom whose text was just appended to results.firstSet.
void endFirstSetAtom(ParseResults& results);

// Records atom as the query atom, replacing any earlier one.
void setQuery(ParseResults& results, ByteBuffer&& atom);

// Records an UNKNOWN status line; it hides the rest of the report.
void setUnknown(ParseResults& results);

// True when the first answer set holds an atom with the text atom.
bool firstSetHolds(const ParseResults& results, std::string_view atom);
