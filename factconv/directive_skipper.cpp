// Directives read to their full stop, outside strings, comments and
// parentheses, across lines, as the grounder reads every statement. A
// directive is held in the buffer from its '#' to its full stop, as a
// statement is, so that an open one can be reported and a "#const" read.
#include "directive_skipper.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "byte_class.h"

namespace {

enum class Directive { none, plain, constant, include, script, heuristic };

struct Keyword {
    std::string_view word;
    Directive kind;
};

constexpr Keyword kKeywords[] = {
    {"const", Directive::constant},  {"show", Directive::plain},     {"minimize", Directive::plain},
    {"maximize", Directive::plain},  {"heuristic", Directive::heuristic}, {"external", Directive::plain},
    {"program", Directive::plain},   {"include", Directive::include}, {"defined", Directive::plain},
    {"project", Directive::plain},   {"edge", Directive::plain},     {"script", Directive::script},
};
constexpr size_t kLongestKeyword = 9;

// The directive whose name follows the '#' at pos, ended by a byte that
// cannot continue a word; its name's length in length.
Directive directiveAt(Scanner& s, size_t& length) {
    char word[kLongestKeyword + 1];
    size_t n = 0;
    for (int c = peek(s, 1); c >= 0 && isWordByte(static_cast<char>(c)); c = peek(s, n + 1)) {
        if (n == kLongestKeyword) return Directive::none;
        word[n++] = static_cast<char>(c);
    }
    for (const Keyword& k : kKeywords) {
        if (k.word == std::string_view(word, n)) {
            length = n;
            return k.kind;
        }
    }
    return Directive::none;
}

constexpr std::array<bool, 256> kBodyStop = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c) {
        ByteClass k = kByteClass[c];
        table[c] = k == kQuote || k == kPercent || k == kOpen || k == kClose || k == kDot || k == kZero;
    }
    return table;
}();

// Moves pos behind the full stop that ends the body at pos: a '.' that is
// not part of "..", outside strings, comments and parentheses. False when
// the input ends first.
bool skipToFullStop(Scanner& s) {
    size_t depth = 0;
    for (;;) {
        const char* bytes = s.buffer.data();
        size_t p = s.pos;
        while (!kBodyStop[static_cast<unsigned char>(bytes[p])]) ++p;
        s.pos = p;
        switch (classOf(bytes[p])) {
            case kZero:
                if (p < s.end) {
                    ++s.pos;
                } else if (!refill(s)) {
                    return false;
                }
                break;
            case kQuote: if (!scanString(s)) ++s.pos; break;
            case kPercent: skipComment(s); break;
            case kOpen: ++depth, ++s.pos; break;
            case kClose: depth -= depth > 0, ++s.pos; break;
            default:
                if (peek(s, 1) == '.') {
                    s.pos += 2;
                    break;
                }
                ++s.pos;
                if (depth == 0) return true;
                break;
        }
    }
}

// A script's code, up to its "#end": the code is another language's, and
// none of its bytes has a meaning here. False when the input ends first.
bool skipScript(Scanner& s) {
    for (;;) {
        const char* bytes = s.buffer.data();
        const void* hash = std::memchr(bytes + s.pos, '#', s.end - s.pos);
        if (!hash) {
            s.pos = s.end;
            if (!refill(s)) return false;
            continue;
        }
        s.pos = static_cast<size_t>(static_cast<const char*>(hash) - bytes) + 1;
        if (peek(s, 0) == 'e' && peek(s, 1) == 'n' && peek(s, 2) == 'd') {
            int after = peek(s, 3);
            if (after < 0 || !isWordByte(static_cast<char>(after))) {
                s.pos += 3;
                return true;
            }
        }
    }
}

std::string_view textFrom(Scanner& s, size_t from) {
    return std::string_view(s.buffer.data() + s.mark + from, s.pos - s.mark - from);
}

// "#include" is not followed: the first is kept for the warning.
void noteInclude(Scanner& s, size_t start) {
    constexpr size_t kQuoted = 81;
    if (s.summary.includes++ == 0) s.summary.firstInclude.assign(textFrom(s, start).substr(0, kQuoted));
}

// The body of "#const NAME=TERM.", from bodyStart to its full stop,
// becomes a definition; a body of another form defines nothing.
void noteConstant(Scanner& s, size_t start, size_t bodyStart) {
    std::string_view body = textFrom(s, bodyStart);
    body.remove_suffix(1);  // the full stop
    size_t i = 0;
    while (i < body.size() && isSpaceByte(body[i])) ++i;
    size_t nameStart = i;
    if (i == body.size() || !isLowerByte(body[i])) return;
    while (i < body.size() && isWordByte(body[i])) ++i;
    std::string_view name = body.substr(nameStart, i - nameStart);
    while (i < body.size() && isSpaceByte(body[i])) ++i;
    if (i == body.size() || body[i] != '=') return;
    ConstantDefinition definition;
    definition.name.assign(name);
    definition.value.assign(body.substr(i + 1));
    definition.line = lineOf(s, s.mark + start);
    s.constantNames.emplace(definition.name);
    s.summary.constants.push_back(std::move(definition));
}

}  // namespace

bool skipDirectiveStatement(Scanner& s) {
    size_t length = 0;
    Directive kind = directiveAt(s, length);
    if (kind == Directive::none) return false;
    size_t start = s.pos - s.mark;
    // Begun, the statement keeps mark where it is while the directive is read.
    bool begun = std::exchange(s.begun, true);
    s.cutBytes = s.cutLines = 0;
    s.pos += 1 + length;
    size_t bodyStart = s.pos - s.mark;
    if ((kind != Directive::script || skipScript(s)) && skipToFullStop(s)) {
        if (kind == Directive::heuristic) skipWeight(s);
        if (kind == Directive::include) noteInclude(s, start);
        if (kind == Directive::constant) noteConstant(s, start, bodyStart);
    } else {
        noteOpenAtom(s, start);
    }
    s.begun = begun;
    return true;
}

void skipWeight(Scanner& s) {
    size_t k = 0;
    for (int c = peek(s, 0); c >= 0 && isGapByte(static_cast<char>(c)); c = peek(s, ++k)) {
    }
    if (peek(s, k) != '[') return;
    s.pos += k + 1;
    for (int c = peek(s, 0); c >= 0; c = peek(s, 0)) {
        if (c == ']' || (c == '.' && peek(s, 1) != '.')) {
            ++s.pos;
            return;
        }
        if (c == '.') ++s.pos;  // the first of ".."
        if (c != '"' || !scanString(s)) ++s.pos;
    }
}
