// Scanner of solver output: longest match over a block buffer with a sentinel
// byte, so the word loop needs no bounds check and a token that spans reads
// is resumed where it stopped, never rescanned from its start. The skim
// (skim.cpp) reads whole atoms straight from the same buffer.
#include "scanner.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "byte_class.h"
#include "listing.h"
#include "skim.h"
#include "term_grammar.h"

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
    bool anyInput = false;         // some read delivered a byte
    // A '"' from noStringFrom up to noStringBefore starts no string: the
    // last string that failed began at noStringFrom and reached the line end
    // at noStringBefore, and every '"' it passed was an escaped one, whose
    // own string would run the same way. Without this a line of \" pairs
    // would be scanned once per quote.
    size_t noStringFrom = 0;
    size_t noStringBefore = 0;
    size_t wordLimit = std::numeric_limits<size_t>::max();  // see setWordLimit
    std::string cutHead;  // the first bytes of a word cut at the limit
    SkimState skim;
    // What the skim was last called with: a long string between two atoms
    // has its contents read as atoms by the skim while it is followed.
    const Filter* skimFilter = nullptr;
    Listing* skimListing = nullptr;
    // A line's first token was returned as a long string that may not
    // close, whose bytes from the returned pos on are its contents: its
    // reading has got to openStringAt, and the next skimAtoms goes on.
    bool openString = false;
    size_t openStringAt = 0;
    bool openStringAtFirstAtom = false;  // those contents begin with the line's first atom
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
    if (n > 0) s.anyInput = true;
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

enum class StringScan { closed, unclosed, more };

// Follows the string whose bytes from q on are buffered up to end: closed
// with q at its closing quote; unclosed with q where a line end (or the end
// of input) cuts it; more with q where the next byte (or the one after a
// backslash) is still to be read.
StringScan followString(const char* data, size_t& q, size_t end, bool atEof) {
    for (;;) {
        if (end - q < 2 && !atEof) return StringScan::more;
        if (q == end) return StringScan::unclosed;
        char c = data[q];
        if (c == '"') return StringScan::closed;
        if (isLineEnd(c)) return StringScan::unclosed;
        if (c == '\\') {
            if (q + 1 == end || isLineEnd(data[q + 1])) return StringScan::unclosed;
            q += 2;
        } else {
            ++q;
        }
    }
}

// A string longer than the word limit whose contents from skimmed on may
// be atoms: its text is not needed, but whether it is a string at all shows
// only at its closing quote or its line end. Both readings run side by side,
// so that only the atom in progress is kept: the skim takes the contents as
// atoms (their quotes are escaped ones, which start no string if the string
// does not close) into the listing, while q follows the string. Returns
// closed or unclosed with q and skimmed where each reading stopped, or more
// when the input cannot be read; took tells whether the skim took an atom.
StringScan followOpenString(Scanner& scanner, size_t& q, size_t& skimmed, const Filter* filter,
                            Listing& listing, bool& took) {
    ScanBuffer& s = *scanner.buffer;
    size_t tried = 0;  // the bytes after skimmed at the last skim that took nothing
    for (;;) {
        StringScan scan = followString(s.data.get(), q, s.end, s.atEof);
        if (scan == StringScan::closed) return scan;
        // An atom that a skim could not take is tried again only once the
        // bytes after it have doubled: a large atom is not read again at
        // every read.
        if (scan == StringScan::unclosed || s.end - skimmed >= 2 * tried) {
            char* data = s.data.get();
            NoString noString{data + skimmed, data + q};
            const char* stop = skimBuffered(s.skim, data + skimmed, data + s.end, noString, filter, listing);
            size_t next = static_cast<size_t>(stop - data);
            tried = next == skimmed ? s.end - skimmed : 0;
            took = took || next != skimmed;
            skimmed = next;
        }
        if (scan == StringScan::unclosed) return scan;
        // Only the atom in progress is kept, and the byte the string reading
        // stands at, which the skim may have passed (a ")" before the end).
        size_t keep = std::min(skimmed, q);
        size_t stringAt = q - keep;
        size_t skimAt = skimmed - keep;
        s.mark = keep;
        s.pos = keep;
        if (!refill(scanner) && scanner.status != ScanStatus::ok) return StringScan::more;
        q = s.mark + stringAt;
        skimmed = s.mark + skimAt;
    }
}

