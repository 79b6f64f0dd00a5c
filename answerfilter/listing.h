// The listing: for each answer set one line of its selected atoms, each
// printed as its text and a full stop with a blank after it. Atoms go in as
// they are read, so the listing is the report text itself, never built twice.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "byte_buffer.h"
#include "output_sink.h"

struct Listing {
    ByteBuffer text;       // the lines so far; the last one has no line end yet
    size_t answerSets = 0; // lines begun (since the last write of the whole text)
    size_t ready = 0;      // addAtom writes below this offset without a check (at most text.capacity)
    size_t lineStart = 0;  // where the line begun last starts in text
    bool lineOpen = false; // that line's answer set is still being read
    size_t written = 0;    // the bytes of text before this have been written out
};

// Begins the line of a new answer set.
void openAnswerSet(Listing& listing);

// Ends the line begun last: its answer set has been read to its line end.
void closeLine(Listing& listing);

// Adds to the line ended last the line "Optimization: " and cost (--costs):
// both are one line to dropLastLine and dropEarlierLines. Where that line has
// been written already, the cost line is written as a line of its own.
void addCostLine(Listing& listing, std::string_view cost);

// Drops every line before the one begun last.
void dropEarlierLines(Listing& listing);

// Takes back the line begun last, with the line end before it.
void dropLastLine(Listing& listing);

// Writes the complete lines not yet written to sink. With a line open (an
// atom may be on its way into text), only marks them written; otherwise
// drops the whole text. False when the write failed.
bool writeCompleteLines(Listing& listing, OutputSink& sink);

// Drops the bytes already written: only where no atom is on its way into
// text (between two answer sets or at the end).
void dropWritten(Listing& listing);

// addAtom where the atom and its ". " may not fit in the room made ready.
void addAtomAfterGrowing(Listing& listing, std::string_view atom);

// Copies n bytes: up to 32 with two fixed-size copies that may overlap,
// which the compiler turns into a few moves, instead of a library call per
// atom that cost a sixth of the time when a third of the atoms are listed.
inline void copyListedBytes(char* dst, const char* src, size_t n) {
    if (n > 32) {
        std::memcpy(dst, src, n);
    } else if (n >= 16) {
        std::memcpy(dst, src, 16);
        std::memcpy(dst + n - 16, src + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + n - 4, src + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) dst[i] = src[i];
    }
}

// Adds the atom with text atom to the current line. Inline: a third of the
// atoms of a long output may pass here, and most need no more than one
// check of the room and a few moves.
inline void addAtom(Listing& listing, std::string_view atom) {
    ByteBuffer& text = listing.text;
    size_t size = text.size;
    if (size + atom.size() + 2 > listing.ready) {
        addAtomAfterGrowing(listing, atom);
        return;
    }
    copyListedBytes(text.data + size, atom.data(), atom.size());
    size += atom.size();
    text.data[size] = '.';
    text.data[size + 1] = ' ';
    text.size = size + 2;
}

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
