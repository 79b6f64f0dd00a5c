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
// those of a long atom that the store reads are interned as they come.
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
#include "page_array.h"

// One complete atom of the statement in progress, in offsets from mark. A
// pool gives one per alternative, all with the same name and end.
struct StatementAtom {
    size_t begin;      // first byte of the name
    size_t nameEnd;
    size_t end;        // behind its ")"
    size_t firstArg;   // its arguments: args[firstArg, lastArg)
    size_t lastArg;
    bool compound;     // it has a nested term or tuple
    uint32_t interned; // its ids in Scanner::longArgs, or kNoId: its arguments are views
};

struct Scanner {
    Reader reader;
    // The bytes read so far; buffer[end] is a zero byte, whose class stops
    // every run of bytes, so only there is a refill checked for.
    PageArray<char> buffer;
    size_t pos = 0;    // next byte to match
    size_t end = 0;    // end of the bytes read so far
    size_t mark = 0;   // first byte still needed: the statement or token in progress
    // The input offset of buffer[0], and the line ends of the input before
    // it, each with those of the bytes cut out of the buffer behind it: right
    // for every byte behind the cuts, as the bytes still to scan are.
    uint64_t base = 0;
    uint64_t linesBefore = 0;
    // No '"' before this input offset starts a string: a string that found
    // no closing quote before its line ended fails for every '"' it passed
    // too, so none of them searches again.
    uint64_t noStringBefore = 0;
    bool atEof = false;
    // The statement in progress: begun at mark once a byte of it (not a
    // blank, line end or comment) was seen.
    bool begun = false;
    bool rule = false;  // it holds a mark of something that is not a fact
    bool weak = false;  // it holds ":~", whose weight follows the full stop
    bool compound = false;  // one of its atoms has a nested term or tuple
    std::vector<StatementAtom> atoms;
    // The argument texts of the statement's atoms, in the buffer: they move
    // with its bytes (rebaseArgs). Views rather than offsets, so that an
    // atom's arguments go to addAtom as they lie, without a copy: one huge
    // atom holds 16 bytes for each argument, not twice that.
    PageArray<std::string_view> args;
    // The arguments of the atom being read are not held: it is long, and
    // nothing sees its name (see scanArgs).
    bool argsUnread = false;
    // The arguments of the atom being read are interned as they come: it is
    // long, and its name is read. Only the texts of the first kLongTuple
    // arguments of each alternative are held, for what the store notes of
    // them; the ids of all go to internedIds, one byte or two each for few
    // distinct texts, where a view took 16.
    bool argsInterned = false;
    const NameEntry* internedEntry = nullptr;  // the store's, of the atom's name
    std::string internedText;  // the argument being interned, capitalised
    NarrowIds internedIds;     // of the alternative being read
    std::vector<NarrowIds> longArgs;  // of the statement's interned atoms
    // The bytes of arguments that were interned and are not held as texts
    // are not needed either: they are cut out of the buffer once they add up
    // to a block, so that a long atom does not hold its whole text. The run
    // of such bytes begins at deadFrom (from mark; kNoDead when none); the
    // atom being read has lost cutBytes bytes and cutLines line ends so far.
    size_t deadFrom = 0;
    uint64_t cutBytes = 0;
    uint64_t cutLines = 0;
    RelationStore* store = nullptr;
    ScanSummary summary;
};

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
    {kLower, kMinus, kQuote, kHash, kPercent, kZero, kDot, kColon, kSemicolon, kBar, kBrace});
constexpr std::array<bool, 256> kArgsStart = startsIn({kLower, kUpper, kDigit, kUnderscore, kMinus, kQuote,
                                                       kHash, kOpen, kClose, kZero, kSemicolon, kPercent});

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
void rebaseArgs(Scanner& s, uintptr_t before, size_t dropped) {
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

bool peekIs(Scanner& s, size_t k, ByteClass cls) {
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

bool endsStringByte(char c) {
    ByteClass k = classOf(c);
    return k == kQuote || k == kBackslash || k == kLineEnd || k == kZero;
}
bool inStringByte(char c) { return !endsStringByte(c); }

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
void skipLine(Scanner& s) {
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

// ARGS: a word ('-' and a letter, digit or underscore, or a name byte, then
// name bytes and primes) or a range (['-'] digits ".." ['-'] digits), the
// longer.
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
                addArg(s, start);
                return;
            }
        }
    }
    skipWhile<isWordByte>(s);
    addArg(s, start);
}

