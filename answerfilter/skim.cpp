// The skim over the buffered bytes: a tokenizer that finds each token where
// it lies, without copying, feeding the one TermGrammar. A word's end is
// sought only once the grammar has taken the word, so that the word after a
// name (which tells that the name has no arguments) is not read twice.
#include "skim.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "atom_blocks.h"
#include "byte_class.h"
#include "listing.h"
#include "term_grammar.h"


namespace {

// isWordByte as one table lookup per byte: the loop that ends words is the
// skim's hottest.
constexpr std::array<bool, 256> kContinuesWord = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = kByteClass[c] == kNameByte || kByteClass[c] == kPrime;
    return table;
}();

// A token found in the buffered bytes.
struct SkimToken {
    enum Code : unsigned char { word, neg, open, close, comma };
    Code code;
    bool name;          // a word that may take arguments
    bool running;       // a word whose end is still to be sought from stop
    const char* start;
    const char* stop;   // right after the token (for a running word: where its run of word bytes goes on)
};

// The first byte at or after q that continues no word: the sentinel ends
// every run. Byte by byte: the words of a term are mostly a few bytes long,
// where a 16-byte vector step costs more than it saves (measured on
// term-heavy output).
inline const char* wordEnd(const char* q) {
    while (kContinuesWord[static_cast<unsigned char>(*q)]) ++q;
    return q;
}

// Seeks the end of a running word. False when the word reaches the end of
// the buffer: it may go on in bytes not read yet.
inline bool finish(SkimToken& t, const char* end) {
    if (!t.running) return true;
    t.stop = wordEnd(t.stop);
    t.running = false;
    return t.stop != end;
}

// With p at '"': the end of the string that starts there; p itself when
// none does (a line end comes first, at stopped); nullptr when the buffer
// ends first.
const char* stringEnd(const char* p, const char* end, const char*& stopped) {
    const char* q = p + 1;
    for (;;) {
        char c = *q;
        if (c == '"') return q + 1;
        if (q == end) return nullptr;
        if (isLineEnd(c)) {
            stopped = q;
            return p;
        }
        if (c == '\\') {
            if (q + 1 == end) return nullptr;
            if (isLineEnd(q[1])) {
                stopped = q + 1;
                return p;
            }
            q += 2;
        } else {
            ++q;
        }
    }
}

bool startsNumber(char c) { return c >= '0' && c <= '9'; }

// The tokens that are not a word of name bytes or a parenthesis or comma
// after blanks: from q, passes the bytes that give no token as the scanner
// does. False when the skim must stop before the next token: the buffer ends
// first, or what comes needs the scanner (a line end, "?"). A '"' in
// noString starts no string; one that turns out to start none moves
// noString to run from it to its line end.
bool otherToken(const char* q, const char* end, SkimToken& t, NoString& noString) {
    for (;; ++q) {
        switch (classOf(*q)) {
            case kNameByte: t = {SkimToken::word, !startsNumber(*q), true, q, q + 1}; return true;
            case kLParen: t = {SkimToken::open, false, false, q, q + 1}; return true;
            case kRParen: t = {SkimToken::close, false, false, q, q + 1}; return true;
            case kComma: t = {SkimToken::comma, false, false, q, q + 1}; return true;
            case kSkip:
                if (q == end) return false;  // the sentinel
                continue;
            case kPrime:
            case kBackslash: continue;
            case kMinus:
                if (q + 1 == end) return false;
                if (q[1] == '(') {
                    t = {SkimToken::neg, false, false, q, q + 1};
                    return true;
                }
                if (!isNameByte(q[1])) continue;
                t = {SkimToken::word, !startsNumber(q[1]), true, q, q + 2};
                return true;
            case kQuote: {
                if (noString.has(q)) continue;
                const char* stopped = nullptr;
                const char* e = stringEnd(q, end, stopped);
                if (e == nullptr) return false;
                if (e == q) {
                    noString = {q, stopped};
                    continue;
                }
                t = {SkimToken::word, false, false, q, e};
                return true;
            }
            case kHash:
                if (end - q < 4) return false;
                if (std::memcmp(q, "#inf", 4) != 0 && std::memcmp(q, "#sup", 4) != 0) continue;
                t = {SkimToken::word, false, false, q, q + 4};
                return true;
            case kLineEnd:
            case kQuery: return false;
        }
    }
}

// The next token from p, the usual ones (after blanks: a word of name bytes,
// a parenthesis, a comma) with a direct branch each.
inline bool nextToken(const char* p, const char* end, SkimToken& t, NoString& noString) {
    const char* q = p;
    while (*q == ' ') ++q;
    char c = *q;
    if (isNameByte(c)) {
        t = {SkimToken::word, !startsNumber(c), true, q, q + 1};
        return true;
    }
    if (c == ',') {
        t = {SkimToken::comma, false, false, q, q + 1};
        return true;
    }
    if (c == ')') {
        t = {SkimToken::close, false, false, q, q + 1};
        return true;
    }
    if (c == '(') {
        t = {SkimToken::open, false, false, q, q + 1};
        return true;
    }
    return otherToken(q, end, t, noString);
}

