// Byte-level reading of atoms. Calling the scanner for each token costs more
// than the rest of the work on an atom that will not be listed, and nearly all
// atoms of a long output are such atoms. So a run of plainly well-formed atoms
// is checked in one pass over the buffered bytes and only atoms whose name is
// selected are copied. At the first atom that is not complete in the buffer
// or not plain (a syntax error, say) the token parser takes over from the end
// of the last atom taken, which is where it would stand after that atom.
#include "atom_skim.h"

#include "atom_blocks.h"
#include "byte_class.h"

namespace {

// Moves p over bytes that give no token. False when the buffered bytes ran out
// (p reached the sentinel at end).
bool skipFiller(const char*& p, const char* end) {
    while (classOf(*p) == kSkip) {
        if (p == end) return false;
        ++p;
    }
    return true;
}

const char* identifierEnd(const char* p) {
    while (classOf(*p) == kIdent) ++p;  // the sentinel ends every run
    return p;
}

// The atom whose name ends at nameEnd: returns the end of the atom (the name's
// end, or just after its ")"), or nullptr when the buffer ends before that is
// known or its argument list is not well formed.
const char* atomEnd(const char* nameEnd, const char* end) {
    const char* p = nameEnd;
    if (!skipFiller(p, end)) return nullptr;
    if (*p != '(') return nameEnd;
    ++p;
    for (;;) {
        if (!skipFiller(p, end) || classOf(*p) != kIdent) return nullptr;
        p = identifierEnd(p);
        if (!skipFiller(p, end)) return nullptr;
        if (*p == ')') return p + 1;
        if (*p != ',') return nullptr;
        ++p;
    }
}

// The printed form of the well-formed atom written in [p, stop): its bytes
// without the filler between tokens, then ".".
void printSpan(std::string& printed, const char* p, const char* stop) {
    printed.clear();
    while (p < stop) {
        const char* run = p;
        while (run < stop && classOf(*run) != kSkip) ++run;
        printed.append(p, run);
        while (run < stop && classOf(*run) == kSkip) ++run;
        p = run;
    }
    printed += '.';
}

}  // namespace

size_t skimAtoms(Scanner& s, const Filter& filter, ParseResults& results, std::string& printed) {
    if (results.tuples.count < 2) return 0;  // the first answer set keeps every atom
    const char* data = s.data.get();
    const char* p = data + s.mark;  // the first byte of the STRING just read
    const char* end = data + s.end;
    bool listing = listingWanted(results);
    size_t taken = 0;
    const char* after = p;
    for (;;) {
        if (const char* later = skipAtomBlocks(p, end, filter, listing); later != p) {
            ++taken;
            after = p = later;
        }
        const char* nameEnd = identifierEnd(p);
        const char* stop = atomEnd(nameEnd, end);
        if (!stop) break;
        if (listing && isSelected(filter, {p, static_cast<size_t>(nameEnd - p)})) {
            printSpan(printed, p, stop);
            appendListed(results, printed);
        }
        ++taken;
        after = p = stop;
        if (!skipFiller(p, end) || classOf(*p) != kIdent) break;
    }
    if (taken > 0) s.pos = static_cast<size_t>(after - data);
    return taken;
}
