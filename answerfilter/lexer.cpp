// Scanner of solver output: longest match over a block buffer with a sentinel
// byte, so the identifier loop needs no bounds check and a token that spans
// reads is resumed where it stopped, never rescanned from its start.
#include "lexer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "byte_class.h"

namespace {

// Moves the bytes from scanner.mark on to the front of the buffer (growing it
// geometrically when they fill it) and reads one more block after them.
// Returns false at the end of input or on a fatal error.
bool refill(Scanner& s) {
    if (s.atEof || s.fatal) return false;
    size_t kept = s.end - s.mark;
    size_t needed = kept + s.reader.blockSize + 1;  // + the sentinel
    if (needed > s.capacity) {
        size_t grown = std::max(needed, s.capacity * 2);
        std::unique_ptr<char[]> bigger(new (std::nothrow) char[grown]);
        if (!bigger) {
            s.fatal = "fatal error - scanner input buffer overflow";
            return false;
        }
        if (kept > 0) std::memcpy(bigger.get(), s.data.get() + s.mark, kept);
        s.data = std::move(bigger);
        s.capacity = grown;
    } else if (s.mark > 0 && kept > 0) {
        std::memmove(s.data.get(), s.data.get() + s.mark, kept);
    }
    s.pos -= s.mark;
    s.end = kept;
    s.mark = 0;
    long n = readBlock(s.reader, s.data.get() + s.end);
    if (n < 0) {
        s.fatal = "input in flex scanner failed";
        return false;
    }
    if (n == 0) s.atEof = true;
    s.end += static_cast<size_t>(n);
    s.data[s.end] = '\0';
    return n > 0;
}

// Makes at least n bytes after pos available unless the input ends first.
bool haveAhead(Scanner& s, size_t n) {
    while (s.end - s.pos < n) {
        if (!refill(s)) return false;
    }
    return true;
}

std::string_view matched(const Scanner& s) {
    return {s.data.get() + s.mark, s.pos - s.mark};
}

// The keywords that count at line start. An identifier run that equals one of
// the first three exactly is that keyword (same length, keyword listed first);
// OPTIMUM counts only with " FOUND" after it, else the identifier stands.
int keywordOrString(Scanner& s) {
    std::string_view word = matched(s);
    if (word == "UNKNOWN") return UNKNOWN;
    if (word == "UNSATISFIABLE") return UNSAT;
    if (word == "SATISFIABLE") return SAT;
    if (word == "OPTIMUM") {
        constexpr std::string_view kRest = " FOUND";
        if (haveAhead(s, kRest.size()) &&
            std::string_view(s.data.get() + s.pos, kRest.size()) == kRest) {
            s.pos += kRest.size();
            return OPTIMUM;
        }
        if (s.fatal) return SCANNER_FATAL;
    }
    s.yytext = matched(s);
    return STRING;
}

// Scans the identifier that starts at pos, across as many reads as it spans.
int scanWord(Scanner& s) {
    bool lineStart = s.atLineStart;
    s.atLineStart = false;
    for (;;) {
        const char* p = s.data.get();
        size_t i = s.pos;
        while (classOf(p[i]) == kIdent) ++i;
        s.pos = i;
        if (s.pos < s.end) break;  // stopped at a real byte, not the sentinel
        if (!refill(s)) {
            if (s.fatal) return SCANNER_FATAL;
            break;
        }
    }
    if (lineStart) return keywordOrString(s);
    s.yytext = matched(s);
    return STRING;
}

int single(Scanner& s, int token) {
    ++s.pos;
    s.atLineStart = false;
    return token;
}

}  // namespace

Scanner makeScanner(Reader reader) {
    Scanner s;
    s.reader = reader;
    return s;
}

int yylex(Scanner& s) {
    for (;;) {
        s.mark = s.pos;
        if (s.pos == s.end && !refill(s)) return s.fatal ? SCANNER_FATAL : END_OF_INPUT;
        char c = s.data[s.pos];
        switch (classOf(c)) {
            case kIdent: return scanWord(s);
            case kNewline:
                ++s.pos;
                s.atLineStart = c == '\n';  // a carriage return ends a line but starts none
                return NEWLINE;
            case kLParen: return single(s, LPAREN);
            case kRParen: return single(s, RPAREN);
            case kComma: return single(s, COMMA);
            case kQuery: return single(s, QUERY);
            case kSkip:
                ++s.pos;
                s.atLineStart = false;
                break;
        }
    }
}
