// Scanner of solver output: longest match over a block buffer with a sentinel
// byte, so the word loop needs no bounds check and a token that spans reads
// is resumed where it stopped, never rescanned from its start. The skim reads
// whole atoms straight from the same buffer.
#include "scanner.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "term_grammar.h"
#include "atom_blocks.h"
#include "byte_class.h"

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

// Bytes kept readable (and defined) after the sentinel, so that the skim may
// load a whole vector at any byte up to the sentinel without a bounds check.
constexpr size_t kReadPadding = 64;

struct ScanBuffer {
    Reader reader;
    std::unique_ptr<char[]> data;  // bytes read but not yet matched, then a sentinel 0
    size_t capacity = 0;           // bytes of data for input and sentinel; kReadPadding more follow
    size_t mark = 0;               // start of the match in progress: kept across refills
    size_t pos = 0;                // next byte to look at
    size_t end = 0;                // end of the bytes read so far
    bool atLineStart = true;       // last match ended in a line feed (or nothing matched yet)
    bool lineStartAtMark = true;   // atLineStart when the last token began, for giveBack
    bool atEof = false;            // the reader reported the end of its input
    // A '"' from noStringFrom up to noStringBefore starts no string: the
    // last string that failed began at noStringFrom and reached the line end
    // at noStringBefore, and every '"' it passed was an escaped one, whose
    // own string would run the same way. Without this a line of \" pairs
    // would be scanned once per quote.
    size_t noStringFrom = 0;
    size_t noStringBefore = 0;
    size_t wordLimit = std::numeric_limits<size_t>::max();  // see setWordLimit
    std::string cutHead;  // the first bytes of a word cut at the limit
    TermGrammar grammar;  // the skim's check of a term
    size_t blockPause = 0;  // atoms the skim takes one by one before it tries blocks again
    bool blockStep = true;  // see useBlockStep
    std::string printed;  // the skim's copy of a listed atom written with blanks
};

Scanner::Scanner() : buffer(std::make_unique<ScanBuffer>()) {}
Scanner::Scanner(Scanner&&) noexcept = default;
Scanner& Scanner::operator=(Scanner&&) noexcept = default;
Scanner::~Scanner() = default;

