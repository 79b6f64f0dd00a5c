// Longest-match scanning of facts over a growing buffer, block by block.
//
// Two conditions: between atoms (INITIAL) and inside an atom's argument list
// (ARGS). Atoms are gathered by statement: a statement runs to its full
// stop, and only then is it known whether it is a fact (its atoms go to the
// store) or a rule, a constraint, a choice, a disjunction or an aggregate
// (all of it is dropped, its head too). So a statement is kept in the
// buffer from its first byte to its full stop, its atoms as offsets into
// it; between statements only the token being matched is kept, so a long
// comment or directive there costs no memory. The argument texts of the
// statement are views into the buffer, handed to the store as they are;
// those of a long atom that the store reads are interned as they come. A
// pool's alternatives after its first are not held at all: they are read
// again from the buffer once the statement is known to be a fact.
#include "fact_scanner.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "byte_class.h"
#include "directive_skipper.h"
#include "page_array.h"
#include "scanner_state.h"

void ScannerDeleter::operator()(Scanner* scanner) const { delete scanner; }

namespace {

// Classes that start a token in each condition; every other byte is
// skipped in one tight loop. Between statements every byte but a blank or
// a line end begins the next statement, so its text can be quoted whole.
constexpr std::array<bool, 256> startsIn(std::initializer_list<ByteClass> classes) {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        for (ByteClass k : classes) table[c] = table[c] || kByteClass[c] == k;
    }
    return table;
}
constexpr std::array<bool, 256> kStatementStart = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) table[c] = kByteClass[c] != kBlank && kByteClass[c] != kLineEnd;
    return table;
}();
constexpr std::array<bool, 256> kInitialStart = startsIn(
    {kLower, kMinus, kQuote, kHash, kPercent, kZero, kDot, kColon, kSemicolon, kBar, kBrace, kOpen, kClose});
constexpr std::array<bool, 256> kArgsStart = startsIn({kLower, kUpper, kDigit, kUnderscore, kMinus, kQuote,
                                                       kHash, kOpen, kClose, kZero, kSemicolon, kPercent, kBar});

}  // namespace

// The line ends among size bytes, eight at a time: a byte of x ^ LF is zero
// exactly where the input holds a line end, each zero byte leaves one high
// bit set in t, and the multiplication adds those bits up in the top byte.
uint64_t countLineEnds(const char* bytes, size_t size) {
    constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    constexpr uint64_t kLineEnds = 0x0a0a0a0a0a0a0a0aull;
    uint64_t count = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t x;
        std::memcpy(&x, bytes + i, 8);
        x ^= kLineEnds;
        uint64_t t = ~(((x & kLow7) + kLow7) | x | kLow7);
        count += ((t >> 7) * 0x0101010101010101ull) >> 56;
    }
    for (; i < size; ++i) count += bytes[i] == '\n';
    return count;
}

// The bytes of the buffer moved: those that lay at `before`, less the first
// `dropped`, now lie at its start. The argument texts follow them (all lie
// behind mark, so none was dropped).
static void rebaseArgs(Scanner& s, uintptr_t before, size_t dropped) {
    const char* bytes = s.buffer.data();
    for (std::string_view& arg : s.args) {
        size_t at = static_cast<size_t>(reinterpret_cast<uintptr_t>(arg.data()) - before) - dropped;
        arg = std::string_view(bytes + at, arg.size());
    }
}

// Reads one more block behind end, keeping the bytes from mark on; earlier
// bytes are dropped (their line ends counted) and the buffer grows only
// when the kept bytes fill it. Returns false at the end of the input or on
// a failure.
bool refill(Scanner& s) {
    if (s.atEof) return false;
    size_t block = s.reader.blockSize;
    char* bytes = s.buffer.data();
    auto before = reinterpret_cast<uintptr_t>(bytes);
    size_t dropped = 0;
    if (s.mark > 0 && s.buffer.room - s.end - 1 < block) {
        s.linesBefore += countLineEnds(bytes, s.mark);
        std::memmove(bytes, bytes + s.mark, s.end - s.mark);
        dropped = s.mark;
        s.pos -= s.mark;
        s.end -= s.mark;
        s.base += s.mark;
        s.mark = 0;
    }
    s.buffer.setSize(s.end);
    try {
        s.buffer.reserve(s.end + block + 1);
    } catch (const std::bad_alloc&) {
        s.summary.status = ScanStatus::bufferOverflow;
        s.atEof = true;
        return false;
    }
    bytes = s.buffer.data();
    if (!s.args.empty() && (dropped > 0 || reinterpret_cast<uintptr_t>(bytes) != before))
        rebaseArgs(s, before, dropped);
    long n = readBlock(s.reader, bytes + s.end);
    if (n <= 0) {
        if (n < 0) s.summary.status = ScanStatus::readFailed;
        s.atEof = true;
        bytes[s.end] = 0;
        return false;
    }
    s.end += static_cast<size_t>(n);
    bytes[s.end] = 0;
    return true;
}