inline TermStep feed(TermGrammar& grammar, const SkimToken& t) {
    switch (t.code) {
        case SkimToken::word: return grammar.word(t.name);
        case SkimToken::neg: return grammar.minus();
        case SkimToken::open: return grammar.openParen();
        case SkimToken::close: return grammar.closeParen();
        case SkimToken::comma: break;
    }
    return grammar.comma();
}

// An atom the skim found: [start, stop) as written, its name [start, nameEnd).
struct FoundAtom {
    const char* start;
    const char* nameEnd;
    const char* stop;
    size_t arity;
    bool plain;  // written without bytes between its tokens
};

// The consuming steps of takeAtom, one per construct. Each feeds the
// construct at q to the grammar (step) and sets after to the byte past it,
// unless the grammar ended the term before it (step doneBefore: the
// construct is the next atom's). False when the skim must stop there: the
// construct is not whole in the buffer, or not known yet.

// The atom's first token: most often a name or a negated one, with the "("
// of its arguments taken at once. Sets where the atom and its name begin
// and end, and q past what was taken.
inline bool takeFirst(TermGrammar& grammar, TermStep& step, const char*& q, const char* end, NoString& noString,
                      FoundAtom& a) {
    while (*q == ' ') ++q;
    if (size_t sign = *q == '-'; isNameByte(q[sign])) {
        step = grammar.word(!startsNumber(q[sign]));
        a.start = q;
        q = wordEnd(q + sign + 1);
        if (q == end) return false;
        a.nameEnd = q;
        if (*q == '(' && step == TermStep::more) {  // its arguments, most often at once
            step = grammar.openParen();
            ++q;
        }
        return true;
    }
    SkimToken first;
    if (!nextToken(q, end, first, noString)) return false;
    step = feed(grammar, first);
    if (step == TermStep::error || !finish(first, end)) return false;
    a.start = first.start;
    a.nameEnd = first.code == SkimToken::open ? first.start : first.stop;  // a tuple's name is empty; a negated tuple's is "-"
    q = first.stop;
    return true;
}

// A "-" at q directly before a name byte: a signed number or a negated name.
inline bool takeSignedWord(TermGrammar& grammar, TermStep& step, const char* q, const char* end,
                           const char*& after) {
    step = grammar.word(!startsNumber(q[1]));
    if (step == TermStep::doneBefore) return true;
    after = wordEnd(q + 2);
    return after != end;
}

// Any other token, and the bytes before it that begin none (a quote that
// starts no string goes this way too, which marks its line). plain turns
// false when such bytes stood before the token.
inline bool takeOther(TermGrammar& grammar, TermStep& step, const char* q, const char* end, NoString& noString,
                      const char*& after, bool& plain) {
    SkimToken other;
    if (!otherToken(q, end, other, noString)) return false;  // what follows is not known yet
    step = feed(grammar, other);
    if (step == TermStep::doneBefore) return true;
    if (step != TermStep::error && !finish(other, end)) return false;
    plain = plain && other.start == q;
    after = other.stop;
    return true;
}

// A '"' at q that starts a string: after is its end, or null when the
// buffer ends first. False when it starts none (it closes on no line): it
// is then a byte before the next token, for takeOther.
inline bool takeString(const char* q, const char* end, const char*& after) {
    const char* stopped = nullptr;
    after = stringEnd(q, end, stopped);
    return after != q;
}

// The term after p, token by token, checked by the grammar. False when the
// skim must stop before it: it is not well formed, or not whole in the
// buffer. The usual tokens (a word of name bytes, a parenthesis, a comma
// directly after the token before) go to the grammar straight from their
// first byte; the others, and any byte between tokens, through otherToken.
[[gnu::always_inline]] inline bool takeAtom(const char* p, const char* end, NoString& noString, FoundAtom& a) {
    TermGrammar grammar;  // local and without a vector for deep terms, so that its state stays in registers
    TermStep step;
    const char* q = p;
    if (!takeFirst(grammar, step, q, end, noString, a)) return false;
    bool plain = true;
    while (step == TermStep::more) {
        char c = *q;
        const char* after = q + 1;
        if (isNameByte(c)) {
            // A word of name bytes, the most frequent construct by far, is
            // taken here rather than by a step of its own: split out, it
            // cost a few percent of the instructions on term-heavy output.
            step = grammar.word(!startsNumber(c));
            if (step == TermStep::doneBefore) break;
            after = wordEnd(after);
            if (after == end) return false;  // the word may go on in bytes not read yet
            // Inside parentheses "," or ")" most often follows at once: fed
            // here, without a turn of the loop. There the grammar cannot end
            // the term before it, so it is the word's.
            if (char d = *after; step == TermStep::more && !grammar.atTop() && (d == ',' || d == ')')) {
                step = d == ',' ? grammar.comma() : grammar.closeParen();
                ++after;
            } else if (d == '(' && step == TermStep::more) {  // a name's arguments
                step = grammar.openParen();
                ++after;
            }
        } else if (c == ',') {
            step = grammar.comma();
        } else if (c == ')') {
            step = grammar.closeParen();
        } else if (c == '(') {
            step = grammar.openParen();
        } else if (c == '-' && isNameByte(q[1])) {
            if (!takeSignedWord(grammar, step, q, end, after)) return false;
        } else if (c == '"' && !noString.has(q) && takeString(q, end, after)) {
            if (after == nullptr) return false;  // the buffer ends first
            step = grammar.word(false);
        } else if (!takeOther(grammar, step, q, end, noString, after, plain)) {
            return false;
        }
        if (step != TermStep::more) {
            if (step == TermStep::doneBefore) break;  // the token is the next atom's
            if (step == TermStep::error) return false;
        }
        q = after;
    }
    a.stop = q;
    a.arity = grammar.arity;
    a.plain = plain;
    return true;
}