namespace {

// Moves the bytes from mark on to the front of the buffer (growing it
// geometrically when they fill it) and reads one more block after them.
// Returns false at the end of input or on a fatal error.
bool refill(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    if (s.atEof || scanner.status != ScanStatus::ok) return false;
    size_t kept = s.end - s.mark;
    size_t needed = kept + s.reader.blockSize + 1;  // + the sentinel
    if (needed > s.capacity) {
        size_t grown = std::max(needed, s.capacity * 2);
        std::unique_ptr<char[]> bigger(new (std::nothrow) char[grown + kReadPadding]());
        if (!bigger) {
            scanner.status = ScanStatus::bufferOverflow;
            return false;
        }
        if (kept > 0) std::memcpy(bigger.get(), s.data.get() + s.mark, kept);
        s.data = std::move(bigger);
        s.capacity = grown;
    } else if (s.mark > 0 && kept > 0) {
        std::memmove(s.data.get(), s.data.get() + s.mark, kept);
    }
    s.pos -= s.mark;
    s.noStringFrom -= std::min(s.noStringFrom, s.mark);
    s.noStringBefore -= std::min(s.noStringBefore, s.mark);
    s.end = kept;
    s.mark = 0;
    long n = readBlock(s.reader, s.data.get() + s.end);
    if (n < 0) {
        scanner.status = ScanStatus::readFailed;
        return false;
    }
    if (n == 0) s.atEof = true;
    s.end += static_cast<size_t>(n);
    s.data[s.end] = '\0';
    return n > 0;
}

// Makes at least n bytes after pos available unless the input ends first.
bool haveAhead(Scanner& scanner, size_t n) {
    ScanBuffer& s = *scanner.buffer;
    while (s.end - s.pos < n) {
        if (!refill(scanner)) return false;
    }
    return true;
}

std::string_view matched(const ScanBuffer& s) { return {s.data.get() + s.mark, s.pos - s.mark}; }

int word(Scanner& scanner) {
    scanner.yytext = matched(*scanner.buffer);
    return WORD;
}

int failedOr(const Scanner& scanner, int token) {
    return scanner.status != ScanStatus::ok ? SCAN_FAILED : token;
}

// The keywords that count at line start. A word that equals one of the
// first three exactly is that keyword (same length, keyword listed first);
// OPTIMUM counts only with " FOUND" after it, else the word stands.
int keywordOrWord(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    std::string_view text = matched(s);
    if (text == "UNKNOWN") return UNKNOWN;
    if (text == "UNSATISFIABLE") return UNSAT;
    if (text == "SATISFIABLE") return SAT;
    if (text == "OPTIMUM") {
        constexpr std::string_view kRest = " FOUND";
        if (haveAhead(scanner, kRest.size()) &&
            std::string_view(s.data.get() + s.pos, kRest.size()) == kRest) {
            s.pos += kRest.size();
            return OPTIMUM;
        }
        if (scanner.status != ScanStatus::ok) return SCAN_FAILED;
    }
    return word(scanner);
}

// Scans the identifier whose first name byte is at pos (its "-", if any, is
// at mark), across as many reads as it spans.
int scanIdentifier(Scanner& scanner, bool keywords) {
    ScanBuffer& s = *scanner.buffer;
    s.atLineStart = false;
    for (;;) {
        const char* p = s.data.get();
        size_t i = s.pos;
        while (isWordByte(p[i])) ++i;
        s.pos = i;
        if (s.pos < s.end) break;  // stopped at a real byte, not the sentinel
        if (s.pos - s.mark > s.wordLimit) {
            // Too long for anything that needs its text: keep what tells a
            // name from a number ("-" and one byte) and let the rest go.
            if (!scanner.wordCut) s.cutHead.assign(p + s.mark, 2);
            scanner.wordCut = true;
            s.mark = s.pos;
        }
        if (!refill(scanner)) {
            if (scanner.status != ScanStatus::ok) return SCAN_FAILED;
            break;
        }
    }
    if (scanner.wordCut) {
        scanner.yytext = s.cutHead;
        return WORD;
    }
    return keywords ? keywordOrWord(scanner) : word(scanner);
}

// With the '"' at pos: the string that starts there (WORD), or 0 when none
// does (the quote is then a skipped byte), or SCAN_FAILED.
int scanString(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    s.atLineStart = false;
    if (s.pos >= s.noStringFrom && s.pos < s.noStringBefore) {
        ++s.pos;
        return 0;
    }
    size_t q = s.pos + 1;
    for (;;) {
        while (s.end - q < 2) {  // the byte at q and the one after it, for an escape
            size_t offset = q - s.mark;
            bool more = refill(scanner);
            q = s.mark + offset;
            if (more) continue;
            if (scanner.status != ScanStatus::ok) return SCAN_FAILED;
            break;
        }
        if (q == s.end) break;  // the input ended inside the string
        char c = s.data[q];
        if (c == '"') {
            s.pos = q + 1;
            return word(scanner);
        }
        if (isLineEnd(c)) break;
        if (c == '\\') {
            if (q + 1 == s.end || isLineEnd(s.data[q + 1])) break;
            q += 2;
        } else {
            ++q;
        }
    }
    s.noStringFrom = s.mark;
    s.noStringBefore = q;
    s.pos = s.mark + 1;
    return 0;
}

// With the '#' at pos: the word #inf or #sup, or 0 when neither starts there.
int scanHash(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    s.atLineStart = false;
    if (!haveAhead(scanner, 4) && scanner.status != ScanStatus::ok) return SCAN_FAILED;
    if (s.end - s.pos >= 4) {
        std::string_view four(s.data.get() + s.pos, 4);
        if (four == "#inf" || four == "#sup") {
            s.pos += 4;
            return word(scanner);
        }
    }
    ++s.pos;
    return 0;
}

// With the '-' at pos: a word when a name byte follows, NEG when "(" does,
// else 0 (skipped).
int scanMinus(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    s.atLineStart = false;
    if (!haveAhead(scanner, 2) && scanner.status != ScanStatus::ok) return SCAN_FAILED;
    ++s.pos;
    if (s.pos < s.end && isNameByte(s.data[s.pos])) return scanIdentifier(scanner, false);
    if (s.pos < s.end && s.data[s.pos] == '(') {
        scanner.yytext = matched(s);
        return NEG;
    }
    return 0;
}

int single(ScanBuffer& s, int token) {
    ++s.pos;
    s.atLineStart = false;
    return token;
}

}  // namespace

