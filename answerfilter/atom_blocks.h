// Bulk step of the atom skim: a run of well-formed atoms that the report will
// not list is recognised 64 bytes at a time, from bit masks of the byte
// classes, instead of byte by byte with a branch at the end of every token.
#pragma once

#include "filter_set.h"

// With p at the start of an atom name on an answer-set line, right after a
// complete atom or at the start of the skim, and the buffered bytes ending at
// end: returns the start q of a later atom name such that [p, q) holds only
// complete, well-formed atoms whose names are not selected (when listing),
// and bytes that give no token; returns p when it cannot go further. It never
// passes a line end, a syntax error or a selected name, and looks only at
// whole blocks of 64 bytes before end.
// Uses the widest vectors the processor has.
const char* skipAtomBlocks(const char* p, const char* end, const Filter& filter, bool listing);

// The ways of computing the masks of a block: byte by byte (everywhere), 16
// or 32 bytes at a time (x86 with SSE2, with AVX2).
enum class BlockWidth { bytewise, vector16, vector32 };

// True when this build and processor can use width.
bool canUseBlockWidth(BlockWidth width);

// skipAtomBlocks with the masks computed in the given way, which must be
// usable: for tests that hold each way against the bytewise one.
const char* skipAtomBlocksWith(BlockWidth width, const char* p, const char* end, const Filter& filter,
                               bool listing);
