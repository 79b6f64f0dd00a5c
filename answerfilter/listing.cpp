// The listing's format in one place: ". " after each atom, a line end after
// each answer set.
#include "listing.h"

#include <cstring>

void openAnswerSet(Listing& listing) {
    if (listing.answerSets > 0) append(listing.text, '\n');
    ++listing.answerSets;
}

void addAtom(Listing& listing, std::string_view atom) {
    ByteBuffer& text = listing.text;
    size_t size = text.size;
    // One check of the room for the atom and its ". ": a third of the atoms
    // of a long output may pass here.
    if (text.capacity - size < atom.size() + 2) {
        append(text, atom);
        append(text, ". ");
        return;
    }
    std::memcpy(text.data + size, atom.data(), atom.size());
    size += atom.size();
    text.data[size] = '.';
    text.data[size + 1] = ' ';
    text.size = size + 2;
}

size_t beginAtom(const Listing& listing) { return listing.text.size; }

void endAtom(Listing& listing, size_t begun, bool listed) {
    if (listed) append(listing.text, ". ");
    else shrinkTo(listing.text, begun);
}

ByteBuffer finishListing(Listing& listing) {
    if (listing.answerSets > 0) append(listing.text, '\n');
    listing.answerSets = 0;
    return std::move(listing.text);
}

void release(Listing& listing) {
    release(listing.text);
    listing.answerSets = 0;
}