// The byte k places after pos, reading more when needed; -1 past the end.
int peek(Scanner& s, size_t k) {
    while (s.pos + k >= s.end) {
        if (!refill(s)) return -1;
    }
    return static_cast<unsigned char>(s.buffer[s.pos + k]);
}

static bool peekIs(Scanner& s, size_t k, ByteClass cls) {
    int c = peek(s, k);
    return c >= 0 && classOf(static_cast<char>(c)) == cls;
}

template <bool (*inRun)(char)>
void skipWhile(Scanner& s) {
    for (;;) {
        const char* bytes = s.buffer.data();
        size_t p = s.pos;
        while (inRun(bytes[p])) ++p;
        s.pos = p;
        if (p < s.end || !refill(s)) return;
    }
}

static bool endsStringByte(char c) {
    ByteClass k = classOf(c);
    return k == kQuote || k == kBackslash || k == kLineEnd || k == kZero;
}
static bool inStringByte(char c) { return !endsStringByte(c); }

// A string at pos: '"', then escapes (a backslash and any byte but a line
// end) and bytes other than '"', backslash and line ends, then '"'. Moves
// pos behind it and returns true, or leaves pos and returns false.
bool scanString(Scanner& s) {
    if (s.base + s.pos < s.noStringBefore) return false;
    size_t k = 1;
    for (;;) {
        const char* bytes = s.buffer.data();
        size_t p = s.pos + k;
        while (inStringByte(bytes[p])) ++p;
        k = p - s.pos;
        int c = peek(s, k);
        if (c == '"') {
            s.pos += k + 1;
            return true;
        }
        if (c == '\\') {
            int escaped = peek(s, k + 1);
            ++k;
            if (escaped < 0 || escaped == '\n' || escaped == '\r') {
                s.noStringBefore = s.base + s.pos + k;
                return false;
            }
            ++k;
        } else if (c < 0 || c == '\n' || c == '\r') {
            s.noStringBefore = s.base + s.pos + k;
            return false;
        } else {
            ++k;  // a zero byte of the input, or the first byte of a new block
        }
    }
}

// Moves pos to the end of the bytes read and reads on; outside a statement
// the skipped bytes are not kept.
bool skipBlock(Scanner& s) {
    s.pos = s.end;
    if (!s.begun) s.mark = s.pos;
    return refill(s);
}

// A line comment or directive: up to and including the next LF, or to the end.
static void skipLine(Scanner& s) {
    for (;;) {
        const char* bytes = s.buffer.data();
        const void* lf = std::memchr(bytes + s.pos, '\n', s.end - s.pos);
        if (lf) {
            s.pos = static_cast<size_t>(static_cast<const char*>(lf) - bytes) + 1;
            return;
        }
        if (!skipBlock(s)) return;
    }
}

// A comment at pos, on its "%": "%*" up to and including the next "*%" (not
// nested) or to the end of the input, any other "%" to the end of its line.
void skipComment(Scanner& s) {
    if (peek(s, 1) != '*') {
        skipLine(s);
        return;
    }
    s.pos += 2;
    for (;;) {
        const char* bytes = s.buffer.data();
        const void* star = std::memchr(bytes + s.pos, '*', s.end - s.pos);
        if (!star) {
            if (!skipBlock(s)) return;
            continue;
        }
        s.pos = static_cast<size_t>(static_cast<const char*>(star) - bytes);
        int next = peek(s, 1);
        if (next < 0) {
            s.pos = s.end;
            return;
        }
        s.pos += next == '%' ? 2 : 1;
        if (next == '%') return;
    }
}

// The atom beginning at begin (from mark) is open at the end of the input:
// where it began and how much went with it, for the warning, the bytes cut
// out of it included.
void noteOpenAtom(Scanner& s, size_t begin) {
    const char* bytes = s.buffer.data();
    size_t at = s.mark + begin;
    s.summary.openAtom = true;
    s.summary.openAtomLine = s.linesBefore - s.cutLines + countLineEnds(bytes, at) + 1;
    s.summary.openAtomBytes = s.end - at + s.cutBytes;
}

// The line ends before buffer offset at are counted from where the last
// call counted to, while the buffer holds the same bytes: the lines of many
// directives in one block cost one pass over it.
uint64_t lineOf(Scanner& s, size_t at) {
    if (s.countedBase != s.base || s.countedTo > at) {
        s.countedBase = s.base;
        s.countedTo = 0;
        s.countedLines = s.linesBefore;
    }
    s.countedLines += countLineEnds(s.buffer.data() + s.countedTo, at - s.countedTo);
    s.countedTo = at;
    return s.countedLines + 1;
}