// The text of the well-formed atom written in [p, stop): its tokens without
// the bytes between them.
std::string_view printedForm(std::string& printed, const char* p, const char* stop, const char* end,
                             NoString noString) {
    printed.clear();
    while (p < stop) {
        SkimToken t;
        nextToken(p, end, t, noString);
        finish(t, end);
        printed.append(t.start, t.stop);
        p = t.stop;
    }
    return printed;
}

const Filter kNoFilter;

// Lists the atom of the selected name, which the block step passed as well formed (a
// name, or a name and a list of words, with bytes that give no token between
// its tokens), when the filter selects it at its arity. Checked against the
// grammar's reading by the tests.
void listPassedAtom(const SelectedName& selected, Listing& listing, std::string& printed) {
    const char* start = selected.start;
    const char* nameEnd = selected.end;
    std::string_view name(start, static_cast<size_t>(nameEnd - start));
    const Arities* arities = selected.arities;
    // Only a name takes arguments: after a number, "(" begins a tuple.
    const char* open = nameEnd;
    while (!isNameByte(*open) && *open != '(' && *open != ')' && *open != ',') ++open;
    if (*open != '(' || startsNumber(*start)) {
        if (selects(*arities, 0)) addAtom(listing, name);
        return;
    }
    size_t arity = 1;
    bool plain = open == nameEnd;
    const char* close = open + 1;
    for (; *close != ')'; ++close) {
        if (*close == ',') {
            ++arity;
        } else if (!isNameByte(*close)) {
            plain = false;
        }
    }
    if (!selects(*arities, arity)) return;
    if (plain) {
        addAtom(listing, {start, static_cast<size_t>(close + 1 - start)});
        return;
    }
    printed.assign(name);
    for (const char* q = open; q <= close; ++q) {
        if (isNameByte(*q) || *q == '(' || *q == ',' || *q == ')') printed += *q;
    }
    addAtom(listing, printed);
}

// When the 64-byte step gets less than a block further (terms it leaves to
// the grammar, or listed atoms close together), it is not tried again for
// this many atoms: each failed try costs as much as a short atom.
constexpr size_t kBlockPause = 16;
constexpr size_t kLongestBlockPause = 256;

}  // namespace

const char* skimBuffered(SkimState& state, const char* p, const char* end, NoString& noString,
                         const Filter* filter, Listing& listing) {
    // The pause in a register: the calls that list atoms could change state, as far as the compiler knows.
    size_t blockPause = state.blockStep ? state.blockPause : SIZE_MAX;
    for (;;) {
        if (blockPause == 0) {
            SelectedStarts& selected = state.selected;
            const char* later = skipAtomBlocks(p, end, filter ? *filter : kNoFilter, filter != nullptr, selected);
            // Each try that fails again waits twice as long, up to a limit:
            // on output that the step seldom serves, it is seldom tried.
            if (later - p < 64) {
                blockPause = state.nextPause;
                state.nextPause = std::min(2 * state.nextPause, kLongestBlockPause);
            } else {
                state.nextPause = kBlockPause;
            }
            p = later;
            for (size_t i = 0; i < selected.count; ++i) {
                const SelectedName& name = selected.at[i];
                if (!name.stop) {
                    listPassedAtom(name, listing, state.printed);
                } else if (selects(*name.arities, name.arity)) {
                    addAtom(listing, {name.start, static_cast<size_t>(name.stop - name.start)});
                }
            }
        } else {
            --blockPause;
        }
        FoundAtom a;
        if (!takeAtom(p, end, noString, a)) {
            if (state.blockStep) state.blockPause = blockPause;
            return p;
        }
        p = a.stop;
        const Arities* arities = nullptr;
        static_assert(kReadPadding >= sizeof(uint64_t), "a short name is looked up as one loaded word");
        if (filter) arities = selectionInBuffer(*filter, {a.start, static_cast<size_t>(a.nameEnd - a.start)});
        if (arities && selects(*arities, a.arity)) {
            addAtom(listing, a.plain ? std::string_view(a.start, static_cast<size_t>(a.stop - a.start))
                                     : printedForm(state.printed, a.start, a.stop, end, noString));
        }
    }
}
