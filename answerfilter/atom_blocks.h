// Bulk step of the atom skim: a run of well-formed atoms is recognised 64
// bytes at a time, from bit masks of the byte classes, instead of byte by
// byte with a branch at the end of every token; the selected ones among
// them are handed back by their starts. It is a pre-filter: it passes only
// what the term grammar would pass, and leaves every doubt to it.
#pragma once

#include <cstddef>

#include "filter_set.h"

// The atoms passed whose names some field selects (at some arity: the caller
// checks it), in order. Where the masks saw the whole atom written without
// blanks inside one block, stop and arity say where it ends and how many
// arguments it has, so that the caller copies it as it stands; else stop is
// null and the caller reads its arguments from end on.
struct SelectedName {
    const char* start;
    const char* end;  // the end of the name
    const Arities* arities;
    const char* stop = nullptr;
    size_t arity = 0;
};
struct SelectedStarts {
    static constexpr size_t kCapacity = 128;
    SelectedName at[kCapacity];
    size_t count = 0;
};

// With p at the start of an atom name on an answer-set line, right after a
// complete atom or at the start of the skim, and the buffered bytes ending at
// end: returns the start q of a later atom name such that [p, q) holds only
// complete, well-formed atoms of the form name or name(word,...,word) (with
// bytes that give no token anywhere between tokens), and bytes that give no
// token; returns p when it cannot go further. When listing, the starts of
// the atoms in [p, q) whose names are selected are put in selected. It never
// passes a line end or a syntax error, and looks only at whole blocks of 64
// bytes before end. Uses the widest vectors the processor has.
const char* skipAtomBlocks(const char* p, const char* end, const Filter& filter, bool listing,
                           SelectedStarts& selected);

// The ways of computing the masks of a block: byte by byte (everywhere), 16
// or 32 bytes at a time (x86 with SSE2, with AVX2).
enum class BlockWidth { bytewise, vector16, vector32 };

// True when this build and processor can use width.
bool canUseBlockWidth(BlockWidth width);

// skipAtomBlocks with the masks computed in the given way, which must be
// usable: for tests that hold each way against the bytewise one.
const char* skipAtomBlocksWith(BlockWidth width, const char* p, const char* end, const Filter& filter,
                               bool listing, SelectedStarts& selected);