// Where the token reading goes on once followOpenString has ended: after
// the closing quote, the atoms listed from the contents taken back (begun:
// the listing's size before them); or, the quote skipped, where the skim
// stopped, every quote up to the line end starting no string.
void settleOpenString(ScanBuffer& s, StringScan scan, size_t q, size_t skimmed, Listing& listing,
                      size_t begun) {
    if (scan == StringScan::closed) {
        shrinkTo(listing.text, begun);
        s.pos = q + 1;
    } else {
        s.pos = skimmed;
        s.noStringFrom = skimmed;
        s.noStringBefore = q;
    }
    s.mark = s.pos;
}

// The word that stands for a string longer than the word limit.
int cutString(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    s.cutHead.assign(1, '"');
    scanner.wordCut = true;
    scanner.yytext = s.cutHead;
    return WORD;
}

// A string between two atoms, its bytes up to q passed: a word cut at the
// limit when it closes, else 0 with the atoms of its contents read.
int scanLongString(Scanner& scanner, size_t q) {
    ScanBuffer& s = *scanner.buffer;
    Listing& listing = *s.skimListing;
    const size_t begun = listing.text.size;
    size_t skimmed = s.mark + 1;
    bool took = false;
    StringScan scan = followOpenString(scanner, q, skimmed, s.skimFilter, listing, took);
    if (scan == StringScan::more) return SCAN_FAILED;
    settleOpenString(s, scan, q, skimmed, listing, begun);
    return scan == StringScan::closed ? cutString(scanner) : 0;
}

enum class LineStart { answerSet, other, unknown };

// The reading of a line's first string's contents as the line itself (so
// that a quote among them is skipped, and no keyword counts), resumed as
// more of them is read: where its first token is, and what that token
// makes the line. A first word longer than the word limit is not kept:
// what follows it decides.
struct LineStartScan {
    enum Stage { seek, word, blanks, afterWord };
    Stage stage = seek;
    size_t at = 0;           // the next byte to look at
    size_t token = 0;        // where the first token begins
    size_t wordEnd = 0;      // where the first word ends (stages blanks, afterWord)
    size_t afterBlanks = 0;  // the byte after the blanks that follow it (stage afterWord)
    bool dropped = false;    // that word is longer than the limit: only its head is kept

    // The first byte still needed: what the token reading goes on from if
    // the string does not close.
    size_t keepFrom() const {
        switch (stage) {
            case seek: return at;
            case word: return dropped ? at : token;
            case blanks: return dropped ? wordEnd : token;
            case afterWord: return dropped ? afterBlanks : token;
        }
        return at;
    }

    // After a read that moved the bytes from keepFrom() on by shift.
    void moved(size_t shift) {
        for (size_t* p : {&at, &token, &wordEnd, &afterBlanks}) *p -= std::min(*p, shift);
    }
};

