// The skim: the fast way over the atoms of a long answer set after the
// first, straight from the scanner's buffer. Each atom is checked by the
// same TermGrammar the token parser uses, fed from a tokenizer of the
// buffered bytes; the 64-byte block step only passes runs that the grammar
// would pass too. Whatever the skim cannot take whole (a line end, the end of
// the buffer, a syntax error) it leaves to the token parser.
#pragma once

#include <cstddef>
#include <string>

#include "atom_blocks.h"
#include "filter_set.h"

struct Listing;

// The quotes known to start no string: those in [from, before). The last
// string that failed began at from and reached its line end at before; every
// quote it passed was an escaped one, whose own string would run the same
// way, so none of them is followed to the line end again.
struct NoString {
    const char* from;
    const char* before;
    bool has(const char* q) const { return q >= from && q < before; }
};

// What the skim keeps from one call to the next.
struct SkimState {
    size_t blockPause = 0;  // atoms taken one by one before the block step is tried again
    size_t nextPause = 16;  // the pause after the next try that fails
    bool blockStep = true;  // off: every atom byte by byte, for tests that hold the step against that path
    std::string printed;    // a listed atom written with blanks, without them
    SelectedStarts selected;  // the selected atoms the block step passed
};

// Bytes that the buffer the skim reads keeps readable (and defined) after
// its sentinel, so that the skim may load a whole vector, or a short name
// as one word, at any byte up to the sentinel without a bounds check.
inline constexpr size_t kReadPadding = 64;

// With p on an answer-set line, between two tokens where an atom may begin,
// and the buffered bytes ending at end (a byte 0 there, and kReadPadding readable bytes
// after it): takes the atoms that follow while each is well formed and lies
// whole before end, stopping at the first that is not or at the line end.
// When filter is not null, each atom it selects is added to listing.
// Returns the place right after the last atom taken (p when none was).
const char* skimBuffered(SkimState& state, const char* p, const char* end, NoString& noString,
                         const Filter* filter, Listing& listing);