void quote(std::string& to, const char* text, size_t size) {
    constexpr size_t kQuoted = 81;  // enough to tell that the warning must cut it
    to.assign(text, std::min(kQuoted, size));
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
        if (s.compound) {
            for (const StatementAtom& atom : s.atoms) {
                if (atom.compound && s.summary.compoundFacts++ == 0)
                    quote(s.summary.firstCompound, text + atom.begin, atom.end - atom.begin);
            }
        }
        for (const StatementAtom& atom : s.atoms) {
            if (atom.compound) continue;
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
    }
    s.atoms.clear();
    s.args.clear();
    s.longArgs.clear();
    s.begun = s.rule = s.weak = s.compound = false;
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

// An atom of this many arguments asks the store whether they are read at
// all: those of a name that nothing sees are dropped, and the rest of the
// atom costs no memory beyond its bytes. Most atoms never get here.
inline constexpr size_t kArgsBeforeAsking = 4096;

// The atom from begin, of the name up to nameEnd, has kArgsBeforeAsking
// arguments so far: when the store reads none of them, they are dropped
// (its alternatives so far keep their place, without arguments) and no more
// are held until the atom ends. When it reads them, those of the
// alternative being read (from firstArg) and all later ones are interned
// as they come, where the store allows it.
void askAboutArgs(Scanner& s, size_t begin, size_t nameEnd, size_t atomsBefore, size_t argsBefore, size_t firstArg) {
    std::string name(s.buffer.data() + s.mark + begin, nameEnd - begin);
    capitalise(name.data(), name.size());
    if (readsArguments(*s.store, name)) {
        if (s.rule) return;
        s.internedEntry = internsWhileScanning(*s.store, name);
        if (!s.internedEntry) return;
        s.argsInterned = true;
        for (size_t i = firstArg; i < s.args.size(); ++i) internArg(s, s.args[i]);
        return;
    }
    s.argsUnread = true;
    s.args.truncate(argsBefore);
    for (size_t i = atomsBefore; i < s.atoms.size(); ++i) s.atoms[i].firstArg = s.atoms[i].lastArg = argsBefore;
}

// ARGS, from just behind the "(" to the ")" that closes the atom. Each ';'
// at the top level ends one alternative argument list of a pool.
void scanArgs(Scanner& s, size_t begin, size_t nameEnd) {
    size_t atomsBefore = s.atoms.size();
    size_t argsBefore = s.args.size();
    size_t longBefore = s.longArgs.size();
    size_t firstArg = argsBefore;
    size_t depth = 0;
    bool compound = false;
    s.argsUnread = s.argsInterned = false;
    s.deadFrom = kNoDead;
    s.cutBytes = s.cutLines = 0;
    auto endAlternative = [&] {
        s.deadFrom = kNoDead;  // the bytes that follow may be held
        uint32_t interned = kNoId;
        if (s.argsInterned && !s.rule) {
            interned = static_cast<uint32_t>(s.longArgs.size());
            s.longArgs.push_back(std::exchange(s.internedIds, NarrowIds{}));
        }
        if (!s.rule) s.atoms.push_back({begin, nameEnd, 0, firstArg, s.args.size(), compound, interned});
        s.compound = s.compound || compound;
        firstArg = s.args.size();
        compound = false;
    };
    for (;;) {
        if (s.args.size() - argsBefore == kArgsBeforeAsking && !s.argsUnread && !s.argsInterned) {
            askAboutArgs(s, begin, nameEnd, atomsBefore, argsBefore, firstArg);
            firstArg = std::min(firstArg, s.args.size());
        }
        const char* bytes = s.buffer.data();
        size_t p = s.pos;
        while (!kArgsStart[static_cast<unsigned char>(bytes[p])]) ++p;
        s.pos = p;
        size_t start = p - s.mark;
        switch (classOf(bytes[p])) {
            case kZero:
                if (p < s.end) {
                    ++s.pos;  // a zero byte of the input
                } else if (!refill(s)) {
                    // An atom open at the end is dropped, its alternatives too.
                    noteOpenAtom(s, begin);
                    s.atoms.resize(atomsBefore);
                    s.args.truncate(argsBefore);
                    s.longArgs.resize(longBefore);
                    s.internedIds = NarrowIds{};
                    return;
                }
                break;
            case kClose:
                ++s.pos;
                if (depth == 0) {
                    endAlternative();
                    for (size_t i = atomsBefore; i < s.atoms.size(); ++i) s.atoms[i].end = s.pos - s.mark;
                    return;
                }
                --depth;
                break;
            case kOpen:
                ++s.pos;
                ++depth;
                compound = true;
                break;
            case kSemicolon:
                ++s.pos;
                if (depth == 0) endAlternative();
                break;
            case kPercent:
                skipComment(s);
                break;
            case kQuote:
                if (scanString(s)) {
                    addArg(s, start);
                } else {
                    ++s.pos;
                }
                break;
            case kHash:
                if ((peek(s, 1) == 'i' && peek(s, 2) == 'n' && peek(s, 3) == 'f') ||
                    (peek(s, 1) == 's' && peek(s, 2) == 'u' && peek(s, 3) == 'p')) {
                    s.pos += 4;
                    addArg(s, start);
                } else {
                    ++s.pos;
                }
                break;
            case kMinus:
                if (peekIs(s, 1, kLower) || peekIs(s, 1, kUpper) || peekIs(s, 1, kDigit) ||
                    peekIs(s, 1, kUnderscore)) {
                    scanWord(s);
                } else {
                    ++s.pos;
                }
                break;
            default:
                scanWord(s);
                break;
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

// The weight of a weak constraint, "[w@p,t]" after its full stop, belongs to
// it: when blanks and line ends lead to a '[', pos moves behind its ']'.
void skipWeight(Scanner& s) {
    size_t k = 0;
    for (int c = peek(s, 0); c >= 0 && isGapByte(static_cast<char>(c)); c = peek(s, ++k)) {
    }
    if (peek(s, k) != '[') return;
    s.pos += k + 1;
    for (int c = peek(s, 0); c >= 0; c = peek(s, 0)) {
        if (c == ']') {
            ++s.pos;
            return;
        }
        if (c != '"' || !scanString(s)) ++s.pos;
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
            if (!refill(s)) {
                if (s.begun) endStatement(s, store);  // the last one needs no full stop
                return std::move(s.summary);
            }
            continue;
        }
        // Comments and directives stand between statements, or inside one.
        if (k == kPercent) {
            skipComment(s);
            continue;
        }
        size_t aggregate = k == kHash ? aggregateLength(s) : 0;
        if (k == kHash && aggregate == 0 && !s.rule) {
            skipLine(s);
            continue;
        }
        if (k == kDot && !s.begun && peek(s, 1) != '.') {
            ++s.pos;  // an empty statement
            continue;
        }
        s.begun = true;
        switch (k) {
            case kHash:
                // In a rule, "#false", "#inf" and the like are words of it.
                markRule(s);
                s.pos += aggregate > 0 ? aggregate : 1;
                break;
            case kDot:
                if (peek(s, 1) == '.') {
                    s.pos += 2;  // a range's "..", no full stop
                    break;
                }
                ++s.pos;
                if (s.weak) skipWeight(s);
                endStatement(s, store);
                break;
            case kColon: {
                int next = peek(s, 1);
                if (next == '-' || next == '~') {
                    markRule(s);
                    s.weak = s.weak || next == '~';
                    s.pos += 2;
                } else {
                    ++s.pos;
                }
                break;
            }
            case kSemicolon:
            case kBar:
            case kBrace:
                markRule(s);
                ++s.pos;
                break;
            case kQuote:
                if (!scanString(s)) ++s.pos;
                break;
            case kMinus:
                if (peekIs(s, 1, kLower)) {
                    endBesideAtom(s, store);
                    scanAtom(s);
                } else {
                    ++s.pos;
                }
                break;
            case kLower:
                endBesideAtom(s, store);
                scanAtom(s);
                // The full stop right behind a fact's ")", as in most files,
                // ends the statement here; any other byte goes round the loop.
                if (s.pos + 1 < s.end && s.buffer[s.pos] == '.' && s.buffer[s.pos + 1] != '.' && !s.weak) {
                    ++s.pos;
                    endStatement(s, store);
                }
                break;
            default:
                ++s.pos;  // a byte of no meaning, a zero byte of the input too
                break;
        }
    }
}