namespace {

// Blanks, line ends and comments, as between an atom's name and its "(".
void skipGaps(Scanner& s) {
    for (;;) {
        skipWhile<isGapByte>(s);
        if (peek(s, 0) != '%') return;
        skipComment(s);
    }
}

// The first letter of a name or word as stored: capitalised, after a '-'.
// A second call changes nothing, so pool alternatives may share a name.
void capitalise(char* text, size_t size) {
    size_t first = size > 0 && text[0] == '-' ? 1 : 0;
    if (first < size && isLowerByte(text[first])) text[first] = static_cast<char>(text[first] - 32);
}

// Interns the next argument of the atom whose arguments are interned; the
// text in the buffer stays as written until the statement ends.
void internArg(Scanner& s, std::string_view text) {
    s.internedText.assign(text);
    capitalise(s.internedText.data(), s.internedText.size());
    pushId(s.internedIds, internArgument(*s.store, *s.internedEntry, s.internedIds.count, s.internedText));
}

inline constexpr size_t kNoDead = SIZE_MAX;

// Cuts the run of bytes that no one needs, from deadFrom up to pos, out of
// the buffer; the bytes behind pos move up, and the run goes on from there.
// No view points behind deadFrom, and no offset that a caller holds either:
// this runs at the end of an argument.
void cutDeadBytes(Scanner& s) {
    char* bytes = s.buffer.data();
    size_t from = s.mark + s.deadFrom;
    size_t removed = s.pos - from;
    uint64_t lines = countLineEnds(bytes + from, removed);
    std::memmove(bytes + from, bytes + s.pos, s.end - s.pos + 1);  // the zero byte behind end too
    s.pos = from;
    s.end -= removed;
    s.base += removed;
    s.linesBefore += lines;
    s.cutBytes += removed;
    s.cutLines += lines;
}

// Nothing of a rule is stored, so once a statement is known to be one its
// atoms are no longer held: a long rule costs no memory beyond its text.
void addArg(Scanner& s, size_t start) {
    if (s.rule || s.argsUnread) return;
    std::string_view text(s.buffer.data() + s.mark + start, s.pos - s.mark - start);
    if (s.argsInterned) {
        bool inHead = s.internedIds.count < kLongTuple;
        internArg(s, text);
        if (!inHead) {
            // The statement is held whole while a pool is read again: the
            // bytes behind are still to be read, and cutting would move them.
            if (s.replaying) return;
            if (s.deadFrom == kNoDead) s.deadFrom = start;
            if (s.pos - s.mark - s.deadFrom >= s.reader.blockSize) cutDeadBytes(s);
            return;
        }
    }
    s.args.push_back(text);
}

void markRule(Scanner& s) {
    s.rule = true;
    s.atoms.clear();
    s.args.clear();
    s.longArgs.clear();
}

// Whether the word at pos + at, on its '_', is a variable to the grounder: its
// underscores are followed by a capital or end it ("_", "_X"; "_c" is a
// constant).
bool startsVariable(Scanner& s, size_t at) {
    size_t k = at + 1;
    while (peek(s, k) == '_') ++k;
    int c = peek(s, k);
    return c < 0 || !isWordByte(static_cast<char>(c)) || classOf(static_cast<char>(c)) == kUpper;
}

// The word at pos + at is a variable: the alternative being read has one.
void noteVariable(Scanner& s, size_t at) {
    ByteClass first = classOf(s.buffer[s.pos + at]);
    if (first == kUpper || (first == kUnderscore && startsVariable(s, at))) s.variable = true;
}

// Whether the byte after pos continues a word.
bool continuesWord(Scanner& s) {
    int c = peek(s, 1);
    return c >= 0 && isWordByte(static_cast<char>(c));
}

// Bytes behind a word that may go on with an operator or a range's "..".
constexpr std::array<bool, 256> kMayGoOn = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {'+', '-', '*', '/', '\\', '.', ' ', '\t', '\r', '\n'}) table[c] = true;
    return table;
}();

// Whether an operator or a range's ".." follows the word behind pos, past
// blanks and line ends: then the word is the first operand of a longer term.
bool operatorFollows(Scanner& s) {
    size_t k = 0;
    int c = peek(s, 0);
    while (c >= 0 && isGapByte(static_cast<char>(c))) c = peek(s, ++k);
    if (c == '.') return peek(s, k + 1) == '.';
    return c == '+' || c == '-' || c == '*' || c == '/' || c == '\\';
}

// An operator or ".." behind the word that ends at pos makes its argument a
// term that the grounder computes: the alternative is held until all
// constants are known, and read again then (see evaluated_facts.h). The
// words read here meanwhile are those of the rules without arithmetic.
void noteOperator(Scanner& s) {
    if (kMayGoOn[static_cast<unsigned char>(s.buffer[s.pos])] && operatorFollows(s)) s.evaluate = true;
}

