// Longest-match scanning of facts over a growing buffer, block by block.
//
// Two conditions: between atoms (INITIAL) and inside an atom's argument list
// (ARGS). An atom is kept in the buffer from the first byte of its name to
// its closing ")", so that its texts can be handed over as views and its
// first bytes quoted when it is dropped; between atoms only the token being
// matched is kept, so a long comment or directive costs no memory.
#include "fact_scanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

#include "byte_class.h"
#include "page_array.h"

// Offsets of one argument text from the start of its atom.
struct ArgSpan {
    size_t begin;
    size_t end;
};

struct Scanner {
    Reader yyin;
    // The bytes read so far; buffer[lim] is a zero byte, whose class stops
    // every run of bytes, so only there is a refill checked for.
    PageArray<char> buffer;
    size_t pos = 0;    // next byte to match
    size_t lim = 0;    // end of the bytes read so far
    size_t mark = 0;   // first byte still needed: the atom or token in progress
    uint64_t base = 0; // input offset of buffer[0]
    // No '"' before this input offset starts a string: a string that found
    // no closing quote before its line ended fails for every '"' it passed
    // too, so none of them searches again.
    uint64_t noStringBefore = 0;
    bool atEnd = false;
    // The atom in progress, in offsets from mark.
    size_t nameEnd = 0;
    std::vector<ArgSpan> args;
    std::vector<std::string_view> views;  // its texts, for addAtom
    ScanSummary summary;
};

void ScannerDeleter::operator()(Scanner* scanner) const { delete scanner; }

namespace {

// Classes that start a token in each condition; every other byte is
// skipped in one tight loop.
constexpr std::array<bool, 256> startsIn(std::initializer_list<ByteClass> classes) {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        for (ByteClass k : classes) table[c] = table[c] || kByteClass[c] == k;
    }
    return table;
}
constexpr std::array<bool, 256> kInitialStart = startsIn({kLower, kMinus, kQuote, kHash, kPercent, kZero});
constexpr std::array<bool, 256> kArgsStart =
    startsIn({kLower, kUpper, kDigit, kUnderscore, kMinus, kQuote, kHash, kOpen, kClose, kZero});

// Reads one more block behind lim, keeping the bytes from mark on; earlier
// bytes are dropped and the buffer grows only when the kept bytes fill it.
// Returns false at the end of the input or on a failure.
bool refill(Scanner& s) {
    if (s.atEnd) return false;
    size_t block = s.yyin.blockSize;
    char* bytes = s.buffer.data();
    if (s.mark > 0 && s.buffer.room - s.lim - 1 < block) {
        std::memmove(bytes, bytes + s.mark, s.lim - s.mark);
        s.pos -= s.mark;
        s.lim -= s.mark;
        s.base += s.mark;
        s.mark = 0;
    }
    s.buffer.setSize(s.lim);
    try {
        s.buffer.reserve(s.lim + block + 1);
    } catch (const std::bad_alloc&) {
        s.summary.status = ScanStatus::bufferOverflow;
        s.atEnd = true;
        return false;
    }
    bytes = s.buffer.data();
    long n = readBlock(s.yyin, bytes + s.lim);
    if (n <= 0) {
        if (n < 0) s.summary.status = ScanStatus::readFailed;
        s.atEnd = true;
        bytes[s.lim] = 0;
        return false;
    }
    s.lim += static_cast<size_t>(n);
    bytes[s.lim] = 0;
    return true;
}