Scanner makeScanner(Reader reader) {
    Scanner scanner;
    scanner.buffer->reader = reader;
    return scanner;
}

int yylex(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    scanner.wordCut = false;
    for (;;) {
        s.mark = s.pos;
        s.lineStartAtMark = s.atLineStart;
        if (s.pos == s.end && !refill(scanner)) return failedOr(scanner, END_OF_INPUT);
        char c = s.data[s.pos];
        int token = 0;
        switch (classOf(c)) {
            case kNameByte: return scanIdentifier(scanner, s.atLineStart);
            case kMinus: token = scanMinus(scanner); break;
            case kQuote: token = scanString(scanner); break;
            case kHash: token = scanHash(scanner); break;
            case kLineEnd:
                ++s.pos;
                s.atLineStart = c == '\n';  // a carriage return ends a line but starts none
                return NEWLINE;
            case kLParen: return single(s, LPAREN);
            case kRParen: return single(s, RPAREN);
            case kComma: return single(s, COMMA);
            case kQuery: return single(s, QUERY);
            case kSkip:
            case kPrime:
            case kBackslash:
                ++s.pos;
                s.atLineStart = false;
                break;
        }
        if (token != 0) return token;
    }
}

void giveBack(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    s.pos = s.mark;
    s.atLineStart = s.lineStartAtMark;
}

void setWordLimit(Scanner& scanner, size_t limit) { scanner.buffer->wordLimit = limit; }

void noKeywordNext(Scanner& scanner) { scanner.buffer->atLineStart = false; }

namespace {

// The byte offset bytes after pos, or -1 when the input ends before it.
// Keeps the match in progress (and so yytext) where it is.
int peek(Scanner& scanner, size_t offset) {
    ScanBuffer& s = *scanner.buffer;
    bool have = haveAhead(scanner, offset + 1);
    if (!scanner.wordCut) scanner.yytext = matched(s);  // the buffer may have moved
    if (!have) return -1;
    return static_cast<unsigned char>(s.data[s.pos + offset]);
}

bool isBlank(int c) { return c == ' ' || c == '\t'; }

// The integer fields of a line, read one byte at a time across reads.
struct IntegerFields {
    enum State { kNone, kMinus, kDigits, kOther };
    State state = kNone;
    bool negative = false;
    uint64_t magnitude = 0;  // saturated at 2^63

    void end(std::vector<int64_t>& numbers) {
        if (state == kDigits) {
            constexpr uint64_t kLimit = uint64_t{1} << 63;
            if (negative) {
                numbers.push_back(magnitude >= kLimit ? std::numeric_limits<int64_t>::min()
                                                      : -static_cast<int64_t>(magnitude));
            } else {
                numbers.push_back(magnitude >= kLimit ? std::numeric_limits<int64_t>::max()
                                                      : static_cast<int64_t>(magnitude));
            }
        }
        state = kNone;
    }

    void add(char c, std::vector<int64_t>& numbers) {
        if (c == ' ' || c == '\t' || c == ':') {
            end(numbers);
            return;
        }
        bool digit = c >= '0' && c <= '9';
        if (state == kNone) {
            negative = c == '-';
            magnitude = 0;
            state = negative ? kMinus : kDigits;
            if (negative) return;
        }
        if (state == kOther) return;
        if (!digit) {
            state = kOther;
            return;
        }
        state = kDigits;
        constexpr uint64_t kLimit = uint64_t{1} << 63;
        uint64_t d = static_cast<uint64_t>(c - '0');
        magnitude = magnitude > (kLimit - d) / 10 ? kLimit : magnitude * 10 + d;
    }
};

}  // namespace

LineKind lineKind(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    std::string_view first = scanner.yytext;
    if (first.empty() || !(isNameByte(first[0]) || first[0] == '-')) return LineKind::plain;
    if (s.lineStartAtMark && first[0] != '-' && isNameWord(first)) {
        constexpr std::string_view kVersion = " version ";
        size_t i = 0;
        while (i < kVersion.size() && peek(scanner, i) == static_cast<unsigned char>(kVersion[i])) ++i;
        if (i == kVersion.size()) return LineKind::banner;
    }
    size_t i = 0;
    int c = peek(scanner, i);
    while (isBlank(c)) c = peek(scanner, ++i);
    return c == ':' ? LineKind::information : LineKind::plain;
}