// ARGS: a word ('-' and a letter, digit or underscore, or a name byte, then
// name bytes and primes) or a range (['-'] digits ".." ['-'] digits), the
// longer; either may go on as a term with arithmetic.
void scanWord(Scanner& s) {
    size_t start = s.pos - s.mark;
    if (s.buffer[s.pos] == '-') ++s.pos;
    if (isDigitByte(s.buffer[s.pos])) {
        skipWhile<isDigitByte>(s);
        if (peek(s, 0) == '.' && peek(s, 1) == '.') {
            size_t k = peek(s, 2) == '-' ? 3 : 2;
            if (peekIs(s, k, kDigit)) {
                s.pos += k;
                skipWhile<isDigitByte>(s);
                noteOperator(s);
                addArg(s, start);
                return;
            }
        }
    }
    // A zero byte of the input between bytes of a word is a byte of it, as
    // in a string.
    for (skipWhile<isWordByte>(s); s.buffer[s.pos] == 0 && s.pos < s.end && continuesWord(s); skipWhile<isWordByte>(s))
        ++s.pos;
    noteOperator(s);
    addArg(s, start);
}

void quote(std::string& to, const char* text, size_t size) {
    constexpr size_t kQuoted = 81;  // enough to tell that the warning must cut it
    to.assign(text, std::min(kQuoted, size));
}

// The facts of the statement at text with a variable argument are kept, as
// a file of capitalised constants may need, and counted for the warning.
void noteVariableFacts(Scanner& s, const char* text) {
    for (const StatementAtom& atom : s.atoms) {
        for (size_t i = atom.firstArg; atom.variable && atom.interned != kPoolRest && i < atom.lastArg; ++i) {
            std::string_view word = s.args[i];
            // Each word once: a file of capitalised constants repeats them.
            if (!word.empty() && classOf(word[0]) == kUpper && !s.summary.variableWords.contains(word))
                s.summary.variableWords.emplace(word);
        }
        uint64_t facts = atom.evaluate                  ? 0
                         : atom.interned == kPoolRest ? atom.restVariables
                                                      : atom.variable && !atom.compound;
        if (facts > 0 && s.summary.variableFacts == 0)
            quote(s.summary.firstVariableFact, text + atom.begin, atom.end - atom.begin);
        s.summary.variableFacts += facts;
    }
}

// Stores an atom of a statement that is a fact.
[[gnu::always_inline]] inline void storeAtom(Scanner& s, RelationStore& store, const StatementAtom& atom) {
    char* text = s.buffer.data() + s.mark;
    capitalise(text + atom.begin, atom.nameEnd - atom.begin);
    // The views lie in the scanner's own buffer, which may be written.
    for (size_t i = atom.firstArg; i < atom.lastArg; ++i)
        capitalise(const_cast<char*>(s.args[i].data()), s.args[i].size());
    std::string_view name(text + atom.begin, atom.nameEnd - atom.begin);
    std::span<const std::string_view> args(s.args.data() + atom.firstArg, atom.lastArg - atom.firstArg);
    if (atom.interned == kNoId) {
        addAtom(store, name, args);
    } else {
        addLongAtom(store, name, args, std::move(s.longArgs[atom.interned]));
    }
}

// Inline in both of its callers: the atom's first reading is the hot path
// of every fact.
[[gnu::always_inline]] inline void scanArgs(Scanner& s, size_t begin, size_t nameEnd);

// Reads the rest of a pool again, from its second alternative to its ")",
// each alternative stored as it ends; pos comes back to the statement's
// end. A name that nothing sees needs no second reading: its compound
// alternatives and those with a variable were counted the first time.
void replayPoolRest(Scanner& s, const StatementAtom& rest) {
    char* name = s.buffer.data() + s.mark + rest.begin;
    capitalise(name, rest.nameEnd - rest.begin);
    if (!readsArguments(*s.store, std::string_view(name, rest.nameEnd - rest.begin))) return;
    size_t statementEnd = s.pos - s.mark;  // offsets from mark stay right when the buffer moves
    s.pos = s.mark + rest.firstArg;
    // A string that failed later on may have ruled out quotes that came
    // before it; read again, those must read as they did.
    uint64_t noStringBefore = std::exchange(s.noStringBefore, 0);
    s.replaying = true;
    scanArgs(s, rest.begin, rest.nameEnd);
    s.replaying = false;
    s.noStringBefore = std::max(noStringBefore, s.noStringBefore);
    s.pos = s.mark + statementEnd;
}

// Whether an argument is the name of a constant defined so far.
bool namesConstant(const Scanner& s, std::string_view arg) {
    if (!arg.empty() && arg[0] == '-') arg.remove_prefix(1);
    return s.constantNames.contains(arg);
}

