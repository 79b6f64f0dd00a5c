// The listing's format in one place: ". " after each atom, a line end after
// each answer set.
#include "listing.h"

void openAnswerSet(Listing& listing) {
    if (listing.answerSets > 0) append(listing.text, '\n');
    ++listing.answerSets;
}

void addAtom(Listing& listing, std::string_view atom) {
    append(listing.text, atom);
    append(listing.text, ". ");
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
