// Actions on the parse results. Listed atoms are stored as report text and
// the first answer set as atom texts, so memory follows what the report can
// still print, not the size of the input.
#include "parse_results.h"

#include <algorithm>
#include <utility>

namespace {

// A streamed listing is written in blocks of at least this many bytes (and
// whenever the input makes the program wait).
constexpr size_t kStreamBlock = 128 * 1024;

bool choosing(const ParseResults& r) { return r.options.optimal || r.options.last; }

// Lines go out while the input is read only when no later line can take them back.
bool streaming(const ParseResults& r) { return r.sink && !choosing(r); }

// Orders two costs: one beats none, and costs compare left to right, as the
// solver ranks its priority levels. Negative when a comes first.
int compareCosts(bool aHas, const std::vector<int64_t>& a, bool bHas, const std::vector<int64_t>& b) {
    if (aHas != bHas) return aHas ? -1 : 1;
    if (!aHas || a == b) return 0;
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end()) ? -1 : 1;
}

// Makes the answer set read last count, or not, now that no cost can follow.
void settleDue(ParseResults& r) {
    if (!r.costDue) return;
    r.costDue = false;
    int order = r.counted == 0 ? -1 : compareCosts(r.dueHasCost, r.dueCost, r.bestHasCost, r.bestCost);
    bool listed = listingWanted(r);
    if (order < 0) {
        r.counted = 1;
        r.bestHasCost = r.dueHasCost;
        std::swap(r.bestCost, r.dueCost);
        std::swap(r.answerSet, r.dueSet);
        if (listed) dropEarlierLines(r.listing);
    } else if (order == 0) {
        ++r.counted;  // the query is still answered by the first of them
    } else if (listed) {
        dropLastLine(r.listing);
    }
    shrinkTo(r.dueSet, 0);
}

// No listing line will be printed any more. Under --stream those already
// read are written: they count as written once read.
void endListing(ParseResults& r) {
    if (streaming(r) && listingWanted(r)) writeCompleteLines(r.listing, *r.sink);
    release(r.listing);
}

}  // namespace

// Once a query line or an UNKNOWN line has been read, no listing is printed.
bool listingWanted(const ParseResults& r) { return !r.query && !r.isunknown; }

// The first answer set answers a query line that may still come; under
// UNKNOWN nothing of it can be printed.
bool keepsFirstSet(const ParseResults& r) {
    return !r.isunknown && (choosing(r) || r.answerSets == 1);
}

void openAnswerSet(ParseResults& r) {
    if (r.options.optimal) settleDue(r);
    if (choosing(r)) shrinkTo(r.firstSet, 0);
    ++r.answerSets;
    r.setOpen = true;
    if (listingWanted(r)) openAnswerSet(r.listing);
}

void closeAnswerSet(ParseResults& r) {
    if (!r.setOpen) return;
    r.setOpen = false;
    bool listed = listingWanted(r);
    if (listed) closeLine(r.listing);
    if (r.options.last) {
        r.counted = 1;
        std::swap(r.answerSet, r.firstSet);
        if (listed) dropEarlierLines(r.listing);
    } else if (r.options.optimal) {
        r.costDue = true;
        r.dueHasCost = false;
        std::swap(r.dueSet, r.firstSet);
    } else if (streaming(r) && listed) {
        dropWritten(r.listing);
        if (r.listing.text.size >= kStreamBlock) writeCompleteLines(r.listing, *r.sink);
    }
}

void dropAnswerSet(ParseResults& r) {
    if (!r.setOpen) return;
    // The answer set being read is the only one firstSet holds, if any.
    if (keepsFirstSet(r)) shrinkTo(r.firstSet, 0);
    if (listingWanted(r)) dropLastLine(r.listing);
    --r.answerSets;
    r.setOpen = false;
}

void setCost(ParseResults& r, const std::vector<int64_t>& cost) {
    if (!r.costDue || r.dueHasCost) return;  // no answer set waits for it
    r.dueHasCost = true;
    r.dueCost = cost;
    settleDue(r);
}

void endResults(ParseResults& r) {
    if (!choosing(r)) return;
    // An answer set whose line end was never read does not count.
    if (r.setOpen && listingWanted(r)) dropLastLine(r.listing);
    r.setOpen = false;
    settleDue(r);
}

void endFirstSetAtom(ParseResults& r) { append(r.firstSet, '\n'); }

void setQuery(ParseResults& r, ByteBuffer&& atom) {
    endListing(r);
    r.query = true;
    r.queryAtom = std::move(atom);
}

void setUnknown(ParseResults& r) {
    endListing(r);
    r.isunknown = true;
    release(r.firstSet);
    release(r.answerSet);
    release(r.dueSet);
}

bool firstSetHolds(const ParseResults& r, std::string_view atom) {
    std::string_view rest = choosing(r) ? r.answerSet.view() : r.firstSet.view();
    while (!rest.empty()) {
        size_t stop = rest.find('\n');
        if (rest.substr(0, stop) == atom) return true;
        rest.remove_prefix(stop + 1);
    }
    return false;
}

bool optimumAnswers(const ParseResults& r) { return choosing(r) && r.hasoptim; }

bool writeListedSoFar(void* context, bool wait) {
    ParseResults& r = *static_cast<ParseResults*>(context);
    if (wait && streaming(r) && listingWanted(r)) return writeCompleteLines(r.listing, *r.sink);
    return r.sink == nullptr || r.sink->error == 0;
}