// The atoms of the statement at text whose arguments the grounder computes
// are held as written, not stored: a constant defined later may still
// change them. A pool is held whole, once, and read again whole. Atoms
// whose arguments were interned while scanning (far longer than any
// instance writes with arithmetic) are stored as read.
void holdFacts(Scanner& s, const char* text) {
    std::vector<StatementAtom>& atoms = s.atoms;
    uint64_t compounds = 0, variables = 0;  // of this statement, not held
    for (size_t first = 0, next = 0; first < atoms.size(); first = next) {
        bool hold = false, interned = false;
        for (next = first; next < atoms.size() && atoms[next].begin == atoms[first].begin; ++next) {
            const StatementAtom& atom = atoms[next];
            hold = hold || atom.evaluate;
            interned = interned || (atom.interned != kNoId && atom.interned != kPoolRest);
            // A pool's rest holds no arguments: a constant named there is
            // renamed in the store after the scan, as one defined later.
            for (size_t i = atom.firstArg;
                 atom.interned != kPoolRest && i < atom.lastArg && !hold && !s.summary.constants.empty(); ++i)
                hold = namesConstant(s, s.args[i]);
        }
        hold = hold && !interned;
        for (size_t k = first; k < next; ++k) atoms[k].evaluate = hold;
        if (!hold) {
            // Counted once the statement is read, but before the held ones.
            for (size_t k = first; k < next; ++k) {
                bool rest = atoms[k].interned == kPoolRest;
                compounds += rest ? atoms[k].lastArg : atoms[k].compound;
                variables += rest ? atoms[k].restVariables : atoms[k].variable && !atoms[k].compound;
            }
            continue;
        }
        HeldFact fact;
        fact.text.assign(text + atoms[first].begin, atoms[first].end - atoms[first].begin);
        fact.compoundBefore = s.summary.compoundFacts + compounds;
        fact.variableBefore = s.summary.variableFacts + variables;
        s.summary.held.push_back(std::move(fact));
    }
}

// The statement from mark to pos has ended: its atoms are stored, or it is
// counted as a rule. Either way the next statement starts afresh.
void endStatement(Scanner& s, RelationStore& store) {
    char* text = s.buffer.data() + s.mark;
    if (s.rule) {
        if (s.summary.rules++ == 0) quote(s.summary.firstRule, text, s.pos - s.mark);
    } else {
        // Compound atoms are quoted before any name of the statement is
        // capitalised, so the warning shows them as written.
        if (!s.termsKnown && (s.evaluates || !s.summary.constants.empty())) holdFacts(s, text);
        if (s.compound) {
            for (const StatementAtom& atom : s.atoms) {
                uint64_t compounds = atom.evaluate                  ? 0
                                     : atom.interned == kPoolRest ? atom.lastArg
                                                                  : atom.compound;
                if (compounds > 0 && s.summary.compoundFacts == 0)
                    quote(s.summary.firstCompound, text + atom.begin, atom.end - atom.begin);
                s.summary.compoundFacts += compounds;
            }
        }
        if (s.variables) noteVariableFacts(s, text);
        // By index: reading a pool again adds atoms for a while, and may
        // move them.
        for (size_t k = 0, held = s.atoms.size(); k < held; ++k) {
            const StatementAtom& atom = s.atoms[k];
            if (atom.evaluate) continue;  // read again once the constants are known
            if (atom.interned == kPoolRest) {
                replayPoolRest(s, StatementAtom(atom));
            } else if (!atom.compound) {
                storeAtom(s, store, atom);
            }
        }
    }
    s.atoms.clear();
    s.args.clear();
    s.longArgs.clear();
    s.begun = s.rule = s.weak = s.compound = s.variables = s.evaluates = false;
    s.depth = 0;
}

// An atom name at pos in a statement that is no rule (yet), right after
// another atom with only blanks and line ends between them: no statement
// puts two atoms side by side, so the earlier ones form a statement of their
// own, as the atoms of a model line do. Ending it there keeps a line of a
// million atoms without full stops from being held whole.
void endBesideAtom(Scanner& s, RelationStore& store) {
    if (s.rule || s.atoms.empty()) return;
    const char* bytes = s.buffer.data();
    for (size_t p = s.mark + s.atoms.back().end; p < s.pos; ++p) {
        if (!isGapByte(bytes[p])) return;
    }
    size_t start = s.pos;
    endStatement(s, store);
    s.begun = true;
    s.mark = start;
}

// An atom of this many arguments asks the store whether they are read at
// all: those of a name that nothing sees are dropped, and the rest of the
// atom costs no memory beyond its bytes. Most atoms never get here.
inline constexpr size_t kArgsBeforeAsking = 4096;

// The argument list being read: where its atom, its alternatives and its
// arguments began, and how deep the nested term at pos is.
struct ArgList {
    size_t begin;        // the atom's name, from mark
    size_t nameEnd;
    size_t atomsBefore;  // the statement's atoms, args and longArgs before it
    size_t argsBefore;
    size_t longBefore;
    size_t firstArg;     // of the alternative being read
    size_t depth = 0;
    bool compound = false;  // the alternative being read has a nested term
    bool done = false;      // its ")" was read, or the input ended
};

