// Actions on the parse results. Listed atoms are stored as report text and
// the first answer set as printed atoms, so memory follows what the report
// can still print, not the size of the input.
#include "parse_results.h"

namespace {

void release(std::string& text) { std::string().swap(text); }

}  // namespace

// Once a query line or an UNKNOWN line has been read, no listing is printed.
bool listingWanted(const ParseResults& r) { return !r.query && !r.isunknown; }

void openAnswerSet(ParseResults& r) {
    if (listingWanted(r) && r.tuples.count > 0) append(r.tuples.listing, "\n");
    ++r.tuples.count;
}

void appendListed(ParseResults& r, std::string_view printed) {
    append(r.tuples.listing, printed);
    append(r.tuples.listing, " ");
}

AtomUse atomUse(const ParseResults& r, const Filter& filter, std::string_view name) {
    AtomUse use;
    use.listed = listingWanted(r) && isSelected(filter, name);
    // The first answer set answers a query line that may still come; under
    // UNKNOWN nothing of it can be printed.
    use.first = r.tuples.count == 1 && !r.isunknown;
    return use;
}

void appendAtom(ParseResults& r, const Tuple& atom, AtomUse use) {
    if (use.listed) {
        std::string printed;
        appendPrinted(printed, atom);
        appendListed(r, printed);
    }
    if (use.first) appendPrinted(r.tuples.first, atom);
}

void setQuery(ParseResults& r, Tuple&& atom) {
    r.query = true;
    r.querytuple = std::move(atom);
    release(r.tuples.listing);
}

void setUnknown(ParseResults& r) {
    r.isunknown = true;
    release(r.tuples.listing);
    release(r.tuples.first);
}

bool firstSetHolds(const Tuples& tuples, const Tuple& atom) {
    std::string wanted;
    appendPrinted(wanted, atom);
    std::string_view rest = tuples.first;
    while (!rest.empty()) {
        size_t stop = rest.find('.');  // every printed atom ends in its only "."
        if (rest.substr(0, stop + 1) == wanted) return true;
        rest.remove_prefix(stop + 1);
    }
    return false;
}