// Reads the contents in [l.at, to): answerSet when the line is an answer
// set, with start where the skim may take its atoms (its first token, or
// after a first word not kept, whose atom is then complete); other when the
// line is a query line, the solver's information, or an answer set whose
// first word, not kept, takes arguments; unknown when more bytes are needed.
LineStart scanLineStart(LineStartScan& l, const char* data, size_t to, size_t& start) {
    while (l.at < to) {
        size_t i = l.at;
        char c = data[i];
        switch (l.stage) {
            case LineStartScan::word:
                while (l.at < to && isWordByte(data[l.at])) ++l.at;
                if (l.at == to) return LineStart::unknown;
                l.wordEnd = l.at;
                l.stage = LineStartScan::blanks;
                continue;
            case LineStartScan::blanks:
                while (l.at < to && (data[l.at] == ' ' || data[l.at] == '\t')) ++l.at;
                if (l.at == to) return LineStart::unknown;
                if (data[l.at] == ':') return LineStart::other;
                l.afterBlanks = l.at;
                l.stage = LineStartScan::afterWord;
                continue;
            case LineStartScan::seek:
            case LineStartScan::afterWord: break;
        }
        // Bytes that begin no token are passed, as the token reading passes them.
        switch (classOf(c)) {
            case kSkip:
            case kPrime:
            case kBackslash:
            case kQuote: ++l.at; continue;
            case kMinus:
                if (i + 1 == to) return LineStart::unknown;
                if (data[i + 1] != '(' && !isNameByte(data[i + 1])) {
                    ++l.at;
                    continue;
                }
                break;
            case kHash:
                if (to - i < 4) return LineStart::unknown;
                if (std::memcmp(data + i, "#inf", 4) != 0 && std::memcmp(data + i, "#sup", 4) != 0) {
                    ++l.at;
                    continue;
                }
                break;
            default: break;
        }
        if (l.stage == LineStartScan::afterWord) {
            // A "(" gives the first word its arguments; any other token ends
            // its atom (or the line, in a syntax error either way).
            if (c == '(' && l.dropped) return LineStart::other;
            start = c == '(' || !l.dropped ? l.token : i;
            return LineStart::answerSet;
        }
        if (c == '?' || isLineEnd(c)) return LineStart::other;
        if (isNameByte(c) || (c == '-' && isNameByte(data[i + 1]))) {
            l.token = i;
            l.at = i + 1;
            l.stage = LineStartScan::word;
            continue;
        }
        start = i;  // a term other than a word, or a ")" or "," that ends the line in a syntax error
        return LineStart::answerSet;
    }
    return LineStart::unknown;
}

// A string at a line's start (QuoteContext::lineStart), its bytes up to q
// passed, longer than the word limit. Closed, it is the line's first word,
// a plain one; unclosed, the line is what its contents' first token makes
// it. Once that token shows and makes the line an answer set too, both
// readings agree up to the line's first atom: the string's word is
// returned, and skimAtoms, called after that atom, follows both readings
// on (the rest of the line is the atoms after a word, or the contents'
// atoms). Bytes before the first token, and a first word longer than the
// limit, are never kept; the bytes from there on are kept only when the
// line would be something else.
int scanLongLineStart(Scanner& scanner, size_t q) {
    ScanBuffer& s = *scanner.buffer;
    LineStartScan l;
    l.at = s.mark + 1;
    bool known = false;  // the line would not be an answer set read by the skim
    for (;;) {
        if (!known) {
            size_t start = 0;
            LineStart line = scanLineStart(l, s.data.get(), q, start);
            if (line == LineStart::answerSet) {
                s.openString = true;
                s.openStringAt = q;
                s.openStringAtFirstAtom = !l.dropped;
                s.pos = start;
                s.mark = start;
                return cutString(scanner);
            }
            known = line == LineStart::other;
            if (l.stage == LineStartScan::word && !l.dropped && l.at - l.token > s.wordLimit) {
                // As the token reading does with a word this long: keep what
                // tells a name from a number ("-" and one byte).
                s.cutHead.assign(s.data.get() + l.token, 2);
                l.dropped = true;
            }
        }
        size_t keep = l.keepFrom();
        s.mark = keep;
        s.pos = keep;
        size_t offset = q - keep;
        if (!refill(scanner) && scanner.status != ScanStatus::ok) return SCAN_FAILED;
        l.moved(keep - s.mark);
        q = s.mark + offset;
        StringScan scan = followString(s.data.get(), q, s.end, s.atEof);
        if (scan == StringScan::closed) {
            s.pos = q + 1;
            s.mark = s.pos;
            return cutString(scanner);
        }
        if (scan == StringScan::unclosed) {
            size_t start = 0;
            if (!known) scanLineStart(l, s.data.get(), q, start);  // up to the line end, for keepFrom
            size_t from = l.keepFrom();
            s.noStringFrom = from;
            s.noStringBefore = q;
            s.pos = from;
            s.mark = from;
            scanner.quoteSkipped = true;
            if (!l.dropped) return 0;
            // The first word, not kept, is the line's first token, and the
            // scanner stands right after it (or after the blanks that follow).
            s.lineStartAtMark = false;
            scanner.wordCut = true;
            scanner.yytext = s.cutHead;
            return WORD;
        }
    }
}

