// What the grammar gathers from the solver output: the answer sets (held only
// as far as the report can print them), the query atom and the status flags.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "byte_buffer.h"
#include "filter_set.h"
#include "tuple.h"

// The answer sets in the compact form the report needs. Atom names and
// arguments are identifier characters only, so a printed form never holds
// "(", ",", ")" or "." except as its own punctuation: printed forms are equal
// exactly when the atoms are, and a run of them splits uniquely after each ".".
struct Tuples {
    size_t count = 0;     // answer sets opened so far
    ByteBuffer listing;   // selected atoms, each printed with a blank after it;
                          // a line feed before each answer set but the first
    std::string first;    // every atom of the first answer set, printed, back to back
};

struct ParseResults {
    Tuples tuples;
    bool query = false;  // a query line was read to its line end
    Tuple querytuple;    // the atom of the last such query line
    bool hassat = false;
    bool hasunsat = false;
    bool hasoptim = false;
    bool isunknown = false;
};

// Where an atom of the last answer set must go.
struct AtomUse {
    bool listed = false;  // its name is selected and the listing can still be printed
    bool first = false;   // it belongs to the first answer set
    bool kept() const { return listed || first; }
};

// Appends a new, empty answer set to results.tuples.
void openAnswerSet(ParseResults& results);

// Says where an atom named name, about to be added to the last answer set, goes.
AtomUse atomUse(const ParseResults& results, const Filter& filter, std::string_view name);

// Appends atom to the last answer set, as far as use says it is needed.
void appendAtom(ParseResults& results, const Tuple& atom, AtomUse use);

// True while listed atoms can still reach the report (no query line and no
// UNKNOWN line read so far).
bool listingWanted(const ParseResults& results);

// Appends printed, the printed form of a selected atom of the last answer
// set, to the listing.
void appendListed(ParseResults& results, std::string_view printed);

// Records atom as the query atom, replacing any earlier one.
void setQuery(ParseResults& results, Tuple&& atom);

// Records an UNKNOWN status line; it hides the rest of the report.
void setUnknown(ParseResults& results);

// True when the first answer set holds an atom equal to atom.
bool firstSetHolds(const Tuples& tuples, const Tuple& atom);
