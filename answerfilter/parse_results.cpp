// Actions on the parse results. Listed atoms are stored as report text and
// the first answer set as atom texts, so memory follows what the report can
// still print, not the size of the input.
#include "parse_results.h"

// Once a query line or an UNKNOWN line has been read, no listing is printed.
bool listingWanted(const ParseResults& r) { return !r.query && !r.isunknown; }

// The first answer set answers a query line that may still come; under
// UNKNOWN nothing of it can be printed.
bool keepsFirstSet(const ParseResults& r) { return r.answerSets == 1 && !r.isunknown; }

void openAnswerSet(ParseResults& r) {
    ++r.answerSets;
    if (listingWanted(r)) openAnswerSet(r.listing);
}

void closeAnswerSet(ParseResults&) {}

void dropAnswerSet(ParseResults& r) {
    --r.answerSets;
    if (!listingWanted(r) || r.listing.answerSets == 0) return;
    --r.listing.answerSets;
    if (r.listing.answerSets > 0) shrinkTo(r.listing.text, r.listing.text.size - 1);  // its line end
}

void setCost(ParseResults&, const std::vector<int64_t>&) {}

void endFirstSetAtom(ParseResults& r) { append(r.firstSet, '\n'); }

void setQuery(ParseResults& r, ByteBuffer&& atom) {
    r.query = true;
    r.queryAtom = std::move(atom);
    release(r.listing);
}

void setUnknown(ParseResults& r) {
    r.isunknown = true;
    release(r.listing);
    release(r.firstSet);
}

bool firstSetHolds(const ParseResults& r, std::string_view atom) {
    std::string_view rest = r.firstSet.view();
    while (!rest.empty()) {
        size_t stop = rest.find('\n');
        if (rest.substr(0, stop) == atom) return true;
        rest.remove_prefix(stop + 1);
    }
    return false;
}