// The atom has kArgsBeforeAsking arguments so far: when the store reads
// none of them, they are dropped (its alternatives so far keep their place,
// without arguments) and no more are held until the atom ends. When it
// reads them, those of the alternative being read and all later ones are
// interned as they come, where the store allows it.
void askAboutArgs(Scanner& s, ArgList& a) {
    // Capitalised in place for the look-up and then put back as written,
    // since the statement may yet be quoted as a rule: a copy would take a
    // long name's size once more.
    char* written = s.buffer.data() + s.mark + a.begin;
    std::string_view name(written, a.nameEnd - a.begin);
    size_t first = written[0] == '-' ? 1 : 0;
    char firstLetter = written[first];
    capitalise(written, name.size());
    bool reads = readsArguments(*s.store, name);
    s.internedEntry = reads && !s.rule ? internsWhileScanning(*s.store, name) : nullptr;
    written[first] = firstLetter;
    if (reads) {
        if (!s.internedEntry) return;
        s.argsInterned = true;
        for (size_t i = a.firstArg; i < s.args.size(); ++i) internArg(s, s.args[i]);
        return;
    }
    s.argsUnread = true;
    s.args.truncate(a.argsBefore);
    for (size_t i = a.atomsBefore; i < s.atoms.size(); ++i) s.atoms[i].firstArg = s.atoms[i].lastArg = a.argsBefore;
    a.firstArg = std::min(a.firstArg, s.args.size());
}

// The alternative just ended is stored at once while a pool is read again
// (see replayPoolRest), and its atom and arguments are dropped.
void storeReplayed(Scanner& s) {
    const StatementAtom& atom = s.atoms.back();
    if (!atom.compound) storeAtom(s, *s.store, atom);  // counted on the first reading
    s.args.truncate(atom.firstArg);
    if (atom.interned != kNoId) s.longArgs.pop_back();
    s.atoms.pop_back();
}

// An alternative of a pool's rest on its first reading is only counted, in
// the rest's atom, as the facts that its atom would have been.
void countRestAlternative(Scanner& s, const ArgList& a) {
    if (s.rule) return;
    StatementAtom& rest = s.atoms.back();
    // An alternative to compute holds the whole pool, read again then.
    if (s.evaluate && !s.termsKnown) rest.evaluate = true;
    if (a.compound) {
        ++rest.lastArg;
    } else if (s.variable) {
        ++rest.restVariables;
    }
}

// One alternative argument list of the atom is complete.
void endAlternative(Scanner& s, ArgList& a) {
    s.deadFrom = kNoDead;  // the bytes that follow may be held
    if (s.poolRest) {
        countRestAlternative(s, a);
    } else {
        uint32_t interned = kNoId;
        if (s.argsInterned && !s.rule) {
            interned = static_cast<uint32_t>(s.longArgs.size());
            s.longArgs.push_back(std::exchange(s.internedIds, NarrowIds{}));
        }
        if (!s.rule)
            s.atoms.push_back({a.begin, a.nameEnd, 0, a.firstArg, s.args.size(), a.compound, interned, s.variable, 0,
                               s.evaluate && !s.termsKnown});
        if (s.replaying) storeReplayed(s);
    }
    s.compound = s.compound || a.compound;
    s.variables = s.variables || s.variable;
    s.evaluates = s.evaluates || s.evaluate;
    s.variable = s.evaluate = false;
    a.firstArg = s.args.size();
    a.compound = false;
}

// A zero byte at pos: one of the input, or the end of the bytes read. At
// the end of the input the atom is open, and dropped with its alternatives.
void scanArgsZero(Scanner& s, ArgList& a) {
    if (s.pos < s.end) {
        ++s.pos;
        return;
    }
    if (refill(s)) return;
    noteOpenAtom(s, a.begin);
    s.atoms.resize(a.atomsBefore);
    s.args.truncate(a.argsBefore);
    s.longArgs.resize(a.longBefore);
    s.internedIds = NarrowIds{};
    a.done = true;
}

// Whether the "(" before pos, at the top level of an argument list, opens
// an argument of its own (a tuple, or arithmetic such as "(1+2)*3" or
// "-(n)"), not the arguments of a function term: no word stands before it.
bool opensTerm(const Scanner& s) {
    const char* bytes = s.buffer.data();
    size_t p = s.pos - 1;
    while (p > s.mark && isGapByte(bytes[p - 1])) --p;
    return p == s.mark || !(isWordByte(bytes[p - 1]) || bytes[p - 1] == '"');
}

// A parenthesis at pos: "(" opens a nested term, ")" closes one or the atom.
void scanParenthesis(Scanner& s, ArgList& a) {
    bool open = s.buffer[s.pos++] == '(';
    if (open) {
        if (a.depth == 0 && !s.evaluate && opensTerm(s)) s.evaluate = true;
        ++a.depth;
        a.compound = true;
    } else if (a.depth > 0) {
        --a.depth;
    } else {
        endAlternative(s, a);
        for (size_t i = a.atomsBefore; i < s.atoms.size(); ++i) s.atoms[i].end = s.pos - s.mark;
        a.done = true;
    }
}

// After the first alternative of a pool the rest is only read through,
// until the statement is known to be a fact (see replayPoolRest).
void beginPoolRest(Scanner& s, const ArgList& a) {
    if (s.rule || s.replaying || s.poolRest) return;
    s.atoms.push_back({a.begin, a.nameEnd, 0, s.pos - s.mark, 0, false, kPoolRest});
    s.poolRest = s.argsUnread = true;  // no argument is held, nor asked about
}