int skipRestOfLine(Scanner& scanner, std::vector<int64_t>* numbers) {
    ScanBuffer& s = *scanner.buffer;
    s.atLineStart = false;
    IntegerFields fields;
    for (;;) {
        s.mark = s.pos;  // nothing passed is kept
        if (s.pos == s.end && !refill(scanner)) return failedOr(scanner, END_OF_INPUT);
        const char* p = s.data.get();
        size_t i = s.pos;
        if (numbers) {
            for (; i < s.end && !isLineEnd(p[i]); ++i) fields.add(p[i], *numbers);
        } else {
            while (i < s.end && !isLineEnd(p[i])) ++i;
        }
        s.pos = i;
        if (i < s.end) {
            if (numbers) fields.end(*numbers);
            s.mark = i;
            s.pos = i + 1;
            s.atLineStart = p[i] == '\n';
            return NEWLINE;
        }
    }
}

namespace {

// A token found by the skim in the buffered bytes.
struct SkimToken {
    int code;  // WORD, NEG, LPAREN, RPAREN or COMMA
    const char* start;
};

// The quotes known to start no string: those in [from, before).
struct NoString {
    const char* from;
    const char* before;
    bool has(const char* q) const { return q >= from && q < before; }
};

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

// From p, passes the bytes that give no token and takes the next token into
// t, moving p after it. False when the skim must stop before it: the buffer
// ends first (or may end inside the token), or what comes needs the scanner
// (a line end, "?"). A '"' in noString starts no string (as in the
// scanner); one that turns out to start none moves noString to run from it
// to its line end, so that no quote of that line is followed to its end twice.
bool nextToken(const char*& p, const char* end, SkimToken& t, NoString& noString) {
    for (const char* q = p;; ++q) {
        ByteClass c = classOf(*q);
        // The usual token first, with a direct branch: a word of name bytes.
        if (c == kNameByte) {
            const char* e = q + 1;
            while (isWordByte(*e)) ++e;
            if (e == end) return false;
            t = {WORD, q};
            p = e;
            return true;
        }
        switch (c) {
            case kLParen: t = {LPAREN, q}; p = q + 1; return true;
            case kRParen: t = {RPAREN, q}; p = q + 1; return true;
            case kComma: t = {COMMA, q}; p = q + 1; return true;
            case kSkip:
                if (q == end) return false;  // the sentinel
                continue;
            case kPrime:
            case kBackslash: continue;
            case kMinus: {
                if (q + 1 == end) return false;
                if (q[1] == '(') {
                    t = {NEG, q};
                    p = q + 1;
                    return true;
                }
                if (!isNameByte(q[1])) continue;
                const char* e = q + 2;
                while (isWordByte(*e)) ++e;
                if (e == end) return false;
                t = {WORD, q};
                p = e;
                return true;
            }
            case kQuote: {
                if (noString.has(q)) continue;
                const char* stopped = nullptr;
                const char* e = stringEnd(q, end, stopped);
                if (e == nullptr) return false;
                if (e == q) {
                    noString = {q, stopped};
                    continue;
                }
                t = {WORD, q};
                p = e;
                return true;
            }
            case kHash:
                if (end - q < 4) return false;
                if (std::memcmp(q, "#inf", 4) != 0 && std::memcmp(q, "#sup", 4) != 0) continue;
                t = {WORD, q};
                p = q + 4;
                return true;
            case kNameByte:
            case kLineEnd:
            case kQuery: return false;
        }
    }
}

// The text of the well-formed atom written in [p, stop): its tokens without
// the bytes between them.
std::string_view printedForm(std::string& printed, const char* p, const char* stop, const char* end,
                             NoString noString) {
    printed.clear();
    while (p < stop) {
        SkimToken t;
        nextToken(p, end, t, noString);
        printed.append(t.start, p);
    }
    return printed;
}

// An atom the skim found: [start, stop) as written, its name [start, nameEnd).
struct FoundAtom {
    const char* start;
    const char* nameEnd;
    const char* stop;
    size_t arity = 0;
    bool plain = true;  // written without bytes between its tokens
};

// The first byte at or after q that continues no word: the sentinel ends
// every run. 16 bytes at a time where the processor has vectors, so that a
// word costs one well-predicted step instead of a branch per byte with a
// mispredicted one at its end.
const char* wordEnd(const char* q) {
#if defined(__x86_64__) || defined(__i386__)
    for (;; q += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        // Lanes with lo <= byte < lo + count, unsigned: one add and one signed compare.
        auto inRange = [](__m128i v, char lo, int count) {
            __m128i shifted = _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(-128 - lo)));
            return _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + count)));
        };
        // Setting bit 5 maps A-Z onto a-z and no other byte into a-z.
        __m128i letter = inRange(_mm_or_si128(x, _mm_set1_epi8(0x20)), 'a', 26);
        __m128i other = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('_')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\'')));
        __m128i word = _mm_or_si128(_mm_or_si128(letter, inRange(x, '0', 10)), other);
        unsigned stop = ~static_cast<unsigned>(_mm_movemask_epi8(word)) & 0xffff;
        if (stop != 0) return q + __builtin_ctz(stop);
    }
