// Actions on the parse results. Listed atoms are stored as report text and
// the first answer set as atom texts, so memory follows what the report can
// still print, not the size of the input.
#include "parse_results.h"

#include <algorithm>
#include <utility>

#include "cost.h"

namespace {

// A streamed listing is written in blocks of at least this many bytes (and
// whenever the input makes the program wait).
constexpr size_t kStreamBlock = 128 * 1024;

bool choosing(const ParseResults& r) { return r.options.optimal || r.options.last; }

// Lines go out while the input is read only when no later line can take them back.
bool streaming(const ParseResults& r) { return r.sink && !choosing(r); }

// Orders two costs: one beats none, and costs compare as compareCosts
// ranks them. Negative when a comes first.
int rankCosts(bool aHas, const ByteBuffer& a, bool bHas, const ByteBuffer& b) {
    if (aHas != bHas) return aHas ? -1 : 1;
    return aHas ? ::compareCosts(a.view(), b.view()) : 0;
}

// The answer set read last counts beside those of the same cost: unless it
// has a cost and repeats one of them atom for atom, which is the solver
// printing that model again. Answer sets without a cost are never taken
// for repeats, as before costs were read.
bool countsBeside(ParseResults& r) {
    if (!r.dueHasCost || !listingWanted(r)) return true;  // a query is answered by the first anyway
    return keepUnlessRepeated(r.kept, r.dueSet.view());
}

// Makes the answer set read last count, or not, now that no cost can follow.
void settleDue(ParseResults& r) {
    if (!r.costDue) return;
    r.costDue = false;
    int order = r.counted == 0 ? -1 : rankCosts(r.dueHasCost, r.dueCost, r.bestHasCost, r.bestCost);
    bool listed = listingWanted(r);
    if (order < 0) {
        r.counted = 1;
        r.bestHasCost = r.dueHasCost;
        std::swap(r.bestCost, r.dueCost);
        release(r.kept);
        if (r.dueHasCost && listed) keepUnlessRepeated(r.kept, r.dueSet.view());
        std::swap(r.answerSet, r.dueSet);
        if (listed) dropEarlierLines(r.listing);
    } else if (order == 0 && countsBeside(r)) {
        ++r.counted;  // the query is still answered by the first of them
    } else if (listed) {
        dropLastLine(r.listing);
    }
    shrinkTo(r.dueSet, 0);
    if (r.dueCost.capacity > kStreamBlock) release(r.dueCost);  // not held for the next cost
    shrinkTo(r.dueCost, 0);
}

// No listing line will be printed any more. Under --stream those already
// read are written: they count as written once read.
void endListing(ParseResults& r) {
    if (streaming(r) && listingWanted(r)) writeCompleteLines(r.listing, *r.sink);
    release(r.listing);
    release(r.kept);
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
    r.costWaits = false;
    if (r.options.optimal) settleDue(r);
    if (choosing(r)) shrinkTo(r.firstSet, 0);
    ++r.answerSets;
    r.setOpen = true;
    if (listingWanted(r)) openAnswerSet(r.listing);
}

void closeAnswerSet(ParseResults& r) {
    if (!r.setOpen) return;
    r.setOpen = false;
    r.costWaits = true;
    bool listed = listingWanted(r);
    if (listed) closeLine(r.listing);
    if (r.options.last) {
        r.counted = 1;
        r.answerHasCost = false;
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

ByteBuffer* costLine(ParseResults& r) {
    if (!r.costWaits || !(r.options.optimal || r.options.costs)) return nullptr;
    shrinkTo(r.cost, 0);
    return &r.cost;
}

void setCost(ParseResults& r) {
    if (!r.costWaits || r.cost.size == 0) return;  // a line without integers gives no cost
    r.costWaits = false;
    // Under --optimal the cost line may still be dropped with its answer set.
    if (r.options.costs && listingWanted(r)) addCostLine(r.listing, r.cost.view());
    if (r.options.optimal && r.costDue) {
        r.dueHasCost = true;
        std::swap(r.dueCost, r.cost);
        settleDue(r);
    } else if (r.options.costs && (r.options.last || r.answerSets == 1)) {
        // The answer set that answers a query: the first, or under --last
        // the last one read (under --optimal it has bestCost).
        r.answerHasCost = true;
        std::swap(r.answerCost, r.cost);
    }
    // A cost of millions of priorities is not held once it is placed.
    if (r.cost.capacity > kStreamBlock) release(r.cost);
}

void endCostWait(ParseResults& r) { r.costWaits = false; }

const ByteBuffer* answerCost(const ParseResults& r) {
    if (!r.options.costs) return nullptr;
    if (r.options.optimal) return r.counted > 0 && r.bestHasCost ? &r.bestCost : nullptr;
    return r.answerHasCost ? &r.answerCost : nullptr;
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
    release(r.kept);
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