// A ';' at pos: between the alternatives of a pool at the top level.
void scanPoolSeparator(Scanner& s, ArgList& a) {
    ++s.pos;
    if (a.depth == 0) {
        endAlternative(s, a);
        beginPoolRest(s, a);
    }
}

// A string argument at pos, starting at start (from mark).
bool scanStringArg(Scanner& s, size_t start) {
    if (!scanString(s)) return false;
    addArg(s, start);
    return true;
}

// "#inf" or "#sup" at pos, an argument of its own.
bool scanInfOrSup(Scanner& s, size_t start) {
    if (!((peek(s, 1) == 'i' && peek(s, 2) == 'n' && peek(s, 3) == 'f') ||
          (peek(s, 1) == 's' && peek(s, 2) == 'u' && peek(s, 3) == 'p')))
        return false;
    s.pos += 4;
    addArg(s, start);
    return true;
}

// A '-' at pos that signs the word or number right behind it.
bool scanSignedWord(Scanner& s) {
    if (!(peekIs(s, 1, kLower) || peekIs(s, 1, kUpper) || peekIs(s, 1, kDigit) || peekIs(s, 1, kUnderscore)))
        return false;
    noteVariable(s, 1);
    scanWord(s);
    return true;
}

// A '-' at pos that signs no word right behind it: before a blank and a
// term, another '-', a parenthesis or a bar it negates a term to compute.
void noteUnaryMinus(Scanner& s) {
    size_t k = 1;
    int c = peek(s, k);
    while (c >= 0 && isGapByte(static_cast<char>(c))) c = peek(s, ++k);
    if (c >= 0) {
        ByteClass next = classOf(static_cast<char>(c));
        if (next == kMinus || next == kOpen || next == kBar || (k > 1 && isWordByte(static_cast<char>(c))))
            s.evaluate = true;
    }
    ++s.pos;
}

// ARGS, from just behind the "(" to the ")" that closes the atom. Each ';'
// at the top level ends one alternative argument list of a pool.
inline void scanArgs(Scanner& s, size_t begin, size_t nameEnd) {
    ArgList a{begin, nameEnd, s.atoms.size(), s.args.size(), s.longArgs.size(), s.args.size()};
    s.argsUnread = s.argsInterned = s.poolRest = s.variable = s.evaluate = false;
    s.deadFrom = kNoDead;
    s.cutBytes = s.cutLines = 0;
    while (!a.done) {
        if (s.args.size() - a.argsBefore == kArgsBeforeAsking && !s.argsUnread && !s.argsInterned)
            askAboutArgs(s, a);
        const char* bytes = s.buffer.data();
        size_t p = s.pos;
        while (!kArgsStart[static_cast<unsigned char>(bytes[p])]) ++p;
        s.pos = p;
        size_t start = p - s.mark;
        switch (classOf(bytes[p])) {
            case kZero: scanArgsZero(s, a); break;
            case kOpen:
            case kClose: scanParenthesis(s, a); break;
            case kSemicolon: scanPoolSeparator(s, a); break;
            case kPercent: skipComment(s); break;
            case kQuote: if (!scanStringArg(s, start)) ++s.pos; break;
            case kHash: if (!scanInfOrSup(s, start)) ++s.pos; break;
            case kMinus:
                if (!scanSignedWord(s)) noteUnaryMinus(s);
                break;
            case kBar:  // an absolute value
                s.evaluate = true;
                ++s.pos;
                break;
            case kUpper:
            case kUnderscore:
                noteVariable(s, 0);
                scanWord(s);
                break;
            default: scanWord(s); break;  // a word or number that begins with a-z or 0-9
        }
    }
}

// INITIAL: an atom name at pos, ['-'] a-z then name bytes and primes. With
// only blanks, line ends and comments before a "(", its arguments follow;
// otherwise it is an atom without arguments and scanning goes on at that
// byte.
void scanAtom(Scanner& s) {
    size_t begin = s.pos - s.mark;
    if (s.buffer[s.pos] == '-') ++s.pos;
    skipWhile<isWordByte>(s);
    size_t nameEnd = s.pos - s.mark;
    if (s.buffer[s.pos] != '(') {  // the "(" right behind the name needs no look further
        skipGaps(s);
        if (peek(s, 0) != '(') {
            if (!s.rule) s.atoms.push_back({begin, nameEnd, nameEnd, s.args.size(), s.args.size(), false, kNoId});
            return;
        }
    }
    ++s.pos;
    scanArgs(s, begin, nameEnd);
}

// The length of an aggregate's name at pos, on its '#' ("#count", "#sum",
// "#min", "#max", each ended by a byte that cannot continue a word), or 0.
size_t aggregateLength(Scanner& s) {
    for (std::string_view name : {"count", "sum", "min", "max"}) {
        size_t k = 0;
        while (k < name.size() && peek(s, k + 1) == static_cast<unsigned char>(name[k])) ++k;
        if (k < name.size()) continue;
        int after = peek(s, k + 1);
        if (after < 0 || !isWordByte(static_cast<char>(after))) return k + 1;
    }
    return 0;
}

