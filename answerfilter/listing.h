// The listing: for each answer set one line of its selected atoms, each
// printed as its text and a full stop with a blank after it. Atoms go in as
// they are read, so the listing is the report text itself, never built twice.
#pragma once

#include <cstddef>
#include <string_view>

#include "byte_buffer.h"

struct Listing {
    ByteBuffer text;       // the lines so far; the last one has no line end yet
    size_t answerSets = 0; // lines begun
    size_t ready = 0;      // addAtom writes below this offset without a check (at most text.capacity)
};

// Begins the line of a new answer set.
void openAnswerSet(Listing& listing);

// Adds the atom with text atom to the current line.
void addAtom(Listing& listing, std::string_view atom);

// An atom whose text is being read straight into the listing, for atoms too
// large to be held twice: the text goes into listing.text after beginAtom,
// and endAtom completes the atom or, when it is not listed after all (a
// syntax error, or an arity the filter does not select), takes it back.
size_t beginAtom(const Listing& listing);
void endAtom(Listing& listing, size_t begun, bool listed);

// The listing as report text: every line ended. Empties listing.
ByteBuffer finishListing(Listing& listing);

// Drops the listing and gives its memory back: nothing of it will be printed.
void release(Listing& listing);