// The byte k places after pos, reading more when needed; -1 past the end.
int peek(Scanner& s, size_t k) {
    while (s.pos + k >= s.lim) {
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
        if (p < s.lim || !refill(s)) return;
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

// A comment or directive: up to and including the next LF, or to the end.
void skipLine(Scanner& s) {
    for (;;) {
        const char* bytes = s.buffer.data();
        const void* lf = std::memchr(bytes + s.pos, '\n', s.lim - s.pos);
        if (lf) {
            s.pos = static_cast<size_t>(static_cast<const char*>(lf) - bytes) + 1;
            return;
        }
        s.pos = s.lim;
        s.mark = s.pos;
        if (!refill(s)) return;
    }
}

void addArg(Scanner& s, size_t start) { s.args.push_back({start, s.pos - s.mark}); }

// ARGS: a word ('-' and a letter or digit, or a name byte, then name bytes
// and primes) or a range (['-'] digits ".." ['-'] digits), the longer.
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

// The first letter of a name or word as stored: capitalised, after a '-'.
void capitalise(char* text, size_t size) {
    size_t first = size > 0 && text[0] == '-' ? 1 : 0;
    if (first < size && isLowerByte(text[first])) text[first] = static_cast<char>(text[first] - 32);
}

// The atom from mark to pos is complete: stored, or counted when it held a
// compound argument.
void completeAtom(Scanner& s, RelationStore& store, bool compound) {
    char* atom = s.buffer.data() + s.mark;
    if (compound) {
        constexpr size_t kQuoted = 81;  // enough to tell that the warning must cut it
        if (s.summary.compoundFacts++ == 0)
            s.summary.firstCompound.assign(atom, std::min(kQuoted, s.pos - s.mark));
        return;
    }
    capitalise(atom, s.nameEnd);
    s.views.clear();
    for (const ArgSpan& arg : s.args) {
        capitalise(atom + arg.begin, arg.end - arg.begin);
        s.views.emplace_back(atom + arg.begin, arg.end - arg.begin);
    }
    addAtom(store, std::string_view(atom, s.nameEnd), s.views);
}

// ARGS, from just behind the "(" to the ")" that closes the atom.
void scanArgs(Scanner& s, RelationStore& store) {
    s.args.clear();
    size_t depth = 0;
    bool compound = false;
    for (;;) {
        const char* bytes = s.buffer.data();
        size_t p = s.pos;
        while (!kArgsStart[static_cast<unsigned char>(bytes[p])]) ++p;
        s.pos = p;
        size_t start = p - s.mark;
        switch (classOf(bytes[p])) {
            case kZero:
                if (p < s.lim) {
                    ++s.pos;  // a zero byte of the input
                } else if (!refill(s)) {
                    return;  // an atom open at the end is dropped
                }
                break;
            case kClose:
                ++s.pos;
                if (depth == 0) {
                    completeAtom(s, store, compound);
                    return;
                }
                --depth;
                break;
            case kOpen:
                ++s.pos;
                ++depth;
                compound = true;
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
                if (peekIs(s, 1, kLower) || peekIs(s, 1, kUpper) || peekIs(s, 1, kDigit)) {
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
// only blanks and line ends before a "(", its arguments follow; otherwise
// it is an atom without arguments and scanning goes on at that byte.
void scanAtom(Scanner& s, RelationStore& store) {
    s.mark = s.pos;
    if (s.buffer[s.pos] == '-') ++s.pos;
    skipWhile<isWordByte>(s);
    s.nameEnd = s.pos - s.mark;
    skipWhile<isGapByte>(s);
    if (peek(s, 0) != '(') {
        s.args.clear();
        completeAtom(s, store, false);
        return;
    }
    ++s.pos;
    scanArgs(s, store);
}

}  // namespace

ScannerPtr makeScanner(Reader reader) {
    ScannerPtr s(new Scanner);
    s->yyin = reader;
    s->buffer.reserve(2 * reader.blockSize + 1);
    s->buffer[0] = 0;
    return s;
}

ScanSummary yylex(Scanner& s, RelationStore& store) {
    for (;;) {
        s.mark = s.pos;
        const char* bytes = s.buffer.data();
        size_t p = s.pos;
        while (!kInitialStart[static_cast<unsigned char>(bytes[p])]) ++p;
        s.pos = p;
        switch (classOf(bytes[p])) {
            case kZero:
                if (p < s.lim) {
                    ++s.pos;  // a zero byte of the input
                } else {
                    s.mark = p;
                    if (!refill(s)) return std::move(s.summary);
                }
                break;
            case kPercent:
            case kHash:
                skipLine(s);
                break;
            case kQuote:
                s.mark = p;
                if (!scanString(s)) ++s.pos;
                break;
            case kMinus:
                s.mark = p;
                if (peekIs(s, 1, kLower)) {
                    scanAtom(s, store);
                } else {
                    ++s.pos;
                }
                break;
            default:
                scanAtom(s, store);
                break;
        }
    }
}

const char* scanMessage(ScanStatus status) {
    switch (status) {
        case ScanStatus::readFailed: return "input in flex scanner failed";
        case ScanStatus::bufferOverflow: return "fatal error - scanner input buffer overflow";
        case ScanStatus::ok: break;
    }
    return "";
}