// A '#' that begins a directive, outside a rule: skipped to its full stop,
// or to its line end when it is none that the grounder knows. In a rule,
// and as an aggregate's name, it is part of the statement.
bool skipDirective(Scanner& s) {
    if (s.rule || aggregateLength(s) > 0) return false;
    if (!skipDirectiveStatement(s)) skipLine(s);
    return true;
}

// A full stop with no statement before it ends nothing.
bool skipEmptyStatement(Scanner& s) {
    if (s.begun || peek(s, 1) == '.') return false;
    ++s.pos;
    return true;
}

// What stands between statements, or inside one without being part of it:
// comments and directives, and full stops that end nothing.
bool skipBetweenStatements(Scanner& s, ByteClass k) {
    switch (k) {
        case kPercent: skipComment(s); return true;
        case kHash: return skipDirective(s);
        case kDot: return skipEmptyStatement(s);
        default: return false;
    }
}

// A '#' inside a statement: an aggregate's name makes it a rule, and in a
// rule "#false", "#inf" and the like are words of it.
void scanRuleHash(Scanner& s) {
    markRule(s);
    size_t aggregate = aggregateLength(s);
    s.pos += aggregate > 0 ? aggregate : 1;
}

// A '.' inside a statement: a range's "..", or the full stop that ends it
// (with the weight of a weak constraint behind it), unless it stands in
// parentheses of a rule.
void scanDots(Scanner& s, RelationStore& store) {
    if (peek(s, 1) == '.') {
        s.pos += 2;
        return;
    }
    if (s.depth > 0) {
        ++s.pos;  // in a rule's parentheses: ends nothing
        return;
    }
    ++s.pos;
    if (s.weak) skipWeight(s);
    endStatement(s, store);
}

// ":-" or ":~" at pos, which make the statement a rule.
bool scanRuleColon(Scanner& s) {
    int next = peek(s, 1);
    if (next != '-' && next != '~') return false;
    markRule(s);
    s.weak = s.weak || next == '~';
    s.pos += 2;
    return true;
}

// An atom at pos: a-z, or '-' and a-z, for classical negation.
bool scanStatementAtom(Scanner& s, RelationStore& store) {
    if (s.buffer[s.pos] == '-' && !peekIs(s, 1, kLower)) return false;
    endBesideAtom(s, store);
    scanAtom(s);
    // The full stop right behind a fact's ")", as in most files, ends the
    // statement here; any other byte goes round the loop.
    if (s.pos + 1 < s.end && s.buffer[s.pos] == '.' && s.buffer[s.pos + 1] != '.' && !s.weak &&
        s.depth == 0) {
        ++s.pos;
        endStatement(s, store);
    }
    return true;
}

// One token of a statement at pos, of class k.
void scanStatementToken(Scanner& s, ByteClass k, RelationStore& store) {
    switch (k) {
        case kHash: scanRuleHash(s); break;
        case kDot: scanDots(s, store); break;
        case kColon: if (!scanRuleColon(s)) ++s.pos; break;
        case kSemicolon:
        case kBar:
        case kBrace:
            markRule(s);
            ++s.pos;
            break;
        case kQuote: if (!scanString(s)) ++s.pos; break;
        case kMinus:
        case kLower: if (!scanStatementAtom(s, store)) ++s.pos; break;
        case kOpen: s.depth += s.rule, ++s.pos; break;
        case kClose: s.depth -= s.depth > 0, ++s.pos; break;
        default: ++s.pos; break;  // a byte of no meaning, a zero byte of the input too
    }
}

}  // namespace

ScannerPtr makeScanner(Reader reader) {
    ScannerPtr s(new Scanner);
    s->reader = reader;
    s->buffer.reserve(2 * reader.blockSize + 1);
    s->buffer[0] = 0;
    return s;
}

ScanSummary scanFacts(Scanner& s, RelationStore& store) {
    s.store = &store;
    for (;;) {
        const char* bytes = s.buffer.data();
        size_t p = s.pos;
        if (s.begun) {
            while (!kInitialStart[static_cast<unsigned char>(bytes[p])]) ++p;
        } else {
            while (!kStatementStart[static_cast<unsigned char>(bytes[p])]) ++p;
            s.mark = p;  // nothing before the next statement is needed
        }
        s.pos = p;
        ByteClass k = classOf(bytes[p]);
        if (k == kZero && p == s.end) {
            if (refill(s)) continue;
            if (s.begun) endStatement(s, store);  // the last one needs no full stop
            return std::move(s.summary);
        }
        if (skipBetweenStatements(s, k)) continue;
        s.begun = true;
        scanStatementToken(s, k, store);
    }
}

ScanSummary scanComputedFacts(std::string_view text, RelationStore& store) {
    constexpr size_t kLeast = 64;
    ScannerPtr s = makeScanner(memoryReader(text, std::max(kLeast, text.size())));
    s->termsKnown = true;
    return scanFacts(*s, store);
}