enum class FirstToken { beginsAtom, other, unknown };

// The first token in the bytes [i, to), read as the contents of a string
// that does not close (so that a quote among them is skipped): whether it
// begins an atom other than by "(", is something else, or is not there yet.
FirstToken firstToken(const char* data, size_t& i, size_t to) {
    for (; i < to; ++i) {
        switch (classOf(data[i])) {
            case kSkip:
            case kPrime:
            case kBackslash:
            case kQuote: continue;
            case kNameByte: return FirstToken::beginsAtom;
            case kMinus:
                if (i + 1 == to) return FirstToken::unknown;
                if (data[i + 1] == '(' || isNameByte(data[i + 1])) return FirstToken::beginsAtom;
                continue;
            case kHash:
                if (to - i < 4) return FirstToken::unknown;
                if (std::memcmp(data + i, "#inf", 4) == 0 || std::memcmp(data + i, "#sup", 4) == 0) {
                    return FirstToken::beginsAtom;
                }
                continue;
            case kLParen:
            case kRParen:
            case kComma:
            case kQuery:
            case kLineEnd: return FirstToken::other;
        }
    }
    return FirstToken::unknown;
}

// With the '"' at pos: the string that starts there (WORD), or 0 when none
// does (the quote is then a skipped byte), or SCAN_FAILED. A string longer
// than the word limit is read as the parser's place (quoteContext) allows.
int scanString(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    s.atLineStart = false;
    if (s.pos >= s.noStringFrom && s.pos < s.noStringBefore) {
        ++s.pos;
        scanner.quoteSkipped = true;
        return 0;
    }
    size_t q = s.pos + 1;
    size_t looked = 1;  // the contents before mark + looked hold no token
    QuoteContext context = scanner.quoteContext;
    for (;;) {
        StringScan scan = followString(s.data.get(), q, s.end, s.atEof);
        if (scan == StringScan::closed) {
            s.pos = q + 1;
            return word(scanner);
        }
        if (scan == StringScan::unclosed) break;
        if (q - s.mark > s.wordLimit) {
            switch (context) {
                case QuoteContext::atomStart: return scanLongString(scanner, q);
                case QuoteContext::lineStart: return scanLongLineStart(scanner, q);
                case QuoteContext::afterTopName: {
                    // Whether it closes or not, the name before it ends here
                    // when what follows the quote begins an atom: a word of
                    // the quote alone ends the name, and the parser, giving
                    // that word back to the skim, comes back here between
                    // two atoms.
                    size_t i = s.mark + looked;
                    FirstToken first = firstToken(s.data.get(), i, q);
                    looked = i - s.mark;
                    if (first == FirstToken::beginsAtom) {
                        s.pos = s.mark + 1;
                        return word(scanner);
                    }
                    if (first == FirstToken::other) context = QuoteContext::inTerm;
                    break;
                }
                case QuoteContext::inTerm: break;
            }
        }
        size_t offset = q - s.mark;
        if (!refill(scanner) && scanner.status != ScanStatus::ok) return SCAN_FAILED;
        q = s.mark + offset;
    }
    s.noStringFrom = s.mark;
    s.noStringBefore = q;
    s.pos = s.mark + 1;
    scanner.quoteSkipped = true;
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

// With a byte that begins no token at pos, at a line's start: notes what
// it tells the parser (lineLead). Returns SCAN_FAILED when the input
// cannot be read, else 0.
int noteLineLead(Scanner& scanner, char c) {
    ScanBuffer& s = *scanner.buffer;
    LineLead lead = LineLead::other;
    if (c == ' ' || c == '\t') {
        lead = LineLead::blank;
    } else if (c == '%') {
        lead = LineLead::percent;
    } else if (c == '{') {
        lead = LineLead::brace;
    } else if (c == '*') {
        constexpr std::string_view kStars = "*** ";
        if (!haveAhead(scanner, kStars.size()) && scanner.status != ScanStatus::ok) return SCAN_FAILED;
        if (s.end - s.pos >= kStars.size() && std::string_view(s.data.get() + s.pos, kStars.size()) == kStars) {
            lead = LineLead::stars;
        }
    }
    scanner.lineLead = lead;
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
                if (s.atLineStart && noteLineLead(scanner, c) == SCAN_FAILED) return SCAN_FAILED;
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

// Where a message names its place, no path is longer than this: the bytes
// after a line's first word are looked at up to the first blank, and no
// further, so that a long line is not held for the look.
constexpr size_t kMessagePlaceLimit = 4096;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One or more digits of t from i on; i goes past them.
bool digitsAt(std::string_view t, size_t& i) {
    size_t from = i;
    while (i < t.size() && isDigit(t[i])) ++i;
    return i > from;
}

// ":COL[-[LINE:]COL]:" from t[i] to the end of t, the LINE before it read.
bool columnsToEnd(std::string_view t, size_t i) {
    if (i >= t.size() || t[i] != ':') return false;
    ++i;
    if (!digitsAt(t, i)) return false;
    if (i < t.size() && t[i] == '-') {
        ++i;
        if (!digitsAt(t, i)) return false;
        if (i + 1 < t.size() && t[i] == ':') {
            ++i;
            if (!digitsAt(t, i)) return false;
        }
    }
    return i + 1 == t.size() && t[i] == ':';
}

// The longest LINE that a line's first word stands for: no word this short
// is ever cut at the word limit, so the rule does not depend on the limit.
constexpr size_t kLongestLine = 16;

// The place of a message, from a line's first word (empty when it was cut)
// and the bytes after it up to the blank: "FILE:LINE:COL[-[LINE:]COL]:"
// (the LINE may be the word itself, where FILE is "-" and was skipped), or
// "<cmd>:".
bool isMessagePlace(std::string_view word, std::string_view rest) {
    if (word == "cmd" && rest == ">:") return true;
    bool wordIsLine = !word.empty() && word.size() <= kLongestLine && std::all_of(word.begin(), word.end(), isDigit);
    if (wordIsLine && columnsToEnd(rest, 0)) return true;
    for (size_t k = 0; k < rest.size(); ++k) {
        size_t i = k + 1;
        if (rest[k] == ':' && digitsAt(rest, i) && columnsToEnd(rest, i)) return true;
    }
    return false;
}

// The kinds of message, each followed by a colon.
bool isMessageKind(std::string_view kind) {
    return kind == "info" || kind == "warning" || kind == "error" || kind == "note";
}

// After a line's first WORD whose next byte is neither a blank nor a line
// end: whether the line is a message's first line, its place followed by a
// blank and its kind ("undef.lp:2:9-13: info: ...").
bool beginsMessage(Scanner& scanner) {
    size_t n = 0;
    for (int c = peek(scanner, 0); c >= 0 && !isBlank(c) && c != '\n' && c != '\r'; c = peek(scanner, ++n)) {
        if (n == kMessagePlaceLimit) return false;
    }
    if (peek(scanner, n) != ' ') return false;
    constexpr size_t kLongestKind = 7;  // "warning"
    size_t k = n + 1;
    while (k - n - 1 <= kLongestKind && peek(scanner, k) >= 'a' && peek(scanner, k) <= 'z') ++k;
    if (peek(scanner, k) != ':') return false;
    const ScanBuffer& s = *scanner.buffer;  // every byte looked at is buffered now
    std::string_view rest(s.data.get() + s.pos, n);
    std::string_view kind(s.data.get() + s.pos + n + 1, k - n - 1);
    std::string_view word = scanner.wordCut ? std::string_view() : scanner.yytext;
    return isMessageKind(kind) && isMessagePlace(word, rest);
}

// The integer fields of a line, read one byte at a time across reads, each
// written as the decimal of its value held within the 64-bit range, one
// blank between two: the text is never longer than the fields it came from,
// so a cost of millions of priorities is held in no more than its line.
struct IntegerFields {
    enum State { kNone, kMinus, kDigits, kOther };
    State state = kNone;
    bool negative = false;
    uint64_t magnitude = 0;  // saturated at 2^63

    void end(ByteBuffer& numbers) {
        if (state == kDigits) {
            constexpr uint64_t kLimit = uint64_t{1} << 63;
            int64_t value = 0;
            if (negative) {
                value = magnitude >= kLimit ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
            } else {
                value = magnitude >= kLimit ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(magnitude);
            }
            char digits[24];
            auto written = std::to_chars(digits, digits + sizeof digits, value);
            if (numbers.size > 0) append(numbers, ' ');
            append(numbers, std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
        }
        state = kNone;
    }

    void add(char c, ByteBuffer& numbers) {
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

bool followedByVersion(Scanner& scanner) {
    constexpr std::string_view kVersion = " version ";
    size_t i = 0;
    while (i < kVersion.size() && peek(scanner, i) == static_cast<unsigned char>(kVersion[i])) ++i;
    return i == kVersion.size();
}

bool followedByLineEnd(Scanner& scanner) {
    int c = peek(scanner, 0);
    return c == '\n' || c == '\r';
}

LineKind lineKind(Scanner& scanner) {
    ScanBuffer& s = *scanner.buffer;
    std::string_view first = scanner.yytext;
    if (first.empty() || !(isNameByte(first[0]) || first[0] == '-')) return LineKind::plain;
    if (s.lineStartAtMark && first[0] != '-' && isNameWord(first) && followedByVersion(scanner)) {
        return LineKind::banner;
    }
    size_t i = 0;
    int c = peek(scanner, i);
    // An answer set's first word is followed by a blank, "(" or its line
    // end: only other bytes are worth the look for a message's place.
    if (c != ' ' && c != '(' && c != '\n' && c != '\r' && c >= 0 && !scanner.quoteSkipped &&
        beginsMessage(scanner)) {
        return LineKind::message;
    }
    while (isBlank(c)) c = peek(scanner, ++i);
    return c == ':' ? LineKind::information : LineKind::plain;
}

bool inputWasEmpty(const Scanner& scanner) { return !scanner.buffer->anyInput; }

int skipRestOfLine(Scanner& scanner, ByteBuffer* numbers) {
    ScanBuffer& s = *scanner.buffer;
    s.atLineStart = false;
    s.openString = false;  // a line skipped whole whether or not it closes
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

void skimAtoms(Scanner& scanner, const Filter* filter, Listing& listing) {
    ScanBuffer& s = *scanner.buffer;
    s.skimFilter = filter;
    s.skimListing = &listing;
    if (s.openString) {
        s.openString = false;
        size_t begun = listing.text.size;
        size_t q = s.openStringAt;
        size_t skimmed = s.pos;
        bool took = false;
        StringScan scan = followOpenString(scanner, q, skimmed, filter, listing, took);
        if (scan == StringScan::more) {
            s.pos = s.end;  // the next token reports the failure
            s.mark = s.end;
            return;
        }
        settleOpenString(s, scan, q, skimmed, listing, begun);
        // Read as the line itself, the contents' first atom is still to come:
        // a stop that cuts it leaves a line that adds no answer set.
        scanner.firstAtomAhead = scan == StringScan::unclosed && !took && s.openStringAtFirstAtom;
        return;
    }
    const char* data = s.data.get();
    const char* start = data + s.pos;
    NoString noString{data + s.noStringFrom, data + s.noStringBefore};
    const char* p = skimBuffered(s.skim, start, data + s.end, noString, filter, listing);
    s.noStringFrom = static_cast<size_t>(noString.from - data);
    s.noStringBefore = static_cast<size_t>(noString.before - data);
    if (p != start) {
        s.pos = static_cast<size_t>(p - data);
        s.atLineStart = false;
    }
    s.mark = s.pos;
}

void useBlockStep(Scanner& scanner, bool use) { scanner.buffer->skim.blockStep = use; }

bool atEndOfInput(Scanner& scanner) { return !haveAhead(scanner, 1); }

const Reader& scannerReader(const Scanner& scanner) { return scanner.buffer->reader; }

size_t bufferCapacity(const Scanner& scanner) { return scanner.buffer->capacity; }