#else
    while (isWordByte(*q)) ++q;
    return q;
#endif
}

// Nesting deeper than this is left to anyAtom.
constexpr int kCompactDepth = 16;

// The start of a word at q that compactAtom takes: a name byte, or "-" and one.
bool startsCompactWord(const char* q) { return isNameByte(*q) || (*q == '-' && isNameByte(q[1])); }

// The word at q (as startsCompactWord) is a name, which may take arguments,
// not a number.
bool compactName(const char* q) {
    char c = *q == '-' ? q[1] : *q;
    return c < '0' || c > '9';
}

// The atom after p when it is written the way solver output is: after
// blanks, a name, directly followed by "(" and its terms with no byte
// between tokens, or a name or number followed by a blank and the next word.
// Terms are words, #inf, #sup, function terms, tuples and strings, checked
// by the rules of TermGrammar but with its states in registers and no token
// dispatch. False for anything else (blanks inside, a byte 0 in a string, a
// tuple, a "-" before "(", deep nesting, a quote the scanner knows starts no
// string, the buffer's end, where the sentinel stops every run): anyAtom
// decides then.
bool compactAtom(const char* p, const NoString& noString, FoundAtom& a) {
    const char* q = p;
    while (*q == ' ') ++q;
    a.start = q;
    if (!startsCompactWord(q)) return false;
    q = wordEnd(q + 1);
    a.nameEnd = q;
    a.plain = true;
    if (*q != '(' || !compactName(a.start)) {
        if (*q != ' ' || !startsCompactWord(q + 1)) return false;
        a.stop = q;
        a.arity = 0;
        return true;
    }
    // What each open parenthesis is: as in TermGrammar.
    enum Level : unsigned char { kArgs, kTuple, kTupleAfterComma };
    enum Expect { kTerm, kTermOrClose, kAfterTerm };
    Level levels[kCompactDepth];
    int depth = 1;
    levels[0] = kArgs;
    Expect expect = kTerm;
    size_t arity = 1;
    ++q;
    for (;;) {
        char c = *q;
        if (expect != kAfterTerm) {
            if (startsCompactWord(q)) {
                const char* word = q;
                q = wordEnd(q + 1);
                if (*q == '(') {
                    if (!compactName(word) || depth == kCompactDepth) return false;
                    levels[depth++] = kArgs;
                    ++q;
                    expect = kTerm;
                } else {
                    expect = kAfterTerm;
                }
                continue;
            }
            if (c == '"') {
                if (noString.has(q)) return false;
                // A byte 0 may be the sentinel: the string is left to anyAtom.
                for (++q; *q != '"'; ++q) {
                    if (*q == '\0' || isLineEnd(*q)) return false;
                    if (*q == '\\') {
                        ++q;
                        if (*q == '\0' || isLineEnd(*q)) return false;
                    }
                }
                ++q;
                expect = kAfterTerm;
                continue;
            }
            // The sentinel lies among any four bytes that reach past the
            // buffered ones, so they never match; the padding keeps them readable.
            if (c == '#' && (std::memcmp(q, "#inf", 4) == 0 || std::memcmp(q, "#sup", 4) == 0)) {
                q += 4;
                expect = kAfterTerm;
                continue;
            }
            if (c == '(') {
                if (depth == kCompactDepth) return false;
                levels[depth++] = kTuple;
                ++q;
                expect = kTermOrClose;
                continue;
            }
            if (c != ')' || expect != kTermOrClose) return false;
        } else if (c == ',') {
            Level& level = levels[depth - 1];
            if (level == kTuple) {
                level = kTupleAfterComma;
                expect = kTermOrClose;  // only the first comma may end a tuple
            } else {
                if (depth == 1) ++arity;
                expect = kTerm;
            }
            ++q;
            continue;
        } else if (c != ')') {
            return false;
        }
        ++q;  // a ")" that may close here
        if (--depth == 0) break;
        expect = kAfterTerm;
    }
    a.stop = q;
    a.arity = arity;
    return true;
}

