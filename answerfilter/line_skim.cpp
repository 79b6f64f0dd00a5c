// Byte-level reading of one complete answer-set line. Calling the scanner for
// each token costs more than the rest of the work on an atom that will not be
// listed, and nearly all atoms of a long output are such atoms. So a line that
// is plainly well formed is checked in one pass over its bytes; only the atoms
// whose name is selected are built. Anything unusual (a line not yet read to
// its end, a keyword at line start, any syntax error) is left to the token
// parser, which then reads the line from its start.
#include "line_skim.h"

#include "byte_class.h"
#include "tuple.h"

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

// A line starting with one of these at line start may be a status line.
bool mayBeKeyword(std::string_view word) {
    return word == "UNKNOWN" || word == "UNSATISFIABLE" || word == "SATISFIABLE" || word == "OPTIMUM";
}

// The atom whose name ends at nameEnd: returns the end of the atom (the name's
// end, or just after its ")"), or nullptr when its argument list is not
// complete and well formed within the buffer.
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

// The atom written in span: its identifiers are the name and then the arguments.
Tuple atomOf(std::string_view span) {
    Tuple atom;
    const char* p = span.data();
    const char* end = p + span.size();
    while (p < end) {
        if (classOf(*p) != kIdent) {
            ++p;
            continue;
        }
        const char* stop = p;
        while (stop < end && classOf(*stop) == kIdent) ++stop;
        std::string_view word(p, static_cast<size_t>(stop - p));
        if (atom.name.empty()) {
            atom.name = word;
        } else {
            atom.args.emplace_back(word);
        }
        p = stop;
    }
    return atom;
}

}  // namespace

bool skimAnswerSetLine(Scanner& s, const Filter& filter, ParseResults& results,
                       std::vector<std::string_view>& picked) {
    if (!s.data || results.tuples.count == 0) return false;
    const char* data = s.data.get();
    const char* start = data + s.pos;
    const char* end = data + s.end;
    const char* p = start;
    if (!skipFiller(p, end) || classOf(*p) != kIdent) return false;
    if (s.atLineStart && p == start && mayBeKeyword({p, static_cast<size_t>(identifierEnd(p) - p)})) {
        return false;
    }
    picked.clear();
    for (;;) {
        const char* nameEnd = identifierEnd(p);
        const char* stop = atomEnd(nameEnd, end);
        if (!stop) return false;
        if (isSelected(filter, {p, static_cast<size_t>(nameEnd - p)})) {
            picked.emplace_back(p, static_cast<size_t>(stop - p));
        }
        p = stop;
        if (!skipFiller(p, end)) return false;
        if (classOf(*p) == kNewline) break;
        if (classOf(*p) != kIdent) return false;
    }
    s.atLineStart = *p == '\n';
    s.pos = static_cast<size_t>(p + 1 - data);
    openAnswerSet(results);
    for (std::string_view span : picked) {
        Tuple atom = atomOf(span);
        AtomUse use = atomUse(results, filter, atom.name);
        if (use.kept()) appendAtom(results, atom, use);
    }
    return true;
}