// Feeds token t, which ends at e, to grammar.
TermStep feed(TermGrammar& grammar, const SkimToken& t, const char* e) {
    switch (t.code) {
        case WORD: return grammar.word(isNameWord({t.start, static_cast<size_t>(e - t.start)}));
        case NEG: return grammar.minus();
        case LPAREN: return grammar.openParen();
        case RPAREN: return grammar.closeParen();
        default: return grammar.comma();
    }
}

// The term after p, token by token, checked by grammar. False when the skim
// must stop before it: it is not well formed, or not whole in the buffer.
bool anyAtom(TermGrammar& grammar, const char* p, const char* end, NoString& noString, FoundAtom& a) {
    SkimToken t;
    const char* q = p;
    if (!nextToken(q, end, t, noString)) return false;
    a.start = t.start;
    a.nameEnd = t.code == WORD ? q : t.code == NEG ? t.start + 1 : t.start;  // a tuple's name is empty
    a.plain = true;
    grammar.start();
    TermStep step = feed(grammar, t, q);
    while (step == TermStep::more) {
        const char* before = q;
        if (!nextToken(q, end, t, noString)) return false;  // what follows is not known yet
        step = feed(grammar, t, q);
        if (step == TermStep::doneBefore) {
            q = before;
            break;
        }
        a.plain = a.plain && t.start == before;
    }
    if (step == TermStep::error) return false;
    a.stop = q;
    a.arity = grammar.arity;
    return true;
}

const Filter kNoFilter;

// When the 64-byte step gets less than a block further (terms it leaves to
// the byte-by-byte skim, or listed atoms close together), it is not tried
// again for this many atoms: each failed try costs as much as a short atom.
constexpr size_t kBlockPause = 16;

}  // namespace

Skim skimAtoms(Scanner& scanner, const Filter* filter, std::string_view& atom) {
    ScanBuffer& s = *scanner.buffer;
    const char* data = s.data.get();
    const char* end = data + s.end;
    const char* start = data + s.pos;
    const char* p = start;  // right after the last atom taken
    Skim result = Skim::stopped;
    NoString noString{data + s.noStringFrom, data + s.noStringBefore};
    for (;;) {
        if (s.blockPause == 0 && s.blockStep) {
            const char* later = skipAtomBlocks(p, end, filter ? *filter : kNoFilter, filter != nullptr);
            if (later - p < 64) s.blockPause = kBlockPause;
            p = later;
        } else {
            --s.blockPause;
        }
        FoundAtom a;
        if (!compactAtom(p, noString, a) && !anyAtom(s.grammar, p, end, noString, a)) break;
        p = a.stop;
        if (filter && isSelected(*filter, {a.start, static_cast<size_t>(a.nameEnd - a.start)}, a.arity)) {
            atom = a.plain ? std::string_view(a.start, static_cast<size_t>(a.stop - a.start))
                           : printedForm(s.printed, a.start, a.stop, end, noString);
            result = Skim::listed;
            break;
        }
    }
    s.noStringFrom = static_cast<size_t>(noString.from - data);
    s.noStringBefore = static_cast<size_t>(noString.before - data);
    if (p != start) {
        s.pos = static_cast<size_t>(p - data);
        s.atLineStart = false;
    }
    s.mark = s.pos;
    return result;
}

void useBlockStep(Scanner& scanner, bool use) { scanner.buffer->blockStep = use; }

bool atEndOfInput(Scanner& scanner) { return !haveAhead(scanner, 1); }

const char* scanMessage(ScanStatus status) {
    switch (status) {
        case ScanStatus::readFailed: return "input in flex scanner failed";
        case ScanStatus::bufferOverflow: return "fatal error - scanner input buffer overflow";
        case ScanStatus::ok: break;
    }
    return "";
}

const Reader& scannerReader(const Scanner& scanner) { return scanner.buffer->reader; }

size_t bufferCapacity(const Scanner& scanner) { return scanner.buffer->capacity; }
